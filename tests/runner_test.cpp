// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted runner: scripts played against small programs of the test's own (so that the
// expected pictures and texts are exact) and against the real program, the script parser's
// errors, the snapshot files and the ballistics-run tool's exit codes.
#include "runner/runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "runner/snapshot_png.h"
#include "support/files.h"

namespace ballistics::runner {
namespace {

std::string Padded(const std::string& utf8, int characters) {
  return utf8 + std::string(static_cast<std::size_t>(80 - characters), ' ');
}

// Shows a red square and "Ждёт", then echoes every key it reads on row 3 and, after each
// wake, the number of wakes and the time of day on row 4. Esc ends it through EndProgram,
// "!" returns status 3, "x" makes a call the display rejects.
int EchoProgram(Display& display) {
  display.Randomize(display.ClockSeconds());
  display.SetMode(GraphicsMode);
  display.FillBox(0, 0, 9, 9, 4);
  display.Locate(2, 1);
  display.PrintText("Ждёт");
  display.Locate(3, 1);
  int wakes = 0;
  for (;;) {
    display.WaitKey(0);
    ++wakes;
    for (Key k = display.PollKey(); !k.Empty(); k = display.PollKey()) {
      if (k == KeyEsc) display.EndProgram();
      if (k == '!') return 3;
      if (k == 'x') display.Locate(0, 0);
      const std::string typed(1, static_cast<char>(k.Code()));
      display.PrintText(k.IsNamed() ? "[" + std::to_string(k.Code()) + "]" : Cp866ToUtf8(typed));
    }
    const int row = display.CursorRow();
    const int column = display.CursorColumn();
    display.Locate(4, 1);
    display.PrintNumber(wakes);
    display.PrintNumber(display.ClockSeconds());
    display.Locate(row, column);
  }
}

// Animates for ever: never waits for input.
int AnimatingProgram(Display& display) {
  display.SetMode(GraphicsMode);
  for (int i = 0;; ++i) {
    display.SetPixel(static_cast<float>(i % 640), 100, i % 16);
    display.PollKey();
    display.Delay(1000);
  }
}

// Draws and pauses for ever, never reading the keyboard.
int BusyProgram(Display& display) {
  display.SetMode(GraphicsMode);
  for (int i = 0;; ++i) {
    display.SetPixel(static_cast<float>(i % 640), 100, i % 16);
    display.Delay(1000);
  }
}

// Reads one key per wait, as the screens do, up to Enter; then shows what it read.
int EntryProgram(Display& display) {
  std::string typed;
  for (;;) {
    display.WaitKey(0);
    const Key k = display.PollKey();
    if (k == KeyEnter) break;
    if (k.IsCharacter()) typed += static_cast<char>(k.Code());
  }
  display.PrintText(Cp866ToUtf8(typed));
  display.WaitKey(0);
  return 0;
}

// Pauses for ten seconds, then waits for keys for ever.
int LateProgram(Display& display) {
  display.Pace(10);
  for (;;) display.WaitKey(0);
}

// Looks at the keyboard once, 5 microseconds before its first second is out, then waits for
// keys for ever: a step due at that second is seen only once the poll is over, 5 us late.
int LatePollProgram(Display& display) {
  display.Pace(1 - 5e-6);
  display.PollKey();
  for (;;) display.WaitKey(0);
}

// Polls in a loop that draws nothing until "q" comes.
int PollingProgram(Display& display) {
  display.PrintText("q?");
  while (display.PollKey() != 'q') {
  }
  return 0;
}

RunOptions With(int (*program)(Display&)) {
  RunOptions options;
  options.Program = program;
  return options;
}

TEST(RunScript, PlaysTheStepsAtTheProgramsWaits) {
  const Result result = RunScript(R"(# keys, texts, waits and snapshots
clock 08:30:00.00
idle
screen start
type "Да7"
idle
press Shift
idle
press Up '+' '#' ' '  # the comment is no key
idle
wait 2.5
press 'Ё'
idle
screen echoed
press Esc
expect-exit
)",
                                  With(EchoProgram));
  EXPECT_EQ(result.Passed, 15);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_TRUE(result.Ended);
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Error, "");
  ASSERT_EQ(result.Log.size(), 15u);
  EXPECT_EQ(result.Log[0], "ok   line 2: clock 08:30:00.00");
  EXPECT_EQ(result.Log[7], "ok   line 9: press Up '+' '#' ' '");
  EXPECT_EQ(result.Log[14], "ok   line 16: expect-exit");

  const Snapshot& start = result.Screens.at("start");
  EXPECT_EQ(start.Mode, GraphicsMode);
  EXPECT_EQ(start.Width, 640);
  EXPECT_EQ(start.Height, 480);
  EXPECT_EQ(start.At(9, 9), 4);
  EXPECT_EQ(start.At(10, 9), 0);
  ASSERT_EQ(start.Rows.size(), 30u);
  EXPECT_EQ(start.Row(2), Padded("Ждёт", 4));
  EXPECT_EQ(start.Row(3), Padded("", 0));

  // Each typed character came as soon as the one before was read, so one wake took them
  // all; Shift woke the program without a key; the wait of 2.5 s shows in the clock.
  const Snapshot& echoed = result.Screens.at("echoed");
  EXPECT_EQ(echoed.Row(3), Padded("Да7[72]+# Ё", 11));
  EXPECT_EQ(echoed.Row(4), Padded(" 4  30602.5 ", 12));
}

TEST(RunScript, LogEscapesControlCharactersAndCutsLongSteps) {
  const Result result =
      RunScript("idle\npress '\x01' '\\'\nidle\ntype \"" + std::string(200, '1') + "\"\nidle\n",
                With(EchoProgram));
  ASSERT_EQ(result.Log.size(), 5u);
  EXPECT_EQ(result.Log[1], "ok   line 2: press '\\x01' '\\\\'");
  EXPECT_EQ(result.Log[3], "ok   line 4: type \"" + std::string(114, '1') + "…");
}

TEST(RunScript, TypeWaitsUntilTheProgramHasReadEachCharacter) {
  const Result result = RunScript(
      "idle\npress 'x'\ntype \"1273\"\npress Enter\nidle\nscreen typed\n", With(EntryProgram));
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(result.Screens.at("typed").Row(1), Padded("x1273", 5));
}

TEST(RunScript, RandomPinsTheGeneratorStateFromThenOn) {
  std::vector<std::uint32_t> states;
  RunOptions options = With(EchoProgram);
  options.OnWait = [&](Display& display) { states.push_back(display.RandomState()); };
  const Result result = RunScript("random 12345\nidle\nrandom 99\npress 'a'\nidle\n", options);
  EXPECT_EQ(result.Failed, 0);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.front(), 12345u);  // the program's own Randomize took the pinned state
  EXPECT_EQ(states.back(), 99u);
}

TEST(RunScript, IdleIsAPollingLoopThatDrawsNothing) {
  const Result result =
      RunScript("idle\nscreen asking\npress 'q'\nexpect-exit\n", With(PollingProgram));
  EXPECT_EQ(result.Passed, 4);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(result.Screens.at("asking").Row(1), Padded("q?", 2));
  EXPECT_LT(result.Seconds, 0.01);
}

// The hour's edges: waits are counted exactly as written, each from when the step before it
// was due however late the program looked at the clock, so that a script the check when read
// lets through plays to its end. Before, 360000 waits of 0.01 s came to more than the hour,
// and 3600 waits of 1 s failed at the last (as they did on the real program's title, whose
// poll at its fifth second makes the same 5 us).
TEST(RunScript, WaitsThatComeToTheHourExactlyPlayToTheirEnd) {
  struct Case {
    const char* Steps;
    int Times;
  };
  for (const Case& c :
       {Case{"wait 3600\n", 1}, Case{"wait 1\n", 3600}, Case{"wait 0.01\n", 360'000},
        Case{"wait 0.5\npress Shift\nwait 0.5\n", 3600}}) {
    SCOPED_TRACE(c.Steps);
    std::string script;
    for (int i = 0; i < c.Times; ++i) script += c.Steps;
    const Result result = RunScript(script, With(LatePollProgram));
    const int steps =
        c.Times * static_cast<int>(std::count(c.Steps, c.Steps + std::strlen(c.Steps), '\n'));
    EXPECT_EQ(result.Failed, 0) << result.Log.back();
    EXPECT_EQ(result.Passed, steps);
    EXPECT_GE(result.Seconds, kRunSeconds);
    EXPECT_LT(result.Seconds, kRunSeconds + 1);
  }
}

struct FailureCase {
  const char* name;
  int (*program)(Display&);
  const char* script;
  std::string lastLog;
  int passed;
  double seconds;  // the virtual time the run took, when it matters
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const FailureCase& value, std::ostream* out) { *out << value.name; }

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, FailingStepStopsTheRun) {
  const FailureCase& c = GetParam();
  const Result result = RunScript(c.script, With(c.program));
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Passed, c.passed);
  ASSERT_FALSE(result.Log.empty());
  EXPECT_EQ(result.Log.back(), c.lastLog);
  EXPECT_TRUE(result.Screens.empty());  // the steps after the failure were not run
  if (c.seconds > 0) {
    EXPECT_NEAR(result.Seconds, c.seconds, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Failures,
    ::testing::Values(
        FailureCase{"NeverIdle", AnimatingProgram, "idle\nscreen never\n",
                    "FAIL line 1: idle: the program did not wait for input within 10 minutes "
                    "of virtual time",
                    0, 600},
        FailureCase{"NeverReadsTheTypedText", BusyProgram, "type \"ab\"\nscreen never\n",
                    "FAIL line 1: type \"ab\": the program did not read the typed characters "
                    "within 10 minutes of virtual time",
                    0, 600},
        FailureCase{"NeverEnds", EchoProgram, "idle\nwait 5\nexpect-exit\nscreen never\n",
                    "FAIL line 3: expect-exit: the program did not end within 10 minutes of "
                    "virtual time",
                    2, 605},
        FailureCase{"EndsWithOtherStatus", EchoProgram, "idle\npress '!'\nexpect-exit\n",
                    "FAIL line 3: expect-exit: the program ended with status 3", 2, 0},
        FailureCase{"EndsBeforeIdle", EchoProgram, "idle\npress Esc\nidle\nscreen never\n",
                    "FAIL line 3: idle: the program ended (status 0)", 2, 0},
        FailureCase{"RejectedCall", EchoProgram, "idle\npress 'x'\nidle\nscreen never\n",
                    "FAIL line 3: idle: the program stopped: Illegal function call", 2, 0},
        // The run's hour of virtual time ends a step that could go on for longer.
        FailureCase{"RunOutOfTimeInIdle", AnimatingProgram, "wait 3500\nidle\nscreen never\n",
                    "FAIL line 2: idle: the run has used up its 3600 s of virtual time", 1, 3600},
        // The program's own time before it waits counts too.
        FailureCase{"RunOutOfTimeInAWait", LateProgram, "idle\nwait 3598\nscreen never\n",
                    "FAIL line 2: wait 3598: the run has used up its 3600 s of virtual time", 1,
                    3600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunScript, RecordsTheProgramsErrorAndExit) {
  const Result rejected = RunScript("idle\npress 'x'\nidle\n", With(EchoProgram));
  EXPECT_EQ(rejected.Error, "Illegal function call");
  EXPECT_FALSE(rejected.Ended);
  const Result ended = RunScript("idle\npress '!'\nidle\n", With(EchoProgram));
  EXPECT_TRUE(ended.Ended);
  EXPECT_EQ(ended.ExitStatus, 3);
}

TEST(RunScript, SnapshotsAfterTheEndAreStillTaken) {
  const Result result =
      RunScript("idle\npress Esc\nexpect-exit\nscreen after\n", With(EchoProgram));
  EXPECT_EQ(result.Passed, 4);
  EXPECT_EQ(result.Screens.at("after").Mode, TextMode);  // EndProgram gave back the text mode
}

TEST(RunScript, RunsTheRealProgramAndStopsItWhenTheStepsAreDone) {
  const Result result = RunScript("idle\nscreen title\n");
  EXPECT_EQ(result.Passed, 2);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(result.Error, "");
  EXPECT_FALSE(result.Ended);
  EXPECT_EQ(result.Screens.at("title").Mode, GraphicsMode);
}

// --- Malformed scripts ---------------------------------------------------------------------

struct MalformedCase {
  std::string script;
  int line;
  std::string reason;
};
// Shown in test names and failure messages instead of the value's bytes: escaped as the
// runner's log escapes a step, so that every test name is valid UTF-8 on one short line.
void PrintTo(const MalformedCase& value, std::ostream* out) {
  *out << "script \"" << Printable(value.script, 60) << "\"";
}

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, ScriptErrorNamesTheLineAndRunsNothing) {
  int waits = 0;
  RunOptions options;
  options.OnWait = [&](Display&) { ++waits; };
  try {
    RunScript(GetParam().script, options);
    FAIL() << "accepted: " << GetParam().script;
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line, GetParam().line);
    EXPECT_EQ(e.Reason, GetParam().reason);
    EXPECT_EQ(std::string(e.what()), "line " + std::to_string(e.Line) + ": " + e.Reason);
  }
  EXPECT_EQ(waits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Malformed,
    ::testing::Values(
        MalformedCase{"idle\n\n  # note\nfly away\n", 4, "unknown step \"fly\""},
        MalformedCase{"press Esc Foo\n", 1, "unknown key \"Foo\""},
        // Scripts name the keys as the program does, not as a browser reports them, and only
        // the Alt combination the program answers.
        MalformedCase{"press ArrowUp\n", 1, "unknown key \"ArrowUp\""},
        MalformedCase{"press Escape\n", 1, "unknown key \"Escape\""},
        MalformedCase{"press ShiftLeft\n", 1, "unknown key \"ShiftLeft\""},
        MalformedCase{"press Ctrl\n", 1, "unknown key \"Ctrl\""},
        MalformedCase{"press AltW\n", 1, "unknown key \"AltW\""},
        MalformedCase{"press\n", 1, "\"press\" needs at least one key"},
        MalformedCase{"press 'ab'\n", 1, "a quoted character holds one character, as in '+'"},
        MalformedCase{"press '€'\n", 1, "\"€\" is no character of code page 866"},
        MalformedCase{"press '\xD0'\n", 1, "malformed UTF-8"},
        MalformedCase{"press 'a\n", 1, "a quoted character holds one character, as in '+'"},
        MalformedCase{"idle\nclock 12:00:00.00\n", 2, "\"clock\" must come before any other step"},
        MalformedCase{"clock 24:00:00.00\n", 1, "time of day \"24:00:00.00\" is not HH:MM:SS.cc"},
        MalformedCase{"clock 12:00:00\n", 1, "time of day \"12:00:00\" is not HH:MM:SS.cc"},
        MalformedCase{"random 16777216\n", 1,
                      "generator state \"16777216\" is not a whole number from 0 to 16777215"},
        MalformedCase{"type 1273\n", 1, "\"type\" takes a text in double quotes"},
        MalformedCase{"type \"1273\n", 1, "unterminated text"},
        MalformedCase{"type \"\"\n", 1, "\"type\" needs at least one character"},
        MalformedCase{"wait -1\n", 1, "\"-1\" is not a number of seconds"},
        MalformedCase{"wait 1e3\n", 1, "\"1e3\" is not a number of seconds"},
        // The waits alone may not take more than the run's hour of virtual time.
        MalformedCase{"wait 3600.01\n", 1,
                      "the waits come to more than the 3600 s of virtual time a run may take"},
        MalformedCase{"wait 3000\nidle\nwait 600\nwait 0.5\n", 4,
                      "the waits come to more than the 3600 s of virtual time a run may take"},
        MalformedCase{"wait 1" + std::string(400, '0') + "\n", 1,
                      "the waits come to more than the 3600 s of virtual time a run may take"},
        // Counted exactly, in nanoseconds: one more than the hour is refused, a finer
        // fraction counting as a whole nanosecond.
        [] {
          std::string waits;
          for (int i = 0; i <= 360'000; ++i) waits += "wait 0.01\n";
          return MalformedCase{waits, 360'001,
                               "the waits come to more than the 3600 s of virtual time a run "
                               "may take"};
        }(),
        MalformedCase{"wait 3599.999999999\nidle\nwait 0.000000001\nwait 0.0000000001\n", 4,
                      "the waits come to more than the 3600 s of virtual time a run may take"},
        MalformedCase{"wait\n", 1, "\"wait\" takes 1 argument"},
        MalformedCase{"idle now\n", 1, "\"idle\" takes no arguments"},
        // A name taken before, in any case: one file on Windows. The first line at fault
        // counts, be it the name or a malformed line.
        MalformedCase{"screen a\nidle\nscreen a\n", 3,
                      "screen name \"a\" is already taken on line 1"},
        MalformedCase{"screen b\nscreen Menu\nscreen a\nscreen mENU\nscreen A\nfly\n", 4,
                      "screen name \"mENU\" is already taken on line 2 by \"Menu\": Windows does "
                      "not tell names apart by case"},
        MalformedCase{"screen a\nfly\nscreen A\n", 2, "unknown step \"fly\""},
        // A bad token is quoted by its first 32 characters, its control characters, NUL and
        // stray bytes escaped, so that a message stays one short line a terminal shows as is.
        MalformedCase{"fly" + std::string(1'000'000, 'y') + "\n", 1,
                      "unknown step \"fly" + std::string(29, 'y') + "…\""},
        MalformedCase{"press Esc \x1b[2J\x07\x7f\n", 1, "unknown key \"\\x1B[2J\\x07\\x7F\""},
        MalformedCase{std::string("clock 12:00\0:00.00\n", 19), 1,
                      "time of day \"12:00\\x00:00.00\" is not HH:MM:SS.cc"},
        MalformedCase{std::string("wait 1\0\xff\xc2\x9b\\\"x\n", 13), 1,
                      "\"1\\x00\\xFF\\u009B\\\\\\\"x\" is not a number of seconds"},
        // Characters nobody sees are escaped too: a no-break space, a zero-width space, a
        // byte order mark where the script does not begin, a soft hyphen, a right-to-left
        // override, an ideographic space and a tag character; Cyrillic stays as it is.
        MalformedCase{"press\u00A0Space\n", 1, "unknown step \"press\\u00A0Space\""},
        MalformedCase{"press Space\u200B\n", 1, "unknown key \"Space\\u200B\""},
        MalformedCase{"\uFEFFidle\n\uFEFFidle\n", 2, "unknown step \"\\uFEFFidle\""},
        MalformedCase{"press Ж\u00ADЖ\u202Eab\u3000\U000E0041\n", 1,
                      "unknown key \"Ж\\u00ADЖ\\u202Eab\\u3000\\U000E0041\""},
        MalformedCase{"random " + std::string(40, '9') + "Жж\n", 1,
                      "generator state \"" + std::string(32, '9') +
                          "…\" is not a whole number from 0 to 16777215"}));

// Every name a script may press a key by, and the key it is: a character by its code, a key
// without one by its PC scan code, Shift as a press that gives no key.
TEST(ScriptKeys, NamesGiveTheProgramsKeys) {
  const std::vector<std::pair<std::string, Key>> named = {
      {"Esc", Key::Character(27)},
      {"Enter", Key::Character(13)},
      {"Space", Key::Character(32)},
      {"Backspace", Key::Character(8)},
      {"Tab", Key::Character(9)},
      {"Up", Key::Named(72)},
      {"Down", Key::Named(80)},
      {"Left", Key::Named(75)},
      {"Right", Key::Named(77)},
      {"Home", Key::Named(71)},
      {"End", Key::Named(79)},
      {"PageUp", Key::Named(73)},
      {"PageDown", Key::Named(81)},
      {"Insert", Key::Named(82)},
      {"Delete", Key::Named(83)},
      {"F1", Key::Named(59)},
      {"F2", Key::Named(60)},
      {"F3", Key::Named(61)},
      {"F4", Key::Named(62)},
      {"F5", Key::Named(63)},
      {"F6", Key::Named(64)},
      {"F7", Key::Named(65)},
      {"F8", Key::Named(66)},
      {"F9", Key::Named(67)},
      {"F10", Key::Named(68)},
      {"AltQ", Key::Named(16)},
      {"Shift", Key{}},
  };
  std::string script = "press";
  std::vector<Key> expected;
  for (const auto& [name, key] : named) {
    script += " " + name;
    expected.push_back(key);
  }
  script += "\n";
  const std::vector<Step> steps = ParseScript(script);  // its steps point into the script
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(KeysOf(steps[0]), expected);
}

class UnsafeScreenName : public ::testing::TestWithParam<const char*> {};

TEST_P(UnsafeScreenName, IsRejectedAsMalformed) {
  const std::string name = GetParam();
  try {
    RunScript("idle\nscreen " + name + "\n");
    FAIL() << "accepted: " << name;
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line, 2);
    EXPECT_NE(e.Reason.find("is not a plain file name"), std::string::npos) << e.Reason;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeScreenName,
                         ::testing::Values("../up", "a/b", "/etc/passwd", "..", ".", "a\\b", "C:x",
                                           "\"x y\"", "имя", "'a'", "a*"));

// Windows opens its devices for these names, with any extension and in any case; they are
// refused on every system, so that a script writes the same files everywhere.
class WindowsDeviceName : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsDeviceName, IsRejectedAsMalformed) {
  const std::string name = GetParam();
  try {
    RunScript("idle\nscreen " + name + "\n");
    FAIL() << "accepted: " << name;
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line, 2);
    EXPECT_EQ(e.Reason, "screen name \"" + name +
                            "\" is a device on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to "
                            "LPT9, with any extension)");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsDeviceName,
                         ::testing::Values("CON", "con", "PRN", "AUX", "Nul", "NUL.txt",
                                           "aux.tar.gz", "COM1", "com0", "COM9", "LPT1", "lpt9",
                                           "con."));

TEST(RunScript, PlainScreenNamesAreAccepted) {
  const Result result = RunScript(
      "idle\nscreen Shot-1_a.b\nscreen CONSOLE\nscreen COM10\nscreen LPT\nscreen nul_\n"
      "screen a.con\nscreen COMA\n",
      With(EchoProgram));
  EXPECT_EQ(result.Failed, 0);
  for (const char* name : {"Shot-1_a.b", "CONSOLE", "COM10", "LPT", "nul_", "a.con", "COMA"}) {
    EXPECT_EQ(result.Screens.count(name), 1u) << name;
  }
}

// --- Snapshot files -------------------------------------------------------------------------

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("runner_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static std::string Read(const std::filesystem::path& path) { return testing::ReadFile(path); }
  std::filesystem::path dir_;
};

// Sixteen boxes, one per colour, under a line of text.
int ColoursProgram(Display& display) {
  display.SetMode(GraphicsMode);
  for (int c = 0; c < 16; ++c) display.FillBox(c * 40.0f, 100, c * 40.0f + 39, 379, c);
  display.PrintText("Цвета");
  display.WaitKey(0);
  return 0;
}

TEST_F(TempDir, ScreenWritesAnIndexedPngAndTheTextGrid) {
  RunOptions options = With(ColoursProgram);
  options.OutDir = dir_ / "shots";
  const Result result = RunScript("idle\nscreen colours\n", options);
  ASSERT_EQ(result.Failed, 0);
  const Snapshot& taken = result.Screens.at("colours");

  const std::optional<Snapshot> read = ReadPng(dir_ / "shots" / "colours.png");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Mode, GraphicsMode);
  EXPECT_EQ(read->Width, 640);
  EXPECT_EQ(read->Height, 480);
  EXPECT_EQ(read->Pixels, taken.Pixels);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(read->At(c * 40 + 20, 200), c);

  // 4 bits per pixel, colour type 3 (palette), a palette of exactly the sixteen colours.
  const std::string png = Read(dir_ / "shots" / "colours.png");
  ASSERT_GT(png.size(), 41u + 48u);
  EXPECT_EQ(png[24], 4);
  EXPECT_EQ(png[25], 3);
  EXPECT_EQ(png.substr(33, 8), std::string("\0\0\0\x30PLTE", 8));
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    const std::uint32_t rgb = (std::uint32_t{static_cast<unsigned char>(png[41 + 3 * i])} << 16) |
                              (std::uint32_t{static_cast<unsigned char>(png[42 + 3 * i])} << 8) |
                              std::uint32_t{static_cast<unsigned char>(png[43 + 3 * i])};
    EXPECT_EQ(rgb, kPalette[i]) << "colour " << i;
  }

  std::string text = "mode graphics\n" + Padded("Цвета", 5) + "\n";
  for (int row = 2; row <= 30; ++row) text += Padded("", 0) + "\n";
  EXPECT_EQ(Read(dir_ / "shots" / "colours.txt"), text);
}

TEST_F(TempDir, TextModePictureRoundTrips) {
  HeadlessBackend backend;
  Display display(backend);
  display.Locate(5, 10);
  display.PrintText("Привет ║");
  const Snapshot taken = TakeSnapshot(display);
  ASSERT_EQ(taken.Rows.size(), 25u);
  EXPECT_EQ(taken.Row(5), std::string(9, ' ') + Padded("Привет ║", 17));
  std::filesystem::create_directories(dir_);
  WritePng(taken, dir_ / "text.png");
  const std::optional<Snapshot> read = ReadPng(dir_ / "text.png");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Mode, TextMode);
  EXPECT_EQ(read->Height, 400);
  EXPECT_EQ(read->Pixels, taken.Pixels);
  EXPECT_NE(std::count(read->Pixels.begin(), read->Pixels.end(), kTextModeColour), 0);
}

TEST_F(TempDir, UnreadablePngIsEmptyAndUnwritableScreenFails) {
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "not.png") << "not a picture";
  EXPECT_FALSE(ReadPng(dir_ / "not.png").has_value());
  EXPECT_FALSE(ReadPng(dir_ / "missing.png").has_value());

  RunOptions options = With(EchoProgram);
  options.OutDir = dir_ / "not.png";  // a file where the directory should be
  const Result result = RunScript("idle\nscreen s\n", options);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Log.back().rfind("FAIL line 2: screen s: ", 0), 0u) << result.Log.back();
}

// --- The ballistics-run tool ------------------------------------------------------------------

TEST_F(TempDir, ToolExitCodes) {
  const std::filesystem::path tool =
      std::filesystem::path(BALLISTICS_BINARY_DIR) / "ballistics-run";
  ASSERT_TRUE(std::filesystem::exists(tool)) << "build the ballistics-run target first";
  std::filesystem::create_directories(dir_);
  const auto run = [&](const std::string& script, const std::string& arguments) {
    std::ofstream(dir_ / "script.txt") << script;
    const std::string command = tool.string() + " " + arguments + " >" +
                                (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string script = (dir_ / "script.txt").string();

  EXPECT_EQ(run("idle\nscreen title\n", script + " --out " + (dir_ / "shots").string()), 0);
  EXPECT_EQ(Read(dir_ / "out.txt"),
            "ok   line 1: idle\nok   line 2: screen title\n2 steps passed, 0 failed\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "shots" / "title.png"));

  EXPECT_EQ(run("idle\nexpect-exit\n", script), 1);
  EXPECT_NE(Read(dir_ / "out.txt").find("1 steps passed, 1 failed\n"), std::string::npos);

  EXPECT_EQ(run("idle\nfly\n", script), 2);
  EXPECT_EQ(Read(dir_ / "err.txt"), script + ": line 2: unknown step \"fly\"\n");
  EXPECT_EQ(Read(dir_ / "out.txt"), "");

  EXPECT_EQ(run("idle\n", ""), 2);
  EXPECT_EQ(run("idle\n", script + " --out"), 2);
  EXPECT_EQ(run("idle\n", (dir_ / "missing.txt").string()), 2);
}

// The tool run directly: its exit status, what it wrote and the most memory it held. A run
// that hangs is ended by an alarm after 60 seconds (status -1).
struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
  long MaxResidentKb = 0;
};

// `freeAtOnce`: under AddressSanitizer, memory given back is reused at once rather than held
// in quarantine, so that the tool's peak shows what it keeps.
// `inChild` runs in the tool's process before it starts (to change its standard output).
ToolRun RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                bool freeAtOnce = false, const std::function<void()>& inChild = {}) {
  const std::string tool =
      (std::filesystem::path(BALLISTICS_BINARY_DIR) / "ballistics-run").string();
  const std::string out = (dir / "tool-out.txt").string();
  const std::string err = (dir / "tool-err.txt").string();
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (freeAtOnce) {
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options =
          (asan != nullptr ? std::string(asan) + ":" : std::string()) + "quarantine_size_mb=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    if (inChild) inChild();
    alarm(60);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  ToolRun run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.MaxResidentKb = usage.ru_maxrss;
  run.Out = testing::ReadFile(out);
  run.Err = testing::ReadFile(err);
  return run;
}

// The tool started on a script with `--out`, left running: its standard output comes through
// a pipe as it prints (`Out`, to read from) and the caller waits for it. It too is ended by
// an alarm after 60 seconds.
struct RunningTool {
  pid_t Pid = -1;
  int Out = -1;
};

RunningTool StartTool(const std::filesystem::path& script, const std::filesystem::path& out) {
  const std::string tool =
      (std::filesystem::path(BALLISTICS_BINARY_DIR) / "ballistics-run").string();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe for the tool");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    alarm(60);
    execl(tool.c_str(), tool.c_str(), script.c_str(), "--out", out.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// What a careless user or an attacker may have left in the out folder under a snapshot's
// name: a link to a file of theirs, a FIFO, a folder.
enum class Planted { SymbolicLink, HardLink, Fifo, Folder };

struct PlantedCase {
  const char* Name;
  Planted What;
  const char* File;  // of the snapshot "a"
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.Name; }

class OutFolder : public TempDir, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(OutFolder, PlantedFileIsReplacedOrFailsTheStepAndNothingOutsideIsWritten) {
  const PlantedCase& c = GetParam();
  const std::filesystem::path out = dir_ / "out";
  const std::filesystem::path planted = out / c.File;
  const std::filesystem::path victim = dir_ / "victim";
  std::filesystem::create_directories(out);
  std::ofstream(victim) << "keep me";
  switch (c.What) {
    case Planted::SymbolicLink:
      std::filesystem::create_symlink(victim, planted);
      break;
    case Planted::HardLink:
      std::filesystem::create_hard_link(victim, planted);
      break;
    case Planted::Fifo:
      ASSERT_EQ(mkfifo(planted.c_str(), 0644), 0);
      break;
    case Planted::Folder:
      std::filesystem::create_directory(planted);
      break;
  }
  // The other file of the pair, as an earlier run left it.
  const std::filesystem::path other = out / (std::string(c.File) == "a.png" ? "a.txt" : "a.png");
  std::ofstream(other) << "the last run's";
  std::ofstream(dir_ / "script.txt") << "idle\nscreen a\n";
  const ToolRun run = RunTool({(dir_ / "script.txt").string(), "--out", out.string()}, dir_);

  EXPECT_EQ(Read(victim), "keep me");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  const bool replaced = c.What == Planted::SymbolicLink || c.What == Planted::HardLink;
  if (replaced) {
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    // No temporary file left.
    EXPECT_EQ(names, (std::vector<std::string>{"a.cues", "a.png", "a.said", "a.txt"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(planted)));
    EXPECT_EQ(std::filesystem::hard_link_count(planted), 1u);
    const Result headless = RunScript("idle\nscreen a\n");
    EXPECT_EQ(Read(out / "a.txt"), SnapshotText(headless.Screens.at("a")));
    const std::optional<Snapshot> png = ReadPng(out / "a.png");
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->Pixels, headless.Screens.at("a").Pixels);
  } else {
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    const std::string kind = c.What == Planted::Fifo ? "a FIFO" : "a folder";
    EXPECT_EQ(run.Out, "ok   line 1: idle\nFAIL line 2: screen a: " + planted.string() + " is " +
                           kind + ", not a regular file\n1 steps passed, 1 failed\n");
    // Both files of the pair or neither: the last run's file stays beside the planted one.
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "a.txt"}));
    EXPECT_EQ(Read(other), "the last run's");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Planted, OutFolder,
    ::testing::Values(PlantedCase{"SymbolicLinkAsText", Planted::SymbolicLink, "a.txt"},
                      PlantedCase{"SymbolicLinkAsPicture", Planted::SymbolicLink, "a.png"},
                      PlantedCase{"HardLinkAsText", Planted::HardLink, "a.txt"},
                      PlantedCase{"HardLinkAsPicture", Planted::HardLink, "a.png"},
                      PlantedCase{"FifoAsPicture", Planted::Fifo, "a.png"},
                      PlantedCase{"FifoAsText", Planted::Fifo, "a.txt"},
                      PlantedCase{"FolderAsText", Planted::Folder, "a.txt"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Scripts that are no regular file, or too large, are refused before anything runs.
struct ScriptFileCase {
  const char* Name;
  std::function<std::string(const std::filesystem::path& dir)> Make;  // returns the path
  const char* Reason;
};

void PrintTo(const ScriptFileCase& c, std::ostream* out) { *out << c.Name; }

class ScriptFile : public TempDir, public ::testing::WithParamInterface<ScriptFileCase> {};

TEST_P(ScriptFile, IsRefusedWithItsReasonAndStatusTwo) {
  std::filesystem::create_directories(dir_);
  const std::string path = GetParam().Make(dir_);
  const ToolRun run = RunTool({path}, dir_);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, path + ": " + GetParam().Reason + "\n");
  EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Refused, ScriptFile,
    ::testing::Values(
        ScriptFileCase{"Fifo",
                       [](const std::filesystem::path& dir) {
                         const std::string path = (dir / "script.fifo").string();
                         mkfifo(path.c_str(), 0644);
                         return path;
                       },
                       "the script is a FIFO, not a regular file"},
        ScriptFileCase{"Folder", [](const std::filesystem::path& dir) { return dir.string(); },
                       "the script is a folder, not a regular file"},
        ScriptFileCase{"Device",
                       [](const std::filesystem::path&) { return std::string("/dev/zero"); },
                       "the script is a device, not a regular file"},
        ScriptFileCase{"LargerThan64MB",
                       [](const std::filesystem::path& dir) {
                         const std::filesystem::path path = dir / "big.txt";
                         std::ofstream(path) << "idle\n";
                         std::filesystem::resize_file(path, (std::uintmax_t{64} << 20) + 1);
                         return path.string();
                       },
                       "the script is larger than 64 MB"},
        ScriptFileCase{"Missing",
                       [](const std::filesystem::path& dir) { return (dir / "none.txt").string(); },
                       "cannot read the script (No such file or directory)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The command line writes each snapshot and keeps none: ten times the snapshots, no more
// memory. Kept, each would hold its 640x480 picture (300 KB; 60 MB for 200 of them).
TEST_F(TempDir, ToolMemoryStaysFlatHoweverManySnapshotsAScriptTakes) {
  std::filesystem::create_directories(dir_);
  const auto peak = [&](int snapshots) {
    std::string script = "idle\n";
    for (int i = 0; i < snapshots; ++i) script += "screen s" + std::to_string(i) + "\n";
    std::ofstream(dir_ / "script.txt") << script;
    const ToolRun run =
        RunTool({(dir_ / "script.txt").string(), "--out", (dir_ / "shots").string()}, dir_, true);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.MaxResidentKb;
  };
  const long few = peak(20);
  const long many = peak(200);
  EXPECT_LT(many - few, 16 * 1024) << few << " KB for 20 snapshots, " << many << " KB for 200";
}

// The script's memory bounds the tool's: no copy of a step, no log kept. Before, 200 bytes a
// step were kept, and each line of the log till the end.
TEST_F(TempDir, ToolMemoryIsASmallMultipleOfTheScript) {
  std::filesystem::create_directories(dir_);
  constexpr std::size_t kScriptBytes = 4 << 20;
  std::string keys = "press";
  while (keys.size() < kScriptBytes) keys += " 'a' Shift";
  std::string idles = "idle\n";
  while (idles.size() < kScriptBytes) idles += "idle\n";
  const auto peak = [&](const std::string& script) {
    std::ofstream(dir_ / "script.txt") << script;
    const ToolRun run = RunTool({(dir_ / "script.txt").string()}, dir_, true);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.MaxResidentKb;
  };
  const long small = peak("idle\npress 'a'\nidle\n");
  for (const std::string* script : {&keys, &idles}) {
    const long big = peak("idle\n" + *script + "\nidle\n");
    // The script once and a little more; under AddressSanitizer its allocator keeps about
    // four times the script. Before, 40 times.
    EXPECT_LT(big - small, static_cast<long>(8 * kScriptBytes / 1024))
        << small << " KB for a small script, " << big << " KB for " << script->substr(0, 5)
        << " of " << kScriptBytes << " bytes";
  }
}

// The sound cues wait for the next snapshot in a file of the out folder as well: the game's
// plane crossing the sky for 50 virtual minutes gives a cue or two every frame, some 300000,
// and the tool's memory stays as flat as for a few seconds of it, where kept in memory each
// would have stayed till the snapshot; the cues file holds them.
TEST_F(TempDir, ToolMemoryStaysFlatHoweverLongThePlaneFlies) {
  std::filesystem::create_directories(dir_);
  const auto flight = [&](int seconds) {
    std::ofstream(dir_ / "script.txt")
        << "idle\npress Space\nidle\npress Down\nidle\npress Down\nidle\npress Down\nidle\n"
           "press Down\nidle\npress Enter\nidle\npress Space\nidle\npress Space\nwait "
        << seconds << "\nscreen end\n";
    const ToolRun run =
        RunTool({(dir_ / "script.txt").string(), "--out", (dir_ / "shots").string()}, dir_, true);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return std::pair{run.MaxResidentKb, std::filesystem::file_size(dir_ / "shots" / "end.cues")};
  };
  const auto [shortKb, shortBytes] = flight(5);
  const auto [longKb, longBytes] = flight(3000);
  EXPECT_GT(longBytes, 300000u * 40) << "the cues of the long flight were not all written";
  EXPECT_GT(longBytes, 100 * shortBytes);
  EXPECT_LT(longKb - shortKb, 4 * 1024) << shortKb << " KB for 5 s, " << longKb << " KB for 3000 s";
}

// What the program says waits for the next snapshot in a file of the out folder, not in
// memory: a script that opens and closes a page again and again says a great deal (26 bytes
// of it for every byte of the script), and the tool's memory stays within what the README
// promises, twice the script and 30 MB. Before, 31 times the script with no snapshot, 65 times
// with one at the end. The said files hold what the program said, as kept in memory.
TEST_F(TempDir, ToolMemoryStaysFlatHoweverMuchTheProgramSays) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's allocator holds on to much of what a run of many small sentences frees,
  // even with no quarantine: the promise is the plain build's, and is measured there.
  GTEST_SKIP() << "measured in the build without AddressSanitizer";
#endif
  std::filesystem::create_directories(dir_);
  const std::string start = "idle\npress Space\nidle\n";
  const std::string cycle = "press Enter\nidle\npress Esc\nidle\n";
  const auto talk = [&](std::size_t bytes) {
    std::string script = start;
    while (script.size() < bytes) script += cycle;
    return script;
  };
  const std::string few = talk(400) + "screen a\n" + talk(200) + "screen b\n";
  std::ofstream(dir_ / "few.txt") << few;
  const ToolRun written =
      RunTool({(dir_ / "few.txt").string(), "--out", (dir_ / "few").string()}, dir_);
  ASSERT_EQ(written.Status, 0) << written.Err;
  const Result kept = RunScript(few);
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(Read(dir_ / "few" / (std::string(name) + ".said")), SaidText(kept.Screens.at(name)))
        << name;
  }
  EXPECT_NE(kept.Screens.at("b").Said.size(), 0u);

  constexpr std::size_t kScriptBytes = 1 << 20;
  std::ofstream(dir_ / "script.txt") << talk(kScriptBytes) << "screen end\n";
  const ToolRun small =
      RunTool({(dir_ / "few.txt").string(), "--out", (dir_ / "few").string()}, dir_, true);
  const ToolRun big =
      RunTool({(dir_ / "script.txt").string(), "--out", (dir_ / "shots").string()}, dir_, true);
  ASSERT_EQ(big.Status, 0) << big.Err;
  // Measured above a small script's peak, so that AddressSanitizer's own memory stays out.
  constexpr long kPromisedKb = 2 * kScriptBytes / 1024 + 30 * 1024;
  EXPECT_LT(big.MaxResidentKb - small.MaxResidentKb, kPromisedKb)
      << small.MaxResidentKb << " KB for a small script, " << big.MaxResidentKb << " KB for "
      << kScriptBytes << " bytes";
  EXPECT_GT(std::filesystem::file_size(dir_ / "shots" / "end.said"), 16 * kScriptBytes);
}

// A log nobody can read fails the run.
TEST_F(TempDir, ToolFailsWhenItsLogCannotBeWritten) {
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "script.txt") << "idle\nscreen a\n";
  struct Case {
    const char* Name;
    std::function<void()> Output;
    const char* Reason;
  };
  const Case cases[] = {
      {"a full disk",
       [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, 1);
         close(full);
       },
       "No space left on device"},
      {"a closed standard output", [] { close(1); }, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool({(dir_ / "script.txt").string()}, dir_, false, c.Output);
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Err, std::string("ballistics-run: cannot write the log (") + c.Reason + ")\n")
        << c.Name;
  }
}

// The out folder must be one the snapshots can be written in; that is checked once the
// script has been read, before its first step.
struct OutFolderCase {
  const char* Name;
  std::function<std::string(const std::filesystem::path& dir)> Make;  // returns --out
  std::string Err;  // after "ballistics-run: "; "DIR" stands for the test's folder
};

void PrintTo(const OutFolderCase& c, std::ostream* out) { *out << c.Name; }

class UnusableOutFolder : public TempDir, public ::testing::WithParamInterface<OutFolderCase> {};

TEST_P(UnusableOutFolder, IsAUsageErrorBeforeTheFirstStep) {
  const OutFolderCase& c = GetParam();
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "file") << "a file";
  const std::string out = c.Make(dir_);
  if (out == "root") GTEST_SKIP() << "a read-only folder is writable for root";
  std::ofstream(dir_ / "script.txt") << "idle\nscreen a\n";
  const ToolRun run = RunTool({(dir_ / "script.txt").string(), "--out", out}, dir_);
  EXPECT_EQ(run.Status, 2);
  std::string err = "ballistics-run: " + c.Err + "\n";
  if (const std::size_t at = err.find("DIR"); at != std::string::npos) {
    err.replace(at, 3, dir_.string());
  }
  EXPECT_EQ(run.Err, err);
  EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, UnusableOutFolder,
    ::testing::Values(
        OutFolderCase{"Empty", [](const std::filesystem::path&) { return std::string(); },
                      "--out needs a folder's name"},
        OutFolderCase{"AFile",
                      [](const std::filesystem::path& dir) { return (dir / "file").string(); },
                      "cannot use the folder DIR/file (Not a directory)"},
        // The path is shown escaped, on one line.
        OutFolderCase{"UnderAFile",
                      [](const std::filesystem::path& dir) {
                        return (dir / "file" / "new\nline\x1b[2J").string();
                      },
                      "cannot use the folder DIR/file/new\\x0Aline\\x1B[2J (Not a directory)"},
        OutFolderCase{"ReadOnly",
                      [](const std::filesystem::path& dir) {
                        if (geteuid() == 0) return std::string("root");
                        std::filesystem::create_directory(dir / "read-only");
                        chmod((dir / "read-only").c_str(), 0555);
                        return (dir / "read-only").string();
                      },
                      "cannot create a file in DIR/read-only (Permission denied)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file that cannot be written says why (here the file size limit stands in for a full
// disk, which fails the same write with its own reason), whether the signal of the limit was
// ignored by whoever started the tool or not: before, the signal then ended the tool
// mid-snapshot, with no word and a temporary file left.
TEST_F(TempDir, SnapshotThatCannotBeWrittenSaysWhy) {
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "script.txt") << "idle\nscreen a\n";
  for (const auto disposition : {SIG_IGN, SIG_DFL}) {
    SCOPED_TRACE(disposition == SIG_IGN ? "SIGXFSZ ignored" : "SIGXFSZ as by default");
    std::filesystem::remove_all(dir_ / "out");
    std::filesystem::create_directories(dir_ / "out");
    const ToolRun run = RunTool({(dir_ / "script.txt").string(), "--out", (dir_ / "out").string()},
                                dir_, false, [=] {
                                  signal(SIGXFSZ, disposition);
                                  const rlimit limit{1024, 1024};
                                  setrlimit(RLIMIT_FSIZE, &limit);
                                });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "ok   line 1: idle\nFAIL line 2: screen a: cannot write " +
                           (dir_ / "out" / "a.png").string() +
                           " (File too large)\n1 steps passed, 1 failed\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out"));
  }
}

// The temporary files of runs that have ended without removing them (a SIGKILL, a power cut)
// are removed when the next run starts on the folder; those of a run still going, and files
// of other names, stay.
TEST_F(TempDir, TemporaryFilesOfEndedRunsAreRemovedAtTheStart) {
  const std::filesystem::path out = dir_ / "out";
  std::filesystem::create_directories(out);
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string dead = std::to_string(ended);
  const std::string alive = std::to_string(getpid());
  const std::vector<std::string> left = {
      ".a.png." + dead + "-12345.tmp", ".a.txt." + dead + "-7.tmp.old", ".said." + dead + "-0.tmp"};
  const std::vector<std::string> kept = {".a.png." + alive + "-12345.tmp", ".notes.tmp",
                                         ".a.png." + dead + "-x.tmp", "a.png." + dead + "-1.tmp",
                                         "b.txt"};
  for (const std::string& name : left) std::ofstream(out / name) << "left";
  for (const std::string& name : kept) std::ofstream(out / name) << "kept";
  std::ofstream(dir_ / "script.txt") << "idle\nscreen a\n";
  const ToolRun run = RunTool({(dir_ / "script.txt").string(), "--out", out.string()}, dir_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    names.push_back(entry.path().filename().string());
  }
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"a.cues", "a.png", "a.said", "a.txt"});
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST_F(TempDir, ScriptPathIsShownEscaped) {
  const std::filesystem::path dir = dir_ / "new\nline";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << "idle\nfly\n";
  const ToolRun run = RunTool({(dir / "script.txt").string()}, dir_);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, dir_.string() + "/new\\x0Aline/script.txt: line 2: unknown step \"fly\"\n");
}

// Two runs never share an out folder: while one holds it (here kept at its log, which nobody
// reads yet), a second is refused before its first step, and once the first has ended the
// folder is free again. Before, both ran, and could leave a picture of one beside a text of the
// other.
TEST_F(TempDir, SecondRunOnAHeldOutFolderIsRefused) {
  const std::filesystem::path out = dir_ / "out";
  std::filesystem::create_directories(out);
  std::string presses = "idle\nscreen first\n";
  // Far more log than a pipe holds.
  for (int i = 0; i < 20'000; ++i) presses += "press Shift\n";
  std::ofstream(dir_ / "long.txt") << presses;
  std::ofstream(dir_ / "short.txt") << "idle\nscreen second\n";
  const RunningTool running = StartTool(dir_ / "long.txt", out);
  const pid_t pid = running.Pid;
  // The first line comes once the folder is held.
  std::string printed;
  char c = 0;
  while (printed.find('\n') == std::string::npos && read(running.Out, &c, 1) == 1) printed += c;
  EXPECT_EQ(printed, "ok   line 1: idle\n");

  const ToolRun second = RunTool({(dir_ / "short.txt").string(), "--out", out.string()}, dir_);
  EXPECT_EQ(second.Status, 2);
  EXPECT_EQ(second.Err, "ballistics-run: another run is writing its snapshots in " + out.string() +
                            "; wait for it to end, or give another --out\n");
  EXPECT_EQ(second.Out, "");
  EXPECT_FALSE(std::filesystem::exists(out / "second.png"));

  while (read(running.Out, &c, 1) == 1) printed += c;
  close(running.Out);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(printed.find("20002 steps passed, 0 failed\n"), std::string::npos);

  const ToolRun after = RunTool({(dir_ / "short.txt").string(), "--out", out.string()}, dir_);
  EXPECT_EQ(after.Status, 0) << after.Err;
  EXPECT_TRUE(std::filesystem::exists(out / "second.png"));
}

// Interrupted, the tool has printed the lines of the steps done, leaves no file of its own
// behind and no picture beside a text of another run, and ends as the signal ends programs.
class Interrupted : public TempDir, public ::testing::WithParamInterface<int> {};

TEST_P(Interrupted, EndsByTheSignalWithTheLinesOfItsStepsAndEveryPairWhole) {
  const int signal = GetParam();
  const std::filesystem::path out = dir_ / "out";
  std::filesystem::create_directories(out);
  std::string screens;
  for (int i = 0; i < 400; ++i) screens += "screen s" + std::to_string(i) + "\n";
  // The last run's files: the menu.
  std::ofstream(dir_ / "menu.txt") << "idle\npress Space\nidle\n" << screens;
  ASSERT_EQ(RunTool({(dir_ / "menu.txt").string(), "--out", out.string()}, dir_).Status, 0);
  const std::string menuPng = Read(out / "s0.png");
  const std::string menuText = Read(out / "s0.txt");

  std::ofstream(dir_ / "title.txt") << "idle\n" << screens;
  const RunningTool running = StartTool(dir_ / "title.txt", out);
  const pid_t pid = running.Pid;
  // Each line comes as its step ends: the signal is sent once the first snapshot is written.
  std::string printed;
  char c = 0;
  while (std::count(printed.begin(), printed.end(), '\n') < 2 && read(running.Out, &c, 1) == 1) {
    printed += c;
  }
  EXPECT_EQ(printed, "ok   line 1: idle\nok   line 2: screen s0\n");
  // The signal is caught, so that whenever it comes the files not yet in place are removed
  // (where it lands in a snapshot is up to the scheduler; that it is caught is not).
  std::ifstream procStatus(std::filesystem::path("/proc") / std::to_string(pid) / "status");
  std::string caught;
  for (std::string line; std::getline(procStatus, line);) {
    if (line.rfind("SigCgt:", 0) == 0) caught = line.substr(7);
  }
  ASSERT_FALSE(caught.empty()) << "no SigCgt in /proc/" << pid << "/status";
  EXPECT_TRUE((std::stoull(caught, nullptr, 16) >> (signal - 1)) & 1) << "SigCgt:" << caught;
  kill(pid, signal);
  while (read(running.Out, &c, 1) == 1) printed += c;
  close(running.Out);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << status << " after\n" << printed;
  EXPECT_EQ(WTERMSIG(status), signal);

  const std::string titlePng = Read(out / "s0.png");
  const std::string titleText = Read(out / "s0.txt");
  ASSERT_NE(titlePng, menuPng);
  ASSERT_NE(titleText, menuText);
  int fromThisRun = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name[0], '.') << name << " left behind";
    if (entry.path().extension() != ".png") continue;
    const std::string png = Read(entry.path());
    const std::string text = Read(std::filesystem::path(entry.path()).replace_extension(".txt"));
    EXPECT_TRUE((png == titlePng && text == titleText) || (png == menuPng && text == menuText))
        << name << " and its text are not of one run";
    fromThisRun += png == titlePng;
  }
  EXPECT_GE(fromThisRun, 1);
  EXPECT_LT(fromThisRun, 400);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2,
                                           SIGALRM),
                         [](const auto& info) {
                           switch (info.param) {
                             case SIGINT:
                               return std::string("SIGINT");
                             case SIGTERM:
                               return std::string("SIGTERM");
                             case SIGHUP:
                               return std::string("SIGHUP");
                             case SIGUSR1:
                               return std::string("SIGUSR1");
                             case SIGUSR2:
                               return std::string("SIGUSR2");
                             case SIGALRM:
                               return std::string("SIGALRM");
                             default:
                               return std::string("SIGPIPE");
                           }
                         });

}  // namespace
}  // namespace ballistics::runner

// The scripted runner: scripts played against small programs of the test's own (so that the
// expected pictures and texts are exact) and against the real program, the script parser's
// errors, the snapshot files and the ballistics-run tool's exit codes.
#include "runner/runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"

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
    for (Key k = display.PollKey(); !k.empty(); k = display.PollKey()) {
      if (k == KeyEsc) display.EndProgram();
      if (k == "!") return 3;
      if (k == "x") display.Locate(0, 0);
      display.PrintText(k[0] == '\0' ? "[" + std::to_string(k[1]) + "]" : Cp866ToUtf8(k));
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
    typed += k;
  }
  display.PrintText(Cp866ToUtf8(typed));
  display.WaitKey(0);
  return 0;
}

// Polls in a loop that draws nothing until "q" comes.
int PollingProgram(Display& display) {
  display.PrintText("q?");
  while (display.PollKey() != "q") {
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
                    "FAIL line 3: idle: the program stopped: Illegal function call", 2, 0}),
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
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const MalformedCase& value, std::ostream* out) {
  *out << "script \"" << value.script << "\"";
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
        MalformedCase{"wait 86400.01\n", 1, "\"86400.01\" is too long a wait (at most 86400 s)"},
        MalformedCase{"wait\n", 1, "\"wait\" takes 1 argument"},
        MalformedCase{"idle now\n", 1, "\"idle\" takes no arguments"},
        MalformedCase{"screen a\nidle\nscreen a\n", 3, "screen name \"a\" is already taken"},
        // A bad token is quoted by its first 32 characters, its control characters, NUL and
        // stray bytes escaped, so that a message stays one short line a terminal shows as is.
        MalformedCase{"fly" + std::string(1'000'000, 'y') + "\n", 1,
                      "unknown step \"fly" + std::string(29, 'y') + "…\""},
        MalformedCase{"press Esc \x1b[2J\x07\x7f\n", 1, "unknown key \"\\x1B[2J\\x07\\x7F\""},
        MalformedCase{std::string("clock 12:00\0:00.00\n", 19), 1,
                      "time of day \"12:00\\x00:00.00\" is not HH:MM:SS.cc"},
        MalformedCase{std::string("wait 1\0\xff\xc2\x9b\\\"x\n", 13), 1,
                      "\"1\\x00\\xFF\\u009B\\\\\\\"x\" is not a number of seconds"},
        MalformedCase{"random " + std::string(40, '9') + "Жж\n", 1,
                      "generator state \"" + std::string(32, '9') +
                          "…\" is not a whole number from 0 to 16777215"}));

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

TEST(RunScript, PlainScreenNamesAreAccepted) {
  const Result result = RunScript("idle\nscreen Shot-1_a.b\n", With(EchoProgram));
  EXPECT_EQ(result.Screens.count("Shot-1_a.b"), 1u);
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
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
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

  // 8 bits per pixel, colour type 3 (palette), a palette of exactly the sixteen colours.
  const std::string png = Read(dir_ / "shots" / "colours.png");
  ASSERT_GT(png.size(), 41u + 48u);
  EXPECT_EQ(png[24], 8);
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

}  // namespace
}  // namespace ballistics::runner

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's own voice on Linux, heard through a stand-in speech-dispatcher that
// records what the real program asks it to say: the whole lesson of tests/spoken_lesson.txt
// played by keys in a real window, every sentence in order, what went stale cancelled on a
// new screen and a moved selection (or, still waiting for a busy service, never sent); and a
// program that runs on where the service is missing or dies, and says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/speech_recorder.h"

namespace ballistics::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// The lesson: its script, and the sentences of each screen with what each is (Said), as the
// runner hears them; the runner's own test holds them to the file's "> " lines.
struct Lesson {
  std::vector<std::string> Lines;  // the script
  std::vector<std::string> Sentences;
  std::vector<Said> Kinds;
  // For each line of the script: the sentences said once the runner has run it (after a
  // "screen" or an "idle" line; after any other line, as after the line before).
  std::vector<std::size_t> SaidBy;
};

// The runner's name of the snapshot taken after the script's line `i` when that is an idle.
std::string AfterLine(std::size_t i) { return "after-line-" + std::to_string(i); }

Lesson ReadLesson() {
  Lesson lesson;
  std::ifstream in(std::filesystem::path(BALLISTICS_SOURCE_DIR) / "tests/spoken_lesson.txt");
  std::string script;
  std::vector<std::string> lessonSaid;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("> ", 0) == 0) {
      lessonSaid.push_back(line.substr(2));
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    script += line + "\n";
    // What each key has said by the time the program waits again.
    if (line == "idle") script += "screen " + AfterLine(lesson.Lines.size()) + "\n";
    lesson.Lines.push_back(line);
  }
  const runner::Result result = runner::RunScript(script);
  EXPECT_EQ(result.Failed, 0);
  for (std::size_t i = 0; i < lesson.Lines.size(); ++i) {
    const std::string& line = lesson.Lines[i];
    const std::string name = line == "idle"                  ? AfterLine(i)
                             : line.rfind("screen ", 0) == 0 ? line.substr(7)
                                                             : "";
    if (!name.empty()) {
      const runner::Snapshot& shown = result.Screens.at(name);
      lesson.Sentences.insert(lesson.Sentences.end(), shown.Said.begin(), shown.Said.end());
      lesson.Kinds.insert(lesson.Kinds.end(), shown.SaidKinds.begin(), shown.SaidKinds.end());
    }
    lesson.SaidBy.push_back(lesson.Sentences.size());
  }
  EXPECT_EQ(lesson.Sentences, lessonSaid) << "the runner no longer says the lesson's sentences";
  return lesson;
}

// The game's house stands where the desktop's clock-seeded generator puts it, so its
// distances, and the word forms that follow them, are compared as any number.
std::string Masked(const std::string& sentence) {
  static const std::regex number("[0-9]+");
  static const std::regex metres("метр(е|ах|а|ов)?");
  static const std::regex side("(перед|за) домом");
  static const std::regex verdict("Вы (попали!|промазали\\.)");
  std::string text = std::regex_replace(sentence, number, "#");
  text = std::regex_replace(text, metres, "метр~");
  text = std::regex_replace(text, side, "~ домом");
  return std::regex_replace(text, verdict, "Вы ~");
}

// What the program asked the voice for: SPEAK with its text and CANCEL, in order.
std::vector<Heard> Speech(const std::vector<Heard>& heard) {
  std::vector<Heard> speech;
  for (const Heard& h : heard) {
    if (h.Command == "SPEAK") speech.push_back({"SPEAK", Masked(h.Text)});
    if (h.Command == "CANCEL") speech.push_back({"CANCEL", ""});
  }
  return speech;
}

std::size_t Spoken(const std::vector<Heard>& heard) {
  std::size_t n = 0;
  for (const Heard& h : heard) n += h.Command == "SPEAK" ? 1 : 0;
  return n;
}

std::string Shown(const std::vector<Heard>& speech) {
  std::string text;
  for (const Heard& h : speech) text += h.Command + (h.Text.empty() ? "" : " " + h.Text) + "\n";
  return text;
}

// The speech a run of `sentences` asks for: a cancel before each that makes the speech before
// it stale.
std::vector<Heard> Expected(const std::vector<std::string>& sentences,
                            const std::vector<Said>& kinds, std::size_t count) {
  std::vector<Heard> speech;
  for (std::size_t i = 0; i < count; ++i) {
    if (kinds[i] != Said::Event) speech.push_back({"CANCEL", ""});
    speech.push_back({"SPEAK", Masked(sentences[i])});
  }
  return speech;
}

// Which of `sentences` the speech said, in order (the first place each spoken text can stand).
// A sentence the program said while the service was still busy may not reach it: a later new
// screen or moved selection drops it from the voice's queue.
struct Alignment {
  std::vector<std::size_t> Said;  // the indices of the sentences spoken
  bool Whole = true;              // every sentence spoken is one of them, in order
};

Alignment Align(const std::vector<Heard>& speech, const std::vector<std::string>& sentences) {
  Alignment alignment;
  std::size_t next = 0;
  for (const Heard& h : speech) {
    if (h.Command != "SPEAK") continue;
    while (next < sentences.size() && Masked(sentences[next]) != h.Text) ++next;
    if (next == sentences.size()) {
      alignment.Whole = false;
      break;
    }
    alignment.Said.push_back(next++);
  }
  return alignment;
}

// How many of `sentences` the speech has come to: one past the last it spoke.
std::size_t ComeTo(const std::vector<Heard>& heard, const std::vector<std::string>& sentences) {
  const Alignment alignment = Align(Speech(heard), sentences);
  return alignment.Said.empty() ? 0 : alignment.Said.back() + 1;
}

// The speech the first `count` of `sentences` may ask for: each sentence in order with a cancel
// before each that makes what came before stale, save sentences that a later one of a new screen
// or a moved selection made stale before the service took them; the last is always said. Empty
// when `speech` is that, else what it should have been.
std::string Unexpected(const std::vector<Heard>& speech, const std::vector<std::string>& sentences,
                       const std::vector<Said>& kinds, std::size_t count) {
  const Alignment alignment = Align(speech, sentences);
  std::vector<Heard> expected;
  std::size_t next = 0;
  for (const std::size_t said : alignment.Said) {
    for (; next < said; ++next) {
      // Dropped: only something stale-making said after it may have dropped it.
      const auto later = kinds.begin() + static_cast<std::ptrdiff_t>(next) + 1;
      if (std::find_if(later, kinds.begin() + static_cast<std::ptrdiff_t>(count), [](Said k) {
            return k != Said::Event;
          }) == kinds.begin() + static_cast<std::ptrdiff_t>(count)) {
        return "not said: " + sentences[next];
      }
    }
    if (kinds[said] != Said::Event) expected.push_back({"CANCEL", ""});
    expected.push_back({"SPEAK", Masked(sentences[said])});
    next = said + 1;
  }
  if (!alignment.Whole || next != count || Shown(speech) != Shown(expected)) {
    return "expected\n" + Shown(Expected(sentences, kinds, count)) + "(with what a later screen " +
           "or choice made stale before it was spoken perhaps left out)\nheard\n" + Shown(speech);
  }
  return "";
}

// xdotool's name of a key of the runner's scripts.
std::string KeyName(const std::string& key) {
  if (key == "Space") return "space";
  if (key == "Enter") return "Return";
  if (key == "Esc") return "Escape";
  if (key.size() == 3 && key[0] == '\'') return key.substr(1, 1);
  // The Russian letters the lesson presses, by the names of the keys the session gives them.
  if (key == "'ы'") return "Cyrillic_yeru";
  if (key == "'Ы'") return "Cyrillic_YERU";
  if (key == "'Ь'") return "Cyrillic_SOFTSIGN";
  return key;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = text.find(' ', at);
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Sets the variables the program reads speech-dispatcher's place from; nothing is started in
// their stead when the place holds no server.
void PointAt(const std::string& address) {
  setenv("SPEECHD_ADDRESS", address.c_str(), 1);
  setenv("SPEECHD_CMD", "/bin/false", 1);
}

bool WaitForError(DesktopSession& session, const std::string& part, double timeoutSeconds) {
  const Clock::time_point start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < timeoutSeconds) {
    if (session.ErrorOutput().find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const runner::Result& Menus() {
  static const runner::Result result =
      runner::RunScript("press Space\nidle\nscreen menu\npress Down\nidle\nscreen solution\n");
  return result;
}

TEST(SpeechDesktop, TheWholeLessonIsHeardInOrderWithStaleSpeechCancelledOrDropped) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  SKIP_WITHOUT_SPEECH_CLIENT();
  const Lesson lesson = ReadLesson();
  ASSERT_GT(lesson.Sentences.size(), 40u);
  SpeechRecorder recorder;
  PointAt(recorder.Address());
  DesktopSession session;
  session.Start(kBallisticsProgram);

  // F8 says so, then where the program is: the title, which it said before anybody listened.
  std::vector<std::string> sentences = {"Озвучивание включено."};
  std::vector<Said> kinds = {Said::Screen};
  sentences.insert(sentences.end(), lesson.Sentences.begin(), lesson.Sentences.end());
  kinds.insert(kinds.end(), lesson.Kinds.begin(), lesson.Kinds.end());
  kinds[1] = Said::Event;
  session.SendKeys({"F8"});
  ASSERT_TRUE(recorder.WaitFor([](const auto& heard) { return Spoken(heard) >= 2; }, 30))
      << Shown(recorder.HeardSoFar()) << session.ErrorOutput();

  // Every sentence said by a line of the script, one more for the news of F8.
  const auto saidBy = [&](std::size_t line) { return lesson.SaidBy[line] + 1; };
  const auto comeTo = [&](std::size_t count) {
    return recorder.WaitFor([&](const auto& heard) { return ComeTo(heard, sentences) >= count; },
                            120);
  };
  for (std::size_t i = 0; i < lesson.Lines.size(); ++i) {
    const std::string& line = lesson.Lines[i];
    const std::vector<std::string> words = Words(line);
    if (words[0] == "screen") {
      ASSERT_TRUE(comeTo(saidBy(i))) << "by " << line << "\n"
                                     << Shown(Speech(recorder.HeardSoFar()));
      ASSERT_EQ(Unexpected(Speech(recorder.HeardSoFar()), sentences, kinds, saidBy(i)), "")
          << "by " << line;
    } else if (words[0] == "press" || words[0] == "type") {
      if (words[0] == "press") {
        for (std::size_t k = 1; k < words.size(); ++k) session.SendKeys({KeyName(words[k])});
      } else {
        for (const char c : line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1)) {
          session.SendKeys({std::string(1, c)});
        }
        continue;  // the digits of the distance say nothing
      }
      // A key that says something is said before the next one goes: a new screen drops the
      // keys typed before it. What it says last is heard, whatever a slow service left out
      // before it; nothing said later can have made it stale.
      std::size_t next = i + 1;
      while (next < lesson.Lines.size() && lesson.Lines[next] == "idle") ++next;
      const std::string after = next < lesson.Lines.size() ? Words(lesson.Lines[next])[0] : "";
      if (after == "press" || after == "expect-exit") continue;
      ASSERT_GT(saidBy(next - 1), saidBy(i)) << line << " says nothing";
      ASSERT_TRUE(comeTo(saidBy(next - 1))) << "not all said after " << line << "\n"
                                            << Shown(Speech(recorder.HeardSoFar()));
    } else if (words[0] == "expect-exit") {
      EXPECT_EQ(session.WaitForExit(60), 0) << session.ErrorOutput();
    }
  }
  EXPECT_EQ(Unexpected(Speech(recorder.HeardSoFar()), sentences, kinds, kinds.size()), "");
  // Russian, asked for before the first word.
  const std::vector<Heard> heard = recorder.HeardSoFar();
  const auto language = std::find(heard.begin(), heard.end(), Heard{"SET", "LANGUAGE ru"});
  const auto firstWord =
      std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.Command == "SPEAK"; });
  EXPECT_LT(language - heard.begin(), firstWord - heard.begin()) << Shown(heard);
  EXPECT_EQ(recorder.Connections(), 1);
  EXPECT_EQ(session.ErrorOutput(), "");
}

TEST(SpeechDesktop, F8TurnsTheVoiceOffAndSaysSoAndNothingMoreIsSaid) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  SKIP_WITHOUT_SPEECH_CLIENT();
  SpeechRecorder recorder;
  PointAt(recorder.Address());
  DesktopSession session;
  session.Start(kBallisticsProgram);
  // Before F8 nothing reaches the service, not even a connection.
  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForPicture(Menus().Screens.at("menu"), 60), "");
  EXPECT_EQ(recorder.Connections(), 0);
  session.SendKeys({"F8"});
  ASSERT_TRUE(recorder.WaitFor([](const auto& heard) { return Spoken(heard) >= 2; }, 30));
  session.SendKeys({"F8", "Down"});
  ASSERT_EQ(session.WaitForPicture(Menus().Screens.at("solution"), 30), "");
  const std::vector<Heard> expected = {{"CANCEL", ""},
                                       {"SPEAK", "Озвучивание включено."},
                                       {"SPEAK", Masked(Menus().Screens.at("menu").Said.back())},
                                       {"CANCEL", ""},
                                       {"SPEAK", "Озвучивание выключено."}};
  EXPECT_EQ(Shown(Speech(recorder.HeardSoFar())), Shown(expected));
  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(30), 0) << session.ErrorOutput();
}

// A program whose voice cannot speak runs on, silent, and says so once: on standard error and
// in its title.
TEST(SpeechDesktop, WithoutTheServiceTheProgramRunsOnAndSaysSoOnce) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  SKIP_WITHOUT_SPEECH_CLIENT();
  SpeechRecorder recorder;  // only for a place where nothing listens
  PointAt(recorder.MissingAddress());
  DesktopSession session;
  session.Start(kBallisticsProgram);
  session.SendKeys({"F8"});
  ASSERT_TRUE(WaitForError(session, "no voice can speak", 30)) << session.ErrorOutput();
  const std::string noted = "_NET_WM_NAME(UTF8_STRING) = \"Баллистика — озвучивание невозможно\"\n";
  std::optional<std::string> title;
  for (const Clock::time_point start = Clock::now();
       std::chrono::duration<double>(Clock::now() - start).count() < 30;) {
    title = RunTool({"xprop", "-id", session.Window(), "_NET_WM_NAME"}, session.XDisplay());
    if (title == noted) break;
  }
  EXPECT_EQ(title.value_or("(xprop failed)"), noted);
  session.SendKeys({"space"});
  EXPECT_EQ(session.WaitForPicture(Menus().Screens.at("menu"), 60), "");
  session.SendKeys({"Down"});
  EXPECT_EQ(session.WaitForPicture(Menus().Screens.at("solution"), 30), "");
  EXPECT_EQ(Occurrences(session.ErrorOutput(), "no voice can speak"), 1u) << session.ErrorOutput();
  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(30), 0) << session.ErrorOutput();
}

TEST(SpeechDesktop, WhenTheServiceDiesTheProgramRunsOnAndSaysSoOnce) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  SKIP_WITHOUT_SPEECH_CLIENT();
  SpeechRecorder recorder;
  PointAt(recorder.Address());
  DesktopSession session;
  session.Start(kBallisticsProgram);
  session.SendKeys({"F8"});
  ASSERT_TRUE(recorder.WaitFor([](const auto& heard) { return Spoken(heard) >= 2; }, 30));
  recorder.Die();
  session.SendKeys({"space"});
  EXPECT_EQ(session.WaitForPicture(Menus().Screens.at("menu"), 60), "");
  ASSERT_TRUE(WaitForError(session, "no voice can speak", 30)) << session.ErrorOutput();
  for (const char* key : {"Down", "Up", "Down"}) session.SendKeys({key});
  EXPECT_EQ(session.WaitForPicture(Menus().Screens.at("solution"), 30), "");
  EXPECT_EQ(Occurrences(session.ErrorOutput(), "no voice can speak"), 1u) << session.ErrorOutput();
  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(30), 0) << session.ErrorOutput();
}

}  // namespace
}  // namespace ballistics::desktop

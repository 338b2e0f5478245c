// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says in words: the counted words and the sentences of a bombing pass, and
// the whole lesson played through by the runner, whose NAME.said files must hold the sentences
// of tests/spoken_lesson.txt (the browser tests hold the page to the same file).
#include "display/spoken.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/headless/headless_backend.h"
#include "runner/runner.h"
#include "scene/pass_descriptions.h"
#include "scene/physics/fall.h"
#include "support/files.h"
#include "support/scripts.h"

namespace ballistics {
namespace {

// The last digit picks the form (1 метр, 2 to 4 метра, otherwise метров), except that 11 to 14
// take метров whatever they end in. So 21 goes with 1 and 273 with 3, while 111 goes with 11. A
// negative number takes the form of its magnitude, as -3 shows.
TEST(Spoken, CountedWordsTakeTheFormTheirNumberAsks) {
  const std::vector<std::pair<long, std::string>> metres = {
      {0, "0 метров"},       {1, "1 метр"},        {2, "2 метра"},        {4, "4 метра"},
      {5, "5 метров"},       {11, "11 метров"},    {12, "12 метров"},     {14, "14 метров"},
      {21, "21 метр"},       {22, "22 метра"},     {111, "111 метров"},   {273, "273 метра"},
      {1000, "1000 метров"}, {1273, "1273 метра"}, {1789, "1789 метров"}, {-3, "-3 метра"},
  };
  for (const auto& [n, text] : metres) EXPECT_EQ(Metres(n), text) << n;
  // After "в" there are just two forms: 1 and 21 take метре, and the rest, 11 among them, take
  // метрах.
  const std::vector<std::pair<long, std::string>> inMetres = {
      {1, "1 метре"}, {2, "2 метрах"}, {11, "11 метрах"}, {21, "21 метре"}, {38, "38 метрах"},
  };
  for (const auto& [n, text] : inMetres) EXPECT_EQ(InMetres(n), text) << n;
}

TEST(Spoken, ThePassSaysWhereTheBombCameDownAgainstTheDrawnHouse) {
  // A bomb whose probe column lies c pixels from the house at 400, after the fall of a pass
  // that was judged (hit, and on the house itself or not).
  struct Case {
    float Column;
    bool Hit;
    bool OnHouse;
    std::string Verdict;
  };
  const std::vector<Case> cases = {
      {400, true, true, "Бомба упала прямо в дом. Вы попали!"},
      {409, true, true, "Бомба упала прямо в дом. Вы попали!"},  // the roof, then beyond it
      {394, false, false, "Бомба упала в 4 метрах перед домом. Вы промазали."},
      {406, false, false, "Бомба упала в 4 метрах за домом. Вы промазали."},
      {385, false, false, "Бомба упала в 36 метрах перед домом. Вы промазали."},
      {392, true, false,
       "Бомба упала в 11 метрах перед домом, на жёлтую серединку цветка; это считается "
       "попаданием. Вы попали!"},
      {757, false, false, "Бомба упала в 1260 метрах за домом. Вы промазали."},
  };
  for (const Case& c : cases) {
    FlightState state;
    state.Cues.HouseX = 400;
    state.BombPixelX = c.Column - 1;
    state.BombPixelY = 438;
    state.Hit = c.Hit;
    state.HitHouse = c.OnHouse;
    EXPECT_EQ(VerdictSentence(LandingOf(state, true)), c.Verdict) << c.Column;
  }
  // Not judged (the demonstration): between the walls is in the house, beside them is not.
  const std::vector<std::pair<float, std::string>> unjudged = {
      {403, "Бомба упала прямо в дом."},
      {395, "Бомба упала прямо в дом."},
      {394, "Бомба упала в 4 метрах перед домом."}};
  for (const auto& [column, sentence] : unjudged) {
    FlightState state;
    state.BombPixelX = column - 1;
    EXPECT_EQ(LandingSentence(LandingOf(state, false)), sentence) << column;
  }
  EXPECT_EQ(ReleaseSentence(1273), "Бомба сброшена в 1273 метрах от дома.");
  EXPECT_EQ(ReleaseSentence(-21.4), "Бомба сброшена в 21 метре за домом.");
  EXPECT_EQ(ReleaseSentence(0.3), "Бомба сброшена прямо над домом.");
  // The demonstration's release point, 355.52 pixels before the house, is its 1273 metres.
  EXPECT_EQ(std::lround(PixelsToMetres(355.52f)), 1273);
}

// The practice run's landings as tests/practice_verdicts.txt gives them: distance, sentence.
std::vector<std::pair<int, std::string>> ReadPracticeVerdicts() {
  std::ifstream in(std::filesystem::path(BALLISTICS_SOURCE_DIR) / "tests/practice_verdicts.txt");
  std::vector<std::pair<int, std::string>> verdicts;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    verdicts.emplace_back(std::stoi(line.substr(0, space)), line.substr(space + 1));
  }
  return verdicts;
}

TEST(Spoken, EveryDistanceFrom1220To1310IsSaidAsThePictureShowsIt) {
  const std::vector<std::pair<int, std::string>> verdicts = ReadPracticeVerdicts();
  ASSERT_EQ(verdicts.size(), 91u) << "tests/practice_verdicts.txt was not read";
  std::string script =
      "random 12345\nidle\n" + testing::OneByOne("Space Down Down Down Enter Space");
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    const std::string typed = std::to_string(verdicts[i].first);
    ASSERT_EQ(verdicts[i].first, 1220 + static_cast<int>(i));
    script += "type \"" + typed + "\"\nidle\npress Enter\nidle\nscreen p" + typed +
              "\npress Enter\nidle\n";
  }
  const runner::Result result = runner::RunScript(script);
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);

  for (const auto& [metres, expected] : verdicts) {
    const runner::Snapshot& pass = result.Screens.at("p" + std::to_string(metres));
    ASSERT_GE(pass.Said.size(), 2u) << metres;
    const std::string& said = pass.Said[pass.Said.size() - 2];  // before the prompt's keys
    EXPECT_EQ(said, expected) << metres;

    // The sentence's verdict is the one on the screen; the whole-metre band that hits is
    // 1229 to 1300.
    const bool hit = said.ends_with(" Вы попали!");
    EXPECT_TRUE(hit || said.ends_with(" Вы промазали.")) << said;
    const bool shownHit = pass.Row(1).find("Вы попали!!!") != std::string::npos;
    EXPECT_NE(shownHit, pass.Row(1).find("Вы промазали...") != std::string::npos) << metres;
    EXPECT_EQ(hit, shownHit) << metres << ": " << said;
    EXPECT_EQ(hit, metres >= 1229 && metres <= 1300) << metres;

    // A hit is in the house; a miss is said from the drawn landing (the probe's column in the
    // fall's last frame) to the nearer of the house's walls at 395 and 405.
    const float column =
        FallEndOf(ReleaseXForDistance(static_cast<float>(metres)), 0.09f).Bomb.X + 1;
    if (hit) {
      EXPECT_EQ(said, "Бомба упала прямо в дом. Вы попали!") << metres;
    } else {
      ASSERT_TRUE(column < 395 || column > 405) << metres << ": a miss between the walls";
      const long wall = std::lround(PixelsToMetres(column < 395 ? 395 - column : column - 405));
      EXPECT_EQ(said, "Бомба упала в " + InMetres(wall) +
                          (column < 395 ? " перед домом" : " за домом") + ". Вы промазали.")
          << metres;
    }
  }
}

TEST(Spoken, TheSpeedKeysSayWhatTheyDid) {
  struct Case {
    Key Pressed;
    float Before;
    float After;
    std::vector<std::string> Said;
  };
  // Equal speeds before and after a plus or minus mean that the key met the limit, hence "нельзя";
  // a key that is neither says nothing.
  const std::vector<Case> cases = {
      {Key::Character('+'), 1.5f, 1.7f, {"Быстрее."}},
      {Key::Character('-'), 1.5f, 1.3f, {"Медленнее."}},
      {Key::Character('+'), 4, 4, {"Быстрее нельзя."}},
      {Key::Character('-'), 0.2f, 0.2f, {"Медленнее нельзя."}},
      {Key::Character('s'), 1.5f, 1.5f, {}},
  };
  for (const Case& c : cases) {
    // A fresh backend for each case keeps the sentences of one key out of the next.
    HeadlessBackend backend;
    backend.RecordSaid(true);
    Display display(backend);
    DescribeSpeedKey(display, c.Pressed, c.Before, c.After);
    EXPECT_EQ(backend.TakeSaid(), c.Said) << static_cast<char>(c.Pressed.Code());
  }
}

TEST(Spoken, ThePracticeRunSaysTheSpeedKeysDuringThePass) {
  const runner::Result result = runner::RunScript(
      "random 12345\nidle\n" + testing::OneByOne("Space Down Down Down Enter Space") +
      "type \"1273\"\nidle\nscreen prompt\npress Enter '+' '-' '-'\nidle\nscreen pass\n");
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);
  const std::vector<std::string> expected = {"Расстояние s равно 1273 метра.",
                                             "Самолёт летит горизонтально.",
                                             "Быстрее.",
                                             "Медленнее.",
                                             "Медленнее.",
                                             "Самолёт пикирует.",
                                             "Бомба сброшена в 1273 метрах от дома.",
                                             "Бомба падает.",
                                             "Бомба упала прямо в дом. Вы попали!",
                                             "Enter — повторить, escape — в меню."};
  EXPECT_EQ(result.Screens.at("pass").Said, expected);
}

// The lesson's script and, per screen, the sentences said since the screen before and the
// screen's outline, written as the lesson's "#" lines (OutlineLines).
struct Lesson {
  std::string Script;
  std::vector<std::string> Screens;
  std::map<std::string, std::vector<std::string>> Said;
  std::map<std::string, std::vector<std::string>> Outline;
};

// An outline as the lesson writes it: "#= ROLE TITLE", then "#- ITEM" or "#* ITEM" (the
// selected one) for each item and "#k KEYS"; nothing for a screen without one.
std::vector<std::string> OutlineLines(const ScreenOutline& outline) {
  static const std::map<OutlineRole, std::string> kRoles = {
      {OutlineRole::Page, "page"}, {OutlineRole::Menu, "menu"}, {OutlineRole::Dialog, "dialog"}};
  if (outline.Role == OutlineRole::None) return {};
  std::vector<std::string> lines = {"#= " + kRoles.at(outline.Role) + " " + outline.Title};
  for (const OutlineItem& item : outline.Items) {
    lines.push_back((item.Selected ? "#* " : "#- ") + item.Text);
  }
  lines.push_back("#k " + outline.Keys);
  return lines;
}

Lesson ReadLesson() {
  std::ifstream in(std::filesystem::path(BALLISTICS_SOURCE_DIR) / "tests/spoken_lesson.txt");
  Lesson lesson;
  std::string screen;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("> ", 0) == 0) {
      lesson.Said[screen].push_back(line.substr(2));
      continue;
    }
    if (line.size() > 3 && line[0] == '#' &&
        std::string("=-*k").find(line[1]) != std::string::npos && line[2] == ' ') {
      lesson.Outline[screen].push_back(line);
    }
    if (line.rfind("screen ", 0) == 0) {
      screen = line.substr(7);
      lesson.Screens.push_back(screen);
      lesson.Said[screen];
    }
    lesson.Script += line + "\n";
  }
  return lesson;
}

// Ends each sentence with a newline, the layout expected of a .said file, so one string serves for
// both comparisons; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& sentences) {
  std::string text;
  for (const std::string& sentence : sentences) text += sentence + "\n";
  return text;
}

TEST(Spoken, TheLessonSaysWhatTheTableSaysAndTheSaidFilesHoldIt) {
  const Lesson lesson = ReadLesson();
  ASSERT_GT(lesson.Screens.size(), 10u) << "tests/spoken_lesson.txt was not read";
  const std::filesystem::path out =
      std::filesystem::path(BALLISTICS_BINARY_DIR) / "spoken_test" / "lesson";
  std::filesystem::remove_all(out);
  runner::RunOptions options;
  options.OutDir = out;
  const runner::Result result = runner::RunScript(lesson.Script, options);
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);
  EXPECT_TRUE(result.Ended);
  for (const std::string& name : lesson.Screens) {
    const auto& expected = lesson.Said.at(name);
    EXPECT_EQ(Joined(result.Screens.at(name).Said), Joined(expected)) << name;
    EXPECT_EQ(testing::ReadFile(out / (name + ".said")), Joined(expected)) << name << ".said";
    const auto outline = lesson.Outline.find(name);
    EXPECT_EQ(
        Joined(OutlineLines(result.Screens.at(name).Outline)),
        Joined(outline == lesson.Outline.end() ? std::vector<std::string>{} : outline->second))
        << name;
  }
}

// What each sentence of the lesson is to the speech before it: a new screen (or a new stage of
// one: a pass begins, the entry asks again) and a moved selection make it stale, the events of
// a pass follow it. A voice that drops stale speech drops exactly what these say.
TEST(Spoken, EachSentenceOfTheLessonSaysWhatItMakesStale) {
  constexpr Said S = Said::Screen;
  constexpr Said C = Said::Choice;
  constexpr Said E = Said::Event;
  const std::map<std::string, std::vector<Said>> expected = {
      {"title", {S}},
      {"menu", {S}},
      {"menu-solution", {C}},
      {"statement", {C, S}},
      {"demonstration", {S, C, C, C, S, E, E, E, E, E, E}},
      {"practice-prompt", {S}},
      {"practice-1273", {S, E, E, E, E, E, E}},
      {"practice-1000", {S, S, E, E, E, E, E, E}},
      {"game-offer", {S}},
      {"game-introduction", {E, S}},
      {"game-ready", {S}},
      {"game-shot", {S, E, E, E, E, E}},
      {"game-score", {S}},
      {"exit-dialog", {C, S}},
      {"farewell", {C, E, S}},
  };
  const Lesson lesson = ReadLesson();
  const runner::Result result = runner::RunScript(lesson.Script);
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);
  for (const auto& [name, kinds] : expected) {
    EXPECT_EQ(result.Screens.at(name).SaidKinds, kinds) << name;
  }
}

TEST(Spoken, TheTeachersGuideQuotesWhatTheLessonSays) {
  const std::string text = testing::ReadFile(BALLISTICS_SOURCE_DIR "/docs/teachers-guide-ru.md");
  const std::size_t begin = text.find("<!-- spoken -->");
  const std::size_t end = text.find("<!-- /spoken -->");
  ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end);
  // The quotes may be cut across lines; the lesson's sentences are not.
  std::string part;
  for (char c : text.substr(begin, end - begin)) part += c == '\n' ? ' ' : c;
  const Lesson lesson = ReadLesson();
  std::vector<std::string> quotes;
  for (std::size_t at = part.find("«"); at != std::string::npos; at = part.find("«", at)) {
    at += std::string("«").size();
    quotes.push_back(part.substr(at, part.find("»", at) - at));
  }
  ASSERT_EQ(quotes.size(), 2u);
  for (const std::string& quote : quotes) {
    bool said = false;
    for (const auto& [screen, sentences] : lesson.Said) {
      for (const std::string& sentence : sentences) said = said || sentence == quote;
    }
    EXPECT_TRUE(said) << "the lesson never says «" << quote << "»";
  }
}

}  // namespace
}  // namespace ballistics

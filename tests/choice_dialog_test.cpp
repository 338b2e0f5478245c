// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yes/no dialogs and the farewell: the pictures, the frame under the arrow keys, the
// answers, and the ways the farewell ends the program.
#include "shell/choice_dialog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "runner/runner.h"
#include "support/loaded_backend.h"
#include "support/scripts.h"
#include "support/text_grid.h"

namespace ballistics {
namespace {

using testing::LogOf;
using testing::OneByOne;

using runner::Result;
using runner::RunOptions;
using runner::RunScript;
using runner::Snapshot;
using testing::MenuGrid;
using testing::TextGrid;

struct Dialog {
  const char* Name;
  Screen (*Show)(Display&);
  const char* Question;
  int QuestionColumn;
  int FrameColumn;
  const char* FirstAnswer;
  const char* SecondAnswer;
  bool OpenedFromGraphics;
  std::optional<Screen> AfterFirst;  // what the dialog returns; nullopt: the program ends
  std::optional<Screen> AfterSecond;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const Dialog& value, std::ostream* out) { *out << value.Name << " dialog"; }

const Dialog kExit{"Exit",      ExitDialog, "Вы действительно хотите выйти?",
                   25,          30,         "     Нет",
                   "      Да",  false,      Screen::MainMenu,
                   std::nullopt};
const Dialog kGameOffer{"GameOffer",
                        GameOfferDialog,
                        "Вы хотите поиграть в игру?",
                        24,
                        28,
                        "      Да",
                        "     Нет",
                        true,
                        Screen::Game,
                        Screen::MainMenu};

// The dialog's screen with the frame around the answer on `selectedRow` (10 or 12).
TextGrid DialogGrid(const Dialog& dialog, int selectedRow) {
  const int x = dialog.FrameColumn;
  TextGrid grid;
  grid.Put(7, dialog.QuestionColumn, dialog.Question)
      .Put(10, x + 2, dialog.FirstAnswer)
      .Put(12, x + 2, dialog.SecondAnswer)
      .Put(selectedRow - 1, x, "╔════════════════╗")
      .Put(selectedRow, x, "║")
      .Put(selectedRow, x + 17, "║")
      .Put(selectedRow + 1, x, "╚════════════════╝");
  return grid;
}

// Runs the dialog alone, opened from a screen that left a picture and a text behind, in the
// mode its caller has; records what it returns.
RunOptions OpenDialog(const Dialog& dialog, std::optional<Screen>& returned) {
  RunOptions options;
  options.Program = [&dialog, &returned](Display& display) {
    if (dialog.OpenedFromGraphics) {
      display.SetMode(GraphicsMode);
      display.FillBox(0, 0, 639, 479, 4);
    }
    display.Locate(3, 3);
    display.PrintText("прежний экран");
    returned = dialog.Show(display);
    return 0;
  };
  return options;
}

struct KeysCase {
  const char* Keys;
  int SelectedRow;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const KeysCase& value, std::ostream* out) { *out << "keys \"" << value.Keys << "\""; }

class DialogKeys : public ::testing::TestWithParam<std::tuple<Dialog, KeysCase>> {};

// After the keys exactly one frame stands around the selected answer, on a text screen that
// holds nothing else; Enter then gives that answer.
TEST_P(DialogKeys, FrameFollowsTheArrowsAndEnterGivesTheFramedAnswer) {
  const auto& [dialog, keys] = GetParam();
  std::optional<Screen> returned;
  const Result result =
      RunScript("idle\n" + OneByOne(keys.Keys) + "screen dialog\n" + "press Enter\nexpect-exit\n",
                OpenDialog(dialog, returned));
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const Snapshot& shown = result.Screens.at("dialog");
  EXPECT_EQ(shown.Mode, TextMode);
  EXPECT_EQ(shown.Rows, DialogGrid(dialog, keys.SelectedRow).Rows());
  EXPECT_EQ(returned, keys.SelectedRow == 10 ? dialog.AfterFirst : dialog.AfterSecond);
  // Its outline: a dialog with the question and the two answers, the framed one selected.
  const ScreenOutline& outline = shown.Outline;
  EXPECT_EQ(outline.Role, OutlineRole::Dialog);
  EXPECT_EQ(outline.Title, dialog.Question);
  ASSERT_EQ(outline.Items.size(), 2u);
  EXPECT_NE(std::string(dialog.FirstAnswer).find(outline.Items[0].Text), std::string::npos);
  EXPECT_NE(std::string(dialog.SecondAnswer).find(outline.Items[1].Text), std::string::npos);
  EXPECT_EQ(outline.Items[0].Selected, keys.SelectedRow == 10);
  EXPECT_EQ(outline.Items[1].Selected, keys.SelectedRow == 12);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogKeys,
    ::testing::Combine(::testing::Values(kExit, kGameOffer),
                       ::testing::Values(KeysCase{"", 10}, KeysCase{"Down", 12}, KeysCase{"Up", 12},
                                         KeysCase{"Down Down", 10}, KeysCase{"Up Up", 10},
                                         KeysCase{"Up Down", 10}, KeysCase{"Esc", 10},
                                         KeysCase{"Down Esc Space 'n' Left Right Shift", 12},
                                         KeysCase{"Esc Esc Up Esc", 12})),
    [](const auto& info) {
      std::string keys = std::get<1>(info.param).Keys;
      std::string name = std::string(std::get<0>(info.param).Name) + "_";
      for (char c : keys) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name + "_" + std::to_string(info.index);
    });

TEST(ChoiceDialog, DropsExactlyThreeTypedAheadKeys) {
  // Four keys wait when the dialog opens: the three Enters are dropped and the Down stays.
  // The next press ends the wait and the dialog reads the Down. Had it dropped two, the third
  // Enter would answer at once; had it dropped four, the frame would not move.
  std::optional<Screen> returned;
  RunOptions options = OpenDialog(kGameOffer, returned);
  const Result result = RunScript(
      "press Enter Enter Enter Down\nidle\npress Shift\nidle\nscreen dialog\n"
      "press Enter\nexpect-exit\n",
      options);
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(result.Screens.at("dialog").Rows, DialogGrid(kGameOffer, 12).Rows());
  EXPECT_EQ(returned, kGameOffer.AfterSecond);
}

// On a loaded machine every rest overshoots, yet the three polls that drop the keys typed
// before the question are never taken for asking: the dialog asks, once it has said the
// question, in its wait for a key. A key pressed at the first moment of asking is an answer.
TEST(ChoiceDialog, AsksOnlyOnceItHasSaidTheQuestionHoweverLongItsPollsTake) {
  for (const Dialog& dialog : {kExit, kGameOffer}) {
    testing::LoadedBackend backend(0.010, 40);
    Display display(backend);
    if (dialog.OpenedFromGraphics) display.SetMode(GraphicsMode);
    try {
      dialog.Show(display);
    } catch (const testing::LoadedBackend::Stopped&) {
    }
    std::size_t asking = 0;
    while (asking < backend.seen.size() && !backend.seen[asking].ForUser) ++asking;
    ASSERT_LT(asking, backend.seen.size()) << dialog.Name << ": never asks";
    EXPECT_EQ(backend.seen[asking].Kind, WaitKind::KeyPress) << dialog.Name;
    EXPECT_EQ(backend.seen[asking].Said, 1u) << dialog.Name << ": asks before saying the question";
  }
}

// In the whole program: "Нет" brings back a fresh menu that goes on working.
TEST(ExitDialog, NoShowsTheMenuAfreshAndTheProgramRunsOn) {
  const Result result =
      RunScript("press Space\nidle\n" + OneByOne("Down Up Up Enter") + "screen dialog\n" +
                OneByOne("Enter") + "screen menu\n" + OneByOne("Down") + "screen moved\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(result.Screens.at("dialog").Rows, DialogGrid(kExit, 10).Rows());
  EXPECT_EQ(result.Screens.at("menu").Rows, MenuGrid(1).Rows());
  EXPECT_EQ(result.Screens.at("moved").Rows, MenuGrid(2).Rows());
  EXPECT_FALSE(result.Ended);
}

TEST(ExitDialog, YesEndsTheWholeProgramWithStatusZero) {
  for (const char* arrow : {"Down", "Up"}) {
    const Result result =
        RunScript("press Space\nidle\n" + OneByOne(std::string("Up Enter ") + arrow + " Enter") +
                  "screen farewell\nexpect-exit\nscreen after\n");
    ASSERT_EQ(result.Failed, 0) << arrow << "\n" << LogOf(result);
    EXPECT_EQ(result.Screens.at("farewell").Mode, GraphicsMode);
    EXPECT_EQ(result.Screens.at("farewell").At(320 + 300, 240), 4);
    EXPECT_TRUE(result.Ended);
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Screens.at("after").Mode, TextMode);  // the mode the program started in
  }
}

const std::string kFarewellPrompt = "Нажмите <пробел> для продолжения" + std::string(48, ' ');

RunOptions Farewell(bool* promptShown = nullptr) {
  RunOptions options;
  options.Program = [](Display& display) -> int { FarewellScreen(display); };
  if (promptShown != nullptr) {
    options.OnWait = [promptShown](Display& display) {
      if (display.CurrentPicture().Cell(1, 1) != ' ') *promptShown = true;
    };
  }
  return options;
}

TEST(FarewellScreen, RedRingsGrowThenThePromptBlacksOutTheTopBand) {
  const Result result = RunScript("wait 1\nscreen growing\nwait 1.1\nscreen prompt\n", Farewell());
  ASSERT_EQ(result.Failed, 0) << LogOf(result);

  const Snapshot& growing = result.Screens.at("growing");
  EXPECT_EQ(growing.Mode, GraphicsMode);
  EXPECT_EQ(growing.At(320 + 100, 240), 4);
  EXPECT_EQ(growing.At(320, 240 - 150), 4);
  EXPECT_EQ(growing.At(320 + 300, 240), 0);  // not reached after one second
  EXPECT_EQ(growing.Row(1), std::string(80, ' '));

  const Snapshot& prompt = result.Screens.at("prompt");
  EXPECT_EQ(prompt.Row(1), kFarewellPrompt);
  EXPECT_EQ(prompt.At(320 + 300, 240), 4);
  EXPECT_EQ(prompt.At(320, 240 - 200), 4);
  // The ring of radius 232 crosses the top band, which the spaces of the prompt black out.
  for (int y = 0; y < 16; ++y) {
    for (int x = 32 * 8; x < 640; ++x) ASSERT_EQ(prompt.At(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(prompt.At(320, 16), 4);
}

TEST(FarewellScreen, SpaceDuringTheRingsEndsAtOnceWithoutThePrompt) {
  bool promptShown = false;
  const Result result = RunScript("wait 1\npress Space\nexpect-exit\n", Farewell(&promptShown));
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_TRUE(result.Ended);
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_FALSE(promptShown);
  EXPECT_LT(result.Seconds, 1.01);
}

struct EndCase {
  const char* Script;
  double EndsAt;  // virtual seconds from the start of the farewell
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const EndCase& value, std::ostream* out) {
  *out << "script \"" << value.Script << "\"";
}

class FarewellEnd : public ::testing::TestWithParam<EndCase> {};

// The prompt appears when the 401 rings are done, about 2 s in.
TEST_P(FarewellEnd, EndsOnSpaceOrAKeyWithoutACharacterOrFiveSecondsAfterTheLastKey) {
  bool promptShown = false;
  const Result result =
      RunScript(std::string(GetParam().Script) + "expect-exit\n", Farewell(&promptShown));
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_TRUE(result.Ended);
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_TRUE(promptShown);
  EXPECT_NEAR(result.Seconds, GetParam().EndsAt, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FarewellEnd,
    ::testing::Values(EndCase{"wait 3\npress Space\n", 3.0},  //
                      EndCase{"wait 3\npress Shift\n", 3.0},
                      EndCase{"", 2.01 + 5},  // the time-out after the prompt
                      EndCase{"wait 3\npress 'a'\nwait 4.5\npress Enter\n", 12.5},
                      EndCase{"wait 0.5\npress 'a' Enter Esc Down\n", 2.01 + 5}));  // dropped

}  // namespace
}  // namespace ballistics

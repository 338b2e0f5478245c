// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The screens' prompt (Ask): what it shows and says, and how each way of reading takes the
// keys typed before it, the presses after it and the time-out.
#include "display/prompt.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "display/cp866.h"
#include "display/display.h"
#include "display/headless/headless_backend.h"
#include "support/text_grid.h"

namespace ballistics {
namespace {

// Presses each key once the clock has reached its time, and notes how the program waited.
class Presses : public HeadlessDriver {
 public:
  explicit Presses(std::vector<std::pair<double, Key>> presses) : presses_(std::move(presses)) {}
  double OnWait(HeadlessBackend& backend, const Picture&) override {
    restsUntilKey += backend.CurrentRestsUntilKey() ? 1 : 0;
    while (next_ < presses_.size() && backend.Now() >= presses_[next_].first) {
      backend.Press(presses_[next_++].second);
    }
    return next_ < presses_.size() ? presses_[next_].first : kNoDeadline;
  }
  int restsUntilKey = 0;

 private:
  std::vector<std::pair<double, Key>> presses_;
  std::size_t next_ = 0;
};

struct ReadCase {
  const char* name;
  PromptRead read;
  int timeOut;
  std::vector<Key> answers;
  Key answer;
  double at;           // when it is read, in seconds after the prompt began
  bool restsUntilKey;  // it waited in polls that rest until the next key
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

constexpr Key kX = Key::Character('x');

class PromptReads : public ::testing::TestWithParam<ReadCase> {};

// Esc was typed before the prompt; x is pressed at 100 s and y at 200 s. A prompt that waits
// for a decision reads one key a press (or a time-out), the oldest first, in waits for a
// key; one that polls takes Esc at once and otherwise rests until the next key.
TEST_P(PromptReads, TakeTheTypedAheadKeyAndThePressesAsTheirWayOfReadingSays) {
  const ReadCase& c = GetParam();
  HeadlessBackend backend;
  Display display(backend);
  backend.Press(KeyEsc);
  display.Delay(0);  // Esc arrives in the queue during the pause
  const double start = backend.Now();
  Presses driver({{100.0, kX}, {200.0, Key::Character('y')}});
  backend.SetDriver(&driver);

  EXPECT_EQ(Ask(display, {.Keys = c.answers, .Read = c.read, .TimeOut = c.timeOut}), c.answer);
  // A poll reads a key at the end of the rest it arrived in, or of the next one.
  EXPECT_NEAR(backend.Now() - start, c.at, 2 * kLongIdleStep);
  EXPECT_EQ(driver.restsUntilKey > 0, c.restsUntilKey);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PromptReads,
    ::testing::Values(
        ReadCase{"EscAtTheFirstPress", PromptRead::AfterPress, 0, {KeyEsc}, KeyEsc, 100, false},
        ReadCase{"XOnlyAtTheSecondPress", PromptRead::AfterPress, 0, {kX}, kX, 200, false},
        ReadCase{"NoKeyAtTheSecondTimeOut", PromptRead::AfterPress, 5, {Key{}}, Key{}, 10, false},
        ReadCase{"EscPolledAtOnce", PromptRead::Polled, 0, {KeyEsc}, KeyEsc, 0, false},
        ReadCase{"XPolledAsItIsPressed", PromptRead::Polled, 0, {kX}, kX, 100, true}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Prompt, WritesItsLinesThenSaysItAndGivesItsOutline) {
  HeadlessBackend backend;
  backend.RecordSaid(true);
  Presses driver({{1.0, Key::Character('n')}, {2.0, KeyEnter}});
  backend.SetDriver(&driver);
  Display display(backend);
  const ScreenOutline page{.Role = OutlineRole::Page,
                           .Title = "Вопрос",
                           .Items = {{"Первый."}},
                           .Keys = "Enter — дальше."};

  EXPECT_EQ(Ask(display, {.Lines = {{3, 5, "Вопрос?"}, {4, 1, "<enter> - дальше"}},
                          .Spoken = "Вопрос? Enter — дальше.",
                          .Kind = Said::Screen,
                          .Outline = page,
                          .Keys = {KeyEnter}}),
            KeyEnter);
  // A prompt with nothing to say says nothing.
  backend.Press(KeySpace);
  EXPECT_EQ(Ask(display, {.Keys = {KeySpace}}), KeySpace);

  const std::vector<std::uint8_t>& cells = display.CurrentPicture().Cells;
  std::vector<std::string> rows;
  for (int row = 0; row < kTextRows; ++row) {
    rows.push_back(Cp866ToUtf8(
        std::string(cells.begin() + row * kTextColumns, cells.begin() + (row + 1) * kTextColumns)));
  }
  EXPECT_EQ(rows, testing::TextGrid().Put(3, 5, "Вопрос?").Put(4, 1, "<enter> - дальше").Rows());
  EXPECT_EQ(backend.TakeSaidWithKinds(),
            (std::vector<std::pair<std::string, Said>>{{"Вопрос? Enter — дальше.", Said::Screen}}));
  EXPECT_EQ(backend.CurrentOutline(), page);
}

}  // namespace
}  // namespace ballistics

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game played by ear: a player that hears only what the program says and the sound cues
// it gives, never the picture or the game's state, decides when to press space, learns from
// the spoken verdicts, and must hit the house in most games within a few shots. If it cannot,
// the cues do not carry enough for a pupil who cannot see the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "display/testing/test_hooks.h"
#include "game/game.h"

namespace ballistics {
namespace {

// The player gave up on a game that would not end.
struct Lost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What one game came to.
struct GameRecord {
  int Shots = 0;
  bool Hit = false;
  std::vector<std::string> Verdicts;  // the spoken verdict of every shot
  std::vector<std::string> Shown;     // text row 1 at the end of every shot (for the checks)
};

// The listener. It keeps in mind what a pupil keeps: where it means to dive (metres before
// the house, told by the ticks that count the hundreds down), how fast the ticks come, and
// what the last verdict said. Its first dive is at the lesson's answer, 1273 m; a bomb that
// fell short moves the next dive later by the metres said plus a margin into the house,
// one that flew past moves it earlier. Like a person it is late by a little, a different
// little every time: up to kMostLate after the moment it meant.
class ListeningPlayer : public HeadlessDriver {
 public:
  static constexpr double kMostLate = 0.08;  // seconds
  explicit ListeningPlayer(std::uint32_t lateness) : lateness_(lateness) {}

  static constexpr int kShotsPerGame = 5;
  static constexpr double kFirstDive = 1273;
  static constexpr double kMargin = 20;  // metres into the house past the wall it missed

  double OnWait(HeadlessBackend& backend, const Picture& picture) override {
    if (backend.Now() > giveUpAt_) throw Lost("the game went on for ten minutes");
    for (const HeardCue& heard : backend.TakeCues()) Hear(heard);
    for (const std::string& sentence : backend.TakeSaid()) Hear(sentence, backend, picture);
    if (pressAt_ && backend.Now() >= *pressAt_) {
      backend.Press(KeySpace);
      pressAt_.reset();
      listening_ = false;
    }
    return pressAt_ ? *pressAt_ : kNoDeadline;
  }

  GameRecord record;

 private:
  void Hear(const HeardCue& heard) {
    if (heard.Cue.Kind != CueKind::Closing || !listening_ || pressAt_) return;
    const double metres = heard.Cue.Metres;
    // The time a hundred metres takes, from two ticks in a row.
    if (lastTick_ && lastTickMetres_ == metres + 100) secondsPer100_ = heard.At - *lastTick_;
    lastTick_ = heard.At;
    lastTickMetres_ = metres;
    // The dive falls within the hundred after this tick: it comes that much later.
    if (secondsPer100_ && dive_ <= metres && dive_ > metres - 100) {
      const double late = static_cast<double>(lateness_() % 1001) / 1000 * kMostLate;
      pressAt_ = heard.At + (metres - dive_) / 100 * *secondsPer100_ + late;
    }
  }

  void Hear(const std::string& sentence, HeadlessBackend& backend, const Picture& picture) {
    static const std::regex kBeside("в ([0-9]+) метр\\S* (перед|за) домом");
    if (sentence.starts_with("Игра.") || sentence.starts_with("Выстрел номер")) {
      backend.Press(KeySpace);
    } else if (sentence.starts_with("Самолёт летит слева направо")) {
      listening_ = true;
      lastTick_.reset();
    } else if (sentence.starts_with("Бомба упала")) {
      ++record.Shots;
      record.Verdicts.push_back(sentence);
      const bool hit = sentence.ends_with("Вы попали!");
      record.Hit = record.Hit || hit;
      std::smatch beside;
      if (!hit && std::regex_search(sentence, beside, kBeside)) {
        const double by = std::stod(beside[1].str()) + kMargin;
        dive_ += beside[2].str() == "перед" ? -by : by;  // short: later, nearer the house
      }
    } else if (sentence.starts_with("Буква S — счёт")) {
      // Not the player's: the verdict on the screen, kept for the checks after the game.
      std::string row;
      for (int column = 1; column <= kTextColumns; ++column) {
        row += static_cast<char>(picture.Cell(1, column));
      }
      record.Shown.push_back(Cp866ToUtf8(row));
      backend.Press(record.Hit || record.Shots >= kShotsPerGame ? KeyEsc : KeySpace);
    }
  }

  double dive_ = kFirstDive;
  bool listening_ = false;
  std::optional<double> pressAt_;
  std::optional<double> lastTick_;
  double lastTickMetres_ = 0;
  std::optional<double> secondsPer100_;
  std::minstd_rand lateness_;
  double giveUpAt_ = 600;
};

GameRecord PlayByEar(std::uint32_t generatorState) {
  HeadlessBackend backend;
  backend.RecordSaid(true);
  backend.RecordCues(true);
  Display display(backend);
  ListeningPlayer player(generatorState + 1);
  backend.SetDriver(&player);
  PinRandomState(display, generatorState);
  PlayGame(display);
  return player.record;
}

TEST(ListeningPlayer, HitsTheHouseByEarInMostGames) {
  const std::vector<std::uint32_t> games = {1,     2024,  4242,   12345,  31337,
                                            65535, 99991, 271828, 314159, 16777215};
  int won = 0;
  std::string story;
  for (const std::uint32_t state : games) {
    const GameRecord game = PlayByEar(state);
    ASSERT_GE(game.Shots, 1) << state;
    ASSERT_LE(game.Shots, ListeningPlayer::kShotsPerGame) << state;
    won += game.Hit ? 1 : 0;
    story += "game " + std::to_string(state) + ":";
    for (const std::string& verdict : game.Verdicts) story += " [" + verdict + "]";
    story += "\n";
    // What was said of every shot is what the screen showed.
    ASSERT_EQ(game.Shown.size(), game.Verdicts.size()) << state;
    for (std::size_t i = 0; i < game.Verdicts.size(); ++i) {
      const bool saidHit = game.Verdicts[i].ends_with(" Вы попали!");
      EXPECT_TRUE(saidHit || game.Verdicts[i].ends_with(" Вы промазали.")) << game.Verdicts[i];
      EXPECT_EQ(game.Shown[i].find("Вы попали!!!") != std::string::npos, saidHit)
          << state << " shot " << i + 1 << ": " << game.Verdicts[i] << " / " << game.Shown[i];
      EXPECT_EQ(game.Shown[i].find("Вы промазали...") != std::string::npos, !saidHit)
          << state << " shot " << i + 1;
    }
  }
  EXPECT_GE(won, 7) << story;
  RecordProperty("games", story);
}

}  // namespace
}  // namespace ballistics

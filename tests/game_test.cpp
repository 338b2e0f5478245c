// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game: its texts and counters, the hit window of the dive position, the keys of every
// state, the speed keys and the pauses, played on a virtual clock by a player that presses
// keys at chosen moments of a shot.
#include "game/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "display/spoken.h"
#include "display/testing/test_hooks.h"
#include "runner/runner.h"
#include "scene/flight_model.h"
#include "scene/pass_descriptions.h"
#include "scene/scene.h"

namespace ballistics {
namespace {

// Text row `row` of a picture in UTF-8, all 80 columns.
std::string Row(const Picture& picture, int row) {
  std::string cp866;
  for (int column = 1; column <= kTextColumns; ++column) {
    cp866 += static_cast<char>(picture.Cell(row, column));
  }
  return Cp866ToUtf8(cp866);
}

// `text` at `column` of an otherwise blank 80-column row.
std::string At(int column, const std::string& text) {
  const std::string row = std::string(column - 1, ' ') + text;
  return row + std::string(80 - Utf8ToCp866(row).size(), ' ');
}

int PixelAt(const Picture& picture, int x, int y) { return picture.Pixels[y * kSurfaceWidth + x]; }

// The moments of a game as the player sees them.
enum class Phase { Intro, Waiting, Level, Dive, Fall, FlyOut, Prompt };

struct Moment {
  Phase phase;
  int index;    // 1-based: the poll (or prompt wait) of this phase in this shot
  int shot;     // shots set up since the game was entered, from 1
  float house;  // apex x of this shot's house, read off the picture
  float p;      // the level-flight counter P of this frame (level flight only)
  const Picture& picture;
  WaitKind kind;  // of the wait the moment was seen in
  bool untilKey;  // its rest may last until the next key
};

// The player gave no key where the program waits for one, or the game ran away.
struct Stuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The keys to press at a moment; none lets the game go on.
using Plan = std::function<std::vector<Key>(const Moment&)>;

struct PauseRecord {
  Phase phase;
  int index;
  int shot;
  int counts;  // Delay counts since the pause before
};

// Steers PlayGame through the headless backend: it tells the phase from the wait and the
// texts of row 1, counts the polls of each phase, and presses what the plan says.
class Player : public HeadlessDriver {
 public:
  explicit Player(Plan plan) : plan_(std::move(plan)) {}

  double OnWait(HeadlessBackend& backend, const Picture& picture) override {
    const WaitKind kind = backend.CurrentWait();
    if (readingPoll_ && kind != WaitKind::Pause) {
      // The poll that reads the key which ended a wait for one: no frame of its own.
      readingPoll_ = false;
      return kNoDeadline;
    }
    if (pressed_) ++waitsAfterPress_;
    if (kind == WaitKind::Pause) {
      const double deadline = backend.CurrentDeadline();
      if (deadline != lastDeadline_) {
        const int counts = static_cast<int>(std::lround((deadline - lastDeadline_) / 15e-6));
        pauses.push_back({shown_, shownIndex_, shot_, counts});
        lastDeadline_ = deadline;
      }
      return kNoDeadline;
    }
    if (++waits_ > 3'000'000) throw Stuck("the game never came to an end");

    const Phase phase = PhaseOf(kind, picture);
    if (phase != phase_ && !(IsAfterDive(phase) && IsAfterDive(phase_))) {
      index_ = 0;
      if (phase == Phase::Waiting) {
        ++shot_;
        house_ = HouseOf(picture);
      }
    }
    phase_ = phase;
    ++index_;
    shown_ = IsAfterDive(phase) ? AfterDivePhase(index_) : phase;
    shownIndex_ = index_ - (shown_ == Phase::Fall ? 31 : shown_ == Phase::FlyOut ? 390 : 0);
    seen.push_back(shown_);
    const float p = static_cast<float>(index_ % 650 + 1);
    const std::vector<Key> keys = plan_(Moment{shown_, shownIndex_, shot_, house_, p, picture, kind,
                                               backend.CurrentRestsUntilKey()});
    if (kind == WaitKind::KeyPress) {
      if (keys.empty()) throw Stuck("no key for a wait");
      readingPoll_ = true;
    }
    for (const Key& key : keys) {
      backend.Press(key);
      pressed_ = true;
      waitsAfterPress_ = 0;
    }
    return kNoDeadline;
  }

  // Waits of any kind since the last press.
  int WaitsAfterLastPress() const { return waitsAfterPress_; }
  bool Saw(Phase phase) const {
    for (Phase p : seen) {
      if (p == phase) return true;
    }
    return false;
  }
  std::vector<int> Counts(Phase phase, int shot) const {
    std::vector<int> counts;
    for (const PauseRecord& pause : pauses) {
      if (pause.phase == phase && pause.shot == shot) counts.push_back(pause.counts);
    }
    return counts;
  }

  std::vector<PauseRecord> pauses;
  std::vector<Phase> seen;

 private:
  static bool IsAfterDive(Phase phase) {
    return phase == Phase::Dive || phase == Phase::Fall || phase == Phase::FlyOut;
  }
  // Polls 1..31 are the dive's frames, the next 359 the fall's, two per frame after them.
  static Phase AfterDivePhase(int index) {
    return index <= 31 ? Phase::Dive : index <= 390 ? Phase::Fall : Phase::FlyOut;
  }
  static Phase PhaseOf(WaitKind kind, const Picture& picture) {
    if (kind == WaitKind::KeyPress) return picture.Mode == TextMode ? Phase::Intro : Phase::Prompt;
    const std::string row = Row(picture, 1);
    if (row.starts_with("Нажмите <пробел>")) return Phase::Waiting;
    if (row.starts_with("Нажмите пробел")) return Phase::Level;
    return Phase::Dive;
  }
  static float HouseOf(const Picture& picture) {
    for (int x = 450; x <= 629; ++x) {
      if (PixelAt(picture, x, 420) == 14) return static_cast<float>(x);
    }
    throw Stuck("no house on the ground");
  }

  Plan plan_;
  Phase phase_ = Phase::Intro;  // Dive stands for the whole pass after the level flight
  int index_ = 0;
  Phase shown_ = Phase::Intro;
  int shownIndex_ = 0;
  int shot_ = 0;
  float house_ = 0;
  double lastDeadline_ = 0;
  int waits_ = 0;
  bool pressed_ = false;
  bool readingPoll_ = false;
  int waitsAfterPress_ = 0;
};

// The usual player: space in the introduction, while waiting and in the level flight when P
// reaches dive(moment); at the end of each shot the next of `promptKeys` (Esc when they are
// used up). `extra` may claim a moment: its keys are pressed instead.
Plan Shots(std::function<float(const Moment&)> dive, std::vector<Key> promptKeys,
           Plan extra = nullptr) {
  auto prompts = std::make_shared<std::vector<Key>>(std::move(promptKeys));
  auto next = std::make_shared<std::size_t>(0);
  auto started = std::make_shared<int>(0);  // the last shot started by space while waiting
  return [=](const Moment& m) -> std::vector<Key> {
    if (extra) {
      std::vector<Key> keys = extra(m);
      if (!keys.empty()) return keys;
    }
    switch (m.phase) {
      case Phase::Intro:
        return {KeySpace};
      case Phase::Waiting:
        if (*started == m.shot) return {};
        *started = m.shot;
        return {KeySpace};
      case Phase::Level:
        if (m.p == dive(m)) return {KeySpace};
        return {};
      case Phase::Prompt:
        return {*next < prompts->size() ? (*prompts)[(*next)++] : KeyEsc};
      default:
        return {};
    }
  };
}

// The middle of the hit window, and a dive that brings the bomb down past the right edge.
float Hitting(const Moment& m) { return m.house - 388; }
float Missing(const Moment&) { return 300; }

// A press of `key` at the `index`th moment of `phase` in shot 1.
Plan PressAt(Phase phase, int index, Key key) {
  return [=](const Moment& m) -> std::vector<Key> {
    if (m.shot == 1 && m.phase == phase && m.index == index) return {key};
    return {};
  };
}

struct Game {
  explicit Game(Plan plan) : player(std::move(plan)) { backend.SetDriver(&player); }
  void Play() { PlayGame(display); }

  HeadlessBackend backend;
  Player player;
  Display display{backend};
};

// ---------------------------------------------------------------------------------------

TEST(GameIntroduction, ShowsTheBoxAndLeavesOnEscOnly) {
  std::vector<Key> asked;
  Picture intro;
  Game game([&](const Moment& m) -> std::vector<Key> {
    intro = m.picture;
    asked.push_back(m.index == 1 ? Key::Character('M') : m.index == 2 ? KeyEnter : KeyEsc);
    return {asked.back()};
  });
  game.Play();
  EXPECT_EQ(asked.size(), 3u);  // M and Enter wait again
  EXPECT_EQ(game.player.WaitsAfterLastPress(), 0);
  EXPECT_EQ(game.display.Mode(), TextMode);
  EXPECT_EQ(intro.Mode, TextMode);
  const char* box[] = {"╔══════════════════════════════════════════════╗",
                       "║ Сейчас вы попадёте в игру, в которой поло-   ║",
                       "║ жение дома задаёт генератор случайных чисел. ║",
                       "║ Когда вы нажмёте <пробел>, самолёт начнёт    ║",
                       "║ пикировать. Попасть в дом не так то просто!  ║",
                       "╚══════════════════════════════════════════════╝"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Row(intro, 9 + k), At(20, box[k]));
  EXPECT_EQ(Row(intro, 20),
            At(14, "Нажмите <пробел> для продолжения или <esc> для выхода в меню."));
  for (int row : {1, 8, 15, 19, 21, 25}) EXPECT_EQ(Row(intro, row), std::string(80, ' '));
}

TEST(GameShots, RowOneTextsVerdictsAndTheScoreThatStartsANewSeries) {
  // Hit, miss, hit, hit, miss; then s twice, a sixth shot and Esc at its end.
  const std::vector<bool> hits = {true, false, true, true, false, true};
  std::vector<std::string> waiting, level, fall, prompts;
  Game game(Shots(
      [&](const Moment& m) { return hits[m.shot - 1] ? Hitting(m) : Missing(m); },
      {KeySpace, KeySpace, KeySpace, KeySpace, Key::Character('s'), Key::Character('S'), KeySpace},
      [&](const Moment& m) -> std::vector<Key> {
        const std::string row = Row(m.picture, 1);
        if (m.phase == Phase::Waiting && m.index == 1) waiting.push_back(row);
        if (m.phase == Phase::Level && m.index == 1) level.push_back(row);
        if (m.phase == Phase::Fall && m.index == 1) fall.push_back(row);
        if (m.phase == Phase::Prompt) prompts.push_back(row);
        return {};
      }));
  game.Play();
  EXPECT_EQ(game.player.WaitsAfterLastPress(), 0);

  ASSERT_EQ(waiting.size(), 6u);
  ASSERT_EQ(level.size(), 6u);
  ASSERT_EQ(fall.size(), 6u);
  EXPECT_EQ(waiting[0], At(1, "Нажмите <пробел>, чтобы начать...                     № 1 "));
  EXPECT_EQ(waiting[4], At(1, "Нажмите <пробел>, чтобы начать...                     № 5 "));
  EXPECT_EQ(level[1], At(1, "Нажмите пробел, чтобы начать пикировать               № 2 "));
  EXPECT_EQ(fall[2], At(55, "№ 3 "));

  const std::string prompt = "<s> - счёт, <пробел> - продолжить, <esc> - выйти      ";
  ASSERT_EQ(prompts.size(), 8u);
  EXPECT_EQ(prompts[0], At(1, prompt + "№ 1     Вы попали!!!"));
  EXPECT_EQ(prompts[1], At(1, prompt + "№ 2     Вы промазали..."));
  EXPECT_EQ(prompts[4], At(1, prompt + "№ 5     Вы промазали..."));
  // The score of five shots, then of none: showing it started a new series.
  const std::string scoreText = "<пробел> - продолжить, <esc> - выйти. Выстрелов:";
  EXPECT_EQ(prompts[5], At(1, scoreText + " 5         Плох.: 3 : 2 :Хор."));
  EXPECT_EQ(prompts[6], At(1, scoreText + " 0         Плох.: 0 : 0 :Хор."));
  EXPECT_EQ(waiting[5], At(1, "Нажмите <пробел>, чтобы начать...                     № 1 "));
  EXPECT_EQ(prompts[7], At(1, prompt + "№ 1     Вы попали!!!"));
}

TEST(GameShots, TheLevelFlightStartsAgainAtTheLeftAfterP650) {
  // Dives at the two ends of the hit window, each on the plane's second crossing: a crossing
  // of one frame more or less would bring the first dive too late or the second too early.
  for (const float offset : {-401.0f, -375.0f}) {
    bool rightEdge = false;
    bool leftAgain = false;
    const auto never = [](const Moment&) { return -1.0f; };
    Game game(Shots(never, {}, [&](const Moment& m) -> std::vector<Key> {
      if (m.phase != Phase::Level) return {};
      if (m.index == 649) rightEdge = PixelAt(m.picture, 639, 14) == 7;
      // Reference x -9: the nose's tip at (21, 20), nothing grey at (22, 20).
      if (m.index == 650) {
        leftAgain = PixelAt(m.picture, 21, 20) == 7 && PixelAt(m.picture, 22, 20) != 7;
      }
      // A flower's centre under the last probe would make any shot a hit.
      if (m.index == 1) {
        EXPECT_NE(PixelAt(m.picture, static_cast<int>(m.house + offset + 389), 440), 14);
      }
      if (m.index == 650 + m.house + offset - 1) return {KeySpace};
      return {};
    }));
    game.Play();
    EXPECT_TRUE(rightEdge);
    EXPECT_TRUE(leftAgain);
    EXPECT_TRUE(game.player.Saw(Phase::Prompt));
    EXPECT_TRUE(Row(game.display.CurrentPicture(), 1).ends_with("Вы попали!!!      ")) << offset;
  }
}

// The key that types `letter` (UTF-8, one character of code page 866).
Key Letter(const char* letter) {
  return Key::Character(static_cast<unsigned char>(Utf8ToCp866(letter).at(0)));
}

TEST(GameShots, TheScoreKeyIsTheSKeyOnEitherLayout) {
  // On a Russian layout the S key types «ы», with Shift «Ы».
  const std::string score =
      "<пробел> - продолжить, <esc> - выйти. Выстрелов: 1         Плох.: 1 : 0 :Хор.";
  const std::vector<std::pair<Key, bool>> cases = {{Letter("s"), true},  {Letter("S"), true},
                                                   {Letter("ы"), true},  {Letter("Ы"), true},
                                                   {Letter("ь"), false}, {Letter("Ц"), false}};
  for (const auto& [key, shows] : cases) {
    std::vector<std::string> prompts;
    Game game(Shots(Hitting, {key}, [&](const Moment& m) -> std::vector<Key> {
      if (m.phase == Phase::Prompt) prompts.push_back(Row(m.picture, 1));
      return {};
    }));
    game.Play();
    ASSERT_EQ(prompts.size(), 2u) << key.Code();
    EXPECT_EQ(prompts[1] == At(1, score), shows) << key.Code() << ": " << prompts[1];
    EXPECT_EQ(prompts[1] == prompts[0], !shows) << key.Code();
  }
}

TEST(GameShots, ScoreBeforeAnyShotShowsZeros) {
  GameState game;
  HeadlessBackend backend;
  Display display(backend);
  display.SetMode(GraphicsMode);
  ShowScore(display, game);
  EXPECT_EQ(Row(display.CurrentPicture(), 1),
            At(1, "<пробел> - продолжить, <esc> - выйти. Выстрелов: 0         Плох.: 0 : 0 :Хор."));
}

TEST(GameShots, EveryShotDrawsItsHouseFromTheRunningGenerator) {
  // Shots that bring the bomb down past the edge have no fly-out and draw no rings, so the
  // scenes follow one another in the generator's sequence.
  std::vector<float> houses;
  Game game(Shots(Missing, {KeySpace, KeySpace}, [&](const Moment& m) -> std::vector<Key> {
    if (m.phase == Phase::Waiting && m.index == 1) houses.push_back(m.house);
    return {};
  }));
  HeadlessBackend oracleBackend;
  Display oracle(oracleBackend);
  ASSERT_EQ(oracle.RandomState(), game.display.RandomState());
  game.Play();

  oracle.SetMode(GraphicsMode);
  ASSERT_EQ(houses.size(), 3u);
  for (const float house : houses) {
    oracle.ClearScreen();
    EXPECT_EQ(house, DrawScene(oracle, std::nullopt, 80));
  }
  EXPECT_EQ(game.display.RandomState(), oracle.RandomState());
  EXPECT_TRUE(houses[0] != houses[1] || houses[1] != houses[2]);
}

TEST(GameShots, TheHouseStandsWithin450To629ForTheGeneratorsLargestValues) {
  // States whose scene draws the generator's largest values for the house, 1 - 2^-24 and
  // 1 - 2 * 2^-24, where 180 * Random() + 450 rounds up to 630 in single precision; and one
  // whose value 0 puts the house at the left end.
  struct Case {
    std::uint32_t state;
    float house;
  };
  for (const Case c : {Case{7856592, 629}, Case{12755051, 629}, Case{2958133, 450}}) {
    float seen = 0;
    Game game(Shots(Missing, {}, [&](const Moment& m) -> std::vector<Key> {
      if (m.phase == Phase::Waiting && m.index == 1) seen = m.house;
      return {};
    }));
    PinRandomState(game.display, c.state);
    game.backend.RecordSaid(true);
    game.Play();
    EXPECT_EQ(seen, c.house) << c.state;
    const std::string said = "Дом стоит в " + InMetres(std::lround(PixelsToMetres(c.house)));
    bool told = false;
    for (const std::string& sentence : game.backend.TakeSaid()) {
      told = told || sentence.find(said + " от левого края") != std::string::npos;
    }
    EXPECT_TRUE(told) << c.state;
  }
}

// ---------------------------------------------------------------------------------------
// The hit window, played from the dive onwards over sky, ground and the house alone (no
// flowers, whose yellow centres would answer the probes too).

class GameDive : public ::testing::Test {
 protected:
  void SetUp() override {
    display_.SetMode(GraphicsMode);
    game_.BombSprite = MakeBombSprite(display_);
    backend_.RecordSaid(true);
  }

  void HouseAlone(float houseX) {
    display_.ClearScreen();
    display_.DrawLine(0, 440, 640, 440, 3);
    display_.FloodFill(10, 443, 2, 3);
    display_.FloodFill(200, 200, 9, 3);
    DrawHouse(display_, houseX);
  }

  // One shot from the dive at P over the lone house at h; the verdict's text.
  std::string Shot(float houseX, float p) {
    HouseAlone(houseX);
    game_.Flight = FlightState{};
    game_.ResultText = "";
    game_.ShotCount = 1;
    game_.FlightPosition = p;
    game_.HouseX = houseX;
    backend_.TakeSaid();
    EXPECT_EQ(DiveAndDrop(display_, game_), PhaseResult::Done);
    return Row(display_.CurrentPicture(), 1).substr(std::string(54, ' ').size());
  }

  HeadlessBackend backend_;
  Display display_{backend_};
  GameState game_;
};

TEST_F(GameDive, HitsExactlyFromHouseMinus401ToHouseMinus375) {
  for (const float house : {450.0f, 541.0f, 629.0f}) {
    int hits = 0;
    for (float p = house - 404; p <= house - 372; ++p) {
      const bool hit = p >= house - 401 && p <= house - 375;
      const std::string verdict = Shot(house, p);
      EXPECT_EQ(game_.ResultText, hit ? "Вы попали!!!" : "") << "house " << house << " P " << p;
      EXPECT_EQ(verdict.ends_with(hit ? "Вы попали!!!      " : "Вы промазали...   "), true)
          << verdict;
      hits += hit;
      // What is said: in the house, or the metres from the bomb's probe column in the last
      // frame, P + 389, to the nearer wall at h - 5 or h + 5.
      const std::vector<std::string> said = backend_.TakeSaid();
      ASSERT_GE(said.size(), 3u);
      const float column = p + 389;
      const float gap = column < house ? house - 5 - column : column - house - 5;
      const std::string expected =
          hit ? "Бомба упала прямо в дом. Вы попали!"
              : "Бомба упала в " + InMetres(std::lround(PixelsToMetres(gap))) +
                    (column < house ? " перед домом" : " за домом") + ". Вы промазали.";
      EXPECT_EQ(said.back(), expected) << "house " << house << " P " << p;
    }
    EXPECT_EQ(game_.HitCount + game_.MissCount, 33 * (house == 450 ? 1 : house == 541 ? 2 : 3));
    EXPECT_EQ(hits, 27);
  }
  EXPECT_EQ(game_.HitCount, 81);
  EXPECT_EQ(game_.MissCount, 18);
}

TEST_F(GameDive, TheSevenEarliestHitOnlyThroughTheProbeRightOfTheBomb) {
  // The bomb's own probe alone, as the practice run judges: it misses where the game hits.
  for (float p = 49; p <= 56; ++p) {
    HouseAlone(450);
    FlightState flight;
    flight.ReleaseX = p + 31;
    flight.DiveCount = 31;
    BombFall(
        display_, flight, FallRules{.TimeStep = 0.09f, .HitProbes = 1},
        [](const Key&, FlightState&) { return KeyOutcome::Continue; }, game_.BombSprite);
    EXPECT_EQ(flight.Hit, p == 56) << "P " << p;
    EXPECT_EQ(Shot(450, p).ends_with("Вы попали!!!      "), true) << "P " << p;
  }
}

TEST_F(GameDive, LatePressesMissWithTheBombOffTheScreen) {
  for (const float p : {252.0f, 300.0f, 605.0f, 606.0f, 650.0f}) {
    EXPECT_EQ(Shot(629, p).ends_with("Вы промазали...   "), p != 252) << "P " << p;
    EXPECT_EQ(game_.Flight.BombPixelX, p + 388);
  }
}

TEST_F(GameDive, FlyOutHasRingsUpToRadius8InYellowOrRedUntilP235) {
  struct Case {
    float house, p;
    int rings;
  };
  for (const Case c : {Case{450, 62, 9}, Case{629, 235, 1}, Case{629, 236, 0}}) {
    const std::uint32_t before = display_.RandomState();
    Shot(c.house, c.p);
    EXPECT_EQ(game_.ResultText, "Вы попали!!!") << c.p;
    // One generator draw per ring, made for its colour.
    HeadlessBackend oracleBackend;
    Display oracle(oracleBackend);
    PinRandomState(oracle, before);
    std::vector<int> colours;
    for (int u = 0; u < c.rings; ++u) colours.push_back(oracle.Random() + 1 >= 1.5f ? 14 : 4);
    EXPECT_EQ(display_.RandomState(), oracle.RandomState()) << c.p;
    const int px = static_cast<int>(game_.Flight.BombPixelX);
    const int py = static_cast<int>(game_.Flight.BombPixelY);
    for (int u = 1; u < c.rings; ++u) {
      EXPECT_EQ(PixelAt(display_.CurrentPicture(), px - u, py), colours[u]) << c.p << " r " << u;
    }
    if (c.rings == 9) {
      EXPECT_NE(PixelAt(display_.CurrentPicture(), px - 9, py), 14);
      EXPECT_NE(PixelAt(display_.CurrentPicture(), px - 9, py), 4);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Keys.

struct KeyCase {
  const char* name;
  Phase phase;
  int index;
  Key key;
  bool leaves;  // at once, for the main menu; otherwise the shot plays on to its prompt
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const KeyCase& value, std::ostream* out) { *out << value.name; }

class GameKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GameKeys, LeaveAtOnceOrAreIgnored) {
  const KeyCase& c = GetParam();
  Game game(Shots(Hitting, {}, PressAt(c.phase, c.index, c.key)));
  game.Play();
  if (c.leaves) {
    EXPECT_EQ(game.player.WaitsAfterLastPress(), 0);
    EXPECT_EQ(game.player.Saw(Phase::Prompt), c.phase == Phase::Prompt);
  } else {
    // The shot reached its prompt, where the player's Esc ended the game.
    EXPECT_TRUE(game.player.Saw(Phase::Prompt));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachState, GameKeys,
    ::testing::Values(KeyCase{"EscWhileWaiting", Phase::Waiting, 1, KeyEsc, true},
                      KeyCase{"MWhileWaiting", Phase::Waiting, 1, Key::Character('M'), false},
                      KeyCase{"EscInLevelFlight", Phase::Level, 5, KeyEsc, true},
                      KeyCase{"MInLevelFlight", Phase::Level, 5, Key::Character('M'), false},
                      KeyCase{"EscInTheDive", Phase::Dive, 3, KeyEsc, false},
                      KeyCase{"MInTheDive", Phase::Dive, 3, Key::Character('M'), true},
                      KeyCase{"SmallMInTheDive", Phase::Dive, 3, Key::Character('m'), false},
                      KeyCase{"MInTheFall", Phase::Fall, 200, Key::Character('M'), true},
                      KeyCase{"SmallMInTheFall", Phase::Fall, 200, Key::Character('m'), false},
                      // The M key on a Russian layout: «Ь» with Shift, as M; «ь» as m.
                      KeyCase{"SoftSignInTheDive", Phase::Dive, 3, Letter("Ь"), true},
                      KeyCase{"SmallSoftSignInTheDive", Phase::Dive, 3, Letter("ь"), false},
                      KeyCase{"SoftSignInTheFall", Phase::Fall, 200, Letter("Ь"), true},
                      KeyCase{"SoftSignInLevelFlight", Phase::Level, 5, Letter("Ь"), false},
                      KeyCase{"MInTheFlyOut", Phase::FlyOut, 1, Key::Character('M'), false},
                      KeyCase{"MAtTheSecondFlyOutPoll", Phase::FlyOut, 2, Key::Character('M'),
                              false},
                      KeyCase{"MAtThePrompt", Phase::Prompt, 1, Key::Character('M'), false},
                      KeyCase{"EscAtThePrompt", Phase::Prompt, 1, KeyEsc, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(GameKeysWhileWaiting, PollsIdlyAndStartsOnSpaceAlone) {
  std::vector<WaitKind> polls;
  std::vector<bool> untilKey;
  Game game([&](const Moment& m) -> std::vector<Key> {
    switch (m.phase) {
      case Phase::Intro:
        return {KeySpace};
      case Phase::Waiting:
        // A loop of idle polls waits for the user, so the level flight's pauses then start
        // afresh and can be counted.
        polls.push_back(m.kind);
        untilKey.push_back(m.untilKey);
        if (m.index == 150)
          return {Key::Character('M'), Key::Character('m'), Key::Character('+'), KeyEnter, KeyUp};
        if (m.index == 160) return {KeySpace};
        return {};
      case Phase::Level:
        return m.index == 3 ? std::vector<Key>{KeyEsc} : std::vector<Key>{};
      default:
        return {};
    }
  });
  game.Play();
  // The scene was drawn before the first poll; from then on the loop draws nothing, so its
  // polls yield the processor.
  ASSERT_EQ(polls.size(), 160u);
  EXPECT_EQ(polls[0], WaitKind::Poll);
  for (int k = 1; k < 150; ++k) EXPECT_EQ(polls[k], WaitKind::IdlePoll) << k;
  // Its first rests are steps, short enough to drop keys typed ahead at once; from the moment
  // it waits for the user every rest lasts until a key, without a wake-up of its own.
  EXPECT_FALSE(untilKey[1]);
  std::size_t settled = 1;
  while (settled < 150 && !untilKey[settled]) ++settled;
  EXPECT_LE(settled * kIdleStep, 2 * kIdleSettleSeconds);
  for (std::size_t k = settled; k < 150; ++k) EXPECT_TRUE(untilKey[k]) << k;
  // The level flight ran at the start speed: "+" did nothing while waiting.
  const std::vector<int> level = game.player.Counts(Phase::Level, 1);
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[1], PauseCounts(1000, 1, 1.5f));
}

// Delay counts of `base` at a DelayStep of about `step`: its count runs in single precision,
// so a step that divides the base exactly may gain or lose the last count.
void ExpectPause(int counts, float base, double step, const std::string& where) {
  EXPECT_NEAR(counts, base / step + 1, 1.0) << where << " step " << step;
}

TEST(GameSpeedKeys, PlusStepsUpToFourAndMinusDownToPointTwo) {
  struct Case {
    char key;
    std::vector<double> steps;  // after each press
  };
  for (const Case& c :
       {Case{'+', {1.7, 1.9, 2.1, 2.3, 2.5, 2.7, 2.9, 3.1, 3.3, 3.5, 3.7, 3.9, 4, 4}},
        Case{'-', {1.3, 1.1, 0.9, 0.7, 0.5, 0.3, 0.2, 0.2, 0.2}}}) {
    const int presses = static_cast<int>(c.steps.size());
    // One press per level frame from the second on; the dive at frame 30.
    Game game(Shots([](const Moment&) { return 31.0f; }, {KeySpace},
                    [&](const Moment& m) -> std::vector<Key> {
                      if (m.shot == 1 && m.phase == Phase::Level && m.index >= 2 &&
                          m.index < 2 + presses) {
                        return {Key::Character(c.key)};
                      }
                      return {};
                    }));
    game.Play();
    const std::vector<int> level = game.player.Counts(Phase::Level, 1);
    ASSERT_EQ(level.size(), 30u);
    for (int k = 0; k < presses; ++k) {
      ExpectPause(level[1 + k], 1000, c.steps[k],
                  std::string(1, c.key) + " press " + std::to_string(k + 1));
    }
    // The speed lasts for the shot: the dive's two pauses per frame and the fall's.
    ExpectPause(level.back(), 1000, c.steps.back(), "last level frame");
    ExpectPause(game.player.Counts(Phase::Dive, 1).front(), 1000, c.steps.back(), "dive");
    ExpectPause(game.player.Counts(Phase::Fall, 1).back(), 900, c.steps.back(), "fall");
    ExpectPause(game.player.Counts(Phase::FlyOut, 1).back(), 850, c.steps.back(), "fly-out");
    // The next shot starts at 1.5 again.
    const std::vector<int> next = game.player.Counts(Phase::Level, 2);
    ASSERT_GT(next.size(), 3u);
    EXPECT_EQ(next[2], PauseCounts(1000, 1, 1.5f));
  }
}

TEST(GameSpeedKeys, AKeyAtTheFlyOutsSecondPollIsLost) {
  for (const int poll : {1, 2}) {
    Game game(Shots(Hitting, {}, PressAt(Phase::FlyOut, poll, Key::Character('+'))));
    game.Play();
    const std::vector<int> flyOut = game.player.Counts(Phase::FlyOut, 1);
    ASSERT_GT(flyOut.size(), 3u);
    ExpectPause(flyOut[0], 850, poll == 1 ? 1.7 : 1.5, "poll " + std::to_string(poll));
    ExpectPause(flyOut[2], 850, poll == 1 ? 1.7 : 1.5, "poll " + std::to_string(poll));
  }
}

// Esc during the dive, the fall or the fly-out takes the pauses away for the rest of the shot;
// the picture and the verdict come out as without it, and the next shot has its pauses.
TEST(GameSkip, EscTakesThePausesAwayForOneShotOnly) {
  // Two shots into the middle of the window; the picture at the first shot's prompt.
  const auto play = [](Plan extra, Picture& end) {
    Game game(Shots(Hitting, {KeySpace}, [&](const Moment& m) -> std::vector<Key> {
      if (m.shot == 1 && m.phase == Phase::Prompt) end = m.picture;
      return extra ? extra(m) : std::vector<Key>{};
    }));
    game.Play();
    return game.player.pauses;
  };
  const auto total = [](const std::vector<PauseRecord>& pauses, int shot, Phase phase) {
    int counts = 0;
    for (const PauseRecord& pause : pauses) {
      if (pause.shot == shot && pause.phase == phase) counts += pause.counts;
    }
    return counts;
  };

  Picture plain;
  const std::vector<PauseRecord> plainPauses = play(nullptr, plain);
  EXPECT_EQ(total(plainPauses, 1, Phase::Fall), 359 * PauseCounts(900, 1, 1.5f));

  struct Case {
    Phase phase;
    int index;
  };
  for (const Case c : {Case{Phase::Dive, 1}, Case{Phase::Fall, 100}, Case{Phase::FlyOut, 1},
                       Case{Phase::FlyOut, 2}}) {
    Picture skipped;
    const std::vector<PauseRecord> pauses = play(PressAt(c.phase, c.index, KeyEsc), skipped);
    EXPECT_EQ(skipped.Pixels, plain.Pixels);
    EXPECT_EQ(skipped.Cells, plain.Cells);
    // From the frame that read the Esc to the prompt, at most one count per pause: under
    // 600 pauses in all, where a single unskipped one would add more than 560.
    bool afterEsc = false;
    int counts = 0;
    for (const PauseRecord& pause : pauses) {
      if (pause.shot != 1) continue;
      afterEsc = afterEsc || (pause.phase == c.phase && pause.index >= c.index);
      if (afterEsc) counts += pause.counts;
    }
    EXPECT_LT(counts, 700);
    EXPECT_EQ(total(pauses, 2, Phase::Dive), total(plainPauses, 2, Phase::Dive));
    EXPECT_EQ(total(pauses, 2, Phase::Fall), total(plainPauses, 1, Phase::Fall));
  }
}

// ---------------------------------------------------------------------------------------
// The whole program: the menu's item and the game offer after the practice run open the
// game, and leaving it shows the menu.

TEST(GameInTheProgram, OpensFromTheMenuAndTheGameOfferAndLeavesForTheMenu) {
  const runner::Result result = runner::RunScript(
      "random 4242\n"
      "press Space\nidle\n"
      "press Down\nidle\npress Down\nidle\npress Down\nidle\npress Down\nidle\n"
      "press Enter\nidle\nscreen intro\n"
      "press Space\nidle\nscreen waiting\n"
      "press Esc\nidle\nscreen menu\n"
      // Demonstration, practice run, Esc at the distance entry, "Да" of the game offer.
      "press Down\nidle\npress Down\nidle\npress Down\nidle\npress Enter\nidle\n"
      "press Space\nidle\npress Esc\nidle\npress Enter\nidle\n"
      "screen offered\n"
      "press Esc\nidle\nscreen menu2\n");
  ASSERT_EQ(result.Failed, 0) << result.Error;
  const auto row = [&](const char* name, int r) { return result.Screens.at(name).Row(r); };
  EXPECT_EQ(result.Screens.at("intro").Mode, TextMode);
  EXPECT_EQ(row("intro", 9), At(20, "╔══════════════════════════════════════════════╗"));
  EXPECT_EQ(result.Screens.at("waiting").Mode, GraphicsMode);
  EXPECT_EQ(row("waiting", 1), At(1, "Нажмите <пробел>, чтобы начать...                     № 1 "));
  EXPECT_EQ(row("offered", 14), At(20, "╚══════════════════════════════════════════════╝"));
  for (const char* menu : {"menu", "menu2"}) {
    EXPECT_EQ(result.Screens.at(menu).Mode, TextMode);
    EXPECT_EQ(row(menu, 18), At(29, "│      Игра        │"));
  }
}

}  // namespace
}  // namespace ballistics

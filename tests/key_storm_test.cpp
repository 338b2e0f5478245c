// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A storm of random key presses into the whole program, from the title on: keys of every
// kind, alone and in bursts, at random moments of the virtual clock, steered so that every
// screen comes up again and again, and ended through the exit dialog. The program must
// survive it without an error, end only through EndProgram with status 0, and keep its stack
// and its heap where they stood after the first screens.
//
// BALLISTICS_STORM_PRESSES sets the number of random presses (default below), and
// BALLISTICS_STORM_SEED the generator's seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "shell/program.h"
#include "support/live_heap.h"

namespace ballistics {
namespace {

using testing::LiveHeapBytes;

// A fraction of a CI run's time: about ten seconds optimised; an unoptimised or sanitizer
// build runs many times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr std::uint64_t kDefaultPresses = 100'000;
#else
constexpr std::uint64_t kDefaultPresses = 1'000'000;
#endif
constexpr std::uint32_t kDefaultSeed = 20240611;
// How far below the menu's wait for a key any screen may have the stack at its waits: far
// more than the deepest screen needs, far less than screens calling one another would take
// over a storm.
constexpr std::uintptr_t kStackBudget = 16 * 1024;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// The screens as the storm tells them apart on the display.
enum class Seen {
  Title,
  Menu,
  ScreenSaver,
  Statement,
  Solution,
  Help1,
  Help2,
  Demonstration,
  Practice,
  GameOffer,
  Game,
  ExitDialog,
  Farewell,
};
constexpr int kSeenCount = 13;
constexpr std::array<const char*, kSeenCount> kSeenNames = {
    "title",         "menu",     "screen saver", "statement", "solution",    "help 1",  "help 2",
    "demonstration", "practice", "game offer",   "game",      "exit dialog", "farewell"};

int Index(Seen seen) { return static_cast<int>(seen); }

// A text that only one screen shows at its place.
struct Mark {
  DisplayMode Mode;
  int Row;
  int Column;
  std::string Text;  // code page 866
  Seen Screen;
};

const std::vector<Mark>& Marks() {
  static const std::vector<Mark> marks = [] {
    const auto mark = [](DisplayMode mode, int row, int column, const char* utf8, Seen screen) {
      return Mark{mode, row, column, Utf8ToCp866(utf8), screen};
    };
    return std::vector<Mark>{
        mark(TextMode, 6, 30, "   ГЛАВНОЕ МЕНЮ ", Seen::Menu),
        mark(TextMode, 7, 25, "Вы действительно хотите выйти?", Seen::ExitDialog),
        mark(TextMode, 7, 24, "Вы хотите поиграть в игру?", Seen::GameOffer),
        mark(TextMode, 21, 26, "<стрелка вправо> - след. стр.", Seen::Help1),
        mark(TextMode, 21, 26, "<стрелка влево> - пред. стр.", Seen::Help2),
        mark(TextMode, 20, 14, "Нажмите <пробел> для продолжения или", Seen::Game),
        mark(GraphicsMode, 1, 1, "S =", Seen::Demonstration),
        mark(GraphicsMode, 1, 1, "Дано:", Seen::Solution),
        mark(GraphicsMode, 10, 20, "Плохиш летит", Seen::Statement),
        mark(GraphicsMode, 1, 55, "№", Seen::Game),
        mark(GraphicsMode, 1, 1, "<s> - счёт", Seen::Game),
        mark(GraphicsMode, 1, 1, "<пробел> - продолжить, <esc> - выйти.", Seen::Game),
        mark(GraphicsMode, 1, 1, "Введите значение расстояния s =", Seen::Practice),
        mark(GraphicsMode, 1, 1, "Значение слишком велико", Seen::Practice),
        mark(GraphicsMode, 1, 1, "<enter> - повторить,", Seen::Practice),
        mark(GraphicsMode, 1, 25, "Нажмите <пробел> для продолжения", Seen::Title),
        mark(GraphicsMode, 1, 1, "Нажмите <пробел> для продолжения", Seen::Farewell),
    };
  }();
  return marks;
}

bool Shows(const Picture& picture, int row, int column, const std::string& cp866) {
  if (row > picture.Rows()) return false;
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (picture.Cell(row, column + static_cast<int>(i)) != static_cast<std::uint8_t>(cp866[i])) {
      return false;
    }
  }
  return true;
}

// The screen the picture shows. A picture without a mark is still the screen before it (a
// pass whose text row is blank), except for the circles that follow the menu (the screen
// saver) and the exit dialog (the farewell).
Seen Recognise(const Picture& picture, Seen previous) {
  for (const Mark& mark : Marks()) {
    if (mark.Mode == picture.Mode && Shows(picture, mark.Row, mark.Column, mark.Text)) {
      return mark.Screen;
    }
  }
  if (picture.Mode == GraphicsMode) {
    if (previous == Seen::Menu || previous == Seen::ScreenSaver) return Seen::ScreenSaver;
    if (previous == Seen::ExitDialog) return Seen::Farewell;
  }
  return previous;
}

constexpr std::uint8_t kDoubleBar = 0xBA;  // "║", the side bar of the selector frame

// The selected menu item (1..6), or 0 while no frame stands on the menu.
int MenuSelection(const Picture& picture) {
  for (int item = 1; item <= 6; ++item) {
    if (picture.Cell(8 + 2 * item, 30) == kDoubleBar) return item;
  }
  return 0;
}

// Moments inside the screens that only a storm which gets past their first keys reaches.
enum class Moment { None, PracticeVerdict, TooLarge, GameVerdict, Score };
constexpr int kMomentCount = 5;
constexpr std::array<const char*, kMomentCount> kMomentNames = {
    "", "practice verdicts", "distances too large", "game verdicts", "scores"};
int Index(Moment moment) { return static_cast<int>(moment); }

Moment MomentOf(const Picture& picture, Seen screen) {
  static const std::string hit = Utf8ToCp866("Вы попали!!!");
  static const std::string miss = Utf8ToCp866("Вы промазали...");
  static const std::string tooLarge = Utf8ToCp866("Значение слишком велико");
  static const std::string score = Utf8ToCp866("Плох.:");
  if (picture.Mode != GraphicsMode) return Moment::None;
  const bool verdict = Shows(picture, 1, 63, hit) || Shows(picture, 1, 63, miss);
  if (screen == Seen::Practice) {
    if (Shows(picture, 1, 1, tooLarge)) return Moment::TooLarge;
    if (verdict) return Moment::PracticeVerdict;
  }
  if (screen == Seen::Game) {
    if (Shows(picture, 1, 60, score)) return Moment::Score;
    if (verdict) return Moment::GameVerdict;
  }
  return Moment::None;
}

// Thrown when the program stays on one screen however it is pressed: a hang.
struct StormStuck {
  Seen Screen;
  double Since;
};

const Key kShift{};  // a press that yields no key

class StormDriver : public HeadlessDriver {
 public:
  StormDriver(std::uint64_t presses, std::uint32_t seed) : target_(presses), random_(seed) {}

  double OnWait(HeadlessBackend& backend, const Picture& picture) override {
    const char marker = 0;
    const auto stack = reinterpret_cast<std::uintptr_t>(&marker);
    Deepest = std::min(Deepest, stack);

    const double now = backend.Now();
    SyncQueue(backend);
    if (picture.Version != version_ || !recognised_) {
      version_ = picture.Version;
      const Seen seen = Recognise(picture, screen_);
      if (seen != screen_ || !recognised_) {
        screen_ = seen;
        ++Visits[Index(seen)];
        changedAt_ = now;
      }
      recognised_ = true;
      const Moment moment = MomentOf(picture, screen_);
      if (moment != moment_ && moment != Moment::None) ++Moments[Index(moment)];
      moment_ = moment;
    }
    if (now - changedAt_ > kStuckSeconds) throw StormStuck{screen_, changedAt_};

    const bool keyWait = backend.CurrentWait() == WaitKind::KeyPress;
    // A screen that waits for each key, rather than an animation or a polling loop: it
    // is pressed only at its waits for a key, not at the poll that reads the key.
    if (keyWait) reading_ = true;
    if (backend.CurrentWait() == WaitKind::Pause || backend.CurrentWait() == WaitKind::IdlePoll) {
      reading_ = false;
    }
    // The stack is compared where each wait first consults the driver: later in the same wait
    // it may be consulted from one call deeper (from the backend's sleep), which an optimised
    // build turns into a tail call and a sanitised one does not.
    const bool waitBegins = backend.Waits() != sampledWait_;
    sampledWait_ = backend.Waits();
    if (screen_ == Seen::Menu && keyWait && waitBegins) SampleAtMenu(stack);

    if (Ending) return EndingStep(backend, picture, now);
    if (Pressed >= target_) {
      Ending = true;
      endingSince_ = now;
      return EndingStep(backend, picture, now);
    }
    if (now < nextAt_) return nextAt_;
    if (reading_ && !keyWait) return kNoDeadline;

    if (queue_.size() > kLongQueue) {
      // A long queue in front of a screen that reads one key per press would hold the storm
      // on that screen: add to it no more, and let such a screen read what is queued with
      // presses that yield no key. A screen that polls empties it by itself.
      if (!keyWait) return kNoDeadline;
      Press(backend, kShift);
    } else if (screen_ == Seen::ExitDialog) {
      // Only at the dialog's wait for a key is its answer on the screen.
      if (!keyWait) return kNoDeadline;
      PressInExitDialog(backend, picture);
    } else if (screen_ == Seen::Menu && keyWait && entersQueued_ == 0 && Chance(0.7)) {
      if (Chance(0.1)) {
        // Leave the menu alone for its screen saver, or start it at once with Shift.
        if (queue_.empty() && Chance(0.5)) {
          Press(backend, kShift);
        } else {
          nextAt_ = now + UniformReal(0, 40);
          return nextAt_;
        }
      } else {
        PressTowardsAScreen(backend, picture);
      }
    } else if (keyWait && !queue_.empty()) {
      // A screen that waits for each key reads one per press: keys stay queued until a
      // press without a key or a screen that polls takes them.
      if (Chance(0.35)) {
        Press(backend, kShift);
      } else {
        PressRandom(backend, Chance(0.45) ? KeyForScreen() : AnyKey());
      }
    } else {
      PressBurst(backend);
    }
    nextAt_ = now + Gap();
    return nextAt_;
  }

  std::array<std::uint64_t, kSeenCount> Visits{};
  std::uint64_t Pressed = 0;  // random presses of the storm
  std::uint64_t Floods = 0;   // bursts that overfill the keyboard queue
  bool Ending = false;        // the storm is over; the driver makes for the exit
  bool SaidYes = false;       // Enter was pressed on the exit dialog's "Да"
  Seen Screen() const { return screen_; }

  long long HeapBaseline = -1;           // at the first quiet menu after the first screens
  long long HeapHighest = -1;            // at any quiet menu since
  long long HeapLast = -1;               // at the last quiet menu, on the way to the exit
  std::uintptr_t MenuStack = 0;          // the stack at the menu's wait for a key
  int MenuStackMoves = 0;                // times it stood elsewhere
  std::uintptr_t Deepest = UINTPTR_MAX;  // the deepest stack at any wait
  std::array<std::uint64_t, kMomentCount> Moments{};
  int QueueMismatches = 0;  // waits where the keyboard queue was not what the driver pressed

 private:
  static constexpr double kStuckSeconds = 6 * 3600.0;
  static constexpr double kEndingSeconds = 3600.0;
  static constexpr std::size_t kLongQueue = 16;
  // A child hammering the keyboard: far more keys than the queue holds, so most are dropped.
  static constexpr std::size_t kFloodSize = 4200;

  // The keys that are in the program's keyboard queue: those pressed, less those it read
  // from the front, less those that found the queue full.
  void SyncQueue(const HeadlessBackend& backend) {
    while (queue_.size() > backend.QueuedKeys()) {
      if (queue_.front() == KeyEnter) --entersQueued_;
      queue_.pop_front();
    }
    if (queue_.size() != backend.QueuedKeys()) ++QueueMismatches;
  }

  void Press(HeadlessBackend& backend, const Key& key) {
    backend.Press(key);
    if (!key.Empty() && queue_.size() < KeyboardQueue::kCapacity) {
      queue_.push_back(key);
      if (key == KeyEnter) ++entersQueued_;
    }
    if (!Ending) ++Pressed;
  }

  // The menu keeps its key readings apart, and so does the exit dialog: the only way for the
  // storm to end the program would be an Enter that opens the dialog followed by an Enter
  // that answers it, both waiting in the queue. So at most one Enter is ever queued.
  void PressRandom(HeadlessBackend& backend, const Key& key) {
    Press(backend, key == KeyEnter && entersQueued_ > 0 ? AnyKeyButEnter() : key);
  }

  void SampleAtMenu(std::uintptr_t stack) {
    if (MenuStack == 0) MenuStack = stack;
    if (stack != MenuStack) ++MenuStackMoves;
    if (!queue_.empty()) return;
    const long long heap = LiveHeapBytes();
    if (HeapBaseline < 0) {
      const bool firstScreensSeen = std::all_of(Visits.begin() + Index(Seen::Statement),
                                                Visits.begin() + Index(Seen::ExitDialog) + 1,
                                                [](std::uint64_t visits) { return visits > 0; });
      if (firstScreensSeen && Floods > 0) HeapBaseline = heap;
      return;
    }
    HeapHighest = std::max(HeapHighest, heap);
    HeapLast = heap;
  }

  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double UniformReal(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  // Time to the next press: mostly at once or soon, now and then long enough for the menu's
  // screen saver or the five-second prompts to come up.
  double Gap() {
    const double p = UniformReal(0, 1);
    if (p < 0.35) return 0;
    if (p < 0.65) return UniformReal(0, 0.02);
    if (p < 0.87) return UniformReal(0.02, 0.5);
    if (p < 0.985) return UniformReal(0.5, 6);
    if (p < 0.997) return UniformReal(6, 25);
    return UniformReal(25, 90);
  }

  std::size_t BurstSize() {
    if (Floods == 0) return kFloodSize;  // the queue overflows once early, before the baseline
    const double p = UniformReal(0, 1);
    if (p < 0.6) return 1;
    if (p < 0.85) return Uniform(2, 5);
    if (p < 0.97) return Uniform(6, 30);
    if (p < 0.999985) return Uniform(31, 300);
    return kFloodSize;
  }

  // Any key a keyboard gives.
  Key AnyKey() {
    static const std::vector<double> weights = {14, 10, 3, 3, 3, 3, 3, 3, 6, 5, 6,
                                                3,  2,  4, 4, 3, 3, 6, 2, 4, 3};
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    switch (kind(random_)) {
      case 0:  // a character of code page 866
        return Key::Character(static_cast<unsigned char>(Uniform(0x20, 0xFF)));
      case 1:
        return Key::Character(static_cast<unsigned char>('0' + Uniform(0, 9)));
      case 2:
        return Key::Character('+');
      case 3:
        return Key::Character('-');
      case 4:
        return Key::Character('s');
      case 5:
        return Key::Character('S');
      case 6:
        return Key::Character('M');
      case 7:
        return Key::Character('m');
      case 8:
        return KeyEsc;
      case 9:
        return KeyEnter;
      case 10:
        return KeySpace;
      case 11:
        return KeyBackspace;
      case 12:
        return KeyTab;
      case 13:
        return KeyUp;
      case 14:
        return KeyDown;
      case 15:
        return KeyLeft;
      case 16:
        return KeyRight;
      case 17: {
        static const std::array<Key, 6> others = {KeyHome,     KeyEnd,    KeyPageUp,
                                                  KeyPageDown, KeyInsert, KeyDelete};
        return others[Uniform(0, 5)];
      }
      case 18:
        return KeyAltQ;
      case 19:
        return kShift;
      default:
        return KeyF(Uniform(1, 10));
    }
  }

  Key AnyKeyButEnter() {
    for (;;) {
      Key key = AnyKey();
      if (key != KeyEnter) return key;
    }
  }

  // Keys that lead somewhere on the screen shown, so that the storm moves on.
  Key KeyForScreen() {
    static const std::vector<Key> title = {KeySpace};
    static const std::vector<Key> menu = {KeyUp, KeyDown, KeyEnter};
    static const std::vector<Key> leave = {KeyEsc};
    static const std::vector<Key> help1 = {KeyRight, KeyRight, KeyEsc};
    static const std::vector<Key> help2 = {KeyLeft, KeyLeft, KeyEsc};
    static const std::vector<Key> demonstration = {KeySpace, KeySpace, KeyEsc};
    static const std::vector<Key> practice = {Key::Character('0'),
                                              Key::Character('1'),
                                              Key::Character('2'),
                                              Key::Character('3'),
                                              Key::Character('4'),
                                              Key::Character('5'),
                                              Key::Character('6'),
                                              Key::Character('7'),
                                              Key::Character('8'),
                                              Key::Character('9'),
                                              Key::Character('1'),
                                              Key::Character('2'),
                                              KeyEnter,
                                              KeyEnter,
                                              KeyEnter,
                                              KeyEsc,
                                              Key::Character('+'),
                                              Key::Character('-')};
    static const std::vector<Key> offer = {KeyEnter, KeyDown, KeyUp};
    static const std::vector<Key> game = {KeySpace,
                                          KeySpace,
                                          KeySpace,
                                          KeySpace,
                                          KeyEsc,
                                          Key::Character('M'),
                                          Key::Character('s'),
                                          Key::Character('S'),
                                          Key::Character('+'),
                                          Key::Character('-')};
    const std::vector<Key>* keys = nullptr;
    switch (screen_) {
      case Seen::Title:
        keys = &title;
        break;
      case Seen::Menu:
        keys = &menu;
        break;
      case Seen::Statement:
      case Seen::Solution:
        keys = &leave;
        break;
      case Seen::Help1:
        keys = &help1;
        break;
      case Seen::Help2:
        keys = &help2;
        break;
      case Seen::Demonstration:
        keys = &demonstration;
        break;
      case Seen::Practice:
        keys = &practice;
        break;
      case Seen::GameOffer:
      case Seen::ExitDialog:
        keys = &offer;
        break;
      case Seen::Game:
        keys = &game;
        break;
      default:
        return AnyKey();
    }
    return (*keys)[Uniform(0, static_cast<int>(keys->size()) - 1)];
  }

  void PressBurst(HeadlessBackend& backend) {
    const std::size_t size = BurstSize();
    if (size == kFloodSize) ++Floods;
    for (std::size_t i = 0; i < size; ++i) {
      PressRandom(backend, Chance(0.45) ? KeyForScreen() : AnyKey());
    }
  }

  // How much a menu item still needs visiting: the fewest visits of the screens behind it.
  std::uint64_t Need(int item) const {
    const auto visits = [this](Seen seen) { return Visits[Index(seen)]; };
    switch (item) {
      case 1:
        return visits(Seen::Statement);
      case 2:
        return visits(Seen::Solution);
      case 3:
        return std::min(visits(Seen::Help1), visits(Seen::Help2));
      case 4:
        return std::min(
            {visits(Seen::Demonstration), visits(Seen::Practice), visits(Seen::GameOffer)});
      case 5:
        return visits(Seen::Game);
      default:
        return std::min(visits(Seen::ExitDialog), visits(Seen::ScreenSaver));
    }
  }

  // At the menu's wait for a key, with no Enter queued: the arrows to an item and Enter,
  // now and then with keys after them that reach the screen opened.
  void PressTowardsAScreen(HeadlessBackend& backend, const Picture& picture) {
    int target = Uniform(1, 6);
    if (Chance(0.5)) {
      for (int item = 1; item <= 6; ++item) {
        if (Need(item) < Need(target)) target = item;
      }
    }
    // The menu reads the queued keys first; only the arrows among them move its frame.
    int selected = MenuSelection(picture);
    for (const Key& key : queue_) {
      if (key == KeyDown) selected = selected % 6 + 1;
      if (key == KeyUp) selected = (selected + 4) % 6 + 1;
    }
    const int down = (target - selected + 6) % 6;
    const int up = (selected - target + 6) % 6;
    for (int i = 0; i < std::min(down, up); ++i) PressRandom(backend, down <= up ? KeyDown : KeyUp);
    PressRandom(backend, KeyEnter);
    const int after = Chance(0.3) ? Uniform(1, 6) : 0;
    for (int i = 0; i < after; ++i) PressRandom(backend, AnyKey());
  }

  // One key at a time, and never an Enter that would find "Да" selected once the keys
  // queued before it are read.
  void PressInExitDialog(HeadlessBackend& backend, const Picture& picture) {
    bool yes = picture.Cell(12, 30) == kDoubleBar;
    for (const Key& key : queue_) {
      if (key == KeyUp || key == KeyDown) yes = !yes;
    }
    Key key = Chance(0.45) ? KeyForScreen() : AnyKey();
    if (key == KeyEnter && (yes || entersQueued_ > 0)) key = AnyKeyButEnter();
    Press(backend, key);
  }

  // The storm is over: leave whatever screen is shown for the menu, choose "Выход" and
  // answer "Да", one key at a time.
  double EndingStep(HeadlessBackend& backend, const Picture& picture, double now) {
    if (now - endingSince_ > kEndingSeconds) throw StormStuck{screen_, endingSince_};
    const bool keyWait = backend.CurrentWait() == WaitKind::KeyPress;
    if (!queue_.empty()) {
      if (keyWait) Press(backend, kShift);  // let the screen read what is left
      return now + 0.2;
    }
    if (now < nextAt_) return nextAt_;
    nextAt_ = now + 0.2;
    switch (screen_) {
      case Seen::Title:
      case Seen::Farewell:
        Press(backend, KeySpace);
        break;
      case Seen::Menu:
        if (keyWait) Press(backend, MenuSelection(picture) == 6 ? KeyEnter : KeyUp);
        break;
      case Seen::ExitDialog:
        if (!keyWait) break;
        if (picture.Cell(12, 30) == kDoubleBar) {
          SaidYes = true;
          Press(backend, KeyEnter);
        } else {
          Press(backend, KeyDown);
        }
        break;
      case Seen::GameOffer:
        if (keyWait) Press(backend, picture.Cell(10, 28) == kDoubleBar ? KeyDown : KeyEnter);
        break;
      case Seen::Practice:
        Press(backend,
              Shows(picture, 1, 1, Utf8ToCp866("Значение слишком велико")) ? KeyEnter : KeyEsc);
        break;
      case Seen::Game:
        endingEsc_ = !endingEsc_;
        Press(backend, endingEsc_ ? KeyEsc : Key::Character('M'));
        break;
      default:  // pages, the demonstration, the screen saver
        Press(backend, KeyEsc);
        break;
    }
    return nextAt_;
  }

  const std::uint64_t target_;
  std::mt19937 random_;
  Seen screen_ = Seen::Title;
  Moment moment_ = Moment::None;
  std::uint64_t version_ = 0;
  std::uint64_t sampledWait_ = 0;  // the wait whose stack was last looked at
  bool recognised_ = false;
  double changedAt_ = 0;
  double nextAt_ = 0;
  double endingSince_ = 0;
  bool endingEsc_ = false;
  bool reading_ = false;
  std::deque<Key> queue_;
  int entersQueued_ = 0;
};

TEST(KeyStorm, TheWholeProgramOutlivesRandomKeysAndEndsOnlyThroughTheExitDialog) {
  const std::uint64_t presses = FromEnvironment("BALLISTICS_STORM_PRESSES", kDefaultPresses);
  const auto seed =
      static_cast<std::uint32_t>(FromEnvironment("BALLISTICS_STORM_SEED", kDefaultSeed));
  HeadlessBackend backend;
  Display display(backend);
  StormDriver driver(presses, seed);
  backend.SetDriver(&driver);

  const auto started = std::chrono::steady_clock::now();
  int status = -1;
  std::string failure;
  try {
    status = RunProgram(display);
  } catch (const DisplayError& e) {
    failure = std::string("the program stopped: ") + e.what();
  } catch (const StormStuck& stuck) {
    failure = std::string("the program stayed on the ") + kSeenNames[Index(stuck.Screen)] +
              " from " + std::to_string(stuck.Since) + " s on";
  } catch (const std::exception& e) {
    failure = std::string("unexpected exception: ") + e.what();
  }
  backend.SetDriver(nullptr);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;

  std::string visits;
  for (int i = 0; i < kSeenCount; ++i) {
    visits += std::string(kSeenNames[i]) + " " + std::to_string(driver.Visits[i]) + ", ";
  }
  for (int i = 1; i < kMomentCount; ++i) {
    visits += std::string(kMomentNames[i]) + " " + std::to_string(driver.Moments[i]) + ", ";
  }
  std::printf(
      "%llu presses (seed %u) in %.1f s, %.0f s of virtual time, stack %zu bytes below "
      "the menu's; %s\n",
      static_cast<unsigned long long>(driver.Pressed), seed, took.count(), backend.Now(),
      static_cast<std::size_t>(driver.MenuStack - driver.Deepest), visits.c_str());

  ASSERT_EQ(failure, "") << "after " << driver.Pressed << " presses, on the "
                         << kSeenNames[Index(driver.Screen())] << "; " << visits;
  // The program ended through EndProgram, and only once the storm was over and the exit
  // dialog had been answered "Да".
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(driver.Ending) << "ended after " << driver.Pressed << " of " << presses
                             << " presses, on the " << kSeenNames[Index(driver.Screen())];
  EXPECT_TRUE(driver.SaidYes);
  EXPECT_EQ(driver.Screen(), Seen::Farewell);
  EXPECT_EQ(driver.QueueMismatches, 0);

  // Every screen came up, and the ones the menu opens many times.
  for (int i = 0; i < kSeenCount; ++i) {
    EXPECT_GT(driver.Visits[i], 0u) << kSeenNames[i];
  }
  for (Seen seen :
       {Seen::Statement, Seen::Solution, Seen::Help1, Seen::Help2, Seen::Demonstration,
        Seen::Practice, Seen::GameOffer, Seen::Game, Seen::ExitDialog, Seen::ScreenSaver}) {
    EXPECT_GE(driver.Visits[Index(seen)], presses / 4000) << kSeenNames[Index(seen)];
  }
  // The storm got past the first keys of the runs: passes flown to their verdict, a
  // distance refused, scores shown.
  for (int i = 1; i < kMomentCount; ++i) {
    EXPECT_GE(driver.Moments[i], presses / 40000) << kMomentNames[i];
  }
  EXPECT_GT(driver.Floods, 0u);

  // Screens follow each other and never call each other: the menu waits for its keys at the
  // same depth every time, and no screen ever went far below it.
  EXPECT_EQ(driver.MenuStackMoves, 0);
  EXPECT_LT(driver.MenuStack - driver.Deepest, kStackBudget);
  // What the program holds with the keyboard queue empty is what it held after the first
  // screens, however many screens came and went since.
  ASSERT_GE(driver.HeapBaseline, 0);
  EXPECT_EQ(driver.HeapLast, driver.HeapBaseline);
  EXPECT_EQ(driver.HeapHighest, driver.HeapBaseline);
}

}  // namespace
}  // namespace ballistics

// The desktop window. The picture is converted from colour indices to colours only here,
// scaled crisply into a 4:3 frame; the keyboard is turned into the keys the screens compare
// against; the program's pauses are kept against real time without spinning.
#include "display/sdl_backend.h"

#include <SDL.h>

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "display/cp866.h"
#include "display/display.h"
#include "display/sdl_layout.h"

namespace ballistics {

namespace {

constexpr const char* kWindowTitle = "Баллистика";
constexpr double kDefaultRefreshHz = 60;
// Room kept for the title bar and frame when the starting scale is chosen.
constexpr int kDecorationAllowance = 40;
// A key-down that may bring a character waits this long for its text event before it
// counts as a press without a character (an input method may deliver the text late).
constexpr double kTextGraceSeconds = 0.05;
// The last stretch of an exact pause: short sleeps, then yields, no long busy wait.
constexpr double kCoarseSleepMargin = 0.002;
constexpr double kFineSleepMargin = 0.0002;
// An idle poll yields this long in the event wait; once a loop has done nothing but poll for
// kShortIdleSeconds, it yields for kLongIdleStep. A key press ends the event wait at once
// either way; only a loop that watched the clock would see the longer step.
constexpr double kIdleStep = 0.001;
constexpr double kShortIdleSeconds = 0.25;
constexpr double kLongIdleStep = 0.02;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Ctrl+C in the terminal, SIGTERM and a hang-up end the program as closing the window
// does. A thread of its own takes the signals and posts a quit event, which wakes the
// event wait at once, so a program waiting for a key sleeps without a timer.
std::atomic<bool> stopRequested{false};
std::mutex eventsMutex;  // guards posting events against SDL going away
bool eventsOpen = false;

void OpenEvents(bool open) {
  const std::lock_guard<std::mutex> lock(eventsMutex);
  eventsOpen = open;
}

void WatchStopSignals() {
#if !defined(_WIN32)
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      // A signal the launching shell ignores (a job in the background) stays ignored.
      struct sigaction current {};
      if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        sigaddset(&stops, signal);
      }
    }
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops] {
      for (;;) {
        int signal = 0;
        if (sigwait(&stops, &signal) != 0) continue;
        stopRequested = true;
        const std::lock_guard<std::mutex> lock(eventsMutex);
        if (eventsOpen) {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        }
      }
    }).detach();
  });
#endif
}

std::string SdlError() {
  const char* error = SDL_GetError();
  return error != nullptr && *error != '\0' ? error : "unknown error";
}

// Drivers that give no window anybody can see.
bool IsInvisibleDriver(std::string_view name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// A Wayland compositor is looked for through XDG_RUNTIME_DIR or an absolute
// WAYLAND_DISPLAY; without either the Wayland library only prints a complaint of its own.
bool WaylandReachable() {
  const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
  const char* socket = SDL_getenv("WAYLAND_DISPLAY");
  return (runtimeDir != nullptr && *runtimeDir != '\0') || (socket != nullptr && *socket == '/');
}

// Initialises the video subsystem with the first driver that shows a real window. SDL on
// its own would settle for an offscreen window when there is no display.
void OpenVideo() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) throw WindowError(SdlError());
  std::string tried;
  std::string failures;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (IsInvisibleDriver(name) || (name == "wayland" && !WaylandReachable())) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* chosen = SDL_GetCurrentVideoDriver();
      if (chosen != nullptr && !IsInvisibleDriver(chosen)) return;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const std::string error = SdlError();
    tried += (tried.empty() ? "" : ", ") + name;
    if (error != name + " not available") failures += "; " + name + ": " + error;
  }
  SDL_Quit();
  if (tried.empty()) throw WindowError("this SDL has no video driver for a visible window");
  throw WindowError("no display to show it on (tried " + tried + ")" + failures);
}

// Keys that have a fixed value whatever the layout: the control characters and the keys
// without a character (NUL + PC scan code). The keypad gives the cursor keys while Num
// Lock is off; with Num Lock on its keys type digits through the text events.
std::optional<Key> NamedKey(SDL_Scancode scancode, Uint16 modifiers) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return KeyEsc;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return KeyEnter;
    case SDL_SCANCODE_BACKSPACE:
      return KeyBackspace;
    case SDL_SCANCODE_TAB:
      return KeyTab;
    case SDL_SCANCODE_UP:
      return KeyUp;
    case SDL_SCANCODE_DOWN:
      return KeyDown;
    case SDL_SCANCODE_LEFT:
      return KeyLeft;
    case SDL_SCANCODE_RIGHT:
      return KeyRight;
    case SDL_SCANCODE_HOME:
      return KeyHome;
    case SDL_SCANCODE_END:
      return KeyEnd;
    case SDL_SCANCODE_PAGEUP:
      return KeyPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyPageDown;
    case SDL_SCANCODE_INSERT:
      return KeyInsert;
    case SDL_SCANCODE_DELETE:
      return KeyDelete;
    default:
      break;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return KeyF(scancode - SDL_SCANCODE_F1 + 1);
  }
  if ((modifiers & KMOD_NUM) == 0) {
    switch (scancode) {
      case SDL_SCANCODE_KP_8:
        return KeyUp;
      case SDL_SCANCODE_KP_2:
        return KeyDown;
      case SDL_SCANCODE_KP_4:
        return KeyLeft;
      case SDL_SCANCODE_KP_6:
        return KeyRight;
      case SDL_SCANCODE_KP_7:
        return KeyHome;
      case SDL_SCANCODE_KP_1:
        return KeyEnd;
      case SDL_SCANCODE_KP_9:
        return KeyPageUp;
      case SDL_SCANCODE_KP_3:
        return KeyPageDown;
      case SDL_SCANCODE_KP_0:
        return KeyInsert;
      case SDL_SCANCODE_KP_PERIOD:
        return KeyDelete;
      default:
        break;
    }
  }
  return std::nullopt;
}

bool IsModifier(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// The PC scan code of a letter key (by its place on the keyboard), which is what Alt with
// that letter gives; 0 for other keys.
std::uint8_t LetterScanCode(SDL_Scancode scancode) {
  // A..Z
  static constexpr std::uint8_t kCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return 0;
  return kCodes[scancode - SDL_SCANCODE_A];
}

// The characters of a UTF-8 text event; a malformed sequence gives U+FFFD, which code page
// 866 lacks.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    if (length == 0 || i + length > text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(valid ? c : U'\uFFFD');
    i += valid ? length : 1;
  }
  return out;
}

}  // namespace

struct SdlBackend::Window {
  explicit Window(SdlBackend& owner);
  ~Window();

  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Wait(WaitKind kind, double deadline, const Picture& picture, KeyboardQueue& keys);

  // Events. Drain gathers what has arrived and handles it; TakeQueued handles what an event
  // wait has just gathered; Settle then acts on a stop signal and on a key-down whose text
  // did not come.
  void Drain();
  void TakeQueued();
  void Settle();
  void Handle(const SDL_Event& event);
  void KeyDown(const SDL_KeyboardEvent& event);
  void Text(const char* utf8);
  void ResolvePendingKey();
  void Press(const Key& key) {
    keys_->Press(key);
    owner_.OnPress(key);
  }
  // Sleeps in the event wait until `until` or an event, whichever comes first; an exact
  // sleep ends at `until` within a few microseconds, a coarse one within a millisecond.
  void Sleep(double until, bool exact);
  double WakeTime(double deadline) const;

  // Presentation.
  void ShowIfDue(const Picture& picture);
  void Present(const Picture& picture);
  void CreateTextures();
  SDL_Texture* Prescaled(int width, int height);
  void ReadRefreshRate();
  void ToggleFullscreen();

  SdlBackend& owner_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;      // the picture at 1x, nearest-neighbour sampling
  SDL_Texture* prescaled_ = nullptr;  // the picture at a whole multiple, smoothly sampled
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  bool canPrescale_ = false;
  int maxTextureWidth_ = 0;
  int maxTextureHeight_ = 0;
  std::vector<std::uint8_t> indices_;

  double refreshPeriod_ = 1.0 / kDefaultRefreshHz;
  double lastPresent_ = -kInfinity;
  bool shownAny_ = false;
  std::uint64_t shownVersion_ = 0;
  DisplayMode shownMode_ = TextMode;
  bool redraw_ = true;
  bool framePending_ = false;

  WaitKind lastKind_ = WaitKind::Poll;
  double idleSince_ = 0;  // start of the current run of idle polls
  bool eventSeen_ = false;
  // Set by the focus coming back; SDL follows that event with a key-down for every modifier
  // still held then (Alt after switching windows with Alt+Tab), pressed for another window.
  bool focusJustGained_ = false;

  KeyboardQueue* keys_ = nullptr;
  bool pendingKey_ = false;  // a key-down whose character may still come as text
  double pendingSince_ = 0;
  std::uint8_t pendingAltCode_ = 0;       // Right Alt + letter: Alt+letter unless it types (AltGr)
  double swallowTextUntil_ = -kInfinity;  // the text a Left Alt + letter press also sends
  // An Alt pressed on its own, held back until the next key shows whether it begins Alt+Enter,
  // which is the window's; otherwise (another key, or Alt let go) it is a press without a key.
  SDL_Scancode heldAlt_ = SDL_SCANCODE_UNKNOWN;
};

SdlBackend::Window::Window(SdlBackend& owner) : owner_(owner) {
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_APP_NAME, kWindowTitle);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  WatchStopSignals();
  OpenVideo();

  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = WholeScaleWithin(usable.w, usable.h - kDecorationAllowance);
  }
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kFrameWidth * scale, kFrameHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    const std::string reason = SdlError();
    SDL_Quit();
    throw WindowError(reason);
  }
  SDL_SetWindowMinimumSize(window_, kFrameWidth / 4, kFrameHeight / 4);
  renderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    const std::string reason = SdlError();
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw WindowError(reason);
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    canPrescale_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
  }
  CreateTextures();
  ReadRefreshRate();
  SDL_StartTextInput();

  // Black until the program draws.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  OpenEvents(true);
}

SdlBackend::Window::~Window() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  OpenEvents(false);
  SDL_Quit();
}

void SdlBackend::Window::CreateTextures() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  prescaled_ = nullptr;
  prescaledWidth_ = prescaledHeight_ = 0;
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             kSurfaceWidth, kSurfaceHeight);
  if (frame_ == nullptr) throw WindowError(SdlError());
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
}

SDL_Texture* SdlBackend::Window::Prescaled(int width, int height) {
  if (prescaled_ != nullptr && prescaledWidth_ == width && prescaledHeight_ == height) {
    return prescaled_;
  }
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
  prescaledWidth_ = width;
  prescaledHeight_ = height;
  if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  return prescaled_;
}

void SdlBackend::Window::ReadRefreshRate() {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  const bool known =
      index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0;
  refreshPeriod_ = 1.0 / (known ? mode.refresh_rate : kDefaultRefreshHz);
}

void SdlBackend::Window::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

// --- Waiting ---------------------------------------------------------------------------

void SdlBackend::Window::Wait(WaitKind kind, double deadline, const Picture& picture,
                              KeyboardQueue& keys) {
  keys_ = &keys;
  const WaitKind previousKind = lastKind_;
  lastKind_ = kind;
  if (kind == WaitKind::IdlePoll) {
    // One pass through the event wait, which also gathers what has arrived. Each pass costs
    // some tens of microseconds in the window system's calls, so a loop that has only polled
    // for a while yields longer; a key press ends the event wait at once all the same.
    const double now = Now();
    if (previousKind != WaitKind::IdlePoll || eventSeen_) idleSince_ = now;
    eventSeen_ = false;
    const double step = now - idleSince_ < kShortIdleSeconds ? kIdleStep : kLongIdleStep;
    ShowIfDue(picture);
    Sleep(std::min(now + step, WakeTime(kNoDeadline)), false);
    return;
  }
  Drain();
  switch (kind) {
    case WaitKind::Poll:
    case WaitKind::IdlePoll:
      ShowIfDue(picture);
      break;
    case WaitKind::Pause:
      while (Now() < deadline) {
        ShowIfDue(picture);
        Sleep(WakeTime(deadline), true);
      }
      break;
    case WaitKind::KeyPress: {
      // What the screen drew is shown before the program waits for the user.
      const std::uint64_t presses = keys.Presses();
      for (;;) {
        ShowIfDue(picture);
        if (keys.Presses() != presses || Now() >= deadline) break;
        Sleep(WakeTime(deadline), false);
      }
      break;
    }
  }
}

// The earliest of the deadline, the moment a held-back frame may be shown and the moment a
// key-down without its text counts as a press.
double SdlBackend::Window::WakeTime(double deadline) const {
  double wake = deadline;
  if (framePending_) wake = std::min(wake, lastPresent_ + refreshPeriod_);
  if (pendingKey_) wake = std::min(wake, pendingSince_ + kTextGraceSeconds);
  return wake;
}

void SdlBackend::Window::Sleep(double until, bool exact) {
  SDL_Event event;
  const double remaining = until - Now();
  if (remaining <= 0) {
    Drain();
    return;
  }
  if (std::isinf(until)) {
    if (SDL_WaitEvent(&event) != 0) Handle(event);
  } else if (!exact) {
    const int ms = std::max(1, static_cast<int>(std::ceil(remaining * 1000 - 1e-6)));
    if (SDL_WaitEventTimeout(&event, ms) != 0) Handle(event);
  } else if (remaining > kCoarseSleepMargin) {
    // The bulk of a pause in the event wait, waking a millisecond or so early.
    const int ms = static_cast<int>((remaining - kCoarseSleepMargin / 2) * 1000);
    if (SDL_WaitEventTimeout(&event, ms) != 0) Handle(event);
  } else {
    // The last fraction of a pause: the system's sleeps overshoot by tens of microseconds, so
    // sleep short of the deadline and yield for the rest.
    for (double left = remaining; left > 0; left = until - Now()) {
      if (left > 1.5 * kFineSleepMargin) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left - kFineSleepMargin));
      } else {
        std::this_thread::yield();
      }
    }
    Drain();
    return;
  }
  TakeQueued();  // the event wait has just gathered them
}

// --- Keyboard --------------------------------------------------------------------------

void SdlBackend::Window::Drain() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
  Settle();
}

void SdlBackend::Window::TakeQueued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    Handle(event);
  }
  Settle();
}

void SdlBackend::Window::Settle() {
  if (stopRequested) throw ProgramEnd{0};
  if (pendingKey_ && Now() >= pendingSince_ + kTextGraceSeconds) ResolvePendingKey();
}

void SdlBackend::Window::Handle(const SDL_Event& event) {
  eventSeen_ = true;
  const bool afterFocus = focusJustGained_;
  focusJustGained_ = false;
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramEnd{0};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focusJustGained_ = true;
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          ReadRefreshRate();
          [[fallthrough]];
        default:
          redraw_ = true;
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      CreateTextures();
      redraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    case SDL_KEYDOWN:
      if (afterFocus && IsModifier(event.key.keysym.scancode)) {
        focusJustGained_ = true;  // the next one may be held as well
        break;
      }
      KeyDown(event.key);
      break;
    case SDL_KEYUP:
      // Also sent for every held key when the focus goes to another window.
      if (event.key.keysym.scancode == heldAlt_) {
        heldAlt_ = SDL_SCANCODE_UNKNOWN;
        Press({});
      }
      break;
    case SDL_TEXTINPUT:
      Text(event.text.text);
      break;
    default:
      break;
  }
}

void SdlBackend::Window::KeyDown(const SDL_KeyboardEvent& event) {
  ResolvePendingKey();
  swallowTextUntil_ = -kInfinity;
  const SDL_Scancode scancode = event.keysym.scancode;
  const Uint16 modifiers = event.keysym.mod;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool altEnter =
      alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);

  if (heldAlt_ != SDL_SCANCODE_UNKNOWN) {
    if (scancode == heldAlt_) return;  // the held Alt repeating
    if (!altEnter) Press({});
    heldAlt_ = SDL_SCANCODE_UNKNOWN;
  }
  // The fullscreen toggles belong to the window, not to the program.
  if (scancode == SDL_SCANCODE_F11 || altEnter) {
    if (event.repeat == 0) ToggleFullscreen();
    return;
  }
  if (const std::optional<Key> key = NamedKey(scancode, modifiers)) {
    Press(*key);
    return;
  }
  if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) {
    heldAlt_ = scancode;
    return;
  }
  if (IsModifier(scancode)) {
    Press({});
    return;
  }
  const std::uint8_t altCode = alt && !ctrl ? LetterScanCode(scancode) : 0;
  if (altCode != 0 && (modifiers & KMOD_LALT) != 0) {
    Press(ExtendedKey(altCode));
    swallowTextUntil_ = Now() + kTextGraceSeconds;
    return;
  }
  // A key that may type a character: its text event, which follows, is the press.
  pendingKey_ = true;
  pendingSince_ = Now();
  pendingAltCode_ = altCode;
}

void SdlBackend::Window::Text(const char* utf8) {
  if (Now() <= swallowTextUntil_) {
    swallowTextUntil_ = -kInfinity;
    return;
  }
  const bool fromKeyDown = pendingKey_;
  pendingKey_ = false;
  bool pressed = false;
  for (const char32_t c : DecodeUtf8(utf8)) {
    if (c < 0x20 || c == 0x7F) continue;
    if (const std::optional<std::uint8_t> code = UnicodeToCp866(c)) {
      Press(Key(1, static_cast<char>(*code)));
      pressed = true;
    }
  }
  // A key whose character the program cannot show still ends a wait for a key.
  if (!pressed && fromKeyDown) Press({});
}

void SdlBackend::Window::ResolvePendingKey() {
  if (!pendingKey_) return;
  pendingKey_ = false;
  Press(pendingAltCode_ != 0 ? ExtendedKey(pendingAltCode_) : Key{});
}

// --- Presentation ----------------------------------------------------------------------

void SdlBackend::Window::ShowIfDue(const Picture& picture) {
  framePending_ =
      redraw_ || !shownAny_ || picture.Version != shownVersion_ || picture.Mode != shownMode_;
  if (!framePending_) return;
  const double now = Now();
  if (now < lastPresent_ + refreshPeriod_) return;  // at most one frame per refresh
  Present(picture);
  lastPresent_ = now;
  shownAny_ = true;
  shownVersion_ = picture.Version;
  shownMode_ = picture.Mode;
  redraw_ = false;
  framePending_ = false;
}

void SdlBackend::Window::Present(const Picture& picture) {
  const int height = picture.Height();
  picture.Render(indices_);
  const SDL_Rect area{0, 0, kSurfaceWidth, height};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, &area, &pixels, &pitch) == 0) {
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
      const std::uint8_t* source = &indices_[static_cast<std::size_t>(y) * kSurfaceWidth];
      for (int x = 0; x < kSurfaceWidth; ++x) row[x] = 0xFF000000u | kPalette[source[x] & 15];
    }
    SDL_UnlockTexture(frame_);
  }

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const PresentRect rect = FitPicture(outputWidth, outputHeight);
  const SDL_Rect target{rect.X, rect.Y, rect.Width, rect.Height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  int across = PrescaleFactor(rect.Width, kSurfaceWidth);
  int down = PrescaleFactor(rect.Height, height);
  if (maxTextureWidth_ > 0)
    across = std::max(1, std::min(across, maxTextureWidth_ / kSurfaceWidth));
  if (maxTextureHeight_ > 0) down = std::max(1, std::min(down, maxTextureHeight_ / height));
  const bool whole = rect.Width == kSurfaceWidth * across && rect.Height == height * down;
  SDL_Texture* prescaled =
      whole || !canPrescale_ ? nullptr : Prescaled(kSurfaceWidth * across, height * down);
  if (prescaled != nullptr && SDL_SetRenderTarget(renderer_, prescaled) == 0) {
    // Nearest neighbour up to a whole multiple, then a smooth reduction to the frame.
    SDL_RenderCopy(renderer_, frame_, &area, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, prescaled, nullptr, &target);
  } else {
    SDL_RenderCopy(renderer_, frame_, &area, &target);
  }
  SDL_RenderPresent(renderer_);
}

// --- The backend -----------------------------------------------------------------------

SdlBackend::SdlBackend() : window_(std::make_unique<Window>(*this)) {}

SdlBackend::~SdlBackend() = default;

double SdlBackend::Now() { return window_->Now(); }

double SdlBackend::TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

void SdlBackend::Wait(WaitKind kind, double deadline, const Picture& picture, KeyboardQueue& keys) {
  window_->Wait(kind, deadline, picture, keys);
}

}  // namespace ballistics

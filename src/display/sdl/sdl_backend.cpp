// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop backend: SDL's events turned into the program's key presses, sleeps in SDL's
// event wait, and the window shown through the presenter.
#include "display/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/display.h"
#include "display/sdl/cue_sound.h"
#include "display/sdl/lost_display.h"
#include "display/sdl/platform.h"
#include "display/sdl/sdl_keys.h"
#include "display/sdl/sdl_presenter.h"
#include "display/sdl/sdl_video.h"
#include "display/sdl/speech.h"

namespace ballistics {

namespace {

// Events gathered from the window system this recently need not be gathered again.
constexpr double kFreshEventsSeconds = 0.0005;

// What F8 says, as the page says it, and what the window says when no voice can speak.
constexpr const char* kVoicingOn = "Озвучивание включено.";
constexpr const char* kVoicingOff = "Озвучивание выключено.";
constexpr const char* kNoVoice = "Озвучивание невозможно.";
constexpr const char* kNoVoiceTitle = "озвучивание невозможно";

// SDL from its first initialisation to SDL_Quit, with the stop signals able to wake it.
struct SdlSession {
  SdlSession() {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_APP_NAME, "Баллистика");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl::WatchStopSignals();
    sdl::UseFineSleeps();
    sdl::WatchForLostDisplay();
    sdl::OpenVideo();
  }
  ~SdlSession() {
    sdl::SetStopEventsOpen(false);
    SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

#if defined(BALLISTICS_PRESENT_TRACE_HOOK)
// The benchmarks' build of the program (bench/desktop.sh) alone: BALLISTICS_PRESENT_TRACE
// names a file that receives every presented rectangle, for the benchmarks' bare SDL program
// to present the same. Its first line gives the moment the window's clock starts as seconds
// of the system clock ("# start 1798000000.123456"), so that the benchmark can tell when the
// first picture reached the window system. The released program reads no such variable.
struct TraceFile {
  explicit TraceFile(std::chrono::steady_clock::time_point start) {
    const char* path = SDL_getenv("BALLISTICS_PRESENT_TRACE");
    if (path == nullptr || *path == '\0') return;
    File = std::fopen(path, "w");
    if (File == nullptr) return;
    const auto startOnSystemClock =
        std::chrono::system_clock::now() - (std::chrono::steady_clock::now() - start);
    std::fprintf(File, "# start %.6f\n",
                 std::chrono::duration<double>(startOnSystemClock.time_since_epoch()).count());
  }
  ~TraceFile() {
    if (File != nullptr) std::fclose(File);
  }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  std::FILE* File = nullptr;
};
#else
struct TraceFile {
  explicit TraceFile(std::chrono::steady_clock::time_point) {}
  std::FILE* File = nullptr;
};
#endif

}  // namespace

struct SdlBackend::Window {
  Window(SdlBackend& owner, const IconPicture& icon, PresentChoice choice)
      : owner_(owner), presenter_(choice, trace_.File, icon) {
    SDL_StartTextInput();
    sdl::SetStopEventsOpen(true);
    speechEvent_ = SDL_RegisterEvents(1);
    speech_ = sdl::OpenSpeech(presenter_.Window(), [type = speechEvent_] {
      if (type == static_cast<Uint32>(-1)) return;
      SDL_Event event{};
      event.type = type;
      SDL_PushEvent(&event);
    });
  }
  ~Window() { sdl::StopWatchingForLostDisplay(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void BeginWait(const WaitRequest& request, const Picture& picture, KeyboardQueue& keys) {
    picture_ = &picture;
    keys_ = &keys;
    presenter_.SetShortestFramePeriod(request.ShortestFramePeriod);
  }
  FrameTiming Present() {
    presenter_.ShowIfDue(*picture_, Now());
    return {presenter_.PendingFrameTime(), presenter_.Period()};
  }
  void Describe(std::string_view text, Said kind);
  void Cue(const SoundCue& cue) { sound_.Play(cue); }
  // F8: the own voice and the sound cues on, or off.
  void ToggleVoicing();
  // Tells, once, that the own voice fell silent: on standard error, in the title and to the
  // screen reader.
  void ReportSpeech();

  // Events. Drain gathers what has arrived and handles it; TakeQueued handles what an event
  // wait has just gathered (HandleQueued); Settle then acts on a stop signal and on a
  // key-down whose text did not come.
  void Drain();
  void TakeQueued();
  void HandleQueued();
  void Settle();
  void Handle(const SDL_Event& event);
  void Deliver();
  // Sleeps in the event wait until `until` (within a millisecond after it) or an event,
  // whichever comes first.
  void Sleep(double until);

  SdlBackend& owner_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  SdlSession session_;
  TraceFile trace_{start_};
  sdl::Presenter presenter_;
  sdl::KeyTranslator translator_;
  std::vector<Key> presses_;
  const Picture* picture_ = nullptr;  // of the wait under way
  KeyboardQueue* keys_ = nullptr;
  double lastGathered_ = -1;  // when events were last gathered from the window system
  Uint32 speechEvent_ = 0;    // posted by the speech's thread when it has news
  std::unique_ptr<sdl::Speech> speech_;
  sdl::CueSound sound_;  // its device open only while the voice is on
  bool voiceOn_ = false;
  std::string lastScreen_;  // said again when the own voice is turned on
  bool titleNoted_ = false;
  std::string reportedFailure_;  // the last reason told on standard error
};

void SdlBackend::Window::Describe(std::string_view text, Said kind) {
  if (kind == Said::Screen) {
    lastScreen_ = text;
    speech_->NameWindow(text);
  }
  speech_->Say(text, kind);
}

void SdlBackend::Window::ToggleVoicing() {
  if (voiceOn_) {
    sound_.Close();
    speech_->Say(kVoicingOff, Said::Screen);
    speech_->SetVoicing(false);
    voiceOn_ = false;
    return;
  }
  voiceOn_ = true;
  // A machine without an audio device has the words alone.
  sound_.Open();
  if (titleNoted_) {
    presenter_.SetTitleNote("");
    titleNoted_ = false;
  }
  speech_->SetVoicing(true);
  speech_->Say(kVoicingOn, Said::Screen);
  // Where the program is: the screen's own words, after the news.
  if (!lastScreen_.empty()) speech_->Say(lastScreen_, Said::Event);
}

void SdlBackend::Window::ReportSpeech() {
  const std::optional<std::string> failure = speech_->TakeFailure();
  if (!failure) return;
  presenter_.SetTitleNote(kNoVoiceTitle);
  titleNoted_ = true;
  speech_->Say(kNoVoice, Said::Screen);
  // The same reason again, after another F8, is news to nobody.
  if (*failure == reportedFailure_) return;
  reportedFailure_ = *failure;
  std::fprintf(stderr, "no voice can speak: %s\n", failure->c_str());
  std::fflush(stderr);
}

void SdlBackend::Window::Sleep(double until) {
  // A key-down without its text counts as a press once its wait for the text is over.
  until = std::min(until, translator_.SettleTime());
  SDL_Event event;
  const double remaining = until - Now();
  if (remaining <= 0) {
    Drain();
    return;
  }
  if (std::isinf(until)) {
    if (SDL_WaitEvent(&event) != 0) Handle(event);
  } else {
    // Whole milliseconds, rounded up: the wait ends within a millisecond after `until` (the
    // timer slack is a nanosecond). A pause that ends that late costs an animation nothing,
    // as the pauses keep an accumulated deadline.
    const int ms = std::max(1, static_cast<int>(std::ceil(remaining * 1000 - 1e-6)));
    if (SDL_WaitEventTimeout(&event, ms) != 0) Handle(event);
  }
  TakeQueued();  // the event wait has just gathered them
}

void SdlBackend::Window::Drain() {
  // What was gathered a moment ago is still all there is: a screen that polls the keyboard
  // right before a pause would otherwise ask the window system twice in a row.
  if (Now() - lastGathered_ >= kFreshEventsSeconds) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    lastGathered_ = Now();
  }
  Settle();
}

void SdlBackend::Window::TakeQueued() {
  lastGathered_ = Now();
  HandleQueued();
  Settle();
}

void SdlBackend::Window::HandleQueued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    Handle(event);
  }
}

void SdlBackend::Window::Settle() {
  if (sdl::StopRequested()) throw ProgramEnd{0};
  if (translator_.SettleTime() <= Now()) {
    // A key-down's wait for its text is over; a program that was kept from running meanwhile
    // looks at what has arrived since first, which may be that text.
    SDL_PumpEvents();
    HandleQueued();
  }
  translator_.Settle(Now(), presses_);
  Deliver();
}

void SdlBackend::Window::Handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    throw ProgramEnd{0};
  }
  if (event.type == speechEvent_) {
    ReportSpeech();
    return;
  }
  presenter_.Handle(event);
  switch (translator_.Handle(event, Now(), presses_)) {
    case sdl::KeyTranslator::Action::ToggleFullscreen:
      presenter_.ToggleFullscreen();
      break;
    case sdl::KeyTranslator::Action::ToggleVoicing:
      ToggleVoicing();
      break;
    case sdl::KeyTranslator::Action::None:
      break;
  }
  Deliver();
}

void SdlBackend::Window::Deliver() {
  for (const Key& key : presses_) {
    keys_->Press(key);
    owner_.OnPress(key);
  }
  presses_.clear();
}

SdlBackend::SdlBackend(const IconPicture& icon, PresentChoice choice)
    : window_(std::make_unique<Window>(*this, icon, choice)) {}

SdlBackend::~SdlBackend() = default;

double SdlBackend::Now() { return window_->Now(); }

double SdlBackend::TimeOfDay() { return sdl::LocalTimeOfDay(); }

void SdlBackend::BeginWait(const WaitRequest& request, const Picture& picture,
                           KeyboardQueue& keys) {
  window_->BeginWait(request, picture, keys);
}

void SdlBackend::Gather() { window_->Drain(); }

FrameTiming SdlBackend::Present() { return window_->Present(); }

// Any event of the window ends the sleep, a key event among them.
void SdlBackend::Sleep(double until, bool) { window_->Sleep(until); }

void SdlBackend::Describe(std::string_view text, Said kind) { window_->Describe(text, kind); }

void SdlBackend::Cue(const SoundCue& cue) { window_->Cue(cue); }

}  // namespace ballistics

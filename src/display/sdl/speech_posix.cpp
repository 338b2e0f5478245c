// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The own voice on Linux: speech-dispatcher, the speech service Orca speaks through, reached
// through its client library loaded by name when the voice is first turned on, so that the
// program needs neither the library nor the service to start. A stale sentence is cancelled
// (CANCEL SELF) before the next is queued; every sentence is queued at the priority of
// messages, which speech-dispatcher says in the order they came.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>

#include "display/sdl/own_voice.h"
#include "display/sdl/speech.h"

namespace ballistics::sdl {

namespace {

// The client library's calls, as its C interface declares them (the connection is opaque).
struct SpeechDispatcher {
  using Open2 = void* (*)(const char* client, const char* connection, const char* user, int mode,
                          const void* address, int autospawn, char** error);
  using Say = int (*)(void* connection, int priority, const char* text);
  using Cancel = int (*)(void* connection);
  using SetLanguage = int (*)(void* connection, const char* language);
  using Close = void (*)(void* connection);
  static constexpr int kModeSingle = 0;  // SPD_MODE_SINGLE: each call waits for its answer
  static constexpr int kMessage = 2;     // SPD_MESSAGE: queued behind what is being said

  Open2 open2 = nullptr;
  Say say = nullptr;
  Cancel cancel = nullptr;
  SetLanguage setLanguage = nullptr;
  Close close = nullptr;
};

// Loaded once and kept, as SDL keeps the libraries it loads; nothing when it is missing.
const SpeechDispatcher* LoadSpeechDispatcher() {
  static const std::optional<SpeechDispatcher> calls = []() -> std::optional<SpeechDispatcher> {
    void* library = SDL_LoadObject("libspeechd.so.2");
    if (library == nullptr) return std::nullopt;
    SpeechDispatcher found;
    found.open2 = reinterpret_cast<SpeechDispatcher::Open2>(SDL_LoadFunction(library, "spd_open2"));
    found.say = reinterpret_cast<SpeechDispatcher::Say>(SDL_LoadFunction(library, "spd_say"));
    found.cancel =
        reinterpret_cast<SpeechDispatcher::Cancel>(SDL_LoadFunction(library, "spd_cancel"));
    found.setLanguage = reinterpret_cast<SpeechDispatcher::SetLanguage>(
        SDL_LoadFunction(library, "spd_set_language"));
    found.close = reinterpret_cast<SpeechDispatcher::Close>(SDL_LoadFunction(library, "spd_close"));
    if (!found.open2 || !found.say || !found.cancel || !found.setLanguage || !found.close) {
      return std::nullopt;
    }
    return found;
  }();
  return calls ? &*calls : nullptr;
}

class SpeechDispatcherVoice : public VoiceEngine {
 public:
  SpeechDispatcherVoice(const SpeechDispatcher& calls, void* connection)
      : calls_(calls), connection_(connection) {}
  // A connection to a service that stopped answering is left as it is: closing it would talk
  // to the service again.
  ~SpeechDispatcherVoice() override {
    if (connection_ != nullptr) calls_.close(connection_);
  }

  std::optional<std::string> Speak(const std::string& text, bool stale) override {
    if ((stale && calls_.cancel(connection_) < 0) ||
        calls_.say(connection_, SpeechDispatcher::kMessage, text.c_str()) < 0) {
      connection_ = nullptr;
      return "speech-dispatcher stopped answering";
    }
    return std::nullopt;
  }

 private:
  const SpeechDispatcher& calls_;
  void* connection_;
};

std::unique_ptr<VoiceEngine> OpenSpeechDispatcher(std::string& why) {
  // A write to a service that has gone away fails with EPIPE here rather than ending the
  // program; the signal stays pending on the voice's thread, which never unblocks it.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  const SpeechDispatcher* calls = LoadSpeechDispatcher();
  if (calls == nullptr) {
    why = "speech-dispatcher's client library (libspeechd.so.2) is not installed";
    return nullptr;
  }
  char* error = nullptr;
  // The service is started for the program when it is not running yet, as for any of its
  // clients; SPEECHD_ADDRESS names another one.
  void* connection = calls->open2("ballistics", "main", nullptr, SpeechDispatcher::kModeSingle,
                                  nullptr, 1, &error);
  if (connection == nullptr) {
    why = "speech-dispatcher cannot be reached";
    if (error != nullptr) {
      why += ": " + std::string(error);
      std::free(error);
    }
    return nullptr;
  }
  if (calls->setLanguage(connection, "ru") < 0) {
    why = "speech-dispatcher stopped answering";
    return nullptr;  // its connection is left as it is, as a voice's would be
  }
  return std::make_unique<SpeechDispatcherVoice>(*calls, connection);
}

class LinuxSpeech : public Speech {
 public:
  explicit LinuxSpeech(std::function<void()> wake)
      : voice_(OpenSpeechDispatcher, std::move(wake)) {}
  void Say(std::string_view text, Said kind) override { voice_.Say(text, kind); }
  void SetVoicing(bool on) override { voice_.SetOn(on); }
  bool Voicing() const override { return voice_.On(); }
  std::optional<std::string> TakeFailure() override { return voice_.TakeFailure(); }

 private:
  OwnVoice voice_;
};

}  // namespace

std::unique_ptr<Speech> OpenSpeech(SDL_Window* window, std::function<void()> wake) {
  (void)window;
  return std::make_unique<LinuxSpeech>(std::move(wake));
}

}  // namespace ballistics::sdl

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The own voice on Linux: speech-dispatcher, the speech service Orca speaks through, reached
// through its client library loaded by name when the voice is first turned on, so that the
// program needs neither the library nor the service to start. Every call that may wait for
// the service runs on a thread of its own: a slow or vanished service never holds up a frame.
// A new screen and a moved selection cancel what is still being said; the events of a screen
// are queued behind it in order.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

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

// How long the end of the program waits for the voice's thread to hand over its last words.
constexpr auto kEndGrace = std::chrono::seconds(2);

struct Task {
  enum class Kind { Connect, Say } What = Kind::Say;
  std::string Text;
  Said Of = Said::Event;
};

// What the program's thread and the voice's share; the voice's thread holds it too, so that
// a thread stuck in a call to a service that stopped answering outlives the window safely.
struct Shared {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<Task> Tasks;
  bool Ending = false;
  bool Finished = false;
  std::optional<std::string> Failure;
  bool Voicing = false;
  std::function<void()> Wake;
};

class VoiceThread {
 public:
  explicit VoiceThread(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  void Run() {
    // A write to a service that has gone away fails with EPIPE here rather than ending the
    // program; the signal stays pending on this thread, which never unblocks it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
      Task task;
      {
        std::unique_lock<std::mutex> lock(shared_->Mutex);
        shared_->Changed.wait(lock, [&] { return shared_->Ending || !shared_->Tasks.empty(); });
        if (shared_->Tasks.empty()) break;
        task = std::move(shared_->Tasks.front());
        shared_->Tasks.pop_front();
      }
      if (task.What == Task::Kind::Connect) {
        Connect();
      } else if (connection_ != nullptr) {
        Speak(task);
      }
    }
    if (connection_ != nullptr) calls_->close(connection_);
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    shared_->Finished = true;
    shared_->Changed.notify_all();
  }

 private:
  void Connect() {
    if (connection_ != nullptr) return;
    calls_ = LoadSpeechDispatcher();
    if (calls_ == nullptr) {
      Fail("speech-dispatcher's client library (libspeechd.so.2) is not installed");
      return;
    }
    char* error = nullptr;
    // The service is started for the program when it is not running yet, as for any of its
    // clients; SPEECHD_ADDRESS names another one.
    connection_ = calls_->open2("ballistics", "main", nullptr, SpeechDispatcher::kModeSingle,
                                nullptr, 1, &error);
    if (connection_ == nullptr) {
      std::string why = "speech-dispatcher cannot be reached";
      if (error != nullptr) {
        why += ": " + std::string(error);
        std::free(error);
      }
      Fail(why);
      return;
    }
    if (calls_->setLanguage(connection_, "ru") < 0) Lost();
  }

  void Speak(const Task& task) {
    if (task.Of != Said::Event && calls_->cancel(connection_) < 0) {
      Lost();
      return;
    }
    if (calls_->say(connection_, SpeechDispatcher::kMessage, task.Text.c_str()) < 0) Lost();
  }

  // The service stopped answering. Its connection is left as it is: closing it would talk to
  // the service again.
  void Lost() {
    connection_ = nullptr;
    Fail("speech-dispatcher stopped answering");
  }

  void Fail(const std::string& why) {
    std::function<void()> wake;
    {
      const std::lock_guard<std::mutex> lock(shared_->Mutex);
      shared_->Voicing = false;
      shared_->Failure = why;
      // What was queued for the voice has nobody to say it; a new Connect begins afresh.
      while (!shared_->Tasks.empty() && shared_->Tasks.front().What == Task::Kind::Say) {
        shared_->Tasks.pop_front();
      }
      wake = shared_->Wake;
    }
    if (wake) wake();
  }

  std::shared_ptr<Shared> shared_;
  const SpeechDispatcher* calls_ = nullptr;
  void* connection_ = nullptr;
};

class SpeechDispatcherSpeech : public Speech {
 public:
  explicit SpeechDispatcherSpeech(std::function<void()> wake)
      : shared_(std::make_shared<Shared>()) {
    shared_->Wake = std::move(wake);
  }

  ~SpeechDispatcherSpeech() override {
    std::unique_lock<std::mutex> lock(shared_->Mutex);
    shared_->Ending = true;
    shared_->Wake = nullptr;
    shared_->Changed.notify_all();
    if (!thread_.joinable()) return;
    const bool finished =
        shared_->Changed.wait_for(lock, kEndGrace, [&] { return shared_->Finished; });
    lock.unlock();
    // A thread still waiting for a service that does not answer is left to the end of the
    // process; it holds everything it uses.
    if (finished) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  void Say(std::string_view text, Said kind) override {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    if (!shared_->Voicing) return;
    shared_->Tasks.push_back(Task{Task::Kind::Say, std::string(text), kind});
    shared_->Changed.notify_all();
  }

  void SetVoicing(bool on) override {
    {
      const std::lock_guard<std::mutex> lock(shared_->Mutex);
      if (shared_->Voicing == on) return;
      shared_->Voicing = on;
      if (on) {
        shared_->Tasks.push_back(Task{Task::Kind::Connect, {}, Said::Event});
        shared_->Changed.notify_all();
      }
    }
    if (on && !thread_.joinable()) {
      thread_ = std::thread([shared = shared_] { VoiceThread(shared).Run(); });
    }
  }

  bool Voicing() const override {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    return shared_->Voicing;
  }

  std::optional<std::string> TakeFailure() override {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    return std::exchange(shared_->Failure, std::nullopt);
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Speech> OpenSpeech(SDL_Window* window, std::function<void()> wake) {
  (void)window;
  return std::make_unique<SpeechDispatcherSpeech>(std::move(wake));
}

}  // namespace ballistics::sdl

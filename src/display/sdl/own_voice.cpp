// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/own_voice.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace ballistics::sdl {

namespace {

// How long the end of the program waits for the voice's thread to hand over its last words.
constexpr auto kEndGrace = std::chrono::milliseconds(2000);
constexpr auto kEndStep = std::chrono::milliseconds(5);

struct Task {
  bool Open = false;  // make the engine (when there is none) rather than say Text
  std::string Text;
  bool Stale = false;  // what is still being said is stale
};

}  // namespace

// What the program's thread and the voice's share. The voice's thread holds it too, so that a
// thread stuck in a call to a speech service that stopped answering outlives the window.
struct OwnVoice::Shared {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<Task> Tasks;
  bool On = false;
  bool Ending = false;
  bool Finished = false;
  std::optional<std::string> Failure;
  std::function<void()> Wake;
};

namespace {

void Run(const std::shared_ptr<OwnVoice::Shared>& shared, const OwnVoice::Opener& open);

}  // namespace

OwnVoice::OwnVoice(Opener open, std::function<void()> wake)
    : shared_(std::make_shared<Shared>()), open_(std::move(open)) {
  shared_->Wake = std::move(wake);
}

OwnVoice::~OwnVoice() {
  {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    shared_->Ending = true;
    shared_->Wake = nullptr;
    shared_->Changed.notify_all();
  }
  if (!thread_.joinable()) return;
  // Looked at now and then rather than waited for with a time limit, which would ask the C
  // library of the oldest systems the program runs on for a call it does not have.
  for (auto waited = std::chrono::milliseconds(0); waited < kEndGrace; waited += kEndStep) {
    bool finished = false;
    {
      const std::lock_guard<std::mutex> lock(shared_->Mutex);
      finished = shared_->Finished;
    }
    if (finished) {
      thread_.join();
      return;
    }
    std::this_thread::sleep_for(kEndStep);
  }
  // A thread still waiting for a service that does not answer is left to the end of the
  // process; it holds everything it uses.
  thread_.detach();
}

void OwnVoice::Say(std::string_view text, Said kind) {
  const std::lock_guard<std::mutex> lock(shared_->Mutex);
  if (!shared_->On) return;
  const bool stale = kind != Said::Event;
  // What still waits here, behind a speech service slow to answer, is as stale as what it
  // is saying: only the asking for the engine stays.
  if (stale) std::erase_if(shared_->Tasks, [](const Task& task) { return !task.Open; });
  shared_->Tasks.push_back(Task{false, std::string(text), stale});
  shared_->Changed.notify_all();
}

void OwnVoice::SetOn(bool on) {
  {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    if (shared_->On == on) return;
    shared_->On = on;
    if (on) {
      shared_->Tasks.push_back(Task{true, {}, false});
      shared_->Changed.notify_all();
    }
  }
  if (on && !thread_.joinable()) {
    thread_ = std::thread([shared = shared_, open = open_] { Run(shared, open); });
  }
}

bool OwnVoice::On() const {
  const std::lock_guard<std::mutex> lock(shared_->Mutex);
  return shared_->On;
}

std::optional<std::string> OwnVoice::TakeFailure() {
  const std::lock_guard<std::mutex> lock(shared_->Mutex);
  return std::exchange(shared_->Failure, std::nullopt);
}

namespace {

// The voice fell silent: what was queued for it has nobody to say it, and the next time it is
// turned on begins afresh.
void Fail(OwnVoice::Shared& shared, const std::string& why) {
  std::function<void()> wake;
  {
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    shared.On = false;
    shared.Failure = why;
    while (!shared.Tasks.empty() && !shared.Tasks.front().Open) shared.Tasks.pop_front();
    wake = shared.Wake;
  }
  if (wake) wake();
}

void Run(const std::shared_ptr<OwnVoice::Shared>& shared, const OwnVoice::Opener& open) {
  std::unique_ptr<VoiceEngine> engine;
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(shared->Mutex);
      shared->Changed.wait(lock, [&] { return shared->Ending || !shared->Tasks.empty(); });
      if (shared->Tasks.empty()) break;
      task = std::move(shared->Tasks.front());
      shared->Tasks.pop_front();
    }
    if (task.Open) {
      if (engine != nullptr) continue;
      std::string why;
      engine = open(why);
      if (engine == nullptr) Fail(*shared, why);
    } else if (engine != nullptr) {
      if (const std::optional<std::string> why = engine->Speak(task.Text, task.Stale)) {
        engine.reset();
        Fail(*shared, *why);
      }
    }
  }
  engine.reset();
  const std::lock_guard<std::mutex> lock(shared->Mutex);
  shared->Finished = true;
  shared->Changed.notify_all();
}

}  // namespace

}  // namespace ballistics::sdl

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's own voice in front of a speech service that stops answering: an engine
// of the test's own that holds its first sentence until the test lets it go, while the program
// goes on saying things. No service, no window.
#include "display/sdl/own_voice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ballistics::sdl {
namespace {

// What the engine was asked to say, and the hand that holds its first sentence.
struct Heard {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<std::pair<std::string, bool>> Spoken;  // the text, and whether it was stale
  bool Released = false;

  // Waits until `count` sentences were handed to the engine (true), or a generous bound passed.
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(Mutex);
    return Changed.wait_for(lock, std::chrono::seconds(30), [&] { return Spoken.size() >= count; });
  }
  void Release() {
    const std::lock_guard<std::mutex> lock(Mutex);
    Released = true;
    Changed.notify_all();
  }
  std::vector<std::pair<std::string, bool>> All() {
    const std::lock_guard<std::mutex> lock(Mutex);
    return Spoken;
  }
};

// A speech service that takes the first sentence and answers only when the test says so.
class HangingEngine : public VoiceEngine {
 public:
  explicit HangingEngine(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
  std::optional<std::string> Speak(const std::string& text, bool stale) override {
    std::unique_lock<std::mutex> lock(heard_->Mutex);
    heard_->Spoken.emplace_back(text, stale);
    heard_->Changed.notify_all();
    if (heard_->Spoken.size() == 1) heard_->Changed.wait(lock, [&] { return heard_->Released; });
    return std::nullopt;
  }

 private:
  std::shared_ptr<Heard> heard_;
};

TEST(OwnVoice, WhatWaitsBehindAHangingServiceIsDroppedByANewScreenOrChoice) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, Said>> WhileHanging;  // said while the first is held
    std::vector<std::pair<std::string, bool>> Expected;      // what the engine gets after it
  };
  const std::vector<Case> cases = {
      {"a new screen",
       {{"Самолёт пикирует.", Said::Event},
        {"Бомба падает.", Said::Event},
        {"Главное меню. Выбрано: Полное условие, пункт 1 из 6.", Said::Screen}},
       {{"Главное меню. Выбрано: Полное условие, пункт 1 из 6.", true}}},
      {"a moved selection",
       {{"Решение, пункт 2 из 6", Said::Choice},
        {"Помощь, пункт 3 из 6", Said::Choice},
        {"Демонстрация, пункт 4 из 6", Said::Choice}},
       {{"Демонстрация, пункт 4 из 6", true}}},
      {"a screen's events, kept in order after a new screen",
       {{"Решение, пункт 2 из 6", Said::Choice},
        {"Демонстрация. Расстояние S равно 1273 метра.", Said::Screen},
        {"Самолёт летит горизонтально.", Said::Event},
        {"Самолёт пикирует под углом 30 градусов.", Said::Event}},
       {{"Демонстрация. Расстояние S равно 1273 метра.", true},
        {"Самолёт летит горизонтально.", false},
        {"Самолёт пикирует под углом 30 градусов.", false}}},
  };
  for (const Case& c : cases) {
    auto heard = std::make_shared<Heard>();
    OwnVoice voice([heard](std::string&) { return std::make_unique<HangingEngine>(heard); }, [] {});
    voice.SetOn(true);
    const std::string first = "Главное меню: Полное условие, Решение, Помощь.";
    voice.Say(first, Said::Screen);
    ASSERT_TRUE(heard->WaitFor(1)) << c.Name;
    for (const auto& [text, kind] : c.WhileHanging) voice.Say(text, kind);
    heard->Release();
    ASSERT_TRUE(heard->WaitFor(1 + c.Expected.size())) << c.Name;
    // The queue is said in order, so nothing said before the last expected sentence can
    // still come once it has.
    std::vector<std::pair<std::string, bool>> expected = {{first, true}};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(heard->All(), expected) << c.Name;
  }
}

}  // namespace
}  // namespace ballistics::sdl

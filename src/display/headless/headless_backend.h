// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A backend without a screen or a keyboard: a virtual clock that jumps over every pause and
// every wait for a key, and presses handed in by a driver (the scripted runner) that is
// consulted at each wait of the program. Everything runs on the program's one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/backend.h"

namespace ballistics {

class HeadlessBackend;

// A sound cue as the headless backend heard it: at what virtual time, and the cue.
struct HeardCue {
  double At = 0;
  SoundCue Cue;
};

// Steers a program running on a HeadlessBackend. At every wait the backend calls OnWait at
// the current virtual time; the driver may press keys (HeadlessBackend::Press), look at the
// picture, or stop the program by throwing an exception of its own, which leaves through
// the display services and the screens.
class HeadlessDriver {
 public:
  virtual ~HeadlessDriver() = default;
  // Returns the virtual time at which the driver wants to be consulted again should the
  // program still be waiting then (kNoDeadline: at the program's next wait).
  virtual double OnWait(HeadlessBackend& backend, const Picture& picture) = 0;
};

class HeadlessBackend : public Backend {
 public:
  static constexpr double kDefaultStartTimeOfDay = 12 * 3600.0;  // 12:00:00.00
  // A keyboard poll takes this long in virtual time, so loops that only draw and poll move
  // the clock too; a poll of an idle loop rests as long as the display services ask.
  static constexpr double kPollSeconds = 10e-6;
  // How far an endless wait with nobody to wake it jumps before the driver is asked again.
  static constexpr double kEndlessWaitStep = 3600.0;

  explicit HeadlessBackend(double startTimeOfDay = kDefaultStartTimeOfDay);

  void SetDriver(HeadlessDriver* driver) { driver_ = driver; }

  double Now() override { return now_; }
  double TimeOfDay() override;
  // The virtual clock: a poll takes kPollSeconds, a rest of an idle poll jumps to its
  // deadline, and a pause or a wait for a key jumps to its end or to the moment the driver
  // asked to be consulted again. No picture is held back.
  void BeginWait(const WaitRequest& request, const Picture& picture, KeyboardQueue& keys) override;
  void EndWait() override;
  void Gather() override;
  FrameTiming Present() override { return {}; }
  void Sleep(double until, bool untilKey) override;
  // The descriptions the program gives are kept, in order, once RecordSaid is on (the
  // scripted runner), until TakeSaid hands them over; a long run nobody listens to keeps none.
  void Describe(std::string_view text, Said kind) override {
    if (!recordSaid_) return;
    said_.emplace_back(text);
    saidKinds_.push_back(kind);
  }
  void RecordSaid(bool on) { recordSaid_ = on; }
  std::vector<std::string> TakeSaid() {
    saidKinds_.clear();
    return std::exchange(said_, {});
  }
  // The same with what each sentence is (Said), in the same order.
  std::vector<std::pair<std::string, Said>> TakeSaidWithKinds() {
    std::vector<std::pair<std::string, Said>> taken;
    for (std::size_t i = 0; i < said_.size(); ++i) taken.emplace_back(said_[i], saidKinds_[i]);
    said_.clear();
    saidKinds_.clear();
    return taken;
  }
  // The sound cues likewise, each with the virtual time it came at, once RecordCues is on.
  void Cue(const SoundCue& cue) override {
    if (recordCues_) cues_.push_back(HeardCue{now_, cue});
  }
  void RecordCues(bool on) { recordCues_ = on; }
  std::vector<HeardCue> TakeCues() { return std::exchange(cues_, {}); }
  // The outlines likewise, once RecordOutlines is on; the last one given is kept always.
  void Outline(const ScreenOutline& outline) override {
    outline_ = outline;
    if (recordOutlines_) outlines_.push_back(outline);
  }
  void RecordOutlines(bool on) { recordOutlines_ = on; }
  std::vector<ScreenOutline> TakeOutlines() { return std::exchange(outlines_, {}); }
  const ScreenOutline& CurrentOutline() const { return outline_; }

  // A key press at the current virtual time; it reaches the keyboard queue before the
  // current (or next) wait returns. An empty key is a press that yields no key (Shift).
  // The queue takes at most its capacity of the keys arriving at once; the keys after those
  // are counted as presses and not kept, so that a script's long `press` costs no memory a key.
  void Press(Key key) {
    if (key.Empty() || arriving_.size() == KeyboardQueue::kCapacity) {
      ++keylessPresses_;
    } else {
      arriving_.push_back(key);
    }
  }
  bool PressPending() const { return !arriving_.empty() || keylessPresses_ != 0; }

  // While the driver is consulted: the kind of wait the program is in and its deadline.
  bool InWait() const { return inWait_; }
  WaitKind CurrentWait() const { return request_.Kind; }
  double CurrentDeadline() const { return request_.Deadline; }
  // Whether the current rest may last until the next key (WaitRequest::UntilKey); the virtual
  // clock takes it to its deadline all the same, so that the program runs as with any rest.
  bool CurrentRestsUntilKey() const { return request_.UntilKey; }
  // At most one picture per this many seconds, as the program asks (0: no limit).
  double CurrentShortestFramePeriod() const { return request_.ShortestFramePeriod; }
  // The program waits for input: blocked in a wait for a key, or polling in a loop that draws
  // nothing, with no press on its way.
  bool Idle() const;
  // As Idle, and the display services count the wait as one for the user: a wait for a key,
  // or a loop that has only polled for a while.
  bool WaitsForUser() const;
  // Keys in the program's keyboard queue that it has not read yet (0 outside a wait).
  std::size_t QueuedKeys() const { return queue_ != nullptr ? queue_->Size() : 0; }

  std::uint64_t Waits() const { return waits_; }

 private:
  HeadlessDriver* driver_ = nullptr;
  double startTimeOfDay_;
  double now_ = 0;
  std::deque<Key> arriving_;
  std::uint64_t keylessPresses_ = 0;  // presses arriving with them that yield no key
  bool inWait_ = false;
  const Picture* picture_ = nullptr;
  KeyboardQueue* queue_ = nullptr;
  double wake_ = kNoDeadline;  // when the driver last asked to be consulted again
  WaitRequest request_;
  std::uint64_t waits_ = 0;
  bool recordSaid_ = false;
  std::vector<std::string> said_;
  std::vector<Said> saidKinds_;
  bool recordCues_ = false;
  std::vector<HeardCue> cues_;
  ScreenOutline outline_;
  bool recordOutlines_ = false;
  std::vector<ScreenOutline> outlines_;
};

}  // namespace ballistics

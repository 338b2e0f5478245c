// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for speech-dispatcher: it answers the SSIP text protocol on a unix socket of its
// own, as the service does, speaks nothing and records what its clients ask for, so that a test
// can hear what the desktop program would have said aloud.
//
//   SpeechRecorder recorder;
//   setenv("SPEECHD_ADDRESS", recorder.Address().c_str(), 1);  // before the program starts
//   ...
//   recorder.WaitFor([](const auto& heard) { return heard.size() >= 3; }, 30);
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ballistics::desktop {

// One request a client made: "SPEAK" with the text it sent, "CANCEL" (of its own speech,
// CANCEL SELF) and "SET" with the setting ("LANGUAGE ru", "PRIORITY message"), in the order
// they came, over all connections.
struct Heard {
  std::string Command;
  std::string Text;
  bool operator==(const Heard&) const = default;
};

// Names speech-dispatcher's client library when this machine lacks it (the program then has no
// voice to test), with a message fit for GTEST_SKIP; nothing when it is there.
std::optional<std::string> MissingSpeechClient();

class SpeechRecorder {
 public:
  // Listens on a new socket in the temporary folder. Throws std::runtime_error.
  SpeechRecorder();
  ~SpeechRecorder();
  SpeechRecorder(const SpeechRecorder&) = delete;
  SpeechRecorder& operator=(const SpeechRecorder&) = delete;

  // What SPEECHD_ADDRESS names this server by.
  std::string Address() const { return "unix_socket:" + socket_.string(); }
  // A path where no server listens, for a program that must find none.
  std::string MissingAddress() const { return "unix_socket:" + (socket_.string() + ".none"); }

  std::vector<Heard> HeardSoFar() const;
  // Waits until `done` holds for what was heard (true), or `timeoutSeconds` passed (false).
  bool WaitFor(const std::function<bool(const std::vector<Heard>&)>& done,
               double timeoutSeconds) const;
  // How many clients have connected so far.
  int Connections() const;

  // Ends as a killed server would: every connection and the socket are closed at once.
  void Die();

 private:
  void Serve();

  std::filesystem::path dir_;
  std::filesystem::path socket_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<Heard> heard_;
  int connections_ = 0;
  bool dead_ = false;
  std::thread thread_;
};

}  // namespace ballistics::desktop

#define SKIP_WITHOUT_SPEECH_CLIENT() \
  if (const auto missing = ::ballistics::desktop::MissingSpeechClient()) GTEST_SKIP() << *missing

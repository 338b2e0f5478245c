// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program on the headless backend and plays a script against it: the script's
// steps are carried out at the program's waits, where the virtual clock stands still.
#include "runner/runner.h"

#include <system_error>

#include "display/headless/headless_backend.h"
#include "display/testing/test_hooks.h"
#include "runner/script.h"
#include "shell/program.h"

namespace ballistics::runner {

namespace {

// How much of a step the log repeats.
constexpr std::size_t kLoggedCharacters = 120;

// How long `idle` and `expect-exit` let the program run before they fail.
constexpr double kStepLimitSeconds = 10 * 60.0;

// Thrown out of a wait of the program when the script is done or a step failed; it unwinds
// the screens and the program loop back to RunScript.
struct StopRun {};

class ScriptDriver : public HeadlessDriver {
 public:
  ScriptDriver(const std::vector<Step>& steps, Display& display, const RunOptions& options,
               Result& result)
      : steps_(steps), display_(display), options_(options), result_(result) {}

  // Carries out the steps that need no running program, up to the first that does.
  void BeforeStart(HeadlessBackend& backend) {
    while (current_ < steps_.size() && Instant(steps_[current_].Kind)) {
      if (!RunInstant(steps_[current_], backend)) return;
    }
  }

  double OnWait(HeadlessBackend& backend, const Picture&) override {
    if (options_.OnWait) options_.OnWait(display_);
    if (failed_) throw StopRun{};
    const double now = backend.Now();
    while (current_ < steps_.size()) {
      const Step& step = steps_[current_];
      if (Instant(step.Kind)) {
        if (!RunInstant(step, backend)) throw StopRun{};
        continue;
      }
      if (!started_) {
        started_ = true;
        stepStart_ = now;
        typed_ = 0;
      }
      switch (step.Kind) {
        case StepKind::Type:
          // As a person types: the next character once the program has read the keys before
          // it or waits for a key. The screens read one key per wait, and a wait ends only at
          // a new press, so a text pressed all at once would leave all but its first behind.
          if ((backend.QueuedKeys() == 0 || backend.Idle()) && !backend.PressPending()) {
            if (typed_ == step.Keys.size()) break;
            backend.Press(step.Keys[typed_++]);
          }
          if (now >= stepStart_ + kStepLimitSeconds) {
            Fail(step,
                 "the program did not read the typed characters within 10 minutes of "
                 "virtual time");
            throw StopRun{};
          }
          return stepStart_ + kStepLimitSeconds;
        case StepKind::Idle:
          if (backend.WaitsForUser()) break;
          if (now >= stepStart_ + kStepLimitSeconds) {
            Fail(step, "the program did not wait for input within 10 minutes of virtual time");
            throw StopRun{};
          }
          return stepStart_ + kStepLimitSeconds;
        case StepKind::Wait:
          if (now >= stepStart_ + step.Seconds) break;
          return stepStart_ + step.Seconds;
        case StepKind::ExpectExit:
          if (now >= stepStart_ + kStepLimitSeconds) {
            Fail(step, "the program did not end within 10 minutes of virtual time");
            throw StopRun{};
          }
          return stepStart_ + kStepLimitSeconds;
        default:
          break;
      }
      Pass(step);
    }
    throw StopRun{};  // every step is done
  }

  // The program has ended with `status`: an `expect-exit` in progress is settled, and the
  // snapshots after it are still taken; any other step needs a running program.
  void ProgramEnded(int status, HeadlessBackend& backend) {
    if (failed_ || current_ == steps_.size()) return;
    const Step& step = steps_[current_];
    if (step.Kind == StepKind::ExpectExit) {
      if (status != 0) {
        Fail(step, "the program ended with status " + std::to_string(status));
        return;
      }
      Pass(step);
    } else if (!Instant(step.Kind)) {
      Fail(step, "the program ended (status " + std::to_string(status) + ")");
      return;
    }
    while (current_ < steps_.size()) {
      const Step& next = steps_[current_];
      if (next.Kind != StepKind::Screen) {
        Fail(next, "the program has ended");
        return;
      }
      if (!RunInstant(next, backend)) return;
    }
  }

  // The program stopped with an error: the step in progress fails with it.
  void ProgramFailed(const std::string& message) {
    if (failed_) return;
    const std::string reason = "the program stopped: " + message;
    if (current_ < steps_.size()) {
      Fail(steps_[current_], reason);
    } else {
      ++result_.Failed;
      result_.Log.push_back("FAIL " + reason);
      failed_ = true;
    }
  }

 private:
  static bool Instant(StepKind kind) {
    return kind == StepKind::Clock || kind == StepKind::Random || kind == StepKind::Press ||
           kind == StepKind::Screen;
  }

  // Carries out one instant step; false when it failed.
  bool RunInstant(const Step& step, HeadlessBackend& backend) {
    switch (step.Kind) {
      case StepKind::Clock:  // the clock was set when the backend was made
        break;
      case StepKind::Random:
        PinRandomState(display_, step.State);
        break;
      case StepKind::Press:
        for (const Key& key : step.Keys) backend.Press(key);
        break;
      case StepKind::Screen:
        if (const std::string error = TakeScreen(step.Name, backend); !error.empty()) {
          Fail(step, error);
          return false;
        }
        break;
      default:
        break;
    }
    Pass(step);
    return true;
  }

  // Records the snapshot and writes its files; returns what went wrong, if anything.
  std::string TakeScreen(const std::string& name, HeadlessBackend& backend) {
    Snapshot snapshot = TakeSnapshot(display_);
    snapshot.Said = backend.TakeSaid();
    if (options_.OutDir) {
      std::error_code error;
      std::filesystem::create_directories(*options_.OutDir, error);
      if (error) return "cannot create " + options_.OutDir->string() + ": " + error.message();
      try {
        WritePng(snapshot, *options_.OutDir / (name + ".png"));
      } catch (const std::runtime_error& e) {
        return e.what();
      }
      const std::string text = SnapshotText(snapshot);
      const std::string textError =
          ReplaceFile(*options_.OutDir, name + ".txt", [&](std::FILE* file) {
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
          });
      if (!textError.empty()) return textError;
      const std::string saidText = SaidText(snapshot);
      const std::string saidError =
          ReplaceFile(*options_.OutDir, name + ".said", [&](std::FILE* file) {
            return std::fwrite(saidText.data(), 1, saidText.size(), file) == saidText.size();
          });
      if (!saidError.empty()) return saidError;
    }
    if (options_.KeepScreens) result_.Screens[name] = std::move(snapshot);
    return {};
  }

  void Pass(const Step& step) {
    ++result_.Passed;
    result_.Log.push_back("ok   line " + std::to_string(step.Line) + ": " +
                          Printable(step.Text, kLoggedCharacters));
    ++current_;
    started_ = false;
  }

  void Fail(const Step& step, const std::string& reason) {
    ++result_.Failed;
    result_.Log.push_back("FAIL line " + std::to_string(step.Line) + ": " +
                          Printable(step.Text, kLoggedCharacters) + ": " + reason);
    failed_ = true;
  }

  const std::vector<Step>& steps_;
  Display& display_;
  const RunOptions& options_;
  Result& result_;
  std::size_t current_ = 0;
  bool started_ = false;  // the step in progress has begun at stepStart_
  double stepStart_ = 0;
  std::size_t typed_ = 0;  // characters of the `type` in progress pressed so far
  bool failed_ = false;
};

}  // namespace

Result RunScript(std::string_view script, const RunOptions& options) {
  const std::vector<Step> steps = ParseScript(script);
  const bool clockGiven = !steps.empty() && steps.front().Kind == StepKind::Clock;
  HeadlessBackend backend(clockGiven ? steps.front().Seconds
                                     : HeadlessBackend::kDefaultStartTimeOfDay);
  Display display(backend);
  Result result;
  ScriptDriver driver(steps, display, options, result);
  backend.SetDriver(&driver);
  backend.RecordSaid(true);
  driver.BeforeStart(backend);
  if (result.Failed == 0) {
    try {
      const int status = options.Program ? options.Program(display) : RunProgram(display);
      result.Ended = true;
      result.ExitStatus = status;
    } catch (const StopRun&) {
    } catch (const ProgramEnd& end) {  // a program that leaves EndProgram's exit uncaught
      result.Ended = true;
      result.ExitStatus = end.status;
    } catch (const DisplayError& e) {
      result.Error = e.what();
      driver.ProgramFailed(result.Error);
    } catch (const std::exception& e) {
      result.Error = std::string("unexpected exception: ") + e.what();
      driver.ProgramFailed(result.Error);
    }
    if (result.Ended) driver.ProgramEnded(result.ExitStatus, backend);
  }
  backend.SetDriver(nullptr);
  result.Seconds = backend.Now();
  return result;
}

}  // namespace ballistics::runner

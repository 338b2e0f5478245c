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

std::string Shown(const std::filesystem::path& path) {
  return Printable(path.string(), std::string::npos);
}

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
  ScriptDriver(std::string_view script, Display& display, const RunOptions& options, Result& result)
      : reader_(script), display_(display), options_(options), result_(result) {
    step_ = reader_.Next();
  }

  // Carries out the steps that need no running program, up to the first that does.
  void BeforeStart(HeadlessBackend& backend) {
    while (step_ && Instant(step_->Kind)) {
      if (!RunInstant(*step_, backend)) return;
    }
  }

  double OnWait(HeadlessBackend& backend, const Picture&) override {
    if (options_.OnWait) options_.OnWait(display_);
    if (failed_) throw StopRun{};
    const double now = backend.Now();
    while (step_) {
      const Step& step = *step_;
      if (Instant(step.Kind)) {
        if (!RunInstant(step, backend)) throw StopRun{};
        continue;
      }
      if (!started_) {
        started_ = true;
        stepStart_ = now;
        if (step.Kind == StepKind::Type) typing_.emplace(step);
      }
      switch (step.Kind) {
        case StepKind::Type:
          // As a person types: the next character once the program has read the keys before
          // it or waits for a key. The screens read one key per wait, and a wait ends only at
          // a new press, so a text pressed all at once would leave all but its first behind.
          if ((backend.QueuedKeys() == 0 || backend.Idle()) && !backend.PressPending()) {
            const std::optional<Key> key = typing_->Next();
            if (!key) break;
            backend.Press(*key);
          }
          if (now >= stepStart_ + kStepLimitSeconds) {
            Fail(step,
                 "the program did not read the typed characters within 10 minutes of "
                 "virtual time");
            throw StopRun{};
          }
          return Until(step, stepStart_ + kStepLimitSeconds, now);
        case StepKind::Idle:
          if (backend.WaitsForUser()) break;
          if (now >= stepStart_ + kStepLimitSeconds) {
            Fail(step, "the program did not wait for input within 10 minutes of virtual time");
            throw StopRun{};
          }
          return Until(step, stepStart_ + kStepLimitSeconds, now);
        case StepKind::Wait:
          if (now >= stepStart_ + step.Seconds) break;
          return Until(step, stepStart_ + step.Seconds, now);
        case StepKind::ExpectExit:
          if (now >= stepStart_ + kStepLimitSeconds) {
            Fail(step, "the program did not end within 10 minutes of virtual time");
            throw StopRun{};
          }
          return Until(step, stepStart_ + kStepLimitSeconds, now);
        default:
          break;
      }
      if (!Pass(step)) throw StopRun{};
    }
    throw StopRun{};  // every step is done
  }

  // The program has ended with `status`: an `expect-exit` in progress is settled, and the
  // snapshots after it are still taken; any other step needs a running program.
  void ProgramEnded(int status, HeadlessBackend& backend) {
    if (failed_ || !step_) return;
    const Step& step = *step_;
    if (step.Kind == StepKind::ExpectExit) {
      if (status != 0) {
        Fail(step, "the program ended with status " + std::to_string(status));
        return;
      }
      if (!Pass(step)) return;
    } else if (!Instant(step.Kind)) {
      Fail(step, "the program ended (status " + std::to_string(status) + ")");
      return;
    }
    while (step_) {
      if (step_->Kind != StepKind::Screen) {
        Fail(*step_, "the program has ended");
        return;
      }
      if (!RunInstant(*step_, backend)) return;
    }
  }

  // The program stopped with an error: the step in progress fails with it.
  void ProgramFailed(const std::string& message) {
    if (failed_) return;
    const std::string reason = "the program stopped: " + message;
    if (step_) {
      Fail(*step_, reason);
    } else {
      ++result_.Failed;
      Log("FAIL " + reason);
      failed_ = true;
    }
  }

 private:
  static bool Instant(StepKind kind) {
    return kind == StepKind::Clock || kind == StepKind::Random || kind == StepKind::Press ||
           kind == StepKind::Screen;
  }

  // When the program's wait is to end for a step that lasts until `end`: at the end of the
  // run's virtual time, should that come first; once it has come, the step fails.
  double Until(const Step& step, double end, double now) {
    if (end <= kRunSeconds) return end;
    if (now < kRunSeconds) return kRunSeconds;
    Fail(step, "the run has used up its " + std::to_string(static_cast<int>(kRunSeconds)) +
                   " s of virtual time");
    throw StopRun{};
  }

  // Carries out one instant step; false when it failed or its line could not be logged.
  bool RunInstant(const Step& step, HeadlessBackend& backend) {
    switch (step.Kind) {
      case StepKind::Clock:  // the clock was set when the backend was made
        break;
      case StepKind::Random:
        PinRandomState(display_, step.State);
        break;
      case StepKind::Press:
        for (KeyReader keys(step); const std::optional<Key> key = keys.Next();) {
          backend.Press(*key);
        }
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
    return Pass(step);
  }

  // Records the snapshot and writes its files, all four or none; returns what went wrong,
  // if anything.
  std::string TakeScreen(std::string_view name, HeadlessBackend& backend) {
    Snapshot snapshot = TakeSnapshot(display_);
    snapshot.Said = backend.TakeSaid();
    snapshot.Cues = backend.TakeCues();
    snapshot.Outline = backend.CurrentOutline();
    if (options_.OutDir) {
      std::error_code error;
      std::filesystem::create_directories(*options_.OutDir, error);
      if (error) return "cannot create " + Shown(*options_.OutDir) + " (" + error.message() + ")";
      std::string written = WriteSnapshot(snapshot, *options_.OutDir, std::string(name));
      if (!written.empty()) return written;
    }
    if (options_.KeepScreens) result_.Screens[std::string(name)] = std::move(snapshot);
    return {};
  }

  // Logs the step and moves on to the next; false when the log could not be written.
  bool Pass(const Step& step) {
    ++result_.Passed;
    Log("ok   line " + std::to_string(step.Line) + ": " + Printable(step.Text, kLoggedCharacters));
    step_ = reader_.Next();
    started_ = false;
    typing_.reset();
    return !failed_;
  }

  void Fail(const Step& step, const std::string& reason) {
    ++result_.Failed;
    Log("FAIL line " + std::to_string(step.Line) + ": " + Printable(step.Text, kLoggedCharacters) +
        ": " + reason);
    failed_ = true;
  }

  // A log that cannot be written ends the run: nobody would learn how it went.
  void Log(std::string line) {
    if (!options_.OnLog) {
      result_.Log.push_back(std::move(line));
    } else if (!options_.OnLog(line)) {
      failed_ = true;
    }
  }

  ScriptReader reader_;
  Display& display_;
  const RunOptions& options_;
  Result& result_;
  std::optional<Step> step_;  // the step in progress; none when the script is done
  bool started_ = false;      // the step in progress has begun at stepStart_
  double stepStart_ = 0;
  std::optional<KeyReader> typing_;  // the characters of the `type` in progress still to press
  bool failed_ = false;
};

}  // namespace

Result RunScript(std::string_view script, const RunOptions& options) {
  CheckScript(script);
  ScriptReader first(script);
  const std::optional<Step> clock = first.Next();
  HeadlessBackend backend(clock && clock->Kind == StepKind::Clock
                              ? clock->Seconds
                              : HeadlessBackend::kDefaultStartTimeOfDay);
  Display display(backend);
  Result result;
  ScriptDriver driver(script, display, options, result);
  backend.SetDriver(&driver);
  backend.RecordSaid(true);
  // A cue a frame adds up over an hour of flight: they are kept only where they go somewhere.
  backend.RecordCues(options.OutDir.has_value() || options.KeepScreens);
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

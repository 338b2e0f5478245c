// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program on the headless backend and plays a script against it: the script's
// steps are carried out at the program's waits, where the virtual clock stands still.
#include "runner/runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "display/headless/headless_backend.h"
#include "display/spoken.h"
#include "display/testing/test_hooks.h"
#include "runner/files.h"
#include "runner/script.h"
#include "shell/program.h"

namespace ballistics::runner {

namespace {

// How much of a step the log repeats.
constexpr std::size_t kLoggedCharacters = 120;

// How long `idle` and `expect-exit` let the program run before they fail.
constexpr double kStepLimitSeconds = 10 * 60.0;

// What the program says, or the sound cues it gives, until the next snapshot, written line by
// line as it comes to a scratch file of the out folder: a script that says a great deal, or
// flies for an hour, takes no more memory than one that says nothing.
class LineSpool {
 public:
  explicit LineSpool(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~LineSpool() { Clear(); }
  LineSpool(const LineSpool&) = delete;
  LineSpool& operator=(const LineSpool&) = delete;

  void Add(const std::vector<std::string>& lines) {
    for (const std::string& sentence : lines) {
      if (!error_.empty()) return;
      if (file_ == nullptr && (file_ = OpenScratchFile(folder_, error_)) == nullptr) return;
      errno = 0;
      if (std::fwrite(sentence.data(), 1, sentence.size(), file_) != sentence.size() ||
          std::fputc('\n', file_) == EOF) {
        error_ = std::strerror(errno != 0 ? errno : EIO);
      }
    }
  }

  // The cues heard since the last call, each as its line.
  void Add(const std::vector<HeardCue>& cues) {
    std::vector<std::string> lines;
    lines.reserve(cues.size());
    for (const HeardCue& heard : cues) lines.push_back(CueLine(heard.At, heard.Cue));
    Add(lines);
  }

  // Why the lines could not be kept; "" when they were.
  const std::string& Error() const { return error_; }

  // Copies the lines into `out`; false when it cannot.
  bool CopyTo(std::FILE* out) const {
    if (file_ == nullptr) return true;
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    char chunk[65536];
    for (;;) {
      const std::size_t got = std::fread(chunk, 1, sizeof chunk, file_);
      if (got == 0) return std::ferror(file_) == 0;
      if (std::fwrite(chunk, 1, got, out) != got) return false;
    }
  }

  // The lines are done with; the file goes away.
  void Clear() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    error_.clear();
  }

 private:
  std::filesystem::path folder_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Thrown out of a wait of the program when the script is done or a step failed; it unwinds
// the screens and the program loop back to RunScript.
struct StopRun {};

class ScriptDriver : public HeadlessDriver {
 public:
  ScriptDriver(std::string_view script, Display& display, const RunOptions& options, Result& result)
      : reader_(script), display_(display), options_(options), result_(result) {
    step_ = reader_.Next();
    if (options_.OutDir && !options_.KeepScreens) {
      spool_.emplace(*options_.OutDir);
      cueSpool_.emplace(*options_.OutDir);
    }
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
    if (spool_) spool_->Add(backend.TakeSaid());
    if (cueSpool_) cueSpool_->Add(backend.TakeCues());
    const double now = backend.Now();
    now_ = now;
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
        if (step.Kind == StepKind::Wait) {
          waitEnd_ = {mark_.Origin, mark_.Nanoseconds + step.Nanoseconds};
        }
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
        case StepKind::Wait: {
          const double end = At(waitEnd_);
          if (now >= end) break;
          return Until(step, end, now);
        }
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
    now_ = backend.Now();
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
  // A moment of the run: a time the clock was seen at, and the waits after it, exactly.
  struct Mark {
    double Origin = 0;
    std::int64_t Nanoseconds = 0;
  };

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
    if (spool_) {
      spool_->Add(backend.TakeSaid());
      cueSpool_->Add(backend.TakeCues());
    } else {
      for (auto& [text, kind] : backend.TakeSaidWithKinds()) {
        snapshot.Said.push_back(std::move(text));
        snapshot.SaidKinds.push_back(kind);
      }
      snapshot.Cues = backend.TakeCues();
    }
    snapshot.Outline = backend.CurrentOutline();
    if (options_.OutDir) {
      std::error_code error;
      std::filesystem::create_directories(*options_.OutDir, error);
      if (error) return "cannot create " + Shown(*options_.OutDir) + " (" + ErrorText(error) + ")";
      for (const auto& [spool, extension] : {std::pair{&spool_, ".said"}, {&cueSpool_, ".cues"}}) {
        if (*spool && !(*spool)->Error().empty()) {
          return "cannot write " + Shown(*options_.OutDir / (std::string(name) + extension)) +
                 " (" + (*spool)->Error() + ")";
        }
      }
      std::function<bool(std::FILE*)> said;
      std::function<bool(std::FILE*)> cues;
      if (spool_) {
        said = [this](std::FILE* file) { return spool_->CopyTo(file); };
        cues = [this](std::FILE* file) { return cueSpool_->CopyTo(file); };
      }
      std::string written =
          WriteSnapshot(snapshot, *options_.OutDir, std::string(name), said, cues);
      if (spool_) {
        spool_->Clear();
        cueSpool_->Clear();
      }
      if (!written.empty()) return written;
    }
    if (options_.KeepScreens) result_.Screens[std::string(name)] = std::move(snapshot);
    return {};
  }

  // The moment `mark` stands for, in the clock's seconds.
  double At(const Mark& mark) const {
    return mark.Origin + static_cast<double>(mark.Nanoseconds) / kNanosecondsPerSecond;
  }

  // Logs the step and moves on to the next; false when the log could not be written.
  bool Pass(const Step& step) {
    // Where the next step starts: a wait ends when it is due, however much later the program
    // looked at the clock, so that waits in a row add up exactly as the script's check counts
    // them; a step that waits for the program ends when it is seen to; the instant steps take
    // no time.
    if (step.Kind == StepKind::Wait) {
      mark_ = waitEnd_;
    } else if (!Instant(step.Kind)) {
      mark_ = {now_, 0};
    }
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
  double now_ = 0;                     // the clock at the program's wait being served
  Mark mark_;                          // where the step in progress started, for a wait
  Mark waitEnd_;                       // when the wait in progress is due
  std::optional<KeyReader> typing_;    // the characters of the `type` in progress still to press
  std::optional<LineSpool> spool_;     // what is said, when the screens are written and not kept
  std::optional<LineSpool> cueSpool_;  // the sound cues, likewise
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
  // What is said and heard goes only into snapshots: none are kept or written, none is kept.
  backend.RecordSaid(options.KeepScreens || options.OutDir.has_value());
  backend.RecordCues(options.KeepScreens || options.OutDir.has_value());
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

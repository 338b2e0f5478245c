// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pictured runs in the scripted runner, in virtual time: the whole demonstration, one
// practice pass (s = 1273) and one game shot. Virtual time jumps over every pause, so the wall
// time is the pure drawing cost; it is given per frame and as a share of the run's real
// duration (its pauses). A first, watched run counts the frames and checks with the counting
// operator new that no frame allocates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "display/headless/headless_backend.h"
#include "display/testing/test_hooks.h"
#include "game/game.h"
#include "runner/runner.h"
#include "runs/demonstration.h"
#include "runs/practice_run.h"
#include "scene/scene.h"

namespace ballistics::bench {
namespace {

// What a watched run did between its frames. A frame ends with its pause; the interval of a
// frame runs from the start of its pause to the start of the next frame's pause, so it holds
// the pause and the next frame's drawing. Where the pause changes from one interval to the
// next, a new phase has begun: that interval also holds what the run does between phases
// (its row-1 texts, the wipes). Every other interval is pure frame work and must not allocate.
class FrameWatch {
 public:
  FrameWatch() { intervals_.reserve(1 << 16); }

  void OnWait(Display& display) {
    auto& backend = static_cast<HeadlessBackend&>(display.GetBackend());
    if (backend.Waits() == lastWait_) return;  // the same wait, asked again
    lastWait_ = backend.Waits();
    const WaitKind kind = backend.CurrentWait();
    if (kind == WaitKind::KeyPress) {
      // A wait for the user starts the pauses afresh, as the display services do.
      waitedForKey_ = true;
      lastDeadline_ = backend.Now();
    } else if (kind == WaitKind::Pause) {
      const bool afterPoll = lastKind_ == WaitKind::Poll || lastKind_ == WaitKind::IdlePoll;
      if (afterPoll) StartFrame();
      const double now = backend.Now();
      const double from = lastDeadline_ < now - kLongestCaughtUpStall ? now : lastDeadline_;
      pauses_ += backend.CurrentDeadline() - from;
      lastDeadline_ = backend.CurrentDeadline();
    }
    lastKind_ = kind;
  }

  // Sorts the intervals once the run has ended.
  void Finish() {
    for (std::size_t i = 0; i + 1 < intervals_.size(); ++i) {
      const Interval& interval = intervals_[i];
      const bool phaseEnds = std::abs(interval.Pauses - intervals_[i + 1].Pauses) > 1e-9;
      if (phaseEnds || interval.WaitedForKey) {
        ++PhaseChanges;
        PhaseChangeAllocations += interval.Allocations;
      } else {
        ++FrameIntervals;
        FrameAllocations += interval.Allocations;
      }
    }
  }

  int Frames = 0;
  int FrameIntervals = 0;
  std::uint64_t FrameAllocations = 0;
  int PhaseChanges = 0;
  std::uint64_t PhaseChangeAllocations = 0;

 private:
  struct Interval {
    double Pauses;
    std::uint64_t Allocations;
    bool WaitedForKey;
  };

  void StartFrame() {
    const std::uint64_t now = Allocations();
    if (Frames > 0) intervals_.push_back(Interval{pauses_, now - startAllocations_, waitedForKey_});
    ++Frames;
    pauses_ = 0;
    waitedForKey_ = false;
    startAllocations_ = Allocations();
  }

  std::vector<Interval> intervals_;
  std::uint64_t lastWait_ = 0;
  WaitKind lastKind_ = WaitKind::KeyPress;
  double lastDeadline_ = 0;
  double pauses_ = 0;
  bool waitedForKey_ = false;
  std::uint64_t startAllocations_ = 0;
};

struct Run {
  std::string Script;
  std::function<int(Display&)> Program;
};

// The generator is pinned, so every run draws the same scene.
constexpr const char* kPinned = "random 4660\n";

Run Demonstration() {
  return Run{std::string(kPinned) + "idle\n",  // to the prompt after the pass
             [](Display& display) {
               RunDemonstration(display);
               return 0;
             }};
}

Run PracticePass() {
  // The digits are typed at the entry's waits for a key; after Enter the pass runs to its
  // prompt.
  return Run{std::string(kPinned) + "idle\ntype \"1273\"\npress Enter\nidle\n",
             [](Display& display) {
               RunPracticeRun(display);
               return 0;
             }};
}

Run GameShot() {
  // Space leaves the introduction and starts the level flight; the level flight takes one
  // queued key per frame, so 148 ignored keys before the second space start the dive at
  // P = 150. The keys are all handed over at once while the game waits to start, so the
  // script's own work never falls inside a frame.
  std::string keys = "press Space";
  for (int i = 0; i < 148; ++i) keys += " 'x'";
  keys += " Space\n";
  return Run{std::string(kPinned) + "idle\npress Space\nidle\n" + keys + "idle\n",
             [](Display& display) {
               PlayGame(display);
               return 0;
             }};
}

void BM_Run(benchmark::State& state, const Run& run) {
  FrameWatch watch;
  runner::RunOptions watched;
  watched.Program = run.Program;
  watched.OnWait = [&watch](Display& display) { watch.OnWait(display); };
  const runner::Result first = runner::RunScript(run.Script, watched);
  watch.Finish();
  if (first.Failed != 0 || !first.Error.empty()) {
    state.SkipWithError(("the script failed: " + first.Log.back()).c_str());
    return;
  }

  runner::RunOptions options;
  options.Program = run.Program;
  double wall = 0;
  double virtualSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const runner::Result result = runner::RunScript(run.Script, options);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    wall += seconds;
    virtualSeconds += result.Seconds;
    benchmark::DoNotOptimize(result.Passed);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["frames"] = watch.Frames;
  state.counters["frame_us"] = wall / iterations / watch.Frames * 1e6;
  state.counters["virtual_s"] = virtualSeconds / iterations;
  state.counters["drawing_%"] = wall / virtualSeconds * 100;
  state.counters["frame_allocs"] = static_cast<double>(watch.FrameAllocations);
  state.counters["frame_intervals"] = watch.FrameIntervals;
  state.counters["phase_allocs"] = static_cast<double>(watch.PhaseChangeAllocations);
  state.counters["phase_changes"] = watch.PhaseChanges;
  if (watch.FrameAllocations != 0) state.SkipWithError("frames allocated");
}
BENCHMARK_CAPTURE(BM_Run, Demonstration, Demonstration())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, PracticePass, PracticePass())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, GameShot, GameShot())->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The drawings a run is made of ---------------------------------------------------------

struct Surface {
  HeadlessBackend backend;
  Display display{backend};
  Surface() { display.SetMode(GraphicsMode); }
};

// The landscape on a cleared screen, beside clearing the screen alone.
void BM_DrawScene(benchmark::State& state) {
  Surface surface;
  Display& display = surface.display;
  const Timed subject{"DrawScene",
                      [&display] {
                        display.ClearScreen();
                        PinRandomState(display, 4660);
                      },
                      [&display] { DrawScene(display, 400, 80); }};
  const std::vector<Timed> baselines{
      Timed{"clear", nullptr, [&display] { display.ClearScreen(); }}};
  Compare(state, 1, 0, subject, baselines);
}
BENCHMARK(BM_DrawScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

enum class Plane { Level, LevelDoubleTrail, Diving };

// One plane drawing per frame, one pixel further right each time, across a clear sky.
void BM_PlaneFrame(benchmark::State& state) {
  const auto which = static_cast<Plane>(state.range(0));
  constexpr int kFrames = 600;
  Surface surface;
  Display& display = surface.display;
  const Timed subject{"plane",
                      [&display] {
                        display.ClearScreen();
                        display.FillBox(0, 0, 639, 439, kSkyColour);
                      },
                      [&display, which] {
                        for (int i = 0; i < kFrames; ++i) {
                          const auto x = static_cast<float>(i - 10);
                          switch (which) {
                            case Plane::Level:
                              DrawLevelPlane(display, x, 14);
                              break;
                            case Plane::LevelDoubleTrail:
                              DrawLevelPlane(display, x, 29.5f, 2);
                              break;
                            case Plane::Diving:
                              DrawDivingPlane(display, x, 4 + 0.5f * static_cast<float>(i % 31));
                              break;
                          }
                        }
                      }};
  Compare(state, kFrames, 0, subject, {});
}
BENCHMARK(BM_PlaneFrame)
    ->ArgName("plane")
    ->Arg(static_cast<int>(Plane::Level))
    ->Arg(static_cast<int>(Plane::LevelDoubleTrail))
    ->Arg(static_cast<int>(Plane::Diving))
    ->UseManualTime();

}  // namespace
}  // namespace ballistics::bench

BENCHMARK_MAIN();

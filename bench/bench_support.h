// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Timing an operation beside its baselines: in every iteration each one is prepared
// (untimed) and then timed in turn, so that a busy machine slows them alike and the ratio
// of their totals stays meaningful. The reported time is the subject's, per operation.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ballistics::bench {

struct Timed {
  std::string Name;
  std::function<void()> Prepare;  // untimed; may be empty
  std::function<void()> Run;      // runs the operation `reps` times (see Compare)
};

inline double SecondsOf(const Timed& timed) {
  if (timed.Prepare) timed.Prepare();
  benchmark::ClobberMemory();
  const auto start = std::chrono::steady_clock::now();
  timed.Run();
  benchmark::ClobberMemory();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

// Times `subject` and each baseline once per iteration. Every Run performs `reps`
// operations, so an iteration's time is that of the whole batch; the counters give "op_ns"
// (the subject's time per operation) and, for each baseline B, "B_ns" (its time per
// operation) and "x_B" (subject / B). `bytesPerOp` feeds the throughput column.
inline void Compare(benchmark::State& state, int reps, long long bytesPerOp, const Timed& subject,
                    const std::vector<Timed>& baselines) {
  double subjectTotal = 0;
  std::vector<double> baselineTotals(baselines.size(), 0.0);
  for (auto _ : state) {
    const double seconds = SecondsOf(subject);
    subjectTotal += seconds;
    state.SetIterationTime(seconds);
    for (std::size_t i = 0; i < baselines.size(); ++i) baselineTotals[i] += SecondsOf(baselines[i]);
  }
  const double operations = static_cast<double>(state.iterations()) * reps;
  state.counters["op_ns"] = subjectTotal / operations * 1e9;
  for (std::size_t i = 0; i < baselines.size(); ++i) {
    state.counters[baselines[i].Name + "_ns"] = baselineTotals[i] / operations * 1e9;
    state.counters["x_" + baselines[i].Name] =
        baselineTotals[i] > 0 ? subjectTotal / baselineTotals[i] : 0.0;
  }
  if (bytesPerOp > 0) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * reps * bytesPerOp);
  }
}

}  // namespace ballistics::bench

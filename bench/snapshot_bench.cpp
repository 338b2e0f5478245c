// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a further `screen NAME` of the scripted runner costs: its files written as the runner
// writes them (the PNG, the text grid and what was said, each under a name of its own, then
// renamed over NAME.png, NAME.txt and NAME.said). Beside it, a plain copy of the same three
// files' bytes. Each screen is a picture the program
// shows: the title's rings, the menu, the solution sheet (text mode) and the demonstration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "runner/runner.h"
#include "support/files.h"
#include "support/scripts.h"

namespace ballistics::bench {
namespace {

namespace fs = std::filesystem;

const runner::Result& Screens() {
  static const runner::Result result =
      runner::RunScript(ballistics::testing::kTitleToDemonstration);
  return result;
}

using ballistics::testing::ReadFile;

bool CopyTo(const fs::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

void BM_Snapshot(benchmark::State& state, const char* name) {
  const runner::Snapshot& snapshot = Screens().Screens.at(name);
  const fs::path dir =
      fs::temp_directory_path() / ("ballistics-bench-snapshot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bool ok = true;
  const Timed subject{
      "snapshot", {}, [&] { ok = runner::WriteSnapshot(snapshot, dir, name).empty() && ok; }};
  // Prime the files the copy writes.
  subject.Run();
  const std::string png = ReadFile(dir / (std::string(name) + ".png"));
  const std::string text = ReadFile(dir / (std::string(name) + ".txt"));
  const std::string said = ReadFile(dir / (std::string(name) + ".said"));
  const Timed copy{"copy", {}, [&] {
                     ok = CopyTo(dir / "copy.png", png) && ok;
                     ok = CopyTo(dir / "copy.txt", text) && ok;
                     ok = CopyTo(dir / "copy.said", said) && ok;
                   }};
  Compare(state, 1, 0, subject, {copy});
  state.counters["png_bytes"] = static_cast<double>(png.size());
  if (!ok) state.SkipWithError("a snapshot file could not be written");
  fs::remove_all(dir);
}

BENCHMARK_CAPTURE(BM_Snapshot, Title, "title")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Snapshot, Menu, "menu")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Snapshot, SolutionSheet, "solution")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Snapshot, Demonstration, "demonstration")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ballistics::bench

BENCHMARK_MAIN();

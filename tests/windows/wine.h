// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Windows programs (cross-built by scripts/windows into build/windows) run under wine:
// where they are, whether wine and they are there, and one wine prefix for all the tests of
// the programs' architecture (64- or 32-bit, read from the programs), made once in the build
// folder.
//
//   SKIP_WITHOUT_WINE({"ballistics-run.exe"});
//   windows::PrepareWine();
//   desktop::RunTool(windows::UnderWine("ballistics-run.exe", {...}), "", 120);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ballistics::windows {

// A cross-built program of build/windows (or of the folder BALLISTICS_WINDOWS_BUILD names:
// build/windows-i686 for the 32-bit programs).
std::filesystem::path WindowsProgram(const std::string& name);

// Names what the wine tests lack here (wine, or one of the cross-built `programs`), with a
// message fit for GTEST_SKIP; nothing when all are there.
std::optional<std::string> MissingWine(const std::vector<std::string>& programs);

// Points this process and its children at the tests' wine prefix for the programs'
// architecture and makes the prefix the first time (without a display: wineboot, no Mono
// and no Gecko), under a lock, so tests running side by side share it. Throws
// std::runtime_error.
void PrepareWine();

// Ends every process of the tests' wine prefix (the program, wine's own services), so the
// next test starts on a fresh virtual screen.
void StopWine();

// The command that runs the cross-built `program` with `arguments` under wine.
std::vector<std::string> UnderWine(const std::string& program,
                                   const std::vector<std::string>& arguments = {});

// How a path of this machine reads to a program under wine (its drive Z: is the root).
std::string WinePath(const std::filesystem::path& path);

}  // namespace ballistics::windows

// Skips a test when wine or one of the cross-built programs is missing.
#define SKIP_WITHOUT_WINE(...) \
  if (const auto missing = ::ballistics::windows::MissingWine(__VA_ARGS__)) GTEST_SKIP() << *missing

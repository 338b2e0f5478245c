// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the runner's files do the same on every system: how paths are shown, and the names of
// the temporary files a run that ended from outside leaves behind.
#include "runner/files.h"

#include <system_error>

#include "runner/script.h"  // Printable

namespace ballistics::runner {

std::string Shown(const std::filesystem::path& path) {
  return Printable(PathText(path), std::string::npos);
}

std::string AnotherRun(const std::filesystem::path& folder) {
  return "another run is writing its snapshots in " + Shown(folder) +
         "; wait for it to end, or give another --out";
}

std::optional<unsigned long> TemporaryFileRun(std::string_view name) {
  // "." NAME "." PROCESS "-" NUMBER ".tmp", and ".old" after it for a target moved aside.
  if (name.ends_with(".old")) name.remove_suffix(4);
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
  name.remove_suffix(4);
  const std::size_t dash = name.rfind('-');
  const std::size_t dot = name.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0) {
    return std::nullopt;
  }
  const std::string_view number = name.substr(dash + 1);
  const std::string_view process = name.substr(dot + 1, dash - dot - 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(number) || !digits(process) || process.size() > 10) return std::nullopt;
  unsigned long value = 0;
  for (const char c : process) value = value * 10 + static_cast<unsigned long>(c - '0');
  return value;
}

int RemoveFilesOfEndedRuns(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::optional<unsigned long> run = TemporaryFileRun(PathText(entry->path().filename()));
    if (!run || RunIsAlive(*run)) continue;
    std::error_code ignored;
    if (std::filesystem::is_directory(entry->symlink_status(ignored))) continue;
    removed += std::filesystem::remove(entry->path(), ignored) ? 1 : 0;
  }
  return removed;
}

}  // namespace ballistics::runner

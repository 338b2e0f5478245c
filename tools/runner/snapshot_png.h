// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A snapshot's picture as an indexed PNG with the 16-colour palette, and back.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "runner/snapshot.h"

namespace ballistics::runner {

// "" when the snapshot's picture can be written as a PNG, else why not: it holds no picture, or
// a colour outside the palette.
std::string PngProblem(const Snapshot& snapshot);
// An indexed PNG with the 16-colour palette; its pixel values are the colour numbers. False
// when it cannot be written, or the snapshot holds no picture or a colour outside the palette.
bool WritePng(const Snapshot& snapshot, std::FILE* file);
// The same, written as ReplaceFile writes. Throws std::runtime_error saying what went wrong.
void WritePng(const Snapshot& snapshot, const std::filesystem::path& path);
// Pixels of a PNG as colour indices (Rows stay empty; Mode is TextMode for a 640x400
// picture, GraphicsMode otherwise). Empty when the file cannot be read or holds a colour
// outside the palette.
std::optional<Snapshot> ReadPng(const std::filesystem::path& path);

}  // namespace ballistics::runner

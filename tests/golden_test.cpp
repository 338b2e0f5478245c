// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pictures against golden files: each tests/golden/NAME.script is played by the
// scripted runner and its picture and text grid must equal tests/golden/NAME.png and
// NAME.txt exactly. On a difference the test says how many pixels differ and writes
// golden-diff/NAME.png (differing pixels light red, the rest dark grey) and NAME.actual.png
// under the build folder. scripts/update-golden writes the golden files anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runner/snapshot_png.h"
#include "support/files.h"
#include "support/scripts.h"

namespace ballistics {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = BALLISTICS_SOURCE_DIR "/tests/golden";

using ballistics::testing::ReadFile;

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, PictureAndTextEqualTheGoldenFiles) {
  const std::string& name = GetParam();
  const fs::path out = fs::temp_directory_path() / ("ballistics_golden_" + name);
  fs::remove_all(out);
  fs::create_directories(out);
  runner::RunOptions options;
  options.OutDir = out;
  const runner::Result result = runner::RunScript(ReadFile(kGolden / (name + ".script")), options);
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);

  const std::optional<runner::Snapshot> expected = runner::ReadPng(kGolden / (name + ".png"));
  const std::optional<runner::Snapshot> actual = runner::ReadPng(out / (name + ".png"));
  ASSERT_TRUE(expected.has_value()) << "no golden picture " << name << ".png";
  ASSERT_TRUE(actual.has_value());
  EXPECT_EQ(ReadFile(out / (name + ".txt")), ReadFile(kGolden / (name + ".txt")));

  ASSERT_EQ(actual->Width, expected->Width);
  ASSERT_EQ(actual->Height, expected->Height);
  runner::Snapshot diff = *actual;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < diff.Pixels.size(); ++i) {
    const bool same = actual->Pixels[i] == expected->Pixels[i];
    differing += same ? 0 : 1;
    diff.Pixels[i] = same ? (actual->Pixels[i] == 0 ? 0 : 8) : 12;
  }
  if (differing != 0) {
    const fs::path diffs = fs::path(BALLISTICS_BINARY_DIR) / "golden-diff";
    fs::create_directories(diffs);
    runner::WritePng(diff, diffs / (name + ".png"));
    fs::copy_file(out / (name + ".png"), diffs / (name + ".actual.png"),
                  fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(differing, 0u) << differing << " pixels differ from tests/golden/" << name
                           << ".png; see golden-diff/" << name << ".png in the build folder";
  fs::remove_all(out);
}

// Every script in the folder is compared, as scripts/update-golden writes every one of them.
std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kGolden)) {
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Screens, Golden, ::testing::ValuesIn(GoldenNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ballistics

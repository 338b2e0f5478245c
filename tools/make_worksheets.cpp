// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the pupils' worksheet and the teacher's answer key as printable HTML,
// <dir>/worksheet-ru.html and <dir>/answers-ru.html (cmake/teaching_docs.cmake prints them to
// PDF), and the page that checks the pupils' answers to the variants, <dir>/variants.html.
//
//   make_worksheets OUTPUT_DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "worksheets/worksheets.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "make_worksheets: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_worksheets OUTPUT_DIR\n";
    return 2;
  }
  namespace worksheets = ballistics::worksheets;
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "make_worksheets: cannot create " << dir.string() << ": " << error.message()
              << "\n";
    return 1;
  }
  const auto variants = worksheets::Variants();
  const worksheets::ProgramLimits limits = worksheets::MeasureProgramLimits();
  const bool written =
      WriteFile(dir / "worksheet-ru.html",
                worksheets::WorksheetHtml(worksheets::ProgramStatement(), variants)) &&
      WriteFile(dir / "answers-ru.html", worksheets::AnswersHtml(variants, limits)) &&
      WriteFile(dir / "variants.html", worksheets::CheckerHtml(variants));
  return written ? 0 : 1;
}

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The teachers' guide against the program: every distance of its table of typical wrong
// answers is worked out anew from the physics and typed into the practice run, whose answer
// must be the one the table states; the problem is quoted as the screen shows it; and the
// figures the guide quotes are computed again here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runs/practice_run.h"
#include "scene/physics/problem.h"
#include "shell/information_pages.h"
#include "support/demonstration_times.h"
#include "support/files.h"
#include "support/scripts.h"

namespace ballistics {
namespace {

namespace fs = std::filesystem;

using ballistics::testing::ReadFile;

const std::string kGuide = ReadFile(BALLISTICS_SOURCE_DIR "/docs/teachers-guide-ru.md");

// The lines between "<!-- name -->" and "<!-- /name -->".
std::vector<std::string> MarkedLines(const std::string& name) {
  const std::string open = "<!-- " + name + " -->\n";
  const std::string close = "<!-- /" + name + " -->";
  const std::size_t begin = kGuide.find(open);
  const std::size_t end = kGuide.find(close);
  std::vector<std::string> lines;
  if (begin == std::string::npos || end == std::string::npos || end < begin) {
    ADD_FAILURE() << "the guide has no part marked " << name;
    return lines;
  }
  std::istringstream in(kGuide.substr(begin + open.size(), end - begin - open.size()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of a Markdown table, without its header and separator rows.
std::vector<std::vector<std::string>> TableRows(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> cells;
    std::istringstream in(lines[i].substr(1));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(Trim(cell));
    rows.push_back(cells);
  }
  return rows;
}

// The guide's text with every run of white space as one space, as it reads.
std::string Flowing(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}
const std::string kGuideText = Flowing(kGuide);

// A number as the guide writes it: a decimal comma, and the thousands apart from 10 000 on.
std::string Ru(double value, int decimals = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::abs(value));
  std::string text = buffer;
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = ',';
  const std::size_t whole = point == std::string::npos ? text.size() : point;
  if (whole > 4) {
    for (std::size_t at = whole; at > 3; at -= 3) text.insert(at - 3, " ");
  }
  return (value < 0 ? "−" : "") + text;
}

void ExpectQuoted(const std::string& phrase) {
  EXPECT_NE(kGuideText.find(phrase), std::string::npos) << "the guide should say: " << phrase;
}

// Row 1 of the practice run once the keys have been typed (and the run waits again), with
// the generator at `seed`.
std::string PracticeRowAfter(const std::string& keys, int seed) {
  runner::RunOptions options;
  options.Program = [](Display& display) {
    RunPracticeRun(display);
    return 0;
  };
  const runner::Result result = runner::RunScript(
      "random " + std::to_string(seed) + "\nidle\n" + keys + "\nidle\nscreen end\n", options);
  EXPECT_EQ(result.Failed, 0) << testing::LogOf(result);
  return result.Screens.count("end") ? result.Screens.at("end").Row(1) : "";
}

std::string VerdictFor(long metres, int seed) {
  return PracticeRowAfter("type \"" + std::to_string(metres) + "\"\npress Enter", seed);
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The problem with 700 km/h converted exactly, as a pupil works it out.
Givens ExactProblem() {
  Givens givens = kProblem;
  givens.Speed = givens.SpeedKmh * 1000 / 3600;
  return givens;
}

// The givens with one of them changed.
Givens Changed(Givens givens, const std::function<void(Givens&)>& change) {
  change(givens);
  return givens;
}

// Each typical answer by the first cell of its row, with the distance it gives in metres from
// the givens (the problem's, with the exact speed or with the sheet's).
const std::map<std::string, std::function<double(const Givens&)>> kAnswers = {
    {"верный ответ", [](const Givens& p) { return ReleaseDistance(p); }},
    {"g = 10 м/с²",
     [](const Givens& p) {
       return ReleaseDistance(Changed(p, [](Givens& g) { g.Gravity = 10; }));
     }},
    // Horizontal v sin(alpha) and vertical v cos(alpha) are the dive at 90 - alpha.
    {"sin и cos перепутаны",
     [](const Givens& p) {
       return ReleaseDistance(Changed(p, [](Givens& g) { g.AngleDegrees = 90 - g.AngleDegrees; }));
     }},
    {"описка: sin вместо cos",
     [](const Givens& p) { return p.Speed * FallTime(p) * std::sin(Radians(p.AngleDegrees)); }},
    // sin 30 and cos 30 of a calculator in radians.
    {"калькулятор в радианах",
     [](const Givens& p) {
       const double b = p.Speed * std::sin(p.AngleDegrees);
       const double t = (-b + std::sqrt(b * b + 2 * p.Gravity * p.Height)) / p.Gravity;
       return p.Speed * std::cos(p.AngleDegrees) * t;
     }},
    {"700 км/ч взяты как 700 м/с",
     [](const Givens& p) {
       return ReleaseDistance(Changed(p, [](Givens& g) { g.Speed = g.SpeedKmh; }));
     }},
    {"км/ч умножены на 3,6",
     [](const Givens& p) {
       return ReleaseDistance(Changed(p, [](Givens& g) { g.Speed = g.SpeedKmh * 3.6; }));
     }},
    {"расстояние по прямой",
     [](const Givens& p) { return std::hypot(ReleaseDistance(p), p.Height); }},
    // The bomb flying straight along the dive.
    {"H / tg α", [](const Givens& p) { return p.Height / std::tan(Radians(p.AngleDegrees)); }},
    {"t = √(2H/g) и L = v·t·cos α",
     [](const Givens& p) {
       return p.Speed * std::cos(Radians(p.AngleDegrees)) * std::sqrt(2 * p.Height / p.Gravity);
     }},
    {"без пикирования",
     [](const Givens& p) {
       return ReleaseDistance(Changed(p, [](Givens& g) { g.AngleDegrees = 0; }));
     }},
    // The negative root of H = v t sin(alpha) + g t^2 / 2, without its sign.
    {"отрицательный корень",
     [](const Givens& p) {
       const double b = p.Speed * std::sin(Radians(p.AngleDegrees));
       const double t = (-b - std::sqrt(b * b + 2 * p.Gravity * p.Height)) / p.Gravity;
       return -p.Speed * std::cos(Radians(p.AngleDegrees)) * t;
     }},
};

// The program's own words in «», as the table quotes them.
std::string QuotedWords(const std::string& cell) {
  const std::size_t open = cell.find("«");
  const std::size_t close = cell.find("»");
  if (open == std::string::npos || close == std::string::npos) return "";
  return cell.substr(open + std::string("«").size(), close - open - std::string("«").size());
}

TEST(TeachersGuide, WrongAnswersTableHoldsWhatTheProgramAnswers) {
  const std::vector<std::vector<std::string>> lines = TableRows(MarkedLines("wrong-answers"));
  const std::string header = MarkedLines("wrong-answers").at(0);
  // The two speeds of the columns, as the header names them.
  const Givens exact = ExactProblem();
  EXPECT_NE(header.find("| при " + Ru(exact.Speed, 1) + " м/с, м | при " + Ru(kProblem.Speed) +
                        " м/с, м |"),
            std::string::npos)
      << header;
  std::set<std::string> seen;
  for (const std::vector<std::string>& row : lines) {
    ASSERT_EQ(row.size(), 5u) << (row.empty() ? "" : row[0]);
    const std::string& name = row[0];
    const auto answer = kAnswers.find(name);
    ASSERT_NE(answer, kAnswers.end()) << "no formula for the row " << name;
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";

    const long withExact = std::lround(answer->second(exact));
    const long withSheets = std::lround(answer->second(kProblem));
    EXPECT_EQ(row[2], std::to_string(withExact)) << name;
    EXPECT_EQ(row[3], std::to_string(withSheets)) << name;

    // On three scenes (the flowers stand elsewhere on each) the program writes the words
    // the table quotes, for both distances: a verdict in its place, or the refusal from the
    // row's start.
    std::string words = QuotedWords(row[4]);
    ASSERT_FALSE(words.empty()) << name;
    const std::string ellipsis = "…";
    const bool start = words.ends_with(ellipsis);
    if (start) words.resize(words.size() - ellipsis.size());
    for (long metres : {withExact, withSheets}) {
      for (int seed : {1, 2, 3}) {
        const std::string shown = VerdictFor(metres, seed);
        if (start) {
          EXPECT_EQ(shown.rfind(words, 0), 0u)
              << name << " " << metres << " seed " << seed << ": " << shown;
        } else {
          EXPECT_NE(shown.find(words), std::string::npos)
              << name << " " << metres << " seed " << seed << ": " << shown;
        }
      }
      // A miss says which way the bomb went: released too near it flies past the house.
      if (words == "Вы промазали...") {
        const bool beyond = row[4].find("перелетает") != std::string::npos;
        const bool tooShort = row[4].find("не долетев") != std::string::npos;
        EXPECT_NE(beyond, tooShort) << name << ": past the house or short of it";
        EXPECT_EQ(LandingOffset(metres) > 0, beyond) << name << " " << metres;
      }
    }
  }
  EXPECT_EQ(seen.size(), kAnswers.size());

  // The figures the rows' explanations name.
  ExpectQuoted("sin 30 = " + Ru(std::sin(30.0), 3) + " и cos 30 = " + Ru(std::cos(30.0), 3));
  ExpectQuoted(Ru(kProblem.SpeedKmh) + "·3,6 = " + Ru(kProblem.SpeedKmh * 3.6) + " м/с");
}

TEST(TeachersGuide, QuotesTheProblemAsTheScreenShowsIt) {
  runner::RunOptions options;
  options.Program = [](Display& display) {
    StatementPage(display);
    return 0;
  };
  const runner::Result result = runner::RunScript("idle\nscreen statement\n", options);
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);
  std::string screen;
  for (int row = 10; row <= 15; ++row) {
    screen += Trim(result.Screens.at("statement").Row(row)) + " ";
  }
  std::string quote;
  for (const std::string& line : MarkedLines("statement")) {
    ASSERT_EQ(line.rfind("> ", 0), 0u) << line;
    quote += line.substr(2) + " ";
  }
  EXPECT_TRUE(quote == screen) << "the guide quotes:\n"
                               << quote << "\nthe screen shows:\n"
                               << screen;
}

// The whole metres that hit, scanned on one scene: they must be one unbroken band.
std::pair<long, long> HitBand() {
  std::vector<long> hits;
  for (long metres = 1150; metres <= 1350; ++metres) {
    if (VerdictFor(metres, 1).find("Вы попали!!!") != std::string::npos) hits.push_back(metres);
  }
  if (hits.empty()) return {0, 0};
  EXPECT_EQ(hits.back() - hits.front() + 1, static_cast<long>(hits.size())) << "a gap in the band";
  return {hits.front(), hits.back()};
}

TEST(TeachersGuide, FiguresOfTheProgramAreTheProgramsOwn) {
  const auto [first, last] = HitBand();
  ExpectQuoted("расстояния от " + std::to_string(first) + " до " + std::to_string(last) + " м");

  // The largest distance accepted, as the program's refusal names it.
  const std::string refusal = VerdictFor(9999, 1);
  std::smatch bound;
  ASSERT_TRUE(std::regex_search(refusal, bound, std::regex(R"(от 0 до (\d+))"))) << refusal;
  ExpectQuoted("(от 0 до " + bound[1].str() + ")");
  ExpectQuoted("только до " + bound[1].str() + " м");
  ExpectQuoted("Больше " + bound[1].str() + " м программа не принимает");
  EXPECT_EQ(VerdictFor(std::stol(bound[1].str()), 1).find("Значение"), std::string::npos);

  // A decimal comma is no digit: the digits run together into a distance far too large.
  const std::string typed = PracticeRowAfter("type \"1273,4\"", 1);
  EXPECT_EQ(typed.rfind("Введите значение расстояния s =12734 ", 0), 0u) << typed;
  EXPECT_EQ(PracticeRowAfter("type \"1273,4\"\npress Enter", 1).rfind("Значение слишком велико", 0),
            0u);
  ExpectQuoted("Набранное 1273,4 она прочтёт как 12734 и ответит «Значение слишком велико»");

  ExpectQuoted("программа отбрасывает дробную часть и пишет на листе L = " +
               Ru(SheetReleaseDistance()) + ".");
  ExpectQuoted("бомба, сброшенная за " + Ru(AnswerDistance()) + " м, попадает в дом");
}

TEST(TeachersGuide, FiguresOfTheSolutionComeFromThePhysics) {
  const double v = kProblem.Speed;
  const double h = kProblem.Height;
  const double g = kProblem.Gravity;
  const double alpha = Radians(kProblem.AngleDegrees);
  const double sine = 0.5;  // sin 30 degrees, as the sheet writes it
  const double root = 1 + 2 * g * h / (v * v * sine * sine);
  const double factor = v * v * std::cos(alpha) * sine / g;

  ExpectQuoted("v² = " + Ru(v) + "² = " + Ru(v * v) + ";");
  ExpectQuoted("2gH = 2·" + Ru(g, 1) + "·" + Ru(h) + " = " + Ru(2 * g * h) + ";");
  ExpectQuoted("1 + " + Ru(2 * g * h) + " / (" + Ru(v * v) + "·0,25) = " + Ru(root, 2) +
               "; корень из него ≈ " + Ru(std::sqrt(root), 4) + ";");
  ExpectQuoted(Ru(v * v) + "·cos 30°·0,5 / " + Ru(g, 1) + " ≈ " + Ru(factor, 1) + ";");
  ExpectQuoted("L ≈ " + Ru(factor, 1) + " · (−1 + " + Ru(std::sqrt(root), 4) + ") ≈ **" +
               Ru(SheetReleaseDistance()) + " м**");
  EXPECT_EQ(std::lround(factor * (std::sqrt(root) - 1)), std::lround(ReleaseDistance(kProblem)));
  ExpectQuoted("Точнее, L ≈ " + Ru(ReleaseDistance(kProblem), 1) + " м;");
  ExpectQuoted("t = L / (v·cos α) ≈ " + Ru(FallTime(kProblem), 2) + " с");

  const Givens exact = ExactProblem();
  const double shorter = ReleaseDistance(kProblem) - ReleaseDistance(exact);
  const double sheet = SheetReleaseDistance();
  ExpectQuoted("200 м/с — это " + Ru(v * 3.6) + " км/ч");
  ExpectQuoted("700 км/ч = 700 000 м / 3600 с ≈ " + Ru(exact.Speed, 1) + " м/с");
  ExpectQuoted("С округлённой скоростью ответ " + Ru(sheet) + " м, на " + Ru(shorter) +
               " м (чуть больше 1 %) больше точного " + Ru(ReleaseDistance(exact)) + " м.");
  const double percent = 100 * shorter / ReleaseDistance(kProblem);
  EXPECT_GT(percent, 1);
  EXPECT_LT(percent, 1.5);
  ExpectQuoted(Ru(ReleaseDistance(exact)) + " м и " + Ru(sheet) + " м, попадают в дом");
  ExpectQuoted("(Ответ: " +
               Ru(ReleaseDistance(Changed(exact, [](Givens& givens) { givens.Gravity = 10; }))) +
               " м, а с 200 м/с — " +
               Ru(ReleaseDistance(Changed(kProblem, [](Givens& givens) { givens.Gravity = 10; }))) +
               " м; программа засчитает оба.)");

  // The solution with the exact speed, step by step.
  const double down = exact.Speed * std::sin(alpha);
  const double across = exact.Speed * std::cos(alpha);
  const double negative = (-down - std::sqrt(down * down + 2 * g * h)) / g;
  ExpectQuoted("Точный ответ задачи — **" + Ru(ReleaseDistance(exact)) +
               " м**: 700 км/ч = 700 000 м / 3600 с ≈ " + Ru(exact.Speed, 1) +
               " м/с, g = " + Ru(g, 1) + " м/с².");
  ExpectQuoted("Программа на листе «Решение» берёт скорость " + Ru(v) + " м/с и получает **" +
               Ru(sheet) + " м**.");
  ExpectQuoted("**Составляющие скорости:** v·sin α ≈ " + Ru(down, 1) + " м/с (вниз), v·cos α ≈ " +
               Ru(across, 1) + " м/с (по горизонтали).");
  ExpectQuoted("квадратного уравнения " + Ru(g / 2, 1) + "·t² + " + Ru(down, 1) + "·t − " + Ru(h) +
               " = 0: t ≈ " + Ru(FallTime(exact), 2) + " с (второй корень, ≈ " + Ru(negative, 1) +
               " с, отрицательный и не годится).");
  ExpectQuoted("**Ответ:** L = v·t·cos α ≈ **" + Ru(ReleaseDistance(exact)) + " м**.");
  // The demonstration's own times beside the real one, as its pauses play them.
  const testing::PassDurations shown = testing::DemonstrationDurations();
  EXPECT_LT(shown.Fall, FallTime(kProblem));
  EXPECT_GT(shown.Flight, shown.Fall);
  ExpectQuoted("бомба падает там около " + Ru(shown.Fall, 1) + " с, а не " +
               Ru(FallTime(kProblem), 2) + " с, которые она падала бы при " + Ru(v) +
               " м/с, и весь полёт самолёта через экран занимает около " + Ru(shown.Flight, 1) +
               " с.");
  ExpectQuoted("Время падения бомбы при 200 м/с t = L / (v·cos α) ≈ " + Ru(FallTime(kProblem), 2) +
               " с.");
}

TEST(TeachersGuide, LessonPlanFillsFortyFiveMinutesInOrder) {
  const std::vector<std::vector<std::string>> rows = TableRows(MarkedLines("lesson-plan"));
  ASSERT_FALSE(rows.empty());
  int minute = 0;
  for (const std::vector<std::string>& row : rows) {
    std::smatch span;
    ASSERT_TRUE(std::regex_match(row.at(0), span, std::regex(R"((\d+)–(\d+))"))) << row.at(0);
    EXPECT_EQ(std::stoi(span[1].str()), minute) << row.at(0);
    minute = std::stoi(span[2].str());
  }
  EXPECT_EQ(minute, 45);
  ExpectQuoted("План урока на 45 минут");
}

// Without a homepage the guide names no address: it says whom to tell and what to say. A build
// with a homepage puts that address in the paragraph's place (tools/site/site.py), so the
// marked paragraph must be there; and the README, which the guide no longer sends anyone to,
// agrees that the copy's publisher is the one to tell.
TEST(TeachersGuide, SaysWhereToReportAFault) {
  const std::string marked = "<!-- fault-report -->\n";
  const std::size_t at = kGuide.find(marked);
  ASSERT_NE(at, std::string::npos);
  const std::string paragraph =
      Flowing(kGuide.substr(at + marked.size(), kGuide.find("\n\n", at) - at - marked.size()));
  EXPECT_EQ(paragraph.rfind("Адреса разработчиков в этой копии программы нет. О других ошибках "
                            "сообщите тому, от кого вы получили программу",
                            0),
            0u)
      << paragraph;
  EXPECT_EQ(paragraph.find("README"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("приложите версию"), std::string::npos) << paragraph;
  const std::string readme = ReadFile(BALLISTICS_SOURCE_DIR "/README.md");
  EXPECT_NE(readme.find(
                "\n### Reporting a fault\n\nReport a fault to whoever published the copy you have"),
            std::string::npos);
}

}  // namespace
}  // namespace ballistics

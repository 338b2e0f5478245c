// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pupils' worksheet, the teacher's answer key and the checker of the variants, as the build
// writes them (build/<preset>/worksheets/*.html), and as they print: every answer and every
// intermediate value is the physics' value, every card states the givens of its row in the
// key, the problem is the program's own, the checker holds the right answers and the typical
// mistakes of every variant, worked out here anew, and the PDF printed by scripts/print-pdf is
// A4 with its fonts embedded, the same text and the pages the guide tells the teacher to print.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include <tuple>
#include <vector>

#include "runner/runner.h"
#include "runs/practice_run.h"
#include "scene/physics/problem.h"
#include "shell/information_pages.h"
#include "support/demonstration_times.h"
#include "support/files.h"

namespace ballistics {
namespace {

namespace fs = std::filesystem;

// Checks the built worksheet, answer key, checker page and teacher's guide against figures
// computed here from the physics functions and from scripted runs of the program. The pages are
// read into flat text once, when the test program starts, and regular expressions turn that text
// into cards, key rows, checker entries and figures with units. The patterns are strict: wording
// they do not expect yields fewer records, not an error, so the tests look at counts as well as
// values. The speed in kProblem is the program's rounded one, so many checks need two sets of
// givens, the exact and the program's. The last tests print the same pages to PDF and put the
// extracted text through the same parsers.
const fs::path kPages = BALLISTICS_BINARY_DIR "/worksheets";

using ballistics::testing::ReadFile;

// Every run of white space (the no-break space included) as one space, none at the ends.
std::string Flowing(std::string text) {
  // The no-break space is two bytes in UTF-8 and \s works on single bytes, so it has to become a
  // plain space before the runs are squeezed.
  text = std::regex_replace(text, std::regex("\xC2\xA0"), " ");
  text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
  // After the squeeze at most one space is left at each end. Text of nothing but white space gives
  // the empty string here, before substr could be called with npos.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What an HTML page reads: its text without the markup, the style, the scripts and the title.
std::string TextOfHtml(const std::string& html) {
  // Whole elements go first, contents included; stripping tags first would leave their style rules
  // and script text behind as if they were read. [^] matches line breaks too, the lazy *? stops at
  // the nearest end, and \1 asks for the closing tag of the same name.
  std::string text =
      std::regex_replace(html, std::regex(R"(<(style|title|script)[^>]*>[^]*?</\1>)"), " ");
  // A tag becomes a space, not nothing, so that the words of two neighbouring table cells do not
  // grow together.
  text = std::regex_replace(text, std::regex(R"(<[^>]*>)"), " ");
  text = std::regex_replace(text, std::regex("&nbsp;"), " ");
  text = std::regex_replace(text, std::regex("&lt;"), "<");
  text = std::regex_replace(text, std::regex("&gt;"), ">");
  text = std::regex_replace(text, std::regex("&quot;"), "\"");
  // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and decoding &amp; earlier
  // would turn it into "<".
  text = std::regex_replace(text, std::regex("&amp;"), "&");
  return Flowing(text);
}

// These constants are filled in the order they stand in, before any test runs, so kPages has to
// stay above them.
const std::string kWorksheet = TextOfHtml(ReadFile(kPages / "worksheet-ru.html"));
const std::string kAnswers = TextOfHtml(ReadFile(kPages / "answers-ru.html"));
// Kept as raw HTML: the checker's data lies in a script element, which TextOfHtml would drop.
const std::string kChecker = ReadFile(kPages / "variants.html");
const std::string kGuide = Flowing(ReadFile(BALLISTICS_SOURCE_DIR "/docs/teachers-guide-ru.md"));

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Writes a number the way the Russian texts do, rounded to the given decimals, with a decimal
// comma and the true minus sign U+2212 instead of the hyphen. Decimal(194.444, 1) gives "194,4"
// and Decimal(-27.31, 1) gives "−27,3".
std::string Decimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (const std::size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
  if (text.rfind('-', 0) == 0) text.replace(0, 1, "−");
  return text;
}

// The way back from Decimal: "9,8" becomes 9.8. std::stod throws when the text does not begin with
// a number.
double Number(const std::string& text) {
  std::string plain = std::regex_replace(text, std::regex(","), ".");
  plain = std::regex_replace(plain, std::regex("−"), "-");
  return std::stod(plain);
}

// A card as the pupil reads it.
struct Card {
  int Number;
  int SpeedKmh;
  int Height;
  int Angle;
  // Stays text, so that comparing two cards also compares how the value is written; GivensOf turns
  // it into a number.
  std::string Gravity;
  // The defaulted comparison also brings ==, which EXPECT_EQ on cards and on vectors of cards
  // uses.
  auto operator<=>(const Card&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of Card;
// failures then show the card in words instead of its bytes.
void PrintTo(const Card& c, std::ostream* out) {
  *out << "variant " << c.Number << ": " << c.SpeedKmh << " km/h, " << c.Height << " m, " << c.Angle
       << " degrees, g " << c.Gravity;
}

std::vector<Card> CardsIn(const std::string& text) {
  // The whole sentence is part of the pattern, so a card with one changed word is not found at all
  // and shows as a wrong count. The text must have been through Flowing, since single spaces are
  // expected. (?: _+)* takes any number of ruled writing lines, none included.
  static const std::regex kCard(
      R"(Вариант (\d+) Самолёт летит со скоростью (\d+) км/ч на высоте (\d+) м и пикирует под углом (\d+)° к горизонту, чтобы сбросить бомбу на дом\. На каком расстоянии от дома по горизонтали надо сбросить бомбу\? g = (\d+,\d) м/с²\.(?: _+)* Ответ: L = _+ м)");
  std::vector<Card> cards;
  for (std::sregex_iterator it(text.begin(), text.end(), kCard), end; it != end; ++it) {
    const std::smatch& m = *it;
    cards.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[5]});
  }
  return cards;
}

// A row of the answer key: variant 1 has a second row, the program's, with 200 m/s.
struct Answer {
  int Number;
  // True for the row that carries the words ", как в программе" after its variant number.
  bool Programs;
  int SpeedKmh;
  // As printed: a whole number of metres per second has no decimals ("200"), any other has one
  // ("194,4").
  std::string Speed;
  int Height;
  int Angle;
  std::string Gravity;
  std::string Down;    // v sin(alpha)
  std::string Across;  // v cos(alpha)
  std::string FallTime;
  std::string Distance;
  auto operator<=>(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* out) {
  *out << "variant " << a.Number << (a.Programs ? " (the program's)" : "") << ": " << a.SpeedKmh
       << " km/h, " << a.Speed << " m/s, " << a.Height << " m, " << a.Angle << " degrees, g "
       << a.Gravity << ", " << a.Down << " and " << a.Across << " m/s, t " << a.FallTime << " s, L "
       << a.Distance << " m";
}

std::vector<Answer> AnswersIn(const std::string& text) {
  // The last cells of the table's head. Reading starts behind them, so numbers in the text above
  // the table cannot be taken for rows; without a table the list is empty, and the tests fail on
  // its size.
  const std::string header = "t, с L, м ";
  const std::size_t table = text.find(header);
  if (table == std::string::npos) return {};
  const std::string rows = text.substr(table + header.size());
  // One row in the order of the columns. The closing (?: |$) makes the distance end at a space or
  // at the end of the text, so a distance followed by a comma or a letter makes no row.
  static const std::regex kRow(
      R"((\d+)(, как в программе)? (\d+) (\d+(?:,\d)?) (\d+) (\d+)° (\d+,\d) (\d+,\d) (\d+,\d) (\d+,\d\d) (\d+)(?: |$))");
  std::vector<Answer> answers;
  for (std::sregex_iterator it(rows.begin(), rows.end(), kRow), end; it != end; ++it) {
    const std::smatch& m = *it;
    // The optional second group matches only in the program's row, so whether it matched is the
    // flag itself.
    answers.push_back({std::stoi(m[1]), m[2].matched, std::stoi(m[3]), m[4], std::stoi(m[5]),
                       std::stoi(m[6]), m[7], m[8], m[9], m[10], m[11]});
  }
  return answers;
}

// The givens of a card, the speed converted exactly.
Givens GivensOf(const Card& card) {
  // The values go in by position: km/h, m/s, height, angle, gravity. A card of 700 km/h gets 700 /
  // 3.6 = 194.44 m/s, not the program's 200.
  return {static_cast<double>(card.SpeedKmh), card.SpeedKmh / 3.6, static_cast<double>(card.Height),
          static_cast<double>(card.Angle), Number(card.Gravity)};
}

// The problem as the statement page shows it, its lines joined.
std::string ProgramStatement() {
  // The page runs alone as the runner's program, so no keys are needed to reach it, and the
  // statement comes from the code that draws it instead of from a copy kept here.
  runner::RunOptions options;
  options.Program = [](Display& display) {
    StatementPage(display);
    return 0;
  };
  const runner::Result result = runner::RunScript("idle\nscreen statement\n", options);
  std::string statement;
  // The rows of the screen that hold the statement. If the page's layout moves, these two bounds
  // must move with it.
  for (int row = 10; row <= 15; ++row) statement += result.Screens.at("statement").Row(row);
  return Flowing(statement);
}

// The practice run's verdict on a distance, row 1 once it has flown.
std::string VerdictFor(long metres) {
  runner::RunOptions options;
  options.Program = [](Display& display) {
    RunPracticeRun(display);
    return 0;
  };
  // Apart from the distance typed, the script is the same on each call, "random 1" included, so
  // verdicts for different distances can be compared.
  const runner::Result result = runner::RunScript(
      "random 1\nidle\ntype \"" + std::to_string(metres) + "\"\npress Enter\nidle\nscreen end\n",
      options);
  // A run that never reached the snapshot gives an empty verdict, which ProgramLimits counts as no
  // hit.
  return result.Screens.count("end") ? result.Screens.at("end").Row(1) : "";
}

// The whole metres that hit, scanned on one scene, and the largest distance taken.
struct Limits {
  long First = 0;
  long Last = 0;
  long Largest = 0;
};
Limits ProgramLimits() {
  Limits limits;
  // The scan makes 201 complete practice runs. It has to be wider than the band of hits on both
  // sides, otherwise First or Last would only be the edge of the scan.
  for (long metres = 1150; metres <= 1350; ++metres) {
    if (VerdictFor(metres).find("Вы попали!!!") == std::string::npos) continue;
    // Zero stands for "no hit yet", which works because the scan starts far above it.
    if (limits.First == 0) limits.First = metres;
    limits.Last = metres;
  }
  std::smatch bound;
  // A distance beyond the bound is typed on purpose, as the refusal names the bound. The text
  // needs a variable of its own because the match keeps iterators into it. If the words are not
  // there, Largest stays 0.
  const std::string refusal = VerdictFor(99999);
  if (std::regex_search(refusal, bound, std::regex(R"(от 0 до (\d+))"))) {
    limits.Largest = std::stol(bound[1].str());
  }
  return limits;
}

// The typical mistakes by the checker's names for them, each worked out for given givens.
const std::map<std::string, std::function<double(const Givens&)>> kMistakes = {
    {"swapped",
     [](const Givens& g) {
       // Since sin(90° − a) = cos a, turning the angle round swaps sine and cosine in the fall
       // time as well as in the distance. The next mistake, "sine-distance", keeps the right fall
       // time and errs in the last step only.
       Givens dive = g;
       dive.AngleDegrees = 90 - g.AngleDegrees;
       return ReleaseDistance(dive);
     }},
    {"sine-distance",
     [](const Givens& g) { return g.Speed * FallTime(g) * std::sin(Radians(g.AngleDegrees)); }},
    {"kmh",
     [](const Givens& g) {
       // The km/h number is used as if it were metres per second: 700 instead of 194.4.
       Givens unconverted = g;
       unconverted.Speed = g.SpeedKmh;
       return ReleaseDistance(unconverted);
     }},
    {"times-3.6",
     [](const Givens& g) {
       // Multiplied where it should be divided: 700 km/h becomes 2520 m/s.
       Givens multiplied = g;
       multiplied.Speed = g.SpeedKmh * 3.6;
       return ReleaseDistance(multiplied);
     }},
    {"g-10",
     [](const Givens& g) {
       Givens rounded = g;
       rounded.Gravity = 10;
       return ReleaseDistance(rounded);
     }},
    {"slant", [](const Givens& g) { return std::hypot(ReleaseDistance(g), g.Height); }},
    {"no-gravity", [](const Givens& g) { return g.Height / std::tan(Radians(g.AngleDegrees)); }},
    {"no-dive", [](const Givens& g) { return g.Speed * std::sqrt(2 * g.Height / g.Gravity); }},
    {"drop-time",
     [](const Givens& g) {
       // The fall time of a bomb merely let go, sqrt(2H/g), about 14.3 s from 1000 m, with the
       // horizontal speed still right. "no-dive" above uses the same time but takes the full speed
       // as horizontal.
       return g.Speed * std::cos(Radians(g.AngleDegrees)) * std::sqrt(2 * g.Height / g.Gravity);
     }},
    // The negative root of g t^2 / 2 + v sin(alpha) t - H = 0, its sign dropped.
    {"negative-root",
     [](const Givens& g) {
       // At 700 km/h, 1000 m and 30° b is 97.2 m/s, the root taken is about −27.3 s, and the
       // distance without its sign about 4599 m.
       const double b = g.Speed * std::sin(Radians(g.AngleDegrees));
       const double t = (-b - std::sqrt(b * b + 2 * g.Gravity * g.Height)) / g.Gravity;
       return std::abs(g.Speed * std::cos(Radians(g.AngleDegrees)) * t);
     }},
    // sin and cos of the angle's number taken in radians.
    {"radians",
     [](const Givens& g) {
       // The fall time stays positive, as the square root exceeds the size of b, but the distance
       // can come out negative: cos(15 rad) is about −0.76. This is why distances of mistakes are
       // compared below without their sign.
       const double b = g.Speed * std::sin(g.AngleDegrees);
       const double t = (-b + std::sqrt(b * b + 2 * g.Gravity * g.Height)) / g.Gravity;
       return g.Speed * std::cos(g.AngleDegrees) * t;
     }},
};

// The checker's data: one entry per variant.
struct Checked {
  int Number = 0;
  std::string Text;
  std::vector<std::pair<double, bool>> Right;  // metres, the program's
  // By the mistake's key. A list, because variant 1 has two right speeds and one mistake can
  // therefore lead to two distances.
  std::map<std::string, std::vector<double>> Mistakes;
  std::vector<std::string> Words;  // names and hints
};

std::vector<Checked> CheckerData() {
  const std::size_t open = kChecker.find("<script type=\"application/json\" id=\"variants\">");
  // When the opening tag is missing, open is npos, the search from there finds nothing either, and
  // the function returns no entries.
  const std::size_t close = kChecker.find("</script>", open);
  if (open == std::string::npos || close == std::string::npos) return {};
  const std::string data = kChecker.substr(open, close - open);
  // Reads the JSON by its exact shape instead of parsing it: the keys in this order, no spaces
  // between them, no quotation mark inside a string and no ] inside the mistakes. An entry of
  // another shape is passed over and shows as a wrong number of entries.
  static const std::regex kEntry(
      R"re(\{"number":(\d+),"text":"([^"]*)","right":\[([^\]]*)\],"mistakes":\[([^\]]*)\]\})re");
  static const std::regex kRight(R"re(\{"metres":(-?[\d.]+),"programs":(true|false)\})re");
  static const std::regex kMistake(
      R"re(\{"key":"([^"]*)","name":"([^"]*)","hint":"([^"]*)","metres":(-?[\d.]+)\})re");
  std::vector<Checked> entries;
  for (std::sregex_iterator it(data.begin(), data.end(), kEntry), end; it != end; ++it) {
    Checked entry;
    entry.Number = std::stoi((*it)[1]);
    entry.Text = Flowing((*it)[2]);
    // A copy with a name: the iterator below keeps pointing into the string it searches, so a
    // temporary would be gone at once. The same holds for the mistakes.
    const std::string right = (*it)[3];
    for (std::sregex_iterator r(right.begin(), right.end(), kRight); r != end; ++r) {
      entry.Right.push_back({std::stod((*r)[1]), (*r)[2] == "true"});
    }
    const std::string mistakes = (*it)[4];
    for (std::sregex_iterator m(mistakes.begin(), mistakes.end(), kMistake); m != end; ++m) {
      // The first distance of a key creates its list and further ones are appended, so the order
      // of the page is kept; the test compares by position.
      entry.Mistakes[(*m)[1]].push_back(std::stod((*m)[4]));
      entry.Words.push_back((*m)[2]);
      entry.Words.push_back((*m)[3]);
    }
    entries.push_back(entry);
  }
  return entries;
}

// Says whether a distance counts as the given value: within half a percent or half a metre,
// whichever is more, signs ignored. For 1258 m the margin is 6.29 m, so 1264 passes and 1265 does
// not; below 100 m the half metre decides.
bool Within(double typed, double value) {
  return std::abs(std::abs(typed) - std::abs(value)) <= std::max(0.005 * std::abs(value), 0.5);
}

TEST(Worksheets, AnswerKeyHoldsThePhysicsOfEveryVariant) {
  const std::vector<Answer> answers = AnswersIn(kAnswers);
  // Asked first so that the loop cannot pass by having nothing to look at, and so that at(0) and
  // at(1) further down exist.
  ASSERT_GE(answers.size(), 30u) << kAnswers;
  std::set<std::tuple<int, int, int>> givens;
  int number = 0;
  for (const Answer& a : answers) {
    // Variant 1 comes with the exact speed, then as the program takes it.
    const Givens variant =
        a.Programs ? kProblem
                   : Givens{static_cast<double>(a.SpeedKmh), a.SpeedKmh / 3.6,
                            static_cast<double>(a.Height), static_cast<double>(a.Angle), 9.8};
    if (!a.Programs) {
      // Variants are numbered 1, 2, 3 and so on without a gap; the program's row repeats number 1
      // and does not move the count.
      EXPECT_EQ(a.Number, ++number);
    }
    // Both directions at once: the marked row is variant 1 with 200 m/s, and no other row may be
    // that without the mark.
    EXPECT_EQ(a.Programs, a.Number == 1 && a.Speed == "200") << a.Number;
    const double speed = variant.Speed;
    const double alpha = Radians(variant.AngleDegrees);
    // A division by 3.6 may miss a whole number by a rounding error, hence the 1e-9. 720 km/h is
    // expected as "200" and 700 km/h as "194,4".
    EXPECT_EQ(a.Speed,
              std::abs(speed - std::round(speed)) < 1e-9 ? Decimal(speed, 0) : Decimal(speed, 1))
        << a.Number;
    EXPECT_EQ(a.Gravity, "9,8") << a.Number;
    EXPECT_EQ(a.Down, Decimal(speed * std::sin(alpha), 1)) << a.Number;
    EXPECT_EQ(a.Across, Decimal(speed * std::cos(alpha), 1)) << a.Number;
    EXPECT_EQ(a.FallTime, Decimal(FallTime(variant), 2)) << a.Number;
    EXPECT_EQ(a.Distance, std::to_string(std::lround(ReleaseDistance(variant)))) << a.Number;
    // The program's row has the km/h, height and angle of variant 1 and would be reported as a
    // duplicate below.
    if (a.Programs) continue;
    EXPECT_TRUE(givens.insert({a.SpeedKmh, a.Height, a.Angle}).second) << a.Number << " twice";
    // Variant 1 is the program's problem and is held to kProblem after the loop; its 700 km/h
    // would fail the next rule, as 7000 % 36 is 16.
    if (a.Number == 1) continue;
    // Whole metres per second without floating point: km/h / 3.6 equals km/h · 10 / 36, so 720
    // passes with 7200 = 200 · 36.
    EXPECT_EQ(a.SpeedKmh * 10 % 36, 0) << a.Number << ": not whole metres per second";
    EXPECT_GE(a.Height, 500) << a.Number;
    EXPECT_LE(a.Height, 2000) << a.Number;
    EXPECT_GE(a.Angle, 15) << a.Number;
    EXPECT_LE(a.Angle, 60) << a.Number;
  }

  // Variant 1 is the program's problem, with the exact answer and the program's beside it.
  const Answer& first = answers.at(0);
  EXPECT_EQ(first.SpeedKmh, kProblem.SpeedKmh);
  EXPECT_EQ(first.Height, kProblem.Height);
  EXPECT_EQ(first.Angle, kProblem.AngleDegrees);
  const Answer& programs = answers.at(1);
  ASSERT_TRUE(programs.Programs);
  EXPECT_EQ(programs.Distance, Decimal(SheetReleaseDistance(), 0));
}

// Page 1 and variant 1 step by step, with the conversion, the intermediate values, the positive
// root and both answers, and the program's band, as the practice run has it.
TEST(Worksheets, AnswerKeyWorksOutPageOneAndAcceptsBothAnswers) {
  // kProblem with its speed converted anew from km/h; its own Speed field is the one the program
  // calculates with and leads to the other answer.
  const Givens exact{kProblem.SpeedKmh, kProblem.SpeedKmh / 3.6, kProblem.Height,
                     kProblem.AngleDegrees, kProblem.Gravity};
  const double b = exact.Speed * std::sin(Radians(exact.AngleDegrees));
  const double root = std::sqrt(b * b + 2 * exact.Gravity * exact.Height);
  const std::string exactAnswer = std::to_string(std::lround(ReleaseDistance(exact)));
  const std::string programs = Decimal(SheetReleaseDistance(), 0);
  const Limits limits = ProgramLimits();
  // The calculated figures are rounded by the same Decimal as elsewhere, but 700, 1000, 3600, 200
  // and 720 are written out in the phrases. A change of kProblem therefore needs these texts
  // changed too.
  for (const std::string& phrase : {
           "700 км/ч = 700·1000 м / 3600 с ≈ " + Decimal(exact.Speed, 1) + " м/с.",
           "v·sin α ≈ " + Decimal(b, 1) + " м/с, v·cos α ≈ " +
               Decimal(exact.Speed * std::cos(Radians(exact.AngleDegrees)), 1) + " м/с.",
           Decimal(exact.Gravity / 2, 1) + "·t² + " + Decimal(b, 1) +
               "·t − 1000 = 0. Его "
               "положительный корень t ≈ " +
               Decimal(FallTime(exact), 2) + " с; второй корень, " +
               Decimal((-b - root) / exact.Gravity, 1) + " с, отрицательный и не годится.",
           "L = v·cos α·t ≈ " + exactAnswer + " м",
           "берёт 700 км/ч как 200 м/с (это 720 км/ч) и получает " + programs + " м",
           "Засчитывайте оба ответа, " + exactAnswer + " и " + programs +
               " м: в программе в дом попадают все целые расстояния от " +
               std::to_string(limits.First) + " до " + std::to_string(limits.Last) + " м.",
       }) {
    EXPECT_NE(kAnswers.find(phrase), std::string::npos) << "the key should say: " << phrase;
  }

  // The variants whose answers the program does not take are named.
  std::string beyond;
  // Gathers the numbers as the key lists them, joined by a comma and a space. The key's own
  // rounded distances are compared with the program's bound.
  for (const Answer& a : AnswersIn(kAnswers)) {
    if (!a.Programs && std::stol(a.Distance) > limits.Largest) {
      beyond += (beyond.empty() ? "" : ", ") + std::to_string(a.Number);
    }
  }
  // With no such variant the sentence looked for next would have no numbers in it.
  ASSERT_FALSE(beyond.empty());
  EXPECT_NE(kAnswers.find("Ответы вариантов " + beyond + " больше " +
                          std::to_string(limits.Largest) + " м"),
            std::string::npos)
      << beyond;
}

TEST(Worksheets, CardsStateTheVariantsOfTheKeyAndTheProblemIsTheProgramsOwn) {
  std::vector<Answer> answers = AnswersIn(kAnswers);
  // The key has two rows for variant 1 and the worksheet one card. Without the program's row, card
  // i and answer i belong together.
  std::erase_if(answers, [](const Answer& a) { return a.Programs; });
  const std::vector<Card> cards = CardsIn(kWorksheet);
  ASSERT_EQ(cards.size(), answers.size()) << kWorksheet;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const Answer& a = answers[i];
    EXPECT_EQ(cards[i], (Card{a.Number, a.SpeedKmh, a.Height, a.Angle, a.Gravity}))
        << "card " << cards[i].Number;
  }
  // No card tells a speed to work with: every speed is converted by the pupil.
  EXPECT_EQ(kWorksheet.find("м/с)"), std::string::npos);
  EXPECT_EQ(kWorksheet.find("считайте"), std::string::npos);

  const std::string statement = ProgramStatement();
  EXPECT_NE(kWorksheet.find("Задача " + statement +
                            " Так условие пишет программа «Баллистика». Расстояние от дома "
                            "ищется по горизонтали."),
            std::string::npos)
      << statement;
  EXPECT_NE(kWorksheet.find("Дано: Найти: Решение"), std::string::npos);
  // rfind from position 0 asks whether the text starts with these words. TextOfHtml has dropped
  // the title element, so it is the heading on the page itself that is tested.
  EXPECT_EQ(kWorksheet.rfind("Баллистика. Лист заданий ", 0), 0u);
  EXPECT_EQ(kAnswers.rfind("Баллистика. Ответы к листу заданий ", 0), 0u);
}

// The checker holds, for every card, the right answers and the distance of each typical
// mistake, worked out here anew; a mistake that comes within a pupil's rounding of a right
// answer is not named; and no name or hint holds the answer.
TEST(Worksheets, CheckerKnowsTheAnswersAndTheMistakesOfEveryVariant) {
  const std::vector<Card> cards = CardsIn(kWorksheet);
  const std::vector<Checked> checked = CheckerData();
  ASSERT_EQ(checked.size(), cards.size()) << kChecker.substr(0, 2000);
  std::set<std::string> named;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const Card& card = cards[i];
    const Checked& entry = checked[i];
    EXPECT_EQ(entry.Number, card.Number);
    EXPECT_NE(Flowing(kWorksheet).find(entry.Text), std::string::npos) << entry.Text;

    // The exact speed comes first and the program's second, for card 1 only. The checker must list
    // its right answers in this order, which is why index 1 is the one flagged as the program's.
    std::vector<Givens> speeds{GivensOf(card)};
    if (card.Number == 1) speeds.push_back(kProblem);
    ASSERT_EQ(entry.Right.size(), speeds.size()) << card.Number;
    for (std::size_t s = 0; s < speeds.size(); ++s) {
      EXPECT_NEAR(entry.Right[s].first, ReleaseDistance(speeds[s]), 0.001) << card.Number;
      EXPECT_EQ(entry.Right[s].second, s == 1) << card.Number;
    }
    const auto isRight = [&entry](double metres) {
      return std::any_of(entry.Right.begin(), entry.Right.end(),
                         [metres](const auto& right) { return Within(metres, right.first); });
    };

    for (const auto& [key, formula] : kMistakes) {
      std::vector<double> expected;
      for (const Givens& givens : speeds) {
        const double metres = formula(givens);
        // Two speeds can lead to one distance: "no-gravity" is H / tan(alpha), with no speed in
        // it. Such a distance is expected once.
        const bool again = std::any_of(expected.begin(), expected.end(),
                                       [metres](double e) { return std::abs(e - metres) < 0.5; });
        // For 700 km/h, 1000 m and 30° a gravity of 10 gives about 1253 m, within 6.3 m of the
        // right 1258 m, so "g-10" must not be listed for that answer.
        if (!isRight(metres) && !again) expected.push_back(metres);
      }
      const auto found = entry.Mistakes.find(key);
      const std::vector<double> listed =
          found == entry.Mistakes.end() ? std::vector<double>{} : found->second;
      // Stops the test on a difference, because the loop below uses one index for both lists.
      ASSERT_EQ(listed.size(), expected.size()) << card.Number << " " << key;
      for (std::size_t m = 0; m < listed.size(); ++m) {
        // Signs are ignored so that the checker may store a backward distance of "radians" either
        // way.
        EXPECT_NEAR(std::abs(listed[m]), std::abs(expected[m]), 0.001) << card.Number << " " << key;
      }
      if (!listed.empty()) named.insert(key);
    }
    // The loop above only asks for keys in kMistakes. Counting how many of the entry's keys are
    // known, and comparing with their total, finds one the checker has beyond them.
    EXPECT_EQ(entry.Mistakes.size(),
              [&] {
                std::size_t known = 0;
                for (const auto& [key, values] : entry.Mistakes) known += kMistakes.count(key);
                return known;
              }())
        << card.Number << ": a mistake this test does not know";

    for (const auto& right : entry.Right) {
      const std::string answer = std::to_string(std::lround(right.first));
      for (const std::string& words : entry.Words) {
        // A plain substring search, so the answer's digits inside a longer number count as giving
        // it away too.
        EXPECT_EQ(words.find(answer), std::string::npos) << card.Number << ": " << words;
      }
    }
  }
  // Each mistake is named on some card.
  EXPECT_EQ(named.size(), kMistakes.size());
}

// The guide links the files by the names scripts/package gives them, and says what they hold.
TEST(Worksheets, TheGuideLinksThemAndCountsTheVariants) {
  EXPECT_NE(kGuide.find("](worksheet-ru.pdf)"), std::string::npos);
  EXPECT_NE(kGuide.find("](answers-ru.pdf)"), std::string::npos);
  EXPECT_NE(kGuide.find("](variants.html)"), std::string::npos);
  const std::vector<Card> cards = CardsIn(kWorksheet);
  EXPECT_NE(kGuide.find("карточки с " + std::to_string(cards.size()) + " вариантами"),
            std::string::npos);
  // Its example of a speed in whole metres per second is one of the cards'.
  std::smatch example;
  ASSERT_TRUE(std::regex_search(kGuide, example, std::regex(R"((\d+) км/ч = (\d+) м/с\))")));
  const int kmh = std::stoi(example[1]);
  const int speed = std::stoi(example[2]);
  // The same conversion in whole numbers: 720 · 10 = 200 · 36.
  EXPECT_EQ(kmh * 10, speed * 36);
  bool found = false;
  for (const Card& c : cards) found = found || c.SpeedKmh == kmh;
  EXPECT_TRUE(found) << kmh << " km/h is on no card";
}

// --- every figure of the teacher's texts ---

// A number of a text with what follows it: its unit, or the word it counts.
struct Figure {
  std::string Value;    // as written, the thousands' spaces dropped
  std::string Unit;     // "" when it is followed by no unit
  std::string Counted;  // the word after it, lower case as written
};

// Tried in this order, so "м/с" must stand before "м": the slash is no letter, and the shorter
// unit would otherwise match "м/с" first.
const std::vector<std::string> kUnits = {"м/с²", "м/с", "км/ч", "КБ", "МБ", "%", "°", "м", "с"};

bool IsLetter(const std::string& text, std::size_t at) {
  if (at >= text.size()) return false;
  const unsigned char c = static_cast<unsigned char>(text[at]);
  // 0xD0 and 0xD1 begin the two-byte Russian letters. 0xC2 begins the no-break space as well as
  // "²", so there the second byte has to be looked at. Counting "²" as a letter keeps "м/с" from
  // matching in "м/с²".
  return std::isalpha(c) || c == 0xD0 || c == 0xD1 || (c == 0xC2 && text.compare(at, 2, "²") == 0);
}

std::vector<Figure> FiguresOf(const std::string& text) {
  // Groups of three digits behind single spaces are tried first, so "700 000" is one number. A
  // decimal part needs a comma; a point is dealt with below as part of a version.
  static const std::regex kNumber(R"((\d{1,3}(?: \d{3})+|\d+)(,\d+)?)");
  std::vector<Figure> figures;
  for (std::sregex_iterator it(text.begin(), text.end(), kNumber), end; it != end; ++it) {
    const std::smatch& m = *it;
    const std::size_t before = static_cast<std::size_t>(m.position(0));
    // Part of a name or a version: F11, x86_64, 1.0.0, 22.04, v².
    if (before > 0 && (std::isalnum(static_cast<unsigned char>(text[before - 1])) ||
                       text[before - 1] == '.' || text[before - 1] == '_')) {
      continue;
    }
    std::size_t after = before + static_cast<std::size_t>(m.length(0));
    // Drops the first part of a version such as 1.0.0, whose later parts are dropped by the check
    // before this one. A full stop that ends a sentence has no digit behind it, so that number
    // stays.
    if (after < text.size() && (text[after] == '.' || text[after] == '_') &&
        after + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[after + 1]))) {
      continue;
    }
    Figure figure{std::regex_replace(m.str(0), std::regex(" "), ""), "", ""};
    std::size_t next = after;
    while (next < text.size() && (text[next] == ' ' || text.compare(next, 2, "\xC2\xA0") == 0)) {
      next += text[next] == ' ' ? 1 : 2;
    }
    for (const std::string& unit : kUnits) {
      // The unit must end where the word ends: in "15 секунд" the "с" is followed by a letter, so
      // there is no unit and "секунд" becomes the counted word.
      if (text.compare(next, unit.size(), unit) == 0 && !IsLetter(text, next + unit.size())) {
        figure.Unit = unit;
        break;
      }
    }
    if (figure.Unit.empty()) {
      std::size_t word = next;
      while (word < text.size() && IsLetter(text, word)) {
        // Moves on by whole characters. Any byte from 0x80 up that IsLetter accepts begins a
        // two-byte character, so the word is never cut in the middle of one.
        word += static_cast<unsigned char>(text[word]) >= 0x80 ? 2 : 1;  // Cyrillic: two bytes
      }
      figure.Counted = text.substr(next, word - next);
    }
    figures.push_back(figure);
  }
  return figures;
}

std::string Whole(double value) { return std::to_string(std::lround(value)); }

Givens WithGravity(Givens givens, double gravity) {
  givens.Gravity = gravity;
  return givens;
}

// What the guide names of the class: its pupils and computers.
int GuideCount(const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(kGuide, m, std::regex(pattern))) {
    // The ASSERT macros only work in functions that return nothing. The failure is recorded and
    // the test goes on with 0.
    ADD_FAILURE() << "the guide does not say " << pattern;
    return 0;
  }
  return std::stoi(m[1]);
}

// The hint cards of one set, and the sets on their page, as the worksheet has them.
int HintsPerSet() {
  int hints = 0;
  // Counts upwards until a number is missing, so the hints must be numbered from 1 without a gap.
  while (kWorksheet.find("Подсказка " + std::to_string(hints + 1) + ".") != std::string::npos)
    ++hints;
  return hints;
}
int HintSets() {
  int sets = 0;
  // Each set begins with a hint 1, so their number is the number of sets. The full stop keeps
  // "Подсказка 10." from being counted.
  for (std::size_t at = kWorksheet.find("Подсказка 1."); at != std::string::npos;
       at = kWorksheet.find("Подсказка 1.", at + 1)) {
    ++sets;
  }
  return sets;
}

TEST(TeachingTexts, EveryFigureOfTheGuideAndTheReadMeComesFromTheBuild) {
  const std::vector<Card> cards = CardsIn(kWorksheet);
  ASSERT_FALSE(cards.empty());
  const Limits limits = ProgramLimits();
  ASSERT_GT(limits.Largest, 0);
  const Givens exact{kProblem.SpeedKmh, kProblem.SpeedKmh / 3.6, kProblem.Height,
                     kProblem.AngleDegrees, kProblem.Gravity};
  const double alpha = Radians(kProblem.AngleDegrees);
  const double b = exact.Speed * std::sin(alpha);
  // The size of the negative root, about 27.3 s at 700 km/h, 1000 m and 30°. FiguresOf does not
  // read a minus sign, so the figure has to be allowed without one.
  const double negativeRoot =
      (b + std::sqrt(b * b + 2 * exact.Gravity * exact.Height)) / exact.Gravity;
  const testing::PassDurations demonstration = testing::DemonstrationDurations();

  // The class the plan is written for: pairs at the computers, one group of three.
  const int pupils = GuideCount(R"(\*\*(\d+) учеников\*\*)");
  const int computers = GuideCount(R"(\*\*(\d+) компьютерами\*\*)");
  const int pairs = GuideCount(R"((\d+) пар и одна тройка)");
  // 25 pupils, for example, are 11 pairs and one group of three, at 12 computers.
  EXPECT_EQ(pairs * 2 + 3, pupils);
  EXPECT_EQ(pairs + 1, computers);
  // The number of sets is divided by further down, for the copies of the hint page.
  ASSERT_GT(HintSets(), 0);

  // For each unit the values the texts may use, written as FiguresOf returns them: decimal comma,
  // no spaces between thousands. Each entry of kUnits needs a key here, as the lookup by at()
  // throws without one. An empty set, as for КБ and МБ, allows no figure with that unit.
  std::map<std::string, std::set<std::string>> allowed = {
      {"м",
       {Whole(kProblem.Height), Whole(ReleaseDistance(exact)), Whole(SheetReleaseDistance()),
        Decimal(ReleaseDistance(kProblem), 1), std::to_string(limits.First),
        std::to_string(limits.Last), std::to_string(limits.Largest),
        Whole(SheetReleaseDistance() - std::round(ReleaseDistance(exact))),
        Whole(kProblem.SpeedKmh * 1000), Whole(ReleaseDistance(WithGravity(exact, 10))),
        Whole(ReleaseDistance(WithGravity(kProblem, 10)))}},
      {"с",
       {Decimal(FallTime(exact), 2), Decimal(FallTime(kProblem), 2), Decimal(negativeRoot, 1),
        Decimal(demonstration.Fall, 1), Decimal(demonstration.Flight, 1), "3600"}},
      {"м/с",
       {Decimal(exact.Speed, 1), Whole(kProblem.Speed), Whole(kProblem.SpeedKmh),
        Whole(kProblem.SpeedKmh * 3.6), Decimal(b, 1), Decimal(exact.Speed * std::cos(alpha), 1)}},
      {"км/ч", {Whole(kProblem.SpeedKmh), Whole(kProblem.Speed * 3.6)}},
      {"м/с²", {Decimal(kProblem.Gravity, 1), "10"}},
      {"%",
       {"0,5", Whole(std::floor(100 * (SheetReleaseDistance() - ReleaseDistance(exact)) /
                                SheetReleaseDistance()))}},
      {"°", {Whole(kProblem.AngleDegrees)}},
      {"КБ", {}},
      {"МБ", {}},
  };
  // The guide may also quote the givens of any card, with the speed in km/h or rounded to whole
  // metres per second.
  for (const Card& card : cards) {
    allowed["км/ч"].insert(std::to_string(card.SpeedKmh));
    allowed["м/с"].insert(Whole(card.SpeedKmh / 3.6));
    allowed["°"].insert(std::to_string(card.Angle));
  }
  // The words a count counts, with the counts the build gives.
  const std::map<std::string, std::set<std::string>> counts = {
      {"вариант", {std::to_string(cards.size())}},
      {"карточ", {std::to_string(cards.size())}},
      {"учени", {std::to_string(pupils)}},
      {"компьютер", {std::to_string(computers)}},
      {"пар", {std::to_string(pairs)}},
      {"подсказ", {std::to_string(HintsPerSet())}},
      {"экземпляр",
       {std::to_string(pupils), "1", std::to_string((computers + HintSets() - 1) / HintSets())}},
      {"минут", {"45"}},
  };

  const auto check = [&](const std::string& name, const std::string& text) {
    // Counts the figures really compared. The callers ask for a minimum, because a text in which
    // nothing was recognised would otherwise pass.
    int checked = 0;
    for (const Figure& figure : FiguresOf(text)) {
      if (!figure.Unit.empty()) {
        ++checked;
        EXPECT_TRUE(allowed.at(figure.Unit).count(figure.Value))
            << name << ": " << figure.Value << " " << figure.Unit << " is no figure of the build";
        continue;
      }
      for (const auto& [word, values] : counts) {
        // The keys are beginnings of words, so that "вариант" also covers "вариантами" and
        // "вариантов". A number before a word with no such beginning is left unchecked. The copies
        // of the hint page are rounded up: 12 computers and 5 sets on a page need (12 + 5 − 1) / 5
        // = 3.
        if (figure.Counted.rfind(word, 0) != 0) continue;
        ++checked;
        EXPECT_TRUE(values.count(figure.Value))
            << name << ": " << figure.Value << " " << figure.Counted << " is no count of the build";
      }
    }
    return checked;
  };
  EXPECT_GT(check("the guide", kGuide), 30);
  const std::string readme =
      Flowing(ReadFile(BALLISTICS_SOURCE_DIR "/packaging/windows/readme-ru.txt"));
  EXPECT_GT(check("ПРОЧТИТЕ.txt", readme), 2);

  // The bounds the program takes, named without a unit.
  const std::string bound = "(от 0 до " + std::to_string(limits.Largest) + ")";
  EXPECT_NE(kGuide.find(bound), std::string::npos) << bound;
  EXPECT_NE(readme.find(bound), std::string::npos) << bound;
  // The variants whose answers the program does not take.
  std::vector<std::string> beyond;
  for (const Card& card : cards) {
    if (ReleaseDistance(GivensOf(card)) > limits.Largest)
      beyond.push_back(std::to_string(card.Number));
  }
  // Also protects the two fixed indices used next.
  ASSERT_EQ(beyond.size(), 2u) << "the guide names two variants above the program's bound";
  EXPECT_NE(kGuide.find("верные ответы вариантов " + beyond[0] + " и " + beyond[1]),
            std::string::npos);
  // The angles of the cards, as the plan names them for the calculators.
  int smallest = 90;
  int largest = 0;
  for (const Card& card : cards) {
    smallest = std::min(smallest, card.Angle);
    largest = std::max(largest, card.Angle);
  }
  EXPECT_NE(
      kGuide.find("углы от " + std::to_string(smallest) + "° до " + std::to_string(largest) + "°"),
      std::string::npos);
}

// The figure finder itself, on the cases that matter: units, counts, names and versions.
TEST(TeachingTexts, FiguresAreReadWithTheirUnitsAndTheirWords) {
  // In "sin²30°" the byte before the number is the tail of "²", which is no ASCII letter, so 30 is
  // kept, while F11 goes. "метрах" shows that a word beginning with "м" is not taken for metres.
  const std::vector<Figure> figures = FiguresOf(
      "Debian 12, F11, 1.0.0, v² = 40 000; H = 1000 м, 700 000 м / 3600 с ≈ 194,4 м/с, 15 секунд, "
      "g = 9,8 м/с², 323,5 КБ, **25 учеников**, sin²30°, метрах 273 метрах");
  std::vector<std::string> read;
  for (const Figure& f : figures) read.push_back(f.Value + "|" + f.Unit + "|" + f.Counted);
  EXPECT_EQ(read, (std::vector<std::string>{"12||", "40000||", "1000|м|", "700000|м|", "3600|с|",
                                            "194,4|м/с|", "15||секунд", "9,8|м/с²|", "323,5|КБ|",
                                            "25||учеников", "30|°|", "273||метрах"}));
}

// --- the printed pages ---

struct ShellRun {
  int Status;
  std::string Output;
};

ShellRun Shell(const std::string& command) {
  // The status stays -1 when the command cannot be started, and is -1 again below when a signal
  // ended it, so it never looks like a success.
  ShellRun run{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Everything is read before pclose, so the command is not stuck on a full pipe while this side
  // waits for it to end.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.Output.append(buffer, n);
  }
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

using testing::OnPath;

// An 8-bit grey picture (a binary PGM as pdftoppm -gray writes it).
struct Grey {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Pixels;
  // Rows lie one after another from the top. There is no check of the range, so callers keep x
  // below Width and y below Height.
  int At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

Grey ReadPgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Grey picture;
  in >> magic >> picture.Width >> picture.Height >> maximum;
  // Exactly one white-space byte separates the header from the pixels. Skipping more would swallow
  // dark pixels whose values happen to be white-space codes.
  in.get();
  // Anything but an 8-bit binary grey picture, a file that did not open included, gives an empty
  // picture; the caller sees it by the width 0.
  if (magic != "P5" || maximum != 255) return {};
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
  in.read(reinterpret_cast<char*>(picture.Pixels.data()),
          static_cast<std::streamsize>(picture.Pixels.size()));
  // A file shorter than its header promises makes the read fail and also counts as no picture.
  return in ? picture : Grey{};
}

class PrintedWorksheets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm", "pdffonts", "pdfinfo"}) {
      // A skip in SetUp keeps GoogleTest from running the test's body, so no test here starts
      // without its tools.
      if (!OnPath(tool)) GTEST_SKIP() << "no " << tool << " (Debian package poppler-utils)";
    }
    if (!OnPath("chromium") && !OnPath("chromium-browser")) {
      GTEST_SKIP() << "no Chromium to print with (Debian package chromium)";
    }
    // A folder per test: ctest runs them at once.
    out_ = fs::path(BALLISTICS_BINARY_DIR) / "worksheets-printed" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Removes what an earlier run printed, so a failed print cannot be hidden by an old PDF.
    fs::remove_all(out_);
    fs::create_directories(out_);
  }

  fs::path Print(const std::string& name) {
    const fs::path pdf = out_ / (name + ".pdf");
    const ShellRun print = Shell(Quote(BALLISTICS_SOURCE_DIR "/scripts/print-pdf") + " " +
                                 Quote(kPages / (name + ".html")) + " " + Quote(pdf));
    // Records the failure and still returns the path, as a function with a result cannot use
    // ASSERT; the tests then fail on the missing file.
    EXPECT_EQ(print.Status, 0) << print.Output;
    return pdf;
  }

  fs::path out_;
};

TEST_F(PrintedWorksheets, AreA4WithEmbeddedFontsAndHoldTheVariantsAndTheAnswers) {
  const fs::path worksheet = Print("worksheet-ru");
  const fs::path answers = Print("answers-ru");
  for (const fs::path& pdf : {worksheet, answers}) {
    const ShellRun info = Shell("pdfinfo " + Quote(pdf));
    EXPECT_NE(info.Output.find("(A4)"), std::string::npos) << info.Output;
    // Below the two header lines, one line per font: its "emb" column must say yes.
    const ShellRun fonts = Shell("pdffonts " + Quote(pdf));
    std::istringstream lines(fonts.Output);
    std::string line;
    int listed = 0;
    // The empty body is meant: reading the line is what skips it.
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
      ++listed;
      // Anchored at the end of the line, where the columns emb, sub and uni and the two numbers of
      // the font's object stand, so a font or encoding name cannot shift the match. Only the first
      // of the three has to be yes.
      EXPECT_TRUE(std::regex_search(line, std::regex(R"( yes (yes|no) (yes|no) +\d+ +\d+$)")))
          << "a font not embedded: " << line;
    }
    EXPECT_GT(listed, 0) << fonts.Output;
  }

  // -raw gives the text in the order of the page's content, not by its layout, which keeps each
  // card's sentence together for the pattern made for the HTML. The lone "-" sends it to standard
  // output.
  const std::string printedSheet =
      Flowing(Shell("pdftotext -raw " + Quote(worksheet) + " -").Output);
  const std::string printedKey = Flowing(Shell("pdftotext -raw " + Quote(answers) + " -").Output);
  EXPECT_EQ(CardsIn(printedSheet), CardsIn(kWorksheet)) << printedSheet;
  // Two empty lists would be equal as well, so the comparison above needs this beside it.
  EXPECT_FALSE(CardsIn(printedSheet).empty());
  EXPECT_EQ(AnswersIn(printedKey), AnswersIn(kAnswers)) << printedKey;
  EXPECT_GE(AnswersIn(printedKey).size(), 30u);
  EXPECT_NE(printedSheet.find(ProgramStatement()), std::string::npos) << printedSheet;
}

TEST_F(PrintedWorksheets, FirstPageIsNotBlankAndShowsTheTitle) {
  const fs::path worksheet = Print("worksheet-ru");
  constexpr int kDpi = 50;
  // -singlefile leaves the page number out of the file's name, so the picture is page1.pgm however
  // many pages the PDF has.
  const ShellRun render = Shell("pdftoppm -f 1 -l 1 -singlefile -gray -r " + std::to_string(kDpi) +
                                " " + Quote(worksheet) + " " + Quote(out_ / "page1"));
  ASSERT_EQ(render.Status, 0) << render.Output;
  const Grey page = ReadPgm(out_ / "page1.pgm");
  ASSERT_GT(page.Width, 0);
  // A4 at 50 dpi: 413 x 585 pixels.
  EXPECT_NEAR(page.Width, 210 / 25.4 * kDpi, 2);
  EXPECT_NEAR(page.Height, 297 / 25.4 * kDpi, 2);
  std::size_t ink = 0;
  // A pixel darker than the middle grey counts as ink. Of the 413 · 585 = 241605 pixels, more than
  // 1208 and fewer than 60401 must be dark.
  for (unsigned char grey : page.Pixels) ink += grey < 128;
  EXPECT_GT(ink, page.Pixels.size() / 200) << "page 1 is (nearly) blank";
  EXPECT_LT(ink, page.Pixels.size() / 4) << "page 1 is mostly dark";

  // The title's words stand where the page's text says, and they are inked there.
  const ShellRun boxes = Shell("pdftotext -f 1 -l 1 -bbox " + Quote(worksheet) + " -");
  const std::regex kWord(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<std::string> words;
  // Stops after three words, the title's; they must come first in the page's text for the final
  // comparison to hold.
  for (std::sregex_iterator it(boxes.Output.begin(), boxes.Output.end(), kWord), end;
       it != end && words.size() < 3; ++it) {
    const std::smatch& m = *it;
    words.push_back(m[5]);
    // The boxes are in points, 72 to the inch, and the picture has 50 pixels to the inch: 72
    // points become 50 pixels.
    const double scale = kDpi / 72.0;
    int inked = 0;
    int area = 0;
    for (int y = static_cast<int>(std::stod(m[2]) * scale);
         y <= static_cast<int>(std::stod(m[4]) * scale) && y < page.Height; ++y) {
      for (int x = static_cast<int>(std::stod(m[1]) * scale);
           x <= static_cast<int>(std::stod(m[3]) * scale) && x < page.Width; ++x) {
        ++area;
        inked += page.At(x, y) < 128;
      }
    }
    // More than a tenth of the box must be dark: a box of 200 pixels needs at least 21. A box
    // wholly off the page has area 0 and fails too, since 0 is not greater than 0.
    EXPECT_GT(inked * 10, area) << "no ink where the title's word " << m[5] << " stands";
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Баллистика.", "Лист", "заданий"}));
}

// The pages the guide tells the teacher to print are where the printed worksheet has them.
TEST_F(PrintedWorksheets, TheGuidePrintsThePagesTheWorksheetHas) {
  const fs::path worksheet = Print("worksheet-ru");
  const ShellRun info = Shell("pdfinfo " + Quote(worksheet));
  std::smatch count;
  ASSERT_TRUE(std::regex_search(info.Output, count, std::regex(R"(Pages:\s+(\d+))")))
      << info.Output;
  // The pages of each part: the problem, the cards, the hints.
  std::map<std::string, std::vector<int>> parts;
  for (int page = 1; page <= std::stoi(count[1]); ++page) {
    const std::string text =
        Flowing(Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                      " -raw " + Quote(worksheet) + " -")
                    .Output);
    // The keys are the beginnings of the first cells in the guide's table, where they are matched
    // further down. One page may belong to several parts, as the three tests do not exclude each
    // other.
    if (text.find("Лист заданий") != std::string::npos) parts["лист"].push_back(page);
    if (text.find("Вариант ") != std::string::npos) parts["карточки вариантов"].push_back(page);
    if (text.find("Карточки-подсказки") != std::string::npos)
      parts["карточки-подсказки"].push_back(page);
  }
  // Writes a list of pages as the guide does: {1} as "1" and {2, 3, 4} as "2–4" with an en dash. A
  // list with a gap becomes words that match no cell, so scattered pages fail the comparison.
  const auto pages = [](const std::vector<int>& list) {
    if (list.empty()) return std::string("none");
    for (std::size_t i = 1; i < list.size(); ++i) {
      if (list[i] != list[i - 1] + 1) return std::string("not one run");
    }
    return list.size() == 1 ? std::to_string(list.front())
                            : std::to_string(list.front()) + "–" + std::to_string(list.back());
  };
  // Read again from the file because kGuide has its line breaks squeezed out, and the table is
  // read line by line.
  const std::string guide = ReadFile(BALLISTICS_SOURCE_DIR "/docs/teachers-guide-ru.md");
  const std::size_t begin = guide.find("<!-- print -->\n");
  const std::size_t end = guide.find("<!-- /print -->");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::istringstream table(guide.substr(begin, end - begin));
  std::set<std::string> seen;
  for (std::string line; std::getline(table, line);) {
    std::smatch row;
    // Only rows of exactly three cells match. A heading row gets this far too but begins with none
    // of the parts, so it changes nothing.
    if (!std::regex_match(line, row, std::regex(R"(\| ([^|]+) \| ([^|]+) \| ([^|]+) \|)")))
      continue;
    for (const auto& [part, list] : parts) {
      if (row[1].str().rfind(part, 0) != 0) continue;
      EXPECT_EQ(row[2].str(), pages(list)) << row[1];
      seen.insert(part);
    }
  }
  // Without this a part that the table leaves out would simply never be compared.
  EXPECT_EQ(seen.size(), 3u)
      << "the guide's print table names the problem, the cards and the hints";
  // The cards: 4 to a page, every card on the pages counted.
  EXPECT_EQ(parts["карточки вариантов"].size() * 4, CardsIn(kWorksheet).size());
}

}  // namespace
}  // namespace ballistics

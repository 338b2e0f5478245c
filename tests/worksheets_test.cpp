// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pupils' worksheet and the teacher's answer key, as the build writes them
// (build/<preset>/worksheets/*.html) and as they print: every answer is the physics' value,
// every card states the givens of its row in the key, the problem is the program's own, and
// the PDF printed by scripts/print-pdf is A4 with its fonts embedded and the same text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "runner/runner.h"
#include "scene/physics.h"
#include "shell/information_pages.h"

namespace ballistics {
namespace {

namespace fs = std::filesystem;

// Stands above kWorksheet and kAnswers because they read files under it while the program starts,
// and globals of one file are initialised in the order they are written.
const fs::path kPages = BALLISTICS_BINARY_DIR "/worksheets";

// A file that cannot be opened reads as empty text. The pages are read before any test runs, so a
// missing one shows later, as too few answers or cards.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every run of white space (the no-break space included) as one space, none at the ends.
std::string Flowing(std::string text) {
  // The no-break space is two bytes in UTF-8 and the regex works on single bytes, so it is
  // replaced first; the next line then merges it with the spaces around it.
  text = std::regex_replace(text, std::regex("\xC2\xA0"), " ");
  text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // For " a b " the first letter is at 1 and the last at 3, so 3 characters are kept.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What an HTML page reads: its text without the markup, the style and the title.
std::string TextOfHtml(const std::string& html) {
  // These two go with their contents, before the general rule below, which would drop only the
  // tags and leave the style rules and the title in the text.
  std::string text = std::regex_replace(html, std::regex(R"(<(style|title)>[^<]*</\1>)"), " ");
  // Each tag becomes a space, not nothing, so that neighbouring cells holding 1 and 2 read "1 2"
  // and not "12".
  text = std::regex_replace(text, std::regex(R"(<[^>]*>)"), " ");
  text = std::regex_replace(text, std::regex("&nbsp;"), " ");
  text = std::regex_replace(text, std::regex("&lt;"), "<");
  text = std::regex_replace(text, std::regex("&gt;"), ">");
  // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and replacing it earlier
  // would turn it into "<".
  text = std::regex_replace(text, std::regex("&amp;"), "&");
  return Flowing(text);
}

const std::string kWorksheet = TextOfHtml(ReadFile(kPages / "worksheet-ru.html"));
const std::string kAnswers = TextOfHtml(ReadFile(kPages / "answers-ru.html"));

// A card as the pupil reads it.
struct Card {
  int Number;
  int SpeedKmh;
  int Speed;  // 0 unless the card names the speed to work with
  int Height;
  int Angle;
  // Kept as printed, with its decimal comma, so that comparing it also checks how the number is
  // written.
  std::string Gravity;
  // The defaulted comparison also brings ==, which EXPECT_EQ needs for single cards and for whole
  // vectors of them.
  auto operator<=>(const Card&) const = default;
};

// GoogleTest finds this by its name and argument type, and uses it to print a card when a
// comparison fails.
void PrintTo(const Card& c, std::ostream* out) {
  *out << "variant " << c.Number << ": " << c.SpeedKmh << " km/h (" << c.Speed << " m/s named), "
       << c.Height << " m, " << c.Angle << " degrees, g " << c.Gravity;
}

// Takes text that went through Flowing, as the pattern has single spaces only. A card worded
// differently is left out without an error, so callers compare the number or the whole list of
// cards.
std::vector<Card> CardsIn(const std::string& text) {
  static const std::regex kCard(
      R"(Вариант (\d+) Самолёт летит со скоростью (\d+) км/ч (?:\(считайте, как в программе, (\d+) м/с\) )?на высоте (\d+) м и пикирует под углом (\d+)° к горизонту, чтобы сбросить бомбу на дом\. На каком расстоянии от дома по горизонтали надо сбросить бомбу\? g = (\d+,\d) м/с²\. Ответ: L = _+ м)");
  std::vector<Card> cards;
  for (std::sregex_iterator it(text.begin(), text.end(), kCard), end; it != end; ++it) {
    const std::smatch& m = *it;
    // The speed in brackets is optional; when it is absent its group is empty, and stoi would
    // throw on that, hence the 0.
    cards.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3].matched ? std::stoi(m[3]) : 0,
                     std::stoi(m[4]), std::stoi(m[5]), m[6]});
  }
  return cards;
}

// A row of the answer key.
struct Answer {
  int Number;
  int SpeedKmh;
  int Speed;
  int Height;
  int Angle;
  std::string Gravity;
  std::string FallTime;
  std::string Distance;
  auto operator<=>(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* out) {
  *out << "variant " << a.Number << ": " << a.SpeedKmh << " km/h, " << a.Speed << " m/s, "
       << a.Height << " m, " << a.Angle << " degrees, g " << a.Gravity << ", t " << a.FallTime
       << " s, L " << a.Distance << " m";
}

// Reads the rows that follow the last two column heads, from text made by Flowing. Without those
// heads the list is empty, which the size check of the answer key test reports.
std::vector<Answer> AnswersIn(const std::string& text) {
  const std::string header = "t, с L, м ";
  const std::size_t table = text.find(header);
  if (table == std::string::npos) return {};
  const std::string rows = text.substr(table + header.size());
  // The end of a row must be a space or the end of the text, so a distance printed with decimals
  // gives no row rather than a shortened number. Text between rows is stepped over, since the
  // search resumes after each match.
  static const std::regex kRow(
      R"((\d+) (\d+) (\d+) (\d+) (\d+)° (\d+,\d) (\d+,\d\d) (\d+)(?: |$))");
  std::vector<Answer> answers;
  for (std::sregex_iterator it(rows.begin(), rows.end(), kRow), end; it != end; ++it) {
    const std::smatch& m = *it;
    answers.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                       std::stoi(m[5]), m[6], m[7], m[8]});
  }
  return answers;
}

// Writes a number as the key prints it: 8.456 with 2 decimals gives "8,46". With 0 decimals there
// is no point to replace.
std::string Decimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (const std::size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
  return text;
}

// The problem as the statement page shows it, its lines joined.
std::string ProgramStatement() {
  runner::RunOptions options;
  options.Program = [](Display& display) {
    StatementPage(display);
    return 0;
  };
  // Runs the page without a window and takes one picture of it by name. The lookup by that name
  // below throws if the script took none, which fails the calling test.
  const runner::Result result = runner::RunScript("idle\nscreen statement\n", options);
  std::string statement;
  // The rows are joined with nothing between them, so words on either side of a break are kept
  // apart only by spaces the rows themselves hold; Flowing then shrinks the padding.
  for (int row = 10; row <= 15; ++row) statement += result.Screens.at("statement").Row(row);
  return Flowing(statement);
}

TEST(Worksheets, AnswerKeyHoldsThePhysicsOfEveryVariant) {
  const std::vector<Answer> answers = AnswersIn(kAnswers);
  // An assertion that stops the test, because answers.front() below needs at least one row.
  ASSERT_GE(answers.size(), 30u) << kAnswers;
  std::set<std::tuple<int, int, int>> givens;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const Answer& a = answers[i];
    EXPECT_EQ(a.Number, static_cast<int>(i) + 1);
    // The physics is fed the numbers printed in the row, so a wrong given and a wrong result both
    // show as a mismatch. Gravity is fixed at 9.8 here, which is why the printed "9,8" is checked
    // apart.
    const Givens variant{static_cast<double>(a.SpeedKmh), static_cast<double>(a.Speed),
                         static_cast<double>(a.Height), static_cast<double>(a.Angle), 9.8};
    EXPECT_EQ(a.Gravity, "9,8") << a.Number;
    EXPECT_EQ(a.FallTime, Decimal(FallTime(variant), 2)) << a.Number;
    EXPECT_EQ(a.Distance, std::to_string(std::lround(ReleaseDistance(variant)))) << a.Number;
    // insert reports false for a triple seen before, so no two variants may share speed, height
    // and angle.
    EXPECT_TRUE(givens.insert({a.Speed, a.Height, a.Angle}).second) << a.Number << " twice";
    // The first variant is the program's own problem and is exempt from the limits below; its
    // speed is not an exact conversion.
    if (a.Number == 1) continue;
    // One metre per second is 3.6 km/h, so the test stays in whole numbers: 360 km/h and 100 m/s
    // both give 3600.
    EXPECT_EQ(a.SpeedKmh * 10, a.Speed * 36) << a.Number << ": not whole metres per second";
    EXPECT_GE(a.Height, 500) << a.Number;
    EXPECT_LE(a.Height, 2000) << a.Number;
    EXPECT_GE(a.Angle, 15) << a.Number;
    EXPECT_LE(a.Angle, 60) << a.Number;
  }

  // Variant 1 is the program's problem, with the program's answer.
  const Answer& first = answers.front();
  EXPECT_EQ(first.SpeedKmh, kProblem.SpeedKmh);
  EXPECT_EQ(first.Speed, kProblem.Speed);
  EXPECT_EQ(first.Height, kProblem.Height);
  EXPECT_EQ(first.Angle, kProblem.AngleDegrees);
  // The first distance has now been held against two sources: ReleaseDistance in the loop and the
  // solution sheet's own value here. Both must round to the same whole metre.
  EXPECT_EQ(first.Distance, Decimal(SheetReleaseDistance(), 0));
}

TEST(Worksheets, CardsStateTheVariantsOfTheKeyAndTheProblemIsTheProgramsOwn) {
  const std::vector<Answer> answers = AnswersIn(kAnswers);
  const std::vector<Card> cards = CardsIn(kWorksheet);
  // Must stop the test on a difference, as the loop uses one index for both lists.
  ASSERT_EQ(cards.size(), answers.size()) << kWorksheet;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const Answer& a = answers[i];
    // Only a speed that is not the exact conversion is given in metres per second as well.
    const int named = a.SpeedKmh * 10 == a.Speed * 36 ? 0 : a.Speed;
    // Cards and rows are compared in order and in full, so two swapped cards fail even when each
    // is right in itself.
    EXPECT_EQ(cards[i], (Card{a.Number, a.SpeedKmh, named, a.Height, a.Angle, a.Gravity}))
        << "card " << cards[i].Number;
  }
  // Shows that the first card does name its speed: a card without one holds 0 here.
  EXPECT_EQ(cards.front().Speed, kProblem.Speed);

  const std::string statement = ProgramStatement();
  // The heading before and the sentence after are part of the search, so the worksheet may neither
  // add to the statement nor cut it at either end.
  EXPECT_NE(kWorksheet.find("Задача " + statement + " Так условие пишет программа"),
            std::string::npos)
      << statement;
  // rfind from position 0 can match only at the very start, so this asks whether the text begins
  // with the heading. It relies on TextOfHtml having dropped the title element.
  EXPECT_EQ(kWorksheet.rfind("Баллистика. Лист заданий ", 0), 0u);
  EXPECT_EQ(kAnswers.rfind("Баллистика. Ответы к листу заданий ", 0), 0u);
}

// The guide links both files by the names scripts/package gives them, and says what they hold.
TEST(Worksheets, TheGuideLinksThemAndCountsTheVariants) {
  // Flowing joins the guide's wrapped lines, so a phrase is found even where the source breaks it.
  const std::string guide = Flowing(ReadFile(BALLISTICS_SOURCE_DIR "/docs/teachers-guide-ru.md"));
  EXPECT_NE(guide.find("](worksheet-ru.pdf)"), std::string::npos);
  EXPECT_NE(guide.find("](answers-ru.pdf)"), std::string::npos);
  const std::vector<Answer> answers = AnswersIn(kAnswers);
  EXPECT_NE(guide.find("карточки с " + std::to_string(answers.size()) + " вариантами"),
            std::string::npos);
  // Its example of a speed in whole metres per second is one of the cards'.
  std::smatch example;
  // The closing bracket is part of the pattern, so only a conversion that ends a bracketed remark
  // is taken. The test stops without a match, because the groups are read next.
  ASSERT_TRUE(std::regex_search(guide, example, std::regex(R"((\d+) км/ч = (\d+) м/с\))")));
  const int kmh = std::stoi(example[1]);
  const int speed = std::stoi(example[2]);
  EXPECT_EQ(kmh * 10, speed * 36);
  bool found = false;
  // Speed in both units must come from the same row, not from two different ones.
  for (const Answer& a : answers) found = found || (a.SpeedKmh == kmh && a.Speed == speed);
  EXPECT_TRUE(found) << kmh << " km/h is on no card";
}

// --- the printed pages ---

struct ShellRun {
  // The command's exit code, or -1 when it could not be started or did not exit by itself.
  int Status;
  std::string Output;
};

// Runs a command line through the shell and gathers both of its output streams, so that a failed
// check can show the tool's own message.
ShellRun Shell(const std::string& command) {
  ShellRun run{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Read to the end before pclose: a command with more output than the pipe holds would otherwise
  // block while it is being waited for.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.Output.append(buffer, n);
  }
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Keeps spaces and shell characters in a path literal. The path itself must hold no single quote.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

bool Have(const std::string& tool) { return Shell("command -v " + tool).Status == 0; }

// An 8-bit grey picture (a binary PGM as pdftoppm -gray writes it).
struct Grey {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Pixels;
  // Pixels are stored row by row: in a picture 413 wide, x = 3 and y = 2 is element 829. Nothing
  // is checked here, so callers stay within Width and Height.
  int At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// Any failure, be it a missing file, another format or too few pixels, gives an empty picture of
// width 0, which the caller tests for.
Grey ReadPgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Grey picture;
  in >> magic >> picture.Width >> picture.Height >> maximum;
  // Exactly one white space byte parts the header from the pixels. Skipping white space in general
  // would also swallow first pixels whose value happens to be 10 or 32.
  in.get();
  if (magic != "P5" || maximum != 255) return {};
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
  in.read(reinterpret_cast<char*>(picture.Pixels.data()),
          static_cast<std::streamsize>(picture.Pixels.size()));
  return in ? picture : Grey{};
}

class PrintedWorksheets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm", "pdffonts", "pdfinfo"}) {
      // A skip in SetUp also keeps the test body from running, so the tests below may take these
      // tools for granted.
      if (!Have(tool)) GTEST_SKIP() << "no " << tool << " (Debian package poppler-utils)";
    }
    if (!Have("chromium") && !Have("chromium-browser")) {
      GTEST_SKIP() << "no Chromium to print with (Debian package chromium)";
    }
    // A folder per test: ctest runs them at once.
    out_ = fs::path(BALLISTICS_BINARY_DIR) / "worksheets-printed" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cleared first, so that a PDF from an earlier run cannot pass for one printed now.
    fs::remove_all(out_);
    fs::create_directories(out_);
  }

  fs::path Print(const std::string& name) {
    const fs::path pdf = out_ / (name + ".pdf");
    const ShellRun print = Shell(Quote(BALLISTICS_SOURCE_DIR "/scripts/print-pdf") + " " +
                                 Quote(kPages / (name + ".html")) + " " + Quote(pdf));
    // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value. After a failed print the test goes on and its later checks report too.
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
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
      ++listed;
      // Matched from the end of the line, since font names and types may hold spaces. A line
      // ending in " yes yes no 12 0" is accepted: its first "yes" is the emb column, and the last
      // two numbers are the object's.
      EXPECT_TRUE(std::regex_search(line, std::regex(R"( yes (yes|no) (yes|no) +\d+ +\d+$)")))
          << "a font not embedded: " << line;
    }
    // Without a single font line the loop above would have checked nothing and passed.
    EXPECT_GT(listed, 0) << fonts.Output;
  }

  const std::string printedSheet =
      Flowing(Shell("pdftotext -raw " + Quote(worksheet) + " -").Output);
  const std::string printedKey = Flowing(Shell("pdftotext -raw " + Quote(answers) + " -").Output);
  // The printed text goes through the same parsers as the HTML, so line and page breaks do not
  // matter, but each value and the order do.
  EXPECT_EQ(CardsIn(printedSheet), CardsIn(kWorksheet)) << printedSheet;
  EXPECT_EQ(AnswersIn(printedKey), AnswersIn(kAnswers)) << printedKey;
  // Two empty lists would be equal, so the count is checked on the printed side as well.
  EXPECT_GE(AnswersIn(printedKey).size(), 30u);
  EXPECT_NE(printedSheet.find(ProgramStatement()), std::string::npos) << printedSheet;
}

TEST_F(PrintedWorksheets, FirstPageIsNotBlankAndShowsTheTitle) {
  const fs::path worksheet = Print("worksheet-ru");
  constexpr int kDpi = 50;
  // With -singlefile the picture is named page1.pgm, without a page number, as the next lines
  // expect.
  const ShellRun render = Shell("pdftoppm -f 1 -l 1 -singlefile -gray -r " + std::to_string(kDpi) +
                                " " + Quote(worksheet) + " " + Quote(out_ / "page1"));
  ASSERT_EQ(render.Status, 0) << render.Output;
  const Grey page = ReadPgm(out_ / "page1.pgm");
  ASSERT_GT(page.Width, 0);
  // A4 at 50 dpi: 413 x 585 pixels.
  EXPECT_NEAR(page.Width, 210 / 25.4 * kDpi, 2);
  EXPECT_NEAR(page.Height, 297 / 25.4 * kDpi, 2);
  std::size_t ink = 0;
  // A pixel counts as ink when it is darker than middle grey, so the pale edges of smoothed
  // letters are left out.
  for (unsigned char grey : page.Pixels) ink += grey < 128;
  // For 413 x 585 pixels, 241605 in all, the ink must lie above 1208 and below 60401 pixels.
  EXPECT_GT(ink, page.Pixels.size() / 200) << "page 1 is (nearly) blank";
  EXPECT_LT(ink, page.Pixels.size() / 4) << "page 1 is mostly dark";

  // The title's words stand where the page's text says, and they are inked there.
  const ShellRun boxes = Shell("pdftotext -f 1 -l 1 -bbox " + Quote(worksheet) + " -");
  // The raw string has its own delimiter "re" because the pattern itself contains a bracket
  // followed by a quote, which would end a plain one.
  const std::regex kWord(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<std::string> words;
  for (std::sregex_iterator it(boxes.Output.begin(), boxes.Output.end(), kWord), end;
       it != end && words.size() < 3; ++it) {
    const std::smatch& m = *it;
    words.push_back(m[5]);
    // The boxes are in points, 72 to the inch, while the picture has 50 pixels to the inch: 144
    // points become pixel 100.
    const double scale = kDpi / 72.0;
    int inked = 0;
    int area = 0;
    for (int y = static_cast<int>(std::stod(m[2]) * scale);
         y <= static_cast<int>(std::stod(m[4]) * scale) && y < page.Height; ++y) {
      // Both edges are cut down to whole pixels and included. The second condition keeps a box
      // that reaches over the page's edge from reading outside the picture.
      for (int x = static_cast<int>(std::stod(m[1]) * scale);
           x <= static_cast<int>(std::stod(m[3]) * scale) && x < page.Width; ++x) {
        ++area;
        inked += page.At(x, y) < 128;
      }
    }
    // More than a tenth of the box must be ink: 21 pixels of 200. A box wholly beyond the right or
    // lower edge has area 0 and fails as well.
    EXPECT_GT(inked * 10, area) << "no ink where the title's word " << m[5] << " stands";
  }
  // Also fails when fewer than three words were found, in which case the loop made fewer ink
  // checks.
  EXPECT_EQ(words, (std::vector<std::string>{"Баллистика.", "Лист", "заданий"}));
}

}  // namespace
}  // namespace ballistics

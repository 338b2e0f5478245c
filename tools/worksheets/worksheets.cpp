// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worksheets/worksheets.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "display/cp866.h"
#include "display/display.h"
#include "display/headless/headless_backend.h"
#include "shell/information_pages.h"

namespace ballistics::worksheets {

namespace {

// The variants' givens are taken from these steps, each walked through with a stride of
// its own, so that neighbouring cards differ in every given; the counts of speeds, heights
// and angles have no common period within the cards, so no two cards are alike.
constexpr int kVariants = 32;
constexpr int kFirstSpeed = 100;  // m/s; 3.6 km/h per m/s makes every step whole km/h
constexpr int kSpeedStep = 10;
constexpr int kSpeeds = 15;  // 100 .. 240 m/s, 360 .. 864 km/h
constexpr int kFirstHeight = 500;
constexpr int kHeightStep = 100;
constexpr int kHeights = 16;  // 500 .. 2000 m
constexpr int kFirstAngle = 15;
constexpr int kAngleStep = 5;
constexpr int kAngles = 10;  // 15 .. 60 degrees
constexpr double kGravity = 9.8;

// Presses Esc at the page's first wait for a key, so that the page returns at once.
class LeaveAtOnce : public HeadlessDriver {
 public:
  // The check for a pending press keeps a second Esc from being queued while the first is still
  // unread. Other kinds of wait get no key, and no wait is given a deadline.
  double OnWait(HeadlessBackend& backend, const Picture&) override {
    if (backend.CurrentWait() == WaitKind::KeyPress && !backend.PressPending()) {
      backend.Press(KeyEsc);
    }
    return kNoDeadline;
  }
};

// Strips spaces only, not tabs or line breaks. For "  ab " the first letter is at 2 and the last
// at 3, so 3 - 2 + 1 = 2 characters are kept. A text of nothing but spaces gives an empty string,
// by which ProgramStatement recognises a blank row.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Works byte by byte, which suits UTF-8 because the bytes of a multibyte character never equal
// these ASCII signs. Quotes stay as they are, so the result is for text between tags, not for
// attribute values.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// Rounds to the nearest whole number, halves away from zero, so 2.5 is shown as 3.
std::string Whole(double value) { return std::to_string(std::lround(value)); }

// The speed as a card states it, with the speed to work with where it is not the exact
// conversion (the program's own problem takes 700 km/h as 200 m/s).
std::string SpeedText(const Givens& givens) {
  std::string text = Whole(givens.SpeedKmh) + "&nbsp;км/ч";
  // The tolerance absorbs the rounding error of dividing by 3.6. 360 km/h with 100 m/s gets no
  // remark, while 700 km/h is about 194.4 m/s, not the given 200, and gets one.
  if (std::abs(givens.SpeedKmh / 3.6 - givens.Speed) > 1e-9) {
    text += " (считайте, как в программе, " + Whole(givens.Speed) + "&nbsp;м/с)";
  }
  return text;
}

// The height of .work is tied to the loop in WorksheetHtml: 20 ruled lines of 7.5mm fill its
// 150mm, so change the two together. In a card, the automatic top margin of .blank pushes the
// answer line to the bottom edge, whatever the length of the text.
const char* const kStyle = R"(<style>
@page { size: A4; margin: 14mm 14mm 12mm 14mm; }
* { box-sizing: border-box; }
body { margin: 0; font-family: "DejaVu Sans", sans-serif; font-size: 11pt; line-height: 1.35;
       color: #000; }
h1 { font-size: 18pt; margin: 0 0 3mm 0; }
h2 { font-size: 13pt; margin: 5mm 0 2mm 0; }
.name { display: flex; gap: 8mm; margin: 2mm 0 4mm 0; }
.name span { flex: 1; border-bottom: 1px solid #000; padding-top: 5mm; }
.name span.class { flex: 0 0 35mm; }
.statement { border: 1.5px solid #000; padding: 3mm 4mm; margin: 0; }
.note { font-size: 9.5pt; color: #333; }
.work { border: 1px solid #000; height: 150mm; margin-top: 2mm; padding: 0 3mm; }
.work div { height: 7.5mm; border-bottom: 1px solid #bbb; }
.answer { margin-top: 4mm; font-size: 12pt; }
.cards { break-before: page; }
.grid { display: grid; grid-template-columns: 1fr 1fr; }
.card { border: 1px dashed #555; padding: 3mm 4mm; height: 58mm; break-inside: avoid;
        display: flex; flex-direction: column; }
.card h3 { font-size: 11pt; margin: 0 0 1.5mm 0; }
.card p { margin: 0; font-size: 10.5pt; }
.card .blank { margin-top: auto; font-size: 10pt; }
table { border-collapse: collapse; width: 100%; font-size: 10pt; }
th, td { border: 1px solid #000; padding: 0.8mm 2mm; text-align: right; }
th { background: #eee; text-align: center; }
tr { break-inside: avoid; }
</style>
)";

// Title and body are inserted as they are, so whatever needs escaping must be escaped by the
// caller.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n" + kStyle + "</head>\n<body>\n" + body + "</body>\n</html>\n";
}

// The result is already HTML, with &nbsp; holding numbers to their units, and must not go through
// Escaped, which would turn these into visible text.
std::string CardText(const Givens& givens) {
  return "Самолёт летит со скоростью " + SpeedText(givens) + " на высоте " + Whole(givens.Height) +
         "&nbsp;м и пикирует под углом " + Whole(givens.AngleDegrees) +
         "° к горизонту, чтобы сбросить бомбу на дом. На каком расстоянии от дома по "
         "горизонтали надо сбросить бомбу? g&nbsp;=&nbsp;" +
         Decimal(givens.Gravity, 1) + "&nbsp;м/с².";
}

}  // namespace

// Nothing here is random: every call gives the same list, so a worksheet and an answer key made in
// separate runs agree on each number.
std::vector<Variant> Variants() {
  std::vector<Variant> variants{{1, kProblem}};
  for (int i = 1; i < kVariants; ++i) {
    // The strides 7, 5 and 3 share no factor with the counts 15, 16 and 10, so each walk visits
    // all its values before repeating one. For i = 1 the card gets 100 + 10 * 7 = 170 m/s, 500 +
    // 100 * 5 = 1000 m and 15 + 5 * 3 = 30 degrees. The three together repeat only after 240
    // steps, far beyond the 31 taken here; a changed stride or count needs this worked out again.
    const int speed = kFirstSpeed + kSpeedStep * ((i * 7) % kSpeeds);
    const int height = kFirstHeight + kHeightStep * ((i * 5) % kHeights);
    const int angle = kFirstAngle + kAngleStep * ((i * 3) % kAngles);
    // km/h = 3.6 m/s, in whole numbers: a speed in tens of m/s is a whole number of km/h.
    const int speedKmh = speed * 36 / 10;
    // Numbering goes on from the program's own problem, so i = 1 becomes variant 2. Its 170 m/s is
    // stated as 170 * 36 / 10 = 612 km/h, a division without remainder.
    variants.push_back(
        {i + 1, Givens{static_cast<double>(speedKmh), static_cast<double>(speed),
                       static_cast<double>(height), static_cast<double>(angle), kGravity}});
  }
  return variants;
}

// Takes the wording from the page itself by running it without a screen and reading the text cells
// back, so the worksheet follows any change of the page's text within the rows read below.
std::string ProgramStatement() {
  HeadlessBackend backend;
  LeaveAtOnce driver;
  // The driver must be in place before StatementPage runs, as it supplies the key press that ends
  // the page.
  backend.SetDriver(&driver);
  Display display(backend);
  StatementPage(display);
  // The statement stands on rows 10 to 15 of the page, each line centred by its spaces.
  std::string statement;
  for (int row = 10; row <= 15; ++row) {
    std::string cp866;
    for (int column = 1; column <= 80; ++column) {
      cp866 += static_cast<char>(display.CurrentPicture().Cell(row, column));
    }
    // The row is converted whole and then trimmed, which removes the spaces that centre it. Blank
    // rows are skipped, so they leave no double spaces in the paragraph.
    const std::string line = Trimmed(Cp866ToUtf8(cp866));
    if (line.empty()) continue;
    statement += (statement.empty() ? "" : " ") + line;
  }
  return statement;
}

// The point is looked for in the printed text, so Decimal(9.8, 1) gives "9,8", and with 0 decimals
// there is no point to replace.
std::string Decimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = ',';
  return text;
}

std::string FallTimeText(const Givens& givens) { return Decimal(FallTime(givens), 2); }

std::string ReleaseDistanceText(const Givens& givens) { return Whole(ReleaseDistance(givens)); }

// The statement comes as plain text and is escaped here. Cards appear in the order of the list,
// and their numbers match the answer key only if AnswersHtml is given the same variants.
std::string WorksheetHtml(const std::string& statement, const std::vector<Variant>& variants) {
  std::string body =
      "<h1>Баллистика. Лист заданий</h1>\n"
      "<div class=\"name\"><span>Фамилия, имя:</span><span class=\"class\">Класс:</span></div>\n"
      "<h2>Задача</h2>\n"
      "<p class=\"statement\" id=\"statement\">" +
      Escaped(statement) +
      "</p>\n"
      "<p class=\"note\">Так условие пишет программа «Баллистика». Сопротивление воздуха не "
      "учитывайте, g&nbsp;=&nbsp;" +
      Decimal(kProblem.Gravity, 1) +
      "&nbsp;м/с².</p>\n"
      "<h2>Решение</h2>\n<div class=\"work\">";
  // One empty div for each ruled line of the work area; the count fits the heights in kStyle.
  for (int line = 0; line < 20; ++line) body += "<div></div>";
  body +=
      "</div>\n<p class=\"answer\">Ответ: на расстоянии L&nbsp;=&nbsp;________&nbsp;м от "
      "дома.</p>\n";

  body +=
      "<section class=\"cards\">\n<h2>Варианты</h2>\n<p class=\"note\">Карточки можно "
      "разрезать по пунктиру и раздать: у каждого ученика свой вариант. Сопротивление воздуха "
      "не учитывайте.</p>\n"
      "<div class=\"grid\">\n";
  // Each card repeats its givens as data attributes, rounded as the text shows them. data-gravity
  // has a decimal comma, "9,8", so code reading it cannot parse it as an ordinary number.
  for (const Variant& variant : variants) {
    const std::string number = std::to_string(variant.Number);
    body += "<div class=\"card\" data-variant=\"" + number + "\" data-speed-kmh=\"" +
            Whole(variant.Givens.SpeedKmh) + "\" data-speed=\"" + Whole(variant.Givens.Speed) +
            "\" data-height=\"" + Whole(variant.Givens.Height) + "\" data-angle=\"" +
            Whole(variant.Givens.AngleDegrees) + "\" data-gravity=\"" +
            Decimal(variant.Givens.Gravity, 1) + "\">\n<h3>Вариант " + number + "</h3>\n<p>" +
            CardText(variant.Givens) +
            "</p>\n<p class=\"blank\">Ответ: L&nbsp;=&nbsp;________&nbsp;м</p>\n</div>\n";
  }
  // Closes the grid and the section opened before the loop; with no variants the page still has
  // its heading and an empty grid.
  body += "</div>\n</section>\n";
  return Page("Баллистика. Лист заданий", body);
}

// The figures in the introduction come from kProblem through the same functions as the table's
// cells, so the two cannot disagree about variant 1.
std::string AnswersHtml(const std::vector<Variant>& variants) {
  std::string body =
      "<h1>Баллистика. Ответы к листу заданий</h1>\n"
      "<p>Для учителя. Время падения t — корень уравнения H&nbsp;=&nbsp;v·t·sin&nbsp;α&nbsp;+"
      "&nbsp;g·t²/2, расстояние сброса L&nbsp;=&nbsp;v·t·cos&nbsp;α; t дано с точностью до "
      "сотых долей секунды, L — до метра. Вариант 1 — задача самой программы: она считает " +
      Whole(kProblem.SpeedKmh) + "&nbsp;км/ч как " + Whole(kProblem.Speed) +
      "&nbsp;м/с и отвечает " + ReleaseDistanceText(kProblem) +
      "&nbsp;м.</p>\n"
      "<table>\n<thead><tr><th>Вариант</th><th>Скорость, км/ч</th><th>v, м/с</th>"
      "<th>H, м</th><th>α</th><th>g, м/с²</th><th>t, с</th><th>L, м</th></tr></thead>\n"
      "<tbody>\n";
  for (const Variant& variant : variants) {
    const Givens& g = variant.Givens;
    // The distance is worked out from the givens, not from the time printed beside it, so
    // recomputing L by hand from the rounded t can differ slightly from the last column.
    body += "<tr data-variant=\"" + std::to_string(variant.Number) + "\"><td>" +
            std::to_string(variant.Number) + "</td><td>" + Whole(g.SpeedKmh) + "</td><td>" +
            Whole(g.Speed) + "</td><td>" + Whole(g.Height) + "</td><td>" + Whole(g.AngleDegrees) +
            "°</td><td>" + Decimal(g.Gravity, 1) + "</td><td>" + FallTimeText(g) + "</td><td>" +
            ReleaseDistanceText(g) + "</td></tr>\n";
  }
  body += "</tbody>\n</table>\n";
  return Page("Баллистика. Ответы к листу заданий", body);
}

}  // namespace ballistics::worksheets

// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worksheets/worksheets.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <stdexcept>
#include <string_view>

#include "display/cp866.h"
#include "display/display.h"
#include "display/headless/headless_backend.h"
#include "runner/runner.h"
#include "runs/practice_run.h"
#include "scene/pass_descriptions.h"
#include "shell/information_pages.h"

namespace ballistics::worksheets {

namespace {

// The variants' givens are taken from these steps, each walked through with a stride of
// its own, so that neighbouring cards differ in every given; the counts of speeds, heights
// and angles have no common period within the cards, so no two cards are alike.
constexpr int kVariants = 32;
constexpr int kFirstSpeed = 100;  // m/s; 3.6 km/h per m/s makes every step whole km/h
constexpr int kSpeedStep = 10;
// The strides in Variants are 7 for speeds, 5 for heights and 3 for angles. Each shares no factor
// with its count (15, 16, 10), so each walk visits all its values before it repeats; keep that
// when changing a count.
constexpr int kSpeeds = 15;  // 100 .. 240 m/s, 360 .. 864 km/h
constexpr int kFirstHeight = 500;
constexpr int kHeightStep = 100;
constexpr int kHeights = 16;  // 500 .. 2000 m
constexpr int kFirstAngle = 15;
constexpr int kAngleStep = 5;
constexpr int kAngles = 10;  // 15 .. 60 degrees
// kStyle lays the cards out in two columns, each card 118mm high, so four take 236mm of the 272mm
// left between an A4 page's margins; the heading and the note need the rest. A change here needs a
// new card height.
constexpr int kCardsPerPage = 4;
// Two sets of the three hints put six boxes in the hints section.
constexpr int kHintSets = 2;  // sets of hint cards on their page

// Presses Esc at the page's first wait for a key, so that the page returns at once.
class LeaveAtOnce : public HeadlessDriver {
 public:
  // Only a wait for a key press is answered, and only while no earlier press is pending, so
  // repeated calls during one wait do not queue a second Esc.
  double OnWait(HeadlessBackend& backend, const Picture&) override {
    if (backend.CurrentWait() == WaitKind::KeyPress && !backend.PressPending()) {
      backend.Press(KeyEsc);
    }
    return kNoDeadline;
  }
};

// Strips spaces only, not tabs or line breaks, and keeps those between words: in "  ab c " the
// first and last other characters are at 2 and 5, so 5 - 2 + 1 = 4 characters remain.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Without this return, a text of spaces alone would pass npos to substr, which throws.
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Makes plain text fit for HTML content and double-quoted attributes. One pass over the input
// means that the & of an entity just written is not escaped again. UTF-8 letters pass through
// unchanged, since their bytes never equal these ASCII characters. Text that already holds
// entities must not come here: "&nbsp;" would become "&amp;nbsp;" and show as such.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// lround takes halves away from zero, so 2.5 gives "3".
std::string Whole(double value) { return std::to_string(std::lround(value)); }

// A speed in metres per second as a pupil writes it: whole, or to tenths.
std::string SpeedText(double speed) {
  // The small tolerance lets a speed that came out of a division still count as whole. 200 gives
  // "200"; 700 / 3.6 = 194.444... gives "194,4".
  return std::abs(speed - std::round(speed)) < 1e-9 ? Whole(speed) : Decimal(speed, 1);
}

// The program's answer: the solution sheet's, with 700 km/h taken as 200 m/s.
double ProgramAnswer() { return ReleaseDistance(kProblem); }

// Shared by both printed documents through Page; the checker page carries a style of its own. The
// class names are the ones WorksheetHtml, AnswersHtml and WorkLines write into their markup, so a
// rename has to be made on both sides. Each .sheet section starts a new printed page.
const char* const kStyle = R"(<style>
@page { size: A4; margin: 13mm 14mm 12mm 14mm; }
* { box-sizing: border-box; }
body { margin: 0; font-family: "DejaVu Sans", sans-serif; font-size: 11pt; line-height: 1.35;
       color: #000; }
h1 { font-size: 18pt; margin: 0 0 3mm 0; }
h2 { font-size: 13pt; margin: 4mm 0 2mm 0; }
.name { display: flex; gap: 8mm; margin: 2mm 0 3mm 0; }
.name span { flex: 1; border-bottom: 1px solid #000; padding-top: 5mm; }
.name span.class { flex: 0 0 35mm; }
.statement { border: 1.5px solid #000; padding: 3mm 4mm; margin: 0; }
.note { font-size: 9.5pt; color: #333; margin: 1.5mm 0; }
.given { display: grid; grid-template-columns: 45mm 1fr; border: 1px solid #000;
         margin-top: 2mm; }
.given div { padding: 1mm 2mm; min-height: 30mm; }
.given div + div { border-left: 1px solid #000; }
.work { border: 1px solid #000; margin-top: 2mm; padding: 0 3mm; }
.work div { height: 7.5mm; border-bottom: 1px solid #bbb; }
.answer { margin-top: 3mm; font-size: 12pt; }
.sheet { break-before: page; }
.grid { display: grid; grid-template-columns: 1fr 1fr; }
.card { border: 1px dashed #555; padding: 3mm 4mm; height: 118mm; break-inside: avoid;
        display: flex; flex-direction: column; }
.card h3 { font-size: 11pt; margin: 0 0 1.5mm 0; }
.card p { margin: 0; font-size: 10.5pt; }
.card .work { margin: 2mm 0 auto 0; padding: 0 2mm; border-color: #888; }
.card .blank { font-size: 10pt; }
.hint { border: 1px dashed #555; padding: 3mm 4mm; margin: 0 0 4mm 0; break-inside: avoid; }
.hint h3 { font-size: 11pt; margin: 0 0 1.5mm 0; }
.hint p { margin: 0.8mm 0; }
table { border-collapse: collapse; width: 100%; font-size: 9.5pt; }
th, td { border: 1px solid #000; padding: 0.7mm 1.5mm; text-align: right; }
th { background: #eee; text-align: center; }
tr { break-inside: avoid; }
.steps li { margin: 1mm 0; }
</style>
)";

// Title and body go in as they are, so both must already be HTML.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n" + kStyle + "</head>\n<body>\n" + body + "</body>\n</html>\n";
}

// Returns HTML, not plain text: the &nbsp; entities keep a number and its unit on one line. The
// card states the speed in km/h only and leaves the conversion to the pupil. Speed, height and
// angle are printed through Whole, so they must be whole numbers, or the card would set a
// different problem from the one its answer is computed for.
std::string CardText(const Givens& givens) {
  return "Самолёт летит со скоростью " + Whole(givens.SpeedKmh) + "&nbsp;км/ч на высоте " +
         Whole(givens.Height) + "&nbsp;м и пикирует под углом " + Whole(givens.AngleDegrees) +
         "° к горизонту, чтобы сбросить бомбу на дом. На каком расстоянии от дома по "
         "горизонтали надо сбросить бомбу? g&nbsp;=&nbsp;" +
         Decimal(givens.Gravity, 1) + "&nbsp;м/с².";
}

// Each empty div is one ruled line, 7.5mm high in kStyle: 17 lines take 127.5mm on the first page,
// and 9 lines take 67.5mm of a 118mm card.
std::string WorkLines(int lines) {
  std::string work = "<div class=\"work\">";
  for (int line = 0; line < lines; ++line) work += "<div></div>";
  return work + "</div>";
}

// The text a run of the practice run ends on, row 1, after typing the distance.
std::string PracticeVerdict(long metres) {
  runner::RunOptions options;
  // The script runs the practice run alone, so its first input already goes there and no menu has
  // to be passed.
  options.Program = [](Display& display) {
    RunPracticeRun(display);
    return 0;
  };
  // The script is the same for every distance but for the number typed, so two verdicts differ
  // only by that number. Its last step records the screen under the name "end", which is looked up
  // below.
  const runner::Result result = runner::RunScript(
      "random 1\nidle\ntype \"" + std::to_string(metres) + "\"\npress Enter\nidle\nscreen end\n",
      options);
  // A failed step or a missing screen throws instead of returning a text; otherwise a script that
  // no longer fits the practice run would look like a miss to Hits and quietly narrow the measured
  // range.
  if (result.Failed != 0 || !result.Screens.count("end")) {
    throw std::runtime_error("the practice run did not take " + std::to_string(metres));
  }
  return result.Screens.at("end").Row(1);
}

// The verdict is a full text row of 80 characters, so kHitText is searched for within it, not
// compared with it. Every call plays a whole practice run.
bool Hits(long metres) { return PracticeVerdict(metres).find(kHitText) != std::string::npos; }

// One hint card: its heading and its lines.
struct Hint {
  // Heading and Lines are put into the page without escaping, so they are written as HTML,
  // entities included.
  const char* Heading;
  std::vector<std::string> Lines;
};

// The hints follow the order of the solution: split the speed, write both equations, solve for the
// time. They use no card's numbers, so one set serves any variant. The root in the third comes
// from (g/2)·t² + b·t − H = 0 with b = v·sin α: the discriminant is b² + 4·(g/2)·H = b² + 2gH, and
// the divisor 2·(g/2) is g.
std::vector<Hint> Hints() {
  return {
      {"Подсказка 1. Скорость",
       {"Переведите скорость в м/с: 1&nbsp;км/ч = 1000&nbsp;м / 3600&nbsp;с, то есть км/ч делят "
        "на 3,6.",
        "Разложите скорость бомбы в момент сброса: по горизонтали v·cos&nbsp;α, по вертикали "
        "(вниз) v·sin&nbsp;α.",
        "Калькулятор — в градусах (DEG): sin&nbsp;30° = 0,5."}},
      {"Подсказка 2. Уравнения движения",
       {"По горизонтали бомба летит равномерно: L = v·cos&nbsp;α · t.",
        "По вертикали — равноускоренно, с начальной скоростью v·sin&nbsp;α: "
        "H = v·sin&nbsp;α · t + g·t²/2.",
        "Ищут расстояние по горизонтали, а не по прямой от самолёта до дома."}},
      {"Подсказка 3. Время падения",
       {"Второе уравнение — квадратное относительно t: (g/2)·t² + v·sin&nbsp;α · t − H = 0.",
        "t = (−v·sin&nbsp;α + √((v·sin&nbsp;α)² + 2gH)) / g — берите положительный корень: "
        "время падения не бывает отрицательным.",
        "Подставьте t в первое уравнение и найдите L."}},
  };
}

// A string as a JavaScript string literal inside JSON.
std::string Json(std::string_view text) {
  // The result includes its quotes. UTF-8 letters stay as they are, which JSON allows. Control
  // characters such as line breaks pass through too, but JSON forbids them inside a string, so
  // texts must come without them.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      // The backslash goes in front of the character itself, so a quote does not end the string
      // and a backslash does not start an escape.
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "\\u003c";  // no "</script>" can end the data early
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Written for the page's script, hence with a point, where Decimal writes a comma for people.
// kTolerance goes through here as well: with more than three decimals it would be rounded, and the
// page would judge differently from Matches.
std::string JsonNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

// The card's text as plain words, for the checker.
std::string PlainCardText(const Givens& givens) {
  // The script sets this text through textContent, which does not decode entities, so "&nbsp;"
  // would appear letter by letter; the no-break space itself takes its place.
  return std::regex_replace(CardText(givens), std::regex("&nbsp;"), "\u00a0");
}

}  // namespace

// The program's problem with its speed converted exactly: 700 km/h becomes 194.44 m/s instead of
// the 200 m/s in kProblem. This is a changed copy; kProblem stays as the program uses it, and the
// two give the two answers accepted for variant 1.
Givens ExactProblem() {
  Givens givens = kProblem;
  givens.Speed = givens.SpeedKmh / 3.6;
  return givens;
}

// Variant 1 is the program's own problem and the rest are computed, so the cards come out the same
// on every call and a printed sheet keeps matching its answers and the checker. For i = 1 the
// speed is 100 + 10 * 7 = 170 m/s, the height 500 + 100 * 5 = 1000 m and the angle 15 + 5 * 3 = 30
// degrees: card 2.
std::vector<Variant> Variants() {
  std::vector<Variant> variants{{1, ExactProblem()}};
  for (int i = 1; i < kVariants; ++i) {
    // The remainder wraps the walk round: i = 3 gives 21 % 15 = 6, so 160 m/s. All three walks
    // meet again only after 240 cards, the least common multiple of 15, 16 and 10. Changing a
    // stride or a count renumbers the problems, and sheets printed earlier stop matching.
    const int speed = kFirstSpeed + kSpeedStep * ((i * 7) % kSpeeds);
    const int height = kFirstHeight + kHeightStep * ((i * 5) % kHeights);
    const int angle = kFirstAngle + kAngleStep * ((i * 3) % kAngles);
    // km/h = 3.6 m/s, in whole numbers: a speed in tens of m/s is a whole number of km/h.
    const int speedKmh = speed * 36 / 10;
    // Card 2's 170 m/s is 170 * 36 / 10 = 612 km/h with no remainder. The values fill Givens by
    // position, km/h before m/s, so swapping two of them would still compile.
    variants.push_back(
        {i + 1, Givens{static_cast<double>(speedKmh), static_cast<double>(speed),
                       static_cast<double>(height), static_cast<double>(angle), kProblem.Gravity}});
  }
  return variants;
}

// Runs the program's own statement page on a headless display and reads the words off the picture,
// so the worksheet quotes the program and needs no second copy of the text.
std::string ProgramStatement() {
  HeadlessBackend backend;
  LeaveAtOnce driver;
  // The driver has to be in place before StatementPage runs, since it supplies the Esc that ends
  // the page's wait.
  backend.SetDriver(&driver);
  Display display(backend);
  StatementPage(display);
  // The statement stands on rows 10 to 15 of the page, each line centred by its spaces.
  std::string statement;
  for (int row = 10; row <= 15; ++row) {
    // The cells hold CP866 bytes, so a row is collected whole and converted once before it is
    // trimmed.
    std::string cp866;
    for (int column = 1; column <= 80; ++column) {
      cp866 += static_cast<char>(display.CurrentPicture().Cell(row, column));
    }
    const std::string line = Trimmed(Cp866ToUtf8(cp866));
    // Rows of spaces alone add nothing, so the statement may fill fewer rows than the range
    // covers.
    if (line.empty()) continue;
    // One space takes the place of each line's centring, which turns the rows back into running
    // text.
    statement += (statement.empty() ? "" : " ") + line;
  }
  return statement;
}

// Measures the practice run by playing it. It starts at the program's own answer and moves out one
// metre at a time, down and then up, until the first miss on each side. The result is therefore
// the unbroken run of hits around the answer. Each metre costs a whole run, so the time grows with
// the width of the range.
ProgramLimits MeasureProgramLimits() {
  const long answer = std::lround(ProgramAnswer());
  // The walk outwards needs a hit to start from; from a miss, FirstHit and LastHit could name
  // distances that do not hit.
  if (!Hits(answer)) throw std::runtime_error("the program's own answer misses");
  // Largest stays 0 until the refusal has been read below.
  ProgramLimits limits{answer, answer, 0};
  while (Hits(limits.FirstHit - 1)) --limits.FirstHit;
  while (Hits(limits.LastHit + 1)) ++limits.LastHit;
  // The refusal of a distance too large names the largest one taken.
  std::smatch bound;
  // 99999 has to lie above the largest distance taken, or no refusal comes and the search below
  // throws. The text is kept in a variable because the match results point into it.
  const std::string refusal = PracticeVerdict(99999);
  if (!std::regex_search(refusal, bound, std::regex(R"(от 0 до (\d+))"))) {
    throw std::runtime_error("the practice run refuses 99999 without naming its bound: " + refusal);
  }
  // The first group holds only the digits after "от 0 до ".
  limits.Largest = std::stol(bound[1].str());
  return limits;
}

// Formats a number for Russian readers, with a comma and a true minus sign: -25.386 to one decimal
// gives "−25,4". The result is not for code that parses numbers; JsonNumber serves that.
std::string Decimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  const std::size_t point = text.find('.');
  // With zero decimals there is no point to replace.
  if (point != std::string::npos) text[point] = ',';
  if (text.rfind('-', 0) == 0) text.replace(0, 1, "−");
  return text;
}

// The worked steps and the table both take the time from here, so they show the same digits.
// AnswersHtml tells the teacher that t is given to hundredths; change the two together.
std::string FallTimeText(const Givens& givens) { return Decimal(FallTime(givens), 2); }

// Whole metres, as the text of AnswersHtml promises.
std::string ReleaseDistanceText(const Givens& givens) { return Whole(ReleaseDistance(givens)); }

// Computes the distance a pupil would get by each usual slip. Most slips are one wrong given put
// through the ordinary ReleaseDistance; the others have a wrong formula written out. The Key tells
// the slips apart in CheckedMistakes, while Name and Hint are the words the checker page shows.
std::vector<Mistake> TypicalMistakes(const Givens& givens) {
  const auto with = [&givens](auto change) {
    // Each slip changes a fresh copy, so the changes do not add up from one entry to the next.
    Givens changed = givens;
    change(changed);
    return changed;
  };
  const double alpha = AngleRadians(givens);
  const double right = ReleaseDistance(givens);
  // The time to fall from rest, √(2H/g); from 1000 m with g = 9.8 it is 14.29 s.
  const double drop = std::sqrt(2 * givens.Height / givens.Gravity);
  // On card 2 (170 m/s, 1000 m, 30 degrees) the fall takes 8.04 s and the right distance is 1184
  // m. There "sine-distance" gives 170 * 8.04 * 0.5 = 683 m, "slant" √(1184² + 1000²) = 1549 m and
  // "drop-time" 147.2 * 14.29 = 2103 m. For "radians" the angle is multiplied by 180/π, so that
  // turning it into radians gives back the bare number 30.
  return {
      // Horizontal v sin(alpha) and vertical v cos(alpha) are a dive at 90 - alpha.
      {"swapped", "перепутаны sin и cos",
       "Угол α отсчитывается от горизонта: горизонтальная составляющая скорости — v·cos α, "
       "вертикальная — v·sin α.",
       ReleaseDistance(with([](Givens& g) { g.AngleDegrees = 90 - g.AngleDegrees; }))},
      {"sine-distance", "L = v·t·sin α вместо v·t·cos α",
       "Время падения, похоже, найдено верно, но по горизонтали бомба летит со скоростью v·cos α.",
       givens.Speed * FallTime(givens) * std::sin(alpha)},
      {"kmh", "скорость не переведена из км/ч в м/с",
       "g дано в м/с², значит, и скорость нужна в метрах в секунду: 1 км/ч = 1000 м / 3600 с.",
       ReleaseDistance(with([](Givens& g) { g.Speed = g.SpeedKmh; }))},
      {"times-3.6", "км/ч умножены на 3,6",
       "Чтобы перевести км/ч в м/с, делят на 3,6, а не умножают: метров в секунду меньше, чем "
       "километров в час.",
       ReleaseDistance(with([](Givens& g) { g.Speed = g.SpeedKmh * 3.6; }))},
      {"g-10", "взято g = 10 м/с²", "В условии g = 9,8 м/с²: пересчитайте с ним.",
       ReleaseDistance(with([](Givens& g) { g.Gravity = 10; }))},
      {"slant", "найдено расстояние по прямой от самолёта до дома",
       "Спрашивают расстояние по горизонтали от места сброса до дома; высота в него не входит.",
       std::hypot(right, givens.Height)},
      // The bomb flying straight along the dive: H = v t sin(alpha), L = H / tan(alpha).
      {"no-gravity", "H / tg α: бомба будто летит по прямой, без тяготения",
       "В уравнении для высоты есть член g·t²/2: бомба падает с ускорением.",
       ReleaseDistance(with([](Givens& g) { g.Gravity = 0; }))},
      {"no-dive", "бомба будто брошена горизонтально: H = g·t²/2",
       "Самолёт пикирует: у бомбы с самого начала есть скорость вниз, v·sin α, и член "
       "v·t·sin α в уравнении для высоты.",
       ReleaseDistance(with([](Givens& g) { g.AngleDegrees = 0; }))},
      {"drop-time", "t = √(2H/g), как без пикирования, но L = v·t·cos α",
       "Время √(2H/g) годится, только когда у бомбы нет начальной скорости вниз. Здесь "
       "H = v·t·sin α + g·t²/2 — решите это квадратное уравнение.",
       givens.Speed * std::cos(alpha) * drop},
      // The negative root of H = v t sin(alpha) + g t^2 / 2 is, in size, the positive root
      // of the climb at alpha.
      {"negative-root", "взят отрицательный корень квадратного уравнения",
       "У квадратного уравнения два корня; время падения — положительный.",
       ReleaseDistance(with([](Givens& g) { g.AngleDegrees = -g.AngleDegrees; }))},
      // The angle's number of degrees taken as radians.
      {"radians", "калькулятор считает в радианах",
       "Переключите калькулятор в градусы (DEG): sin 30° должен быть равен 0,5.",
       ReleaseDistance(with([](Givens& g) { g.AngleDegrees *= 180 / std::numbers::pi; }))},
  };
}

// The exact answer comes first, and the page takes the first one that matches, so a number close
// to both counts as the exact one. The flag marks the program's answer, for which the page has a
// different message.
std::vector<RightAnswer> RightAnswers(const Variant& variant) {
  std::vector<RightAnswer> answers{{ReleaseDistance(variant.Givens), false}};
  if (variant.Number == 1) answers.push_back({ProgramAnswer(), true});
  return answers;
}

// The tolerance is a share of the value but at least half a metre, so an answer rounded to whole
// metres passes even for a short distance. Signs are ignored, which lets a negative root be
// recognised whether or not the pupil kept the minus; the page itself refuses a negative number as
// right. The page's script repeats this formula, so both must change together.
bool Matches(double typed, double value) {
  return std::abs(std::abs(typed) - std::abs(value)) <= std::max(kTolerance * std::abs(value), 0.5);
}

// Chooses the slips the page may name for a variant. One that lands within tolerance of a right
// answer is left out, since its number cannot be told from a correct one. On card 2, g = 10 gives
// 1178 m against the right 1184 m, so whether it stays depends on kTolerance.
std::vector<Mistake> CheckedMistakes(const Variant& variant) {
  std::vector<Mistake> all = TypicalMistakes(variant.Givens);
  // Variant 1 may be solved with 194.4 m/s or with the program's 200 m/s, and a slip gives a
  // different number from each, so both sets are gathered.
  if (variant.Number == 1) {
    for (const Mistake& mistake : TypicalMistakes(kProblem)) all.push_back(mistake);
  }
  const std::vector<RightAnswer> right = RightAnswers(variant);
  std::vector<Mistake> checked;
  for (const Mistake& mistake : all) {
    bool isRight = false;
    for (const RightAnswer& answer : right)
      isRight = isRight || Matches(mistake.Metres, answer.Metres);
    // Slips that do not use the speed in m/s come out equal in both sets of variant 1: "kmh" and
    // "times-3.6" start from km/h, and "no-gravity" is H / tg α. The copy is dropped so that the
    // page does not show the same hint twice. Different slips with the same distance both stay,
    // and the page lists them together.
    bool again = false;
    for (const Mistake& kept : checked) {
      again = again || (kept.Key == mistake.Key && std::abs(kept.Metres - mistake.Metres) < 0.5);
    }
    if (!isRight && !again) checked.push_back(mistake);
  }
  return checked;
}

// Builds the printed sheet in order: the program's problem with room to solve it, the variant
// cards and the hint cards. Only the statement is escaped, because it is plain text read off the
// display; the cards and the hints are HTML already.
std::string WorksheetHtml(const std::string& statement, const std::vector<Variant>& variants) {
  std::string body =
      "<h1>Баллистика. Лист заданий</h1>\n"
      "<div class=\"name\"><span>Фамилия, имя:</span><span class=\"class\">Класс:</span></div>\n"
      "<h2>Задача</h2>\n"
      "<p class=\"statement\" id=\"statement\">" +
      Escaped(statement) +
      "</p>\n"
      "<p class=\"note\">Так условие пишет программа «Баллистика». Расстояние от дома ищется по "
      "горизонтали. Сопротивление воздуха не учитывайте, g&nbsp;=&nbsp;" +
      Decimal(kProblem.Gravity, 1) +
      "&nbsp;м/с².</p>\n"
      "<div class=\"given\"><div><b>Дано:</b></div><div><b>Найти:</b></div></div>\n"
      "<h2>Решение</h2>\n" +
      WorkLines(17) +
      "\n<p class=\"answer\">Ответ: на расстоянии L&nbsp;=&nbsp;________&nbsp;м от дома.</p>\n";

  // 32 variants make eight pages, the last headed 29–32. The minimum below lets a last page hold
  // fewer cards, and an empty list makes no card pages at all.
  for (std::size_t first = 0; first < variants.size(); first += kCardsPerPage) {
    const std::size_t last = std::min(first + kCardsPerPage, variants.size());
    body += "<section class=\"sheet cards\">\n<h2>Варианты " +
            std::to_string(variants[first].Number) + "–" +
            std::to_string(variants[last - 1].Number) +
            "</h2>\n<p class=\"note\">Разрежьте по пунктиру: у каждой пары свой вариант. "
            "Сопротивление воздуха не учитывайте. Ответ проверьте на компьютере на странице "
            "«Проверка вариантов».</p>\n<div class=\"grid\">\n";
    for (std::size_t i = first; i < last; ++i) {
      const Variant& variant = variants[i];
      const std::string number = std::to_string(variant.Number);
      // The data attributes repeat the card's givens for code that reads the page. Gravity goes
      // through Decimal, so it stands there with a comma, "9,8".
      body += "<div class=\"card\" data-variant=\"" + number + "\" data-speed-kmh=\"" +
              Whole(variant.Givens.SpeedKmh) + "\" data-height=\"" + Whole(variant.Givens.Height) +
              "\" data-angle=\"" + Whole(variant.Givens.AngleDegrees) + "\" data-gravity=\"" +
              Decimal(variant.Givens.Gravity, 1) + "\">\n<h3>Вариант " + number + "</h3>\n<p>" +
              CardText(variant.Givens) + "</p>\n" + WorkLines(9) +
              "\n<p class=\"blank\">Ответ: L&nbsp;=&nbsp;________&nbsp;м</p>\n</div>\n";
    }
    body += "</div>\n</section>\n";
  }

  body +=
      "<section class=\"sheet hints\">\n<h2>Карточки-подсказки</h2>\n<p class=\"note\">На "
      "листе два набора, по набору на пару; разрежьте и выдавайте по одной подсказке, когда "
      "пара застряла.</p>\n";
  // The sets follow one another whole, hints 1 to 3 and then 1 to 3 again.
  for (int set = 0; set < kHintSets; ++set) {
    for (const Hint& hint : Hints()) {
      // Heading is a plain C string; making it a std::string first is what lets + join it to the
      // literals.
      body += "<div class=\"hint\">\n<h3>" + std::string(hint.Heading) + "</h3>\n";
      for (const std::string& line : hint.Lines) body += "<p>" + line + "</p>\n";
      body += "</div>\n";
    }
  }
  body += "</section>\n";
  return Page("Баллистика. Лист заданий", body);
}

// Builds the teacher's sheet: the first problem worked step by step, then a table of all variants.
// The limits must come from the program as it now is, since the text states which distances hit
// the house there.
std::string AnswersHtml(const std::vector<Variant>& variants, const ProgramLimits& limits) {
  const Givens exact = ExactProblem();
  // b is the bomb's downward speed at release and root its downward speed at the ground, so the
  // times are (−b ± root) / g. With card 2's numbers b = 85 and root = 163.8, which gives 8.04 s
  // and −25.4 s; the sheet prints the negative one to show why it is rejected.
  const double b = exact.Speed * std::sin(AngleRadians(exact));
  const double root = std::sqrt(b * b + 2 * exact.Gravity * exact.Height);
  // Both accepted answers of the first problem are shown here, because a pupil who converts
  // exactly and the program start from different speeds. The program's 200 m/s is also turned back
  // into 720 km/h, to show how far it is from the 700 of the statement.
  std::string body =
      "<h1>Баллистика. Ответы к листу заданий</h1>\n"
      "<p>Для учителя. Время падения t — положительный корень уравнения "
      "H&nbsp;=&nbsp;v·t·sin&nbsp;α&nbsp;+&nbsp;g·t²/2, расстояние сброса "
      "L&nbsp;=&nbsp;v·t·cos&nbsp;α; t дано с точностью до сотых долей секунды, L — до метра. "
      "Ответ ученика верен, если отличается от L не больше чем на " +
      Decimal(kTolerance * 100, 1) +
      "&nbsp;% (так проверяет и страница «Проверка вариантов»).</p>\n"
      "<h2 id=\"page-1\">Страница 1 листа и вариант 1 (задача программы) по шагам</h2>\n"
      "<ol class=\"steps\">\n<li>Перевод скорости: " +
      Whole(exact.SpeedKmh) + "&nbsp;км/ч = " + Whole(exact.SpeedKmh) +
      "·1000&nbsp;м / 3600&nbsp;с ≈ " + SpeedText(exact.Speed) +
      "&nbsp;м/с.</li>\n<li>v·sin&nbsp;α ≈ " + Decimal(b, 1) + "&nbsp;м/с, v·cos&nbsp;α ≈ " +
      Decimal(exact.Speed * std::cos(AngleRadians(exact)), 1) +
      "&nbsp;м/с.</li>\n<li>Уравнение для высоты: " + Decimal(exact.Gravity / 2, 1) + "·t² + " +
      Decimal(b, 1) + "·t − " + Whole(exact.Height) + " = 0. Его положительный корень t ≈ " +
      FallTimeText(exact) + "&nbsp;с; второй корень, " + Decimal((-b - root) / exact.Gravity, 1) +
      "&nbsp;с, отрицательный и не годится.</li>\n<li>L = v·cos&nbsp;α·t ≈ <b>" +
      ReleaseDistanceText(exact) +
      "&nbsp;м</b>.</li>\n</ol>\n<p>Программа «Баллистика» на листе "
      "«Решение» берёт " +
      Whole(kProblem.SpeedKmh) + "&nbsp;км/ч как " + Whole(kProblem.Speed) + "&nbsp;м/с (это " +
      Whole(kProblem.Speed * 3.6) + "&nbsp;км/ч) и получает <b>" + Whole(SheetReleaseDistance()) +
      "&nbsp;м</b>. Засчитывайте оба ответа, " + ReleaseDistanceText(exact) + " и " +
      Whole(SheetReleaseDistance()) +
      "&nbsp;м: в программе в дом попадают все целые расстояния от " +
      std::to_string(limits.FirstHit) + " до " + std::to_string(limits.LastHit) + "&nbsp;м.</p>\n";

  // Collects the numbers of variants whose answer is longer than the practice run takes. A pupil
  // cannot try those in the program, so the note under the table points to this sheet and the
  // checker page.
  std::string beyond;
  for (const Variant& variant : variants) {
    if (ReleaseDistance(variant.Givens) > static_cast<double>(limits.Largest)) {
      beyond += (beyond.empty() ? "" : ", ") + std::to_string(variant.Number);
    }
  }
  body +=
      "<h2>Все варианты</h2>\n"
      "<table>\n<thead><tr><th>Вариант</th><th>Скорость, км/ч</th><th>v, м/с</th>"
      "<th>H, м</th><th>α</th><th>g, м/с²</th><th>v·sin&nbsp;α, м/с</th><th>v·cos&nbsp;α, м/с</th>"
      "<th>t, с</th><th>L, м</th></tr></thead>\n<tbody>\n";
  // The name goes into data-variant and the label into the visible cell; they differ for the
  // program's row, whose name has to stay distinct from variant 1.
  const auto row = [](const std::string& name, const std::string& label, const Givens& g) {
    const double alpha = AngleRadians(g);
    return "<tr data-variant=\"" + name + "\"><td>" + label + "</td><td>" + Whole(g.SpeedKmh) +
           "</td><td>" + SpeedText(g.Speed) + "</td><td>" + Whole(g.Height) + "</td><td>" +
           Whole(g.AngleDegrees) + "°</td><td>" + Decimal(g.Gravity, 1) + "</td><td>" +
           Decimal(g.Speed * std::sin(alpha), 1) + "</td><td>" +
           Decimal(g.Speed * std::cos(alpha), 1) + "</td><td>" + FallTimeText(g) + "</td><td>" +
           ReleaseDistanceText(g) + "</td></tr>\n";
  };
  for (const Variant& variant : variants) {
    const std::string number = std::to_string(variant.Number);
    body += row(number, number, variant.Givens);
    // The program's version stands directly under the exact one, so the table has one row more
    // than there are variants when variant 1 is among them.
    if (variant.Number == 1) body += row("1-program", "1, как в программе", kProblem);
  }
  body += "</tbody>\n</table>\n";
  // With no variant beyond the limit the note is left out, since its sentence needs at least one
  // number.
  if (!beyond.empty()) {
    body += "<p class=\"note\">Ответы вариантов " + beyond + " больше " +
            std::to_string(limits.Largest) +
            "&nbsp;м — самого большого расстояния, которое принимает программа: их проверяйте "
            "по этому листу или на странице «Проверка вариантов».</p>\n";
  }
  return Page("Баллистика. Ответы к листу заданий", body);
}

// Builds one self-contained page. The distances are all computed here and stored in it as JSON, so
// the script only compares numbers and solves no equations. A change to the physics therefore
// reaches the page by building it again.
std::string CheckerHtml(const std::vector<Variant>& variants) {
  std::string data = "[";
  for (const Variant& variant : variants) {
    // data starts as "[", so a size above 1 means that a variant is already there and a comma is
    // due; JSON allows none before the first or after the last.
    data += std::string(data.size() > 1 ? ",\n" : "\n") +
            "{\"number\":" + std::to_string(variant.Number) +
            ",\"text\":" + Json(PlainCardText(variant.Givens)) + ",\"right\":[";
    bool first = true;
    // The order of RightAnswers is kept, because the script stops at the first match.
    for (const RightAnswer& answer : RightAnswers(variant)) {
      data += std::string(first ? "" : ",") + "{\"metres\":" + JsonNumber(answer.Metres) +
              ",\"programs\":" + (answer.Programs ? "true" : "false") + "}";
      first = false;
    }
    data += "],\"mistakes\":[";
    // Set again for the second list; otherwise it would open with a comma.
    first = true;
    // This list is already filtered, so the script may show every slip that matches.
    for (const Mistake& mistake : CheckedMistakes(variant)) {
      data += std::string(first ? "" : ",") + "{\"key\":" + Json(mistake.Key) +
              ",\"name\":" + Json(mistake.Name) + ",\"hint\":" + Json(mistake.Hint) +
              ",\"metres\":" + JsonNumber(mistake.Metres) + "}";
      first = false;
    }
    data += "]}";
  }
  data += "\n]";

  std::string options;
  for (const Variant& variant : variants) {
    const std::string number = std::to_string(variant.Number);
    // The script finds the variant by comparing this value with its number as text, so the two
    // must be written alike.
    options += "<option value=\"" + number + "\">Вариант " + number + "</option>\n";
  }
  // For the reader, as a percentage with a comma; the script gets the same constant as a plain
  // number through JsonNumber.
  const std::string tolerance = Decimal(kTolerance * 100, 1);
  // The raw string needs its html delimiter because the script contains )" itself, which would end
  // a plain one. The script refuses an empty or unreadable answer first, then looks for a right
  // answer, then for slips, and last gives general advice. Right answers must come before slips,
  // as the tolerance bands of a kept slip and a right answer can still overlap. The 9,8 in the
  // closing note is fixed text and has to follow any change of kProblem.Gravity by hand.
  return R"html(<!DOCTYPE html>
<!--
  SPDX-FileCopyrightText: 2026 Ballistics maintainers
  SPDX-License-Identifier: GPL-3.0-or-later
-->
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Баллистика. Проверка вариантов</title>
<style>
  :root { color-scheme: light; }
  body { margin: 0; background: #fff; color: #1a1a1a; font: 18px/1.5 system-ui, "Segoe UI", Roboto,
         "DejaVu Sans", sans-serif; }
  main { max-width: 44rem; margin: 0 auto; padding: 1rem; }
  h1 { font-size: 1.6rem; line-height: 1.25; margin: 0.5rem 0 1rem; }
  label { display: block; font-weight: bold; margin: 1rem 0 0.3rem; }
  select, input, button { font: inherit; padding: 0.4rem 0.6rem; border: 2px solid #555;
                          border-radius: 0.3rem; }
  input { width: 12rem; }
  button { margin-top: 1rem; background: #0b5394; color: #fff; border-color: #0b5394; cursor: pointer; }
  :focus-visible { outline: 3px solid #e69500; outline-offset: 2px; }
  #task { background: #f3f5f8; border-left: 4px solid #0b5394; padding: 0.5rem 1rem; }
  #result { margin-top: 1.2rem; padding: 0.6rem 1rem; border-radius: 0.3rem; min-height: 1.5em; }
  #result.right { background: #e3f4e1; border: 2px solid #2d7a27; }
  #result.wrong { background: #fdf0dc; border: 2px solid #a35c00; }
  #result.refused { background: #fbe4e4; border: 2px solid #a11; }
  .note { font-size: 0.9rem; color: #444; }
</style>
</head>
<body>
<main>
<h1>Баллистика. Проверка вариантов</h1>
<p>Выберите свой вариант, введите ответ — расстояние от дома в метрах — и нажмите «Проверить».
Ответ засчитывается, если отличается от верного не больше чем на )html" +
         tolerance +
         R"html( %. Если он неверен, страница скажет, на какую типичную ошибку он похож, и даст подсказку.</p>
<form id="check" novalidate>
<label for="variant">Вариант</label>
<select id="variant" name="variant">
)html" + options +
         R"html(</select>
<p id="task" aria-live="polite"></p>
<label for="answer">Ваш ответ, L в метрах</label>
<input id="answer" name="answer" type="text" inputmode="decimal" autocomplete="off" spellcheck="false"
       aria-describedby="answer-note">
<p class="note" id="answer-note">Так: 123 или 123,4 (дробная часть — через запятую или точку).</p>
<button type="submit">Проверить</button>
</form>
<!-- The verdict's live region is there from the start, empty, so that screen readers follow it. -->
<div id="result" role="status" aria-live="polite"></div>
<p class="note">Страница работает без интернета: её можно открыть с флешки на любом компьютере.
Сопротивление воздуха не учитывается; g = 9,8 м/с².</p>
</main>
<script type="application/json" id="variants">)html" +
         data + R"html(</script>
<script>
"use strict";
(() => {
  const variants = JSON.parse(document.getElementById("variants").textContent);
  const tolerance = )html" +
         JsonNumber(kTolerance) + R"html(;
  const select = document.getElementById("variant");
  const input = document.getElementById("answer");
  const task = document.getElementById("task");
  const result = document.getElementById("result");
  const matches = (typed, value) =>
    Math.abs(Math.abs(typed) - Math.abs(value)) <= Math.max(tolerance * Math.abs(value), 0.5);
  const current = () => variants.find((v) => String(v.number) === select.value);
  const show = () => {
    task.textContent = current().text;
    result.textContent = "";
    result.className = "";
  };
  // "1 258,5 м" reads as 1258.5; anything but a number is refused.
  const parse = (text) => {
    const cleaned = text.trim().replace(/\s*(м|m)\.?$/i, "").replace(/[\s\u00a0]/g, "").replace("−", "-");
    if (!/^-?\d+([.,]\d+)?$/.test(cleaned)) return null;
    return Number(cleaned.replace(",", "."));
  };
  // Each verdict is counted, so that whoever reads the page knows a new one has come.
  let verdicts = 0;
  const say = (kind, lines) => {
    result.className = kind;
    result.dataset.verdicts = String(++verdicts);
    result.replaceChildren(...lines.map((line) => {
      const p = document.createElement("p");
      p.style.margin = "0.2rem 0";
      p.textContent = line;
      return p;
    }));
    input.setAttribute("aria-invalid", kind === "refused" ? "true" : "false");
  };
  select.addEventListener("change", show);
  document.getElementById("check").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = input.value;
    if (text.trim() === "") {
      say("refused", ["Введите ответ: расстояние в метрах, цифрами."]);
      input.focus();
      return;
    }
    const typed = parse(text);
    if (typed === null || !Number.isFinite(typed)) {
      say("refused", ["Это не число. Введите расстояние в метрах цифрами, например так: 123 или 123,4."]);
      input.focus();
      return;
    }
    const variant = current();
    const right = variant.right.find((r) => typed >= 0 && matches(typed, r.metres));
    if (right) {
      say("right", right.programs
        ? ["Верно! Так отвечает программа «Баллистика»: она берёт скорость 200 м/с.",
           "С точным переводом км/ч в м/с ответ чуть меньше; он тоже верный."]
        : ["Верно! Ответ совпадает с решением."]);
      return;
    }
    const found = variant.mistakes.filter((m) => matches(typed, m.metres));
    if (found.length > 0) {
      const lines = ["Неверно. Похоже на типичную ошибку" + (found.length > 1 ? " (одну из них)" : "") + ":"];
      for (const m of found) lines.push(m.name + ". Подсказка: " + m.hint);
      say("wrong", lines);
      return;
    }
    say("wrong", typed < 0
      ? ["Неверно: расстояние сброса не бывает отрицательным. Проверьте знаки и корень уравнения."]
      : ["Неверно, и на типичные ошибки не похоже. Проверьте по шагам: перевод скорости в м/с,",
         "v·sin α и v·cos α, положительный корень уравнения для высоты, затем L = v·t·cos α."]);
  });
  show();
})();
</script>
</body>
</html>
)html";
}

}  // namespace ballistics::worksheets

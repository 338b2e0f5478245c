// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shape strings: the points their moves visit, the strokes between them, the remainders of
// rotated moves, the prefixes, the colour and angle commands and the rejected strings.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"

namespace ballistics {
namespace {

using Point = std::pair<int, int>;

// Gives each test two displays, one to draw shape strings on and one to build the expected picture
// with simpler calls. Tests compare the two pixel arrays whole, so a stray pixel anywhere on the
// surface fails them, not just a wrong end point.
class ShapeTest : public ::testing::Test {
 protected:
  ShapeTest() {
    display.SetMode(GraphicsMode);
    reference.SetMode(GraphicsMode);
  }
  // Pixels lie row by row, so (x, y) is at index y * kSurfaceWidth + x.
  const std::vector<std::uint8_t>& Pixels() const { return display.CurrentPicture().Pixels; }
  const std::vector<std::uint8_t>& ReferencePixels() const {
    return reference.CurrentPicture().Pixels;
  }
  Point PenPoint() const { return {display.Pen().X, display.Pen().Y}; }
  // The part of the pen position below a whole pixel, in 256ths, for x and y. A point operation
  // leaves 128, the middle of the pixel, and rotated moves carry the rest on from one move to the
  // next.
  Point Remainders() const { return {display.Pen().Rx, display.Pen().Ry}; }
  // Strokes from `start` through `points` on the reference surface, as plain lines.
  void ReferenceStrokes(Point start, const std::vector<Point>& points, int colour) {
    // The start is plotted first because this puts the reference pen there; each DrawLineTo then
    // runs from the point before it.
    reference.SetPixel(start.first, start.second, colour);
    for (const Point& p : points) reference.DrawLineTo(p.first, p.second, colour);
  }

  // Must stay above the displays: members are initialised in the order of declaration, and both
  // displays take a reference to it.
  HeadlessBackend backend;
  Display display{backend};
  Display reference{backend};
};

// --- Worked examples ---------------------------------------------------------------------

struct WalkCase {
  std::string angle;               // the string that sets the turn angle
  std::vector<std::string> moves;  // the moves, one per visited point
  // With "ta 30", l3 from (100, 100) moves -665 sub-pixels in x and +384 in y. Starting at 100 *
  // 256 + 128 = 25728, x becomes 25063, which is pixel 97 with remainder 231, and y becomes 26112,
  // which is pixel 102 with remainder 0.
  std::vector<Point> points;       // where each move ends
  // May be shorter than the moves or empty; moves past its end have only their end point checked.
  std::vector<Point> remainders;   // checked where given, after the move of the same index
  // Checked in both passes. Unrotated moves are whole pixels and leave it at {128, 128}.
  Point finalRemainders;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const WalkCase& value, std::ostream* out) {
  *out << "\"" << value.angle << "\" then " << value.moves.size() << " moves";
}

// WithParamInterface is used rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the one from ShapeTest.
class ShapeWalkTest : public ShapeTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ShapeWalkTest, VisitsEveryPointAndDrawsTheStrokesBetweenThem) {
  const WalkCase& walk = GetParam();
  // The loop below indexes points by move, so a case with unequal lists must stop here.
  ASSERT_EQ(walk.moves.size(), walk.points.size());
  // Move by move, in separate strings: the angle and the remainders carry over.
  display.SetPixel(100, 100, 15);
  // The angle goes in a string of its own, so the moves turn only if it persists. For the case
  // without an angle this is an empty string, which changes nothing.
  display.DrawShape(walk.angle);
  for (std::size_t i = 0; i < walk.moves.size(); ++i) {
    SCOPED_TRACE(walk.moves[i] + " #" + std::to_string(i));
    display.DrawShape(walk.moves[i]);
    EXPECT_EQ(PenPoint(), walk.points[i]);
    if (i < walk.remainders.size()) {
      EXPECT_EQ(Remainders(), walk.remainders[i]);
    }
  }
  EXPECT_EQ(Remainders(), walk.finalRemainders);
  // Lines are drawn between the listed points rather than the pen's actual ones, so the picture is
  // checked independently of where the pen went.
  ReferenceStrokes({100, 100}, walk.points, 15);
  EXPECT_EQ(Pixels(), ReferencePixels());

  // The whole string at once draws the same.
  std::string whole = walk.angle;
  for (const std::string& move : walk.moves) whole += move;
  // Only the tested display is cleared; the reference keeps its strokes for the second comparison.
  // The SetPixel that follows also takes the pen and its remainders back to the start, without
  // which the first pass's remainders would shift the rotated points.
  display.ClearScreen();
  display.SetPixel(100, 100, 15);
  display.DrawShape(whole);
  EXPECT_EQ(PenPoint(), walk.points.back());
  EXPECT_EQ(Remainders(), walk.finalRemainders);
  EXPECT_EQ(Pixels(), ReferencePixels());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ShapeWalkTest,
                         ::testing::Values(WalkCase{"ta 30",
                                                    {"l3", "r3", "u3  "},
                                                    {{97, 102}, {100, 100}, {99, 97}},
                                                    {{231, 0}, {128, 128}, {0, 231}},
                                                    {0, 231}},
                                           WalkCase{"ta -30",
                                                    {"r5", "f4", "r6", "e2", "r1", "e1", "r2", "f1",
                                                     "r1", "f2", "r3", "f2", "d2", "g2", "l19",
                                                     "h10", "r6", "f4", "r18"},
                                                    {{104, 103},
                                                     {106, 108},
                                                     {111, 111},
                                                     {114, 110},
                                                     {115, 111},
                                                     {116, 110},
                                                     {118, 111},
                                                     {118, 113},
                                                     {119, 113},
                                                     {120, 116},
                                                     {122, 117},
                                                     {123, 120},
                                                     {122, 122},
                                                     {119, 123},
                                                     {103, 113},
                                                     {99, 99},
                                                     {104, 102},
                                                     {106, 108},
                                                     {121, 117}},
                                                    {},
                                                    {227, 118}},
                                           WalkCase{"",
                                                    {"d4", "g2", "l2", "h1", "u2", "e1", "r2", "f",
                                                     "d1", "f1", "r1", "f1", "e1"},
                                                    {{100, 104},
                                                     {98, 106},
                                                     {96, 106},
                                                     {95, 105},
                                                     {95, 103},
                                                     {96, 102},
                                                     {98, 102},
                                                     {99, 103},
                                                     {99, 104},
                                                     {100, 105},
                                                     {101, 105},
                                                     {102, 106},
                                                     {103, 105}},
                                                    {},
                                                    {128, 128}}));

// --- Spellings that mean the same ------------------------------------------------------

struct SameCase {
  // The spelling under test, drawn on `display`; `plain` is drawn on `reference` from the same
  // point and in the same colour.
  const char* text;
  const char* plain;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const SameCase& value, std::ostream* out) {
  *out << "\"" << value.text << "\" as \"" << value.plain << "\"";
}

// Compares two runs of DrawShape with each other, so it shows that spellings agree, not that
// either is right; the worked examples check the results themselves.
class ShapeSpellingTest : public ShapeTest, public ::testing::WithParamInterface<SameCase> {};

TEST_P(ShapeSpellingTest, DrawsTheSameAsThePlainString) {
  display.SetPixel(200, 200, 11);
  display.DrawShape(GetParam().text);
  reference.SetPixel(200, 200, 11);
  reference.DrawShape(GetParam().plain);
  EXPECT_EQ(Pixels(), ReferencePixels());
  // Equal pixels are not enough: a blank move, or a different angle or colour at the end, would
  // show only in later strings, so the whole pen state is compared too.
  EXPECT_EQ(display.Pen().X, reference.Pen().X);
  EXPECT_EQ(display.Pen().Y, reference.Pen().Y);
  EXPECT_EQ(Remainders(), (Point{reference.Pen().Rx, reference.Pen().Ry}));
  EXPECT_EQ(display.PenColour(), reference.PenColour());
  EXPECT_EQ(display.TurnAngle(), reference.TurnAngle());
}

// A missing count means 1, as in "ur", but a semicolon right after the letter means 0, as in
// "r;u2". Blanks and tabs may stand even between digits, so "1 2" is 12. Signs multiply out: "l-5"
// goes right and "l--5" left again. "ta" followed directly by a command sets the angle to 0.
INSTANTIATE_TEST_SUITE_P(
    Equivalents, ShapeSpellingTest,
    ::testing::Values(
        SameCase{"TA -30R5F4R6E2", "ta -30r5f4r6e2"},
        SameCase{"e1 r3 d1r1d5f1r3e1u6h1l1g1r2e1r1", "e1r3d1r1d5f1r3e1u6h1l1g1r2e1r1"},
        SameCase{"fd1", "f1d1"}, SameCase{"ur", "u1r1"}, SameCase{"r\t1 2 ;u 3", "r12u3"},
        SameCase{"r+5", "r5"}, SameCase{"l-5", "r5"}, SameCase{"l--5", "l5"},
        SameCase{"r;u2", "r0u2"}, SameCase{"c 4 r2", "c4r2"}, SameCase{"c4;r2", "c4r2"},
        SameCase{"t a-30r5", "ta330r5"}, SameCase{"ta 0r5", "tar5"}, SameCase{"ta -360r5", "tar5"},
        SameCase{"ta r200", "r200"}, SameCase{"bnr5", "nbr5"}));

// --- Prefixes, colour, angle -----------------------------------------------------------

TEST_F(ShapeTest, NoUpdatePrefixDrawsFromTheUnmovedPen) {
  display.SetPixel(50, 50, 2);
  // Both moves start at (50, 50): e1 reaches (51, 49) and f1 reaches (51, 51). Without the prefix,
  // f1 would start at (51, 49) and end at (52, 50).
  display.DrawShape("ne1nf1");
  std::vector<Point> painted;
  for (int y = 40; y < 60; ++y) {
    for (int x = 40; x < 60; ++x) {
      if (Pixels()[y * kSurfaceWidth + x] != 0) painted.push_back({x, y});
    }
  }
  // The scan goes down the rows, so the points are expected in order of y and not in the order
  // they were drawn.
  EXPECT_EQ(painted, (std::vector<Point>{{51, 49}, {50, 50}, {51, 51}}));
  EXPECT_EQ(PenPoint(), (Point{50, 50}));
}

TEST_F(ShapeTest, BlankPrefixMovesWithoutDrawingAndColourCommandPersists) {
  display.SetPixel(100, 100, 15);
  // A blank prefix covers one move, so f7 and r5 each have their own. They take the pen to (107,
  // 107) and (112, 107) unseen, and e1 is the first visible stroke. The n before l10 leaves the
  // pen at (123, 107), where g1 starts.
  display.DrawShape("bf7br5c4e1r9f1nl10g1l9");
  EXPECT_EQ(display.PenColour(), 4);
  EXPECT_EQ(PenPoint(), (Point{113, 108}));
  reference.SetPixel(100, 100, 15);
  // The blank moves leave no trace, but the first visible stroke includes its starting pixel,
  // already in colour 4.
  reference.SetPixel(112, 107, 4);
  reference.DrawLineTo(113, 106, 4);
  reference.DrawLineTo(122, 106, 4);
  reference.DrawLineTo(123, 107, 4);
  reference.DrawLine(113, 107, 123, 107, 4);
  reference.DrawLine(123, 107, 122, 108, 4);
  reference.DrawLineTo(113, 108, 4);
  EXPECT_EQ(Pixels(), ReferencePixels());
  display.DrawShape("r3");  // still colour 4 in the next string
  EXPECT_EQ(Pixels()[108 * kSurfaceWidth + 116], 4);
}

TEST_F(ShapeTest, PrefixesDoNotOutliveTheirString) {
  display.SetPixel(30, 30, 2);
  // A prefix with no move after it is accepted and then dropped. Had it lasted, r2 would leave
  // column 31 unpainted.
  display.DrawShape("b");
  display.DrawShape("r2");
  EXPECT_EQ(Pixels()[30 * kSurfaceWidth + 31], 2);
  display.DrawShape("n");
  display.DrawShape("r2");
  // The first r2 ended at column 32 and this one at 34; a surviving n would have left the pen at
  // 32.
  EXPECT_EQ(PenPoint(), (Point{34, 30}));
}

TEST_F(ShapeTest, StrokesUseTheColourOfTheLastPointOperation) {
  display.SetPixel(10, 10, 4);
  display.DrawShape("r5");
  EXPECT_EQ(Pixels()[10 * kSurfaceWidth + 15], 4);
  // With no colour given the point is drawn in 15, and the next stroke takes that colour instead
  // of the earlier 4.
  display.SetPixel(10, 20);
  display.DrawShape("r5");
  EXPECT_EQ(Pixels()[20 * kSurfaceWidth + 10], 15);
  EXPECT_EQ(Pixels()[20 * kSurfaceWidth + 15], 15);
}

TEST_F(ShapeTest, ColourCommandClampsToFifteen) {
  for (const char* text : {"c20", "c255", "c15"}) {
    // Set to 3 before each string, so that a 15 left by the previous one cannot pass for the
    // result.
    display.DrawShape("c3");
    display.DrawShape(text);
    EXPECT_EQ(display.PenColour(), 15) << text;
  }
  display.DrawShape("c0");
  EXPECT_EQ(display.PenColour(), 0);
}

TEST_F(ShapeTest, TurnAnglePersistsUntilSetAgain) {
  display.DrawShape("ta -30r5");
  // Negative angles are stored with 360 added, so -30 reads back as 330, while 360 itself is kept
  // as it is and not reduced to 0.
  EXPECT_EQ(display.TurnAngle(), 330);
  display.DrawShape("ta 360");
  EXPECT_EQ(display.TurnAngle(), 360);
  display.DrawShape("ta -30");
  // "ta" without a number resets the angle to 0 instead of keeping the 330 set just before.
  display.DrawShape("tar5f4");
  EXPECT_EQ(display.TurnAngle(), 0);
  display.SetPixel(50, 50, 6);
  display.DrawShape("r7");
  EXPECT_EQ(PenPoint(), (Point{57, 50}));
  display.DrawShape("ta 90r3");  // counter-clockwise: straight up
  EXPECT_EQ(PenPoint(), (Point{57, 47}));
  display.DrawShape("ta r200");
  EXPECT_EQ(PenPoint(), (Point{257, 47}));
}

TEST_F(ShapeTest, TurnUsesSinglePrecisionCosineAndSineOfTheDegrees) {
  // Under 330 degrees sa is -0.50000006, so F163 moves 256 * 163 * (ca + sa) = 15273.5009
  // sub-pixels in x, rounded to 15274. Radians taken in single precision would give
  // sa = -0.50000018, 15273.4959 and a remainder of 41.
  display.SetPixel(100, 100, 7);
  // x starts at 25728 sub-pixels and ends at 25728 + 15274 = 41002, which is 160 * 256 + 42.
  display.DrawShape("ta-30f163");
  EXPECT_EQ(PenPoint(), (Point{160, 323}));
  EXPECT_EQ(Remainders(), (Point{42, 42}));
}

TEST_F(ShapeTest, RotatedMoveInASeparateStringMatchesOneString) {
  display.SetPixel(300, 300, 6);
  display.DrawShape("ta -30r5");
  display.DrawShape("f14");
  reference.SetPixel(300, 300, 6);
  reference.DrawShape("ta -30r5f14");
  EXPECT_EQ(Pixels(), ReferencePixels());
  EXPECT_EQ(PenPoint(), (Point{reference.Pen().X, reference.Pen().Y}));
  // The rotated end is (309, 322): r5 reaches (304, 303), and f14 adds about 1312 sub-pixels in x
  // and 4896 in y. Comparing the two displays alone would also pass if both ignored the angle.
  EXPECT_NE(PenPoint(), (Point{319, 314}));  // not the unrotated end
}

TEST_F(ShapeTest, EmptyStringsChangeNothing) {
  display.SetPixel(200, 200, 13);
  display.DrawShape("ta45");
  // Taken after the angle is set. An unchanged version shows that blank strings do not even touch
  // the picture, which equal pixels could not tell.
  const auto version = display.CurrentPicture().Version;
  for (const char* text : {"", "   ", "\t \t"}) display.DrawShape(text);
  EXPECT_EQ(display.CurrentPicture().Version, version);
  EXPECT_EQ(PenPoint(), (Point{200, 200}));
  EXPECT_EQ(Remainders(), (Point{128, 128}));
  EXPECT_EQ(display.TurnAngle(), 45);
  EXPECT_EQ(display.PenColour(), 13);
}

TEST_F(ShapeTest, ZeroMovePlotsThePenPixel) {
  display.FillBox(70, 80, 70, 80, 0);  // the pen to (70, 80), nothing visible
  display.DrawShape("c9r0");
  // Counting over the whole surface, together with the one index below, shows that the pen's pixel
  // and no other was painted.
  int painted = 0;
  for (std::uint8_t pixel : Pixels()) painted += pixel != 0;
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(Pixels()[80 * kSurfaceWidth + 70], 9);
  EXPECT_EQ(PenPoint(), (Point{70, 80}));
}

TEST_F(ShapeTest, FiveDigitCountsAreAccepted) {
  display.SetPixel(100, 100, 5);
  display.DrawShape("r12345");
  // The pen keeps its full position, 100 + 12345, far beyond the surface; only the stroke is cut,
  // at the last column, 639.
  EXPECT_EQ(PenPoint(), (Point{12445, 100}));
  EXPECT_EQ(Pixels()[100 * kSurfaceWidth + 639], 5);
}

TEST_F(ShapeTest, StrokesOffTheSurfaceAreClippedAndLaterOnesDrawn) {
  display.SetPixel(5, 5, 2);
  // l10 ends at (-5, 5) and d3 runs wholly outside, at column -5. r20 then comes back to (15, 8),
  // which works only because the pen is not held at the edge.
  display.DrawShape("l10d3r20");
  EXPECT_EQ(PenPoint(), (Point{15, 8}));
  reference.SetPixel(5, 5, 2);
  reference.DrawLine(0, 5, 5, 5, 2);
  reference.DrawLine(0, 8, 15, 8, 2);
  EXPECT_EQ(Pixels(), ReferencePixels());
}

TEST_F(ShapeTest, ClippedStrokeIsClippedFromItsDestination) {
  // Under TA -61, L4 from (1,10) ends at (-1,7). Clipped from that end the cut at column 0
  // is 7 + 3/2, rounded away from zero to row 9; clipped from the pen it would be
  // 10 - 3/2, row 8, and the stroke would be (0,8), (1,9), (1,10).
  display.SetPixel(1, 10, 3);
  display.DrawShape("ta-61l4");
  // x ends about 112 sub-pixels below zero, so the pixel has to be found by rounding down to -1;
  // cutting toward zero would give 0 and nothing would be clipped.
  ASSERT_EQ(PenPoint(), (Point{-1, 7}));
  std::vector<Point> painted;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (Pixels()[y * kSurfaceWidth + x] != 0) painted.push_back({x, y});
    }
  }
  EXPECT_EQ(painted, (std::vector<Point>{{0, 9}, {1, 10}}));
}

// --- Rejected strings --------------------------------------------------------------------

TEST_F(ShapeTest, RejectsFaultyStringsAfterDrawingWhatCameBefore) {
  // Commands run as they are read, so those before the fault have already drawn and moved the pen
  // when the error is thrown.
  struct Case {
    const char* text;
    Point penAfter;  // where the commands before the fault left the pen
  };
  // "c" needs a number, though a move does not, and "ta" may omit its number only if a command
  // follows. One semicolon may end a count, but a second is a fault. "r12345u" fails at its count,
  // before moving, although the same five digits are accepted at the end of a string.
  for (const Case& c :
       {Case{"5", {100, 100}}, Case{",", {100, 100}}, Case{"r2,", {102, 100}},
        Case{"r2;;", {102, 100}}, Case{"r2-3", {102, 100}}, Case{"c", {100, 100}},
        Case{"cr2", {100, 100}}, Case{"r2tb", {102, 100}}, Case{"r2t", {102, 100}},
        Case{"r2ta", {102, 100}}, Case{"ta  ", {100, 100}}, Case{"ta 361", {100, 100}},
        Case{"ta -361", {100, 100}}, Case{"r123456", {100, 100}}, Case{"r12345u", {100, 100}},
        Case{"r2x", {102, 100}}, Case{"c-1", {100, 100}}}) {
    SCOPED_TRACE(c.text);
    // The display is shared by the cases, so a stroke left by an earlier one would spoil the pixel
    // check below.
    display.ClearScreen();
    display.SetPixel(100, 100, 5);
    try {
      display.DrawShape(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), kIllegalFunctionCall);
    }
    EXPECT_EQ(PenPoint(), c.penAfter);
    // The pixel next to the start is painted exactly when r2 came before the fault. In "cr2" the
    // move comes after it and must leave no mark.
    EXPECT_EQ(Pixels()[100 * kSurfaceWidth + 101], c.penAfter.first == 102 ? 5 : 0);
  }
}

}  // namespace
}  // namespace ballistics

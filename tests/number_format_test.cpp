// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The number format of PrintNumber: sign position, 7 significant digits of the float's
// exact value rounded half-up, fixed or exponent form, one trailing space.
#include "display/number_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "display/display.h"

namespace ballistics {
namespace {

struct FloatCase {
  float Value;
  const char* Text;
};

TEST(NumberFormatTest, FloatTexts) {
  const FloatCase cases[] = {
      {1273.0f, " 1273 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},  // negative zero is not negative
      {-5.0f, "-5 "},
      {1789.12f, " 1789.12 "},  // exactly 1789.1199951171875: the carry runs through the nines
      {10000000.0f, " 1E+07 "},
      {1000000.0f, " 1000000 "},
      {9999999.0f, " 9999999 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {12.5f, " 12.5 "},
      {123456.7f, " 123456.7 "},
      {1.5e-8f, " 1.5E-08 "},
      {-1.5e-8f, "-1.5E-08 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.0001234f, " .0001234 "},  // exactly 0.000123399993753...
      {1e-7f, " .0000001 "},       // k = -7 is still the fixed form
      {1e-8f, " 1E-08 "},
      {1.234e-7f, " 1.234E-07 "},        // k = -10
      {0.001234567f, " 1.234567E-03 "},  // k = -9
      {120000000.0f, " 1.2E+08 "},
      // The exact expansion decides, not a shorter decimal that names the same float.
      {0.1f, " .1 "},              // 0.100000001490116...
      {32.34f, " 32.34 "},         // 32.340000152587890625
      {1.0000001f, " 1 "},         // 1.00000011920928955078125
      {1.0000005f, " 1 "},         // 1.000000476837158203125, though it reads "1.0000005"
      {1.0000006f, " 1.000001 "},  // 1.00000059604644775390625
      // A tie at the eighth digit goes up, not to the even digit.
      {12345685.0f, " 1.234569E+07 "},
      {1048576.5f, " 1048577 "},
      // Rounding up carries into a new leading digit.
      {0.01f, " .01 "},        // 0.00999999977648258209228515625
      {0.00001f, " .00001 "},  // 9.99999974737875...E-06
      {1e12f, " 1E+12 "},      // 999999995904
      // The ends of the range.
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {-std::numeric_limits<float>::min(), "-1.175494E-38 "},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.Value), c.Text) << "value " << c.Value;
  }
}

TEST(NumberFormatTest, ValuesWithoutDigitsAreRejected) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    try {
      FormatNumber(value);
      ADD_FAILURE() << "accepted " << value;
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), kOverflow);
    }
  }
}

TEST(NumberFormatTest, IntegerTexts) {
  const struct {
    int Value;
    const char* Text;
  } cases[] = {
      {1273, " 1273 "}, {0, " 0 "}, {-5, "-5 "}, {32767, " 32767 "}, {-32768, "-32768 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatInteger(c.Value), c.Text) << c.Value;
}

TEST(NumberFormatTest, IntegersBeyondSixteenBitsAreRejected) {
  for (const int value : {32768, -32769}) {
    try {
      FormatInteger(value);
      ADD_FAILURE() << "accepted " << value;
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), kOverflow);
    }
  }
}

}  // namespace
}  // namespace ballistics

// Free-form numbers, picture masks and the numeric-field syntax.
#include <gtest/gtest.h>

#include "console/console.h"

namespace dftlab {
namespace {

// Pins both directions between numbers and text: free-form output, picture masks, and the reading
// of a number from the front of a string. Expected texts are written out as literals, blanks
// included, because the width of a field is part of the result. Rows of a table go one by one
// through the function under test, and a failure names the value, mask or text that caused it.
// Input that has to be refused shows up as a FatalError whose message is compared. The tests share
// no state and can run in any order.
struct FreeFormCase {
  Real value;
  NumberKind kind;
  const char* text;
};

TEST(FormatNumber, WorkedValues) {
  // The leading blank stands where a minus sign would go. A single shows at most seven digits:
  // 1234567 fits and stays whole, while 12345678 needs eight and becomes 1.234568E+07.
  const FreeFormCase cases[] = {
      {0, NumberKind::single, " 0"},
      {0.5, NumberKind::single, " .5"},
      {-0.5, NumberKind::single, "-.5"},
      {100, NumberKind::single, " 100"},
      {Real(2) / 3, NumberKind::single, " .6666667"},
      {0.0001234L, NumberKind::single, " .0001234"},
      {0.00001234L, NumberKind::single, " 1.234E-05"},
      {1234567, NumberKind::single, " 1234567"},
      {12345678, NumberKind::single, " 1.234568E+07"},
      {10000000, NumberKind::single, " 1E+07"},
      {Real(2) / 3, NumberKind::dbl, " .6666666666666666"},
      {1E-17L, NumberKind::dbl, " 1D-17"},
      // Beyond the table: a carry that adds a digit, a three-digit exponent,
      // whole values with zeros, the 16-bit and 32-bit integers.
      {9999999.6L, NumberKind::single, " 1E+07"},
      {1E100L, NumberKind::dbl, " 1D+100"},
      {-1234500, NumberKind::single, "-1234500"},
      {-32768, NumberKind::int16, "-32768"},
      {7, NumberKind::int16, " 7"},
      {0, NumberKind::int32, " 0"},
      {123456789, NumberKind::int32, " 123456789"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value, c.kind), c.text) << double(c.value);
}

TEST(FormatNumber, SingleIsTheStoredValue) {
  // 0.1 as a single is 0.100000001490116...: seven digits give .1
  EXPECT_EQ(format_number(Real(0.1f), NumberKind::single), " .1");
  // The same stored value shown with sixteen digits, so the error that the float already carries
  // becomes visible.
  EXPECT_EQ(format_number(Real(0.1f), NumberKind::dbl), " .1000000014901161");
}

struct MaskCase {
  const char* mask;
  std::vector<Real> values;
  const char* text;
};

// The values go to the formatter as a braced list, so the switch picks a list by the row's size. A
// row must hold one to three values: an empty one would fall into the default and index past the
// end, and a fourth would be dropped.
std::string through_mask(const MaskCase& c) {
  switch (c.values.size()) {
    case 1:
      return format_using_text(c.mask, {c.values[0]});
    case 2:
      return format_using_text(c.mask, {c.values[0], c.values[1]});
    default:
      return format_using_text(c.mask, {c.values[0], c.values[1], c.values[2]});
  }
}

TEST(FormatUsing, WorkedValues) {
  // An underscore makes the next character a literal. In #.###### the minus of -0.5 takes the only
  // place before the point, giving -.500000; -1 needs that place for its digit too, so it runs
  // over and is marked with %.
  const MaskCase cases[] = {
      {"##_     ", {5}, " 5     "},
      {"##_     ", {0}, " 0     "},
      {"+###.#####_    ", {0.5}, "  +0.50000    "},
      {"+###.#####_    ", {-5.5, 123.45L}, "  -5.50000    +123.45000    "},
      {"#.######_    ", {0.5}, "0.500000    "},
      {"#.######_    ", {-0.5}, "-.500000    "},
      {"#.######_    ", {-1}, "%-1.000000    "},
      {"##.#####-    ", {0.25}, " 0.25000     "},
      {"##.#####-    ", {-0.25}, " 0.25000-    "},
      {"#####.#####", {32}, "   32.00000"},
      {"#####.#####", {-0.00001L}, "   -0.00001"},
      {"#####.#####", {-0.000004L}, "   -0.00000"},
      {"#####.#####", {131072}, "%131072.00000"},
      {"#####.#####", {Real(12345.6789f)}, "12345.67871"},
      {"+##.#####", {0}, " +0.00000"},
      {"+##.#####", {-12.5}, "-12.50000"},
      {"+##.#####", {123.5}, "%+123.50000"},
      {"###.", {7}, "  7."},
      {"####", {2.5, 3.5}, "   3   4"},
  };
  for (const auto& c : cases) EXPECT_EQ(through_mask(c), c.text) << c.mask;
}

TEST(FormatUsing, LiteralsBetweenFieldsAndWrapToTheStart) {
  // Three values meet two fields: the third goes back to the first field, and the output stops
  // before the next field that has no value, so the closing "!" appears only once.
  EXPECT_EQ(format_using_text("X=## Y=##.#!", {1, 2.25, 3}), "X= 1 Y= 2.3!X= 3 Y=");
  EXPECT_EQ(format_using_text("_#_+#", {4}), "#+4");
  // A half rounds up at the last place; a value below the last place is zero.
  EXPECT_EQ(format_using_text("#.##", {0.125}), "0.13");
  EXPECT_EQ(format_using_text("#.##", {0.004}), "0.00");
  EXPECT_EQ(format_using_text("#.##", {0.005}), "0.01");
  // Rounding comes before the width counts: 999.5 becomes 1000, four digits for three places.
  EXPECT_EQ(format_using_text("###", {999.5}), "%1000");
  // Far too wide: the exponential form.
  EXPECT_EQ(format_using_text("##.#", {1234567.0}), "%1.2E+06");
}

TEST(FormatUsing, EveryMaskOfTheProgramsTakesANumber) {
  const char* masks[] = {
      "##_     ", "##_    ", "##_ ", "##._ ", "###", "###.", "###.#", "###.##", "###.###",
      "###.###_   ", "###_ ", "###_    ", "####", "######", "#####.###", "#####.#####",
      "#####.##_    ", "#####.##_        ", "#.####_    ", "#.#####_ ", "#.######_    ",
      "##.####_ ", "##.####_   ", "##.####_     ", "##.#####_ ", "##.#####-    ", "+##.#####",
      "+##.#####_    ", "+###.#####_    "};
  for (const char* mask : masks) {
    std::string m(mask);
    // The written width is the mask's width for a value that fits, with "_x" one character.
    std::size_t width = m.size();
    // An escape pair prints one character, so it takes one off the width and its second character
    // is skipped. "##_ " has four characters and a width of three.
    for (std::size_t i = 0; i + 1 < m.size(); ++i)
      if (m[i] == '_') --width, ++i;
    EXPECT_EQ(format_using_text(mask, {1}).size(), width) << mask;
    // Only the sign is checked here, because -1 does not fit masks such as #.####_ and comes out
    // wider.
    EXPECT_EQ(format_using_text(mask, {-1}).find('-') != std::string::npos, true) << mask;
  }
}

TEST(FormatUsing, MasksThatCannotBeUsed) {
  auto message = [](std::string_view mask) {
    try {
      format_using_text(mask, {1});
    } catch (const FatalError& e) {
      return e.message;
    }
    return std::string("none");
  };
  EXPECT_EQ(message("NO FIELD"), "Illegal function call");
  // The escaped # is a literal, which leaves the mask without a field.
  EXPECT_EQ(message("_#"), "Illegal function call");
  EXPECT_EQ(message("#########################"), "Illegal function call");  // 25 wide
  EXPECT_EQ(message("########################"), "none");                    // 24 wide
  try {
    // volatile keeps the division at run time, so that an infinity really reaches the formatter.
    volatile Real zero = 0;
    format_using_text("##.##", {1 / zero});
    ADD_FAILURE() << "an infinity was formatted";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message, "Division by zero");
  }
}

struct FieldCase {
  const char* text;
  double value;
  // Characters consumed, a type suffix included: "7%" uses 2, and "1e+2x" uses 4 and leaves the x.
  // Without a digit nothing is consumed, not even a sign.
  std::size_t length;
  bool any_digit;
};

TEST(NumericField, Syntax) {
  const FieldCase cases[] = {
      {"12", 12, 2, true},          {"-1.5", -1.5, 4, true},     {"+.25", 0.25, 4, true},
      {"1E3", 1000, 3, true},       {"2.5d-1", 0.25, 6, true},   {"1e+2x", 100, 4, true},
      {"&H1F", 31, 4, true},        {"&hFFFF", -1, 6, true},     {"&O17", 15, 4, true},
      {"7%", 7, 2, true},           {"3.5#,", 3.5, 4, true},     {"1.2.3", 1.2, 3, true},
      {"abc", 0, 0, false},         {"-", 0, 0, false},          {".", 0, 0, false},
      {"", 0, 0, false},
  };
  for (const auto& c : cases) {
    NumericField f = parse_numeric_field(c.text);
    EXPECT_EQ(f.any_digit, c.any_digit) << c.text;
    EXPECT_EQ(f.length, c.length) << c.text;
    EXPECT_DOUBLE_EQ(double(f.value), c.value) << c.text;
  }
  // An exponent out of range is reported by a flag in the result, not by an exception.
  EXPECT_TRUE(parse_numeric_field("1E99999").overflow);
}

TEST(StringValue, LeadingBlanksDigitsAndLetters) {
  EXPECT_EQ(string_value("7"), 7);
  EXPECT_EQ(string_value("q"), 0);
  EXPECT_EQ(string_value(""), 0);
  EXPECT_EQ(string_value("   -12.5 DB"), -12.5);
  // Reading stops at the first character that cannot continue the number, here the comma.
  EXPECT_EQ(string_value("3,4"), 3);
}

}  // namespace
}  // namespace dftlab

// The numeric model: stores, conversions, loops, functions, random sequence,
// arrays, the data list and selection.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "console/console.h"

namespace dftlab {
namespace {

// Checks arithmetic that runs in a wide evaluation type and is rounded and range-checked when a
// value is stored, converted to an integer or used as a subscript. Faults arrive as FatalError;
// error_of runs a callable and returns the message, or "none", so failing and succeeding cases are
// compared in the same way. Expected values are literals, or are worked out beside the check in
// plain float or with the standard library. Only the memory budget test builds a Console, since
// free memory is asked of one.
template <typename F>
std::string error_of(F&& f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.message;
  }
  return "none";
}

TEST(Rounding, HalvesToEvenAndRange) {
  const std::pair<Real, int> cases[] = {{2.5, 2},  {3.5, 4},  {-2.5, -2}, {0.5, 0},
                                        {1.5, 2},  {-0.5, 0}, {-1.5, -2}, {2.4999, 2},
                                        {32767, 32767}, {-32768.4L, -32768}};
  for (auto [x, n] : cases) EXPECT_EQ(round_to_int(x), n) << double(x);
  // The range applies after rounding: 32767.5 is a tie that goes to the even 32768, one too many,
  // while -32768.4 above still rounds into range.
  EXPECT_EQ(error_of([] { round_to_int(32767.5); }), "Overflow");
  EXPECT_EQ(error_of([] { round_to_int(-32768.6L); }), "Overflow");
  EXPECT_EQ(round_to_long(100000.5), 100000);
  EXPECT_EQ(round_to_long(-2147483648.0L), INT32_MIN);
  // The same tie at 32 bits: the even neighbour is 2147483648, one above the largest value.
  EXPECT_EQ(error_of([] { round_to_long(2147483647.5L); }), "Overflow");
}

TEST(Rounding, FloorAndSign) {
  // Floor goes toward minus infinity, so -0.5 gives -1 where cutting off the fraction would give
  // 0.
  const std::pair<Real, Real> cases[] = {{-2.5, -3}, {-0.5, -1}, {2.5, 2}, {-3, -3}, {0, 0}};
  for (auto [x, f] : cases) EXPECT_EQ(floor_value(x), f) << double(x);
  EXPECT_EQ(sign_of(-0.1), -1);
  EXPECT_EQ(sign_of(0), 0);
  EXPECT_EQ(sign_of(7), 1);
}

TEST(Stores, DivisionByZeroAndOverflow) {
  // Single x = 1 / zero_variable: the store reports the division.
  EXPECT_EQ(error_of([] {
              Single zero_variable = 0;
              Single x = 1 / Real(zero_variable);
              (void)x;
            }),
            "Division by zero");
  EXPECT_EQ(error_of([] {
              Single zero = 0;
              // Zero by zero yields a NaN, not an infinity, and must be reported as a division as
              // well.
              Single x = Real(zero) / Real(zero);
              (void)x;
            }),
            "Division by zero");
  // Beyond single range but well inside the evaluation type: Overflow.
  EXPECT_EQ(error_of([] {
              Single big = 1e30;
              // The product is about 1e60, far above the single limit of about 3.4e38.
              Single y = Real(big) * Real(big);
              (void)y;
            }),
            "Overflow");
  // The flags of the division above do not leak into the next fault.
  EXPECT_EQ(error_of([] {
              Single zero = 0;
              Single x = 1 / Real(zero);
              (void)x;
            }),
            "Division by zero");
  EXPECT_EQ(error_of([] { store_single(Real(FLT_MAX) * 2); }), "Overflow");
  EXPECT_EQ(error_of([] { Double d = Real(DBL_MAX) * 4; (void)d; }), "Overflow");
  EXPECT_EQ(error_of([] { Single s = 1; s /= 0; }), "Division by zero");
  EXPECT_EQ(error_of([] { divide(1, 0); }), "Division by zero");
  // Below the smallest normal number: a denormal or zero, no error.
  Single tiny = Real(1e-30) * Real(1e-15);
  // The product 1e-45 lies nearer to the smallest denormal, about 1.4e-45, than to zero, so the
  // store keeps it. The 1e-60 below rounds to zero.
  EXPECT_GT(tiny.get(), 0.0f);
  Single zero = Real(1e-30) * Real(1e-30);
  EXPECT_EQ(zero.get(), 0.0f);
}

TEST(Stores, EvaluationKeepsSixtyFourBitsUntilTheStore) {
  Single a = 16777216;  // 2^24: a + 1 is not a single, (a + 1) - a still is 1
  // 16777217 needs 25 bits and a float has 24. The casts keep the whole expression in the wide
  // type, so the added 1 survives until the subtraction.
  Single d = (Real(a) + 1) - Real(a);
  EXPECT_EQ(d.get(), 1.0f);
  // Storing in between loses the 1: 16777217 is halfway between two floats and goes to the even
  // one.
  Single kept = Real(a) + 1;
  EXPECT_EQ(kept.get(), 16777216.0f);
}

TEST(CountedLoops, SingleCounterFromZeroToOneInStepsOfATenth) {
  // Declared outside the loop so that its value after the last pass can be checked.
  Single t;
  std::vector<float> counters;
  for (CountedLoop<Single> loop(t, 0, 1, 0.1); loop.more(); loop.next()) counters.push_back(t.get());
  // Single sums of 0.1f: the tenth sum is 1.0000001, above the limit.
  std::vector<float> sums;
  // Eleven sums, one more than the expected passes: the last is the value that ends the loop.
  for (float f = 0; sums.size() < 11; f += 0.1f) sums.push_back(f);
  ASSERT_EQ(counters.size(), 10u);
  for (std::size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(counters[i], sums[i]) << i;
  EXPECT_GT(sums[10], 1.0f);
  EXPECT_EQ(t.get(), sums[10]);  // the first value that failed the test
}

TEST(CountedLoops, NegativeStepAndIntegerLoops) {
  Single t;
  int passes = 0;
  for (CountedLoop<Single> loop(t, 3, 1, -1); loop.more(); loop.next()) ++passes;
  EXPECT_EQ(passes, 3);
  // The passes run at 3, 2 and 1; the counter is left at 0, the first value below the limit.
  EXPECT_EQ(t.get(), 0.0f);

  int i;
  std::vector<int> seen;
  // 0.5 rounds to 0 and 4.5 to 4, so the last pass at 4 still belongs to the loop.
  for (IntLoop loop(i, 0.5, 4.5, 2); loop.more(); loop.next()) seen.push_back(i);
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 4}));  // bounds rounded halves to even
  EXPECT_EQ(error_of([] {
              int k;
              // Counting past the limit needs 32768, which is no 16-bit value, so the loop
              // overflows although k is a wider int and the limit itself is allowed.
              for (IntLoop loop(k, 32760, 32767); loop.more(); loop.next()) {
              }
            }),
            "Overflow");
}

TEST(Functions, ErrorCasesAndExactPowers) {
  EXPECT_EQ(error_of([] { square_root(-1); }), "Illegal function call");
  EXPECT_EQ(error_of([] { natural_log(0); }), "Illegal function call");
  EXPECT_EQ(error_of([] { natural_log(-2); }), "Illegal function call");
  // A negative base is refused for a fractional exponent, even though -8 has a real cube root; a
  // whole exponent is accepted below.
  EXPECT_EQ(error_of([] { power(-8, 1.0L / 3); }), "Illegal function call");
  EXPECT_EQ(error_of([] { exponential(100000); }), "Overflow");
  EXPECT_EQ(power(-2, 3), -8);
  // Compared for exact equality: powers of two have exact binary values, and ldexp builds them
  // without rounding.
  for (int n = -20; n <= 20; ++n) EXPECT_EQ(power(2, n), std::ldexp(1.0L, n)) << n;
  EXPECT_EQ(square_root(0), 0);
  EXPECT_NEAR(double(arc_tangent(1e30L)), 1.5707963267948966, 1e-15);
  EXPECT_NEAR(double(natural_log(exponential(2))), 2, 1e-15);
}

TEST(RandomSequence, FirstValuesAreFixed) {
  RandomSequence r;
  const double first[] = {0.7055475, 0.5334240, 0.5795186};
  for (double v : first) EXPECT_NEAR(r.next(), v, 5e-8);
  // The state belongs to the object, so the three draws from r do not move this sequence on.
  RandomSequence again;
  EXPECT_NEAR(again.next(), 0.7055475, 5e-8);  // every run starts from the same state
  for (int i = 0; i < 100000; ++i) {
    float v = again.next();
    ASSERT_GE(v, 0.0f);
    // One itself must never appear, not even through rounding to float.
    ASSERT_LT(v, 1.0f);
  }
}

TEST(Arrays, BoundsZerosAndSubscripts) {
  Array1<Single> a;
  array_dim(a, 0, 8);
  EXPECT_EQ(a(8).get(), 0.0f);
  a(2.5) = 7;  // rounds to 2
  EXPECT_EQ(a[2].get(), 7.0f);
  EXPECT_EQ(error_of([&] { a(9); }), "Subscript out of range");
  // -0.6 rounds to -1, below the lower bound; -0.5 would round to 0.
  EXPECT_EQ(error_of([&] { a(-0.6); }), "Subscript out of range");
  // Beyond 16 bits the conversion fails before the bounds are looked at, hence the other message.
  EXPECT_EQ(error_of([&] { a(40000); }), "Overflow");
  // Whole subscripts of any integer type are the index; beyond 16 bits they overflow.
  a(long(3)) = 5;
  EXPECT_EQ(a(std::size_t(3)).get(), 5.0f);
  EXPECT_EQ(a(3u).get(), 5.0f);
  EXPECT_EQ(a(Single(3)).get(), 5.0f);
  EXPECT_EQ(error_of([&] { a(std::size_t(9)); }), "Subscript out of range");
  EXPECT_EQ(error_of([&] { a(-1); }), "Subscript out of range");
  // The low 32 bits of this value are zero, so a check made after narrowing would take it for
  // subscript 0.
  EXPECT_EQ(error_of([&] { a(uint64_t(1) << 40); }), "Overflow");
  EXPECT_EQ(error_of([&] { a(-40000L); }), "Overflow");
  Array1<Single> wide;
  wide.dim(0, 40000);
  EXPECT_EQ(error_of([&] { wide[32767]; }), "none");
  // Inside the declared bounds, but a subscript still has to be a 16-bit value.
  EXPECT_EQ(error_of([&] { wide[32768]; }), "Overflow");
  array_dim(a, 0, 8);  // anew: old contents dropped
  EXPECT_EQ(a[2].get(), 0.0f);

  Array2<Single> g;
  array_dim(g, 0, 2, 1, 32);
  g(2, 32) = 1;
  // Rows lie one after the other, 32 columns each. Columns start at 1, so (2, 32) is element 2 *
  // 32 + 31 = 95.
  EXPECT_EQ(g.data()[2 * 32 + 31].get(), 1.0f);
  EXPECT_EQ(error_of([&] { g(0, 0); }), "Subscript out of range");
  EXPECT_EQ(g(2L, 31.5).get(), 1.0f);  // a whole row and a real column rounding to even
  EXPECT_EQ(error_of([&] { g(3, 1); }), "Subscript out of range");
  EXPECT_EQ(error_of([&] { g(1, 70000); }), "Overflow");
}

TEST(Arrays, MemoryBudget) {
  Console con("budget", make_headless_front_end(""));
  int32_t before = free_memory(con);
  {
    Array1<Single> a;
    array_dim(a, 0, 1023);
    // 1024 elements of 4 bytes are charged to the budget.
    EXPECT_EQ(free_memory(con), before - 4096);
    array_dim(a, 0, 255);  // created anew: the old size is given back
    EXPECT_EQ(free_memory(con), before - 1024);
    Array1<Single> copy = a;
    // The copy is charged for its own 1024 bytes, on top of the 1024 of the original.
    EXPECT_EQ(free_memory(con), before - 2048);
  }
  EXPECT_EQ(free_memory(con), before);
  Array2<Single> huge;
  // About 900 million elements. The refused request must leave the budget as it was, which the
  // next line checks.
  EXPECT_EQ(error_of([&] { array_dim(huge, 0, 30000, 0, 30000); }), "Out of memory");
  EXPECT_EQ(free_memory(con), before);
}

TEST(DataList, InOrderThenOutOfData) {
  // Numbers and text share one list with one read position, and the type of the receiving variable
  // decides how an item is delivered.
  DataList data{1, 2.5, "TEXT"};
  Single s;
  int i;
  std::string text;
  read_data_item(data, i);
  read_data_item(data, s);
  read_data_item(data, text);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(s.get(), 2.5f);
  EXPECT_EQ(text, "TEXT");
  EXPECT_EQ(error_of([&] { read_data_item(data, s); }), "Out of DATA");
}

TEST(SelectByNumber, RunsTheRoutineOrNothing) {
  std::string ran;
  auto select = [&](Real n) {
    // Routines count from 1. Zero and numbers above the last routine, up to 255, run nothing;
    // outside 0 to 255 it is an error.
    select_by_number(n, {[&] { ran += "1"; }, [&] { ran += "2"; }});
  };
  select(1);
  select(2.5);  // rounds to 2
  select(0);
  select(3);
  select(255);
  EXPECT_EQ(ran, "12");
  EXPECT_EQ(error_of([&] { select(-1); }), "Illegal function call");
  EXPECT_EQ(error_of([&] { select(256); }), "Illegal function call");
}

TEST(Strings, Functions) {
  EXPECT_EQ(char_code("A"), 65);
  // Where char is signed this byte is -1, so the code must be taken from the unsigned value.
  EXPECT_EQ(char_code(std::string("\xff", 1)), 255);
  EXPECT_EQ(char_string(48), "0");
  EXPECT_EQ(left_part("SOUND", 3), "SOU");
  EXPECT_EQ(right_part("SOUND", 2), "ND");
  EXPECT_EQ(left_part("AB", 9), "AB");
  EXPECT_EQ(right_part("AB", 0), "");
  EXPECT_EQ(string_length("C:\\"), 3);
  EXPECT_EQ(number_string(-0.5), "-.5");
  EXPECT_EQ(error_of([] { char_code(""); }), "Illegal function call");
  EXPECT_EQ(error_of([] { char_string(256); }), "Illegal function call");
  EXPECT_EQ(error_of([] { left_part("AB", -1); }), "Illegal function call");
  EXPECT_EQ(error_of([] { right_part("AB", -1); }), "Illegal function call");
}

}  // namespace
}  // namespace dftlab

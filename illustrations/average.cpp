#include "illustrations/average.h"

#include <cmath>
#include <limits>

#include "illustrations/illustration_common.h"

namespace average {

using namespace dftlab;
using illustrations::within;

namespace {

constexpr Real largest = std::numeric_limits<double>::max();

// About a minute and a half of sampling on a current machine: as long as a
// person waits for a result.
constexpr Real most_passes = 1e9;

// True when the sample loop from 0 to x_max in steps of h makes at least one pass.
bool samples_any(Real x_max, Real h) { return h >= 0 ? 0 <= x_max : 0 >= x_max; }

}  // namespace

std::string power_problem(Real p) {
  // The first sample is 0^p: a negative power divides by zero.
  if (p < 0) return "POWER MUST NOT BE NEGATIVE";
  return "";
}

std::string domain_problem(Real p, Real x_max) {
  if (x_max == 0) return "X MAX MUST NOT BE 0";
  if (x_max < 0 && p != std::floor(p)) return "A NEGATIVE X MAX NEEDS A WHOLE POWER";
  // The calculus mean as it is stored: X^(p+1) is evaluated with 64-bit
  // mantissas and may lie beyond the double range while the mean fits.
  const Real reach_power = std::pow(std::fabs(x_max), p + 1);
  if (!std::isfinite(reach_power) || !within(reach_power / ((p + 1) * std::fabs(x_max)), largest))
    return "X MAX TOO LARGE FOR THIS POWER";
  return "";
}

std::string step_problem(Real p, Real x_max, Real h) {
  if (h == 0) return "STEP MUST NOT BE 0";
  // The arithmetic mean divides by X / h + 1.
  if (x_max / h + 1 == 0) return "STEP MUST NOT BE -X MAX";
  Real reach = std::fabs(x_max);
  Real passes = 0;
  if (samples_any(x_max, h)) {
    // A loop of more passes than a person waits for is refused; this also
    // refuses a step below one unit in the last place of X, which would leave
    // the counter there for ever.
    passes = std::floor(reach / std::fabs(h)) + 1;
    if (!(passes <= most_passes)) return "STEP TOO SMALL: AT MOST 1000000000 SAMPLES";
  }
  Real last_sample = std::pow(reach, p);
  Real sum_bound = passes * last_sample;
  Real trapezoid_bound = std::fabs(h) * (sum_bound + last_sample) / reach;
  if (!within(reach + std::fabs(h), largest) || !within(sum_bound, largest) ||
      !within(trapezoid_bound, largest))
    return "STEP GIVES RESULTS TOO LARGE";
  return "";
}

void run(Console& con) {
  console_clear(con);
  Double p, x_max;
  illustrations::ask_number(con, " POWER TO RAISE INDEPENDENT VARIABLE TO IS ", p, power_problem);
  illustrations::ask_number(con, " CALCULATE OVER DOMAIN ZERO TO (X MAX.=INTEGER)", x_max,
                            [&](Real x) { return domain_problem(p, x); });
  std::string key;
  do {
    console_print(con, "");
    console_print(con, "");
    Double h;
    illustrations::ask_number(con, " USE A STEP SIZE OF: (E.G., 0.5)", h,
                              [&](Real step) { return step_problem(p, x_max, step); });
    console_print(con, "");
    console_print(con, "");
    console_print(con, "THE MEAN VALUE DETERMINED BY CALCULUS IS ",
                  Double(power(x_max, p + 1) / ((p + 1) * x_max)));
    console_print(con, "");
    Double sum = 0, x;
    for (CountedLoop<Double> loop(x, 0, x_max, h); loop.more(); loop.next()) sum = sum + power(x, p);
    console_print(con, "THE ARITHMETIC MEAN IS ", Double(sum / (x_max / h + 1)));
    console_print(con, "");
    console_print(con, "THE AVERAGE DETERMINED BY THE TRAPEZOIDAL RULE IS ",
                  Double(h * (sum - power(x_max, p) / 2) / x_max));
    console_print(con, "MORE (Y/N)", semicolon);
    key = wait_key(con);
  } while (key == "Y" || key == "y");
  program_end(con);
}

}  // namespace average

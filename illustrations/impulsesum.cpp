#include "illustrations/impulsesum.h"

#include "illustrations/illustration_common.h"

namespace impulsesum {

using namespace dftlab;

std::string exponent_problem(Real n) {
  // 2^24 terms is the most a single-precision counter steps through one by one.
  if (n > 20) return "N MUST NOT EXCEED 20";
  return "";
}

void run(Console& con) {
  console_clear(con);
  Single exponent;
  illustrations::ask_number(con, "NUMBER OF TERMS AS 2^N", exponent, exponent_problem);
  Single count = power(2, exponent + 4);
  Single t, k;
  for (CountedLoop<Single> rows(t, 0, SINGLE_TWO_PI, Real(SINGLE_PI) / 8); rows.more(); rows.next()) {
    Single sum = 0;
    for (CountedLoop<Single> term(k, 0, count - 1, 1); term.more(); term.next())
      sum = sum + cosine(k * t);
    format_using(con, "#####.#####", {sum});
  }
  illustrations::pause_for_enter(con, "");
  program_end(con);
}

}  // namespace impulsesum

/*
 * Prompts for F1, tabulates half the cosine at F1 and at 2 - F1 for 21 samples, and starts over
 * until the key is n or N. The check given to the prompt runs before any row is computed, so the
 * table loop does no range tests of its own.
 */
#include "illustrations/aliasdemo.h"

#include "illustrations/illustration_common.h"

namespace aliasdemo {

using namespace dftlab;
using illustrations::as_single;

namespace {

constexpr int last_sample = 20;

}  // namespace

std::string frequency_problem(Real f1) {
  Real widest = Single(last_sample * Real(SINGLE_PI));
  // The products grow in size with n, so testing n = 20 covers every row: F1 = 0.9 gives about
  // 56.5 and 69.1.
  if (!within_single_range(widest * f1) || !within_single_range(widest * (2 - f1)))
    return "F1 TOO LARGE";
  return "";
}

void run(Console& con) {
  console_color(con, 15, 1);
  console_clear(con);
  std::string key;
  do {
    Single f1;
    illustrations::ask_number(con, "INPUT F1 AS PERCENT OF NYQUEST (I.E., 0.9)", f1, frequency_problem);
    console_clear(con);
    console_print(con, " N              F1           F2");
    console_print(con, "");
    Single f2 = 2 - f1;
    for (int n = 0; n <= last_sample; ++n) {
      Single w = n * Real(SINGLE_PI);
      Single a = w * f1;
      Single b = w * f2;
      console_print(con, Single(n), comma);
      format_using(con, "##.#####-    ", {as_single(cosine(a) / 2), as_single(cosine(b) / 2)});
    }
    console_print(con, "AGAIN (Y/N)?");
    key = wait_key(con);
  } while (key != "n" && key != "N");
  program_end(con);
}

}  // namespace aliasdemo

/*
 * Tabulates the sum of sin(k t) / k over odd k, scaled by 4 / PI, against time in units of PI. The
 * accepted entry sets both the time grid and the length of each sum, so terms_problem must rule
 * out 0 before the divisions in run.
 */
#include "illustrations/squareseries.h"

#include "illustrations/illustration_common.h"

namespace squareseries {

using namespace dftlab;
using illustrations::as_single;

namespace {

// From 2^24 on the single-precision term counter holds only even values.
constexpr Real most_terms = 16777215;

}  // namespace

std::string terms_problem(Real terms) {
  if (terms == 0) return "NUMBER OF TERMS MUST NOT BE 0";
  if (terms > most_terms) return "AT MOST 16777215 TERMS";
  // The time counter runs a step past the period 2 PI / T.
  if (!within_single_range(Real(SINGLE_TWO_PI) / terms * 1.125L))
    return "NUMBER OF TERMS TOO SMALL";
  return "";
}

void run(Console& con) {
  console_clear(con);
  Single terms;
  illustrations::ask_number(con, "NUMBER OF TERMS", terms, terms_problem);
  console_clear(con);
  console_print(con, "TIME         AMPLITUDE");
  console_print(con, "");
  Single period = Real(SINGLE_TWO_PI) / terms;
  // The period divided by this step is 16 for any entry, so the table keeps its length while its
  // time span shrinks.
  Single time_step = Real(SINGLE_PI) / (8 * terms);
  Single t, k;
  for (CountedLoop<Single> rows(t, 0, period, time_step); rows.more(); rows.next()) {
    Single sum = 0;
    // The entry bounds the harmonic number: 5 adds the sines for k = 1, 3 and 5.
    for (CountedLoop<Single> term(k, 1, terms, 2); term.more(); term.next())
      sum = sum + sine(k * t) / k;
    format_using(con, "#.######_    ", {as_single(t / SINGLE_PI), as_single(sum * 4 / SINGLE_PI)});
  }
  illustrations::pause_for_enter(con, "");
  program_end(con);
}

}  // namespace squareseries

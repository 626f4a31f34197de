/*
 * Draws a cosine, keeps its values at whole times, extends them periodically and sums sinc terms
 * to rebuild values at quarter steps. SincState carries the samples from one stage to the next and
 * records what was drawn. The order is fixed: the curve pass fills samples 0..20, the extension
 * copies them up to 80, and only then can the sums reach 20 neighbours on both sides.
 */
#include "illustrations/sincrebuild.h"

#include "illustrations/illustration_common.h"

namespace sincrebuild {

using namespace dftlab;

namespace {

const Single amplitude = 1;         // A
const Single frequency_factor = 0.9;  // F, of the half-sampling rate
constexpr int x_origin = 20;
constexpr int baseline = 220;
constexpr int pixels_per_unit = 150;
constexpr int terms = 20;

Real x_of_time(Real t) { return t * 600 / 20 + x_origin; }

// The stem and circle of the sample at time t, value y; stored as sample round(t).
void mark_sample(Console& con, SincState& s, Real t, Real y) {
  Single x = x_of_time(t);
  graphics_line(con, x, baseline, x, illustrations::as_single(baseline - y * pixels_per_unit));
  s.sample_values(t) = y;
  Single centre_y = baseline - amplitude * y * pixels_per_unit;
  graphics_circle(con, x, centre_y, 4, 15);
  s.marks.push_back({x, centre_y});
}

void draw_curve_and_samples(Console& con, SincState& s) {
  Single t;
  for (CountedLoop<Single> loop(t, 0, 20.01, 0.01); loop.more(); loop.next()) {
    Single y = cosine(t * frequency_factor * SINGLE_PI);
    graphics_line_to(con, illustrations::as_single(x_of_time(t)),
                     illustrations::as_single(baseline - y * pixels_per_unit));
    // Holds only where t, rounded to hundredths, is a whole number, which tolerates small rounding
    // errors in the counter: t near 3 gives 3 = 300 / 100, while 2.51 gives 3 against 2.51.
    if (round_to_int(t / 1) == round_to_int(100 * t) / Real(100)) mark_sample(con, s, t, y);
    ++s.curve_passes;
  }
}

// Ascending order matters: sample 40 copies sample 20, which by then holds sample 0, and sample 61
// copies sample 41, written earlier in the second loop.
void extend_periodically(SincState& s) {
  for (int t = 20; t <= 40; ++t) s.sample_values(t) = s.sample_values(t - 20);
  for (int t = 40; t <= 80; ++t) s.sample_values(t) = s.sample_values(t - 20);
}

void draw_reconstruction(Console& con, SincState& s) {
  for (int t = 20; t <= 40; ++t) {
    Single d;
    for (CountedLoop<Single> loop(d, 0, 0.75, 0.25); loop.more(); loop.next()) {
      Single r = rebuild_value(s, t, d);
      // Subtracting 20 puts the rebuilt period over the original curve: t = 25 with d = 0.5 lands
      // at 5.5 x 30 + 20 = 185.
      Real x = illustrations::as_single((d - 20 + t) * 600 / 20 + x_origin);
      graphics_circle(con, x, illustrations::as_single(baseline - amplitude * r * pixels_per_unit),
                      2, 14);
      s.rebuilt.push_back({Real(t), d, r});
    }
  }
}

}  // namespace

Real rebuild_value(const SincState& s, int t, Real d) {
  // Each neighbour has its own divisor: sample t + j is (j - d) x PI away from
  // the point, sample t - j is (j + d) x PI away.
  Single r = s.sample_values(t);
  // At d = 0 the quotient would be 0 / 0, so the sample itself stands as the centre term.
  if (d != 0) r = s.sample_values(t) * sine(SINGLE_PI * d) / (d * SINGLE_PI);
  // Indices t - 20 to t + 20 must stay within 0..80, so t may run from 20 to 60.
  for (int j = 1; j <= terms; ++j) {
    r = s.sample_values(t + j) * sine((j - d) * SINGLE_PI) / ((j - d) * SINGLE_PI) +
        s.sample_values(t - j) * sine((j + d) * SINGLE_PI) / ((j + d) * SINGLE_PI) + r;
  }
  return r;
}

void run(Console& con, SincState& s) {
  array_dim(s.sample_values, 0, 80);
  screen_mode(con, 11);
  console_clear(con);
  graphics_line(con, 20, 20, 20, 320);
  graphics_line(con, 620, 220, 20, 220);
  draw_curve_and_samples(con, s);
  illustrations::pause_for_enter(con, "");
  extend_periodically(s);
  draw_reconstruction(con, s);
  illustrations::pause_for_enter(con, "");
  program_stop(con);
}

void run(Console& con) {
  SincState state;
  run(con, state);
}

}  // namespace sincrebuild

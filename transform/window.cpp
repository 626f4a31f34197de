/*
 * Applies and divides out the window through one shared weight formula, so undoing it needs the
 * same span and exponent.
 */
#include "transform/window.h"

namespace dftlab {

Real sine_power_weight(Real i, Real span, Real exponent) {
  return power(sine(i * Real(SINGLE_PI) / span), exponent);
}

void apply_sine_power_window(Array1<Single>& x, int count, Real span, Real exponent) {
  for (int i = 0; i < count; ++i) x(i) = sine_power_weight(i, span, exponent) * x(i);
}

void remove_sine_power_window(Array1<Single>& x, int count, Real span, Real exponent) {
  // Small weights magnify errors in x: at i = span / 6 with exponent 6 the weight is about 1/64,
  // so x(i) grows about 64-fold.
  for (int i = 1; i < count; ++i) x(i) = divide(x(i), sine_power_weight(i, span, exponent));
}

}  // namespace dftlab

// Spectrum operations of picturebench with its stored spectrum.
#include "imaging/spectrum_operations.h"

#include "console/menus.h"

namespace dftlab::imaging {

namespace {

// A quotient in magnitude and phase: (ratio, phase) of top / bottom.
struct Quotient {
  bool defined;  // false for a zero divisor or a ratio beyond the single range
  // 0 when undefined, which makes the point computed from it 0.
  Single ratio;
  // Radians, top phase minus bottom phase; not reduced to one turn, since it only goes into cosine
  // and sine.
  Single phase;
};

// |re + j im| in single precision, or with 64-bit mantissas where it lies beyond.
Real magnitude(Real re, Real im) {
  // Two parts near the top of the single range can have a magnitude up to sqrt(2) times larger.
  // Keeping it unrounded lets a quotient of two such magnitudes still come out within range.
  const Real m = square_root(re * re + im * im);
  return fits_single(m) ? Real(Single(m)) : m;
}

// Divides in polar form: magnitudes are divided and phases subtracted. For 4j / 2 the ratio is 2
// and the phase pi/2, which the caller turns back into 0 + 2j.
Quotient quotient(Real top_re, Real top_im, Real bottom_re, Real bottom_im) {
  const Real top_magnitude = magnitude(top_re, top_im);
  const Real bottom_magnitude = magnitude(bottom_re, bottom_im);
  const Single top_phase = spectrum_phase(top_re, top_im);
  const Single bottom_phase = spectrum_phase(bottom_re, bottom_im);
  // Tested before the division; 0 / 0 ends here too.
  if (bottom_magnitude == 0) return {false, 0, 0};
  const Real ratio = top_magnitude / bottom_magnitude;
  if (!fits_single(ratio)) return {false, 0, 0};
  return {true, ratio, top_phase - bottom_phase};
}

Single read_cutoff(Console& con) {
  for (;;) {
    Single cutoff;
    input_line(con, "CUTOFF FREQ. ", {cutoff});
    // The filter divides by the cutoff, so 0 cannot be let through; a negative one would turn its
    // attenuation into a gain above 1.
    if (cutoff > 0) return cutoff;
    console_print(con, "THE CUTOFF MUST BE ABOVE 0");
  }
}

}  // namespace

// The result runs from -pi/2 to 3 pi/2, not from -pi to pi: for (-1, -1) the arc tangent of 1 is
// pi/4 and adding pi gives 5 pi/4. The origin has phase 0.
Real spectrum_phase(Real re, Real im) {
  const Real pi = SINGLE_PI;
  if (re == 0) return im > 0 ? Real(Single(pi / 2)) : im < 0 ? Real(Single(-pi / 2)) : 0;
  // The arc tangent is stored before PI is added to it.
  const Single phase = arc_tangent(im / re);
  return re < 0 ? phase + pi : Real(phase);
}

void choose_spectrum_operation(Console& con, TwoDWorkspace& ws, SpectrumStore& store) {
  std::string key;
  // A key that is no digit draws the menu again; a digit ends the loop, and one choice is carried
  // out before returning.
  do {
    console_clear(con);
    console_print(con);
    console_print(con, "MODIFY SPECTRUM MENU");
    console_print(con);
    console_print(con);
    for (const char* entry :
         {" 1 - MULTIPLY WITH STORED SPECTRUM", " 2 - DIVIDE CURRENT/STORED SPECTRUMS",
          " 3 - FILTER SPECTRUM", " 4 - TRUNCATE SPECTRUM", " 5 - SAVE SPECTRUM", " 9 - EXIT"})
      console_print(con, entry);
    console_print(con);
    console_print(con);
    console_print(con, "   MAKE SELECTION");
    key = wait_key(con);
  } while (!is_digit_key(key));
  select_by_number(
      round_to_int(string_value(key)),
      {[&] { multiply_by_stored_spectrum(con, ws); }, [&] { divide_spectra(con, ws, store); },
       [&] { filter_spectrum_radially(con, ws); }, [&] { truncate_spectrum_radially(con, ws); },
       [&] { store_current_spectrum(ws, store); }});
}

// Replaces the grid by the complex product, point by point over 0..M-1; the stored spectrum is
// only read.
void multiply_by_stored_spectrum(Console& con, TwoDWorkspace& ws) {
  const int m = ws.grid_size;
  Array2<Single>&a = ws.grid.real_grid, &b = ws.grid.imag_grid;
  const Array2<Single>&s = ws.stored_spectrum.real_grid, &t = ws.stored_spectrum.imag_grid;
  // Every product is checked before the first is stored, so a refusal keeps the grid.
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      if (!fits_single(a(i, j) * s(i, j) - b(i, j) * t(i, j)) ||
          !fits_single(a(i, j) * t(i, j) + b(i, j) * s(i, j))) {
        console_clear(con);
        refuse_with_pause(con, "THE PRODUCT LEAVES THE SINGLE RANGE: NOTHING CHANGED");
        return;
      }
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      // Both old parts are copied because the real part is overwritten before the imaginary one is
      // computed. (1 + 2j)(3 + 4j) gives -5 + 10j; with the new real part the second line would
      // yield -5 * 4 + 2 * 3 = -14.
      const Real re = a(i, j), im = b(i, j);
      a(i, j) = re * s(i, j) - im * t(i, j);
      b(i, j) = re * t(i, j) + im * s(i, j);
    }
  draw_stick_plot(con, ws);
  pause_with_empty_prompt(con);
}

// The quotient replaces the current grid in either direction and the stored spectrum stays. Unlike
// the product, undefined points do not stop the operation: they are set to 0 and counted.
void divide_spectra(Console& con, TwoDWorkspace& ws, const SpectrumStore& store) {
  console_clear(con);
  if (!store.stored) {
    refuse_with_pause(con, "NO SPECTRUM STORED: NOTHING DIVIDED");
    return;
  }
  console_print(con, console_spaces(5), "C = DIVIDE CURRENT FUNCTION BY STORED FUNCTION");
  console_print(con, console_spaces(5), "S = DIVIDE STORED FUNCTION BY CURRENT FUNCTION");
  std::string key;
  do key = wait_key(con);
  while (key != "C" && key != "c" && key != "S" && key != "s");
  const bool stored_over_current = key == "S" || key == "s";
  const int m = ws.grid_size;
  Array2<Single>&a = ws.grid.real_grid, &b = ws.grid.imag_grid;
  const Array2<Single>&s = ws.stored_spectrum.real_grid, &t = ws.stored_spectrum.imag_grid;
  long undefined = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      // The quotient is complete before either part of the grid is written, so it sees the old
      // values of both.
      const Quotient q = stored_over_current ? quotient(s(i, j), t(i, j), a(i, j), b(i, j))
                                             : quotient(a(i, j), b(i, j), s(i, j), t(i, j));
      if (!q.defined) ++undefined;
      a(i, j) = cosine(q.phase) * q.ratio;
      b(i, j) = sine(q.phase) * q.ratio;
    }
  if (undefined > 0)
    console_print(con, undefined, "POINTS SET TO 0: A ZERO DIVISOR OR A QUOTIENT TOO LARGE");
  pause_with_empty_prompt(con);
}

void filter_spectrum_radially(Console& con, TwoDWorkspace& ws) {
  const Single cutoff = read_cutoff(con);
  const int half = ws.grid_size / 2;
  // Offsets run to +M/2 inclusive, so row and column M are filtered as well; the grid needs M + 1
  // points a side, with zero frequency at (M/2, M/2).
  for (int i = -half; i <= half; ++i)
    for (int j = -half; j <= half; ++j) {
      const Single r = square_root(Real(i) * i + Real(j) * j);
      // The gain is 10^(-0.15 (r / cutoff)^3): 1 at the centre, about 0.708 at the cutoff and
      // 10^-1.2, about 0.063, at twice the cutoff.
      const Single gain = power(10, Real(Single(-0.15L)) * power(r / cutoff, 3));
      Single& re = ws.grid.real_grid(half + i, half + j);
      Single& im = ws.grid.imag_grid(half + i, half + j);
      re = re * gain;
      im = im * gain;
    }
  draw_stick_plot(con, ws);
  pause_with_empty_prompt(con);
}

// Walks one quadrant of offsets and lets scale_four_symmetric_points clear the mirrored points.
// The limit itself is cleared too: with harmonic 5 the offset (3, 4), at distance 5, goes. A limit
// of 0 or less clears the whole spectrum.
void truncate_spectrum_radially(Console& con, TwoDWorkspace& ws) {
  Single harmonic;
  input_line(con, "TRUNCATE SPECTRUM ABOVE HARMONIC # ", {harmonic});
  const int half = ws.grid_size / 2;
  for (int i = 0; i <= half; ++i)
    for (int j = 0; j <= half; ++j)
      if (square_root(Real(i) * i + Real(j) * j) >= harmonic)
        scale_four_symmetric_points(ws, i, j, 0);
  draw_stick_plot(con, ws);
  pause_with_empty_prompt(con);
}

void store_current_spectrum(TwoDWorkspace& ws, SpectrumStore& store) {
  const int m = ws.grid_size;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      ws.stored_spectrum.real_grid(i, j) = ws.grid.real_grid(i, j);
      ws.stored_spectrum.imag_grid(i, j) = ws.grid.imag_grid(i, j);
    }
  // This flag is what divide_spectra tests before it reads the copy.
  store.stored = true;
}

// Offsets count from the grid centre and must stay within M/2 either way. When one offset is 0 the
// points coincide in pairs and the gain is applied twice, at the centre four times; for the gain 0
// of the truncation this makes no difference.
void scale_four_symmetric_points(TwoDWorkspace& ws, Real row_offset, Real column_offset,
                                 Real gain) {
  const Real half = ws.half_size;
  const Real rows[] = {half + row_offset, half + row_offset, half - row_offset, half - row_offset};
  const Real columns[] = {half + column_offset, half - column_offset, half - column_offset,
                          half + column_offset};
  for (int k = 0; k < 4; ++k) {
    Single& re = ws.grid.real_grid(rows[k], columns[k]);
    Single& im = ws.grid.imag_grid(rows[k], columns[k]);
    re = re * gain;
    im = im * gain;
  }
}

}  // namespace dftlab::imaging

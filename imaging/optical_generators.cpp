// The aperture, bar, Bessel, Gaussian and disc-synthesis generators.
#include "imaging/optical_generators.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dftlab::imaging {

namespace {

// The hexagon and the octagon reach columns M/2-8 .. M/2+7.
constexpr int smallest_aperture_grid = 16;

bool whole(Real v) { return v == floor_value(v); }

// Clears rows and columns 0 to last inclusive: m - 1 covers the picture, m takes in the border row
// and column too.
void clear_area(TwoDWorkspace& ws, int last) {
  for (int i = 0; i <= last; ++i)
    for (int j = 0; j <= last; ++j) {
      ws.grid.real_grid(i, j) = 0;
      ws.grid.imag_grid(i, j) = 0;
    }
}

void draw_hexagon(TwoDWorkspace& ws, Real height) {
  const Real half = ws.half_size;
  for (int i = -6; i <= 6; ++i) {
    // The half width shrinks away from the middle row: i = 0 gives 6.8667, rounded to 7, and i = 6
    // gives 3.0957, rounded to 3. A row holds 2k + 2 points, so 16 in the middle and 8 at both
    // ends.
    const int k = round_to_int(Real(Single(6.8667L)) - Real(Single(0.6285L)) * std::abs(i));
    for (int j = -k - 1; j <= k; ++j) ws.grid.real_grid(half - i, half + j) = height;
  }
}

void draw_octagon(TwoDWorkspace& ws, Real height) {
  const Real half = ws.half_size;
  Array2<Single>& a = ws.grid.real_grid;
  // Three bands make 16 rows, M/2-8 to M/2+7: five that widen from 8 to 16 points, six of 16
  // points, and five that narrow back to 8.
  for (int i = 4; i <= 8; ++i)
    for (int j = -i; j <= i - 1; ++j) a(half - 12 + i, half + j) = height;
  for (int i = 9; i <= 14; ++i)
    for (int j = -8; j <= 7; ++j) a(half - 12 + i, half + j) = height;
  for (int i = 8; i >= 4; --i)
    for (int j = -i; j <= i - 1; ++j) a(half + 11 - i, half + j) = height;
}

// The series of 2 J1(z) / z at distance r for WIDTH w, in double precision;
// `converged` is false when the term for K = 900 was still added.
struct SeriesValue {
  Double sum;
  bool converged;
};

SeriesValue bessel_series(Double r, Real width) {
  Double sum = 1, sign = 1, p1 = 1, p2 = 1;
  const Real tolerance = Real(1e-10f);
  Double k;
  for (CountedLoop<Double> loop(k, 2, 900, 2); loop.more(); loop.next()) {
    // The running products give the denominators 2 * 4 = 8 and then 8 * 24 = 192, so the sum
    // starts 1 - z^2/8 + z^4/192 with z^2 = r^2 * width.
    sign = -sign;
    p1 = p1 * k;
    p2 = p2 * (k + 2);
    const Double term = power(r, k) * power(width, k / 2) * sign / (p1 * p2);
    // A term too small to matter is dropped, not added. At r = 0 the first term is 0, so the sum
    // returns at once as 1.
    if (absolute(term) < absolute(sum) * tolerance) return {sum, true};
    sum = sum + term;
  }
  return {sum, false};
}

}  // namespace

void generate_diffraction_test(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size;
  const Real half = ws.half_size;
  Single width, length;
  for (;;) {
    input_line(con, "INPUT SLIT WIDTH, LENGTH (I.E. TO 2,20)", {width, length});
    // A zero picks a built-in shape and skips the range checks. The width is looked at first
    // below, so 0,0 draws the hexagon.
    if (width == 0 || length == 0) break;
    // A slit needs a whole W from 1 to M/2 - 1: at M = 2 there is none.
    if (half < 2) {
      refuse_with_pause(con, "NO SLIT FITS A GRID OF 2 POINTS");
      return;
    }
    // A fractional W combs the rows; W = M/2 would write the border row M.
    if (whole(width) && whole(length) && width >= 1 && width < half && length >= 1 &&
        length <= half)
      break;
    console_print(con, "WIDTH AND LENGTH MUST BE WHOLE, WIDTH 1 TO", Single(half - 1),
                  "AND LENGTH 1 TO", Single(half));
  }
  // Tested before the grid is cleared, so a refusal leaves the old picture in place.
  if ((width == 0 || length == 0) && m < smallest_aperture_grid) {
    refuse_with_pause(con, "THE HEXAGON AND THE OCTAGON NEED A GRID OF AT LEAST 16 POINTS");
    return;
  }
  const Single height = Real(m) * m;
  clear_area(ws, m - 1);
  if (width == 0) {
    draw_hexagon(ws, height);
  } else if (length == 0) {
    draw_octagon(ws, height);
  } else {
    const int w = int(width), l = int(length);
    // The slit covers 2w rows and 2l columns. With M = 16, w = 2 and l = 4 these are rows 7 to 10
    // and columns 4 to 11.
    for (int i = -w; i <= w - 1; ++i)
      for (int j = -l; j <= l - 1; ++j) ws.grid.real_grid(half - i, half + j) = height;
  }
  display_with_time(con, ws);
  pause_to_continue(con);
}

void generate_sinusoidal_bars(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size;
  const Real half = ws.half_size;
  // The squared sine repeats after pi, not 2 pi, so pi / m makes a frequency count whole bars
  // across the grid: with M = 16, a vertical frequency of 2 repeats every 8 columns.
  const Single c = ws.pi / m;
  Single horizontal, vertical;
  do {
    console_print(con, "INPUT HORIZ, VERT FREQUENCIES (MUST BE BETWEEN 1 AND", Single(half), ")",
                  semicolon);
    input_line(con, "", {horizontal, vertical});
  } while (horizontal < 0 || horizontal > half || vertical < 0 || vertical > half);
  const Single a = c * horizontal, b = c * vertical;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      const Real s = sine(b * j - a * i);
      // Squaring keeps the values within 0..1. Rows are filled from the last one upwards, which
      // turns the slant of the bars over.
      ws.grid.real_grid(m - 1 - i, j) = s * s;
      ws.grid.imag_grid(m - 1 - i, j) = 0;
    }
  ws.plot_scale = -100;
  draw_stick_plot(con, ws);
  pause_with_empty_prompt(con);
}

void generate_bessel_series(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  Single width;
  // A width of at least 1 also keeps the division in the scale below away from 0.
  do input_line(con, "WIDTH", {width});
  while (width < 1);
  const int m = ws.grid_size;
  const Real half = ws.half_size;
  // The scale falls as 1 / width while the series multiplies r^2 by width, so z falls as 1 /
  // sqrt(width): four times the WIDTH halves z and broadens the pattern.
  const Single scale = ws.pi / (m * width * Real(Single(3.6L))) * 64;
  // The value depends on the distance only through x^2 + y^2, the same for
  // (|I - M/2|, |J - M/2|) in either order: each is summed once.
  const int offsets = m / 2 + 1;
  std::vector<SeriesValue> known(std::size_t(offsets) * std::size_t(offsets));
  std::vector<bool> summed(known.size(), false);
  for (int i = 0; i < m; ++i) {
    const Single y = scale * (i - half);
    console_print(con, "*", semicolon);
    for (int j = 0; j < m; ++j) {
      const Single x = scale * (j - half);
      const int di = std::abs(i - m / 2), dj = std::abs(j - m / 2);
      // The smaller offset is put first so that mirrored points share an entry. With M = 16, (5,
      // 8) and (8, 11) have offsets 3, 0 and 0, 3, and both land on index 3.
      const std::size_t at =
          std::size_t(std::min(di, dj)) * std::size_t(offsets) + std::size_t(std::max(di, dj));
      if (!summed[at]) {
        known[at] = bessel_series(Double(square_root(Real(x) * x + Real(y) * y)), width);
        summed[at] = true;
      }
      // Stands outside the cache test, so a # appears for each grid point with an unfinished sum,
      // reused ones included.
      if (!known[at].converged) console_print(con, "#");
      ws.grid.real_grid(i, j) = Real(known[at].sum);
      ws.grid.imag_grid(i, j) = 0;
    }
  }
  display_with_time(con, ws);
  pause_with_empty_prompt(con);
}

void generate_gaussian(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size;
  // The quadrant loop below starts at row and column 1, so row 0 and column 0 keep the zeros set
  // here.
  clear_area(ws, m - 1);
  Double diameter, constant;
  Single height;
  for (;;) {
    input_line(con, "DIAMETER, CONSTANT", {diameter, constant});
    if (diameter == 0) {
      console_print(con, "THE DIAMETER MUST NOT BE 0");
      continue;
    }
    // Worked out in Real and tested before it is narrowed to Single: M = 64 and a diameter of 8
    // give 64 / pi, about 20.4.
    const Real spot = power(m / diameter, 2) / ws.pi;
    if (!fits_single(spot)) {
      console_print(con, "THAT DIAMETER TAKES THE SPOT BEYOND THE SINGLE RANGE");
      continue;
    }
    height = spot;
    // The same sum is formed for the centre after the loop, so its range is settled before any
    // point is drawn.
    if (fits_single(height + height * constant)) break;
    console_print(con, "THAT CONSTANT TAKES THE CENTRE BEYOND THE SINGLE RANGE");
  }
  const Real half = ws.half_size;
  for (int i = 0; i < m / 2; ++i)
    for (int j = 0; j < m / 2; ++j) {
      const Single r = square_root(Real(i) * i + Real(j) * j);
      const Single v = height * exponential(-power(r / diameter, 2));
      Array2<Single>& a = ws.grid.real_grid;
      // Where i or j is 0 some of these four name the same point; plain assignment makes the
      // repeat harmless, while adding would count it twice. The value falls to 1/e of the height
      // at r = diameter.
      a(half + i, half + j) = v;
      a(half + i, half - j) = v;
      a(half - i, half + j) = v;
      a(half - i, half - j) = v;
    }
  Single& centre = ws.grid.real_grid(half, half);
  // Added once, after the loop, which would otherwise overwrite it; the centre ends at height * (1
  // + constant).
  centre = centre + height * constant;
  ws.show_magnitude = 1;
  display_with_time(con, ws);
  pause_with_empty_prompt(con);
}

void generate_bessel_disc_synthesis(Console& con, TwoDWorkspace& ws) {
  console_clear(con);
  const int m = ws.grid_size, c = m / 2;
  const Double step = ws.two_pi / m;
  // The passes below add to the grid, so it has to start from zero.
  clear_area(ws, m);
  Single radius;
  for (;;) {
    input_line(con, "WIDTH", {radius});
    // Beyond M/2 the gratings only alias, and a huge radius would never end.
    if (radius >= 0 && radius <= c) break;
    console_print(con, "THE WIDTH MUST BE FROM 0 TO", Single(c));
  }
  // cos(n w) for every whole n that K (I - M/2) or L (J - M/2) can reach.
  std::vector<Real> cosines(std::size_t(c) * std::size_t(c) + 1);
  for (std::size_t n = 0; n < cosines.size(); ++n) cosines[n] = cosine(Real(n) * step);
  const auto cos_of = [&](int n) { return cosines[std::size_t(std::abs(n))]; };
  std::vector<Real> row_factor, column_sum;
  row_factor.resize(std::size_t(m));
  column_sum.resize(std::size_t(m));
  Single k;
  for (CountedLoop<Single> rows(k, 0, radius); rows.more(); rows.next()) {
    // Points on an axis have fewer mirror images in the disc, so K = 0 and L = 0 each halve the
    // weight. With the factor 2 below, the amplitude is 2 off the axes, 1 on one axis and 0.5 at
    // the origin.
    const Real first_weight = k == 0 ? 0.5L : 1;
    // L stops at the edge of the disc: radius 5 and K = 3 give 4. K never exceeds the radius, so
    // the root is not taken of a negative number.
    const Single last_column_frequency = square_root(Real(radius) * radius - Real(k) * k);
    // Each (K, L) adds 2 g cos(K w (I - M/2)) cos(L w (J - M/2)): the sum over L
    // for each column, then once per row K into the grid.
    std::fill(column_sum.begin(), column_sum.end(), Real(0));
    Single l;
    for (CountedLoop<Single> columns(l, 0, last_column_frequency); columns.more(); columns.next()) {
      const Real weight = l == 0 ? first_weight / 2 : first_weight;
      for (int j = 0; j < m; ++j) column_sum[std::size_t(j)] += weight * cos_of(int(l) * (j - c));
    }
    for (int i = 0; i < m; ++i) row_factor[std::size_t(i)] = 2 * cos_of(int(k) * (i - c));
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) {
        Single& a = ws.grid.real_grid(i, j);
        a = a + row_factor[std::size_t(i)] * column_sum[std::size_t(j)];
      }
    // Shown after each K, so the picture can be watched as it builds up.
    display_with_time(con, ws);
  }
  display_with_time(con, ws);
  pause_with_empty_prompt(con);
}

}  // namespace dftlab::imaging

#include "transform/complex_fft.h"

namespace dftlab {

int32_t bit_reverse_index(int32_t i, int exponent) {
  int32_t j = 0;
  for (int bit = 0; bit < exponent; ++bit) {
    if ((i & (int32_t(1) << bit)) != 0) j += int32_t(1) << (exponent - 1 - bit);
  }
  return j;
}

namespace {

// The hot loops index raw storage, so the arrays they read are checked once:
// an array too short for the line would otherwise be read past its end.
void require_line(const Array1<Single>& first, const Array1<Single>& second, int32_t point_count) {
  const auto holds = [point_count](const Array1<Single>& a) {
    return a.lower() == 0 && a.upper() >= point_count - 1;
  };
  if (!holds(first) || !holds(second)) raise_error("Subscript out of range");
}

// Twiddle magnitudes below this are stored as exact zeros.
constexpr float twiddle_zero_limit = 5E-7f;

Single without_tiny_magnitude(Single value) {
  return absolute(value) < Real(twiddle_zero_limit) ? Single(0) : value;
}

}  // namespace

void build_bit_reversed_twiddles(BitReversedTwiddles& twiddles, int exponent) {
  const int32_t point_count = int32_t(1) << exponent;
  const Single pi = 3.1415927L;
  const Single angle_step = 2 * pi / point_count;
  Array1<Single>& cos_table = twiddles.cos_table;
  Array1<Single>& sin_table = twiddles.sin_table;
  for (int32_t i = 0; i <= point_count; ++i) {
    cos_table(i) = without_tiny_magnitude(cosine(angle_step * i));
    sin_table(i) = without_tiny_magnitude(sine(angle_step * i));
  }
  for (int32_t i = 1; i <= point_count - 1; ++i) {
    const int32_t j = bit_reverse_index(i, exponent);
    if (j > i) {
      swap_values(cos_table(i), cos_table(j));
      swap_values(sin_table(i), sin_table(j));
    }
  }
}

void complex_fft_line(float* re, float* im, std::ptrdiff_t stride, int exponent,
                      const BitReversedTwiddles& twiddles, int transform_sign,
                      int stage_divisor) {
  const int32_t point_count = int32_t(1) << exponent;
  require_line(twiddles.cos_table, twiddles.sin_table, point_count);
  const float* cos_table = raw_floats(twiddles.cos_table);
  const float* sin_table = raw_floats(twiddles.sin_table);
  const Real sign = transform_sign;
  const Real divisor = stage_divisor;
  const auto at = [stride](int32_t m) { return std::ptrdiff_t(m) * stride; };

  for (int stage = 0; stage < exponent; ++stage) {
    const int32_t span = point_count >> stage;
    const int32_t half = span / 2;
    int32_t k = 0;
    for (int32_t block = 0; block <= point_count - 1; block += span) {
      const Real c_top = cos_table[k], s_top = sin_table[k];
      const Real c_bottom = cos_table[k + 1], s_bottom = sin_table[k + 1];
      for (int32_t i = 0; i < half; ++i) {
        const std::ptrdiff_t a = at(block + i), b = at(block + i + half);
        const Real re_a = re[a], im_a = im[a], re_b = re[b], im_b = im[b];
        re[a] = store_single((re_a + re_b * c_top - im_b * s_top * sign) / divisor);
        im[a] = store_single((im_a + re_b * s_top * sign + im_b * c_top) / divisor);
        re[b] = store_single((re_a + re_b * c_bottom - im_b * s_bottom * sign) / divisor);
        im[b] = store_single((im_a + re_b * s_bottom * sign + im_b * c_bottom) / divisor);
      }
      k += 2;
    }
  }

  for (int32_t i = 1; i <= point_count - 1; ++i) {
    const int32_t j = bit_reverse_index(i, exponent);
    if (j > i) {
      swap_values(re[at(i)], re[at(j)]);
      swap_values(im[at(i)], im[at(j)]);
    }
  }
}

void set_up_complex_transform(ComplexTransformState& state, int exponent) {
  state.point_exponent = exponent;
  state.point_count = int32_t(1) << exponent;
  array_dim(state.data_re, 0, state.point_count);
  array_dim(state.data_im, 0, state.point_count);
  array_dim(state.twiddles.cos_table, 0, state.point_count);
  array_dim(state.twiddles.sin_table, 0, state.point_count);
  build_bit_reversed_twiddles(state.twiddles, exponent);
}

namespace {

void prepare_transform(Console& con, ComplexTransformState& state, int transform_sign,
                       std::string_view header) {
  state.domain_flag = transform_sign;
  state.stage_divisor = stage_divisor_for(transform_sign);
  console_clear(con);
  state.table_header = header;
  console_print(con);
  console_print(con);
}

}  // namespace

void prepare_forward_transform(Console& con, ComplexTransformState& state) {
  prepare_transform(con, state, forward_sign, spectrum_table_header);
}

void prepare_inverse_transform(Console& con, ComplexTransformState& state) {
  prepare_transform(con, state, inverse_sign, time_table_header);
}

void complex_fft(Console& con, ComplexTransformState& state) {
  require_line(state.data_re, state.data_im, state.point_count);
  const float start = clock_seconds(con);
  complex_fft_line(raw_floats(state.data_re), raw_floats(state.data_im), 1, state.point_exponent,
                   state.twiddles, state.domain_flag, state.stage_divisor);
  state.elapsed_seconds = elapsed_since(con, start);
}

}  // namespace dftlab

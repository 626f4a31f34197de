// stepcalculus: differentiation and integration as operations on the spectrum
// of a band-limited square wave, on the step workbench's arrays and displays.
#pragma once

#include <vector>

#include "networks/step_workbench.h"

namespace dftlab::stepcalculus {

// Its arrays may hold up to 2^14 + 1 values.
inline constexpr int largest_calculus_exponent = 14;

struct StepCalculus : step_workbench::StepWorkbench {
  int generated_flag = 0;  // 1 once a function was generated; never reset
};

// Key 1: the square wave of amplitude 1 from its odd harmonics below NP/2 (near
// +1 in the first half, near -1 in the second) as a time signal, shown, then
// transformed forward and shown.
void generate_square_series(Console& con, StepCalculus& sc);

// The sum over odd k < half_count of sine(k * angle_step * i) / k, added up in a
// single-precision variable term by term, each sine of the 64-bit-mantissa
// evaluation; the sums are those singles, bit for bit, however they are computed.
Single square_series_sum(int i, int half_count, Single angle_step);
// The same sums for the points first .. first + count - 1, in order.
std::vector<float> square_series_sums(int first, int count, int half_count, Single angle_step);

// Key 2: the forward transform, refused with "MUST GENERATE FUNCTION FIRST"
// until a function was generated.
void transform_forward(Console& con, StepCalculus& sc);

// Keys 3 and 4: bin k times (divided by) j*2*pi*k, bin NP-k times (divided by)
// -j*2*pi*k, k = 0 (1) .. NP/2-1; differentiation leaves bin NP/2, integration
// clears it and leaves bin 0. Refused with "MUST BE IN TRANSFORM DOMAIN" unless
// the arrays hold a spectrum; differentiation is refused with "SPECTRUM TOO
// LARGE TO DIFFERENTIATE", the spectrum unchanged, when a product would lie
// beyond the single range.
void differentiate_spectrum(Console& con, StepCalculus& sc);
void integrate_spectrum(Console& con, StepCalculus& sc);

void require_transform_domain(Console& con);
void redisplay_spectrum(Console& con, StepCalculus& sc);

// The whole program; ends only with the stop notice (key 7) or a fault.
void run(Console& con);

}  // namespace dftlab::stepcalculus

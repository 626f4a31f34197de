// The spectrum menu of the step workbenches: truncation above a cutoff
// harmonic and the Butterworth and Gaussian low-pass weightings, each keeping
// the spectrum conjugate-symmetric (bin NP - k changes with bin k). stepcircuit
// adds the circuit convolution and the circuit entry (circuit_convolution.h).
// spectrum_menu itself is declared in step_workbench.h.
#pragma once

#include "networks/step_workbench.h"

namespace dftlab::step_workbench {

// Weight of harmonic I for the cutoff FC (FC not 0; a negative FC weights like
// its magnitude): order-7 Butterworth 1/sqrt(1 + (I/FC)^14), 1/sqrt(2) at the
// cutoff, and Gaussian exp(-0.15 (I/FC)^2) = 1/sqrt(exp(0.3 (I/FC)^2)). Both
// are formed so that no intermediate value overflows, however far I lies
// beyond FC; far beyond it the weight is 0.
Real butterworth_weight(Real harmonic, Real cutoff);
Real gaussian_weight(Real harmonic, Real cutoff);

// Key 1: asks "ENTER CUTOFF FREQUENCY" until F is above 0 and at most NP/2 - 1,
// then zeroes the bins F, F + 1, ... up to NP - F (each rounded to the nearest
// index, halves to even). Sets leave_menu_flag.
void truncate_harmonics(Console& con, StepWorkbench& wb);

// Keys 2 and 3: ask the 3 dB cutoff harmonic until it is not 0 and at most
// NP/2 - 1, then weight harmonics 1..NP/2 - 1 and their mirrors; the half-rate
// bin's real part is weighted too (Gaussian: also its imaginary part); bin 0
// stays. Set leave_menu_flag.
void butterworth_response(Console& con, StepWorkbench& wb);
void gaussian_response(Console& con, StepWorkbench& wb);

// Key 6 (in stepresponse also keys 4 and 5): leave the menu after the display.
void spectrum_menu_exit(StepWorkbench& wb);

}  // namespace dftlab::step_workbench

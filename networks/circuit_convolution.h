// stepcircuit's circuit entries of the spectrum menu: the mesh network typed by
// the user and the multiplication of the spectrum by its transfer function,
// which after the inverse transform gives the network's step response.
#pragma once

#include <optional>

#include "networks/step_workbench.h"

namespace dftlab::stepcircuit {

// The transfer function H = HR + j HI of the network at one harmonic.
struct Transfer {
  Single re;  // HR
  Single im;  // HI
};

// Harmonic K taken as K hertz: builds the mesh system on a cleared screen,
// solves it and returns the termination resistance times the current of the
// last mesh. Empty when the network cannot be solved at K (a zero pivot, or
// values beyond the single range).
// Expects an entered circuit (mesh_count 1 or more).
std::optional<Transfer> circuit_transfer_at_harmonic(Console& con, step_workbench::StepWorkbench& wb,
                                                     int harmonic);

// Key 4: multiplies bins 0..NP/2 - 1 by H(K) and writes their conjugates to
// bins NP - K (K = 0 writes the spare element NP); bin NP/2 takes the real part
// times HR and imaginary part 0. Sets leave_menu_flag. Every harmonic is solved
// before any bin is written: with no circuit entered, a network that cannot
// be solved at some harmonic, or a product beyond the single range, it says
// so, waits for Enter and leaves the spectrum and leave_menu_flag as they were.
void convolve_with_circuit(Console& con, step_workbench::StepWorkbench& wb);

// Key 5: the circuit dialogue with the mesh count; replaces the old circuit.
void input_circuit(Console& con, step_workbench::StepWorkbench& wb);

}  // namespace dftlab::stepcircuit

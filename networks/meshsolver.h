// meshsolver: the frequency response of a mesh network over whole decades of
// frequency, listed on the screen, plotted, or listed on the printer.
#pragma once

#include "console/console.h"
#include "networks/mesh_network.h"

namespace dftlab::meshsolver {

struct MeshSolver {
  Single min_frequency;     // FMIN, hertz
  Single max_frequency;     // FMAX, hertz
  Single steps_per_decade;  // N
  Single first_decade;      // D1: the sweep and the listings start at 10^D1
  Single last_decade;       // D2: the listings end at 10^D2
  Single step_ratio;        // 10^(1/N)
  Single listing_length;    // P = (D2 - D1) N + 1
  MeshNetwork network;
  // transfer_table(1, K), (2, K): current of the last mesh at step K = 1..P;
  // steps the sweep does not reach (or cannot solve) stay 0.
  Array2<Single> transfer_table;
  // The first frequency at which the network could not be solved, 0 for none.
  Single unsolved_frequency;
};

// D1, D2, RATIO and P from FMIN, FMAX and N (all above 0, FMAX not below FMIN):
// D1 = floor(log10 FMIN), D2 = floor(log10 FMAX) plus 1 unless log10 FMAX is
// within 1E-6 of it, with log10 x = ln x / ln 10 evaluated with 64-bit mantissas.
void compute_decades(MeshSolver& state);

// The whole program: start-up, sweep, screen listing, then the OUTPUT MENU
// until key 9.
void run(Console& con);

// Asks the frequency range, the steps per decade and the mesh count (each
// again until usable), allocates the tables and reads the network.
void start_up(Console& con, MeshSolver& state);

// Solves the network at F = 10^D1 RATIO^(K-1) for K = 1, 2, ... while F is not
// above FMAX + 0.1 and the table has room, stores the currents of the last mesh,
// tells about a frequency that could not be solved, then shows the listing.
void sweep_frequencies(Console& con, MeshSolver& state);

// The listing of the P steps on the screen, with "(MORE)" pauses every 22 lines.
void show_transfer_listing(Console& con, const MeshSolver& state);

// Asks the circuit name and lists the P steps on the printer under the date,
// the time and the name, with "(MORE)" and a form feed every 52 lines.
void print_transfer_listing(Console& con, const MeshSolver& state);

// The magnitude over steps 1..(D2 - D1) N on the 640 x 350 screen, scaled so
// that the largest value reaches y = 120; a trace with nothing to scale lies
// flat on the axis.
void plot_transfer_magnitude(Console& con, const MeshSolver& state);

// One pass of the OUTPUT MENU: draws it, waits for a key and runs its entry.
void output_menu(Console& con, MeshSolver& state);

// Phase of (re, im) in degrees, -90 to 270.
Real phase_degrees(Real re, Real im);

}  // namespace dftlab::meshsolver

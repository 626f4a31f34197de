// A linear RLC network laid out as meshes: the dialogue that reads it, the
// complex mesh-impedance equations at one frequency and their solution by
// complex Gauss-Jordan elimination. A unit voltage source drives mesh 1; the
// current of the last mesh times the termination resistance is the output
// voltage, the network's voltage transfer function at that frequency.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"

namespace dftlab {

// Indices of the element kinds in `element_table`.
inline constexpr int resistance_element = 1;
inline constexpr int inductance_element = 2;
inline constexpr int capacitance_element = 3;

// Indices of the parts in `impedance_system`.
inline constexpr int real_part = 1;
inline constexpr int imaginary_part = 2;

struct MeshNetwork {
  Single mesh_count;  // M, a whole number of 1 or more once entered
  // element_table[kind](i, j), kind 1..3 (resistance in ohms, inductance in
  // henries, capacitance in farads, 0 = no capacitor), i, j in 0..M. The
  // diagonal holds the elements around mesh i, (i, j) those common to meshes i
  // and j, equal to (j, i). Entry [0] and index 0 are allocated but unused.
  std::array<Array2<Single>, 4> element_table;
  // impedance_system[part](r, c), part 1 real, 2 imaginary, r in 0..M, c in
  // 0..M+1: columns 1..M the impedance matrix, column M+1 the source voltages,
  // which hold the mesh currents after solve_mesh_system.
  std::array<Array2<Single>, 3> impedance_system;
  Single termination_resistance;
  // False when the last fill_impedance_system met an entry beyond the single
  // range (a huge inductance, a tiny capacitance at a low frequency).
  bool system_in_range = true;
};

// Which program's dialogue and screen: meshsolver asks the mesh count itself
// before entering the circuit and shows a message while it builds; stepcircuit
// asks the mesh count inside enter_circuit and builds on a cleared screen.
enum class MeshCaller { meshsolver, stepcircuit };

// Asks `prompt` until the answer is a whole number of 1 or more (a smaller or
// fractional count would leave the source row or the tables without meaning)
// whose circuit arrays, with `other_bytes` more, fit in the free memory once the
// network's present arrays are given back; stores it in `mesh_count`.
// Allocates nothing.
void ask_mesh_count(Console& con, MeshNetwork& network, std::string_view prompt,
                    Real other_bytes = 0);

// Creates element_table (0..3, 0..M, 0..M) and impedance_system
// (0..2, 0..M, 0..M+1) anew for `mesh_count`, all zero.
void allocate_mesh_arrays(MeshNetwork& network);

// The three-line help on laying out a network, then the pause "ENTER TO CONTINUE".
void show_mesh_help(Console& con);

// Reads the network from the keyboard: the self elements of every mesh, the
// mutual elements of every pair (copied to both halves of the table) and the
// termination resistance. The meshsolver form expects `mesh_count` and the
// arrays set up by the caller and does not clear the screen first; the
// stepcircuit form clears it, asks "ENTER NUMBER OF MESHES" and allocates the
// arrays anew (the previous circuit is discarded).
void enter_circuit(Console& con, MeshNetwork& network, MeshCaller caller);

// Fills impedance_system for the frequency f (hertz) from element_table:
// self impedance R + j(wL - 1/(wC)), mutual impedance its negative built from
// the common elements, a capacitor at f = 0 as -1E18 ohms in its own mesh and
// +1E18 in a mutual term; right-hand side 1 + j0 in row 1, 0 elsewhere.
// An entry beyond the single range is left 0 and clears system_in_range.
// Reads element_table and mesh_count only; touches no screen.
void fill_impedance_system(MeshNetwork& network, Real frequency);

// fill_impedance_system after the caller's screen: meshsolver clears it and
// shows "SOLVING FOR TRANSFER FUNCTION" at row 10, column 10; stepcircuit only
// clears it.
void build_mesh_system(Console& con, MeshNetwork& network, Real frequency, MeshCaller caller);

// Solves impedance_system in place (complex Gauss-Jordan elimination without
// pivoting; the pivot reciprocal is formed from the pivot's single-precision
// angle). Returns true with the current of mesh r in column M+1 of row r.
// Returns false when a pivot is 0 + j0 when it is reached, when the system or
// a value of the elimination lies beyond the single range, or when the output
// (the last mesh current, its magnitude, and both times the termination
// resistance) would: the network cannot be solved at this frequency,
// impedance_system is left half eliminated and element_table is untouched.
bool solve_mesh_system(MeshNetwork& network);

// The current of mesh M after a successful solve_mesh_system.
struct MeshCurrent {
  Single re;
  Single im;
};
MeshCurrent last_mesh_current(const MeshNetwork& network);

}  // namespace dftlab

/*
 * Reads the elements of an RLC mesh network, turns them into complex mesh equations at one
 * frequency and solves these in place. The element tables last from one frequency to the next,
 * while the impedance system is scratch space that solving destroys, so it has to be filled again
 * before each solve. Values are computed as Real and tested before they are stored as Single; one
 * out of range makes the solve report failure instead of overflowing. The current of the last mesh
 * is then read from the source column.
 */
#include "networks/mesh_network.h"

#include <cmath>

namespace dftlab {

namespace {

// A capacitor at zero frequency: an open circuit.
constexpr Real open_circuit_reactance = 1E18L;

int meshes(const MeshNetwork& network) { return round_to_int(network.mesh_count); }

Single& element(MeshNetwork& network, int kind, int i, int j) {
  return network.element_table[std::size_t(kind)](i, j);
}

Single& system_entry(MeshNetwork& network, int part, int row, int column) {
  return network.impedance_system[std::size_t(part)](row, column);
}

// Stores `value` in `target` when it fits; false (and `target` unchanged) when not.
bool store_if_fits(Single& target, Real value) {
  if (!fits_single(value)) return false;
  target = value;
  return true;
}

// One answer of three numbers (resistance, inductance, capacitance) for the
// elements (i, j), read on the current line after the caller's text.
void read_elements(Console& con, MeshNetwork& network, int i, int j) {
  input_line(con, "",
             {element(network, resistance_element, i, j), element(network, inductance_element, i, j),
              element(network, capacitance_element, i, j)});
}

// The reactance wL - 1/(wC) of the elements (i, j); a capacitor at f = 0 gives
// `zero_frequency_capacitor`.
Real reactance(MeshNetwork& network, int i, int j, Real omega, Real frequency,
               Real zero_frequency_capacitor) {
  // With w = 2, L = 1 and C = 1 the result is 2*1 - 1/(2*1) = 1.5. Capacitance 0 stands for no
  // capacitor and is tested first, so such a branch keeps only wL. The frequency test then keeps
  // 1/(wC) from dividing by zero.
  Real inductance = element(network, inductance_element, i, j);
  Real capacitance = element(network, capacitance_element, i, j);
  if (capacitance == 0) return omega * inductance;
  if (frequency == 0) return zero_frequency_capacitor;
  return omega * inductance - divide(1, omega * capacitance);
}

}  // namespace

namespace {

template <typename T>
Real held_bytes(const Array2<T>& a) {
  return Real(a.upper1() - a.lower1() + 1) * Real(a.upper2() - a.lower2() + 1) * Real(sizeof(T));
}

// Bytes of element_table and impedance_system for `meshes` meshes.
Real mesh_array_bytes(Real meshes) {
  // Has to follow the bounds in allocate_mesh_arrays, with the unused entry 0 of both arrays
  // counted. For 2 meshes n is 3: four tables of 3 x 3 and three parts of 3 x 4 make 36 + 36 = 72
  // Singles.
  const Real n = meshes + 1;
  return (4 * n * n + 3 * n * (n + 1)) * Real(sizeof(Single));
}

}  // namespace

void ask_mesh_count(Console& con, MeshNetwork& network, std::string_view prompt,
                    Real other_bytes) {
  // Memory of the present arrays counts as available, since dimensioning them anew gives it back.
  // Without it, entering a circuit of the same size again could be refused.
  Real held = 0;
  for (const auto& table : network.element_table) held += held_bytes(table);
  for (const auto& part : network.impedance_system) held += held_bytes(part);
  for (;;) {
    Single count;
    input_line(con, prompt, {count});
    if (count < 1 || Real(count) != floor_value(count)) {
      console_print(con, "NUMBER OF MESHES MUST BE A WHOLE NUMBER OF 1 OR MORE");
    } else if (mesh_array_bytes(count) + other_bytes > free_memory(con) + held) {
      // Arrays that do not fit would end the program with "Out of memory".
      console_print(con, "TOO MANY MESHES FOR THE MEMORY");
    } else {
      network.mesh_count = count;
      return;
    }
  }
}

void allocate_mesh_arrays(MeshNetwork& network) {
  Real m = network.mesh_count;
  for (auto& table : network.element_table) array_dim(table, 0, m, 0, m);
  for (auto& part : network.impedance_system) array_dim(part, 0, m, 0, m + 1);
}

void show_mesh_help(Console& con) {
  console_print(con, "1) LAYOUT CIRCUIT INTO MESHES");
  console_print(con, "2) MESH SELF IMPEDANCE = ", "SERIES SUMMATION OF ALL IMPEDANCES IN LOOP");
  console_print(con, "3) MESH MUTUAL IMPEDANCE = ", "COMMON IMPEDANCES BETWEEN LOOPS");
  std::string answer;
  input_line(con, "ENTER TO CONTINUE", {answer});
}

void enter_circuit(Console& con, MeshNetwork& network, MeshCaller caller) {
  if (caller == MeshCaller::stepcircuit) {
    console_clear(con);
    console_print(con);
    console_print(con, "          INPUT CIRCUIT ELEMENTS");
    console_print(con);
    show_mesh_help(con);
    ask_mesh_count(con, network, "ENTER NUMBER OF MESHES");
    allocate_mesh_arrays(network);
  } else {
    console_print(con);
    console_print(con, "                INPUT CIRCUIT ELEMENTS");
    console_print(con);
    show_mesh_help(con);
  }

  // Read only now, because the stepcircuit branch above has just changed mesh_count.
  int m = meshes(network);
  for (int i = 1; i <= m; ++i) {
    console_clear(con);
    console_print(con);
    console_print(con, "INPUT VALUES FOR MESH ", semicolon, Single(i));
    console_print(con);
    console_print(con, "ENTER MESH SELF RESISTANCE, INDUCTANCE, CAPACITANCE", semicolon);
    read_elements(con, network, i, i);
    // Each pair is asked once, with j above i: three meshes give 1 2, 1 3 and 2 3. The copy to (j,
    // i) keeps the table symmetric.
    for (int j = i + 1; j <= m; ++j) {
      console_print(con, "ENTER MESH ", semicolon);
      format_using(con, "##_ ", {Real(i), Real(j)}, false);
      console_print(con, " MUTUAL RESISTANCE, INDUCTANCE, CAPACITANCE", semicolon);
      read_elements(con, network, i, j);
      for (int kind = resistance_element; kind <= capacitance_element; ++kind) {
        element(network, kind, j, i) = element(network, kind, i, j);
      }
    }
  }
  input_line(con, "ENTER TERMINATION RESISTANCE", {network.termination_resistance});
}

void fill_impedance_system(MeshNetwork& network, Real frequency) {
  int m = meshes(network);
  Single omega = 2 * Real(SINGLE_PI) * frequency;
  // Set afresh on each fill, or one bad frequency would make all later ones fail as well.
  network.system_in_range = true;
  // An entry that does not fit becomes 0 rather than keeping the value of an earlier frequency.
  // Filling goes on, and the cleared flag makes solve_mesh_system refuse the system.
  const auto put = [&](int part, int row, int column, Real value) {
    Single& entry = system_entry(network, part, row, column);
    if (store_if_fits(entry, value)) return;
    entry = 0;
    network.system_in_range = false;
  };
  for (int i = 1; i <= m; ++i) {
    system_entry(network, real_part, i, i) = element(network, resistance_element, i, i);
    put(imaginary_part, i, i, reactance(network, i, i, omega, frequency, -open_circuit_reactance));
    for (int j = i + 1; j <= m; ++j) {
      // Mutual terms enter with a minus sign because the two mesh currents cross the common
      // elements in opposite directions: 5 ohms shared by meshes 1 and 2 gives -5 at (1, 2) and
      // (2, 1).
      system_entry(network, real_part, i, j) = -element(network, resistance_element, i, j);
      put(imaginary_part, i, j, -reactance(network, i, j, omega, frequency, -open_circuit_reactance));
      for (int part = real_part; part <= imaginary_part; ++part) {
        system_entry(network, part, j, i) = system_entry(network, part, i, j);
      }
    }
  }
  // The source column has to be rewritten for each frequency, since the last solve left mesh
  // currents in it.
  system_entry(network, real_part, 1, m + 1) = 1;
  system_entry(network, imaginary_part, 1, m + 1) = 0;
  for (int i = 2; i <= m; ++i) {
    system_entry(network, real_part, i, m + 1) = 0;
    system_entry(network, imaginary_part, i, m + 1) = 0;
  }
}

void build_mesh_system(Console& con, MeshNetwork& network, Real frequency, MeshCaller caller) {
  console_clear(con);
  if (caller == MeshCaller::meshsolver) {
    console_locate(con, 10, 10);
    console_print(con, "SOLVING FOR TRANSFER FUNCTION");
  }
  fill_impedance_system(network, frequency);
}

bool solve_mesh_system(MeshNetwork& network) {
  if (!network.system_in_range) return false;
  int m = meshes(network);
  // Each pass scales the pivot row so that its pivot becomes 1, then subtracts multiples of it
  // from the rows above and below, so no back substitution is needed. A single mesh of 4 ohms
  // gives p = 0.25 and q = 0, and its source 1 turns into the current 0.25.
  for (int pivot = 1; pivot <= m; ++pivot) {
    Real a = system_entry(network, real_part, pivot, pivot);
    Real b = system_entry(network, imaginary_part, pivot, pivot);
    // No pivoting and no row exchange: a zero pivot leaves the system unsolvable.
    if (a == 0 && b == 0) return false;

    // Reciprocal p + jq of the pivot, from its angle. A pivot so small that its
    // reciprocal, or a value eliminated with it, lies beyond the single range
    // leaves the system unsolvable too.
    Single p, q;
    if (b != 0 && a != 0) {
      // Half the sine of twice the angle equals ab / (a*a + b*b), so s / b and -s / a are the two
      // parts of 1 / (a + jb). For 3 + j4, s is 0.48, p is 0.12 and q is -0.16. Both parts must be
      // nonzero, hence the separate branches for a purely real or imaginary pivot.
      Single angle = arc_tangent(b / a);
      // The sine of twice the angle repeats every half turn, so this shift alters p and q by
      // rounding at most.
      if (a < 0) angle = angle + SINGLE_PI;
      Single s = sine(2 * angle) * 0.5L;
      if (!store_if_fits(p, s / b) || !store_if_fits(q, -s / a)) return false;
    } else if (b != 0) {
      // 1 / (jb) is -j / b: a pivot of j2 gives q = -0.5.
      p = 0;
      if (!store_if_fits(q, -1 / b)) return false;
    } else {
      if (!store_if_fits(p, 1 / a)) return false;
      q = 0;
    }

    for (int c = pivot; c <= m + 1; ++c) {
      Single& re = system_entry(network, real_part, pivot, c);
      Single& im = system_entry(network, imaginary_part, pivot, c);
      // Both old parts are saved because re is overwritten before im is computed from it.
      Real old_re = re, old_im = im;
      if (!store_if_fits(re, old_re * p - old_im * q) || !store_if_fits(im, old_re * q + old_im * p))
        return false;
    }

    for (int row = 1; row <= m; ++row) {
      if (row == pivot) continue;
      Real o = system_entry(network, real_part, row, pivot);
      Real r = system_entry(network, imaginary_part, row, pivot);
      if (o == 0 && r == 0) continue;
      // Starts right of the pivot column. The entries of that column in the other rows keep stale
      // values instead of becoming 0, which does no harm because later pivots read only their own
      // column and those to its right.
      for (int c = pivot + 1; c <= m + 1; ++c) {
        Real pivot_re = system_entry(network, real_part, pivot, c);
        Real pivot_im = system_entry(network, imaginary_part, pivot, c);
        Single& re = system_entry(network, real_part, row, c);
        Single& im = system_entry(network, imaginary_part, row, c);
        if (!store_if_fits(re, re - (o * pivot_re - r * pivot_im)) ||
            !store_if_fits(im, im - (o * pivot_im + r * pivot_re)))
          return false;
      }
    }
  }
  // The output the callers form: V = RT x I of the last mesh, and |I| and |V|.
  const MeshCurrent current = last_mesh_current(network);
  const Real rt = network.termination_resistance;
  const Real magnitude = square_root(current.re * current.re + current.im * current.im);
  // The last test rounds the magnitude to Single before multiplying, as the listings in meshsolver
  // do, so their product is known to fit as well.
  return fits_single(magnitude) && fits_single(rt * current.re) && fits_single(rt * current.im) &&
         fits_single(rt * Real(Single(magnitude)));
}


MeshCurrent last_mesh_current(const MeshNetwork& network) {
  int m = meshes(network);
  return {network.impedance_system[real_part](m, m + 1),
          network.impedance_system[imaginary_part](m, m + 1)};
}

}  // namespace dftlab

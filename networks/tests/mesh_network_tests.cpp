// The mesh solver against closed-form currents and a pivoting complex solve.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "networks/mesh_network.h"

namespace dftlab {
namespace {

using Complex = std::complex<long double>;

// One entry of a test circuit: i == j gives the self elements of a mesh, i != j the elements
// common to two meshes. Mesh numbers start at 1, and c = 0 means no capacitor.
struct Elements {
  int i, j;
  Real r, l, c;
};

// Builds a circuit without the dialogue. mesh_count has to be set before the allocation, which
// gets nothing but the network to take its size from.
MeshNetwork network_of(int meshes, std::initializer_list<Elements> elements) {
  MeshNetwork network;
  network.mesh_count = meshes;
  allocate_mesh_arrays(network);
  for (const Elements& e : elements) {
    // Each entry goes to (i, j) and (j, i), so the tables stay symmetric whichever order a test
    // names the meshes in; for a self entry both writes hit the same cell.
    for (auto [i, j] : {std::pair{e.i, e.j}, std::pair{e.j, e.i}}) {
      network.element_table[resistance_element](i, j) = e.r;
      network.element_table[inductance_element](i, j) = e.l;
      network.element_table[capacitance_element](i, j) = e.c;
    }
  }
  network.termination_resistance = 1;
  return network;
}

// After a successful solve the currents stand in column m + 1, where the right-hand side was, so
// this may be read only once solve_mesh_system has returned true.
Complex mesh_current(const MeshNetwork& network, int mesh) {
  int m = round_to_int(network.mesh_count);
  return {network.impedance_system[real_part](mesh, m + 1),
          network.impedance_system[imaginary_part](mesh, m + 1)};
}

// Fills the system anew before solving, because the solve overwrites it with its result; that lets
// one network be taken through many frequencies. EXPECT is used since a gtest ASSERT cannot return
// from a function with a value.
Complex solved_last_current(MeshNetwork& network, Real frequency) {
  fill_impedance_system(network, frequency);
  EXPECT_TRUE(solve_mesh_system(network));
  MeshCurrent current = last_mesh_current(network);
  return {current.re, current.im};
}

// Impedance of elements at f, as the mesh equations use it.
Complex impedance(Real r, Real l, Real c, Real f) {
  long double omega = 2 * 3.14159265358979323846L * f;
  // Without a capacitor the second term is dropped instead of dividing by zero; with one, f must
  // not be 0. For 0.1 H and 1E-6 F at 503.29 Hz both terms are about 316.2 ohms and cancel.
  long double x = omega * l - (c != 0 ? 1 / (omega * c) : 0);
  return {r, x};
}

// Gaussian elimination with partial pivoting on the full complex system.
std::vector<Complex> reference_currents(const MeshNetwork& network, Real f) {
  int m = round_to_int(network.mesh_count);
  // An m by m + 1 matrix counted from 0, while the network's tables count from 1; hence the i - 1
  // and j - 1 below. The extra column is the right-hand side.
  std::vector<std::vector<Complex>> a(std::size_t(m), std::vector<Complex>(std::size_t(m + 1)));
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      Complex z = impedance(network.element_table[resistance_element](i, j),
                            network.element_table[inductance_element](i, j),
                            network.element_table[capacitance_element](i, j), f);
      // A common impedance carries the neighbour's current in the opposite direction, so it enters
      // off the diagonal with a minus sign.
      a[std::size_t(i - 1)][std::size_t(j - 1)] = i == j ? z : -z;
    }
  }
  // The unit voltage source sits in mesh 1; the right-hand side of the other meshes stays 0.
  a[0][std::size_t(m)] = 1;
  for (int col = 0; col < m; ++col) {
    int best = col;
    for (int row = col + 1; row < m; ++row) {
      // Taking the largest magnitude in the column as pivot keeps the reference accurate without
      // relying on the row order that the tested solver is given.
      if (std::abs(a[std::size_t(row)][std::size_t(col)]) > std::abs(a[std::size_t(best)][std::size_t(col)])) {
        best = row;
      }
    }
    std::swap(a[std::size_t(col)], a[std::size_t(best)]);
    // Rows above the pivot are cleared as well as those below, which leaves a diagonal matrix, so
    // one division per row yields the currents with no back substitution.
    for (int row = 0; row < m; ++row) {
      if (row == col) continue;
      // The factor must be a copy taken before the inner loop, whose first step overwrites
      // a[row][col].
      Complex factor = a[std::size_t(row)][std::size_t(col)] / a[std::size_t(col)][std::size_t(col)];
      for (int c = col; c <= m; ++c) a[std::size_t(row)][std::size_t(c)] -= factor * a[std::size_t(col)][std::size_t(c)];
    }
  }
  std::vector<Complex> currents;
  for (int row = 0; row < m; ++row) currents.push_back(a[std::size_t(row)][std::size_t(m)] / a[std::size_t(row)][std::size_t(row)]);
  return currents;
}

// 1 V across 2 ohms is 0.5 A, a value binary holds exactly, so the comparison needs no tolerance.
// Frequency 0 is included because a mesh without a capacitor has no term that divides by it.
TEST(MeshNetwork, OneResistorMeshCarriesHalfAnAmpereAtEveryFrequency) {
  MeshNetwork network = network_of(1, {{1, 1, 2, 0, 0}});
  for (Real f : {0.0L, 1.0L, 50.0L, 1000.0L, 1e6L}) {
    Complex current = solved_last_current(network, f);
    EXPECT_EQ(current.real(), 0.5L) << f;
    EXPECT_EQ(current.imag(), 0.0L) << f;
  }
}

TEST(MeshNetwork, TwoResistiveMeshesSolveTheRealSystem) {
  // [3 -1; -1 3] i = (1, 0): i = (3/8, 1/8).
  MeshNetwork network = network_of(2, {{1, 1, 3, 0, 0}, {2, 2, 3, 0, 0}, {1, 2, 1, 0, 0}});
  Complex last = solved_last_current(network, 100);
  EXPECT_NEAR(double(last.real()), 0.125, 1e-7);
  // With no inductor or capacitor every imaginary part is 0 from the start, so the result must be
  // exactly real; the real parts get a tolerance for rounding.
  EXPECT_EQ(last.imag(), 0.0L);
  EXPECT_NEAR(double(mesh_current(network, 1).real()), 0.375, 1e-7);
}

TEST(MeshNetwork, SeriesRlcFollowsItsAnalyticResponseAroundResonance) {
  const Real r = 10, l = 0.1L, c = 1e-6L;
  const Real resonance = 1 / (2 * 3.14159265358979323846L * std::sqrt(l * c));  // 503.29 Hz
  MeshNetwork network = network_of(1, {{1, 1, r, l, c}});
  for (Real ratio : {0.1L, 0.5L, 0.9L, 0.99L, 1.0L, 1.01L, 1.1L, 2.0L, 10.0L}) {
    // The frequency is rounded to single precision first, so that the expected value and the
    // solver use the same one. Near resonance the reactance is a small difference of two terms of
    // about 316 ohms, and a slightly different frequency would show.
    Real f = store_single(resonance * ratio);
    Complex expected = 1.0L / impedance(r, l, c, f);
    Complex current = solved_last_current(network, f);
    // The reciprocal is formed from a single-precision angle.
    EXPECT_LT(double(std::abs(current - expected)), 2e-4 * double(std::abs(expected))) << ratio;
  }
  Complex at_resonance = solved_last_current(network, store_single(resonance));
  // At resonance only the 10 ohms remain: 1 / 10 = 0.1 A with a phase of nearly 0.
  EXPECT_NEAR(double(std::abs(at_resonance)), 0.1, 1e-6);
  EXPECT_NEAR(double(std::arg(at_resonance)), 0.0, 1e-3);
}

TEST(MeshNetwork, LadderMatchesAPivotingComplexSolve) {
  // Three meshes with resistors, inductors and capacitors, coupled 1-2 and 2-3,
  // and a resistive coupling 1-3.
  MeshNetwork network = network_of(3, {{1, 1, 50, 0.01L, 1e-5L},
                                       {2, 2, 5, 0.02L, 4e-6L},
                                       {3, 3, 600, 0.005L, 0},
                                       {1, 2, 1, 0, 1e-5L},
                                       {2, 3, 2, 0.001L, 0},
                                       {1, 3, 3, 0, 0}});
  for (Real f : {10.0L, 100.0L, 400.0L, 1000.0L, 5000.0L}) {
    fill_impedance_system(network, f);
    // Stops the test on failure, since the right-hand column then holds no currents to compare.
    ASSERT_TRUE(solve_mesh_system(network));
    std::vector<Complex> expected = reference_currents(network, f);
    for (int mesh = 1; mesh <= 3; ++mesh) {
      Complex got = mesh_current(network, mesh);
      Complex want = expected[std::size_t(mesh - 1)];
      // The bound is relative, with a floor of 1e-7 so that a very small current is not held to a
      // tolerance finer than single-precision elimination can give.
      EXPECT_LT(double(std::abs(got - want)), 1e-3 * double(std::abs(want)) + 1e-7)
          << "f " << double(f) << " mesh " << mesh;
    }
  }
}

TEST(MeshNetwork, CapacitorIsAnOpenCircuitAtZeroFrequency) {
  MeshNetwork network = network_of(2, {{1, 1, 1, 0, 1e-6L}, {2, 2, 1, 0, 0}, {1, 2, 0, 0, 2e-6L}});
  fill_impedance_system(network, 0);
  // At zero frequency a reactance of -1e18 ohms takes the place of 1/wC whatever the capacitance:
  // 1e-6 F and 2e-6 F give the same size. The mutual entries show it with the opposite sign, and
  // mesh 2, without a capacitor, gets 0.
  EXPECT_EQ(network.impedance_system[imaginary_part](1, 1), store_single(-1e18L));
  EXPECT_EQ(network.impedance_system[imaginary_part](2, 2), 0.0L);
  EXPECT_EQ(network.impedance_system[imaginary_part](1, 2), store_single(1e18L));
  EXPECT_EQ(network.impedance_system[imaginary_part](2, 1), store_single(1e18L));

  MeshNetwork single_mesh = network_of(1, {{1, 1, 1, 0, 1e-6L}});
  // 1 V over 1 - j1e18 ohms leaves about 1e-18 A, far below the bound.
  EXPECT_LT(double(std::abs(solved_last_current(single_mesh, 0))), 1e-7);
}

TEST(MeshNetwork, UncoupledMeshesCarryNoCurrentFromTheSource) {
  // With the mutual elements all 0 the source sees only the 2 ohms of mesh 1, and nothing drives
  // mesh 2.
  MeshNetwork network = network_of(2, {{1, 1, 2, 0, 0}, {2, 2, 4, 0.1L, 0}, {1, 2, 0, 0, 0}});
  Complex last = solved_last_current(network, 60);
  EXPECT_EQ(last, Complex(0, 0));
  EXPECT_EQ(mesh_current(network, 1), Complex(0.5L, 0));
}

TEST(MeshNetwork, ZeroPivotIsReportedAndKeepsTheNetwork) {
  struct Case {
    const char* what;
    MeshNetwork network;
  };
  // In the second case the matrix is [1 -1; -1 1]: clearing the first column turns the second
  // pivot into 1 - 1 = 0, so the zero appears only during elimination.
  Case cases[] = {
      {"mesh 2 has no elements", network_of(2, {{1, 1, 1, 0, 0}})},
      {"pivot cancels in the elimination", network_of(2, {{1, 1, 1, 0, 0}, {2, 2, 1, 0, 0}, {1, 2, 1, 0, 0}})},
  };
  for (Case& c : cases) {
    // Taken before the solve, to show afterwards that a failed solve has not altered the element
    // tables from which the system is filled.
    Real r12 = c.network.element_table[resistance_element](1, 2);
    Real r22 = c.network.element_table[resistance_element](2, 2);
    fill_impedance_system(c.network, 50);
    EXPECT_FALSE(solve_mesh_system(c.network)) << c.what;
    EXPECT_EQ(c.network.element_table[resistance_element](1, 2), r12) << c.what;
    EXPECT_EQ(c.network.element_table[resistance_element](2, 2), r22) << c.what;
    EXPECT_EQ(c.network.mesh_count, 2.0L) << c.what;
  }
}

// Values beyond what a single-precision variable holds, met while the system is
// built, eliminated or turned into the output, make the network unsolvable at
// that frequency instead of ending the program; the elements stay.
TEST(MeshNetwork, ValuesBeyondTheSingleRangeLeaveTheNetworkUnsolvable) {
  struct Case {
    const char* what;
    MeshNetwork network;
    Real frequency;
    Real termination;
  };
  // Single precision ends near 3.4E38. The cases give, in order, 6.3E38, 1.6E59 and 1.6E49 ohms, a
  // reciprocal near 1E45, a product of 1E10 x 1E10 / 1E-30 = 1E50, and 1E38 x 1E38 = 1E76. In the
  // last case the current itself still fits; only the output does not.
  Case cases[] = {
      {"wL of 1E36 H at 100 Hz", network_of(1, {{1, 1, 1, 1E36L, 0}}), 100, 1},
      {"1/wC of 1E-30 F at 1E-30 Hz", network_of(1, {{1, 1, 1, 0, 1E-30L}}), 1E-30L, 1},
      {"mutual 1/wC of 1E-30 F", network_of(2, {{1, 1, 1, 0, 0}, {2, 2, 1, 0, 0}, {1, 2, 0, 0, 1E-30L}}),
       1E-20L, 1},
      {"reciprocal of a 1E-45 ohm pivot", network_of(1, {{1, 1, 1E-45L, 0, 0}}), 50, 1},
      {"elimination beyond the range", network_of(2, {{1, 1, 1E-30L, 0, 0}, {2, 2, 1, 0, 0}, {1, 2, 1E10L, 0, 0}}),
       50, 1},
      {"termination times a current of 1E38", network_of(1, {{1, 1, 1E-38L, 0, 0}}), 50, 1E38L},
  };
  for (Case& c : cases) {
    c.network.termination_resistance = c.termination;
    const Real l11 = c.network.element_table[inductance_element](1, 1);
    fill_impedance_system(c.network, c.frequency);
    EXPECT_FALSE(solve_mesh_system(c.network)) << c.what;
    EXPECT_EQ(c.network.element_table[inductance_element](1, 1), l11) << c.what;
  }
  // The same network at a frequency where every value fits solves again.
  MeshNetwork network = network_of(1, {{1, 1, 1, 1E36L, 0}});
  fill_impedance_system(network, 100);
  EXPECT_FALSE(solve_mesh_system(network));
  // At 1E-36 Hz the 1E36 H come to just 2 pi ohms, so the real part is 1 / (1 + 4 pi^2), about
  // 0.0247.
  const Complex i = solved_last_current(network, 1E-36L);
  EXPECT_NEAR(double(i.real()), 1 / (1 + 4 * M_PI * M_PI), 1e-6);
}

// The stepcircuit dialogue, run twice on one network: the second circuit
// replaces the first.
TEST(MeshNetwork, StepcircuitDialogueAsksTheMeshCountAndDiscardsTheOldCircuit) {
  MeshNetwork network;
  std::string first_screen, second_screen;
  // The -1 start values make the later checks for 0 meaningful: they pass only if the dialogue
  // stored a 0.
  Real first_rt = 0, mutual_r = 0, mutual_l = -1, mutual_c = -1;
  const std::string keys =
      "\r0\r2\r"            // help pause; 0 meshes is asked again
      "7,0,0\r"               // mesh 1
      "1,2\r1,0,\r"          // mutual 1-2: two fields are asked again; an empty third is no capacitor
      "3,0,0\r5\r"           // mesh 2, termination
      "\r1\r7,0,0\r2\r";   // the second circuit: one mesh
  int status = run_program_on(
      "stepcircuit",
      [&](Console& con) {
        console_print(con, "OLD TEXT");
        enter_circuit(con, network, MeshCaller::stepcircuit);
        first_screen = con.screen().text();
        first_rt = network.termination_resistance;
        // Read at (2, 1) although the mutual was entered as 1-2, so the mirrored cell is covered
        // too.
        mutual_r = network.element_table[resistance_element](2, 1);
        mutual_l = network.element_table[inductance_element](2, 1);
        mutual_c = network.element_table[capacitance_element](2, 1);
        build_mesh_system(con, network, 50, MeshCaller::stepcircuit);
        EXPECT_TRUE(solve_mesh_system(network));
        // The determinant is 7 x 3 - 1 = 20, and the current of mesh 2 is 1 / 20 = 0.05 A.
        EXPECT_NEAR(double(Real(last_mesh_current(network).re)), 0.05, 1e-7);  // [7 -1; -1 3]
        enter_circuit(con, network, MeshCaller::stepcircuit);
        build_mesh_system(con, network, 50, MeshCaller::stepcircuit);
        second_screen = con.screen().text();
      },
      make_headless_front_end(keys));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first_rt, 5.0L);
  EXPECT_EQ(mutual_r, 1.0L);
  EXPECT_EQ(mutual_l, 0.0L);
  EXPECT_EQ(mutual_c, 0.0L);
  EXPECT_NE(first_screen.find("INPUT VALUES FOR MESH  2\n"), std::string::npos) << first_screen;
  EXPECT_EQ(network.mesh_count, 1.0L);
  // The arrays must have shrunk with the new count: one row of elements, and two columns in the
  // system, one of them the right-hand side.
  EXPECT_EQ(network.element_table[resistance_element].upper1(), 1);
  EXPECT_EQ(network.impedance_system[real_part].upper2(), 2);
  EXPECT_EQ(network.termination_resistance, 2.0L);
  EXPECT_EQ(second_screen.find_first_not_of("\n"), std::string::npos) << second_screen;
}

// The screen of the stepcircuit dialogue up to the mesh count.
TEST(MeshNetwork, StepcircuitDialogueStartsOnAClearedScreen) {
  std::string screen;
  MeshNetwork network;
  run_program_on(
      "stepcircuit",
      [&](Console& con) {
        console_print(con, "OLD TEXT");
        try {
          enter_circuit(con, network, MeshCaller::stepcircuit);
        } catch (...) {
          // The script holds just two replies, so the renewed prompt runs out of keys and leaves
          // enter_circuit by an exception. The screen is saved on the way, and the rethrow leaves
          // the ending to run_program_on.
          screen = con.screen().text();
          throw;
        }
      },
      make_headless_front_end("\r-1\r"));
  // 26 is the length of the searched text itself, so the comparison covers everything from the top
  // left corner through the echoed -1; any rest of OLD TEXT would break it.
  EXPECT_EQ(screen.substr(0, screen.find("ENTER NUMBER OF MESHES? -1") + 26),
            "\n          INPUT CIRCUIT ELEMENTS\n\n1) LAYOUT CIRCUIT INTO MESHES\n"
            "2) MESH SELF IMPEDANCE = SERIES SUMMATION OF ALL IMPEDANCES IN LOOP\n"
            "3) MESH MUTUAL IMPEDANCE = COMMON IMPEDANCES BETWEEN LOOPS\n"
            "ENTER TO CONTINUE?\nENTER NUMBER OF MESHES? -1");
  EXPECT_NE(screen.find("ENTER NUMBER OF MESHES? -1\nNUMBER OF MESHES MUST BE A WHOLE NUMBER OF 1 OR MORE\n"
                        "ENTER NUMBER OF MESHES?"),
            std::string::npos)
      << screen;
}

}  // namespace
}  // namespace dftlab

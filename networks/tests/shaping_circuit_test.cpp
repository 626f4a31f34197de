// stepcircuit's circuit convolution: the spectrum times the transfer function
// of a typed mesh network, its refusals, and whole runs of the program.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "networks/circuit_convolution.h"
#include "networks/tests/shaping_fixture.h"

namespace dftlab::stepcircuit {
namespace {

using shaping_test::fill_spectrum;
using shaping_test::run_operation;
using step_test::ProgramRun;
using step_test::lines_of;
using step_workbench::Bench;
using step_workbench::StepWorkbench;
using Complex = std::complex<long double>;

struct Elements {
  int i, j;
  Real r, l, c;
};

// The fixture spectrum of NP = 2^exponent with a circuit entered as elements.
void set_up(StepWorkbench& wb, int exponent, int meshes, std::initializer_list<Elements> elements,
            Real termination) {
  fill_spectrum(wb, exponent, Bench::circuit);
  wb.circuit.mesh_count = meshes;
  allocate_mesh_arrays(wb.circuit);
  for (const Elements& e : elements) {
    for (auto [i, j] : {std::pair{e.i, e.j}, std::pair{e.j, e.i}}) {
      wb.circuit.element_table[resistance_element](i, j) = e.r;
      wb.circuit.element_table[inductance_element](i, j) = e.l;
      wb.circuit.element_table[capacitance_element](i, j) = e.c;
    }
  }
  wb.circuit.termination_resistance = termination;
}

Complex bin(const StepWorkbench& wb, int i) { return {wb.data_re(i), wb.data_im(i)}; }

TEST(CircuitConvolution, MultipliesByTheNetworkResponseAndKeepsTheSpectrumSymmetric) {
  struct Case {
    const char* what;
    Real r, l, c;
    Real termination;
  };
  const Case cases[] = {
      {"R = 2: every bin times 0.5", 2, 0, 0, 1},
      {"series RLC, resonance near harmonic 7", 2, 0.05L, 0.01L, 1},
      {"series RL into 3 ohms", 1, 0.1L, 0, 3},
  };
  for (const Case& c : cases) {
    StepWorkbench wb;
    set_up(wb, 4, 1, {{1, 1, c.r, c.l, c.c}}, c.termination);
    StepWorkbench before;
    fill_spectrum(before, 4, Bench::circuit);
    const ProgramRun run = run_operation(wb, convolve_with_circuit, "");
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.last_screen;
    EXPECT_EQ(wb.leave_menu_flag, 1);
    for (int k = 0; k <= wb.half_count; ++k) {
      // H(f) = RT / (R + j(wL - 1/(wC))), with a capacitor open at f = 0.
      const long double omega = 2 * 3.14159265358979L * k;
      long double x = omega * c.l;
      if (c.c != 0) x = k == 0 ? -1e18L : x - 1 / (omega * c.c);
      const Complex h = c.termination / Complex(c.r, x);
      const Complex expected =
          k == wb.half_count ? Complex(before.data_re(k) * h.real(), 0) : bin(before, k) * h;
      EXPECT_NEAR(double(bin(wb, k).real()), double(expected.real()), 2e-7) << c.what << " " << k;
      EXPECT_NEAR(double(bin(wb, k).imag()), double(expected.imag()), 2e-7) << c.what << " " << k;
      // The upper half is the conjugate of the lower; K = 0 writes the spare element.
      if (k < wb.half_count) {
        EXPECT_EQ(bin(wb, wb.point_count - k), std::conj(bin(wb, k))) << k;
      }
    }
  }
  StepWorkbench wb;
  set_up(wb, 3, 1, {{1, 1, 2, 0, 0}}, 1);
  run_operation(wb, convolve_with_circuit, "");
  for (int i = 0; i < 8; ++i) {
    StepWorkbench before;
    fill_spectrum(before, 3, Bench::circuit);
    const Complex halved = i == 4 ? Complex(before.data_re(4) * 0.5L, 0) : bin(before, i) * 0.5L;
    EXPECT_EQ(bin(wb, i), halved) << i;
  }
}

// The element L(1,2) with w L = 1 in single precision at harmonic 2: the
// pivot of mesh 2 is then -1 + (w L)^2 = 0 there and nowhere else.
Real inductance_cancelling_at_harmonic_two() {
  const Single omega = 2 * Real(SINGLE_PI) * 2;
  float l = store_single(1 / Real(omega));
  for (int step = 0; step < 4; ++step) l = std::nextafter(l, 0.0f);
  for (int step = 0; step < 9; ++step, l = std::nextafter(l, 1.0f)) {
    if (store_single(omega * Real(l)) == 1.0f) return l;
  }
  ADD_FAILURE() << "no inductance found";
  return 0;
}

TEST(CircuitConvolution, UnsolvableHarmonicLeavesTheWholeSpectrum) {
  StepWorkbench wb;
  const Real l12 = inductance_cancelling_at_harmonic_two();
  set_up(wb, 3, 2, {{1, 1, 1, 0, 0}, {1, 2, 0, l12, 0}, {2, 2, -1, 0, 0}}, 1);
  StepWorkbench before;
  fill_spectrum(before, 3, Bench::circuit);
  const ProgramRun run = run_operation(wb, convolve_with_circuit, "\r");
  ASSERT_EQ(run.status, 0) << run.last_screen;
  EXPECT_EQ(wb.leave_menu_flag, 0);
  ASSERT_FALSE(run.screens.empty());
  EXPECT_NE(run.screens.back().find("NETWORK CANNOT BE SOLVED AT 2 HZ\nENTER TO CONTINUE?"),
            std::string::npos)
      << run.screens.back();
  for (int i = 0; i <= wb.point_count; ++i) EXPECT_EQ(bin(wb, i), bin(before, i)) << i;
  // Harmonics 0, 1 and 3 solve.
  for (int k : {0, 1, 3}) {
    std::optional<Transfer> h;
    run_operation(wb, [&](Console& con, StepWorkbench& w) { h = circuit_transfer_at_harmonic(con, w, k); }, "");
    EXPECT_TRUE(h.has_value()) << k;
  }
}

// A transfer function of 3E38, or a termination that puts the output beyond
// the single range, is told and leaves the whole spectrum.
TEST(CircuitConvolution, ValuesBeyondTheSingleRangeLeaveTheWholeSpectrum) {
  struct Case {
    Real resistance, termination;
    const char* told;
  };
  const Case cases[] = {
      {1, 3E38L, "CONVOLVED SPECTRUM TOO LARGE - SPECTRUM KEPT\nENTER TO CONTINUE?"},
      {1E-38L, 1E38L, "NETWORK CANNOT BE SOLVED AT 0 HZ\nENTER TO CONTINUE?"},
  };
  for (const Case& c : cases) {
    StepWorkbench wb;
    set_up(wb, 3, 1, {{1, 1, c.resistance, 0, 0}}, c.termination);
    wb.data_re(1) = 10;  // times 3E38 beyond the range
    wb.data_re(7) = 10;
    const std::vector<Complex> before = [&] {
      std::vector<Complex> bins;
      for (int i = 0; i <= wb.point_count; ++i) bins.push_back(bin(wb, i));
      return bins;
    }();
    const ProgramRun run = run_operation(wb, convolve_with_circuit, "\r");
    ASSERT_EQ(run.status, 0) << run.last_screen;
    EXPECT_EQ(wb.leave_menu_flag, 0);
    ASSERT_FALSE(run.screens.empty());
    EXPECT_NE(run.screens.back().find(c.told), std::string::npos) << run.screens.back();
    for (int i = 0; i <= wb.point_count; ++i) EXPECT_EQ(bin(wb, i), before[std::size_t(i)]) << i;
  }
}

// Table lines of a spectrum or time signal of NP = 8 after the step: the step
// spectrum has bins -0.25 + j(0.60355, 0.10355) and their conjugates.
const char* const halved_spectrum[] = {
    "  1    -0.12500     +0.30178        5    -0.12500     -0.05178",
    "  3    -0.12500     +0.05178        7    -0.12500     -0.30178",
};
const char* const step_spectrum_line = "  1    -0.25000     +0.60355        5    -0.25000     -0.10355";

TEST(StepcircuitRun, CircuitEntryConvolutionInverseAndStopNotice) {
  const std::string keys =
      "3\r5n\r1\r"               // N = 3, tables, the step spectrum
      "35\r1\r2,0,0\r1\r\r"      // the circuit: one mesh of 2 ohms into 1 ohm; its display
      "4\r"                      // the convolution and its display
      "4\r"                      // the step response
      "5y\r2\r"                  // its spectrum as a plot
      "6";
  const ProgramRun run = step_test::run_on_keys("stepcircuit", stepcircuit::run, keys);
  ASSERT_EQ(run.status, 0) << run.last_screen;
  const int circuit = run.find("INPUT CIRCUIT ELEMENTS");
  ASSERT_GE(circuit, 0);
  EXPECT_GE(run.find("ENTER MESH SELF RESISTANCE, INDUCTANCE, CAPACITANCE? 2,0,0", circuit), 0);
  // After the entry the unchanged spectrum, then the menu again.
  const int entered = run.find("TIME =", run.find("ENTER TERMINATION RESISTANCE", circuit));
  ASSERT_GE(entered, 0);
  EXPECT_NE(run.screen(entered).find(step_spectrum_line), std::string::npos) << run.screen(entered);
  const int menu_again = run.find("MODIFY SPECTRUM MENU", entered + 1);
  ASSERT_GE(menu_again, 0);
  EXPECT_EQ(run.find("MAIN MENU", entered + 1) > menu_again, true);
  // The convolved spectrum: every bin halved.
  const int convolved = run.find("TIME =", menu_again);
  ASSERT_GE(convolved, 0);
  for (const char* line : halved_spectrum) {
    EXPECT_NE(run.screen(convolved).find(line), std::string::npos) << run.screen(convolved);
  }
  // The step response of a divider by 2: the step of height 0.5.
  const int response = run.find("NOT USED", convolved + 1);
  ASSERT_GE(response, 0);
  // Fields of a table line: value columns 7, 20, 41 and 54 (the sign positions).
  const auto is_step_line = [](const std::string& line) {
    return line.size() == 62 && line.substr(7, 8) == "-0.50000" && line.substr(21, 7) == "0.00000" &&
           line.substr(41, 8) == "+0.50000" && line.substr(55, 7) == "0.00000";
  };
  int step_lines = 0;
  for (const std::string& line : lines_of(run.screen(response))) step_lines += is_step_line(line);
  EXPECT_EQ(step_lines, 4) << run.screen(response);
  // The plot of its spectrum: scale label |bin 1| = 0.5 * 0.65328.
  const int plot = run.find("PRESENT DATA GRAPHICALLY", response);
  ASSERT_GE(plot, 0);
  const int plotted = run.find("TIME =", plot);
  ASSERT_GE(plotted, 0);
  EXPECT_EQ(lines_of(run.screen(plotted))[7], "  0.33") << run.screen(plotted);
  EXPECT_NE(run.last_screen.find("STOP in module STEPCIRCUIT"), std::string::npos)
      << run.last_screen;
}

TEST(StepcircuitRun, ConvolutionBeforeACircuitSaysSoAndKeepsTheMenu) {
  const ProgramRun run =
      step_test::run_on_keys("stepcircuit", stepcircuit::run, "3\r5n\r1\r34\r\r6\r6");
  ASSERT_EQ(run.status, 0) << run.last_screen;
  const int notice = run.find("NO CIRCUIT ENTERED - SELECT 5 = INPUT CIRCUIT FIRST");
  ASSERT_GE(notice, 0);
  const std::vector<std::string> lines = lines_of(run.screen(notice));
  EXPECT_EQ(lines[2], "NO CIRCUIT ENTERED - SELECT 5 = INPUT CIRCUIT FIRST");
  EXPECT_EQ(lines[3], "ENTER TO CONTINUE?");
  const int shown = run.find("TIME =", notice);
  ASSERT_GE(shown, 0);
  EXPECT_NE(run.screen(shown).find(step_spectrum_line), std::string::npos) << run.screen(shown);
  EXPECT_GE(run.find("MODIFY SPECTRUM MENU", shown + 1), 0);
}

TEST(StepcircuitRun, MeshCountBeyondTheMemoryIsAskedAgainAndTheSpectrumStays) {
  const ProgramRun run = step_test::run_on_keys(
      "stepcircuit", stepcircuit::run, "3\r5n\r1\r35\r100000\r5000\r1\r2,0,0\r1\r\r6\r6");
  ASSERT_EQ(run.status, 0) << run.last_screen;
  const int asked = run.find(
      "ENTER NUMBER OF MESHES? 100000\nTOO MANY MESHES FOR THE MEMORY\n"
      "ENTER NUMBER OF MESHES? 5000\nTOO MANY MESHES FOR THE MEMORY\nENTER NUMBER OF MESHES? ");
  ASSERT_GE(asked, 0);
  EXPECT_GE(run.find("INPUT VALUES FOR MESH  1", asked), 0);
  const int shown = run.find("TIME =", asked);
  ASSERT_GE(shown, 0);
  EXPECT_NE(run.screen(shown).find(step_spectrum_line), std::string::npos) << run.screen(shown);
}

}  // namespace
}  // namespace dftlab::stepcircuit

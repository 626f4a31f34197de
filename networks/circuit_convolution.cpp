/*
 * Multiplies the spectrum by the mesh network's transfer function in three passes: solve the
 * network at each harmonic, test the products against the single range, then write the bins. The
 * first two passes only read the spectrum, so an early return has nothing to undo. Each solve
 * reuses the impedance system held in wb.circuit, so a harmonic's result has to be copied out
 * before the next harmonic is built.
 */
#include "networks/circuit_convolution.h"

#include <string>

namespace dftlab::stepcircuit {

using step_workbench::print_empty_lines;
using step_workbench::StepWorkbench;

namespace {

// A product of the convolution before it is stored.
struct ShapedBin {
  Real re, im;
};

void notice(Console& con, std::initializer_list<PrintItem> text) {
  console_print(con, text);
  std::string answer;
  input_line(con, "ENTER TO CONTINUE", {answer});
}

}  // namespace

std::optional<Transfer> circuit_transfer_at_harmonic(Console& con, StepWorkbench& wb,
                                                     int harmonic) {
  build_mesh_system(con, wb.circuit, harmonic, MeshCaller::stepcircuit);
  if (!solve_mesh_system(wb.circuit)) return std::nullopt;
  const MeshCurrent current = last_mesh_current(wb.circuit);
  const Real rt = wb.circuit.termination_resistance;
  // Narrowing to Single cannot overflow here, because solve_mesh_system returns true only after
  // testing both of these products.
  return Transfer{rt * current.re, rt * current.im};
}

void convolve_with_circuit(Console& con, StepWorkbench& wb) {
  console_clear(con);
  print_empty_lines(con, 2);
  // Without a circuit there is no mesh to drive and no system to solve.
  if (wb.circuit.mesh_count < 1) {
    notice(con, {"NO CIRCUIT ENTERED - SELECT 5 = INPUT CIRCUIT FIRST"});
    return;
  }
  console_print(con, std::string(10, ' ') + "CONVOLVING XFER FUNCTION WITH STEP FUNCTION");

  // H at every harmonic first, so that an unsolvable one leaves the spectrum whole.
  Array1<Single> transfer_re, transfer_im;
  array_dim(transfer_re, 0, wb.half_count);
  array_dim(transfer_im, 0, wb.half_count);
  for (int harmonic = 0; harmonic <= wb.half_count; ++harmonic) {
    const std::optional<Transfer> h = circuit_transfer_at_harmonic(con, wb, harmonic);
    if (!h) {
      console_print(con);
      notice(con, {"NETWORK CANNOT BE SOLVED AT", Single(harmonic), "HZ"});
      return;
    }
    transfer_re(harmonic) = h->re;
    transfer_im(harmonic) = h->im;
  }

  // The products next, so that one beyond the single range leaves it whole too.
  const auto shaped = [&](int harmonic) {
    // Complex product of the bin as it stands at the call: (1 + j2)(3 + j4) gives 1*3 - 2*4 = -5
    // and 4*1 + 3*2 = 10.
    const Real hr = transfer_re(harmonic);
    const Real hi = transfer_im(harmonic);
    const Real re = wb.data_re(harmonic);
    const Real im = wb.data_im(harmonic);
    return ShapedBin{re * hr - im * hi, hi * re + hr * im};
  };
  bool in_range = fits_single(wb.data_re(wb.half_count) * transfer_re(wb.half_count));
  for (int harmonic = 0; in_range && harmonic < wb.half_count; ++harmonic) {
    const ShapedBin v = shaped(harmonic);
    in_range = fits_single(v.re) && fits_single(v.im);
  }
  if (!in_range) {
    console_print(con);
    notice(con, {"CONVOLVED SPECTRUM TOO LARGE - SPECTRUM KEPT"});
    return;
  }

  // With NP = 8 the loop fills bins 0 to 3 and their mirrors 8 to 5, and leaves bin 4 to the lines
  // below. The mirrors lie above half_count, so no bin changes before shaped() has read it.
  for (int harmonic = 0; harmonic < wb.half_count; ++harmonic) {
    const ShapedBin v = shaped(harmonic);
    const Single shaped_re = v.re;
    const Single shaped_im = v.im;
    wb.data_re(harmonic) = shaped_re;
    wb.data_im(harmonic) = shaped_im;
    wb.data_re(wb.point_count - harmonic) = shaped_re;
    wb.data_im(wb.point_count - harmonic) = -shaped_im;
  }
  wb.data_re(wb.half_count) *= transfer_re(wb.half_count);
  // This bin is its own mirror, so conjugate symmetry requires it to be real.
  wb.data_im(wb.half_count) = 0;
  wb.leave_menu_flag = 1;
}

void input_circuit(Console& con, StepWorkbench& wb) {
  enter_circuit(con, wb.circuit, MeshCaller::stepcircuit);
}

}  // namespace dftlab::stepcircuit

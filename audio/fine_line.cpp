// The fine-line spectrum (main-menu key 8).
#include "audio/soundbench.h"

namespace dftlab::soundbench {

// Returns at once for now; the arrays are left as they are.
void show_fine_line_spectrum(State&) {}

}  // namespace dftlab::soundbench

// Instrument harmonics: the capture from the spectrum (main-menu key 3) and the
// harmonics file load (file-menu key 6).
#include "audio/soundbench.h"

namespace dftlab::soundbench {

// Returns at once for now; the arrays are left as they are.
void capture_instrument_harmonics(State&) {}

// Returns at once for now; the arrays are left as they are.
void load_instrument_harmonics(State&) {}

}  // namespace dftlab::soundbench

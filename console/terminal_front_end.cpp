// Placeholder; replaced by the ANSI terminal front end.
#include "console/front_end.h"

namespace dftlab {
std::unique_ptr<FrontEnd> make_terminal_front_end() { return nullptr; }
}  // namespace dftlab

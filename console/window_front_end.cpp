// Placeholder; replaced by the SDL2 window front end.
#include "console/front_end.h"

namespace dftlab {
std::unique_ptr<FrontEnd> make_window_front_end() { return nullptr; }
}  // namespace dftlab

// Placeholder; replaced by the libpng writer.
#include "console/screen.h"

namespace dftlab {
bool write_screen_png(const Screen&, const std::string&) { return false; }
}  // namespace dftlab

// Placeholder; replaced by the file operations.
#include "console/console.h"

namespace dftlab {
struct FileState {};
void FileStateDeleter::operator()(FileState* state) const { delete state; }
FileState* new_file_state(Console&) { return new FileState; }
}  // namespace dftlab

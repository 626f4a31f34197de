// Array memory budget and subscripts, the data list and selection by number.
#include <cmath>

#include "console/console.h"

namespace dftlab {

namespace {
// The memory that arrays may take: a fixed budget, so free_memory shows the
// same value in every run and a typed size far beyond any use ends with
// "Out of memory" instead of exhausting the machine. With the process's own
// few megabytes a program stays under 64 MB.
constexpr std::size_t ARRAY_MEMORY_BUDGET = std::size_t(48) << 20;
std::size_t reserved_bytes = 0;
}  // namespace

void reserve_array_memory(std::size_t elements, std::size_t element_size) {
  if (element_size != 0 && elements > (ARRAY_MEMORY_BUDGET - reserved_bytes) / element_size)
    raise_error("Out of memory");
  reserved_bytes += elements * element_size;
}

void release_array_memory(std::size_t bytes) {
  reserved_bytes -= bytes < reserved_bytes ? bytes : reserved_bytes;
}

void ArrayMemory::hold(std::size_t bytes) {
  std::size_t others = reserved_bytes - bytes_;
  if (bytes > ARRAY_MEMORY_BUDGET - others) raise_error("Out of memory");
  reserved_bytes = others + bytes;
  bytes_ = bytes;
}

int32_t free_memory(Console&) { return int32_t(ARRAY_MEMORY_BUDGET - reserved_bytes); }

int checked_subscript(Real index, int lower, int upper) {
  int i = round_to_int(index);
  if (i < lower || i > upper) raise_error("Subscript out of range");
  return i;
}

const DataList::Item& DataList::next() {
  if (position_ >= items_.size()) raise_error("Out of DATA");
  return items_[position_++];
}

namespace {
Real next_number(DataList& data) {
  const auto& item = data.next();
  if (!std::holds_alternative<Real>(item.value)) raise_error("Type mismatch");
  return std::get<Real>(item.value);
}
}  // namespace

void read_data_item(DataList& data, Single& target) { target = next_number(data); }
void read_data_item(DataList& data, Double& target) { target = next_number(data); }
void read_data_item(DataList& data, int& target) { target = round_to_int(next_number(data)); }

void read_data_item(DataList& data, std::string& target) {
  const auto& item = data.next();
  if (!std::holds_alternative<std::string>(item.value)) raise_error("Type mismatch");
  target = std::get<std::string>(item.value);
}

void select_by_number(Real n, std::initializer_list<std::function<void()>> routines) {
  int k = round_to_int(n);
  if (k < 0 || k > 255) raise_error("Illegal function call");
  if (k >= 1 && std::size_t(k) <= routines.size()) routines.begin()[k - 1]();
}

}  // namespace dftlab

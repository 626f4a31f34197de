// Bound-checked arrays created by array_dim: one or two dimensions, any lower
// bound, elements 0 after creation, "Subscript out of range" outside the bounds.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/numeric.h"

namespace dftlab {

// Raises "Out of memory" when `elements` values of `element_size` bytes do not
// fit in what free_memory reports, else counts them as taken.
void reserve_array_memory(std::size_t elements, std::size_t element_size);
// Gives back bytes taken by reserve_array_memory.
void release_array_memory(std::size_t bytes);

// The bytes one array holds against the free-memory budget: given back when the
// array is created anew or destroyed, taken again by a copy.
class ArrayMemory {
 public:
  ArrayMemory() = default;
  ArrayMemory(const ArrayMemory& other) { hold(other.bytes_); }
  ArrayMemory& operator=(const ArrayMemory& other) {
    if (this != &other) hold(other.bytes_);
    return *this;
  }
  ~ArrayMemory() { release_array_memory(bytes_); }
  // Replaces the held amount by `bytes`; "Out of memory" (holding the old amount)
  // when the new amount does not fit once the old one is given back.
  void hold(std::size_t bytes);

 private:
  std::size_t bytes_ = 0;
};

// Index check shared by the arrays: the subscript is a real rounded by
// round_to_int (halves to even), then compared with the bounds.
int checked_subscript(Real index, int lower, int upper);

// A whole-number subscript needs no rounding: within the bounds and the 16-bit
// range it is the index itself; otherwise the real check gives its error.
template <typename I>
concept WholeSubscript = std::is_integral_v<I> && !std::is_same_v<I, bool>;

template <WholeSubscript I>
inline int checked_subscript(I index, int lower, int upper) {
  if (std::cmp_greater_equal(index, lower) && std::cmp_less_equal(index, upper) &&
      std::in_range<int16_t>(index))
    return int(index);
  return checked_subscript(Real(index), lower, upper);
}

template <typename T>
class Array1 {
 public:
  Array1() = default;
  int lower() const { return lower_; }
  int upper() const { return upper_; }
  std::size_t size() const { return data_.size(); }

  // Element access with a real or integer subscript.
  T& operator()(Real i) { return data_[checked_subscript(i, lower_, upper_) - lower_]; }
  const T& operator()(Real i) const { return data_[checked_subscript(i, lower_, upper_) - lower_]; }
  template <WholeSubscript I>
  T& operator()(I i) { return data_[checked_subscript(i, lower_, upper_) - lower_]; }
  template <WholeSubscript I>
  const T& operator()(I i) const { return data_[checked_subscript(i, lower_, upper_) - lower_]; }
  T& operator[](int i) { return data_[checked_subscript(i, lower_, upper_) - lower_]; }
  const T& operator[](int i) const { return data_[checked_subscript(i, lower_, upper_) - lower_]; }

  // Unchecked storage for hot loops (transforms) that checked their range once;
  // data()[0] is the element at lower().
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }

  void dim(int lower, int upper) {
    if (upper < lower) raise_error("Subscript out of range");
    memory_.hold(std::size_t(upper - lower + 1) * sizeof(T));
    std::vector<T>().swap(data_);
    data_.assign(std::size_t(upper - lower + 1), T());
    lower_ = lower;
    upper_ = upper;
  }

 private:
  std::vector<T> data_;
  ArrayMemory memory_;
  int lower_ = 0;
  int upper_ = -1;
};

template <typename T>
class Array2 {
 public:
  Array2() = default;
  int lower1() const { return lower1_; }
  int upper1() const { return upper1_; }
  int lower2() const { return lower2_; }
  int upper2() const { return upper2_; }

  T& operator()(Real i, Real j) { return data_[offset(i, j)]; }
  const T& operator()(Real i, Real j) const { return data_[offset(i, j)]; }
  template <WholeSubscript I, WholeSubscript J>
  T& operator()(I i, J j) { return data_[offset(i, j)]; }
  template <WholeSubscript I, WholeSubscript J>
  const T& operator()(I i, J j) const { return data_[offset(i, j)]; }

  // Unchecked row-major storage: element (i, j) at ((i - lower1) * columns + (j - lower2)).
  T* data() { return data_.data(); }
  int columns() const { return upper2_ - lower2_ + 1; }

  void dim(int lower1, int upper1, int lower2, int upper2) {
    if (upper1 < lower1 || upper2 < lower2) raise_error("Subscript out of range");
    std::size_t n = std::size_t(upper1 - lower1 + 1) * std::size_t(upper2 - lower2 + 1);
    memory_.hold(n * sizeof(T));
    std::vector<T>().swap(data_);
    data_.assign(n, T());
    lower1_ = lower1;
    upper1_ = upper1;
    lower2_ = lower2;
    upper2_ = upper2;
  }

 private:
  template <typename I, typename J>
  std::size_t offset(I i, J j) const {
    int r = checked_subscript(i, lower1_, upper1_) - lower1_;
    int c = checked_subscript(j, lower2_, upper2_) - lower2_;
    return std::size_t(r) * std::size_t(columns()) + std::size_t(c);
  }
  std::vector<T> data_;
  ArrayMemory memory_;
  int lower1_ = 0, upper1_ = -1, lower2_ = 0, upper2_ = -1;
};

// Creates (or creates anew, discarding the old contents) an array with all
// elements 0. Bounds are reals rounded by round_to_int.
template <typename T>
void array_dim(Array1<T>& a, Real lower, Real upper) {
  a.dim(round_to_int(lower), round_to_int(upper));
}
template <typename T>
void array_dim(Array2<T>& a, Real lower1, Real upper1, Real lower2, Real upper2) {
  a.dim(round_to_int(lower1), round_to_int(upper1), round_to_int(lower2), round_to_int(upper2));
}

// The float storage of a Single array, for transforms that checked their index
// range once. Single holds exactly one float.
static_assert(sizeof(Single) == sizeof(float));
inline float* raw_floats(Array1<Single>& a) { return reinterpret_cast<float*>(a.data()); }
inline const float* raw_floats(const Array1<Single>& a) {
  return reinterpret_cast<const float*>(a.data());
}

}  // namespace dftlab

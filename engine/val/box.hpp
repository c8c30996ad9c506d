#pragma once
// Box<T>: an owning, never-null pointer with value semantics (copying copies the pointee).
// Used where a type holds itself, or a large payload, inside a variant.
//
// Contract: a Box always points at a T, except after being moved from, when only destruction
// and assignment are allowed. T may be incomplete where Box<T> is named; it must be complete
// where a Box<T> is constructed, copied or destroyed.

#include <memory>
#include <utility>

namespace mervik::val {

template <typename T>
class Box {
 public:
  explicit Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  explicit Box(std::unique_ptr<T> ptr) : ptr_(std::move(ptr)) {}
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  T& operator*() noexcept { return *ptr_; }
  const T& operator*() const noexcept { return *ptr_; }
  T* operator->() noexcept { return ptr_.get(); }
  const T* operator->() const noexcept { return ptr_.get(); }
  T* get() noexcept { return ptr_.get(); }
  const T* get() const noexcept { return ptr_.get(); }
  // Takes the pointee out; the box is left moved-from.
  std::unique_ptr<T> release_unique() noexcept { return std::move(ptr_); }

 private:
  std::unique_ptr<T> ptr_;
};

}  // namespace mervik::val

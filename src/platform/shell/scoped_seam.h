// The guard every seam is installed with: it puts a double in place for its lifetime and the
// real implementation back after.
#pragma once

#include <type_traits>
#include <utility>

namespace shell {

// A seam set by pointer (setClock) takes the double by reference and is reset with nullptr; a
// seam set by value (a factory, a handler) takes it by value and is reset with an empty one.
template <class T, auto Set>
class ScopedSeam {
  static constexpr bool kByPointer = std::is_invocable_v<decltype(Set), T *>;

 public:
  explicit ScopedSeam(std::conditional_t<kByPointer, T &, T> d) {
    if constexpr (kByPointer)
      Set(&d);
    else
      Set(std::move(d));
  }
  ~ScopedSeam() {
    if constexpr (kByPointer)
      Set(nullptr);
    else
      Set(T{});
  }
  ScopedSeam(const ScopedSeam &) = delete;
  ScopedSeam &operator=(const ScopedSeam &) = delete;
};

}  // namespace shell

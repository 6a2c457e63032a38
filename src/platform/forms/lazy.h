// A control of a window that builds its controls on first need. The member reads like the
// plain pointer it wraps (Form64->Label2->setText(...)), but reaching it before the window
// has built its controls builds them first.
#pragma once

#include <array>
#include <cstddef>

namespace forms {

class TFormBase;
void ensureFormBuilt(TFormBase *form);

template <class T>
class Lazy {
 public:
  explicit Lazy(TFormBase *owner) : owner_(owner) {}
  // A copy (in a list of controls, say) holds the built control.
  Lazy(const Lazy &other) : owner_(other.owner_), control_(other.get()) {}
  Lazy &operator=(const Lazy &) = delete;

  // Set by the window's builder.
  Lazy &operator=(T *control) {
    control_ = control;
    return *this;
  }

  T *get() const {
    if (!control_) ensureFormBuilt(owner_);
    return control_;
  }
  T *operator->() const { return get(); }
  T &operator*() const { return *get(); }
  operator T *() const { return get(); }

 private:
  TFormBase *owner_;
  T *control_ = nullptr;
};

// A row of such controls (one per slot of a window).
template <class T, std::size_t N>
class LazyArray {
 public:
  explicit LazyArray(TFormBase *owner) : owner_(owner) {}
  LazyArray(const LazyArray &) = delete;
  LazyArray &operator=(const LazyArray &) = delete;

  T *&operator[](std::size_t i) { return built()[i]; }
  T *at(std::size_t i) const { return built().at(i); }
  auto begin() const { return built().begin(); }
  auto end() const { return built().end(); }
  static constexpr std::size_t size() { return N; }

 private:
  std::array<T *, N> &built() const {
    if (!controls_[0]) ensureFormBuilt(owner_);
    return controls_;
  }
  TFormBase *owner_;
  mutable std::array<T *, N> controls_{};
};

}  // namespace forms

// The pseudo-random sequence of both programs: a 32-bit linear congruential generator
// (seed * 0x08088405 + 1), so that a given seed always gives the same sequence. Header only
// and free of Qt: veltrin's effects draw from it on their own thread.
#pragma once

#include <cstdint>

namespace shell {

class Generator {
 public:
  explicit Generator(std::uint32_t seed = 0) : seed_(seed) {}
  // The next value of the sequence, which is also the new seed.
  std::uint32_t next() {
    seed_ = seed_ * 0x08088405u + 1u;
    return seed_;
  }
  // 0 <= result < n, scaled from the next value; 0 when n <= 0, the sequence moving on all the same.
  int random(int n) {
    const std::uint64_t r = next();
    if (n <= 0) return 0;
    return static_cast<int>((r * static_cast<std::uint64_t>(n)) >> 32);
  }
  std::uint32_t seed() const { return seed_; }
  void setSeed(std::uint32_t s) { seed_ = s; }

 private:
  std::uint32_t seed_;
};

}  // namespace shell

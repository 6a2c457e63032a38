// The random-number double: scripted values first, then a sequence a test can repeat.
#pragma once

#include "platform/shell/seams.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace shell {

// Returns the scripted values first (each taken modulo n, 0 <= result < n), then the
// generator's own, which starts from DefaultSeed unless the seed is given.
template <std::uint32_t DefaultSeed = 0>
class ScriptedRandomOf : public Random {
 public:
  explicit ScriptedRandomOf(std::vector<int> values = {}, std::uint32_t seed = DefaultSeed)
      : values_(values.begin(), values.end()) {
    setSeed(seed);
  }
  int random(int n) override {
    if (values_.empty()) return Random::random(n);
    const int v = values_.front();
    values_.pop_front();
    if (n <= 0) return 0;
    return ((v % n) + n) % n;
  }
  void randomize() override {}  // a test decides the seed
  void push(int v) { values_.push_back(v); }
  std::size_t remaining() const { return values_.size(); }

 private:
  std::deque<int> values_;
};
using ScriptedRandom = ScriptedRandomOf<>;

}  // namespace shell

#include "platform/shell/seams.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomSeam, SameSeedGivesSameSequenceInRange) {
  shell::Random a, b;
  a.setSeed(12345);
  b.setSeed(12345);
  for (int i = 0; i < 1000; ++i) {
    const int x = a.random(7);
    EXPECT_EQ(x, b.random(7));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 7);
  }
  EXPECT_EQ(a.random(0), 0);
  EXPECT_EQ(a.random(-3), 0);
}

TEST(RandomSeam, LinearCongruentialStep) {
  shell::Random r;
  r.setSeed(0);
  // seed 0 -> 1 -> 0x08088406; random(n) is the high half of seed * n.
  EXPECT_EQ(r.random(100), 0);
  EXPECT_EQ(r.seed(), 1u);
  EXPECT_EQ(r.random(1 << 16), static_cast<int>(0x08088406u >> 16));
}

TEST(RandomSeam, ScriptedValuesComeFirstAndTheSeamCanBeSwapped) {
  shell::ScriptedRandom s({5, 12, -1});
  shell::ScopedRandom guard(s);
  EXPECT_EQ(&shell::random(), &s);
  EXPECT_EQ(shell::random().random(10), 5);
  EXPECT_EQ(shell::random().random(10), 2);
  EXPECT_EQ(shell::random().random(10), 9);
  EXPECT_EQ(s.remaining(), 0u);
}

TEST(LauncherSeam, RecordsStartsWithTheirArguments) {
  shell::RecordingLauncher rec;
  shell::ScopedLauncher guard(rec);
  EXPECT_TRUE(shell::launcher().startProgram("veltrin", {"/a b/Fotopcsh", "token"}, "/a b"));
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0].args.size(), 2);
  EXPECT_EQ(rec.started[0].args[0], QString("/a b/Fotopcsh"));
}

}  // namespace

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

TEST(LauncherSeam, OnlyAbsoluteNonFileAddressesAreLinks) {
  const struct {
    const char *url;
    bool link;
  } cases[] = {{"http://libnova.sourceforge.net/", true},
               {"https://example.org/a b", true},
               {"mailto:horgasz@example.org", true},
               {"file:///etc/passwd", false},
               {"/etc/passwd", false},
               {"Leírás.pdf", false},
               {"c:/windows/x.exe", false},
               {"", false}};
  for (const auto &c : cases) EXPECT_EQ(shell::IsLinkUrl(QUrl(QString::fromUtf8(c.url))), c.link) << c.url;
}

TEST(LauncherSeam, RecordsOpenedLinksApartFromDocuments) {
  shell::RecordingLauncher rec;
  shell::ScopedLauncher guard(rec);
  EXPECT_TRUE(shell::launcher().openUrl(QUrl("http://libnova.sourceforge.net/")));
  ASSERT_EQ(rec.openedUrls.size(), 1);
  EXPECT_EQ(rec.openedUrls[0].host(), QStringLiteral("libnova.sourceforge.net"));
  EXPECT_TRUE(rec.opened.isEmpty());
}

TEST(OnlineSeam, OnlyAnInterfaceUpRunningAddressedAndNotLoopbackCounts) {
  using shell::InterfaceState;
  const InterfaceState connected{true, true, false, true};
  const struct {
    const char *what;
    std::vector<InterfaceState> interfaces;
    bool online;
  } cases[] = {
      {"no interface", {}, false},
      {"loopback only", {{true, true, true, true}}, false},
      {"down", {{false, true, false, true}}, false},
      {"up, not running", {{true, false, false, true}}, false},
      {"no address", {{true, true, false, false}}, false},
      {"one connected beside a loopback", {{true, true, true, true}, connected}, true},
  };
  for (const auto &c : cases) EXPECT_EQ(shell::HasConnectedInterface(c.interfaces), c.online) << c.what;
}

}  // namespace

/*
 * Tests the shell's replaceable seams for random numbers, program launching and online probing.
 * Each scoped guard makes shell::random(), shell::launcher() or shell::onlineProbe() return the
 * given object while the guard lives, so the code under test talks to a scripted or recording
 * implementation. The probe tests subclass SystemOnlineProbe and override only its protected
 * hooks, so the base's isOnline decides how the platform's answer and the look-up combine.
 */
#include "platform/shell/seams.h"
#include "scripted_random.h"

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
  // A bound of zero or below yields 0 rather than a value from the sequence.
  EXPECT_EQ(a.random(0), 0);
  EXPECT_EQ(a.random(-3), 0);
}

TEST(RandomSeam, LinearCongruentialStep) {
  shell::Random r;
  r.setSeed(0);
  // seed 0 -> 1 -> 0x08088406; random(n) is the high half of seed * n.
  EXPECT_EQ(r.random(100), 0);
  EXPECT_EQ(r.seed(), 1u);
  // With n = 65536 the high half of seed * n is just seed >> 16.
  EXPECT_EQ(r.random(1 << 16), static_cast<int>(0x08088406u >> 16));
}

// Draws straight from the sequence (as veltrin's effects make, frame by frame) move the one
// sequence that random() goes on with.
TEST(RandomSeam, TheGeneratorIsTheSequenceRandomDrawsFrom) {
  shell::Random r;
  r.setSeed(99);
  shell::Generator alone(99);
  // Both start from seed 99, so each draw stays equal only if next(), random() and
  // generator().random() all advance one shared state.
  EXPECT_EQ(r.generator().next(), alone.next());
  EXPECT_EQ(r.seed(), alone.seed());
  EXPECT_EQ(r.random(1000), alone.random(1000));
  EXPECT_EQ(r.generator().random(50), alone.random(50));
}

TEST(RandomSeam, ScriptedValuesComeFirstAndTheSeamCanBeSwapped) {
  shell::ScriptedRandom s({5, 12, -1});
  shell::ScopedRandom guard(s);
  EXPECT_EQ(&shell::random(), &s);
  // Scripted values 5, 12 and -1 with bound 10 are expected as 5, 2 and 9, so out-of-range values
  // are wrapped into [0, 10).
  EXPECT_EQ(shell::random().random(10), 5);
  EXPECT_EQ(shell::random().random(10), 2);
  EXPECT_EQ(shell::random().random(10), 9);
  // All three scripted values were used, none left for later draws.
  EXPECT_EQ(s.remaining(), 0u);
}

TEST(LauncherSeam, RecordsStartsWithTheirArguments) {
  shell::RecordingLauncher rec;
  shell::ScopedLauncher guard(rec);
  // The path with a space must arrive as one argument, not split.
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
  // A drive-letter path is not a link even though it begins with a scheme-like prefix, and neither
  // is a file URL.
  for (const auto &c : cases) EXPECT_EQ(shell::isLinkUrl(QUrl(QString::fromUtf8(c.url))), c.link) << c.url;
}

TEST(LauncherSeam, RecordsOpenedLinksApartFromDocuments) {
  shell::RecordingLauncher rec;
  shell::ScopedLauncher guard(rec);
  EXPECT_TRUE(shell::launcher().openUrl(QUrl("http://libnova.sourceforge.net/")));
  ASSERT_EQ(rec.openedUrls.size(), 1);
  EXPECT_EQ(rec.openedUrls[0].host(), QStringLiteral("libnova.sourceforge.net"));
  // Links are kept apart from opened documents.
  EXPECT_TRUE(rec.opened.isEmpty());
}

// The system probe with the platform's answer and the look-up given.
class ScriptedSystemProbe : public shell::SystemOnlineProbe {
 public:
  ScriptedSystemProbe(int reach, bool resolves) : reach_(reach), resolves_(resolves) {}
  QStringList lookedUp;
  int waited = 0;

 protected:
  int reachability() override { return reach_; }
  bool lookUp(const QString &server, int milliseconds) override {
    lookedUp << server;
    waited = milliseconds;
    return resolves_;
  }

 private:
  int reach_;
  bool resolves_;
};

// A platform answer of 0 ends the check with no look-up; 1 and -1 both leave the answer to the
// name look-up.
TEST(OnlineSeam, OfflineWhenThePlatformSaysSoElseOnlyWhenTheServersNameResolves) {
  const struct {
    const char *what;
    int reach;
    bool resolves, online, asked;
  } cases[] = {
      {"platform offline", 0, true, false, false},
      {"platform online, name resolves", 1, true, true, true},
      {"platform online, look-up fails", 1, false, false, true},
      {"platform cannot tell, name resolves", -1, true, true, true},
      {"platform cannot tell, look-up fails", -1, false, false, true},
  };
  for (const auto &c : cases) {
    ScriptedSystemProbe probe(c.reach, c.resolves);
    shell::ScopedOnlineProbe guard(probe);
    EXPECT_EQ(shell::onlineProbe().isOnline(QStringLiteral("a.tile.example")), c.online) << c.what;
    EXPECT_EQ(probe.lookedUp, c.asked ? QStringList{"a.tile.example"} : QStringList{}) << c.what;
    // The look-up gets the shared time limit.
    if (c.asked) EXPECT_EQ(probe.waited, shell::kOnlineLookUpMs) << c.what;
  }
}

// The real look-up where the platform cannot tell: a name that never resolves is offline.
class UndecidedPlatformProbe : public shell::SystemOnlineProbe {
 protected:
  // Only the platform answer is fixed, so the real name look-up runs.
  int reachability() override { return -1; }
};

TEST(OnlineSeam, AServerWhoseNameDoesNotResolveIsOffline) {
  UndecidedPlatformProbe probe;
  EXPECT_FALSE(probe.isOnline(QStringLiteral("tarkolin.invalid")));
  EXPECT_TRUE(probe.isOnline(QStringLiteral("localhost")));
}

}  // namespace

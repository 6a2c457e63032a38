/*
 * Supplies the real clock, random source, launcher and online probe, with accessors that return an
 * installed double or else the real one. Setters only store the pointer, and the real objects are
 * function-local statics made on first use. The probe resolves the network module's functions at
 * each call.
 */
#include "platform/shell/seams.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <atomic>

#include "platform/shell/modules.h"
#include "platform/shell/network_module.h"

namespace shell {

int Random::random(int n) {
  if (n <= 0) return 0;
  return gen_.random(n);
}

double Random::randomFloat() {
  // Dividing by 2^32 keeps the result below 1: the largest value, 4294967295, gives about
  // 0.99999999977.
  return static_cast<double>(gen_.next()) / 4294967296.0;
}

void Random::randomize() {
  // Only the low 32 bits of the epoch milliseconds become the seed, so seeds repeat about every
  // 49.7 days.
  gen_.setSeed(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch() & 0xffffffffu));
}

bool isLinkUrl(const QUrl &url) {
  return url.isValid() && !url.isRelative() && !url.isLocalFile() && url.scheme().size() > 1;
}

QString dateTimeText(const QDateTime &t) {
  return t.toString(QStringLiteral("yyyy.MM.dd H:mm:ss"));
}

QString momentText(const QDateTime &t) {
  // A moment of exactly 00:00:00.000 is written as the date alone; one millisecond later it
  // carries the full time.
  if (t.time() == QTime(0, 0)) return t.toString(QStringLiteral("yyyy.MM.dd"));
  return dateTimeText(t);
}

bool SystemOnlineProbe::isOnline(const QString &server) {
  // A platform that knows it is offline saves the wait. Its "online" is not taken alone:
  // some backends say so for any default route, reachable or not.
  if (reachability() == 0) return false;
  // An unknown (-1) or online (1) answer both go on to the look-up, which waits at most
  // kOnlineLookUpMs.
  return lookUp(server, kOnlineLookUpMs);
}

int SystemOnlineProbe::reachability() {
  // The module is looked up on every call, and moduleFunction throws when it is missing, so this
  // can throw instead of returning -1.
  return moduleFunction<ReachabilityFn>(kNetworkModule, kReachability)();
}

bool SystemOnlineProbe::lookUp(const QString &server, int milliseconds) {
  return moduleFunction<LookUpFn>(kNetworkModule, kLookUp)(server, milliseconds);
}

namespace {

class RealClock : public Clock {
 public:
  RealClock() { timer_.start(); }
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::int64_t msecsSinceStart() const override { return timer_.elapsed(); }

 private:
  QElapsedTimer timer_;
};

class RealLauncher : public Launcher {
 public:
  bool openDocument(const QString &pathOrUrl) override {
    const QUrl url = QFileInfo::exists(pathOrUrl)
                         ? QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath())
                         : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
  }
  bool openUrl(const QUrl &url) override {
    if (!isLinkUrl(url)) return false;
    return QDesktopServices::openUrl(url);
  }
  bool startProgram(const QString &program, const QStringList &args, const QString &workingDir) override {
    return QProcess::startDetached(program, args, workingDir);
  }
};

// veltrin's transition thread reads the clock and draws from the generator while the GUI
// thread may install a double, so these two pointers are atomic.
std::atomic<Clock *> g_clock{nullptr};
std::atomic<Random *> g_random{nullptr};
Launcher *g_launcher = nullptr;
OnlineProbe *g_probe = nullptr;

template <class T, class Real>
T &pick(T *current) {
  static Real real;
  return current ? *current : real;
}

Random &realRandom() {
  static Random r = [] {
    Random x;
    x.randomize();
    return x;
  }();
  return r;
}

}  // namespace

Clock &clock() {
  return pick<Clock, RealClock>(g_clock.load());
}
Random &random() {
  // Not through pick: a default-made Random starts at seed 0, while realRandom's one is seeded
  // from the clock once.
  Random *r = g_random.load();
  return r ? *r : realRandom();
}
Launcher &launcher() {
  return pick<Launcher, RealLauncher>(g_launcher);
}
OnlineProbe &onlineProbe() {
  return pick<OnlineProbe, SystemOnlineProbe>(g_probe);
}

// The caller keeps ownership and must keep the double alive until the seam is reset.
void setClock(Clock *c) {
  g_clock = c;
}
void setRandom(Random *r) {
  g_random = r;
}
void setLauncher(Launcher *l) {
  g_launcher = l;
}
void setOnlineProbe(OnlineProbe *p) {
  g_probe = p;
}

}  // namespace shell

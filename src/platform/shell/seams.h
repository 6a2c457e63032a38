// The seams to the world outside the process that have nothing to do with windows:
// the clock, the random numbers, opening documents and links, starting programs and the
// online test. Each has a real implementation; tests install their doubles with the
// matching Scoped* guard. The clock and launcher doubles here also serve the user guide's
// screenshots, which drive the windows as the tests do.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <vector>

#include "platform/shell/generator.h"
#include "platform/shell/scoped_seam.h"

namespace shell {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  // Milliseconds of a steady clock, for measuring intervals.
  virtual std::int64_t msecsSinceStart() const = 0;
};

// The program's one random-number generator, drawing from the shared Generator sequence.
class Random {
 public:
  virtual ~Random() = default;
  // 0 <= result < n; 0 when n <= 0 (without a step of the sequence).
  virtual int random(int n);
  // 0 <= result < 1.
  virtual double randomFloat();
  virtual void randomize();  // seeds from the clock
  std::uint32_t seed() const { return gen_.seed(); }
  void setSeed(std::uint32_t s) { gen_.setSeed(s); }
  // The sequence itself, for code that draws many numbers in a row (veltrin's effects, frame
  // by frame) from the same sequence as random().
  Generator &generator() { return gen_; }

 protected:
  Generator gen_;
};

// Opens documents, files and links with the desktop's associated program, and starts
// programs directly with an argument list (never through a shell).
class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual bool openDocument(const QString &pathOrUrl) = 0;
  // Opens a link (web or mail address) with the desktop's program for it; a file path or a
  // relative address is no link and is refused.
  virtual bool openUrl(const QUrl &url) = 0;
  virtual bool startProgram(const QString &program, const QStringList &args, const QString &workingDir) = 0;
};

// A link the URL opener takes: an absolute address with a scheme that is not a file.
bool isLinkUrl(const QUrl &url);

class OnlineProbe {
 public:
  virtual ~OnlineProbe() = default;
  // Whether the computer can reach the named server now; false on any failure.
  virtual bool isOnline(const QString &server) = 0;
};

// The longest the online test waits for a server's name to resolve.
inline constexpr int kOnlineLookUpMs = 2000;

// The real online test: offline when the platform's network information says so; else
// online only when the server's name resolves within kOnlineLookUpMs. An interface that is
// up, or a backend that calls any default route online, says nothing of the web.
class SystemOnlineProbe : public OnlineProbe {
 public:
  bool isOnline(const QString &server) override;

 protected:
  // What the platform says: -1 cannot tell, 0 offline, 1 online.
  virtual int reachability();
  // Whether the name resolves within the time.
  virtual bool lookUp(const QString &server, int milliseconds);
};

Clock &clock();
Random &random();
Launcher &launcher();
OnlineProbe &onlineProbe();

void setClock(Clock *c);  // nullptr restores the real one

// The date-and-time text of the platform, built from fixed patterns whatever the locale
// (Qt's own long format may carry a time zone): the short date "yyyy.MM.dd", a blank and
// the long time "H:mm:ss".
QString dateTimeText(const QDateTime &t);
// The same with the time left off when it is exactly midnight, as the platform writes a
// moment into a text.
QString momentText(const QDateTime &t);
void setRandom(Random *r);
void setLauncher(Launcher *l);
void setOnlineProbe(OnlineProbe *p);

// ---- doubles of the tests and the guide's screenshots -----------------------------------

class FixedClock : public Clock {
 public:
  explicit FixedClock(QDateTime t) : now_(std::move(t)) {}
  QDateTime now() const override { return now_; }
  std::int64_t msecsSinceStart() const override { return msecs_; }
  void set(QDateTime t) { now_ = std::move(t); }
  void advance(std::int64_t ms) {
    msecs_ += ms;
    now_ = now_.addMSecs(ms);
  }

 private:
  QDateTime now_;
  std::int64_t msecs_ = 0;
};

class RecordingLauncher : public Launcher {
 public:
  struct Start {
    QString program;
    QStringList args;
    QString workingDir;
  };
  bool openDocument(const QString &pathOrUrl) override {
    opened.push_back(pathOrUrl);
    return result;
  }
  bool openUrl(const QUrl &url) override {
    openedUrls.push_back(url);
    return result;
  }
  bool startProgram(const QString &program, const QStringList &args, const QString &workingDir) override {
    started.push_back({program, args, workingDir});
    return result;
  }
  QStringList opened;
  QList<QUrl> openedUrls;
  std::vector<Start> started;
  bool result = true;
};

using ScopedClock = ScopedSeam<Clock, setClock>;
using ScopedRandom = ScopedSeam<Random, setRandom>;
using ScopedLauncher = ScopedSeam<Launcher, setLauncher>;
using ScopedOnlineProbe = ScopedSeam<OnlineProbe, setOnlineProbe>;

}  // namespace shell

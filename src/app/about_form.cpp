/*
 * Builds the about dialog and fills its system panel. buildControls lays out a fixed-size window
 * with three sunken panels: the program picture with title, contact lines, two link labels and
 * version; two buttons; and a grid of captions beside value labels. It stores the widgets in the
 * form's Lazy fields. FormShow depends on those labels existing: it centres the window and fills
 * the values from os-release, uname, /proc/meminfo, /proc/cpuinfo and a time-stamp counter
 * measurement, all through the text functions of namespace about. Clicks on the two link labels
 * arrive through eventFilter, which buildControls installs on them.
 */
#include "app/about_form.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <sys/utsname.h>

#include <chrono>
#include <cmath>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// Enables the __rdtsc path in MeasureCpuClock; without it the clock measurement returns nullopt
// and the speed label shows kNotMeasurable.
#define TARKOLIN_HAS_TSC 1
#endif

#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/shell/maker.h"
#include "platform/shell/seams.h"

// Set and cleared by the create<TForm136, &Form136> line of the creation order.
TForm136 *Form136 = nullptr;

namespace {

// The window is fixed to this size; the picture's width is derived from it as kClientWidth - 24 =
// 273 px.
constexpr int kClientWidth = 297;
constexpr int kClientHeight = 462;

// An empty string stands for "unreadable" to every caller: it triggers the os-release fallback, a
// nullopt from readMemoryInfo and an empty processor text.
QString readText(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// "key<blanks>:<blanks>value" lines of /proc/cpuinfo; the first occurrence of the key.
QString cpuInfoValue(const QString &cpuInfo, const QString &key) {
  // Only the first colon splits key from value, so a value containing colons stays whole; keys
  // match case-insensitively and the first matching line wins.
  for (const QString &line : cpuInfo.split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    if (line.left(colon).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return {};
}

// "Key:   123 kB" lines of /proc/meminfo.
std::optional<std::uint64_t> memInfoKb(const QString &memInfo, QLatin1String key) {
  for (const QString &line : memInfo.split(QLatin1Char('\n'))) {
    // The colon must follow the key directly, so "MemTotal" cannot match a longer key with the
    // same prefix; "MemTotal:   16318480 kB" gives parts ["16318480", "kB"] and the value
    // 16318480.
    if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != QLatin1Char(':')) continue;
    const QStringList parts = line.mid(key.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The first line with the key decides: an empty or non-numeric value gives nullopt without
    // searching further.
    if (parts.isEmpty()) return std::nullopt;
    bool ok = false;
    const std::uint64_t value = parts.first().toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
  }
  return std::nullopt;
}

// The program's picture: a fish over water.
QPixmap programPicture(QSize size) {
  // The pixmap starts uninitialised, but the gradient fill below covers every pixel.
  QPixmap pix(size);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient water(0, 0, 0, size.height());
  water.setColorAt(0, QColor(120, 170, 220));
  water.setColorAt(1, QColor(20, 60, 100));
  p.fillRect(pix.rect(), water);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  // All shape offsets scale with s = height / 3; at 70 px, s ≈ 23.3, so the body spans about 37 px
  // left to 35 px right of centre and the tail reaches about 54 px left, well inside the 273 px
  // width.
  const qreal s = size.height() / 3.0;
  QPainterPath fish;
  fish.moveTo(c + QPointF(-1.6 * s, 0));
  fish.cubicTo(c + QPointF(-0.8 * s, -1.1 * s), c + QPointF(0.9 * s, -1.0 * s), c + QPointF(1.5 * s, 0));
  fish.cubicTo(c + QPointF(0.9 * s, 0.8 * s), c + QPointF(-0.8 * s, 1.0 * s), c + QPointF(-1.6 * s, 0));
  // The tail is a separate closed triangle that starts inside the body at -1.5s, so the two shapes
  // overlap without a gap.
  fish.moveTo(c + QPointF(-1.5 * s, 0));
  fish.lineTo(c + QPointF(-2.3 * s, -0.7 * s));
  fish.lineTo(c + QPointF(-2.2 * s, 0.7 * s));
  fish.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 200, 90));
  p.drawPath(fish);
  p.setBrush(Qt::black);
  p.drawEllipse(c + QPointF(1.0 * s, -0.15 * s), 0.1 * s, 0.1 * s);
  return pix;
}

QFrame *sunkenPanel(QWidget *parent) {
  auto *f = new QFrame(parent);
  f->setFrameShape(QFrame::Panel);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

QLabel *namedLabel(const char *name, const QString &text, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Only the look and the hint are set here; the click behaviour comes from the event filter that
// buildControls installs on the returned label.
QLabel *linkLabel(const char *name, const QString &text, const QString &hint, QWidget *parent) {
  QLabel *l = namedLabel(name, text, parent);
  l->setStyleSheet(QStringLiteral("color: green; text-decoration: underline;"));
  l->setCursor(Qt::PointingHandCursor);
  l->setAlignment(Qt::AlignHCenter);
  forms::setHint(l, hint);
  return l;
}

QLabel *titleLabel(const char *name, const QString &text, QWidget *parent) {
  QLabel *l = namedLabel(name, text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: blue;"));
  l->setAlignment(Qt::AlignHCenter);
  return l;
}

}  // namespace

TForm136::TForm136(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form136"));
  setWindowTitle(QStringLiteral(" Bemutatkozás:"));
  useFixedDialogFrame();
}

void TForm136::buildControls() {
  // With a fixed size the layouts below only distribute space; they cannot grow the window.
  setFixedSize(kClientWidth, kClientHeight);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 6);
  outer->setSpacing(6);

  // Program panel.
  QFrame *program = sunkenPanel(this);
  program->setObjectName(QStringLiteral("Panel1"));
  auto *pl = new QVBoxLayout(program);
  pl->setSpacing(1);
  // Scaled contents plus a pixmap drawn at the label's own 70 px height keep the picture
  // undistorted.
  auto *image = namedLabel("Image1", QString(), program);
  image->setScaledContents(true);
  image->setFixedHeight(70);
  image->setPixmap(programPicture(QSize(kClientWidth - 24, 70)));
  pl->addWidget(image);
  Label1 = titleLabel("Label1", QStringLiteral("Tarkolin"), program);
  pl->addWidget(Label1);
  // Parallel to contacts and walked by a loop of four; the two arrays and the count must change
  // together.
  const char *contactNames[] = {"Label2", "Label3", "Label4", "Label5"};
  const QString contacts[] = {
      QStringLiteral("Készítette: ") + shell::kMaker.name, QStringLiteral("1011 Budapest, Horgász utca 1."),
      QStringLiteral("Tel/Fax: +36 1 555 0100"), QStringLiteral("Mobil: +36 30 555 0100")};
  for (int i = 0; i < 4; ++i) {
    QLabel *l = namedLabel(contactNames[i], contacts[i], program);
    l->setAlignment(Qt::AlignHCenter);
    pl->addWidget(l);
  }
  Label6 = linkLabel("Label6", QStringLiteral("E-mail: ") + shell::kMaker.email,
                     QStringLiteral("E-mail küldése a készítőnek !"), program);
  Label18 = linkLabel("Label18", QStringLiteral("Internet: ") + shell::kMaker.web,
                      QStringLiteral("Cím behívása böngésző programba !"), program);
  // Without these filters, eventFilter never sees clicks on the two link labels.
  Label6->installEventFilter(this);
  Label18->installEventFilter(this);
  pl->addWidget(Label6);
  pl->addWidget(Label18);
  Label19 = titleLabel("Label19", QStringLiteral("V2.1.0.0"), program);
  pl->addWidget(Label19);
  outer->addWidget(program);

  // Button panel.
  QFrame *buttons = sunkenPanel(this);
  buttons->setObjectName(QStringLiteral("Panel2"));
  auto *bl = new QHBoxLayout(buttons);
  BitBtn1 = new QPushButton(QStringLiteral("Befejezés"), buttons);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  BitBtn2 = new QPushButton(QStringLiteral("MS Infó"), buttons);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  forms::setHint(BitBtn2, QStringLiteral("Rendszerinformáció megjelenítése !"));
  bl->addWidget(BitBtn1);
  bl->addWidget(BitBtn2);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm136::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm136::BitBtn2Click);
  outer->addWidget(buttons);

  // System panel: captions on the left, values right-aligned beside them.
  QFrame *system = sunkenPanel(this);
  system->setObjectName(QStringLiteral("Panel3"));
  auto *grid = new QGridLayout(system);
  grid->setVerticalSpacing(2);
  // Binds each caption and value Lazy field to its object name, so the loop can fill them one row
  // per grid line; the loop count of 5 must match the rows.
  struct Row {
    forms::Lazy<QLabel> *caption;
    const char *captionName;
    const char *captionText;
    forms::Lazy<QLabel> *value;
    const char *valueName;
  };
  const Row rows[] = {
      {&Label7, "Label7", "Operációs rendszer:", &Label12, "Label12"},
      {&Label8, "Label8", "Processzor típusa:", &Label13, "Label13"},
      {&Label9, "Label9", "Processzor sebessége:", &Label14, "Label14"},
      {&Label10, "Label10", "Fizikai memória:", &Label15, "Label15"},
      {&Label11, "Label11", "Memória használatban:", &Label16, "Label16"},
  };
  for (int i = 0; i < 5; ++i) {
    const Row &r = rows[i];
    *r.caption = namedLabel(r.captionName, QString::fromUtf8(r.captionText), system);
    *r.value = namedLabel(r.valueName, QString(), system);
    (*r.value)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    (*r.value)->setWordWrap(true);
    (*r.caption)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(*r.caption, i, 0);
    grid->addWidget(*r.value, i, 1);
  }
  // The value column takes the spare width, so right-aligned values sit at the panel's right edge.
  grid->setColumnStretch(1, 1);
  // Stretch 1 lets the system panel absorb the vertical space the other panels leave.
  outer->addWidget(system, 1);
}

void TForm136::FormShow() {
  // The window is centred on the available area of its current screen; with no screen it stays
  // where it is.
  if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
  // The default locale supplies the thousands separator for memory and the decimal separator for
  // the clock.
  const QLocale locale;

  utsname un{};
  // If uname fails, empty kernel name and release are passed on, and osText yields kUnknown when
  // os-release also has no name.
  const bool haveUname = ::uname(&un) == 0;
  QString osRelease = readText(QStringLiteral("/etc/os-release"));
  if (osRelease.isEmpty()) osRelease = readText(QStringLiteral("/usr/lib/os-release"));
  const QString name =
      about::OsPlatformName(osRelease, haveUname ? QString::fromUtf8(un.sysname) : QString());
  Label12->setText(
      about::osText(name, about::OsVersionText(haveUname ? QString::fromUtf8(un.release) : QString())));

  const auto memory = about::readMemoryInfo(readText(QStringLiteral("/proc/meminfo")));
  // A missing or zero MemTotal makes both memory labels show kUnknown.
  Label15->setText(memory ? about::PhysicalMemoryText(memory->totalKb, locale) : about::kUnknown);
  Label16->setText(memory ? about::MemoryLoadText(about::memoryLoadPercent(*memory)) : about::kUnknown);

  // On x86 this blocks the calling thread for about 510 ms.
  const auto mhz = about::MeasureCpuClock();
  Label14->setText(mhz ? about::clockText(*mhz, locale) : about::kNotMeasurable);

  const QString processor = about::ProcessorText(readText(QStringLiteral("/proc/cpuinfo")));
  Label13->setText(processor.isEmpty() ? about::kUnknown : processor);

  // The check runs on every FormShow, so the button follows the program's presence at that moment.
  BitBtn2->setEnabled(QFileInfo(systemInfoProgram).isExecutable());
}

void TForm136::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm136::BitBtn2Click() {
  shell::launcher().startProgram(systemInfoProgram, {}, QString());
}

void TForm136::Label6Click() {
  shell::launcher().openDocument(QStringLiteral("mailto:") + shell::kMaker.email);
}

void TForm136::Label18Click() {
  shell::launcher().openDocument(shell::kMaker.web);
}

bool TForm136::eventFilter(QObject *watched, QEvent *e) {
  // Only a left-button release counts; returning true consumes it, and every other event goes to
  // the base filter.
  if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
    if (watched == Label6) {
      Label6Click();
      return true;
    }
    if (watched == Label18) {
      Label18Click();
      return true;
    }
  }
  return forms::TFormBase::eventFilter(watched, e);
}

namespace about {

QString OsPlatformName(const QString &osRelease, const QString &kernelName) {
  for (const QString &raw : osRelease.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (!line.startsWith(QLatin1String("PRETTY_NAME="))) continue;
    // 12 is the length of "PRETTY_NAME=".
    QString value = line.mid(12);
    // Matching outer quotes are removed: PRETTY_NAME="X \"Y\"" becomes X \"Y\", and the loop below
    // turns that into X "Y".
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    // Shell-style escapes of the quoted form.
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
      // A backslash is dropped and the next character kept as is; a lone trailing backslash stays.
      if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) ++i;
      plain += value[i];
    }
    // A blank value does not end the search; a later PRETTY_NAME line, else the kernel name, is
    // used.
    if (!plain.trimmed().isEmpty()) return plain.trimmed();
  }
  return kernelName.trimmed();
}

QString OsVersionText(const QString &kernelRelease) {
  return kernelRelease.trimmed();
}

QString osText(const QString &platformName, const QString &versionText) {
  if (platformName.isEmpty()) return versionText.isEmpty() ? kUnknown : versionText;
  if (versionText.isEmpty()) return platformName;
  // For example ("Linux", "6.1") gives "Linux  (6.1)".
  return platformName + QStringLiteral("  (") + versionText + QLatin1Char(')');
}

QString ProcessorText(const QString &cpuInfo) {
  // x86 says "model name"; other architectures name the processor under other keys.
  QString model;
  // Keys are tried in this order and the first non-empty value wins.
  for (const char *key : {"model name", "Processor", "cpu model", "cpu", "Hardware"}) {
    model = cpuInfoValue(cpuInfo, QString::fromLatin1(key));
    if (!model.isEmpty()) break;
  }
  if (model.isEmpty()) return {};
  const QString stepping = cpuInfoValue(cpuInfo, QStringLiteral("stepping"));
  // For example stepping "10" gives "<model>  Rev. 10".
  return stepping.isEmpty() ? model : model + QStringLiteral("  Rev. ") + stepping;
}

std::optional<MemoryInfo> readMemoryInfo(const QString &memInfo) {
  const auto total = memInfoKb(memInfo, QLatin1String("MemTotal"));
  // Rejecting a zero total keeps memoryLoadPercent from dividing by zero.
  if (!total || *total == 0) return std::nullopt;
  MemoryInfo m;
  m.totalKb = *total;
  if (const auto available = memInfoKb(memInfo, QLatin1String("MemAvailable"))) {
    m.availableKb = *available;
  } else {
    // Kernels before 3.14 give no estimate: free memory plus the caches that can be dropped.
    for (const char *key : {"MemFree", "Buffers", "Cached"})
      m.availableKb += memInfoKb(memInfo, QLatin1String(key)).value_or(0);
  }
  // Clamping keeps used = total - available from wrapping below zero.
  m.availableKb = std::min(m.availableKb, m.totalKb);
  return m;
}

QString PhysicalMemoryText(std::uint64_t totalKb, const QLocale &locale) {
  QLocale grouped = locale;
  // Only OmitGroupSeparator is cleared, so 16318480 always shows grouped, such as "16,318,480 KB"
  // in an English locale.
  grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(static_cast<qulonglong>(totalKb)) + QStringLiteral(" KB");
}

int memoryLoadPercent(const MemoryInfo &m) {
  if (m.totalKb == 0) return 0;
  // Total 16000000 and available 4000000 give used 12000000 and 75 %.
  const std::uint64_t used = m.totalKb - std::min(m.availableKb, m.totalKb);
  return static_cast<int>(std::nearbyint(static_cast<double>(used) * 100.0 / static_cast<double>(m.totalKb)));
}

QString MemoryLoadText(int percent) {
  return QString::number(percent) + QStringLiteral(" %");
}

double clockMhz(std::uint64_t ticks, std::int64_t nanoseconds) {
  if (nanoseconds <= 0) return 0.0;
  // ticks * 1000 / ns is ticks per microsecond, that is MHz: 1,500,000,000 ticks over 500,000,000
  // ns give 3000.
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(nanoseconds);
}

QString clockText(double mhz, const QLocale &locale) {
  QLocale plain = locale;
  // The options are replaced outright, so 3000 prints as "3000.00 MHz" without grouping.
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(mhz, 'f', 2) + QStringLiteral(" MHz");
}

std::optional<double> MeasureCpuClock() {
#ifdef TARKOLIN_HAS_TSC
  using namespace std::chrono;
  // This first sleep lies outside the timed interval.
  std::this_thread::sleep_for(milliseconds(10));
  // The steady clock is read outside the two counter reads, so the timed span includes them.
  const auto start = steady_clock::now();
  const std::uint64_t first = __rdtsc();
  std::this_thread::sleep_for(milliseconds(500));
  const std::uint64_t last = __rdtsc();
  const auto end = steady_clock::now();
  return clockMhz(last - first, duration_cast<nanoseconds>(end - start).count());
#else
  return std::nullopt;
#endif
}

}  // namespace about

// TForm136: the about box. Names the program and its maker and tells a few facts about
// the computer: operating system, processor, its clock, physical memory and memory in use.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

#include "platform/forms/form_base.h"

class QLabel;
class QPushButton;

class TForm136 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm136(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();
  void Label6Click();
  void Label18Click();

  // The system-information program that "MS Infó" starts when it is installed there.
  QString systemInfoProgram = QStringLiteral("/usr/bin/hardinfo");

  forms::Lazy<QLabel> Label1{this};   // product name
  forms::Lazy<QLabel> Label6{this};   // e-mail link
  forms::Lazy<QLabel> Label18{this};  // web link
  forms::Lazy<QLabel> Label19{this};  // version
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QLabel> Label7{this};
  forms::Lazy<QLabel> Label8{this};
  forms::Lazy<QLabel> Label9{this};
  forms::Lazy<QLabel> Label10{this};
  forms::Lazy<QLabel> Label11{this};
  forms::Lazy<QLabel> Label12{this};  // operating system
  forms::Lazy<QLabel> Label13{this};  // processor type
  forms::Lazy<QLabel> Label14{this};  // processor speed
  forms::Lazy<QLabel> Label15{this};  // physical memory
  forms::Lazy<QLabel> Label16{this};  // memory in use

 protected:
  void buildControls() override;
  bool eventFilter(QObject *watched, QEvent *e) override;
};

extern TForm136 *Form136;

// The values of the system panel, read from the texts Linux gives (/etc/os-release,
// /proc/cpuinfo, /proc/meminfo) so that each rule can be checked on its own.
namespace about {

// PRETTY_NAME of os-release (quotes removed); the kernel's name when there is none.
QString OsPlatformName(const QString &osRelease, const QString &kernelName);
// The kernel's release.
QString OsVersionText(const QString &kernelRelease);
// The name, two blanks and the release in parentheses.
QString osText(const QString &platformName, const QString &versionText);

// The first processor's model name, and its stepping as the revision where it is given.
QString ProcessorText(const QString &cpuInfo);

struct MemoryInfo {
  std::uint64_t totalKb = 0;
  std::uint64_t availableKb = 0;
};
std::optional<MemoryInfo> readMemoryInfo(const QString &memInfo);
// The total in KB with the locale's thousands separator and " KB".
QString PhysicalMemoryText(std::uint64_t totalKb, const QLocale &locale);
// The share of memory in use, whole percent.
int memoryLoadPercent(const MemoryInfo &m);
QString MemoryLoadText(int percent);

// Clock in MHz from time-stamp counter ticks over an interval of nanoseconds.
double clockMhz(std::uint64_t ticks, std::int64_t nanoseconds);
// Two decimals with the locale's decimal separator and " MHz".
QString clockText(double mhz, const QLocale &locale);
// Counts the time-stamp counter over about half a second; none where there is no counter.
std::optional<double> MeasureCpuClock();

inline const QString kUnknown = QStringLiteral("ismeretlen");
inline const QString kNotMeasurable = QStringLiteral("nem mérhető");

}  // namespace about

// The about box: its system facts read from Linux's own texts, and the box opened from the
// main window's menu under the Hungarian locale.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "app/about_form.h"
#include "app/main_window.h"
#include "kavrik_fixture.h"
#include "platform/shell/maker.h"
#include "qstring_print.h"

namespace {

// The Hungarian group separator as the expected strings spell it: the no-break space U+00A0. With
// it, 2097152 reads "2", NBSP, "097", NBSP, "152".
const QString kNbsp = QString(QChar(0x00A0));

// Sets the process-wide default locale for as long as it lives and puts the earlier one back when
// it is destroyed. This keeps a test's locale from reaching later tests.
class ScopedLocale {
 public:
  explicit ScopedLocale(const QLocale &l) { QLocale::setDefault(l); }
  ~ScopedLocale() { QLocale::setDefault(previous_); }

 private:
  // Default-constructed before the constructor body calls setDefault, so it holds the default
  // locale that was in force before the change.
  QLocale previous_;
};

// ---- the readers ------------------------------------------------------------------------

TEST(AboutValues, OperatingSystemFromOsReleaseOrTheKernel) {
  // In os-release text the PRETTY_NAME value wins, and its surrounding double quotes are dropped.
  const QString debian = QStringLiteral(
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
  EXPECT_EQ(about::OsPlatformName(debian, QStringLiteral("Linux")),
            QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
  // A single-quoted value with backslash-escaped double quotes loses its outer quotes and its
  // escapes, leaving Alpine "edge".
  EXPECT_EQ(
      about::OsPlatformName(QStringLiteral("PRETTY_NAME='Alpine \\\"edge\\\"'\n"), QStringLiteral("Linux")),
      QStringLiteral("Alpine \"edge\""));
  // NAME alone does not count, so without PRETTY_NAME the second argument is the answer.
  EXPECT_EQ(about::OsPlatformName(QStringLiteral("NAME=Valami\n"), QStringLiteral("Linux")),
            QStringLiteral("Linux"));
  // Empty os-release text also falls back to the kernel name.
  EXPECT_EQ(about::OsPlatformName(QString(), QStringLiteral("Linux")), QStringLiteral("Linux"));

  // OsVersionText drops the trailing newline of the kernel release. osText then appends that
  // release in parentheses after two spaces.
  EXPECT_EQ(about::osText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                          about::OsVersionText(QStringLiteral("6.1.0-18-amd64\n"))),
            QStringLiteral("Debian GNU/Linux 12 (bookworm)  (6.1.0-18-amd64)"));
  // With no version, only the name remains, with no parentheses.
  EXPECT_EQ(about::osText(QStringLiteral("Linux"), QString()), QStringLiteral("Linux"));
  // Nothing to show on either side gives kUnknown rather than an empty label.
  EXPECT_EQ(about::osText(QString(), QString()), about::kUnknown);
}

// Only the first "processor" block is read. Its model name gets "  Rev. " plus its stepping, and
// the second block's name and stepping 9 are ignored.
TEST(AboutValues, ProcessorModelAndRevisionOfTheFirstProcessor) {
  const QString x86 = QStringLiteral(
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
      "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\nstepping\t: 7\n\n"
      "processor\t: 1\nmodel name\t: Másik processzor\nstepping\t: 9\n");
  EXPECT_EQ(about::ProcessorText(x86), QStringLiteral("Intel(R) Xeon(R) CPU @ 2.20GHz  Rev. 7"));
  // An ARM-style "Processor" line is taken as the model, and with no stepping no revision is
  // appended.
  const QString arm = QStringLiteral("Processor\t: ARMv7 Processor rev 4 (v7l)\nBogoMIPS\t: 38.40\n");
  EXPECT_EQ(about::ProcessorText(arm), QStringLiteral("ARMv7 Processor rev 4 (v7l)"));
  // When neither key is present the result is an empty string, not kUnknown.
  EXPECT_EQ(about::ProcessorText(QStringLiteral("flags\t: fpu\n")), QString());
}

// Load comes from MemAvailable. Used memory is 2097152 − 1468006 = 629146 kB, which is 30.0000…%
// of the total, so 30.
TEST(AboutValues, MemoryTotalAndLoadFromMeminfo) {
  const QString meminfo = QStringLiteral(
      "MemTotal:        2097152 kB\nMemFree:          100000 kB\nMemAvailable:    1468006 kB\n"
      "Buffers:           50000 kB\nCached:           400000 kB\n");
  const auto m = about::readMemoryInfo(meminfo);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->totalKb, 2097152u);
  EXPECT_EQ(about::memoryLoadPercent(*m), 30);
  // The percentage is followed by a space before the sign.
  EXPECT_EQ(about::MemoryLoadText(30), QStringLiteral("30 %"));

  // Older kernels give no estimate of the available memory.
  const auto old =
      about::readMemoryInfo(QStringLiteral("MemTotal:  1000000 kB\nMemFree:  200000 kB\nBuffers:  50000 "
                                           "kB\nCached:  250000 kB\nSwapCached: 7 kB\n"));
  ASSERT_TRUE(old);
  // Without MemAvailable, free + buffers + cached = 200000 + 50000 + 250000 = 500000 kB counts as
  // available. That is half of 1000000, so the load is 50.
  EXPECT_EQ(about::memoryLoadPercent(*old), 50);

  // Without a MemTotal line there is no result, as with empty input.
  EXPECT_FALSE(about::readMemoryInfo(QStringLiteral("SwapTotal: 0 kB\n")));
  EXPECT_FALSE(about::readMemoryInfo(QString()));
}

// 2 GiB is 2,097,152 KB with the locale's thousands separator; more than 4 GiB still
// counts right.
TEST(AboutValues, PhysicalMemoryHasThousandsSeparators) {
  // The figure is in KB, grouped with the locale's own separator.
  EXPECT_EQ(about::PhysicalMemoryText(2097152, QLocale(QLocale::Hungarian, QLocale::Hungary)),
            QStringLiteral("2") + kNbsp + QStringLiteral("097") + kNbsp + QStringLiteral("152 KB"));
  EXPECT_EQ(about::PhysicalMemoryText(2097152, QLocale(QLocale::German, QLocale::Germany)),
            QStringLiteral("2.097.152 KB"));
  // 67108864 KB is 64 GiB.
  EXPECT_EQ(about::PhysicalMemoryText(67108864, QLocale(QLocale::German, QLocale::Germany)),
            QStringLiteral("67.108.864 KB"));
  // Group separators still appear although the locale is told to omit them, so the digits are
  // grouped regardless of the locale's number options.
  QLocale plain(QLocale::German, QLocale::Germany);
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  EXPECT_EQ(about::PhysicalMemoryText(2097152, plain), QStringLiteral("2.097.152 KB"));
}

TEST(AboutValues, ClockInMegahertzWithTwoDecimals) {
  // MHz is ticks × 1000 / nanoseconds: 1.5e9 × 1000 / 5e8 = 3000.
  EXPECT_DOUBLE_EQ(about::clockMhz(1'500'000'000ULL, 500'000'000), 3000.0);
  // Beyond 32 bits of ticks: a 9 GHz count over half a second.
  EXPECT_DOUBLE_EQ(about::clockMhz(4'500'000'000ULL, 500'000'000), 9000.0);
  // Zero elapsed time yields 0 rather than a division by zero.
  EXPECT_DOUBLE_EQ(about::clockMhz(1000, 0), 0.0);
  const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
  // Rounded to two decimals with the Hungarian decimal comma, and four digits get no group
  // separator.
  EXPECT_EQ(about::clockText(2893.456, hu), QStringLiteral("2893,46 MHz"));
  EXPECT_EQ(about::clockText(3000.0, hu), QStringLiteral("3000,00 MHz"));
}

// ---- the box ------------------------------------------------------------------------------

class AboutBoxTest : public KavrikTest {
 protected:
  // Opens the box from the menu; `inspect` runs while it is shown, then it is closed with
  // its "Befejezés" button.
  void openAndInspect(const std::function<void(TForm136 &)> &inspect) {
    // The menu command shows the box modally, so trigger() returns only after the box has closed.
    // This timer fires inside that modal loop, does the inspection and closes the box; `seen`
    // proves that it ran.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *box = qobject_cast<TForm136 *>(QApplication::activeModalWidget());
      // Keep polling until the box is both the active modal widget and on screen.
      if (!box || !box->isVisible()) return;
      poll.stop();
      seen = true;
      inspect(*box);
      // Clicking the close button ends the modal loop, which lets trigger() below return.
      QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
    });
    poll.start();
    QAction *a = action("Nvjegy1");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_TRUE(seen);
    // After trigger() returns, the box must be hidden again.
    EXPECT_FALSE(Form136->isVisible());
  }
};

TEST_F(AboutBoxTest, ShowsTheComputersFactsInHungarianFormats) {
  ScopedLocale hungarian(QLocale(QLocale::Hungarian, QLocale::Hungary));
  // Points the system-information button at a file that does not exist, which is why BitBtn2 is
  // expected to be disabled below.
  Form136->systemInfoProgram = file(QStringLiteral("nincs-ilyen"));
  openAndInspect([&](TForm136 &box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral(" Bemutatkozás:"));
    // The box has a fixed size in pixels.
    EXPECT_EQ(box.size(), QSize(297, 462));
    EXPECT_EQ(box.Label7->text(), QStringLiteral("Operációs rendszer:"));
    EXPECT_EQ(box.Label11->text(), QStringLiteral("Memória használatban:"));
    EXPECT_EQ(box.Label19->text(), QStringLiteral("V2.1.0.0"));
    // The maker, with the same web address as the main window's link and every report's footer.
    EXPECT_EQ(box.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Készítette: Orvanta"));
    EXPECT_EQ(box.Label18->text(), QStringLiteral("Internet: https://www.tarkolin.example"));
    // The main window's link shows the same web address the box does.
    EXPECT_EQ(Form1->Label1->text(), shell::kMaker.web);
    EXPECT_FALSE(box.Label12->text().isEmpty());
    // These values come from the readers above applied to the running machine, so only their being
    // present, or known, is checked.
    EXPECT_NE(box.Label12->text(), about::kUnknown);
    EXPECT_FALSE(box.Label13->text().isEmpty());
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d\\d MHz$")).match(box.Label14->text()).hasMatch())
        << box.Label14->text().toStdString();
#else
    EXPECT_EQ(box.Label14->text(), about::kNotMeasurable);
#endif
    // Physical memory is grouped in threes with no-break spaces, under the Hungarian default set
    // by ScopedLocale.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\x{00A0}\\d{3})* KB$"))
                    .match(box.Label15->text())
                    .hasMatch())
        << box.Label15->text().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3} %$")).match(box.Label16->text()).hasMatch())
        << box.Label16->text().toStdString();
    EXPECT_FALSE(box.BitBtn2->isEnabled());
  });
}

// An existing program file enables BitBtn2. That button starts the program with no arguments, and
// the two labels open the mail address and the web address through the launcher, in the order
// clicked.
TEST_F(AboutBoxTest, SystemInformationAndLinksStartThroughTheLauncher) {
  const QString tool = file(QStringLiteral("rendszerinfo"));
  writeProgram(tool);
  Form136->systemInfoProgram = tool;
  openAndInspect([&](TForm136 &box) {
    ASSERT_TRUE(box.BitBtn2->isEnabled());
    QTest::mouseClick(box.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(box.Label6, Qt::LeftButton);
    QTest::mouseClick(box.Label18, Qt::LeftButton);
  });
  // Only the button starts a process; the labels show up in `opened`, not in `started`.
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0].program, tool);
  EXPECT_TRUE(launcher_.started[0].args.isEmpty());
  EXPECT_EQ(launcher_.opened,
            QStringList({QStringLiteral("mailto:") + shell::kMaker.email, shell::kMaker.web}));
}

}  // namespace

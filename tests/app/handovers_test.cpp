// The hand-overs of the main window: the slideshow, the help document, the law texts and
// the updater, run from the menu and the toolbar as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "app/handovers.h"
#include "books/law_text_form.h"
#include "kavrik_fixture.h"
#include "launch_token.h"
#include "qstring_print.h"

namespace {

using forms::MessageKind;

// Caption of every failure message in these hand-overs.
const QString kErrorCaption = QStringLiteral("Hiba történt:");

class HandoverTest : public KavrikTest {
 protected:
  // Fails if the menu entry is missing or disabled instead of silently doing nothing.
  void run(const char *entry) {
    QAction *a = action(entry);
    ASSERT_NE(a, nullptr) << entry;
    ASSERT_TRUE(a->isEnabled()) << entry;
    a->trigger();
  }
  // Exactly one message, an Ok box with the given text and caption.
  void expectOnlyMessage(const QString &text, const QString &caption) {
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().kind, MessageKind::Ok);
    EXPECT_EQ(messages_.last().text, text);
    EXPECT_EQ(messages_.last().caption, caption);
  }
  // Another folder made current, as a file dialog elsewhere may leave it.
  void wanderOff() { ASSERT_TRUE(QDir::setCurrent(dir_.path())); }
};

// ---- slideshow ---------------------------------------------------------------------------

// The program folder "…/Horgász napló 2" has a blank: veltrin gets it as one argument.
TEST_F(HandoverTest, SlideshowGetsTheFolderAndTheTokenAsTwoArguments) {
  // The program is found in the program folder even though another folder is current.
  writeProgram(file(QStringLiteral("veltrin")));
  wanderOff();
  run("Veltrin1");
  EXPECT_EQ(messages_.count(), 0u);
  ASSERT_EQ(launcher_.started.size(), 1u);
  const auto &s = launcher_.started[0];
  EXPECT_EQ(s.program, folder_ + QStringLiteral("/veltrin"));
  ASSERT_EQ(s.args.size(), 2);
  // The photo-copy folder path contains a blank and still arrives as one argument.
  EXPECT_EQ(s.args[0], folder_ + QStringLiteral("/Fotopcsh"));
  EXPECT_TRUE(s.args[0].contains(QLatin1Char(' ')));
  // The launch token is the second argument and is 13 characters long.
  EXPECT_EQ(s.args[1], QString::fromLatin1(tarkolin::kLaunchToken));
  EXPECT_EQ(s.args[1].size(), 13);
  // The slideshow runs with the program folder as its working folder.
  EXPECT_EQ(s.workingDir, folder_);
  EXPECT_TRUE(launcher_.opened.isEmpty());
}

TEST_F(HandoverTest, SlideshowThatCannotStartSaysSo) {
  struct Case {
    const char *what;
    bool installed;
    bool starts;
  };
  // In the "missing" case the program file does not exist, so nothing is started. In the "refused"
  // case the file exists but the launcher's start reports failure.
  for (const Case &c : {Case{"missing", false, true}, Case{"refused", true, false}}) {
    SCOPED_TRACE(c.what);
    if (c.installed) writeProgram(file(QStringLiteral("veltrin")));
    // The recording launcher returns this from its start call.
    launcher_.result = c.starts;
    messages_.clear();
    run("Veltrin1");
    expectOnlyMessage(QStringLiteral("A Veltrin nem indítható el !!!"), kErrorCaption);
  }
  // The count is one because only the installed case reached the launcher.
  EXPECT_EQ(launcher_.started.size(), 1u);  // only the installed one was tried
}

// ---- help --------------------------------------------------------------------------------

TEST_F(HandoverTest, HelpOpensTheProgramFoldersDocumentFromMenuAndToolbar) {
  // The menu entry and the toolbar button each open the same document, by its full path in the
  // program folder.
  writeFile(file(QStringLiteral("Leírás.pdf")), "%PDF-1.4");
  wanderOff();
  run("Segtsg1");
  auto *button = Form1->findChild<QToolButton *>(QStringLiteral("SpeedButton19"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_EQ(launcher_.opened,
            QStringList({folder_ + QStringLiteral("/Leírás.pdf"), folder_ + QStringLiteral("/Leírás.pdf")}));
}

// A missing document gives the message without opening anything. After that, a present document
// that the desktop cannot open (result false) gives the same message.
TEST_F(HandoverTest, HelpWithoutDocumentOrReaderSaysSo) {
  const QString text =
      QStringLiteral("Leírás.pdf állomány nem található vagy nincs telepítve Acrobat olvasó program !!!");
  run("Segtsg1");
  expectOnlyMessage(text, kErrorCaption);
  EXPECT_TRUE(launcher_.opened.isEmpty());

  writeFile(file(QStringLiteral("Leírás.pdf")), "%PDF-1.4");
  launcher_.result = false;  // no program opens PDF files
  messages_.clear();
  run("Segtsg1");
  expectOnlyMessage(text, kErrorCaption);
}

// A program folder laid out by cmake --install holds the guide that the build made; both
// help commands hand exactly that file to the desktop.
class InstalledHelpTest : public HandoverTest {
 protected:
  // Installs the build's "help" component into the program folder before the test, allowing up to
  // 60 seconds. Merged channels put cmake's error output into the failure text.
  void prepareFolder() override {
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(TARKOLIN_CMAKE,
                {"--install", TARKOLIN_BINARY_DIR, "--component", "help", "--prefix", folder_});
    ASSERT_TRUE(cmake.waitForFinished(60000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
  }
};

TEST_F(InstalledHelpTest, HelpOpensTheInstalledGuide) {
  const QString guide = file(QStringLiteral("Leírás.pdf"));
  QFile installed(guide), built(QString::fromUtf8(TARKOLIN_HELP_PDF));
  ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  // The installed guide is byte for byte the one the build produced.
  EXPECT_TRUE(installed.readAll() == built.readAll());

  wanderOff();
  run("Segtsg1");
  auto *button = Form1->findChild<QToolButton *>(QStringLiteral("SpeedButton19"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(messages_.count(), 0u);
  // Both commands open the installed guide itself, by its full path.
  EXPECT_EQ(launcher_.opened, QStringList({guide, guide}));
}

// ---- law texts ---------------------------------------------------------------------------

// The law files do not ship: each command names its missing file, after making the program
// folder current.
TEST_F(HandoverTest, LawTextsNameTheirMissingFile) {
  // Each command's expected missing file and the letter it leaves in v_jogsz. The second command
  // looks for 2003CII.txt.
  const struct {
    const char *entry;
    const char *message;
    const char *which;
  } cases[] = {{"N1997viXLItrvnyHATLYTALAN1", "Nem található az adatfájl (1997XLI.txt) !!!", "A"},
               {"N2013viCYItrvny1", "Nem található az adatfájl (2003CII.txt) !!!", "B"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.entry);
    wanderOff();
    messages_.clear();
    run(c.entry);
    expectOnlyMessage(QString::fromUtf8(c.message), QStringLiteral("Figyelem:"));
    EXPECT_EQ(Form1->v_jogsz, QString::fromLatin1(c.which));
    // The command leaves the program folder current, and the viewer is never shown.
    EXPECT_EQ(QDir::current().canonicalPath(), folder_);
    EXPECT_FALSE(Form200->isVisible());
  }
}

// With its file in the program folder, each command shows that law in the viewer.
TEST_F(HandoverTest, LawTextsShowTheirFileInTheViewer) {
  // The first file is single-byte text with CRLF line ends. The second is UTF-8 after a byte-order
  // mark.
  writeFile(file(QStringLiteral("1997XLI.txt")), "A hal\xE1szatr\xF3l\r\n\xD5sszel is.\r\n");
  writeFile(file(QStringLiteral("2003CII.txt")),
            QByteArray("\xEF\xBB\xBF") + QStringLiteral("A hal védelméről").toUtf8());
  const struct {
    const char *entry;
    const char *caption;
    const char *text;
    const char *lines;
  } cases[] = {{"N1997viXLItrvnyHATLYTALAN1", "1997. évi XLI. törvény a halászatról és a horgászatról:",
                "A halászatról\nŐsszel is.\n", "2"},
               {"N2013viCYItrvny1",
                "2013. évi CII. törvény a halgazdálkodásról és a hal védelméről:", "A hal védelméről", "1"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.entry);
    wanderOff();
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // The viewer is modal, so its content is checked from inside its modal loop, which the button
    // click then closes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (QApplication::activeModalWidget() != Form200) return;
      poll.stop();
      seen = true;
      EXPECT_EQ(Form200->windowTitle(), QString::fromUtf8(c.caption));
      // CRLF becomes a plain newline, and the byte-order mark does not appear in the text.
      EXPECT_EQ(Form200->RichEdit1->toPlainText(), QString::fromUtf8(c.text));
      // Label2 shows the number of lines: 2 for the first file, 1 for the second.
      EXPECT_EQ(Form200->Label2->text(), QString::fromLatin1(c.lines));
      QTest::mouseClick(Form200->BitBtn1, Qt::LeftButton);
    });
    poll.start();
    run(c.entry);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(Form200->isVisible());
  }
  EXPECT_EQ(messages_.count(), 0u);
}

// ---- update ------------------------------------------------------------------------------

TEST_F(HandoverTest, UpdateWritesTheFileStartsTheUpdaterAndEndsWithTablesClosed) {
  writeProgram(file(QStringLiteral("Update")));
  wanderOff();
  run("Frissts1");
  EXPECT_EQ(messages_.count(), 0u);
  // update.nfo is written in the program folder, not in the folder made current, and has 11 CRLF
  // line ends.
  QFile info(file(QStringLiteral("update.nfo")));
  ASSERT_TRUE(info.open(QIODevice::ReadOnly));
  EXPECT_EQ(info.readAll().count("\r\n"), 11);
  EXPECT_FALSE(QFileInfo::exists(QDir(dir_.path()).filePath(QStringLiteral("update.nfo"))));
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0].program, folder_ + QStringLiteral("/Update"));
  // The updater gets the bare file name, which resolves because its working folder is the program
  // folder.
  EXPECT_EQ(launcher_.started[0].args, QStringList{QStringLiteral("update.nfo")});
  EXPECT_EQ(launcher_.started[0].workingDir, folder_);
  // After the hand-over the program ends, with the database and every table closed.
  EXPECT_TRUE(Form1->terminated());
  EXPECT_FALSE(DataModule2->TdbDatabase1->isOpen());
  for (storage::Table *t : DataModule2->tables()) EXPECT_FALSE(t->isActive()) << t->tableName().toStdString();
}

// Each way the hand-over cannot happen is said, and the program keeps running.
TEST_F(HandoverTest, UpdateThatCannotHandOverSaysSoAndKeepsRunning) {
  const QString noFolder = QStringLiteral("Program könyvtár nem állítható be !!!");
  struct Case {
    const char *what;
    std::function<void(HandoverTest &)> arrange;
    QString message;
    bool fileWritten;
  };
  // The Config table's first row holds the program folder in field B.
  auto setStoredFolder = [](const QString &value) {
    storage::Table &config = table("Config");
    config.first();
    config.edit();
    config.fieldByName(QStringLiteral("B")).setAsString(value);
    config.post();
  };
  const Case cases[] = {
      {"no stored folder",
       [](HandoverTest &) {
         storage::Table &config = table("Config");
         while (!config.isEmpty()) {
           config.first();
           config.deleteRecord();
         }
       },
       noFolder, false},
      {"stored folder gone", [&](HandoverTest &) { setStoredFolder(file(QStringLiteral("eltűnt"))); },
       noFolder, false},
      {"file cannot be written",
       [&](HandoverTest &) { QDir().mkpath(file(QStringLiteral("update.nfo/foglalt"))); },
       QStringLiteral("Nem írható az update.nfo állomány (%1) !!!")
           .arg(folder_ + QStringLiteral("/update.nfo")),
       false},
      {"no updater", [](HandoverTest &) {}, QStringLiteral("Az Update program nem indítható el !!!"), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    c.arrange(*this);
    run("Frissts1");
    expectOnlyMessage(c.message, kErrorCaption);
    // update.nfo exists only in the case where writing succeeded before the start failed.
    EXPECT_EQ(QFileInfo(file(QStringLiteral("update.nfo"))).isFile(), c.fileWritten);
    EXPECT_FALSE(Form1->terminated());
    EXPECT_TRUE(DataModule2->TdbDatabase1->isOpen());
    EXPECT_TRUE(launcher_.started.empty());
    // Back to a sound state for the next case.
    QFile::remove(file(QStringLiteral("update.nfo")));
    QDir(file(QStringLiteral("update.nfo"))).removeRecursively();
    storage::Table &config = table("Config");
    // Restores the Config row (A = PRDIR, B = the program folder), whether it was deleted or
    // changed.
    if (config.isEmpty())
      addRecord(config, {{QStringLiteral("A"), QStringLiteral("PRDIR")}, {QStringLiteral("B"), folder_}});
    else
      setStoredFolder(folder_);
  }
}

}  // namespace

// The hand-overs of the main window: the slideshow, the help document, the law texts and
// the updater, run from the menu and the toolbar as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QToolButton>

#include <functional>

#include "app/handovers.h"
#include "kavrik_fixture.h"
#include "launch_token.h"
#include "qstring_print.h"

namespace {

using forms::MessageKind;

const QString kErrorCaption = QStringLiteral("Hiba történt:");

class HandoverTest : public KavrikTest {
 protected:
  void run(const char *entry) {
    QAction *a = action(entry);
    ASSERT_NE(a, nullptr) << entry;
    ASSERT_TRUE(a->isEnabled()) << entry;
    a->trigger();
  }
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
  writeProgram(file(QStringLiteral("veltrin")));
  wanderOff();
  run("Veltrin1");
  EXPECT_EQ(messages_.count(), 0u);
  ASSERT_EQ(launcher_.started.size(), 1u);
  const auto &s = launcher_.started[0];
  EXPECT_EQ(s.program, folder_ + QStringLiteral("/veltrin"));
  ASSERT_EQ(s.args.size(), 2);
  EXPECT_EQ(s.args[0], folder_ + QStringLiteral("/Fotopcsh"));
  EXPECT_TRUE(s.args[0].contains(QLatin1Char(' ')));
  EXPECT_EQ(s.args[1], QString::fromLatin1(tarkolin::kLaunchToken));
  EXPECT_EQ(s.args[1].size(), 13);
  EXPECT_EQ(s.workingDir, folder_);
  EXPECT_TRUE(launcher_.opened.isEmpty());
}

TEST_F(HandoverTest, SlideshowThatCannotStartSaysSo) {
  struct Case {
    const char *what;
    bool installed;
    bool starts;
  };
  for (const Case &c : {Case{"missing", false, true}, Case{"refused", true, false}}) {
    SCOPED_TRACE(c.what);
    if (c.installed) writeProgram(file(QStringLiteral("veltrin")));
    launcher_.result = c.starts;
    messages_.clear();
    run("Veltrin1");
    expectOnlyMessage(QStringLiteral("A Veltrin nem indítható el !!!"), kErrorCaption);
  }
  EXPECT_EQ(launcher_.started.size(), 1u);  // only the installed one was tried
}

// ---- help --------------------------------------------------------------------------------

TEST_F(HandoverTest, HelpOpensTheProgramFoldersDocumentFromMenuAndToolbar) {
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

// ---- law texts ---------------------------------------------------------------------------

// The law-text window is not built yet: the commands stay disabled, and their handlers
// name the missing file.
TEST_F(HandoverTest, LawTextsNameTheirMissingFile) {
  EXPECT_FALSE(action("N1997viXLItrvnyHATLYTALAN1")->isEnabled());
  EXPECT_FALSE(action("N2013viCYItrvny1")->isEnabled());
  Form1->N1997viXLItrvnyHATLYTALAN1Click();
  expectOnlyMessage(QStringLiteral("Nem található az adatfájl (1997XLI.txt) !!!"),
                    QStringLiteral("Figyelem:"));
  EXPECT_EQ(Form1->v_jogsz, QStringLiteral("A"));
  messages_.clear();
  Form1->N2013viCYItrvny1Click();
  expectOnlyMessage(QStringLiteral("Nem található az adatfájl (2003CII.txt) !!!"),
                    QStringLiteral("Figyelem:"));
  EXPECT_EQ(Form1->v_jogsz, QStringLiteral("B"));
}

TEST(LawTextFile, NamesTheFileOfEachLaw) {
  EXPECT_EQ(app::LawTextFile(QStringLiteral("A")), QStringLiteral("1997XLI.txt"));
  EXPECT_EQ(app::LawTextFile(QStringLiteral("B")), QStringLiteral("2003CII.txt"));
  EXPECT_EQ(app::LawTextFile(QString()), QString());
}

// ---- update ------------------------------------------------------------------------------

TEST_F(HandoverTest, UpdateWritesTheFileStartsTheUpdaterAndEndsWithTablesClosed) {
  writeProgram(file(QStringLiteral("Update")));
  wanderOff();
  run("Frissts1");
  EXPECT_EQ(messages_.count(), 0u);
  QFile info(file(QStringLiteral("update.nfo")));
  ASSERT_TRUE(info.open(QIODevice::ReadOnly));
  EXPECT_EQ(info.readAll().count("\r\n"), 11);
  EXPECT_FALSE(QFileInfo::exists(QDir(dir_.path()).filePath(QStringLiteral("update.nfo"))));
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0].program, folder_ + QStringLiteral("/Update"));
  EXPECT_EQ(launcher_.started[0].args, QStringList{QStringLiteral("update.nfo")});
  EXPECT_EQ(launcher_.started[0].workingDir, folder_);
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
    EXPECT_EQ(QFileInfo(file(QStringLiteral("update.nfo"))).isFile(), c.fileWritten);
    EXPECT_FALSE(Form1->terminated());
    EXPECT_TRUE(DataModule2->TdbDatabase1->isOpen());
    EXPECT_TRUE(launcher_.started.empty());
    // Back to a sound state for the next case.
    QFile::remove(file(QStringLiteral("update.nfo")));
    QDir(file(QStringLiteral("update.nfo"))).removeRecursively();
    storage::Table &config = table("Config");
    if (config.isEmpty())
      addRecord(config, {{QStringLiteral("A"), QStringLiteral("PRDIR")}, {QStringLiteral("B"), folder_}});
    else
      setStoredFolder(folder_);
  }
}

}  // namespace

// The export form pattern, driven as a user: the reset, the file choice, the overwrite
// question, the progress and the files left as they were when a writer cannot finish.
#include "export_fixture.h"

#include "queries/export_files.h"

#include <QGroupBox>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "platform/shell/seams.h"

namespace {

class ExportForm : public ExportWindows {};

TEST_F(ExportForm, EveryWindowShowsItsCaptionAndTheResetState) {
  const char *captions[] = {"Élőhely adatok exportálása:",     "Hal adatok exportálása:",
                            "Horgászhely adatok exportálása:", "Horgász módszer adatok exportálása:",
                            "Felszerelés adatok exportálása:", "Etetőanyag adatok exportálása:",
                            "Csali adatok exportálása:",       "Fogás eredmény adatok exportálása:"};
  addRow(*dm->tbl_T_Csali, {{"NEV", "Giliszta"}});
  int i = 0;
  for (queries::ExportForm *f : forms()) {
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(captions[i])) << i;
    EXPECT_EQ(f->objectName(), QStringLiteral("Form%1").arg(37 + i));
    whileShowing(f, [&] {
      EXPECT_EQ(f->size(), QSize(480, 330));
      EXPECT_EQ(f->Label3->text(), "Kikapcsolva.");
      const bool filled = f == Form43;
      EXPECT_EQ(f->Label4->text(), filled ? "1" : "0");
      EXPECT_EQ(f->Label8->text(), "Nem megadott.");
      EXPECT_EQ(f->Label7->text(), "Nem megadott.");
      EXPECT_EQ(f->Label10->text(), "0");
      EXPECT_EQ(f->Label12->text(), "0 %");
      EXPECT_FALSE(f->BitBtn2->isEnabled());
      // An empty table leaves nothing to do but close.
      EXPECT_EQ(f->SpeedButton1->isEnabled(), filled);
      EXPECT_EQ(f->BitBtn3->isEnabled(), filled);
      EXPECT_GE(f->ProgressBar1->maximum(), 1);
    });
    ++i;
  }
}

TEST_F(ExportForm, TheFilterStateAndCountFollowTheTable) {
  for (const char *n : {"Bot", "Orsó", "Zsinór"}) addRow(*dm->tbl_T_Felsz, {{"NEV", n}});
  dm->tbl_T_Felsz->setFilter(QStringLiteral("NEV <> 'Orsó'"));
  dm->tbl_T_Felsz->setFiltered(true);
  whileShowing(Form41, [&] {
    EXPECT_EQ(Form41->Label3->text(), "Bekapcsolva.");
    EXPECT_EQ(Form41->Label4->text(), "2");
  });
  dm->tbl_T_Felsz->setFiltered(false);
  whileShowing(Form41, [&] { EXPECT_EQ(Form41->Label4->text(), "3"); });
}

// The file choice as a user makes it, one step after another on one window: the dialog's
// answer (a name and filter index, or a cancel) and what the labels then show.
TEST_F(ExportForm, FileChoiceRules) {
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", "Úszós"}});
  struct Step {
    const char *name;  // nullptr: cancel
    int filterIndex;
    const char *label8;
    const char *label7;
    bool start;
  };
  const QString dir = out(QString());
  const Step steps[] = {
      {nullptr, 2, "Nem megadott.", "TEXT állomány.", false},  // first cancel: the filter's type
      {nullptr, 1, "Nem megadott.", "CSV állomány.", false},
      {"módszer", 1, "módszer.csv", "CSV állomány.", true},
      {nullptr, 2, "módszer.csv", "CSV állomány.", true},  // a later cancel keeps the file
      {"módszer.TXT", 1, "módszer.TXT", "TEXT állomány.", true},
      {"módszer.Csv", 2, "módszer.Csv", "CSV állomány.", true},
      {"módszer.dat", 1, "módszer.dat", "CSV állomány.", true},
      {"módszer.dat", 2, "módszer.dat", "TEXT állomány.", true},
      {"módszer", 2, "módszer.txt", "TEXT állomány.", true},
      {"mappa.v2/módszer", 1, "mappa.v2/módszer.csv", "CSV állomány.", true},
  };
  whileShowing(Form40, [&] {
    int i = 0;
    for (const Step &s : steps) {
      const int before = static_cast<int>(dialogs.requests.size());
      if (s.name) {
        dialogs.choose(dir + QString::fromUtf8(s.name), s.filterIndex);
      } else {
        Form40->SaveDialog1.filterIndex = s.filterIndex;
        dialogs.cancel();
      }
      click(Form40->SpeedButton1);
      ASSERT_EQ(static_cast<int>(dialogs.requests.size()), before + 1);
      // The dialog starts with no name and asks no overwrite question of its own.
      EXPECT_EQ(dialogs.requests.back().fileName, QString());
      EXPECT_FALSE(dialogs.requests.back().confirmOverwrite);
      const QString expected = QString::fromUtf8(s.label8);
      EXPECT_EQ(Form40->Label8->text(), expected == "Nem megadott." ? expected : dir + expected) << i;
      EXPECT_EQ(Form40->Label7->text(), QString::fromUtf8(s.label7)) << i;
      EXPECT_EQ(Form40->BitBtn2->isEnabled(), s.start) << i;
      ++i;
    }
    // The reset forgets the file but not the dialog's filter and folder.
    click(Form40->BitBtn3);
    EXPECT_EQ(Form40->Label8->text(), "Nem megadott.");
    EXPECT_FALSE(Form40->BitBtn2->isEnabled());
    EXPECT_EQ(Form40->SaveDialog1.filterIndex, 1);
    EXPECT_EQ(Form40->SaveDialog1.folder, dir + "mappa.v2");
  });
  EXPECT_EQ(dialogs.unusedAnswers(), 0u);
  EXPECT_EQ(messages.count(), 0u);
}

// Of 8 rows the first shows 12 % and the third 38 %: the labels are read each time the
// writer moves to the next row.
TEST_F(ExportForm, ProgressAfterEachRow) {
  for (int i = 1; i <= 8; ++i) addRow(*dm->tbl_T_Elohely, {{"NEV", QStringLiteral("Élőhely %1").arg(i)}});
  QStringList seen;
  QMetaObject::Connection c;
  whileShowing(Form37, [&] {
    c = QObject::connect(dm->tbl_T_Elohely, &storage::DataSet::scrolled, [&] {
      seen << Form37->Label10->text() + "|" + Form37->Label12->text() + "|" +
                  QString::number(Form37->ProgressBar1->value());
    });
    exportTo(Form37, out("elohely.csv"));
    QObject::disconnect(c);
    EXPECT_EQ(Form37->Label10->text(), "8");
    EXPECT_EQ(Form37->Label12->text(), "100 %");
    EXPECT_EQ(Form37->ProgressBar1->maximum(), 8);
    EXPECT_EQ(Form37->ProgressBar1->value(), 8);
    EXPECT_TRUE(Form37->BitBtn2->isEnabled());  // a second start writes the file again
  });
  ASSERT_GE(seen.size(), 4);
  EXPECT_EQ(seen.at(1), "1|12 %|1");
  EXPECT_EQ(seen.at(2), "2|25 %|2");
  EXPECT_EQ(seen.at(3), "3|38 %|3");
}

class OldSet : public ExportForm {
 protected:
  void SetUp() override {
    ExportForm::SetUp();
    addRow(*dm->tbl_F, {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}});
    for (const char *suffix :
         {".csv", "_Hmodsz.csv", "_Felsz.csv", "_Eanyag.csv", "_Csali.csv", "_Halak.csv", "_Halak_Ossz.csv"})
      writeBytes(out(QStringLiteral("naplo") + suffix), QByteArray("old ") + suffix);
  }
  // Every old file of the set is as it was, but for `gone` (a name now taken by a folder).
  void expectOldSet(const char *gone = nullptr) {
    for (const char *suffix :
         {".csv", "_Hmodsz.csv", "_Felsz.csv", "_Eanyag.csv", "_Csali.csv", "_Halak.csv", "_Halak_Ossz.csv"})
      if (!gone || qstrcmp(suffix, gone) != 0)
        EXPECT_EQ(bytes(out(QStringLiteral("naplo") + suffix)), QByteArray("old ") + suffix) << suffix;
    EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files).size(), gone ? 6 : 7)
        << "no temporary file is left";
  }
  // Once the set is being written (the overwrite question answered), the main file's name is
  // taken by a folder, so that it cannot replace the old one at the end.
  QMetaObject::Connection takeTheMainFileWhileWriting() {
    return QObject::connect(dm->tbl_F, &storage::DataSet::scrolled, [this] {
      if (mainFileTaken || !Form44->isVisible() || messages.count() == 0) return;
      mainFileTaken = QFile::remove(out("naplo.csv")) && QDir().mkpath(out("naplo.csv"));
      writeBytes(out("naplo.csv/x"), "x");
    });
  }
  bool mainFileTaken = false;
};

TEST_F(OldSet, NoToTheOverwriteQuestionWritesNothing) {
  whileShowing(Form44, [&] {
    messages.answerNo();
    exportTo(Form44, out("naplo.csv"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().kind, forms::MessageKind::YesNo);
    EXPECT_EQ(messages.last().text, "A megadott állománynév már létezik !  Felülírható?");
    EXPECT_EQ(messages.last().caption, "Felülírás:");
    EXPECT_EQ(Form44->Label10->text(), "0");
    EXPECT_EQ(Form44->Label12->text(), "0 %");
  });
  expectOldSet();
}

// A companion that cannot be written (its name is taken by a folder) stops the export
// before any file is replaced; the message names it.
TEST_F(OldSet, AnUnwritableCompanionLeavesTheOldSet) {
  ASSERT_TRUE(QFile::remove(out("naplo_Csali.csv")));
  ASSERT_TRUE(QDir().mkpath(out("naplo_Csali.csv")));
  writeBytes(out("naplo_Csali.csv/x"), "x");
  whileShowing(Form44, [&] {
    messages.answerYes();
    exportTo(Form44, out("naplo.csv"));
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text,
              "Az állomány nem hozható létre vagy nem írható: " + out("naplo_Csali.csv") + " !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(Form44->Label10->text(), "0");
  });
  expectOldSet("_Csali.csv");
}

// The set is written but the main file cannot replace its old one at the end (its name was
// taken by a folder meanwhile): the message, the labels say that nothing was exported, and
// the old companions stay as they were.
TEST_F(OldSet, AWriteThatFailsAtTheEndSaysSoInTheLabelsAndLeavesTheOldSet) {
  const QMetaObject::Connection c = takeTheMainFileWhileWriting();
  whileShowing(Form44, [&] {
    messages.answerYes();
    exportTo(Form44, out("naplo.csv"));
    ASSERT_TRUE(mainFileTaken);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text,
              "Az állomány nem hozható létre vagy nem írható: " + out("naplo.csv") + " !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(Form44->Label10->text(), "0");
    EXPECT_EQ(Form44->Label12->text(), "Sikertelen");
    EXPECT_EQ(Form44->ProgressBar1->value(), 0);
    const QString shot = qEnvironmentVariable("TARKOLIN_SCREENSHOTS");
    if (!shot.isEmpty()) Form44->grab().save(shot + "/Form44-failed.png");
    // A second start after the folder is gone writes the set.
    ASSERT_TRUE(QDir(out("naplo.csv")).removeRecursively());
    messages.clear();
    click(Form44->BitBtn2);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(Form44->Label10->text(), "1");
    EXPECT_EQ(Form44->Label12->text(), "100 %");
  });
  QObject::disconnect(c);
}

TEST_F(OldSet, AFailedWriteLeavesEveryOldCompanion) {
  const QMetaObject::Connection c = takeTheMainFileWhileWriting();
  whileShowing(Form44, [&] {
    messages.answerYes();
    exportTo(Form44, out("naplo.csv"));
  });
  QObject::disconnect(c);
  ASSERT_TRUE(mainFileTaken);
  expectOldSet(".csv");
}

// A disk that fills up: the first writes go through, then every write (or the sync at the
// end) finds no room.
class FullDisk : public queries::ExportDisk {
 public:
  FullDisk(int writesLeft, bool syncFails) : writesLeft_(writesLeft), syncFails_(syncFails) {}
  int write(int fd, const char *data, qint64 size) override {
    if (writesLeft_ == 0) return ENOSPC;
    --writesLeft_;
    return ExportDisk::write(fd, data, size);
  }
  int sync(int fd) override { return syncFails_ ? ENOSPC : ExportDisk::sync(fd); }

 private:
  int writesLeft_;
  bool syncFails_;
};
using ScopedExportDisk = shell::ScopedSeam<queries::ExportDisk, queries::setExportDisk>;

// The disk fills while a companion is written (each file of this small set is written at
// once), or only the sync at the end finds it full: the message says so and names the file
// the user chose, never the companion; nothing of the old set is replaced.
TEST_F(OldSet, AFullDiskIsNamedWithTheChosenFileAndLeavesTheOldSet) {
  struct Case {
    const char *what;
    int writesLeft;
    bool syncFails;
  };
  const Case cases[] = {
      {"full at the tackle companion", 2, false},
      {"full at the main file", 0, false},
      {"full only when synced", 7, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FullDisk disk(c.writesLeft, c.syncFails);
    ScopedExportDisk installed(disk);
    messages.clear();
    whileShowing(Form44, [&] {
      messages.answerYes();
      exportTo(Form44, out("naplo.csv"));
      ASSERT_EQ(messages.count(), 2u);
      EXPECT_EQ(messages.last().text, "Az állomány nem hozható létre vagy nem írható: " + out("naplo.csv") +
                                          " !!!\nA lemez megtelt: nincs elég hely az exportált adatoknak.");
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
      EXPECT_EQ(Form44->Label10->text(), "0");
      EXPECT_EQ(Form44->Label12->text(), "Sikertelen");
    });
    expectOldSet();
  }
}

// The text report is one file: a full disk names it.
TEST_F(ExportForm, AFullDiskStopsATextReport) {
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", "Úszós"}});
  FullDisk disk(0, false);
  ScopedExportDisk installed(disk);
  whileShowing(Form40, [&] {
    exportTo(Form40, out("modszer.txt"), 2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Az állomány nem hozható létre vagy nem írható: " + out("modszer.txt") +
                                        " !!!\nA lemez megtelt: nincs elég hely az exportált adatoknak.");
  });
  EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files).size(), 0);
}

// Letters the Windows-1250 code page lacks (õ and û, which a Latin-1 keyboard gives for ő and
// ű) are written as "?", as the code page writes them, never guessed at: after the export the
// window says how many and where the first was, and its result is no plain "100 %".
TEST_F(ExportForm, LettersTheCodePageLacksAreCountedAndTheFirstIsNamed) {
  addRow(*dm->tbl_T_Horgaszhely, {{"NEV", "Balaton"}, {"VIZT", "Balaton"}, {"TELEP", "Siófok"}});
  addRow(*dm->tbl_T_Horgaszhely, {{"NEV", "Kõrös-holtág"}, {"VIZT", "Kõrös"}, {"TELEP", "Ûrtó"}});
  const struct {
    const char *file;
    int filterIndex;
    QStringList lines;  // the second record's, read back from the file
  } cases[] = {
      {"helyek.csv", 1, {"K?rös-holtág;K?rös;?rtó;;"}},
      {"helyek.txt",
       2,
       {"Név                     : K?rös-holtág", "Vízterület              : K?rös",
        "Legközelebbi település  : ?rtó"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    messages.clear();
    whileShowing(Form39, [&] {
      exportTo(Form39, out(QString::fromLatin1(c.file)), c.filterIndex);
      EXPECT_EQ(Form39->Label10->text(), "2");
      EXPECT_EQ(Form39->Label12->text(), "100 %, 3 karakter helyett \"?\"");
    });
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Figyelem:");
    EXPECT_EQ(
        messages.last().text,
        "Az exportált adatokban 3 karakter helyett \"?\" áll, mivel a Windows-1250 kódlapban nincs ilyen "
        "karakter.\nAz első a(z) 2. rekord 'Név' mezőjében található.");
    QStringDecoder decoder("windows-1250");
    const QString text = decoder.decode(bytes(out(QString::fromLatin1(c.file))));
    for (const QString &line : c.lines) EXPECT_TRUE(text.contains(line + "\r\n")) << line.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Balaton"))) << text.toStdString();
  }
}

// The real disk tells a full device by its error number.
TEST(ExportDisk, AFullDeviceGivesItsErrorNumber) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(queries::ExportDisk().write(fd, "naplo", 5), ENOSPC);
  ::close(fd);
  const int null = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_EQ(queries::ExportDisk().write(null, "naplo", 5), 0);
  ::close(null);
}

// A file whose folder takes no temporary file beside it (here: a name so long that the
// temporary name exceeds the file system's limit) is never overwritten in place: the message
// names the folder and why, and the old file stays.
TEST_F(ExportForm, NoTemporaryFileBesideTheTargetNamesTheFolderAndLeavesTheOldFile) {
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", "Úszós"}});
  const QString name = out(QString(246, u'm') + ".txt");
  writeBytes(name, "old");
  ASSERT_EQ(bytes(name), "old");
  whileShowing(Form40, [&] {
    messages.answerYes();
    exportTo(Form40, name, 2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text, "Az állomány nem hozható létre vagy nem írható: " + name + " !!!\n" +
                                        "A(z) " + QFileInfo(name).absolutePath() +
                                        " mappában nem hozható létre ideiglenes állomány: az állomány neve "
                                        "túl hosszú.");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(Form40->Label10->text(), "0");
    EXPECT_EQ(Form40->Label12->text(), "Sikertelen");
  });
  EXPECT_EQ(bytes(name), "old");
  EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files).size(), 1);
}

// A main name taken by a folder, or in a folder that does not exist: no question, the message,
// nothing written.
TEST_F(ExportForm, AFolderOrAMissingFolderIsReportedAndNothingIsWritten) {
  addRow(*dm->tbl_T_Eanyag, {{"NEV", "Kukorica"}});
  ASSERT_TRUE(QDir().mkpath(out("mappa.csv")));
  const QString cases[] = {out("mappa.csv"), out("nincs/eanyag.csv")};
  whileShowing(Form42, [&] {
    for (const QString &name : cases) {
      messages.clear();
      exportTo(Form42, name);
      ASSERT_EQ(messages.count(), 1u) << name.toStdString();
      EXPECT_EQ(messages.last().text, "Az állomány nem hozható létre vagy nem írható: " + name + " !!!");
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
    }
  });
  EXPECT_TRUE(QFileInfo(out("mappa.csv")).isDir());
  EXPECT_FALSE(QFileInfo::exists(out("nincs")));
  EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files).size(), 0);
}

// Accented letters stored as base letters with combining marks (as pasted from other
// programs) are written as the code page's letters by both writers, never as "?".
TEST_F(ExportForm, DecomposedAccentsAreWrittenComposed) {
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", QString::fromUtf16(u"De\u0301ve\u0301r o\u030B")}});
  whileShowing(Form40, [&] {
    exportTo(Form40, out("modszer.csv"), 1);
    exportTo(Form40, out("modszer.txt"), 2);
  });
  EXPECT_EQ(messages.count(), 0u);
  for (const char *name : {"modszer.csv", "modszer.txt"}) {
    const QByteArray written = bytes(out(name));
    EXPECT_TRUE(written.contains("D\xE9v\xE9r \xF5")) << name << ": " << written.toStdString();
    EXPECT_FALSE(written.contains('?')) << name;
  }
}

TEST_F(ExportForm, TheWindowIsLaidOutAsDesigned) {
  addRow(*dm->tbl_F, {{"DATTOLIG", "2024.05.01 - 05:00 - 10:00"}, {"DAT", "2024.05.01"}});
  whileShowing(Form44, [&] {
    QStringList titles;
    for (QGroupBox *g : Form44->findChildren<QGroupBox *>()) titles << g->title();
    EXPECT_EQ(titles, QStringList({" Végrehajthatóság ", " Létrehozandó állomány ", " Eljárás "}));
    EXPECT_EQ(Form44->Label8->width(), 361);
    EXPECT_EQ(Form44->ProgressBar1->width(), 433);
    EXPECT_EQ(Form44->BitBtn2->toolTip(), "Exportálási eljárás indítása !");
    EXPECT_EQ(Form44->SpeedButton1->toolTip(), "Létrehozandó állomány nevének és típusának megadása");
    EXPECT_EQ(Form44->SpeedButton1->statusTip(), "Létrehozandó állomány nevének és típusának megadása !");
    // "Indul" and "Alaphelyzet" on the left, "Befejezés" on the right.
    EXPECT_LT(Form44->BitBtn2->x(), Form44->BitBtn3->x());
    EXPECT_GT(Form44->BitBtn1->x(), Form44->BitBtn3->x());
    const QString shot = qEnvironmentVariable("TARKOLIN_SCREENSHOTS");
    if (!shot.isEmpty()) {
      exportTo(Form44, out("fogasok"), 2);
      Form44->grab().save(shot + "/Form44.png");
    }
  });
}

}  // namespace

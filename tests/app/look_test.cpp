// Every window of the program opened at its own size on a diary that fills its lists, and
// checked as its user reads it: nothing outside its parent or on a sibling, every caption,
// grid header and cell, edit and list box text whole, every frame on a 1366x768 screen; an
// open and a save file dialog as they open on the program folder. With TARKOLIN_LOOK_DIR
// set, the pictures of all windows go to that folder, with a page of thumbnails (index.png),
// and the structure of every window to structure.txt, to compare two builds by.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "archive/backup_log.h"
#include "catchlog/catch_entry_form.h"
#include "kavrik_fixture.h"
#include "look_check.h"
#include "modal_steps.h"
#include "platform/forms/deferred_icon_style.h"
#include "platform/forms/repair_progress.h"
#include "platform/shell/hungarian.h"
#include "queries/other_criteria_form.h"
#include "sample_diary.h"
#include "screenshots.h"

namespace {

// Controls made to lie on one another ({window, control, control}); none of the windows
// needs one now.
const std::vector<look::Stacked> kStacked = {};

// Fills in what a window shows only after its user has acted, before it is checked.
struct Preparation {
  const char *window;
  void (*prepare)(QWidget *window);
};

const Preparation kPreparations[] = {
    // Two conditions on the caught fish: the condition's preview and its logic word ("ÉS").
    {"Form93",
     [](QWidget *w) {
       helpdoc::chooseConditions(w);
       static_cast<TForm93 *>(w)->ComboBox1Exit();
     }},
};

// The file dialogs a window opens with one of its buttons, checked as they show.
struct FileDialogOpener {
  const char *window;
  const char *button;
  const char *name;  // the picture's name
};

const FileDialogOpener kFileDialogs[] = {
    {"Form33", "SpeedButton6", "Form33-megnyitás"},  // the caught fish's photo
    {"Form38", "SpeedButton1", "Form38-mentés"},     // the fish list's export file
};

// What the program folder holds beside the database files for the file dialogs to list: a
// big photo, a small export.
const struct {
  const char *name;
  qint64 size;
} kFolderFiles[] = {{"Ráckevei-Duna csuka.jpg", 60123456}, {"halak.csv", 14}};

// The folders and files each dialog lists: "Fotok" and "Fotopcsh", and its one file.
constexpr int kListedEntries = 3;

// Puts the control's page forward in every paged control that holds it, so it can be clicked.
void bringForward(QWidget *control) {
  for (QWidget *page = control; page && !page->isWindow(); page = page->parentWidget()) {
    QWidget *stack = page->parentWidget();
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
  }
}

// A diary with every list filled: trips over more than a year, the master lists, the
// books and a year of moon phases.
const sample::DiaryShape kDiary{60, 12, QDate(2025, 3, 1), QDate(2026, 1, 1), QDate(2026, 12, 31), true};

// The program's own style, which makes room for capital accents, as the program sets it.
void useProgramStyle() {
  if (!dynamic_cast<forms::DeferredIconStyle *>(QApplication::style()))
    QApplication::setStyle(new forms::DeferredIconStyle);
}

class LookTest : public KavrikTest {
 protected:
  void SetUp() override {
    useProgramStyle();
    // The windows read as the program shows them, Qt's own texts and dialogs included.
    ASSERT_TRUE(shell::installHungarian(*qApp));
    // Qt's file dialog keeps its column widths and last folder in the user's settings: the
    // dialogs are looked at as a new user first sees them.
    ASSERT_TRUE(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    KavrikTest::SetUp();
  }
  // Entries in the backup log, for its view.
  static void fillBackupLog() {
    storage::Table &log = table("M_naplo");
    for (int i = 0; i < 3; ++i) {
      archive::appendBackupLogRecord(
          log, archive::backupRecord(QStringLiteral("/home/horgász/Mentés %1.zip").arg(i), 113));
      archive::appendBackupLogRecord(
          log, archive::restoreRecord(QStringLiteral("/home/horgász/Mentés %1.zip").arg(i), i != 1));
    }
  }

  void prepareFolder() override {
    datastore::CreateOptions options;
    options.overwrite = true;
    options.fill = [](sqlite3 *db) { sample::fillDiary(db, kDiary); };
    datastore::createDatabaseFiles(folder_, options);
    for (const char *sub : {"Fotok", "Fotopcsh"}) QDir(folder_).mkpath(QString::fromLatin1(sub));
    for (const auto &f : kFolderFiles) {
      QFile file(QDir(folder_).filePath(QString::fromUtf8(f.name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(f.size));
    }
  }

  // Clicks the window's button that opens a file dialog, waits until the dialog lists the
  // program folder with the details of its entries, then checks and photographs it.
  void inspectFileDialog(QWidget *window, const FileDialogOpener &opener) {
    auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(opener.button));
    ASSERT_NE(button, nullptr) << opener.button;
    bringForward(button);
    QCoreApplication::processEvents();
    bool shown = false;
    QDeadlineTimer deadline(10000);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog) {
        if (deadline.hasExpired()) poll.stop();
        return;
      }
      auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
      // The folder is read on a thread of its own.
      if (!deadline.hasExpired() && (!list || list->model()->rowCount(list->rootIndex()) < kListedEntries))
        return;
      poll.stop();
      QTest::qWait(100);  // the columns follow the rows
      shown = true;
      // A new user's dialogs open on the program folder, the current one.
      EXPECT_EQ(dialog->directory().canonicalPath(), folder_);
      inspect(dialog, QString::fromUtf8(opener.name));
      dialog->reject();
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(shown) << opener.name << " did not show";
  }

  // Checks the window as it shows, each page of its tabs in turn, and keeps its pictures.
  void inspect(QWidget *window, const QString &name) {
    QCoreApplication::processEvents();
    if (const QString f = look::checkFrame(*window, name); !f.isEmpty()) faults_ << f;
    const QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
    if (tabs.isEmpty()) {
      take(window, name);
      return;
    }
    for (QTabWidget *t : tabs) {
      const int current = t->currentIndex();
      for (int i = 0; i < t->count(); ++i) {
        t->setCurrentIndex(i);
        QCoreApplication::processEvents();
        take(window, QStringLiteral("%1-%2").arg(name).arg(i + 1));
      }
      t->setCurrentIndex(current);
    }
  }

  // Checks a window as inspect() does and, when pictures are kept, keeps its structure too.
  void inspectWindow(QWidget *window, const QString &name) {
    inspect(window, name);
    if (!pictureFolder_.isEmpty()) structure_ += look::structureOf(*window, name);
  }

  void take(QWidget *window, const QString &name) {
    faults_ << look::checkWindow(*window, name, kStacked);
    if (!pictureFolder_.isEmpty())
      pictures_.push_back({QStringLiteral("%1-%2").arg(++shown_, 3, 10, QLatin1Char('0')).arg(name),
                           window->windowTitle(), window->grab().toImage()});
  }

  QTemporaryDir settings_;
  QStringList faults_;
  std::vector<look::Picture> pictures_;
  QString structure_;
  const QString pictureFolder_ = qEnvironmentVariable("TARKOLIN_LOOK_DIR");
  int shown_ = 0;
};

TEST_F(LookTest, EveryWindowReadsWholeAndFitsTheScreen) {
  messages_.onUnscripted = [](const forms::ScriptedMessages::Shown &) {};
  fillBackupLog();
  inspectWindow(Form1, QStringLiteral("Form1"));
  int windows = 1;
  for (const app::Creation &c : app::creationOrder()) {
    if (!c.create) continue;
    const QString global = QString::fromLatin1(c.className + 1);
    auto *form = qobject_cast<forms::TFormBase *>(app::createdObject(global));
    if (!form) continue;
    SCOPED_TRACE(global.toStdString());
    whileModal(
        form, [&] { app::openCreated(global); },
        [&] {
          for (const Preparation &p : kPreparations)
            if (global == QLatin1String(p.window)) p.prepare(form);
          inspectWindow(form, global);
          for (const FileDialogOpener &d : kFileDialogs)
            if (global == QLatin1String(d.window)) inspectFileDialog(form, d);
        });
    ++windows;
  }
  // The window of a repair at start, which shows before the program's own windows do.
  {
    forms::RepairProgressWindow repair(datastore::mainDatabaseFile());
    repair.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(repair.window()));
    inspectWindow(repair.window(), QStringLiteral("RepairProgress"));
    ++windows;
  }
  EXPECT_GT(windows, 100);
  if (!pictureFolder_.isEmpty()) {
    EXPECT_TRUE(look::writePictures(pictureFolder_, pictures_));
    EXPECT_TRUE(look::writeStructure(pictureFolder_, structure_));
  }
  EXPECT_TRUE(faults_.isEmpty()) << faults_.join(QLatin1Char('\n')).toStdString();
}

// ---- the check itself -----------------------------------------------------------------------

// A small window whose faults are made on purpose.
struct Probe {
  QDialog window;
  QLabel *caption = new QLabel(QStringLiteral("Beolvasott fotó"), &window);
  QPushButton *first = new QPushButton(QStringLiteral("Beolvas"), &window);
  QPushButton *second = new QPushButton(QStringLiteral("Mégse"), &window);
  QGroupBox *box = new QGroupBox(QStringLiteral("ÉS"), &window);
  QCheckBox *check = new QCheckBox(QStringLiteral("Védett hal"), box);

  Probe() {
    useProgramStyle();
    window.setObjectName(QStringLiteral("Probe"));
    caption->setObjectName(QStringLiteral("Label1"));
    first->setObjectName(QStringLiteral("BitBtn1"));
    second->setObjectName(QStringLiteral("BitBtn2"));
    check->setObjectName(QStringLiteral("CheckBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(check);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(first);
    buttons->addWidget(second);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(caption);
    layout->addWidget(box);
    layout->addLayout(buttons);
  }
  QStringList check_() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return look::checkWindow(window, QStringLiteral("Probe"));
  }
};

TEST(LookCheck, AWindowLaidOutByItsLayoutsPasses) {
  Probe p;
  EXPECT_EQ(p.check_().join(QLatin1Char('\n')), QString());
  EXPECT_EQ(look::checkFrame(p.window, QStringLiteral("Probe")), QString());
}

TEST(LookCheck, AnOverlappedControlIsNamed) {
  Probe p;
  p.check_();
  p.second->setGeometry(p.first->geometry().translated(p.first->width() / 2, 0));
  const QStringList faults = look::checkWindow(p.window, QStringLiteral("Probe"));
  ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Probe/BitBtn1: overlaps BitBtn2")))
      << faults[0].toStdString();
  // Unless the two are declared to lie on one another.
  const look::Stacked stacked[] = {{"Probe", "BitBtn2", "BitBtn1"}};
  EXPECT_EQ(look::checkWindow(p.window, QStringLiteral("Probe"), stacked).join(QLatin1Char('\n')), QString());
}

TEST(LookCheck, AControlPartlyOutsideItsParentIsNamed) {
  Probe p;
  p.check_();
  p.check->move(p.box->width() - p.check->width() / 2, p.check->y());
  const QStringList faults = look::checkWindow(p.window, QStringLiteral("Probe"));
  ASSERT_FALSE(faults.isEmpty());
  EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Probe/CheckBox1: lies partly outside its parent")))
      << faults[0].toStdString();
}

TEST(LookCheck, CutCaptionsAreNamed) {
  struct Case {
    const char *control;
    std::function<void(Probe &)> cut;
  };
  const Case cases[] = {
      {"Label1",
       [](Probe &p) {
         p.caption->setFixedWidth(p.caption->fontMetrics().horizontalAdvance(p.caption->text()) - 4);
       }},
      {"BitBtn1",
       [](Probe &p) {
         p.first->setFixedWidth(p.first->fontMetrics().horizontalAdvance(QStringLiteral("Beo")));
       }},
      {"CheckBox1", [](Probe &p) { p.check->setFixedWidth(30); }},
      // The accents of capitals rise above the line: a label as high as its line cuts them.
      {"Label1",
       [](Probe &p) {
         p.caption->setText(QStringLiteral("ŐSZI ÉS ŰRES"));
         p.caption->setFrameShape(QFrame::Panel);
         p.caption->setFixedHeight(p.caption->fontMetrics().ascent() + 2 * p.caption->frameWidth());
       }},
      {"Label1", [](Probe &p) { p.caption->setText(QStringLiteral("Beolvasott f%1").arg(QChar(0x2026))); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.control);
    Probe p;
    c.cut(p);
    const QStringList faults = p.check_();
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Probe/%1: text").arg(QString::fromLatin1(c.control))))
        << faults[0].toStdString();
  }
}

// A small window with an edit, a list box and a grid, each holding a Hungarian text.
struct FieldProbe {
  QDialog window;
  QLineEdit *edit = new QLineEdit(QStringLiteral("Ráckevei-Duna"), &window);
  QComboBox *combo = new QComboBox(&window);
  QTableWidget *grid = new QTableWidget(2, 2, &window);

  FieldProbe() {
    useProgramStyle();
    window.setObjectName(QStringLiteral("Probe"));
    edit->setObjectName(QStringLiteral("Edit1"));
    combo->setObjectName(QStringLiteral("ComboBox1"));
    grid->setObjectName(QStringLiteral("StringGrid1"));
    combo->addItems({QStringLiteral("Keszthelyi-öböl"), QStringLiteral("Zala")});
    grid->setHorizontalHeaderLabels({QStringLiteral("Horgászhely"), QStringLiteral("Súly")});
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Ráckevei-Duna")));
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("2,35")));
    grid->resizeColumnsToContents();
    grid->setMinimumSize(360, 160);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(combo);
    layout->addWidget(grid);
  }
  QStringList check() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return look::checkWindow(window, QStringLiteral("Probe"));
  }
};

TEST(LookCheck, CutFieldGridHeaderAndCellTextsAreNamed) {
  EXPECT_EQ(FieldProbe().check().join(QLatin1Char('\n')), QString());
  struct Case {
    const char *fault;
    std::function<void(FieldProbe &)> cut;
  };
  const Case cases[] = {
      {"Edit1: text \"Ráckevei-Duna\"", [](FieldProbe &p) { p.edit->setFixedWidth(60); }},
      {"ComboBox1: text \"Keszthelyi-öböl\"", [](FieldProbe &p) { p.combo->setFixedWidth(70); }},
      {"StringGrid1: header \"Horgászhely\"",
       [](FieldProbe &p) {
         p.grid->setItem(0, 0, nullptr);
         p.grid->setColumnWidth(0, 40);
       }},
      {"StringGrid1: cell \"Ráckevei-Duna\"",
       [](FieldProbe &p) {
         p.grid->setHorizontalHeaderLabels({QStringLiteral("Hely"), QStringLiteral("Súly")});
         p.grid->setColumnWidth(
             0, p.grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Ráckevei")));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fault);
    FieldProbe p;
    c.cut(p);
    const QStringList faults = p.check();
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Probe/") + QString::fromUtf8(c.fault)))
        << faults[0].toStdString();
  }
}

TEST(LookCheck, AFrameTallerThanASmallLaptopsScreenIsNamed) {
  QDialog window;
  window.resize(940, 820);
  EXPECT_EQ(look::checkFrame(window, QStringLiteral("Form58")),
            QStringLiteral("Form58: its frame of 942x851 px does not fit a screen of 1366x728 px"));
  window.resize(745, 686);
  EXPECT_EQ(look::checkFrame(window, QStringLiteral("Form58")), QString());
}

}  // namespace

/*
 * Produces the user guide's pictures by running the whole program against a generated sample
 * diary. takeScreenshots builds the sample folder and installs scripted messages, a fixed clock
 * and a recording launcher. It then creates the forms and walks kShots in order. Each entry either
 * grabs the main window as it stands or goes through grabWindowOf, which triggers the entry's
 * command and catches the modal window it opens. An entry's prepare function, when set, fills that
 * window in before the grab, and once created the forms are freed whether takeScreenshots returns
 * or throws.
 */
#include "screenshots.h"

#include "app/create_forms.h"
#include "app/main_window.h"
#include "catchlog/catch_entry_form.h"
#include "datastore/database_files.h"
#include "platform/forms/form_base.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "queries/other_criteria_form.h"
#include "sample_diary.h"
#include "statistics/catch_summary_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace helpdoc {

namespace {

// A trip half typed in, as the guide's first steps describe it.
void typeTrip(QWidget *window) {
  // The cast is unchecked: kShots pairs this function only with the command expected to open a
  // TForm33.
  auto &f = *static_cast<TForm33 *>(window);
  f.MaskEdit1->setText(QStringLiteral("05:30"));
  f.MaskEdit2->setText(QStringLiteral("11:00"));
  f.Edit1->setText(QStringLiteral("Napos, enyhe szél"));
  f.ComboBox3->setCurrentText(QStringLiteral("Meleg"));
  f.Edit2->setText(QStringLiteral("Közepes"));
  f.MaskEdit7->setText(QStringLiteral("18"));
  f.MaskEdit9->setText(QStringLiteral("1015"));
  f.Edit4->setText(QStringLiteral("ÉNy"));
  f.MaskEdit8->setText(QStringLiteral("2"));
  f.ComboBox2->setCurrentText(QStringLiteral("Partról"));
}

// The summary of the sample's April.
void collectApril(QWidget *window) {
  auto &f = *static_cast<TForm151 *>(window);
  f.MaskEdit1->setText(QStringLiteral("2026.04.01"));
  f.MaskEdit2->setText(QStringLiteral("2026.04.30"));
  // Both dates are set before BitBtn2 is clicked, so the click acts on the whole April range.
  f.BitBtn2->click();
}

// The order here is the order of the grabs and the map keys come from the names. The first entry
// has no command, so the main window is grabbed before any other window has been opened. Entries
// without a third value leave prepare at its nullptr default.
const Shot kShots[] = {
    {"foablak", nullptr},
    {"fogas_felvetel", "Felvtel8", typeTrip},
    {"fogas_attekintes", "ttekints8"},
    {"fogas_kereses", "Fogseredmnyek3"},
    {"torzsadat_menu", "SpeedButton6"},
    {"hal_attekintes", "ttekints2"},
    {"egyeb_szures", "Bellt1", chooseConditions},
    {"export", "Fogseredmnyek2"},
    {"osszesito", "sszest1", collectApril},
    {"mentes", "Biztonsgi1"},
    {"cimtar", "Norml1"},
    {"holdfazis", "Holdfzis2"},
    {"receptek", "Haltelekreceptjei1"},
};

// Twelve spring trips in a year whose moon phases are there.
const sample::DiaryShape kSampleDiary{12, 0, QDate(2026, 4, 4), QDate(2026, 1, 1), QDate(2026, 12, 31), true};

// Runs the command and grabs the window it opens, then closes that window.
QImage grabWindowOf(const char *command, void (*prepare)(QWidget *)) {
  // The timer can only fire while a nested event loop runs inside the click below, as it does
  // while a modal window is open. A command that opens nothing modal returns with shot still null
  // and ends in the second exception. If no modal window appears within 10 s, polling stops.
  QImage shot;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *form = qobject_cast<forms::TFormBase *>(QApplication::activeModalWidget());
    if (!form) {
      if (waited.elapsed() > 10000) poll.stop();
      return;
    }
    poll.stop();
    if (prepare) prepare(form);
    // Pending events from prepare's changes are handled before the grab.
    QCoreApplication::processEvents();
    shot = form->grab().toImage();
    // Closing the window means the next entry starts with no modal window of this one left open.
    form->close();
  });
  poll.start(20);
  const QString name = QString::fromLatin1(command);
  // A name is first looked up as a button among Form1's children, then as an action run through
  // runCommand; any other name throws.
  if (auto *button = Form1->findChild<QAbstractButton *>(name))
    button->click();
  else if (Form1->findChild<QAction *>(name))
    Form1->runCommand(name);
  else
    throw std::runtime_error(std::string("no command ") + command);
  if (shot.isNull()) throw std::runtime_error(std::string("no window opened by ") + command);
  return shot;
}

}  // namespace

std::span<const Shot> shots() {
  return kShots;
}

// When a text is not found, findText gives -1, and setCurrentIndex(-1) leaves that box with no
// selection instead of failing.
void chooseConditions(QWidget *window) {
  auto &f = *static_cast<TForm93 *>(window);
  const auto choose = [](QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); };
  choose(f.ComboBox1, QStringLiteral("Fogott hal neve"));
  choose(f.ComboBox2, QStringLiteral("="));
  f.Edit1->setText(QStringLiteral("Ponty"));
  choose(f.ComboBox4, QStringLiteral("Fogott hal súlya"));
  choose(f.ComboBox5, QStringLiteral(">="));
  f.Edit2->setText(QStringLiteral("3"));
}

QMap<QString, QImage> takeScreenshots(const QString &folder) {
  datastore::CreateOptions options;
  // The sample diary is written through the fill hook handed to createDatabaseFiles.
  options.fill = [](sqlite3 *db) { sample::fillDiary(db, kSampleDiary); };
  datastore::createDatabaseFiles(folder, options);
  for (const char *sub : {"Fotok", "Fotopcsh"}) QDir(folder).mkpath(QString::fromLatin1(sub));
  // The current directory is switched before the forms are created, so the program starts in the
  // sample folder.
  if (!QDir::setCurrent(folder)) throw std::runtime_error("cannot enter the sample folder");

  // Nothing leaves the process while the pictures are taken, and the clock stands still.
  forms::ScriptedMessages messages;
  messages.onUnscripted = [](const forms::ScriptedMessages::Shown &s) {
    // An unscripted message is only reported as a warning; the run goes on.
    qWarning("unexpected message: %s", qPrintable(s.text));
  };
  forms::ScopedMessages scopedMessages(messages);
  shell::FixedClock clock(QDateTime(QDate(2026, 5, 16), QTime(9, 41, 0)));
  shell::ScopedClock scopedClock(clock);
  shell::RecordingLauncher launcher;
  shell::ScopedLauncher scopedLauncher(launcher);

  app::CreateForms();
  // Free is declared after the scoped seams, so its destructor runs first. The forms are therefore
  // freed while the scripted messages, clock and launcher are still installed, also when a later
  // step throws.
  struct Free {
    ~Free() { app::FreeForms(); }
  } freeForms;
  Form1->show();
  if (Form1->startFailed()) throw std::runtime_error("the program did not start on the sample diary");
  // The main window's pending events are handled before the first entry grabs it.
  QCoreApplication::processEvents();

  QMap<QString, QImage> pictures;
  for (const Shot &s : kShots)
    pictures.insert(QString::fromLatin1(s.name),
                    s.command ? grabWindowOf(s.command, s.prepare) : Form1->grab().toImage());
  return pictures;
}

}  // namespace helpdoc

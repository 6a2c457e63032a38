#include "app/handovers.h"

#include <QDir>
#include <QFileInfo>

#include "app/create_forms.h"
#include "app/main_window.h"
#include "app/update_info.h"
#include "books/law_text_form.h"
#include "datastore/data_module.h"
#include "launch_token.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"

namespace app {

namespace {

const QString kAttention = QStringLiteral("Figyelem:");
const QString kErrorCaption = QStringLiteral("Hiba történt:");

QString inFolder(const QString &folder, const char *name) {
  return QDir(folder).filePath(QString::fromUtf8(name));
}

// Programs are started by their full path with an argument list, in their own folder.
bool startInFolder(const QString &folder, const char *program, const QStringList &args) {
  const QString path = inFolder(folder, program);
  if (!QFileInfo(path).isExecutable()) return false;
  return shell::launcher().startProgram(path, args, folder);
}

// The viewer reads v_jogsz and v_prdir when it shows.
void showLawText(TForm1 &main, const QString &which) {
  QDir::setCurrent(main.v_prdir);
  main.v_jogsz = which;
  const QString file = books::lawTextFile(which);
  if (QFileInfo(QDir(main.v_prdir).filePath(file)).isFile())
    openCreated(QStringLiteral("Form200"));
  else
    forms::showMessage(QStringLiteral("Nem található az adatfájl (%1) !!!").arg(file), kAttention);
}

// The program folder that the start stored in Config; empty when it is not there.
QString storedProgramFolder() {
  storage::Table &config = *DataModule2->tbl_Config;
  config.first();
  if (!dbctrls::findKeyReported(config, QStringLiteral("A"), {QStringLiteral("PRDIR")},
                                TDataModule2::kConfigCaption))
    return {};
  return config.fieldByName(QStringLiteral("B")).asString();
}

}  // namespace

QStringList slideshowArguments(const QString &programDir) {
  QString folder = QDir(programDir).filePath(QString::fromLatin1(kSlideshowFolder));
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return {folder, QString::fromLatin1(tarkolin::kLaunchToken)};
}

}  // namespace app

// ---- the main window's handlers --------------------------------------------------------

// kavrik does not wait for the slideshow.
void TForm1::Veltrin1Click() {
  if (!app::startInFolder(v_prdir, app::kSlideshowProgram, app::slideshowArguments(v_prdir)))
    forms::showMessage(QStringLiteral("A Veltrin nem indítható el !!!"), app::kErrorCaption);
}

void TForm1::Segtsg1Click() {
  const QString help = app::inFolder(v_prdir, app::kHelpDocument);
  if (!QFileInfo(help).isFile() || !shell::launcher().openDocument(help))
    forms::showMessage(
        QStringLiteral("Leírás.pdf állomány nem található vagy nincs telepítve Acrobat olvasó program !!!"),
        app::kErrorCaption);
}

void TForm1::SpeedButton19Click() {
  Segtsg1Click();
}

void TForm1::N1997viXLItrvnyHATLYTALAN1Click() {
  app::showLawText(*this, QStringLiteral("A"));
}

void TForm1::N2013viCYItrvny1Click() {
  app::showLawText(*this, QStringLiteral("B"));
}

// Hands over to the updater, which replaces the program's files: kavrik ends with its
// tables closed. Whatever stops the hand-over is said, and the program keeps running.
void TForm1::Frissts1Click() {
  const QString folder = app::storedProgramFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    forms::showMessage(QStringLiteral("Program könyvtár nem állítható be !!!"), app::kErrorCaption);
    return;
  }
  const QString info = app::inFolder(folder, app::kUpdateInfoFileName);
  if (!app::writeUpdateInfoFile(info)) {
    forms::showMessage(QStringLiteral("Nem írható az update.nfo állomány (%1) !!!").arg(info),
                       app::kErrorCaption);
    return;
  }
  if (!app::startInFolder(folder, app::kUpdaterProgram, {QString::fromLatin1(app::kUpdateInfoFileName)})) {
    forms::showMessage(QStringLiteral("Az Update program nem indítható el !!!"), app::kErrorCaption);
    return;
  }
  endProgram();
}

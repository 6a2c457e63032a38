#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/create_forms.h"
#include "app/damaged_start.h"
#include "app/printer_setup.h"
#include "app/reindex_progress.h"
#include "app/toolbar_glyphs.h"
#include "archive/backup_log.h"
#include "catchlog/catch_entry_form.h"
#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "masterdata/fish_forms.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/forms/messages.h"
#include "platform/forms/window_frame.h"
#include "platform/report/preview.h"
#include "platform/shell/maker.h"
#include "platform/shell/seams.h"
#include "platform/storage/database.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/query.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"
#include "queries/other_criteria.h"

TForm1 *Form1 = nullptr;

namespace {

const QString kAttention = QStringLiteral("Figyelem:");
const QString kErrorCaption = QStringLiteral("Hiba történt:");
const QString kExitText = QStringLiteral("Program használatának befejezése !");

constexpr int kClientWidth = 862;
constexpr int kClientHeight = 616;
constexpr int kToolBarHeight = 29;

// The conversion errors of six number fields of the fish and catch modify windows get a
// message that names the expected format.
struct FormatMessage {
  const char *form;
  const char *control;
  const char *message;
};
constexpr FormatMessage kFormatMessages[] = {
    {"Form8", "DBEdit4", masterdata::kFishMeasures[0].message},
    {"Form8", "DBEdit5", masterdata::kFishMeasures[1].message},
    {"Form8", "DBEdit6", masterdata::kFishMeasures[2].message},
    {"Form8", "DBEdit7", masterdata::kFishMeasures[3].message},
    {"Form34", "DBEdit6", "Hibás formátumú a vízhőmérséklet adat (helyes formátum: 999) !!!"},
    {"Form34", "DBEdit9", "Hibás formátumú a szélerősség adat (helyes formátum: 999) !!!"},
};

// Refusals whose own text says what was typed and why, shown under the caption of their field.
struct FieldCaption {
  const char *form;
  const char *control;
  const char *caption;
};
constexpr FieldCaption kFieldCaptions[] = {
    {"Form8", "DBEdit11", "Tilalmi időszak kezdete:"},
    {"Form8", "DBEdit12", "Tilalmi időszak vége:"},
};

// An error of a picture loader that the windows handle themselves.
const QString kTifError = QStringLiteral("Unknown picture file extension (.tif)");

// The control itself, or a part of it (a composite control's inner editor).
bool isControlOrPart(QObject *sender, QObject *control) {
  for (QObject *o = sender; o; o = o->parent())
    if (o == control) return true;
  return false;
}

QObject *findControl(const char *form, const char *control) {
  QObject *window = app::createdObject(QString::fromLatin1(form));
  return window ? window->findChild<QObject *>(QString::fromLatin1(control)) : nullptr;
}

QString errorText(const std::exception &e) {
  if (const auto *s = dynamic_cast<const storage::StorageError *>(&e)) return s->message();
  return QString::fromUtf8(e.what());
}

// A vertical blend of two colours, written row by row straight into the picture's
// pixels: a painter's fill per row costs more than drawing the rest of the picture.
void fillBlend(QImage &pix, int top, int bottom, QColor from, QColor to) {
  const int rows = std::max(1, bottom - top - 1);
  for (int y = top; y < bottom; ++y) {
    const qreal f = qreal(y - top) / rows;
    const QRgb c = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * f,
                                    from.greenF() + (to.greenF() - from.greenF()) * f,
                                    from.blueF() + (to.blueF() - from.blueF()) * f)
                       .rgb();
    auto *line = reinterpret_cast<QRgb *>(pix.scanLine(y));
    std::fill(line, line + pix.width(), c);
  }
}

// The program's background: water under an evening sky, reeds and a leaping fish.
QImage backgroundPicture(QSize size) {
  QImage pix(size, QImage::Format_RGB32);
  const int w = size.width(), h = size.height(), horizon = h * 11 / 20;
  fillBlend(pix, 0, horizon, QColor(70, 120, 190), QColor(250, 214, 160));
  fillBlend(pix, horizon, h, QColor(60, 110, 150), QColor(15, 45, 75));
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 60), 2));
  for (int y = horizon + 12, i = 0; y < h; y += 18, ++i)
    p.drawLine(QPointF(w * 0.15 + (i % 3) * 40, y), QPointF(w * 0.85 - (i % 2) * 60, y));
  p.setPen(QPen(QColor(40, 60, 30), 3));
  for (int i = 0; i < 14; ++i) {
    const qreal x = 20 + i * 11, top = horizon - 70 - (i * 37) % 60;
    p.drawLine(QPointF(x, h * 0.9), QPointF(x + (i % 3 - 1) * 6, top));
  }
  QPainterPath fish;
  const QPointF c(w * 0.62, horizon - 40);
  fish.moveTo(c + QPointF(-90, 10));
  fish.cubicTo(c + QPointF(-40, -45), c + QPointF(50, -40), c + QPointF(85, 0));
  fish.cubicTo(c + QPointF(50, 30), c + QPointF(-40, 40), c + QPointF(-90, 10));
  fish.moveTo(c + QPointF(-85, 10));
  fish.lineTo(c + QPointF(-130, -20));
  fish.lineTo(c + QPointF(-120, 30));
  fish.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(35, 50, 60));
  p.drawPath(fish);
  QFont title = p.font();
  title.setPointSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(255, 255, 255, 220));
  p.drawText(QRect(0, h / 8, w, 80), Qt::AlignHCenter, QStringLiteral("Tarkolin"));
  p.end();
  return pix;
}

// A toolbar with an edge line at its top and its bottom.
class EdgedToolBar : public QToolBar {
 public:
  using QToolBar::QToolBar;

 protected:
  void paintEvent(QPaintEvent *e) override {
    QToolBar::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, width(), 0);
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
};

}  // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
  datastore::setMainWindowFields(this);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tarkolin V2.1.0.0"));
  forms::useFixedMainWindowFrame(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  buildMenu();
  buildToolBar();
  buildPicture();
  buildStatusBar();
  ToolBar1->setFixedHeight(kToolBarHeight);
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  // The layout gives the picture control its size now; its picture is drawn meanwhile.
  layout()->activate();
  backgroundSize_ = Image1->size();
  background_ = std::async(std::launch::async, backgroundPicture, backgroundSize_);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();

  FormCreate();
}

TForm1::~TForm1() {
  if (datastore::mainWindowFields() == this) datastore::setMainWindowFields(nullptr);
  forms::setApplicationErrorHandler({});
  forms::setStatusTextSink({});
}

void TForm1::buildMenu() {
  const auto rows = app::menuRows();
  std::vector<QMenu *> open;  // the open submenu of each depth
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const app::MenuRow &row = rows[i];
    open.resize(static_cast<std::size_t>(row.depth));
    const QString caption = QString::fromUtf8(row.caption);
    if (qstrcmp(row.caption, app::kSeparator) == 0) {
      open.back()->addSeparator();
      continue;
    }
    const bool submenu = i + 1 < rows.size() && rows[i + 1].depth > row.depth;
    if (submenu) {
      QMenu *m = open.empty() ? menuBar()->addMenu(caption) : open.back()->addMenu(caption);
      m->menuAction()->setStatusTip(QString::fromUtf8(row.hint));
      open.push_back(m);
      continue;
    }
    QAction *a = open.back()->addAction(caption);
    a->setObjectName(QString::fromLatin1(row.name));
    forms::setHint(a, QString::fromUtf8(row.hint));
    connect(a, &QAction::triggered, this, [this, &row] { runTarget(row); });
    commands_.push_back({a, &row});
  }
}

void TForm1::buildToolBar() {
  ToolBar1 = new EdgedToolBar(this);
  addToolBar(ToolBar1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  ToolBar1->setIconSize(QSize(16, 16));
  for (const app::ToolRow &row : app::toolRows()) {
    if (!row.name) {
      ToolBar1->addSeparator();
      continue;
    }
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(row.name));
    b->setIcon(app::toolGlyph(row.icon));
    b->setAutoRaise(true);
    if (row.letter) {
      b->setText(QString::fromUtf8(row.letter));
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setFixedSize(42, 23);
    } else {
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
      b->setFixedSize(23, 23);
    }
    forms::setHint(b, QString::fromUtf8(row.hint));
    connect(b, &QToolButton::clicked, this, [this, &row] {
      if (row.sameAs)
        runCommand(QString::fromLatin1(row.sameAs));
      else
        OpenFormIfTableNotEmpty(app::Guard::None, row.target);
    });
    ToolBar1->addWidget(b);
    tools_.push_back({b, &row});
  }
}

void TForm1::buildPicture() {
  Image1 = new forms::ImageView(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setCenter(true);
  Image1->setStretch(true);
  setCentralWidget(Image1);

  Label1 = new QLabel(shell::kMaker.web, Image1);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont linkFont = Label1->font();
  linkFont.setBold(true);
  linkFont.setUnderline(true);
  Label1->setFont(linkFont);
  QPalette link = Label1->palette();
  link.setColor(QPalette::WindowText, Qt::blue);
  link.setColor(QPalette::Window, QColor(255, 255, 255, 190));
  Label1->setPalette(link);
  Label1->setAutoFillBackground(true);
  Label1->setContentsMargins(4, 1, 4, 1);
  Label1->setCursor(Qt::PointingHandCursor);
  forms::setHint(Label1, QStringLiteral("Cím behívása böngésző programba !"));
  Label1->installEventFilter(this);
  auto *layout = new QVBoxLayout(Image1);
  layout->setContentsMargins(10, 0, 0, 12);
  layout->addStretch();
  layout->addWidget(Label1, 0, Qt::AlignLeft | Qt::AlignBottom);
}

void TForm1::buildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  // The bar in the colour of button faces, not the window's white: the panels' sunken frames
  // have white lower and right lines. The clock panel's frame ends on the bar, not on the
  // window's edge.
  StatusBar1->setAutoFillBackground(true);
  QPalette face = StatusBar1->palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  StatusBar1->setPalette(face);
  StatusBar1->setContentsMargins(0, 0, 4, 0);
  setStatusBar(StatusBar1);
  const int widths[2] = {700, 100};
  for (int i = 0; i < 2; ++i) {
    auto *panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(widths[i]);
    if (i == 1) panel->setAlignment(Qt::AlignCenter);
    StatusBar1->addWidget(panel, i == 0 ? 1 : 0);
    panels_[i] = panel;
  }
}

QString TForm1::panelText(int panel) const {
  return panels_[panel]->text();
}

void TForm1::setPanelText(int panel, const QString &text) {
  panels_[panel]->setText(text);
}

bool TForm1::targetExists(const app::Target &target) const {
  switch (target.kind) {
    case app::Target::Form:
    case app::Target::Report:
      return app::createdObject(QString::fromLatin1(target.object)) != nullptr;
    case app::Target::Command:
      return target.handler != nullptr;
    case app::Target::None:
      break;
  }
  return false;
}

void TForm1::refreshCommands() {
  for (const CommandSlot &c : commands_) c.action->setEnabled(targetExists(c.row->target));
  for (const ToolSlot &t : tools_) {
    bool on = false;
    if (t.row->sameAs) {
      for (const CommandSlot &c : commands_)
        if (qstrcmp(c.row->name, t.row->sameAs) == 0) on = c.action->isEnabled();
    } else {
      on = targetExists(t.row->target);
    }
    t.button->setEnabled(on);
  }
}

void TForm1::runCommand(const QString &entryName) {
  for (const CommandSlot &c : commands_)
    if (c.action->objectName() == entryName && c.action->isEnabled()) c.action->trigger();
}

void TForm1::runTarget(const app::MenuRow &row) {
  OpenFormIfTableNotEmpty(row.guard, row.target, row.count);
}

void TForm1::OpenFormIfTableNotEmpty(app::Guard guard, const app::Target &target, app::GuardCount count) {
  if (guard != app::Guard::None) {
    const app::GuardRow &g = app::guardRow(guard);
    const QString tableName = QString::fromLatin1(g.table);
    const int rows = count == app::GuardCount::Stored
                         ? dbctrls::storedRecordCount(*DataModule2->TdbDatabase1, tableName)
                         : DataModule2->tableByName(tableName)->recordCount();
    if (rows <= 0) {
      forms::showMessage(QString::fromUtf8(g.message), kAttention);
      return;
    }
  }
  switch (target.kind) {
    case app::Target::Form:
    case app::Target::Report:
      app::openCreated(QString::fromLatin1(target.object));
      break;
    case app::Target::Command:
      if (target.handler) (this->*target.handler)();
      break;
    case app::Target::None:
      break;
  }
}

void TForm1::FormCreate() {
  forms::setApplicationErrorHandler(
      [this](QObject *s, const std::exception &e) { MyExceptionHandler(s, e); });
  forms::setStatusTextSink([this](const QString &text) { setPanelText(0, text); });
}

void TForm1::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  if (shown_ || e->spontaneous()) return;
  shown_ = true;
  // Drawn once at the picture's final size, so that showing it needs no scaling.
  QImage picture = background_.valid() ? background_.get() : QImage();
  if (Image1->size() != backgroundSize_) picture = backgroundPicture(Image1->size());
  Image1->setPicture(picture);
  if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
  FormShow();
}

void TForm1::FormShow() {
  setPanelText(1, app::clockText(shell::clock().now()));
  v_jogsz.clear();
  if (!openDatabase()) return;
  v_prdir = QDir::currentPath();
  storeProgramFolder();
  clearStagedLeftovers();
  reportInterruptedRestore();
  for (const QString &index : std::exchange(recreatedIndexes_, {}))
    archive::appendBackupLogRecord(*DataModule2->tbl_M_naplo,
                                   {archive::kIndexRepairOperation, QString(), 0,
                                    QStringLiteral("Hiányzó index újra létrehozva: %1").arg(index)});
}

// A restore cut short by a crash was finished or undone before the database was opened;
// the user is told which, and the log records it like any restore that reached its end (once:
// not when the run logged itself before it was cut short). One that had to be left as it was
// (a photo folder missing) is said now and logged when it is settled.
void TForm1::reportInterruptedRestore() {
  const archive::InterruptedRestoreResult result = interruptedRestore_;
  interruptedRestore_ = {};
  if (result.outcome == archive::InterruptedRestore::None) return;
  forms::showMessage(archive::interruptedRestoreMessage(result), kAttention);
  archive::logSettledRestore(*DataModule2->tbl_M_naplo, result);
}

// A missing or unreadable database file is named with its folder; the program then ends.
bool TForm1::openDatabase() {
  const QString folder = QDir::currentPath();
  // A mend of a database file that a crash cut short is settled before anything else reads or
  // copies the file: a log it had set aside goes back beside the file, or, once the mended file
  // was in place, the user learns which copy holds what the mend could not keep.
  for (const QString &file : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()}) {
    const storage::InterruptedMendResult mend = storage::recoverInterruptedMend(QDir(folder).filePath(file));
    if (mend.outcome == storage::InterruptedMend::None) continue;
    const bool usable = mend.outcome == storage::InterruptedMend::Undone ||
                        mend.outcome == storage::InterruptedMend::Finished;
    forms::showMessage(storage::interruptedMendMessage(mend) +
                           (usable ? QString() : QStringLiteral("\nA program ezért most kilép.")),
                       kAttention);
    if (!usable) {
      startFailed_ = true;
      terminate(1);
      return false;
    }
  }
  // Before anything reads the database, and before its file is looked for (a crash in the swap
  // back may have left the old one under its kept name): a restore that a crash cut short is
  // finished or undone, so that the program never runs on half of one.
  interruptedRestore_ = archive::recoverInterruptedRestore(folder);
  if (interruptedRestore_.databaseAwaitsUndo) {
    // The database in place is the restore's, and the undo still to come would throw away
    // whatever was typed into it: the diary is not opened until that undo can be done.
    forms::showMessage(archive::interruptedRestoreMessage(std::exchange(interruptedRestore_, {})) +
                           QStringLiteral("\nA program ezért most kilép."),
                       kAttention);
    startFailed_ = true;
    terminate(1);
    return false;
  }
  QString problem;
  for (const QString &file : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()}) {
    const QFileInfo info(QDir(folder), file);
    if (!info.exists())
      problem = QStringLiteral("Nem található az adatállomány (%1) a program könyvtárában (%2) !!!")
                    .arg(file, folder);
    else if (!info.isReadable() || !info.isWritable())
      problem =
          QStringLiteral("Nem olvasható vagy nem írható az adatállomány (%1) a program könyvtárában (%2) !!!")
              .arg(file, folder);
    if (!problem.isEmpty()) break;
  }
  if (problem.isEmpty()) {
    try {
      // A database made in another version of the text order is re-indexed as it opens.
      app::ReindexProgressWindow progress(this);
      storage::Database &database = *DataModule2->TdbDatabase1;
      database.setReindexProgress([&progress](qint64 done, qint64 total) { progress.report(done, total); });
      const auto unhook = qScopeGuard([&database] { database.setReindexProgress({}); });
      // An index the file lacks would stop its table from opening: it is built again first.
      DataModule2->openDatabase();
      recreatedIndexes_ = DataModule2->recreateMissingIndexes();
      DataModule2->ReopenAllTables();
      if (!database.reindexProblem().isEmpty())
        forms::showMessage(
            QStringLiteral("Az adatállományok indexei nem rendezhetők át a magyar ábécérend szerint, ezért "
                           "a keresések hibásak lehetnek. Futtassa az Adatbázis karbantartás > Helyreállítás "
                           "menüpontot !!!\n%1")
                .arg(database.reindexProblem()),
            kAttention);
      return true;
    } catch (const storage::StorageError &e) {
      problem = QStringLiteral("Nem nyitható meg az adatbázis (%1, %2) a program könyvtárában (%3) !!!\n%4")
                    .arg(datastore::mainDatabaseFile(), datastore::logDatabaseFile(), folder, e.message());
    }
  }
  try {
    DataModule2->CloseAllTables();  // what the failed start had opened; a second error adds nothing
  } catch (const std::exception &) {
  }
  if (app::offerWayOutOfDamagedDatabase(folder, problem)) return true;
  forms::showMessage(problem, kErrorCaption);
  startFailed_ = true;
  terminate(1);
  return false;
}

// A program that ended while a window held rows not yet stored left them behind, and the
// catch entry's with their photo files, which the slideshow would show: they belong to no
// work of this run. The statistics' scratch rows would add to the next collection.
void TForm1::clearStagedLeftovers() {
  TDataModule2 &d = *DataModule2;
  catchlog::discardStagedCatch(v_prdir);
  for (storage::Table *t : {d.tbl_T_Hal_eloh_Tmp, d.tbl_Recept_hv_tmp, d.tbl_Stat_tmp})
    if (!t->isEmpty()) dbctrls::ClearTable(*t);
}

void TForm1::storeProgramFolder() {
  DataModule2->ConfigEntry(QStringLiteral("PRDIR"), QDir::currentPath());
}

void TForm1::Timer1Timer() {
  setPanelText(1, app::clockText(shell::clock().now()));
}

void TForm1::MyExceptionHandler(QObject *Sender, const std::exception &E) {
  for (const FormatMessage &f : kFormatMessages) {
    QObject *control = findControl(f.form, f.control);
    if (control && isControlOrPart(Sender, control)) {
      forms::showMessage(QString::fromUtf8(f.message), kErrorCaption);
      return;
    }
  }
  const QString text = errorText(E);
  if (text == kTifError) return;
  for (const FieldCaption &f : kFieldCaptions) {
    QObject *control = findControl(f.form, f.control);
    if (control && isControlOrPart(Sender, control)) {
      forms::showMessage(text, QString::fromUtf8(f.caption));
      return;
    }
  }
  forms::showPlain(text);
}

bool TForm1::event(QEvent *e) {
  // Hints of menu entries and toolbar buttons go to the first panel, as action texts do.
  if (e->type() == QEvent::StatusTip) {
    setPanelText(0, static_cast<QStatusTipEvent *>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

bool TForm1::eventFilter(QObject *watched, QEvent *e) {
  if (watched == Label1 && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
    Label1Click();
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void TForm1::Label1Click() {
  shell::launcher().openDocument(shell::kMaker.web);
}

bool TForm1::askExit() {
  setPanelText(0, kExitText);
  if (forms::askYesNo(QStringLiteral("Biztosan be kívánja fejezni a program használatát ?"), kAttention))
    return true;
  setPanelText(0, QString());
  return false;
}

void TForm1::closeEvent(QCloseEvent *e) {
  if (terminated_ || FormClose())
    e->accept();
  else
    e->ignore();
}

bool TForm1::FormClose() {
  if (!askExit()) return false;
  endProgram();
  return true;
}

// The menu and toolbar exit close the tables and the database too, so that nothing
// written is left to the end of the process.
void TForm1::Befejezs1Click() {
  if (askExit()) endProgram();
}

void TForm1::SpeedButton21Click() {
  Befejezs1Click();
}

void TForm1::endProgram() {
  {
    forms::HourglassCursor hourglass;
    closeDatabase();
  }
  terminate(0);
}

// A failure while closing is shown, but never keeps the program from ending.
void TForm1::closeDatabase() {
  if (!DataModule2) return;
  try {
    DataModule2->CloseAllTables();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

void TForm1::terminate(int status) {
  terminated_ = true;
  QCoreApplication::exit(status);
}

void TForm1::Kikapcsol1Click() {
  storage::Table &catchLog = *DataModule2->tbl_F;
  // Marks left without the filter (after a backup, or from an earlier run) must be clearable too.
  if (!catchLog.filtered() && !v_efilt && !queries::hasOtherCriteriaMarks(catchLog)) {
    forms::showMessage(QStringLiteral("Nincs beállított szűrési feltétel !!!"), kAttention);
    return;
  }
  {
    forms::HourglassCursor hourglass;
    queries::ClearOtherCriteriaMarks(catchLog, v_efilt);
  }
  forms::showMessage(QStringLiteral("Beállított szűrési feltétel törölve !!!"), kAttention);
}

void TForm1::Nyomtat1Click() {
  app::printerSetup().run(this, report::sharedPrinter());
}

namespace app {

QString clockText(const QDateTime &t) {
  return shell::dateTimeText(t);
}

}  // namespace app

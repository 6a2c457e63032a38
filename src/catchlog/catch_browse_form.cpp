/*
 * Builds the read-only browser of fishing trips and their catches. CatchView is a four-page tab
 * widget of data-aware controls bound by data source name: dsr_F for the trip, its detail sets
 * (methods, equipment, bait, fish and the totals), and dsr_T_Horgaszhely for the fishing place.
 * CatchWindow puts the view under a navigator, the count labels and a close button, leaving header
 * slots that TForm64 fills with a print button and two filter buttons. TForm64 also wires the
 * grids' double clicks to the master records' browse windows. The place texts follow the trip
 * through a data link that relocates the place table on each record change. Fish thumbnails are
 * read from the Fotok folder under the program folder and refreshed through the data module's fish
 * scroll hook. A click on the thumbnail opens the full photo with the default program once its
 * content is judged to be an image.
 */
#include "catchlog/catch_browse_form.h"

#include "catchlog/catch_delete_form.h"
#include "catchlog/catch_reports.h"
#include "catchlog/form_helpers.h"
#include "datastore/data_module.h"
#include "photos/picture_io.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/report/print_record.h"
#include "platform/report/report.h"
#include "platform/shell/seams.h"
#include "platform/storage/cursor_guard.h"
#include "platform/storage/table.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using forms::caption;
using forms::named;

TForm64 *Form64 = nullptr;

// Passed to PrintCurrentRecord as the printout's title.
const QString TForm64::kPrintTitle = QStringLiteral("Tárolt Fogás Eredmény (horgászat) Adatok");

namespace catchlog {

namespace {

// Every trip field is shown read-only, and Enter moves the focus on.
dbctrls::DbEdit *boundEdit(const char *name, const char *source, const char *field, QWidget *parent) {
  auto *e = named(new dbctrls::DbEdit(parent), name);
  e->setDataSource(QString::fromLatin1(source));
  e->setDataField(QString::fromLatin1(field));
  e->setReadOnly(true);
  forms::FocusNextOnEnter(e);
  return e;
}

dbctrls::DbMemo *boundMemo(const char *name, const char *field, QWidget *parent) {
  auto *m = named(new dbctrls::DbMemo(parent), name);
  m->setDataSource(QStringLiteral("dsr_F"));
  m->setDataField(QString::fromLatin1(field));
  m->setReadOnly(true);
  return m;
}

// The place fields are shown as framed texts at least 120 wide rather than as edits.
dbctrls::DbText *boundText(const char *name, const char *source, const char *field, QWidget *parent) {
  auto *t = named(new dbctrls::DbText(parent), name);
  t->setDataSource(QString::fromLatin1(source));
  t->setDataField(QString::fromLatin1(field));
  t->setMinimumWidth(120);
  t->setFrameShape(QFrame::StyledPanel);
  // Room above the capitals' accents (Ő, Ű) inside the frame.
  t->setMargin(2);
  return t;
}

// The detail grids are read-only; the hint is passed to setHint as it is, bar included.
dbctrls::DbGrid *boundGrid(const char *name, const char *source, std::vector<dbctrls::GridColumn> columns,
                           const char *hint, QWidget *parent) {
  auto *g = named(new dbctrls::DbGrid(parent), name);
  g->setDataSource(QString::fromLatin1(source));
  g->setColumns(std::move(columns));
  g->setReadOnly(true);
  g->setShowGrid(true);
  forms::setHint(g, QString::fromUtf8(hint));
  return g;
}

}  // namespace

// The database's location is used when it is known; otherwise the current working directory.
// Thumbnails are resolved against this folder.
QString programFolder() {
  if (DataModule2 && !DataModule2->databaseLocation().isEmpty()) return DataModule2->databaseLocation();
  return QDir::currentPath();
}

void ShowCatchThumbnail(storage::DataSet &fish, const QString &programDir, forms::ImageView &image) {
  // PRFOTO holds the thumbnail's file name relative to the Fotok folder, not a full path; an
  // inactive or empty fish set gives no name.
  const QString name =
      fish.isActive() && !fish.isEmpty() ? fish.fieldByName(QStringLiteral("PRFOTO")).asString() : QString();
  // A blank name clears the picture rather than leaving the previous fish's photo.
  if (name.trimmed().isEmpty()) {
    image.clearPicture();
    return;
  }
  // The path is programDir joined with "Fotok/" and the name, for example "Fotok/x.jpg" under
  // programDir.
  const QString path = QDir(programDir).filePath(QStringLiteral("Fotok/") + name);
  // A missing thumbnail clears the picture, so another fish's photo never stays on show.
  if (!QFileInfo(path).isFile()) {
    image.clearPicture();
    return;
  }
  // A failed read clears the picture first and then rethrows, so the caller reports the error and
  // no stale picture stays.
  try {
    image.setPicture(photos::readPictureFile(path));
  } catch (...) {
    image.clearPicture();
    throw;
  }
}

// Refuses a blank path, a missing file and anything that is not a regular file. The path's
// canonical target must also be a regular file.
bool isOpenablePhotoFile(const QString &path) {
  if (path.trimmed().isEmpty()) return false;
  const QFileInfo fi(path);
  if (!fi.exists() || !fi.isFile()) return false;
  // Judged by what the file holds, wherever a link leads, never by its name: a picture
  // of any kind opens, a program named like a picture does not.
  const QString target = fi.canonicalFilePath();
  if (target.isEmpty() || !QFileInfo(target).isFile()) return false;
  // MatchContent makes the database read the file's bytes, so an image with any name or extension
  // passes.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(target, QMimeDatabase::MatchContent);
  return type.name().startsWith(QLatin1String("image/"));
}

// FOTO holds the full photo's path, unlike the thumbnail's PRFOTO. The result is false, with no
// message, when there is no fish or the file does not pass the check.
bool OpenPhotoFile(storage::DataSet &fish) {
  if (!fish.isActive() || fish.isEmpty()) return false;
  const QString path = fish.fieldByName(QStringLiteral("FOTO")).asString();
  if (!isOpenablePhotoFile(path)) return false;
  // The canonical path that was checked is the one opened, so a link cannot point elsewhere
  // between the check and the launch.
  shell::launcher().openDocument(QFileInfo(path).canonicalFilePath());
  return true;
}

// Counts only a left-button release inside the widget, so pressing and dragging off the picture is
// not a click.
void ClickableImage::mouseReleaseEvent(QMouseEvent *e) {
  forms::ImageView::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// ---- CatchView ------------------------------------------------------------------------------

CatchView::CatchView(QWidget *parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("PageControl1"));
  addTab(buildGeneralPage(), QStringLiteral("Általános adatok"));
  addTab(buildMethodsPage(), QStringLiteral("Horgász módszer és felszerelés"));
  addTab(buildBaitPage(), QStringLiteral("Etetőanyag és csali"));
  addTab(buildCatchPage(), QStringLiteral("Fogás eredmények"));

  // The place texts show the trip's place: follow the trip while the view is on show.
  tripLink_ = new dbctrls::DataLink(this);
  tripLink_->setDataSourceName(QStringLiteral("dsr_F"));
  connect(tripLink_, &dbctrls::DataLink::recordChanged, this, [this] {
    if (isVisible()) positionPlace();
  });
}

QWidget *CatchView::buildGeneralPage() {
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  DBEdit1 = boundEdit("DBEdit1", "dsr_F", "DAT", page);
  DBEdit2 = boundEdit("DBEdit2", "dsr_F", "TOL", page);
  DBEdit3 = boundEdit("DBEdit3", "dsr_F", "IG", page);
  DBLookupComboBox1 = named(new dbctrls::DbLookupComboBox(page), "DBLookupComboBox1");
  DBLookupComboBox1->setListSource(QStringLiteral("dsr_T_Horgaszhely"));
  DBLookupComboBox1->setListField(QStringLiteral("NEV"));
  DBLookupComboBox1->setDataSource(QStringLiteral("dsr_F"));
  DBLookupComboBox1->setDataField(QStringLiteral("HHELY"));
  // The combo shows the trip's HHELY through the place list's NEV field and cannot be changed from
  // here.
  forms::makeReadOnly(DBLookupComboBox1);
  forms::FocusNextOnEnter(DBLookupComboBox1);
  // DBText1 to DBText4 show the place table's current row, not the trip; positionPlace moves that
  // row to the trip's place.
  DBText1 = boundText("DBText1", "dsr_T_Horgaszhely", "VIZT", page);
  DBText2 = boundText("DBText2", "dsr_T_Horgaszhely", "TELEP", page);
  DBText3 = boundText("DBText3", "dsr_T_Horgaszhely", "GPSSZ", page);
  DBText4 = boundText("DBText4", "dsr_T_Horgaszhely", "GPSH", page);
  DBEdit4 = boundEdit("DBEdit4", "dsr_F", "IDOJAR", page);
  DBEdit18 = boundEdit("DBEdit18", "dsr_F", "METFRONT", page);
  DBEdit19 = boundEdit("DBEdit19", "dsr_F", "LEGNY", page);
  DBEdit5 = boundEdit("DBEdit5", "dsr_F", "VIZALL", page);
  DBEdit6 = boundEdit("DBEdit6", "dsr_F", "VIZHOM", page);
  DBEdit7 = boundEdit("DBEdit7", "dsr_F", "HOLDF", page);
  DBEdit8 = boundEdit("DBEdit8", "dsr_F", "SZELIR", page);
  DBEdit9 = boundEdit("DBEdit9", "dsr_F", "SZELERO", page);
  DBEdit10 = boundEdit("DBEdit10", "dsr_F", "HTORTENT", page);
  DBEdit11 = boundEdit("DBEdit11", "dsr_F", "EGYEB", page);
  DBCheckBox1 =
      named(new dbctrls::DbCheckBox(QStringLiteral("Ellenőrzés / Halőr volt."), page), "DBCheckBox1");
  DBCheckBox1->setDataSource(QStringLiteral("dsr_F"));
  DBCheckBox1->setDataField(QStringLiteral("ELL"));
  forms::makeReadOnly(DBCheckBox1);
  forms::FocusNextOnEnter(DBCheckBox1);
  DBMemo1 = boundMemo("DBMemo1", "EGYEBALT", page);

  struct Row {
    const char *caption;
    QWidget *control;
  };
  const Row left[] = {{"Dátum", DBEdit1},         {"Időpont - tól", DBEdit2},
                      {"Időpont - ig", DBEdit3},  {"Horgászhely", DBLookupComboBox1},
                      {"Vízterület", DBText1},    {"Legközelebbi település", DBText2},
                      {"GPS szélesség", DBText3}, {"GPS hosszúság", DBText4}};
  const Row right[] = {{"Időjárás", DBEdit4},  {"Időjárási front", DBEdit18}, {"Légnyomás", DBEdit19},
                       {"Vízállás", DBEdit5},  {"Vízhőmérséklet", DBEdit6},   {"Holdfázis", DBEdit7},
                       {"Szélirány", DBEdit8}, {"Szélerősség", DBEdit9},      {"Horgászat történt", DBEdit10},
                       {"Egyéb", DBEdit11}};
  // The left column fills rows 0 to 7 and the right one rows 0 to 9, so r ends at 10: the check
  // box goes on row 10, the memo's caption on 11 and the memo on 12.
  int r = 0;
  for (const Row &row : left) {
    grid->addWidget(forms::caption(QString::fromUtf8(row.caption), row.control, page), r, 0);
    grid->addWidget(row.control, r++, 1);
  }
  r = 0;
  for (const Row &row : right) {
    grid->addWidget(forms::caption(QString::fromUtf8(row.caption), row.control, page), r, 2);
    grid->addWidget(row.control, r++, 3);
  }
  grid->addWidget(DBCheckBox1, r++, 2, 1, 2);
  grid->addWidget(forms::caption(QStringLiteral("Egyéb leírások - Általános adatok"), DBMemo1, page), r++, 0,
                  1, 4);
  grid->addWidget(DBMemo1, r, 0, 1, 4);
  // The memo's row takes all the extra height of the page.
  grid->setRowStretch(r, 1);
  return page;
}

QWidget *CatchView::buildMethodsPage() {
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  DBGrid1 = boundGrid("DBGrid1", "dsr_F_Hmodsz", {{"HMODSZER", QStringLiteral("Horgász módszer"), 300}},
                      "Dupla click: Horgász módszer adatainak megjelenítése|"
                      "Dupla click: Horgász módszer adatainak megjelenítése !",
                      page);
  DBGrid2 = boundGrid("DBGrid2", "dsr_F_Felsz", {{"FELSZ", QStringLiteral("Felszerelés"), 300}},
                      "Dupla click: Felszerelés adatainak megjelenítése|"
                      "Dupla click: Felszerelés adatainak megjelenítése !",
                      page);
  DBEdit12 = boundEdit("DBEdit12", "dsr_F", "EAHM", page);
  DBEdit13 = boundEdit("DBEdit13", "dsr_F", "EBHM", page);
  DBMemo2 = boundMemo("DBMemo2", "EGYEBHM", page);
  // The two grids sit side by side, each framed and two columns wide.
  grid->addWidget(framed(QStringLiteral("Alkalmazott horgász módszerek"), DBGrid1, page), 0, 0, 1, 2);
  grid->addWidget(framed(QStringLiteral("Alkalmazott felszerelések"), DBGrid2, page), 0, 2, 1, 2);
  grid->addWidget(forms::caption(QStringLiteral("Egyéb A - B"), DBEdit12, page), 1, 0);
  grid->addWidget(DBEdit12, 1, 1);
  grid->addWidget(DBEdit13, 1, 2);
  // DBEdit13 shares the caption "Egyéb A - B" with DBEdit12, so it gets its own accessible name
  // instead of a label.
  DBEdit13->setAccessibleName(QStringLiteral("Egyéb B"));
  grid->addWidget(
      forms::caption(QStringLiteral("Egyéb leírások - Horgász módszer és felszerelés"), DBMemo2, page), 2, 0,
      1, 4);
  grid->addWidget(DBMemo2, 3, 0, 1, 4);
  return page;
}

QWidget *CatchView::buildBaitPage() {
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  DBGrid3 = boundGrid("DBGrid3", "dsr_F_Eanyag",
                      {{"EANYAG", QStringLiteral("Etetőanyag"), 200},
                       {"MENNY", QStringLiteral("Mennyiség"), 70},
                       {"MEGYS", QStringLiteral("M. egys."), 70}},
                      "Dupla click: Etetőamyag adatainak megjelenítése|"
                      "Dupla click: Etetőanyag adatainak megjelenítése !",
                      page);
  DBGrid4 = boundGrid(
      "DBGrid4", "dsr_F_Csali", {{"CSALI", QStringLiteral("Csali"), 300}},
      "Dupla click: Csali adatainak megjelenítése|Dupla click: Csali adatainak megjelenítése !", page);
  DBEdit14 = boundEdit("DBEdit14", "dsr_F", "EAEANYAG", page);
  DBEdit15 = boundEdit("DBEdit15", "dsr_F", "EBEANYAG", page);
  DBMemo3 = boundMemo("DBMemo3", "EGYEBEANYA", page);
  grid->addWidget(framed(QStringLiteral("Alkalmazott etetőanyagok"), DBGrid3, page), 0, 0, 1, 2);
  grid->addWidget(framed(QStringLiteral("Alkalmazott csalik"), DBGrid4, page), 0, 2, 1, 2);
  grid->addWidget(forms::caption(QStringLiteral("Egyéb A - B"), DBEdit14, page), 1, 0);
  grid->addWidget(DBEdit14, 1, 1);
  grid->addWidget(DBEdit15, 1, 2);
  DBEdit15->setAccessibleName(QStringLiteral("Egyéb B"));
  grid->addWidget(forms::caption(QStringLiteral("Egyéb leírások - Etetőanyag és csali"), DBMemo3, page), 2, 0,
                  1, 4);
  grid->addWidget(DBMemo3, 3, 0, 1, 4);
  return page;
}

QWidget *CatchView::buildCatchPage() {
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  DBGrid5 =
      boundGrid("DBGrid5", "dsr_F_Halak",
                {{"HAL", QStringLiteral("Hal neve"), 160},
                 {"DARAB", QStringLiteral("Darab"), 50},
                 {"SULY", QStringLiteral("Súly [Kg]"), 60},
                 {"HOSSZ", QStringLiteral("Hossz [cm]"), 70},
                 {"FOTO", QStringLiteral("Fotó"), 200}},
                "Dupla click: Hal adatainak megjelenítése|Dupla click: Hal adatainak megjelenítése !", page);
  // The fish grid spans columns 0 to 3; column 4 is kept for the thumbnail beside it.
  grid->addWidget(framed(QStringLiteral("Fogott halak"), DBGrid5, page), 0, 0, 1, 4);

  Image1 = named(new ClickableImage(page), "Image1");
  Image1->setCenter(true);
  Image1->setFixedSize(161, 161);
  Image1->setCursor(Qt::PointingHandCursor);
  forms::setHint(Image1,
                 QStringLiteral("Klikk: Hal(ak)ról készült fotó behívása az alapértelmezett programba !"));
  PopupMenu1 = named(new QMenu(Image1), "PopupMenu1");
  // The menu's two items set the picture to centred or stretched; the window keeps them under
  // their own names.
  const forms::ImageFitItems items = forms::addImageFitItems(PopupMenu1, Image1);
  Igaztskzpre1 = named(items.center, "Igaztskzpre1");
  Kitlts1 = named(items.stretch, "Kitlts1");
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu opens at the click point, mapped from the image to the screen.
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu1->popup(Image1->mapToGlobal(p)); });
  grid->addWidget(Image1, 0, 4, 3, 1, Qt::AlignTop);

  struct Total {
    dbctrls::DbText **target;
    const char *name;
    const char *field;
    const char *caption;
  };
  // The six totals come from dsr_F_halak_ossz, not from the fish rows.
  const Total totals[] = {{&DBText5, "DBText5", "HSZ", "Halak száma összesen:"},
                          {&DBText6, "DBText6", "HS", "Halak súlya összesen:"},
                          {&DBText7, "DBText7", "NHSZ", "Nemes halak száma összesen:"},
                          {&DBText8, "DBText8", "NHS", "Nemes halak súlya összesen:"},
                          {&DBText9, "DBText9", "EHSZ", "Egyéb halak száma összesen:"},
                          {&DBText10, "DBText10", "EHS", "Egyéb halak súlya összesen:"}};
  int i = 0;
  for (const Total &t : totals) {
    *t.target = boundText(t.name, "dsr_F_halak_ossz", t.field, page);
    // Two totals per row under the grid: i 0 to 5 gives rows 1, 1, 2, 2, 3, 3 and caption columns
    // 0, 2, 0, 2, 0, 2. For example, i = 3 (NHS) goes on row 2, with its caption in column 2 and
    // its text in column 3.
    const int row = 1 + i / 2;
    const int col = (i % 2) * 2;
    grid->addWidget(forms::caption(QString::fromUtf8(t.caption), *t.target, page), row, col);
    grid->addWidget(*t.target, row, col + 1);
    ++i;
  }
  // Rows 4 to 6 follow the totals' rows 1 to 3.
  DBEdit16 = boundEdit("DBEdit16", "dsr_F", "EAFOGAS", page);
  DBEdit17 = boundEdit("DBEdit17", "dsr_F", "EBFOGAS", page);
  DBMemo4 = boundMemo("DBMemo4", "EGYEBFOGAS", page);
  grid->addWidget(forms::caption(QStringLiteral("Egyéb - A"), DBEdit16, page), 4, 0);
  grid->addWidget(DBEdit16, 4, 1);
  grid->addWidget(forms::caption(QStringLiteral("Egyéb - B"), DBEdit17, page), 4, 2);
  grid->addWidget(DBEdit17, 4, 3);
  grid->addWidget(forms::caption(QStringLiteral("Egyéb leírások - Fogás eredmények"), DBMemo4, page), 5, 0, 1,
                  4);
  // The memo spans five columns, under the thumbnail as well.
  grid->addWidget(DBMemo4, 6, 0, 1, 5);
  return page;
}

// Does nothing when either source or the place table cannot be found by name.
void CatchView::positionPlace() {
  dbctrls::DataSource *trips = dbctrls::findDataSource(QStringLiteral("dsr_F"));
  dbctrls::DataSource *places = dbctrls::findDataSource(QStringLiteral("dsr_T_Horgaszhely"));
  if (!trips || !places || !places->table()) return;
  storage::DataSet &f = *trips->dataSet();
  storage::Table &place = *places->table();
  const bool trip = f.isActive() && !f.isEmpty();
  // The place table stays where the last trip left it: with no trip its row is no one's.
  bindPlaceTexts(trip);
  // With no trip or a closed place table the place row is left where it was; its texts are already
  // unbound.
  if (!trip || !place.isActive()) return;
  try {
    // The place is found by its name: the trip's HHELY is matched against the place table's NEV.
    place.locate({QStringLiteral("NEV")}, {f.fieldByName(QStringLiteral("HHELY")).asString()});
  } catch (const std::exception &e) {
    // A failed locate is reported against the place combo and not rethrown, so the record change
    // that triggered it goes on.
    forms::handleApplicationError(DBLookupComboBox1, e);
  }
}

// An empty source name detaches the texts. Each is rebound only when its source differs, so a move
// between trips does not rebind them every time.
void CatchView::bindPlaceTexts(bool on) {
  const QString source = on ? QStringLiteral("dsr_T_Horgaszhely") : QString();
  for (dbctrls::DbText *t : {DBText1, DBText2, DBText3, DBText4})
    if (t->dataLink().dataSourceName() != source) t->setDataSource(source);
}

void CatchView::refreshThumbnail() {
  dbctrls::DataSource *fish = dbctrls::findDataSource(QStringLiteral("dsr_F_Halak"));
  // No fish source or data set: the picture stays as it is.
  if (!fish || !fish->dataSet()) return;
  try {
    catchlog::ShowCatchThumbnail(*fish->dataSet(), programFolder(), *Image1);
  } catch (const std::exception &e) {
    // Reported here, so that the move of the fish rows that asked for it goes on.
    forms::handleApplicationError(Image1, e);
  }
}

// Enables or disables the four place texts together.
void CatchView::setPlaceTextsEnabled(bool on) {
  for (QWidget *w : {static_cast<QWidget *>(DBText1), static_cast<QWidget *>(DBText2),
                     static_cast<QWidget *>(DBText3), static_cast<QWidget *>(DBText4)})
    w->setEnabled(on);
}

void connectCatchThumbnails(TDataModule2 &dm) {
  // Replaces any hook set before. Only visible windows are refreshed; TForm64 refreshes its
  // thumbnail on show.
  dm.fishScrollHook = [] {
    if (Form64 && Form64->isVisible()) Form64->ShowCatchThumbnail();
    if (Form36 && Form36->isVisible()) Form36->ShowCatchThumbnail();
  };
}

// ---- the catch windows' frame ---------------------------------------------------------------

CatchWindow::CatchWindow(const char *objectName, const QString &title, QWidget *parent)
    : forms::TFormBase(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(title);
  resize(833, 601);
}

// The header runs: navigator, the subclass's navigator buttons, a stretch, the count labels,
// another stretch, the subclass's closing buttons and Befejezés. The two hooks are virtual calls
// made after construction, so a subclass's overrides run.
void CatchWindow::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *header = new QHBoxLayout;
  layout->addLayout(header);

  DBNavigator1 = tripNavigator(this, {dbctrls::NavButton::First, dbctrls::NavButton::Prior,
                                      dbctrls::NavButton::Next, dbctrls::NavButton::Last});
  header->addWidget(DBNavigator1);
  buildNavigatorButtons(header);
  header->addStretch();

  QVBoxLayout *count = forms::recordCountLabels(this, Label1, Label2, false);
  header->addLayout(count);
  header->addStretch();

  buildClosingButtons(header);
  BitBtn1 = new QPushButton(QStringLiteral("Befejezés !"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  header->addWidget(BitBtn1);

  PageControl1 = new CatchView(this);
  // Image1 refers to the view's thumbnail, so the window's click handler reaches it.
  Image1 = PageControl1->Image1;
  layout->addWidget(PageControl1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Image1, &ClickableImage::clicked, this, [this] { Image1Click(); });
}

// Both header slots are empty by default; a window without extra buttons keeps only the navigator
// and Befejezés.
void CatchWindow::buildNavigatorButtons(QHBoxLayout *) {}

void CatchWindow::buildClosingButtons(QHBoxLayout *) {}

void CatchWindow::Image1Click() {
  forms::runGuarded(this, [] {
    // The result is not used: a fish with no openable photo opens nothing and shows no message.
    if (DataModule2) OpenPhotoFile(*DataModule2->tbl_F_Halak);
  });
}

void CatchWindow::BitBtn1Click() {
  forms::CloseFormClick(this);
}

}  // namespace catchlog

// ---- TForm64 --------------------------------------------------------------------------------

namespace {

// The grids' double clicks: the master record named in the row, shown in its browse window.
struct GridLookup {
  // A double click takes the detail row's detailField value, finds it by NEV in the masterSource
  // table and shows the form modally. If the value is not found, the notFound text is shown under
  // the caption.
  const char *detailSource;
  const char *detailField;
  const char *masterSource;
  const char *form;
  const char *caption;
  const char *notFound;
};
// The order follows DBGrid1 to DBGrid5: grid number n uses entry n-1.
constexpr GridLookup kGridLookups[] = {
    {.detailSource = "dsr_F_Hmodsz",
     .detailField = "HMODSZER",
     .masterSource = "dsr_T_Hmodszer",
     .form = "Form60",
     .caption = "Horgász módszer adatok keresése:",
     .notFound = "Nem találhatók a horgász módszer adatai !!!"},
    {.detailSource = "dsr_F_Felsz",
     .detailField = "FELSZ",
     .masterSource = "dsr_T_Felsz",
     .form = "Form61",
     .caption = "Felszerelés adatok keresése:",
     .notFound = "Nem találhatók a felszerelés adatai !!!"},
    {.detailSource = "dsr_F_Eanyag",
     .detailField = "EANYAG",
     .masterSource = "dsr_T_Eanyag",
     .form = "Form62",
     .caption = "Etetőanyag adatok keresése:",
     .notFound = "Nem találhatók az etetőanyag adatai !!!"},
    {.detailSource = "dsr_F_Csali",
     .detailField = "CSALI",
     .masterSource = "dsr_T_Csali",
     .form = "Form63",
     .caption = "Csali adatok keresése:",
     .notFound = "Nem találhatók a csali adatai !!!"},
    {.detailSource = "dsr_F_Halak",
     .detailField = "HAL",
     .masterSource = "dsr_T_Hal",
     .form = "Form58",
     .caption = "Hal adatok keresése:",
     .notFound = "Nem találhatók a hal adatai !!!"},
};

}  // namespace

TForm64::TForm64(QWidget *parent)
    : catchlog::CatchWindow("Form64", QStringLiteral("Fogás eredmények (horgászatok) áttekintése:"), parent) {
}

void TForm64::buildNavigatorButtons(QHBoxLayout *header) {
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setIcon(forms::printerIcon());
  forms::setHint(SpeedButton1, QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  // The button shows only a short text, so its accessible name gives the full one.
  SpeedButton2->setText(QStringLiteral("- Á"));
  SpeedButton2->setAccessibleName(QStringLiteral("Általános szűrés"));
  SpeedButton3 = new QToolButton(this);
  SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
  SpeedButton3->setText(QStringLiteral("- E"));
  SpeedButton3->setAccessibleName(QStringLiteral("Egyéb szűrés"));
  header->addWidget(SpeedButton1);
  header->addWidget(SpeedButton2);
  header->addWidget(SpeedButton3);
}

void TForm64::buildControls() {
  // The base must build first: the speed buttons and the view's grids exist only after it has run.
  catchlog::CatchWindow::buildControls();
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  dbctrls::DbGrid *grids[] = {PageControl1->DBGrid1, PageControl1->DBGrid2, PageControl1->DBGrid3,
                              PageControl1->DBGrid4, PageControl1->DBGrid5};
  // i runs 0 to 4 and passes 1 to 5; a double click on DBGrid3, for example, passes 3 and uses the
  // bait entry, kGridLookups[2].
  for (int i = 0; i < 5; ++i)
    connect(grids[i], &QAbstractItemView::doubleClicked, this, [this, i] { DBGridDblClick(i + 1); });
}

void TForm64::FormShow() {
  forms::runGuarded(this, [this] {
    // The count is shown only while the trip table is open.
    if (DataModule2 && DataModule2->tbl_F->isActive()) dbctrls::ShowRecordCount(Label2, *DataModule2->tbl_F);
    PageControl1->setCurrentIndex(0);
    // Printing is offered only when all four page templates exist.
    SpeedButton1->setEnabled(QuickReport72 && QuickReport73 && QuickReport74 && QuickReport75);
    // The filter windows belong to a later part of the program; their buttons wait for them.
    SpeedButton2->setEnabled(forms::createdForm(QStringLiteral("Form92")) != nullptr);
    SpeedButton3->setEnabled(forms::createdForm(QStringLiteral("Form93")) != nullptr);
    // The place link and the fish hook skip changes made while the window was hidden, so both are
    // brought up to date here.
    PageControl1->positionPlace();
    ShowCatchThumbnail();
  });
}

void TForm64::ShowCatchThumbnail() {
  PageControl1->refreshThumbnail();
}

void TForm64::SpeedButton1Click() {
  forms::runGuarded(this, [this] {
    // The tab chooses the template: tab 0 prints QuickReport72, and so on up to tab 3 with
    // QuickReport75. Any other tab, or a missing template, prints nothing.
    report::ReportTemplate *templates[] = {QuickReport72, QuickReport73, QuickReport74, QuickReport75};
    const int page = PageControl1->currentIndex();
    if (!DataModule2 || page < 0 || page > 3 || !templates[page]) return;
    // Passes the trip table, the field DATTOLIG, the text "DATTOLIG = ", the current tab's
    // template and the print title.
    report::PrintCurrentRecord(*DataModule2->tbl_F, QStringLiteral("DATTOLIG"), QStringLiteral("DATTOLIG = "),
                               *templates[page], kPrintTitle);
  });
}

void TForm64::SpeedButton2Click() {
  forms::runGuarded(this, [] {
    // Nothing opens while Form92 is not created; FormShow disables the button in that case.
    if (auto *f = forms::createdForm(QStringLiteral("Form92"))) f->showModal();
  });
}

void TForm64::SpeedButton3Click() {
  forms::runGuarded(this, [] {
    if (auto *f = forms::createdForm(QStringLiteral("Form93"))) f->showModal();
  });
}

void TForm64::DBGridDblClick(int grid) {
  // Numbers outside 1 to 5 are ignored before any lookup.
  if (grid < 1 || grid > 5) return;
  const GridLookup &g = kGridLookups[grid - 1];
  forms::runGuarded(this, [&g] {
    // A browse window that is not created opens nothing.
    forms::TFormBase *form = forms::createdForm(QString::fromLatin1(g.form));
    dbctrls::DataSource *detail = dbctrls::findDataSource(QString::fromLatin1(g.detailSource));
    dbctrls::DataSource *master = dbctrls::findDataSource(QString::fromLatin1(g.masterSource));
    if (!form || !detail || !master || !master->table()) return;
    storage::DataSet &d = *detail->dataSet();
    // An inactive or empty detail set searches for an empty name.
    const QString name = d.isActive() && !d.isEmpty()
                             ? d.fieldByName(QString::fromLatin1(g.detailField)).asString()
                             : QString();
    const QString caption = QString::fromUtf8(g.caption);
    // A found record is shown in its browse window; otherwise the not-found text appears under the
    // same caption.
    if (dbctrls::findKeyReported(*master->table(), QStringLiteral("NEV"), {name}, caption))
      form->showModal();
    else
      forms::showMessage(QString::fromUtf8(g.notFound), caption);
  });
}

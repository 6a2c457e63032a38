#include "catchlog/catch_entry_form.h"

#include "catchlog/catch_rules.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/transaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

TForm33 *Form33 = nullptr;

const QString TForm33::kErrorCaption = QStringLiteral("Hiba történt:");
const QString TForm33::kWarningCaption = QStringLiteral("Figyelem:");

using catchlog::FishTotals;

namespace {

const QString kTimeMessage =
    QStringLiteral("Hibás a horgászat dátumának és/vagy kezdő és/vagy záró időpontjának a formátuma !!!");
const QString kPhotoMissing = QStringLiteral("Nem található a megadott fotó fájl !!!");
const QString kDuplicateTrip = QStringLiteral("Már van tárolt horgászat ezzel a dátummal és időponttal !!!");
constexpr int kPhotoPathLength = 60;

TDataModule2 &dm() {
  return *DataModule2;
}

// The program folder: the current directory at start, which the main window also records.
QString programFolder() {
  return QDir::currentPath();
}

template <class W>
W *named(W *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  if (buddy) l->setBuddy(buddy);
  return l;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength) {
  auto *e = named(new QLineEdit(parent), name);
  e->setMaxLength(maxLength);
  return e;
}

forms::MaskEdit *maskEdit(QWidget *parent, const char *name, const char *mask) {
  auto *e = named(new forms::MaskEdit(parent), name);
  e->setEditMask(QString::fromLatin1(mask));
  // A few digits need no more room than this.
  if (!e->editMask().contains(QLatin1Char(':'))) e->setMaximumWidth(80);
  return e;
}

QComboBox *freeCombo(QWidget *parent, const char *name, int maxLength, const QStringList &items) {
  auto *c = named(new QComboBox(parent), name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  c->lineEdit()->setMaxLength(maxLength);
  c->setCurrentIndex(-1);
  return c;
}

dbctrls::DbLookupComboBox *lookup(QWidget *parent, const char *name, const char *source) {
  auto *c = named(new dbctrls::DbLookupComboBox(parent), name);
  c->setListSource(QString::fromLatin1(source));
  c->setListField(QStringLiteral("NEV"));
  return c;
}

QToolButton *speedButton(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = named(new QToolButton(parent), name);
  b->setText(text);
  forms::setHint(b, hint);
  return b;
}

QPlainTextEdit *memo(QWidget *parent, const char *name) {
  return named(new QPlainTextEdit(parent), name);
}

dbctrls::DbGrid *grid(QWidget *parent, const char *name, const char *source,
                      std::vector<dbctrls::GridColumn> columns, const QString &hint, QAction **item,
                      const char *itemName) {
  auto *g = named(new dbctrls::DbGrid(parent), name);
  g->setDataSource(QString::fromLatin1(source));
  g->setColumns(std::move(columns));
  g->setReadOnly(true);
  g->horizontalHeader()->setStretchLastSection(true);
  forms::setHint(g, hint);
  *item = named(new QAction(QStringLiteral("Törlés"), g), itemName);
  g->addAction(*item);
  g->setContextMenuPolicy(Qt::ActionsContextMenu);
  return g;
}

// The memo's lines, each followed by a line break; an empty memo gives an empty text.
QString memoText(const QPlainTextEdit *m) {
  const QString text = m->toPlainText();
  if (text.isEmpty()) return {};
  QString out;
  for (const QString &line : text.split(QLatin1Char('\n'))) out += line + QLatin1Char('\n');
  return out;
}

void resetCombo(QComboBox *c) {
  c->setCurrentIndex(-1);
  c->setEditText(QString());
}

// Copies the staged rows of a twin into its detail table under the trip's key and removes
// them from the twin, first to last.
void moveStagedRows(storage::Table &twin, storage::Table &detail, const QString &key,
                    std::initializer_list<const char *> fields) {
  twin.first();
  while (twin.recordCount() > 0) {
    detail.insert();
    detail.fieldByName(QStringLiteral("DATTOLIG")).setAsString(key);
    for (const char *f : fields) {
      const QString name = QString::fromLatin1(f);
      detail.fieldByName(name).setValue(twin.fieldByName(name).value());
    }
    detail.post();
    twin.deleteRecord();
  }
}

// True when the unfiltered Fogas already holds a trip under the key. A private cursor keeps
// the shared component's filter, index and position as they are.
bool tripKeyTaken(const QString &key) {
  storage::Table probe(dm().TdbDatabase1, QStringLiteral("Fogas"));
  probe.setIndexName(QStringLiteral("DATTOLIG"));
  probe.setActive(true);
  return probe.findKey(key);
}

}  // namespace

// ---- shared rules on tables -------------------------------------------------------------

void RecalcFishTotals(storage::Table &F, storage::Table &T, storage::Table &tHal) {
  FishTotals totals;
  F.first();
  // The first pass runs even without rows; every field then reads as 0.
  do {
    const auto darab = static_cast<std::int32_t>(F.fieldByName(QStringLiteral("DARAB")).asInteger());
    const double suly = F.fieldByName(QStringLiteral("SULY")).asFloat();
    dbctrls::findNearestReported(tHal, QStringLiteral("NEV"), F.fieldByName(QStringLiteral("HAL")).asString(),
                                 QStringLiteral("Hal keresés:"));
    const bool nemes = !tHal.isEmpty() && tHal.fieldByName(QStringLiteral("NEMES")).asBoolean();
    totals.add(darab, suly, nemes);
    F.next();
  } while (!F.eof());

  if (T.isEmpty())
    T.insert();
  else
    T.edit();
  T.fieldByName(QStringLiteral("HSZ")).setAsInteger(totals.HSZ);
  T.fieldByName(QStringLiteral("HS")).setAsFloat(totals.HS);
  T.fieldByName(QStringLiteral("NHSZ")).setAsInteger(totals.NHSZ);
  T.fieldByName(QStringLiteral("NHS")).setAsFloat(totals.NHS);
  T.fieldByName(QStringLiteral("EHSZ")).setAsInteger(totals.EHSZ);
  T.fieldByName(QStringLiteral("EHS")).setAsFloat(totals.EHS);
  T.post();
}

void RemoveStagedRow(storage::Table &table, const QString &nothingToDeleteMessage) {
  if (table.isEmpty()) {
    forms::showMessage(nothingToDeleteMessage, TForm33::kErrorCaption);
    return;
  }
  table.deleteRecord();
}

// ---- the window ---------------------------------------------------------------------------

template <class F>
void TForm33::guarded(F &&f) {
  try {
    f();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

TForm33::TForm33(QWidget *parent)
    : forms::TFormBase(parent),
      OpenPictureDialog1(forms::FileDialogKind::Open,
                         QStringLiteral("JPEG állományok|*.jpg|TIFF állományok|*.tif|Bitmap állományok|*.bmp|"
                                        "Minden fotó állomány|*.bmp; *.jpg; *.tif|Minden állomány|*.*")) {
  setObjectName(QStringLiteral("Form33"));
  setWindowTitle(QStringLiteral("Fogás eredmények (horgászatok) felvétele:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(833, 601);

  auto *layout = new QVBoxLayout(this);
  buildTopPanel();
  auto *top = new QHBoxLayout;
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn3);
  top->addWidget(SpeedButton1);
  top->addStretch(1);
  auto *count = new QVBoxLayout;
  count->addWidget(Label1);
  count->addWidget(Label2);
  top->addLayout(count);
  top->addStretch(1);
  top->addWidget(BitBtn1);
  layout->addLayout(top);

  PageControl1 = named(new QTabWidget(this), "PageControl1");
  PageControl1->addTab(buildGeneralPage(), QStringLiteral("Általános adatok"));
  PageControl1->addTab(buildMethodsPage(), QStringLiteral("Horgász módszer és felszerelés"));
  PageControl1->addTab(buildBaitPage(), QStringLiteral("Etetőanyag és csali"));
  PageControl1->addTab(buildCatchPage(), QStringLiteral("Fogás eredmények"));
  layout->addWidget(PageControl1, 1);

  // Every entry control but the memos and the grids: Enter moves on.
  forms::FocusNextOnEnter({DateTimePicker1,
                           MaskEdit1,
                           MaskEdit2,
                           DBLookupComboBox1,
                           Edit1,
                           ComboBox3,
                           Edit2,
                           MaskEdit7,
                           Edit3,
                           MaskEdit9,
                           Edit4,
                           MaskEdit8,
                           ComboBox2,
                           Edit5,
                           CheckBox1,
                           DBLookupComboBox2,
                           DBLookupComboBox3,
                           Edit6,
                           Edit7,
                           DBLookupComboBox4,
                           MaskEdit3,
                           ComboBox1,
                           DBLookupComboBox5,
                           Edit8,
                           Edit9,
                           DBLookupComboBox6,
                           MaskEdit4,
                           MaskEdit6,
                           MaskEdit5,
                           Edit12,
                           Edit10,
                           Edit11});

  DateTimePicker1->installEventFilter(this);
  DBLookupComboBox1->installEventFilter(this);

  const auto on = [this](auto *sender, auto signal, void (TForm33::*handler)()) {
    connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  on(BitBtn1, &QPushButton::clicked, &TForm33::BitBtn1Click);
  on(BitBtn2, &QPushButton::clicked, &TForm33::BitBtn2Click);
  on(BitBtn3, &QPushButton::clicked, &TForm33::BitBtn3Click);
  on(BitBtn4, &QPushButton::clicked, &TForm33::BitBtn4Click);
  on(SpeedButton1, &QToolButton::clicked, &TForm33::SpeedButton1Click);
  on(SpeedButton2, &QToolButton::clicked, &TForm33::SpeedButton2Click);
  on(SpeedButton3, &QToolButton::clicked, &TForm33::SpeedButton3Click);
  on(SpeedButton4, &QToolButton::clicked, &TForm33::SpeedButton4Click);
  on(SpeedButton5, &QToolButton::clicked, &TForm33::SpeedButton5Click);
  on(SpeedButton6, &QToolButton::clicked, &TForm33::SpeedButton6Click);
  on(rls1, &QAction::triggered, &TForm33::rls1Click);
  on(rls2, &QAction::triggered, &TForm33::rls2Click);
  on(rls3, &QAction::triggered, &TForm33::rls3Click);
  on(rls4, &QAction::triggered, &TForm33::rls4Click);
  on(rls5, &QAction::triggered, &TForm33::rls5Click);
}

TForm33::~TForm33() {
  if (Form33 == this) Form33 = nullptr;
}

void TForm33::buildTopPanel() {
  BitBtn2 = named(new QPushButton(QStringLiteral("Tárol"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Megadott adatok tárolása !"));
  BitBtn3 = named(new QPushButton(QStringLiteral("Elvet"), this), "BitBtn3");
  forms::setHint(BitBtn3, QStringLiteral("Megadott adatok elvetése !"));
  SpeedButton1 = speedButton(this, "SpeedButton1", QStringLiteral("T"),
                             QStringLiteral("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
  // The master-data menu is not part of the program yet.
  SpeedButton1->setEnabled(false);
  Label1 = named(new QLabel(QStringLiteral("Tárolt rekordok száma"), this), "Label1");
  Label2 = named(new QLabel(QStringLiteral("0"), this), "Label2");
  Label2->setAlignment(Qt::AlignCenter);
  Label1->setBuddy(Label2);
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés !"), this), "BitBtn1");
}

QWidget *TForm33::buildGeneralPage() {
  auto *page = named(new QWidget, "TabSheet1");
  auto *g = new QGridLayout(page);

  DateTimePicker1 = named(new QDateEdit(page), "DateTimePicker1");
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
  DateTimePicker1->setCalendarPopup(true);
  MaskEdit1 = maskEdit(page, "MaskEdit1", "99:99");
  MaskEdit2 = maskEdit(page, "MaskEdit2", "99:99");
  DBLookupComboBox1 = lookup(page, "DBLookupComboBox1", "dsr_T_Horgaszhely");
  Edit1 = lineEdit(page, "Edit1", 25);
  ComboBox3 = freeCombo(
      page, "ComboBox3", 7,
      {QStringLiteral("Nincs"), QStringLiteral("Hideg"), QStringLiteral("Meleg"), QStringLiteral("Változó")});
  Edit2 = lineEdit(page, "Edit2", 25);
  MaskEdit7 = maskEdit(page, "MaskEdit7", "999");
  Edit3 = lineEdit(page, "Edit3", 25);
  MaskEdit9 = maskEdit(page, "MaskEdit9", "9999");
  Edit4 = lineEdit(page, "Edit4", 25);
  MaskEdit8 = maskEdit(page, "MaskEdit8", "999");
  ComboBox2 = freeCombo(page, "ComboBox2", 15,
                        {QStringLiteral("Partról"), QStringLiteral("Stégről"), QStringLiteral("Csónakból"),
                         QStringLiteral("Hajóról")});
  Edit5 = lineEdit(page, "Edit5", 25);
  CheckBox1 = named(new QCheckBox(QStringLiteral("Ellenőrzés / Halőr volt."), page), "CheckBox1");
  Memo1 = memo(page, "Memo1");

  const std::pair<const char *, QWidget *> rows[] = {
      {"Dátum", DateTimePicker1},
      {"Időpont - tól", MaskEdit1},
      {"Időpont - ig", MaskEdit2},
      {"Horgászhely", DBLookupComboBox1},
      {"Időjárás", Edit1},
      {"Időjárási front", ComboBox3},
      {"Vízállás", Edit2},
      {"Vízhőmérséklet", MaskEdit7},
      {"Holdfázis", Edit3},
      {"Légnyomás", MaskEdit9},
      {"Szélirány", Edit4},
      {"Szélerősség", MaskEdit8},
      {"Horgászat történt", ComboBox2},
      {"Egyéb", Edit5},
  };
  int r = 0;
  for (const auto &[text, w] : rows) {
    g->addWidget(caption(QString::fromUtf8(text), w, page), r % 7, (r / 7) * 2);
    g->addWidget(w, r % 7, (r / 7) * 2 + 1);
    ++r;
  }
  g->addWidget(CheckBox1, 7, 0, 1, 2);

  // The chosen place's data, filled when the place list is left.
  auto *placeBox = new QGroupBox(page);
  auto *pg = new QGridLayout(placeBox);
  const std::pair<const char *, QLabel **> places[] = {{"Vízterület", &Label_VIZT},
                                                       {"Legközelebbi település", &Label_TELEP},
                                                       {"GPS szélesség", &Label_GPSSZ},
                                                       {"GPS hosszúság", &Label_GPSH}};
  static const char *const placeNames[] = {"Label_VIZT", "Label_TELEP", "Label_GPSSZ", "Label_GPSH"};
  int p = 0;
  for (const auto &[text, target] : places) {
    *target = named(new QLabel(placeBox), placeNames[p]);
    pg->addWidget(caption(QString::fromUtf8(text), *target, placeBox), p, 0);
    pg->addWidget(*target, p, 1);
    ++p;
  }
  g->addWidget(placeBox, 7, 2, 2, 2);

  g->addWidget(caption(QStringLiteral("Egyéb leírások - Általános adatok"), Memo1, page), 9, 0, 1, 4);
  g->addWidget(Memo1, 10, 0, 1, 4);
  g->setRowStretch(10, 1);
  return page;
}

QWidget *TForm33::buildMethodsPage() {
  auto *page = named(new QWidget, "TabSheet2");
  auto *g = new QGridLayout(page);

  DBLookupComboBox2 = lookup(page, "DBLookupComboBox2", "dsr_T_Hmodszer");
  SpeedButton2 = speedButton(page, "SpeedButton2", QStringLiteral("+"),
                             QStringLiteral("Horgász módszer rögzítése|Horgász módszer rögzítése !"));
  DBGrid1 = grid(page, "DBGrid1", "dsr_F_Hmodsz_tmp",
                 {{QStringLiteral("HMODSZER"), QStringLiteral("Horgász módszer")}},
                 QStringLiteral("Jobb click: Horgász módszer törlése !"), &rls1, "rls1");
  DBLookupComboBox3 = lookup(page, "DBLookupComboBox3", "dsr_T_Felsz");
  SpeedButton3 = speedButton(page, "SpeedButton3", QStringLiteral("+"),
                             QStringLiteral("Felszerelés rögzítése|Felszerelés rögzítése !"));
  DBGrid2 =
      grid(page, "DBGrid2", "dsr_F_Felsz_tmp", {{QStringLiteral("FELSZ"), QStringLiteral("Felszerelés")}},
           QStringLiteral("Jobb click: Felszerelés törlése !"), &rls2, "rls2");
  Edit6 = lineEdit(page, "Edit6", 25);
  Edit7 = lineEdit(page, "Edit7", 25);
  Memo2 = memo(page, "Memo2");

  g->addWidget(caption(QStringLiteral("Horgász módszer választás"), DBLookupComboBox2, page), 0, 0);
  g->addWidget(DBLookupComboBox2, 1, 0);
  g->addWidget(SpeedButton2, 1, 1);
  g->addWidget(caption(QStringLiteral("Alkalmazott horgász módszerek"), DBGrid1, page), 2, 0, 1, 2);
  g->addWidget(DBGrid1, 3, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Felszerelés választás"), DBLookupComboBox3, page), 0, 2);
  g->addWidget(DBLookupComboBox3, 1, 2);
  g->addWidget(SpeedButton3, 1, 3);
  g->addWidget(caption(QStringLiteral("Alkalmazott felszerelések"), DBGrid2, page), 2, 2, 1, 2);
  g->addWidget(DBGrid2, 3, 2, 1, 2);
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb A - B"), Edit6, page));
  ab->addWidget(Edit6);
  ab->addWidget(Edit7);
  g->addLayout(ab, 4, 0, 1, 4);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Horgász módszer és felszerelés"), Memo2, page), 5, 0,
               1, 4);
  g->addWidget(Memo2, 6, 0, 1, 4);
  return page;
}

QWidget *TForm33::buildBaitPage() {
  auto *page = named(new QWidget, "TabSheet3");
  auto *g = new QGridLayout(page);

  DBLookupComboBox4 = lookup(page, "DBLookupComboBox4", "dsr_T_Eanyag");
  MaskEdit3 = maskEdit(page, "MaskEdit3", "999,9");
  ComboBox1 = freeCombo(
      page, "ComboBox1", 15,
      {QStringLiteral("kg"), QStringLiteral("dkg"), QStringLiteral("liter"), QStringLiteral("dl"),
       QStringLiteral("csepp"), QStringLiteral("darab"), QStringLiteral("csomag"), QStringLiteral("marék")});
  SpeedButton4 = speedButton(page, "SpeedButton4", QStringLiteral("+"),
                             QStringLiteral("Etetőanyag rögzítése|Etetőanyag rögzítése !"));
  DBGrid3 =
      grid(page, "DBGrid3", "dsr_F_Eanyag_tmp",
           {{QStringLiteral("EANYAG"), QStringLiteral("Etetőanyag")},
            {QStringLiteral("MENNY"), QStringLiteral("Mennyiség"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("MEGYS"), QStringLiteral("M. egys.")}},
           QStringLiteral("Jobb click: Etetőanyag törlése !"), &rls3, "rls3");
  DBLookupComboBox5 = lookup(page, "DBLookupComboBox5", "dsr_T_Csali");
  SpeedButton5 = speedButton(page, "SpeedButton5", QStringLiteral("+"),
                             QStringLiteral("Csali rögzítése|Csali rögzítése !"));
  DBGrid4 = grid(page, "DBGrid4", "dsr_F_Csali_tmp", {{QStringLiteral("CSALI"), QStringLiteral("Csali")}},
                 QStringLiteral("Jobb click: Csali törlése !"), &rls4, "rls4");
  Edit8 = lineEdit(page, "Edit8", 25);
  Edit9 = lineEdit(page, "Edit9", 25);
  Memo3 = memo(page, "Memo3");

  auto *bait = new QGridLayout;
  bait->addWidget(caption(QStringLiteral("Etetőanyag választás"), DBLookupComboBox4, page), 0, 0);
  bait->addWidget(caption(QStringLiteral("Menny."), MaskEdit3, page), 0, 1);
  bait->addWidget(caption(QStringLiteral("Menny. egys."), ComboBox1, page), 0, 2);
  bait->addWidget(DBLookupComboBox4, 1, 0);
  bait->addWidget(MaskEdit3, 1, 1);
  bait->addWidget(ComboBox1, 1, 2);
  bait->addWidget(SpeedButton4, 1, 3);
  bait->setColumnStretch(0, 1);
  bait->setColumnStretch(2, 1);
  g->addLayout(bait, 0, 0, 2, 1);
  g->addWidget(caption(QStringLiteral("Alkalmazott etetőanyagok"), DBGrid3, page), 2, 0);
  g->addWidget(DBGrid3, 3, 0);
  auto *csali = new QHBoxLayout;
  csali->addWidget(DBLookupComboBox5, 1);
  csali->addWidget(SpeedButton5);
  g->addWidget(caption(QStringLiteral("Csali választás"), DBLookupComboBox5, page), 0, 1);
  g->addLayout(csali, 1, 1);
  g->addWidget(caption(QStringLiteral("Alkalmazott csalik"), DBGrid4, page), 2, 1);
  g->addWidget(DBGrid4, 3, 1);
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb A - B"), Edit8, page));
  ab->addWidget(Edit8);
  ab->addWidget(Edit9);
  g->addLayout(ab, 4, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Etetőanyag és csali"), Memo3, page), 5, 0, 1, 2);
  g->addWidget(Memo3, 6, 0, 1, 2);
  return page;
}

QWidget *TForm33::buildCatchPage() {
  auto *page = named(new QWidget, "TabSheet4");
  auto *g = new QGridLayout(page);

  DBLookupComboBox6 = lookup(page, "DBLookupComboBox6", "dsr_T_Hal");
  MaskEdit4 = maskEdit(page, "MaskEdit4", "999,9");
  MaskEdit6 = maskEdit(page, "MaskEdit6", "9999");
  MaskEdit5 = maskEdit(page, "MaskEdit5", "999");
  Edit12 = lineEdit(page, "Edit12", kPhotoPathLength);
  SpeedButton6 = speedButton(page, "SpeedButton6", QStringLiteral("..."),
                             QStringLiteral("Fotó fájl kiválasztása|Fotó fájl kiválasztása !"));
  BitBtn4 = named(new QPushButton(QStringLiteral("Fogott hal(ak) rögzítése"), page), "BitBtn4");
  DBGrid5 =
      grid(page, "DBGrid5", "dsr_F_Halak_tmp",
           {{QStringLiteral("HAL"), QStringLiteral("Hal neve")},
            {QStringLiteral("DARAB"), QStringLiteral("Darab"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("SULY"), QStringLiteral("Súly [Kg]"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("HOSSZ"), QStringLiteral("Hossz [cm]"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("FOTO"), QStringLiteral("Fotó")}},
           QStringLiteral("Jobb click: Fogott hal törlése !"), &rls5, "rls5");

  auto *fish = new QGridLayout;
  const std::pair<const char *, QWidget *> inputs[] = {{"Fogott hal kiválasztása", DBLookupComboBox6},
                                                       {"Súly [kg]", MaskEdit4},
                                                       {"Hossz", MaskEdit6},
                                                       {"Darab", MaskEdit5},
                                                       {"Fotó", Edit12}};
  int c = 0;
  for (const auto &[text, w] : inputs) {
    fish->addWidget(caption(QString::fromUtf8(text), w, page), 0, c);
    fish->addWidget(w, 1, c);
    ++c;
  }
  fish->setColumnStretch(0, 2);
  fish->setColumnStretch(4, 3);
  fish->addWidget(SpeedButton6, 1, c++);
  fish->addWidget(BitBtn4, 1, c);
  g->addLayout(fish, 0, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Fogott halak"), DBGrid5, page), 1, 0, 1, 2);
  g->addWidget(DBGrid5, 2, 0, 1, 2);

  // The running totals of the staged fish.
  auto *totals = new QGridLayout;
  const std::pair<const char *, const char *> fields[] = {
      {"Halak száma összesen:", "HSZ"},        {"Halak súlya összesen:", "HS"},
      {"Nemes halak száma összesen:", "NHSZ"}, {"Nemes halak súlya összesen:", "NHS"},
      {"Egyéb halak száma összesen:", "EHSZ"}, {"Egyéb halak súlya összesen:", "EHS"}};
  dbctrls::DbText **targets[] = {&DBText_HSZ, &DBText_HS,   &DBText_NHSZ,
                                 &DBText_NHS, &DBText_EHSZ, &DBText_EHS};
  int t = 0;
  for (const auto &[text, field] : fields) {
    auto *label = new dbctrls::DbText(page);
    label->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(field));
    label->setDataSource(QStringLiteral("dsr_F_halak_ossz_tmp"));
    label->setDataField(QString::fromLatin1(field));
    *targets[t] = label;
    totals->addWidget(caption(QString::fromUtf8(text), label, page), t / 2, (t % 2) * 2);
    totals->addWidget(label, t / 2, (t % 2) * 2 + 1);
    ++t;
  }
  g->addLayout(totals, 3, 0, 1, 2);

  Edit10 = lineEdit(page, "Edit10", 25);
  Edit11 = lineEdit(page, "Edit11", 25);
  Memo4 = memo(page, "Memo4");
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb - A"), Edit10, page));
  ab->addWidget(Edit10);
  ab->addWidget(caption(QStringLiteral("Egyéb - B"), Edit11, page));
  ab->addWidget(Edit11);
  g->addLayout(ab, 4, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Fogás eredmények"), Memo4, page), 5, 0, 1, 2);
  g->addWidget(Memo4, 6, 0, 1, 2);
  return page;
}

// ---- showing, closing, resetting ----------------------------------------------------------

void TForm33::FormShow() {
  guarded([this] { resetInputs(); });
}

void TForm33::FormClose() {
  guarded([this] {
    forms::HourglassCursor hourglass;
    discardStaged();
  });
}

void TForm33::resetInputs() {
  dbctrls::ShowRecordCount(Label2, *dm().tbl_F);
  PageControl1->setCurrentIndex(0);

  DateTimePicker1->setDate(shell::clock().now().date());
  for (forms::MaskEdit *e :
       {MaskEdit1, MaskEdit2, MaskEdit7, MaskEdit8, MaskEdit9, MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6})
    e->setText(QString());
  for (dbctrls::DbLookupComboBox *c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3,
                                       DBLookupComboBox4, DBLookupComboBox5, DBLookupComboBox6})
    c->clearChoice();
  for (QLabel *l : {Label_VIZT, Label_TELEP, Label_GPSSZ, Label_GPSH}) l->clear();
  for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3}) resetCombo(c);
  for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})
    e->clear();
  setPhotoPath(QString());
  CheckBox1->setChecked(false);
  for (QPlainTextEdit *m : {Memo1, Memo2, Memo3, Memo4}) m->clear();
}

void TForm33::BitBtn3Click() {
  forms::HourglassCursor hourglass;
  discardStaged();
  resetInputs();
}

// Empties the twins; the photo files of the staged fish go with them.
void TForm33::discardStaged() {
  TDataModule2 &d = dm();
  for (storage::Table *t : {d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp, d.tbl_F_Csali_tmp})
    dbctrls::ClearTable(*t);
  storage::Table &fish = *d.tbl_F_Halak_tmp;
  if (!fish.isEmpty()) {
    const QString folder = programFolder();
    for (fish.first(); !fish.eof(); fish.next()) {
      const QString name = fish.fieldByName(QStringLiteral("PRFOTO")).asString();
      if (!name.isEmpty()) photos::DeleteCatchPhotoFiles(folder, name);
    }
  }
  dbctrls::ClearTable(fish);
  dbctrls::ClearTable(*d.tbl_F_halak_ossz_tmp);
}

bool TForm33::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
    if (watched == DateTimePicker1) guarded([this] { DateTimePicker1Exit(); });
    if (watched == DBLookupComboBox1) guarded([this] { DBLookupComboBox1Exit(); });
  }
  return forms::TFormBase::eventFilter(watched, e);
}

// ---- the trip's own fields ----------------------------------------------------------------

bool TForm33::CheckTripTimes() const {
  return catchlog::CheckTripTimes(MaskEdit1->text(), MaskEdit2->text());
}

QString TForm33::currentTripKey() const {
  return catchlog::TripKey(DateTimePicker1->date(), MaskEdit1->text(), MaskEdit2->text());
}

void TForm33::DateTimePicker1Exit() {
  forms::HourglassCursor hourglass;
  storage::Table &moon = *dm().tbl_T_Holdf;
  if (dbctrls::findKeyReported(moon, QStringLiteral("DAT"), {catchlog::DateText(DateTimePicker1->date())},
                               QStringLiteral("Holdfázis állomány:")))
    Edit3->setText(
        catchlog::MoonPhaseText(static_cast<int>(moon.fieldByName(QStringLiteral("PHASE")).asInteger()),
                                moon.fieldByName(QStringLiteral("NOV")).asBoolean()));
}

void TForm33::DBLookupComboBox1Exit() {
  storage::Table &place = *dm().tbl_T_Horgaszhely;
  if (!place.isActive() || place.isEmpty()) return;
  Label_VIZT->setText(place.fieldByName(QStringLiteral("VIZT")).asString());
  Label_TELEP->setText(place.fieldByName(QStringLiteral("TELEP")).asString());
  Label_GPSSZ->setText(place.fieldByName(QStringLiteral("GPSSZ")).asString());
  Label_GPSH->setText(place.fieldByName(QStringLiteral("GPSH")).asString());
}

void TForm33::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm33::SpeedButton1Click() {
  // Opens the master-data menu once it exists; the button stays disabled until then.
}

bool TForm33::checkTripNumbers() {
  const std::pair<forms::MaskEdit *, const char *> numbers[] = {
      {MaskEdit7, "Hibás a vízhőmérséklet formátuma !!!"},
      {MaskEdit9, "Hibás a légnyomás formátuma !!!"},
      {MaskEdit8, "Hibás a szélerősség formátuma !!!"},
  };
  for (const auto &[edit, message] : numbers) {
    if (!catchlog::WholeNumberEntry(edit->text())) {
      forms::showMessage(QString::fromUtf8(message), kErrorCaption);
      return false;
    }
  }
  return true;
}

void TForm33::BitBtn2Click() {
  const auto problem = catchlog::CheckStoreTimes(MaskEdit1->text(), MaskEdit2->text());
  if (problem != catchlog::TripTimeProblem::None) {
    forms::showMessage(catchlog::TripTimeMessage(problem), kErrorCaption);
    return;
  }
  // Every number is read before the first row is written.
  if (!checkTripNumbers()) return;
  // A second trip under the same key would share the first one's detail rows and totals.
  if (tripKeyTaken(currentTripKey())) {
    forms::showMessage(kDuplicateTrip, kWarningCaption);
    return;
  }
  std::optional<QString> failure;
  {
    forms::HourglassCursor hourglass;
    try {
      storeTrip();
    } catch (const storage::StorageError &e) {
      failure = e.message();
    } catch (const std::exception &e) {
      failure = QString::fromLocal8Bit(e.what());
    }
  }
  if (failure) {
    forms::showMessage(
        QStringLiteral("A horgászat tárolása nem sikerült, semmi sem került tárolásra: %1 !!!").arg(*failure),
        kErrorCaption);
    return;
  }
  forms::HourglassCursor hourglass;
  resetInputs();
}

// The trip, its detail rows, its totals and the emptied twins: all or nothing.
void TForm33::storeTrip() {
  TDataModule2 &d = dm();
  const QString key = currentTripKey();
  const std::int64_t vizhom = *catchlog::WholeNumberEntry(MaskEdit7->text());
  const std::int64_t legny = *catchlog::WholeNumberEntry(MaskEdit9->text());
  const std::int64_t szelero = *catchlog::WholeNumberEntry(MaskEdit8->text());
  storage::Table *const touched[] = {
      d.tbl_F,           d.tbl_F_Hmodsz,     d.tbl_F_Felsz,         d.tbl_F_Eanyag,    d.tbl_F_Csali,
      d.tbl_F_Halak,     d.tbl_F_halak_ossz, d.tbl_F_Hmodsz_tmp,    d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp,
      d.tbl_F_Csali_tmp, d.tbl_F_Halak_tmp,  d.tbl_F_halak_ossz_tmp};
  try {
    storage::Transaction tx(*d.TdbDatabase1);
    storage::Table &f = *d.tbl_F;
    f.insert();
    const auto text = [&f](const char *field, const QString &v) {
      f.fieldByName(QString::fromLatin1(field)).setAsString(v);
    };
    text("DATTOLIG", key);
    text("DAT", catchlog::DateText(DateTimePicker1->date()));
    text("TOL", MaskEdit1->text().trimmed());
    text("IG", MaskEdit2->text().trimmed());
    text("HHELY", DBLookupComboBox1->currentText().trimmed());
    text("IDOJAR", Edit1->text().trimmed());
    text("VIZALL", Edit2->text().trimmed());
    f.fieldByName(QStringLiteral("VIZHOM")).setAsInteger(vizhom);
    text("HOLDF", Edit3->text().trimmed());
    text("SZELIR", Edit4->text().trimmed());
    f.fieldByName(QStringLiteral("SZELERO")).setAsInteger(szelero);
    text("HTORTENT", ComboBox2->currentText().trimmed());
    text("METFRONT", ComboBox3->currentText().trimmed());
    f.fieldByName(QStringLiteral("LEGNY")).setAsInteger(legny);
    text("EGYEB", Edit5->text().trimmed());
    f.fieldByName(QStringLiteral("ELL")).setAsBoolean(CheckBox1->isChecked());
    text("EGYEBALT", memoText(Memo1));
    text("EAHM", Edit6->text().trimmed());
    text("EBHM", Edit7->text().trimmed());
    text("EGYEBHM", memoText(Memo2));
    text("EAEANYAG", Edit8->text().trimmed());
    text("EBEANYAG", Edit9->text().trimmed());
    text("EGYEBEANYA", memoText(Memo3));
    text("EAFOGAS", Edit10->text().trimmed());
    text("EBFOGAS", Edit11->text().trimmed());
    text("EGYEBFOGAS", memoText(Memo4));
    f.post();

    // Every staged row goes under the trip's final key, also when the date or a time
    // changed after it was added; the totals row too, not through the master's cursor.
    moveStagedRows(*d.tbl_F_Hmodsz_tmp, *d.tbl_F_Hmodsz, key, {"HMODSZER"});
    moveStagedRows(*d.tbl_F_Felsz_tmp, *d.tbl_F_Felsz, key, {"FELSZ"});
    moveStagedRows(*d.tbl_F_Eanyag_tmp, *d.tbl_F_Eanyag, key, {"EANYAG", "MENNY", "MEGYS"});
    moveStagedRows(*d.tbl_F_Csali_tmp, *d.tbl_F_Csali, key, {"CSALI"});
    moveStagedRows(*d.tbl_F_Halak_tmp, *d.tbl_F_Halak, key,
                   {"HAL", "SULY", "HOSSZ", "DARAB", "FOTO", "PRFOTO"});
    moveStagedRows(*d.tbl_F_halak_ossz_tmp, *d.tbl_F_halak_ossz, key,
                   {"HSZ", "HS", "NHSZ", "NHS", "EHSZ", "EHS"});

    for (storage::Table *t : {d.tbl_F_Hmodsz_tmp, d.tbl_F_Felsz_tmp, d.tbl_F_Eanyag_tmp, d.tbl_F_Csali_tmp,
                              d.tbl_F_Halak_tmp, d.tbl_F_halak_ossz_tmp})
      dbctrls::ClearTable(*t);
    tx.commit();
  } catch (...) {
    // The transaction is rolled back by now: drop what was half written and read again.
    for (storage::Table *t : touched) {
      try {
        if (!t->isActive()) t->setActive(true);
        if (t->state() == storage::DataSetState::Insert || t->state() == storage::DataSetState::Edit)
          t->cancel();
        t->refresh();
      } catch (const storage::StorageError &) {
      }
    }
    throw;
  }
  d.tbl_F->refresh();
}

// ---- staged rows ---------------------------------------------------------------------------

void TForm33::addSimpleRow(int which) {
  TDataModule2 &d = dm();
  struct List {
    dbctrls::DbLookupComboBox *combo;
    storage::Table *twin;
    const char *field;
    const char *required;
  };
  const List lists[] = {
      {DBLookupComboBox2, d.tbl_F_Hmodsz_tmp, "HMODSZER", "A horgász módszer nevét kötelező megadni !!!"},
      {DBLookupComboBox3, d.tbl_F_Felsz_tmp, "FELSZ", "A felszerelés nevét kötelező megadni !!!"},
      {DBLookupComboBox4, d.tbl_F_Eanyag_tmp, "EANYAG", "Az etetőanyag nevét kötelező megadni !!!"},
      {DBLookupComboBox5, d.tbl_F_Csali_tmp, "CSALI", "A csali nevét kötelező megadni !!!"},
  };
  const List &list = lists[which];
  const bool groundbait = which == 2;

  if (!CheckTripTimes()) {
    forms::showMessage(kTimeMessage, kErrorCaption);
    return;
  }
  if (list.combo->currentText().trimmed().isEmpty()) {
    forms::showMessage(QString::fromUtf8(list.required), kErrorCaption);
    return;
  }
  std::optional<double> amount;
  if (groundbait && !catchlog::IsEmptyDecimalEntry(MaskEdit3->text())) {
    amount = catchlog::DecimalEntryValue(MaskEdit3->text());
    if (!amount) {
      forms::showMessage(QStringLiteral("Hibás az etetőanyag mennyiségének formátuma !!!"), kErrorCaption);
      return;
    }
  }

  storage::Table &twin = *list.twin;
  twin.insert();
  twin.fieldByName(QStringLiteral("DATTOLIG")).setAsString(currentTripKey());
  twin.fieldByName(QString::fromLatin1(list.field)).setAsString(list.combo->currentText());
  if (groundbait) {
    // An empty quantity is stored as an empty amount: the unit may still say something.
    if (amount) twin.fieldByName(QStringLiteral("MENNY")).setAsFloat(*amount);
    twin.fieldByName(QStringLiteral("MEGYS")).setAsString(ComboBox1->currentText().trimmed());
  }
  twin.post();

  list.combo->clearChoice();
  if (groundbait) {
    MaskEdit3->setText(QString());
    resetCombo(ComboBox1);
  }
}

void TForm33::SpeedButton2Click() {
  addSimpleRow(0);
}
void TForm33::SpeedButton3Click() {
  addSimpleRow(1);
}
void TForm33::SpeedButton4Click() {
  addSimpleRow(2);
}
void TForm33::SpeedButton5Click() {
  addSimpleRow(3);
}

void TForm33::rls1Click() {
  RemoveStagedRow(*dm().tbl_F_Hmodsz_tmp, QStringLiteral("Nincs törölhető horgászmódszer !!!"));
}
void TForm33::rls2Click() {
  RemoveStagedRow(*dm().tbl_F_Felsz_tmp, QStringLiteral("Nincs törölhető felszerelés !!!"));
}
void TForm33::rls3Click() {
  RemoveStagedRow(*dm().tbl_F_Eanyag_tmp, QStringLiteral("Nincs törölhető etetőanyag !!!"));
}
void TForm33::rls4Click() {
  RemoveStagedRow(*dm().tbl_F_Csali_tmp, QStringLiteral("Nincs törölhető csali !!!"));
}

void TForm33::rls5Click() {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak_tmp;
  if (fish.isEmpty()) {
    forms::showMessage(QStringLiteral("Nincs törölhető fogott hal !!!"), kErrorCaption);
    return;
  }
  forms::HourglassCursor hourglass;
  photos::DeleteCatchPhotoFiles(programFolder(), fish.fieldByName(QStringLiteral("PRFOTO")).asString());
  fish.deleteRecord();
  RecalcFishTotals(fish, *d.tbl_F_halak_ossz_tmp, *d.tbl_T_Hal);
}

// ---- caught fish ---------------------------------------------------------------------------

void TForm33::setPhotoPath(const QString &path) {
  // The limit is for typing; a chosen file's longer path is kept whole, never cut.
  Edit12->setMaxLength(std::max(kPhotoPathLength, static_cast<int>(path.size())));
  Edit12->setText(path);
  if (path.isEmpty()) Edit12->setMaxLength(kPhotoPathLength);
}

void TForm33::SpeedButton6Click() {
  OpenPictureDialog1.fileName.clear();
  if (!OpenPictureDialog1.execute(this)) return;
  if (QFileInfo(OpenPictureDialog1.fileName).isFile())
    setPhotoPath(QFileInfo(OpenPictureDialog1.fileName).absoluteFilePath());
  else
    forms::showMessage(kPhotoMissing, kWarningCaption);
}

void TForm33::BitBtn4Click() {
  if (!CheckTripTimes()) {
    forms::showMessage(kTimeMessage, kErrorCaption);
    return;
  }
  const auto refuse = [](const QString &message) { forms::showMessage(message, kErrorCaption); };
  if (DBLookupComboBox6->currentText().trimmed().isEmpty())
    return refuse(QStringLiteral("A fogott hal(ak) nevét kötelező megadni !!!"));
  const QString weight = MaskEdit4->text().trimmed();
  const QString length = MaskEdit6->text().trimmed();
  const QString count = MaskEdit5->text().trimmed();
  if (catchlog::IsEmptyDecimalEntry(weight) || count.isEmpty())
    return refuse(QStringLiteral("A fogott hal(ak) súlyát és darabszámát kötelező megadni !!!"));
  const std::optional<double> suly = catchlog::DecimalEntryValue(weight);
  if (!suly) return refuse(QStringLiteral("Hibás a fogott hal(ak) súlyának formátuma !!!"));
  if (!length.isEmpty() && !catchlog::IsDigitsOnly(length))
    return refuse(QStringLiteral("Hibás a fogott hal(ak) hosszának formátuma !!!"));
  if (!catchlog::IsDigitsOnly(count))
    return refuse(QStringLiteral("Hibás a fogott hal(ak) darabszámának formátuma !!!"));
  const QString photo = Edit12->text();
  if (!photo.trimmed().isEmpty() && !QFileInfo(photo.trimmed()).isFile()) return refuse(kPhotoMissing);

  std::optional<photos::PhotoStoreError> failure;
  {
    forms::HourglassCursor hourglass;
    failure = addCaughtFish(*suly, length, count, photo);
  }
  if (failure) {
    forms::handleApplicationError(this, *failure);
    return;
  }
  setPhotoPath(QString());
}

// Stages the fish, recomputes the totals and makes the photo files; a photo that could
// not be made is returned, the row stays staged with its path.
std::optional<photos::PhotoStoreError> TForm33::addCaughtFish(double suly, const QString &length,
                                                              const QString &count, const QString &photo) {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak_tmp;
  fish.insert();
  fish.fieldByName(QStringLiteral("DATTOLIG")).setAsString(currentTripKey());
  fish.fieldByName(QStringLiteral("HAL")).setAsString(DBLookupComboBox6->currentText());
  fish.fieldByName(QStringLiteral("SULY")).setAsFloat(suly);
  fish.fieldByName(QStringLiteral("HOSSZ")).setAsInteger(*catchlog::WholeNumberEntry(length));
  fish.fieldByName(QStringLiteral("DARAB")).setAsInteger(*catchlog::WholeNumberEntry(count));
  fish.fieldByName(QStringLiteral("FOTO")).setAsString(photo);
  fish.post();
  const storage::Bookmark added = fish.bookmark();

  RecalcFishTotals(fish, *d.tbl_F_halak_ossz_tmp, *d.tbl_T_Hal);

  DBLookupComboBox6->clearChoice();
  for (forms::MaskEdit *e : {MaskEdit4, MaskEdit6, MaskEdit5}) e->setText(QString());

  // The row stays staged with its path also when its photo files cannot be made.
  photos::CatchPhotoFields files;
  std::optional<photos::PhotoStoreError> failure;
  try {
    files = photos::MakeCatchPhotoFiles(programFolder(), photo);
  } catch (const photos::PhotoStoreError &e) {
    files = e.fields();
    failure = e;
  }
  if (!files.PRFOTO.isEmpty()) {
    fish.gotoBookmark(added);
    fish.edit();
    fish.fieldByName(QStringLiteral("PRFOTO")).setAsString(files.PRFOTO);
    fish.post();
  }
  return failure;
}

#include "catchlog/catch_modify_form.h"

#include "catchlog/catch_browse_form.h"
#include "catchlog/catch_entry_form.h"
#include "catchlog/catch_redate_form.h"
#include "catchlog/catch_rules.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/transaction.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

TForm34 *Form34 = nullptr;

const QString TForm34::kErrorCaption = QStringLiteral("Hiba történt:");
const QString TForm34::kWarningCaption = QStringLiteral("Figyelem:");

namespace {

const QString kPhotoMissing = QStringLiteral("Nem található a megadott fotó fájl !!!");
constexpr int kPhotoPathLength = 60;

TDataModule2 &dm() {
  return *DataModule2;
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

dbctrls::DbEdit *boundEdit(QWidget *parent, const char *name, const char *field, int maxLength) {
  auto *e = named(new dbctrls::DbEdit(parent), name);
  e->setDataSource(QStringLiteral("dsr_F"));
  e->setDataField(QString::fromLatin1(field));
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

dbctrls::DbMemo *boundMemo(QWidget *parent, const char *name, const char *field) {
  auto *m = named(new dbctrls::DbMemo(parent), name);
  m->setDataSource(QStringLiteral("dsr_F"));
  m->setDataField(QString::fromLatin1(field));
  return m;
}

dbctrls::DbText *boundText(QWidget *parent, const char *name, const char *source, const char *field) {
  auto *t = named(new dbctrls::DbText(parent), name);
  t->setDataSource(QString::fromLatin1(source));
  t->setDataField(QString::fromLatin1(field));
  t->setMinimumWidth(100);
  t->setFrameShape(QFrame::StyledPanel);
  return t;
}

dbctrls::DbLookupComboBox *lookup(QWidget *parent, const char *name, const char *source) {
  auto *c = named(new dbctrls::DbLookupComboBox(parent), name);
  c->setListSource(QString::fromLatin1(source));
  c->setListField(QStringLiteral("NEV"));
  return c;
}

forms::MaskEdit *maskEdit(QWidget *parent, const char *name, const char *mask) {
  auto *e = named(new forms::MaskEdit(parent), name);
  e->setEditMask(QString::fromLatin1(mask));
  return e;
}

QToolButton *speedButton(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = named(new QToolButton(parent), name);
  b->setText(text);
  forms::setHint(b, hint);
  return b;
}

dbctrls::DbGrid *grid(QWidget *parent, const char *name, const char *source,
                      std::vector<dbctrls::GridColumn> columns, const QString &hint, QAction **item,
                      const char *itemName) {
  auto *g = named(new dbctrls::DbGrid(parent), name);
  g->setDataSource(QString::fromLatin1(source));
  g->setColumns(std::move(columns));
  g->setReadOnly(true);
  forms::setHint(g, hint);
  *item = named(new QAction(QStringLiteral("Törlés"), g), itemName);
  g->addAction(*item);
  g->setContextMenuPolicy(Qt::ActionsContextMenu);
  return g;
}

QGroupBox *framed(const QString &title, QWidget *inner, QWidget *parent) {
  auto *box = new QGroupBox(title, parent);
  auto *l = new QVBoxLayout(box);
  l->addWidget(inner);
  inner->setAccessibleName(title);
  return box;
}

void resetCombo(QComboBox *c) {
  c->setCurrentIndex(-1);
  c->setEditText(QString());
}

// After a failed multi-row write the transaction is rolled back: drop what was half written
// and read the tables again.
void reread(std::initializer_list<storage::Table *> tables) {
  for (storage::Table *t : tables) {
    try {
      if (t->state() == storage::DataSetState::Insert || t->state() == storage::DataSetState::Edit)
        t->cancel();
      if (t->isActive()) t->refresh();
    } catch (const storage::StorageError &) {
    }
  }
}

}  // namespace

template <class F>
void TForm34::guarded(F &&f) {
  try {
    f();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

TForm34::TForm34(QWidget *parent)
    : forms::TFormBase(parent),
      OpenPictureDialog1(forms::FileDialogKind::Open,
                         QStringLiteral("JPEG állományok|*.jpg|TIFF állományok|*.tif|Bitmap állományok|*.bmp|"
                                        "Minden fotó állomány|*.bmp; *.jpg; *.tif|Minden állomány|*.*")) {
  setObjectName(QStringLiteral("Form34"));
  setWindowTitle(QStringLiteral("Fogás eredmények (horgászatok) módosítása:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(833, 601);

  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  SpeedButton1 = speedButton(this, "SpeedButton1", QStringLiteral("T"),
                             QStringLiteral("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
  // The master-data menu is not part of the program yet.
  SpeedButton1->setEnabled(false);
  Label1 = named(new QLabel(QStringLiteral("Tárolt rekordok száma"), this), "Label1");
  Label2 = named(new QLabel(QStringLiteral("0"), this), "Label2");
  Label2->setAlignment(Qt::AlignCenter);
  Label1->setBuddy(Label2);
  SpeedButton7 = speedButton(this, "SpeedButton7", QStringLiteral("D"),
                             QStringLiteral("Dátum módosítása|Dátum, kezdő és záró időpontok módosítása !"));
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés !"), this), "BitBtn1");
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(QStringLiteral("dsr_F"));
  using dbctrls::NavButton;
  DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                                   NavButton::Post, NavButton::Cancel});
  const std::pair<NavButton, const char *> hints[] = {
      {NavButton::First, "Első rekord|Első rekord !"},
      {NavButton::Prior, "Előző rekord|Előző rekord !"},
      {NavButton::Next, "Következő rekord|Következő rekord !"},
      {NavButton::Last, "Utolsó rekord|Utolsó rekord !"},
      {NavButton::Post, "Tárolás|Tárolás !"},
      {NavButton::Cancel, "Elvetés|Elvetés !"}};
  for (const auto &[b, hint] : hints) DBNavigator1->setHint(b, QString::fromUtf8(hint));

  top->addWidget(SpeedButton1);
  top->addStretch(1);
  auto *count = new QVBoxLayout;
  count->addWidget(Label1);
  count->addWidget(Label2);
  top->addLayout(count);
  top->addWidget(SpeedButton7);
  top->addStretch(1);
  top->addWidget(DBNavigator1);
  top->addWidget(BitBtn1);
  layout->addLayout(top);

  PageControl1 = named(new QTabWidget(this), "PageControl1");
  PageControl1->addTab(buildGeneralPage(), QStringLiteral("Általános adatok"));
  PageControl1->addTab(buildMethodsPage(), QStringLiteral("Horgász módszer és felszerelés"));
  PageControl1->addTab(buildBaitPage(), QStringLiteral("Etetőanyag és csali"));
  PageControl1->addTab(buildCatchPage(), QStringLiteral("Fogás eredmények"));
  layout->addWidget(PageControl1, 1);

  // Every entry control but the memos and the grids: Enter moves on.
  forms::FocusNextOnEnter(
      {DBEdit1,  DBEdit2,           DBEdit3,     DBLookupComboBox1, DBEdit4,           DBEdit18,
       DBEdit5,  DBEdit6,           DBEdit7,     DBEdit19,          DBEdit8,           DBEdit9,
       DBEdit10, DBEdit11,          DBCheckBox1, DBLookupComboBox2, DBLookupComboBox3, DBEdit12,
       DBEdit13, DBLookupComboBox4, MaskEdit3,   ComboBox1,         DBLookupComboBox5, DBEdit14,
       DBEdit15, DBLookupComboBox6, MaskEdit4,   MaskEdit6,         MaskEdit5,         Edit12,
       DBEdit16, DBEdit17});

  // The place texts show the trip's place: follow the trip while the window is on show.
  tripLink_ = new dbctrls::DataLink(this);
  tripLink_->setDataSourceName(QStringLiteral("dsr_F"));
  connect(tripLink_, &dbctrls::DataLink::recordChanged, this, [this] {
    if (isVisible()) positionPlace();
  });

  const auto on = [this](auto *sender, auto signal, void (TForm34::*handler)()) {
    connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  on(BitBtn1, &QPushButton::clicked, &TForm34::BitBtn1Click);
  on(BitBtn4, &QPushButton::clicked, &TForm34::BitBtn4Click);
  on(SpeedButton1, &QToolButton::clicked, &TForm34::SpeedButton1Click);
  on(SpeedButton2, &QToolButton::clicked, &TForm34::SpeedButton2Click);
  on(SpeedButton3, &QToolButton::clicked, &TForm34::SpeedButton3Click);
  on(SpeedButton4, &QToolButton::clicked, &TForm34::SpeedButton4Click);
  on(SpeedButton5, &QToolButton::clicked, &TForm34::SpeedButton5Click);
  on(SpeedButton6, &QToolButton::clicked, &TForm34::SpeedButton6Click);
  on(SpeedButton7, &QToolButton::clicked, &TForm34::SpeedButton7Click);
  on(rls1, &QAction::triggered, &TForm34::rls1Click);
  on(rls2, &QAction::triggered, &TForm34::rls2Click);
  on(rls3, &QAction::triggered, &TForm34::rls3Click);
  on(rls4, &QAction::triggered, &TForm34::rls4Click);
  on(rls5, &QAction::triggered, &TForm34::rls5Click);
}

TForm34::~TForm34() {
  if (Form34 == this) Form34 = nullptr;
}

QWidget *TForm34::buildGeneralPage() {
  auto *page = named(new QWidget, "TabSheet1");
  auto *g = new QGridLayout(page);

  DBEdit1 = boundEdit(page, "DBEdit1", "DAT", 10);
  DBEdit2 = boundEdit(page, "DBEdit2", "TOL", 5);
  DBEdit3 = boundEdit(page, "DBEdit3", "IG", 5);
  // The trip's key changes only through the re-dating dialog.
  for (dbctrls::DbEdit *e : {DBEdit1, DBEdit2, DBEdit3}) e->setReadOnly(true);
  DBLookupComboBox1 = lookup(page, "DBLookupComboBox1", "dsr_T_Horgaszhely");
  DBLookupComboBox1->setDataSource(QStringLiteral("dsr_F"));
  DBLookupComboBox1->setDataField(QStringLiteral("HHELY"));
  DBEdit4 = boundEdit(page, "DBEdit4", "IDOJAR", 25);
  DBEdit18 = boundEdit(page, "DBEdit18", "METFRONT", 7);
  DBEdit5 = boundEdit(page, "DBEdit5", "VIZALL", 25);
  DBEdit6 = boundEdit(page, "DBEdit6", "VIZHOM", 3);
  DBEdit7 = boundEdit(page, "DBEdit7", "HOLDF", 25);
  DBEdit19 = boundEdit(page, "DBEdit19", "LEGNY", 4);
  DBEdit8 = boundEdit(page, "DBEdit8", "SZELIR", 25);
  DBEdit9 = boundEdit(page, "DBEdit9", "SZELERO", 3);
  DBEdit10 = boundEdit(page, "DBEdit10", "HTORTENT", 15);
  DBEdit11 = boundEdit(page, "DBEdit11", "EGYEB", 25);
  DBCheckBox1 =
      named(new dbctrls::DbCheckBox(QStringLiteral("Ellenőrzés / Halőr volt."), page), "DBCheckBox1");
  DBCheckBox1->setDataSource(QStringLiteral("dsr_F"));
  DBCheckBox1->setDataField(QStringLiteral("ELL"));
  DBMemo1 = boundMemo(page, "DBMemo1", "EGYEBALT");

  const std::pair<const char *, QWidget *> rows[] = {
      {"Dátum", DBEdit1},
      {"Időpont - tól", DBEdit2},
      {"Időpont - ig", DBEdit3},
      {"Horgászhely", DBLookupComboBox1},
      {"Időjárás", DBEdit4},
      {"Időjárási front", DBEdit18},
      {"Vízállás", DBEdit5},
      {"Vízhőmérséklet", DBEdit6},
      {"Holdfázis", DBEdit7},
      {"Légnyomás", DBEdit19},
      {"Szélirány", DBEdit8},
      {"Szélerősség", DBEdit9},
      {"Horgászat történt", DBEdit10},
      {"Egyéb", DBEdit11},
  };
  int r = 0;
  for (const auto &[text, w] : rows) {
    g->addWidget(caption(QString::fromUtf8(text), w, page), r % 7, (r / 7) * 2);
    g->addWidget(w, r % 7, (r / 7) * 2 + 1);
    ++r;
  }
  g->addWidget(DBCheckBox1, 7, 0, 1, 2);

  auto *placeBox = new QGroupBox(page);
  auto *pg = new QGridLayout(placeBox);
  struct Place {
    dbctrls::DbText **target;
    const char *name;
    const char *field;
    const char *caption;
  };
  const Place places[] = {{&DBText1, "DBText1", "VIZT", "Vízterület"},
                          {&DBText2, "DBText2", "TELEP", "Legközelebbi település"},
                          {&DBText3, "DBText3", "GPSSZ", "GPS szélesség"},
                          {&DBText4, "DBText4", "GPSH", "GPS hosszúság"}};
  int p = 0;
  for (const Place &pl : places) {
    *pl.target = boundText(placeBox, pl.name, "dsr_T_Horgaszhely", pl.field);
    pg->addWidget(caption(QString::fromUtf8(pl.caption), *pl.target, placeBox), p, 0);
    pg->addWidget(*pl.target, p++, 1);
  }
  g->addWidget(placeBox, 7, 2, 2, 2);

  g->addWidget(caption(QStringLiteral("Egyéb leírások - Általános adatok"), DBMemo1, page), 9, 0, 1, 4);
  g->addWidget(DBMemo1, 10, 0, 1, 4);
  g->setRowStretch(10, 1);
  return page;
}

QWidget *TForm34::buildMethodsPage() {
  auto *page = named(new QWidget, "TabSheet2");
  auto *g = new QGridLayout(page);

  DBLookupComboBox2 = lookup(page, "DBLookupComboBox2", "dsr_T_Hmodszer");
  SpeedButton2 = speedButton(page, "SpeedButton2", QStringLiteral("+"),
                             QStringLiteral("Horgász módszer rögzítése|Horgász módszer rögzítése !"));
  DBGrid1 =
      grid(page, "DBGrid1", "dsr_F_Hmodsz", {{QStringLiteral("HMODSZER"), QStringLiteral("Horgász módszer")}},
           QStringLiteral("Jobb click: Horgász módszer törlése !"), &rls1, "rls1");
  DBLookupComboBox3 = lookup(page, "DBLookupComboBox3", "dsr_T_Felsz");
  SpeedButton3 = speedButton(page, "SpeedButton3", QStringLiteral("+"),
                             QStringLiteral("Felszerelés rögzítése|Felszerelés rögzítése !"));
  DBGrid2 = grid(page, "DBGrid2", "dsr_F_Felsz", {{QStringLiteral("FELSZ"), QStringLiteral("Felszerelés")}},
                 QStringLiteral("Jobb click: Felszerelés törlése !"), &rls2, "rls2");
  DBEdit12 = boundEdit(page, "DBEdit12", "EAHM", 25);
  DBEdit13 = boundEdit(page, "DBEdit13", "EBHM", 25);
  DBEdit13->setAccessibleName(QStringLiteral("Egyéb B"));
  DBMemo2 = boundMemo(page, "DBMemo2", "EGYEBHM");

  g->addWidget(caption(QStringLiteral("Horgász módszer választás"), DBLookupComboBox2, page), 0, 0);
  g->addWidget(DBLookupComboBox2, 1, 0);
  g->addWidget(SpeedButton2, 1, 1);
  g->addWidget(framed(QStringLiteral("Alkalmazott horgász módszerek"), DBGrid1, page), 2, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Felszerelés választás"), DBLookupComboBox3, page), 0, 2);
  g->addWidget(DBLookupComboBox3, 1, 2);
  g->addWidget(SpeedButton3, 1, 3);
  g->addWidget(framed(QStringLiteral("Alkalmazott felszerelések"), DBGrid2, page), 2, 2, 1, 2);
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb A - B"), DBEdit12, page));
  ab->addWidget(DBEdit12);
  ab->addWidget(DBEdit13);
  g->addLayout(ab, 3, 0, 1, 4);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Horgász módszer és felszerelés"), DBMemo2, page), 4,
               0, 1, 4);
  g->addWidget(DBMemo2, 5, 0, 1, 4);
  return page;
}

QWidget *TForm34::buildBaitPage() {
  auto *page = named(new QWidget, "TabSheet3");
  auto *g = new QGridLayout(page);

  DBLookupComboBox4 = lookup(page, "DBLookupComboBox4", "dsr_T_Eanyag");
  MaskEdit3 = maskEdit(page, "MaskEdit3", "999,9");
  ComboBox1 = named(new QComboBox(page), "ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->addItems({QStringLiteral("kg"), QStringLiteral("dkg"), QStringLiteral("liter"),
                       QStringLiteral("dl"), QStringLiteral("csepp"), QStringLiteral("darab"),
                       QStringLiteral("csomag"), QStringLiteral("marék")});
  ComboBox1->lineEdit()->setMaxLength(15);
  resetCombo(ComboBox1);
  SpeedButton4 = speedButton(page, "SpeedButton4", QStringLiteral("+"),
                             QStringLiteral("Etetőanyag rögzítése|Etetőanyag rögzítése !"));
  DBGrid3 =
      grid(page, "DBGrid3", "dsr_F_Eanyag",
           {{QStringLiteral("EANYAG"), QStringLiteral("Etetőanyag")},
            {QStringLiteral("MENNY"), QStringLiteral("Mennyiség"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("MEGYS"), QStringLiteral("M. egys.")}},
           QStringLiteral("Jobb click: Etetőanyag törlése !"), &rls3, "rls3");
  DBLookupComboBox5 = lookup(page, "DBLookupComboBox5", "dsr_T_Csali");
  SpeedButton5 = speedButton(page, "SpeedButton5", QStringLiteral("+"),
                             QStringLiteral("Csali rögzítése|Csali rögzítése !"));
  DBGrid4 = grid(page, "DBGrid4", "dsr_F_Csali", {{QStringLiteral("CSALI"), QStringLiteral("Csali")}},
                 QStringLiteral("Jobb click: Csali törlése !"), &rls4, "rls4");
  DBEdit14 = boundEdit(page, "DBEdit14", "EAEANYAG", 25);
  DBEdit15 = boundEdit(page, "DBEdit15", "EBEANYAG", 25);
  DBEdit15->setAccessibleName(QStringLiteral("Egyéb B"));
  DBMemo3 = boundMemo(page, "DBMemo3", "EGYEBEANYA");

  auto *bait = new QGridLayout;
  bait->addWidget(caption(QStringLiteral("Etetőanyag választás"), DBLookupComboBox4, page), 0, 0);
  bait->addWidget(caption(QStringLiteral("Menny."), MaskEdit3, page), 0, 1);
  bait->addWidget(caption(QStringLiteral("Menny. egys."), ComboBox1, page), 0, 2);
  bait->addWidget(DBLookupComboBox4, 1, 0);
  bait->addWidget(MaskEdit3, 1, 1);
  bait->addWidget(ComboBox1, 1, 2);
  bait->addWidget(SpeedButton4, 1, 3);
  g->addLayout(bait, 0, 0, 2, 1);
  g->addWidget(framed(QStringLiteral("Alkalmazott etetőanyagok"), DBGrid3, page), 2, 0);
  auto *csali = new QHBoxLayout;
  csali->addWidget(DBLookupComboBox5, 1);
  csali->addWidget(SpeedButton5);
  g->addWidget(caption(QStringLiteral("Csali választás"), DBLookupComboBox5, page), 0, 1);
  g->addLayout(csali, 1, 1);
  g->addWidget(framed(QStringLiteral("Alkalmazott csalik"), DBGrid4, page), 2, 1);
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb A - B"), DBEdit14, page));
  ab->addWidget(DBEdit14);
  ab->addWidget(DBEdit15);
  g->addLayout(ab, 3, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Etetőanyag és csali"), DBMemo3, page), 4, 0, 1, 2);
  g->addWidget(DBMemo3, 5, 0, 1, 2);
  return page;
}

QWidget *TForm34::buildCatchPage() {
  auto *page = named(new QWidget, "TabSheet4");
  auto *g = new QGridLayout(page);

  DBLookupComboBox6 = lookup(page, "DBLookupComboBox6", "dsr_T_Hal");
  MaskEdit4 = maskEdit(page, "MaskEdit4", "999,9");
  MaskEdit6 = maskEdit(page, "MaskEdit6", "9999");
  MaskEdit5 = maskEdit(page, "MaskEdit5", "999");
  Edit12 = named(new QLineEdit(page), "Edit12");
  Edit12->setMaxLength(kPhotoPathLength);
  SpeedButton6 = speedButton(page, "SpeedButton6", QStringLiteral("..."),
                             QStringLiteral("Fotó fájl kiválasztása|Fotó fájl kiválasztása !"));
  BitBtn4 = named(new QPushButton(QStringLiteral("Fogott hal(ak) rögzítése"), page), "BitBtn4");
  DBGrid5 =
      grid(page, "DBGrid5", "dsr_F_Halak",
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
    fish->addWidget(w, 1, c++);
  }
  fish->setColumnStretch(0, 2);
  fish->setColumnStretch(4, 3);
  fish->addWidget(SpeedButton6, 1, c++);
  fish->addWidget(BitBtn4, 1, c);
  g->addLayout(fish, 0, 0, 1, 2);
  g->addWidget(framed(QStringLiteral("Fogott halak"), DBGrid5, page), 1, 0, 1, 2);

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
    label->setDataSource(QStringLiteral("dsr_F_halak_ossz"));
    label->setDataField(QString::fromLatin1(field));
    *targets[t] = label;
    totals->addWidget(caption(QString::fromUtf8(text), label, page), t / 2, (t % 2) * 2);
    totals->addWidget(label, t / 2, (t % 2) * 2 + 1);
    ++t;
  }
  g->addLayout(totals, 2, 0, 1, 2);

  DBEdit16 = boundEdit(page, "DBEdit16", "EAFOGAS", 25);
  DBEdit17 = boundEdit(page, "DBEdit17", "EBFOGAS", 25);
  DBMemo4 = boundMemo(page, "DBMemo4", "EGYEBFOGAS");
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb - A"), DBEdit16, page));
  ab->addWidget(DBEdit16);
  ab->addWidget(caption(QStringLiteral("Egyéb - B"), DBEdit17, page));
  ab->addWidget(DBEdit17);
  g->addLayout(ab, 3, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Fogás eredmények"), DBMemo4, page), 4, 0, 1, 2);
  g->addWidget(DBMemo4, 5, 0, 1, 2);
  return page;
}

// ---- showing and closing --------------------------------------------------------------------

void TForm34::FormShow() {
  guarded([this] {
    dbctrls::ShowRecordCount(Label2, *dm().tbl_F);
    PageControl1->setCurrentIndex(0);
    for (dbctrls::DbLookupComboBox *c :
         {DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5, DBLookupComboBox6}) {
      // Rows added to a master list since the last showing are offered too.
      c->refreshList();
      c->clearChoice();
    }
    for (forms::MaskEdit *e : {MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6}) e->setText(QString());
    resetCombo(ComboBox1);
    setPhotoPath(QString());
    positionPlace();
  });
}

bool TForm34::postPendingTrip() {
  dbctrls::DataSource *trips = dbctrls::findDataSource(QStringLiteral("dsr_F"));
  if (!trips) return true;
  try {
    // A value that does not convert is reported with its control as sender.
    return trips->post();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
    return false;
  }
}

void TForm34::done(int r) {
  // A change left open would be stored or lost by whatever next writes Fogas.
  if (isVisible() && !postPendingTrip()) return;
  forms::TFormBase::done(r);
}

void TForm34::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm34::SpeedButton1Click() {
  // Opens the master-data menu once it exists; the button stays disabled until then.
}

void TForm34::SpeedButton7Click() {
  // The dialog writes the trip row itself: a pending change goes first.
  if (!postPendingTrip()) return;
  if (Form35) Form35->showModal();
}

void TForm34::positionPlace() {
  storage::Table &f = *dm().tbl_F;
  storage::Table &place = *dm().tbl_T_Horgaszhely;
  if (!f.isActive() || !place.isActive() || f.isEmpty()) return;
  try {
    place.locate({QStringLiteral("NEV")}, {f.fieldByName(QStringLiteral("HHELY")).asString()});
  } catch (const std::exception &e) {
    forms::handleApplicationError(DBLookupComboBox1, e);
  }
}

QString TForm34::tripKey() const {
  return DBEdit1->text().trimmed() + QStringLiteral(" - ") + DBEdit2->text().trimmed() +
         QStringLiteral(" - ") + DBEdit3->text().trimmed();
}

// ---- detail rows -------------------------------------------------------------------------

void TForm34::addSimpleRow(int which) {
  TDataModule2 &d = dm();
  struct List {
    dbctrls::DbLookupComboBox *combo;
    storage::Table *table;
    const char *field;
    const char *required;
  };
  const List lists[] = {
      {DBLookupComboBox2, d.tbl_F_Hmodsz, "HMODSZER", "A horgász módszer nevét kötelező megadni !!!"},
      {DBLookupComboBox3, d.tbl_F_Felsz, "FELSZ", "A felszerelés nevét kötelező megadni !!!"},
      {DBLookupComboBox4, d.tbl_F_Eanyag, "EANYAG", "Az etetőanyag nevét kötelező megadni !!!"},
      {DBLookupComboBox5, d.tbl_F_Csali, "CSALI", "A csali nevét kötelező megadni !!!"},
  };
  const List &list = lists[which];
  const bool groundbait = which == 2;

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
  if (d.tbl_F->isEmpty()) return;

  storage::Table &t = *list.table;
  t.insert();
  try {
    t.fieldByName(QStringLiteral("DATTOLIG")).setAsString(tripKey());
    t.fieldByName(QString::fromLatin1(list.field)).setAsString(list.combo->currentText());
    if (groundbait) {
      // An empty quantity is stored as an empty amount, as in the catch entry window.
      if (amount) t.fieldByName(QStringLiteral("MENNY")).setAsFloat(*amount);
      t.fieldByName(QStringLiteral("MEGYS")).setAsString(ComboBox1->currentText().trimmed());
    }
    t.post();
  } catch (...) {
    t.cancel();
    throw;
  }

  list.combo->clearChoice();
  if (groundbait) {
    MaskEdit3->setText(QString());
    resetCombo(ComboBox1);
  }
}

void TForm34::SpeedButton2Click() {
  addSimpleRow(0);
}
void TForm34::SpeedButton3Click() {
  addSimpleRow(1);
}
void TForm34::SpeedButton4Click() {
  addSimpleRow(2);
}
void TForm34::SpeedButton5Click() {
  addSimpleRow(3);
}

void TForm34::rls1Click() {
  RemoveStagedRow(*dm().tbl_F_Hmodsz, QStringLiteral("Nincs törölhető horgászmódszer !!!"));
}
void TForm34::rls2Click() {
  RemoveStagedRow(*dm().tbl_F_Felsz, QStringLiteral("Nincs törölhető felszerelés !!!"));
}
void TForm34::rls3Click() {
  RemoveStagedRow(*dm().tbl_F_Eanyag, QStringLiteral("Nincs törölhető etetőanyag !!!"));
}
void TForm34::rls4Click() {
  RemoveStagedRow(*dm().tbl_F_Csali, QStringLiteral("Nincs törölhető csali !!!"));
}

void TForm34::rls5Click() {
  TDataModule2 &d = dm();
  storage::Table &fish = *d.tbl_F_Halak;
  if (fish.isEmpty()) {
    forms::showMessage(QStringLiteral("Nincs törölhető fogott hal !!!"), kErrorCaption);
    return;
  }
  forms::HourglassCursor hourglass;
  const QString prfoto = fish.fieldByName(QStringLiteral("PRFOTO")).asString();
  try {
    storage::Transaction tx(*d.TdbDatabase1);
    fish.deleteRecord();
    RecalcFishTotals(fish, *d.tbl_F_halak_ossz, *d.tbl_T_Hal);
    tx.commit();
  } catch (...) {
    reread({d.tbl_F_Halak, d.tbl_F_halak_ossz});
    throw;
  }
  // Files cannot be rolled back: they go only once the row is gone for good.
  if (!prfoto.trimmed().isEmpty()) photos::DeleteCatchPhotoFiles(catchlog::programFolder(), prfoto);
}

// ---- caught fish ---------------------------------------------------------------------------

void TForm34::setPhotoPath(const QString &path) {
  // The limit is for typing; a chosen file's longer path is kept whole, never cut.
  Edit12->setMaxLength(std::max(kPhotoPathLength, static_cast<int>(path.size())));
  Edit12->setText(path);
  if (path.isEmpty()) Edit12->setMaxLength(kPhotoPathLength);
}

void TForm34::SpeedButton6Click() {
  OpenPictureDialog1.fileName.clear();
  if (!OpenPictureDialog1.execute(this)) return;
  if (QFileInfo(OpenPictureDialog1.fileName).isFile())
    setPhotoPath(QFileInfo(OpenPictureDialog1.fileName).absoluteFilePath());
  else
    forms::showMessage(kPhotoMissing, kWarningCaption);
}

void TForm34::BitBtn4Click() {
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

  TDataModule2 &d = dm();
  if (d.tbl_F->isEmpty()) return;
  forms::HourglassCursor hourglass;
  storage::Table &fish = *d.tbl_F_Halak;
  storage::Bookmark added;
  // The fish row and the totals that count it are stored together.
  try {
    storage::Transaction tx(*d.TdbDatabase1);
    fish.insert();
    fish.fieldByName(QStringLiteral("DATTOLIG")).setAsString(tripKey());
    fish.fieldByName(QStringLiteral("HAL")).setAsString(DBLookupComboBox6->currentText());
    fish.fieldByName(QStringLiteral("SULY")).setAsFloat(*suly);
    // A length that was not given stays empty.
    if (!length.isEmpty())
      fish.fieldByName(QStringLiteral("HOSSZ")).setAsInteger(*catchlog::WholeNumberEntry(length));
    fish.fieldByName(QStringLiteral("DARAB")).setAsInteger(*catchlog::WholeNumberEntry(count));
    fish.fieldByName(QStringLiteral("FOTO")).setAsString(photo);
    fish.post();
    added = fish.bookmark();
    RecalcFishTotals(fish, *d.tbl_F_halak_ossz, *d.tbl_T_Hal);
    tx.commit();
  } catch (...) {
    reread({d.tbl_F_Halak, d.tbl_F_halak_ossz});
    throw;
  }

  DBLookupComboBox6->clearChoice();
  for (forms::MaskEdit *e : {MaskEdit4, MaskEdit6, MaskEdit5}) e->setText(QString());

  // The row stays stored with its path also when its photo files cannot be made.
  photos::CatchPhotoFields files;
  std::optional<photos::PhotoStoreError> failure;
  try {
    files = photos::MakeCatchPhotoFiles(catchlog::programFolder(), photo);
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
  if (failure) {
    forms::handleApplicationError(this, *failure);
    return;
  }
  setPhotoPath(QString());
}

/*
 * Drives seven read-only browse windows, each from a BrowseMember description. A member gives the
 * table, the fields with their kinds, up to two photo fields, the report, the print title, an
 * optional filter form name, and flags for a habitat grid and a map area. MasterBrowseForm builds
 * the navigator, the print and filter buttons and the count labels. It then lays out bound
 * controls in field order and keeps each one in controls_ for fieldControl. Showing refreshes the
 * count, the photo fit and the button states; navigating and closing reset or delete the map pages
 * for the member with a map.
 */
#include "masterdata/master_browse_forms.h"

#include "datastore/data_module.h"
#include "masterdata/fish_forms.h"
#include "masterdata/habitat_forms.h"
#include "masterdata/map_area.h"
#include "masterdata/master_fields.h"
#include "masterdata/master_reports.h"
#include "masterdata/place_forms.h"
#include "masterdata/small_lists.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/report/print_record.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TForm57 *Form57 = nullptr;
TForm58 *Form58 = nullptr;
TForm59 *Form59 = nullptr;
TForm60 *Form60 = nullptr;
TForm61 *Form61 = nullptr;
TForm62 *Form62 = nullptr;
TForm63 *Form63 = nullptr;

namespace masterdata {

namespace {

using Field = BrowseMember::Field;

// Equipment, groundbait and bait show the same fields.
std::vector<Field> itemFields() {
  // Each call builds a fresh vector, so kEquipment, kGroundbait and kBait hold separate copies.
  return {
      {.caption = "Név", .field = "NEV"},      {.caption = "Típus", .field = "TIP"},
      {.caption = "Egyéb - A", .field = "EA"}, {.caption = "Egyéb - B", .field = "EB"},
      {.caption = "Egyéb - C", .field = "EC"}, {.caption = "Leírás", .field = "LEIR", .kind = Field::Memo}};
}

// Habitats show NEV and LEIR with one photo, and have no filter, grid or map. The report is a
// lambda, so the QuickReport66 global is read when asked for, not when this static is built.
// FormShow disables printing while it is null.
const BrowseMember kHabitats{.objectName = "Form57",
                             .caption = "Élőhely adatok áttekintése:",
                             .table = &habitatTable,
                             .fields = {{.caption = "Név", .field = "NEV"},
                                        {.caption = "Leírás", .field = "LEIR", .kind = Field::Memo}},
                             .photos = {"FOTO"},
                             .photosCaption = "Fotó",
                             .countCaption = "Tárolt rekordok száma",
                             .report = [] { return static_cast<report::ReportTemplate *>(QuickReport66); },
                             .printTitle = "Tárolt Élőhely Adatok",
                             .filterForm = nullptr,
                             .habitatGrid = false,
                             .mapArea = false,
                             .clientSize = QSize(800, 440)};

// The only member with the habitat grid and a resizable window; its two photos fill DBImage1 and
// DBImage2.
const BrowseMember kFish{.objectName = "Form58",
                         .caption = "Halak adatainak áttekintése:",
                         .table = &fishTable,
                         .fields = {{.caption = "Név", .field = "NEV"},
                                    {.caption = "Latin név", .field = "LNEV"},
                                    {.caption = "Rendszertani besorolás", .field = "RENDSZT"},
                                    {.caption = "Legnagyobb súly", .field = "SULY"},
                                    {.caption = "Legnagyobb hossz", .field = "HOSSZ"},
                                    {.caption = "Méret korlát", .field = "MKORL"},
                                    {.caption = "Súly korlát", .field = "SKORL"},
                                    {.caption = "Ivarérettség k.", .field = "IVARE"},
                                    {.caption = "Ívási időszak kezdete", .field = "IVIDK"},
                                    {.caption = "Lerakott ikrák száma", .field = "IKRASZ"},
                                    {.caption = "Tilalmi időszak kezdete", .field = "TIDOSZK"},
                                    {.caption = "Tilalmi időszak vége", .field = "TIDOSZV"},
                                    {.caption = "Védett hal", .field = "VEDETT", .kind = Field::Check},
                                    {.caption = "Nemes hal", .field = "NEMES", .kind = Field::Check},
                                    {.caption = "Megjelenés", .field = "MEGJEL", .kind = Field::Memo},
                                    {.caption = "Életmód", .field = "ELETM", .kind = Field::Memo},
                                    {.caption = "Egyebek", .field = "LEIR", .kind = Field::Memo}},
                         .photos = {"FOTOA", "FOTOB"},
                         .photosCaption = "Fotók",
                         .countCaption = "Tárolt rekordok száma",
                         .report = [] { return static_cast<report::ReportTemplate *>(QuickReport91); },
                         .printTitle = "Tárolt Hal Adatok",
                         .filterForm = "Form76",
                         .habitatGrid = true,
                         .mapArea = false,
                         .clientSize = QSize(940, 696),
                         .resizable = true};

// The only member with mapArea set, so Label5Click reads its TELEP, GPSSZ and GPSH edits. Its
// client size is kPlaceClientSize.
const BrowseMember kPlaces{.objectName = "Form59",
                           .caption = "Horgászhely adatok áttekintése:",
                           .table = &placeTable,
                           .fields = {{.caption = "Név", .field = "NEV"},
                                      {.caption = "Vízterület", .field = "VIZT"},
                                      {.caption = "Legközelebbi település", .field = "TELEP"},
                                      {.caption = "GPS szélesség", .field = "GPSSZ"},
                                      {.caption = "GPS hosszúság", .field = "GPSH"},
                                      {.caption = "Leírás", .field = "LEIR", .kind = Field::Memo}},
                           .photos = {"FOTOA", "FOTOB"},
                           .photosCaption = "Fotók",
                           .countCaption = "Tárolt rekordok száma",
                           .report = [] { return static_cast<report::ReportTemplate *>(QuickReport67); },
                           .printTitle = "Tárolt Horgászhely Adatok",
                           .filterForm = "Form77",
                           .habitatGrid = false,
                           .mapArea = true,
                           .clientSize = kPlaceClientSize};

// Methods have no filter form, so no SpeedButton2 is made. They also have no photos, so the side
// column holds only a stretch and is never added to the grid.
const BrowseMember kMethods{.objectName = "Form60",
                            .caption = "Alkalmazható horgászmódszerek áttekintése:",
                            .table = [] { return smallListTable(SmallList::Methods); },
                            .fields = {{.caption = "Név", .field = "NEV"},
                                       {.caption = "Leírás", .field = "LEIR", .kind = Field::Memo}},
                            .photos = {},
                            .photosCaption = "",
                            .countCaption = "Tárolva",
                            .report = [] { return static_cast<report::ReportTemplate *>(QuickReport68); },
                            .printTitle = "Tárolt Horgászmódszer Adatok",
                            .filterForm = nullptr,
                            .habitatGrid = false,
                            .mapArea = false,
                            .clientSize = QSize(600, 440)};

// Equipment, groundbait and bait differ only in table, texts, report and filter form.
const BrowseMember kEquipment{.objectName = "Form61",
                              .caption = "Alkalmazható felszerelések áttekintése:",
                              .table = [] { return smallListTable(SmallList::Equipment); },
                              .fields = itemFields(),
                              .photos = {},
                              .photosCaption = "",
                              .countCaption = "Tárolva",
                              .report = [] { return static_cast<report::ReportTemplate *>(QuickReport69); },
                              .printTitle = "Tárolt Felszerelés Adatok",
                              .filterForm = "Form78",
                              .habitatGrid = false,
                              .mapArea = false,
                              .clientSize = QSize(600, 480)};

const BrowseMember kGroundbait{.objectName = "Form62",
                               .caption = "Alkalmazható etetőanyagok áttekintése:",
                               .table = [] { return smallListTable(SmallList::Groundbait); },
                               .fields = itemFields(),
                               .photos = {},
                               .photosCaption = "",
                               .countCaption = "Tárolva",
                               .report = [] { return static_cast<report::ReportTemplate *>(QuickReport70); },
                               .printTitle = "Tárolt Etetőanyag Adatok",
                               .filterForm = "Form79",
                               .habitatGrid = false,
                               .mapArea = false,
                               .clientSize = QSize(600, 480)};

const BrowseMember kBait{
    .objectName = "Form63",
    .caption = "Alkalmazható csalik áttekintése:",
    .table = [] { return smallListTable(SmallList::Bait); },
    .fields = itemFields(),
    .photos = {},
    .photosCaption = "",
    .countCaption = "Tárolva",
    .report = [] { return static_cast<report::ReportTemplate *>(QuickReport71); },
    .printTitle = "Tárolt Csali Adatok",
    .filterForm = "Form80",
    .habitatGrid = false,
    .mapArea = false,
    .clientSize = QSize(600, 480)};

// Check boxes show their field and take no input.
void makeReadOnly(dbctrls::DbCheckBox *box) {
  // Mouse events pass through and focus is refused, so the box can be neither toggled nor reached
  // by Tab.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

// The member's table function is called once, here, and its result goes to MasterForm.
MasterBrowseForm::MasterBrowseForm(const BrowseMember &member, QWidget *parent)
    : MasterForm(member.objectName, QString::fromUtf8(member.caption), member.table(), parent),
      member_(member) {
  setClientSize(member.clientSize);
  // Of the seven members, only kFish sets resizable.
  if (member.resizable) setResizable();
}

void MasterBrowseForm::buildTopPanel(QHBoxLayout *top) {
  using dbctrls::NavButton;
  DBNavigator1 = forms::named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(masterTable().dataSource);
  // Only the moving buttons are shown: the window offers no insert, delete or edit.
  DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last});
  // Each navigator button goes to DBNavigator1BeforeAction, which resets the map for the place
  // window.
  DBNavigator1->beforeAction = [this](NavButton b) { DBNavigator1BeforeAction(b); };
  top->addWidget(DBNavigator1);

  SpeedButton1 =
      forms::speedButton(this, "SpeedButton1", QString(), QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
  SpeedButton1->setIcon(forms::printerIcon());
  SpeedButton1->setAccessibleName(QStringLiteral("Nyomtatás"));
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  top->addWidget(SpeedButton1);
  // SpeedButton2 exists only for members with a filter form. FormShow and SpeedButton2Click test
  // filterForm before touching it.
  if (member_.filterForm) {
    SpeedButton2 = forms::speedButton(this, "SpeedButton2", QStringLiteral("Szűrés"),
                                      QStringLiteral("Szűrés|Megjelenítendő adatrekordok körének szűrése !"));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    top->addWidget(SpeedButton2);
  }
  top->addStretch(1);
  top->addLayout(forms::countLabels(this, QString::fromUtf8(member_.countCaption), Label1, Label2, true));
  top->addStretch(1);
  addCloseButton(top);
}

void MasterBrowseForm::buildFields(QWidget *panel) {
  const QString source = masterTable().dataSource;
  auto *g = new QGridLayout(panel);
  // Each kind has its own counter, pre-incremented, so names start at 1 and run independently. For
  // example, the fish member yields DBEdit1 to DBEdit12, DBCheckBox1 and DBCheckBox2, and DBMemo1
  // to DBMemo3.
  int row = 0, edits = 0, memos = 0, checks = 0;
  QHBoxLayout *checkRow = nullptr;
  for (const Field &f : member_.fields) {
    const QString caption = QString::fromUtf8(f.caption);
    switch (f.kind) {
      case Field::Edit: {
        const QByteArray name = QByteArray("DBEdit") + QByteArray::number(++edits);
        auto *e = bound(new dbctrls::DbEdit(panel), name.constData(), source, f.field);
        e->setReadOnly(true);
        forms::FocusNextOnEnter(e);
        g->addWidget(forms::caption(caption, e, panel), row, 0);
        g->addWidget(e, row++, 1);
        // controls_ keeps the fields in member order, each with its control; fieldControl searches
        // this list.
        controls_.emplace_back(f.field, e);
        break;
      }
      case Field::Memo: {
        const QByteArray name = QByteArray("DBMemo") + QByteArray::number(++memos);
        auto *m = bound(new dbctrls::DbMemo(panel), name.constData(), source, f.field);
        m->setReadOnly(true);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        g->addWidget(forms::caption(caption, m, panel), row, 0, Qt::AlignTop);
        g->addWidget(m, row, 1);
        // Only memo rows stretch, so extra height is shared among the memos.
        g->setRowStretch(row++, 1);
        controls_.emplace_back(f.field, m);
        break;
      }
      case Field::Check: {
        const QByteArray name = QByteArray("DBCheckBox") + QByteArray::number(++checks);
        auto *c = bound(new dbctrls::DbCheckBox(caption, panel), name.constData(), source, f.field);
        makeReadOnly(c);
        // All check boxes share one row, made where the first check field falls in the order. For
        // example, VEDETT and NEMES sit together in column 1 of a single grid row.
        if (!checkRow) {
          checkRow = new QHBoxLayout;
          g->addLayout(checkRow, row++, 1);
        }
        checkRow->addWidget(c);
        controls_.emplace_back(f.field, c);
        break;
      }
    }
  }
  // The stretch keeps the boxes to the left.
  if (checkRow) checkRow->addStretch(1);

  // The photos and the fish's habitats in a column beside the fields.
  auto *side = new QVBoxLayout;
  // Only the place member tightens the spacing, before anything is added to side.
  if (member_.mapArea) tightenBesideMap(g, side);
  if (!member_.photos.empty()) side->addWidget(new QLabel(QString::fromUtf8(member_.photosCaption), panel));
  // At most two photos are shown; a third photo field would get no control.
  for (std::size_t i = 0; i < member_.photos.size() && i < 2; ++i) {
    const QByteArray name = QByteArray("DBImage") + QByteArray::number(int(i) + 1);
    auto *image = makePicture(panel, name.constData(), source, member_.photos[i]);
    image->setReadOnly(true);
    side->addWidget(photoFrame(panel, image, QStringLiteral("Fotó %1").arg(i + 1)));
    // The first photo gets the menu names the single-photo windows use; the second gets
    // PopupMenu2, MenuItem6 and MenuItem7.
    const FitMenu fit = i == 0 ? addFitMenu(image, "PopupMenu1", "Igaztskzpre1", "Kitlts1")
                               : addFitMenu(image, "PopupMenu2", "MenuItem6", "MenuItem7");
    if (i == 0) {
      DBImage1 = image;
      PopupMenu1 = fit.menu;
      Igaztskzpre1 = fit.center;
      Kitlts1 = fit.stretch;
    } else {
      DBImage2 = image;
      PopupMenu2 = fit.menu;
      MenuItem6 = fit.center;
      MenuItem7 = fit.stretch;
    }
  }
  if (member_.habitatGrid) {
    DBGrid1 = forms::named(new dbctrls::DbGrid(panel), "DBGrid1");
    // The grid reads dsr_Hal_Eloh, a source separate from the member's table, and shows its
    // ELOHELY column 300 pixels wide.
    DBGrid1->setDataSource(QStringLiteral("dsr_Hal_Eloh"));
    DBGrid1->setColumns({{QStringLiteral("ELOHELY"), QStringLiteral("Élőhely"), 300}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    side->addWidget(forms::caption(QStringLiteral("Élőhelyek"), DBGrid1, panel));
    side->addWidget(DBGrid1, 1);
  } else {
    side->addStretch(1);
  }
  // side always holds a stretch or the grid, so a count above one means a caption, a photo or the
  // grid was added. The column then spans all field rows, or one row when there are none.
  if (side->count() > 1) g->addLayout(side, 0, 2, std::max(row, 1), 1);
  // Column 1, the controls, takes all spare width.
  g->setColumnStretch(1, 1);

  if (member_.mapArea) {
    MapArea1 = new MapArea(panel);
    connect(MapArea1, &MapArea::linkClicked, this, [this] { Label5Click(); });
    // The map goes below all field rows, across the three columns.
    g->addWidget(MapArea1, row, 0, 1, 3);
  }
}

QWidget *MasterBrowseForm::fieldControl(const char *field) {
  // The controls are built before searching. The first entry whose name equals field wins, and a
  // field the member lacks yields null.
  ensureBuilt();
  for (const auto &[name, control] : controls_)
    if (qstrcmp(name, field) == 0) return control;
  return nullptr;
}

void MasterBrowseForm::FormShow() {
  forms::runGuarded(this, [this] {
    // On showing, the map is reset with a fresh online test, then the count is shown and each
    // photo is set back to centred and unstretched. The print button is enabled only while the
    // report exists, and the filter button only once its form has been created.
    if (member_.mapArea) MapArea1->ResetMapView(true);
    showCount();
    for (dbctrls::DbImage *image : {DBImage1.get(), DBImage2.get()}) {
      // With one photo, DBImage2 is null; with none, both are; null images are skipped here.
      if (!image) continue;
      image->setCenter(true);
      image->setStretch(false);
    }
    SpeedButton1->setEnabled(member_.report() != nullptr);
    if (member_.filterForm)
      SpeedButton2->setEnabled(forms::createdForm(QString::fromLatin1(member_.filterForm)) != nullptr);
  });
}

void MasterBrowseForm::FormClose() {
  // Closing the place window removes both written map pages.
  if (member_.mapArea) DeleteMapPages();
}

void MasterBrowseForm::SpeedButton1Click() {
  forms::runGuarded(this, [this] {
    // Prints the current record by kKeyField with the "NEV = " text and the member's title;
    // nothing happens without a table or a report.
    storage::Table *t = table();
    report::ReportTemplate *tpl = member_.report();
    if (!t || !tpl) return;
    report::PrintCurrentRecord(*t, kKeyField, QStringLiteral("NEV = "), *tpl,
                               QString::fromUtf8(member_.printTitle));
  });
}

void MasterBrowseForm::SpeedButton2Click() {
  forms::runGuarded(this, [this] {
    if (!member_.filterForm) return;
    // The filter window is looked up by object name each time and shown modally only if it exists.
    if (forms::TFormBase *f = forms::createdForm(QString::fromLatin1(member_.filterForm)))
      forms::ShowFormModalClick(f);
  });
}

// These four handlers trigger the fit menu's actions. Each does nothing while its action is null,
// for example MenuItem6 in a one-photo window.
void MasterBrowseForm::Igaztskzpre1Click() {
  if (Igaztskzpre1) Igaztskzpre1->trigger();
}

void MasterBrowseForm::Kitlts1Click() {
  if (Kitlts1) Kitlts1->trigger();
}

void MasterBrowseForm::MenuItem6Click() {
  if (MenuItem6) MenuItem6->trigger();
}

void MasterBrowseForm::MenuItem7Click() {
  if (MenuItem7) MenuItem7->trigger();
}

void MasterBrowseForm::Label5Click() {
  if (!member_.mapArea) return;
  // A field without an edit gives an empty text, which WriteMapPage treats as not given. An empty
  // GPSSZ, for example, leads to the settlement page.
  const auto text = [this](const char *field) {
    auto *e = qobject_cast<dbctrls::DbEdit *>(fieldControl(field));
    return e ? e->text() : QString();
  };
  MapArea1->WriteMapPage(text("TELEP"), text("GPSSZ"), text("GPSH"));
}

// The button test covers the four visible buttons, so every navigation press in the place window
// resets the map and probes the connection again.
void MasterBrowseForm::DBNavigator1BeforeAction(dbctrls::NavButton button) {
  using dbctrls::NavButton;
  // The map of one place never stays on screen for another.
  if (member_.mapArea && (button == NavButton::First || button == NavButton::Prior ||
                          button == NavButton::Next || button == NavButton::Last))
    MapArea1->ResetMapView(true);
}

}  // namespace masterdata

// Each window type only picks its member; all behaviour comes from MasterBrowseForm.
TForm57::TForm57(QWidget *parent) : MasterBrowseForm(masterdata::kHabitats, parent) {}
TForm58::TForm58(QWidget *parent) : MasterBrowseForm(masterdata::kFish, parent) {}
TForm59::TForm59(QWidget *parent) : MasterBrowseForm(masterdata::kPlaces, parent) {}
TForm60::TForm60(QWidget *parent) : MasterBrowseForm(masterdata::kMethods, parent) {}
TForm61::TForm61(QWidget *parent) : MasterBrowseForm(masterdata::kEquipment, parent) {}
TForm62::TForm62(QWidget *parent) : MasterBrowseForm(masterdata::kGroundbait, parent) {}
TForm63::TForm63(QWidget *parent) : MasterBrowseForm(masterdata::kBait, parent) {}

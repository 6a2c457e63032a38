/*
 * Builds the four shared tab pages of the catch windows (general data, methods and equipment,
 * groundbait and bait, caught fish) into a CatchPageControls, and supplies the helpers that check,
 * fill and clear the detail-row and fish inputs. A CatchPagesBuilder works over those controls and
 * a Style: staged appends "_tmp" to the grid and totals data sources and stretches grid columns,
 * while captionsAbove chooses between a caption over each grid and a framed grid. Each detail page
 * is made in two steps: the shared controls first, then the window's own fields through the make
 * callback, then the finishing layout. The detail-row helpers take the list number "which" as an
 * index into both kSimpleLists and listCombo, and checkSimpleRow is meant to run before
 * fillSimpleRow and clearSimpleRowInputs. For fish, checkFishInput validates the inputs and reads
 * the photo; attachCatchPhotoFiles then takes the bookmark of the added row to store the photo's
 * file name.
 */
#include "catchlog/catch_pages.h"

#include "catchlog/catch_rules.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_base.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using forms::caption;
using forms::named;

namespace catchlog {

// Message captions shared by every helper here: errors stop the action, warnings only inform.
const QString CatchPageControls::kErrorCaption = QStringLiteral("Hiba történt:");
const QString CatchPageControls::kWarningCaption = QStringLiteral("Figyelem:");
// Shown both by choosePhoto and by checkFishInput when the given path is not an existing regular
// file.
const QString kPhotoMissing = QStringLiteral("Nem található a megadott fotó fájl !!!");

// Each entry holds the detail table's field name, the message shown when no name is chosen, and
// the message shown when nothing is left to delete. The order must match listCombo: entry i goes
// with the combo at index i there, so entry 0 pairs with DBLookupComboBox2 and entry 3 with
// DBLookupComboBox5.
const std::array<SimpleList, 4> kSimpleLists = {{
    {"HMODSZER", "A horgász módszer nevét kötelező megadni !!!", "Nincs törölhető horgászmódszer !!!"},
    {"FELSZ", "A felszerelés nevét kötelező megadni !!!", "Nincs törölhető felszerelés !!!"},
    {"EANYAG", "Az etetőanyag nevét kötelező megadni !!!", "Nincs törölhető etetőanyag !!!"},
    {"CSALI", "A csali nevét kötelező megadni !!!", "Nincs törölhető csali !!!"},
}};

// The open dialog is filtered to the picture file types the photo store accepts.
CatchPageControls::CatchPageControls(forms::TFormBase *owner)
    : owner_(owner), OpenPictureDialog1(forms::FileDialogKind::Open, photos::pictureFileFilter()) {}

// ---- the shared pages ---------------------------------------------------------------------

namespace {

// "Egyéb A - B": one caption, two edits.
QHBoxLayout *otherAB(QWidget *a, QWidget *b, QWidget *page) {
  // Used by the methods and bait pages; the catch page builds its own row, with a caption for each
  // edit.
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb A - B"), a, page));
  ab->addWidget(a);
  ab->addWidget(b);
  return ab;
}

}  // namespace

CatchPagesBuilder::CatchPagesBuilder(CatchPageControls &c, Style style) : c_(c), style_(style) {}

// Only indexes 1 and 2 have their own case; any other index builds the catch page, and index must
// stay within 0 to 3 because names is read with it. make(page) runs after the shared controls
// exist and before the finishing layout, so the window's own fields can be placed with them.
QWidget *CatchPagesBuilder::detailPage(int index, const MakeOwnFields &make) {
  static const char *const names[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
  QWidget *page = newPage(names[index]);
  switch (index) {
    case 1:
      methodsPage(page);
      finishMethodsPage(page, make(page));
      break;
    case 2:
      baitPage(page);
      finishBaitPage(page, make(page));
      break;
    default: {
      const PageGrid at = catchPage(page);
      finishCatchPage(at, page, make(page));
    }
  }
  return page;
}

QWidget *CatchPagesBuilder::newPage(const char *name) {
  return named(new QWidget, name);
}

// The staged style reads the detail tables' "_tmp" sources, so "dsr_F_Hmodsz" becomes
// "dsr_F_Hmodsz_tmp". The lookup combos never go through this and always read the master tables.
QString CatchPagesBuilder::source(const char *name) const {
  QString s = QString::fromLatin1(name);
  if (style_.staged) s += QStringLiteral("_tmp");
  return s;
}

// Returns how many grid rows the grid took: 2 when the caption sits above it, 1 when the grid is
// framed. Callers add this to the start row to find the next free row.
int CatchPagesBuilder::placeGrid(QGridLayout *g, const QString &title, QWidget *grid, QWidget *page, int row,
                                 int column, int columnSpan) {
  if (style_.captionsAbove) {
    g->addWidget(caption(title, grid, page), row, column, 1, columnSpan);
    g->addWidget(grid, row + 1, column, 1, columnSpan);
    return 2;
  }
  g->addWidget(framed(title, grid, page), row, column, 1, columnSpan);
  return 1;
}

// The master-data button is enabled only when Form48 has been created. The returned layout holds
// the record count labels Label1 and Label2.
QVBoxLayout *CatchPagesBuilder::buildTopControls(QWidget *form) {
  c_.SpeedButton1 = speedButton(form, "SpeedButton1", QStringLiteral("T"),
                                QStringLiteral("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
  enableMasterDataButton(c_.SpeedButton1);
  return recordCountLabels(form, c_.Label1, c_.Label2, true);
}

void CatchPagesBuilder::buildCloseButton(QWidget *form) {
  c_.BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés !"), form), "BitBtn1");
}

void CatchPagesBuilder::buildPageControl(QWidget *form) {
  c_.PageControl1 = named(new QTabWidget(form), "PageControl1");
}

// Pages must be added in title order, because index picks the tab title.
void CatchPagesBuilder::addPage(int index, QWidget *page) {
  static const char *const titles[] = {"Általános adatok", "Horgász módszer és felszerelés",
                                       "Etetőanyag és csali", "Fogás eredmények"};
  c_.PageControl1->addTab(page, QString::fromUtf8(titles[index]));
}

// The 14 fields fill two columns of seven rows, each caption left of its field. For example r = 9
// (Légnyomás) lands in row 2, caption column 2, field column 3. Under them, the check box takes
// row 7 over columns 0 and 1, the place box takes rows 7 and 8 over columns 2 and 3, and the
// memo's caption and memo fill rows 9 and 10.
QWidget *CatchPagesBuilder::generalPage(
    QWidget *page, const std::array<QWidget *, 14> &fields, QWidget *checkBox,
    const std::function<QWidget *(QWidget *box, int index)> &makePlaceText, QWidget *memo) {
  auto *g = new QGridLayout(page);
  static const char *const captions[] = {
      "Dátum",           "Időpont - tól", "Időpont - ig",      "Horgászhely", "Időjárás",
      "Időjárási front", "Vízállás",      "Vízhőmérséklet",    "Holdfázis",   "Légnyomás",
      "Szélirány",       "Szélerősség",   "Horgászat történt", "Egyéb"};
  for (int r = 0; r < static_cast<int>(fields.size()); ++r) {
    g->addWidget(caption(QString::fromUtf8(captions[r]), fields[r], page), r % 7, (r / 7) * 2);
    g->addWidget(fields[r], r % 7, (r / 7) * 2 + 1);
  }
  g->addWidget(checkBox, 7, 0, 1, 2);

  // The place's data.
  auto *placeBox = new QGroupBox(page);
  auto *pg = new QGridLayout(placeBox);
  static const char *const places[] = {"Vízterület", "Legközelebbi település", "GPS szélesség",
                                       "GPS hosszúság"};
  for (int p = 0; p < 4; ++p) {
    // The callback makes the four read-only place texts in the order of places, so the window
    // decides which field each one shows.
    QWidget *text = makePlaceText(placeBox, p);
    pg->addWidget(caption(QString::fromUtf8(places[p]), text, placeBox), p, 0);
    pg->addWidget(text, p, 1);
  }
  g->addWidget(placeBox, 7, 2, 2, 2);

  g->addWidget(caption(QStringLiteral("Egyéb leírások - Általános adatok"), memo, page), 9, 0, 1, 4);
  g->addWidget(memo, 10, 0, 1, 4);
  // Only the memo row grows when the page is resized.
  g->setRowStretch(10, 1);
  return page;
}

void CatchPagesBuilder::methodsPage(QWidget *page) {
  // Stretching of the grid columns follows the staged style.
  const bool stretch = style_.staged;

  c_.DBLookupComboBox2 = lookup(page, "DBLookupComboBox2", "dsr_T_Hmodszer");
  c_.SpeedButton2 = speedButton(page, "SpeedButton2", QStringLiteral("+"),
                                QStringLiteral("Horgász módszer rögzítése|Horgász módszer rögzítése !"));
  // The right-click delete action of each grid is stored in rls1 to rls4 (rls5 for fish), so the
  // window can connect its handlers to it.
  c_.DBGrid1 = grid(page, "DBGrid1", source("dsr_F_Hmodsz"),
                    {{QStringLiteral("HMODSZER"), QStringLiteral("Horgász módszer")}},
                    QStringLiteral("Jobb click: Horgász módszer törlése !"), &c_.rls1, "rls1", stretch);
  c_.DBLookupComboBox3 = lookup(page, "DBLookupComboBox3", "dsr_T_Felsz");
  c_.SpeedButton3 = speedButton(page, "SpeedButton3", QStringLiteral("+"),
                                QStringLiteral("Felszerelés rögzítése|Felszerelés rögzítése !"));
  c_.DBGrid2 =
      grid(page, "DBGrid2", source("dsr_F_Felsz"), {{QStringLiteral("FELSZ"), QStringLiteral("Felszerelés")}},
           QStringLiteral("Jobb click: Felszerelés törlése !"), &c_.rls2, "rls2", stretch);
}

void CatchPagesBuilder::finishMethodsPage(QWidget *page, const OwnFields &own) {
  // Laid out once the window's own controls are made, so that the captions follow them.
  auto *g = new QGridLayout(page);
  g->addWidget(caption(QStringLiteral("Horgász módszer választás"), c_.DBLookupComboBox2, page), 0, 0);
  g->addWidget(c_.DBLookupComboBox2, 1, 0);
  g->addWidget(c_.SpeedButton2, 1, 1);
  placeGrid(g, QStringLiteral("Alkalmazott horgász módszerek"), c_.DBGrid1, page, 2, 0, 2);
  g->addWidget(caption(QStringLiteral("Felszerelés választás"), c_.DBLookupComboBox3, page), 0, 2);
  g->addWidget(c_.DBLookupComboBox3, 1, 2);
  g->addWidget(c_.SpeedButton3, 1, 3);
  // Both grids start at row 2 with the same style, so row is 4 with captions above and 3 when
  // framed; the other A and B edits and the memo follow from there.
  const int row = 2 + placeGrid(g, QStringLiteral("Alkalmazott felszerelések"), c_.DBGrid2, page, 2, 2, 2);
  g->addLayout(otherAB(own.otherA, own.otherB, page), row, 0, 1, 4);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Horgász módszer és felszerelés"), own.memo, page),
               row + 1, 0, 1, 4);
  g->addWidget(own.memo, row + 2, 0, 1, 4);
}

void CatchPagesBuilder::baitPage(QWidget *page) {
  const bool stretch = style_.staged;

  c_.DBLookupComboBox4 = lookup(page, "DBLookupComboBox4", "dsr_T_Eanyag");
  c_.MaskEdit3 = maskEdit(page, "MaskEdit3", "999,9", style_.staged);
  // The unit list can be typed into as well as picked from; fillSimpleRow stores its trimmed text
  // as MEGYS.
  c_.ComboBox1 = freeCombo(
      page, "ComboBox1", 15,
      {QStringLiteral("kg"), QStringLiteral("dkg"), QStringLiteral("liter"), QStringLiteral("dl"),
       QStringLiteral("csepp"), QStringLiteral("darab"), QStringLiteral("csomag"), QStringLiteral("marék")});
  c_.SpeedButton4 = speedButton(page, "SpeedButton4", QStringLiteral("+"),
                                QStringLiteral("Etetőanyag rögzítése|Etetőanyag rögzítése !"));
  c_.DBGrid3 =
      grid(page, "DBGrid3", source("dsr_F_Eanyag"),
           {{QStringLiteral("EANYAG"), QStringLiteral("Etetőanyag")},
            {QStringLiteral("MENNY"), QStringLiteral("Mennyiség"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("MEGYS"), QStringLiteral("M. egys.")}},
           QStringLiteral("Jobb click: Etetőanyag törlése !"), &c_.rls3, "rls3", stretch);
  c_.DBLookupComboBox5 = lookup(page, "DBLookupComboBox5", "dsr_T_Csali");
  c_.SpeedButton5 = speedButton(page, "SpeedButton5", QStringLiteral("+"),
                                QStringLiteral("Csali rögzítése|Csali rögzítése !"));
  c_.DBGrid4 =
      grid(page, "DBGrid4", source("dsr_F_Csali"), {{QStringLiteral("CSALI"), QStringLiteral("Csali")}},
           QStringLiteral("Jobb click: Csali törlése !"), &c_.rls4, "rls4", stretch);
}

void CatchPagesBuilder::finishBaitPage(QWidget *page, const OwnFields &own) {
  auto *g = new QGridLayout(page);
  auto *bait = new QGridLayout;
  bait->addWidget(caption(QStringLiteral("Etetőanyag választás"), c_.DBLookupComboBox4, page), 0, 0);
  bait->addWidget(caption(QStringLiteral("Menny."), c_.MaskEdit3, page), 0, 1);
  bait->addWidget(caption(QStringLiteral("Menny. egys."), c_.ComboBox1, page), 0, 2);
  bait->addWidget(c_.DBLookupComboBox4, 1, 0);
  bait->addWidget(c_.MaskEdit3, 1, 1);
  bait->addWidget(c_.ComboBox1, 1, 2);
  bait->addWidget(c_.SpeedButton4, 1, 3);
  // In the staged style the name and unit columns share the extra width, and the quantity and
  // button columns stay narrow.
  if (style_.staged) {
    bait->setColumnStretch(0, 1);
    bait->setColumnStretch(2, 1);
  }
  // The bait inputs span rows 0 and 1 of column 0, so the groundbait grid starts at row 2, level
  // with the bait grid in column 1.
  g->addLayout(bait, 0, 0, 2, 1);
  placeGrid(g, QStringLiteral("Alkalmazott etetőanyagok"), c_.DBGrid3, page, 2, 0, 1);
  auto *csali = new QHBoxLayout;
  csali->addWidget(c_.DBLookupComboBox5, 1);
  csali->addWidget(c_.SpeedButton5);
  g->addWidget(caption(QStringLiteral("Csali választás"), c_.DBLookupComboBox5, page), 0, 1);
  g->addLayout(csali, 1, 1);
  const int row = 2 + placeGrid(g, QStringLiteral("Alkalmazott csalik"), c_.DBGrid4, page, 2, 1, 1);
  g->addLayout(otherAB(own.otherA, own.otherB, page), row, 0, 1, 2);
  g->addWidget(caption(QStringLiteral("Egyéb leírások - Etetőanyag és csali"), own.memo, page), row + 1, 0, 1,
               2);
  g->addWidget(own.memo, row + 2, 0, 1, 2);
}

// Returns the grid and its first free row, so finishCatchPage can append the window's own fields
// under the totals.
CatchPagesBuilder::PageGrid CatchPagesBuilder::catchPage(QWidget *page) {
  auto *g = new QGridLayout(page);

  c_.DBLookupComboBox6 = lookup(page, "DBLookupComboBox6", "dsr_T_Hal");
  // A few digits each, so that the photo path gets the room.
  c_.MaskEdit4 = maskEdit(page, "MaskEdit4", "999,9", true);
  c_.MaskEdit6 = maskEdit(page, "MaskEdit6", "9999", true);
  c_.MaskEdit5 = maskEdit(page, "MaskEdit5", "999", true);
  c_.Edit12 = lineEdit(page, "Edit12", kPhotoPathLength);
  c_.SpeedButton6 = speedButton(page, "SpeedButton6", QStringLiteral("..."),
                                QStringLiteral("Fotó fájl kiválasztása|Fotó fájl kiválasztása !"));
  c_.BitBtn4 = named(new QPushButton(QStringLiteral("Fogott hal(ak) rögzítése"), page), "BitBtn4");
  c_.DBGrid5 =
      grid(page, "DBGrid5", source("dsr_F_Halak"),
           {{QStringLiteral("HAL"), QStringLiteral("Hal neve")},
            {QStringLiteral("DARAB"), QStringLiteral("Darab"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("SULY"), QStringLiteral("Súly [Kg]"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("HOSSZ"), QStringLiteral("Hossz [cm]"), -1, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("FOTO"), QStringLiteral("Fotó")}},
           QStringLiteral("Jobb click: Fogott hal törlése !"), &c_.rls5, "rls5", style_.staged);

  auto *fish = new QGridLayout;
  const std::pair<const char *, QWidget *> inputs[] = {{"Fogott hal kiválasztása", c_.DBLookupComboBox6},
                                                       {"Súly [kg]", c_.MaskEdit4},
                                                       {"Hossz", c_.MaskEdit6},
                                                       {"Darab", c_.MaskEdit5},
                                                       {"Fotó", c_.Edit12}};
  int col = 0;
  for (const auto &[text, w] : inputs) {
    fish->addWidget(caption(QString::fromUtf8(text), w, page), 0, col);
    fish->addWidget(w, 1, col++);
  }
  // The fish combo (column 0) and the photo path (column 4) take the extra width in a 2 to 3
  // ratio.
  fish->setColumnStretch(0, 2);
  fish->setColumnStretch(4, 3);
  // The loop leaves col at 5, so the photo button goes in column 5 and the add button in column 6.
  fish->addWidget(c_.SpeedButton6, 1, col++);
  fish->addWidget(c_.BitBtn4, 1, col);
  g->addLayout(fish, 0, 0, 1, 2);
  // The fish grid starts at row 1, so the totals go in row 3 with captions above, or in row 2 when
  // the grid is framed.
  const int row = 1 + placeGrid(g, QStringLiteral("Fogott halak"), c_.DBGrid5, page, 1, 0, 2);

  // The running totals of the trip's fish.
  auto *totals = new QGridLayout;
  // The six totals are read from the per-trip sum source, with the "_tmp" suffix when staged. They
  // are placed two per row, with t / 2 as the row and (t % 2) * 2 as the caption column, so t = 3
  // (NHS) sits in row 1, columns 2 and 3.
  const std::pair<const char *, const char *> fields[] = {
      {"Halak száma összesen:", "HSZ"},        {"Halak súlya összesen:", "HS"},
      {"Nemes halak száma összesen:", "NHSZ"}, {"Nemes halak súlya összesen:", "NHS"},
      {"Egyéb halak száma összesen:", "EHSZ"}, {"Egyéb halak súlya összesen:", "EHS"}};
  forms::Lazy<dbctrls::DbText> *targets[] = {&c_.DBText_HSZ, &c_.DBText_HS,   &c_.DBText_NHSZ,
                                             &c_.DBText_NHS, &c_.DBText_EHSZ, &c_.DBText_EHS};
  int t = 0;
  for (const auto &[text, field] : fields) {
    auto *label = new dbctrls::DbText(page);
    label->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(field));
    label->setDataSource(source("dsr_F_halak_ossz"));
    label->setDataField(QString::fromLatin1(field));
    *targets[t] = label;
    totals->addWidget(caption(QString::fromUtf8(text), label, page), t / 2, (t % 2) * 2);
    totals->addWidget(label, t / 2, (t % 2) * 2 + 1);
    ++t;
  }
  g->addLayout(totals, row, 0, 1, 2);
  // row + 1 is the first row after the totals.
  return {g, row + 1};
}

void CatchPagesBuilder::finishCatchPage(PageGrid at, QWidget *page, const OwnFields &own) {
  auto *ab = new QHBoxLayout;
  ab->addWidget(caption(QStringLiteral("Egyéb - A"), own.otherA, page));
  ab->addWidget(own.otherA);
  ab->addWidget(caption(QStringLiteral("Egyéb - B"), own.otherB, page));
  ab->addWidget(own.otherB);
  at.grid->addLayout(ab, at.row, 0, 1, 2);
  at.grid->addWidget(caption(QStringLiteral("Egyéb leírások - Fogás eredmények"), own.memo, page), at.row + 1,
                     0, 1, 2);
  at.grid->addWidget(own.memo, at.row + 2, 0, 1, 2);
}

// ---- the photo path -----------------------------------------------------------------------

void setPhotoPath(QLineEdit *edit, const QString &path) {
  // The limit is for typing; a chosen file's longer path is kept whole, never cut.
  edit->setMaxLength(std::max(kPhotoPathLength, static_cast<int>(path.size())));
  // QLineEdit cuts text longer than its maximum length, so the limit must be raised before the
  // text is set.
  edit->setText(path);
  // Clearing the path brings back the typing limit that a long chosen path had raised.
  if (path.isEmpty()) edit->setMaxLength(kPhotoPathLength);
}

void enableMasterDataButton(QToolButton *button) {
  button->setEnabled(forms::createdForm(QStringLiteral("Form48")) != nullptr);
}

// Nothing happens when Form48 has not been created. After the modal menu closes, every lookup
// combo on the form reloads its list, because the master data may have changed in the meantime.
void showMasterDataMenu(QWidget *form) {
  forms::TFormBase *menu = forms::createdForm(QStringLiteral("Form48"));
  if (!menu) return;
  menu->showModal();
  for (dbctrls::DbLookupComboBox *c : form->findChildren<dbctrls::DbLookupComboBox *>()) c->refreshList();
}

void choosePhoto(forms::FileDialog &dialog, QWidget *parent, QLineEdit *edit) {
  // Cleared so that an earlier choice is not reused. A cancelled dialog leaves the edit unchanged,
  // and only an existing regular file is stored, as an absolute path.
  dialog.fileName.clear();
  if (!dialog.execute(parent)) return;
  if (QFileInfo(dialog.fileName).isFile())
    setPhotoPath(edit, QFileInfo(dialog.fileName).absoluteFilePath());
  else
    forms::showMessage(kPhotoMissing, CatchPageControls::kWarningCaption);
}

// ---- detail rows --------------------------------------------------------------------------

namespace {

// List number 0 to 3 maps onto combos 2 to 5, in the same order as kSimpleLists.
dbctrls::DbLookupComboBox *listCombo(const CatchPageControls &c, int which) {
  dbctrls::DbLookupComboBox *const combos[] = {c.DBLookupComboBox2, c.DBLookupComboBox3, c.DBLookupComboBox4,
                                               c.DBLookupComboBox5};
  return combos[which];
}

}  // namespace

bool checkSimpleRow(const CatchPageControls &c, int which, std::optional<double> &amount) {
  // A blank or whitespace-only name is refused with the list's own required message.
  if (listCombo(c, which)->currentText().trimmed().isEmpty()) {
    forms::showMessage(QString::fromUtf8(kSimpleLists[which].required), CatchPageControls::kErrorCaption);
    return false;
  }
  // The amount is reset on every call. Only the groundbait list with a non-empty quantity parses
  // one, so every other case returns true with no amount.
  amount.reset();
  if (which == kGroundbaitList && !isEmptyDecimalEntry(c.MaskEdit3->text())) {
    amount = decimalEntryValue(c.MaskEdit3->text());
    if (!amount) {
      forms::showMessage(QStringLiteral("Hibás az etetőanyag mennyiségének formátuma !!!"),
                         CatchPageControls::kErrorCaption);
      return false;
    }
  }
  return true;
}

// Writes the trip key into DATTOLIG and the chosen name into the list's field. The caller holds
// the record being filled and posts it, because this function never posts.
void fillSimpleRow(const CatchPageControls &c, int which, storage::Table &t, const QString &key,
                   const std::optional<double> &amount) {
  t.fieldByName(QStringLiteral("DATTOLIG")).setAsString(key);
  t.fieldByName(QString::fromLatin1(kSimpleLists[which].field))
      .setAsString(listCombo(c, which)->currentText());
  if (which == kGroundbaitList) {
    // An empty quantity is stored as an empty amount: the unit may still say something.
    if (amount) t.fieldByName(QStringLiteral("MENNY")).setAsFloat(*amount);
    t.fieldByName(QStringLiteral("MEGYS")).setAsString(c.ComboBox1->currentText().trimmed());
  }
}

// Only the groundbait list also owns a quantity and a unit, so only that list clears them.
void clearSimpleRowInputs(const CatchPageControls &c, int which) {
  listCombo(c, which)->clearChoice();
  if (which == kGroundbaitList) {
    c.MaskEdit3->setText(QString());
    resetCombo(c.ComboBox1);
  }
}

// ---- caught fish --------------------------------------------------------------------------

std::optional<FishInput> checkFishInput(const CatchPageControls &c) {
  // Each failed check shows its message and returns an empty result, which lets every check end in
  // a single return.
  const auto refuse = [](const QString &message) -> std::optional<FishInput> {
    forms::showMessage(message, CatchPageControls::kErrorCaption);
    return std::nullopt;
  };
  if (c.DBLookupComboBox6->currentText().trimmed().isEmpty())
    return refuse(QStringLiteral("A fogott hal(ak) nevét kötelező megadni !!!"));
  FishInput in;
  const QString weight = c.MaskEdit4->text().trimmed();
  in.length = c.MaskEdit6->text().trimmed();
  in.count = c.MaskEdit5->text().trimmed();
  // Weight and count are required, while length may be left empty; all three are trimmed before
  // they are checked.
  if (isEmptyDecimalEntry(weight) || in.count.isEmpty())
    return refuse(QStringLiteral("A fogott hal(ak) súlyát és darabszámát kötelező megadni !!!"));
  const std::optional<double> suly = decimalEntryValue(weight);
  if (!suly) return refuse(QStringLiteral("Hibás a fogott hal(ak) súlyának formátuma !!!"));
  in.suly = *suly;
  if (!in.length.isEmpty() && !isDigitsOnly(in.length))
    return refuse(QStringLiteral("Hibás a fogott hal(ak) hosszának formátuma !!!"));
  if (!isDigitsOnly(in.count))
    return refuse(QStringLiteral("Hibás a fogott hal(ak) darabszámának formátuma !!!"));
  // An empty or blank photo path ends the check with no picture, so attachCatchPhotoFiles later
  // writes nothing.
  in.photo = c.Edit12->text();
  if (in.photo.trimmed().isEmpty()) return in;
  if (!QFileInfo(in.photo.trimmed()).isFile()) return refuse(kPhotoMissing);
  try {
    // The hourglass is shown while the photo is read.
    forms::HourglassCursor hourglass;
    in.picture = photos::readCatchPhoto(in.photo);
  } catch (const photos::PictureError &e) {
    // A damaged or foreign file never becomes the catch's photo.
    return refuse(e.message());
  }
  return in;
}

// Clears the fish choice, weight, length and count; the photo path in Edit12 is kept as it is.
void clearFishInputs(const CatchPageControls &c) {
  c.DBLookupComboBox6->clearChoice();
  for (forms::MaskEdit *e : {c.MaskEdit4, c.MaskEdit6, c.MaskEdit5}) e->setText(QString());
}

std::optional<photos::PhotoStoreError> attachCatchPhotoFiles(storage::Table &fish,
                                                             const storage::Bookmark &added,
                                                             const QString &folder, const FishInput &in) {
  // Without a picture there is nothing to store, and no error is returned.
  if (!in.picture) return std::nullopt;
  photos::CatchPhotoFields files;
  std::optional<photos::PhotoStoreError> failure;
  try {
    files = photos::writeCatchPhotoFiles(folder, in.photo, *in.picture);
  } catch (const photos::PhotoStoreError &e) {
    // On a store failure, the fields carried by the error still give any file name that was
    // produced. That name is recorded below, and the error is still returned to the caller.
    files = e.fields();
    failure = e;
  }
  if (!files.PRFOTO.isEmpty()) {
    // The added fish row is found again by its bookmark, edited and posted with PRFOTO; the
    // table's cursor is left on that row.
    fish.gotoBookmark(added);
    fish.edit();
    fish.fieldByName(QStringLiteral("PRFOTO")).setAsString(files.PRFOTO);
    fish.post();
  }
  return failure;
}

}  // namespace catchlog

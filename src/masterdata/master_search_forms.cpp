/*
 * Builds the seven master-data search windows TForm49 to TForm55 from one shared pattern. Each
 * table's search is described by a SearchMember that holds only what differs: captions, data
 * source, grid columns and the browse window to open. params() turns it into
 * dbctrls::SearchWindowParams, adding what all seven share: the name index "NEV" and a
 * 25-character key. Each window's constructor passes the result of its table's builder to
 * dbctrls::SearchWindow, so the parameters are rebuilt, and type widths re-measured, every time a
 * window is constructed.
 */
#include "masterdata/master_search_forms.h"

#include "masterdata/master_browse_forms.h"
#include "masterdata/small_lists.h"

#include <QApplication>
#include <QFontMetrics>

// Global instance pointers; each starts null, and the constructors below never set them.
TForm49 *Form49 = nullptr;
TForm50 *Form50 = nullptr;
TForm51 *Form51 = nullptr;
TForm52 *Form52 = nullptr;
TForm53 *Form53 = nullptr;
TForm54 *Form54 = nullptr;
TForm55 *Form55 = nullptr;

namespace {

using dbctrls::GridColumn;

// What differs between the seven search windows.
struct SearchMember {
  const char *objectName;
  const char *caption;
  const char *dataSource;
  const char *keyLabel;
  const char *fieldHint;
  // The grid's columns, in display order.
  std::vector<GridColumn> columns;
  // A function rather than a pointer, so the browse window's global is read when the search window
  // needs it, not when the parameters are built; a later-created browse window is still found.
  forms::TFormBase *(*viewForm)();
  const char *errorCaption;
};

// The field name is Latin-1, while the title is UTF-8 because titles carry accented letters;
// widest is left at its default.
GridColumn column(const char *field, const char *title, int width) {
  return {.field = QString::fromLatin1(field), .title = QString::fromUtf8(title), .width = width};
}

// Adds a sample text that the column must fit besides its pixel width, such as the longest Latin
// name or type.
GridColumn column(const char *field, const char *title, int width, const QString &widest) {
  GridColumn c = column(field, title, width);
  c.widest = widest;
  return c;
}

// A type is one of its list's types: the widest of them, as the grid shows it.
QString widestType(masterdata::SmallList list) {
  // Widths are compared in pixels with the application font, not by character count, so a short
  // type of wide letters can win; on a tie the earlier type stays.
  const QFontMetrics fm(QApplication::font());
  QString widest;
  for (const QString &type : masterdata::smallList(list).types)
    if (type != masterdata::kTypeSeparator && fm.horizontalAdvance(type) > fm.horizontalAdvance(widest))
      widest = type;
  return widest;
}

// Equipment, groundbait and bait list the same columns; the name column has no title of
// its own, so the grid shows the field's name.
std::vector<GridColumn> itemColumns(masterdata::SmallList list) {
  // Widths 180, 120, 150, 150, 150; only the type column carries a widest text, taken from the
  // given list.
  return {column("NEV", "", 180), column("TIP", "Típus", 120, widestType(list)),
          column("EA", "Egyéb - A", 150), column("EB", "Egyéb - B", 150), column("EC", "Egyéb - C", 150)};
}

dbctrls::SearchWindowParams params(const SearchMember &m) {
  dbctrls::SearchWindowParams p;
  p.objectName = QString::fromLatin1(m.objectName);
  p.windowTitle = QString::fromUtf8(m.caption);
  p.dataSource = QString::fromLatin1(m.dataSource);
  // Every window searches on the name index, whatever its table.
  p.indexName = QStringLiteral("NEV");
  p.errorCaption = QString::fromUtf8(m.errorCaption);
  p.keyLabel = QString::fromUtf8(m.keyLabel);
  p.maxLength = 25;  // the length of a name
  p.fieldHint = QString::fromUtf8(m.fieldHint);
  p.columns = m.columns;
  p.viewForm = m.viewForm;
  return p;
}

// One name column 250 wide; opens Form57.
dbctrls::SearchWindowParams habitats() {
  return params({.objectName = "Form49",
                 .caption = "Élőhely adatok keresése:",
                 .dataSource = "dsr_T_Elohely",
                 .keyLabel = "Élőhely:",
                 .fieldHint = "Keresendő élőhely megadása !",
                 .columns = {column("NEV", "Élőhely", 250)},
                 .viewForm = [] { return static_cast<forms::TFormBase *>(Form57); },
                 .errorCaption = "Élőhely keresés:"});
}

// Fourteen columns, opening Form58; only the Latin name carries a widest text.
dbctrls::SearchWindowParams fish() {
  return params(
      {.objectName = "Form50",
       .caption = "Hal adatok keresése:",
       .dataSource = "dsr_T_Hal",
       .keyLabel = "Hal neve:",
       .fieldHint = "Keresendő hal nevének megadása !",
       // The amur's Latin name is about the longest of the usual catches.
       .columns = {column("NEV", "Név", 150),
                   column("LNEV", "Latin név", 150, QStringLiteral("Ctenopharyngodon idella")),
                   column("RENDSZT", "Rendszertani besorolás", 200), column("SULY", "Legn. súly", 80),
                   column("HOSSZ", "Legn. hossz", 80), column("IVARE", "Ivarér. kora", 80),
                   column("IVIDK", "Ívási id. kezdete", 120), column("IKRASZ", "Lerakott ikr. sz.", 120),
                   column("MKORL", "Méret korl.", 80), column("SKORL", "Súly korl.", 80),
                   column("TIDOSZK", "Tilalmi idősz. k.", 110), column("TIDOSZV", "Tilalmi idősz. v.", 110),
                   column("VEDETT", "Védett", 60), column("NEMES", "Nemes", 60)},
       .viewForm = [] { return static_cast<forms::TFormBase *>(Form58); },
       .errorCaption = "Hal keresés:"});
}

dbctrls::SearchWindowParams places() {
  return params({.objectName = "Form51",
                 .caption = "Horgászhely adatok keresése:",
                 .dataSource = "dsr_T_Horgaszhely",
                 .keyLabel = "Horgászhely:",
                 .fieldHint = "Keresendő horgászhely megadása !",
                 .columns = {column("NEV", "Név", 180), column("VIZT", "Vízterület", 150),
                             column("TELEP", "Legközelebbi település", 170), column("GPSH", "GPS - H.", 100),
                             column("GPSSZ", "GPS - Sz.", 100)},
                 .viewForm = [] { return static_cast<forms::TFormBase *>(Form59); },
                 .errorCaption = "Horgászhely keresés:"});
}

dbctrls::SearchWindowParams methods() {
  return params({.objectName = "Form52",
                 .caption = "Horgász módszer adatok keresése:",
                 .dataSource = "dsr_T_Hmodszer",
                 .keyLabel = "H. módsz.:",
                 .fieldHint = "Keresendő horgász módszer megadása !",
                 .columns = {column("NEV", "Horgász módszer", 250)},
                 .viewForm = [] { return static_cast<forms::TFormBase *>(Form60); },
                 .errorCaption = "Horgász módszer keresés:"});
}

// Equipment, groundbait and bait differ only in texts, source, type list and browse window
// (Form61, Form62, Form63).
dbctrls::SearchWindowParams equipment() {
  return params({.objectName = "Form53",
                 .caption = "Felszerelés adatok keresése:",
                 .dataSource = "dsr_T_Felsz",
                 .keyLabel = "Felszerelés:",
                 .fieldHint = "Keresendő felszerelés megadása !",
                 .columns = itemColumns(masterdata::SmallList::Equipment),
                 .viewForm = [] { return static_cast<forms::TFormBase *>(Form61); },
                 .errorCaption = "Felszerelés keresés:"});
}

dbctrls::SearchWindowParams groundbait() {
  return params({.objectName = "Form54",
                 .caption = "Etetőanyag adatok keresése:",
                 .dataSource = "dsr_T_Eanyag",
                 .keyLabel = "Etetőanyag:",
                 .fieldHint = "Keresendő etetőanyag megadása !",
                 .columns = itemColumns(masterdata::SmallList::Groundbait),
                 .viewForm = [] { return static_cast<forms::TFormBase *>(Form62); },
                 .errorCaption = "Etetőanyag keresés:"});
}

dbctrls::SearchWindowParams bait() {
  return params({.objectName = "Form55",
                 .caption = "Csali adatok keresése:",
                 .dataSource = "dsr_T_Csali",
                 .keyLabel = "Csali:",
                 .fieldHint = "Keresendő csali megadása !",
                 .columns = itemColumns(masterdata::SmallList::Bait),
                 .viewForm = [] { return static_cast<forms::TFormBase *>(Form63); },
                 .errorCaption = "Csali adatok keresése:"});
}

}  // namespace

// Each constructor builds its parameters afresh, so widestType measures with the font current at
// that moment.
TForm49::TForm49(QWidget *parent) : dbctrls::SearchWindow(habitats(), parent) {}
TForm50::TForm50(QWidget *parent) : dbctrls::SearchWindow(fish(), parent) {}
TForm51::TForm51(QWidget *parent) : dbctrls::SearchWindow(places(), parent) {}
TForm52::TForm52(QWidget *parent) : dbctrls::SearchWindow(methods(), parent) {}
TForm53::TForm53(QWidget *parent) : dbctrls::SearchWindow(equipment(), parent) {}
TForm54::TForm54(QWidget *parent) : dbctrls::SearchWindow(groundbait(), parent) {}
TForm55::TForm55(QWidget *parent) : dbctrls::SearchWindow(bait(), parent) {}

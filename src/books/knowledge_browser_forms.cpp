/*
 * Gives the record browser its four books and four windows. Each book function builds its
 * BrowserBook once, as a function-local static, on the first call, and every later call returns
 * the same table; each window's constructor only passes its table to KnowledgeBrowser and sets a
 * starting size. A designated initializer fills only the members it names, and the rest keep the
 * defaults in BrowserBook. By the C++ rules, the names must follow BrowserBook's declaration
 * order, so a field added out of order does not compile.
 */
#include "books/knowledge_browser_forms.h"

#include "datastore/data_module.h"

// These start null, and none of the constructors here sets them.
TForm132 *Form132 = nullptr;
TForm141 *Form141 = nullptr;
TForm142 *Form142 = nullptr;
TForm143 *Form143 = nullptr;

namespace books {

const BrowserBook &FlagBook() {
  // With one search index there is no Edit2, and typed names are held to 35 characters. A null
  // countCaption leaves no count label at all, an editColumns of 0 puts the country line over the
  // flag, and with closeButton off there is no BitBtn1.
  static const BrowserBook book{
      .objectName = "Form132",
      .caption = "Európai országok zászlói:",
      .table = &TDataModule2::tbl_Zaszlo,
      .dataSource = "dsr_Zaszlo",
      .searchLabel = "Keresés",
      .searchIndexes = {"ORSZ"},
      .searchLength = 35,
      .searchCaption = "Zászló keresés:",
      .countCaption = nullptr,
      .fields = {{"ORSZ", "Ország", FieldKind::Line}},
      .pictures = {"LOBOGO"},
      .picturesLabel = "",
      .pictureName = "Zászló",
      .pictureSize = QSize(344, 249),
      .centerHint = "Kép igazítása a mező közepére !",
      .stretchHint = "Kép kitöltése az egész mezőre !",
      .editColumns = 0,
      .closeButton = false,
      .focusNextOnEnter = false,
      .emptySearchOnShow = true,
  };
  return book;
}

// The books as tables: who they are, then their fields (the field, its label and, where it is
// not an edit, its kind), then what differs from the defaults.
// clang-format off
const BrowserBook &PlantBook() {
  // There are two pictures, FOTOA and FOTOB, so this is the one book that gets DBImage2 and a
  // second popup menu. Its ten edits and three check boxes are shared out over two columns,
  // because columnRows keeps its default of 0.
  static const BrowserBook book{
      .objectName = "Form141", .caption = "Vízi és vízparti növények:", .table = &TDataModule2::tbl_Noveny,
      .dataSource = "dsr_Noveny", .searchCaption = "Növény keresés:", .countCaption = "Tárolt növény rekordok száma:",
      .fields = {{"NEV", "Név"}, {"LNEV", "Latin név"}, {"CSALAD", "Család"}, {"LCSALAD", "Latin család"},
                 {"ENEVA", "Egyéb név"}, {"ENEVB", "Egyéb név"}, {"MERET", "Méret"}, {"VIRAGZAS", "Virágzás"}, {"ELOHELY", "Élőhely"},
                 {"ESZMERT", "Eszmei érték"}, {"VEDETT", "Védettség", FieldKind::Check},
                 {"KERTESZET", "Kertészeti felhasználhatóság", FieldKind::Check}, {"AKVARISZT", "Akvarisztikai felhasználhatóság", FieldKind::Check},
                 {"LEIRAS", "Leírás", FieldKind::Memo}},
      .pictures = {"FOTOA", "FOTOB"}, .picturesLabel = "Fotók ->", .pictureSize = QSize(240, 180),
      .editColumns = 2,
  };
  return book;
}

const BrowserBook &BirdBook() {
  // columnRows 12 on 21 edits and check boxes: 12 stand in the first column and 9 in the second.
  // The memo is not counted. The pictures, search and labels stay at the photo defaults.
  static const BrowserBook book{
      .objectName = "Form142", .caption = "Úszó és gázló madarak:", .table = &TDataModule2::tbl_Madar,
      .dataSource = "dsr_Madar", .searchCaption = "Madár keresés:", .countCaption = "Tárolt madár rekordok száma:",
      .fields = {{"NEV", "Név"}, {"ENEV", "Egyéb név"}, {"LNEV", "Latin név"}, {"REND", "Rend"}, {"CSALAD", "Család"},
                 {"THOSSZ", "Test hossz"}, {"SZFESZTAV", "Szárny fesz. táv."}, {"HTOMEG", "Hím tönege"}, {"TTOMEG", "Tojó tömege"},
                 {"EERT", "Eszmei érték"}, {"VEDETT", "Védett", FieldKind::Check}, {"FVEDETT", "Fokozottan védett", FieldKind::Check},
                 {"FESZEKALJ", "Fészekal - darab"}, {"KELTETES", "Keltetési idő - nap"}, {"KREPIDO", "Kirepülési idő - nap"},
                 {"VONULAS", "Vonulási mód"}, {"HTART", "MO-i előfordulási időszak"}, {"FESZKELOH", "Fészkelőjely"},
                 {"FESZEKTIP", "Fészek típusa"}, {"FESZKELES", "Fészkelési mód"}, {"TAPLALEK", "Táplálék"},
                 {"LEIRAS", "Leírás", FieldKind::Memo}},
      .editColumns = 2, .columnRows = 12,
  };
  return book;
}

const BrowserBook &SnailBook() {
  // With countCaption left at "", Label14 is kept as an empty place rather than left out. Its
  // seven edits stand in one column beside the single FOTO picture.
  static const BrowserBook book{
      .objectName = "Form143", .caption = "Vízi csigák és kagylók:", .table = &TDataModule2::tbl_Csiga,
      .dataSource = "dsr_Csiga", .searchCaption = "Csiga keresés:",
      .fields = {{"NEV", "Név"}, {"LNEV", "Latin név"}, {"KANYARULAT", "Kanyarulatok száma"},
                 {"MAGASSAG", "Magasság [mm]"}, {"SZELESSEG", "Szélesség [mm]"}, {"HOSSZ", "Hossz [mm]"}, {"ELOHELY", "Élőhely"},
                 {"LEIRAS", "Leírás", FieldKind::Memo}},
  };
  return book;
}
// clang-format on

}  // namespace books

// Each window only sets its size here. Everything else it shows comes from its book.
TForm132::TForm132(QWidget *parent) : books::KnowledgeBrowser(books::FlagBook(), parent) {
  resize(400, 420);
}

TForm141::TForm141(QWidget *parent) : books::KnowledgeBrowser(books::PlantBook(), parent) {
  resize(940, 600);
}

TForm142::TForm142(QWidget *parent) : books::KnowledgeBrowser(books::BirdBook(), parent) {
  resize(1000, 640);
}

TForm143::TForm143(QWidget *parent) : books::KnowledgeBrowser(books::SnailBook(), parent) {
  resize(800, 520);
}

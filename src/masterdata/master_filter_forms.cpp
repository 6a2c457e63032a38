/*
 * Defines the five filter windows by filling one FilterWindowParams per window and handing it to
 * the shared FilterWindow base. The params give the window name, caption, selectable fields with
 * their captions, data source and a function that returns the browse window whose count is
 * refreshed. Those functions read the global browse pointers only when called, so each call yields
 * whatever the pointer holds at that moment, null included. The field lists are function-local
 * statics, built on first use and shared by every window that uses them.
 */
#include "masterdata/master_filter_forms.h"

#include "masterdata/master_browse_forms.h"

TForm76 *Form76 = nullptr;
TForm77 *Form77 = nullptr;
TForm78 *Form78 = nullptr;
TForm79 *Form79 = nullptr;
TForm80 *Form80 = nullptr;

namespace {

using dbctrls::FilterFields;

// Captions go through fromUtf8 because they contain accented letters, while field names are plain
// ASCII, so fromLatin1 is enough. Rows keep the order given.
FilterFields fields(std::initializer_list<std::pair<const char *, const char *>> rows) {
  FilterFields out;
  for (const auto &[caption, field] : rows)
    out.push_back({QString::fromUtf8(caption), QString::fromLatin1(field)});
  return out;
}

const FilterFields &fishFields() {
  // Initialised once on the first call (C++ guarantees one-time initialisation of a local static).
  // Every caller gets a reference to this single list.
  static const FilterFields f = fields({{"Név", "NEV"},
                                        {"Latin név", "LNEV"},
                                        {"Rendszertani besorolás", "RENDSZT"},
                                        {"Legnagyobb súly", "SULY"},
                                        {"Legnagyobb hossz", "HOSSZ"},
                                        {"Ivarérettség kora", "IVARE"},
                                        {"Ívási időszak kezdete", "IVIDK"},
                                        {"Lerakott ikrák száma", "IKRASZ"},
                                        {"Méret korlát", "MKORL"},
                                        {"Súly korlát", "SKORL"},
                                        {"Tilalmi időszak kezdete", "TIDOSZK"},
                                        {"Tilalmi időszak vége", "TIDOSZV"},
                                        {"Védett hal", "VEDETT"},
                                        {"Nemes Hal", "NEMES"}});
  return f;
}

const FilterFields &placeFields() {
  static const FilterFields f = fields({{"Név", "NEV"},
                                        {"Vízterület", "VIZT"},
                                        {"Legközelebbi település", "TELEP"},
                                        {"GPS szélességi fok", "GPSSZ"},
                                        {"GPS hosszúsági fok", "GPSH"}});
  return f;
}

// Equipment, groundbait and bait: the captions have no hyphen, unlike the maintenance labels.
const FilterFields &itemFields() {
  // Shared by TForm78, TForm79 and TForm80, which differ only in name, caption, data source and
  // browse window.
  static const FilterFields f =
      fields({{"Név", "NEV"}, {"Típus", "TIP"}, {"Egyéb A", "EA"}, {"Egyéb B", "EB"}, {"Egyéb C", "EC"}});
  return f;
}

dbctrls::FilterWindowParams params(const char *objectName, const char *caption, const FilterFields &f,
                                   const char *dataSource, QWidget *(*browse)()) {
  dbctrls::FilterWindowParams p;
  p.objectName = QString::fromLatin1(objectName);
  p.windowTitle = QString::fromUtf8(caption);
  // Three condition rows for every window built through this function.
  p.rows = 3;
  p.fields = f;
  p.dataSource = QString::fromLatin1(dataSource);
  // A function, not the window itself, because the browse window's global may still be null while
  // the filter window is constructed.
  p.countWindows = {browse};
  return p;
}

// The closed-season days compare as the stored "MM.dd", whatever form they are typed in.
dbctrls::FilterWindowParams fishParams() {
  dbctrls::FilterWindowParams p = params("Form76", "Hal adatok szűrése:", fishFields(), "dsr_T_Hal",
                                         []() -> QWidget * { return Form58; });
  // These entries are keyed by caption text, which is the same text the two closed-season rows
  // carry in fishFields.
  p.kindFields = {{QStringLiteral("Tilalmi időszak kezdete"), dbctrls::ValueKind::MonthDay},
                  {QStringLiteral("Tilalmi időszak vége"), dbctrls::ValueKind::MonthDay}};
  return p;
}

}  // namespace

// TForm76 is the only one with its own builder, because of the extra kindFields.
TForm76::TForm76(QWidget *parent) : dbctrls::FilterWindow(fishParams(), parent) {}
TForm77::TForm77(QWidget *parent)
    : dbctrls::FilterWindow(params("Form77", "Horgászhely adatok szűrése:", placeFields(),
                                   "dsr_T_Horgaszhely", []() -> QWidget * { return Form59; }),
                            parent) {}
TForm78::TForm78(QWidget *parent)
    : dbctrls::FilterWindow(params("Form78", "Felszerelés adatok szűrése:", itemFields(), "dsr_T_Felsz",
                                   []() -> QWidget * { return Form61; }),
                            parent) {}
TForm79::TForm79(QWidget *parent)
    : dbctrls::FilterWindow(params("Form79", "Etetőanyag adatok szűrése:", itemFields(), "dsr_T_Eanyag",
                                   []() -> QWidget * { return Form62; }),
                            parent) {}
TForm80::TForm80(QWidget *parent)
    : dbctrls::FilterWindow(params("Form80", "Csali adatok szűrése:", itemFields(), "dsr_T_Csali",
                                   []() -> QWidget * { return Form63; }),
                            parent) {}

// The text reports: the row block of each table as a table of lines, and the one writer that
// walks them.
#include "queries/export_files.h"
#include "queries/export_forms.h"
#include "queries/export_rules.h"

#include "datastore/data_module.h"
#include "platform/storage/table.h"

#include <QLabel>

namespace queries {

namespace {

// Lines that show one field of the form's own table.
ReportLine plain(const char *prefix, const char *field) {
  // A line that shows one field of the main row verbatim. The null table member makes
  // WriteTextReport bind it to the form's own table(), and the single value piece appends nothing
  // after the field.
  return {LineKind::Plain, QString::fromUtf8(prefix), nullptr, {{field, {}}}};
}

// Same binding as plain, but the Memo kind makes writeBlock split the field into display lines and
// align the continuation lines under the first one.
ReportLine memo(const char *prefix, const char *field) {
  return {LineKind::Memo, QString::fromUtf8(prefix), nullptr, {{field, {}}}};
}

// The table member is only stored here. WriteTextReport resolves it against DataModule2 when the
// report is written. Each value piece is a field followed by its 'after' text, in the given order.
ReportLine detail(LineKind kind, const char *prefix, TableMember table, std::vector<ValuePiece> value) {
  return {kind, QString::fromUtf8(prefix), table, std::move(value)};
}

// The run of "-" after each habitat block, and after the blocks of every other table.
constexpr int kHabitatSeparator = 69;
constexpr int kSeparator = 99;

}  // namespace

// Habitat records: the name and the description, each block closed by a run of 69 dashes instead
// of the 99 used elsewhere.
TextReportDef habitatTextReport() {
  return {kHabitatSeparator, {plain("Élőhely : ", "NEV"), memo("Leírás  : ", "LEIR")}};
}

// The habitats line reads tbl_Hal_Eloh with the FishHabitats kind. One habitat stays on the prefix
// line; two or more get a heading line and then one "    - " line each.
TextReportDef fishTextReport() {
  return {kSeparator,
          {plain("Név                     : ", "NEV"), plain("Latin név               : ", "LNEV"),
           plain("Rendszertani besorolás  : ", "RENDSZT"), plain("Legnagyobb súly         : ", "SULY"),
           plain("Legnagyobb hossz        : ", "HOSSZ"), plain("Ivarérettség kora       : ", "IVARE"),
           plain("Ívási időszak kezdete   : ", "IVIDK"), plain("Lerakott ikrák száma    : ", "IKRASZ"),
           plain("Méret korlát            : ", "MKORL"), plain("Súly korlát             : ", "SKORL"),
           plain("Tilalmi időszak kezdete : ", "TIDOSZK"), plain("Tilalmi időszak vége    : ", "TIDOSZV"),
           plain("Védett hal              : ", "VEDETT"), plain("Nemes hal               : ", "NEMES"),
           detail(LineKind::FishHabitats, "Élőhelyek               : ", &TDataModule2::tbl_Hal_Eloh,
                  {{"ELOHELY", {}}}),
           memo("Megjelenés              : ", "MEGJEL"), memo("Életmód                 : ", "ELETM"),
           memo("Egyebek                 : ", "LEIR")}};
}

// Place records: five plain fields and a closing description memo.
TextReportDef placeTextReport() {
  return {kSeparator,
          {plain("Név                     : ", "NEV"), plain("Vízterület              : ", "VIZT"),
           plain("Legközelebbi település  : ", "TELEP"), plain("GPS hosszúsági fok      : ", "GPSH"),
           plain("GPS szélességi fok      : ", "GPSSZ"), memo("Leírás                  : ", "LEIR")}};
}

// Method records: name and description only.
TextReportDef methodTextReport() {
  return {kSeparator, {plain("Név    : ", "NEV"), memo("Leírás : ", "LEIR")}};
}

// Item records: name, type, the three free fields and a description memo.
TextReportDef itemTextReport() {
  return {kSeparator,
          {plain("Név       : ", "NEV"), plain("Típus     : ", "TIP"), plain("Egyéb - A : ", "EA"),
           plain("Egyéb - B : ", "EB"), plain("Egyéb - C : ", "EC"), memo("Leírás    : ", "LEIR")}};
}

// The catch report. List lines print one prefixed line per detail row. For Etetőanyag the pieces
// join EANYAG, three spaces, MENNY, one space and MEGYS, so rows such as "kukorica", "2", "kg"
// give "kukorica   2 kg".
TextReportDef catchTextReport() {
  // The six Totals lines all share this table and read only its first row, after moving to it.
  const TableMember totals = &TDataModule2::tbl_F_halak_ossz;
  return {kSeparator,
          {plain("Dátum                             : ", "DAT"),
           plain("Időpont - tól                     : ", "TOL"),
           plain("Időpont - ig                      : ", "IG"),
           plain("Horgászhely                       : ", "HHELY"),
           plain("Időjárás                          : ", "IDOJAR"),
           plain("Időjárási front                   : ", "METFRONT"),
           plain("Vízállás                          : ", "VIZALL"),
           plain("Vízhőmérséklet                    : ", "VIZHOM"),
           plain("Holdfázis                         : ", "HOLDF"),
           plain("Légnyomás                         : ", "LEGNY"),
           plain("Szélirány                         : ", "SZELIR"),
           plain("Szélerősség                       : ", "SZELERO"),
           plain("Horgászat történt                 : ", "HTORTENT"),
           plain("Egyéb általános info.             : ", "EGYEB"),
           plain("Ellenőrzés / halőr volt           : ", "ELL"),
           memo("Egyéb leírások - Általános adatok : ", "EGYEBALT"),
           detail(LineKind::List, "Horgász módszer                   : ", &TDataModule2::tbl_F_Hmodsz,
                  {{"HMODSZER", {}}}),
           detail(LineKind::List, "Felszerelés                       : ", &TDataModule2::tbl_F_Felsz,
                  {{"FELSZ", {}}}),
           plain("Egyéb A - horgász m. és felsz     : ", "EAHM"),
           plain("Egyéb B - horgász m. és felsz     : ", "EBHM"),
           memo("Egyéb leírások - Horgász m. és f. : ", "EGYEBHM"),
           detail(LineKind::List, "Etetőanyag                        : ", &TDataModule2::tbl_F_Eanyag,
                  {{"EANYAG", QStringLiteral("   ")}, {"MENNY", QStringLiteral(" ")}, {"MEGYS", {}}}),
           detail(LineKind::List, "Csali                             : ", &TDataModule2::tbl_F_Csali,
                  {{"CSALI", {}}}),
           plain("Egyéb A - Etetőanyag és csali     : ", "EAEANYAG"),
           plain("Egyéb B - Etetőanyag és csali     : ", "EBEANYAG"),
           memo("Egyéb leírások - Etetőa. és csali : ", "EGYEBEANYA"),
           detail(LineKind::CaughtFish, "Fogott hal                        : ", &TDataModule2::tbl_F_Halak,
                  {{"HAL", QStringLiteral("   ")},
                   {"SULY", QStringLiteral(" Kg   ")},
                   {"HOSSZ", QStringLiteral(" cm   ")},
                   {"DARAB", QStringLiteral(" db   ")},
                   {"FOTO", {}}}),
           detail(LineKind::Totals, "Fogott halak száma                : ", totals,
                  {{"HSZ", QStringLiteral(" db")}}),
           detail(LineKind::Totals, "Fogott halak súlya                : ", totals,
                  {{"HS", QStringLiteral(" kg")}}),
           detail(LineKind::Totals, "Nemes halak száma                 : ", totals,
                  {{"NHSZ", QStringLiteral(" db")}}),
           detail(LineKind::Totals, "Nemes halak súlya                 : ", totals,
                  {{"NHS", QStringLiteral(" kg")}}),
           detail(LineKind::Totals, "Egyéb halak száma                 : ", totals,
                  {{"EHSZ", QStringLiteral(" db")}}),
           detail(LineKind::Totals, "Egyéb halak súlya                 : ", totals,
                  {{"EHS", QStringLiteral(" kg")}}),
           plain("Egyéb A - Fogás eredmények        : ", "EAFOGAS"),
           plain("Egyéb B - Fogás eredmények        : ", "EBFOGAS"),
           memo("Egyéb leírások - Fogás            : ", "EGYEBFOGAS")}};
}

namespace {

// A line of the report with its table and fields found once.
struct BoundLine {
  // The definition line this binding belongs to; its value pieces are parallel to fields.
  const ReportLine *line;
  // Either the line's detail table or the form's own table, already resolved.
  storage::Table *table;
  // One field per value piece, in the same order, so valueOf can pair them by index.
  std::vector<storage::Field> fields;
};

// Concatenates each field's exportValue with the matching piece's 'after' text. For the Totals
// line "HSZ" with " db", a value of 12 gives "12 db". It relies on fields and value having equal
// length.
QString valueOf(const BoundLine &b) {
  QString v;
  for (std::size_t i = 0; i < b.fields.size(); ++i) v += exportValue(b.fields[i]) + b.line->value[i].after;
  return v;
}

// The values of the detail rows that follow the current main row, first to last.
QStringList detailValues(const BoundLine &b) {
  QStringList values;
  // Moves the bound table's cursor from first to eof. The cursor is left at eof afterwards.
  for (b.table->first(); !b.table->eof(); b.table->next()) values << valueOf(b);
  return values;
}

// Every output line goes through lost.note together with the result of writeLine on file 0. A
// callable, rather than a ready string, supplies the title built from the prefix.
void writeBlock(ExportFiles &files, const BoundLine &b, LostCharacters &lost) {
  const QString &prefix = b.line->prefix;
  const auto write = [&](const QString &text) {
    lost.note(files.writeLine(0, text), [&prefix] { return reportLineTitle(prefix); });
  };
  switch (b.line->kind) {
    case LineKind::Plain:
      write(prefix + valueOf(b));
      return;
    case LineKind::Memo: {
      const QStringList lines = memoDisplayLines(b.fields.front().asString());
      // An empty memo still writes the prefix alone, so the label always appears.
      if (lines.isEmpty()) {
        write(prefix);
        return;
      }
      // Continuation lines start with as many spaces as the prefix has characters, so memo text
      // lines up in one column.
      const QString indent(prefix.size(), QLatin1Char(' '));
      for (qsizetype i = 0; i < lines.size(); ++i) write((i ? indent : prefix) + lines.at(i));
      return;
    }
    case LineKind::Totals:
      // Only the first detail row is used. With no rows the line is omitted entirely, unlike the
      // List kinds, which print "-".
      b.table->first();
      if (!b.table->eof()) write(prefix + valueOf(b));
      return;
    case LineKind::List:
    case LineKind::FishHabitats:
    case LineKind::CaughtFish: {
      const QStringList values = detailValues(b);
      if (values.isEmpty()) {
        // No detail rows: the prefix followed by a single dash.
        write(prefix + QLatin1Char('-'));
      } else if (values.size() == 1 || b.line->kind == LineKind::List) {
        for (const QString &v : values) write(prefix + v);
      } else {
        // Two or more habitats or fish: a heading line, then one line each.
        write(prefix);
        // Habitats are indented under the heading, while caught fish repeat the full prefix. Three
        // fish therefore give a bare "Fogott hal ... : " line and three prefixed lines.
        const QString lead = b.line->kind == LineKind::FishHabitats ? QStringLiteral("    - ") : prefix;
        for (const QString &v : values) write(lead + v);
      }
      return;
    }
  }
}

}  // namespace

// Each line's table and fields are looked up once, before runWriter starts. The writing lambda
// then only reads values: every block of the report in definition order, followed by the dash
// separator.
void ExportForm::WriteTextReport() {
  const TextReportDef &report = def_.textReport;
  std::vector<BoundLine> bound;
  for (const ReportLine &line : report.lines) {
    // A detail line takes its table through the member pointer on DataModule2; every other line
    // uses this form's table.
    BoundLine b{&line, line.detail ? DataModule2->*line.detail : &table(), {}};
    for (const ValuePiece &piece : line.value)
      b.fields.push_back(b.table->fieldByName(QLatin1String(piece.field)));
    bound.push_back(std::move(b));
  }
  // 69 or 99 dashes, depending on the report definition.
  const QString separator(report.separatorWidth, QLatin1Char('-'));
  runWriter(
      {Label8->text()}, [](ExportFiles &) {},
      [&](ExportFiles &files, LostCharacters &lost) {
        for (const BoundLine &b : bound) writeBlock(files, b, lost);
        // The separator goes to file 0 after the last block, the same file every block line is
        // written to.
        files.writeLine(0, separator);
      });
}

}  // namespace queries

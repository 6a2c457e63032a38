// The CSV exports: the files of each export form as tables of columns, and the one writer
// that walks them.
#include "queries/export_files.h"
#include "queries/export_forms.h"
#include "queries/export_rules.h"

#include "datastore/data_module.h"
#include "platform/shell/ansi_text.h"
#include "platform/storage/table.h"

#include <QLabel>

namespace queries {

namespace {

// An empty suffix marks the main file. WriteCsvFile names that file after the label itself and
// derives the companion names from it.
CsvFileDef mainFile(TableMember table, std::vector<CsvColumn> columns) {
  return {QString(), table, std::move(columns)};
}

// Tackle, groundbait and bait share one layout.
std::vector<CsvColumn> itemColumns() {
  // Each pair gives the title written in the header line and the field name looked up in the
  // table.
  return {{QStringLiteral("Név"), "NEV"},
          {QStringLiteral("Típus"), "TIP"},
          {QStringLiteral("Egyéb - A"), "EA"},
          {QStringLiteral("Egyéb - B"), "EB"},
          {QStringLiteral("Egyéb - C"), "EC"}};
}

// The trip key that joins a companion line to its trip.
const QString kTripKeyTitle = QStringLiteral("Dátum - Tól - Ig");

}  // namespace

std::vector<CsvFileDef> habitatCsvFiles() {
  // One file per export form: the first entry is the main file, and any later entries are
  // companions with their own suffix and table.
  return {mainFile(&TDataModule2::tbl_T_Elohely, {{QStringLiteral("Élőhely"), "NEV"}})};
}

std::vector<CsvFileDef> fishCsvFiles() {
  // The fish export also writes one companion, holding the fish-habitat pairs.
  return {mainFile(&TDataModule2::tbl_T_Hal, {{QStringLiteral("Név"), "NEV"},
                                              {QStringLiteral("Latin név"), "LNEV"},
                                              {QStringLiteral("Rendszertani besorolás"), "RENDSZT"},
                                              {QStringLiteral("Legnagyobb súly"), "SULY"},
                                              {QStringLiteral("Legnagyobb hossz"), "HOSSZ"},
                                              {QStringLiteral("Ivarérettség kora"), "IVARE"},
                                              {QStringLiteral("Ívási időszak kezdete"), "IVIDK"},
                                              {QStringLiteral("Lerakott ikrák száma"), "IKRASZ"},
                                              {QStringLiteral("Méret korlát"), "MKORL"},
                                              {QStringLiteral("Súly korlát"), "SKORL"},
                                              {QStringLiteral("Tilalmi időszak kezdete"), "TIDOSZK"},
                                              {QStringLiteral("Tilalmi időszak vége"), "TIDOSZV"},
                                              {QStringLiteral("Védett hal"), "VEDETT"},
                                              {QStringLiteral("Nemes hal"), "NEMES"}}),
          {QStringLiteral("_Élőhely.csv"),
           &TDataModule2::tbl_Hal_Eloh,
           {{QStringLiteral("Hal Neve"), "HALN"}, {QStringLiteral("Élőhely"), "ELOHELY"}}}};
}

std::vector<CsvFileDef> placeCsvFiles() {
  return {mainFile(&TDataModule2::tbl_T_Horgaszhely, {{QStringLiteral("Név"), "NEV"},
                                                      {QStringLiteral("Vízterület"), "VIZT"},
                                                      {QStringLiteral("Legközelebbi település"), "TELEP"},
                                                      {QStringLiteral("GPS hosszúsági fok"), "GPSH"},
                                                      {QStringLiteral("GPS szélességi fok"), "GPSSZ"}})};
}

std::vector<CsvFileDef> methodCsvFiles() {
  return {mainFile(&TDataModule2::tbl_T_Hmodszer, {{QStringLiteral("Név"), "NEV"}})};
}

std::vector<CsvFileDef> tackleCsvFiles() {
  return {mainFile(&TDataModule2::tbl_T_Felsz, itemColumns())};
}

std::vector<CsvFileDef> groundbaitCsvFiles() {
  return {mainFile(&TDataModule2::tbl_T_Eanyag, itemColumns())};
}

std::vector<CsvFileDef> baitCsvFiles() {
  return {mainFile(&TDataModule2::tbl_T_Csali, itemColumns())};
}

std::vector<CsvFileDef> catchCsvFiles() {
  // The catch export has a main file plus six companion files, and each companion begins with the
  // trip key column.
  return {mainFile(&TDataModule2::tbl_F, {{QStringLiteral("Dátum"), "DAT"},
                                          {QStringLiteral("Időpont - tól"), "TOL"},
                                          {QStringLiteral("Időpont - ig"), "IG"},
                                          {QStringLiteral("Horgászhely"), "HHELY"},
                                          {QStringLiteral("Időjárás"), "IDOJAR"},
                                          {QStringLiteral("Időjárási front"), "METFRONT"},
                                          {QStringLiteral("Vízállás"), "VIZALL"},
                                          {QStringLiteral("Vízhőmérséklet"), "VIZHOM"},
                                          {QStringLiteral("Holdfázis"), "HOLDF"},
                                          {QStringLiteral("Légnyomás"), "LEGNY"},
                                          {QStringLiteral("Szélirány"), "SZELIR"},
                                          {QStringLiteral("Szélerősség"), "SZELERO"},
                                          {QStringLiteral("Horgászat történt"), "HTORTENT"},
                                          {QStringLiteral("Egyéb - Általános"), "EGYEB"},
                                          {QStringLiteral("Ellenőrzés / Halőr volt"), "ELL"},
                                          {QStringLiteral("Egyéb A - H. módsz. és felsz"), "EAHM"},
                                          {QStringLiteral("Egyéb B - H. módsz. és felsz"), "EBHM"},
                                          {QStringLiteral("Egyéb A - E. anyag és csali"), "EAEANYAG"},
                                          {QStringLiteral("Egyéb B - E. anyag és csali"), "EBEANYAG"},
                                          // This one title has a blank after the separator.
                                          {QStringLiteral(" Egyéb A - Fogás"), "EAFOGAS"},
                                          {QStringLiteral("Egyéb B - Fogás"), "EBFOGAS"}}),
          {QStringLiteral("_Hmodsz.csv"),
           &TDataModule2::tbl_F_Hmodsz,
           {{kTripKeyTitle, "DATTOLIG"}, {QStringLiteral("Horgász módszer"), "HMODSZER"}}},
          {QStringLiteral("_Felsz.csv"),
           &TDataModule2::tbl_F_Felsz,
           {{kTripKeyTitle, "DATTOLIG"}, {QStringLiteral("Felszerelés"), "FELSZ"}}},
          {QStringLiteral("_Eanyag.csv"),
           &TDataModule2::tbl_F_Eanyag,
           {{kTripKeyTitle, "DATTOLIG"},
            {QStringLiteral("Etetőanyag"), "EANYAG"},
            {QStringLiteral("Mennyiség"), "MENNY"},
            {QStringLiteral("Menny. egység"), "MEGYS"}}},
          {QStringLiteral("_Csali.csv"),
           &TDataModule2::tbl_F_Csali,
           {{kTripKeyTitle, "DATTOLIG"}, {QStringLiteral("Csali"), "CSALI"}}},
          {QStringLiteral("_Halak.csv"),
           &TDataModule2::tbl_F_Halak,
           {{kTripKeyTitle, "DATTOLIG"},
            {QStringLiteral("Fogott hal"), "HAL"},
            {QStringLiteral("Súly"), "SULY"},
            {QStringLiteral("Hossz"), "HOSSZ"},
            {QStringLiteral("Darab"), "DARAB"},
            {QStringLiteral("Fotó"), "FOTO"}}},
          {QStringLiteral("_Halak_Ossz.csv"),
           &TDataModule2::tbl_F_halak_ossz,
           {{kTripKeyTitle, "DATTOLIG"},
            {QStringLiteral("Halak száma"), "HSZ"},
            {QStringLiteral("Halak súlya"), "HS"},
            {QStringLiteral("Nemes halak száma"), "NHSZ"},
            {QStringLiteral("Nemes halak súlya"), "NHS"},
            {QStringLiteral("Egyéb halak száma"), "EHSZ"},
            {QStringLiteral("Egyéb halak súlya"), "EHS"}}}};
}

namespace {

// A file of the set with its fields found once.
struct BoundFile {
  // Taken from the data module through the definition's member pointer.
  storage::Table *table;
  // Parallel to columns: the field at index i fills the column at index i.
  std::vector<storage::Field> fields;
  std::vector<CsvColumn> columns;
};

QString csvLine(const BoundFile &f) {
  // Values are joined by semicolons in column order, so two fields give one separator between
  // them.
  QString line;
  for (std::size_t i = 0; i < f.fields.size(); ++i) {
    if (i) line += QLatin1Char(';');
    line += csvValue(exportValue(f.fields[i]));
  }
  return line;
}

// The title of the first column whose value the code page cannot write whole.
QString firstLackingColumn(const BoundFile &f) {
  // Each field's export value is tested in column order. When none lacks characters, the first
  // column's title is returned, which requires at least one column.
  shell::AnsiEncoder encoder;
  for (std::size_t i = 0; i < f.fields.size(); ++i)
    if (encoder.lacking(exportValue(f.fields[i])) > 0) return f.columns[i].title;
  return f.columns.front().title;
}

void writeCsvLine(ExportFiles &files, int file, const BoundFile &f, LostCharacters &lost) {
  // The lacking column is passed as a callback, so finding it is left to note.
  lost.note(files.writeLine(file, csvLine(f)), [&f] { return firstLackingColumn(f); });
}

}  // namespace

void ExportForm::WriteCsvFile() {
  const QString mainName = Label8->text();
  QStringList paths;
  std::vector<BoundFile> bound;
  for (const CsvFileDef &def : def_.csvFiles) {
    // Paths, bound files and header lines follow the order of def_.csvFiles, so file index i
    // always means definition i and bound[i].
    paths << (def.suffix.isEmpty() ? mainName : companionFileName(mainName, def.suffix));
    BoundFile b{DataModule2->*def.table, {}, def.columns};
    // Fields are looked up by name once, before writing, rather than for every row.
    for (const CsvColumn &c : def.columns) b.fields.push_back(b.table->fieldByName(QLatin1String(c.field)));
    bound.push_back(std::move(b));
  }
  runWriter(
      paths,
      [this](ExportFiles &files) {
        int i = 0;
        for (const CsvFileDef &def : def_.csvFiles) {
          QStringList titles;
          for (const CsvColumn &c : def.columns) titles << c.title;
          // Each file gets one header line of its titles, in the same order as its values.
          files.writeLine(i++, titles.join(QLatin1Char(';')));
        }
      },
      [&bound](ExportFiles &files, LostCharacters &lost) {
        // The first definition is always the main file, so index 0 and bound.front() describe the
        // main table's current record.
        writeCsvLine(files, 0, bound.front(), lost);
        // The companions: the rows of the detail tables that follow the current main row.
        for (std::size_t i = 1; i < bound.size(); ++i) {
          storage::Table &t = *bound[i].table;
          // The detail table is walked with its own cursor from first() to eof. This leaves that
          // table's current record at its end, and every record it shows becomes one line of the
          // companion file.
          for (t.first(); !t.eof(); t.next()) writeCsvLine(files, static_cast<int>(i), bound[i], lost);
        }
      });
}

}  // namespace queries

// The export windows: one dialog pattern, the export form, and its eight members TForm37 to
// TForm44, each writing the rows of one table, as it is filtered, into a CSV file set or a
// text report.
#pragma once

#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"
#include "queries/export_rules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class TDataModule2;

namespace storage {
class Table;
}

namespace queries {

class ExportFiles;

// A table component of the data module.
using TableMember = storage::Table *TDataModule2::*;

// One column of a CSV file: its title in the header line and the field it shows.
struct CsvColumn {
  QString title;
  const char *field;
};

// One file of a CSV export: the main file (no suffix) walks the form's table; a companion
// walks a detail table that follows it, writing the rows of the current main row.
struct CsvFileDef {
  QString suffix;  // empty for the main file, else e.g. "_Hmodsz.csv"
  TableMember table;
  std::vector<CsvColumn> columns;
};

// How a line of a text report is made.
enum class LineKind {
  Plain,         // prefix + value of the current row
  Memo,          // prefix + the memo's display lines, further lines indented by the prefix
  List,          // one line per detail row, each with the prefix; "-" after it when none
  FishHabitats,  // none: "-"; one: on the prefix line; more: the prefix alone, then "    - " lines
  CaughtFish,    // none: "-"; one: the line; more: the prefix alone, then one line per row
  Totals,        // the line only when the detail table has a row
};

// A part of a line's value: a field, and the text that follows it.
struct ValuePiece {
  const char *field;
  QString after;
};

// One line (or block of lines) of a row block: its prefix, the table it reads (nullptr: the
// form's own table) and its value.
struct ReportLine {
  LineKind kind;
  QString prefix;
  TableMember detail;
  std::vector<ValuePiece> value;
};

struct TextReportDef {
  int separatorWidth;  // the run of "-" that closes each row block
  std::vector<ReportLine> lines;
};

// What one export window is made of.
struct ExportDef {
  QString objectName;  // the global instance's name, e.g. "Form37"
  QString caption;
  TableMember table;
  std::vector<CsvFileDef> csvFiles;  // the main file first
  TextReportDef textReport;
};

// The export form.
class ExportForm : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit ExportForm(ExportDef def, QWidget *parent = nullptr);

  void FormShow() override;
  void SpeedButton1Click();
  void BitBtn2Click();  // "Indul"
  void BitBtn3Click();  // "Alaphelyzet"
  void BitBtn1Click();  // "Befejezés"
  void WriteCsvFile();
  void WriteTextReport();

  const ExportDef &definition() const { return def_; }

  forms::Lazy<QLabel> Label1{this};  // "Szűrő állapot:"
  forms::Lazy<QLabel> Label2{this};  // "Exportálható rekordok száma:"
  forms::Lazy<QLabel> Label3{this};  // the filter state
  forms::Lazy<QLabel> Label4{this};  // the records to export
  forms::Lazy<QLabel> Label5{this};  // "Név:"
  forms::Lazy<QLabel> Label6{this};  // "Típus:"
  forms::Lazy<QLabel> Label7{this};  // the file type, which decides the writer
  forms::Lazy<QLabel> Label8{this};  // the target's full path
  forms::Lazy<QLabel> Label9{this};  // "Exportált rekordok száma:"
  forms::Lazy<QLabel> Label10{this};
  forms::Lazy<QLabel> Label11{this};  // "Elkészült:"
  forms::Lazy<QLabel> Label12{this};
  forms::Lazy<QProgressBar> ProgressBar1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  // Kept between runs: its filter index and folder survive the reset.
  forms::FileDialog SaveDialog1;

 protected:
  void buildControls() override;
  storage::Table &table() const;

  // The writer frame around one export: the overwrite question about the main file, the
  // files opened, the header, one call of writeRow per row of the table with the progress
  // after it, the files replaced at the end. A file that cannot be written leaves every
  // old file as it was, is named in the error message, and the labels say so (showFailed).
  // writeRow notes the characters its lines lost to the code page; after an export that lost
  // any, the result says so and a message tells how many and where the first was.
  void runWriter(const QStringList &paths, const std::function<void(ExportFiles &)> &begin,
                 const std::function<void(ExportFiles &, LostCharacters &)> &writeRow);

 private:
  void reset();
  // The labels of a run that wrote nothing: no record, "Sikertelen", the bar empty.
  void showFailed();
  ExportDef def_;
};

inline const QString kOverwriteQuestion =
    QStringLiteral("A megadott állománynév már létezik !  Felülírható?");
inline const QString kOverwriteCaption = QStringLiteral("Felülírás:");
// "Elkészült:" after a run that wrote nothing.
inline const QString kFailed = QStringLiteral("Sikertelen");

// The files and row blocks of each table.
std::vector<CsvFileDef> habitatCsvFiles();
std::vector<CsvFileDef> fishCsvFiles();
std::vector<CsvFileDef> placeCsvFiles();
std::vector<CsvFileDef> methodCsvFiles();
std::vector<CsvFileDef> tackleCsvFiles();
std::vector<CsvFileDef> groundbaitCsvFiles();
std::vector<CsvFileDef> baitCsvFiles();
std::vector<CsvFileDef> catchCsvFiles();
TextReportDef habitatTextReport();
TextReportDef fishTextReport();
TextReportDef placeTextReport();
TextReportDef methodTextReport();
TextReportDef itemTextReport();  // tackle, groundbait and bait
TextReportDef catchTextReport();

// The eight export definitions, in the order of the forms.
ExportDef habitatExport();
ExportDef fishExport();
ExportDef placeExport();
ExportDef methodExport();
ExportDef tackleExport();
ExportDef groundbaitExport();
ExportDef baitExport();
ExportDef catchExport();

}  // namespace queries

// Habitat export.
class TForm37 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm37(QWidget *parent = nullptr) : ExportForm(queries::habitatExport(), parent) {}
};
// Fish species export, with the habitat link file.
class TForm38 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm38(QWidget *parent = nullptr) : ExportForm(queries::fishExport(), parent) {}
};
// Fishing place export.
class TForm39 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm39(QWidget *parent = nullptr) : ExportForm(queries::placeExport(), parent) {}
};
// Fishing method export.
class TForm40 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm40(QWidget *parent = nullptr) : ExportForm(queries::methodExport(), parent) {}
};
// Tackle export.
class TForm41 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm41(QWidget *parent = nullptr) : ExportForm(queries::tackleExport(), parent) {}
};
// Groundbait export.
class TForm42 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm42(QWidget *parent = nullptr) : ExportForm(queries::groundbaitExport(), parent) {}
};
// Bait export.
class TForm43 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm43(QWidget *parent = nullptr) : ExportForm(queries::baitExport(), parent) {}
};
// Catch export: the trips and their six companion files.
class TForm44 : public queries::ExportForm {
  Q_OBJECT
 public:
  explicit TForm44(QWidget *parent = nullptr) : ExportForm(queries::catchExport(), parent) {}
};

extern TForm37 *Form37;
extern TForm38 *Form38;
extern TForm39 *Form39;
extern TForm40 *Form40;
extern TForm41 *Form41;
extern TForm42 *Form42;
extern TForm43 *Form43;
extern TForm44 *Form44;

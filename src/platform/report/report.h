// Report templates: a page set-up, bands of elements bound to data sets, a layout that
// walks the data sets into pages of positioned items, and the painting of those pages.
// Positions are pixels at 96 dpi from the top left of the printable area.
#pragma once

#include "platform/storage/dataset.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <span>
#include <vector>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace report {

enum class Align { Left, Center, Right };

struct Style {
  int pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Named styles of the templates.
inline constexpr Style kRegular{};
inline constexpr Style kBold{10, true};
inline constexpr Style kBoldUnderline{10, true, false, true};
inline constexpr Style kBoldItalicUnderline{10, true, true, true};
inline constexpr Style kBoldItalic{10, true, true};
inline constexpr Style kItalic{10, false, true};

enum class ElementKind { Label, DataField, Memo, Picture, SysDateTime, SysPageNumber };

struct Element {
  ElementKind kind = ElementKind::Label;
  int x = 0;
  int y = 0;
  int width = 0;   // 0: a label or data field grows with its text
  int height = 0;  // memo and picture boxes
  QString text;    // label text
  QString field;   // data field, memo or picture
  Style style;
  Align align = Align::Left;
  QString name;                        // optional, to find a label and change its caption
  QPointer<storage::DataSet> dataSet;  // a data field read from another data set than its band's
};

Element label(int x, int y, const QString &text, Style style = kBold, int width = 0,
              Align align = Align::Left);
Element dataField(int x, int y, const QString &field, int width = 0, Style style = kRegular,
                  Align align = Align::Left);
Element memoBox(int x, int y, const QString &field, int width, int height, Style style = kRegular);
Element pictureBox(int x, int y, const QString &field, int width, int height);

// A label and the fixed-width data field beside it, as the templates' tables give them.
struct LabelledField {
  int y;
  const char *label;  // UTF-8
  int labelX;
  const char *field;
  int fieldX, fieldWidth;
};
// Appends each row's label (bold) and field (regular).
void appendLabelledFields(std::vector<Element> &out, std::span<const LabelledField> rows);

// Summary: printed once after the last row of the master data set (also when it has none),
// its fields read from the master's record as the report found it.
enum class BandKind { PageHeader, Detail, SubDetail, Summary, PageFooter };

struct Band {
  BandKind kind = BandKind::Detail;
  int height = 0;
  bool newPage = false;                // detail: every row starts a new page
  bool firstPageOnly = false;          // page header: printed on the first page alone
  bool lastPageOnly = false;           // page footer: printed on the last page alone
  QPointer<storage::DataSet> dataSet;  // sub-detail rows; none: printed once per row
  bool topRule = false;                // a rule along the band's top edge
  std::vector<Element> elements;
};

// A band of its kind and height; a sub-detail with a data set prints once per row of it.
Band band(BandKind kind, int height, std::vector<Element> elements, storage::DataSet *ds = nullptr,
          bool newPage = false);

// One positioned item of a laid-out page.
struct PageItem {
  enum Kind { Text, Rule, Picture } kind = Text;
  QRect rect;
  QString text;  // memo boxes: the lines that fit, joined by '\n'
  Style style;
  Align align = Align::Left;
  QImage image;           // the part of the picture that fits its box
  bool fixedBox = false;  // text cut at the box; growing boxes are not clipped
  // The width of the text's widest line in page units, as measured for a device of that
  // logical resolution when it was laid out (0: not measured).
  double textWidth = -1;
  int measuredAtDpi = 0;
};

struct Page {
  std::vector<PageItem> items;
  // How the page's units are drawn on the paper: 1 unless the paper's printable area is
  // narrower than the template, when the whole page is drawn smaller to keep every column.
  double scale = 1.0;
  // Texts of the page in order, for tests and checks.
  QStringList texts() const;
};

// Display text of a field: text as stored, integers in decimal, floats in the general
// number format with a decimal comma, Booleans "True"/"False", empty fields nothing.
QString displayText(storage::DataSet &ds, const QString &field);

QFont reportFont(const Style &s);

class ReportTemplate : public QObject {
  Q_OBJECT

 public:
  explicit ReportTemplate(const QString &name, QObject *parent = nullptr);

  // A4 portrait with 10 mm margins: 718 by 1047 pixels of printable area at 96 dpi. The
  // bands are this wide; a page's height is that of the paper laid out for (see layout).
  static constexpr int kPageWidth = 718;
  static constexpr int kPageHeight = 1047;

  storage::DataSet *dataSet() const { return dataSet_; }
  void setDataSet(storage::DataSet *ds) { dataSet_ = ds; }
  std::vector<Band> &bands() { return bands_; }
  const std::vector<Band> &bands() const { return bands_; }

  // The label element of that name (e.g. the title label); nullptr when there is none.
  Element *labelNamed(const QString &name);

  // The report's title, as its preview window shows it: the caption of its title label,
  // else the caption of the window that prints (the active modal one), else kUntitledPreview.
  QString title() const;
  static inline const QString kUntitledPreview = QStringLiteral("Nyomtatási kép");
  void setTitleLabel(const QString &labelName) { titleLabel_ = labelName; }

  // The index a table is walked on, whatever index its other readers left current; its
  // index, filter and position come back afterwards. Empty: the table's current order.
  const QString &walkIndex() const { return walkIndex_; }
  void setWalkIndex(const QString &indexName) { walkIndex_ = indexName; }

  // Walks the master data set as it stands (filter, index unless a walk index is set) from
  // its first record and puts its position back afterwards. Texts are cut and wrapped with
  // the metrics of the device the pages will be painted on (a 96-dpi screen when none is
  // given), so that what is laid out is what is painted. On a printer or PDF writer the pages
  // are as tall as its page layout's printable area (orientation, paper size, margins); a
  // paper narrower than the bands has every page drawn smaller (Page::scale); a band taller than
  // a page goes on over the next ones. Lay out again whenever that page layout or resolution changes.
  std::vector<Page> layout(const QDateTime &producedAt, const QPaintDevice *device = nullptr);
  std::vector<Page> layout();  // produced now, by the clock seam, for the screen

  // Paints laid-out pages onto a printer or PDF writer, one page each; lay them out for
  // that device. False when the device could not be painted on or did not end well.
  static bool paint(QPagedPaintDevice &device, const std::vector<Page> &pages);
  static void paintPage(QPainter &painter, const Page &page);

  // Lays out and shows the preview (through the preview seam, preview.h); returns when it
  // closes.
  void Preview();

 private:
  std::vector<Band> bands_;
  QPointer<storage::DataSet> dataSet_;
  QString titleLabel_;
  QString walkIndex_;
};

// Builds the page footer every template shares: date and time, "Tarkolin", page number,
// ". oldal" and the maker's credit line.
Band standardPageFooter();

}  // namespace report

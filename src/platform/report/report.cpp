#include "platform/report/report.h"

#include "platform/report/preview.h"
#include "platform/shell/maker.h"
#include "platform/shell/seams.h"
#include "platform/storage/cursor_guard.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

Element placed(ElementKind kind, int x, int y, int width, Style style, Align align) {
  Element e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.width = width;
  e.style = style;
  e.align = align;
  return e;
}

}  // namespace

Element label(int x, int y, const QString &text, Style style, int width, Align align) {
  Element e = placed(ElementKind::Label, x, y, width, style, align);
  e.text = text;
  return e;
}

Element dataField(int x, int y, const QString &field, int width, Style style, Align align) {
  Element e = placed(ElementKind::DataField, x, y, width, style, align);
  e.field = field;
  return e;
}

Element memoBox(int x, int y, const QString &field, int width, int height, Style style) {
  Element e = dataField(x, y, field, width, style);
  e.kind = ElementKind::Memo;
  e.height = height;
  return e;
}

Element pictureBox(int x, int y, const QString &field, int width, int height) {
  Element e = dataField(x, y, field, width);
  e.kind = ElementKind::Picture;
  e.height = height;
  return e;
}

void appendLabelledFields(std::vector<Element> &out, std::span<const LabelledField> rows) {
  for (const LabelledField &r : rows) {
    out.push_back(label(r.labelX, r.y, QString::fromUtf8(r.label)));
    out.push_back(dataField(r.fieldX, r.y, QString::fromLatin1(r.field), r.fieldWidth));
  }
}

Band band(BandKind kind, int height, std::vector<Element> elements, storage::DataSet *ds, bool newPage) {
  Band b;
  b.kind = kind;
  b.height = height;
  b.dataSet = ds;
  b.newPage = newPage;
  b.elements = std::move(elements);
  return b;
}

QStringList Page::texts() const {
  QStringList out;
  for (const PageItem &item : items)
    if (item.kind == PageItem::Text && !item.text.isEmpty()) out << item.text;
  return out;
}

QFont reportFont(const Style &s) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(s.pointSize);
  f.setBold(s.bold);
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  return f;
}

namespace {

// The screen's measure: pixels at 96 dpi, the unit of the page positions.
const QPaintDevice *screenDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);  // 96 dpi
    img.setDotsPerMeterY(3780);
    return img;
  }();
  return &device;
}

// Text measured with the metrics of the device the page is painted on, in page units. A
// printer's glyphs are not a 96-dpi screen's glyphs scaled up (hinting, rounding): a line
// measured on the screen can be wider on paper and lose its last words to the box's edge.
class Measure {
 public:
  explicit Measure(const QPaintDevice *device)
      : device_(device ? device : screenDevice()), scale_(device_->logicalDpiX() / 96.0) {}

  QFontMetricsF metrics(const Style &s) const { return QFontMetricsF(reportFont(s), device_); }
  double advance(const QString &text, const Style &s) const {
    return metrics(s).horizontalAdvance(text) / scale_;
  }
  double lineHeight(const Style &s) const { return metrics(s).height() / scale_; }

  // The longest beginning of the text that fits the width: a fixed box prints no more.
  QString fitted(const QString &text, const Style &s, int width) const {
    const QFontMetricsF fm = metrics(s);
    const double room = width * scale_;
    if (fm.horizontalAdvance(text) <= room) return text;
    int lo = 0, hi = static_cast<int>(text.size());
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (fm.horizontalAdvance(text.left(mid)) <= room)
        lo = mid;
      else
        hi = mid - 1;
    }
    return text.left(lo);
  }

  // The lines of a memo wrapped at the box's width, as many as fit its height.
  QString wrappedLines(const QString &text, const Style &s, int width, int height) const {
    QStringList lines;
    const QFont font = reportFont(s);
    const double lh = lineHeight(s);
    const auto full = [&] { return (lines.size() + 1) * lh > height; };
    const QStringList paragraphs =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
    for (const QString &para : paragraphs) {
      if (full()) break;
      if (para.isEmpty()) {
        lines << QString();
        continue;
      }
      QTextLayout layout(para, font, const_cast<QPaintDevice *>(device_));
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width * scale_);
        if (full()) break;
        lines << para.mid(line.textStart(), line.textLength()).trimmed();
      }
      layout.endLayout();
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines.join('\n');
  }

 private:
  const QPaintDevice *device_;
  double scale_;
};

QString fieldText(storage::DataSet *ds, const QString &field) {
  if (!ds || !ds->isActive() || ds->isEmpty()) return {};
  return displayText(*ds, field);
}

PageItem textItem(const QRect &rect, const QString &text, const Element &e) {
  PageItem item;
  item.kind = PageItem::Text;
  item.rect = rect;
  item.text = text;
  item.style = e.style;
  item.align = e.width > 0 ? e.align : Align::Left;
  item.fixedBox = e.width > 0;
  return item;
}

class Layouter {
 public:
  Layouter(ReportTemplate &t, QDateTime producedAt, const QPaintDevice *device)
      : t_(t), producedAt_(std::move(producedAt)), measure_(device) {
    for (const Band &b : t.bands()) {
      switch (b.kind) {
        case BandKind::PageHeader:
          header_ = &b;
          break;
        case BandKind::PageFooter:
          footer_ = &b;
          break;
        case BandKind::Detail:
          detail_ = &b;
          break;
        case BandKind::SubDetail:
          subDetails_.push_back(&b);
          break;
        case BandKind::Summary:
          summary_ = &b;
          break;
      }
    }
  }

  std::vector<Page> run() {
    startPage();
    storage::DataSet *master = t_.dataSet();
    if (master && master->isActive() && detail_) {
      storage::ScopedPosition keep(*master);
      std::optional<storage::ScopedCursorRestore> keepOrder;
      if (auto *table = qobject_cast<storage::Table *>(master); table && !t_.walkIndex().isEmpty()) {
        keepOrder.emplace(*table);
        table->setIndexName(t_.walkIndex());
      }
      bool firstRow = true;
      for (master->first(); !master->eof(); master->next()) {
        if (detail_->newPage && !firstRow) newPage();
        place(*detail_, master, false);
        for (const Band *sub : subDetails_) printSubDetail(*sub, master);
        firstRow = false;
      }
    }
    if (summary_) place(*summary_, master, !master || !master->isActive() || master->isEmpty());
    finishPage(/*last=*/true);
    return std::move(pages_);
  }

 private:
  void printSubDetail(const Band &band, storage::DataSet *master) {
    storage::DataSet *ds = band.dataSet.data();
    if (!ds) {
      place(band, master, false);
      return;
    }
    if (!ds->isActive() || ds->isEmpty()) {
      place(band, ds, true);  // once, with empty fields
      return;
    }
    storage::ScopedPosition keep(*ds);
    for (ds->first(); !ds->eof(); ds->next()) place(band, ds, false);
  }

  int footerTop() const { return ReportTemplate::kPageHeight - (footer_ ? footer_->height : 0); }

  void startPage() {
    page_ = Page{};
    ++pageNo_;
    y_ = 0;
    if (header_ && (pageNo_ == 1 || !header_->firstPageOnly))
      place(*header_, t_.dataSet(), false, /*mayBreak=*/false);
    contentTop_ = y_;
  }

  // The room of the footer is kept on every page: whether a page is the last is known only
  // when the rows run out.
  void finishPage(bool last) {
    if (footer_ && (last || !footer_->lastPageOnly)) {
      y_ = footerTop();
      place(*footer_, t_.dataSet(), false, false);
    }
    pages_.push_back(std::move(page_));
  }

  void newPage() {
    finishPage(false);
    startPage();
  }

  void place(const Band &band, storage::DataSet *ds, bool empty, bool mayBreak = true) {
    if (mayBreak && y_ + band.height > footerTop() && y_ > contentTop_) newPage();
    if (band.topRule) {
      PageItem rule;
      rule.kind = PageItem::Rule;
      rule.rect = QRect(0, y_, ReportTemplate::kPageWidth, 1);
      page_.items.push_back(std::move(rule));
    }
    for (const Element &e : band.elements) emitElement(e, ds, empty);
    y_ += band.height;
  }

  void emitElement(const Element &e, storage::DataSet *bandData, bool empty) {
    const int top = y_ + e.y;
    storage::DataSet *ds = e.dataSet ? e.dataSet.data() : bandData;
    switch (e.kind) {
      case ElementKind::Label:
        text(e, top, e.text);
        break;
      case ElementKind::DataField:
        text(e, top, empty ? QString() : fieldText(ds, e.field));
        break;
      case ElementKind::SysDateTime:
        text(e, top, producedAt_.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
        break;
      case ElementKind::SysPageNumber:
        text(e, top, QString::number(pageNo_));
        break;
      case ElementKind::Memo: {
        const QString value = empty ? QString() : fieldText(ds, e.field);
        page_.items.push_back(textItem(QRect(e.x, top, e.width, e.height),
                                       measure_.wrappedLines(value, e.style, e.width, e.height), e));
        break;
      }
      case ElementKind::Picture: {
        if (empty || !ds || !ds->isActive() || ds->isEmpty()) break;
        const QImage img = ds->fieldByName(e.field).asImage();
        if (img.isNull()) break;
        const QRect box(e.x, top, e.width, e.height);
        const QRect placed(e.x + (e.width - img.width()) / 2, top + (e.height - img.height()) / 2,
                           img.width(), img.height());
        const QRect visible = placed.intersected(box);
        if (visible.isEmpty()) break;
        PageItem item;
        item.kind = PageItem::Picture;
        item.rect = visible;
        item.image = img.copy(visible.translated(-placed.topLeft()));
        page_.items.push_back(std::move(item));
        break;
      }
    }
  }

  void text(const Element &e, int top, const QString &value) {
    const int h = static_cast<int>(std::ceil(measure_.lineHeight(e.style)));
    if (e.width > 0) {
      page_.items.push_back(
          textItem(QRect(e.x, top, e.width, h), measure_.fitted(value, e.style, e.width), e));
    } else {
      const int w = static_cast<int>(std::ceil(measure_.advance(value, e.style)));
      page_.items.push_back(textItem(QRect(e.x, top, w, h), value, e));
    }
  }

  ReportTemplate &t_;
  QDateTime producedAt_;
  Measure measure_;
  const Band *header_ = nullptr;
  const Band *footer_ = nullptr;
  const Band *detail_ = nullptr;
  const Band *summary_ = nullptr;
  std::vector<const Band *> subDetails_;
  std::vector<Page> pages_;
  Page page_;
  int pageNo_ = 0;
  int y_ = 0;
  int contentTop_ = 0;
};

Qt::Alignment qtAlign(Align a) {
  switch (a) {
    case Align::Center:
      return Qt::AlignHCenter;
    case Align::Right:
      return Qt::AlignRight;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

}  // namespace

QString displayText(storage::DataSet &ds, const QString &fieldName) {
  const storage::Field f = ds.fieldByName(fieldName);
  if (f.isNull() || f.type() == storage::FieldType::Picture) return {};
  return f.asString();
}

ReportTemplate::ReportTemplate(const QString &name, QObject *parent) : QObject(parent) {
  setObjectName(name);
}

Element *ReportTemplate::labelNamed(const QString &name) {
  for (Band &b : bands_)
    for (Element &e : b.elements)
      if (e.name == name) return &e;
  return nullptr;
}

QString ReportTemplate::title() const {
  for (const Band &b : bands_)
    for (const Element &e : b.elements)
      if (!titleLabel_.isEmpty() && e.name == titleLabel_ && !e.text.trimmed().isEmpty()) return e.text;
  // Without a title of its own (a record without a name, say) the preview is named after the
  // window that prints; the template's own name is no word for the user.
  QWidget *window = QApplication::activeModalWidget();
  if (!window) window = QApplication::activeWindow();
  const QString caption = window ? window->windowTitle().trimmed() : QString();
  return caption.isEmpty() ? kUntitledPreview : caption;
}

std::vector<Page> ReportTemplate::layout(const QDateTime &producedAt, const QPaintDevice *device) {
  return Layouter(*this, producedAt, device).run();
}

std::vector<Page> ReportTemplate::layout() {
  return layout(shell::clock().now());
}

void ReportTemplate::paintPage(QPainter &painter, const Page &page) {
  const double scale = painter.device()->logicalDpiX() / 96.0;
  auto toDevice = [scale](const QRect &r) {
    return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
  };
  for (const PageItem &item : page.items) {
    const QRectF r = toDevice(item.rect);
    switch (item.kind) {
      case PageItem::Rule:
        painter.setPen(QPen(Qt::black, scale));
        painter.drawLine(r.topLeft(), r.topRight());
        break;
      case PageItem::Picture:
        painter.drawImage(r, item.image);
        break;
      case PageItem::Text: {
        if (item.text.isEmpty()) break;
        painter.setPen(Qt::black);
        painter.setFont(reportFont(item.style));
        const double lh = painter.fontMetrics().height();
        const QStringList lines = item.text.split('\n');
        painter.save();
        if (item.fixedBox) painter.setClipRect(r.adjusted(0, 0, 0, lh * lines.size()));
        double y = r.top();
        for (const QString &line : lines) {
          // A growing box was measured in whole pixels; its text may need a fraction more.
          const int clip = item.fixedBox ? 0 : int(Qt::TextDontClip);
          painter.drawText(QRectF(r.left(), y, r.width(), lh),
                           qtAlign(item.align) | Qt::AlignTop | Qt::TextSingleLine | clip, line);
          y += lh;
        }
        painter.restore();
        break;
      }
    }
  }
}

void ReportTemplate::paint(QPagedPaintDevice &device, const std::vector<Page> &pages) {
  QPainter painter(&device);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) device.newPage();
    paintPage(painter, pages[i]);
  }
}

void ReportTemplate::Preview() {
  previewer().preview(*this, shell::clock().now());
}

Band standardPageFooter() {
  Band b;
  b.kind = BandKind::PageFooter;
  b.height = 40;
  b.topRule = true;
  const Style boldItalic9{9, true, true};
  const Element date = placed(ElementKind::SysDateTime, 0, 5, 119, boldItalic9, Align::Left);
  const Element pageNo = placed(ElementKind::SysPageNumber, 616, 5, 64, boldItalic9, Align::Right);
  b.elements = {date, label(120, 5, QStringLiteral("Tarkolin"), Style{9, true}, 495, Align::Center), pageNo,
                label(680, 5, QStringLiteral(". oldal"), boldItalic9),
                label(120, 22, shell::makerCreditLine(), Style{8, true, true}, 497, Align::Center)};
  return b;
}

}  // namespace report

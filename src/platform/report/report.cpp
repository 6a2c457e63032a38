#include "platform/report/report.h"

#include "platform/shell/maker.h"
#include "platform/shell/seams.h"
#include "platform/storage/cursor_guard.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// A style as one number, for the caches below.
int styleKey(const Style &s) {
  return s.pointSize << 3 | (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0);
}

// The fonts of the few styles a report uses, made once: a QFont and its metrics on a device
// cost a font look-up each time they are made.
class FontCache {
 public:
  explicit FontCache(const QPaintDevice *device) : device_(device) {}

  const QFont &font(const Style &s) { return entry(s).font; }
  const QFontMetricsF &metrics(const Style &s) { return entry(s).metrics; }

 private:
  struct Entry {
    QFont font;
    QFontMetricsF metrics;
  };
  const Entry &entry(const Style &s) {
    const int k = styleKey(s);
    auto it = entries_.find(k);
    if (it == entries_.end()) {
      const QFont f = reportFont(s);
      it = entries_.emplace(k, Entry{f, QFontMetricsF(f, const_cast<QPaintDevice *>(device_))}).first;
    }
    return it->second;
  }

  const QPaintDevice *device_;
  std::unordered_map<int, Entry> entries_;
};

// Text measured with the metrics of the device the page is painted on, in page units. A
// printer's glyphs are not a 96-dpi screen's glyphs scaled up (hinting, rounding): a line
// measured on the screen can be wider on paper and lose its last words to the box's edge.
// The same texts come back on page after page (labels, names, notes): each distinct text is
// measured and wrapped once per layout.
class Measure {
 public:
  explicit Measure(const QPaintDevice *device)
      : device_(device ? device : screenDevice()), scale_(device_->logicalDpiX() / 96.0), fonts_(device_) {}

  const QFontMetricsF &metrics(const Style &s) { return fonts_.metrics(s); }
  int dpi() const { return device_->logicalDpiX(); }
  double advance(const QString &text, const Style &s) {
    return remembered(advances_, text, styleKey(s),
                      [&] { return metrics(s).horizontalAdvance(text) / scale_; });
  }
  double lineHeight(const Style &s) { return metrics(s).height() / scale_; }

  // Text and the width of its widest line, in page units.
  struct Fit {
    QString text;
    double width = 0;
  };

  // The longest beginning of the text that fits the width: a fixed box prints no more.
  Fit fitted(const QString &text, const Style &s, int width) {
    return remembered(fits_, text, qint64(styleKey(s)) << 32 | width, [&] {
      const QFontMetricsF &fm = metrics(s);
      const double room = width * scale_;
      const double whole = fm.horizontalAdvance(text);
      if (whole <= room) return Fit{text, whole / scale_};
      int lo = 0, hi = static_cast<int>(text.size());
      double fits = 0;
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const double w = fm.horizontalAdvance(text.left(mid));
        if (w <= room) {
          lo = mid;
          fits = w;
        } else {
          hi = mid - 1;
        }
      }
      return Fit{text.left(lo), fits / scale_};
    });
  }

  // The lines of a memo wrapped at the box's width, as many as fit its height.
  Fit wrappedLines(const QString &text, const Style &s, int width, int height) {
    if (text.isEmpty()) return {};
    return remembered(wraps_, text, qint64(styleKey(s)) << 40 | qint64(width) << 20 | height,
                      [&] { return wrap(text, s, width, height); });
  }

 private:
  using Key = std::pair<QString, qint64>;
  template <typename T, typename Make>
  static T remembered(QHash<Key, T> &cache, const QString &text, qint64 shape, Make make) {
    const Key k{text, shape};
    auto it = cache.constFind(k);
    if (it != cache.constEnd()) return *it;
    const T value = make();
    cache.insert(k, value);
    return value;
  }

  Fit wrap(const QString &text, const Style &s, int width, int height) {
    QStringList lines;
    double widest = 0;
    const QFont &font = fonts_.font(s);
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
        widest = std::max(widest, line.naturalTextWidth());
      }
      layout.endLayout();
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return {lines.join('\n'), widest / scale_};
  }

  const QPaintDevice *device_;
  double scale_;
  FontCache fonts_;
  QHash<Key, double> advances_;
  QHash<Key, Fit> fits_;
  QHash<Key, Fit> wraps_;
};

// The printable area of the device's page in page units, and how those are drawn on it. Only
// a printer or PDF writer has a page of its own; anything else gets the template's A4 page.
struct PageArea {
  int height = ReportTemplate::kPageHeight;
  double scale = 1.0;
};

PageArea pageAreaOf(const QPaintDevice *device) {
  const auto *paged = dynamic_cast<const QPagedPaintDevice *>(device);
  if (!paged) return {};
  const QRectF mm = paged->pageLayout().paintRect(QPageLayout::Millimeter);
  const double width = mm.width() / 25.4 * 96, height = mm.height() / 25.4 * 96;
  PageArea area;
  if (qRound(width) < ReportTemplate::kPageWidth) area.scale = width / ReportTemplate::kPageWidth;
  area.height = std::max(1, qRound(height / area.scale));
  return area;
}

QString fieldText(storage::DataSet *ds, const QString &field) {
  if (!ds || !ds->isActive() || ds->isEmpty()) return {};
  return displayText(*ds, field);
}

PageItem textItem(const QRect &rect, const QString &text, const Element &e, double width, int dpi) {
  PageItem item;
  item.kind = PageItem::Text;
  item.rect = rect;
  item.text = text;
  item.textWidth = width;
  item.measuredAtDpi = dpi;
  item.style = e.style;
  item.align = e.width > 0 ? e.align : Align::Left;
  item.fixedBox = e.width > 0;
  return item;
}

class Layouter {
 public:
  Layouter(ReportTemplate &t, QDateTime producedAt, const QPaintDevice *device)
      : t_(t), producedAt_(std::move(producedAt)), measure_(device), area_(pageAreaOf(device)) {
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

  int footerTop() const { return area_.height - (footer_ ? footer_->height : 0); }

  void startPage() {
    page_ = Page{};
    page_.scale = area_.scale;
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
    if (band.topRule) rule(y_);
    if (mayBreak && y_ + band.height > footerTop()) {
      placeAcrossPages(band, ds, empty);
      return;
    }
    for (const Element &e : band.elements) emitElement(e, ds, empty);
    y_ += band.height;
  }

  void rule(int y) {
    PageItem rule;
    rule.kind = PageItem::Rule;
    rule.rect = QRect(0, y, ReportTemplate::kPageWidth, 1);
    page_.items.push_back(std::move(rule));
  }

  // A band taller than a whole page's room, as a box sized for an A4 portrait page is on
  // landscape or smaller paper. Its elements go down the page in order; one that would reach
  // past the footer's top goes on the next page with those below it, and a memo's lines are
  // shared out between the pages. A memo holds the lines its whole box holds, as on the page
  // it was made for; only the empty rest of a box is left out.
  void placeAcrossPages(const Band &band, storage::DataSet *ds, bool empty) {
    std::vector<const Element *> order;
    for (const Element &e : band.elements) order.push_back(&e);
    std::stable_sort(order.begin(), order.end(),
                     [](const Element *a, const Element *b) { return a->y < b->y; });
    int origin = y_;  // where the band's top edge lies, reckoned on the current page
    for (const Element *e : order) {
      if (e->kind == ElementKind::Memo) {
        origin = placeMemoAcrossPages(*e, ds, empty, origin);
        continue;
      }
      const int top = origin + e->y;
      if (top + elementHeight(*e) > footerTop() && top > contentTop_) {
        newPage();
        origin = y_ - e->y;
      }
      y_ = origin;
      emitElement(*e, ds, empty);
    }
    y_ = std::min(origin + band.height, footerTop());
  }

  int elementHeight(const Element &e) {
    if (e.kind == ElementKind::Picture) return e.height;
    return static_cast<int>(std::ceil(measure_.lineHeight(e.style)));
  }

  // Places a memo box whose top lies at origin + e.y, continuing its lines on as many pages
  // as they need; returns the origin that puts the box's bottom edge where it ended.
  int placeMemoAcrossPages(const Element &e, storage::DataSet *ds, bool empty, int origin) {
    const QString value = empty ? QString() : fieldText(ds, e.field);
    const Measure::Fit fit = measure_.wrappedLines(value, e.style, e.width, e.height);
    const QStringList lines = fit.text.isEmpty() ? QStringList() : fit.text.split(QLatin1Char('\n'));
    const double lineHeight = measure_.lineHeight(e.style);
    const auto memoItem = [&](int top, int height, qsizetype from, qsizetype count) {
      page_.items.push_back(textItem(QRect(e.x, top, e.width, height), lines.mid(from, count).join('\n'), e,
                                     fit.width, measure_.dpi()));
    };
    int top = origin + e.y;
    int height = e.height;  // of the box still to place
    qsizetype next = 0;     // the first line not yet placed
    bool first = true;
    for (;;) {
      const int room = footerTop() - top;
      if (height <= room) {
        if (first || next < lines.size()) memoItem(top, height, next, lines.size() - next);
        break;
      }
      int fits = static_cast<int>(room / lineHeight);
      if (fits <= 0 && top > contentTop_) {  // not a line's room left: the box starts on the next page
        newPage();
        top = y_;
        continue;
      }
      fits = std::max(fits, 1);
      if (first || next < lines.size()) memoItem(top, room, next, fits);
      first = false;
      next = std::min(lines.size(), next + fits);
      if (next >= lines.size()) {
        // Every line is placed; what follows the box keeps its place below it.
        height -= room;
        top += room;
        break;
      }
      height = std::max(height - room, static_cast<int>(std::ceil((lines.size() - next) * lineHeight)));
      newPage();
      top = y_;
    }
    return top + height - (e.y + e.height);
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
        const Measure::Fit lines = measure_.wrappedLines(value, e.style, e.width, e.height);
        page_.items.push_back(
            textItem(QRect(e.x, top, e.width, e.height), lines.text, e, lines.width, measure_.dpi()));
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
      const Measure::Fit fit = measure_.fitted(value, e.style, e.width);
      page_.items.push_back(textItem(QRect(e.x, top, e.width, h), fit.text, e, fit.width, measure_.dpi()));
    } else {
      const double advance = measure_.advance(value, e.style);
      const int w = static_cast<int>(std::ceil(advance));
      page_.items.push_back(textItem(QRect(e.x, top, w, h), value, e, advance, measure_.dpi()));
    }
  }

  ReportTemplate &t_;
  QDateTime producedAt_;
  Measure measure_;
  PageArea area_;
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

// Paints laid-out pages. The texts were cut and wrapped with the device's metrics when they
// were laid out, so each line is drawn at its place as it stands; only an item laid out for
// another device is measured again (and a line wider than its fixed box clipped to it).
class PagePainter {
 public:
  explicit PagePainter(QPainter &painter)
      : painter_(painter),
        dpi_(painter.device()->logicalDpiX()),
        scale_(dpi_ / 96.0),
        fonts_(painter.device()) {}

  void paint(const Page &page) {
    fontKey_ = -1;
    // A page shrunk to fit narrower paper: texts were measured at the device's resolution,
    // so drawing them all smaller keeps every line in its box.
    const bool shrunk = page.scale != 1.0;
    if (shrunk) {
      painter_.save();
      painter_.scale(page.scale, page.scale);
    }
    for (const PageItem &item : page.items) {
      const QRectF r(item.rect.x() * scale_, item.rect.y() * scale_, item.rect.width() * scale_,
                     item.rect.height() * scale_);
      switch (item.kind) {
        case PageItem::Rule:
          painter_.setPen(QPen(Qt::black, scale_));
          painter_.drawLine(r.topLeft(), r.topRight());
          break;
        case PageItem::Picture:
          painter_.drawImage(r, item.image);
          break;
        case PageItem::Text:
          if (!item.text.isEmpty()) paintText(item, r);
          break;
      }
    }
    if (shrunk) painter_.restore();
  }

 private:
  void paintText(const PageItem &item, const QRectF &r) {
    const int key = styleKey(item.style);
    if (key != fontKey_) {
      painter_.setFont(fonts_.font(item.style));
      fontKey_ = key;
    }
    painter_.setPen(Qt::black);
    const QFontMetricsF &fm = fonts_.metrics(item.style);
    const double lh = fm.height();
    const bool measured = item.measuredAtDpi == dpi_ && item.textWidth >= 0;
    const bool oneLine = !item.text.contains(QLatin1Char('\n'));
    const QStringList lines = oneLine ? QStringList{item.text} : item.text.split(QLatin1Char('\n'));
    // Whether any line may be wider than a fixed box: not when it was measured for this device.
    const bool mayOverflow = item.fixedBox && !(measured && item.textWidth * scale_ <= r.width() + 0.01);
    double y = r.top();
    for (const QString &line : lines) {
      double w = 0;
      if (item.align != Align::Left || mayOverflow)
        w = measured && oneLine ? item.textWidth * scale_ : advance(line, item.style, fm);
      double x = r.left();
      if (item.align == Align::Center)
        x += (r.width() - w) / 2;
      else if (item.align == Align::Right)
        x += r.width() - w;
      const bool clip = mayOverflow && w > r.width();
      if (clip) {
        painter_.save();
        painter_.setClipRect(QRectF(r.left(), y, r.width(), lh));
        x = r.left();
      }
      painter_.drawText(QPointF(x, y + fm.ascent()), line);
      if (clip) painter_.restore();
      y += lh;
    }
  }

  double advance(const QString &line, const Style &s, const QFontMetricsF &fm) {
    const std::pair<QString, int> k{line, styleKey(s)};
    auto it = advances_.constFind(k);
    if (it == advances_.constEnd()) it = advances_.insert(k, fm.horizontalAdvance(line));
    return *it;
  }

  QPainter &painter_;
  int dpi_;
  double scale_;
  FontCache fonts_;
  int fontKey_ = -1;
  QHash<std::pair<QString, int>, double> advances_;
};

// Qt's PDF engine (also behind the printer) compresses every finished page through two
// ten-megabyte buffers and frees them again. glibc, once it has seen such a block, takes them
// from its heap and gives the heap's free top back to the system when it exceeds twice their
// size, which the two freed buffers just reach: the heap shrinks and grows by some twenty
// megabytes at nearly every page, and where returning and refetching memory is dear (a virtual
// machine's page tables) that is most of the time of a long report. Nothing of ours allocates
// that much by the page. From the first painting on, both thresholds stand where glibc's own
// adjustment tops out (once set, it adjusts them no more): blocks below 32 MB come from the
// heap and up to 64 MB stay free at its top, so the buffers are reused page after page.
void keepPageBuffersInHeap() {
#ifdef __GLIBC__
  [[maybe_unused]] static const bool set = [] {
    constexpr int kMapThreshold = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * kMapThreshold);
    return true;
  }();
#endif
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
  PagePainter(painter).paint(page);
}

bool ReportTemplate::paint(QPagedPaintDevice &device, const std::vector<Page> &pages) {
  keepPageBuffersInHeap();
  QPainter painter;
  if (!painter.begin(&device)) return false;
  PagePainter pagePainter(painter);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !device.newPage()) return false;
    pagePainter.paint(pages[i]);
  }
  return painter.end();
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

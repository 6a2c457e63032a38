/*
 * Lays the guide out as two Qt text documents on a PDF writer at 300 dpi, paints them into memory
 * and then writes the file in one go. The body takes the Markdown first. Its headings are then
 * styled and its pictures sized. Any heading or picture that would straddle a page break is then
 * pushed to a new page, and only after that are page numbers read from it. The contents document
 * is written twice: first with placeholder numbers to count its own pages, then with the body
 * pages offset by that count. Both documents are then painted page by page, with a footer number
 * from page 2 on.
 */
#include "guide_pdf.h"

#include "platform/report/report.h"
#include "platform/shell/whole_file.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace helpdoc {

namespace {

// Body text size in points; headings, the title and the contents use their own sizes.
constexpr int kBodyPoints = 10;
constexpr double kFooterPoints = 24;  // room under the text for the page number
const QColor kHeadingColour(0x1f, 0x3b, 0x5c);

QFont guideFont(int points, bool bold = false, bool italic = false) {
  return report::reportFont(report::Style{points, bold, italic});
}

// The page geometry in device pixels of the writer.
struct Geometry {
  // Pixels per inch of the writer, set to 300 in writeGuidePdf.
  double dpi = 0;
  QSizeF text;  // the area the text flows in
  double footer = 0;

  // Points are 1/72 inch: at 300 dpi, 24 points is 24 × 300 / 72 = 100 pixels.
  double points(double pt) const { return pt * dpi / 72.0; }
};

Geometry geometryOf(const QPdfWriter &writer) {
  Geometry g;
  g.dpi = writer.resolution();
  g.footer = g.points(kFooterPoints);
  // The writer's size already excludes the page margins; the footer strip is taken off the bottom
  // as well, so text never runs into the page number.
  g.text = QSizeF(writer.width(), writer.height() - g.footer);
  return g;
}

void prepare(QTextDocument &doc, QPdfWriter &writer, const Geometry &g) {
  // Laying out on the writer makes fonts and sizes follow its resolution, so the page breaks
  // computed here match what is painted.
  doc.documentLayout()->setPaintDevice(&writer);
  doc.setDefaultFont(guideFont(kBodyPoints));
  doc.setDocumentMargin(0);
  // Each layout page is exactly the text area, so pageCount and every page break follow it.
  doc.setPageSize(g.text);
}

void setHeadingFormat(QTextBlock block, bool firstBlock, const Geometry &g) {
  const int level = block.blockFormat().headingLevel();
  QTextCursor c(block);
  QTextBlockFormat bf = block.blockFormat();
  // Chapters start flush at the page top; sections and lower levels get 10 points above them.
  bf.setTopMargin(g.points(level == 1 ? 0 : 10));
  bf.setBottomMargin(g.points(level == 1 ? 8 : 4));
  // Every chapter starts a new page except one that is the document's first block, which would
  // otherwise leave an empty first page.
  bf.setPageBreakPolicy(level == 1 && !firstBlock ? QTextFormat::PageBreak_AlwaysBefore
                                                  : QTextFormat::PageBreak_Auto);
  c.setBlockFormat(bf);
  QTextCharFormat cf;
  // 18, 13 and 11 points for level 1, level 2 and any deeper level.
  cf.setFont(guideFont(level == 1 ? 18 : level == 2 ? 13 : 11, true));
  cf.setForeground(kHeadingColour);
  // The character format is set over the whole block text, replacing the one the Markdown gave it.
  c.movePosition(QTextCursor::StartOfBlock);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.setCharFormat(cf);
}

// Pictures keep their screen size (96 dpi) unless they are wider than the text.
void sizePicture(QTextDocument &doc, const QTextFragment &f, const QMap<QString, QImage> &images,
                 const Geometry &g) {
  QTextImageFormat format = f.charFormat().toImageFormat();
  const QString name = format.name();
  const auto it = images.find(name);
  // A name that is not in the map, or that maps to a null image, stops the whole guide.
  if (it == images.end() || it->isNull()) throw std::runtime_error("no picture named " + name.toStdString());
  // Registered under its own name, so the layout finds the picture by the URL that the Markdown
  // used.
  doc.addResource(QTextDocument::ImageResource, QUrl(name), *it);
  // Image sizes are in screen pixels; the layout scales them to the writer's resolution.
  const double widest = g.text.width() * 96.0 / g.dpi;
  const double scale = std::min(1.0, widest / it->width());
  format.setWidth(it->width() * scale);
  format.setHeight(it->height() * scale);
  QTextCursor c(&doc);
  // Selecting just the fragment's range means that only this picture gets the new size.
  c.setPosition(f.position());
  c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
  c.setCharFormat(format);
}

// Styles the headings and sizes the pictures; returns the headings for the contents.
QList<std::pair<QTextBlock, Heading>> style(QTextDocument &doc, const QMap<QString, QImage> &images,
                                            const Geometry &g) {
  QList<std::pair<QTextBlock, Heading>> headings;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level > 0) {
      // Only the document's first block is spared the chapter page break.
      setHeadingFormat(b, b == doc.begin(), g);
      // Levels 3 and deeper are styled but left out of the contents; the page stays 0 until
      // writeGuidePdf fills it in.
      if (level <= 2) headings.append({b, Heading{level, b.text(), 0}});
    }
    // Fragments are gathered first and resized afterwards, so the block is not iterated while its
    // formats change.
    QList<QTextFragment> pictures;
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) pictures.append(it.fragment());
    for (const QTextFragment &f : pictures) sizePicture(doc, f, images, g);
  }
  return headings;
}

bool holdsPicture(const QTextBlock &b) {
  for (auto it = b.begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().isImageFormat()) return true;
  return false;
}

// The layout breaks pages between lines only, so a picture would be cut in two and a heading
// or a picture could be parted from the line after it: such a block starts a new page.
void keepTogether(QTextDocument &doc) {
  QAbstractTextDocumentLayout &layout = *doc.documentLayout();
  const double page = doc.pageSize().height();
  const auto pageAt = [page](double y) { return int(std::floor(y / page)); };
  bool moved = true;
  while (moved) {
    moved = false;
    // Each pass stops at the first block it moves, because that break shifts every block after it.
    // The outer loop ends because a moved block now breaks before and is skipped on later passes.
    for (QTextBlock b = doc.begin(); b.isValid() && !moved; b = b.next()) {
      if (b.blockFormat().headingLevel() == 0 && !holdsPicture(b)) continue;
      if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
      const QRectF r = layout.blockBoundingRect(b);
      // The -1 keeps a block that ends exactly on a page edge on the page above: with pages 1000
      // high, a bottom of 2000 becomes 1999, which is page 1.
      double end = r.bottom() - 1;
      // With a next block, the span reaches the bottom of that block's first line, so a heading or
      // picture is never left at a page foot with its following line on the next page.
      if (const QTextBlock next = b.next(); next.isValid() && next.layout()->lineCount() > 0)
        end = layout.blockBoundingRect(next).top() + next.layout()->lineAt(0).rect().bottom() - 1;
      if (pageAt(r.top()) == pageAt(end)) continue;
      QTextBlockFormat f = b.blockFormat();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(b).setBlockFormat(f);
      moved = true;
    }
  }
}

int pageOf(QTextDocument &doc, const QTextBlock &block) {
  const QRectF r = doc.documentLayout()->blockBoundingRect(block);
  // With pages 1000 high, a block whose top is 2000 lies on page floor(2001 / 1000) + 1 = 3 of the
  // document.
  return int(std::floor((r.top() + 1) / doc.pageSize().height())) + 1;
}

// The title and the table of contents; the page numbers are filled in by a second pass once
// the number of these pages is known.
void writeContents(QTextDocument &toc, const QString &title, const QList<Heading> &headings,
                   const Geometry &g) {
  toc.clear();
  QTextCursor c(&toc);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  // The title sits 140 points down the first page, and the subtitle 10 points under it.
  centred.setTopMargin(g.points(140));
  QTextCharFormat big;
  big.setFont(guideFont(28, true));
  big.setForeground(kHeadingColour);
  c.setBlockFormat(centred);
  c.insertText(title, big);
  QTextBlockFormat under = centred;
  under.setTopMargin(g.points(10));
  c.insertBlock(under);
  QTextCharFormat sub;
  sub.setFont(guideFont(14, false, true));
  c.insertText(QStringLiteral("Felhasználói leírás"), sub);

  QTextBlockFormat contents;
  // The contents begin on the page after the title.
  contents.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  contents.setBottomMargin(g.points(12));
  QTextCharFormat contentsFont;
  contentsFont.setFont(guideFont(18, true));
  contentsFont.setForeground(kHeadingColour);
  c.insertBlock(contents);
  c.insertText(QStringLiteral("Tartalom"), contentsFont);

  QTextTableFormat tf;
  tf.setBorder(0);
  tf.setCellPadding(g.points(0.5));
  tf.setCellSpacing(0);
  tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  // The heading text gets 90% of the width and its page number 10%.
  tf.setColumnWidthConstraints(
      {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
  QTextTable *table = c.insertTable(int(headings.size()), 2, tf);
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  for (int i = 0; i < headings.size(); ++i) {
    const Heading &h = headings[i];
    QTextCharFormat cf;
    cf.setFont(guideFont(h.level == 1 ? 11 : 10, h.level == 1));
    QTextCursor left = table->cellAt(i, 0).firstCursorPosition();
    QTextBlockFormat indent;
    indent.setLeftMargin(g.points(h.level == 1 ? 0 : 16));
    if (h.level == 1 && i > 0) indent.setTopMargin(g.points(4));
    left.setBlockFormat(indent);
    left.insertText(h.text, cf);
    QTextCursor number = table->cellAt(i, 1).firstCursorPosition();
    // The number cell gets the same top margin as its heading, so the two stay on one line.
    right.setTopMargin(indent.topMargin());
    number.setBlockFormat(right);
    // Before the pages are known, 000 takes up the room of a three-digit number, so the second
    // pass lays out the same lines.
    number.insertText(h.page > 0 ? QString::number(h.page) : QStringLiteral("000"), cf);
  }
}

void paintPage(QPainter &p, QTextDocument &doc, int index) {
  const QSizeF page = doc.pageSize();
  p.save();
  // Page index i is a horizontal slice of the document's one tall layout; for example, index 1
  // covers y from one page height to two.
  const QRectF clip(0, index * page.height(), page.width(), page.height());
  // Shifting up by the slice's top draws it at the top of the current PDF page, and the clip keeps
  // the lines of the neighbouring pages off it.
  p.translate(0, -clip.top());
  p.setClipRect(clip);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = clip;
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

void paintFooter(QPainter &p, const Geometry &g, int pageNumber) {
  p.save();
  p.setFont(guideFont(9));
  p.setPen(Qt::darkGray);
  // The strip below the text area that geometryOf reserved.
  const QRectF foot(0, g.text.height(), g.text.width(), g.footer);
  p.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("– %1 –").arg(pageNumber));
  p.restore();
}

}  // namespace

GuideLayout writeGuidePdf(const QString &title, const QString &markdown, const QMap<QString, QImage> &images,
                          const QString &pdfPath) {
  // Made in memory and written whole: the writer reports no failed write of a file, and a
  // guide cut short must fail the build rather than be taken as made.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QPdfWriter writer(&bytes);
  // Geometry converts points against this resolution, and screenshots are drawn at it.
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 16, 20, 12),
                                   QPageLayout::Millimeter));
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Tarkolin"));
  const Geometry g = geometryOf(writer);

  QTextDocument body;
  // Prepared before setMarkdown, so the Markdown is laid out on the writer's device with the
  // default font.
  prepare(body, writer, g);
  body.setMarkdown(markdown);
  const auto found = style(body, images, g);
  // Must follow style, because heading margins and picture sizes change where the blocks fall.
  keepTogether(body);

  QTextDocument toc;
  prepare(toc, writer, g);
  QList<Heading> headings;
  for (const auto &[block, h] : found) headings.append(h);
  writeContents(toc, title, headings, g);
  // The first pass, with placeholder numbers, gives the number of pages before the body.
  const int front = toc.pageCount();
  // For example, with 2 front pages, a heading on body page 1 is on PDF page 3.
  for (int i = 0; i < headings.size(); ++i) headings[i].page = front + pageOf(body, found[i].first);
  writeContents(toc, title, headings, g);
  // Had the real numbers changed the contents' length, every listed page would be off by the
  // difference.
  if (toc.pageCount() != front) throw std::runtime_error("the table of contents changed its length");

  QPainter p;
  if (!p.begin(&writer)) throw std::runtime_error("cannot write " + pdfPath.toStdString());
  // Screenshots would blur as JPEG.
  p.setRenderHint(QPainter::LosslessImageRendering);
  int number = 0;
  for (QTextDocument *doc : {&toc, &body}) {
    for (int i = 0; i < doc->pageCount(); ++i) {
      // The painter already stands on the first page; each later page needs a new one.
      if (number > 0) writer.newPage();
      ++number;
      paintPage(p, *doc, i);
      // The title page, number 1, carries no footer.
      if (number > 1) paintFooter(p, g, number);
    }
  }
  if (!p.end()) throw std::runtime_error("cannot write " + pdfPath.toStdString());
  // writeWholeFile returns an error number for strerror, and 0 when the file was written.
  if (const int error = shell::writeWholeFile(pdfPath, bytes.data()))
    throw std::runtime_error("cannot write " + pdfPath.toStdString() + ": " + std::strerror(error));
  // pages counts every page painted, and the headings now carry their final page numbers.
  return {number, headings};
}

}  // namespace helpdoc

/*
 * Checks a window for text that does not fit or is elided and for controls that overlap or stick
 * out of their parent, and dumps a window's control tree to text and pictures. checkWindow builds
 * a Context and walks the visible controls: walk compares each child's geometry with its parent
 * and its later siblings, and walkChild runs the per-kind text check through checkText and then
 * descends into the current tab or stacked page, a scroll area's content, or any container that is
 * not a leaf. Each text check asks the control's style for the rect it paints text in, measures
 * the text with font metrics, and records a fault line in the Context. structureOf and detailsOf
 * give a stable textual dump that writeStructure saves; writePictures saves window images and an
 * index page of thumbnails.
 */
#include "look_check.h"

#include "platform/forms/deferred_icon_style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace look {

namespace {

// State shared by one walk: the window being checked, the name that prefixes every fault, the
// control pairs this program lets overlap, and the fault lines gathered so far.
struct Context {
  const QWidget &window;
  QString name;
  std::span<const Stacked> stacked;
  QStringList faults;

  // Each fault reads "name/control: what", with the control described as by describe().
  void fault(const QWidget &w, const QString &what) {
    faults << QStringLiteral("%1/%2: %3").arg(name, describe(w), what);
  }
  // The control's name, or its class and caption when it has none.
  static QString describe(const QWidget &w) {
    // A named control is reported by its name alone; an unnamed one as its class and painted
    // caption, prefixed "Parent>" when a named, non-window parent exists, e.g. Panel1>QLabel
    // "Name".
    if (!w.objectName().isEmpty()) return w.objectName();
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(&w)) text = l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(&w)) text = b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(&w)) text = g->title();
    QString parent;
    if (w.parentWidget() && !w.parentWidget()->objectName().isEmpty() && !w.parentWidget()->isWindow())
      parent = w.parentWidget()->objectName() + QLatin1Char('>');
    return parent + QString::fromLatin1(w.metaObject()->className()) +
           (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(paintedText(text)));
  }
  // True only when both controls are named and some listed pair for this window names them, in
  // either order; unnamed controls never count as stacked.
  bool stackedOn(const QWidget &a, const QWidget &b) const {
    const QString an = a.objectName(), bn = b.objectName();
    if (an.isEmpty() || bn.isEmpty()) return false;
    return std::any_of(stacked.begin(), stacked.end(), [&](const Stacked &s) {
      return window.objectName() == QLatin1String(s.window) &&
             ((an == QLatin1String(s.first) && bn == QLatin1String(s.second)) ||
              (an == QLatin1String(s.second) && bn == QLatin1String(s.first)));
    });
  }
};

// The height that lines of text need: their line spacing, and room above for the accents
// (below too when the text is centred, as the block moves down by half).
int neededHeight(const QFontMetrics &fm, int lines, Qt::Alignment align) {
  // For two lines with height 16, line spacing 18 and accent rise 3, top alignment needs 16+18+3 =
  // 37 px and centred text needs 16+18+6 = 40 px.
  const int rise = forms::accentRise(fm);
  return fm.height() + (lines - 1) * fm.lineSpacing() + ((align & Qt::AlignVCenter) ? 2 * rise : rise);
}

// Whether lines of text placed in `place` by `align` keep their accents and descenders
// inside `bound`, the part of the control that is painted and not a frame.
bool fitsVertically(const QFontMetrics &fm, int lines, Qt::Alignment align, const QRect &place,
                    const QRect &bound) {
  // The block is placed as Qt aligns it; its accents must stay at or below bound's top and its
  // last pixel row at or above bound's bottom. E.g. place and bound both 0..19 high, block 16,
  // centred: top 2, so a rise of 3 reaches row -1 and fails.
  const int block = fm.height() + (lines - 1) * fm.lineSpacing();
  int top = place.top();
  if (align & Qt::AlignVCenter)
    top += (place.height() - block) / 2;
  else if (align & Qt::AlignBottom)
    top += place.height() - block;
  return top - forms::accentRise(fm) >= bound.top() && top + block - 1 <= bound.bottom();
}

// Width of the widest newline-separated line; empty text gives 0.
int widestLine(const QFontMetrics &fm, const QString &text) {
  int w = 0;
  for (const QString &line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

QString sizeText(int w, int h) {
  return QStringLiteral("%1x%2 px").arg(w).arg(h);
}

// A fault when the text is wider than its room or does not fit its height (see fitsVertically).
void checkFits(Context &c, const QWidget &w, const QString &text, QSize needed, QSize has, bool fitsHeight) {
  // Width is judged by numbers, height only by the caller's flag; needed.height() only appears in
  // the message.
  if (needed.width() <= has.width() && fitsHeight) return;
  c.fault(w, QStringLiteral("text \"%1\" needs %2, has %3")
                 .arg(text, sizeText(needed.width(), needed.height()), sizeText(has.width(), has.height())));
}

// U+2026 is the single-character ellipsis that Qt's eliding inserts.
void checkElided(Context &c, const QWidget &w, const QString &text) {
  if (text.contains(QChar(0x2026))) c.fault(w, QStringLiteral("text \"%1\" is elided").arg(text));
}

void checkLabel(Context &c, const QLabel &l) {
  // Empty labels and labels showing a pixmap have no text to judge.
  if (l.text().isEmpty() || !l.pixmap().isNull()) return;
  const QFontMetrics fm(l.font());
  QRect r = l.contentsRect();
  const int m = l.margin();
  // r is where the label lays its text: the contents less its margin on all four sides.
  r.adjust(m, m, -m, -m);
  // The text is placed in the contents; it may reach out to the label's edge, or towards
  // a frame (which surrounds the contents), keeping a pixel clear of its line.
  const int fw = l.frameWidth();
  // Without a frame the text may reach the label's own edge; with one it must stay a pixel inside
  // the contents.
  const QRect bound = fw > 0 ? l.contentsRect().adjusted(1, 1, -1, -1) : l.rect();
  // Resolves leading/trailing alignment into left/right for the label's direction.
  const Qt::Alignment align = QStyle::visualAlignment(l.layoutDirection(), l.alignment());
  // A framed label keeps half an "x" from its frame on the side it is aligned to.
  if (l.indent() < 0 && fw > 0 && (align & (Qt::AlignLeft | Qt::AlignRight)))
    r.setWidth(r.width() - fm.horizontalAdvance(QLatin1Char('x')) / 2);
  // Same rule QLabel uses: rich text when set, or when AutoText and the text looks like markup.
  const bool rich =
      l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
  if (rich) {
    QTextDocument doc;
    doc.setDefaultFont(l.font());
    doc.setDocumentMargin(0);
    doc.setHtml(l.text());
    // With word wrap the document wraps at the room's width, so its size includes the wrapped
    // lines; otherwise its ideal width is the single-line need.
    if (l.wordWrap()) doc.setTextWidth(r.width());
    const QString plain = doc.toPlainText();
    checkElided(c, l, plain);
    const QSize needed(int(std::ceil(l.wordWrap() ? doc.size().width() : doc.idealWidth())),
                       int(std::ceil(doc.size().height())) + forms::accentRise(fm));
    // Rich text only gets a plain height comparison, with the accent rise added to the document
    // height.
    checkFits(c, l, plain, needed, bound.size(), needed.height() <= bound.height());
    return;
  }
  // Only a label with a buddy treats "&" as a mnemonic, so only then is it stripped from what is
  // measured.
  const QString text = l.buddy() ? paintedText(l.text()) : l.text();
  checkElided(c, l, text);
  int lines = int(text.count(QLatin1Char('\n'))) + 1;
  int width = widestLine(fm, text);
  if (l.wordWrap()) {
    // A word wider than the line would be broken inside.
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > r.width())
        c.fault(l, QStringLiteral("word \"%1\" needs %2 px, the line has %3")
                       .arg(word)
                       .arg(fm.horizontalAdvance(word))
                       .arg(r.width()));
    // Lays the text out wrapped in an unbounded-height box and counts lines from the result:
    // height 52, font height 16, spacing 18 gives (52-16)/18+1 = 3 lines.
    const QRect b = fm.boundingRect(QRect(0, 0, r.width(), 100000), int(align) | Qt::TextWordWrap, text);
    lines = std::max(1, (b.height() - fm.height()) / std::max(1, fm.lineSpacing()) + 1);
    // Width stops counting for wrapped text, since words too wide for the line were flagged above.
    width = 0;
  }
  checkFits(c, l, text, QSize(width, neededHeight(fm, lines, align)), QSize(r.width(), bound.height()),
            fitsVertically(fm, lines, align, r, bound));
}

// The width an icon takes beside a button's text.
int iconWidth(const QAbstractButton &b) {
  // The extra 4 px is the gap left between icon and text.
  return b.icon().isNull() ? 0 : b.iconSize().width() + 4;
}

void checkButton(Context &c, const QAbstractButton &b) {
  // Mnemonic ampersands are dropped before measuring; a button with no caption is skipped.
  const QString text = paintedText(b.text());
  if (text.isEmpty()) return;
  checkElided(c, b, text);
  const QFontMetrics fm(b.font());
  QStyle *style = b.style();
  QRect r;
  // The option is filled as the push button would paint itself, so the style returns the same
  // contents rect it draws into.
  if (auto *push = qobject_cast<const QPushButton *>(&b)) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (push->menu()) opt.features |= QStyleOptionButton::HasMenu;
    r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
    // A menu arrow takes its width out of the room for the text.
    if (push->menu()) r.setWidth(r.width() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, &b));
  } else if (qobject_cast<const QCheckBox *>(&b) || qobject_cast<const QRadioButton *>(&b)) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    // Check boxes and radio buttons give the area beside their indicator.
    r = style->subElementRect(
        qobject_cast<const QCheckBox *>(&b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
        &opt, &b);
  } else if (auto *tool = qobject_cast<const QToolButton *>(&b)) {
    // Icon-only tool buttons show no text; other tool buttons use their rect less the style's
    // frame width.
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    const int fw = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
    r = b.rect().adjusted(fw, fw, -fw, -fw);
    // With text under the icon or text only, the height is not judged, just the widest line
    // against the inset width.
    if (tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon) {
      checkFits(c, b, text, QSize(widestLine(fm, text), 0), r.size(), true);
      return;
    }
  } else {
    r = b.rect();
  }
  // Single-line text plus any icon, centred vertically in r, allowed to reach the button's full
  // rect for accents.
  checkFits(c, b, text, QSize(widestLine(fm, text) + iconWidth(b), neededHeight(fm, 1, Qt::AlignVCenter)),
            r.size(), fitsVertically(fm, 1, Qt::AlignVCenter, r, b.rect()));
}

void checkGroupBox(Context &c, const QGroupBox &g) {
  if (g.title().isEmpty()) return;
  // The option mirrors what QGroupBox paints so SC_GroupBoxLabel matches the drawn title.
  QStyleOptionGroupBox opt;
  opt.initFrom(&g);
  opt.text = g.title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = g.alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (g.isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (g.isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
  // Blanks around a title only pad it.
  const QString text = paintedText(g.title()).trimmed();
  const QFontMetrics fm(g.font());
  checkElided(c, g, text);
  // The title's rect must lie wholly inside the box.
  if (!g.rect().contains(label)) c.fault(g, QStringLiteral("title \"%1\" lies outside its box").arg(text));
  checkFits(c, g, text, QSize(fm.horizontalAdvance(text), neededHeight(fm, 1, Qt::AlignVCenter)),
            label.size(), fitsVertically(fm, 1, Qt::AlignVCenter, label, g.rect()));
  // Children share the box's coordinates with the label rect, so any visible child crossing the
  // title area is reported on that child.
  for (QObject *o : g.children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (w && w->isVisible() && !w->isWindow() && w->geometry().intersects(label))
      c.fault(*w, QStringLiteral("covers the title of its box \"%1\"").arg(text));
  }
}

void checkTabs(Context &c, const QTabBar &bar) {
  const QFontMetrics fm(bar.font());
  for (int i = 0; i < bar.count(); ++i) {
    const QString text = paintedText(bar.tabText(i));
    checkElided(c, bar, text);
    // Each tab's rect must lie inside the bar; its room is its width less the style's horizontal
    // tab padding and any icon with a 4 px gap.
    const QRect r = bar.tabRect(i);
    if (!bar.rect().contains(r)) c.fault(bar, QStringLiteral("tab \"%1\" lies outside the bar").arg(text));
    QStyleOptionTab opt;
    opt.initFrom(&bar);
    opt.shape = bar.shape();
    opt.text = bar.tabText(i);
    const int room = r.width() - bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, &bar) -
                     (bar.tabIcon(i).isNull() ? 0 : bar.iconSize().width() + 4);
    checkFits(c, bar, text, QSize(fm.horizontalAdvance(text), neededHeight(fm, 1, Qt::AlignVCenter)),
              QSize(room, r.height()), fitsVertically(fm, 1, Qt::AlignVCenter, r, r));
  }
}

// The text a style paints for a line edit, between its frame and the edit's own margins
// (two pixels on either side, one above and below), centred on its height.
void checkLineEdit(Context &c, const QWidget &control, const QLineEdit &e) {
  // displayText is what is painted, so a password field is measured by its echo characters.
  const QString text = e.displayText();
  if (text.isEmpty()) return;
  QStyleOptionFrame opt;
  opt.initFrom(&e);
  opt.rect = e.rect();
  opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  // Style contents rect less the edit's own text margins, as QLineEdit computes where it paints.
  const QRect contents =
      e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e).marginsRemoved(e.textMargins());
  const QRect line = contents.adjusted(2, 1, -2, -1);
  const QFontMetrics fm(e.font());
  Qt::Alignment vertical = e.alignment() & Qt::AlignVertical_Mask;
  // Any vertical alignment other than top or bottom is placed centred, as the edit does.
  if (vertical != Qt::AlignTop && vertical != Qt::AlignBottom) vertical = Qt::AlignVCenter;
  checkElided(c, control, text);
  // Width is judged against the inset line, height against the contents; faults go to `control`,
  // which is the combo box when called for an editable one.
  checkFits(c, control, text, QSize(fm.horizontalAdvance(text), neededHeight(fm, 1, Qt::AlignVCenter)),
            line.size(), fitsVertically(fm, 1, vertical, contents, contents));
}

void checkComboBox(Context &c, const QComboBox &b) {
  // An editable combo box paints through its line edit, so only that is checked.
  if (b.isEditable()) {
    if (b.lineEdit()) checkLineEdit(c, b, *b.lineEdit());
    return;
  }
  const QString text = b.currentText();
  if (text.isEmpty()) return;
  QStyleOptionComboBox opt;
  opt.initFrom(&b);
  opt.editable = false;
  opt.frame = b.hasFrame();
  opt.currentText = text;
  opt.currentIcon = b.itemIcon(b.currentIndex());
  opt.iconSize = b.iconSize();
  opt.subControls = QStyle::SC_All;
  // The label is drawn a pixel in from either side of the field, after the icon.
  const QRect field = b.style()
                          ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &b)
                          .adjusted(1, 0, -1, 0);
  const QFontMetrics fm(b.font());
  // An item icon and its 4 px gap come before the label in the field.
  const int icon = opt.currentIcon.isNull() ? 0 : b.iconSize().width() + 4;
  checkElided(c, b, text);
  checkFits(c, b, text, QSize(fm.horizontalAdvance(text) + icon, neededHeight(fm, 1, Qt::AlignVCenter)),
            field.size(), fitsVertically(fm, 1, Qt::AlignVCenter, field, field));
}

// A grid's header: each section's caption in the room its style leaves for the label (less
// the sort arrow where it shows).
void checkHeader(Context &c, const QWidget &view, const QHeaderView &header) {
  // Hidden headers and headers without a model are skipped, as are hidden or zero-width sections
  // and sections with no caption.
  if (!header.isVisible() || !header.model()) return;
  const bool horizontal = header.orientation() == Qt::Horizontal;
  for (int i = 0; i < header.count(); ++i) {
    if (header.isSectionHidden(i) || header.sectionSize(i) == 0) continue;
    const QString text = header.model()->headerData(i, header.orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty()) continue;
    QStyleOptionHeader opt;
    opt.initFrom(&header);
    opt.orientation = header.orientation();
    if (horizontal) opt.state |= QStyle::State_Horizontal;
    opt.section = i;
    opt.text = text;
    // The section's rect in header coordinates, from its position in the viewport.
    opt.rect = horizontal
                   ? QRect(header.sectionViewportPosition(i), 0, header.sectionSize(i), header.height())
                   : QRect(0, header.sectionViewportPosition(i), header.width(), header.sectionSize(i));
    // The order-to-arrow mapping is the one the header paints with, so the style reserves the same
    // arrow room.
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == i)
      opt.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                            : QStyleOptionHeader::SortUp;
    const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &header);
    const QFontMetrics fm(header.font());
    checkElided(c, view, text);
    // Faults are reported against the view, whose name is more telling than the header's.
    if (fm.horizontalAdvance(text) > label.width())
      c.fault(view, QStringLiteral("header \"%1\" needs %2 px, has %3")
                        .arg(text)
                        .arg(fm.horizontalAdvance(text))
                        .arg(label.width()));
  }
}

// The cells in view: each as wide and high as its delegate asks for what it shows (its text,
// icon and margins). A grid's cell is its column less the grid line.
void checkCells(Context &c, const QAbstractItemView &view) {
  // Only the root level's rows and columns are visited; every one is asked for its rect, so the
  // cost grows with the model.
  const QAbstractItemModel *model = view.model();
  if (!model || !view.itemDelegate()) return;
  const QRect seen = view.viewport()->rect();
  const QModelIndex root = view.rootIndex();
  for (int row = 0; row < model->rowCount(root); ++row) {
    for (int column = 0; column < model->columnCount(root); ++column) {
      const QModelIndex index = model->index(row, column, root);
      const QRect rect = view.visualRect(index);
      // Cells with no size, outside the viewport, or with no display text are skipped.
      if (rect.width() <= 0 || rect.height() <= 0 || !seen.intersects(rect)) continue;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      QStyleOptionViewItem opt;
      opt.initFrom(&view);
      opt.font = view.font();
      opt.rect = rect;
      // The delegate's size hint for the cell is what it needs; it fails when wider or higher than
      // the cell's visual rect.
      const QSize needed = view.itemDelegateForIndex(index)->sizeHint(opt, index);
      const QSize has = rect.size();
      checkElided(c, view, text);
      if (needed.width() > has.width() || needed.height() > has.height())
        c.fault(view, QStringLiteral("cell \"%1\" needs %2, has %3")
                          .arg(text, sizeText(needed.width(), needed.height()),
                               sizeText(has.width(), has.height())));
    }
  }
}

void checkItemView(Context &c, const QAbstractItemView &view) {
  // Tables check both headers, trees their one header, other views only their cells.
  if (auto *table = qobject_cast<const QTableView *>(&view)) {
    checkHeader(c, view, *table->horizontalHeader());
    checkHeader(c, view, *table->verticalHeader());
  } else if (auto *tree = qobject_cast<const QTreeView *>(&view)) {
    checkHeader(c, view, *tree->header());
  }
  checkCells(c, view);
}

// Charts elide their titles and axis labels with three dots where they do not fit.
void checkScene(Context &c, const QGraphicsView &view) {
  if (!view.scene()) return;
  for (QGraphicsItem *item : view.scene()->items()) {
    if (!item->isVisible()) continue;
    QString text;
    if (auto *t = qgraphicsitem_cast<QGraphicsTextItem *>(item))
      text = t->toPlainText();
    else if (auto *s = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
      text = s->text();
    // Chart text counts as elided when it ends in three dots or contains the ellipsis character.
    if (text.endsWith(QLatin1String("...")) || text.contains(QChar(0x2026)))
      c.fault(view, QStringLiteral("chart text \"%1\" is elided").arg(text));
  }
}

void checkText(Context &c, const QWidget &w) {
  // The first matching kind wins, so each control gets at most one text check; tab widgets are
  // handled by walkChild instead.
  if (auto *l = qobject_cast<const QLabel *>(&w))
    checkLabel(c, *l);
  else if (auto *b = qobject_cast<const QAbstractButton *>(&w))
    checkButton(c, *b);
  else if (auto *g = qobject_cast<const QGroupBox *>(&w))
    checkGroupBox(c, *g);
  else if (auto *t = qobject_cast<const QTabBar *>(&w))
    checkTabs(c, *t);
  else if (auto *v = qobject_cast<const QGraphicsView *>(&w))
    checkScene(c, *v);
  else if (auto *e = qobject_cast<const QLineEdit *>(&w))
    checkLineEdit(c, *e, *e);
  else if (auto *b = qobject_cast<const QComboBox *>(&w))
    checkComboBox(c, *b);
  else if (auto *i = qobject_cast<const QAbstractItemView *>(&w))
    checkItemView(c, *i);
}

// Controls whose children are their own parts, not controls laid out by the window.
bool isLeaf(const QWidget &w) {
  // Scroll areas other than QScrollArea (item views, text edits, graphics views) are leaves;
  // QScrollArea is descended into by walkChild.
  return qobject_cast<const QAbstractButton *>(&w) || qobject_cast<const QLabel *>(&w) ||
         qobject_cast<const QLineEdit *>(&w) || qobject_cast<const QComboBox *>(&w) ||
         qobject_cast<const QAbstractSpinBox *>(&w) || qobject_cast<const QAbstractSlider *>(&w) ||
         qobject_cast<const QProgressBar *>(&w) || qobject_cast<const QTabBar *>(&w) ||
         qobject_cast<const QMenuBar *>(&w) ||
         (qobject_cast<const QAbstractScrollArea *>(&w) && !qobject_cast<const QScrollArea *>(&w));
}

// Qt's own parts of a control (a scroll area's viewport, a tab widget's page stack).
bool isInternal(const QWidget &w) {
  // Qt names its internal parts with a "qt_" prefix.
  return w.objectName().startsWith(QLatin1String("qt_"));
}

// A dialog's size grip sits in its corner over whatever is laid out there, as on every
// resizable dialog; it hides no text.
bool isCornerGrip(const QWidget &w) {
  // Grips are excused from the overlap check on either side of a pair.
  return qobject_cast<const QSizeGrip *>(&w);
}

// Direct children only, visible, not top-level windows and not Qt's internal parts.
QList<QWidget *> visibleControls(const QWidget &parent) {
  QList<QWidget *> out;
  for (QObject *o : parent.children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (w && !w->isWindow() && w->isVisible() && !isInternal(*w)) out << w;
  }
  return out;
}

void walk(Context &c, const QWidget &parent);

void walkChild(Context &c, const QWidget &w) {
  checkText(c, w);
  if (auto *tabs = qobject_cast<const QTabWidget *>(&w)) {
    checkTabs(c, *tabs->tabBar());
    // Only the current tab page is walked; other pages are hidden.
    if (QWidget *page = tabs->currentWidget()) walk(c, *page);
    return;
  }
  if (auto *stack = qobject_cast<const QStackedWidget *>(&w)) {
    if (QWidget *page = stack->currentWidget()) walk(c, *page);
    return;
  }
  if (auto *area = qobject_cast<const QScrollArea *>(&w)) {
    // The scrolled content may be larger than the area: that is what the scroll bars are for.
    if (QWidget *content = area->widget(); content && content->isVisible()) {
      checkText(c, *content);
      walk(c, *content);
    }
    return;
  }
  // Leaves are not descended into, so their own parts are never reported.
  if (!isLeaf(w)) walk(c, w);
}

void walk(Context &c, const QWidget &parent) {
  const QList<QWidget *> controls = visibleControls(parent);
  const QRect inside = parent.rect();
  // Each pair of siblings is compared once, with the fault recorded on the earlier one in child
  // order.
  for (int i = 0; i < controls.size(); ++i) {
    const QWidget &w = *controls[i];
    const QRect g = w.geometry();
    // Any part of the child outside the parent's rect is a fault, not just the whole child.
    if (!inside.contains(g))
      c.fault(w, QStringLiteral("lies partly outside its parent (%1,%2 %3 in %4)")
                     .arg(g.x())
                     .arg(g.y())
                     .arg(sizeText(g.width(), g.height()), sizeText(inside.width(), inside.height())));
    for (int j = i + 1; j < controls.size(); ++j) {
      const QWidget &other = *controls[j];
      const QRect both = g.intersected(other.geometry());
      // Touching rects give an empty intersection and pass; listed stacked pairs and size grips
      // are allowed to overlap.
      if (both.isEmpty() || c.stackedOn(w, other) || isCornerGrip(w) || isCornerGrip(other)) continue;
      c.fault(w, QStringLiteral("overlaps %1 by %2")
                     .arg(Context::describe(other), sizeText(both.width(), both.height())));
    }
    // Descends after the sibling checks, so faults appear parent level first.
    walkChild(c, w);
  }
}

QString rectText(const QRect &r) {
  // Formats as "x,y wxh".
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A control's object name, or its class in angle brackets when it has none.
QString nodeName(const QWidget &w) {
  if (!w.objectName().isEmpty()) return w.objectName();
  return QStringLiteral("<%1>").arg(QString::fromLatin1(w.metaObject()->className()));
}

QString quoted(const QString &text) {
  QString t = text;
  // Backslashes are escaped before newlines, so the backslash added for "\n" is not doubled.
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

// What a control shows and keeps beyond its frame.
QStringList detailsOf(const QWidget &w) {
  QStringList d;
  // isVisibleTo the window keeps the dump the same whether or not the window is currently shown.
  if (!w.isVisibleTo(w.window())) d << QStringLiteral("hidden");
  if (!w.isEnabled()) d << QStringLiteral("disabled");
  // Windows always get a title entry, even an empty one; other controls only when they have one.
  if (w.isWindow() || !w.windowTitle().isEmpty()) d << QStringLiteral("title=") + quoted(w.windowTitle());
  if (!w.toolTip().isEmpty()) d << QStringLiteral("hint=") + quoted(w.toolTip());
  if (!w.statusTip().isEmpty()) d << QStringLiteral("status=") + quoted(w.statusTip());
  if (!w.accessibleName().isEmpty()) d << QStringLiteral("accessible=") + quoted(w.accessibleName());
  // The focus policy is written as its numeric value.
  d << QStringLiteral("focus=%1").arg(int(w.focusPolicy()));
  if (const auto *l = qobject_cast<const QLabel *>(&w)) d << QStringLiteral("text=") + quoted(l->text());
  if (const auto *b = qobject_cast<const QAbstractButton *>(&w)) {
    d << QStringLiteral("text=") + quoted(b->text());
    if (b->isCheckable()) d << QStringLiteral("checked=%1").arg(b->isChecked());
  }
  if (const auto *e = qobject_cast<const QLineEdit *>(&w))
    d << QStringLiteral("text=") + quoted(e->text()) << QStringLiteral("max=%1").arg(e->maxLength())
      << QStringLiteral("mask=") + quoted(e->inputMask())
      << QStringLiteral("readonly=%1").arg(e->isReadOnly());
  if (const auto *g = qobject_cast<const QGroupBox *>(&w)) d << QStringLiteral("title=") + quoted(g->title());
  if (const auto *c = qobject_cast<const QComboBox *>(&w)) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    d << QStringLiteral("items=") + quoted(items.join(QLatin1Char('|')))
      << QStringLiteral("current=%1").arg(c->currentIndex());
  }
  if (const auto *t = qobject_cast<const QTabWidget *>(&w)) {
    QStringList pages;
    for (int i = 0; i < t->count(); ++i) pages << t->tabText(i);
    d << QStringLiteral("pages=") + quoted(pages.join(QLatin1Char('|')));
  }
  if (const auto *v = qobject_cast<const QAbstractItemView *>(&w); v && v->model()) {
    const QAbstractItemModel *m = v->model();
    QStringList heads;
    for (int c = 0; c < m->columnCount(); ++c) {
      QString head = m->headerData(c, Qt::Horizontal).toString();
      if (const auto *table = qobject_cast<const QTableView *>(v))
        head += QStringLiteral("@%1").arg(table->columnWidth(c));
      heads << head;
    }
    d << QStringLiteral("columns=") + quoted(heads.join(QLatin1Char('|')))
      << QStringLiteral("rows=%1").arg(m->rowCount());
  }
  if (const auto *text = qobject_cast<const QTextEdit *>(&w))
    d << QStringLiteral("text=") + quoted(text->toPlainText())
      << QStringLiteral("readonly=%1").arg(text->isReadOnly());
  if (const auto *text = qobject_cast<const QPlainTextEdit *>(&w))
    d << QStringLiteral("text=") + quoted(text->toPlainText());
  if (const auto *bar = qobject_cast<const QProgressBar *>(&w))
    d << QStringLiteral("range=%1..%2 value=%3").arg(bar->minimum()).arg(bar->maximum()).arg(bar->value());
  if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&w))
    d << QStringLiteral("text=") + quoted(spin->text());
  return d;
}

void describeTree(const QWidget &w, const QString &path, QStringList &lines) {
  // One line per control: path, class, geometry and details, hidden controls included.
  lines << QStringLiteral("%1 %2 %3 %4")
               .arg(path, QString::fromLatin1(w.metaObject()->className()), rectText(w.geometry()),
                    detailsOf(w).join(QLatin1Char(' ')));
  // Children in a stable order: a refactoring may make them in another order.
  QList<const QWidget *> children;
  for (const QObject *o : w.children())
    if (const auto *c = qobject_cast<const QWidget *>(o); c && !c->isWindow()) children << c;
  // Children are sorted by name, class, then position and size, so the dump does not depend on
  // creation order.
  const auto key = [](const QWidget *c) {
    return std::make_tuple(c->objectName(), QString::fromLatin1(c->metaObject()->className()), c->y(), c->x(),
                           c->width(), c->height());
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](const QWidget *a, const QWidget *b) { return key(a) < key(b); });
  // Paths grow by one segment per level, each from nodeName.
  for (const QWidget *c : children) describeTree(*c, path + QLatin1Char('/') + nodeName(*c), lines);
}

}  // namespace

QString paintedText(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An "&" before another character is dropped and that character kept, so "Sa&ve" gives "Save"
    // and "&&" gives "&"; a trailing lone "&" stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QStringList checkWindow(const QWidget &window, const QString &name, std::span<const Stacked> stacked) {
  // An empty returned list means no fault was found.
  Context c{window, name, stacked, {}};
  walk(c, window);
  return c.faults;
}

QString checkFrame(const QWidget &window, const QString &name) {
  // The window's size grows by a border on each side and the title bar plus a bottom border before
  // comparing with kScreen; it fits when both sides fit.
  const QSize frame = window.size() + QSize(2 * kBorder, kTitleBar + kBorder);
  if (frame.width() <= kScreen.width() && frame.height() <= kScreen.height()) return {};
  return QStringLiteral("%1: its frame of %2 does not fit a screen of %3")
      .arg(name, sizeText(frame.width(), frame.height()), sizeText(kScreen.width(), kScreen.height()));
}

bool writePictures(const QString &folder, const std::vector<Picture> &pictures) {
  // Each picture is saved as name.png; the first failed save stops and returns false.
  if (!QDir().mkpath(folder)) return false;
  for (const Picture &picture : pictures)
    if (!picture.image.save(QDir(folder).filePath(picture.name + QStringLiteral(".png")))) return false;
  // One page of thumbnails in the order the windows were opened, each captioned with its
  // name and, below, its title (on two lines where it is long).
  const QSize cell(240, 220);
  const int line = QFontMetrics(QFont()).lineSpacing();
  const int caption = 3 * line;
  const int columns = 10;
  // Rows round up with at least one, so no pictures still give a blank page: 23 pictures give
  // (23+9)/10 = 3 rows, a 2400x660 page.
  const int rows = std::max<int>(1, (int(pictures.size()) + columns - 1) / columns);
  QImage page(columns * cell.width(), rows * cell.height(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setPen(Qt::black);
  for (int i = 0; i < int(pictures.size()); ++i) {
    const Picture &picture = pictures[std::size_t(i)];
    const QRect box(QPoint((i % columns) * cell.width(), (i / columns) * cell.height()), cell);
    // Room for the thumbnail is the cell less 4 px all round and the caption's three lines at the
    // bottom.
    const QRect room = box.adjusted(4, 4, -4, -4 - caption);
    const QImage thumb = picture.image.scaled(room.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The scaled thumbnail keeps its aspect ratio, centred across and aligned to the top of its
    // room.
    p.drawImage(room.topLeft() + QPoint((room.width() - thumb.width()) / 2, 0), thumb);
    // The caption band ends 2 px above the cell's bottom; the name takes its first line and the
    // wrapped title the two below.
    const QRect text(box.left() + 2, box.bottom() - caption - 2, box.width() - 4, caption);
    p.drawText(text.adjusted(0, 0, 0, -2 * line), Qt::AlignHCenter | Qt::AlignTop, picture.name);
    p.drawText(text.adjusted(0, line, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               picture.title);
  }
  p.end();
  // Success depends on index.png saving as well.
  return page.save(QDir(folder).filePath(QStringLiteral("index.png")));
}

QString structureOf(const QWidget &window, const QString &name) {
  QStringList lines;
  // Starts with a header line giving the window's name and its size as a frame at 0,0.
  lines << QStringLiteral("== %1 frame %2").arg(name, rectText(QRect(QPoint(), window.size())));
  describeTree(window, name, lines);
  // The tab order as Tab walks it from the window.
  QStringList order;
  const QWidget *w = window.nextInFocusChain();
  // Follows the focus chain until it comes back to the window or ends, and stops after 2000 steps
  // so a chain that never returns still ends.
  for (int guard = 0; w && w != &window && guard < 2000; w = w->nextInFocusChain(), ++guard)
    if (w->isWindow() == false && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) &&
        w->isEnabled())
      order << nodeName(*w);
  lines << QStringLiteral("tab: ") + order.join(QLatin1Char(' '));
  // Lines are joined by newlines and the text ends with one.
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool writeStructure(const QString &folder, const QString &structure) {
  if (!QDir().mkpath(folder)) return false;
  QFile file(QDir(folder).filePath(QStringLiteral("structure.txt")));
  const QByteArray text = structure.toUtf8();
  // Written as UTF-8; success needs the file to open and all bytes written.
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace look

/*
 * Holds the parts the statistics windows are built from: window name and frame, a zero-margin
 * column for panels, framed panels, coloured labels, the close button, hint and share texts, the
 * read-only result grid in its panel, the columns of a catch distribution and the sum of a count
 * column. resultGridPanel adds its panel to the column with stretch 1, so it takes the height the
 * other panels leave. countColumnTotal walks the result set and leaves it on its first row.
 */
#include "statistics/statistics_window.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dbctrls/data_source.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/window_frame.h"
#include "platform/storage/dataset.h"
#include "statistics/statistics_look.h"

namespace statistics {

void frameWindow(QWidget *form, const char *name, const QString &caption, int width, int height) {
  form->setObjectName(QString::fromLatin1(name));
  form->setWindowTitle(caption);
  forms::useFixedDialogFrame(form);
  // Only resized here; panelColumn is what fixes the size.
  form->resize(width, height);
}

QVBoxLayout *panelColumn(QWidget *form, int width, int height) {
  // The size is fixed here, overriding frameWindow's resize. Margins and spacing are zero, so the
  // panels touch each other and the window's edges.
  form->setFixedSize(width, height);
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

QFrame *Panel(QWidget *parent, const char *name, QFrame::Shape shape, QFrame::Shadow shadow) {
  auto *panel = forms::named(new QFrame(parent), name);
  panel->setFrameShape(shape);
  panel->setFrameShadow(shadow);
  return panel;
}

void setTextColour(QWidget *w, const QColor &color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  // Both roles are set, so the colour reaches label text and edited or listed text alike;
  // colouredLabel sets only WindowText.
  p.setColor(QPalette::Text, color);
  w->setPalette(p);
}

QLabel *colouredLabel(QWidget *parent, const QString &name, const QString &text, const QColor &color,
                      bool bold) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QPushButton *closeButton(QWidget *parent) {
  // Only name, icon and hint are set here; the caller connects the click.
  auto *b = forms::named(new QPushButton(QStringLiteral("Befejezés"), parent), "BitBtn1");
  b->setIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
  forms::setHint(b, QStringLiteral("Befejezés !"));
  return b;
}

ShareTexts shareTextsOf(const PieWords &words) {
  return {QString::fromUtf8(words.caption), QString::fromUtf8(words.totalCaption),
          QString::fromUtf8(words.title), QString::fromUtf8(words.sliceLabel)};
}

QString doubleClickHint(const QString &words) {
  const QString hint = QStringLiteral("Dupla click: ") + words + QStringLiteral(" az egészhez viszonyítva");
  // The hint is the sentence twice, joined by '|', the second time ending in " !": words "X" give
  // "Dupla click: X az egészhez viszonyítva|Dupla click: X az egészhez viszonyítva !".
  return hint + QLatin1Char('|') + hint + QStringLiteral(" !");
}

QFrame *resultGridPanel(QWidget *form, QVBoxLayout *column, forms::Lazy<QFrame> &panel,
                        forms::Lazy<dbctrls::DbGrid> &grid, ResultGrid shown) {
  QFrame *frame = shown.sunken ? Panel(form, "Panel2", QFrame::Panel, QFrame::Sunken)
                               : forms::named(new QFrame(form), "Panel2");
  // The window's Lazy members are pointed at the new panel and grid, so the window reaches them
  // through its own fields.
  panel = frame;
  auto *box = new QVBoxLayout(frame);
  box->setContentsMargins(shown.margin, shown.margin, shown.margin, shown.margin);
  auto *g = forms::named(new dbctrls::DbGrid(frame), "DBGrid1");
  grid = g;
  g->setColumns(std::move(shown.columns));
  g->setReadOnly(true);
  if (shown.storageBooleanWords) g->setBooleanWords(dbctrls::BooleanWords::Storage);
  styleStatisticsGrid(g);
  // A data source object, when given, is used instead of the name.
  if (shown.dataSource)
    g->setDataSource(shown.dataSource);
  else
    g->setDataSource(shown.dataSourceName);
  forms::setHint(g, shown.hint);
  // An empty name leaves the grid's default accessible name.
  if (!shown.accessibleName.isEmpty()) g->setAccessibleName(shown.accessibleName);
  box->addWidget(g);
  column->addWidget(frame, 1);
  return frame;
}

std::vector<dbctrls::GridColumn> catchDistributionColumns(const QString &itemField, const QString &itemTitle,
                                                          int itemWidth, const QString &countField,
                                                          int countWidth,
                                                          const std::vector<QString> &sumFields) {
  constexpr Qt::Alignment centred = Qt::AlignCenter;
  std::vector<dbctrls::GridColumn> columns = {
      {itemField, itemTitle, itemWidth, Qt::AlignLeft | Qt::AlignVCenter, true, kLightYellow},
      {countField, QStringLiteral("Tárolva"), countWidth, centred, true, kLightGreen},
  };
  const char *titles[] = {"Halak száma össz.", "Halak súlya össz.", "Nemes halak sz.",
                          "Nemes halak súlya", "Egyéb halak sz.",   "Egyéb halak súlya"};
  // Titles pair with sum fields by position, each column 112 wide and centred: fewer fields give
  // fewer columns, and fields past the sixth are dropped.
  for (std::size_t i = 0; i < sumFields.size() && i < std::size(titles); ++i)
    columns.push_back({sumFields[i], QString::fromUtf8(titles[i]), 112, centred, true});
  return columns;
}

std::int64_t countColumnTotal(storage::DataSet &rows, const QString &column) {
  std::int64_t total = 0;
  if (!rows.isEmpty()) {
    rows.first();
    do {
      const storage::Field f = rows.fieldByName(column);
      // A blank field adds nothing, so counts 3, blank and 5 total 8.
      if (!f.asString().trimmed().isEmpty()) total += f.asInteger();
      rows.next();
    } while (!rows.eof());
  }
  // Also run on an empty set, so the cursor is on the first row on every return.
  rows.first();
  return total;
}

}  // namespace statistics

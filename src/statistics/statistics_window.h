// The steps every statistics window takes, written once: the frame of a fixed dialog laid out as
// one column of panels, its panels, the coloured labels, the closing button, the result grid in
// its panel, the total of a count column, and the lookup of a family's row by its window's name.
// Each window states only what is its own (its name, caption, size, columns and texts).
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dbctrls/db_grid.h"
#include "platform/forms/lazy.h"
#include "statistics/share_texts.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dbctrls {
class DataSource;
}
namespace storage {
class DataSet;
}

namespace statistics {

inline const QColor kNavy{0x00, 0x00, 0x80};  // captions
inline const QColor kBlue{0x00, 0x00, 0xFF};  // values

// A statistics window's own frame: its global name, caption, the dialog's title-bar buttons and
// its client size.
void frameWindow(QWidget *form, const char *name, const QString &caption, int width, int height);
// The window fixed at its size and laid out as one column of panels from edge to edge.
QVBoxLayout *panelColumn(QWidget *form, int width, int height);
// A named panel of the window.
QFrame *Panel(QWidget *parent, const char *name, QFrame::Shape shape, QFrame::Shadow shadow);
// A control's text in a colour.
void setTextColour(QWidget *w, const QColor &color);
// A named label in a text colour, bold when asked.
QLabel *colouredLabel(QWidget *parent, const QString &name, const QString &text, const QColor &color,
                      bool bold = false);
// "Befejezés" with its icon and hint, named BitBtn1.
QPushButton *closeButton(QWidget *parent);
// The four texts of a pie as a window's row holds them.
struct PieWords {
  const char *caption, *totalCaption, *title, *sliceLabel;
};
ShareTexts shareTextsOf(const PieWords &words);

// The member of a family's table with that name in any of the name fields given;
// std::out_of_range for no such window.
template <class Range, class Member = typename Range::value_type>
const Member &memberNamed(const Range &members, const char *name,
                          std::initializer_list<const char * Member::*> nameFields) {
  for (const Member &m : members)
    for (const char *Member::*field : nameFields)
      if (qstrcmp(m.*field, name) == 0) return m;
  throw std::out_of_range(std::string("no such statistics window: ") + name);
}

// The hint of a grid whose double click relates a row to the whole.
QString doubleClickHint(const QString &words);

// What the result grid of a window shows and how.
struct ResultGrid {
  std::vector<dbctrls::GridColumn> columns;
  QString dataSourceName;                     // a registered data source ("dsr_Stat_tmp")...
  dbctrls::DataSource *dataSource = nullptr;  // ...or the window's own
  QString hint;
  QString accessibleName;            // none when empty
  bool storageBooleanWords = false;  // a Boolean group named by the storage's own text
  bool sunken = true;                // the panel's frame
  int margin = 2;                    // of the grid in its panel
};
// Panel2 holding the read-only DBGrid1 in the statistics look; the panel is added to the column
// with the stretch.
QFrame *resultGridPanel(QWidget *form, QVBoxLayout *column, forms::Lazy<QFrame> &panel,
                        forms::Lazy<dbctrls::DbGrid> &grid, ResultGrid shown);

// The eight columns of a catch distribution: the grouped item (light yellow), its occurrences
// (light green, "Tárolva") and the six sums of the fish, all, noble and other, by number and
// weight.
std::vector<dbctrls::GridColumn> catchDistributionColumns(const QString &itemField, const QString &itemTitle,
                                                          int itemWidth, const QString &countField,
                                                          int countWidth,
                                                          const std::vector<QString> &sumFields);

// The sum of a whole-number column over the rows where it is not blank; the rows are left on
// their first.
std::int64_t countColumnTotal(storage::DataSet &rows, const QString &column);

}  // namespace statistics

/*
 * Builds a generic read-only record browser from a BrowserBook description. The book supplies the
 * DataModule2 table member, data source, captions, search indexes, field list and picture fields.
 * buildControls lays out a top panel with one or two incremental-search edits, an optional record
 * count, a move-only navigator and an optional close button. Below it come the field grid and the
 * pictures, stacked when editColumns is 0 and side by side otherwise. Each search edit's text
 * change runs dbctrls::IncrementalSearch on the index at the same position in searchIndexes.
 * fieldControl finds a built control by its data field name.
 */
#include "books/knowledge_browser.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "datastore/data_module.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"

namespace books {

namespace {

QString text(const char *s) {
  return QString::fromUtf8(s);
}

template <class C>
C *bound(C *control, const QString &name, const char *source, const char *field) {
  control->setObjectName(name);
  control->setDataSource(QString::fromLatin1(source));
  control->setDataField(QString::fromLatin1(field));
  return control;
}

// A check box that shows its field but takes no click or key: read-only, not greyed out.
void makeReadOnly(dbctrls::DbCheckBox *c) {
  // Mouse events pass through and the box takes no focus, so it cannot be toggled but keeps its
  // enabled look.
  c->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  c->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

KnowledgeBrowser::KnowledgeBrowser(BrowserBook book, QWidget *parent)
    : forms::TFormBase(parent), book_(std::move(book)) {
  setObjectName(QString::fromLatin1(book_.objectName));
  setWindowTitle(text(book_.caption));
}

storage::Table *KnowledgeBrowser::table() const {
  // book_.table is a pointer to a Table* member of the data module, read through ->*; null while
  // DataModule2 is absent.
  return DataModule2 ? DataModule2->*book_.table : nullptr;
}

void KnowledgeBrowser::buildControls() {
  using forms::named;
  auto *layout = new QVBoxLayout(this);

  // The top panel: search fields, count, navigator, "Befejezés".
  auto *top = new QHBoxLayout;
  layout->addLayout(top);
  auto *searchLabel = new QLabel(text(book_.searchLabel), this);
  top->addWidget(searchLabel);
  for (std::size_t i = 0; i < book_.searchIndexes.size(); ++i) {
    auto *edit = named(new QLineEdit(this), i == 0 ? "Edit1" : "Edit2");
    // A length of zero or less leaves the edit's default maximum.
    if (book_.searchLength > 0) edit->setMaxLength(book_.searchLength);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 22);
    if (book_.focusNextOnEnter) forms::FocusNextOnEnter(edit);
    top->addWidget(edit);
    if (i == 0) {
      Edit1 = edit;
      searchLabel->setBuddy(edit);
      connect(edit, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    } else {
      Edit2 = edit;
      edit->setAccessibleName(QStringLiteral("Latin név keresése"));
      connect(edit, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    }
  }
  // A null countCaption means no count at all. An empty one adds Label14 without a caption, and
  // FormShow fills Label14 only when the caption is non-empty.
  if (book_.countCaption) {
    top->addSpacing(12);
    if (*book_.countCaption) top->addWidget(new QLabel(text(book_.countCaption), this));
    Label14 = named(new QLabel(this), "Label14");
    Label14->setMinimumWidth(Label14->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    top->addWidget(Label14);
  }
  top->addStretch();
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(QString::fromLatin1(book_.dataSource));
  DBNavigator1->setVisibleButtons({dbctrls::NavButton::First, dbctrls::NavButton::Prior,
                                   dbctrls::NavButton::Next, dbctrls::NavButton::Last});
  top->addWidget(DBNavigator1);
  if (book_.closeButton) {
    BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
    forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    top->addWidget(BitBtn1);
  }

  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  // With editColumns 0 the fields sit above the pictures. Otherwise the fields take the stretch
  // and the pictures sit top-aligned to their right.
  if (book_.editColumns == 0) {
    // The fields over the picture.
    layout->addWidget(buildFields());
    layout->addWidget(buildPictures(), 1);
  } else {
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);
    body->addWidget(buildFields(), 1);
    body->addWidget(buildPictures(), 0, Qt::AlignTop);
  }
}

QWidget *KnowledgeBrowser::buildFields() {
  auto *panel = new QWidget(this);
  auto *grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  // At least one column, so editColumns 0 lays out as a single column.
  const int columns = std::max(book_.editColumns, 1);
  // The edits and check boxes fill the columns top to bottom, left column first.
  int cells = 0;
  for (const BrowserField &f : book_.fields)
    if (f.kind == FieldKind::Edit || f.kind == FieldKind::Check) ++cells;
  // Rows per column come from columnRows if set, else the ceiling of cells / columns: 7 cells in 2
  // columns give (7 + 1) / 2 = 4. rows is 0 only when there are no edits or checks, and then the
  // modulo below is never reached.
  const int rows = book_.columnRows > 0 ? book_.columnRows : (cells + columns - 1) / columns;
  int cell = 0, edits = 0, checks = 0;
  // Memo and line fields go below the cells, starting at the first row past column one: with 4
  // rows and 7 cells that is row 4.
  int nextRow = std::min(rows, cells);
  for (const BrowserField &f : book_.fields) {
    const QString label = text(f.label);
    switch (f.kind) {
      case FieldKind::Edit:
      case FieldKind::Check: {
        // Each visual column takes two grid columns, caption then control. With 4 rows, cell 5
        // goes to row 1, caption at grid column 2 and control at 3.
        const int row = cell % rows;
        const int col = (cell / rows) * 2;
        ++cell;
        if (f.kind == FieldKind::Edit) {
          auto *e = bound(new dbctrls::DbEdit(panel), QStringLiteral("DBEdit%1").arg(++edits),
                          book_.dataSource, f.field);
          e->setReadOnly(true);
          if (book_.focusNextOnEnter) forms::FocusNextOnEnter(e);
          grid->addWidget(forms::caption(label, e, panel), row, col);
          grid->addWidget(e, row, col + 1);
        } else {
          auto *c = bound(new dbctrls::DbCheckBox(label, panel), QStringLiteral("DBCheckBox%1").arg(++checks),
                          book_.dataSource, f.field);
          makeReadOnly(c);
          // A check box carries its own text, so it takes only the control column and leaves the
          // caption column empty.
          grid->addWidget(c, row, col + 1);
        }
        break;
      }
      case FieldKind::Memo: {
        auto *m = bound(new dbctrls::DbMemo(panel), QStringLiteral("DBMemo1"), book_.dataSource, f.field);
        m->setReadOnly(true);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setMinimumHeight(m->fontMetrics().lineSpacing() * 6);
        // The caption gets its own full-width row and the memo the next one, which takes the
        // vertical stretch.
        grid->addWidget(forms::caption(label, m, panel), nextRow++, 0, 1, 2 * columns);
        grid->addWidget(m, nextRow, 0, 1, 2 * columns);
        grid->setRowStretch(nextRow++, 1);
        break;
      }
      case FieldKind::Line: {
        // Shown bold at one and a half times the font size across the full width; with no caption
        // beside it, the label goes into the accessible name.
        auto *t = bound(new dbctrls::DbText(panel), QStringLiteral("DBText1"), book_.dataSource, f.field);
        QFont font = t->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.5);
        t->setFont(font);
        t->setAccessibleName(label);
        grid->addWidget(t, nextRow++, 0, 1, 2 * columns);
        break;
      }
    }
  }
  // Only the control columns (odd grid columns) stretch, so captions keep their natural width.
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(2 * c + 1, 1);
  return panel;
}

QWidget *KnowledgeBrowser::buildPictures() {
  using forms::named;
  auto *panel = new QWidget(this);
  auto *column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  if (*book_.picturesLabel) column->addWidget(new QLabel(text(book_.picturesLabel), panel));
  struct Slot {
    forms::Lazy<dbctrls::DbImage> *image;
    forms::Lazy<QMenu> *menu;
    forms::Lazy<QAction> *center;
    forms::Lazy<QAction> *stretch;
    const char *names[4];
  };
  const Slot places[] = {{&DBImage1,
                          &PopupMenu1,
                          &Igaztskzpre1,
                          &Kitlts1,
                          {"DBImage1", "PopupMenu1", "Igaztskzpre1", "Kitlts1"}},
                         {&DBImage2,
                          &PopupMenu2,
                          &Igaztskzpre2,
                          &Kitlts2,
                          {"DBImage2", "PopupMenu2", "Igaztskzpre2", "Kitlts2"}}};
  // At most two pictures are built, one per entry of places; further picture fields are ignored.
  for (std::size_t i = 0; i < book_.pictures.size() && i < std::size(places); ++i) {
    const Slot &s = places[i];
    auto *image = bound(new dbctrls::DbImage(panel), QString::fromLatin1(s.names[0]), book_.dataSource,
                        book_.pictures[i]);
    image->setReadOnly(true);
    image->setCenter(true);
    image->setFixedSize(book_.pictureSize);
    // With more than one picture the accessible names are numbered, "… 1" and "… 2".
    image->setAccessibleName(book_.pictures.size() > 1
                                 ? text(book_.pictureName) + QStringLiteral(" %1").arg(i + 1)
                                 : text(book_.pictureName));
    auto *frame = new QFrame(panel);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(image);
    column->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *menu = named(new QMenu(image), s.names[1]);
    const forms::ImageFitItems items = forms::addImageFitItems(menu, image);
    forms::setHint(items.center, text(book_.centerHint));
    forms::setHint(items.stretch, text(book_.stretchHint));
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so the connection goes away with the menu, which is a
    // child of the image.
    connect(image, &QWidget::customContextMenuRequested, menu,
            [image, menu](const QPoint &p) { menu->popup(image->mapToGlobal(p)); });
    *s.image = image;
    *s.menu = menu;
    *s.center = named(items.center, s.names[2]);
    *s.stretch = named(items.stretch, s.names[3]);
  }
  column->addStretch();
  return panel;
}

QWidget *KnowledgeBrowser::fieldControl(const QString &field) {
  // Builds the controls first, so a caller can look one up before the form has ever been shown.
  ensureBuilt();
  for (QWidget *w : findChildren<QWidget *>()) {
    // Returns the first data-bound child whose field matches without regard to case, skipping
    // navigators; returns null if none matches.
    if (auto *b = dynamic_cast<dbctrls::DataBinding *>(w);
        b && !dynamic_cast<dbctrls::DbNavigator *>(w) &&
        b->dataField().compare(field, Qt::CaseInsensitive) == 0)
      return w;
  }
  return nullptr;
}

void KnowledgeBrowser::FormShow() {
  forms::runGuarded(this, [this] {
    // Clearing a non-empty edit emits textChanged, so Edit1Change runs a search with the empty
    // text.
    if (book_.emptySearchOnShow) Edit1->clear();
    storage::Table *t = table();
    if (book_.countCaption && *book_.countCaption && t) dbctrls::ShowRecordCount(Label14, *t);
  });
}

void KnowledgeBrowser::search(QLineEdit *edit, const char *index) {
  forms::runGuarded(this, [&] {
    storage::Table *t = table();
    // No search while the table is missing or closed.
    if (!t || !t->isActive()) return;
    dbctrls::IncrementalSearch(*t, QString::fromLatin1(index), edit->text(), text(book_.searchCaption));
  });
}

void KnowledgeBrowser::Edit1Change() {
  search(Edit1, book_.searchIndexes.at(0));
}

void KnowledgeBrowser::Edit2Change() {
  // A book with only one search index has no second edit and no second search.
  if (book_.searchIndexes.size() > 1) search(Edit2, book_.searchIndexes[1]);
}

void KnowledgeBrowser::BitBtn1Click() {
  forms::CloseFormClick(this);
}

}  // namespace books

/*
 * Builds the one-address record view on MasterForm. The top holds a move-only navigator, filter
 * and print buttons, the count and close. Below is the address card from books::boundAddressCard,
 * kept in card_. The form filters the events of the e-mail and web edits and turns double clicks
 * on them into links handed to books::followLink. Printing copies the card's text into the buffer
 * Cimtar_tmp, previews QuickReport199, and empties the buffer on both the normal and the failing
 * path. The filter window is looked up by the object name "Form133" and may be absent.
 */
#include "books/address_view_form.h"

#include "books/address_book.h"
#include "books/address_reports.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

TForm129 *Form129 = nullptr;

using forms::named;

namespace {

QToolButton *iconButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint) {
  QToolButton *b = forms::speedButton(parent, name, QString(), hint);
  b->setIcon(parent->style()->standardIcon(icon));
  return b;
}

}  // namespace

TForm129::TForm129(QWidget *parent)
    : masterdata::MasterForm("Form129", QStringLiteral(" Címtár megjelenítés:"), books::addressTable(),
                             parent) {
  setClientSize(QSize(620, 560));
}

void TForm129::buildTopPanel(QHBoxLayout *top) {
  using dbctrls::NavButton;
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(books::kAddressSource);
  DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last});
  SpeedButton1 = iconButton(this, "SpeedButton1", QStyle::SP_FileDialogContentsView,
                            QStringLiteral("Szűrés|Címtár szűrése !"));
  SpeedButton2 =
      forms::speedButton(this, "SpeedButton2", QString(), QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
  SpeedButton2->setIcon(forms::printerIcon());
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  top->addWidget(DBNavigator1);
  top->addWidget(SpeedButton1);
  top->addWidget(SpeedButton2);
  top->addStretch(1);
  addCount(top);
  top->addStretch(1);
  addCloseButton(top);
}

void TForm129::buildFields(QWidget *panel) {
  card_ = books::boundAddressCard(panel, books::TypeControl::Edit, true);
  books::layOutAddressCard(panel, card_, true);
  // The casts rely on the card holding a DbEdit at the name, e-mail and web indexes and a DbMemo
  // at the description index.
  DBEdit1 = static_cast<dbctrls::DbEdit *>(card_[books::kNev]);
  DBEdit9 = static_cast<dbctrls::DbEdit *>(card_[books::kEmail]);
  DBEdit10 = static_cast<dbctrls::DbEdit *>(card_[books::kWww]);
  DBMemo1 = static_cast<dbctrls::DbMemo *>(card_[books::kLeiras]);
  // The form watches these two edits; eventFilter below handles their double clicks.
  DBEdit9->installEventFilter(this);
  DBEdit10->installEventFilter(this);
  forms::setHint(DBEdit9, QStringLiteral("E-mail küldése a megadott címre|Dupla click: E-mail küldése a "
                                         "megadott címre !"));
  forms::setHint(DBEdit10, QStringLiteral("Cím behívása Internet Explorerbe|Dupla click: Cím behívása "
                                          "Internet Explorerbe !"));
}

bool TForm129::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == DBEdit9.get()) {
      DBEdit9DblClick();
      // Returning true consumes the double click, so the edit does not also handle it.
      return true;
    }
    if (watched == DBEdit10.get()) {
      DBEdit10DblClick();
      return true;
    }
  }
  // Every other event goes on to the base filter.
  return MasterForm::eventFilter(watched, event);
}

void TForm129::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    // Without the filter window there is nothing to open.
    SpeedButton1->setEnabled(forms::createdForm(QStringLiteral("Form133")) != nullptr);
  });
}

void TForm129::SpeedButton1Click() {
  forms::runGuarded(this, [] {
    if (forms::TFormBase *filter = forms::createdForm(QStringLiteral("Form133"))) filter->showModal();
  });
  // Runs after the modal filter window has closed, so the count reflects the new filter.
  showCount();
}

void TForm129::DBEdit9DblClick() {
  forms::runGuarded(this, [this] {
    books::followLink(books::mailLink(DBEdit9->text()), QStringLiteral("Hibás formátumú e-mail cím !!!"));
  });
}

void TForm129::DBEdit10DblClick() {
  forms::runGuarded(this, [this] {
    books::followLink(books::webLink(DBEdit10->text()), QStringLiteral("Hibás formátumú internet cím !!!"));
  });
}

void TForm129::SpeedButton2Click() {
  forms::runGuarded(this, [this] { printShown(); });
}

void TForm129::printShown() {
  // Returns with nothing printed when the data module or report is missing, or when there is no
  // record to show.
  if (!DataModule2 || !QuickReport199 || !table() || table()->isEmpty()) return;
  storage::Table &buffer = *DataModule2->tbl_Cimtar_tmp;
  // The buffer holds the one address being printed and nothing else, however the print ends.
  dbctrls::ClearTable(buffer);
  try {
    buffer.insert();
    for (int i = 0; i < books::kAddressFieldCount; ++i) {
      const QWidget *w = card_[std::size_t(i)];
      // The description is a memo read as plain text; every other entry is read as a DbEdit's
      // text. The report therefore shows what the card shows.
      const QString text = i == books::kLeiras ? static_cast<const dbctrls::DbMemo *>(w)->toPlainText()
                                               : static_cast<const dbctrls::DbEdit *>(w)->text();
      buffer.fieldByName(QString::fromLatin1(books::kAddressFields[std::size_t(i)].field)).setAsString(text);
    }
    // Posted before the preview so the report finds a stored row in the buffer.
    buffer.post();
    QuickReport199->Preview();
  } catch (...) {
    // A half-made insert is cancelled before clearing, then the error is rethrown to the guard in
    // SpeedButton2Click.
    if (buffer.state() != storage::DataSetState::Browse && buffer.isActive()) buffer.cancel();
    dbctrls::ClearTable(buffer);
    throw;
  }
  dbctrls::ClearTable(buffer);
}

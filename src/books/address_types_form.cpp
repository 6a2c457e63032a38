/*
 * Maintains the address type table T_Ctip through MasterForm, with a full navigator and an
 * editable one-column grid on the type data source. The table is looked up through DataModule2 on
 * each request, so it is null while the data module does not exist. On closing, done first posts a
 * pending edit or insert, and keeps the form open when that post fails.
 */
#include "books/address_types_form.h"

#include "books/address_book.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

TForm128 *Form128 = nullptr;

using forms::named;

namespace {

masterdata::MasterTable typeTable() {
  // Resolved when asked for rather than at construction; null while DataModule2 is absent.
  return {[]() -> storage::Table * { return DataModule2 ? DataModule2->tbl_T_Ctip : nullptr; },
          books::kTypeSource, QString()};
}

}  // namespace

TForm128::TForm128(QWidget *parent)
    : masterdata::MasterForm("Form128", QStringLiteral("Címtár típusok karbantartása:"), typeTable(),
                             parent) {
  setClientSize(QSize(420, 420));
}

void TForm128::buildTopPanel(QHBoxLayout *top) {
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(books::kTypeSource);
  top->addWidget(DBNavigator1);
  top->addStretch(1);
  addCount(top);
}

void TForm128::buildFields(QWidget *panel) {
  auto *layout = new QVBoxLayout(panel);
  DBGrid1 = named(new dbctrls::DbGrid(panel), "DBGrid1");
  DBGrid1->setDataSource(books::kTypeSource);
  DBGrid1->setColumns({{books::kTypeField, QStringLiteral("Címtár típus"), 351}});
  DBGrid1->setReadOnly(false);
  DBGrid1->setAccessibleName(QStringLiteral("Címtár típus"));
  layout->addWidget(DBGrid1);
}

void TForm128::FormShow() {
  forms::runGuarded(this, [this] { showCount(); });
}

void TForm128::done(int r) {
  storage::Table *t = table();
  // Only a visible form with the table in Edit or Insert has anything to post; in Browse the form
  // closes straight away.
  if (isVisible() && t &&
      (t->state() == storage::DataSetState::Edit || t->state() == storage::DataSetState::Insert)) {
    dbctrls::DataSource *source = dbctrls::findDataSource(books::kTypeSource);
    try {
      // If the data source is not found, nothing is posted and the form still closes.
      if (source) source->post();
    } catch (const std::exception &e) {
      forms::handleApplicationError(this, e);
      // On a failed post the error is shown and done is not called, so the form stays open with
      // the row still pending.
      return;
    }
  }
  MasterForm::done(r);
}

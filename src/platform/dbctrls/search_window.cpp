/*
 * Builds a search window from SearchWindowParams: a header with record count, labelled search
 * field and close button above a read-only grid of the same data source. The controls are handed
 * to a SearchForm, which runs the incremental search and the count; showing delegates to it, and a
 * grid double click opens the view window that params supplies. Exceptions from showing and from
 * opening the view window go to the application error handler with this window as sender.
 */
#include "platform/dbctrls/search_window.h"

#include "platform/forms/app_errors.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dbctrls {

SearchWindow::SearchWindow(SearchWindowParams params, QWidget *parent)
    : forms::TFormBase(parent), params_(std::move(params)) {
  setObjectName(params_.objectName);
  setWindowTitle(params_.windowTitle);
  resize(833, 500);
}

void SearchWindow::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *header = new QHBoxLayout;
  layout->addLayout(header);

  QVBoxLayout *count = forms::recordCountLabels(this, Label1, Label2, false);
  header->addLayout(count);
  header->addSpacing(24);

  // The field starts with the text "Edit1"; SearchForm::FormShow clears it on each showing.
  Edit1 = new QLineEdit(QStringLiteral("Edit1"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(params_.maxLength);
  Edit1->setMinimumWidth(220);
  forms::setHint(Edit1, params_.fieldHint);
  forms::FocusNextOnEnter(Edit1);
  Label3 = new QLabel(params_.keyLabel, this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setBuddy(Edit1);
  header->addWidget(Label3);
  header->addWidget(Edit1);
  header->addStretch();

  BitBtn1 = new QPushButton(QStringLiteral("Befejezés"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  header->addWidget(BitBtn1);

  DBGrid1 = new DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(params_.dataSource);
  DBGrid1->setColumns(params_.columns);
  DBGrid1->setReadOnly(true);
  DBGrid1->setShowGrid(true);
  forms::setHint(DBGrid1, params_.gridHint);
  layout->addWidget(DBGrid1, 1);

  // Made only after Label2, Edit1 and DBGrid1 exist, because its constructor connects to them;
  // routing the double click through DBGrid1DblClick puts the error handling here around it.
  search_ = std::make_unique<SearchForm>(SearchForm::Parts{
      params_.dataSource, params_.indexName, params_.errorCaption, Label2, Edit1, DBGrid1,
      [this] { DBGrid1DblClick(); }, params_.searchKey, params_.searchRefusal, params_.refusalCaption});
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::FormShow() {
  try {
    // search_ is set only in buildControls, which has to run before the window is shown.
    search_->FormShow();
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

void SearchWindow::DBGrid1DblClick() {
  try {
    // A missing viewForm factory, or one that returns nullptr, opens nothing.
    if (forms::TFormBase *view = params_.viewForm ? params_.viewForm() : nullptr)
      forms::ShowFormModalClick(view);
  } catch (const std::exception &e) {
    forms::handleApplicationError(this, e);
  }
}

void SearchWindow::BitBtn1Click() {
  forms::CloseFormClick(this);
}

}  // namespace dbctrls

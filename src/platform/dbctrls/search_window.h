// The search window template that the incremental searches share: record count, search
// field, read-only grid of the same table, and a double click that opens the record's view
// window.
#pragma once

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_base.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dbctrls {

// What a search window is made of.
struct SearchWindowParams {
  QString objectName;  // the global instance's name, e.g. "Form56"
  QString windowTitle;
  QString dataSource;    // e.g. "dsr_F"
  QString indexName;     // the key index switched to while typing
  QString errorCaption;  // of "Hiba történt !!!" when the search fails
  QString keyLabel;      // caption of the search field
  int maxLength = 0;
  QString fieldHint;
  QString gridHint;
  std::vector<GridColumn> columns;
  std::function<forms::TFormBase *()> viewForm;  // the window a double click opens
  // What the typed text searches for (SearchForm::Parts::searchKey); none: the text itself.
  std::function<QString(const QString &typed)> searchKey;
  // What a text that can give no key says, with its caption (SearchForm::Parts::refusal).
  std::function<QString(const QString &typed)> searchRefusal;
  QString refusalCaption;
};

// The search window template.
class SearchWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit SearchWindow(SearchWindowParams params, QWidget *parent = nullptr);
  ~SearchWindow() override;

  void FormShow() override;
  void DBGrid1DblClick();
  void BitBtn1Click();

  forms::Lazy<QLabel> Label1{this};  // "Tárolt rekordok száma"
  forms::Lazy<QLabel> Label2{this};  // the record count
  forms::Lazy<QLabel> Label3{this};  // the key's caption
  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;

 private:
  SearchWindowParams params_;
  std::unique_ptr<SearchForm> search_;
};

}  // namespace dbctrls

// The count view template: a read-only list of values with the number of records of each, the
// number of values over it, and a share-of-the-whole pie of a value on a double click. The
// master data group counts and the fish category results are its instances; each states its
// texts and columns as data and where its rows come from.
#pragma once

#include <QString>

#include <cstdint>

#include "platform/forms/form_base.h"
#include "statistics/share_of_whole_form.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dbctrls {
class DataSource;
class DbGrid;
}  // namespace dbctrls
namespace storage {
class DataSet;
}

namespace statistics {

// What one count view is made of.
struct CountViewParams {
  const char *name;                  // the global instance's name
  QString caption;                   // the window's
  QString countCaption;              // Label1
  bool wrapCaption;                  // the longest captions take two lines beside the button
  QString itemField;                 // the value listed
  QString countField;                // its number of records
  QString columnTitle;               // of the value in the grid
  QString hintWords;                 // of the grid's hint
  ShareTexts pie;                    // what the double click passes to the pie
  bool storageBooleanWords = false;  // a Boolean value is named by the storage's own text
};

class CountView : public forms::TFormBase {
  Q_OBJECT

 public:
  void DBGrid1DblClick();
  void BitBtn1Click();  // "Befejezés"

  // The sum of the count column over the rows listed, formed at every showing: the whole of
  // the pie.
  std::int64_t keptTotal() const { return total_; }

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel2{this};
  forms::Lazy<QLabel> Label1{this};  // the count caption
  forms::Lazy<QLabel> Label2{this};  // the number of values listed
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  CountView(CountViewParams params, QWidget *parent);

  void buildControls() override;
  void FormShow() override;

  // The rows the grid shows: the window's own data source, or a registered one by name.
  virtual dbctrls::DataSource *ownRows() { return nullptr; }
  virtual QString rowsName() const { return QString(); }
  // The rows as they are now (nullptr: none), and as this showing lists them.
  virtual storage::DataSet *rows() = 0;
  virtual storage::DataSet *openRows() { return rows(); }

 private:
  CountViewParams params_;
  std::int64_t total_ = 0;
};

}  // namespace statistics

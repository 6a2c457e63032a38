// The count view template: a read-only list of values with the number of records of each, the
// number of values over it, and a share-of-the-whole pie of a value on a double click. The
// master data group counts and the fish category results are its instances; each states its
// texts, columns and where its rows come from as data.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/forms/form_base.h"
#include "statistics/share_texts.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dbctrls {
class DataSource;
class DbGrid;
}  // namespace dbctrls
namespace storage {
class DataSet;
class Query;
}  // namespace storage

namespace statistics {

// Where a count view's rows come from: its own grouped statement, run at every showing (so the
// counts are those of the table then) under its fixed result filter and closed with the window;
// or, without one, the rows a dialog counted into Stat_tmp.
struct CountRows {
  QStringList statement;
  QString resultFilter;
};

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
  CountRows rows;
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
  forms::Lazy<dbctrls::DataSource> DataSource1{this};  // the grid's, over the window's own statement

  // The window's own statement; nullptr for a view of Stat_tmp.
  storage::Query *const Query1;

 protected:
  CountView(CountViewParams params, QWidget *parent);

  void buildControls() override;
  void FormShow() override;
  void FormClose() override;

 private:
  // The rows as they are now; nullptr: none.
  storage::DataSet *rows() const;

  CountViewParams params_;
  std::int64_t total_ = 0;
};

}  // namespace statistics

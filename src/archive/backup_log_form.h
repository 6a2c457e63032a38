// TForm124: the backup log view, a read-only grid over M_naplo with the number of records.
#pragma once

#include "archive/archive_window_parts.h"

#include <vector>

namespace dbctrls {
class DbGrid;
struct GridColumn;
}  // namespace dbctrls

namespace archive {
// The grid's columns: field, title, width, alignment and background.
std::vector<dbctrls::GridColumn> backupLogColumns();
}  // namespace archive

// The count is the log's record count ("Napló sorainak száma"), taken at showing.
class TForm124 : public archive::CountWindow {
  Q_OBJECT

 public:
  explicit TForm124(QWidget *parent = nullptr);

  void FormShow() override;

  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;
};

extern TForm124 *Form124;

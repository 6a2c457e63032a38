// Factories of the data-aware controls the windows build most: a drop-down of a list table's
// names and a read-only grid whose popup menu deletes a row.
#pragma once

#include "platform/forms/lazy.h"

#include <QString>

#include <vector>

class QAction;
class QWidget;

namespace dbctrls {

class DbGrid;
class DbLookupComboBox;
struct GridColumn;

// A drop-down of the field NEV of the source's table.
DbLookupComboBox *lookup(QWidget *parent, const char *name, const char *source);
// A read-only grid whose popup menu holds one "Törlés" item, named itemName.
DbGrid *grid(QWidget *parent, const char *name, const QString &source, std::vector<GridColumn> columns,
             const QString &hint, forms::Lazy<QAction> *item, const char *itemName, bool stretchLastColumn);

}  // namespace dbctrls

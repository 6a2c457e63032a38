/*
 * Builds the two data-aware controls the windows use most, each named through forms::named. One is
 * a lookup drop-down that lists the NEV field of the given source. The other is a read-only grid
 * on a data source whose popup menu holds a single delete action, handed back through item so the
 * window can wire it.
 */
#include "platform/dbctrls/control_factories.h"

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"

#include <QAction>
#include <QHeaderView>

namespace dbctrls {

using forms::named;

DbLookupComboBox *lookup(QWidget *parent, const char *name, const char *source) {
  auto *c = named(new DbLookupComboBox(parent), name);
  c->setListSource(QString::fromLatin1(source));
  c->setListField(QStringLiteral("NEV"));
  return c;
}

DbGrid *grid(QWidget *parent, const char *name, const QString &source, std::vector<GridColumn> columns,
             const QString &hint, forms::Lazy<QAction> *item, const char *itemName, bool stretchLastColumn) {
  auto *g = named(new DbGrid(parent), name);
  g->setDataSource(source);
  g->setColumns(std::move(columns));
  g->setReadOnly(true);
  if (stretchLastColumn) g->horizontalHeader()->setStretchLastSection(true);
  forms::setHint(g, hint);
  *item = named(new QAction(QStringLiteral("Törlés"), g), itemName);
  g->addAction(*item);
  g->setContextMenuPolicy(Qt::ActionsContextMenu);
  return g;
}

}  // namespace dbctrls

// Previewing one record of a table through a report template that lists the whole table.
#pragma once

#include <QString>

namespace storage {
class Table;
}

namespace report {

class ReportTemplate;

// Previews the table's current record alone through the template, with the title text on
// its label QRLabel1: the table is filtered on "<filterPrefix>'<key>'" during the preview,
// each quote of the key doubled. The filter text, its switch, the position and the title
// come back on every path.
void PrintCurrentRecord(storage::Table &table, const QString &keyField, const QString &filterPrefix,
                        ReportTemplate &tpl, const QString &title);

}  // namespace report

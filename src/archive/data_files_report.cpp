/*
 * Lays out a one-page report that reads no data set. The page holds a centred title, one line for
 * each archive storage file, then the backup log's database file, and the standard page footer
 * follows it.
 */
#include "archive/data_files_report.h"

#include "datastore/database_files.h"

TQuickReport82 *QuickReport82 = nullptr;

using report::Band;
using report::BandKind;
using report::label;

TQuickReport82::TQuickReport82(QObject *parent)
    : report::ReportTemplate(QStringLiteral("QuickReport82"), parent) {
  // No data set: the page header is the whole page.
  Band page;
  page.kind = BandKind::PageHeader;
  int y = 8;
  page.elements.push_back(label(8, y, QStringLiteral("Adatállományok"), report::Style{14, true, false, true},
                                700, report::Align::Center));
  y += 40;
  for (const QString &file : datastore::archiveStorageFiles()) {
    page.elements.push_back(label(24, y, file, report::kRegular));
    y += 20;
  }
  y += 12;
  page.elements.push_back(label(8, y, QStringLiteral("Mentési napló:")));
  page.elements.push_back(label(120, y, datastore::logDatabaseFile(), report::kRegular));
  // Here y is still the top of the last label, so the extra 28 leaves room for that label's own
  // line below it.
  page.height = y + 28;
  bands().push_back(std::move(page));
  bands().push_back(report::standardPageFooter());
}

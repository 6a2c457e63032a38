// TQuickReport82: a page of information about the data files: the files an archive holds
// and the backup log's own file. Created with the others; nothing shows it.
#pragma once

#include "platform/report/report.h"

class TQuickReport82 : public report::ReportTemplate {
  Q_OBJECT
 public:
  explicit TQuickReport82(QObject *parent = nullptr);
};

extern TQuickReport82 *QuickReport82;

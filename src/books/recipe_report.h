// TQuickReport147: the printed recipe: the dishes of the recipe table as it stands (the
// browser filters it on one dish) with their ingredients and the preparation text.
#pragma once

#include "platform/report/report.h"

class TDataModule2;

class TQuickReport147 : public report::ReportTemplate {
  Q_OBJECT

 public:
  explicit TQuickReport147(TDataModule2 &dm, QObject *parent = nullptr);

  // The title label: the dish's name, set before each preview.
  report::Element &QRLabel1() { return *labelNamed(QStringLiteral("QRLabel1")); }
};

extern TQuickReport147 *QuickReport147;

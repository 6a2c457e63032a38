// The two address reports: the list of every address of Cimtar as the table stands (filter,
// index), and the one address that the record view puts into the print buffer Cimtar_Tmp.
// Both carry the title on the first page and the footer on the last.
#pragma once

#include "platform/report/report.h"

class TDataModule2;

class TAddressReport : public report::ReportTemplate {
  Q_OBJECT

 public:
  report::Element &QRLabel1() { return *labelNamed(QStringLiteral("QRLabel1")); }

  static constexpr int kHeaderHeight = 44;

 protected:
  TAddressReport(const QString &name, const QString &title, storage::DataSet *data, QObject *parent);
  // Adds the detail band between the header and the footer.
  void addDetail(report::Band detail);
};

// Every address, a block of lines each.
class TQuickReport198 : public TAddressReport {
  Q_OBJECT
 public:
  explicit TQuickReport198(TDataModule2 &dm, QObject *parent = nullptr);
};

// One address with its description, which fills the rest of the page.
class TQuickReport199 : public TAddressReport {
  Q_OBJECT
 public:
  explicit TQuickReport199(TDataModule2 &dm, QObject *parent = nullptr);
};

extern TQuickReport198 *QuickReport198;
extern TQuickReport199 *QuickReport199;

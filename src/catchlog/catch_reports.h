// The four catch report templates: general data, methods and tackle, groundbait and bait,
// and caught fish of every trip of Fogas as the table stands (filter, order).
#pragma once

#include "platform/report/report.h"

class TDataModule2;

// A catch template: page header with the title label QRLabel1 and a subtitle, the shared
// page footer, and the bands of its own.
class TCatchReport : public report::ReportTemplate {
  Q_OBJECT

 public:
  // The title label; callers may change its caption before a preview.
  report::Element &QRLabel1() { return *labelNamed(QStringLiteral("QRLabel1")); }

  static const QString kDefaultTitle;  // "Fogás eredmény (horgászat) adatok listája"

 protected:
  TCatchReport(const QString &name, const QString &subtitle, TDataModule2 &dm, QObject *parent);
  TDataModule2 &dm_;
};

// Report of the general data of every trip.
class TQuickReport72 : public TCatchReport {
  Q_OBJECT
 public:
  explicit TQuickReport72(TDataModule2 &dm, QObject *parent = nullptr);
};

// Report of the fishing methods and equipment of every trip.
class TQuickReport73 : public TCatchReport {
  Q_OBJECT
 public:
  explicit TQuickReport73(TDataModule2 &dm, QObject *parent = nullptr);
};

// Report of the groundbait and bait of every trip.
class TQuickReport74 : public TCatchReport {
  Q_OBJECT
 public:
  explicit TQuickReport74(TDataModule2 &dm, QObject *parent = nullptr);
};

// Report of the caught fish of every trip.
class TQuickReport75 : public TCatchReport {
  Q_OBJECT
 public:
  explicit TQuickReport75(TDataModule2 &dm, QObject *parent = nullptr);
};

extern TQuickReport72 *QuickReport72;
extern TQuickReport73 *QuickReport73;
extern TQuickReport74 *QuickReport74;
extern TQuickReport75 *QuickReport75;

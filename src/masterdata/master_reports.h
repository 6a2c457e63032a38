// The seven master-data report templates: every record of a master table as the table stands
// filtered, one record per page, in name order.
#pragma once

#include "platform/report/report.h"

class TDataModule2;
namespace storage {
class Table;
}

// A master-data template: a 43-pixel page header with the title label QRLabel1, the shared
// page footer and the detail band of its table, walked on the name index.
class TMasterReport : public report::ReportTemplate {
  Q_OBJECT

 public:
  // The title label; callers may change its caption before a preview.
  report::Element &QRLabel1() { return *labelNamed(QStringLiteral("QRLabel1")); }

 protected:
  TMasterReport(const QString &name, const QString &title, storage::Table *table, QObject *parent,
                int titleWidth = 700);
};

// Report of the habitats.
class TQuickReport66 : public TMasterReport {
  Q_OBJECT
 public:
  explicit TQuickReport66(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Élőhely Adatok Listája"
};

// Report of the fish species, each with its habitat links.
class TQuickReport91 : public TMasterReport {
  Q_OBJECT
 public:
  explicit TQuickReport91(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Hal adatok listája"
};

// Report of the fishing places.
class TQuickReport67 : public TMasterReport {
  Q_OBJECT
 public:
  explicit TQuickReport67(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Horgászhely adatok listája"
};

// Report of the fishing methods.
class TQuickReport68 : public TMasterReport {
  Q_OBJECT
 public:
  explicit TQuickReport68(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Horgászmódszer adatok listája"
};

// The layout that equipment, groundbait and bait share: name, type, three free fields and
// the description.
class TItemReport : public TMasterReport {
  Q_OBJECT
 protected:
  TItemReport(const QString &name, const QString &title, storage::Table *table, QObject *parent);
};

// Report of the equipment.
class TQuickReport69 : public TItemReport {
  Q_OBJECT
 public:
  explicit TQuickReport69(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Felszerelés adatok listája"
};

// Report of the groundbait.
class TQuickReport70 : public TItemReport {
  Q_OBJECT
 public:
  explicit TQuickReport70(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Etetőanyag adatok listája"
};

// Report of the bait.
class TQuickReport71 : public TItemReport {
  Q_OBJECT
 public:
  explicit TQuickReport71(TDataModule2 &dm, QObject *parent = nullptr);
  static const QString kTitle;  // "Csali adatok listája"
};

extern TQuickReport66 *QuickReport66;
extern TQuickReport91 *QuickReport91;
extern TQuickReport67 *QuickReport67;
extern TQuickReport68 *QuickReport68;
extern TQuickReport69 *QuickReport69;
extern TQuickReport70 *QuickReport70;
extern TQuickReport71 *QuickReport71;

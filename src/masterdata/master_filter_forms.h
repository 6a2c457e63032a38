// TForm76 ... TForm80: the master-data filter windows, instances of the filter window
// template on the five filterable master tables. Each narrows its table to the records that
// meet up to three conditions and refreshes the count of the table's browse window.
#pragma once

#include "platform/dbctrls/filter_window.h"

// The fish filter window.
class TForm76 : public dbctrls::FilterWindow {
  Q_OBJECT
 public:
  explicit TForm76(QWidget *parent = nullptr);
};

// The fishing-place filter window.
class TForm77 : public dbctrls::FilterWindow {
  Q_OBJECT
 public:
  explicit TForm77(QWidget *parent = nullptr);
};

// The equipment filter window.
class TForm78 : public dbctrls::FilterWindow {
  Q_OBJECT
 public:
  explicit TForm78(QWidget *parent = nullptr);
};

// The groundbait filter window.
class TForm79 : public dbctrls::FilterWindow {
  Q_OBJECT
 public:
  explicit TForm79(QWidget *parent = nullptr);
};

// The bait filter window.
class TForm80 : public dbctrls::FilterWindow {
  Q_OBJECT
 public:
  explicit TForm80(QWidget *parent = nullptr);
};

extern TForm76 *Form76;
extern TForm77 *Form77;
extern TForm78 *Form78;
extern TForm79 *Form79;
extern TForm80 *Form80;

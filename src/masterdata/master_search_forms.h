// TForm49 ... TForm55: the master-data search windows, instances of the search window
// template on the seven master tables, each searching on the name and opening the table's
// browse window on the row found.
#pragma once

#include "platform/dbctrls/search_window.h"

// The habitat search window.
class TForm49 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm49(QWidget *parent = nullptr);
};

// The fish search window.
class TForm50 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm50(QWidget *parent = nullptr);
};

// The fishing-place search window.
class TForm51 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm51(QWidget *parent = nullptr);
};

// The fishing-method search window.
class TForm52 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm52(QWidget *parent = nullptr);
};

// The equipment search window.
class TForm53 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm53(QWidget *parent = nullptr);
};

// The groundbait search window.
class TForm54 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm54(QWidget *parent = nullptr);
};

// The bait search window.
class TForm55 : public dbctrls::SearchWindow {
  Q_OBJECT
 public:
  explicit TForm55(QWidget *parent = nullptr);
};

extern TForm49 *Form49;
extern TForm50 *Form50;
extern TForm51 *Form51;
extern TForm52 *Form52;
extern TForm53 *Form53;
extern TForm54 *Form54;
extern TForm55 *Form55;

// The windows of the four small master lists, TForm17 to TForm32: for each of the fishing
// methods, equipment, groundbait and bait an add, a modify, a rename and a delete window.
#pragma once

#include "masterdata/small_lists.h"

// The fishing methods add window.
class TForm17 : public masterdata::SmallListAddForm {
  Q_OBJECT
 public:
  explicit TForm17(QWidget *parent = nullptr);
};

// The fishing methods modify window.
class TForm18 : public masterdata::SmallListModifyForm {
  Q_OBJECT
 public:
  explicit TForm18(QWidget *parent = nullptr);
};

// The fishing methods rename dialog.
class TForm19 : public masterdata::SmallListRenameDialog {
  Q_OBJECT
 public:
  explicit TForm19(QWidget *parent = nullptr);
};

// The fishing methods delete window.
class TForm20 : public masterdata::SmallListDeleteForm {
  Q_OBJECT
 public:
  explicit TForm20(QWidget *parent = nullptr);
};

// The equipment add window.
class TForm21 : public masterdata::SmallListAddForm {
  Q_OBJECT
 public:
  explicit TForm21(QWidget *parent = nullptr);
};

// The equipment modify window.
class TForm22 : public masterdata::SmallListModifyForm {
  Q_OBJECT
 public:
  explicit TForm22(QWidget *parent = nullptr);
};

// The equipment rename dialog.
class TForm23 : public masterdata::SmallListRenameDialog {
  Q_OBJECT
 public:
  explicit TForm23(QWidget *parent = nullptr);
};

// The equipment delete window.
class TForm24 : public masterdata::SmallListDeleteForm {
  Q_OBJECT
 public:
  explicit TForm24(QWidget *parent = nullptr);
};

// The groundbait add window.
class TForm25 : public masterdata::SmallListAddForm {
  Q_OBJECT
 public:
  explicit TForm25(QWidget *parent = nullptr);
};

// The groundbait modify window.
class TForm26 : public masterdata::SmallListModifyForm {
  Q_OBJECT
 public:
  explicit TForm26(QWidget *parent = nullptr);
};

// The groundbait rename dialog.
class TForm27 : public masterdata::SmallListRenameDialog {
  Q_OBJECT
 public:
  explicit TForm27(QWidget *parent = nullptr);
};

// The groundbait delete window.
class TForm28 : public masterdata::SmallListDeleteForm {
  Q_OBJECT
 public:
  explicit TForm28(QWidget *parent = nullptr);
};

// The bait add window.
class TForm29 : public masterdata::SmallListAddForm {
  Q_OBJECT
 public:
  explicit TForm29(QWidget *parent = nullptr);
};

// The bait modify window.
class TForm30 : public masterdata::SmallListModifyForm {
  Q_OBJECT
 public:
  explicit TForm30(QWidget *parent = nullptr);
};

// The bait rename dialog.
class TForm31 : public masterdata::SmallListRenameDialog {
  Q_OBJECT
 public:
  explicit TForm31(QWidget *parent = nullptr);
};

// The bait delete window.
class TForm32 : public masterdata::SmallListDeleteForm {
  Q_OBJECT
 public:
  explicit TForm32(QWidget *parent = nullptr);
};

extern TForm17 *Form17;
extern TForm18 *Form18;
extern TForm19 *Form19;
extern TForm20 *Form20;
extern TForm21 *Form21;
extern TForm22 *Form22;
extern TForm23 *Form23;
extern TForm24 *Form24;
extern TForm25 *Form25;
extern TForm26 *Form26;
extern TForm27 *Form27;
extern TForm28 *Form28;
extern TForm29 *Form29;
extern TForm30 *Form30;
extern TForm31 *Form31;
extern TForm32 *Form32;

/*
 * Creates the sixteen windows of the four small lists by passing each base class an object name
 * and a SmallList value. Every global pointer starts as nullptr and holds a window only once one
 * has been created and assigned elsewhere. Each modify window receives a lambda that returns its
 * list's rename dialog. The lambda reads the global only when it is called, so the dialog need not
 * exist when the modify window is constructed.
 */
#include "masterdata/small_list_forms.h"

// Each pointer stays nullptr until a window is stored in it.
TForm17 *Form17 = nullptr;
TForm18 *Form18 = nullptr;
TForm19 *Form19 = nullptr;
TForm20 *Form20 = nullptr;
TForm21 *Form21 = nullptr;
TForm22 *Form22 = nullptr;
TForm23 *Form23 = nullptr;
TForm24 *Form24 = nullptr;
TForm25 *Form25 = nullptr;
TForm26 *Form26 = nullptr;
TForm27 *Form27 = nullptr;
TForm28 *Form28 = nullptr;
TForm29 *Form29 = nullptr;
TForm30 *Form30 = nullptr;
TForm31 *Form31 = nullptr;
TForm32 *Form32 = nullptr;

TForm17::TForm17(QWidget *parent)
    : masterdata::SmallListAddForm("Form17", masterdata::SmallList::Methods, parent) {}

// The lambda returns whatever Form19 holds at the time of the call, which may still be nullptr.
TForm18::TForm18(QWidget *parent)
    : masterdata::SmallListModifyForm(
          "Form18", masterdata::SmallList::Methods, []() -> forms::TFormBase * { return Form19; }, parent) {}

TForm19::TForm19(QWidget *parent)
    : masterdata::SmallListRenameDialog("Form19", masterdata::SmallList::Methods, parent) {}

TForm20::TForm20(QWidget *parent)
    : masterdata::SmallListDeleteForm("Form20", masterdata::SmallList::Methods, parent) {}

TForm21::TForm21(QWidget *parent)
    : masterdata::SmallListAddForm("Form21", masterdata::SmallList::Equipment, parent) {}

// The same pattern as Form18: the equipment rename dialog is looked up through Form23 at call
// time.
TForm22::TForm22(QWidget *parent)
    : masterdata::SmallListModifyForm(
          "Form22", masterdata::SmallList::Equipment, []() -> forms::TFormBase * { return Form23; }, parent) {
}

TForm23::TForm23(QWidget *parent)
    : masterdata::SmallListRenameDialog("Form23", masterdata::SmallList::Equipment, parent) {}

TForm24::TForm24(QWidget *parent)
    : masterdata::SmallListDeleteForm("Form24", masterdata::SmallList::Equipment, parent) {}

TForm25::TForm25(QWidget *parent)
    : masterdata::SmallListAddForm("Form25", masterdata::SmallList::Groundbait, parent) {}

// Groundbait modify hands the base a getter for Form27.
TForm26::TForm26(QWidget *parent)
    : masterdata::SmallListModifyForm(
          "Form26", masterdata::SmallList::Groundbait, []() -> forms::TFormBase * { return Form27; },
          parent) {}

TForm27::TForm27(QWidget *parent)
    : masterdata::SmallListRenameDialog("Form27", masterdata::SmallList::Groundbait, parent) {}

TForm28::TForm28(QWidget *parent)
    : masterdata::SmallListDeleteForm("Form28", masterdata::SmallList::Groundbait, parent) {}

TForm29::TForm29(QWidget *parent)
    : masterdata::SmallListAddForm("Form29", masterdata::SmallList::Bait, parent) {}

// Bait modify hands the base a getter for Form31.
TForm30::TForm30(QWidget *parent)
    : masterdata::SmallListModifyForm(
          "Form30", masterdata::SmallList::Bait, []() -> forms::TFormBase * { return Form31; }, parent) {}

TForm31::TForm31(QWidget *parent)
    : masterdata::SmallListRenameDialog("Form31", masterdata::SmallList::Bait, parent) {}

TForm32::TForm32(QWidget *parent)
    : masterdata::SmallListDeleteForm("Form32", masterdata::SmallList::Bait, parent) {}

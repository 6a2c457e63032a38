// TForm36: the catch delete window. Shows the stored trips as the catch browse does and
// deletes the trip on show with its detail rows, its fish totals and its photo files.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

class QLabel;
class QPushButton;

namespace dbctrls {
class DbNavigator;
}
namespace catchlog {
class CatchView;
class ClickableImage;
}  // namespace catchlog
class TDataModule2;

namespace catchlog {

// Deletes the current trip of Fogas with its rows in the four detail lists, its caught fish
// and its totals, all in one transaction; the photo files of its fish go after the commit,
// so a failed delete leaves every row and file in place.
void DeleteCurrentTrip(TDataModule2 &dm, const QString &programDir);

}  // namespace catchlog

// The catch delete window.
class TForm36 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm36(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn2Click();  // "Törlés"
  void Image1Click();
  void BitBtn1Click();
  // ShowCatchThumbnail into Image1 (not while a delete is under way).
  void ShowCatchThumbnail();

  dbctrls::DbNavigator *DBNavigator1 = nullptr;
  QLabel *Label1 = nullptr;        // "Tárolt rekordok száma"
  QLabel *Label2 = nullptr;        // the record count
  QPushButton *BitBtn2 = nullptr;  // "Törlés"
  QPushButton *BitBtn1 = nullptr;  // "Befejezés !"
  catchlog::CatchView *PageControl1 = nullptr;
  catchlog::ClickableImage *Image1 = nullptr;  // PageControl1->Image1

  static const QString kNothingToDelete;  // "Nincs törölhető adatrekord !!!"
  static const QString kQuestion;         // "Biztosan törli a horgászat adatait ?"
  static const QString kCaption;          // "Figyelem:"

 private:
  void showCount();
  bool deleting_ = false;
};

extern TForm36 *Form36;

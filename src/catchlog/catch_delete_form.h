// TForm36: the catch delete window. Shows the stored trips as the catch browse does and
// deletes the trip on show with its detail rows, its fish totals and its photo files.
#pragma once

#include "catchlog/catch_browse_form.h"

#include <QString>

class QPushButton;
class TDataModule2;

namespace catchlog {

// Deletes the current trip of Fogas with its rows in the four detail lists, its caught fish
// and its totals, all in one transaction; the photo files of its fish go after the commit,
// so a failed delete leaves every row and file in place.
void deleteCurrentTrip(TDataModule2 &dm, const QString &programDir);

}  // namespace catchlog

// The catch delete window.
class TForm36 : public catchlog::CatchWindow {
  Q_OBJECT

 public:
  explicit TForm36(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn2Click();  // "Törlés"
  // ShowCatchThumbnail into Image1 (not while a delete is under way).
  void ShowCatchThumbnail();

  forms::Lazy<QPushButton> BitBtn2{this};  // "Törlés"

  static const QString kNothingToDelete;  // "Nincs törölhető adatrekord !!!"
  static const QString kQuestion;         // "Biztosan törli a horgászat adatait ?"
  static const QString kCaption;          // "Figyelem:"

 protected:
  void buildClosingButtons(QHBoxLayout *header) override;

 private:
  void showCount();
  bool deleting_ = false;
};

extern TForm36 *Form36;

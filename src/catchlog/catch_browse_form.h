// TForm64: the catch browse window, the frame it shares with the catch delete window, and the
// read-only four-page view of one stored trip that the catch windows share, with the routines
// other windows reuse: the fish thumbnail, opening a fish's photo file.
#pragma once

#include "platform/forms/form_base.h"
#include "platform/forms/image_view.h"

#include <QString>
#include <QTabWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TDataModule2;

namespace dbctrls {
class DataLink;
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupComboBox;
class DbMemo;
class DbNavigator;
class DbText;
}  // namespace dbctrls
namespace storage {
class DataSet;
class Table;
}  // namespace storage

namespace catchlog {

// The program folder, where the database and the photo folders lie.
QString programFolder();

// The thumbnail of the current fish row (PRFOTO) into the picture. An empty name or a
// missing file clears the picture; a file that cannot be read clears it too and throws
// photos::PictureError, which the caller hands to the application's error handler.
void ShowCatchThumbnail(storage::DataSet &fish, const QString &programDir, forms::ImageView &image);

// Whether a stored photo path may be handed to the desktop: an existing regular file (or a
// link to one) whose content is a picture of any kind. Anything else (a program, a folder,
// a missing file, an address) is refused.
bool isOpenablePhotoFile(const QString &path);
// Opens FOTO of the current fish row with the desktop's picture program; refused paths are
// ignored silently. True when the path was handed over.
bool OpenPhotoFile(storage::DataSet &fish);

// A picture that reports clicks.
class ClickableImage : public forms::ImageView {
  Q_OBJECT
 public:
  using forms::ImageView::ImageView;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent *e) override;
};

// The four read-only pages of one stored trip: general data, methods and equipment,
// groundbait and bait, caught fish with their totals and the current fish's thumbnail.
// Every control is bound to the data module's tables by data-source name.
class CatchView : public QTabWidget {
  Q_OBJECT

 public:
  explicit CatchView(QWidget *parent = nullptr);

  // Puts T_Horgaszhely on the trip's place so that the four place texts show it; a place
  // that no longer exists leaves the texts as they were. Without a trip (nothing stored or
  // nothing left by the filter) the place texts show nothing.
  void positionPlace();
  // ShowCatchThumbnail into Image1; a read error goes to the application's error handler.
  void refreshThumbnail();
  // The four place texts, greyed when there is no trip.
  void setPlaceTextsEnabled(bool on);

  // Page 0: general data.
  dbctrls::DbEdit *DBEdit1 = nullptr;                      // DAT
  dbctrls::DbEdit *DBEdit2 = nullptr;                      // TOL
  dbctrls::DbEdit *DBEdit3 = nullptr;                      // IG
  dbctrls::DbLookupComboBox *DBLookupComboBox1 = nullptr;  // HHELY
  dbctrls::DbText *DBText1 = nullptr;                      // VIZT of the place
  dbctrls::DbText *DBText2 = nullptr;                      // TELEP
  dbctrls::DbText *DBText3 = nullptr;                      // GPSSZ
  dbctrls::DbText *DBText4 = nullptr;                      // GPSH
  dbctrls::DbEdit *DBEdit4 = nullptr;                      // IDOJAR
  dbctrls::DbEdit *DBEdit18 = nullptr;                     // METFRONT
  dbctrls::DbEdit *DBEdit19 = nullptr;                     // LEGNY
  dbctrls::DbEdit *DBEdit5 = nullptr;                      // VIZALL
  dbctrls::DbEdit *DBEdit6 = nullptr;                      // VIZHOM
  dbctrls::DbEdit *DBEdit7 = nullptr;                      // HOLDF
  dbctrls::DbEdit *DBEdit8 = nullptr;                      // SZELIR
  dbctrls::DbEdit *DBEdit9 = nullptr;                      // SZELERO
  dbctrls::DbEdit *DBEdit10 = nullptr;                     // HTORTENT
  dbctrls::DbEdit *DBEdit11 = nullptr;                     // EGYEB
  dbctrls::DbCheckBox *DBCheckBox1 = nullptr;              // ELL
  dbctrls::DbMemo *DBMemo1 = nullptr;                      // EGYEBALT

  // Page 1: methods and equipment.
  dbctrls::DbGrid *DBGrid1 = nullptr;   // Fogas_hmodsz
  dbctrls::DbGrid *DBGrid2 = nullptr;   // Fogas_felsz
  dbctrls::DbEdit *DBEdit12 = nullptr;  // EAHM
  dbctrls::DbEdit *DBEdit13 = nullptr;  // EBHM
  dbctrls::DbMemo *DBMemo2 = nullptr;   // EGYEBHM

  // Page 2: groundbait and bait.
  dbctrls::DbGrid *DBGrid3 = nullptr;   // Fogas_eanyag
  dbctrls::DbGrid *DBGrid4 = nullptr;   // Fogas_csali
  dbctrls::DbEdit *DBEdit14 = nullptr;  // EAEANYAG
  dbctrls::DbEdit *DBEdit15 = nullptr;  // EBEANYAG
  dbctrls::DbMemo *DBMemo3 = nullptr;   // EGYEBEANYA

  // Page 3: caught fish.
  dbctrls::DbGrid *DBGrid5 = nullptr;   // Fogas_halak
  dbctrls::DbText *DBText5 = nullptr;   // HSZ
  dbctrls::DbText *DBText6 = nullptr;   // HS
  dbctrls::DbText *DBText7 = nullptr;   // NHSZ
  dbctrls::DbText *DBText8 = nullptr;   // NHS
  dbctrls::DbText *DBText9 = nullptr;   // EHSZ
  dbctrls::DbText *DBText10 = nullptr;  // EHS
  dbctrls::DbEdit *DBEdit16 = nullptr;  // EAFOGAS
  dbctrls::DbEdit *DBEdit17 = nullptr;  // EBFOGAS
  dbctrls::DbMemo *DBMemo4 = nullptr;   // EGYEBFOGAS
  ClickableImage *Image1 = nullptr;
  QMenu *PopupMenu1 = nullptr;
  QAction *Igaztskzpre1 = nullptr;  // "Igazítás középre"
  QAction *Kitlts1 = nullptr;       // "Kitöltés"

 private:
  QWidget *buildGeneralPage();
  QWidget *buildMethodsPage();
  QWidget *buildBaitPage();
  QWidget *buildCatchPage();

  dbctrls::DataLink *tripLink_ = nullptr;

  // The place texts are bound to the place table only while there is a trip whose place
  // they show; unbound they show nothing.
  void bindPlaceTexts(bool on);
};

// The frame the catch browse and catch delete windows share: a header row with the trip
// navigator at its left, the record count in its middle and "Befejezés !" at its right end,
// and the four pages of the trip below it. A window adds its own buttons to the header.
class CatchWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  void Image1Click();
  void BitBtn1Click();

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QLabel> Label1{this};        // "Tárolt rekordok száma"
  forms::Lazy<QLabel> Label2{this};        // the record count
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés !"
  forms::Lazy<CatchView> PageControl1{this};
  forms::Lazy<ClickableImage> Image1{this};  // PageControl1->Image1

 protected:
  CatchWindow(const char *objectName, const QString &title, QWidget *parent);
  void buildControls() override;
  // The window's buttons beside the navigator, and those before "Befejezés !".
  virtual void buildNavigatorButtons(QHBoxLayout *header);
  virtual void buildClosingButtons(QHBoxLayout *header);
};

}  // namespace catchlog

// The catch browse window.
class TForm64 : public catchlog::CatchWindow {
  Q_OBJECT

 public:
  explicit TForm64(QWidget *parent = nullptr);

  void FormShow() override;
  void SpeedButton1Click();       // print the current trip
  void SpeedButton2Click();       // general catch filter
  void SpeedButton3Click();       // other-criteria catch filter
  void DBGridDblClick(int grid);  // 1 to 5
  // ShowCatchThumbnail into Image1.
  void ShowCatchThumbnail();

  forms::Lazy<QToolButton> SpeedButton1{this};  // print
  forms::Lazy<QToolButton> SpeedButton2{this};  // "- Á"
  forms::Lazy<QToolButton> SpeedButton3{this};  // "- E"

  static const QString kPrintTitle;  // "Tárolt Fogás Eredmény (horgászat) Adatok"

 protected:
  void buildControls() override;
  void buildNavigatorButtons(QHBoxLayout *header) override;
};

extern TForm64 *Form64;

namespace catchlog {
// The data module's after-scroll of the fish rows refreshes the thumbnails of the catch
// browse and catch delete windows, each only while it is showing.
void connectCatchThumbnails(TDataModule2 &dm);
}  // namespace catchlog

// What the catch entry and catch modification windows share: the controls both show on
// their four pages, how those controls are built and laid out, and the checks both run
// before a detail row or a caught fish is added. The entry window stages rows in the twin
// tables and shows captions above its grids; the modification window writes the detail
// tables and frames its grids: the builder takes that difference as a parameter.
#pragma once

#include "catchlog/form_helpers.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/control_factories.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_base.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace dbctrls {
class DbGrid;
class DbLookupComboBox;
class DbText;
struct GridColumn;
}  // namespace dbctrls
namespace forms {
class MaskEdit;
}
namespace storage {
class Table;
struct Bookmark;
}  // namespace storage

namespace catchlog {

// The controls both catch windows have (object name = member name).
struct CatchPageControls {
  explicit CatchPageControls(forms::TFormBase *owner);

 private:
  forms::TFormBase *owner_;

 public:
  forms::Lazy<QToolButton> SpeedButton1{owner_};
  forms::Lazy<QLabel> Label1{owner_};        // "Tárolt rekordok száma"
  forms::Lazy<QLabel> Label2{owner_};        // the record count
  forms::Lazy<QPushButton> BitBtn1{owner_};  // "Befejezés !"
  forms::Lazy<QTabWidget> PageControl1{owner_};

  // Page 1: the place.
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{owner_};

  // Page 2: methods and equipment.
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox2{owner_};
  forms::Lazy<QToolButton> SpeedButton2{owner_};
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox3{owner_};
  forms::Lazy<QToolButton> SpeedButton3{owner_};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{owner_};
  forms::Lazy<dbctrls::DbGrid> DBGrid2{owner_};

  // Page 3: groundbait and bait.
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox4{owner_};
  forms::Lazy<QToolButton> SpeedButton4{owner_};
  forms::Lazy<forms::MaskEdit> MaskEdit3{owner_};
  forms::Lazy<QComboBox> ComboBox1{owner_};
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox5{owner_};
  forms::Lazy<QToolButton> SpeedButton5{owner_};
  forms::Lazy<dbctrls::DbGrid> DBGrid3{owner_};
  forms::Lazy<dbctrls::DbGrid> DBGrid4{owner_};

  // Page 4: catch results.
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox6{owner_};
  forms::Lazy<forms::MaskEdit> MaskEdit4{owner_};  // weight
  forms::Lazy<forms::MaskEdit> MaskEdit6{owner_};  // length
  forms::Lazy<forms::MaskEdit> MaskEdit5{owner_};  // count
  forms::Lazy<QLineEdit> Edit12{owner_};           // photo path
  forms::Lazy<QToolButton> SpeedButton6{owner_};
  forms::Lazy<QPushButton> BitBtn4{owner_};
  forms::Lazy<dbctrls::DbGrid> DBGrid5{owner_};
  forms::Lazy<dbctrls::DbText> DBText_HSZ{owner_};
  forms::Lazy<dbctrls::DbText> DBText_HS{owner_};
  forms::Lazy<dbctrls::DbText> DBText_NHSZ{owner_};
  forms::Lazy<dbctrls::DbText> DBText_NHS{owner_};
  forms::Lazy<dbctrls::DbText> DBText_EHSZ{owner_};
  forms::Lazy<dbctrls::DbText> DBText_EHS{owner_};

  // The popup menus' "Törlés" items.
  forms::Lazy<QAction> rls1{owner_};
  forms::Lazy<QAction> rls2{owner_};
  forms::Lazy<QAction> rls3{owner_};
  forms::Lazy<QAction> rls4{owner_};
  forms::Lazy<QAction> rls5{owner_};

  forms::FileDialog OpenPictureDialog1;

  static const QString kErrorCaption;    // "Hiba történt:"
  static const QString kWarningCaption;  // "Figyelem:"
};

// ---- small control factories ----

using dbctrls::grid;
using dbctrls::lookup;
using forms::freeCombo;
using forms::lineEdit;
using forms::maskEdit;
using forms::resetCombo;
using forms::speedButton;

// ---- the shared pages ----

// Builds the controls of CatchPageControls and lays out the parts of the pages the two
// windows share; the window adds its own fields.
class CatchPagesBuilder {
 public:
  struct Style {
    // Rows are staged: the grids and totals show the twin tables.
    bool staged = false;
    // The grids' titles stand above them (else each grid is framed under its title).
    bool captionsAbove = false;
  };

  CatchPagesBuilder(CatchPageControls &c, Style style);

  // SpeedButton1, Label1 and Label2 on the window; the labels' layout is handed back.
  QVBoxLayout *buildTopControls(QWidget *form);
  // BitBtn1, "Befejezés !".
  void buildCloseButton(QWidget *form);
  // PageControl1; the pages follow in order under their tab titles.
  void buildPageControl(QWidget *form);
  void addPage(int index, QWidget *page);

  // Page 1: the fourteen captioned fields in two columns of seven (in the fixed order
  // from "Dátum" to "Egyéb"), the check box under them, the place box beside it
  // (makePlaceText builds its four value controls on the box) and the memo below.
  QWidget *generalPage(QWidget *page, const std::array<QWidget *, 14> &fields, QWidget *checkBox,
                       const std::function<QWidget *(QWidget *box, int index)> &makePlaceText, QWidget *memo);

  // A window's own "Egyéb A", "Egyéb B" and memo on one of pages 2 to 4.
  struct OwnFields {
    QWidget *otherA = nullptr;
    QWidget *otherB = nullptr;
    QWidget *memo = nullptr;
  };
  using MakeOwnFields = std::function<OwnFields(QWidget *page)>;
  // Page 2, 3 or 4 (by index): the shared controls first, then the window's own fields
  // (controls are made in this order, so Enter and Tab follow it), then the layout.
  QWidget *detailPage(int index, const MakeOwnFields &make);

  static QWidget *newPage(const char *name);

 private:
  // Where a page's own controls go on: its grid and the next free row.
  struct PageGrid {
    QGridLayout *grid = nullptr;
    int row = 0;
  };

  void methodsPage(QWidget *page);
  void baitPage(QWidget *page);
  PageGrid catchPage(QWidget *page);
  void finishMethodsPage(QWidget *page, const OwnFields &own);
  void finishBaitPage(QWidget *page, const OwnFields &own);
  void finishCatchPage(PageGrid at, QWidget *page, const OwnFields &own);
  QString source(const char *name) const;
  // A grid under its title: two rows with a caption above, one row framed. Returns the
  // number of rows used.
  int placeGrid(QGridLayout *g, const QString &title, QWidget *grid, QWidget *page, int row, int column,
                int columnSpan);

  CatchPageControls &c_;
  Style style_;
};

// ---- the photo path ----

constexpr int kPhotoPathLength = 60;
extern const QString kPhotoMissing;  // "Nem található a megadott fotó fájl !!!"

// Shows a photo path; a chosen file's longer path is kept whole, typing stays limited.
void setPhotoPath(QLineEdit *edit, const QString &path);
// The "..." button: a chosen existing file goes into the edit, else a warning.
void choosePhoto(forms::FileDialog &dialog, QWidget *parent, QLineEdit *edit);

// ---- the master-data menu ----

// "T" is enabled once the master-data menu exists.
void enableMasterDataButton(QToolButton *button);
// "T": shows the master-data menu; when it closes the form's master lists offer the rows
// added on the way.
void showMasterDataMenu(QWidget *form);

// ---- detail rows ----

// The four simple detail lists: methods, equipment, groundbait, bait.
struct SimpleList {
  const char *field;
  const char *required;         // the message when no name is chosen
  const char *nothingToDelete;  // the message of "Törlés" on an empty list
};
extern const std::array<SimpleList, 4> kSimpleLists;
constexpr int kGroundbaitList = 2;

// The checks before a simple row is added; false after a message. For the groundbait, a
// quantity that was given is read into amount.
bool checkSimpleRow(const CatchPageControls &c, int which, std::optional<double> &amount);
// The fields of a new simple row, the table being in insert state.
void fillSimpleRow(const CatchPageControls &c, int which, storage::Table &t, const QString &key,
                   const std::optional<double> &amount);
// Empties the inputs of a list once its row is in.
void clearSimpleRowInputs(const CatchPageControls &c, int which);

// ---- caught fish ----

struct FishInput {
  double suly = 0;
  QString length;                             // trimmed
  QString count;                              // trimmed
  QString photo;                              // as typed
  std::optional<photos::CatchPhoto> picture;  // the photo read, when one was given
};
// The checks of "Fogott hal(ak) rögzítése"; nothing after a message. A photo is read here,
// so that one that cannot be read whole is refused before the fish is stored.
std::optional<FishInput> checkFishInput(const CatchPageControls &c);
// Empties the fish inputs but the photo path.
void clearFishInputs(const CatchPageControls &c);
// Makes the photo files of the row at added from the photo read by checkFishInput and
// records their name in it; a photo whose files could not be made is returned, the row
// keeps its path.
std::optional<photos::PhotoStoreError> attachCatchPhotoFiles(storage::Table &fish,
                                                             const storage::Bookmark &added,
                                                             const QString &folder, const FishInput &in);

}  // namespace catchlog

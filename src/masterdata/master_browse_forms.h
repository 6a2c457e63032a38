// TForm57 ... TForm63: the master-data browse windows. Each shows the current record of one
// master table read-only, steps through the table as it stands filtered, previews the record
// alone through the table's report template and, for the filterable tables, opens the
// table's filter window. The template is told once, on its fullest member (the fishing
// places, with the map area); a table of members gives what the others leave out.
#pragma once

#include "masterdata/master_forms.h"

#include <QSize>

#include <vector>

class QAction;
class QMenu;

namespace dbctrls {
class DbGrid;
class DbImage;
class DbNavigator;
enum class NavButton;
}  // namespace dbctrls
namespace report {
class ReportTemplate;
}

namespace masterdata {

class MapArea;

// One member of the browse family.
struct BrowseMember {
  struct Field {
    enum Kind { Edit, Memo, Check };
    const char *caption;
    const char *field;
    Kind kind = Edit;
  };
  const char *objectName;  // "Form59"
  const char *caption;
  MasterTable (*table)();
  std::vector<Field> fields;         // in their order on the window
  std::vector<const char *> photos;  // picture fields, at most two
  const char *photosCaption;         // "Fotó" or "Fotók"
  const char *countCaption;          // "Tárolt rekordok száma" or "Tárolva"
  report::ReportTemplate *(*report)();
  const char *printTitle;  // QRLabel1 while one record is previewed
  const char *filterForm;  // the filter window's global name; nullptr: no filter button
  bool habitatGrid = false;
  bool mapArea = false;
  QSize clientSize;
  // The user may resize the window, down to what its controls need.
  bool resizable = false;
};

class MasterBrowseForm : public MasterForm {
  Q_OBJECT

 public:
  void SpeedButton1Click();  // print the current record
  void SpeedButton2Click();  // the filter window
  void Igaztskzpre1Click();
  void Kitlts1Click();
  void MenuItem6Click();
  void MenuItem7Click();
  // The map area (fishing places only).
  void Label5Click();
  void DBNavigator1BeforeAction(dbctrls::NavButton button);

  const BrowseMember &member() const { return member_; }
  // The read-only control of a field ("NEV"); nullptr when the window does not show it.
  QWidget *fieldControl(const char *field);

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};  // print
  forms::Lazy<QToolButton> SpeedButton2{this};  // filter; nullptr where the table has none
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<dbctrls::DbImage> DBImage2{this};
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QAction> Igaztskzpre1{this};  // "Igazítás középre"
  forms::Lazy<QAction> Kitlts1{this};       // "Kitöltés"
  forms::Lazy<QMenu> PopupMenu2{this};
  forms::Lazy<QAction> MenuItem6{this};        // "Igazítás középre"
  forms::Lazy<QAction> MenuItem7{this};        // "Kitöltés"
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};  // the fish's habitats
  forms::Lazy<MapArea> MapArea1{this};

 protected:
  MasterBrowseForm(const BrowseMember &member, QWidget *parent);

  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  void FormShow() override;
  void FormClose() override;

 private:
  const BrowseMember &member_;
  std::vector<std::pair<const char *, QWidget *>> controls_;  // field -> its control
};

}  // namespace masterdata

// The habitat browse window.
class TForm57 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm57(QWidget *parent = nullptr);
};

// The fish browse window, with the fish's habitats.
class TForm58 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm58(QWidget *parent = nullptr);
};

// The fishing-place browse window, with the map area.
class TForm59 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm59(QWidget *parent = nullptr);
};

// The fishing-method browse window.
class TForm60 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm60(QWidget *parent = nullptr);
};

// The equipment browse window.
class TForm61 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm61(QWidget *parent = nullptr);
};

// The groundbait browse window.
class TForm62 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm62(QWidget *parent = nullptr);
};

// The bait browse window.
class TForm63 : public masterdata::MasterBrowseForm {
  Q_OBJECT
 public:
  explicit TForm63(QWidget *parent = nullptr);
};

extern TForm57 *Form57;
extern TForm58 *Form58;
extern TForm59 *Form59;
extern TForm60 *Form60;
extern TForm61 *Form61;
extern TForm62 *Form62;
extern TForm63 *Form63;

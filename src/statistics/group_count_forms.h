// The group counts of the master data: nine windows that count the records of a master table by
// the values of one field (fish by taxonomic class, age of maturity, protection and the noble
// flag; places by water area and nearest settlement; tackle, groundbait and bait by type), each
// with a share-of-the-whole pie of a value on a double click.
#pragma once

#include <QString>
#include <QStringList>

#include "statistics/count_view_form.h"

namespace statistics {

// What one member of the group counts is made of.
struct GroupCountMember {
  const char *globalName;  // "Form84"
  QString field;           // the grouped field F; its count column is C + F
  QStringList statement;   // the three lines stored with Query1
  QString resultFilter;    // always on
  QString caption;         // the window's
  QString countCaption;    // Label1
  QString columnTitle;     // of F in the grid
  QString hintWords;       // of the grid's hint
  ShareTexts pie;          // what the double click passes to the pie
};

const GroupCountMember &groupCountMemberOf(const char *globalName);

// One group-count window: a count view of its member's grouped statement, run at every showing.
class GroupCountForm : public CountView {
  Q_OBJECT

 public:
  // The window of the row named globalName ("Form84").
  GroupCountForm(const char *globalName, QWidget *parent);

  const GroupCountMember &member() const { return member_; }

 private:
  GroupCountForm(const GroupCountMember &member, QWidget *parent);

  const GroupCountMember &member_;
};

}  // namespace statistics

// Fish by taxonomic class.
class TForm84 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm84(QWidget *parent = nullptr);
};
// Fish by age of sexual maturity.
class TForm97 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm97(QWidget *parent = nullptr);
};
// Fish by the protected flag.
class TForm98 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm98(QWidget *parent = nullptr);
};
// Fish by the noble-fish flag.
class TForm99 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm99(QWidget *parent = nullptr);
};
// Fishing places by water area.
class TForm104 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm104(QWidget *parent = nullptr);
};
// Fishing places by nearest settlement.
class TForm105 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm105(QWidget *parent = nullptr);
};
// Tackle by type.
class TForm106 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm106(QWidget *parent = nullptr);
};
// Groundbait by type.
class TForm107 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm107(QWidget *parent = nullptr);
};
// Bait by type.
class TForm108 : public statistics::GroupCountForm {
  Q_OBJECT
 public:
  explicit TForm108(QWidget *parent = nullptr);
};

extern TForm84 *Form84;
extern TForm97 *Form97;
extern TForm98 *Form98;
extern TForm99 *Form99;
extern TForm104 *Form104;
extern TForm105 *Form105;
extern TForm106 *Form106;
extern TForm107 *Form107;
extern TForm108 *Form108;

// Parts of the master-data windows' lower panels: pictures, read-only pictures' menus, bound
// controls, photo frames, the required entry, and the layout of the windows whose record is
// a name, a description and one photo (the habitats, and the like).
#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace dbctrls {
class DbImage;
}
namespace forms {
class ImageView;
}

namespace masterdata {

// The popup menu of a read-only picture (the delete windows'): only "Igazítás középre" and
// "Kitöltés", named as given, opened by the picture's context menu.
struct FitMenu {
  QMenu *menu;
  QAction *center;
  QAction *stretch;
};
FitMenu addFitMenu(forms::ImageView *image, const char *menuName, const char *centerName,
                   const char *stretchName);

// A data-aware control named and bound to a field of the data source.
template <class C>
C *bound(C *control, const char *name, const QString &dataSource, const char *field) {
  control->setObjectName(QString::fromLatin1(name));
  control->setDataSource(dataSource);
  control->setDataField(QString::fromLatin1(field));
  return control;
}

// A picture of a master-data window (DBImage1, ...), the only way one is made: named as given,
// bound to the field of the data source when a source is given (the windows that show the
// stored record), else unbound (the add windows').
dbctrls::DbImage *makePicture(QWidget *panel, const char *name, const QString &dataSource = {},
                              const char *field = nullptr);

// A frame around a slot's picture control, which is sized for the largest picture a slot
// keeps as it is; a picture has no caption to be the buddy of, so it takes the name.
QWidget *photoFrame(QWidget *panel, QWidget *photo, const QString &accessibleName);

// The required entry of an add window stands out.
void markRequired(QWidget *edit);

// "Név", "Leírás" and "Fotó" under each other.
void layOutNameMemoPhoto(QWidget *panel, QWidget *name, QWidget *memo, QWidget *photo);

}  // namespace masterdata

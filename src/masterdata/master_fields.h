// The lower panel of the windows whose record is a name, a description and one photo (the
// habitats, and the like): "Név", "Leírás" and "Fotó" under each other.
#pragma once

class QWidget;

namespace masterdata {

// The photo control is sized for the largest picture a slot keeps as it is.
void layOutNameMemoPhoto(QWidget *panel, QWidget *name, QWidget *memo, QWidget *photo);

}  // namespace masterdata

// How a window reads to its user, checked from its laid-out controls: every control inside
// its parent and clear of its siblings, every caption whole in the font it is painted in
// (capital accents included), every window's frame on a small laptop screen.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

class QWidget;

namespace look {

// Two controls of a window made to lie on one another (a picture under its caption, a
// glyph on a field); names are object names, in either order.
struct Stacked {
  const char *window;
  const char *first;
  const char *second;
};

// The faults of a shown, laid-out window, each naming the window and the control:
// "Form93/Panel10: text "ÉS" needs 70x19 px, has 64x15".
QStringList checkWindow(const QWidget &window, const QString &name, std::span<const Stacked> stacked = {});

// The smallest screen the windows must fit: 1366x768 less a 40-pixel panel.
inline constexpr QSize kScreen{1366, 768 - 40};
// What a window manager adds around the client area: a title bar and thin borders.
inline constexpr int kTitleBar = 30;
inline constexpr int kBorder = 1;
// A fault when the window's frame (its client area and the decoration) leaves the screen.
QString checkFrame(const QWidget &window, const QString &name);

// The text as painted: mnemonic ampersands dropped, "&&" read as one.
QString paintedText(const QString &text);

// A window as it showed: the name its file takes, its title and its picture.
struct Picture {
  QString name;
  QString title;
  QImage image;
};

// Writes every picture as <folder>/<name>.png and all of them as thumbnails on one page,
// <folder>/index.png, each under its name and its window's title. False when a file cannot
// be written.
bool writePictures(const QString &folder, const std::vector<Picture> &pictures);

// The structure of a shown window as text, one line a control: its class, name, geometry,
// state, texts, hints and lengths, the controls of a parent in a stable order, then the
// window's tab order. Two builds of a window that behave alike give the same text.
QString structureOf(const QWidget &window, const QString &name);

// Writes the structures of the shown windows as <folder>/structure.txt. False when the file
// cannot be written.
bool writeStructure(const QString &folder, const QString &structure);

}  // namespace look

// The boundary between the browser control and the small module that holds its texture
// host (see platform/shell/modules.h).
#pragma once

#include <QString>

class QWidget;

namespace web {

inline const QString kTextureHostModule = QStringLiteral("tarkolin_texturehost");

// Puts a hidden widget that is drawn through the graphics card into the parent, and returns
// it; nullptr where the platform has no OpenGL. A window is made for such widgets when it
// is first created; without one it is destroyed and made again when the first of them (the
// web view) arrives, and jumps on the screen.
using CreateTextureHostFn = QWidget *(*)(QWidget *parent);
inline constexpr char kCreateTextureHost[] = "tarkolinCreateTextureHost";

}  // namespace web

// The texture host module: the only code that links Qt's OpenGL widgets (see
// texture_host_module.h).
#include "platform/web/texture_host_module.h"

#include <QGuiApplication>
#include <QOpenGLWidget>

#include <type_traits>

extern "C" Q_DECL_EXPORT QWidget *tarkolinCreateTextureHost(QWidget *parent) {
  // Offscreen windows are never made again, and there the host's window could not be
  // flushed (no OpenGL): painting the window would crash.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return nullptr;
  // Never shown, so it never makes a graphics context of its own.
  auto *host = new QOpenGLWidget(parent);
  host->setObjectName(QStringLiteral("TextureHost"));
  host->setFixedSize(0, 0);
  host->hide();
  return host;
}

static_assert(std::is_same_v<decltype(&tarkolinCreateTextureHost), web::CreateTextureHostFn>);

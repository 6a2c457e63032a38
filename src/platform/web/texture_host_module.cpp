// The texture host module: the only code that links Qt's OpenGL widgets (see
// texture_host_module.h).
#include "platform/web/texture_host_module.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <type_traits>

extern "C" Q_DECL_EXPORT QWidget *tarkolinCreateTextureHost(QWidget *parent) {
  // Only where the platform draws with OpenGL (the context shared by the program's views
  // was made); elsewhere (offscreen) no window is ever made again, and a host would
  // only send the window's painting down a path that has no graphics card behind it.
  const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
  if (!shared || !shared->isValid()) return nullptr;
  // Never shown, so it never makes a graphics context of its own.
  auto *host = new QOpenGLWidget(parent);
  host->setObjectName(QStringLiteral("TextureHost"));
  host->setFixedSize(0, 0);
  host->hide();
  return host;
}

static_assert(std::is_same_v<decltype(&tarkolinCreateTextureHost), web::CreateTextureHostFn>);

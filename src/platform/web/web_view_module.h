// The boundary between the browser control and the module that links the web engine (see
// platform/shell/modules.h).
#pragma once

#include <QString>

class QUrl;
class QWidget;

namespace web {

inline const QString kWebViewModule = QStringLiteral("tarkolin_webview");

// Creates the web view as a child of the parent, with the settings every page gets.
using CreateWebViewFn = QWidget *(*)(QWidget *parent);
inline constexpr char kCreateWebView[] = "tarkolinCreateWebView";

// Loads the address into a view that the module created.
using ShowPageFn = void (*)(QWidget *view, const QUrl &url);
inline constexpr char kShowPage[] = "tarkolinShowPage";

}  // namespace web

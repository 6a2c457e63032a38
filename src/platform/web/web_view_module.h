// The boundary between the browser control and the module that links the web engine (see
// platform/shell/modules.h).
#pragma once

#include <QString>

class QUrl;
class QWebEngineView;
class QWidget;

namespace web {

inline const QString kWebViewModule = QStringLiteral("tarkolin_webview");

// The view, once as the widget it is and once as its own class, so that this side never
// converts between the two (it does not link the view's class).
struct WebView {
  QWidget *widget = nullptr;
  QWebEngineView *view = nullptr;
};

// Creates the web view as a child of the parent, with the settings every page gets.
using CreateWebViewFn = WebView (*)(QWidget *parent);
inline constexpr char kCreateWebView[] = "tarkolinCreateWebView";

// Loads the address into a view that the module created.
using ShowPageFn = void (*)(QWebEngineView *view, const QUrl &url);
inline constexpr char kShowPage[] = "tarkolinShowPage";

}  // namespace web

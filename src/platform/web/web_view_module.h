// The boundary between the browser control and the module that links the web engine (see
// platform/shell/modules.h).
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QUrl>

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

// Creates the web view as a child of the parent, with the settings every page gets; its
// local pages may load the files under the readable folders and no other local file.
using CreateWebViewFn = WebView (*)(QWidget *parent, const QStringList &readableFolders);
inline constexpr char kCreateWebView[] = "tarkolinCreateWebView";

// Loads the address into a view that the module created.
using ShowPageFn = void (*)(QWebEngineView *view, const QUrl &url);
inline constexpr char kShowPage[] = "tarkolinShowPage";

// The address with "http" made "https": a page's requests never travel in the clear.
inline QUrl secureUrl(QUrl url) {
  if (url.scheme() == QLatin1String("http")) url.setScheme(QStringLiteral("https"));
  return url;
}

// Whether the local path, made clean (no ".." left), lies inside one of the folders.
inline bool isUnderFolders(const QString &path, const QStringList &folders) {
  const QString clean = QDir::cleanPath(path);
  for (const QString &folder : folders)
    if (!folder.isEmpty() && clean.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'))) return true;
  return false;
}

}  // namespace web

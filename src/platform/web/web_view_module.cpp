// The web view module: the only code that links the web engine (see web_view_module.h).
#include "platform/web/web_view_module.h"

#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Every request of a view's pages passes here: plain http is upgraded to https, and a local
// page loads no local file but those under the folders it was given (its libraries).
class PageGuard : public QWebEngineUrlRequestInterceptor {
 public:
  PageGuard(QStringList folders, QObject *parent)
      : QWebEngineUrlRequestInterceptor(parent), folders_(std::move(folders)) {}

  void interceptRequest(QWebEngineUrlRequestInfo &info) override {
    const QUrl url = info.requestUrl();
    if (url.scheme() == QLatin1String("http")) {
      info.redirect(web::secureUrl(url));
      return;
    }
    // The page itself is the address the program navigated to.
    if (!url.isLocalFile() || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
    info.block(!web::isUnderFolders(url.toLocalFile(), folders_));
  }

 private:
  QStringList folders_;
};

}  // namespace

extern "C" Q_DECL_EXPORT web::WebView tarkolinCreateWebView(QWidget *parent,
                                                            const QStringList &readableFolders) {
  auto *view = new QWebEngineView(parent);
  view->setObjectName(QStringLiteral("WebView"));
  QWebEngineSettings *s = view->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  // Local pages load their libraries from the disk and their pictures (map tiles) from the
  // web; without these two the engine loads neither. Which files they may reach, and that
  // the web is reached over https only, is decided by the page guard, request by request.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  view->page()->setUrlRequestInterceptor(new PageGuard(readableFolders, view->page()));
  return {view, view};
}

extern "C" Q_DECL_EXPORT void tarkolinShowPage(QWebEngineView *view, const QUrl &url) {
  view->setUrl(url);
}

// Both ends must agree on the shapes of the two functions.
static_assert(std::is_same_v<decltype(&tarkolinCreateWebView), web::CreateWebViewFn>);
static_assert(std::is_same_v<decltype(&tarkolinShowPage), web::ShowPageFn>);

// The web view module: the only code that links the web engine (see web_view_module.h).
#include "platform/web/web_view_module.h"

#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT web::WebView tarkolinCreateWebView(QWidget *parent) {
  auto *view = new QWebEngineView(parent);
  view->setObjectName(QStringLiteral("WebView"));
  QWebEngineSettings *s = view->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  // A page written from stored data must not reach the user's other files.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  return {view, view};
}

extern "C" Q_DECL_EXPORT void tarkolinShowPage(QWebEngineView *view, const QUrl &url) {
  view->setUrl(url);
}

// Both ends must agree on the shapes of the two functions.
static_assert(std::is_same_v<decltype(&tarkolinCreateWebView), web::CreateWebViewFn>);
static_assert(std::is_same_v<decltype(&tarkolinShowPage), web::ShowPageFn>);

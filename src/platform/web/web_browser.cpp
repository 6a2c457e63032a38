#include "platform/web/web_browser.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace web {

QUrl BlankPage() {
  return QUrl(QStringLiteral("about:blank"));
}

WebBrowser::WebBrowser(QWidget *parent) : QWidget(parent), url_(BlankPage()) {
  // A blank page is white, whether or not the view exists yet.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void WebBrowser::navigate(const QUrl &url) {
  url_ = url;
  if (url == BlankPage() && !view_) return;
  ensureView()->setUrl(url);
}

QWebEngineView *WebBrowser::ensureView() {
  if (view_) return view_;
  view_ = new QWebEngineView(this);
  view_->setObjectName(QStringLiteral("WebView"));
  QWebEngineSettings *s = view_->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  // A page written from stored data must not reach the user's other files.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  connect(view_, &QWebEngineView::loadFinished, this, &WebBrowser::loadFinished);
  layout()->addWidget(view_);
  return view_;
}

}  // namespace web

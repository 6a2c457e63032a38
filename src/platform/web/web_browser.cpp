#include "platform/web/web_browser.h"

#include <QPalette>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/shell/modules.h"
#include "platform/web/texture_host_module.h"
#include "platform/web/web_view_module.h"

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
  // The window this control lies in is made ready for the web view before it is first
  // created, so that the view's arrival does not re-create it (it would jump to a corner
  // of the screen). Without the module the window still works; it only jumps.
  try {
    shell::moduleFunction<CreateTextureHostFn>(kTextureHostModule, kCreateTextureHost)(this);
  } catch (const std::runtime_error &) {
  }
}

void WebBrowser::navigate(const QUrl &url) {
  url_ = url;
  if (url == BlankPage() && !view_) return;
  ensureView();
  shell::moduleFunction<ShowPageFn>(kWebViewModule, kShowPage)(view_, url);
}

void WebBrowser::ensureView() {
  if (view_) return;
  const WebView made =
      shell::moduleFunction<CreateWebViewFn>(kWebViewModule, kCreateWebView)(this, readableFolders_);
  view_ = made.view;
  // By signature: this side does not link the view's class.
  connect(made.widget, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
  layout()->addWidget(made.widget);
}

}  // namespace web

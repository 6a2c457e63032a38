#include "platform/web/web_browser.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/shell/modules.h"
#include "platform/web/texture_host_module.h"
#include "platform/web/web_view_module.h"

namespace web {

QUrl blankPage() {
  return QUrl(QStringLiteral("about:blank"));
}

WebBrowser::WebBrowser(QWidget *parent) : QWidget(parent), url_(blankPage()) {
  // A blank page is white, whether or not the view exists yet.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  blankLabel_ = new QLabel(this);
  blankLabel_->setObjectName(QStringLiteral("BlankText"));
  blankLabel_->setAlignment(Qt::AlignCenter);
  blankLabel_->setWordWrap(true);
  blankLabel_->setContentsMargins(12, 12, 12, 12);
  blankLabel_->hide();
  layout->addWidget(blankLabel_);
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
  // The blank page builds no view; once one exists, it shows the blank page too.
  if (url != blankPage()) ensureView();
  showBlankText();
  if (view_) shell::moduleFunction<ShowPageFn>(kWebViewModule, kShowPage)(view_, url);
}

void WebBrowser::setBlankText(const QString &text) {
  blankLabel_->setText(text);
  showBlankText();
}

QString WebBrowser::blankText() const {
  return blankLabel_->text();
}

void WebBrowser::showBlankText() {
  const bool text = url_ == blankPage() && !blankLabel_->text().isEmpty();
  blankLabel_->setVisible(text);
  if (viewWidget_) viewWidget_->setVisible(!text);
}

void WebBrowser::ensureView() {
  if (view_) return;
  const WebView made =
      shell::moduleFunction<CreateWebViewFn>(kWebViewModule, kCreateWebView)(this, readableFolders_);
  view_ = made.view;
  viewWidget_ = made.widget;
  // By signature: this side does not link the view's class.
  connect(made.widget, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
  layout()->addWidget(made.widget);
}

}  // namespace web

// The browser control of the windows that show a page: it keeps the address it was last
// given and builds its web view only when a page is to be shown, so that creating or
// showing a window never starts the web engine (nor loads it: the view lives in a module
// loaded on first use). Scripts of a page run; a local page may read no other local file
// but those of the folders it is given, and its plain http requests go out as https.
#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QWebEngineView;

namespace web {

class WebBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit WebBrowser(QWidget *parent = nullptr);

  // "about:blank" or a page's full address. The blank page builds nothing.
  void navigate(const QUrl &url);
  // The address last given; "about:blank" at the start.
  QUrl url() const { return url_; }
  // The local folders whose files the pages may load (their libraries); no other local
  // file is reachable from a page. Takes effect when the view is built.
  void setReadableFolders(const QStringList &folders) { readableFolders_ = folders; }
  // The web view, nullptr until the first page was shown.
  QWebEngineView *view() const { return view_; }
  // A text the blank page shows in its middle (why there is no page); empty leaves it white.
  void setBlankText(const QString &text);
  QString blankText() const;

 signals:
  // A page (or the blank page, once a view exists) has finished loading.
  void loadFinished(bool ok);

 private:
  void ensureView();
  // The blank text shows, in place of the view, while the blank page is on.
  void showBlankText();

  QUrl url_;
  QLabel *blankLabel_ = nullptr;
  QStringList readableFolders_;
  QWebEngineView *view_ = nullptr;
  QWidget *viewWidget_ = nullptr;  // the view, as this side knows it
};

// The blank page's address.
QUrl blankPage();

}  // namespace web

// The browser control: no web view until a page is shown, scripts run, a local page cannot
// read the user's other files, and no request leaves in the clear.
#include "platform/web/web_browser.h"
#include "platform/web/web_view_module.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Writes the bytes into the temporary folder and returns a file URL for them. A failed open is
// recorded, but the test goes on. The QFile closes when writePage returns, so the page is complete
// on disk before any caller navigates to it.
QUrl writePage(const QTemporaryDir &dir, const QString &name, const QByteArray &html) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(html);
  return QUrl::fromLocalFile(dir.filePath(name));
}

// A new browser already reports blankPage(). Navigating to it and showing the window still leave
// view() null, and the URL it reports is about:blank.
TEST(WebBrowser, TheBlankPageBuildsNoView) {
  web::WebBrowser browser;
  EXPECT_EQ(browser.url(), web::blankPage());
  browser.navigate(web::blankPage());
  browser.show();
  EXPECT_EQ(browser.view(), nullptr);
  EXPECT_EQ(browser.url(), QUrl("about:blank"));
}

// secret.txt sits beside the page. The script tries to read it with a synchronous request. The
// title stays "blocked" when the request throws or returns nothing; a successful read would make
// it "read:" plus the file's text.
TEST(WebBrowser, APageRunsItsScriptButCannotReadAnotherLocalFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile secret(dir.filePath("secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("titok");
  secret.close();
  const QUrl page =
      writePage(dir, "page.html",
                "<html><head><title>start</title><script>\n"
                "var t = 'blocked';\n"
                "try { var x = new XMLHttpRequest(); x.open('GET', 'secret.txt', false); x.send();\n"
                "  if (x.responseText) t = 'read:' + x.responseText; } catch (e) {}\n"
                "document.title = t;\n"
                "</script></head><body></body></html>\n");
  web::WebBrowser browser;
  browser.resize(507, 233);
  browser.show();
  // The spy is connected before navigate, so the loadFinished of this navigation cannot be missed.
  QSignalSpy loaded(&browser, &web::WebBrowser::loadFinished);
  browser.navigate(page);
  // The web view exists as soon as navigate returns for a real page, before the load has finished.
  ASSERT_NE(browser.view(), nullptr);
  EXPECT_EQ(browser.url(), page);
  ASSERT_TRUE(loaded.wait(60000));
  // The first argument of loadFinished is the success flag.
  EXPECT_TRUE(loaded.first().first().toBool());
  // The script sets the title while the page loads, so it can be read once loading has finished.
  EXPECT_EQ(browser.view()->title(), "blocked");

  // Back to the blank page in the view that now exists.
  loaded.clear();
  // This goes back to the blank page in the view that already exists. Unlike the first navigation
  // in the previous test, it emits loadFinished.
  browser.navigate(web::blankPage());
  EXPECT_EQ(browser.url(), web::blankPage());
  ASSERT_TRUE(loaded.wait(60000));
  EXPECT_EQ(browser.view()->url(), web::blankPage());
}

// Creates the folders in the relative name (for example "lib" for "lib/a.js"), then writes the
// file through writePage.
QUrl writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &js) {
  QDir().mkpath(QFileInfo(dir.filePath(name)).path());
  return writePage(dir, name, js);
}

// Only dir/lib is readable. lib/a.js sets fromLib; other/b.js lies outside it, and the encoded
// ".." path resolves to that same file. The title "lib,-" shows that only the first script ran.
// Either escape would make it "lib,other".
TEST(WebBrowser, APageLoadsScriptsOnlyFromItsReadableFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeScript(dir, "lib/a.js", "window.fromLib = 'lib';");
  writeScript(dir, "other/b.js", "window.fromOther = 'other';");
  // A way out of the readable folder by "..", written so that the browser keeps it.
  const QUrl page = writePage(dir, "page.html",
                              "<html><head><title>start</title>\n"
                              "<script src=\"lib/a.js\"></script>\n"
                              "<script src=\"other/b.js\"></script>\n"
                              "<script src=\"lib/%2e%2e/other/b.js\"></script>\n"
                              "</head><body onload=\"document.title = (window.fromLib || '-') + ',' + "
                              "(window.fromOther || '-');\"></body></html>\n");
  web::WebBrowser browser;
  browser.setReadableFolders({dir.filePath("lib")});
  browser.resize(507, 233);
  browser.show();
  QSignalSpy loaded(&browser, &web::WebBrowser::loadFinished);
  browser.navigate(page);
  ASSERT_TRUE(loaded.wait(60000));
  // The title is set in body onload, which can run after loadFinished, so it is polled for up to
  // 10 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return browser.view()->title() != "start"; }, 10000));
  EXPECT_EQ(browser.view()->title(), "lib,-");
}

// The page comes from a local file and holds an image with a plain http address on the local
// listener. A first byte of 0x16 shows that the browser began a TLS handshake instead of sending
// "GET".
TEST(WebBrowser, APlainHttpRequestGoesOutAsHttps) {
  // A listener that records the first bytes of the first connection: a TLS handshake starts
  // with the byte 0x16, a plain request with "GET".
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray first;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket *socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, [&first, socket] {
      // Only the first chunk of the first connection is kept; later reads leave it unchanged.
      if (first.isEmpty()) first = socket->readAll();
    });
  });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QUrl page =
      writePage(dir, "page.html",
                QStringLiteral("<html><body><img src=\"http://127.0.0.1:%1/tile.png\"></body></html>")
                    .arg(server.serverPort())
                    .toUtf8());
  web::WebBrowser browser;
  browser.resize(507, 233);
  browser.show();
  browser.navigate(page);
  // The listener never answers, so only the opening bytes of the client ever arrive.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first.isEmpty(); }, 30000));
  EXPECT_EQ(first.at(0), '\x16') << first.left(16).toStdString();
}

// secureUrl rewrites only http to https and leaves https and file addresses as they are.
// isUnderFolders is true only for paths strictly below a folder. The folder itself, a sibling that
// shares the prefix, a path that escapes with "..", and an unrelated path are all outside. An
// empty folder list contains nothing.
TEST(WebBrowser, AnAddressIsSecuredAndAPathIsInsideAFolderOnlyWhenItIs) {
  EXPECT_EQ(web::secureUrl(QUrl("http://a.tile.example/1/2/3.png")),
            QUrl("https://a.tile.example/1/2/3.png"));
  EXPECT_EQ(web::secureUrl(QUrl("https://x.example/")), QUrl("https://x.example/"));
  EXPECT_EQ(web::secureUrl(QUrl("file:///tmp/a")), QUrl("file:///tmp/a"));
  const QStringList folders = {"/usr/share/javascript/openlayers"};
  const struct {
    const char *path;
    bool inside;
  } cases[] = {
      {"/usr/share/javascript/openlayers/OpenLayers.js", true},
      {"/usr/share/javascript/openlayers/img/marker.png", true},
      {"/usr/share/javascript/openlayers", false},
      {"/usr/share/javascript/openlayers-evil/x.js", false},
      {"/usr/share/javascript/openlayers/../../../../etc/passwd", false},
      {"/home/user/.ssh/id_rsa", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(web::isUnderFolders(QString::fromLatin1(c.path), folders), c.inside) << c.path;
  EXPECT_FALSE(web::isUnderFolders("/tmp/a", {}));
}

}  // namespace

// The browser control: no web view until a page is shown, scripts run, and a local page
// cannot read the user's other files.
#include "platform/web/web_browser.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

QUrl writePage(const QTemporaryDir &dir, const QString &name, const QByteArray &html) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(html);
  return QUrl::fromLocalFile(dir.filePath(name));
}

TEST(WebBrowser, TheBlankPageBuildsNoView) {
  web::WebBrowser browser;
  EXPECT_EQ(browser.url(), web::BlankPage());
  browser.navigate(web::BlankPage());
  browser.show();
  EXPECT_EQ(browser.view(), nullptr);
  EXPECT_EQ(browser.url(), QUrl("about:blank"));
}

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
  QSignalSpy loaded(&browser, &web::WebBrowser::loadFinished);
  browser.navigate(page);
  ASSERT_NE(browser.view(), nullptr);
  EXPECT_EQ(browser.url(), page);
  EXPECT_FALSE(browser.view()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
  ASSERT_TRUE(loaded.wait(60000));
  EXPECT_TRUE(loaded.first().first().toBool());
  EXPECT_EQ(browser.view()->title(), "blocked");

  // Back to the blank page in the view that now exists.
  loaded.clear();
  browser.navigate(web::BlankPage());
  EXPECT_EQ(browser.url(), web::BlankPage());
  ASSERT_TRUE(loaded.wait(60000));
  EXPECT_EQ(browser.view()->url(), web::BlankPage());
}

}  // namespace

// mkhelp: makes the user guide, Leírás.pdf, from its Markdown source with pictures taken from
// the program itself.  mkhelp <source.md> <output.pdf> [--shots <folder for the PNGs>]
#include "app/kavrik_application.h"
#include "guide_pdf.h"
#include "platform/shell/hungarian.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
  // Without a display, the offscreen platform is used unless one was already chosen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Must be set before the application object is created.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Run as root, the web engine's sandbox is turned off unless that was already decided.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  app::KavrikApplication application(argc, argv);
  shell::installHungarian(application);

  QStringList args = QCoreApplication::arguments().mid(1);
  QString shotFolder;
  // --shots and its folder may stand anywhere and are removed, leaving the two paths; a trailing
  // --shots with no folder stays in and fails the count below.
  if (const qsizetype i = args.indexOf(QStringLiteral("--shots")); i >= 0 && i + 1 < args.size()) {
    shotFolder = args[i + 1];
    args.remove(i, 2);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: mkhelp <source.md> <output.pdf> [--shots <folder>]\n");
    return 2;
  }
  const QString source = QFileInfo(args[0]).absoluteFilePath();
  const QString output = QFileInfo(args[1]).absoluteFilePath();
  try {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + source.toStdString());
    const QString markdown = QString::fromUtf8(in.readAll());

    // The temporary folder given to takeScreenshots is deleted when sample goes out of scope.
    QTemporaryDir sample;
    if (!sample.isValid()) throw std::runtime_error("no temporary folder");
    const QMap<QString, QImage> pictures = helpdoc::takeScreenshots(sample.path());
    if (!shotFolder.isEmpty()) {
      QDir().mkpath(shotFolder);
      // Each picture is saved under its name in the map plus .png.
      for (auto it = pictures.begin(); it != pictures.end(); ++it)
        it->save(QDir(shotFolder).filePath(it.key() + QStringLiteral(".png")));
    }

    // Written whole, so that a failed run leaves no half-made guide for the build to take
    // as done.
    const helpdoc::GuideLayout layout =
        helpdoc::writeGuidePdf(QStringLiteral("Tarkolin"), markdown, pictures, output);
    std::printf("%s: %d pages, %d pictures\n", qPrintable(QFileInfo(output).fileName()), layout.pages,
                int(pictures.size()));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "mkhelp: %s\n", e.what());
    // Exit 1 for a failed run, and 2 for bad arguments.
    return 1;
  }
  return 0;
}

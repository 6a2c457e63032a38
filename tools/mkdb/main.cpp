// mkdb: builds the database files of a program folder, with every table empty except
// the reference tables it fills.
#include "datastore/database_files.h"
#include "moon.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("mkdb"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Creates Tarkolin.db and M_naplo.db with all tables and the moon-phase tables filled."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("folder"),
                               QStringLiteral("Output folder (created when missing)."));
  const QCommandLineOption force(QStringLiteral("force"),
                                 QStringLiteral("Overwrite existing database files."));
  parser.addOption(force);
  parser.process(app);

  const QStringList args = parser.positionalArguments();
  if (args.size() != 1) {
    std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
    return 2;
  }
  const QString folder = args.first();
  try {
    if (!QDir().mkpath(folder)) {
      std::fprintf(stderr, "mkdb: cannot create folder %s\n", qPrintable(folder));
      return 1;
    }
    if (!parser.isSet(force))
      for (const QString &name : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()})
        if (QFileInfo::exists(QDir(folder).filePath(name))) {
          std::fprintf(stderr, "mkdb: %s exists already in %s (use --force to replace it)\n",
                       qPrintable(name), qPrintable(folder));
          return 1;
        }
    QElapsedTimer timer;
    timer.start();
    const QList<mkdb::MoonDay> days = mkdb::computeMoonDays(mkdb::firstMoonDay(), mkdb::lastMoonDay());
    datastore::CreateOptions options;
    options.overwrite = parser.isSet(force);
    options.fill = [&days](sqlite3 *db) { mkdb::fillMoonTables(db, days); };
    datastore::createDatabaseFiles(folder, options);
    std::printf("mkdb: %s and %s written to %s (%lld days of moon phases, %.1f s)\n",
                qPrintable(datastore::mainDatabaseFile()), qPrintable(datastore::logDatabaseFile()),
                qPrintable(QDir(folder).absolutePath()), static_cast<long long>(days.size()),
                double(timer.elapsed()) / 1000.0);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "mkdb: %s\n", e.what());
    return 1;
  }
}

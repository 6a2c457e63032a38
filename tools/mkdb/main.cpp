// mkdb: builds the database files of a program folder, with every table empty except
// the reference tables it fills.
#include "datastore/database_files.h"
#include "moon.h"
#include "reference_data.h"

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
      QStringLiteral("Creates Tarkolin.db and M_naplo.db with all tables, the moon-phase tables computed and "
                     "the postal codes, settlement coordinates and flags read from the data folder."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("folder"),
                               QStringLiteral("Output folder (created when missing)."));
  const QCommandLineOption force(QStringLiteral("force"),
                                 QStringLiteral("Overwrite existing database files."));
  parser.addOption(force);
  const QCommandLineOption data(QStringLiteral("data"),
                                QStringLiteral("Folder of irsz.csv, terk_telep.csv, zaszlo.csv and flags/."),
                                QStringLiteral("folder"));
  parser.addOption(data);
  parser.process(app);

  const QStringList args = parser.positionalArguments();
  // Both the folder and --data are required. A usage error prints the help and exits with 2, while
  // every failure below exits with 1.
  if (args.size() != 1 || !parser.isSet(data)) {
    std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
    return 2;
  }
  const QString folder = args.first();
  try {
    // Without --force, either existing file stops the run before any data is read or any file is
    // written.
    if (!parser.isSet(force))
      for (const QString &name : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()})
        if (QFileInfo::exists(QDir(folder).filePath(name))) {
          std::fprintf(stderr, "mkdb: %s exists already in %s (use --force to replace it)\n",
                       qPrintable(name), qPrintable(folder));
          return 1;
        }
    QElapsedTimer timer;
    timer.start();
    // Every row is checked before anything is written, so bad data leaves no file behind.
    const mkdb::ReferenceData reference = mkdb::readReferenceData(parser.value(data));
    // The output folder is made only after the data has passed its checks, so bad data leaves no
    // new folder either.
    if (!QDir().mkpath(folder)) {
      std::fprintf(stderr, "mkdb: cannot create folder %s\n", qPrintable(folder));
      return 1;
    }
    // The moon phases cover the fixed span from firstMoonDay to lastMoonDay and are computed in
    // memory before any database file is created.
    const QList<mkdb::MoonDay> days = mkdb::computeMoonDays(mkdb::firstMoonDay(), mkdb::lastMoonDay());
    datastore::CreateOptions options;
    options.overwrite = parser.isSet(force);
    // The hook captures days and reference by reference; both outlive the createDatabaseFiles call
    // it is passed to. The moon tables are filled first, then the reference tables.
    options.fill = [&](sqlite3 *db) {
      mkdb::fillMoonTables(db, days);
      mkdb::fillReferenceTables(db, reference);
    };
    datastore::createDatabaseFiles(folder, options);
    std::printf(
        "mkdb: %s and %s written to %s (%lld days of moon phases, %lld postal codes, %lld settlements, "
        "%lld flags, %.1f s)\n",
        qPrintable(datastore::mainDatabaseFile()), qPrintable(datastore::logDatabaseFile()),
        qPrintable(QDir(folder).absolutePath()), static_cast<long long>(days.size()),
        static_cast<long long>(reference.postalCodes.size()),
        static_cast<long long>(reference.settlements.size()), static_cast<long long>(reference.flags.size()),
        double(timer.elapsed()) / 1000.0);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "mkdb: %s\n", e.what());
    return 1;
  }
}

// The mkdb program: one run, through the install step, builds a program folder's database
// files, which the data module then opens; broken data stops it before it writes.
#include "data_copy.h"
#include "datastore/data_module.h"
#include "platform/storage/collation.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace {

int runMkdb(const QStringList &args, QString *output = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MKDB_PATH), args);
  if (!p.waitForFinished(110000)) return -1;
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray contentsOf(const QString &path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

QByteArray hashOf(const QString &path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

int count(storage::Table &t) {
  return t.recordCount();
}

QStringList dataArgs() {
  return {QStringLiteral("--data"), QStringLiteral(TARKOLIN_REFDATA_DIR)};
}

// The values of `field` on the records from the current one on while `key` keeps `value`.
QStringList valuesWhile(storage::Table &t, const QString &key, const QString &value, const QString &field) {
  QStringList out;
  for (; !t.eof() && t.fieldByName(key).asString() == value; t.next()) out << t.fieldByName(field).asString();
  return out;
}

// The checks on the database of one mkdb run, made by a single test: the moon computation
// takes long enough that a run in every test process would crowd a busy machine.
void expectMoonDaysFrom1900To2100(TDataModule2 &m) {
  // 201 years, 49 of them leap years (1900 and 2100 are not).
  EXPECT_EQ(count(*m.tbl_T_Holdf), 201 * 365 + 49);
  m.tbl_T_Holdf->first();
  EXPECT_EQ(m.tbl_T_Holdf->fieldByName("DAT").asString(), "1900.01.01");
  m.tbl_T_Holdf->last();
  EXPECT_EQ(m.tbl_T_Holdf->fieldByName("DAT").asString(), "2100.12.31");

  struct Case {
    const char *day;
    int minPhase, maxPhase;
    bool waxing;
  };
  for (const Case &c :
       {Case{"2024.01.24", 94, 99, true}, Case{"2024.01.25", 98, 100, true},
        Case{"2024.01.27", 94, 99, false}, Case{"2024.01.10", 1, 6, false}, Case{"2024.01.13", 1, 6, true}}) {
    ASSERT_TRUE(m.tbl_T_Holdf->findKey(c.day)) << c.day;
    const int phase = int(m.tbl_T_Holdf->fieldByName("PHASE").asInteger());
    EXPECT_GE(phase, c.minPhase) << c.day;
    EXPECT_LE(phase, c.maxPhase) << c.day;
    EXPECT_EQ(m.tbl_T_Holdf->fieldByName("NOV").asBoolean(), c.waxing) << c.day;
  }
  EXPECT_FALSE(m.tbl_T_Holdf->findKey("2101.01.01"));
}

// The reference tables are filled; plants, birds, snails and every table of the user stay
// empty.
void expectReferenceTablesAndNothingElse(TDataModule2 &m) {
  EXPECT_EQ(count(*m.tbl_T_Irsz), 3571);
  EXPECT_EQ(count(*m.tbl_Terkep), 3155);
  EXPECT_EQ(count(*m.tbl_Zaszlo), 46);
  const QList<storage::Table *> filled{m.tbl_T_Holdf, m.tbl_T_Holdfk, m.tbl_T_Irsz, m.tbl_Terkep,
                                       m.tbl_Zaszlo};
  int empty = 0;
  for (storage::Table *t : m.tables())
    if (!filled.contains(t)) {
      EXPECT_EQ(count(*t), 0) << t->tableName().toStdString();
      ++empty;
    }
  EXPECT_EQ(empty, 35);
  for (storage::Table *t : {m.tbl_Noveny, m.tbl_Madar, m.tbl_Csiga}) EXPECT_EQ(count(*t), 0);
}

void expectOnePictureForEveryPhaseAndDirectionThatOccurs(TDataModule2 &m) {
  QSet<QPair<int, bool>> days;
  for (m.tbl_T_Holdf->first(); !m.tbl_T_Holdf->eof(); m.tbl_T_Holdf->next())
    days.insert({int(m.tbl_T_Holdf->fieldByName("PHASE").asInteger()),
                 m.tbl_T_Holdf->fieldByName("NOV").asBoolean()});
  QSet<QPair<int, bool>> pictures;
  for (m.tbl_T_Holdfk->first(); !m.tbl_T_Holdfk->eof(); m.tbl_T_Holdfk->next()) {
    pictures.insert({int(m.tbl_T_Holdfk->fieldByName("PHASE").asInteger()),
                     m.tbl_T_Holdfk->fieldByName("NOV").asBoolean()});
    const QImage img = QImage::fromData(m.tbl_T_Holdfk->fieldByName("KEP").asBytes(), "PNG");
    EXPECT_EQ(img.size(), QSize(64, 64));
  }
  EXPECT_EQ(pictures, days);
  EXPECT_EQ(count(*m.tbl_T_Holdfk), days.size());
  EXPECT_GE(days.size(), 190);  // 1..99 both ways, 0 and 100
  // 0 and 100 are found by the percentage alone.
  m.tbl_T_Holdfk->setIndexName("PHASE");
  EXPECT_TRUE(m.tbl_T_Holdfk->findKey(100));
  EXPECT_TRUE(m.tbl_T_Holdfk->findKey(0));
  EXPECT_TRUE(m.tbl_T_Holdfk->locate({"PHASE", "NOV"}, {37, true}));
}

// The reference tables alone, filled in process by the same reader and filler as mkdb's,
// so that each test does without the moon computation.
class ReferenceTables : public ::testing::Test {
 protected:
  void SetUp() override {
    datastore::CreateOptions options;
    const mkdb::ReferenceData data = mkdb::readReferenceData(TARKOLIN_REFDATA_DIR);
    options.fill = [&data](sqlite3 *db) { mkdb::fillReferenceTables(db, data); };
    datastore::createDatabaseFiles(folder_.path(), options);
    m.ReopenAllTables();
  }

  ProgramFolder folder_{false};
  TDataModule2 m;
};

TEST_F(ReferenceTables, FillsThePostalCodes) {
  storage::Table &irsz = *m.tbl_T_Irsz;
  EXPECT_EQ(count(irsz), 3571);

  irsz.setIndexName("TELEP");
  ASSERT_TRUE(irsz.findKey("Budapest"));
  const QStringList budapest = valuesWhile(irsz, "TELEP", "Budapest", "IRSZ");
  EXPECT_EQ(budapest.size(), 161);
  EXPECT_TRUE(budapest.contains("1011"));
  ASSERT_TRUE(irsz.locate({"IRSZ", "TELEP"}, {"1011", "Budapest"}));
  EXPECT_EQ(irsz.fieldByName("TELK").asString(), "1");

  ASSERT_TRUE(irsz.findKey("Jászfelsőszentgyörgy"));
  EXPECT_EQ(irsz.fieldByName("TELEP").asString(), "Jászfelsőszentgyörgy");
  EXPECT_EQ(irsz.fieldByName("TELEP").asString().size(), 20);

  irsz.setIndexName("IRSZ");
  ASSERT_TRUE(irsz.findKey("3821"));
  // The order among equal codes is not part of the index.
  const QStringList shared = valuesWhile(irsz, "IRSZ", "3821", "TELEP");
  EXPECT_EQ(shared.size(), 7);
  EXPECT_EQ(
      QSet<QString>(shared.begin(), shared.end()),
      QSet<QString>({"Büttös", "Kány", "Keresztéte", "Krasznokvajda", "Pamlény", "Perecse", "Szászfa"}));
  ASSERT_TRUE(irsz.findKey("2094"));
  EXPECT_EQ(irsz.fieldByName("TELEP").asString(), "Nagykovácsi");
  EXPECT_TRUE(irsz.fieldByName("TELK").asString().isEmpty());
}

// The settlements as a Hungarian gazetteer lists them: Cún before Csabacsűd, Zsámbék
// after every Z.
TEST_F(ReferenceTables, SettlementsReadInDictionaryOrder) {
  storage::Table &irsz = *m.tbl_T_Irsz;
  irsz.setIndexName("TELEP");
  QStringList names;
  for (irsz.first(); !irsz.eof(); irsz.next()) names << irsz.fieldByName("TELEP").asString();
  ASSERT_EQ(names.size(), 3571);
  for (qsizetype i = 1; i < names.size(); ++i)
    ASSERT_LE(storage::compareHungarian(names[i - 1], names[i]), 0)
        << names[i - 1].toStdString() << " > " << names[i].toStdString();
  auto first = [&](const QString &prefix) {
    return std::find_if(names.begin(), names.end(), [&](const QString &n) { return n.startsWith(prefix); }) -
           names.begin();
  };
  auto last = [&](auto &&matches) {
    return names.rend() - std::find_if(names.rbegin(), names.rend(), matches) - 1;
  };
  const auto cNotCs = last([](const QString &n) { return n.startsWith('C') && !n.startsWith("Cs"); });
  const auto zNotZs = last([](const QString &n) { return n.startsWith('Z') && !n.startsWith("Zs"); });
  ASSERT_LT(first("Cs"), names.size());
  ASSERT_LT(first("Zs"), names.size());
  EXPECT_LT(cNotCs, first("Cs")) << names[cNotCs].toStdString();
  EXPECT_LT(zNotZs, first("Zs")) << names[zNotZs].toStdString();
  EXPECT_GT(first("Cs"), first("Cún"));
}

TEST_F(ReferenceTables, OneCoordinatePairForEverySettlement) {
  QSet<QString> settlements;
  for (m.tbl_T_Irsz->first(); !m.tbl_T_Irsz->eof(); m.tbl_T_Irsz->next())
    settlements.insert(m.tbl_T_Irsz->fieldByName("TELEP").asString());
  storage::Table &points = *m.tbl_Terkep;
  QStringList names;
  for (points.first(); !points.eof(); points.next()) names << points.fieldByName("TELEP").asString();
  EXPECT_EQ(names.size(), settlements.size());
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()), settlements);

  ASSERT_TRUE(points.findKey("Budapest"));
  EXPECT_EQ(points.fieldByName("LAT").asString(), "47.4984");
  EXPECT_EQ(points.fieldByName("LON").asString(), "19.0404");
}

TEST_F(ReferenceTables, FlagsInHungarianOrderStoredUnscaled) {
  storage::Table &flags = *m.tbl_Zaszlo;
  QStringList countries;
  for (flags.first(); !flags.eof(); flags.next()) countries << flags.fieldByName("ORSZ").asString();
  ASSERT_EQ(countries.size(), 46);
  EXPECT_EQ(countries.first(), "Albánia");
  const qsizetype uk = countries.indexOf("Egyesült Királyság");
  ASSERT_GE(uk, 0);
  EXPECT_EQ(countries.mid(uk, 4),
            QStringList({"Egyesült Királyság", "Észak-Macedónia", "Észtország", "Finnország"}));

  ASSERT_TRUE(flags.findKey("Magyarország"));
  const QByteArray png = flags.fieldByName("LOBOGO").asBytes();
  EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(320, 240));
  QFile file(QStringLiteral(TARKOLIN_REFDATA_DIR "/flags/HU.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(png, file.readAll());
}

// Broken copies of the data: mkdb names the file and the line, fails, and leaves no file.
TEST(Mkdb, RefusesBrokenDataLeavingNoFile) {
  struct Case {
    const char *name;
    const char *file;
    QByteArray from, to;  // to a null array: the file is removed
    const char *reportedFile;
    const char *lineStart;
    const char *reason;
  };
  const QList<Case> cases{
      {"bad header", "irsz.csv", "IRSZ,TELEP,TELK\r\n", "IRSZ,TELEPULES,TELK\r\n", "irsz.csv", "IRSZ,",
       "hibás fejléc"},
      {"five-digit code", "irsz.csv", "1011,Budapest,1\r\n", "10111,Budapest,1\r\n", "irsz.csv", "10111,",
       "IRSZ nem négy számjegy: „10111”"},
      {"settlement twice", "terk_telep.csv", "Abaliget,", "Aba,", "terk_telep.csv", "Aba,46",
       "a(z) „Aba” település már szerepel a(z) 2. sorban"},
      {"missing flag",
       "flags/HU.png",
       {},
       {},
       "zaszlo.csv",
       "Magyarország,",
       "a(z) „Magyarország” zászlóképe hiányzik: flags/HU.png"},
  };
  for (const Case &c : cases) {
    DataCopy copy;
    if (c.from.isNull())
      ASSERT_TRUE(QFile::remove(copy.file(c.file)));
    else
      copy.replace(c.file, c.from, c.to);
    const QString line = QString::number(copy.lineOf(c.reportedFile, c.lineStart));
    // An existing, empty program folder, as an install prefix would be.
    QTemporaryDir out;
    const QString folder = out.path();
    QString message;
    EXPECT_EQ(runMkdb({"--data", copy.path(), folder}, &message), 1) << c.name;
    EXPECT_TRUE(
        message.contains(copy.file(c.reportedFile) + ", " + line + ". sor: " + QString::fromUtf8(c.reason)))
        << c.name << ": " << message.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << c.name;
  }
}

TEST(Mkdb, RefusesToOverwriteWithoutForce) {
  ProgramFolder existing;
  const QByteArray before = hashOf(existing.file("Tarkolin.db"));
  QString out;
  EXPECT_NE(runMkdb(dataArgs() << existing.path(), &out), 0);
  EXPECT_TRUE(out.contains("--force")) << out.toStdString();
  EXPECT_EQ(hashOf(existing.file("Tarkolin.db")), before);
  EXPECT_NE(runMkdb(dataArgs(), &out), 0);  // no folder given
  // Without the data folder no database is made that would lack the reference tables.
  QTemporaryDir fresh;
  EXPECT_NE(runMkdb({fresh.path()}, &out), 0);
  EXPECT_FALSE(QFileInfo::exists(QDir(fresh.path()).filePath("Tarkolin.db")));
}

// What cmake --install lays out into an empty program folder: the database that mkdb
// makes, and the attribution and licence texts of the reference data.
TEST(Mkdb, InstallLaysOutAReadyProgramFolder) {
  ProgramFolder folder(false);
  const QStringList install{"--install", TARKOLIN_BINARY_DIR, "--component",
                            "data",      "--prefix",          folder.path()};
  QProcess cmake;
  cmake.setProcessChannelMode(QProcess::MergedChannels);
  cmake.start(TARKOLIN_CMAKE, install);
  // Making the database takes seconds alone and minutes on a busy machine; ctest's own
  // timeout bounds a hang.
  ASSERT_TRUE(cmake.waitForFinished(-1));
  ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
  // Made in the current text order (the version in the header's user_version field), so
  // that the first start re-indexes nothing.
  for (const char *file : {"Tarkolin.db", "M_naplo.db"})
    EXPECT_EQ(qFromBigEndian<qint32>(contentsOf(folder.file(file)).mid(60, 4).constData()),
              storage::hungarianOrderVersion())
        << file;
  {
    TDataModule2 m;
    m.ReopenAllTables();
    {
      SCOPED_TRACE("moon days");
      expectMoonDaysFrom1900To2100(m);
    }
    {
      SCOPED_TRACE("moon pictures");
      expectOnePictureForEveryPhaseAndDirectionThatOccurs(m);
    }
    {
      SCOPED_TRACE("reference tables");
      expectReferenceTablesAndNothingElse(m);
    }
  }

  // The licence text as the data ship it, and the attribution block, which the project's
  // README carries word for word.
  const QByteArray apache = contentsOf(folder.file("Apache-2.0.txt"));
  EXPECT_TRUE(apache.contains("Version 2.0, January 2004"));
  EXPECT_EQ(apache, contentsOf(TARKOLIN_REFDATA_DIR "/Apache-2.0.txt"));
  // The permission notice the country names' licence asks to travel with them.
  const QByteArray unicode = contentsOf(folder.file("Unicode-DFS-2016.txt"));
  EXPECT_TRUE(unicode.startsWith("UNICODE, INC. LICENSE AGREEMENT - DATA FILES AND SOFTWARE\n"));
  EXPECT_TRUE(unicode.contains("Copyright \xc2\xa9 1991-2022 Unicode, Inc."));
  EXPECT_EQ(unicode, contentsOf(TARKOLIN_REFDATA_DIR "/Unicode-DFS-2016.txt"));
  const QByteArray attribution = contentsOf(folder.file("ATTRIBUTION.txt"));
  EXPECT_TRUE(attribution.startsWith("Reference data\n- Postal codes")) << attribution.toStdString();
  for (const char *source :
       {"Magyar Posta", "GeoNames", "libphonenumber", "Unicode CLDR", "Unicode-DFS-2016.txt", "iso-flags"})
    EXPECT_TRUE(attribution.contains(source)) << source;
  EXPECT_TRUE(contentsOf(TARKOLIN_SOURCE_DIR "/README.md").contains(attribution));

  // A second install keeps the database it finds.
  const QByteArray before = hashOf(folder.file("Tarkolin.db"));
  cmake.start(TARKOLIN_CMAKE, install);
  ASSERT_TRUE(cmake.waitForFinished(30000));
  EXPECT_EQ(cmake.exitCode(), 0);
  EXPECT_TRUE(cmake.readAll().contains("Keeping the existing database files"));
  EXPECT_EQ(hashOf(folder.file("Tarkolin.db")), before);
}

}  // namespace

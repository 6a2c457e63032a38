#include "platform/storage/database.h"

#include "platform/storage/collation.h"
#include "platform/storage/dataset.h"
#include "platform/storage/file_header.h"
#include "platform/storage/file_repair.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_internal.h"
#include "platform/storage/table.h"
#include "platform/storage/table_impl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

namespace storage {

// ---- helpers shared by the layer ----

QString quoteIdentifier(const QString &name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteLiteral(const QString &text) {
  QString q = text;
  q.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

FieldType fieldTypeFromDeclared(const QString &declared) {
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("MEMO"))) return FieldType::Memo;
  if (t.contains(QLatin1String("PICTURE")) || t.contains(QLatin1String("BLOB"))) return FieldType::Picture;
  if (t.contains(QLatin1String("BOOL"))) return FieldType::Boolean;
  if (t.contains(QLatin1String("INT"))) return FieldType::Integer;
  if (t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("REAL")) ||
      t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM")))
    return FieldType::Float;
  return FieldType::Text;
}

Value columnValue(sqlite3_stmt *stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, col);
    case SQLITE_TEXT: {
      const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
      return QString::fromUtf8(p, sqlite3_column_bytes(stmt, col));
    }
    case SQLITE_BLOB: {
      const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt, col));
      return QByteArray(p, sqlite3_column_bytes(stmt, col));
    }
    default:
      return std::monostate{};
  }
}

void bindValue(sqlite3_stmt *stmt, int index, const Value &v) {
  int rc = SQLITE_OK;
  if (auto i = std::get_if<std::int64_t>(&v)) {
    rc = sqlite3_bind_int64(stmt, index, *i);
  } else if (auto d = std::get_if<double>(&v)) {
    rc = sqlite3_bind_double(stmt, index, *d);
  } else if (auto s = std::get_if<QString>(&v)) {
    // Every text enters the tables and their searches composed (NFC): "Ú" typed and "U" with
    // a combining accent pasted are one name to the duplicate checks, keys, order and counts.
    const QByteArray u = s->normalized(QString::NormalizationForm_C).toUtf8();
    rc = sqlite3_bind_text(stmt, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
  } else if (auto b = std::get_if<QByteArray>(&v)) {
    rc = sqlite3_bind_blob(stmt, index, b->constData(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  } else {
    rc = sqlite3_bind_null(stmt, index);
  }
  if (rc != SQLITE_OK)
    throw StorageError(
        QStringLiteral("Adatbázis hiba (paraméter): %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

bool isNullValue(const Value &v) {
  return std::holds_alternative<std::monostate>(v);
}

const IndexSchema *TableSchema::findIndex(const QString &indexName) const {
  for (const IndexSchema &i : indexes)
    if (i.name.compare(indexName, Qt::CaseInsensitive) == 0 ||
        i.fullName.compare(indexName, Qt::CaseInsensitive) == 0)
      return &i;
  return nullptr;
}

int TableSchema::fieldIndex(const QString &fieldName) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString shortStatement(const QString &sql) {
  constexpr qsizetype kShown = 200;
  const QString one = sql.simplified();
  return one.size() <= kShown ? one : one.left(kShown) + QStringLiteral("…");
}

namespace {

// The sentence for the causes a user can act on; empty for the others.
QString plainCause(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("Az adatbázist egy másik program használja, próbálja újra később.");
    case SQLITE_READONLY:
      return QStringLiteral("Az adatbázis csak olvasható, nem lehet beleírni.");
    case SQLITE_FULL:
      return QStringLiteral("Megtelt a lemez, az adatok nem menthetők.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return QStringLiteral(
          "Az adatbázis fájl sérült, a táblák javítása vagy egy mentés visszatöltése segíthet.");
    case SQLITE_IOERR:
      return QStringLiteral("Lemezhiba az adatbázis olvasása vagy írása közben.");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return QStringLiteral("Az adatbázis fájl nem érhető el.");
    default:
      return {};
  }
}

// Why a file's list of tables could not be read at opening, in the user's words: SQLite's own
// text is English, and a damaged file is what the user has to act on.
QString unreadableReason(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return QStringLiteral("a fájl eleje nem adatbázis fájlé");
    case SQLITE_IOERR:
      return QStringLiteral("lemezhiba a fájl olvasása közben");
    case SQLITE_NOMEM:
      return QStringLiteral("nincs elég memória a fájl olvasásához");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return QStringLiteral("a fájl nem érhető el");
    default:
      return QStringLiteral("a táblák listája nem olvasható belőle");
  }
}

}  // namespace

QString failureMessage(int rc, const QString &what, const QString &detail) {
  const QString where = shortStatement(what);
  const QString plain = plainCause(rc);
  if (plain.isEmpty()) return QStringLiteral("Adatbázis hiba (%1): %2").arg(where, shortStatement(detail));
  return QStringLiteral("%1 (%2: %3)").arg(plain, where, shortStatement(detail));
}

QString failureCause(int rc, const QString &detail) {
  if (QString plain = plainCause(rc); !plain.isEmpty()) return plain;
  // A general error says what is missing only in SQLite's own words, which stay the same.
  if ((rc & 0xff) == SQLITE_ERROR) {
    if (detail.startsWith(QLatin1String("no such table")))
      return QStringLiteral("A tábla nem található az adatbázis fájlban.");
    if (detail.startsWith(QLatin1String("no such index")))
      return QStringLiteral("Az index nem található az adatbázis fájlban.");
    if (detail.startsWith(QLatin1String("unable to identify the object to be reindexed")))
      return QStringLiteral("A tábla vagy az index nem található az adatbázis fájlban.");
    if (detail.startsWith(QLatin1String("no such column")))
      return QStringLiteral("A tábla egy mezője nem található az adatbázis fájlban.");
  }
  switch (rc & 0xff) {
    case SQLITE_NOMEM:
      return QStringLiteral("Nincs elég memória a művelethez.");
    case SQLITE_CONSTRAINT:
      return QStringLiteral("Az adatok ütköznek egy index vagy egy mező szabályával.");
    case SQLITE_TOOBIG:
      return QStringLiteral("Egy adat túl nagy az adatbázis számára.");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
      return QStringLiteral("A művelet megszakadt.");
    case SQLITE_SCHEMA:
      return QStringLiteral("Az adatbázis szerkezete közben megváltozott.");
    case SQLITE_ERROR:
      return QStringLiteral("Az adatbázis nem tudta végrehajtani a műveletet.");
    default:
      return QStringLiteral("Adatbázis hiba (hibakód: %1).").arg(rc & 0xff);
  }
}

StorageError sqliteFailure(int rc, const QString &what, const QString &detail) {
  return StorageError(failureMessage(rc, what, detail), failureCause(rc, detail));
}

// ---- Database::Impl ----

void Database::Impl::requireOpen() const {
  if (!db) throw StorageError(QStringLiteral("Az adatbázis nincs megnyitva."));
}

void Database::Impl::fail(const QString &what) const {
  throw sqliteFailure(sqlite3_extended_errcode(db), what, QString::fromUtf8(sqlite3_errmsg(db)));
}

void Database::Impl::check(int rc, const QString &what) const {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) fail(what);
}

StmtPtr Database::Impl::prepare(const QString &sql) const {
  requireOpen();
  sqlite3_stmt *s = nullptr;
  const QByteArray u = sql.toUtf8();
  if (sqlite3_prepare_v3(db, u.constData(), static_cast<int>(u.size()), SQLITE_PREPARE_PERSISTENT, &s,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    fail(sql);
  }
  return StmtPtr(s);
}

void Database::Impl::exec(const QString &sql) {
  requireOpen();
  char *err = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    throw sqliteFailure(rc, sql, msg);
  }
}

QByteArray Database::Impl::storedStructure() const {
  QByteArray text;
  for (const QString &schema : schemaOrder) {
    text += schema.toUtf8() + '\0';
    sqlite3_stmt *s = nullptr;
    const QByteArray sql =
        "SELECT type, name, tbl_name, sql FROM " + quoteIdentifier(schema).toUtf8() + ".sqlite_schema";
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      return {};
    }
    const StmtPtr owned(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      for (int c = 0; c < 4; ++c) {
        // Each text with its length in front, so that no two rows read as the same text.
        const int n = sqlite3_column_bytes(s, c);
        text += QByteArray::number(n) + ':';
        text.append(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), n);
      }
    if (rc != SQLITE_DONE) return {};
  }
  return text;
}

void Database::Impl::loadSchema() {
  // The fields and indexes below follow from the statements alone: files whose statements
  // read as at the last opening give the same tables, which are taken over as they are.
  QByteArray structure = storedStructure();
  if (!structure.isEmpty() && structure == tablesReadFrom) {
    schemaLoaded = true;
    return;
  }
  tablesReadFrom.clear();
  tables.clear();
  for (const QString &schema : std::as_const(schemaOrder)) {
    const QString q = quoteIdentifier(schema), lit = quoteLiteral(schema);
    StmtPtr cols =
        prepare(QStringLiteral("SELECT m.name, p.name, p.type FROM %1.sqlite_schema AS m "
                               "JOIN pragma_table_info(m.name, %2) AS p "
                               "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                               "ORDER BY m.name, p.cid")
                    .arg(q, lit));
    int rc;
    while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW) {
      const QString table =
          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 0)));
      const QString key = schema + QLatin1Char('.') + table.toLower();
      auto &t = tables[key];
      if (!t) {
        t = std::make_shared<TableSchema>();
        t->schema = schema;
        t->name = table;
        t->qualified = q + QLatin1Char('.') + quoteIdentifier(table);
      }
      FieldInfo f;
      f.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 1)));
      f.type = fieldTypeFromDeclared(
          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 2))));
      t->fields.push_back(f);
    }
    check(rc, QStringLiteral("szerkezet olvasása"));
    StmtPtr idx = prepare(QStringLiteral("SELECT m.name, il.name, ii.name FROM %1.sqlite_schema AS m "
                                         "JOIN pragma_index_list(m.name, %2) AS il "
                                         "JOIN pragma_index_info(il.name, %2) AS ii "
                                         "WHERE m.type = 'table' AND il.origin = 'c' "
                                         "ORDER BY m.name, il.name, ii.seqno")
                              .arg(q, lit));
    while ((rc = sqlite3_step(idx.get())) == SQLITE_ROW) {
      const QString table =
          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(idx.get(), 0)));
      auto it = tables.find(schema + QLatin1Char('.') + table.toLower());
      if (it == tables.end()) continue;
      const QString full =
          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(idx.get(), 1)));
      const auto *colText = reinterpret_cast<const char *>(sqlite3_column_text(idx.get(), 2));
      auto &indexes = it.value()->indexes;
      if (indexes.empty() || indexes.back().fullName != full) {
        IndexSchema i;
        i.fullName = full;
        const QString prefix = table + QLatin1String("__");
        i.name = full.startsWith(prefix, Qt::CaseInsensitive) ? full.mid(prefix.size()) : full;
        indexes.push_back(i);
      }
      indexes.back().columns.append(colText ? QString::fromUtf8(colText) : QString());
    }
    check(rc, QStringLiteral("indexek olvasása"));
  }
  tablesReadFrom = std::move(structure);
  schemaLoaded = true;
}

std::shared_ptr<const TableSchema> Database::Impl::findTable(const QString &name) {
  requireOpen();
  if (!schemaLoaded) loadSchema();
  for (const QString &schema : std::as_const(schemaOrder)) {
    auto it = tables.constFind(schema + QLatin1Char('.') + name.toLower());
    if (it != tables.constEnd()) return it.value();
  }
  throw StorageError(QStringLiteral("Az adattábla nem található: %1").arg(name));
}

void Database::Impl::tableOpened(Table *t, const TableSchema *schema) {
  openTables.push_back(t);
  openBySchema[schema].push_back(t);
}

void Database::Impl::tableClosed(Table *t, const TableSchema *schema) {
  openTables.erase(std::remove(openTables.begin(), openTables.end(), t), openTables.end());
  auto it = openBySchema.find(schema);
  if (it == openBySchema.end()) return;
  std::vector<Table *> &on = it->second;
  on.erase(std::remove(on.begin(), on.end(), t), on.end());
  if (on.empty()) openBySchema.erase(it);
}

void Database::Impl::tableWriting(const TableSchema *schema, const Table *writer) {
  const auto it = openBySchema.find(schema);
  if (it == openBySchema.end()) return;
  for (Table *t : it->second)
    if (t != writer) t->impl().beforeWrite();
}

void Database::Impl::tableWritten(const TableSchema *schema, const Table *writer,
                                  const std::vector<char> *updated, const RowWrite &row) {
  const auto it = openBySchema.find(schema);
  if (it == openBySchema.end()) return;
  for (Table *t : it->second)
    if (t != writer) t->impl().changedElsewhere(updated, row);
}

void Database::Impl::aboutToRollback() {
  for (Table *t : openTables) t->impl().beforeWrite();
  for (Table *t : openTables) t->impl().changedElsewhere();
}

void Database::Impl::announceWrite(const TableSchema *schema) {
  // A receiver may open or close components: walk a copy, and skip the ones gone meanwhile.
  std::vector<QPointer<Table>> told;
  if (!schema) {
    told.assign(openTables.begin(), openTables.end());
  } else if (const auto it = openBySchema.find(schema); it != openBySchema.end()) {
    told.assign(it->second.begin(), it->second.end());
  }
  for (const QPointer<Table> &t : told)
    if (t) emit t->storeChanged();
}

void Database::Impl::releaseReads() {
  for (Table *t : openTables) t->impl().releaseLive();
}

void Database::Impl::readStarted() {
  if (releaseQueued || !q) return;
  releaseQueued = true;
  QMetaObject::invokeMethod(
      q,
      [this] {
        releaseQueued = false;
        releaseReads();
      },
      Qt::QueuedConnection);
}

// ---- Database ----

std::shared_ptr<const ValueForm> Database::Impl::valueForm(const QString &table, const QString &field) const {
  return valueForms.value(table.toLower() + QLatin1Char('.') + field.toLower());
}

void Database::setValueForm(const QString &table, const QString &field,
                            std::shared_ptr<const ValueForm> form) {
  d_->valueForms.insert(table.toLower() + QLatin1Char('.') + field.toLower(), std::move(form));
}

Database::Database(QObject *parent) : QObject(parent), d_(std::make_unique<Impl>()) {
  d_->q = this;
}

Database::~Database() {
  try {
    close();
  } catch (...) {
  }
}

bool Database::isOpen() const {
  return d_->db != nullptr;
}

sqlite3 *Database::handle() const {
  return d_->db;
}

bool Database::inTransaction() const {
  return d_->db && !sqlite3_get_autocommit(d_->db);
}

void Database::setReindexProgress(std::function<void(qint64 done, qint64 total)> progress) {
  reindexProgress_ = std::move(progress);
}

namespace {

// A letter or "_", then letters, digits and "_" (ASCII only): checked by hand, since a
// regular expression would be compiled at every start for this one test.
bool isPlainIdentifier(QStringView name) {
  auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
  if (name.isEmpty() || !letter(name.front())) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

// What tells a file from one put in its place or changed since: its device and inode (first,
// kInodeBytes long), its size, its last modification and its header, which every commit
// changes. Empty when the file cannot be read.
constexpr qsizetype kInodeBytes = 2 * sizeof(std::int64_t);

QByteArray fileStamp(const QString &path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  QByteArray stamp;
  if (::fstat(fd, &st) == 0) {
    const std::int64_t facts[] = {std::int64_t(st.st_dev), std::int64_t(st.st_ino), std::int64_t(st.st_size),
                                  std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec)};
    static_assert(sizeof(facts[0]) * 2 == kInodeBytes);
    char header[100];
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    if (got >= 0) {
      stamp.append(reinterpret_cast<const char *>(facts), sizeof facts);
      stamp.append(header, qsizetype(got));
    }
  }
  ::close(fd);
  return stamp;
}

}  // namespace

void configureConnection(sqlite3 *db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(db, 5000);
  registerHungarianCollation(db);
}

void Database::open(const QString &folder, const QString &mainFile,
                    const std::vector<AttachedFile> &attached) {
  close();
  const QDir dir(folder);
  if (!dir.exists()) throw StorageError(QStringLiteral("Az adatbázis mappája nem található: %1").arg(folder));
  const QString mainPath = dir.absoluteFilePath(mainFile);
  if (!QFileInfo(mainPath).isFile())
    throw StorageError(QStringLiteral("Az adatbázis fájl nem található: %1").arg(mainPath));

  sqlite3 *db = nullptr;
  // Only the program's main thread uses the connection: no lock around every call, which a
  // walk makes many of per row.
  const int rc = sqlite3_open_v2(QFile::encodeName(mainPath).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  d_->db = db;
  auto abandon = [&](const QString &msg, const QString &cause = {}) {
    sqlite3_close_v2(d_->db);
    d_->db = nullptr;
    throw StorageError(msg, cause);
  };
  if (rc != SQLITE_OK)
    abandon(QStringLiteral("Az adatbázis fájl nem nyitható meg: %1 (%2)")
                .arg(mainPath, QString::fromUtf8(sqlite3_errstr(rc))));
  try {
    configureConnection(db);
  } catch (const StorageError &e) {
    abandon(e.message());
  }
  auto probe = [&](const QString &schema, const QString &path) {
    const QString sql = QStringLiteral("SELECT count(*) FROM %1.sqlite_schema").arg(quoteIdentifier(schema));
    const int prc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (prc == SQLITE_OK) return;
    const QString detail = QString::fromUtf8(sqlite3_errmsg(db));
    // A lock held by another program says nothing about the file's health.
    if ((prc & 0xff) == SQLITE_BUSY || (prc & 0xff) == SQLITE_LOCKED)
      abandon(QStringLiteral("Az adatbázist egy másik program használja, próbálja újra később: %1 (%2)")
                  .arg(path, detail),
              failureCause(prc));
    abandon(QStringLiteral("Az adatbázis fájl sérült vagy nem adatbázis: %1 (%2)")
                .arg(path, unreadableReason(prc)),
            failureCause(SQLITE_CORRUPT));
  };
  // Once the probe has read the file (and SQLite has rolled back what a broken-off write left),
  // and before anything writes to it: a header whose page count SQLite believes but which leaves
  // pages of the file out would have new pages written over those.
  auto requireWholePageCount = [&](const QString &path) {
    if (const std::optional<ShortPageCount> shortCount = pageCountShortOfFile(path))
      abandon(QStringLiteral("Az adatbázis fájl sérült: %1 (a fejlécében álló lapszám, %2, kevesebb a fájl "
                             "%3 lapjánál)")
                  .arg(path)
                  .arg(shortCount->headerPages)
                  .arg(shortCount->filePages),
              failureCause(SQLITE_CORRUPT));
  };
  // A page size, reserved bytes or encoding in the header that the pages contradict has SQLite
  // read the pages wrongly and write over what they hold. Weighing the pages costs in proportion
  // to the file: a file found sound in this run and left as this program left it is not weighed
  // again at every re-open of the tables; one put in its place (a restore, a repair) or changed
  // by another program is.
  auto requireHeaderAsThePagesShow = [&](const QString &path) {
    const QByteArray stamp = fileStamp(path);
    if (const auto it = d_->layoutSoundAt.constFind(path);
        !stamp.isEmpty() && it != d_->layoutSoundAt.constEnd() && *it == stamp)
      return;
    d_->layoutSoundAt.remove(path);
    if (headerLayoutContradicted(path))
      abandon(QStringLiteral("Az adatbázis fájl sérült: %1 (a fejlécében álló lapméret, a lapok végén "
                             "fenntartott bájtok száma vagy a szövegek kódolása nem egyezik a lapokkal)")
                  .arg(path),
              failureCause(SQLITE_CORRUPT));
    if (!stamp.isEmpty()) d_->layoutSoundAt.insert(path, stamp);
  };
  // The program writes from its first window on: a file that SQLite could open only for
  // reading is refused here rather than at the first post.
  auto requireWritable = [&](const QString &schema, const QString &path) {
    if (sqlite3_db_readonly(db, schema.toUtf8().constData()) == 1 ||
        !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
      abandon(QStringLiteral("Az adatbázis fájl csak olvasható, a program nem tud beleírni: %1").arg(path));
  };
  probe(QStringLiteral("main"), mainPath);
  requireWholePageCount(mainPath);
  requireHeaderAsThePagesShow(mainPath);
  requireWritable(QStringLiteral("main"), mainPath);
  if (sqlite3_exec(db, "PRAGMA main.journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
    abandon(QStringLiteral("Az adatbázis fájl nem írható: %1").arg(mainPath));

  d_->schemaOrder = {QStringLiteral("main")};
  for (const AttachedFile &a : attached) {
    const QString path = dir.absoluteFilePath(a.fileName);
    if (!isPlainIdentifier(a.schema) || a.schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
        a.schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
      abandon(QStringLiteral("Érvénytelen adatbázis név: %1").arg(a.schema));
    if (!QFileInfo(path).isFile()) abandon(QStringLiteral("Az adatbázis fájl nem található: %1").arg(path));
    // mode=rw: attaching must never create a missing file.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=rw";
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdentifier(a.schema)).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    sqlite3_bind_text(s, 1, uri.constData(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
    const int arc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (arc != SQLITE_DONE) {
      // Attaching reads the file's list of tables: a damaged file says so in the user's words.
      const bool damaged = (arc & 0xff) == SQLITE_CORRUPT || (arc & 0xff) == SQLITE_NOTADB;
      abandon(damaged ? QStringLiteral("Az adatbázis fájl sérült vagy nem adatbázis: %1 (%2)")
                            .arg(path, unreadableReason(arc))
                      : QStringLiteral("Az adatbázis fájl nem csatolható: %1 (%2)")
                            .arg(path, QString::fromUtf8(sqlite3_errmsg(db))),
              failureCause(arc));
    }
    probe(a.schema, path);
    requireWholePageCount(path);
    requireHeaderAsThePagesShow(path);
    requireWritable(a.schema, path);
    sqlite3_exec(
        db,
        QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteIdentifier(a.schema)).toUtf8().constData(),
        nullptr, nullptr, nullptr);
    d_->schemaOrder.append(a.schema);
  }
  // Indexes built in another order would misplace key searches: rebuilt before any read.
  // A file too damaged for that still opens, so that the repair can reach it; it keeps
  // its old version, and the next opening tries again.
  reindexProblem_.clear();
  try {
    reindexForHungarianOrder(db, d_->schemaOrder, reindexProgress_);
  } catch (const StorageError &e) {
    reindexProblem_ = e.message();
  }
  d_->mainPath = mainPath;
  folder_ = dir.absolutePath();
  mainFile_ = mainFile;
  attached_ = attached;
  d_->schemaLoaded = false;
}

void Database::close() {
  if (!d_->db) return;
  // Details were opened after their masters: closing them first spares them the
  // master's closing.
  const std::vector<Table *> tables(d_->openTables.rbegin(), d_->openTables.rend());
  for (Table *t : tables) t->setActive(false);
  // A component that a receiver of those closings opened meanwhile goes too.
  while (!d_->openTables.empty()) d_->openTables.back()->setActive(false);
  const std::vector<DataSet *> queries = d_->openQueries;
  for (DataSet *q : queries) q->setActive(false);
  if (!sqlite3_get_autocommit(d_->db)) sqlite3_exec(d_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(d_->db);
  d_->db = nullptr;
  // The files as this program leaves them: its own writes change nothing of their layout.
  for (auto it = d_->layoutSoundAt.begin(); it != d_->layoutSoundAt.end();) {
    const QByteArray stamp = fileStamp(it.key());
    if (stamp.isEmpty() || stamp.left(kInodeBytes) != it->left(kInodeBytes)) {
      it = d_->layoutSoundAt.erase(it);
    } else {
      *it = stamp;
      ++it;
    }
  }
  d_->schemaLoaded = false;
  d_->txDepth = 0;
  d_->repairReports.clear();
  d_->failedMends.clear();
  d_->soundAt.clear();
}

namespace {

// Copies the file at `from` to a new file at `to` and makes it durable: 0, or the errno of the
// failure (the part written is then removed). The bytes go under a temporary name first
// (damagedCopyPartSuffix), so that a copy cut short is never taken for a whole one.
int copyDurably(const QString &from, const QString &to) {
  const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  // The copy is no more open to others than the file.
  struct stat st {};
  const mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 0777) : 0600;
  const QString part = to + Database::damagedCopyPartSuffix();
  const int out = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  std::vector<char> buffer(1 << 20);
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && !error;) {
      const ssize_t put = ::write(out, buffer.data() + done, std::size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0)
        error = errno;
      else
        done += put;
    }
    if (error) break;
  }
  if (!error && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && !error) error = errno;
  ::close(in);
  // Given its name only when whole, and never over a file that took the name meanwhile.
  if (!error && QFileInfo::exists(to)) error = EEXIST;
  if (!error && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0)
    error = errno;
  if (error) QFile::remove(part);
  return error;
}

}  // namespace

QString Database::keepDamagedCopy(const QString &path, int *error) {
  const QFileInfo info(path);
  // The log holds rows the file does not yet hold; its index goes with it.
  const QStringList suffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
  int failure = ENOENT;
  for (int n = 1; n < 1000; ++n) {
    const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral("_serult") +
                                             (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) +
                                             QLatin1Char('.') + info.suffix());
    // A log left under the name would be read with the new copy.
    if (std::any_of(suffixes.begin(), suffixes.end(),
                    [&](const QString &s) { return QFileInfo::exists(copy + s); }) ||
        QFileInfo::exists(copy + QStringLiteral("-journal")))
      continue;
    QStringList made;
    failure = 0;
    // The logs before the file: a copy cut short between them is no file that reads without
    // the rows its log holds.
    for (const QString &s : {suffixes[1], suffixes[2], suffixes[0]}) {
      if (!s.isEmpty() && !QFileInfo::exists(path + s)) continue;
      failure = copyDurably(path + s, copy + s);
      if (failure) break;
      made << copy + s;
    }
    // The copy is on the disk before anything replaces the damaged file.
    if (!failure) {
      const int fd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::fsync(fd) != 0) failure = errno;
      if (fd >= 0) ::close(fd);
    }
    if (!failure) return copy;
    for (const QString &m : made) QFile::remove(m);
    break;
  }
  if (error) *error = failure;
  return {};
}

bool Database::fileIsDamaged(const QString &path) {
  sqlite3 *db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const SqliteHandle owned(db);
  if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
  try {
    configureConnection(db);
  } catch (const StorageError &) {
    return false;  // nothing learnt of the file
  }
  sqlite3_stmt *s = nullptr;
  int step = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
  bool sound = false;
  if (step == SQLITE_OK) {
    step = sqlite3_step(s);
    sound =
        step == SQLITE_ROW && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) == "ok";
  }
  const int code = sqlite3_extended_errcode(db) & 0xff;
  sqlite3_finalize(s);
  // Pages that read whole under the header's layout only where it is the pages' own.
  if (sound && headerLayoutContradicted(path)) return true;
  // Pages that read whole under a header whose page count leaves some of them out.
  if (sound) return pageCountShortOfFile(path).has_value();
  return step == SQLITE_ROW || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::optional<QStringList> Database::tablesOfFile(const QString &path) {
  sqlite3 *db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const SqliteHandle owned(db);
  if (rc != SQLITE_OK) return std::nullopt;
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_schema WHERE type = 'table'", -1, &s, nullptr) !=
      SQLITE_OK)
    return std::nullopt;
  const StmtPtr statement(s);
  QStringList names;
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                               sqlite3_column_bytes(s, 0));
  if (step != SQLITE_DONE) return std::nullopt;
  return names;
}

void Database::mendFile(const QString &schema) {
  if (!d_->db) throw StorageError(QStringLiteral("Az adatbázis nincs megnyitva."));
  const char *name = sqlite3_db_filename(d_->db, schema.toUtf8().constData());
  if (!name || !*name) throw StorageError(QStringLiteral("Ismeretlen adatbázis: %1").arg(schema));
  const QString path = QString::fromUtf8(name);
  std::vector<QPointer<DataSet>> wereOpen;
  for (Table *t : d_->openTables) wereOpen.emplace_back(t);
  for (DataSet *q : d_->openQueries) wereOpen.emplace_back(q);
  const QString folder = folder_, mainFile = mainFile_;
  const std::vector<AttachedFile> attached = attached_;
  auto pending = std::move(d_->repairReports);
  auto failed = std::move(d_->failedMends);
  close();
  std::optional<FileRepair> repair;
  QString why;
  const auto plan = repairPlans_.find(schema);
  if (plan == repairPlans_.end()) {
    why = QStringLiteral("A(z) %1 adatbázis szerkezete nem ismert, ezért nem javítható.").arg(schema);
  } else {
    try {
      const QStringList planSql = plan->second();
      const auto work = [&] { repair = repairDatabaseFile(path, planSql); };
      if (mendRunner_)
        mendRunner_(QFileInfo(path).fileName(), work);
      else
        work();
    } catch (const StorageError &e) {
      why = e.message();
    }
  }
  try {
    open(folder, mainFile, attached);
  } catch (const StorageError &e) {
    if (why.isEmpty()) throw;
    throw StorageError(why);
  }
  d_->repairReports = std::move(pending);
  d_->failedMends = std::move(failed);
  if (repair)
    keepRepairReports(schema, *repair);
  else
    d_->failedMends.insert(schema, why);
  QString cause;
  for (const QPointer<DataSet> &set : wereOpen) {
    if (!set) continue;
    try {
      set->setActive(true);
    } catch (const StorageError &e) {
      if (why.isEmpty()) {
        why = e.message();
        cause = e.cause();
      }
    }
  }
  if (!why.isEmpty()) throw StorageError(why, cause);
}

void Database::startRepairRun() {
  d_->repairReports.clear();
  d_->failedMends.clear();
  mendNotes_.clear();
}

void Database::keepRepairReports(const QString &schema, const FileRepair &repair) {
  for (const auto &[table, report] : repair.tables)
    d_->repairReports[schema + QLatin1Char('.') + table.toLower()] = report;
  mendNotes_.push_back({repair.damagedCopy, repair.unplacedRows, repair.uncertainRows});
}

void Database::setRepairPlan(const QString &schema, std::function<QStringList()> plan) {
  repairPlans_[schema] = std::move(plan);
}

void Database::setRepairPlan(const QString &schema, const QStringList &planSql) {
  setRepairPlan(schema, [planSql] { return planSql; });
}

std::vector<Database::MendNote> Database::takeMendNotes() {
  return std::exchange(mendNotes_, {});
}

void Database::createFile(const QString &path, const QStringList &statements) {
  if (QFileInfo::exists(path))
    throw StorageError(QStringLiteral("Az adatbázis fájl már létezik: %1").arg(path));
  sqlite3 *db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  SqliteHandle owned(db);
  QString error;
  if (rc != SQLITE_OK) {
    error = QString::fromUtf8(sqlite3_errstr(rc));
  } else {
    configureConnection(db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const QString &s : statements) {
      char *err = nullptr;
      if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        error = QStringLiteral("%1: %2").arg(s, QString::fromUtf8(err ? err : ""));
        sqlite3_free(err);
        break;
      }
    }
    if (error.isEmpty()) {
      try {
        recordHungarianOrder(db);
      } catch (const StorageError &e) {
        error = e.message();
      }
    }
    if (error.isEmpty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      error = QString::fromUtf8(sqlite3_errmsg(db));
  }
  owned.reset();
  if (!error.isEmpty()) {
    QFile::remove(path);
    throw StorageError(QStringLiteral("Az adatbázis fájl nem hozható létre: %1 (%2)").arg(path, error));
  }
}

}  // namespace storage

#include "platform/storage/file_repair.h"

#include "platform/storage/collation.h"
#include "platform/storage/database.h"
#include "platform/storage/page_reader.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace storage {

namespace {

using pages::Cell;
using pages::Gap;
using pages::Record;

struct IndexPart {
  pages::SchemaEntry entry;
  pages::IndexWalk walk;
};

// One table of the damaged file: its structure as the new file declares it, what its own
// pages gave and what its indexes name.
struct TablePart {
  pages::SchemaEntry entry;
  QStringList columns;
  std::vector<IndexPart> indexes;
  std::map<std::int64_t, Record> rows;  // the rows to save
  std::vector<Gap> gaps;                // row id ranges that did not read
  int badCells = 0;                     // rows whose cells did not read, one each
  bool damaged = false;
};

class Connection {
 public:
  explicit Connection(const QString &path) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) fail(QStringLiteral("új adatbázis fájl"));
    configureConnection(db);
  }
  sqlite3 *get() const { return db_.get(); }
  void close() { db_.reset(); }
  [[noreturn]] void fail(const QString &what) const {
    throw StorageError(
        QStringLiteral("%1: %2").arg(what, QString::fromUtf8(db_ ? sqlite3_errmsg(db_.get()) : "")));
  }
  void exec(const QString &sql) {
    if (sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      fail(shortStatement(sql));
  }
  StmtPtr prepare(const QString &sql) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
      fail(shortStatement(sql));
    return StmtPtr(s);
  }

 private:
  SqliteHandle db_;
};

void bindCell(sqlite3_stmt *s, int i, const Cell &c) {
  switch (c.kind) {
    case Cell::Integer:
      sqlite3_bind_int64(s, i, c.integer);
      break;
    case Cell::Real:
      sqlite3_bind_double(s, i, c.real);
      break;
    case Cell::Text:
      sqlite3_bind_text(s, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
      break;
    case Cell::Blob:
      sqlite3_bind_blob(s, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
      break;
    case Cell::Null:
      sqlite3_bind_null(s, i);
      break;
  }
}

// Rows saved in (lo, hi].
std::int64_t savedIn(const std::map<std::int64_t, Record> &rows, const Gap &g) {
  return std::distance(rows.upper_bound(g.lo), g.hi == Gap::kOpen ? rows.end() : rows.upper_bound(g.hi));
}

// What was saved and lost, counted from every source the file holds: an index that read
// whole names every row the table held; otherwise the rows lost lie in the ranges that did
// not read (each held at least one row, as a b-tree page is never empty) and in the cells that
// did not read (one row each), and the index entries still name some of them.
RepairReport census(TablePart &t) {
  RepairReport r;
  r.rebuilt = true;
  const pages::IndexWalk *whole = nullptr;
  for (const IndexPart &i : t.indexes)
    if (i.walk.whole) whole = &i.walk;
  if (whole) {
    // A "row" from a damaged page that a whole index does not know was never stored.
    std::erase_if(t.rows, [&](const auto &row) { return !whole->rowIds.contains(row.first); });
    r.saved = int(t.rows.size());
    r.lost = int(whole->rowIds.size()) - r.saved;
    return r;
  }
  r.saved = int(t.rows.size());
  std::set<std::int64_t> named;
  for (const IndexPart &i : t.indexes)
    for (std::int64_t id : i.walk.rowIds)
      if (!t.rows.contains(id)) named.insert(id);
  const std::int64_t lower =
      std::max<std::int64_t>(qsizetype(named.size()), t.badCells + qsizetype(t.gaps.size()));
  std::int64_t upper = t.badCells;
  for (const Gap &g : t.gaps) {
    if (g.hi == Gap::kOpen) {
      upper = -1;
      break;
    }
    upper += g.hi - g.lo - savedIn(t.rows, g);
  }
  if (upper >= 0) upper = std::max(upper, lower);
  r.lost = int(std::min<std::int64_t>(lower, INT32_MAX));
  r.lostKnown = upper == lower;
  if (!r.lostKnown && upper >= 0) r.lostAtMost = int(std::min<std::int64_t>(upper, INT32_MAX));
  return r;
}

void syncFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileRepair repairDatabaseFile(const QString &path, const QString &keptCopy) {
  const QFileInfo info(path);
  auto failed = [&](const QString &why) {
    return StorageError(
        QStringLiteral("A sérült adatbázis fájl (%1) nem javítható: %2").arg(info.fileName(), why));
  };
  FileRepair out;
  // The copy comes before anything else touches the file, and it is all the repair reads.
  out.damagedCopy = keptCopy.isEmpty() ? Database::keepDamagedCopy(path) : keptCopy;
  if (out.damagedCopy.isEmpty())
    throw StorageError(
        QStringLiteral(
            "A sérült adatbázis fájlról (%1) nem készíthető másolat, ezért a javítás nem kezdhető el.")
            .arg(info.fileName()));

  QFile copy(out.damagedCopy);
  if (!copy.open(QIODevice::ReadOnly)) throw failed(copy.errorString());
  const qint64 size = copy.size();
  const uchar *mapped = size > 0 ? copy.map(0, size) : nullptr;
  const QByteArray bytes =
      mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size) : copy.readAll();
  const pages::FileImage image(bytes);
  if (!image.valid()) throw failed(QStringLiteral("a fájl fejléce nem olvasható."));
  const std::vector<pages::SchemaEntry> schema = image.schema();
  if (schema.empty()) throw failed(QStringLiteral("a táblák szerkezete nem olvasható."));

  const QString temp =
      info.dir().filePath(info.completeBaseName() + QStringLiteral("_javitas.") + info.suffix());
  QFile::remove(temp);
  QFile::remove(temp + QStringLiteral("-journal"));
  try {
    Connection db(temp);
    // Nothing else sees this file until it is whole: no journal, one flush at the end.
    db.exec(QStringLiteral("PRAGMA page_size = %1").arg(image.pageSize()));
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("BEGIN"));

    std::vector<TablePart> tables;
    for (const pages::SchemaEntry &e : schema) {
      if (e.type != QLatin1String("table") ||
          e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) || e.sql.isEmpty())
        continue;
      db.exec(e.sql);
      TablePart t;
      t.entry = e;
      StmtPtr columns =
          db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(%1)").arg(quoteLiteral(e.name)));
      while (sqlite3_step(columns.get()) == SQLITE_ROW)
        t.columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns.get(), 0)));
      tables.push_back(std::move(t));
    }

    // Every tree of the file is walked first for the pages it reaches; a page that more than
    // one of them reaches (or that the free list names) belongs to none of them for certain.
    // The rows are read in a second walk, one table at a time, so that no more than one
    // table's rows are held at once.
    std::map<std::uint32_t, std::vector<const TablePart *>> tableClaims;
    std::map<std::uint32_t, int> claims;
    for (std::uint32_t p : image.freePages()) ++claims[p];
    for (std::uint32_t p : image.walkTable(1).pages) ++claims[p];
    for (TablePart &t : tables) {
      for (std::uint32_t p : image.walkTable(t.entry.rootPage).pages) {
        ++claims[p];
        tableClaims[p].push_back(&t);
      }
      for (const pages::SchemaEntry &e : schema)
        if (e.type == QLatin1String("index") && e.tableName.compare(t.entry.name, Qt::CaseInsensitive) == 0) {
          t.indexes.push_back({e, image.walkIndex(e.rootPage)});
          for (std::uint32_t p : t.indexes.back().walk.pages) ++claims[p];
        }
    }
    for (const pages::SchemaEntry &e : schema)
      if (e.type == QLatin1String("index") &&
          std::none_of(tables.begin(), tables.end(), [&](const TablePart &t) {
            return e.tableName.compare(t.entry.name, Qt::CaseInsensitive) == 0;
          }))
        for (std::uint32_t p : image.walkIndex(e.rootPage).pages) ++claims[p];
    for (TablePart &t : tables)
      for (IndexPart &i : t.indexes)
        for (std::uint32_t p : i.walk.pages)
          if (claims[p] > 1) i.walk.whole = false;

    for (TablePart &t : tables) {
      pages::TableWalk walk = image.walkTable(t.entry.rootPage);
      const std::size_t fields = std::size_t(t.columns.size());
      t.gaps = walk.gaps;
      for (pages::Leaf &leaf : walk.leaves) {
        t.badCells += leaf.badCells;
        // A page another tree reaches too is this table's only when every record on it has
        // this table's fields, and no other table that reaches it has as many.
        if (claims[leaf.page] > 1) {
          const bool fits = std::all_of(leaf.rows.begin(), leaf.rows.end(),
                                        [&](const auto &r) { return r.second.size() == fields; }) &&
                            std::none_of(tableClaims[leaf.page].begin(), tableClaims[leaf.page].end(),
                                         [&](const TablePart *o) {
                                           return o != &t && std::size_t(o->columns.size()) == fields;
                                         });
          if (!fits) {
            t.gaps.push_back({leaf.lo, leaf.hi});
            continue;
          }
        }
        for (auto &[rowid, record] : leaf.rows) {
          // A record with more fields than the table has is not one of its rows; one with
          // fewer was stored before a field was added, which reads as empty.
          if (record.size() > fields) {
            ++t.badCells;
            continue;
          }
          record.resize(fields);
          t.rows.emplace(rowid, std::move(record));
        }
      }
      walk.leaves.clear();
      t.damaged = !t.gaps.empty() || t.badCells > 0;

      RepairReport report;
      if (t.damaged) {
        report = census(t);
      } else {
        std::set<std::int64_t> ids;
        for (const auto &row : t.rows) ids.insert(row.first);
        for (const IndexPart &i : t.indexes)
          if (!i.walk.whole || i.walk.rowIds != ids) {
            const QString prefix = t.entry.name + QStringLiteral("__");
            report.rebuiltIndexes << (i.entry.name.startsWith(prefix) ? i.entry.name.mid(prefix.size())
                                                                      : i.entry.name);
          }
      }
      if (t.damaged || !report.rebuiltIndexes.isEmpty()) report.damagedCopy = out.damagedCopy;

      QStringList names{QStringLiteral("rowid")}, marks{QStringLiteral("?")};
      for (const QString &c : std::as_const(t.columns)) {
        names << quoteIdentifier(c);
        marks << QStringLiteral("?");
      }
      StmtPtr insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoteIdentifier(t.entry.name), names.join(QLatin1String(", ")),
                                           marks.join(QLatin1String(", "))));
      for (const auto &[rowid, record] : t.rows) {
        sqlite3_bind_int64(insert.get(), 1, rowid);
        for (std::size_t i = 0; i < record.size(); ++i) bindCell(insert.get(), int(i) + 2, record[i]);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) db.fail(t.entry.name);
        sqlite3_reset(insert.get());
      }
      insert.reset();
      t.rows.clear();
      out.tables[t.entry.name] = report;
    }
    // The indexes are built from the saved rows, never from their old pages.
    for (const QString &type : {QStringLiteral("index"), QStringLiteral("view"), QStringLiteral("trigger")})
      for (const pages::SchemaEntry &e : schema)
        if (e.type == type && !e.sql.isEmpty() && !e.name.startsWith(QLatin1String("sqlite_")))
          db.exec(e.sql);
    recordHungarianOrder(db.get());
    db.exec(QStringLiteral("COMMIT"));
    StmtPtr check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    if (sqlite3_step(check.get()) != SQLITE_ROW ||
        qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0)), "ok") != 0)
      throw failed(QStringLiteral("a javított adatbázis sem ép."));
    check.reset();
    db.close();
  } catch (const StorageError &e) {
    QFile::remove(temp);
    throw failed(e.message());
  }
  // Written whole and flushed, then put in place in one step. A journal left beside the
  // damaged file belongs to it, and goes with its copy: beside the new file it would be
  // played back into it.
  syncFile(temp);
  const QString journal = path + QStringLiteral("-journal");
  if (QFileInfo::exists(journal) && !QFile::rename(journal, out.damagedCopy + QStringLiteral("-journal"))) {
    QFile::remove(temp);
    throw failed(QStringLiteral("a sérült fájl naplója nem tehető félre."));
  }
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    throw failed(QStringLiteral("a javított fájl nem tehető a sérült helyére."));
  }
  syncFile(info.absolutePath());
  return out;
}

}  // namespace storage

// A database file's write-ahead log ("-wal") read as SQLite reads it when it opens the file:
// the log's header and each frame checked by its salt and running checksum, the frames up to the
// last valid commit believed and the rest ignored. Committed frames hold rows the main file may
// not yet hold, so whatever reads the file on its own (the page reader, the header's page count)
// reads it with its log laid over it, as SQLite would; nothing is ever written to either file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace storage {

// The part of a log SQLite believes.
struct CommittedLog {
  std::uint32_t pageSize = 0;
  std::uint32_t pages = 0;  // the database's size in pages after the last commit
  // Each page the log holds, with the offset in the log of its last committed version.
  std::map<std::uint32_t, qint64> frames;
};

// Nothing when the bytes are no log, or it holds no valid commit (SQLite then ignores it).
std::optional<CommittedLog> committedLog(const QByteArray &log);

// The names of a database file's log and its shared-memory index, beside it.
QString logPathOf(const QString &databasePath);
QString sharedMemoryPathOf(const QString &databasePath);

// The files SQLite keeps beside a database file and plays back into it when it opens it: the
// rollback journal, the write-ahead log and the log's index. A file put in the database's place
// must not find them beside it, and whoever sets them aside must be able to put them back.
inline constexpr const char *kDatabaseLogSuffixes[] = {"-journal", "-wal", "-shm"};

// Renames each log of the database file `from` that exists to the same suffix of `to`, through
// `rename` (rename(2)'s contract), calling `before` before each. 0 when every one went, else the
// errno of the first that did not, whose suffix goes into `failed`; those after it stay.
int moveDatabaseLogs(const QString &from, const QString &to,
                     const std::function<int(const QByteArray &from, const QByteArray &to)> &rename,
                     const std::function<void()> &before = {}, QString *failed = nullptr);

// The file's bytes as SQLite reads them with the log beside it: the committed frames laid over
// the file's pages and the file cut or padded with zeros to the last commit's size; nothing when
// there is no log or it holds no commit (the file reads as it is).
std::optional<QByteArray> withCommittedLog(const QByteArray &file, const QByteArray &log);

// The same for the file at path and its log as they are on the disk now.
std::optional<QByteArray> readWithCommittedLog(const QString &databasePath);

}  // namespace storage

// What a database file's header says of the file's size, held against the file itself. SQLite
// believes the page count at offset 28 whenever the number at offset 92 ("version-valid-for")
// equals the change counter at offset 24; a count short of the file makes it take the pages
// past the count for free room and write new pages over them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace storage {

struct ShortPageCount {
  std::uint32_t headerPages = 0;  // the count the header gives and SQLite believes
  std::int64_t filePages = 0;     // the pages the file holds, a part page counted whole
};

// The disagreement between the header (its first 100 bytes at least) and a file of
// `fileSize` bytes: the header's page count is believed and covers less than the file. Nothing
// when the header is no SQLite header, its page size is not a valid one, its count is not
// believed (zero, or the two numbers differ: SQLite then takes the file's size) or it covers the
// file. A count beyond the file is not this disagreement: SQLite refuses such a file itself.
std::optional<ShortPageCount> pageCountShortOfFile(const QByteArray &header, std::int64_t fileSize);

// The same for the file at `path`, as it is on the disk now, read with its write-ahead log as
// SQLite reads it (see write_ahead_log.h); nothing when it cannot be read.
std::optional<ShortPageCount> pageCountShortOfFile(const QString &path);

// The header's page size, reserved bytes or text encoding is not what the pages of the file at
// `path` show: its list of tables and their trees read better under the pages' values, as the
// repair reads them. SQLite takes the header's, and reads cells past a page's usable end or
// writes over them. False when the file cannot be read or is no database file.
bool headerLayoutContradicted(const QString &path);

}  // namespace storage

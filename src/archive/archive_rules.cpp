/*
 * Holds the path rules that backup and restore share: the base folder, the shown name of a chosen
 * archive, and path resolution, so that links cannot hide live data. It also holds the raw folder
 * listing, which sorts names the archive can carry from those it cannot, and the two entry lists a
 * backup archive is written from, photos first and database files after. resolvedPath feeds
 * isLiveDataPath; ListFolderFiles feeds archivedPhotoNames, whose result feeds photoEntries.
 */
#include "archive/archive_rules.h"

#include "datastore/data_module.h"
#include "datastore/database_files.h"
#include "photos/photo_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <set>

namespace archive {

namespace {

// The extension of the name's last part, its point included; empty when it has none.
QString extensionOf(const QString &fileName) {
  // Only a point after the last slash counts: "a.b/c" has no extension, while a name beginning
  // with a point is all extension.
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype point = fileName.lastIndexOf(QLatin1Char('.'));
  return point > slash ? fileName.mid(point) : QString();
}

bool isInside(const QString &path, const QString &folder) {
  // The added slash keeps a sibling such as "/x/Fotok2" from counting as inside "/x/Fotok".
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

QString archiveBaseFolder() {
  // Without the data module the current folder is taken as the base.
  const QString folder = DataModule2 ? DataModule2->databaseLocation() : QDir::currentPath();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::optional<ArchiveName> nameArchive(const QString &fileName) {
  // Emptiness is judged on the trimmed name, but the name is kept with its blanks.
  if (fileName.trimmed().isEmpty()) return std::nullopt;
  const QString extension = extensionOf(fileName).trimmed();
  if (extension.isEmpty())
    return ArchiveName{fileName + QStringLiteral(".zip"), QStringLiteral("ZIP állomány.")};
  return ArchiveName{fileName, extension.mid(1).toUpper() + QStringLiteral(" állomány.")};
}

QString resolvedPath(const QString &path) {
  // Suppose "/d" is a link to "/srv" and only "/d/x" exists. Then "/d/x/new/a.zip" climbs to
  // "/d/x", that resolves to "/srv/x", and the result is "/srv/x/new/a.zip".
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList rest;
  // A dangling link is not resolvable: it is taken as it stands, like a missing file.
  while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
    rest.prepend(QFileInfo(existing).fileName());
    existing = QFileInfo(existing).path();
  }
  QString resolved = QFileInfo(existing).canonicalFilePath();
  // canonicalFilePath gives an empty string when it cannot resolve; the unresolved path is then
  // kept.
  if (resolved.isEmpty()) resolved = existing;
  for (const QString &part : rest) resolved = QDir(resolved).filePath(part);
  return QDir::cleanPath(resolved);
}

QString restoreStagingFolder(const QString &baseFolder) {
  return QDir(baseFolder).filePath(QStringLiteral(".visszaallitas"));
}

bool isLiveDataPath(const QString &path, const QString &baseFolder) {
  // Both sides are resolved before comparing, so a link or ".." cannot carry the archive into a
  // live folder; the comparisons are exact, case-sensitive string matches.
  const QString target = resolvedPath(path);
  const QDir base(resolvedPath(baseFolder));
  for (const QString &folder : {photos::thumbnailFolder(base.path()), photos::slideshowFolder(base.path()),
                                restoreStagingFolder(base.path())})
    if (isInside(target, resolvedPath(folder))) return true;
  for (const QString &file : {datastore::mainDatabaseFile(), datastore::logDatabaseFile()})
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
      if (target == resolvedPath(base.filePath(file + QLatin1String(suffix)))) return true;
  return false;
}

void ListFolderFiles(const QString &folder, QStringList &names, QStringList *leftOut) {
  // The names are read as the bytes the file system holds: a name that is no valid UTF-8
  // would otherwise come back changed and its file be missed. What is neither file nor
  // folder (dangling links, pipes) is listed: the run then meets it and fails, rather than
  // leaving a file out unseen.
  const QByteArray path = QFile::encodeName(folder);
  DIR *dir = ::opendir(path.constData());
  if (!dir) return;
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArray raw(entry->d_name);
    if (raw == "." || raw == "..") continue;
    struct stat st;
    // Flags 0 follow links, so a link to a folder is skipped like a folder. An entry whose stat
    // fails, such as a dangling link, falls through and is listed.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(raw);
    // A name passes only if it decodes without error and encodes back to the very same bytes, so
    // the listed name opens the same file again.
    if (!utf8.hasError() && QFile::encodeName(name) == raw) {
      names << name;
      continue;
    }
    // Without a leftOut list an undecodable name is dropped silently.
    if (!leftOut) continue;
    QString shown;
    for (const char c : raw) {
      const uchar b = uchar(c);
      // Printable ASCII stays as it is; any other byte is written as two upper-case hex digits, so
      // byte 233 shows as "\xE9".
      shown += b >= 0x20 && b < 0x7f
                   ? QString(QLatin1Char(c))
                   : QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
    }
    *leftOut << shown;
  }
  ::closedir(dir);
}

QStringList reservedEntryNames() {
  QStringList names = datastore::archiveStorageFiles();
  names << datastore::logDatabaseFile();
  return names;
}

QStringList archivedPhotoNames(const QStringList &listed) {
  const QStringList reserved = reservedEntryNames();
  QStringList names;
  for (const QString &name : listed)
    if (!reserved.contains(name)) names << name;
  return names;
}

std::vector<ArchiveEntry> photoEntries(const QStringList &photoNames, const QString &baseFolder) {
  const QDir thumbnails(photos::thumbnailFolder(baseFolder));
  const QDir copies(photos::slideshowFolder(baseFolder));
  const std::set<QString> photoSet(photoNames.begin(), photoNames.end());
  std::set<QString> copiesTaken;
  std::vector<ArchiveEntry> entries;
  // At most two entries per photo: the photo and one slideshow copy.
  entries.reserve(std::size_t(photoNames.size()) * 2);
  for (const QString &name : photoNames) {
    // Photos are read from the thumbnail folder and count toward the total; the copies added below
    // are marked uncounted.
    entries.push_back({name, thumbnails.filePath(name), true});
    const QString copy = photos::slideshowCopyName(name);
    // The copy is skipped when a photo holds its name, when an earlier photo's copy already took
    // it, or (below) when its file does not exist. copiesTaken keeps the archive to one entry per
    // name.
    if (photoSet.count(copy) || copiesTaken.count(copy)) continue;
    const QString copyPath = copies.filePath(copy);
    if (!QFileInfo::exists(copyPath)) continue;
    copiesTaken.insert(copy);
    entries.push_back({copy, copyPath, false});
  }
  return entries;
}

std::vector<ArchiveEntry> databaseEntries(const QString &baseFolder) {
  const QDir base(baseFolder);
  std::vector<ArchiveEntry> entries;
  for (const QString &name : datastore::archiveStorageFiles())
    entries.push_back({name, base.filePath(name), true});
  return entries;
}

}  // namespace archive

// The rules the backup and the restore share: the base folder, how a chosen file name is
// shown, which paths an archive may never take, the folder listing and the layout of a
// backup archive (the photos of Fotok each followed by its slideshow copy, then the
// database files).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace archive {

inline const QString kNotGiven = QStringLiteral("Nem megadott.");
inline const QString kWarningCaption = QStringLiteral("Figyelem:");
inline const QString kRunCaption = QStringLiteral("Eljárás:");  // the closing message of a run

// The folder the database was opened in, with a trailing "/": the one base of the
// backup and the restore.
QString archiveBaseFolder();

// What the windows show for a chosen file name: the path (Label2) and its type (Label4).
struct ArchiveName {
  QString path;
  QString typeText;
};
// "mentes" gives "mentes.zip" / "ZIP állomány.", "a.bak" gives "a.bak" / "BAK állomány.",
// "mentes." stays "mentes." / " állomány."; nothing when the trimmed name is empty.
std::optional<ArchiveName> nameArchive(const QString &fileName);

// The path with every link and "." or ".." resolved, also for a file (or folders) that do
// not exist yet: the deepest existing folder is resolved and the rest appended.
QString resolvedPath(const QString &path);

// The folder in which a restore checks and unpacks an archive before anything live is
// replaced; emptied before and removed after every restore.
QString restoreStagingFolder(const QString &baseFolder);

// True when the archive at `path` would overwrite live data of the base folder: a
// database file, a journal of one, or anything inside Fotok, Fotopcsh or the restore's
// staging folder.
bool isLiveDataPath(const QString &path, const QString &baseFolder);
inline const QString kLiveDataPathMessage = QStringLiteral(
    "Az archív állomány nem lehet adatállomány, és nem kerülhet a Fotok vagy a Fotopcsh könyvtárba !!!");

// Appends the names of every entry of the folder that is not a folder, hidden ones
// included, in the order the file system gives them. A missing folder adds nothing. A name
// whose bytes are no valid UTF-8 cannot be named in the archive or in Archfoto: it goes to
// `leftOut` instead, shown with its odd bytes as \xNN.
void ListFolderFiles(const QString &folder, QStringList &names, QStringList *leftOut = nullptr);

// The names of the database files: the fixed list of an archive and the backup log's
// file. A photo of such a name could not be told from them in a flat archive.
QStringList reservedEntryNames();

// One entry of a backup archive: its name, the file it is read from, and whether it
// counts as an added file (a slideshow copy does not).
struct ArchiveEntry {
  QString name;
  QString source;
  bool counted = true;
};

// The photos that go into an archive: the listed names less the reserved ones.
QStringList archivedPhotoNames(const QStringList &listed);

// The entries of the photos, in their order: each photo of Fotok, then its slideshow copy
// from Fotopcsh when there is one. A copy whose name is also a photo's (photo "N.jpg")
// stays out: an archive holds one entry per name and the photo takes it.
std::vector<ArchiveEntry> photoEntries(const QStringList &photoNames, const QString &baseFolder);

// The entries of the database files, read from the base folder.
std::vector<ArchiveEntry> databaseEntries(const QString &baseFolder);

}  // namespace archive

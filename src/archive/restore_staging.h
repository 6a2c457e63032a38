// Unpacking a backup archive for a restore: the archive and the database file in it are
// checked, and everything is written into a staging folder, never over a live file; the
// staged database is then made this installation's before it may replace the live one.
#pragma once

#include <QString>

#include <functional>

namespace archive {

// A name an archive entry may have: not empty, no folder part, not "." or "..", no control
// character.
bool isBareEntryName(const QString &name);

// How the staging ended; the two failures have their messages.
enum class StageResult { Staged, Invalid, ExtractionFailed };
inline const QString kInvalidArchive = QStringLiteral("Nem elérhető, vagy hibás a megadott fájl !!!");
inline const QString kExtractionFailed = QStringLiteral("Hiba az állományok kicsomagolásakor !!!");

// Checks the archive and unpacks it into `staging` (emptied first): the database file at
// its top, the photos into its Fotok and the copies into its Fotopcsh. Nothing outside
// `staging` is written. `progress` gets the share of the photos unpacked (0 to 1) now and
// then while they are, so that a window can show it and repaint. When a file could not be
// written there (a full disk), the result is ExtractionFailed and `writeFailure` says why.
StageResult stageArchive(const QString &archivePath, const QString &staging,
                         const std::function<void(double)> &progress = {}, QString *writeFailure = nullptr);

// Makes the staged database at `path` this installation's: its Config entries that describe
// the machine it was saved on are written afresh from the running program (`programFolder`),
// so that nothing in an archive decides which folder or program is used; and its photo list,
// which the restore itself carries out, is emptied. False when the file cannot be written.
bool adoptStagedDatabase(const QString &path, const QString &programFolder);

}  // namespace archive

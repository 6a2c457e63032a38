/*
 * Writes zip archives through libzip, whose functions come from a table loaded once from a
 * separate module. ZipWriter::open starts a truncating archive, add registers each file for
 * Deflate at kDeflateLevel, and close reads all sources and writes, relaying progress through
 * onProgress; every failure becomes an ArchiveError.
 */
#include "archive/zip_archive.h"

#include <QFile>
#include <QFileInfo>

#include "archive/zip_module.h"
#include "platform/shell/modules.h"

namespace archive {

namespace {

// With a null archive the reason is empty, so the message ends in ": ".
[[noreturn]] void fail(const QString &what, zip_t *z) {
  const QString reason = z ? QString::fromLocal8Bit(zipApi().strerror(z)) : QString();
  throw ArchiveError((what + QStringLiteral(": ") + reason).toStdString());
}

// `state` is the caller's progress function that close passes to libzip.
void onProgress(zip_t *, double share, void *state) {
  // Nothing may unwind through libzip; the window's own errors are handled where they arise.
  try {
    (*static_cast<const std::function<void(double)> *>(state))(share);
  } catch (...) {
  }
}

}  // namespace

const ZipApi &zipApi() {
  // A function-local static, so the module lookup runs once, on the first call.
  static const ZipApi *api = shell::moduleFunction<ZipApiFn>(kZipModule, kZipApi)();
  return *api;
}

void ZipDiscard::operator()(zip *z) const {
  zipApi().discard(z);
}

bool ZipWriter::open(const QString &path) {
  int error = 0;
  zip_.reset(zipApi().open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  return bool(zip_);
}

void ZipWriter::add(const ArchiveEntry &entry) {
  if (!zip_) throw ArchiveError("no archive open");
  if (!QFileInfo(entry.source).isFile())
    throw ArchiveError(QStringLiteral("not a readable file: %1").arg(entry.source).toStdString());
  zip_source_t *source = zipApi().source_file(zip_.get(), QFile::encodeName(entry.source).constData(), 0, -1);
  if (!source) fail(entry.source, zip_.get());
  const zip_int64_t index =
      zipApi().file_add(zip_.get(), entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  // A source that file_add refused is still ours, so it is freed before throwing.
  if (index < 0) {
    zipApi().source_free(source);
    fail(entry.name, zip_.get());
  }
  if (zipApi().set_file_compression(zip_.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) != 0)
    fail(entry.name, zip_.get());
}

void ZipWriter::close(const std::function<void(double)> &progress) {
  if (!zip_) throw ArchiveError("no archive open");
  // The 0.001 precision reports progress after every change of a thousandth of the whole.
  if (progress)
    zipApi().register_progress_callback_with_state(zip_.get(), 0.001, &onProgress, nullptr,
                                                   const_cast<std::function<void(double)> *>(&progress));
  if (zipApi().close(zip_.get()) != 0) {
    const QString reason = QString::fromLocal8Bit(zipApi().strerror(zip_.get()));
    // Clears the callback so the discarded archive keeps no pointer to the caller's function.
    zipApi().register_progress_callback_with_state(zip_.get(), 0, nullptr, nullptr, nullptr);
    zip_.reset();  // discards: the file at the path stays as it was
    throw ArchiveError(reason.toStdString());
  }
  // release, not reset: libzip already freed the handle, so ZipDiscard must not run.
  zip_.release();  // closed and freed by libzip
}

}  // namespace archive

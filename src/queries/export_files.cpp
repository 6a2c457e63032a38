#include "queries/export_files.h"

namespace queries {

namespace {
// Lines gather in memory and reach the file in pieces of about this size.
constexpr qsizetype kFlushSize = 1 << 16;
}  // namespace

ExportFileError::ExportFileError(const QString &name)
    : std::runtime_error(ExportFileErrorText(name).toStdString()), fileName(name) {}

QString ExportFileErrorText(const QString &fileName) {
  return QStringLiteral("Az állomány nem hozható létre vagy nem írható: %1 !!!").arg(fileName);
}

ExportFiles::ExportFiles(const QStringList &paths) {
  outs_.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString &path : paths) {
    Out out{std::make_unique<QSaveFile>(path), {}};
    if (!out.file->open(QIODevice::WriteOnly)) throw ExportFileError(path);
    outs_.push_back(std::move(out));
  }
}

ExportFiles::~ExportFiles() {
  for (Out &out : outs_) out.file->cancelWriting();
}

void ExportFiles::writeLine(int file, QStringView line) {
  Out &out = outs_.at(static_cast<std::size_t>(file));
  encoder_.append(out.buffer, line);
  out.buffer += "\r\n";
  if (out.buffer.size() >= kFlushSize) flush(out);
}

void ExportFiles::flush(Out &out) {
  if (out.buffer.isEmpty()) return;
  if (out.file->write(out.buffer) != out.buffer.size() || !out.file->flush())
    throw ExportFileError(out.file->fileName());
  out.buffer.clear();
}

void ExportFiles::commit() {
  for (Out &out : outs_) flush(out);
  for (Out &out : outs_)
    if (!out.file->commit()) throw ExportFileError(out.file->fileName());
  outs_.clear();
}

}  // namespace queries

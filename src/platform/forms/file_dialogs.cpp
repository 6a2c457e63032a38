#include "platform/forms/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QTreeView>

namespace forms {

namespace {

// The locale's short date and time, in a fixed pattern: "2026. 12. 14. 15:52".
const QString kFileTimePattern = QStringLiteral("yyyy. MM. dd. H:mm");

// Qt's file list writes sizes and modification times in the environment's locale, English
// under a C or English environment ("14 bytes", "14 Dec 2026"); the program's locale is
// Hungarian.
class HungarianFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex &index, int role) const override {
    auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kSizeColumn && !files->isDir(source))
      return QLocale().formattedDataSize(files->size(source));
    if (index.column() == kDateColumn)
      return QLocale().toString(files->lastModified(source), kFileTimePattern);
    return QIdentityProxyModel::data(index, role);
  }

 private:
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;
};

// The size the dialogs open at: room for a name beside the size, type and date columns,
// inside a 1366x768 screen.
constexpr QSize kOpeningSize{780, 480};

// The size, type and date columns take the width of what they show (the folder is read on a
// thread of its own, so they follow its rows as they come); the name column takes the rest.
void makeColumnsReadable(QFileDialog &dlg) {
  dlg.resize(kOpeningSize);
  auto *list = dlg.findChild<QTreeView *>(QStringLiteral("treeView"));
  if (!list) return;
  QHeaderView *header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

class RealFileDialogs : public FileDialogs {
 public:
  std::optional<FileDialogResult> run(QWidget *parent, const FileDialogRequest &r) override {
    QFileDialog dlg(parent, r.title);
    // Qt's own dialog on every desktop: a desktop's native one follows the desktop's
    // language rather than the program's Hungarian, and has none of the columns set here.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setProxyModel(new HungarianFileColumns(&dlg));
    if (r.kind == FileDialogKind::Folder) {
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly);
      if (!r.fileName.isEmpty()) dlg.setDirectory(r.fileName);
    } else {
      dlg.setAcceptMode(r.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      dlg.setFileMode(r.kind == FileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
      const QStringList filters = qtFilterFromPairs(r.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
      if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int i = qBound(1, r.filterIndex, int(filters.size()));
        dlg.selectNameFilter(filters.at(i - 1));
      }
      if (!r.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
      if (!r.folder.isEmpty()) dlg.setDirectory(r.folder);
      if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    }
    makeColumnsReadable(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    FileDialogResult res;
    res.fileName = dlg.selectedFiles().constFirst();
    const int idx = dlg.nameFilters().indexOf(dlg.selectedNameFilter());
    res.filterIndex = idx < 0 ? 1 : idx + 1;
    return res;
  }
};

FileDialogs *g_dialogs = nullptr;

}  // namespace

FileDialogs &fileDialogs() {
  static RealFileDialogs real;
  return g_dialogs ? *g_dialogs : real;
}

void setFileDialogs(FileDialogs *d) {
  g_dialogs = d;
}

QString qtFilterFromPairs(const QString &pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts.at(i + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.simplified());
  }
  return out.join(QStringLiteral(";;"));
}

FileDialog::FileDialog(FileDialogKind k, QString f, QString t)
    : kind(k), filter(std::move(f)), title(std::move(t)) {}

bool FileDialog::execute(QWidget *parent) {
  const FileDialogRequest req{kind, title, filter, filterIndex, fileName, folder, confirmOverwrite};
  const auto res = fileDialogs().run(parent, req);
  if (!res) return false;
  fileName = res->fileName;
  filterIndex = res->filterIndex;
  if (kind != FileDialogKind::Folder) folder = QFileInfo(fileName).absolutePath();
  return true;
}

QString chooseFolder(QWidget *parent, const QString &title, const QString &startFolder) {
  FileDialog d(FileDialogKind::Folder, {}, title);
  d.fileName = startFolder;
  return d.execute(parent) ? d.fileName : QString();
}

}  // namespace forms

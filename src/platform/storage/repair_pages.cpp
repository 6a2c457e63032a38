// Reading the damaged copy's pages for the repair: each tree and leaf once.
#include "platform/storage/repair_steps.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/write_ahead_log.h"

#include <limits>

namespace storage::repair {

PageSource::PageSource(const QString &copyPath) : file_(copyPath) {
  if (!file_.open(QIODevice::ReadOnly)) throw StorageError(file_.errorString());
  // Rows committed to the copy's log are the file's rows as SQLite reads them: the pages are
  // read with the log laid over them.
  if (std::optional<QByteArray> withLog = readWithCommittedLog(copyPath)) {
    bytes_ = std::move(*withLog);
    open();
    return;
  }
  const qint64 size = file_.size();
  const uchar *mapped = size > 0 ? file_.map(0, size) : nullptr;
  bytes_ = mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size) : file_.readAll();
  open();
}

PageSource::PageSource(const QByteArray &bytes) : bytes_(bytes) {
  open();
}

void PageSource::open() {
  // Whatever is read from the pages lives no longer than this source, which holds the bytes.
  image_ = std::make_unique<pages::FileImage>(bytes_, true);
  if (!image_->valid()) throw StorageError(QStringLiteral("a fájl fejléce nem olvasható."));
  schema_ = image_->schema(&schemaWhole_);
  freePages_ = image_->freePages(&freeListWhole_);
}

const pages::TableWalk &PageSource::table(std::uint32_t root) {
  auto it = tables_.find(root);
  if (it == tables_.end()) it = tables_.emplace(root, image_->walkTable(root)).first;
  return it->second;
}

const pages::IndexWalk &PageSource::index(std::uint32_t root) {
  auto it = indexes_.find(root);
  if (it == indexes_.end()) it = indexes_.emplace(root, image_->walkIndex(root)).first;
  return it->second;
}

const Leaf *PageSource::leaf(std::uint32_t page, std::int64_t lo, std::int64_t hi) {
  const auto key = std::make_tuple(page, lo, hi);
  auto it = leaves_.find(key);
  if (it == leaves_.end()) {
    auto leaf = std::make_unique<Leaf>();
    auto cells = cells_.find(page);
    if (cells == cells_.end() && !hasLeaf(page)) {
      // Most pages are asked for under one range: read straight into that leaf.
      if (!image_->readLeaf(page, lo, hi, leaf.get())) leaf.reset();
    } else {
      // A page that more trees or ranges reach is read once more, into cells every further
      // range's leaf shares its records' texts and blobs with.
      if (cells == cells_.end()) {
        auto read = std::make_unique<pages::LeafCells>();
        if (!image_->readLeafCells(page, read.get())) read.reset();
        cells = cells_.emplace(page, std::move(read)).first;
      }
      if (cells->second)
        pages::FileImage::leafIn(*cells->second, lo, hi, leaf.get());
      else
        leaf.reset();
    }
    it = leaves_.emplace(key, std::move(leaf)).first;
  }
  return it->second.get();
}

bool PageSource::hasLeaf(std::uint32_t page) const {
  const auto next = leaves_.lower_bound(std::make_tuple(page, std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::min()));
  return next != leaves_.end() && std::get<0>(next->first) == page;
}

void PageSource::forget(std::uint32_t page, std::int64_t lo, std::int64_t hi) {
  leaves_.erase(std::make_tuple(page, lo, hi));
  if (!hasLeaf(page)) cells_.erase(page);
}

const std::vector<std::uint32_t> &PageSource::tableLeafPages() {
  if (!tableLeavesRead_) {
    tableLeaves_ = image_->tableLeafPages();
    tableLeavesRead_ = true;
  }
  return tableLeaves_;
}

const std::vector<std::uint32_t> &PageSource::tableInteriorPages() {
  if (!tableInteriorsRead_) {
    tableInteriors_ = image_->tableInteriorPages();
    tableInteriorsRead_ = true;
  }
  return tableInteriors_;
}

QByteArrayView PageSource::rawPage(std::uint32_t number) const {
  const qint64 start = qint64(number - 1) * pageSize();
  if (number < 1 || start >= bytes_.size()) return {};
  return QByteArrayView(bytes_).sliced(start, std::min<qint64>(pageSize(), bytes_.size() - start));
}

QByteArrayView PageSource::pageBytes(std::uint32_t page) const {
  const QByteArrayView whole = rawPage(page);
  return whole.size() == qsizetype(pageSize()) ? whole : QByteArrayView{};
}

}  // namespace storage::repair

// Reading the damaged copy's pages for the repair: each tree and leaf once.
#include "platform/storage/repair_steps.h"
#include "platform/storage/storage_error.h"

namespace storage::repair {

PageSource::PageSource(const QString &copyPath) : file_(copyPath) {
  if (!file_.open(QIODevice::ReadOnly)) throw StorageError(file_.errorString());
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
    if (!image_->readLeaf(page, lo, hi, leaf.get())) leaf.reset();
    it = leaves_.emplace(key, std::move(leaf)).first;
  }
  return it->second.get();
}

void PageSource::forget(std::uint32_t page, std::int64_t lo, std::int64_t hi) {
  leaves_.erase(std::make_tuple(page, lo, hi));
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

QByteArrayView PageSource::pageBytes(std::uint32_t page) const {
  const qint64 size = image_->pageSize();
  const qint64 at = qint64(page - 1) * size;
  if (page < 1 || at + size > bytes_.size()) return {};
  return QByteArrayView(bytes_).sliced(at, size);
}

}  // namespace storage::repair

#include "platform/scanner/sane_scanner.h"

#include "platform/scanner/sane_frames.h"
#include "platform/scanner/sane_library.h"
#include "platform/scanner/scan_options_dialog.h"
#include "platform/shell/background_work.h"

#include <QEvent>
#include <QWidget>

#include <sane/saneopts.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

namespace scanner {

namespace {

// sane_init and sane_exit are process-wide: the first scanner object starts SANE, the
// last one ends it.
std::mutex g_saneMutex;
int g_saneUsers = 0;

// Called only after acquireSane() succeeded, so the library is there.
const SaneLibrary &sane() {
  return *saneLibrary();
}

bool acquireSane() {
  std::lock_guard lock(g_saneMutex);
  if (!saneLibrary()) return false;
  if (g_saneUsers == 0) {
    SANE_Int version = 0;
    if (sane().init(&version, nullptr) != SANE_STATUS_GOOD) return false;
  }
  ++g_saneUsers;
  return true;
}

void releaseSane() {
  std::lock_guard lock(g_saneMutex);
  if (--g_saneUsers == 0) sane().exit();
}

// More raw data than this is no picture we could use.
constexpr qint64 kMaxScanBytes = 1LL << 30;

struct OptionRef {
  SANE_Int index;
  const SANE_Option_Descriptor *desc;
};

// Looks an option up by name. Descriptors are fetched afresh every time: a backend may
// refuse an option whose descriptor was not fetched since its options were last reloaded.
std::optional<OptionRef> findOption(SANE_Handle h, const char *name) {
  SANE_Int count = 0;
  if (!h || sane().controlOption(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
    return std::nullopt;
  std::optional<OptionRef> found;
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor *d = sane().getOptionDescriptor(h, i);
    if (!found && d && d->name && std::strcmp(d->name, name) == 0) found = OptionRef{i, d};
  }
  return found;
}

bool isUsable(const SANE_Option_Descriptor *d) {
  return SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

QVariant readOption(SANE_Handle h, const OptionRef &o) {
  if (!SANE_OPTION_IS_ACTIVE(o.desc->cap) || o.desc->size <= 0) return {};
  QByteArray buffer(std::max<int>(o.desc->size, sizeof(SANE_Word)), '\0');
  if (sane().controlOption(h, o.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
    return {};
  SANE_Word w;
  std::memcpy(&w, buffer.constData(), sizeof w);
  switch (o.desc->type) {
    case SANE_TYPE_BOOL:
      return w != SANE_FALSE;
    case SANE_TYPE_INT:
      return static_cast<int>(w);
    case SANE_TYPE_FIXED:
      return SANE_UNFIX(w);
    case SANE_TYPE_STRING:
      return QString::fromUtf8(buffer.constData());
    default:
      return {};
  }
}

ScanOptions::Number numberOption(SANE_Handle h, const char *name) {
  ScanOptions::Number n;
  const auto o = findOption(h, name);
  if (!o || !isUsable(o->desc) || o->desc->size != sizeof(SANE_Word) ||
      (o->desc->type != SANE_TYPE_INT && o->desc->type != SANE_TYPE_FIXED))
    return n;
  const bool fixed = o->desc->type == SANE_TYPE_FIXED;
  const auto value = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
  n.integer = !fixed;
  n.millimetres = o->desc->unit != SANE_UNIT_PIXEL;
  if (o->desc->constraint_type == SANE_CONSTRAINT_RANGE) {
    n.min = value(o->desc->constraint.range->min);
    n.max = value(o->desc->constraint.range->max);
  } else if (o->desc->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    const SANE_Word *list = o->desc->constraint.word_list;
    for (SANE_Word i = 1; i <= list[0]; ++i) n.values.append(value(list[i]));
    if (n.values.isEmpty()) return n;
    n.min = *std::min_element(n.values.begin(), n.values.end());
    n.max = *std::max_element(n.values.begin(), n.values.end());
  } else {
    n.min = 0;
    n.max = 100000;
  }
  n.current = readOption(h, *o).toDouble();
  n.present = true;
  return n;
}

SaneFrame::Format frameFormat(SANE_Frame f) {
  switch (f) {
    case SANE_FRAME_RGB:
      return SaneFrame::Rgb;
    case SANE_FRAME_RED:
      return SaneFrame::Red;
    case SANE_FRAME_GREEN:
      return SaneFrame::Green;
    case SANE_FRAME_BLUE:
      return SaneFrame::Blue;
    default:
      return SaneFrame::Gray;
  }
}

// The whole scan, run in the worker thread: every frame up to the last, then the picture.
// The caller ends the scan with sane_cancel afterwards, whatever the outcome. A scan stops at
// its next read when it is cancelled or the program ends.
SaneScanner::ScanResult runScan(SANE_Handle h, const std::atomic<bool> &cancelled) {
  const auto cancel = [&] { return cancelled || shell::backgroundWorkEnding(); };
  const auto fail = [&](int status) {
    SaneScanner::ScanResult r;
    r.cancelled = cancel() || status == SANE_STATUS_CANCELLED;
    r.status = r.cancelled ? 0 : status;
    return r;
  };
  std::vector<SaneFrame> frames;
  std::vector<SANE_Byte> buffer(64 * 1024);
  qint64 total = 0;
  for (int pass = 0; pass < 3; ++pass) {
    if (cancel()) return fail(SANE_STATUS_CANCELLED);
    SANE_Status st = sane().start(h);
    if (st != SANE_STATUS_GOOD) return fail(st);
    SANE_Parameters p;
    st = sane().getParameters(h, &p);
    if (st != SANE_STATUS_GOOD) return fail(st);

    SaneFrame frame;
    frame.format = frameFormat(p.format);
    frame.bytesPerLine = p.bytes_per_line;
    frame.pixelsPerLine = p.pixels_per_line;
    frame.lines = p.lines;
    frame.depth = p.depth;
    if (p.lines > 0 && p.bytes_per_line > 0)
      frame.data.reserve(std::min<qint64>(qint64(p.lines) * p.bytes_per_line, kMaxScanBytes));
    for (;;) {
      SANE_Int length = 0;
      st = sane().read(h, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      // A cancelled read may end in any status, EOF included: the data are incomplete.
      if (cancel()) return fail(SANE_STATUS_CANCELLED);
      if (st == SANE_STATUS_EOF) break;
      if (st != SANE_STATUS_GOOD) return fail(st);
      total += length;
      if (total > kMaxScanBytes) return fail(kBadImage);
      frame.data.append(reinterpret_cast<const char *>(buffer.data()), length);
    }
    frames.push_back(std::move(frame));
    if (p.last_frame) break;
  }
  if (cancel()) return fail(SANE_STATUS_CANCELLED);

  SaneScanner::ScanResult r;
  r.image = assembleFrames(frames);
  if (r.image.isNull()) r.status = kBadImage;
  return r;
}

}  // namespace

// What a scan's worker shares with the window thread. The worker is background work (see
// shell/background_work.h: the program's end waits for it, a window never does) and holds
// this by a shared pointer, so a scanner may give up on a worker stuck in a backend.
struct SaneScanner::ScanJob {
  SANE_Handle handle = nullptr;
  std::atomic<bool> cancel{false};

  std::mutex mutex;  // guards owner and done
  std::condition_variable doneChanged;
  SaneScanner *owner = nullptr;  // null once the scanner is gone
  bool done = false;             // the worker is out of the backend for good

  // Queues call on the owner's thread, unless the owner is gone. Under the lock, so the
  // owner cannot be destroyed halfway; events already queued die with it.
  void post(std::function<void(SaneScanner *)> call) {
    std::lock_guard lock(mutex);
    postLocked(std::move(call));
  }
  void postLocked(std::function<void(SaneScanner *)> call) {
    if (!owner) return;
    SaneScanner *s = owner;
    QMetaObject::invokeMethod(
        s, [s, call = std::move(call)] { call(s); }, Qt::QueuedConnection);
  }
};

// What a listing worker shares with the window thread; like a scan's worker it is background
// work, so a scanner never waits for a backend that probes the network.
struct SaneScanner::ListJob {
  std::mutex mutex;              // guards owner
  SaneScanner *owner = nullptr;  // null once the scanner is gone
};

SaneScanner::SaneScanner(QObject *parent) : ScannerControl(parent) {
  // A scan still running when its window closes is cancelled.
  if (auto *w = qobject_cast<QWidget *>(parent)) w->installEventFilter(this);
  windUpTimer_.setSingleShot(true);
  connect(&windUpTimer_, &QTimer::timeout, this, [this] {
    if (!reported_ && (pending_ || cancelled_)) reportScan();
  });
}

SaneScanner::~SaneScanner() {
  // A worker stuck in the backend closes the device and SANE itself once it gets out:
  // closing either under a thread still inside the backend would pull them from under it.
  if (listJob_) {
    std::lock_guard lock(listJob_->mutex);
    listJob_->owner = nullptr;
  }
  if (!stopWorker()) return;
  closeHandle();
  if (saneReady_) releaseSane();
}

bool SaneScanner::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Hide && !event->spontaneous()) cancelAcquire();
  return ScannerControl::eventFilter(watched, event);
}

int SaneScanner::StartDevice() {
  if (!saneReady_) {
    if (!acquireSane()) {
      setError(kNoDevice, scanErrorText(kNoDevice));
      return 0;
    }
    saneReady_ = true;
  }
  return 1;
}

void SaneScanner::refreshSources() {
  if (listing_) return;
  listing_ = true;
  if (scanning_) {  // the backend belongs to the scan's worker until it ends
    listAfterScan_ = true;
    return;
  }
  startListing();
}

void SaneScanner::startListing() {
  listAfterScan_ = false;
  closeHandle();
  if (StartDevice() != 1) {
    QMetaObject::invokeMethod(
        this, [this] { sourcesListed(nullptr, {}); }, Qt::QueuedConnection);
    return;
  }
  // The worker keeps SANE up for itself, so a scanner gone before the answer can end it.
  acquireSane();
  auto job = std::make_shared<ListJob>();
  job->owner = this;
  listJob_ = job;
  const bool started = shell::startBackgroundWork([job] {
    std::vector<Device> found;
    const SANE_Device **list = nullptr;
    if (sane().getDevices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list) {
      for (int i = 0; list[i]; ++i) {
        const SANE_Device *d = list[i];
        found.push_back(
            {QByteArray(d->name), QStringLiteral("%1 %2 (%3)")
                                      .arg(QString::fromUtf8(d->vendor), QString::fromUtf8(d->model),
                                           QString::fromUtf8(d->name))});
      }
    }
    {
      std::lock_guard lock(job->mutex);
      if (SaneScanner *s = job->owner)
        QMetaObject::invokeMethod(
            s, [s, job, found = std::move(found)]() mutable { s->sourcesListed(job, std::move(found)); },
            Qt::QueuedConnection);
    }
    releaseSane();
  });
  if (!started) {  // the program is ending: no list
    releaseSane();
    QMetaObject::invokeMethod(
        this, [this, job] { sourcesListed(job, {}); }, Qt::QueuedConnection);
  }
}

void SaneScanner::sourcesListed(const std::shared_ptr<ListJob> &job, std::vector<Device> devices) {
  if (job != listJob_) return;
  listJob_.reset();
  devices_ = std::move(devices);
  listing_ = false;
  emit SourcesListed();
}

QString SaneScanner::GetSourceProductName(int index) const {
  return index >= 0 && index < sourcesCount() ? devices_[index].product : QString();
}

QByteArray SaneScanner::sourceName(int index) const {
  return index >= 0 && index < sourcesCount() ? devices_[index].name : QByteArray();
}

void SaneScanner::closeHandle() {
  if (!handle_) return;
  sane().close(static_cast<SANE_Handle>(handle_));
  handle_ = nullptr;
  openName_.clear();
}

void SaneScanner::CloseDataSource() {
  if (!scanning_) closeHandle();
}

bool SaneScanner::OpenDataSource() {
  clearError();
  if (scanning_) {
    setError(kBusy, scanErrorText(kBusy));
    return false;
  }
  if (listing_) {
    setError(kListing, scanErrorText(kListing));
    return false;
  }
  const QByteArray name = sourceName(sourceIndex());
  if (name.isEmpty()) {
    setError(kNoDevice, scanErrorText(kNoDevice));
    return false;
  }
  if (handle_ && openName_ == name) return true;
  closeHandle();
  SANE_Handle h = nullptr;
  const SANE_Status st = sane().open(name.constData(), &h);
  if (st != SANE_STATUS_GOOD) {
    // A device that went away since the list was made is unknown to SANE by now.
    const int code = st == SANE_STATUS_INVAL ? int(kNoDevice) : int(st);
    setError(code, scanErrorText(code));
    return false;
  }
  handle_ = h;
  openName_ = name;
  return true;
}

bool SaneScanner::setOption(const QByteArray &name, const QVariant &value) {
  auto *h = static_cast<SANE_Handle>(handle_);
  if (!h) {
    setError(kNotOpen, scanErrorText(kNotOpen));
    return false;
  }
  if (scanning_) {  // the worker owns the device until the scan ends
    setError(kBusy, scanErrorText(kBusy));
    return false;
  }
  const auto o = findOption(h, name.constData());
  if (!o || !isUsable(o->desc)) {
    setError(SANE_STATUS_INVAL, scanErrorText(SANE_STATUS_INVAL));
    return false;
  }
  QByteArray buffer(std::max<int>(o->desc->size, sizeof(SANE_Word)), '\0');
  SANE_Word w = 0;
  switch (o->desc->type) {
    case SANE_TYPE_BOOL:
      w = value.toBool() ? SANE_TRUE : SANE_FALSE;
      break;
    case SANE_TYPE_INT:
      w = value.toInt();
      break;
    case SANE_TYPE_FIXED:
      w = SANE_FIX(value.toDouble());
      break;
    case SANE_TYPE_STRING: {
      const QByteArray text = value.toString().toUtf8().left(o->desc->size - 1);
      std::memcpy(buffer.data(), text.constData(), text.size());
      break;
    }
    default:
      setError(SANE_STATUS_INVAL, scanErrorText(SANE_STATUS_INVAL));
      return false;
  }
  if (o->desc->type != SANE_TYPE_STRING) std::memcpy(buffer.data(), &w, sizeof w);
  const SANE_Status st = sane().controlOption(h, o->index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
  if (st != SANE_STATUS_GOOD) {
    setError(st, scanErrorText(st));
    return false;
  }
  return true;
}

QVariant SaneScanner::option(const QByteArray &name) const {
  auto *h = static_cast<SANE_Handle>(handle_);
  const auto o = findOption(h, name.constData());
  return o ? readOption(h, *o) : QVariant();
}

ScanOptions SaneScanner::scanOptions() const {
  ScanOptions options;
  auto *h = static_cast<SANE_Handle>(handle_);
  if (!h) return options;
  if (const auto o = findOption(h, SANE_NAME_SCAN_MODE);
      o && isUsable(o->desc) && o->desc->type == SANE_TYPE_STRING &&
      o->desc->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
    for (const SANE_String_Const *s = o->desc->constraint.string_list; *s; ++s)
      options.mode.values.append(QString::fromUtf8(*s));
    options.mode.current = readOption(h, *o).toString();
    options.mode.present = !options.mode.values.isEmpty();
  }
  options.resolution = numberOption(h, SANE_NAME_SCAN_RESOLUTION);
  options.left = numberOption(h, SANE_NAME_SCAN_TL_X);
  options.top = numberOption(h, SANE_NAME_SCAN_TL_Y);
  options.right = numberOption(h, SANE_NAME_SCAN_BR_X);
  options.bottom = numberOption(h, SANE_NAME_SCAN_BR_Y);
  return options;
}

bool SaneScanner::applyScanOptions(const ScanOptions &options) {
  // The mode first: changing it may reload the other options.
  if (options.mode.present && !setOption(SANE_NAME_SCAN_MODE, options.mode.current)) return false;
  const std::pair<const char *, const ScanOptions::Number *> numbers[] = {
      {SANE_NAME_SCAN_RESOLUTION, &options.resolution},
      {SANE_NAME_SCAN_TL_X, &options.left},
      {SANE_NAME_SCAN_TL_Y, &options.top},
      {SANE_NAME_SCAN_BR_X, &options.right},
      {SANE_NAME_SCAN_BR_Y, &options.bottom},
  };
  for (const auto &[name, number] : numbers)
    if (number->present && !setOption(name, number->current)) return false;
  return true;
}

void SaneScanner::postScanEnd(int flag) {
  QMetaObject::invokeMethod(
      this, [this, flag] { emit OnPostScan(flag); }, Qt::QueuedConnection);
}

void SaneScanner::Acquire() {
  if (scanning_) {
    setError(kBusy, scanErrorText(kBusy));
    postScanEnd(1);
    return;
  }
  if (!handle_) {
    if (errorCode() == kNoError) setError(kNotOpen, scanErrorText(kNotOpen));
    postScanEnd(1);
    return;
  }
  clearError();
  if (showUI()) {
    ScanOptionsDialog dialog(scanOptions(), qobject_cast<QWidget *>(parent()));
    if (dialog.exec() != QDialog::Accepted) {
      postScanEnd(2);  // the user cancelled: no picture, no error
      return;
    }
    if (!applyScanOptions(dialog.chosen())) {
      postScanEnd(1);
      return;
    }
  }

  scanning_ = true;
  reported_ = false;
  cancelled_ = false;
  pending_.reset();
  image_ = QImage();
  job_ = std::make_shared<ScanJob>();
  job_->handle = static_cast<SANE_Handle>(handle_);
  job_->owner = this;
  const bool started = shell::startBackgroundWork([job = job_] {
    ScanResult result = runScan(job->handle, job->cancel);
    job->post([job, result](SaneScanner *s) { s->scanOutcome(job, result); });
    sane().cancel(job->handle);  // every scan is ended, whatever its outcome, so the next may start
    std::unique_lock lock(job->mutex);
    job->done = true;
    job->doneChanged.notify_all();
    if (job->owner) {
      job->postLocked([job](SaneScanner *s) { s->workerDone(job); });
      return;
    }
    lock.unlock();
    // The scanner gave up waiting and is gone: closing its device and SANE falls to us.
    sane().close(job->handle);
    releaseSane();
  });
  if (!started) {  // the program is ending: no scan
    job_.reset();
    scanning_ = false;
    reported_ = true;
    clearError();
    postScanEnd(2);
  }
}

void SaneScanner::cancelAcquire() {
  // Only the worker calls the backend while it runs: a backend's sane_cancel from another
  // thread may race its own sane_read. The worker sees the request after its current read.
  if (!job_ || job_->cancel.exchange(true) || reported_) return;
  cancelled_ = true;
  if (!windUpTimer_.isActive()) windUpTimer_.start(windUpLimit_);
}

bool SaneScanner::stopWorker() {
  if (!job_) return true;
  cancelAcquire();
  std::unique_lock lock(job_->mutex);
  if (!job_->doneChanged.wait_for(lock, windUpLimit_, [this] { return job_->done; })) {
    job_->owner = nullptr;
    qWarning("SaneScanner: the backend did not end its scan; its device closes when it does");
    return false;
  }
  lock.unlock();
  job_.reset();
  scanning_ = false;
  return true;
}

void SaneScanner::scanOutcome(const std::shared_ptr<ScanJob> &job, ScanResult result) {
  if (job != job_ || reported_) return;
  pending_ = std::move(result);
  // Ending a scan takes a backend a moment; one that takes longer must not hold back the
  // OnPostScan of an outcome already known.
  if (!windUpTimer_.isActive()) windUpTimer_.start(windUpLimit_);
}

void SaneScanner::workerDone(const std::shared_ptr<ScanJob> &job) {
  if (job != job_) return;
  job_.reset();
  scanning_ = false;
  if (!reported_) {
    reportScan();
  } else if (disableAfterAcquire()) {
    closeHandle();
  }
  if (listAfterScan_) startListing();
}

void SaneScanner::reportScan() {
  reported_ = true;
  windUpTimer_.stop();
  ScanResult result = pending_ ? std::move(*pending_) : ScanResult{};
  pending_.reset();
  int flag = 0;
  if (result.cancelled || cancelled_) {
    clearError();
    flag = 2;
  } else if (result.status != 0) {
    setError(result.status, scanErrorText(result.status));
    flag = 1;
  } else {
    clearError();
    image_ = std::move(result.image);
  }
  // Not while the worker is still inside the backend; it closes when the worker is done.
  if (disableAfterAcquire() && !scanning_) closeHandle();
  emit OnPostScan(flag);
}

}  // namespace scanner

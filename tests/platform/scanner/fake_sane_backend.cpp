// A SANE backend for the scanner tests, loaded by SANE's dll backend as "fakescan": one
// device that scans a small grey picture, with options that make sane_start or sane_read
// fail with a chosen status, or sane_cancel take its time; FAKESCAN_LIST_DELAY_MS slows
// its listing; FAKESCAN_EXIT_MARK names a file that sane_exit appends a line to. It has no
// threads of its own, so
// each failure comes exactly when asked for.
#include <sane/sane.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

enum Option { kCount, kStartStatus, kReadStatus, kCancelDelay, kOptionCount };
const char *const kNames[kOptionCount] = {"", "start-status", "read-status", "cancel-delay"};

SANE_Option_Descriptor g_options[kOptionCount];
std::atomic<SANE_Word> g_values[kOptionCount];

constexpr int kWidth = 4, kLines = 3;
constexpr SANE_Byte kGrey = 0x80;

SANE_Device g_device{"0", "Tarkolin", "fake scanner", "virtual device"};
const SANE_Device *g_devices[] = {&g_device, nullptr};
int g_handle;  // the only handle is its address
std::atomic<bool> g_open{false}, g_scanning{false};
std::atomic<int> g_sent{0};

void resetOptions() {
  for (int i = 0; i < kOptionCount; ++i) {
    SANE_Option_Descriptor &o = g_options[i];
    o = {};
    o.name = kNames[i];
    o.title = kNames[i];
    o.desc = "";
    o.type = SANE_TYPE_INT;
    o.unit = i == kCancelDelay ? SANE_UNIT_MICROSECOND : SANE_UNIT_NONE;
    o.size = sizeof(SANE_Word);
    o.cap = i == kCount ? SANE_CAP_SOFT_DETECT : SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT;
    o.constraint_type = SANE_CONSTRAINT_NONE;
    g_values[i] = 0;
  }
  g_values[kCount] = kOptionCount;
}

}  // namespace

extern "C" {

SANE_Status sane_fakescan_init(SANE_Int *version, SANE_Auth_Callback) {
  if (version) *version = SANE_VERSION_CODE(1, 0, 0);
  resetOptions();
  return SANE_STATUS_GOOD;
}

void sane_fakescan_exit() {
  if (const char *mark = std::getenv("FAKESCAN_EXIT_MARK"))
    if (std::FILE *f = std::fopen(mark, "a")) {
      std::fputs("exit\n", f);
      std::fclose(f);
    }
}

// FAKESCAN_LIST_DELAY_MS makes the listing as slow as a network probe.
SANE_Status sane_fakescan_get_devices(const SANE_Device ***list, SANE_Bool) {
  if (const char *delay = std::getenv("FAKESCAN_LIST_DELAY_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
  *list = g_devices;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_open(SANE_String_Const name, SANE_Handle *handle) {
  if (name && *name && std::strcmp(name, g_device.name) != 0) return SANE_STATUS_INVAL;
  if (g_open.exchange(true)) return SANE_STATUS_DEVICE_BUSY;
  resetOptions();
  *handle = &g_handle;
  return SANE_STATUS_GOOD;
}

void sane_fakescan_close(SANE_Handle) {
  g_scanning = false;
  g_open = false;
}

const SANE_Option_Descriptor *sane_fakescan_get_option_descriptor(SANE_Handle, SANE_Int i) {
  return i >= 0 && i < kOptionCount ? &g_options[i] : nullptr;
}

SANE_Status sane_fakescan_control_option(SANE_Handle, SANE_Int i, SANE_Action action, void *value,
                                         SANE_Int *info) {
  if (info) *info = 0;
  if (i < 0 || i >= kOptionCount || !value || g_scanning) return SANE_STATUS_INVAL;
  SANE_Word w = 0;
  switch (action) {
    case SANE_ACTION_GET_VALUE:
      w = g_values[i];
      std::memcpy(value, &w, sizeof w);
      return SANE_STATUS_GOOD;
    case SANE_ACTION_SET_VALUE:
      if (i == kCount) return SANE_STATUS_INVAL;
      std::memcpy(&w, value, sizeof w);
      g_values[i] = w;
      return SANE_STATUS_GOOD;
    default:
      return SANE_STATUS_INVAL;
  }
}

SANE_Status sane_fakescan_get_parameters(SANE_Handle, SANE_Parameters *p) {
  if (!p) return SANE_STATUS_INVAL;
  *p = {SANE_FRAME_GRAY, SANE_TRUE, kWidth, kWidth, kLines, 8};
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_start(SANE_Handle) {
  if (const SANE_Word st = g_values[kStartStatus]) return static_cast<SANE_Status>(st);
  g_sent = 0;
  g_scanning = true;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_read(SANE_Handle, SANE_Byte *data, SANE_Int max, SANE_Int *length) {
  *length = 0;
  if (!g_scanning) return SANE_STATUS_CANCELLED;
  if (const SANE_Word st = g_values[kReadStatus]) return static_cast<SANE_Status>(st);
  const int left = kWidth * kLines - g_sent;
  if (left == 0) return SANE_STATUS_EOF;
  const int n = left < max ? left : max;
  std::memset(data, kGrey, n);
  g_sent += n;
  *length = n;
  return SANE_STATUS_GOOD;
}

void sane_fakescan_cancel(SANE_Handle) {
  g_scanning = false;
  std::this_thread::sleep_for(std::chrono::microseconds(g_values[kCancelDelay].load()));
}

SANE_Status sane_fakescan_set_io_mode(SANE_Handle, SANE_Bool nonBlocking) {
  return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_get_select_fd(SANE_Handle, SANE_Int *) {
  return SANE_STATUS_UNSUPPORTED;
}

}  // extern "C"

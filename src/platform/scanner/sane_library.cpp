/*
 * Loads the SANE library at run time and resolves its eleven functions into one static table,
 * which saneLibrary hands every caller after a single thread-safe load; any missing function
 * yields nullptr.
 */
#include "platform/scanner/sane_library.h"

#include <QLibrary>

#include <mutex>

namespace scanner {

namespace {

template <class Fn>
bool resolve(QLibrary &lib, const char *name, Fn &fn) {
  fn = reinterpret_cast<Fn>(lib.resolve(name));
  return fn != nullptr;
}

const SaneLibrary *load() {
  static QLibrary lib(QStringLiteral("sane"), 1);  // kept loaded to the end
  static SaneLibrary api{};
  if (!lib.load()) return nullptr;
  // The && chain stops at the first missing symbol, leaving later members unresolved; the table is
  // returned only when all resolve.
  const bool all = resolve(lib, "sane_init", api.init) && resolve(lib, "sane_exit", api.exit) &&
                   resolve(lib, "sane_get_devices", api.getDevices) && resolve(lib, "sane_open", api.open) &&
                   resolve(lib, "sane_close", api.close) &&
                   resolve(lib, "sane_get_option_descriptor", api.getOptionDescriptor) &&
                   resolve(lib, "sane_control_option", api.controlOption) &&
                   resolve(lib, "sane_get_parameters", api.getParameters) &&
                   resolve(lib, "sane_start", api.start) && resolve(lib, "sane_read", api.read) &&
                   resolve(lib, "sane_cancel", api.cancel);
  return all ? &api : nullptr;
}

}  // namespace

const SaneLibrary *saneLibrary() {
  static std::once_flag once;
  static const SaneLibrary *api = nullptr;
  // A failed load is also kept: every later call returns nullptr without retrying.
  std::call_once(once, [] { api = load(); });
  return api;
}

}  // namespace scanner

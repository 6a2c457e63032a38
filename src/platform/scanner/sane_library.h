// SANE is opened on first use. Linked into the program, it and what it pulls in (USB,
// XML, device events) would be loaded at every start, for a window most starts never open.
#pragma once

#include <sane/sane.h>

namespace scanner {

struct SaneLibrary {
  decltype(&::sane_init) init;
  decltype(&::sane_exit) exit;
  decltype(&::sane_get_devices) getDevices;
  decltype(&::sane_open) open;
  decltype(&::sane_close) close;
  decltype(&::sane_get_option_descriptor) getOptionDescriptor;
  decltype(&::sane_control_option) controlOption;
  decltype(&::sane_get_parameters) getParameters;
  decltype(&::sane_start) start;
  decltype(&::sane_read) read;
  decltype(&::sane_cancel) cancel;
};

// The installed SANE library's functions, loaded once from any thread; nullptr when the
// library or one of its functions is missing (then there is no scanner system).
const SaneLibrary *saneLibrary();

}  // namespace scanner

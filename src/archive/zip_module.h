// libzip's functions that the backup and the restore use, reached through a module (see
// platform/shell/modules.h): libzip brings a large crypto library with it, which the
// program would otherwise load and relocate at every start.
#pragma once

#include <QString>

#include <zip.h>

namespace archive {

inline const QString kZipModule = QStringLiteral("tarkolin_zip");

struct ZipApi {
  decltype(&::zip_open) open;
  decltype(&::zip_close) close;
  decltype(&::zip_discard) discard;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_source_file) source_file;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_file_add) file_add;
  decltype(&::zip_set_file_compression) set_file_compression;
  decltype(&::zip_register_progress_callback_with_state) register_progress_callback_with_state;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
  decltype(&::zip_stat_index) stat_index;
};

using ZipApiFn = const ZipApi *(*)();
inline constexpr char kZipApi[] = "tarkolinZipApi";

// The functions, the module loaded on the first call.
const ZipApi &zipApi();

}  // namespace archive

// The zip module: the only code that links libzip (see zip_module.h).
#include "archive/zip_module.h"

#include <type_traits>

// Exported with C linkage so that it can be found by the plain name kZipApi; returns one table of
// libzip entry points that lasts for the whole process.
extern "C" Q_DECL_EXPORT const archive::ZipApi *tarkolinZipApi() {
  // A function-local static, built once on the first call; the entries go in the declaration order
  // of ZipApi's members.
  static const archive::ZipApi api{&zip_open,
                                   &zip_close,
                                   &zip_discard,
                                   &zip_strerror,
                                   &zip_source_file,
                                   &zip_source_free,
                                   &zip_file_add,
                                   &zip_set_file_compression,
                                   &zip_register_progress_callback_with_state,
                                   &zip_get_num_entries,
                                   &zip_get_name,
                                   &zip_fopen_index,
                                   &zip_fread,
                                   &zip_fclose,
                                   &zip_stat_index};
  return &api;
}

// Breaks the build if this function's type drifts from ZipApiFn.
static_assert(std::is_same_v<decltype(&tarkolinZipApi), archive::ZipApiFn>);

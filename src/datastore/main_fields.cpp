/*
 * One file-scope pointer holds the main window's fields; setting nullptr clears it.
 */
#include "datastore/main_fields.h"

namespace datastore {

namespace {
MainWindowFields *g_fields = nullptr;
}

MainWindowFields *mainWindowFields() {
  return g_fields;
}

void setMainWindowFields(MainWindowFields *fields) {
  g_fields = fields;
}

}  // namespace datastore

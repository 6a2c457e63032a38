// The main window's public fields that other windows read. TForm1 holds them under these
// names; the subsystems reach them here, so none of them needs the main window itself.
#pragma once

#include <QString>

namespace datastore {

struct MainWindowFields {
  QString v_prdir;       // program folder: the current directory at start, no trailing slash
  bool v_efilt = false;  // the other-criteria catch filter is on
  QString v_jogsz;       // which law text the law-text window shows: "A" or "B"
};

// The main window's fields; nullptr while there is no main window.
MainWindowFields *mainWindowFields();
void setMainWindowFields(MainWindowFields *fields);

}  // namespace datastore

// Why a file operation failed, in the program's language: the C library's reasons are English.
#pragma once

#include <QString>

namespace shell {

// The Hungarian reason for an errno value ("nincs elég hely a lemezen"); an unusual one is
// named by its number.
QString systemErrorText(int error);

}  // namespace shell

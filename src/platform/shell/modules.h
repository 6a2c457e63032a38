// Parts of the programs that need a large library (the web engine, the network layer) live
// in modules of their own, loaded on first use: linked into a program, such a library
// would be loaded and relocated at every start, needed or not.
#pragma once

#include <QString>
#include <QtGlobal>

namespace shell {

// The named function of a module (its file name without the platform's prefix and suffix),
// looked for beside the program first (the program folder), then where the build put it.
// Loaded once and kept to the end. Throws std::runtime_error with a message for the user
// when the module or the function cannot be found.
QFunctionPointer moduleFunction(const QString &module, const char *function);

template <class Fn>
Fn moduleFunction(const QString &module, const char *function) {
  return reinterpret_cast<Fn>(moduleFunction(module, function));
}

}  // namespace shell

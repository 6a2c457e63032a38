// The program's objects in their creation order: every window, the data module and every
// report template is created once, into its global instance, and lives until the end.
#pragma once

#include <QString>

#include <span>
#include <type_traits>

#include "platform/forms/form_base.h"

class QObject;

namespace app {

struct Created {
  QObject *object = nullptr;
  void (*open)(QObject *) = nullptr;  // shows the window modally or previews the report
  void (*reset)() = nullptr;          // sets the global instance back to nullptr
};
using Creator = Created (*)();

// One step of the creation order; a step without a creator names an object that is not
// built yet and is skipped.
struct Creation {
  const char *className;
  Creator create = nullptr;
};
std::span<const Creation> creationOrder();

template <class T>
void openObject(QObject *o) {
  if constexpr (std::is_base_of_v<forms::TFormBase, T>)
    static_cast<T *>(o)->showModal();
  else if constexpr (requires(T & t) { t.Preview(); })
    static_cast<T *>(o)->Preview();
}

template <class T>
constexpr bool isOpenable = std::is_base_of_v<forms::TFormBase, T> || requires(T &t) {
  t.Preview();
};

// The creator of the object whose global instance is *Global.
template <class T, T **Global>
Created create() {
  *Global = new T;
  return {*Global, isOpenable<T> ? &openObject<T> : nullptr, [] { *Global = nullptr; }};
}

// Creates the objects in order (the main window first), then enables the main window's
// commands whose targets exist.
void CreateForms();
// Releases them in the reverse order; the data module closes what is still open.
void FreeForms();

// The created object of a global instance name ("Form3", "QuickReport66"); nullptr when it
// is not created.
QObject *createdObject(const QString &globalName);
// Opens it (modal window or report preview); false when it does not exist or cannot open.
bool openCreated(const QString &globalName);

}  // namespace app

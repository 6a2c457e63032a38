// The main window's commands as data: the menu tree with its hints and status texts, the
// toolbar, and the empty-table guards. The window builds its menu and toolbar from these.
#pragma once

#include <span>

class TForm1;

namespace app {

// Which table a command tests before it opens its window (none: it opens unconditionally).
enum class Guard { None, E, H, P, M1, M2, F, A, C, K1, K2, K3, D, I };
enum class GuardCount { Filtered, Stored };

struct GuardRow {
  Guard guard;
  const char *table;    // the table tested
  const char *message;  // shown (caption "Figyelem:") when it has no record
};
std::span<const GuardRow> guardRows();
const GuardRow &guardRow(Guard g);  // g must not be Guard::None

// What a command runs: a window shown modally, a report preview, or a handler of the main
// window. A window or report that is not created, or a handler not written, leaves the
// command disabled.
struct Target {
  enum Kind { None, Form, Report, Command };
  Kind kind = None;
  const char *object = nullptr;  // global instance of the window or report ("Form3")
  void (TForm1::*handler)() = nullptr;
};
constexpr Target form(const char *globalName) {
  return {Target::Form, globalName, nullptr};
}
constexpr Target report(const char *globalName) {
  return {Target::Report, globalName, nullptr};
}
constexpr Target command(void (TForm1::*h)()) {
  return {Target::Command, nullptr, h};
}

inline constexpr const char *kSeparator = "-";

// One line of the menu tree, in menu order. A row is a submenu when the next row is deeper,
// a separator when its caption is kSeparator, and a command when it has a name.
struct MenuRow {
  int depth;
  const char *caption;
  const char *name = nullptr;  // the entry's object name; its handler is name + "Click"
  const char *hint = nullptr;  // status-bar text
  Guard guard = Guard::None;
  Target target{};
  // What the guard counts: the rows that pass the table's filter, or every stored row. The
  // filter windows count stored rows, so that a filter letting nothing through can still be
  // switched off.
  GuardCount count = GuardCount::Filtered;
};
std::span<const MenuRow> menuRows();

// The picture of a toolbar button.
enum class Glyph {
  None,
  Add,
  Modify,
  Delete,
  MasterData,
  Search,
  Browse,
  Print,
  Photos,
  Filter,
  Backup,
  Restore,
  Help,
  About,
  Exit
};

// One toolbar button, left to right; a row without a name is a separator.
struct ToolRow {
  const char *name = nullptr;  // SpeedButtonN
  const char *hint = nullptr;  // "tool tip|status text"
  const char *letter = nullptr;
  const char *sameAs = nullptr;  // the menu entry whose command the button runs
  Target target{};               // the button's own target where no menu entry has it
  Glyph icon = Glyph::None;
};
std::span<const ToolRow> toolRows();

}  // namespace app

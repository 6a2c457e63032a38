// Clicking into a field with the mouse where a user would, then typing there: the click
// decides where the cursor stands, as it does for a user (focus goes with the click).
#pragma once

#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

// Where in a field the user clicks.
enum class ClickAt {
  LeftEdge,  // on the frame's first pixel inside
  ThreePixelsIn,
  SixPixelsIn,
  TenPixelsIn,
  Middle,
  PastText,  // near the right edge, behind whatever the field shows
};

inline const char *clickAtName(ClickAt at) {
  switch (at) {
    case ClickAt::LeftEdge:
      return "left edge";
    case ClickAt::ThreePixelsIn:
      return "3 px in";
    case ClickAt::SixPixelsIn:
      return "6 px in";
    case ClickAt::TenPixelsIn:
      return "10 px in";
    case ClickAt::Middle:
      return "middle";
    case ClickAt::PastText:
      return "past the text";
  }
  return "";
}

inline QPoint clickPoint(const QWidget *w, ClickAt at) {
  const int y = w->height() / 2;
  switch (at) {
    case ClickAt::LeftEdge:
      return {1, y};
    case ClickAt::ThreePixelsIn:
      return {3, y};
    case ClickAt::SixPixelsIn:
      return {6, y};
    case ClickAt::TenPixelsIn:
      return {10, y};
    case ClickAt::Middle:
      return {w->width() / 2, y};
    case ClickAt::PastText:
      return {w->width() - 3, y};
  }
  return {1, y};
}

// Every click point, for tables of cases.
inline constexpr ClickAt kClickPoints[] = {ClickAt::LeftEdge,    ClickAt::ThreePixelsIn, ClickAt::SixPixelsIn,
                                           ClickAt::TenPixelsIn, ClickAt::Middle,        ClickAt::PastText};

// A real mouse click (press and release, delivered as the window system would), which
// moves the focus into the field as a user's click does.
inline void clickField(QWidget *w, ClickAt at) {
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, clickPoint(w, at));
}

// Types a text as a user would; characters outside ASCII go one by one.
inline void typeText(QWidget *w, const QString &text) {
  for (const QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(w, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Clicks into the field, then types there.
inline void clickAndType(QWidget *w, ClickAt at, const QString &text) {
  clickField(w, at);
  typeText(w, text);
}

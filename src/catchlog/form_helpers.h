// Small helpers the catch log's windows share when they build their controls; the ones every
// window uses are in platform/forms/form_helpers.h.
#pragma once

#include "platform/forms/form_helpers.h"

#include <QString>

#include <initializer_list>

class QGroupBox;
class QWidget;

namespace dbctrls {
class DbNavigator;
enum class NavButton;
}  // namespace dbctrls

namespace catchlog {

// A titled frame around one control, which takes the title as its accessible name.
QGroupBox *framed(const QString &title, QWidget *inner, QWidget *parent);

// DBNavigator1 on the trips (dsr_F) with these buttons, each with its hint.
dbctrls::DbNavigator *tripNavigator(QWidget *form, std::initializer_list<dbctrls::NavButton> buttons);

}  // namespace catchlog

// TForm133: the address filter: up to three conditions on the fields of an address, shown as
// filter text and switched on or off on the address table; the record view and the table view
// show the count that results.
#pragma once

#include "platform/dbctrls/filter_window.h"

namespace books {

// The captions of the address filter's field boxes and the fields they stand for.
dbctrls::FilterFields addressFilterFields();

}  // namespace books

class TForm133 : public dbctrls::FilterWindow {
  Q_OBJECT

 public:
  explicit TForm133(QWidget *parent = nullptr);
};

extern TForm133 *Form133;

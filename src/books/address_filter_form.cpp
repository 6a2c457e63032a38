#include "books/address_filter_form.h"

#include "books/address_book.h"
#include "books/address_table_form.h"
#include "books/address_view_form.h"

TForm133 *Form133 = nullptr;

namespace books {

dbctrls::FilterFields addressFilterFields() {
  // Every field of an address but the description, under the captions of the address windows.
  dbctrls::FilterFields fields;
  for (int i = 0; i < kLeiras; ++i) {
    const AddressField &f = kAddressFields[std::size_t(i)];
    fields.push_back({QString::fromUtf8(f.label), QString::fromLatin1(f.field)});
  }
  return fields;
}

}  // namespace books

namespace {

dbctrls::FilterWindowParams addressFilterParams() {
  dbctrls::FilterWindowParams p;
  p.objectName = QStringLiteral("Form133");
  p.windowTitle = QStringLiteral(" Címtár adatok szűrése:");
  p.fields = books::addressFilterFields();
  p.dataSource = books::kAddressSource;
  // Both views under the filter window show what the filter leaves, whatever became of it.
  p.countWindows = {[]() -> QWidget * { return Form129; }, []() -> QWidget * { return Form130; }};
  return p;
}

}  // namespace

TForm133::TForm133(QWidget *parent) : dbctrls::FilterWindow(addressFilterParams(), parent) {}

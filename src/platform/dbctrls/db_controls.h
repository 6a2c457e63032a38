// The simple data-aware controls: each shows one field of its data source's current record
// and writes what the user changes into the record (putting it into edit state first).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

#include "platform/dbctrls/data_source.h"
#include "platform/forms/image_view.h"
#include "platform/forms/mask_edit.h"

namespace dbctrls {

// What every data-aware control offers for its binding.
class DataBinding {
 public:
  explicit DataBinding(QObject *control) : link_(new DataLink(control)) {}
  // Runs right after the control's own destructor: nothing may reach the half-gone control.
  ~DataBinding() { link_->blockSignals(true); }
  DataBinding(const DataBinding &) = delete;
  DataBinding &operator=(const DataBinding &) = delete;
  // By name: binds as soon as the data module registers the source.
  void setDataSource(const QString &name) { link_->setDataSourceName(name); }
  void setDataSource(DataSource *source) { link_->setDataSource(source); }
  void setDataField(const QString &field) { link_->setFieldName(field); }
  const QString &dataField() const { return link_->fieldName(); }
  DataLink &dataLink() const { return *link_; }

 protected:
  DataLink *link_;
};

// Edit of one field, with an optional entry mask. Typed text goes into the record at once
// when it converts; text that does not convert into a number field stays pending and is
// reported to the application's error handler (with this control as sender) when the
// control is left or the record is written, and the focus stays here.
class DbEdit : public forms::MaskEdit, public DataBinding {
  Q_OBJECT
 public:
  explicit DbEdit(QWidget *parent = nullptr);
  // Typed text that has not converted yet.
  bool hasPendingText() const { return pending_; }
  // Turns the typed text into the text the field stores ("2.1" into "02.01"); throws
  // storage::FieldConversionError, with the message to show, for a text the field must not
  // take, which then stays pending as a number that does not convert does.
  void setStoredForm(std::function<QString(const QString &typed)> form) { storedForm_ = std::move(form); }

 protected:
  void focusOutEvent(QFocusEvent *e) override;

 private:
  void showField();
  void typed();
  void writePending();
  bool busy_ = false;
  bool pending_ = false;
  std::function<QString(const QString &)> storedForm_;
};

// Memo (long text) of one field; Enter makes a new line.
class DbMemo : public QPlainTextEdit, public DataBinding {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget *parent = nullptr);
  // The text as the control breaks it into lines at its width (word wrap), one entry per
  // shown line; works for a hidden control too.
  QStringList lines() const;

 private:
  void showField();
  void typed();
  bool busy_ = false;
};

// Check box of a Boolean field.
class DbCheckBox : public QCheckBox, public DataBinding {
  Q_OBJECT
 public:
  explicit DbCheckBox(const QString &caption = {}, QWidget *parent = nullptr);

 private:
  void showField();
  void clickedByUser(bool on);
};

// Label that shows a field's text.
class DbText : public QLabel, public DataBinding {
  Q_OBJECT
 public:
  explicit DbText(QWidget *parent = nullptr);

 private:
  void showField();
};

// Picture of a picture field (stored as PNG).
class DbImage : public forms::ImageView, public DataBinding {
  Q_OBJECT
 public:
  explicit DbImage(QWidget *parent = nullptr);
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  // Puts the record into edit state and the picture into the field; the record's post
  // stores it. False when the record cannot be edited (read-only, no record).
  bool loadPicture(const QImage &img);
  bool clearField() { return loadPicture(QImage()); }

 private:
  void showField();
  bool readOnly_ = false;
};

}  // namespace dbctrls

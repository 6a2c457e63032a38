#include "platform/dbctrls/db_controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "platform/dbctrls/field_text.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_helpers.h"
#include "platform/storage/storage_error.h"

namespace dbctrls {

using storage::FieldType;

namespace {

bool isNumber(const storage::Field &f) {
  return f.type() == FieldType::Integer || f.type() == FieldType::Float;
}

// Runs f with `flag` set, so that the record's change signals caused by our own writing do
// not lay the field's value back over what the user is typing.
template <class F>
void guarded(bool &flag, F &&f) {
  const bool was = flag;
  flag = true;
  try {
    f();
  } catch (...) {
    flag = was;
    throw;
  }
  flag = was;
}

// Eats the mouse press being delivered now, the one whose focus change a field refused, so
// that the click that left the field is spent on the refusal and the button clicked does not
// act on (and refuse again) the same value. It lets go at the next turn of the event loop,
// whatever happened.
class RefusedClick : public QObject {
 public:
  explicit RefusedClick(QObject *owner) : QObject(owner) {
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (eaten_ || (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick))
      return false;
    eaten_ = true;
    qApp->removeEventFilter(this);
    return true;
  }

 private:
  bool eaten_ = false;
};

}  // namespace

// ---- DbEdit -----------------------------------------------------------------------------

DbEdit::DbEdit(QWidget *parent) : forms::MaskEdit(parent), DataBinding(this) {
  connect(link_, &DataLink::recordChanged, this, [this] {
    if (!busy_) showField();
  });
  connect(this, &QLineEdit::textEdited, this, &DbEdit::typed);
  link_->updateData = [this] { writePending(); };
}

void DbEdit::showField() {
  pending_ = false;
  if (!link_->hasField()) {
    setText(QString());
    return;
  }
  const storage::Field f = link_->field();
  const QString t = fieldDisplayText(f);
  setText(isNumber(f) && !editMask().isEmpty() ? forms::fitNumberToMask(t, editMask()) : t);
}

void DbEdit::typed() {
  if (isReadOnly() || !link_->hasField()) return;
  bool editable = false;
  guarded(busy_, [&] { editable = link_->edit(); });
  if (!editable) {
    showField();
    return;
  }
  pending_ = true;
  try {
    guarded(busy_, [&] { writePending(); });
  } catch (const storage::FieldConversionError &) {
    // Reported when the control is left or the record is written.
  } catch (const storage::StorageError &e) {
    forms::handleApplicationError(this, e);
  }
}

void DbEdit::writePending() {
  if (!pending_ || !link_->hasField()) return;
  const QString t = storedForm_ ? storedForm_(text()) : text();
  guarded(busy_, [&] { setFieldText(link_->field(), t); });
  pending_ = false;
}

void DbEdit::focusOutEvent(QFocusEvent *e) {
  forms::MaskEdit::focusOutEvent(e);
  // Leaving for another window or a popup is no leaving of the control.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  if (!pending_) {
    // What was typed shows in the form it was stored in.
    if (storedForm_ && link_->hasField()) showField();
    return;
  }
  try {
    writePending();
    if (storedForm_) showField();
  } catch (const storage::StorageError &err) {
    forms::handleApplicationError(this, err);
    setFocus();
    selectAll();
    if (e->reason() == Qt::MouseFocusReason) new RefusedClick(this);
  }
}

// ---- DbMemo -----------------------------------------------------------------------------

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), DataBinding(this) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  connect(link_, &DataLink::recordChanged, this, [this] {
    if (!busy_) showField();
  });
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!busy_) typed();
  });
}

void DbMemo::showField() {
  QString t = link_->hasField() ? fieldDisplayText(link_->field()) : QString();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  guarded(busy_, [&] { setPlainText(t); });
}

void DbMemo::typed() {
  if (isReadOnly() || !link_->hasField()) return;
  bool editable = false;
  guarded(busy_, [&] { editable = link_->edit(); });
  if (!editable) {
    showField();
    return;
  }
  try {
    guarded(busy_, [&] { link_->field().setAsString(toPlainText()); });
  } catch (const storage::StorageError &e) {
    forms::handleApplicationError(this, e);
  }
}

QStringList DbMemo::lines() const {
  const qreal width = qMax<qreal>(
      1, contentsRect().width() - 2 * document()->documentMargin() -
             verticalScrollBar()->sizeHint().width() * (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn));
  QStringList out;
  const QStringList paragraphs = toPlainText().split(QLatin1Char('\n'));
  for (const QString &para : paragraphs) {
    if (para.isEmpty()) {
      out << QString();
      continue;
    }
    out << forms::laidOutLines(para, font(), width, QTextOption::WrapAtWordBoundaryOrAnywhere);
  }
  return out;
}

// ---- DbCheckBox -------------------------------------------------------------------------

DbCheckBox::DbCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), DataBinding(this) {
  connect(link_, &DataLink::recordChanged, this, &DbCheckBox::showField);
  connect(this, &QCheckBox::clicked, this, &DbCheckBox::clickedByUser);
}

void DbCheckBox::showField() {
  const QSignalBlocker block(this);
  setChecked(link_->hasField() && link_->field().asBoolean());
}

void DbCheckBox::clickedByUser(bool on) {
  if (!link_->hasField() || !link_->edit()) {
    showField();
    return;
  }
  try {
    link_->field().setAsBoolean(on);
  } catch (const storage::StorageError &e) {
    forms::handleApplicationError(this, e);
    showField();
  }
}

// ---- DbText -----------------------------------------------------------------------------

DbText::DbText(QWidget *parent) : QLabel(parent), DataBinding(this) {
  connect(link_, &DataLink::recordChanged, this, &DbText::showField);
}

void DbText::showField() {
  setText(link_->hasField() ? fieldDisplayText(link_->field()) : QString());
}

// ---- DbImage ----------------------------------------------------------------------------

DbImage::DbImage(QWidget *parent) : forms::ImageView(parent), DataBinding(this) {
  connect(link_, &DataLink::recordChanged, this, &DbImage::showField);
}

void DbImage::showField() {
  setPicture(link_->hasField() ? link_->field().asImage() : QImage());
}

bool DbImage::loadPicture(const QImage &img) {
  if (readOnly_ || !link_->hasField() || !link_->edit()) return false;
  link_->field().setAsImage(img);
  setPicture(img);
  return true;
}

}  // namespace dbctrls

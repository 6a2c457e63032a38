#include "platform/forms/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace forms {

namespace {

QWidget *boxParent() {
  if (auto *m = QApplication::activeModalWidget()) return m;
  return QApplication::activeWindow();
}

class RealMessageBoxes : public MessageBoxes {
 public:
  void showMessage(const QString &text, const QString &caption) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, boxParent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
  }
  bool askYesNo(const QString &text, const QString &caption) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, boxParent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }
  void showPlain(const QString &text) override { showMessage(text, QApplication::applicationDisplayName()); }
  void beep() override { QApplication::beep(); }
};

MessageBoxes *g_boxes = nullptr;

}  // namespace

MessageBoxes &messageBoxes() {
  static RealMessageBoxes real;
  return g_boxes ? *g_boxes : real;
}

void setMessageBoxes(MessageBoxes *m) {
  g_boxes = m;
}

void showMessage(const QString &text, const QString &caption) {
  messageBoxes().showMessage(text, caption);
}

bool askYesNo(const QString &text, const QString &caption) {
  return messageBoxes().askYesNo(text, caption);
}

void showPlain(const QString &text) {
  messageBoxes().showPlain(text);
}

void beep() {
  messageBoxes().beep();
}

ScriptedMessages::ScriptedMessages() {
  onUnscripted = [](const Shown &s) {
    qFatal("Unscripted question \"%s\" (caption \"%s\")", qUtf8Printable(s.text), qUtf8Printable(s.caption));
  };
}

void ScriptedMessages::showMessage(const QString &text, const QString &caption) {
  shown.push_back({MessageKind::Ok, text, caption});
}

bool ScriptedMessages::askYesNo(const QString &text, const QString &caption) {
  Shown s{MessageKind::YesNo, text, caption};
  if (answers_.empty()) {
    shown.push_back(s);
    if (onUnscripted) onUnscripted(s);
    return false;
  }
  s.answer = answers_.front();
  answers_.pop_front();
  shown.push_back(s);
  return s.answer;
}

void ScriptedMessages::showPlain(const QString &text) {
  shown.push_back({MessageKind::Plain, text, QString()});
}

const ScriptedMessages::Shown &ScriptedMessages::last() const {
  if (shown.empty()) qFatal("No message box was shown");
  return shown.back();
}

}  // namespace forms

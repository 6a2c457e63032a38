#include "platform/forms/messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

namespace forms {

namespace {
// Room the window manager takes from the title bar beside the caption: the window's icon,
// its buttons and the margins, in title-bar heights.
constexpr int kTitleBarExtras = 6;
}  // namespace

QString bindClosingMarks(const QString &text) {
  static const QRegularExpression closing(QStringLiteral(" +(?=[?!]+ *$)"),
                                          QRegularExpression::MultilineOption);
  QString out = text;
  return out.replace(closing, QString(QChar(0x00A0)));
}

int captionWidth(const QString &caption, const QFont &font, int titleBarHeight) {
  // Title bars commonly show the caption in bold.
  QFont bold = font;
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarExtras * titleBarHeight;
}

namespace {

QWidget *boxParent() {
  if (auto *m = QApplication::activeModalWidget()) return m;
  return QApplication::activeWindow();
}

// A box sized to its text would cut its caption short in the title bar: it is made at
// least as wide as the caption needs. Qt's box fixes its own size from its layout, so the
// width goes in as a spacer below the text.
void fitCaption(QMessageBox &box) {
  auto *grid = qobject_cast<QGridLayout *>(box.layout());
  if (!grid) return;
  const int width =
      captionWidth(box.windowTitle(), box.font(), box.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// A text taller than half the screen would push the box's buttons off it: the box shows its
// first paragraph, and the rest in a scrolling field that leaves the box inside the screen.
void fitScreen(QMessageBox &box) {
  const QScreen *screen = box.parentWidget() ? box.parentWidget()->screen() : QApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QFontMetrics metrics(box.font());
  const int width = std::min(room.width() * 3 / 4, 640);
  const QString text = box.text();
  if (metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text).height() <= room.height() / 2)
    return;
  auto *grid = qobject_cast<QGridLayout *>(box.layout());
  if (!grid) return;
  const qsizetype split = text.indexOf(QLatin1String("\n\n"));
  box.setText(split > 0 ? text.left(split) : QString());
  auto *rest = new QPlainTextEdit(split > 0 ? text.mid(split + 2) : text, &box);
  rest->setObjectName(QStringLiteral("MessageText"));
  rest->setReadOnly(true);
  rest->setAccessibleName(box.windowTitle());
  rest->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The title bar, the first paragraph, the buttons and the margins take the rest.
  rest->setFixedSize(width, std::max(metrics.height() * 4, room.height() - 12 * metrics.height()));
  grid->addWidget(rest, 1, 1, 1, std::max(1, grid->columnCount() - 1));
}

void prepare(QMessageBox &box) {
  box.setText(bindClosingMarks(box.text()));
  fitScreen(box);
  fitCaption(box);
}

class RealMessageBoxes : public MessageBoxes {
 public:
  void showMessage(const QString &text, const QString &caption) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, boxParent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    prepare(box);
    box.exec();
  }
  bool askYesNo(const QString &text, const QString &caption, DefaultAnswer byDefault) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, boxParent());
    prepare(box);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    box.setDefaultButton(byDefault == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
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
  return messageBoxes().askYesNo(text, caption, DefaultAnswer::Yes);
}

bool askBeforeDiscarding(const QString &text, const QString &caption) {
  return messageBoxes().askYesNo(text, caption, DefaultAnswer::No);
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

bool ScriptedMessages::askYesNo(const QString &text, const QString &caption, DefaultAnswer byDefault) {
  Shown s{MessageKind::YesNo, text, caption, false, byDefault};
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

// The caption is the one the real plain box shows: the program's name.
void ScriptedMessages::showPlain(const QString &text) {
  shown.push_back({MessageKind::Plain, text, QApplication::applicationDisplayName()});
}

const ScriptedMessages::Shown &ScriptedMessages::last() const {
  if (shown.empty()) qFatal("No message box was shown");
  return shown.back();
}

}  // namespace forms

// The message seam: every message box of the program goes through here, so that tests can
// script the answers and read back what was shown.
#pragma once

#include <QFont>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

#include "platform/shell/scoped_seam.h"

namespace forms {

enum class MessageKind {
  Ok,     // notice, warning or error: one OK button
  YesNo,  // question: "Igen" and "Nem"
  Plain,  // the platform's plain box for unexpected errors: the error's text only
};

// The button of a question that Enter presses.
enum class DefaultAnswer { Yes, No };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void showMessage(const QString &text, const QString &caption) = 0;
  virtual bool askYesNo(const QString &text, const QString &caption, DefaultAnswer byDefault) = 0;
  virtual void showPlain(const QString &text) = 0;
  virtual void beep() = 0;
};

// Modal box without icon, with the program's own text and caption and an OK button.
void showMessage(const QString &text, const QString &caption);
// Modal Yes/No box without icon; true for "Igen", which is its default button. Escape and
// the close box answer "Nem".
bool askYesNo(const QString &text, const QString &caption);
// The same box for a question whose "Igen" throws away work not yet stored: "Nem" is its
// default button, so the Enter that moves between fields keeps the work.
bool askBeforeDiscarding(const QString &text, const QString &caption);
// The plain box for errors nobody caught: the text and the program's name as caption.
void showPlain(const QString &text);
// The desktop's default beep: the only answer some searches give when they find nothing.
void beep();

// The shown text of a box: the closing marks (" ?", " !!!") bound to the last word with a
// no-break space, so that a wrapped text never leaves them alone on a line.
QString bindClosingMarks(const QString &text);
// The width a box needs to show its caption whole in a title bar of that height.
int captionWidth(const QString &caption, const QFont &font, int titleBarHeight);

MessageBoxes &messageBoxes();
void setMessageBoxes(MessageBoxes *m);  // nullptr restores the real one

// ---- the double of the tests and the guide's screenshots -------------------------------

// Records every box shown and answers questions from a script. A question without a
// scripted answer is a test fault: onUnscripted is called (by default it aborts with the
// question's text) and the answer is "Nem", which changes nothing.
class ScriptedMessages : public MessageBoxes {
 public:
  struct Shown {
    MessageKind kind;
    QString text;
    QString caption;
    bool answer = false;  // for questions
    DefaultAnswer byDefault = DefaultAnswer::Yes;
  };

  ScriptedMessages();
  void showMessage(const QString &text, const QString &caption) override;
  bool askYesNo(const QString &text, const QString &caption, DefaultAnswer byDefault) override;
  void showPlain(const QString &text) override;
  void beep() override { ++beeps; }

  void answerYes() { answers_.push_back(true); }
  void answerNo() { answers_.push_back(false); }
  std::size_t unusedAnswers() const { return answers_.size(); }

  const Shown &last() const;  // aborts when nothing was shown
  std::size_t count() const { return shown.size(); }
  void clear() { shown.clear(); }

  std::vector<Shown> shown;
  int beeps = 0;
  std::function<void(const Shown &)> onUnscripted;

 private:
  std::deque<bool> answers_;
};

using ScopedMessages = shell::ScopedSeam<MessageBoxes, setMessageBoxes>;

}  // namespace forms

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

#include "platform/forms/form_base.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "qstring_print.h"

using namespace forms;

namespace {

class CountingForm : public TFormBase {
 public:
  CountingForm() {
    auto *lay = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    closeBtn = new QPushButton(QStringLiteral("Befejezés"), this);
    other = new QPushButton(QStringLiteral("Másik"), this);
    lay->addWidget(edit);
    lay->addWidget(other);
    lay->addWidget(closeBtn);
    connect(closeBtn, &QPushButton::clicked, this, [this] { CloseFormClick(this); });
    connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
  }
  int shows = 0, closes = 0, otherClicks = 0;
  QLineEdit *edit;
  QPushButton *closeBtn, *other;

 protected:
  void FormShow() override { ++shows; }
  void FormClose() override { ++closes; }
};

// Runs `action` once the form is up in its modal loop.
void whileModal(QWidget *form, std::function<void()> action) {
  QTimer::singleShot(0, form, [form, action] {
    QVERIFY(QTest::qWaitForWindowExposed(form));
    action();
  });
}

}  // namespace

TEST(FormBase, EveryWayOfClosingRunsTheCloseHandlerOnce) {
  CountingForm f;
  const std::vector<std::function<void()>> ways = {
      [&] { QTest::mouseClick(f.closeBtn, Qt::LeftButton); },  // closing button
      [&] { f.close(); },                                      // close box
      [&] { QTest::keyClick(&f, Qt::Key_Escape); },            // Escape
  };
  int n = 0;
  for (const auto &way : ways) {
    whileModal(&f, way);
    f.showModal();
    ++n;
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.shows, n);
    EXPECT_EQ(f.closes, n);
  }
}

TEST(FormBase, HasNoDefaultButton) {
  CountingForm f;
  whileModal(&f, [&] {
    f.other->setFocus();
    QTest::keyClick(f.other, Qt::Key_Return);
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.closeBtn->click();
  });
  f.showModal();
  EXPECT_EQ(f.otherClicks, 0);
  EXPECT_FALSE(f.other->isDefault());
  EXPECT_FALSE(f.other->autoDefault());
}

TEST(FormBase, LongHintGoesToTheStatusTextSink) {
  CountingForm f;
  setHint(f.other, QStringLiteral("Rövid|Hosszú szöveg !"));
  EXPECT_EQ(f.other->toolTip(), QStringLiteral("Rövid"));
  EXPECT_EQ(f.other->statusTip(), QStringLiteral("Hosszú szöveg !"));
  QString got;
  setStatusTextSink([&](const QString &t) { got = t; });
  QStatusTipEvent tip(f.other->statusTip());
  QApplication::sendEvent(f.other, &tip);
  setStatusTextSink({});
  EXPECT_EQ(got, QStringLiteral("Hosszú szöveg !"));
}

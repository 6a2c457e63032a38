// The time rule of the catch entry and of the filters: what a typed time stands for, judged
// against what the entry's "99:99" field makes of the same keys.
#include "platform/forms/typed_time.h"
#include "platform/forms/mask_edit.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace forms;

namespace {

// What the entry's field holds after the keys, trimmed, as the entry stores it.
QString typedIntoTheEntry(const QString &typed) {
  MaskEdit e;
  e.setEditMask(QStringLiteral("99:99"));
  e.setFocus();
  e.setCursorPosition(0);
  QTest::keyClicks(&e, typed);
  return e.text().trimmed();
}

TEST(TypedTime, EachFormOfATimeGivesItsStoredForm) {
  struct Case {
    const char *typed;
    const char *stored;  // nullptr: gives no time
  } cases[] = {
      {"06:00", "06:00"},   {"6:00", "06:00"},  {"0600", "06:00"},   {" 6:00 ", "06:00"}, {"18:30", "18:30"},
      {"1830", "18:30"},    {"0:05", "00:05"},  {"23:59", "23:59"},  {"", nullptr},       {"6", nullptr},
      {"600", nullptr},     {"6.00", nullptr},  {"6:0", nullptr},    {"06:0", nullptr},   {"06:000", nullptr},
      {"6:00:00", nullptr}, {"12345", nullptr}, {"ab:cd", nullptr},  {"06-00", nullptr},  {":0600", nullptr},
      {"060:0", nullptr},   {"6 :00", nullptr}, {"reggel", nullptr}, {"06:", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<QString> stored = storedTimeText(QString::fromLatin1(c.typed));
    if (!c.stored) {
      EXPECT_FALSE(stored.has_value());
      continue;
    }
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, QString::fromLatin1(c.stored));
    // The entry's field, given the same keys, stores the same time.
    EXPECT_EQ(typedIntoTheEntry(QString::fromLatin1(c.typed).trimmed()), *stored);
    EXPECT_TRUE(isEntryTime(*stored));
  }
  // Digits of other scripts are no time.
  EXPECT_FALSE(storedTimeText(QString::fromUtf8("０６:００")).has_value());
  EXPECT_FALSE(storedTimeText(QString::fromUtf8("٠٦٠٠")).has_value());
}

TEST(TypedTime, TheEntrysCheckAndTheMessage) {
  for (const char *time : {"06:00", " 06:00 ", "23:59", "12345"}) EXPECT_TRUE(isEntryTime(time)) << time;
  for (const char *time : {"", ":", "06:0", "06:0:", "06:0a", "6:00", "0600", "06:000"})
    EXPECT_FALSE(isEntryTime(time)) << time;
  EXPECT_EQ(typedTimeRefusal(" 6 "), "Hibás időpont: 6 (helyes formátum: óó:pp) !!!");
}

}  // namespace

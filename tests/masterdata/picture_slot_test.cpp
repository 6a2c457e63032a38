// The picture slot: which files it takes, at which size, and what a bad file leaves behind.
#include "habitat_fixture.h"

#include <QMenu>

namespace {

using masterdata::PictureSlot;
using photos::PictureKind;

TEST(SlotPictureSize, KeepsSmallPicturesAndReducesTheOthersTo161) {
  const struct {
    PictureKind kind;
    QSize size;
    QSize expected;
  } cases[] = {
      {PictureKind::Bmp, {161, 161}, {161, 161}}, {PictureKind::Bmp, {162, 100}, {161, 99}},
      {PictureKind::Bmp, {300, 161}, {161, 86}},  {PictureKind::Bmp, {322, 161}, {161, 80}},
      {PictureKind::Jpg, {361, 161}, {361, 161}}, {PictureKind::Jpg, {362, 161}, {161, 72}},
      {PictureKind::Tif, {200, 500}, {64, 161}},  {PictureKind::Jpg, {400, 400}, {161, 161}},
      {PictureKind::Tif, {361, 162}, {161, 72}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(masterdata::SlotPictureSize(c.kind, c.size), c.expected)
        << c.size.width() << "x" << c.size.height();
}

class PictureSlots : public HabitatWindows {
 protected:
  // Loads a file into the add window's slot as the menu does.
  void load(const QString &path) {
    dialogs.choose(path);
    Form3->PictureSlot1->loadItem()->trigger();
  }
  QImage slotPicture() { return Form3->DBImage1->picture(); }
};

TEST_F(PictureSlots, TheMenuHasItsSevenItemsAndTheDialogItsFilter) {
  Form3->ensureBuilt();
  auto *menu = Form3->findChild<QMenu *>("PopupMenu1");
  ASSERT_NE(menu, nullptr);
  const QList<QAction *> items = menu->actions();
  ASSERT_EQ(items.size(), 7);
  const char *texts[] = {"Betöltés fájlból", "Beolvasás szkennerről", "", "Törlés", "", "Igazítás középre",
                         "Kitöltés"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(items[i]->text(), QString::fromUtf8(texts[i]));
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_TRUE(items[4]->isSeparator());
  EXPECT_EQ(items[0]->objectName(), "Betltsfjlbl1");
  EXPECT_EQ(items[3]->objectName(), "rls1");
  // No scanner window yet.
  EXPECT_FALSE(items[1]->isEnabled());
  EXPECT_TRUE(items[5]->isChecked());
  EXPECT_FALSE(items[6]->isChecked());

  Form3->OpenPictureDialog1.fileName = QStringLiteral("régi.jpg");
  dialogs.cancel();
  items[0]->trigger();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].filter, masterdata::kPictureFilter);
  EXPECT_TRUE(dialogs.requests[0].fileName.isEmpty());
  EXPECT_TRUE(slotPicture().isNull());
}

TEST_F(PictureSlots, EachFileGoesInAtTheSizeItsKindAllows) {
  const struct {
    const char *format;
    const char *extension;
    QSize size;
    QSize expected;
  } cases[] = {
      {"bmp", "bmp", {161, 161}, {161, 161}}, {"bmp", "bmp", {162, 100}, {161, 99}},
      {"bmp", "BMP", {300, 161}, {161, 86}},  {"bmp", "bmp", {322, 161}, {161, 80}},
      {"jpg", "jpg", {361, 161}, {361, 161}}, {"jpg", "JPG", {362, 161}, {161, 72}},
      {"jpg", "jpg", {200, 500}, {64, 161}},  {"jpg", "jpg", {400, 400}, {161, 161}},
      {"tif", "tif", {361, 161}, {361, 161}}, {"tif", "Tif", {362, 161}, {161, 72}},
      {"tif", "tif", {200, 500}, {64, 161}},  {"tif", "tif", {400, 400}, {161, 161}},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1 %2x%3").arg(c.extension).arg(c.size.width()).arg(c.size.height()).toStdString());
    const bool blue = ++n % 2 == 1;
    const QString path = writePicture(QStringLiteral("kep%1.%2").arg(n).arg(c.extension), c.size, c.format,
                                      blue ? Qt::blue : Qt::red);
    load(path);
    EXPECT_EQ(slotPicture().size(), c.expected);
    // The picture itself, not an empty one of that size.
    EXPECT_EQ(QColor(slotPicture().pixel(0, 0)).blue() > 200, blue);
  }
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(PictureSlots, OtherExtensionsDoNothing) {
  load(writePicture(QStringLiteral("elso.bmp"), QSize(20, 10), "bmp"));
  for (const char *name : {"kep.jpeg", "kep.tiff", "kep.png", "kep"}) {
    SCOPED_TRACE(name);
    load(writePicture(QString::fromLatin1(name), QSize(40, 40), "png"));
    EXPECT_EQ(slotPicture().size(), QSize(20, 10));
  }
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(PictureSlots, AFileThatCannotBeReadIsReportedAndTheSlotKeepsItsPicture) {
  load(writePicture(QStringLiteral("elso.bmp"), QSize(20, 10), "bmp"));
  photos_test::WriteBytes(folder.file("rossz.tif"), "not a tiff");
  photos_test::WriteBytes(folder.file("rossz.jpg"), "not a jpeg");
  for (const char *name : {"rossz.tif", "rossz.jpg", "eltunt.bmp", "eltunt.tif"}) {
    SCOPED_TRACE(name);
    messages.clear();
    load(folder.file(QString::fromLatin1(name)));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_TRUE(messages.last().text.contains(QString::fromLatin1(name)))
        << messages.last().text.toStdString();
    EXPECT_EQ(slotPicture().size(), QSize(20, 10));
  }
}

TEST_F(PictureSlots, AnUnreadableTiffInABoundSlotLeavesTheRecordAsItWas) {
  QImage photo(30, 30, QImage::Format_RGB32);
  photo.fill(Qt::green);
  addHabitat("Balaton", "", photo);
  photos_test::WriteBytes(folder.file("rossz.tif"), "not a tiff");
  whileShowing(Form4, [&] {
    dialogs.choose(folder.file("rossz.tif"));
    Form4->PictureSlot1->loadItem()->trigger();
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(30, 30));
    EXPECT_EQ(habitats().state(), storage::DataSetState::Browse);
  });
  EXPECT_EQ(stored("Balaton").photo.size(), QSize(30, 30));
}

TEST_F(PictureSlots, AScannerOnceSetEnablesItsItemAndFillsTheSlot) {
  Form3->ensureBuilt();
  PictureSlot &slot = *Form3->PictureSlot1;
  slot.setScanner([](PictureSlot &s) {
    QImage scanned(50, 40, QImage::Format_RGB32);
    scanned.fill(Qt::white);
    s.putPicture(scanned);
  });
  EXPECT_TRUE(slot.scanItem()->isEnabled());
  slot.scanItem()->trigger();
  EXPECT_EQ(slotPicture().size(), QSize(50, 40));
  slot.clearItem()->trigger();
  EXPECT_TRUE(slotPicture().isNull());
}

}  // namespace

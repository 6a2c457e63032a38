// The picture slot: which files it takes, at which size, and what a bad file leaves behind.
#include "habitat_fixture.h"

#include <QImageWriter>
#include <QMenu>

#include <cstring>

namespace {

using masterdata::PictureSlot;
// Each case is the size the slot keeps for a picture of that format and size. A BMP stays as it is
// up to 161x161, while JPEG, TIFF and PNG stay as they are up to 361x161. A larger picture is
// fitted into 161x161 with its proportions kept, the short side going to the nearest pixel. For
// example, 162x100 BMP gives 100*161/162 ≈ 99.4, so 161x99; 362x161 JPEG gives 161*161/362 ≈ 71.6,
// so 161x72; 200x500 TIFF gives 64x161.
TEST(SlotPictureSize, KeepsSmallPicturesAndReducesTheOthersTo161) {
  const struct {
    const char *format;
    QSize size;
    QSize expected;
  } cases[] = {
      {"bmp", {161, 161}, {161, 161}}, {"bmp", {162, 100}, {161, 99}},     {"bmp", {300, 161}, {161, 86}},
      {"bmp", {322, 161}, {161, 80}},  {"jpeg", {361, 161}, {361, 161}},   {"jpeg", {362, 161}, {161, 72}},
      {"tiff", {200, 500}, {64, 161}}, {"jpeg", {400, 400}, {161, 161}},   {"tiff", {361, 162}, {161, 72}},
      {"png", {361, 161}, {361, 161}}, {"png", {12000, 9000}, {161, 121}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(masterdata::slotPictureSize(c.format, c.size), c.expected)
        << c.format << " " << c.size.width() << "x" << c.size.height();
}

// The tests run on the habitat windows' fixture. Form3 is the add window, and these tests load its
// first slot.
class PictureSlots : public HabitatWindows {
 protected:
  // Loads a file into the add window's slot as the menu does.
  void load(const QString &path) {
    // The scripted dialog answers the next file request with this path. Triggering the slot's load
    // item then asks for the file and reads it.
    dialogs.choose(path);
    Form3->PictureSlot1->loadItem()->trigger();
  }
  // This is the picture the slot now shows; it is null while the slot holds none.
  QImage slotPicture() { return Form3->DBImage1->picture(); }
};

TEST_F(PictureSlots, TheMenuHasItsSevenItemsAndTheDialogItsFilter) {
  // The menu is looked up by object name, so the window is built before the search.
  Form3->ensureBuilt();
  auto *menu = Form3->findChild<QMenu *>("PopupMenu1");
  ASSERT_NE(menu, nullptr);
  const QList<QAction *> items = menu->actions();
  ASSERT_EQ(items.size(), 7);
  // Entries 2 and 4 have empty text; the checks below confirm they are separators and not empty
  // items.
  const char *texts[] = {"Betöltés fájlból", "Beolvasás szkennerről", "", "Törlés", "", "Igazítás középre",
                         "Kitöltés"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(items[i]->text(), QString::fromUtf8(texts[i]));
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_TRUE(items[4]->isSeparator());
  EXPECT_EQ(items[0]->objectName(), "Betltsfjlbl1");
  EXPECT_EQ(items[3]->objectName(), "rls1");
  // No scanner window yet.
  EXPECT_FALSE(items[1]->isEnabled());
  // Of the two placement items, the first starts checked and the second does not.
  EXPECT_TRUE(items[5]->isChecked());
  EXPECT_FALSE(items[6]->isChecked());

  // A file name is left in the dialog from before, yet the request made below must carry an empty
  // one.
  Form3->OpenPictureDialog1.fileName = QStringLiteral("régi.jpg");
  // The dialog is cancelled, so the slot is still empty after the trigger.
  dialogs.cancel();
  items[0]->trigger();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].filter, masterdata::kPictureFilter);
  // It offers what the picture reader takes.
  EXPECT_EQ(masterdata::kPictureFilter, photos::pictureFileFilter());
  EXPECT_TRUE(dialogs.requests[0].fileName.isEmpty());
  EXPECT_TRUE(slotPicture().isNull());
}

// The same size rules as the table above are checked here through the whole load path, with real
// files on disk. Upper-case and mixed-case extensions load like lower-case ones.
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
    // Odd cases are blue and even cases red, so each load must replace the previous picture's
    // pixels: case 1 is blue, case 2 red, and so on.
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

// The kind of file is judged by its bytes, not its name. BMP content in bmp.png gets the BMP
// limit, so 300x161 goes to 161x86, although under the PNG limit it would be kept whole. A name
// without an extension also loads.
TEST_F(PictureSlots, EveryFormatTheReaderTakesGoesInByItsContentWhateverItsName) {
  const struct {
    const char *name, *format;
    QSize size, expected;
  } cases[] = {
      {"kep.png", "png", {40, 30}, {40, 30}},     {"kep.PNG", "png", {800, 600}, {161, 121}},
      {"kep.jpeg", "jpg", {362, 100}, {161, 44}}, {"kep.tiff", "tif", {400, 100}, {161, 40}},
      {"kep", "png", {361, 161}, {361, 161}},     {"png.jpg", "png", {300, 170}, {161, 91}},
      {"bmp.png", "bmp", {300, 161}, {161, 86}},  {"kep.webp", "webp", {50, 20}, {50, 20}},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const bool blue = ++n % 2 == 1;
    load(writePicture(QString::fromLatin1(c.name), c.size, c.format, blue ? Qt::blue : Qt::red));
    EXPECT_EQ(slotPicture().size(), c.expected);
    EXPECT_EQ(QColor(slotPicture().pixel(0, 0)).blue() > 200, blue);
  }
  EXPECT_EQ(messages.count(), 0u);
}

// A phone's photo: 108 megapixels, far beyond what a picture may take decoded at full size;
// the slot decodes it at the size it keeps, smoothly.
TEST_F(PictureSlots, AHundredMegapixelPhotoGoesInReducedAndSmooth) {
  const QString path = folder.file("telefon.jpg");
  {
    // RGB888 takes three bytes a pixel, so a row is 36000 bytes. One prepared row is copied into
    // all 9000 scanlines.
    QImage photo(12000, 9000, QImage::Format_RGB888);
    // Left half red, right half blue, row by row.
    QByteArray row(12000 * 3, '\0');
    // In this format byte 0 of a pixel is red and byte 2 is blue. Pixels with x below 6000 get red
    // and the rest get blue.
    for (int x = 0; x < 12000; ++x) row[x * 3 + (x < 6000 ? 0 : 2)] = static_cast<char>(255);
    for (int y = 0; y < 9000; ++y) std::memcpy(photo.scanLine(y), row.constData(), row.size());
    QImageWriter writer(path, "jpeg");
    writer.setQuality(50);
    ASSERT_TRUE(writer.write(photo)) << writer.errorString().toStdString();
  }
  load(path);
  EXPECT_EQ(messages.count(), 0u);
  const QImage picture = slotPicture();
  // Fitting 12000x9000 into 161x161 gives 9000*161/12000 = 120.75 rows, so 161x121.
  ASSERT_EQ(picture.size(), QSize(161, 121));
  // Its first 1.5 MB, as an interrupted copy leaves it, is refused; the slot keeps its picture.
  const QString cut = folder.file("telefon_csonka.jpg");
  // The cut copy holds the first 1,500,000 bytes of the whole file.
  photos_test::writeBytes(cut, photos_test::readAll(path).left(1'500'000));
  load(cut);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text,
            QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(cut, photos::kPictureDamaged));
  // The refused file leaves the earlier picture in place, equal pixel for pixel.
  EXPECT_EQ(slotPicture(), picture);
  // On the 161-pixel width, x=10 lies in the red half and x=150 in the blue half.
  EXPECT_TRUE(QColor(picture.pixel(10, 60)).red() > 200 && QColor(picture.pixel(10, 60)).blue() < 60);
  EXPECT_TRUE(QColor(picture.pixel(150, 60)).blue() > 200 && QColor(picture.pixel(150, 60)).red() < 60);
  // Where the halves meet the colours blend: no block of either colour stands there.
  const QColor seam = picture.pixelColor(80, 60);
  EXPECT_GT(seam.red(), 40);
  EXPECT_GT(seam.blue(), 40);
}

// An upright phone photo is stored turned, with its orientation tag: it stands upright in
// the slot, at the size of the upright picture.
TEST_F(PictureSlots, AnUprightPhotoStandsUpright) {
  // Orientation 6 swaps width and height. So 40x20 stands as 20x40, and 400x300 stands as 300x400,
  // which is fitted to 121x161 (300*161/400 = 120.75).
  const struct { QSize stored, expected; } cases[] = {{{40, 20}, {20, 40}}, {{400, 300}, {121, 161}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored.width());
    const QString path = folder.file(QStringLiteral("allo%1.jpg").arg(c.stored.width()));
    photos_test::writeTurnedJpeg(path, photos_test::redBlueImage(c.stored.width(), c.stored.height()), 6);
    load(path);
    const QImage picture = slotPicture();
    ASSERT_EQ(picture.size(), c.expected);
    // The stored left edge (red) is the top.
    EXPECT_GT(QColor(picture.pixel(picture.width() / 2, 2)).red(), 200);
    EXPECT_GT(QColor(picture.pixel(picture.width() / 2, picture.height() - 3)).blue(), 200);
  }
  EXPECT_EQ(messages.count(), 0u);
}

// A TIFF stored turned a quarter either way, mirrored or not, stands upright in the slot.
TEST_F(PictureSlots, ATurnedTiffStandsUpright) {
  const QImage upright = photos_test::gradientImage(40, 20);
  // Orientations 5 to 8 are the four that swap the axes. Each must come back equal to the 40x20
  // original, which is small enough to keep its size.
  for (int orientation = 5; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QString path = folder.file(QStringLiteral("allo%1.tif").arg(orientation));
    photos_test::writeTurnedTiff(path, upright, orientation);
    load(path);
    // The picture is converted to RGB32 so the comparison is of pixels, not of the stored pixel
    // format.
    EXPECT_EQ(slotPicture().convertToFormat(QImage::Format_RGB32), upright);
  }
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(PictureSlots, AFileThatCannotBeReadIsReportedAndTheSlotKeepsItsPicture) {
  // A 20x10 picture is loaded first; every refused file afterwards must leave the slot at this
  // size.
  load(writePicture(QStringLiteral("elso.bmp"), QSize(20, 10), "bmp"));
  photos_test::writeBytes(folder.file("rossz.tif"), "not a tiff");
  photos_test::writeBytes(folder.file("rossz.jpg"), "not a jpeg");
  // Two of the files hold text instead of a picture, and two names do not exist on disk. Each case
  // gives its own reason after the common first line.
  const struct {
    const char *name, *reason;
  } cases[] = {
      {"rossz.tif", "A fájl nem ismert formátumú kép."},
      {"rossz.jpg", "A fájl nem ismert formátumú kép."},
      {"eltunt.bmp", "A fájl nem található."},
      {"eltunt.tif", "A fájl nem található."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Messages are cleared each time, so the count of one belongs to this case alone.
    messages.clear();
    load(folder.file(QString::fromLatin1(c.name)));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(messages.last().text,
              QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2")
                  .arg(folder.file(QString::fromLatin1(c.name)), QString::fromUtf8(c.reason)));
    EXPECT_EQ(slotPicture().size(), QSize(20, 10));
  }
}

TEST_F(PictureSlots, AnUnreadableTiffInABoundSlotLeavesTheRecordAsItWas) {
  QImage photo(30, 30, QImage::Format_RGB32);
  photo.fill(Qt::green);
  // Form4 shows this stored habitat, so its slot is bound to the record's photo.
  addHabitat("Balaton", "", photo);
  photos_test::writeBytes(folder.file("rossz.tif"), "not a tiff");
  // The checks run inside the shown window. The stored record is read after the window closes, so
  // anything written on closing is counted too.
  whileShowing(Form4, [&] {
    dialogs.choose(folder.file("rossz.tif"));
    Form4->PictureSlot1->loadItem()->trigger();
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(30, 30));
    // The state is still Browse, so the failed load did not open the record for editing.
    EXPECT_EQ(habitats().state(), storage::DataSetState::Browse);
  });
  EXPECT_EQ(stored("Balaton").photo.size(), QSize(30, 30));
}

// A picture cut short in a bound slot: refused with the reason, the slot keeps the stored
// picture, the record is not touched, and the next store keeps the old picture.
TEST_F(PictureSlots, APictureCutShortInABoundSlotLeavesTheRecordAsItWas) {
  QImage photo(30, 30, QImage::Format_RGB32);
  photo.fill(Qt::green);
  addHabitat("Balaton", "", photo);
  // The picture is 1600x1200 with every pixel set from its coordinates. It is written whole as
  // JPEG and as BMP, and each file is then cut to the first half of its bytes.
  QImage detailed(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < detailed.height(); ++y)
    for (int x = 0; x < detailed.width(); ++x) detailed.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
  const struct { const char *name, *format; } cases[] = {{"felig.jpg", "jpg"}, {"felig.bmp", "bmp"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString whole = folder.file(QStringLiteral("egesz_") + QLatin1String(c.name));
    photos_test::writePicture(whole, detailed, c.format);
    const QString half = folder.file(QLatin1String(c.name));
    const QByteArray bytes = photos_test::readAll(whole);
    photos_test::writeBytes(half, bytes.left(bytes.size() / 2));
    messages.clear();
    whileShowing(Form4, [&] {
      dialogs.choose(half);
      Form4->PictureSlot1->loadItem()->trigger();
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().caption, "Hiba történt:");
      EXPECT_EQ(messages.last().text,
                QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(half, photos::kPictureDamaged));
      EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(30, 30));
      EXPECT_EQ(habitats().state(), storage::DataSetState::Browse);
    });
    EXPECT_EQ(stored("Balaton").photo.size(), QSize(30, 30));
    // Green at (5,5) shows that the stored picture is the original one, not just a picture of the
    // same size.
    EXPECT_EQ(stored("Balaton").photo.pixel(5, 5), QColor(Qt::green).rgb());
  }
}

TEST_F(PictureSlots, AScannerOnceSetEnablesItsItemAndFillsTheSlot) {
  Form3->ensureBuilt();
  PictureSlot &slot = *Form3->PictureSlot1;
  // The scanner callback receives the slot and puts a 50x40 white picture into it. Setting a
  // scanner enables the item that the menu test found disabled.
  slot.setScanner([](PictureSlot &s) {
    QImage scanned(50, 40, QImage::Format_RGB32);
    scanned.fill(Qt::white);
    s.putPicture(scanned);
  });
  EXPECT_TRUE(slot.scanItem()->isEnabled());
  slot.scanItem()->trigger();
  EXPECT_EQ(slotPicture().size(), QSize(50, 40));
  // The clear item empties the slot again.
  slot.clearItem()->trigger();
  EXPECT_TRUE(slotPicture().isNull());
}

}  // namespace

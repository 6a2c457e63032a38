#include "photos/photo_store.h"

#include "full_picture_disk.h"
#include "platform/shell/seams.h"
#include "qstring_print.h"
#include "scripted_random.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mount.h>

using namespace photos;
using namespace photos_test;

namespace {

// JPEG is lossy: colours are compared with a margin.
bool isRed(QRgb p) {
  return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isBlue(QRgb p) {
  return qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60;
}

class PhotoStoreTest : public ::testing::Test {
 protected:
  PhotoStoreTest() : guard_(random_) {
    QDir(dir_.path()).mkpath(QStringLiteral("Fotok"));
    QDir(dir_.path()).mkpath(QStringLiteral("Fotopcsh"));
    QDir(dir_.path()).mkpath(QStringLiteral("pictures"));
  }
  QString prog() const { return dir_.path(); }
  QString picture(const QString &name) const { return dir_.filePath(QStringLiteral("pictures/") + name); }
  QString thumb(const QString &name) const { return dir_.filePath(QStringLiteral("Fotok/") + name); }
  QString slide(const QString &name) const { return dir_.filePath(QStringLiteral("Fotopcsh/") + name); }
  QStringList files(const char *folder) const {
    return QDir(dir_.filePath(QLatin1String(folder))).entryList(QDir::Files, QDir::Name);
  }
  static QImage load(const QString &path, QByteArray *format = nullptr) {
    QImageReader reader(path);
    if (format) *format = reader.format();
    return reader.read();
  }

  // Empties both photo folders, writes a red and blue picture of the size in the format, and
  // stores it as a catch photo under the number 4711.
  CatchPhotoFields storeFreshPhoto(const QString &source, const char *format, QSize size) {
    clearPhotoFolders();
    random_.push(4711);
    writePicture(source, redBlueImage(size.width(), size.height()), format);
    return MakeCatchPhotoFiles(prog(), source);
  }
  void clearPhotoFolders() const {
    for (const QString &f : files("Fotok")) QFile::remove(thumb(f));
    for (const QString &f : files("Fotopcsh")) QFile::remove(slide(f));
  }

  QTemporaryDir dir_;
  shell::ScriptedRandom random_{{4711}};
  shell::ScopedRandom guard_;
};

// A phone's upright photo, stored turned with its orientation tag, gives an upright
// thumbnail and slideshow copy.
TEST_F(PhotoStoreTest, ATurnedPhotoIsStoredUpright) {
  writeTurnedJpeg(picture("allo.jpg"), redBlueImage(1200, 900), 6);
  random_.push(4711);
  const CatchPhotoFields fields = MakeCatchPhotoFiles(prog(), picture("allo.jpg"));
  EXPECT_EQ(fields.PRFOTO, "4711.bmp");
  const QImage thumbnail = load(thumb("4711.bmp"));
  const QImage copy = load(slide("4711.jpg"));
  ASSERT_EQ(thumbnail.size(), QSize(121, 161));
  ASSERT_EQ(copy.size(), QSize(450, 600));
  // The stored left edge (red) stands on top.
  for (const QImage &image : {thumbnail, copy}) {
    EXPECT_TRUE(isRed(image.pixel(image.width() / 2, 3)));
    EXPECT_TRUE(isBlue(image.pixel(image.width() / 2, image.height() - 4)));
  }
}

// Which files a picture gets, by size and kind.
TEST_F(PhotoStoreTest, WritesThumbnailAndSlideshowCopyBySize) {
  const struct {
    const char *file;
    const char *format;  // how the test writes it
    QSize size;
    const char *prfoto;
    bool thumbnailIsCopy;
    QSize thumbSize;
    QSize slideSize;  // empty: no slideshow copy
    bool slideIsCopy;
  } cases[] = {
      {"a.bmp", "BMP", {161, 161}, "4711.bmp", true, {161, 161}, {}, false},
      {"b.JPG", "JPEG", {100, 80}, "4711.jpg", true, {100, 80}, {}, false},
      {"c.tif", "tif", {3, 2}, "4711.tif", true, {3, 2}, {}, false},
      {"d.Bmp", "BMP", {162, 100}, "4711.bmp", false, {161, 99}, {162, 100}, false},
      {"e.Jpg", "JPEG", {400, 300}, "4711.bmp", false, {161, 121}, {400, 300}, true},
      {"f.jpg", "JPEG", {1200, 900}, "4711.bmp", false, {161, 121}, {600, 450}, false},
      {"g.TIF", "tif", {1200, 900}, "4711.bmp", false, {161, 121}, {600, 450}, false},
      {"h.tif", "tif", {300, 500}, "4711.bmp", false, {97, 161}, {300, 500}, false},
      {"i.bmp", "BMP", {1000, 1000}, "4711.bmp", false, {161, 161}, {600, 600}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const QString source = picture(QLatin1String(c.file));
    const CatchPhotoFields fields = storeFreshPhoto(source, c.format, c.size);

    EXPECT_EQ(fields.FOTO, source);
    EXPECT_EQ(fields.PRFOTO, QLatin1String(c.prfoto));
    EXPECT_EQ(files("Fotok"), QStringList{QLatin1String(c.prfoto)});
    QByteArray format;
    const QImage thumbnail = load(thumb(fields.PRFOTO), &format);
    EXPECT_EQ(thumbnail.size(), c.thumbSize);
    if (c.thumbnailIsCopy) {
      EXPECT_EQ(readAll(thumb(fields.PRFOTO)), readAll(source));
    } else {
      EXPECT_EQ(format, "bmp");
      // Red stays left and blue right: no channel swap, no mirror.
      EXPECT_TRUE(isRed(thumbnail.pixel(0, 0)));
      EXPECT_TRUE(isBlue(thumbnail.pixel(thumbnail.width() - 1, thumbnail.height() - 1)));
    }

    if (c.slideSize.isEmpty()) {
      EXPECT_TRUE(files("Fotopcsh").isEmpty());
      continue;
    }
    EXPECT_EQ(files("Fotopcsh"), QStringList{QStringLiteral("4711.jpg")});
    const QImage copy = load(slide(QStringLiteral("4711.jpg")), &format);
    EXPECT_EQ(format, "jpeg");
    EXPECT_EQ(copy.size(), c.slideSize);
    EXPECT_EQ(readAll(slide(QStringLiteral("4711.jpg"))) == readAll(source), c.slideIsCopy);
    EXPECT_TRUE(isRed(copy.pixel(2, copy.height() / 2)));
    EXPECT_TRUE(isBlue(copy.pixel(copy.width() - 3, copy.height() / 2)));
  }
}

// A slideshow copy we encode is a baseline JPEG at quality 90.
TEST_F(PhotoStoreTest, SlideshowCopyIsEncodedAtQuality90) {
  const QImage image = redBlueImage(800, 600);
  writePicture(picture("p.bmp"), image, "BMP");
  MakeCatchPhotoFiles(prog(), picture("p.bmp"));
  QBuffer expected;
  expected.open(QIODevice::WriteOnly);
  QImageWriter writer(&expected, "jpeg");
  writer.setQuality(90);
  ASSERT_TRUE(writer.write(image.scaled(600, 450, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  EXPECT_EQ(readAll(slide(QStringLiteral("4711.jpg"))), expected.data());
}

// Every format the reader takes gets its files, told by its content whatever its name; a
// copy keeps the extension of its content, a picture of another format becomes a bitmap.
TEST_F(PhotoStoreTest, AnyFormatTheReaderTakesGetsItsFilesByContent) {
  const struct {
    const char *file, *format;
    QSize size;
    const char *prfoto;
    bool thumbnailIsCopy;
    bool slideIsCopy;
  } cases[] = {
      {"x.png", "PNG", {300, 200}, "4711.bmp", false, false},
      {"kicsi.png", "PNG", {100, 50}, "4711.bmp", false, false},
      {"x.jpeg", "JPEG", {300, 200}, "4711.bmp", false, true},
      {"x.webp", "WEBP", {300, 200}, "4711.bmp", false, false},
      {"x.tiff", "tif", {100, 60}, "4711.tif", true, false},
      {"noext", "BMP", {300, 200}, "4711.bmp", false, false},
      {"png.jpg", "PNG", {100, 60}, "4711.bmp", false, false},
      {"jpeg.png", "JPEG", {100, 60}, "4711.jpg", true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const QString source = picture(QLatin1String(c.file));
    const CatchPhotoFields fields = storeFreshPhoto(source, c.format, c.size);
    EXPECT_EQ(fields.FOTO, source);
    EXPECT_EQ(fields.PRFOTO, QLatin1String(c.prfoto));
    EXPECT_EQ(readAll(thumb(fields.PRFOTO)) == readAll(source), c.thumbnailIsCopy);
    const QImage thumbnail = load(thumb(fields.PRFOTO));
    EXPECT_EQ(thumbnail.size(), c.size.width() <= 161 ? c.size : QSize(161, 107));
    EXPECT_TRUE(isRed(thumbnail.pixel(1, thumbnail.height() / 2)));
    const bool slideshowCopy = c.size.width() > 161;
    EXPECT_EQ(files("Fotopcsh").size(), slideshowCopy ? 1 : 0);
    if (slideshowCopy)
      EXPECT_EQ(readAll(slide(QStringLiteral("4711.jpg"))) == readAll(source), c.slideIsCopy);
  }
}

TEST_F(PhotoStoreTest, NoPathGivesNoFiles) {
  for (const QString &p : {QString(), QStringLiteral("   ")}) {
    const CatchPhotoFields fields = MakeCatchPhotoFiles(prog(), p);
    EXPECT_EQ(fields.FOTO, p);
    EXPECT_TRUE(fields.PRFOTO.isEmpty());
  }
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
}

// A photo taken turned is never copied as it is: the slideshow copy and a small thumbnail
// are written upright, as the thumbnail of a large one always was.
TEST_F(PhotoStoreTest, ATurnedPhotoOfAnySizeIsCopiedUpright) {
  const struct {
    QSize stored, thumbnail, copy;  // copy empty: none
    const char *prfoto;
  } cases[] = {
      {{400, 300}, {121, 161}, {300, 400}, "4711.bmp"},
      {{100, 60}, {60, 100}, {}, "4711.bmp"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored.width());
    clearPhotoFolders();
    writeTurnedJpeg(picture("allo.jpg"), redBlueImage(c.stored.width(), c.stored.height()), 6);
    random_.push(4711);
    const CatchPhotoFields fields = MakeCatchPhotoFiles(prog(), picture("allo.jpg"));
    EXPECT_EQ(fields.PRFOTO, QLatin1String(c.prfoto));
    std::vector<QImage> written{load(thumb(fields.PRFOTO))};
    EXPECT_EQ(written[0].size(), c.thumbnail);
    if (!c.copy.isEmpty()) {
      // Read without turning: the copy's pixels themselves stand upright.
      QImageReader reader(slide(QStringLiteral("4711.jpg")));
      reader.setAutoTransform(false);
      written.push_back(reader.read());
      EXPECT_EQ(written[1].size(), c.copy);
    } else {
      EXPECT_TRUE(files("Fotopcsh").isEmpty());
    }
    for (const QImage &image : written) {
      EXPECT_TRUE(isRed(image.pixel(image.width() / 2, 3)));
      EXPECT_TRUE(isBlue(image.pixel(image.width() / 2, image.height() - 4)));
    }
  }
}

// A TIFF stored turned a quarter (orientations 5-8, as a camera or a scanner writes it) gives
// the same upright thumbnail and slideshow copy as the upright picture, never its own file.
TEST_F(PhotoStoreTest, ATurnedTiffIsStoredUpright) {
  // Four quarters of their own colour: a turn or a mirror moves at least one.
  const auto quarters = [](int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        image.setPixel(x, y,
                       y < h / 2 ? (x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                 : (x < w / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    return image;
  };
  const auto nearly = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60 &&
           std::abs(qBlue(a) - qBlue(b)) < 60;
  };
  const struct {
    QSize upright, thumbnail, copy;  // copy empty: none
  } sizes[] = {{{100, 60}, {100, 60}, {}}, {{300, 400}, {121, 161}, {300, 400}}};
  for (const auto &c : sizes)
    for (int orientation = 5; orientation <= 8; ++orientation) {
      SCOPED_TRACE(QStringLiteral("%1 x %2, orientation %3")
                       .arg(c.upright.width())
                       .arg(c.upright.height())
                       .arg(orientation)
                       .toStdString());
      clearPhotoFolders();
      const QImage upright = quarters(c.upright.width(), c.upright.height());
      writeTurnedTiff(picture("allo.tif"), upright, orientation);
      random_.push(4711);
      const CatchPhotoFields fields = MakeCatchPhotoFiles(prog(), picture("allo.tif"));
      EXPECT_EQ(fields.PRFOTO, QStringLiteral("4711.bmp"));
      std::vector<QImage> written{load(thumb(fields.PRFOTO))};
      EXPECT_EQ(written[0].size(), c.thumbnail);
      if (c.copy.isEmpty()) {
        EXPECT_TRUE(files("Fotopcsh").isEmpty());
      } else {
        QImageReader reader(slide(QStringLiteral("4711.jpg")));
        reader.setAutoTransform(false);
        written.push_back(reader.read());
        EXPECT_EQ(written[1].size(), c.copy);
      }
      for (const QImage &image : written) {
        const int w = image.width(), h = image.height();
        EXPECT_TRUE(nearly(image.pixel(w / 4, h / 4), upright.pixel(1, 1)));
        EXPECT_TRUE(nearly(image.pixel(3 * w / 4, h / 4), upright.pixel(upright.width() - 2, 1)));
        EXPECT_TRUE(nearly(image.pixel(w / 4, 3 * h / 4), upright.pixel(1, upright.height() - 2)));
        EXPECT_TRUE(nearly(image.pixel(3 * w / 4, 3 * h / 4),
                           upright.pixel(upright.width() - 2, upright.height() - 2)));
      }
    }
}

// FOTO keeps the field's text whole (blanks and a long path too); the file is found trimmed.
TEST_F(PhotoStoreTest, FotoKeepsTheWholeChosenPath) {
  const QString folder = picture(QString(120, QLatin1Char('k')));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString source = folder + QStringLiteral("/Ponty fogás.JPG");
  writePicture(source, redBlueImage(120, 90), "JPEG");
  const QString typed = QStringLiteral("  ") + source + QStringLiteral(" ");
  const CatchPhotoFields fields = MakeCatchPhotoFiles(prog(), typed);
  EXPECT_EQ(fields.FOTO, typed);
  EXPECT_EQ(fields.PRFOTO, QStringLiteral("4711.jpg"));
  EXPECT_EQ(readAll(thumb(fields.PRFOTO)), readAll(source));
}

// A number that already names a photo file in either folder is drawn again.
TEST_F(PhotoStoreTest, TakenNumberIsDrawnAgain) {
  random_ = shell::ScriptedRandom({5, 6, 7, 8});
  writeBytes(thumb("5.bmp"), "old five");
  writeBytes(slide("6.jpg"), "old six");
  writeBytes(thumb("7.tif"), "old seven");
  writePicture(picture("p.bmp"), redBlueImage(200, 100), "BMP");

  const CatchPhotoFields fields = MakeCatchPhotoFiles(prog(), picture("p.bmp"));
  EXPECT_EQ(fields.PRFOTO, QStringLiteral("8.bmp"));
  EXPECT_EQ(readAll(thumb("5.bmp")), "old five");
  EXPECT_EQ(readAll(slide("6.jpg")), "old six");
  EXPECT_EQ(readAll(thumb("7.tif")), "old seven");
  EXPECT_TRUE(QFile::exists(slide("8.jpg")));
  EXPECT_EQ(random_.remaining(), 0u);
}

// A generator stuck on a taken number ends in an error, never in an endless loop.
TEST_F(PhotoStoreTest, StuckGeneratorEndsInAnError) {
  struct Stuck : shell::Random {
    int random(int) override { return 3; }
    void randomize() override {}
  } stuck;
  shell::ScopedRandom guard(stuck);
  writeBytes(thumb("3.jpg"), "taken");
  writePicture(picture("p.bmp"), redBlueImage(20, 20), "BMP");
  EXPECT_THROW(MakeCatchPhotoFiles(prog(), picture("p.bmp")), PhotoStoreError);
  EXPECT_EQ(files("Fotok"), QStringList{QStringLiteral("3.jpg")});
}

// Pictures that cannot be decoded whole: the error names the file, FOTO is kept, nothing
// written.
TEST_F(PhotoStoreTest, UndecodablePictureWritesNothing) {
  writeBytes(picture("broken.tif"), QByteArray("II*\0", 4) + QByteArray(100, '\x01'));
  writeBytes(picture("broken.jpg"), QByteArray("\xff\xd8\xff\xe0 not really a jpeg"));
  writeBytes(picture("broken.bmp"), QByteArray("BM broken"));
  writePicture(picture("whole.jpg"), redBlueImage(400, 300), "JPEG");
  writeBytes(picture("half.jpg"),
             readAll(picture("whole.jpg")).left(readAll(picture("whole.jpg")).size() / 2));
  writeBytes(picture("notes.txt"), "not a picture");
  for (const char *name :
       {"broken.tif", "broken.jpg", "broken.bmp", "half.jpg", "notes.txt", "missing.jpg"}) {
    SCOPED_TRACE(name);
    try {
      MakeCatchPhotoFiles(prog(), picture(QLatin1String(name)));
      ADD_FAILURE() << "no error";
    } catch (const PhotoStoreError &e) {
      EXPECT_TRUE(e.message().contains(picture(QLatin1String(name)))) << e.message().toStdString();
      EXPECT_EQ(e.fields().FOTO, picture(QLatin1String(name)));
      EXPECT_TRUE(e.fields().PRFOTO.isEmpty());
    }
  }
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
}

// Without Fotopcsh the thumbnail stays and the error still carries its PRFOTO.
TEST_F(PhotoStoreTest, FailedSlideshowCopyKeepsTheThumbnail) {
  ASSERT_TRUE(QDir(dir_.filePath("Fotopcsh")).removeRecursively());
  writePicture(picture("p.jpg"), redBlueImage(700, 300), "JPEG");
  try {
    MakeCatchPhotoFiles(prog(), picture("p.jpg"));
    ADD_FAILURE() << "no error";
  } catch (const PhotoStoreError &e) {
    EXPECT_EQ(e.fields().PRFOTO, QStringLiteral("4711.bmp"));
    EXPECT_TRUE(e.message().contains(QStringLiteral("nem írható"))) << e.message().toStdString();
  }
  EXPECT_EQ(files("Fotok"), QStringList{QStringLiteral("4711.bmp")});
}

// A photo folder on a disk with 8 KB left: the file that does not fit leaves nothing of
// itself, the message names the full disk, and PRFOTO names only a thumbnail that is whole
// (a slideshow copy that does not fit leaves the thumbnail in place, one that does not fit
// itself leaves no photo file at all).
TEST_F(PhotoStoreTest, AFullDiskLeavesNoPartOfAPhotoFile) {
  const struct {
    const char *folder;  // the folder on the full disk
    QSize size;
    const char *format;
    QString target;  // the file that does not fit
    QString prfoto;  // the thumbnail left, whole
  } cases[] = {
      {"Fotopcsh", {400, 300}, "JPEG", slide("4711.jpg"), "4711.bmp"},  // the copy of the file
      {"Fotopcsh", {1200, 900}, "BMP", slide("4711.jpg"), "4711.bmp"},  // the copy encoded
      {"Fotok", {400, 300}, "JPEG", thumb("4711.bmp"), {}},             // the thumbnail reduced
      {"Fotok", {150, 100}, "JPEG", thumb("4711.jpg"), {}},             // the small picture itself
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.size.width()));
    clearPhotoFolders();
    const QString source = picture(QStringLiteral("hal.") + QString::fromLatin1(c.format).toLower());
    // Noise, so that every file is far larger than the room left.
    ASSERT_TRUE(noiseImage(c.size.width(), c.size.height()).save(source, c.format, 100));
    ASSERT_GT(QFileInfo(source).size(), 8192);
    random_.push(4711);
    {
      FullPictureDisk disk(dir_.filePath(QLatin1String(c.folder)), 8192);
      try {
        MakeCatchPhotoFiles(prog(), source);
        ADD_FAILURE() << "no error";
      } catch (const PhotoStoreError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2").arg(c.target, kPictureDiskFull));
        EXPECT_EQ(e.fields().FOTO, source);
        EXPECT_EQ(e.fields().PRFOTO, c.prfoto);
      }
    }
    const QStringList thumbnails = QDir(dir_.filePath("Fotok")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(QDir(dir_.filePath("Fotopcsh")).entryList(QDir::Files | QDir::Hidden), QStringList());
    if (c.prfoto.isEmpty()) {
      EXPECT_EQ(thumbnails, QStringList());
    } else {
      ASSERT_EQ(thumbnails, QStringList{c.prfoto});
      EXPECT_EQ(load(thumb(c.prfoto)).size(),
                longerSideSize(c.size.width(), c.size.height(), kThumbnailSide));
    }
  }
}

// The same on a real file system with 8 KB left under Fotopcsh (where the test may mount one).
TEST_F(PhotoStoreTest, ARealDiskWithoutRoomKeepsNoPartOfTheSlideshowCopy) {
  const QByteArray target = QFile::encodeName(dir_.filePath("Fotopcsh"));
  if (::mount("tarkolin-test", target.constData(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no tmpfs mount allowed here";
  const auto unmount = qScopeGuard([&] { ::umount2(target.constData(), MNT_DETACH); });
  writeBytes(slide("filler"), QByteArray(8192, 'x'));
  const QString source = picture("hal.jpg");
  ASSERT_TRUE(noiseImage(400, 300).save(source, "JPEG", 100));
  try {
    MakeCatchPhotoFiles(prog(), source);
    ADD_FAILURE() << "no error";
  } catch (const PhotoStoreError &e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2").arg(slide("4711.jpg"), kPictureDiskFull));
    EXPECT_EQ(e.fields().PRFOTO, QStringLiteral("4711.bmp"));
  }
  EXPECT_EQ(files("Fotopcsh"), QStringList{QStringLiteral("filler")});
  EXPECT_EQ(QDir(dir_.filePath("Fotopcsh")).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_EQ(files("Fotok"), QStringList{QStringLiteral("4711.bmp")});
}

TEST_F(PhotoStoreTest, DeleteRemovesBothFilesEvenWhenOneIsGone) {
  writeBytes(thumb("417.bmp"), "t");
  writeBytes(slide("417.jpg"), "s");
  writeBytes(thumb("418.jpg"), "t");
  writeBytes(slide("419.jpg"), "s");
  writeBytes(thumb("420.TIF"), "t");
  DeleteCatchPhotoFiles(prog(), QStringLiteral("417.bmp"));
  DeleteCatchPhotoFiles(prog(), QStringLiteral("418.jpg"));  // no slideshow copy
  DeleteCatchPhotoFiles(prog(), QStringLiteral("419.bmp"));  // thumbnail already gone
  DeleteCatchPhotoFiles(prog(), QStringLiteral("420.TIF"));
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
}

// A PRFOTO that is not of the store's own form deletes nothing, wherever it points.
TEST_F(PhotoStoreTest, DeleteRefusesForeignNames) {
  // An absolute path to a file of ours stands in for "/etc/passwd", which a test must not risk.
  writeBytes(dir_.filePath("passwd"), "p");
  writeBytes(dir_.filePath("x.bmp"), "x");
  writeBytes(dir_.filePath("x.jpg"), "x");
  writeBytes(thumb("12.exe"), "e");
  writeBytes(slide("12.jpg"), "s");
  writeBytes(thumb("13.bmp"), "t");
  writeBytes(thumb("13.png"), "t");
  const QString names[] = {
      QStringLiteral("../x.bmp"),      QStringLiteral("/etc/passwd"), dir_.filePath("passwd"),
      dir_.filePath("x.bmp"),          QStringLiteral("12.exe"),      QStringLiteral("13.png"),
      QStringLiteral("13.bmp\n"),      QStringLiteral("./13.bmp"),    QStringLiteral("Fotok/13.bmp"),
      QStringLiteral("123456789.bmp"), QStringLiteral(".bmp"),        QString()};
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(isCatchPhotoName(name));
    DeleteCatchPhotoFiles(prog(), name);
  }
  EXPECT_TRUE(QFile::exists(dir_.filePath("passwd")));
  EXPECT_TRUE(QFile::exists(dir_.filePath("x.bmp")));
  EXPECT_TRUE(QFile::exists(dir_.filePath("x.jpg")));
  EXPECT_EQ(files("Fotok"),
            (QStringList{QStringLiteral("12.exe"), QStringLiteral("13.bmp"), QStringLiteral("13.png")}));
  EXPECT_EQ(files("Fotopcsh"), QStringList{QStringLiteral("12.jpg")});
  EXPECT_TRUE(isCatchPhotoName(QStringLiteral("99999998.jpg")));
  EXPECT_TRUE(isCatchPhotoName(QStringLiteral("0.Tif")));
}

}  // namespace

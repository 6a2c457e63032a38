// The photo gallery: its pages over fish of every trip, its slots and the master link of the
// fish rows, which it takes away while open and gives back on every way out.
#include "catch_windows_fixture.h"

#include "catchlog/gallery_pager.h"
#include "catchlog/photo_gallery_form.h"
#include "photos/picture_io.h"
#include "platform/shell/seams.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>

namespace {

class PhotoGallery : public CatchWindows {
 protected:
  void SetUp() override {
    CatchWindows::SetUp();
    Form65 = new TForm65;
  }
  void TearDown() override {
    delete Form65;
    CatchWindows::TearDown();
  }

  static QString tripOf(int i) { return key(QStringLiteral("2024.05.%1").arg(i, 2, 10, QLatin1Char('0'))); }

  // n trips, each with one fish with a photo ("Hal1" ... in list order) and one without.
  void addPhotos(int n) {
    for (int i = 1; i <= n; ++i) {
      addTrip(tripOf(i));
      const QString thumb = QStringLiteral("%1.bmp").arg(1000 + i);
      writePicture("Fotok/" + thumb, QColor(i * 10, 0, 0), "BMP");
      addFish(tripOf(i), QStringLiteral("Hal%1").arg(i), thumb, folder.file("Fotok/" + thumb));
      addFish(tripOf(i), QStringLiteral("Fotó nélkül"), QString());
    }
  }

  void expectStandardLink() {
    storage::Table &fish = *dm->tbl_F_Halak;
    EXPECT_EQ(fish.masterSource(), dm->tbl_F);
    EXPECT_EQ(fish.masterFields().toUpper(), "DATTOLIG");
    EXPECT_FALSE(fish.filtered());
    EXPECT_EQ(fish.filter(), "");
  }

  QString enabledButtons() {
    QString s;
    for (QToolButton *b :
         {Form65->SpeedButton1, Form65->SpeedButton2, Form65->SpeedButton3, Form65->SpeedButton4})
      s += b->isEnabled() ? '1' : '0';
    return s;
  }
};

// A step: the button clicked (F, P, N, L; ' ' for the first showing), the range then on show
// and which of first, previous, next and last are enabled.
struct Step {
  char button;
  const char *range;
  const char *enabled;
};
struct PagingCase {
  int photos;
  std::vector<Step> steps;
};

TEST_F(PhotoGallery, RangesAndStepButtonsForEveryListLength) {
  const PagingCase cases[] = {
      {0, {{' ', "0 - 0", "0000"}}},
      {3, {{' ', "1 - 3", "0000"}}},
      {5, {{' ', "1 - 4", "0011"}, {'N', "2 - 5", "1100"}, {'P', "1 - 4", "0011"}, {'L', "2 - 5", "1100"}}},
      {10,
       {{' ', "1 - 4", "0011"},
        {'N', "5 - 8", "1111"},
        {'N', "7 - 10", "1100"},
        {'P', "3 - 6", "1111"},
        {'P', "1 - 4", "0011"}}},
      {12, {{' ', "1 - 4", "0011"}, {'N', "5 - 8", "1111"}, {'N', "9 - 12", "1100"}, {'P', "5 - 8", "1111"}}},
      {13,
       {{' ', "1 - 4", "0011"},
        {'N', "5 - 8", "1111"},
        {'N', "9 - 12", "1111"},
        {'P', "5 - 8", "1111"},
        {'N', "9 - 12", "1111"},
        {'N', "10 - 13", "1100"},
        {'F', "1 - 4", "0011"},
        {'L', "10 - 13", "1100"}}},
  };
  for (const PagingCase &c : cases) {
    SCOPED_TRACE(c.photos);
    dm->tbl_F_Halak->emptyTable();
    dm->tbl_F->emptyTable();
    dm->tbl_F->refresh();
    addPhotos(c.photos);
    dm->tbl_F->first();
    whileShowing(Form65, [&] {
      EXPECT_EQ(Form65->Label22->text(), QString::number(c.photos));
      for (const Step &s : c.steps) {
        switch (s.button) {
          case 'F':
            QTest::mouseClick(Form65->SpeedButton1, Qt::LeftButton);
            break;
          case 'P':
            QTest::mouseClick(Form65->SpeedButton2, Qt::LeftButton);
            break;
          case 'N':
            QTest::mouseClick(Form65->SpeedButton3, Qt::LeftButton);
            break;
          case 'L':
            QTest::mouseClick(Form65->SpeedButton4, Qt::LeftButton);
            break;
          default:
            break;
        }
        SCOPED_TRACE(s.range);
        EXPECT_EQ(Form65->Label24->text(), s.range);
        EXPECT_EQ(enabledButtons(), s.enabled);
        // Each slot shows the fish at its place of the list, with its trip.
        const int first = Form65->pager().pageFirst();
        for (int k = 0; k < 4; ++k) {
          const int pos = Form65->pager().slotPosition(k);
          if (pos == 0) {
            EXPECT_EQ(Form65->NameLabel[k]->text(), "-");
            EXPECT_EQ(Form65->TripLabel[k]->text(), "-");
            EXPECT_TRUE(Form65->Image[k]->picture().isNull());
            EXPECT_EQ(Form65->slotPhotoPath(k), "");
            continue;
          }
          EXPECT_EQ(pos, first + k);
          EXPECT_EQ(Form65->NameLabel[k]->text(), QStringLiteral("Hal%1").arg(pos));
          EXPECT_EQ(Form65->TripLabel[k]->text(), tripOf(pos));
          EXPECT_EQ(Form65->WeightLabel[k]->text(), "1,5");
          EXPECT_EQ(Form65->CountLabel[k]->text(), "1");
          EXPECT_FALSE(Form65->Image[k]->picture().isNull());
        }
        // The list rests on the last row on show.
        if (c.photos > 0) EXPECT_EQ(dm->tbl_F_Halak->recNo(), Form65->pager().pageLast());
      }
    });
    expectStandardLink();
    // The fish rows follow the current trip again.
    EXPECT_EQ(dm->tbl_F_Halak->recordCount(), c.photos > 0 ? 2 : 0);
  }
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(PhotoGallery, TheFishRowsGetTheirLinkAndFilterBackAlsoAfterAnUnreadableThumbnail) {
  addPhotos(2);
  // A thumbnail that no loader reads: the page step ends with an error.
  QFile bad(folder.file("Fotok/1002.bmp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("not a picture");
  bad.close();
  // A filter someone else had set stays as it was.
  dm->tbl_F_Halak->setFilter(QStringLiteral("HAL <> 'x'"));
  dm->tbl_F_Halak->setFiltered(true);
  std::vector<QString> errors;
  forms::ScopedApplicationErrorHandler handler(
      [&](QObject *, const std::exception &e) { errors.push_back(QString::fromUtf8(e.what())); });

  whileShowing(Form65, [&] {
    EXPECT_EQ(Form65->Label22->text(), "2");
    EXPECT_EQ(dm->tbl_F_Halak->masterSource(), nullptr);
  });
  EXPECT_EQ(errors.size(), 1u);
  storage::Table &fish = *dm->tbl_F_Halak;
  EXPECT_EQ(fish.masterSource(), dm->tbl_F);
  EXPECT_EQ(fish.masterFields().toUpper(), "DATTOLIG");
  EXPECT_TRUE(fish.filtered());
  EXPECT_EQ(fish.filter(), "HAL <> 'x'");
}

// The thumbnails are read by the program's one picture reader: one cut short is refused
// and reported, never shown half grey.
TEST_F(PhotoGallery, AThumbnailCutShortIsNotShownHalfGrey) {
  addPhotos(2);
  QFile thumb(folder.file("Fotok/1001.bmp"));
  ASSERT_TRUE(thumb.open(QIODevice::ReadWrite));
  const QByteArray whole = thumb.readAll();
  ASSERT_TRUE(thumb.resize(whole.size() / 2));
  thumb.close();
  std::vector<QString> errors;
  forms::ScopedApplicationErrorHandler handler(
      [&](QObject *, const std::exception &e) { errors.push_back(QString::fromUtf8(e.what())); });

  whileShowing(Form65, [&] {
    EXPECT_TRUE(Form65->Image[0]->picture().isNull());
    EXPECT_EQ(Form65->NameLabel[0]->text(), "Hal1");
  });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2")
                           .arg(folder.file("Fotok/1001.bmp"), photos::kPictureDamaged));
}

// A thumbnail cut in half on the second page: its place stays empty as a missing one's does,
// the rest of every page shows with its range, paging reaches every other photo to the end
// of the list and back, and the damage is reported once.
TEST_F(PhotoGallery, ACutShortThumbnailLeavesItsPlaceEmptyAndPagingGoesOn) {
  addPhotos(10);
  QFile thumb(folder.file("Fotok/1006.bmp"));
  ASSERT_TRUE(thumb.open(QIODevice::ReadWrite));
  ASSERT_TRUE(thumb.resize(thumb.size() / 2));
  thumb.close();
  std::vector<QString> errors;
  forms::ScopedApplicationErrorHandler handler(
      [&](QObject *, const std::exception &e) { errors.push_back(QString::fromUtf8(e.what())); });

  const Step steps[] = {{' ', "1 - 4", "0011"}, {'N', "5 - 8", "1111"},  {'N', "7 - 10", "1100"},
                        {'P', "3 - 6", "1111"}, {'L', "7 - 10", "1100"}, {'F', "1 - 4", "0011"}};
  whileShowing(Form65, [&] {
    for (const Step &s : steps) {
      const std::map<char, QToolButton *> buttons = {{'F', Form65->SpeedButton1},
                                                     {'P', Form65->SpeedButton2},
                                                     {'N', Form65->SpeedButton3},
                                                     {'L', Form65->SpeedButton4}};
      if (buttons.count(s.button)) QTest::mouseClick(buttons.at(s.button), Qt::LeftButton);
      SCOPED_TRACE(s.range);
      EXPECT_EQ(Form65->Label24->text(), s.range);
      EXPECT_EQ(enabledButtons(), s.enabled);
      for (int k = 0; k < 4; ++k) {
        const int pos = Form65->pager().pageFirst() + k;
        EXPECT_EQ(Form65->NameLabel[k]->text(), QStringLiteral("Hal%1").arg(pos));
        EXPECT_EQ(Form65->TripLabel[k]->text(), tripOf(pos));
        EXPECT_EQ(Form65->slotPhotoPath(k), folder.file(QStringLiteral("Fotok/%1.bmp").arg(1000 + pos)));
        const QImage picture = Form65->Image[k]->picture();
        if (pos == 6) {
          EXPECT_TRUE(picture.isNull());
        } else {
          ASSERT_FALSE(picture.isNull());
          EXPECT_EQ(QColor(picture.pixel(0, 0)).red(), pos * 10);
        }
      }
      EXPECT_EQ(dm->tbl_F_Halak->recNo(), Form65->pager().pageLast());
    }
  });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2")
                           .arg(folder.file("Fotok/1006.bmp"), photos::kPictureDamaged));
  EXPECT_EQ(messages.count(), 0u);
  expectStandardLink();
}

TEST_F(PhotoGallery, ASlotOpensItsPhotoAndItsTripInTheCatchBrowse) {
  addPhotos(5);
  shell::RecordingLauncher launcher;
  shell::ScopedLauncher scopedLauncher{launcher};
  dm->tbl_F->first();

  whileShowing(Form65, [&] {
    // The photo of slot 2.
    QTest::mouseClick(Form65->Image[1], Qt::LeftButton);
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened.front(), QFileInfo(folder.file("Fotok/1002.bmp")).canonicalFilePath());

    // The trip of slot 3, shown with its own fish; the gallery's list is back afterwards.
    bool shown = false;
    QTimer::singleShot(0, Form64, [&] {
      shown = true;
      EXPECT_EQ(current(*dm->tbl_F), tripOf(3));
      EXPECT_EQ(dm->tbl_F_Halak->masterSource(), dm->tbl_F);
      EXPECT_EQ(dm->tbl_F_Halak->recordCount(), 2);
      Form64->close();
    });
    Form65->Horgszatadatai[2]->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(dm->tbl_F_Halak->masterSource(), nullptr);
    EXPECT_EQ(dm->tbl_F_Halak->recordCount(), 5);
    EXPECT_EQ(dm->tbl_F_Halak->recNo(), 4);
    EXPECT_EQ(Form65->Label24->text(), "1 - 4");
    EXPECT_EQ(messages.count(), 0u);

    // A trip that the catch filter hides is not found.
    dm->tbl_F->setFilter(QStringLiteral("DAT = '2024.05.01'"));
    dm->tbl_F->setFiltered(true);
    Form65->Horgszatadatai[1]->trigger();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Nem találhatók a horgászat adatai !!!");
    EXPECT_EQ(messages.last().caption, "Figyelem:");

    // A photo file moved away.
    ASSERT_TRUE(QFile::remove(folder.file("Fotok/1001.bmp")));
    QTest::mouseClick(Form65->Image[0], Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "A fotó fájl nem található !!!");
    EXPECT_EQ(launcher.opened.size(), 1u);
  });
  expectStandardLink();
  dm->tbl_F->setFiltered(false);
}

TEST_F(PhotoGallery, AnEmptySlotHasNoPhotoToOpen) {
  addPhotos(3);
  whileShowing(Form65, [&] {
    QTest::mouseClick(Form65->Image[3], Qt::LeftButton);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "A fotó nem jeleníthető meg (nincs fotó) !!!");
    EXPECT_EQ(messages.last().caption, "Figyelem:");
    EXPECT_EQ(Form65->WeightLabel[3]->text(), "-");
  });
}

}  // namespace

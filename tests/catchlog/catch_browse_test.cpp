#include "catch_windows_fixture.h"

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/report/preview.h"
#include "platform/shell/seams.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

class CatchBrowse : public CatchWindows {
 protected:
  const QString k1 = key("2024.05.01");
  const QString k2 = key("2024.05.02");
  const QString k3 = key("2024.05.03");

  // The colour on show, rounded to the nearest of the test colours (JPEG is lossy).
  static QColor shown(forms::ImageView *image) {
    if (image->picture().isNull()) return QColor();
    const QColor c = image->picture().pixelColor(0, 0);
    for (Qt::GlobalColor g : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
      const QColor t(g);
      if (qAbs(c.red() - t.red()) + qAbs(c.green() - t.green()) + qAbs(c.blue() - t.blue()) < 24) return t;
    }
    return c;
  }
};

TEST_F(CatchBrowse, ThumbnailFollowsTheFishRowsOnlyWhileACatchWindowShows) {
  addTrip(k1);
  writePicture("Fotok/1.bmp", Qt::red, "BMP");
  writePicture("Fotok/2.jpg", Qt::blue, "JPG");
  writePicture("Fotok/3.tif", Qt::green, "TIF");
  writePicture("Fotok/5.bmp", Qt::yellow, "BMP");
  addFish(k1, "A", "1.bmp");
  addFish(k1, "B", "2.jpg");
  addFish(k1, "C", "3.tif");
  addFish(k1, "D", "");       // no photo
  addFish(k1, "E", "4.bmp");  // thumbnail missing from Fotok
  addFish(k1, "F", "5.bmp");
  dm->tbl_F->first();
  storage::Table &fish = *dm->tbl_F_Halak;

  // Neither window shows: moving the fish rows changes no picture.
  fish.first();
  fish.next();
  EXPECT_TRUE(Form64->Image1->picture().isNull());
  EXPECT_TRUE(Form36->Image1->picture().isNull());

  fish.first();
  whileShowing(Form64, [&] {
    EXPECT_EQ(shown(Form64->Image1), QColor(Qt::red));  // the showing itself reads it
    fish.next();
    EXPECT_EQ(shown(Form64->Image1), QColor(Qt::blue));
    fish.next();
    EXPECT_EQ(shown(Form64->Image1), QColor(Qt::green));  // read by the TIFF reader
    fish.next();
    EXPECT_TRUE(Form64->Image1->picture().isNull());  // no photo: cleared
    fish.last();
    EXPECT_EQ(shown(Form64->Image1), QColor(Qt::yellow));
    fish.prior();
    EXPECT_TRUE(Form64->Image1->picture().isNull());  // missing file: cleared, not the previous fish
    EXPECT_TRUE(Form36->Image1->picture().isNull());  // the hidden delete window is left alone
  });

  // Only the delete window shows now: the browse window keeps its last picture.
  fish.first();
  whileShowing(Form36, [&] {
    EXPECT_EQ(shown(Form36->Image1), QColor(Qt::red));
    fish.next();
    EXPECT_EQ(shown(Form36->Image1), QColor(Qt::blue));
  });
  EXPECT_TRUE(Form64->Image1->picture().isNull());
}

TEST_F(CatchBrowse, ATripWithoutFishShowsAnEmptyThumbnailRightAfterShowing) {
  addTrip(k1);
  addTrip(k2);
  writePicture("Fotok/7.bmp", Qt::red, "BMP");
  addFish(k1, "A", "7.bmp");
  dm->tbl_F->first();
  whileShowing(Form64, [&] { EXPECT_EQ(shown(Form64->Image1), QColor(Qt::red)); });
  dm->tbl_F->last();
  whileShowing(Form64, [&] {
    EXPECT_TRUE(Form64->Image1->picture().isNull());
    // The navigator walks the trips; the thumbnail follows through the fish rows.
    QTest::mouseClick(Form64->DBNavigator1->button(dbctrls::NavButton::First), Qt::LeftButton);
    EXPECT_EQ(current(*dm->tbl_F), k1);
    EXPECT_EQ(shown(Form64->Image1), QColor(Qt::red));
  });
}

TEST_F(CatchBrowse, AnUnreadableThumbnailClearsThePictureAndReachesTheErrorHandler) {
  addTrip(k1);
  writePicture("Fotok/1.bmp", Qt::red, "BMP");
  QFile bad(folder.file("Fotok/2.jpg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();
  addFish(k1, "A", "1.bmp");
  addFish(k1, "B", "2.jpg");
  dm->tbl_F->first();
  std::vector<QObject *> senders;
  const forms::ScopedApplicationErrorHandler handler(
      [&](QObject *sender, const std::exception &) { senders.push_back(sender); });
  whileShowing(Form64, [&] {
    dm->tbl_F_Halak->next();
    EXPECT_TRUE(Form64->Image1->picture().isNull());
    EXPECT_EQ(current(*dm->tbl_F_Halak, "HAL"), "B");  // the move itself went through
  });
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], Form64->Image1);
}

// One-trip printing: template by page, the title during the preview, and the table's filter,
// switch and position as they were afterwards, also when the preview fails.
TEST_F(CatchBrowse, PrintingOneTripLeavesFilterSwitchAndPositionAsTheyWere) {
  for (const QString &k : {k1, k2, k3}) addTrip(k, "Hely " + k.left(10));
  const QString quoted = key("2024.05.04", "06:00", "07'00");
  addTrip(quoted, "Hely");

  struct Case {
    const char *name;
    QString filter;
    bool filtered;
    int page;
    const char *report;
    QString tripKey;
    bool previewFails;
  };
  const Case cases[] = {
      {"filtered, page 3", "DAT >= '2024.05.02'", true, 3, "QuickReport75", k3, false},
      {"no filter, page 0", "", false, 0, "QuickReport72", k2, false},
      {"filter text not switched on, page 1", "DAT = '2024.05.01'", false, 1, "QuickReport73", k2, false},
      {"quote in the key, page 2", "", false, 2, "QuickReport74", quoted, false},
      {"preview fails", "DAT >= '2024.05.02'", true, 3, "QuickReport75", k2, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    storage::Table &f = *dm->tbl_F;
    f.setFiltered(false);
    f.setFilter(c.filter);
    f.setFiltered(c.filtered);
    ASSERT_TRUE(f.findKey(c.tripKey));

    struct Previewer : report::Previewer {
      bool fail = false;
      std::vector<QStringList> pages;
      QString report;
      QString title;
      int rows = -1;
      void preview(report::ReportTemplate &r, const QDateTime &at) override {
        report = r.objectName();
        title = r.title();
        rows = r.dataSet()->recordCount();
        for (const auto &page : r.layout(at)) pages.push_back(page.texts());
        if (fail) throw std::runtime_error("nyomtató hiba");
      }
    } previewer;
    previewer.fail = c.previewFails;
    const report::ScopedPreviewer scoped(previewer);
    std::vector<std::string> errors;
    const forms::ScopedApplicationErrorHandler handler(
        [&](QObject *, const std::exception &e) { errors.push_back(e.what()); });

    QString countBefore;
    whileShowing(Form64, [&] {
      countBefore = Form64->Label2->text();
      Form64->PageControl1->setCurrentIndex(c.page);
      QTest::mouseClick(Form64->SpeedButton1, Qt::LeftButton);
      EXPECT_EQ(Form64->Label2->text(), countBefore);
    });

    EXPECT_EQ(previewer.report, c.report);
    EXPECT_EQ(previewer.title, "Tárolt Fogás Eredmény (horgászat) Adatok");  // the preview window's title
    EXPECT_EQ(previewer.rows, 1);
    ASSERT_FALSE(previewer.pages.empty());
    EXPECT_TRUE(previewer.pages[0].contains("Tárolt Fogás Eredmény (horgászat) Adatok"));
    EXPECT_TRUE(previewer.pages[0].contains(c.tripKey.left(10)));
    EXPECT_EQ(errors.size(), c.previewFails ? 1u : 0u);
    EXPECT_EQ(f.filter(), c.filter);
    EXPECT_EQ(f.filtered(), c.filtered);
    EXPECT_EQ(current(f), c.tripKey);
    EXPECT_EQ(QuickReport75->QRLabel1().text, TCatchReport::kDefaultTitle);
    EXPECT_EQ(QuickReport72->QRLabel1().text, TCatchReport::kDefaultTitle);
  }
}

TEST_F(CatchBrowse, OpenPhotoFileHandsOverOnlyExistingPictureFiles) {
  const QString picture = writePicture("kep.JPG", Qt::red, "JPG");
  QFile script(folder.file("indit.sh"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\n");
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  QDir(folder.path()).mkpath("mappa.jpg");
  QFile::link("/bin/sh", folder.file("hamis.jpg"));
  QFile::link(picture, folder.file("link.bmp"));
  // Pictures of other kinds and names, judged by what they hold.
  const QString png = writePicture("hal.png", Qt::green, "PNG");
  const QString webp = writePicture("hal.webp", Qt::blue, "WEBP");
  const QString unnamed = writePicture("hal_fotoja", Qt::yellow, "JPG");
  QFile::copy(folder.file("indit.sh"), folder.file("nem_kep.png"));  // a script named like a picture

  const struct {
    QString path;
    bool opened;
  } cases[] = {
      {picture, true},
      {folder.file("link.bmp"), true},  // a link to a picture
      {"", false},
      {folder.file("nincs.jpg"), false},  // missing
      {folder.file("indit.sh"), false},   // a program
      {folder.file("mappa.jpg"), false},  // a folder
      {folder.file("hamis.jpg"), false},  // a link named like a picture leading to a program
      {png, true},
      {webp, true},
      {unnamed, true},  // no extension, a JPEG inside
      {folder.file("nem_kep.png"), false},
      {"/bin/sh", false},
      {"https://example.com/kep.jpg", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(catchlog::isOpenablePhotoFile(c.path), c.opened) << c.path.toStdString();

  // Clicking the thumbnail hands the current fish's file to the desktop, or nothing at all.
  addTrip(k1);
  addFish(k1, "A", "", picture);
  addFish(k1, "B", "", folder.file("indit.sh"));
  addFish(k1, "C", "", "");
  dm->tbl_F->first();
  shell::RecordingLauncher launcher;
  const shell::ScopedLauncher scoped(launcher);
  whileShowing(Form64, [&] {
    Form64->PageControl1->setCurrentIndex(3);
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(Form64->Image1, Qt::LeftButton);
      dm->tbl_F_Halak->next();
    }
  });
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(launcher.opened[0], QFileInfo(picture).canonicalFilePath());
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(CatchBrowse, ShowingStartsOnTheFirstPageWithTheCountAndThePlaceOfTheTrip) {
  addPlace("Balaton", "Balaton");
  addPlace("Holt-Tisza", "Tisza");
  addTrip(k1, "Holt-Tisza");
  addTrip(k2, "Balaton");
  addTrip(k3, "Átnevezett hely");
  dm->tbl_T_Horgaszhely->first();
  dm->tbl_F->first();
  Form64->PageControl1->setCurrentIndex(2);
  whileShowing(Form64, [&] {
    EXPECT_EQ(Form64->PageControl1->currentIndex(), 0);
    EXPECT_EQ(Form64->Label2->text(), "3");
    EXPECT_EQ(Form64->PageControl1->DBText1->text(), "Tisza");
    EXPECT_EQ(Form64->PageControl1->DBEdit1->text(), "2024.05.01");
    EXPECT_TRUE(Form64->PageControl1->DBEdit1->isReadOnly());
    QTest::mouseClick(Form64->DBNavigator1->button(dbctrls::NavButton::Next), Qt::LeftButton);
    EXPECT_EQ(Form64->PageControl1->DBText1->text(), "Balaton");
    // A place that no longer exists leaves the texts as they were.
    QTest::mouseClick(Form64->DBNavigator1->button(dbctrls::NavButton::Next), Qt::LeftButton);
    EXPECT_EQ(Form64->PageControl1->DBText1->text(), "Balaton");
    // Read-only: a click on the check box or typing changes no field.
    const bool ell = dm->tbl_F->fieldByName("ELL").asBoolean();
    QTest::mouseClick(Form64->PageControl1->DBCheckBox1, Qt::LeftButton);
    QTest::keyClicks(Form64->PageControl1->DBEdit4, "zivatar");
    EXPECT_EQ(dm->tbl_F->state(), storage::DataSetState::Browse);
    EXPECT_EQ(dm->tbl_F->fieldByName("ELL").asBoolean(), ell);
    EXPECT_EQ(dm->tbl_F->fieldByName("IDOJAR").asString(), "");
    EXPECT_TRUE(Form64->SpeedButton1->isEnabled());
    // Without the filter windows (this test creates none) their buttons stay off.
    EXPECT_FALSE(Form64->SpeedButton2->isEnabled());
    EXPECT_FALSE(Form64->SpeedButton3->isEnabled());
  });
  EXPECT_FALSE(Form64->isVisible());
}

TEST_F(CatchBrowse, GridDoubleClickOpensTheMasterBrowseWindowOrSaysItIsNotFound) {
  // Stands in for the fish browse window, which a later part of the program brings.
  forms::TFormBase fishBrowse;
  fishBrowse.setObjectName("Form58");
  int opened = 0;
  QString openedOn;
  QObject::connect(&fishBrowse, &QDialog::finished, [&] { ++opened; });

  storage::Table &hal = *dm->tbl_T_Hal;
  for (const char *name : {"Csuka", "Ponty"}) {
    hal.insert();
    hal.fieldByName("NEV").setAsString(name);
    hal.post();
  }
  hal.first();
  addTrip(k1);
  addFish(k1, "Ponty", "");
  addFish(k1, "Régi név", "");
  addTrip(k2);
  dm->tbl_F->first();

  whileShowing(Form64, [&] {
    Form64->PageControl1->setCurrentIndex(3);
    QTimer::singleShot(0, &fishBrowse, [&] {
      openedOn = hal.fieldByName("NEV").asString();
      fishBrowse.close();
    });
    Form64->DBGridDblClick(5);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedOn, "Ponty");

    dm->tbl_F_Halak->next();
    Form64->DBGridDblClick(5);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Nem találhatók a hal adatai !!!");
    EXPECT_EQ(messages.last().caption, "Hal adatok keresése:");

    // A trip without fish searches for an empty name.
    dm->tbl_F->next();
    Form64->DBGridDblClick(5);
    EXPECT_EQ(messages.count(), 2u);
    // The browse windows of methods and the others do not exist yet: nothing happens.
    Form64->DBGridDblClick(1);
    EXPECT_EQ(messages.count(), 2u);
  });
  EXPECT_EQ(opened, 1);
}

}  // namespace

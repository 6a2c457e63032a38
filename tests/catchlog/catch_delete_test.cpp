/*
 * Tests the trip-delete window Form36 on the shared CatchWindows fixture. Each test seeds trips,
 * their detail rows and photo files through fixture helpers, and opens the window with
 * whileShowing. It queues a yes or no answer in the scripted messages and then clicks the delete
 * button. It then checks the rows left in each stored table, the files left on disk, the count
 * label and which trip the table cursor rests on. An answer has to be queued before each click,
 * because the click's question takes its answer from that queue.
 */
#include "catch_windows_fixture.h"

#include "platform/dbctrls/db_controls.h"
#include "platform/forms/app_errors.h"
#include "platform/storage/storage_error.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class CatchDelete : public CatchWindows {
 protected:
  // Every click that finds a trip to delete asks a question, so each call needs an answer queued
  // first.
  void clickDelete() { QTest::mouseClick(Form36->BitBtn2, Qt::LeftButton); }
  // Counts how many of the four place texts are enabled. They are expected to switch together, so
  // a count of 1 to 3 fails the check. Only a count of 4 returns true; for example, 2 enabled
  // fails and returns false.
  bool placeTextsEnabled() {
    const dbctrls::DbText *texts[] = {Form36->PageControl1->DBText1, Form36->PageControl1->DBText2,
                                      Form36->PageControl1->DBText3, Form36->PageControl1->DBText4};
    int enabled = 0;
    for (const auto *t : texts) enabled += t->isEnabled() ? 1 : 0;
    EXPECT_TRUE(enabled == 0 || enabled == 4);
    return enabled == 4;
  }

  // The three trips sort by date in this order. The neighbour and filter checks below depend on
  // that order.
  const QString k1 = key("2024.05.01");
  const QString k2 = key("2024.05.02");
  const QString k3 = key("2024.05.03");
};

// Deletes the middle trip, then the last one, then the only one left, and finally presses delete
// with nothing stored.
TEST_F(CatchDelete, MiddleLastAndOnlyTripLeaveTheCursorOnTheNeighbourAndFinallyAnEmptyGreyedView) {
  addPlace("Holt-Tisza", "Tisza");
  for (const QString &k : {k1, k2, k3}) {
    addTrip(k, "Holt-Tisza");
    addAllDetails(k);
  }
  // The middle trip is made current before the window shows, so the first delete has a neighbour
  // on both sides.
  dm->tbl_F->findKey(k2);
  whileShowing(Form36, [&] {
    EXPECT_EQ(Form36->Label2->text(), "3");
    EXPECT_TRUE(placeTextsEnabled());
    EXPECT_EQ(Form36->PageControl1->DBText1->text(), "Tisza");

    // The middle trip: the next one becomes current, with its own details.
    messages.answerYes();
    // Deleting k2 moves the cursor forward to k3, not back to k1.
    clickDelete();
    EXPECT_EQ(current(*dm->tbl_F), k3);
    EXPECT_EQ(Form36->Label2->text(), "2");
    // The method detail cursor follows the new current trip: it shows k3's rows.
    EXPECT_EQ(current(*dm->tbl_F_Hmodsz), k3);
    EXPECT_EQ(storedRows("Fogas", k2), 0);
    // addAllDetails leaves one row per detail table for each trip. Only k2's rows go; its
    // neighbours keep theirs.
    for (const char *t :
         {"Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag", "Fogas_csali", "Fogas_halak", "Fogas_halak_ossz"}) {
      EXPECT_EQ(storedRows(t, k2), 0) << t;
      EXPECT_EQ(storedRows(t, k1), 1) << t;
      EXPECT_EQ(storedRows(t, k3), 1) << t;
    }

    // The last trip: the new last one becomes current.
    messages.answerYes();
    // k3 was now the last trip, so the cursor falls back to k1.
    clickDelete();
    EXPECT_EQ(current(*dm->tbl_F), k1);
    EXPECT_EQ(Form36->Label2->text(), "1");
    EXPECT_TRUE(placeTextsEnabled());

    // The only trip: nothing is left, the place texts grey out.
    messages.answerYes();
    // Deleting the only remaining trip empties every table.
    clickDelete();
    EXPECT_EQ(dm->tbl_F->recordCount(), 0);
    EXPECT_EQ(Form36->Label2->text(), "0");
    EXPECT_FALSE(placeTextsEnabled());
    // storedRows without a key counts all rows, so zero here means no detail row of any trip
    // survived.
    for (const char *t : {"Fogas", "Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag", "Fogas_csali",
                          "Fogas_halak", "Fogas_halak_ossz"})
      EXPECT_EQ(storedRows(t), 0) << t;

    // Nothing more to delete: a notice, no question.
    messages.clear();
    // The count of 1 right after clear() shows that only the Ok notice appeared, with no Yes/No
    // question before it.
    clickDelete();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().kind, forms::MessageKind::Ok);
    EXPECT_EQ(messages.last().text, "Nincs törölhető adatrekord !!!");
    EXPECT_EQ(messages.last().caption, "Figyelem:");
  });
  // Three yes answers were queued for three questions, so none may be left unused.
  EXPECT_EQ(messages.unusedAnswers(), 0u);
}

// A "no" answer must leave the trip, all its detail rows and its thumbnail file untouched.
TEST_F(CatchDelete, AnsweringNoChangesNothing) {
  addTrip(k1);
  addAllDetails(k1);
  const QString thumb = writePicture("Fotok/123.bmp", Qt::red, "BMP");
  addFish(k1, "Csuka", "123.bmp");
  dm->tbl_F->first();
  whileShowing(Form36, [&] {
    messages.answerNo();
    clickDelete();
  });
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, "Biztosan törli a horgászat adatait ?");
  EXPECT_EQ(messages.last().caption, "Figyelem:");
  EXPECT_EQ(storedRows("Fogas"), 1);
  // Two fish rows: one from addAllDetails and one from addFish.
  EXPECT_EQ(storedRows("Fogas_halak"), 2);
  EXPECT_EQ(storedRows("Fogas_halak_ossz"), 1);
  EXPECT_TRUE(QFile::exists(thumb));
}

// Only the photo files named by k1's fish rows are removed. k2's files are left in place.
TEST_F(CatchDelete, DeletesThePhotoFilesOfTheTripsFishOnly) {
  addTrip(k1);
  addTrip(k2);
  // Both files; thumbnail gone but slideshow copy there; slideshow copy never made; no photo.
  const QString t1 = writePicture("Fotok/11.bmp", Qt::red, "BMP");
  const QString s1 = writePicture("Fotopcsh/11.jpg", Qt::red, "JPG");
  // Fish 22 has no thumbnail in Fotok, but it does have a slideshow copy. Fish 33 has a thumbnail
  // but no copy.
  const QString s2 = writePicture("Fotopcsh/22.jpg", Qt::green, "JPG");
  const QString t3 = writePicture("Fotok/33.jpg", Qt::blue, "JPG");
  addFish(k1, "Ponty", "11.bmp");
  addFish(k1, "Csuka", "22.bmp");
  addFish(k1, "Süllő", "33.jpg");
  addFish(k1, "Keszeg", "");
  // Another trip's photo stays.
  const QString other = writePicture("Fotok/44.bmp", Qt::white, "BMP");
  // The same fish name under k2 with its own thumbnail shows that deletion goes by trip, not by
  // fish name.
  addFish(k2, "Ponty", "44.bmp");

  dm->tbl_F->findKey(k1);
  whileShowing(Form36, [&] {
    messages.answerYes();
    clickDelete();
  });
  // s2 is deleted even though Fotok/22.bmp never existed. The slideshow copy is found from the
  // thumbnail name's stem with ".jpg".
  for (const QString &gone : {t1, s1, s2, t3}) EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_EQ(storedRows("Fogas_halak", k1), 0);
  EXPECT_EQ(storedRows("Fogas_halak", k2), 1);
}

// The trip row's own delete throws after its details were already deleted. Afterwards everything
// must be back as it was.
TEST_F(CatchDelete, AFailingDeleteKeepsEveryRowAndPhotoFile) {
  addTrip(k1);
  addAllDetails(k1);
  const QString thumb = writePicture("Fotok/55.bmp", Qt::red, "BMP");
  addFish(k1, "Csuka", "55.bmp");
  dm->tbl_F->first();
  // The trip row itself refuses to go, after its details went.
  dm->tbl_F->setBeforeDelete(
      [](storage::Table &) -> bool { throw storage::StorageError("a lemez megtelt"); });
  // Collects what reaches the application error handler, so the test can check the failure
  // surfaced exactly once.
  std::vector<std::string> errors;
  const forms::ScopedApplicationErrorHandler handler(
      [&](QObject *, const std::exception &e) { errors.push_back(e.what()); });
  whileShowing(Form36, [&] {
    messages.answerYes();
    clickDelete();
    // The count stays at 1, so the window did not count the failed trip as gone.
    EXPECT_EQ(Form36->Label2->text(), "1");
  });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "a lemez megtelt");
  // The detail rows deleted before the trip row refused are back too, so the delete takes effect
  // all together or not at all.
  for (const char *t :
       {"Fogas", "Fogas_hmodsz", "Fogas_felsz", "Fogas_eanyag", "Fogas_csali", "Fogas_halak_ossz"})
    EXPECT_EQ(storedRows(t, k1), 1) << t;
  EXPECT_EQ(storedRows("Fogas_halak", k1), 2);
  // The thumbnail still exists, so no photo file was removed for a delete that failed.
  EXPECT_TRUE(QFile::exists(thumb));
  EXPECT_EQ(current(*dm->tbl_F), k1);
}

// With a filter on, the count label and the cursor move work only on the trips the filter lets
// through.
TEST_F(CatchDelete, WithAFilterOnTheCountShowsTheFilteredTrips) {
  for (const QString &k : {k1, k2, k3}) addTrip(k);
  // The filter compares DAT as text. k2 and k3 pass it; k1 is hidden.
  dm->tbl_F->setFilter("DAT >= '2024.05.02'");
  dm->tbl_F->setFiltered(true);
  dm->tbl_F->findKey(k2);
  whileShowing(Form36, [&] {
    // The label counts filtered rows: 2 of the 3 stored.
    EXPECT_EQ(Form36->Label2->text(), "2");
    messages.answerYes();
    clickDelete();
    EXPECT_EQ(Form36->Label2->text(), "1");
    EXPECT_EQ(current(*dm->tbl_F), k3);
  });
  // Two rows remain stored: k1, hidden by the filter, and k3. The filter does not widen the delete
  // to hidden trips.
  EXPECT_EQ(storedRows("Fogas"), 2);
  EXPECT_TRUE(dm->tbl_F->filtered());
}

}  // namespace

// The scanner window inside the whole program: it is created in its place, the slots of the
// fish windows offer it, and a scan lands in the slot whose menu opened it, also when
// another window with slots is open underneath.
#include "kavrik_fixture.h"

#include "fake_scanner.h"
#include "masterdata/fish_add_form.h"
#include "masterdata/fish_modify_form.h"
#include "masterdata/habitat_add_form.h"
#include "masterdata/habitat_modify_form.h"
#include "masterdata/master_menu_form.h"
#include "masterdata/picture_slot.h"
#include "masterdata/place_add_form.h"
#include "masterdata/place_modify_form.h"
#include "masterdata/scanner_form.h"
#include "platform/dbctrls/db_controls.h"
#include "user_input.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

class ScannerProgram : public KavrikTest {
 protected:
  void SetUp() override {
    KavrikTest::SetUp();
    addRecord(table("T_Hal"), {{"NEV", "Ponty"}});
  }

  // Opens the scanner from the slot's menu, scans a picture of that size, stores it and
  // closes the scanner.
  void scanInto(masterdata::PictureSlot &slot, QSize size) {
    bool stored = false;
    QTimer::singleShot(0, Form900, [&, size] {
      fake->image = QImage(size, QImage::Format_RGB32);
      fake->image.fill(Qt::darkCyan);
      ASSERT_TRUE(QTest::qWaitFor([] { return Form900->BitBtn1->isEnabled(); }, 5000));
      if (Form900->ComboBox5->currentIndex() < 0)
        choose(Form900->ComboBox5, QStringLiteral("Teszt szkenner"));
      click(Form900->BitBtn1);
      ASSERT_TRUE(QTest::qWaitFor([] { return Form900->BitBtn2->isEnabled(); }, 5000));
      click(Form900->BitBtn2);
      stored = true;
      click(Form900->BitBtn4);
    });
    ASSERT_TRUE(slot.scanItem()->isEnabled());
    slot.scanItem()->trigger();
    EXPECT_TRUE(stored);
  }

  scanner::FakeScanner *fake = nullptr;
  scanner::ScopedScannerFactory factory{
      [this](QObject *parent) { return fake = new scanner::FakeScanner(parent); }};
};

TEST_F(ScannerProgram, SlotTwoOfTheFishAddWindowGetsTheScanAndSetsVImagen) {
  ASSERT_NE(Form900, nullptr);
  EXPECT_EQ(app::createdObject(QStringLiteral("Form900")), Form900);
  Form900->v_imagen = 1;
  bool ran = false;
  QTimer::singleShot(0, Form7, [&] {
    scanInto(*Form7->PictureSlot2, QSize(120, 90));
    EXPECT_EQ(Form900->v_imagen, 2);
    EXPECT_EQ(Form7->DBImage2->picture().size(), QSize(120, 90));
    EXPECT_TRUE(Form7->DBImage1->picture().isNull());
    ran = true;
    Form7->close();
  });
  action("Felvtel2")->trigger();
  EXPECT_TRUE(ran);
}

// From the fish add window the master-data menu opens the fish modify window; its scan
// lands there, not in the add window underneath.
TEST_F(ScannerProgram, WithTheAddAndModifyWindowsOpenTheScanLandsWhereItWasStarted) {
  bool ran = false;
  QTimer::singleShot(0, Form7, [&] {
    QTimer::singleShot(0, Form48, [&] {
      QTimer::singleShot(0, Form8, [&] {
        ASSERT_TRUE(Form7->isVisible());
        scanInto(*Form8->PictureSlot1, QSize(64, 48));
        EXPECT_EQ(Form900->v_imagen, 1);
        EXPECT_EQ(Form8->DBImage1->picture().size(), QSize(64, 48));
        EXPECT_TRUE(Form8->DBImage2->picture().isNull());
        EXPECT_EQ(DataModule2->tbl_T_Hal->state(), storage::DataSetState::Edit);
        DataModule2->tbl_T_Hal->post();
        ran = true;
        Form8->close();
      });
      choose(Form48->ComboBox1, QStringLiteral("Hal - Módosítás"));
      click(Form48->BitBtn2);
      if (Form48->isVisible()) Form48->close();
    });
    click(Form7->SpeedButton1);
    EXPECT_TRUE(Form7->DBImage1->picture().isNull());
    EXPECT_TRUE(Form7->DBImage2->picture().isNull());
    Form7->close();
  });
  action("Felvtel2")->trigger();
  EXPECT_TRUE(ran);
  EXPECT_EQ(table("T_Hal").fieldByName("FOTOA").asImage().size(), QSize(64, 48));
  EXPECT_TRUE(table("T_Hal").fieldByName("FOTOB").asImage().isNull());
}

TEST_F(ScannerProgram, SlotTwoOfThePlaceModifyWindowEditsThePlace) {
  addRecord(table("T_Horgaszhely"), {{"NEV", "Holt-Tisza"}});
  bool ran = false;
  QTimer::singleShot(0, Form13, [&] {
    scanInto(*Form13->PictureSlot2, QSize(50, 40));
    EXPECT_EQ(Form900->v_imagen, 2);
    EXPECT_EQ(DataModule2->tbl_T_Horgaszhely->state(), storage::DataSetState::Edit);
    EXPECT_EQ(Form13->DBImage2->picture().size(), QSize(50, 40));
    EXPECT_TRUE(Form13->DBImage1->picture().isNull());
    DataModule2->tbl_T_Horgaszhely->post();
    ran = true;
    Form13->close();
  });
  Form13->showModal();
  EXPECT_TRUE(ran);
  EXPECT_EQ(table("T_Horgaszhely").fieldByName("FOTOB").asImage().size(), QSize(50, 40));
  EXPECT_TRUE(table("T_Horgaszhely").fieldByName("FOTOA").asImage().isNull());
}

// Every window with slots offers the scanner once it exists.
TEST_F(ScannerProgram, EverySlotOffersTheScanner) {
  for (masterdata::PictureSlot *slot :
       {Form3->PictureSlot1.get(), Form4->PictureSlot1.get(), Form7->PictureSlot1.get(),
        Form7->PictureSlot2.get(), Form8->PictureSlot1.get(), Form8->PictureSlot2.get(),
        Form12->PictureSlot1.get(), Form12->PictureSlot2.get(), Form13->PictureSlot1.get(),
        Form13->PictureSlot2.get()}) {
    EXPECT_TRUE(slot->scanItem()->isEnabled());
    EXPECT_EQ(slot->scanItem()->text(), QStringLiteral("Beolvasás szkennerről"));
  }
}

}  // namespace

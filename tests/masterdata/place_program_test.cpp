// The fishing-place windows inside the whole program: their commands, the empty-table guard,
// and no web engine until a map is asked for.
#include "kavrik_fixture.h"
#include "own_pages_program.h"

#include "fixed_online_probe.h"
#include "masterdata/map_area.h"
#include "masterdata/place_add_form.h"
#include "masterdata/place_delete_form.h"
#include "masterdata/place_modify_form.h"
#include "platform/web/web_browser.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Fixture for the whole program with a fixed online probe that reports false, so every window here
// sees no internet connection.
class PlaceProgram : public OwnPagesProgram {
 protected:
  // Declared before scopedProbe_ because members are built in declaration order, so the scoped
  // holder only ever refers to a probe that already exists, and it is destroyed first.
  shell::FixedOnlineProbe probe_{false};
  shell::ScopedOnlineProbe scopedProbe_{probe_};
};

// The commands are enabled even on an empty table, so the empty-table guard must run when a
// command is triggered; once a row is stored, both windows open and show that row.
TEST_F(PlaceProgram, TheCommandsOpenTheWindowsWithTheirMapAreaAndGuardAnEmptyTable) {
  for (const char *name : {"Felvtel3", "Mdosts3", "rls3"}) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  }
  // Each of the two commands on the empty table must raise exactly one warning, which gives the
  // count of 2 checked next.
  action("Mdosts3")->trigger();
  action("rls3")->trigger();
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_EQ(messages_.last().text, "Üres a horgászhely adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");

  bool added = false;
  // Queued before the trigger so that it runs from the event loop that is active while the window
  // is open; the checks after the trigger rely on this lambda having already run.
  QTimer::singleShot(0, Form12, [&] {
    // Read before anything is typed: the offline probe must already show up in the map area's
    // label when the window appears.
    added = Form12->isVisible() && Form12->MapArea1->Label8->text() == "Internet kapcsolat: NINCS.";
    Form12->Edit1->setText(QStringLiteral("Holt-Tisza"));
    Form12->BitBtn2->click();
    Form12->BitBtn1->click();
  });
  action("Felvtel3")->trigger();
  EXPECT_TRUE(added);
  // The add window must have written exactly one row, which the later windows then find.
  EXPECT_EQ(storedRows("T_Horgaszhely"), 1);

  for (QAction *command : {action("Mdosts3"), action("rls3")}) {
    bool shown = false;
    // Both branches are cast to the common base so that the conditional expression has a single
    // type.
    masterdata::MasterForm *form = command == action("Mdosts3")
                                       ? static_cast<masterdata::MasterForm *>(Form13)
                                       : static_cast<masterdata::MasterForm *>(Form16);
    QTimer::singleShot(0, form, [&] {
      // With one row stored, Label2 must read "1" in both the modify window and the delete window.
      shown = form->isVisible() && form->Label2->text() == "1";
      form->BitBtn1->click();
    });
    command->trigger();
    EXPECT_TRUE(shown) << form->objectName().toStdString();
  }
  // Still two: opening the windows on a non-empty table adds no further warning.
  EXPECT_EQ(messages_.count(), 2u);
  // No window built a web view: nothing asked for a map.
  for (masterdata::MapArea *map : {Form12->MapArea1.get(), Form13->MapArea1.get(), Form16->MapArea1.get()})
    EXPECT_EQ(map->WebBrowser1->view(), nullptr);
}

}  // namespace

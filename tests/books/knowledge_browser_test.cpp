// The knowledge store's browsers inside the whole program: flags on the shipped table, plants
// with rows of the test's own, and the empty shipped plant, bird and snail tables, driven by
// the keyboard, the navigator and the picture popups.
#include "kavrik_fixture.h"
#include "user_input.h"

#include "books/knowledge_browser_forms.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

namespace {

using books::KnowledgeBrowser;
using dbctrls::NavButton;

// Fills a picture of one colour, so a shown picture can be told apart by its top-left pixel. The
// plants' two photos use a landscape 100x60 size and a portrait 60x100 size, so a picture
// rectangle's size alone shows whether a picture keeps its own size or is stretched.
QImage solid(QColor c, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Erases a search field's text with the keyboard.
void eraseField(QLineEdit *e) {
  // Focus first so the key clicks reach the field. End puts the caret after the last character, so
  // each Backspace removes one; an empty field gets no keys.
  e->setFocus();
  QTest::keyClick(e, Qt::Key_End);
  while (!e->text().isEmpty()) QTest::keyClick(e, Qt::Key_Backspace);
}

// Opens the picture's popup menu with a right click and clicks the item.
void chooseFromPopup(QWidget *image, QMenu *menu, QAction *item) {
  // The event carries the centre in the widget's own coordinates and on the screen. It is sent
  // straight to the picture rather than produced by a real right click.
  QContextMenuEvent ev(QContextMenuEvent::Mouse, image->rect().center(),
                       image->mapToGlobal(image->rect().center()));
  QApplication::sendEvent(image, &ev);
  // The menu opens on its own, so the test polls until it is visible; qWaitFor gives up after its
  // default timeout and the assertion then fails.
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
  // Clicks the centre of the item's place inside the menu, as a user would.
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  // Waiting for the menu to close keeps the next popup or check from running while this menu is
  // still up.
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
}

// Reads a field's shown text whether its control is a line edit or a label. Any other kind, or no
// control, records a failure and gives an empty string, so the test goes on to its other checks.
QString shown(KnowledgeBrowser *form, const char *field) {
  QWidget *w = form->fieldControl(QString::fromLatin1(field));
  if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
  if (auto *l = qobject_cast<QLabel *>(w)) return l->text();
  ADD_FAILURE() << "no text control for " << field;
  return {};
}

// Gives each group of tests the window opener and a raw SQL runner on top of the whole-program
// fixture.
class KnowledgeBooks : public KavrikTest {
 protected:
  // Opens the window through its menu command, runs `whileShown` in it, then closes it
  // (by its close box when it has no "Befejezés").
  void open(const char *command, KnowledgeBrowser *form, const std::function<void()> &whileShown) {
    // The menu command is found by its action name; a missing or disabled command stops the test
    // before anything is shown.
    QAction *a = action(command);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << command;
    bool ran = false;
    // The test relies on trigger returning only after the window has closed, so the zero-delay
    // timer queued here is what runs the checks while the window is up. The form is the timer's
    // context, so the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, form, [&] {
      // False here means the command showed nothing; the check after trigger reports it.
      ran = form->isVisible();
      // The keyboard's focus lives in the active window.
      QApplication::setActiveWindow(form);
      EXPECT_TRUE(QTest::qWaitForWindowActive(form));
      whileShown();
      // The flag window has no BitBtn1, so its null pointer falls through to close().
      if (form->isVisible() && form->BitBtn1) QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
      if (form->isVisible()) form->close();
    });
    // Blocks until the window is closed by the queued code above.
    a->trigger();
    EXPECT_TRUE(ran) << command;
    EXPECT_FALSE(form->isVisible());
  }

  // Runs SQL on the data module's own database handle, outside the tables, so a test can change
  // the database under an open window. The SQLite error text, if any, is printed with the failure.
  static void exec(const char *sql) {
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(DataModule2->TdbDatabase1->handle(), sql, nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "");
  }
};

// ---- flags on the shipped table ---------------------------------------------------------

class FlagBook : public KnowledgeBooks {
 protected:
  // Copies the shipped main and log database files, so the flag table holds the full list of
  // countries with their pictures.
  void prepareFolder() override {
    useShippedDatabase({datastore::mainDatabaseFile(), datastore::logDatabaseFile()});
  }
  // Reads the country from the table's current row rather than from the screen, so a test checks
  // that the record itself moved and not only the control.
  static QString storedFlagName() {
    return DataModule2->tbl_Zaszlo->fieldByName(QStringLiteral("ORSZ")).asString();
  }
};

// Typing moves to the first country whose key is at or after the text typed so far.
TEST_F(FlagBook, TypingFindsTheCountryAndItsFlag) {
  open("Eurpaiorszgokzszli1", Form132, [&] {
    EXPECT_EQ(Form132->windowTitle(), "Európai országok zászlói:");
    // No "Befejezés", no Latin name, no count in this window.
    EXPECT_EQ(Form132->BitBtn1.get(), nullptr);
    EXPECT_EQ(Form132->Edit2.get(), nullptr);
    EXPECT_EQ(Form132->Label14.get(), nullptr);
    EXPECT_EQ(Form132->DBImage1->size(), QSize(344, 249));
    EXPECT_EQ(Form132->Edit1->maxLength(), 35);

    EXPECT_EQ(shown(Form132, "ORSZ"), "Albánia");
    EXPECT_FALSE(Form132->DBImage1->picture().isNull());

    typeInto(Form132->Edit1, QStringLiteral("Mag"));
    EXPECT_EQ(shown(Form132, "ORSZ"), "Magyarország");
    EXPECT_EQ(storedFlagName(), "Magyarország");
    // The shown picture must be the one stored in the same row's LOBOGO column.
    const QImage hungarian = DataModule2->tbl_Zaszlo->fieldByName(QStringLiteral("LOBOGO")).asImage();
    ASSERT_FALSE(hungarian.isNull());
    EXPECT_EQ(Form132->DBImage1->picture(), hungarian);

    // An empty search text goes back to the first country in key order.
    eraseField(Form132->Edit1);
    EXPECT_EQ(shown(Form132, "ORSZ"), "Albánia");
    typeInto(Form132->Edit1, QStringLiteral("Ész"));
    EXPECT_EQ(shown(Form132, "ORSZ"), "Észak-Macedónia");

    // Past the last key: the last country.
    eraseField(Form132->Edit1);
    // "Zzz" sorts after every country, so the search stops on the last row. recNo equal to
    // recordCount means the last row, with rows counted from 1.
    typeInto(Form132->Edit1, QStringLiteral("Zzz"));
    storage::Table &flags = *DataModule2->tbl_Zaszlo;
    EXPECT_EQ(flags.recNo(), flags.recordCount());
    EXPECT_GT(flags.recordCount(), 40);
  });
  // Neither typing nor erasing may raise a message box.
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(FlagBook, ThePopupPlacesTheFlag) {
  open("Eurpaiorszgokzszli1", Form132, [&] {
    dbctrls::DbImage *image = Form132->DBImage1;
    const QSize own = image->picture().size();
    // The shipped flag is 320x240 inside the 344x249 control, so centring and top-left placement
    // give different rectangles.
    ASSERT_EQ(own, QSize(320, 240));
    EXPECT_TRUE(Form132->Igaztskzpre1->isChecked());
    EXPECT_FALSE(Form132->Kitlts1->isChecked());
    EXPECT_EQ(Form132->Igaztskzpre1->statusTip(), "Kép igazítása a mező közepére !");
    EXPECT_EQ(Form132->Kitlts1->statusTip(), "Kép kitöltése az egész mezőre !");
    EXPECT_EQ(image->pictureRect().center(), image->rect().center());

    // Clicking the ticked centring item unticks it, and the picture moves to the top left at its
    // own size.
    chooseFromPopup(image, Form132->PopupMenu1, Form132->Igaztskzpre1);
    EXPECT_FALSE(Form132->Igaztskzpre1->isChecked());
    EXPECT_EQ(image->pictureRect(), QRect(QPoint(0, 0), own));

    // Filling stretches the picture over the whole control.
    chooseFromPopup(image, Form132->PopupMenu1, Form132->Kitlts1);
    EXPECT_TRUE(Form132->Kitlts1->isChecked());
    EXPECT_EQ(image->pictureRect(), image->rect());

    // Unticking the fill with centring already off puts the picture back at the top left at its
    // own size.
    chooseFromPopup(image, Form132->PopupMenu1, Form132->Kitlts1);
    EXPECT_EQ(image->pictureRect(), QRect(QPoint(0, 0), own));
  });
  // The ticks last for the run: the next showing keeps the picture at the top left.
  open("Eurpaiorszgokzszli1", Form132, [&] {
    EXPECT_FALSE(Form132->Igaztskzpre1->isChecked());
    EXPECT_EQ(Form132->DBImage1->pictureRect().topLeft(), QPoint(0, 0));
  });
}

// Each showing clears the search text and goes back to the first row, whatever the previous
// showing left.
TEST_F(FlagBook, ShowingEmptiesTheSearchAndStartsAtTheFirstCountry) {
  open("Eurpaiorszgokzszli1", Form132, [&] {
    typeInto(Form132->Edit1, QStringLiteral("Mag"));
    EXPECT_EQ(storedFlagName(), "Magyarország");
  });
  open("Eurpaiorszgokzszli1", Form132, [&] {
    EXPECT_EQ(Form132->Edit1->text(), "");
    EXPECT_EQ(shown(Form132, "ORSZ"), "Albánia");
    // The navigator walks the countries.
    Form132->DBNavigator1->btnClick(NavButton::Next);
    EXPECT_EQ(shown(Form132, "ORSZ"), "Andorra");
    // The insert button is hidden, so the navigator cannot add a row.
    EXPECT_FALSE(Form132->DBNavigator1->button(NavButton::Insert)->isVisible());
  });
}

// ---- plants with rows of the test's own -------------------------------------------------

class PlantBook : public KnowledgeBooks {
 protected:
  // a and b are the colours of the first and second photo of the row.
  struct Plant {
    const char *name;
    const char *latin;
    bool protectedPlant;
    QColor a, b;
  };
  // Hungarian and Latin names in different orders.
  const Plant plants[3] = {{"Tündérrózsa", "Nymphaea alba", true, Qt::red, Qt::green},
                           {"Békaszőlő", "Potamogeton natans", false, Qt::blue, Qt::yellow},
                           {"Nád", "Phragmites australis", false, Qt::cyan, Qt::magenta}};

  // Rows go in through the table after the base SetUp; a fatal failure there leaves nothing to
  // fill. By name the order is Békaszőlő, Nád, Tündérrózsa; by Latin name it is Tündérrózsa
  // (Nymphaea), Nád (Phragmites), Békaszőlő (Potamogeton).
  void SetUp() override {
    KavrikTest::SetUp();
    if (HasFatalFailure()) return;
    storage::Table &t = table("Noveny");
    for (const Plant &p : plants) {
      t.insert();
      t.fieldByName("NEV").setAsString(QString::fromUtf8(p.name));
      t.fieldByName("LNEV").setAsString(QString::fromUtf8(p.latin));
      t.fieldByName("CSALAD").setAsString(QStringLiteral("Család"));
      t.fieldByName("VEDETT").setAsBoolean(p.protectedPlant);
      t.fieldByName("LEIRAS").setAsString(QStringLiteral("Leírás: ") + QString::fromUtf8(p.name));
      t.fieldByName("FOTOA").setAsImage(solid(p.a, QSize(100, 60)));
      t.fieldByName("FOTOB").setAsImage(solid(p.b, QSize(60, 100)));
      t.post();
    }
    // Each post leaves the new row current, so the table is moved back to its first row before the
    // window opens.
    t.first();
  }
};

TEST_F(PlantBook, EachSearchFieldMovesInItsOwnIndexOrder) {
  open("Vzisvzpartinvnyek1", Form141, [&] {
    EXPECT_EQ(Form141->windowTitle(), "Vízi és vízparti növények:");
    // The count label shows the three rows inserted in SetUp.
    EXPECT_EQ(Form141->Label14->text(), "3");

    // "P" in the Latin search orders by Latin name; Nymphaea sorts before P, so the first Latin
    // name at or after it is Phragmites, the row of Nád.
    typeInto(Form141->Edit2, QStringLiteral("P"));
    EXPECT_EQ(shown(Form141, "NEV"), "Nád");
    EXPECT_EQ(shown(Form141, "LNEV"), "Phragmites australis");
    EXPECT_EQ(Form141->DBImage1->picture().pixelColor(0, 0), QColor(Qt::cyan));
    EXPECT_EQ(Form141->DBImage2->picture().pixelColor(0, 0), QColor(Qt::magenta));
    // The navigator follows the Latin names now.
    Form141->DBNavigator1->btnClick(NavButton::Next);
    EXPECT_EQ(shown(Form141, "NEV"), "Békaszőlő");
    // First in Latin order is Nymphaea alba, the protected Tündérrózsa.
    Form141->DBNavigator1->btnClick(NavButton::First);
    EXPECT_EQ(shown(Form141, "NEV"), "Tündérrózsa");
    auto *flag = qobject_cast<QCheckBox *>(Form141->fieldControl(QStringLiteral("VEDETT")));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isChecked());
    auto *memo = qobject_cast<QPlainTextEdit *>(Form141->fieldControl(QStringLiteral("LEIRAS")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "Leírás: Tündérrózsa");

    // Typing a Hungarian name afterwards orders by name again.
    typeInto(Form141->Edit1, QStringLiteral("N"));
    // After Nád in name order comes Tündérrózsa, the last row, so Next is disabled.
    EXPECT_EQ(shown(Form141, "NEV"), "Nád");
    Form141->DBNavigator1->btnClick(NavButton::Next);
    EXPECT_EQ(shown(Form141, "NEV"), "Tündérrózsa");
    EXPECT_FALSE(Form141->DBNavigator1->button(NavButton::Next)->isEnabled());

    // Enter moves on from the name search to the Latin-name search, and on from a field.
    Form141->Edit1->setFocus();
    // Enter moves the focus on as Tab would, from the name search to the Latin search.
    QTest::keyClick(Form141->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Form141->Edit2.get());
    QWidget *name = Form141->fieldControl(QStringLiteral("NEV"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Form141->fieldControl(QStringLiteral("LNEV")));
  });
  // The table keeps the index last set.
  EXPECT_EQ(table("Noveny").indexName(), "NEV");
  // The plant window raises no message box in any of these steps.
  EXPECT_EQ(messages_.count(), 0u);
}

// Each picture has its own popup menu and its own ticks, so fitting one leaves the other as it
// was.
TEST_F(PlantBook, TheTwoPicturesAreFittedIndependently) {
  open("Vzisvzpartinvnyek1", Form141, [&] {
    dbctrls::DbImage *a = Form141->DBImage1;
    dbctrls::DbImage *b = Form141->DBImage2;
    chooseFromPopup(b, Form141->PopupMenu2, Form141->Kitlts2);
    EXPECT_EQ(b->pictureRect(), b->rect());
    // The first photo still stands centred at its own 100x60 size.
    EXPECT_EQ(a->pictureRect().size(), QSize(100, 60));
    EXPECT_EQ(a->pictureRect().center(), a->rect().center());

    chooseFromPopup(a, Form141->PopupMenu1, Form141->Igaztskzpre1);
    EXPECT_EQ(a->pictureRect(), QRect(0, 0, 100, 60));
    EXPECT_EQ(b->pictureRect(), b->rect());
    // Unticking centring on the first picture leaves the second picture's centring ticked.
    EXPECT_TRUE(Form141->Igaztskzpre2->isChecked());
    EXPECT_EQ(Form141->Igaztskzpre2->statusTip(), "Fotó igazítása a mező közepére !");

    // Both at once: a stretched picture fills the control, centred or not.
    chooseFromPopup(b, Form141->PopupMenu2, Form141->Igaztskzpre2);
    // With the fill on, unticking centring changes nothing on the screen.
    EXPECT_EQ(b->pictureRect(), b->rect());
    chooseFromPopup(b, Form141->PopupMenu2, Form141->Kitlts2);
    // Unticking the fill with centring off gives the portrait photo's own 60x100 at the top left.
    EXPECT_EQ(b->pictureRect(), QRect(0, 0, 60, 100));
  });
}

// A failing search query shows one message and leaves the current row where it was.
TEST_F(PlantBook, ADatabaseErrorInTheSearchIsReportedAndKeepsThePlace) {
  open("Vzisvzpartinvnyek1", Form141, [&] {
    typeInto(Form141->Edit1, QStringLiteral("B"));
    ASSERT_EQ(shown(Form141, "NEV"), "Békaszőlő");
    // With the table renamed, the next search's query cannot find it.
    exec("ALTER TABLE Noveny RENAME TO Noveny_elveszett");
    // Typing "é" makes the search text "Bé" and starts the failing search.
    typeInto(Form141->Edit1, QStringLiteral("é"));
    // The table gets its name back before the checks, so reading the current row works again.
    exec("ALTER TABLE Noveny_elveszett RENAME TO Noveny");
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hiba történt !!!");
    EXPECT_EQ(messages_.last().caption, "Növény keresés:");
    EXPECT_EQ(table("Noveny").fieldByName("NEV").asString(), "Békaszőlő");
  });
}

// ---- the empty shipped tables -----------------------------------------------------------

struct EmptyBook {
  // The menu command that opens the window.
  const char *command;
  KnowledgeBrowser *form;
  const char *caption;
  const char *count;  // nullptr: the count place stays empty
};

// Every control stays empty and every action quiet on a table with no rows; the test also checks
// that none of it writes a row.
TEST_F(KnowledgeBooks, EmptyTablesOpenQuietlyAndStayHarmless) {
  // The snail window has no count, so its count label stays empty.
  const EmptyBook books[] = {
      {"Vzisvzpartinvnyek1", Form141, "Vízi és vízparti növények:", "0"},
      {"szsgzlmadarak1", Form142, "Úszó és gázló madarak:", "0"},
      {"Vzicsigkskagylk1", Form143, "Vízi csigák és kagylók:", nullptr},
  };
  for (const EmptyBook &b : books) {
    SCOPED_TRACE(b.command);
    KnowledgeBrowser *form = b.form;
    ASSERT_NE(form, nullptr);
    open(b.command, form, [&] {
      EXPECT_EQ(form->windowTitle(), QString::fromUtf8(b.caption));
      EXPECT_EQ(form->Label14->text(), b.count ? QString::fromLatin1(b.count) : QString());
      // With no rows every moving button of the navigator is disabled.
      for (NavButton n : {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last})
        EXPECT_FALSE(form->DBNavigator1->button(n)->isEnabled());
      // Searches by name and by Latin name on an empty table must not raise a message; the check
      // after each window confirms it.
      typeInto(form->Edit1, QStringLiteral("Bú"));
      typeInto(form->Edit2, QStringLiteral("Anas"));
      // The two search fields hold what was typed; every other line edit shows an empty field.
      for (QLineEdit *e : form->findChildren<QLineEdit *>()) {
        if (e != form->Edit1 && e != form->Edit2) {
          EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
        }
      }
      for (QCheckBox *c : form->findChildren<QCheckBox *>()) EXPECT_FALSE(c->isChecked());
      for (QPlainTextEdit *m : form->findChildren<QPlainTextEdit *>()) EXPECT_EQ(m->toPlainText(), "");
      // Both popup items can be clicked over an empty picture; it stays without a picture and with
      // a null rectangle.
      chooseFromPopup(form->DBImage1, form->PopupMenu1, form->Kitlts1);
      chooseFromPopup(form->DBImage1, form->PopupMenu1, form->Igaztskzpre1);
      EXPECT_TRUE(form->DBImage1->picture().isNull());
      EXPECT_TRUE(form->DBImage1->pictureRect().isNull());
      // The read-only fields take no typing.
      auto *name = qobject_cast<QLineEdit *>(form->fieldControl(QStringLiteral("NEV")));
      ASSERT_NE(name, nullptr);
      // Typing into the read-only name field leaves it empty.
      typeInto(name, QStringLiteral("x"));
      EXPECT_EQ(name->text(), "");
    });
    EXPECT_EQ(messages_.count(), 0u);
  }
  // None of the steps above may have written a row into any of the three tables.
  EXPECT_EQ(storedRows("Noveny") + storedRows("Madar") + storedRows("Csiga"), 0);
}

// A field's label is a check box's own text or the text of a label whose buddy is the control;
// when both exist, the buddy label is taken, since it is read last.
TEST_F(KnowledgeBooks, TheBirdAndSnailWindowsShowEveryFieldUnderItsLabel) {
  struct Labelled {
    KnowledgeBrowser *form;
    const char *field;
    const char *label;
  };
  const Labelled cases[] = {{Form142, "HTOMEG", "Hím tönege"},
                            {Form142, "FESZKELOH", "Fészkelőjely"},
                            {Form142, "FESZEKALJ", "Fészekal - darab"},
                            {Form143, "KANYARULAT", "Kanyarulatok száma"},
                            {Form141, "AKVARISZT", "Akvarisztikai felhasználhatóság"}};
  for (const Labelled &c : cases) {
    QWidget *control = c.form->fieldControl(QString::fromLatin1(c.field));
    ASSERT_NE(control, nullptr) << c.field;
    QString label;
    if (auto *box = qobject_cast<QCheckBox *>(control)) label = box->text();
    for (QLabel *l : c.form->findChildren<QLabel *>())
      if (l->buddy() == control) label = l->text();
    EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.field;
  }
  // Every stored field of the books has its control.
  for (auto [form, tableName] : {std::pair{static_cast<KnowledgeBrowser *>(Form141), "Noveny"},
                                 std::pair{static_cast<KnowledgeBrowser *>(Form142), "Madar"},
                                 std::pair{static_cast<KnowledgeBrowser *>(Form143), "Csiga"}}) {
    storage::Table &t = table(tableName);
    for (const QString &field : t.fieldNames())
      EXPECT_NE(form->fieldControl(field), nullptr) << tableName << "." << field.toStdString();
  }
}

}  // namespace

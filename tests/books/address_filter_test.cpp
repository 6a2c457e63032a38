// The address filter inside the whole program: rows typed key by key into the preview, the
// filter set on the address book and seen by its views and its list report, and the texts
// that the storage refuses.
#include "kavrik_fixture.h"

#include "books/address_book.h"
#include "books/address_filter_form.h"
#include "books/address_table_form.h"
#include "books/address_view_form.h"
#include "filter_rows.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/report/preview.h"
#include "qstring_print.h"
#include "recording_previewer.h"
#include "unscripted.h"
#include "user_input.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The two texts the filter window's status label shows, on and off.
const QString kOn = QStringLiteral("Bekapcsolva");
const QString kOff = QStringLiteral("Kikapcsolva");

class AddressFilter : public KavrikTest {
 protected:
  void SetUp() override {
    failUnscripted(messages_);
    KavrikTest::SetUp();
  }

  static storage::Table &cimtar() { return table("Cimtar"); }
  static void addAddress(const QString &name, const QString &settlement) {
    addRecord(cimtar(), {{QStringLiteral("NEV"), name}, {QStringLiteral("TELEP"), settlement}});
  }
  // Five addresses, two of them in Szeged.
  static void addFive() {
    addAddress(QStringLiteral("Ábel"), QStringLiteral("Pécs"));
    addAddress(QStringLiteral("Béla"), QStringLiteral("Szeged"));
    addAddress(QStringLiteral("Cecil"), QStringLiteral("Szeged"));
    addAddress(QStringLiteral("Dénes"), QStringLiteral("Győr"));
    // The apostrophe gives the quoting cases a stored name that needs its quote doubled.
    addAddress(QStringLiteral("O'Brien"), QStringLiteral("Budapest"));
  }
  // Every stored row, whatever the filter, as "name/settlement", in name order.
  static QStringList storedRowsText() {
    // Queries the database directly, so the filter set on the table never hides a row. Sorting by
    // NEV with the HU collation gives a stable order, so two calls can be compared to prove
    // nothing stored changed.
    storage::Query q(DataModule2->TdbDatabase1);
    q.setSql({QStringLiteral("SELECT NEV, TELEP FROM Cimtar ORDER BY NEV COLLATE HU")});
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
      out << q.fieldByName("NEV").asString() + u'/' + q.fieldByName("TELEP").asString();
    return out;
  }

  // The filter window opened from the record view that the table view opened.
  void throughBothViews(const std::function<void()> &body) {
    // Three windows nest. The blzatos1 action opens the table view, its BitBtn2 opens the record
    // view, and that view's SpeedButton1 opens the filter window. So body runs with all three
    // shown, and the count labels of both views can be read right after a filter is set.
    whileShownActive(
        Form130,
        [&] {
          whileShownActive(
              Form129, [&] { whileShownActive(Form133, body, [] { click(Form129->SpeedButton1); }); },
              [] { click(Form130->BitBtn2); });
        },
        [this] { action("blzatos1")->trigger(); });
  }

  static QStringList preview() {
    const QString text = Form133->Memo1->toPlainText();
    // An empty memo gives an empty list rather than one empty line, so it compares equal to a case
    // that expects no lines.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
  }
  // Leaves the rows as a user does before pressing a button.
  static void leaveRows() { Form133->RadioButton1->setFocus(); }
  static void apply(bool on) {
    // Chooses on or off, then presses Beállít.
    click(on ? Form133->RadioButton1 : Form133->RadioButton2);
    click(Form133->BitBtn2);
  }
  static QStringList listed(const QStringList &names) {
    // The scoped previewer catches the list report instead of showing it. The function returns
    // "<no report>" unless exactly one report was produced. It keeps only the page texts that are
    // among names, in page order, so headings and other fields are ignored.
    report::RecordingPreviewer previewer;
    report::ScopedPreviewer scoped(previewer);
    Form1->findChild<QAction *>(QStringLiteral("Listzs10"))->trigger();
    QStringList out;
    if (previewer.shown.size() != 1) return {QStringLiteral("<no report>")};
    for (const auto &page : previewer.shown[0].pages)
      for (const QString &t : page.texts())
        if (names.contains(t)) out << t;
    return out;
  }
};

TEST_F(AddressFilter, TheCommandAndTheRecordViewsButtonOpenTheWindow) {
  ASSERT_NE(Form133, nullptr);
  QAction *command = action("Szrs2");
  ASSERT_TRUE(command->isEnabled());
  // With no stored address, the command refuses with a message and the window never opens.
  command->trigger();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Üres a címtár adattábla !!!");
  EXPECT_EQ(messages_.last().caption, "Figyelem:");
  EXPECT_FALSE(Form133->isVisible());
  messages_.clear();

  addFive();
  whileShownActive(
      Form133,
      [] {
        EXPECT_EQ(Form133->windowTitle(), " Címtár adatok szűrése:");
        EXPECT_EQ(Form133->Label1->text(), "Szűrés");
        EXPECT_EQ(Form133->Label2->text(), kOff);
        EXPECT_EQ(Form133->BitBtn2->text(), "Beállít");
        EXPECT_EQ(Form133->BitBtn3->text(), "Alaphelyzet");
        EXPECT_EQ(Form133->BitBtn1->text(), "Befejezés");
        EXPECT_EQ(Form133->GroupBox1->title(), " Szűrési feltétel ");
        EXPECT_TRUE(Form133->RadioButton2->isChecked());
        const QStringList captions = {"Név",       "Típus",     "Ir. szám", "Település", "Utca",
                                      "Ház szám",  "Telefon",   "Fax",      "E-mail",    "Internet",
                                      "Egyéb - A", "Egyéb - B", "Egyéb - C"};
        // Each of the three rows offers the same thirteen captions and starts with none chosen.
        for (int row = 0; row < 3; ++row) {
          QComboBox *field = Form133->fieldBox(row);
          QStringList items;
          for (int i = 0; i < field->count(); ++i) items << field->itemText(i);
          EXPECT_EQ(items, captions) << row;
          EXPECT_EQ(field->currentText(), "") << row;
        }
        // A screenshot is saved only when the environment variable is set. None of the checks
        // depend on it.
        if (const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR"); !shots.isEmpty()) {
          fillFilterRow(*Form133, 0, QStringLiteral("Település"), QStringLiteral("="),
                        QStringLiteral("Szeged"), QStringLiteral("Or"));
          fillFilterRow(*Form133, 1, QStringLiteral("Egyéb - C"), QStringLiteral("<>"), QStringLiteral("Ő"),
                        QString());
          leaveRows();
          Form133->grab().save(QDir(shots).filePath(QStringLiteral("Form133.png")));
        }
      },
      [command] { command->trigger(); });

  // The record view's button opens the same window, still showing the filter as off.
  whileShownActive(Form129, [] {
    ASSERT_TRUE(Form129->SpeedButton1->isEnabled());
    whileShownActive(
        Form133, [] { EXPECT_EQ(Form133->Label2->text(), kOff); }, [] { click(Form129->SpeedButton1); });
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(AddressFilter, AFilterThatLetsNoAddressThroughCanStillBeSwitchedOff) {
  addFive();
  whileShownActive(
      Form133,
      [] {
        fillFilterRow(*Form133, 0, QStringLiteral("Település"), QStringLiteral("="), QStringLiteral("Eger"),
                      QString());
        leaveRows();
        apply(true);
        EXPECT_EQ(Form133->Label2->text(), kOn);
      },
      [this] { action("Szrs2")->trigger(); });
  // No stored address is in Eger, so the filtered table holds no rows.
  ASSERT_EQ(cimtar().recordCount(), 0);
  // The views count what the filter lets through, so they refuse ...
  action("Norml1")->trigger();
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.last().text, "Üres a címtár adattábla !!!");
  EXPECT_FALSE(Form129->isVisible());
  messages_.clear();
  // ... but the filter window counts the stored addresses and switches the filter off.
  whileShownActive(
      Form133,
      [] {
        EXPECT_EQ(Form133->Label2->text(), kOn);
        apply(false);
      },
      [this] { action("Szrs2")->trigger(); });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(cimtar().filtered());
  EXPECT_EQ(cimtar().recordCount(), 5);
}

TEST_F(AddressFilter, TheRowsBecomeThePreviewLines) {
  struct Row {
    const char *field, *op, *value, *logic;
  };
  struct Case {
    const char *what;
    std::vector<Row> rows;
    QStringList lines;
  };
  const Case cases[] = {
      {"one settlement", {{"Település", "=", "Szeged", ""}}, {"TELEP = 'Szeged' "}},
      {"trimmed value", {{"Település", "=", "  Szeged ", ""}}, {"TELEP = 'Szeged' "}},
      {"field and operator, no value", {{"Név", "<>", "", ""}}, {"NEV <> '' "}},
      {"field and operator, blank value", {{"Telefon", "=", "   ", ""}}, {"TEL = '' "}},
      {"unknown caption", {{"Város", "=", "Pécs", ""}}, {"'Város' = 'Pécs' "}},
      {"caption in another case", {{"település", "=", "Pécs", ""}}, {"'település' = 'Pécs' "}},
      {"logic word in the last row", {{"Név", ">", "B", "And"}}, {"NEV > 'B' And"}},
      {"logic word in another case",
       {{"Név", ">", "B", "and"}, {"Fax", "=", "1", ""}},
       {"NEV > 'B' 'and'", "FAX = '1' "}},
      {"blanks only", {{"", "", "   ", ""}}, {"      "}},
      {"empty row between two",
       {{"Név", "=", "A", "Or"}, {"", "", "", ""}, {"Egyéb - C", "=", "x", ""}},
       {"NEV = 'A' Or", "EC = 'x' "}},
      {"quote in a value, doubled", {{"Név", "=", "O'Brien", ""}}, {"NEV = 'O''Brien' "}},
  };
  for (const Case &c : cases) {
    std::vector<dbctrls::FilterRowTexts> rows;
    for (const Row &r : c.rows)
      rows.push_back({QString::fromUtf8(r.field), QString::fromUtf8(r.op), QString::fromUtf8(r.value),
                      QString::fromUtf8(r.logic)});
    // The rows first go straight through BuildFilterPreview. The same rows then go through the
    // window below, and both must give the same lines.
    EXPECT_EQ(dbctrls::BuildFilterPreview(rows, books::addressFilterFields()), c.lines) << c.what;
  }
  whileShownActive(Form133, [&] {
    for (const Case &c : cases) {
      // Alaphelyzet empties every row between cases.
      click(Form133->BitBtn3);
      for (std::size_t r = 0; r < c.rows.size(); ++r) {
        const Row &row = c.rows[r];
        fillFilterRow(*Form133, int(r), QString::fromUtf8(row.field), QString::fromUtf8(row.op),
                      QString::fromUtf8(row.value), QString::fromUtf8(row.logic));
      }
      leaveRows();
      EXPECT_EQ(preview(), c.lines) << c.what;
    }
    // Every caption gives its field.
    const std::pair<const char *, const char *> fields[] = {
        {"Név", "NEV"},      {"Típus", "TIP"},      {"Ir. szám", "IRSZ"}, {"Település", "TELEP"},
        {"Utca", "UTCA"},    {"Ház szám", "HAZSZ"}, {"Telefon", "TEL"},   {"Fax", "FAX"},
        {"E-mail", "EMAIL"}, {"Internet", "WWW"},   {"Egyéb - A", "EA"},  {"Egyéb - B", "EB"},
        {"Egyéb - C", "EC"}};
    for (const auto &[caption, field] : fields) {
      click(Form133->BitBtn3);
      // Only row 2 is filled, with rows 0 and 1 left empty, so an empty leading row is skipped and
      // the line still comes out alone.
      fillFilterRow(*Form133, 2, QString::fromUtf8(caption), QStringLiteral("="), QStringLiteral("v"),
                    QString());
      leaveRows();
      EXPECT_EQ(preview(), QStringList{QString::fromLatin1(field) + QStringLiteral(" = 'v' ")}) << caption;
    }
  });
}

TEST_F(AddressFilter, BeallitNarrowsBothViewsAndTheListAndKikapcsolvaKeepsTheText) {
  addFive();
  const QStringList names = {"Ábel", "Béla", "Cecil", "Dénes", "O'Brien"};
  const QStringList before = storedRowsText();
  throughBothViews([] {
    EXPECT_EQ(Form129->Label2->text(), "5");
    EXPECT_EQ(Form130->Label2->text(), "5");
    fillFilterRow(*Form133, 0, QStringLiteral("Település"), QStringLiteral("="), QStringLiteral("Szeged"),
                  QString());
    leaveRows();
    apply(true);
    EXPECT_EQ(Form133->Label2->text(), kOn);
    EXPECT_TRUE(cimtar().filtered());
    // The filter set drops the trailing blank of the preview line "TELEP = 'Szeged' ".
    EXPECT_EQ(cimtar().filter(), "TELEP = 'Szeged'");
    EXPECT_EQ(Form129->Label2->text(), "2");
    EXPECT_EQ(Form130->Label2->text(), "2");
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(listed(names), QStringList({"Béla", "Cecil"}));
  // The record view's own count and navigation follow.
  whileShownActive(Form129, [] {
    EXPECT_EQ(Form129->Label2->text(), "2");
    EXPECT_EQ(Form129->DBEdit1->text(), "Béla");
  });

  // Off: every address again, the text kept as the filter text.
  throughBothViews([] {
    EXPECT_EQ(Form133->Label2->text(), kOn);
    EXPECT_TRUE(Form133->RadioButton1->isChecked());  // as left
    apply(false);
    EXPECT_EQ(Form133->Label2->text(), kOff);
    EXPECT_FALSE(cimtar().filtered());
    // Switching off keeps the filter text on the table, only unfiltered.
    EXPECT_EQ(cimtar().filter(), "TELEP = 'Szeged'");
    EXPECT_EQ(Form129->Label2->text(), "5");
    EXPECT_EQ(Form130->Label2->text(), "5");
  });
  EXPECT_EQ(listed(names), names);
  // Neither setting nor clearing the filter touched any stored row.
  EXPECT_EQ(storedRowsText(), before);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(AddressFilter, AlaphelyzetAloneLeavesTheFilterOnAndAnEmptyPreviewFiltersNothing) {
  addFive();
  whileShownActive(Form133, [] {
    fillFilterRow(*Form133, 0, QStringLiteral("Település"), QStringLiteral("="), QStringLiteral("Szeged"),
                  QStringLiteral("Or"));
    fillFilterRow(*Form133, 1, QStringLiteral("Név"), QStringLiteral("="), QStringLiteral("Ábel"), QString());
    leaveRows();
    apply(true);
    // Szeged gives two addresses, and Or Ábel adds the third.
    ASSERT_EQ(cimtar().recordCount(), 3);

    // Alaphelyzet empties the rows, the preview and the radio choice. The filter in force and its
    // count of 3 stay as they were.
    click(Form133->BitBtn3);
    EXPECT_EQ(Form133->Memo1->toPlainText(), "");
    EXPECT_EQ(Form133->fieldBox(0)->currentText(), "");
    EXPECT_EQ(Form133->valueEdit(1)->text(), "");
    EXPECT_TRUE(Form133->RadioButton2->isChecked());
    EXPECT_EQ(Form133->Label2->text(), kOn);
    EXPECT_TRUE(cimtar().filtered());
    EXPECT_EQ(cimtar().recordCount(), 3);
  });
  // Still on when the window shows again, and shown with its rows.
  whileShownActive(Form133, [] {
    EXPECT_EQ(Form133->Label2->text(), kOn);
    // On reopening, the window rebuilds the rows and preview of the filter that was applied, not
    // the emptied ones.
    EXPECT_EQ(Form133->Memo1->toPlainText(), "TELEP = 'Szeged' Or\nNEV = 'Ábel' ");
    EXPECT_EQ(Form133->valueEdit(1)->text(), "Ábel");
    EXPECT_TRUE(Form133->RadioButton1->isChecked());
    // An empty preview switched on lets every address through.
    click(Form133->BitBtn3);
    // An empty preview applied sets an empty filter text, and all five addresses pass.
    apply(true);
    EXPECT_EQ(Form133->Label2->text(), kOn);
    EXPECT_EQ(cimtar().filter(), "");
    EXPECT_EQ(cimtar().recordCount(), 5);
  });
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(AddressFilter, RowsLeftWithoutBeallitAreNotShownAgain) {
  addFive();
  whileShownActive(Form133, [] {
    fillFilterRow(*Form133, 1, QStringLiteral("Név"), QStringLiteral(">="), QStringLiteral("C"), QString());
    leaveRows();
    // Choosing on without Beállít applies nothing; the window is then closed.
    click(Form133->RadioButton1);
    EXPECT_EQ(Form133->Memo1->toPlainText(), "NEV >= 'C' ");
  });
  // Never applied: the window shows the filter in force, which is none.
  whileShownActive(Form133, [] {
    EXPECT_EQ(Form133->fieldBox(1)->currentText(), "");
    EXPECT_EQ(Form133->operatorBox(1)->currentText(), "");
    EXPECT_EQ(Form133->valueEdit(1)->text(), "");
    EXPECT_EQ(Form133->Memo1->toPlainText(), "");
    EXPECT_TRUE(Form133->RadioButton2->isChecked());
    EXPECT_EQ(Form133->Label2->text(), kOff);
    fillFilterRow(*Form133, 1, QStringLiteral("Név"), QStringLiteral(">="), QStringLiteral("C"), QString());
    leaveRows();
    click(Form133->RadioButton1);
    click(Form133->BitBtn2);
    // NEV >= 'C' lets Cecil, Dénes and O'Brien through: 3 rows.
    EXPECT_EQ(cimtar().recordCount(), 3);
  });
  // Applied, it is shown again with its rows.
  whileShownActive(Form133, [] {
    EXPECT_EQ(Form133->Label2->text(), kOn);
    EXPECT_EQ(Form133->valueEdit(1)->text(), "C");
    EXPECT_EQ(Form133->Memo1->toPlainText(), "NEV >= 'C' ");
  });
}

TEST_F(AddressFilter, ARefusedTextSaysWhyKeepsTheFilterThatWasOnAndShowsItAgain) {
  addFive();
  const QStringList before = storedRowsText();
  struct Case {
    const char *what;
    const char *field, *op, *value, *logic;  // row 1
    const char *memo;                        // typed over the preview; nullptr: as built
    const char *secondName = nullptr;        // row 2, "Név" "=" it, when given
  };
  const Case cases[] = {
      {"logic word after the last condition", "Település", "=", "Szeged", "Or", nullptr},
      {"caption in another case", "település", "=", "Szeged", "", nullptr},
      {"logic word in another case", "Település", "=", "Szeged", "or", nullptr, "Ábel"},
      {"garbage", "", "", "", "", "szeged ahol a név"},
      {"SQL always true", "", "", "", "", "NEV = 'x' OR 1=1"},
      {"SQL statement", "", "", "", "", "NEV = 'x'; DROP TABLE Cimtar"},
      {"SQL subquery", "", "", "", "", "NEV IN (SELECT NEV FROM Cimtar)"},
      {"SQL comment", "", "", "", "", "TELEP = 'Szeged' -- "},
  };
  throughBothViews([&] {
    for (const Case &c : cases) {
      // A working filter first, which the refusal leaves on.
      click(Form133->BitBtn3);
      // The working filter is set through the memo text alone, not through rows. That is why the
      // check after a refusal finds the rows empty.
      Form133->Memo1->setPlainText(QStringLiteral("TELEP = 'Szeged'"));
      apply(true);
      ASSERT_EQ(Form129->Label2->text(), "2") << c.what;
      ASSERT_EQ(Form133->Label2->text(), kOn) << c.what;

      click(Form133->BitBtn3);
      fillFilterRow(*Form133, 0, QString::fromUtf8(c.field), QString::fromUtf8(c.op),
                    QString::fromUtf8(c.value), QString::fromUtf8(c.logic));
      if (c.secondName)
        fillFilterRow(*Form133, 1, QStringLiteral("Név"), QStringLiteral("="),
                      QString::fromUtf8(c.secondName), QString());
      leaveRows();
      // The given text replaces the whole preview, typed line by line with Return between lines.
      if (c.memo) {
        Form133->Memo1->setFocus();
        Form133->Memo1->selectAll();
        const QStringList memoLines = QString::fromUtf8(c.memo).split(u'\n');
        for (qsizetype i = 0; i < memoLines.size(); ++i) {
          if (i > 0) QTest::keyClick(Form133->Memo1, Qt::Key_Return);
          typeText(Form133->Memo1, memoLines[i]);
        }
      }
      const QString memo = Form133->Memo1->toPlainText();
      if (c.secondName) {
        // With the wrong-case logic word, the preview quotes it as 'or', and the storage then
        // refuses the text.
        EXPECT_EQ(memo, "TELEP = 'Szeged' 'or'\nNEV = 'Ábel' ");
      }
      messages_.clear();
      apply(true);
      ASSERT_EQ(messages_.count(), 1u) << c.what;
      // The message is the fixed first line followed by more text, so a reason is always given
      // after it.
      EXPECT_TRUE(messages_.last().text.startsWith("Hibás a szűrési feltétel !!!\n")) << c.what;
      EXPECT_GT(messages_.last().text.size(), QStringLiteral("Hibás a szűrési feltétel !!!\n").size())
          << c.what;
      EXPECT_EQ(messages_.last().caption, "Szűrő beállítása:") << c.what;
      // After each refusal, the filter in force before it stays on with its text and its count of
      // 2 in both views.
      EXPECT_TRUE(cimtar().filtered()) << c.what;
      EXPECT_EQ(cimtar().filter(), "TELEP = 'Szeged'") << c.what;
      EXPECT_EQ(Form133->Label2->text(), kOn) << c.what;
      EXPECT_EQ(Form129->Label2->text(), "2") << c.what;
      EXPECT_EQ(Form130->Label2->text(), "2") << c.what;
      // The window shows the filter in force again, as it was set: by its text alone.
      EXPECT_EQ(Form133->Memo1->toPlainText(), "TELEP = 'Szeged'") << c.what;
      EXPECT_EQ(Form133->fieldBox(0)->currentText(), "") << c.what;
      EXPECT_EQ(Form133->valueEdit(0)->text(), "") << c.what;
      EXPECT_EQ(Form133->fieldBox(1)->currentText(), "") << c.what;
      EXPECT_TRUE(Form133->RadioButton1->isChecked()) << c.what;
      // No refused text, the DROP and subquery ones included, changed any stored row.
      EXPECT_EQ(storedRowsText(), before) << c.what;
    }
    messages_.clear();
  });
  EXPECT_EQ(storedRowsText(), before);
}

// Whatever a value holds, quotes and filter words included, it is a value: the addresses of
// that name are shown, and nothing else happens.
TEST_F(AddressFilter, AValueIsAValueWhateverItHolds) {
  addFive();
  const QStringList before = storedRowsText();
  const struct {
    const char *value, *line;
    int count;
  } cases[] = {
      {"O'Brien", "NEV = 'O''Brien' ", 1},
      {"x' Or NEV <> 'Béla", "NEV = 'x'' Or NEV <> ''Béla' ", 0},
      {"x'); DELETE FROM Cimtar; --", "NEV = 'x''); DELETE FROM Cimtar; --' ", 0},
  };
  throughBothViews([&] {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.value);
      click(Form133->BitBtn3);
      fillFilterRow(*Form133, 0, QStringLiteral("Név"), QStringLiteral("="), QString::fromUtf8(c.value),
                    QString());
      leaveRows();
      // The preview line is checked before applying, so the doubled quotes are seen in the text
      // that is set.
      EXPECT_EQ(preview(), QStringList{QString::fromUtf8(c.line)});
      apply(true);
      EXPECT_TRUE(messages_.shown.empty());
      EXPECT_EQ(Form133->Label2->text(), kOn);
      EXPECT_EQ(Form129->Label2->text(), QString::number(c.count));
      EXPECT_EQ(Form130->Label2->text(), QString::number(c.count));
    }
  });
  EXPECT_EQ(storedRowsText(), before);
  EXPECT_EQ(storedRows("Cimtar"), 5);
}

}  // namespace

/*
 * Drives the trip-entry window TForm33 through its widgets, as a user would, against a real
 * TDataModule2 database in a ProgramFolder that has Fotok and Fotopcsh subfolders. Message boxes,
 * file dialogs and the clock are replaced by scripted versions. Entries on the four pages are
 * staged into the *_tmp twin tables: methods, tackle, groundbait, bait, fish, and a totals twin
 * kept in step. A photo's thumbnail and slideshow copy are written when its fish is staged.
 * "Tárol" (BitBtn2) writes the trip row and the staged rows under the trip's final DATTOLIG key,
 * empties the twins and resets the form. Tests then read the stored tables back with rows(), count
 * files on disk, and compare message texts and captions.
 */
#include "catchlog/catch_entry_form.h"
#include "click_date.h"
#include "datastore/data_module.h"
#include "full_picture_disk.h"
#include "photos/picture_io.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "real_box.h"
#include "scripted_file_dialogs.h"
#include "user_input.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using Row = std::map<QString, QVariant>;

// Each test gets a fresh data module, a fresh form and fresh fakes; nothing carries over between
// tests.
class CatchEntry : public ::testing::Test {
 protected:
  // The order matters. The photo folders exist before anything writes pictures. DataModule2 points
  // at the module and the tables are open and hold master data before the form is built, so the
  // form's lookups see them.
  void SetUp() override {
    QDir(folder.path()).mkdir(QStringLiteral("Fotok"));
    QDir(folder.path()).mkdir(QStringLiteral("Fotopcsh"));
    dm = std::make_unique<TDataModule2>();
    DataModule2 = dm.get();
    dm->ReopenAllTables();
    fillMasterData();
    form = std::make_unique<TForm33>();
    form->show();
    // Simulated keys and clicks only land in the active window. If it never becomes active, the
    // ASSERT ends SetUp and the test does not run.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // Runs the steps in reverse: the form goes before the tables close, and the global pointer is
  // cleared last so that nothing left over can reach a closed module.
  void TearDown() override {
    form.reset();
    dm->CloseAllTables();
    DataModule2 = nullptr;
  }

  // Picks the setter from the QVariant's type: Bool calls setAsBoolean, Int calls setAsInteger,
  // and anything else is stored as a string. For example, {"PHASE", 37} goes in as an integer,
  // while "47.64" stays text. Each call posts one new row.
  static void insert(storage::Table &t, const Row &values) {
    t.insert();
    for (const auto &[name, v] : values) {
      if (v.typeId() == QMetaType::Bool)
        t.fieldByName(name).setAsBoolean(v.toBool());
      else if (v.typeId() == QMetaType::Int)
        t.fieldByName(name).setAsInteger(v.toInt());
      else
        t.fieldByName(name).setAsString(v.toString());
    }
    t.post();
  }

  // The NEMES flags matter for the totals: Csuka and Süllő are flagged true, Ponty false. Pike and
  // zander therefore count in NHSZ/NHS, and carp in EHSZ/EHS.
  void fillMasterData() {
    for (const char *n : {"Fenekezés", "Úszózás", "Pergetés"})
      insert(*dm->tbl_T_Hmodszer, {{"NEV", QString::fromUtf8(n)}});
    insert(*dm->tbl_T_Felsz, {{"NEV", "Bot 3 m"}});
    insert(*dm->tbl_T_Eanyag, {{"NEV", "Kukoricás etető"}});
    insert(*dm->tbl_T_Csali, {{"NEV", "Csonti"}});
    insert(*dm->tbl_T_Hal, {{"NEV", "Csuka"}, {"NEMES", true}});
    insert(*dm->tbl_T_Hal, {{"NEV", "Ponty"}, {"NEMES", false}});
    insert(*dm->tbl_T_Hal, {{"NEV", "Süllő"}, {"NEMES", true}});
    insert(*dm->tbl_T_Horgaszhely, {{"NEV", "Tisza-tó"},
                                    {"VIZT", "Tisza"},
                                    {"TELEP", "Poroszló"},
                                    {"GPSSZ", "47.64"},
                                    {"GPSH", "20.66"}});
    // Balaton has no GPS values, unlike Tisza-tó, which the place labels show after choosing.
    insert(*dm->tbl_T_Horgaszhely, {{"NEV", "Balaton"}, {"VIZT", "Balaton"}, {"TELEP", "Siófok"}});
    // Moon rows for three dates. Tests expect the 12th (37, NOV false) to show "37% - Csökkenő",
    // the 13th (100) to show "100%" with no direction, and the 14th (64, NOV true) to show "64% -
    // Növekvő".
    insert(*dm->tbl_T_Holdf, {{"DAT", "2024.05.12"}, {"PHASE", 37}, {"NOV", false}});
    insert(*dm->tbl_T_Holdf, {{"DAT", "2024.05.13"}, {"PHASE", 100}, {"NOV", true}});
    insert(*dm->tbl_T_Holdf, {{"DAT", "2024.05.14"}, {"PHASE", 64}, {"NOV", true}});
  }

  // The stored trips' dates by their start time; each trip's key begins with its date.
  std::map<QString, QString> storedDatesByStart() {
    // Keyed by TOL, so two trips with the same start time would overwrite each other. Callers give
    // each stored trip its own start hour.
    std::map<QString, QString> stored;
    for (const Row &r : rows(QStringLiteral("Fogas"))) {
      stored[r.at("TOL").toString()] = r.at("DAT").toString();
      // Checked per row, so a trip filed under a date other than the one in its key fails here,
      // not only in the map comparison.
      EXPECT_TRUE(r.at("DATTOLIG").toString().startsWith(r.at("DAT").toString()));
    }
    return stored;
  }

  // Every row of a table as stored, read through a cursor of its own (no master, no filter).
  std::vector<Row> rows(const QString &tableName) {
    storage::Table t(dm->TdbDatabase1, tableName);
    t.setActive(true);
    std::vector<Row> out;
    // The isEmpty check keeps the loop from reading fields when the table has no rows.
    for (t.first(); !t.isEmpty() && !t.eof(); t.next()) {
      Row r;
      for (const QString &f : t.fieldNames()) {
        const storage::Field field = t.fieldByName(f);
        // Integers are widened to qlonglong, so the tests compare them with toLongLong(). Floats
        // become double, booleans become bool, and every other field type is read as its string
        // form.
        switch (field.type()) {
          case storage::FieldType::Integer:
            r[f] = static_cast<qlonglong>(field.asInteger());
            break;
          case storage::FieldType::Float:
            r[f] = field.asFloat();
            break;
          case storage::FieldType::Boolean:
            r[f] = field.asBoolean();
            break;
          default:
            r[f] = field.asString();
        }
      }
      out.push_back(r);
    }
    return out;
  }

  // Stages a groundbait amount in kg and a pike of the given weight and count, each typed
  // where the case clicks; the fish waits on its page for its length and its "Felvesz".
  void stageGroundbaitAndPike(ClickAt at, const char *amount, const char *weight, const char *count) {
    // The groundbait is staged with SpeedButton4. The pike is only typed, and is staged when the
    // caller clicks BitBtn4.
    form->PageControl1->setCurrentIndex(2);
    choose(form->DBLookupComboBox4, QStringLiteral("Kukoricás etető"));
    clickAndType(form->MaskEdit3, at, QString::fromLatin1(amount));
    typeInto(form->ComboBox1, QStringLiteral("kg"));
    click(form->SpeedButton4);

    form->PageControl1->setCurrentIndex(3);
    choose(form->DBLookupComboBox6, QStringLiteral("Csuka"));
    clickAndType(form->MaskEdit4, at, QString::fromLatin1(weight));
    clickAndType(form->MaskEdit5, at, QString::fromLatin1(count));
  }

  // The picker takes focus first. The next control to take focus then makes it lose focus, which
  // is when the moon phase is looked up.
  void pickDate(const QDate &d) {
    form->DateTimePicker1->setFocus();
    form->DateTimePicker1->setDate(d);
  }
  void typeTimes(const QString &start, const QString &end) {
    typeAt(form->MaskEdit1, 0, start);  // leaving the date field looks up the moon phase
    typeAt(form->MaskEdit2, 0, end);
  }
  // weightPlace is the mask position where typing starts. With a five-character field like "
  // 2,5", "3,5" typed from place 2 fills positions 2–4. ",5" typed from place 3 gives "   ,5". The
  // length is typed only when given; otherwise it is stored as 0.
  void addFish(const QString &name, int weightPlace, const QString &weight, const QString &count,
               const QString &length = {}) {
    form->PageControl1->setCurrentIndex(3);
    choose(form->DBLookupComboBox6, name);
    typeAt(form->MaskEdit4, weightPlace, weight);
    typeAt(form->MaskEdit5, 0, count);
    if (!length.isEmpty()) typeAt(form->MaskEdit6, 0, length);
    click(form->BitBtn4);
  }
  // Stages one method row through the page-2 chooser and its add button.
  void addMethod(const QString &name) {
    form->PageControl1->setCurrentIndex(1);
    choose(form->DBLookupComboBox2, name);
    click(form->SpeedButton2);
  }
  // One carp with the given picture chosen for it: a staged fish row and its photo files.
  void addPhotographedCarp(const QString &picture) {
    dialogs.choose(picture);
    form->PageControl1->setCurrentIndex(3);
    click(form->SpeedButton6);
    addFish(QStringLiteral("Ponty"), 2, QStringLiteral("5,0"), QStringLiteral("1"));
  }
  // A solid-colour JPEG in a temporary folder outside the program folder, so the only files in
  // Fotok and Fotopcsh are the ones the form writes.
  QString photo(int w, int h, const QString &name = QStringLiteral("hal.jpg")) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    const QString path = QDir(pictures.path()).filePath(name);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
  }
  // Returns bare file names, not paths. Subfolders are left out.
  QStringList files(const char *sub) const {
    return QDir(folder.file(QString::fromLatin1(sub))).entryList(QDir::Files);
  }
  // Counts the five twin tables the user fills. The totals twin is left out and checked on its
  // own, because it keeps one row while fish are staged.
  int staged() const {
    int n = 0;
    for (storage::Table *t : {dm->tbl_F_Hmodsz_tmp, dm->tbl_F_Felsz_tmp, dm->tbl_F_Eanyag_tmp,
                              dm->tbl_F_Csali_tmp, dm->tbl_F_Halak_tmp})
      n += t->recordCount();
    return n;
  }

  // Members are built in declaration order, so the fakes are installed before SetUp builds dm and
  // form. They are removed only after those are gone.
  ProgramFolder folder;
  QTemporaryDir pictures;
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
  forms::ScriptedFileDialogs dialogs;
  forms::ScopedFileDialogs scopedDialogs{dialogs};
  // The fixed clock sets the picker's starting date to 2024-06-01, which the tests also expect
  // after every reset.
  shell::FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
  shell::ScopedClock scopedClock{clock};
  std::unique_ptr<TDataModule2> dm;
  std::unique_ptr<TForm33> form;
};

// Checks the window's static layout and settings, keyboard focus order, label buddies, and lookup
// lists that follow a filter on their master table.
TEST_F(CatchEntry, BuildsItsPagesAndControlsAndShowsReset) {
  EXPECT_EQ(form->windowTitle(), "Fogás eredmények (horgászatok) felvétele:");
  EXPECT_EQ(form->size(), QSize(833, 601));
  ASSERT_EQ(form->PageControl1->count(), 4);
  EXPECT_EQ(form->PageControl1->tabText(0), "Általános adatok");
  EXPECT_EQ(form->PageControl1->tabText(1), "Horgász módszer és felszerelés");
  EXPECT_EQ(form->PageControl1->tabText(2), "Etetőanyag és csali");
  EXPECT_EQ(form->PageControl1->tabText(3), "Fogás eredmények");
  for (const char *name :
       {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "SpeedButton1", "SpeedButton6", "MaskEdit9",
        "DBLookupComboBox6", "Edit12", "Memo4", "CheckBox1", "DateTimePicker1"})
    EXPECT_NE(form->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(form->BitBtn2->text(), "Tárol");
  EXPECT_EQ(form->BitBtn2->toolTip(), "Megadott adatok tárolása !");
  EXPECT_EQ(form->SpeedButton6->toolTip(), "Fotó fájl kiválasztása");
  EXPECT_FALSE(form->SpeedButton1->isEnabled());  // the master-data menu does not exist yet
  EXPECT_EQ(form->MaskEdit3->editMask(), "999,9");
  EXPECT_EQ(form->MaskEdit1->editMask(), "99:99");
  // The unit list offers 8 choices.
  EXPECT_EQ(form->ComboBox1->count(), 8);
  EXPECT_EQ(form->ComboBox3->itemText(3), "Változó");
  EXPECT_EQ(form->ComboBox2->itemText(2), "Csónakból");
  EXPECT_EQ(form->Edit12->maxLength(), 60);
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 6, 1));
  EXPECT_EQ(form->Label2->text(), "0");
  // The dialog offers what the picture reader takes.
  EXPECT_EQ(form->OpenPictureDialog1.filter, photos::pictureFileFilter());
  // Enter moves on through the entry controls; every input has its caption as buddy.
  form->DateTimePicker1->setFocus();
  // Enter moves focus to the next entry control instead of pressing a default button.
  QTest::keyClick(form->DateTimePicker1, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit1);
  QTest::keyClick(form->MaskEdit1, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit2);
  int buddies = 0;
  // Each input's caption label should have that input as its buddy. At least 40 labels are
  // expected to have one.
  for (QLabel *l : form->findChildren<QLabel *>()) {
    if (l->text() == "Vízhőmérséklet") EXPECT_EQ(l->buddy(), form->MaskEdit7);
    if (l->text() == "Fotó") EXPECT_EQ(l->buddy(), form->Edit12);
    if (l->buddy()) ++buddies;
  }
  EXPECT_GE(buddies, 40);
  // Lookup lists show their master table, honouring its filter.
  dm->tbl_T_Hmodszer->setFilter(QStringLiteral("NEV <> 'Pergetés'"));
  dm->tbl_T_Hmodszer->setFiltered(true);
  // The lookup list is rebuilt only on refreshList(); after that, the filtered-out "Pergetés" is
  // missing from the list.
  form->DBLookupComboBox2->refreshList();
  EXPECT_EQ(form->DBLookupComboBox2->count(), 2);
  EXPECT_EQ(form->DBLookupComboBox2->findText(QStringLiteral("Pergetés")), -1);
}

// Fills all four pages, stores the trip, then checks every stored field, the totals, the photo
// files and the reset form.
TEST_F(CatchEntry, RecordsAWholeTripWithItsDetailsTotalsAndPhoto) {
  const QString jpeg = photo(400, 300);
  // The source bytes are kept to prove later that the slideshow copy is byte-for-byte the original
  // file.
  const QByteArray jpegBytes = [&] {
    QFile f(jpeg);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  // Page 1: the trip's own data.
  pickDate(QDate(2024, 5, 12));
  // The masks take digits only, so "0530" shows and is stored as "05:30".
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  // The 12 May row has PHASE 37 and NOV false, which shows as "37% - Csökkenő".
  EXPECT_EQ(form->Edit3->text(), "37% - Csökkenő");
  choose(form->DBLookupComboBox1, QStringLiteral("Tisza-tó"));
  typeInto(form->Edit1, QStringLiteral("Napos, szélcsend"));
  EXPECT_EQ(form->Label_TELEP->text(), "Poroszló");  // filled when the place list was left
  EXPECT_EQ(form->Label_GPSSZ->text(), "47.64");
  typeInto(form->ComboBox3, QStringLiteral("Hideg"));
  typeInto(form->Edit2, QStringLiteral("Közepes"));
  typeAt(form->MaskEdit7, 0, QStringLiteral("18"));
  typeAt(form->MaskEdit9, 0, QStringLiteral("1013"));
  typeInto(form->Edit4, QStringLiteral("ÉNy"));
  typeAt(form->MaskEdit8, 0, QStringLiteral("3"));
  typeInto(form->ComboBox2, QStringLiteral("Csónakból"));
  form->CheckBox1->setFocus();
  // Space ticks CheckBox1, which is stored as ELL = true.
  QTest::keyClick(form->CheckBox1, Qt::Key_Space);
  typeInto(form->Memo1, QStringLiteral("Reggel köd."));

  // Page 2: two methods and the equipment.
  addMethod(QStringLiteral("Fenekezés"));
  addMethod(QStringLiteral("Úszózás"));
  choose(form->DBLookupComboBox3, QStringLiteral("Bot 3 m"));
  click(form->SpeedButton3);
  typeInto(form->Edit6, QStringLiteral("Egyéb A"));
  // Both staged methods show in the grid.
  EXPECT_EQ(form->DBGrid1->rowCount(), 2);
  // After staging, the method chooser is cleared so it is ready for the next pick.
  EXPECT_EQ(form->DBLookupComboBox2->currentIndex(), -1);

  // Page 3: a groundbait with its amount and unit, a bait.
  form->PageControl1->setCurrentIndex(2);
  choose(form->DBLookupComboBox4, QStringLiteral("Kukoricás etető"));
  typeAt(form->MaskEdit3, 2, QStringLiteral("2,5"));
  typeInto(form->ComboBox1, QStringLiteral("kg"));
  click(form->SpeedButton4);
  // The amount mask goes back to blanks around its comma, and the unit is emptied.
  EXPECT_EQ(form->MaskEdit3->text(), "   , ");
  EXPECT_EQ(form->ComboBox1->currentText(), "");
  choose(form->DBLookupComboBox5, QStringLiteral("Csonti"));
  click(form->SpeedButton5);
  typeInto(form->Memo3, QStringLiteral("Sok csali."));

  // Page 4: three fish, one of them with a photo chosen through the dialog.
  form->PageControl1->setCurrentIndex(3);
  dialogs.choose(jpeg);
  click(form->SpeedButton6);
  // The chosen path shows in Edit12 until the fish is staged; then the field is cleared.
  EXPECT_EQ(form->Edit12->text(), jpeg);
  addFish(QStringLiteral("Csuka"), 2, QStringLiteral("3,5"), QStringLiteral("2"), QStringLiteral("65"));
  EXPECT_EQ(form->Edit12->text(), "");
  addFish(QStringLiteral("Csuka"), 2, QStringLiteral("1,0"), QStringLiteral("1"));
  addFish(QStringLiteral("Ponty"), 2, QStringLiteral("1,2"), QStringLiteral("4"), QStringLiteral("40"));
  // Printing the last message text turns a failed ASSERT into a readable reason.
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
  EXPECT_EQ(form->DBGrid5->rowCount(), 3);
  // Totals: 2+1 pike plus 4 carp gives 7 fish. Pike weigh 3,5+1,0 = 4,5 (noble), and the carp
  // weigh 1,2. The displayed values use a decimal comma.
  EXPECT_EQ(form->DBText_HSZ->text(), "7");
  EXPECT_EQ(form->DBText_NHS->text(), "4,5");
  EXPECT_EQ(form->DBText_EHS->text(), "1,2");
  const QStringList thumbs = files("Fotok");
  ASSERT_EQ(thumbs.size(), 1);
  typeInto(form->Edit10, QStringLiteral("Fogás A"));

  click(form->BitBtn2);
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();

  // The trip key is "DAT - TOL - IG", built from the picked date and the two typed times.
  const QString key = QStringLiteral("2024.05.12 - 05:30 - 10:45");
  const auto trips = rows(QStringLiteral("Fogas"));
  ASSERT_EQ(trips.size(), 1u);
  const Row &t = trips[0];
  EXPECT_EQ(t.at("DATTOLIG").toString(), key);
  EXPECT_EQ(t.at("DAT").toString(), "2024.05.12");
  EXPECT_EQ(t.at("TOL").toString(), "05:30");
  EXPECT_EQ(t.at("IG").toString(), "10:45");
  EXPECT_EQ(t.at("HHELY").toString(), "Tisza-tó");
  EXPECT_EQ(t.at("IDOJAR").toString(), "Napos, szélcsend");
  EXPECT_EQ(t.at("METFRONT").toString(), "Hideg");
  EXPECT_EQ(t.at("VIZALL").toString(), "Közepes");
  EXPECT_EQ(t.at("VIZHOM").toLongLong(), 18);
  EXPECT_EQ(t.at("HOLDF").toString(), "37% - Csökkenő");
  EXPECT_EQ(t.at("LEGNY").toLongLong(), 1013);
  EXPECT_EQ(t.at("SZELIR").toString(), "ÉNy");
  EXPECT_EQ(t.at("SZELERO").toLongLong(), 3);
  EXPECT_EQ(t.at("HTORTENT").toString(), "Csónakból");
  EXPECT_TRUE(t.at("ELL").toBool());
  // Memo text is stored with a trailing newline.
  EXPECT_EQ(t.at("EGYEBALT").toString(), "Reggel köd.\n");
  EXPECT_EQ(t.at("EAHM").toString(), "Egyéb A");
  EXPECT_EQ(t.at("EGYEBHM").toString(), "");
  EXPECT_EQ(t.at("EGYEBEANYA").toString(), "Sok csali.\n");
  EXPECT_EQ(t.at("EAFOGAS").toString(), "Fogás A");
  EXPECT_EQ(t.at("SZTMP").toString(), "");

  const auto methods = rows(QStringLiteral("Fogas_hmodsz"));
  ASSERT_EQ(methods.size(), 2u);
  EXPECT_EQ(methods[0].at("HMODSZER").toString(), "Fenekezés");
  EXPECT_EQ(methods[1].at("HMODSZER").toString(), "Úszózás");
  const auto tackle = rows(QStringLiteral("Fogas_felsz"));
  ASSERT_EQ(tackle.size(), 1u);
  EXPECT_EQ(tackle[0].at("FELSZ").toString(), "Bot 3 m");
  const auto groundbait = rows(QStringLiteral("Fogas_eanyag"));
  ASSERT_EQ(groundbait.size(), 1u);
  EXPECT_EQ(groundbait[0].at("EANYAG").toString(), "Kukoricás etető");
  EXPECT_DOUBLE_EQ(groundbait[0].at("MENNY").toDouble(), 2.5);
  EXPECT_EQ(groundbait[0].at("MEGYS").toString(), "kg");
  const auto bait = rows(QStringLiteral("Fogas_csali"));
  ASSERT_EQ(bait.size(), 1u);
  EXPECT_EQ(bait[0].at("CSALI").toString(), "Csonti");
  const auto fish = rows(QStringLiteral("Fogas_halak"));
  ASSERT_EQ(fish.size(), 3u);
  EXPECT_EQ(fish[0].at("HAL").toString(), "Csuka");
  EXPECT_EQ(fish[0].at("DARAB").toLongLong(), 2);
  EXPECT_DOUBLE_EQ(fish[0].at("SULY").toDouble(), 3.5);
  EXPECT_EQ(fish[0].at("HOSSZ").toLongLong(), 65);
  // FOTO keeps the full path of the chosen source file. PRFOTO keeps only the thumbnail's file
  // name inside Fotok.
  EXPECT_EQ(fish[0].at("FOTO").toString(), jpeg);
  EXPECT_EQ(fish[0].at("PRFOTO").toString(), thumbs[0]);
  EXPECT_TRUE(thumbs[0].endsWith(".bmp"));
  // An untyped length is stored as 0, not left empty.
  EXPECT_EQ(fish[1].at("HOSSZ").toLongLong(), 0);  // no length given
  EXPECT_EQ(fish[1].at("PRFOTO").toString(), "");
  EXPECT_EQ(fish[2].at("HAL").toString(), "Ponty");
  // Every detail row of every kind is stored under the same trip key.
  for (const auto *detail : {&methods, &tackle, &groundbait, &bait, &fish})
    for (const Row &r : *detail) EXPECT_EQ(r.at("DATTOLIG").toString(), key);

  // One totals row per trip. HS 5.7 is 4.5 for the pike plus 1.2 for the carp, and HSZ 7 is 3 plus
  // 4.
  const auto totals = rows(QStringLiteral("Fogas_halak_ossz"));
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0].at("DATTOLIG").toString(), key);
  EXPECT_EQ(totals[0].at("HSZ").toLongLong(), 7);
  EXPECT_DOUBLE_EQ(totals[0].at("HS").toDouble(), 5.7);
  EXPECT_EQ(totals[0].at("NHSZ").toLongLong(), 3);
  EXPECT_DOUBLE_EQ(totals[0].at("NHS").toDouble(), 4.5);
  EXPECT_EQ(totals[0].at("EHSZ").toLongLong(), 4);
  EXPECT_DOUBLE_EQ(totals[0].at("EHS").toDouble(), 1.2);

  // The photo's files stay where they were made.
  const QImage thumb(folder.file(QStringLiteral("Fotok/") + thumbs[0]));
  EXPECT_EQ(thumb.size(), QSize(161, 121));
  // The copy's name is the thumbnail's stem with ".jpg", so a ".bmp" thumbnail named 123.bmp pairs
  // with Fotopcsh/123.jpg.
  const QString copyName = thumbs[0].left(thumbs[0].size() - 4) + QStringLiteral(".jpg");
  EXPECT_EQ(files("Fotopcsh"), QStringList{copyName});
  QFile copy(folder.file(QStringLiteral("Fotopcsh/") + copyName));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), jpegBytes);

  // The twins are empty and the form is ready for the next trip.
  EXPECT_EQ(staged(), 0);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->recordCount(), 0);
  EXPECT_EQ(form->DBGrid5->rowCount(), 0);
  EXPECT_EQ(form->DBText_HSZ->text(), "");
  EXPECT_EQ(form->Label2->text(), "1");
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 6, 1));
  EXPECT_EQ(form->MaskEdit1->text(), "  :  ");
  EXPECT_EQ(form->Edit1->text(), "");
  EXPECT_EQ(form->Edit3->text(), "");
  EXPECT_EQ(form->DBLookupComboBox1->currentIndex(), -1);
  EXPECT_EQ(form->Label_TELEP->text(), "");
  EXPECT_FALSE(form->CheckBox1->isChecked());
  EXPECT_EQ(form->Memo1->toPlainText(), "");
  EXPECT_EQ(form->ComboBox2->currentText(), "");
}

// Each date is picked and then left by focusing Edit1; leaving is what triggers the lookup.
TEST_F(CatchEntry, MoonPhaseIsLookedUpWhenTheDateFieldIsLeft) {
  struct Case {
    QDate date;
    const char *shown;
  } cases[] = {
      {QDate(2024, 5, 13), "100%"},
      {QDate(2024, 5, 14), "64% - Növekvő"},
      {QDate(2024, 5, 20), "64% - Növekvő"},  // no row: the field keeps its text
      {QDate(2024, 5, 12), "37% - Csökkenő"},
  };
  // The cases run in order, and the order matters. 20 May has no moon row, so its expected text is
  // the one the 14th left behind.
  for (const auto &c : cases) {
    pickDate(c.date);
    form->Edit1->setFocus();
    EXPECT_EQ(form->Edit3->text(), QString::fromUtf8(c.shown)) << c.date.toString().toStdString();
  }
}

// Each bad time or number gives one error message, and nothing reaches Fogas.
TEST_F(CatchEntry, StoreRefusesBadTimesAndNumbersBeforeWritingAnything) {
  struct Case {
    const char *start, *end, *water;
    const char *message;
  } cases[] = {
      {"", "1045", "", "A horgászat dátumát, kezdő és záró időpontját kötelező megadni !!!"},
      {" 830", "1045", "", "A horgászat kezdő és záró időpontjának 5 karakter hosszúnak kell lennie !!!"},
      {"1 30", "1045", "", "Hibás a horgászat kezdő dátumának formátuma !!!"},
      {"0530", "10 5", "", "Hibás a horgászat záró dátumának formátuma !!!"},
      {"0530", "1045", "1 2", "Hibás a vízhőmérséklet formátuma !!!"},
  };
  addMethod(QStringLiteral("Fenekezés"));  // staged under a valid time first
  for (const auto &c : cases) {
    // The three fields are cleared each round so that the previous case's text cannot leak into
    // the next one.
    form->MaskEdit1->setText(QString());
    form->MaskEdit2->setText(QString());
    form->MaskEdit7->setText(QString());
    typeAt(form->MaskEdit1, 0, QString::fromUtf8(c.start));
    typeAt(form->MaskEdit2, 0, QString::fromUtf8(c.end));
    typeAt(form->MaskEdit7, 0, QString::fromUtf8(c.water));
    messages.clear();
    click(form->BitBtn2);
    // One message per click: " 830" is refused for its length of 4, "1 30" and "10 5" are refused
    // for their format, and a water temperature of "1 2" is refused for its format.
    ASSERT_EQ(messages.count(), 1u) << c.start;
    EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_TRUE(rows(QStringLiteral("Fogas")).empty());
  }
}

// Each add button checks its own inputs and stages nothing when a check fails.
TEST_F(CatchEntry, AddingRowsChecksTimesNamesAndNumbers) {
  // No time yet: nothing is staged.
  addMethod(QStringLiteral("Fenekezés"));
  // With no times typed yet, the date/time check fails before the method name is even looked at.
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text,
            "Hibás a horgászat dátumának és/vagy kezdő és/vagy záró időpontjának a formátuma !!!");
  EXPECT_EQ(staged(), 0);

  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  form->PageControl1->setCurrentIndex(1);
  // The chooser is emptied on purpose, so the next click hits the missing-name check.
  form->DBLookupComboBox2->clearChoice();
  messages.clear();
  click(form->SpeedButton2);  // no method chosen
  EXPECT_EQ(messages.last().text, "A horgász módszer nevét kötelező megadni !!!");

  form->PageControl1->setCurrentIndex(2);
  choose(form->DBLookupComboBox4, QStringLiteral("Kukoricás etető"));
  // "12" typed with no comma is taken as the whole part, 12.0.
  typeAt(form->MaskEdit3, 0, QStringLiteral("12"));  // no comma: the whole part
  messages.clear();
  click(form->SpeedButton4);
  EXPECT_EQ(messages.count(), 0u);
  ASSERT_EQ(dm->tbl_F_Eanyag_tmp->recordCount(), 1);
  EXPECT_DOUBLE_EQ(dm->tbl_F_Eanyag_tmp->fieldByName(QStringLiteral("MENNY")).asFloat(), 12);
  form->MaskEdit3->setText(QString());
  choose(form->DBLookupComboBox4, QStringLiteral("Kukoricás etető"));
  // A blank amount is staged as NULL, not as 0.
  click(form->SpeedButton4);  // an empty amount is stored as empty
  ASSERT_EQ(dm->tbl_F_Eanyag_tmp->recordCount(), 2);
  EXPECT_TRUE(dm->tbl_F_Eanyag_tmp->fieldByName(QStringLiteral("MENNY")).isNull());

  // Each case breaks one input. A null fish means nothing was chosen in the list.
  struct Case {
    const char *fish;
    int weightPlace;
    const char *weight, *count, *length, *photo;
    const char *message;
  } cases[] = {
      {nullptr, 2, "1,0", "1", "", "", "A fogott hal(ak) nevét kötelező megadni !!!"},
      {"Csuka", 0, "", "1", "", "", "A fogott hal(ak) súlyát és darabszámát kötelező megadni !!!"},
      {"Csuka", 2, "1,0", "", "", "", "A fogott hal(ak) súlyát és darabszámát kötelező megadni !!!"},
      {"Csuka", 2, "1,0", "1", "1 2", "", "Hibás a fogott hal(ak) hosszának formátuma !!!"},
      {"Csuka", 2, "1,0", "1 2", "", "", "Hibás a fogott hal(ak) darabszámának formátuma !!!"},
      {"Csuka", 2, "1,0", "1", "", "/nincs/ilyen.jpg", "Nem található a megadott fotó fájl !!!"},
  };
  form->PageControl1->setCurrentIndex(3);
  for (const auto &c : cases) {
    // Every input is reset each round, so each case fails for its own reason only.
    form->DBLookupComboBox6->clearChoice();
    for (forms::MaskEdit *e : {form->MaskEdit4, form->MaskEdit5, form->MaskEdit6}) e->setText(QString());
    form->Edit12->clear();
    if (c.fish) choose(form->DBLookupComboBox6, QString::fromUtf8(c.fish));
    typeAt(form->MaskEdit4, c.weightPlace, QString::fromUtf8(c.weight));
    typeAt(form->MaskEdit5, 0, QString::fromUtf8(c.count));
    typeAt(form->MaskEdit6, 0, QString::fromUtf8(c.length));
    typeInto(form->Edit12, QString::fromUtf8(c.photo));
    messages.clear();
    click(form->BitBtn4);
    ASSERT_EQ(messages.count(), 1u) << c.message;
    EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    // No refused case may leave a fish in the twin.
    EXPECT_EQ(dm->tbl_F_Halak_tmp->recordCount(), 0);
  }

  // ",5" is half a kilo.
  form->Edit12->clear();
  for (forms::MaskEdit *e : {form->MaskEdit4, form->MaskEdit5, form->MaskEdit6}) e->setText(QString());
  messages.clear();
  // ",5" typed from place 3 reads as 0,5 kg and is accepted.
  addFish(QStringLiteral("Csuka"), 3, QStringLiteral(",5"), QStringLiteral("1"));
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_DOUBLE_EQ(dm->tbl_F_Halak_tmp->fieldByName(QStringLiteral("SULY")).asFloat(), 0.5);
}

// Weights and amounts typed from the field's first place as they read: the digits before
// the comma move against it; a number without its comma is still refused.
TEST_F(CatchEntry, WeightsAndAmountsAreTypedAsTheyRead) {
  // Rows are staged only under valid times, so the date and times come first.
  pickDate(QDate(2024, 5, 12));
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  const struct {
    const char *typed, *shown;
    double stored;  // 0: refused
  } cases[] = {
      {"2,5", "  2,5", 2.5},     {"12,5", " 12,5", 12.5}, {",5", "   ,5", 0.5},
      {"999,9", "999,9", 999.9}, {"12", " 12,0", 12},  // without a comma: the whole part
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    // "Súly [kg]" of a caught fish, then "Fogott hal(ak) rögzítése".
    form->PageControl1->setCurrentIndex(3);
    for (forms::MaskEdit *e : {form->MaskEdit4, form->MaskEdit5, form->MaskEdit6}) e->setText(QString());
    choose(form->DBLookupComboBox6, QStringLiteral("Csuka"));
    // Typed from place 0, the digits move right against the comma: "2,5" shows as "  2,5", and
    // "12" is filled out to " 12,0".
    typeAt(form->MaskEdit4, 0, QString::fromUtf8(c.typed));
    EXPECT_EQ(form->MaskEdit4->text(), QString::fromUtf8(c.shown));
    typeAt(form->MaskEdit5, 0, QStringLiteral("1"));
    messages.clear();
    // Counting before the click shows that exactly one row was added, not just that rows exist.
    const int fishBefore = dm->tbl_F_Halak_tmp->recordCount();
    click(form->BitBtn4);
    if (c.stored > 0) {
      EXPECT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
      EXPECT_EQ(dm->tbl_F_Halak_tmp->recordCount(), fishBefore + 1);
    } else {
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, "Hibás a fogott hal(ak) súlyának formátuma !!!");
      EXPECT_EQ(dm->tbl_F_Halak_tmp->recordCount(), fishBefore);
    }

    // "Menny." of a groundbait.
    form->PageControl1->setCurrentIndex(2);
    form->MaskEdit3->setText(QString());
    choose(form->DBLookupComboBox4, QStringLiteral("Kukoricás etető"));
    typeAt(form->MaskEdit3, 0, QString::fromUtf8(c.typed));
    EXPECT_EQ(form->MaskEdit3->text(), QString::fromUtf8(c.shown));
    messages.clear();
    const int baitBefore = dm->tbl_F_Eanyag_tmp->recordCount();
    click(form->SpeedButton4);
    if (c.stored > 0) {
      EXPECT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
      EXPECT_EQ(dm->tbl_F_Eanyag_tmp->recordCount(), baitBefore + 1);
    } else {
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, "Hibás az etetőanyag mennyiségének formátuma !!!");
      EXPECT_EQ(dm->tbl_F_Eanyag_tmp->recordCount(), baitBefore);
    }
  }

  messages.clear();
  click(form->BitBtn2);
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
  // Values are sorted, so the comparison does not depend on the order rows are stored in.
  const auto storedValues = [&](const char *table, const char *field) {
    std::vector<double> out;
    for (const Row &r : rows(QString::fromLatin1(table)))
      out.push_back(r.at(QString::fromLatin1(field)).toDouble());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Each typed form is stored as the number it reads as, in both the fish weight and the
  // groundbait amount.
  const std::vector<double> expected{0.5, 2.5, 12, 12.5, 999.9};
  EXPECT_EQ(storedValues("Fogas_halak", "SULY"), expected);
  EXPECT_EQ(storedValues("Fogas_eanyag", "MENNY"), expected);
}

TEST_F(CatchEntry, DuplicateTripKeyIsRefusedEvenWhenAFilterHidesTheStoredTrip) {
  // The stored trip is inserted directly, under Balaton. The filter below then hides it from
  // dm->tbl_F.
  insert(*dm->tbl_F,
         {{"DATTOLIG", "2024.05.12 - 05:30 - 10:45"}, {"DAT", "2024.05.12"}, {"HHELY", "Balaton"}});
  dm->tbl_F->setFilter(QStringLiteral("HHELY = 'Tisza-tó'"));
  dm->tbl_F->setFiltered(true);

  pickDate(QDate(2024, 5, 12));
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addMethod(QStringLiteral("Fenekezés"));
  addFish(QStringLiteral("Ponty"), 2, QStringLiteral("1,2"), QStringLiteral("4"));
  // The key check has to look past the filter: the trip it hides still blocks the new one.
  click(form->BitBtn2);

  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, "Már van tárolt horgászat ezzel a dátummal és időponttal !!!");
  EXPECT_EQ(messages.last().caption, "Figyelem:");
  // Nothing new is stored in Fogas or its detail tables.
  EXPECT_EQ(rows(QStringLiteral("Fogas")).size(), 1u);
  EXPECT_TRUE(rows(QStringLiteral("Fogas_hmodsz")).empty());
  EXPECT_TRUE(rows(QStringLiteral("Fogas_halak")).empty());
  EXPECT_TRUE(rows(QStringLiteral("Fogas_halak_ossz")).empty());
  // Both the method and the fish are still staged, so the user can change the times and store
  // again.
  EXPECT_EQ(staged(), 2);
  EXPECT_EQ(form->MaskEdit1->text(), "05:30");  // nothing was reset
  // The store leaves the filter text and its on/off switch as they were.
  EXPECT_EQ(dm->tbl_F->filter(), "HHELY = 'Tisza-tó'");
  EXPECT_TRUE(dm->tbl_F->filtered());
}

// An insert failure partway through the store must undo everything the store had already written.
TEST_F(CatchEntry, StorageFailureMidStoreLeavesNothingStoredAndTheStagedRowsInPlace) {
  pickDate(QDate(2024, 5, 13));
  typeTimes(QStringLiteral("0600"), QStringLiteral("0900"));
  addMethod(QStringLiteral("Fenekezés"));
  form->PageControl1->setCurrentIndex(2);
  choose(form->DBLookupComboBox5, QStringLiteral("Csonti"));
  click(form->SpeedButton5);
  dialogs.choose(photo(100, 80, QStringLiteral("kicsi.jpg")));
  click(form->SpeedButton6);
  addFish(QStringLiteral("Süllő"), 2, QStringLiteral("2,0"), QStringLiteral("1"));
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
  ASSERT_EQ(files("Fotok").size(), 1);

  // The caught fish cannot be written: the store fails after the trip row and the methods.
  char *err = nullptr;
  // A temporary trigger on this connection refuses every insert into Fogas_halak. The store
  // therefore fails after Fogas and Fogas_hmodsz were written, and the empty tables afterwards
  // prove those writes were rolled back.
  ASSERT_EQ(sqlite3_exec(dm->TdbDatabase1->handle(),
                         "CREATE TEMP TRIGGER no_fish BEFORE INSERT ON main.Fogas_halak "
                         "BEGIN SELECT RAISE(ABORT, 'a lemez megtelt'); END;",
                         nullptr, nullptr, &err),
            SQLITE_OK)
      << err;
  click(form->BitBtn2);
  ASSERT_EQ(messages.count(), 1u);
  // The message starts with a fixed prefix and then carries the storage error's own text.
  EXPECT_TRUE(
      messages.last().text.startsWith("A horgászat tárolása nem sikerült, semmi sem került tárolásra: "))
      << messages.last().text.toStdString();
  EXPECT_TRUE(messages.last().text.contains("Fogas_halak") ||
              messages.last().text.contains("a lemez megtelt"))
      << messages.last().text.toStdString();
  EXPECT_EQ(messages.last().caption, "Hiba történt:");
  for (const char *t : {"Fogas", "Fogas_hmodsz", "Fogas_csali", "Fogas_halak", "Fogas_halak_ossz"})
    EXPECT_TRUE(rows(QString::fromLatin1(t)).empty()) << t;
  // Every staged row, including the totals twin, stays in place for another try.
  EXPECT_EQ(dm->tbl_F_Hmodsz_tmp->recordCount(), 1);
  EXPECT_EQ(dm->tbl_F_Csali_tmp->recordCount(), 1);
  EXPECT_EQ(dm->tbl_F_Halak_tmp->recordCount(), 1);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->recordCount(), 1);
  EXPECT_EQ(form->DBGrid1->rowCount(), 1);
  EXPECT_EQ(form->Label2->text(), "0");
  // The fish's thumbnail is kept, because its staged row still names it.
  EXPECT_EQ(files("Fotok").size(), 1);

  // Once the fault is gone the same staged trip stores whole.
  ASSERT_EQ(sqlite3_exec(dm->TdbDatabase1->handle(), "DROP TRIGGER temp.no_fish", nullptr, nullptr, &err),
            SQLITE_OK);
  // With the trigger gone, the same click stores the whole trip and empties the twins.
  messages.clear();
  click(form->BitBtn2);
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
  EXPECT_EQ(rows(QStringLiteral("Fogas")).size(), 1u);
  EXPECT_EQ(rows(QStringLiteral("Fogas_halak")).size(), 1u);
  EXPECT_EQ(rows(QStringLiteral("Fogas_halak_ossz")).size(), 1u);
  EXPECT_EQ(staged(), 0);
}

// Rows staged under one date and end time must follow the values the form holds when "Tárol" is
// clicked.
TEST_F(CatchEntry, StagedRowsAreStoredUnderTheFinalTripKey) {
  pickDate(QDate(2024, 5, 12));
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addMethod(QStringLiteral("Fenekezés"));
  addFish(QStringLiteral("Csuka"), 2, QStringLiteral("2,0"), QStringLiteral("1"));
  // The user corrects the date and the end time after staging.
  pickDate(QDate(2024, 5, 14));
  // The end mask is cleared first; typing into a filled mask would mix the old and new digits.
  form->MaskEdit2->setText(QString());
  typeAt(form->MaskEdit2, 0, QStringLiteral("1130"));
  // A catch filter that the new trip does not pass must not steer the totals' key.
  dm->tbl_F->setFilter(QStringLiteral("HHELY = 'Balaton'"));
  // The new trip is at Tisza-tó, not Balaton, so this filter hides it from dm->tbl_F right after
  // it is inserted.
  dm->tbl_F->setFiltered(true);
  click(form->BitBtn2);
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();

  // The key has the new date and end time, and the start time typed at first.
  const QString key = QStringLiteral("2024.05.14 - 05:30 - 11:30");
  EXPECT_EQ(rows(QStringLiteral("Fogas")).at(0).at("DATTOLIG").toString(), key);
  EXPECT_EQ(rows(QStringLiteral("Fogas_hmodsz")).at(0).at("DATTOLIG").toString(), key);
  EXPECT_EQ(rows(QStringLiteral("Fogas_halak")).at(0).at("DATTOLIG").toString(), key);
  EXPECT_EQ(rows(QStringLiteral("Fogas_halak_ossz")).at(0).at("DATTOLIG").toString(), key);
}

TEST_F(CatchEntry, RemovingStagedRowsAndFishKeepsTheTotalsRight) {
  form->PageControl1->setCurrentIndex(1);
  // With nothing staged, each remove action only shows its own notice.
  form->rls1->trigger();
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, "Nincs törölhető horgászmódszer !!!");
  form->rls5->trigger();
  EXPECT_EQ(messages.last().text, "Nincs törölhető fogott hal !!!");
  messages.clear();

  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addMethod(QStringLiteral("Fenekezés"));
  // The same method is added twice; the remove action then takes away one of the two rows.
  addMethod(QStringLiteral("Fenekezés"));  // the same method twice is listed twice
  EXPECT_EQ(form->DBGrid1->rowCount(), 2);
  form->rls1->trigger();
  EXPECT_EQ(form->DBGrid1->rowCount(), 1);

  // A name that T_Hal does not hold takes the flag of the next name in order.
  dialogs.choose(photo(300, 200));
  form->PageControl1->setCurrentIndex(3);
  click(form->SpeedButton6);
  addFish(QStringLiteral("Csuka"), 2, QStringLiteral("3,0"), QStringLiteral("1"));
  ASSERT_EQ(files("Fotok").size(), 1);
  storage::Table &fish = *dm->tbl_F_Halak_tmp;
  fish.first();
  fish.edit();
  // Keszeg is not in T_Hal. It sorts between Csuka (noble) and Ponty (not noble) and takes Ponty's
  // flag, so the one fish moves from NHSZ to EHSZ.
  fish.fieldByName(QStringLiteral("HAL")).setAsString(QStringLiteral("Keszeg"));  // between Csuka and Ponty
  fish.post();
  // The edit bypassed the form, so the totals are recalculated directly with the same function.
  RecalcFishTotals(fish, *dm->tbl_F_halak_ossz_tmp, *dm->tbl_T_Hal);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->fieldByName(QStringLiteral("NHSZ")).asInteger(), 0);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->fieldByName(QStringLiteral("EHSZ")).asInteger(), 1);

  // Removing the only fish deletes its photo files and leaves zero totals in place.
  form->rls5->trigger();
  // Removing the fish asks nothing. Its thumbnail and slideshow copy are deleted with it.
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_EQ(fish.recordCount(), 0);
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
  // The totals row stays, showing zeros instead of disappearing.
  ASSERT_EQ(dm->tbl_F_halak_ossz_tmp->recordCount(), 1);
  EXPECT_EQ(form->DBText_HSZ->text(), "0");
  EXPECT_EQ(form->DBText_HS->text(), "0");
}

TEST_F(CatchEntry, DiscardAndCloseThrowAwayTheStagedRowsAndTheirPhotos) {
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  typeInto(form->Edit1, QStringLiteral("Borús"));
  addMethod(QStringLiteral("Úszózás"));
  addPhotographedCarp(photo(700, 500));
  ASSERT_EQ(files("Fotok").size(), 1);
  ASSERT_EQ(files("Fotopcsh").size(), 1);

  // Discarding removes the staged rows, the totals row and their photo files, and resets the form.
  // Nothing is stored.
  click(form->BitBtn3);  // "Elvet"
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
  EXPECT_EQ(staged(), 0);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->recordCount(), 0);
  EXPECT_EQ(form->Edit1->text(), "");
  EXPECT_EQ(form->MaskEdit1->text(), "  :  ");
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  EXPECT_TRUE(rows(QStringLiteral("Fogas")).empty());

  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addPhotographedCarp(photo(700, 500, QStringLiteral("masik.jpg")));
  ASSERT_EQ(files("Fotok").size(), 1);
  messages.answerYes();
  // With staged rows, finishing asks first; the queued yes answer lets the window close and throw
  // everything away.
  click(form->BitBtn1);  // "Befejezés !", asked and answered "Igen"
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
  EXPECT_EQ(staged(), 0);
  EXPECT_TRUE(rows(QStringLiteral("Fogas")).empty());
  // The only message is that question; discarding and closing show nothing else.
  EXPECT_EQ(messages.count(), 1u);
}

TEST_F(CatchEntry, ChoosingAPhotoThatIsGoneWarns) {
  form->PageControl1->setCurrentIndex(3);
  dialogs.choose(QDir(pictures.path()).filePath(QStringLiteral("nincs.jpg")));
  // A chosen path that does not exist brings a warning, and the photo field stays empty.
  click(form->SpeedButton6);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, "Nem található a megadott fotó fájl !!!");
  EXPECT_EQ(messages.last().caption, "Figyelem:");
  EXPECT_EQ(form->Edit12->text(), "");
  dialogs.cancel();
  click(form->SpeedButton6);
  EXPECT_EQ(form->Edit12->text(), "");
  ASSERT_EQ(dialogs.requests.size(), 2u);
  // The first request selects the first filter entry. The second request starts with no file name,
  // not the last file chosen.
  EXPECT_EQ(dialogs.requests[0].filterIndex, 1);
  EXPECT_TRUE(dialogs.requests[1].fileName.isEmpty());  // the dialog starts empty every time
}

}  // namespace

namespace {

// A photo that does not read whole (not a picture, cut short) is refused before the fish
// is staged: the reason is shown, nothing is stored, and every input stays for a new try.
TEST_F(CatchEntry, APhotoThatCannotBeReadWholeIsRefusedAndTheFishIsNotStaged) {
  // A large real JPEG, so that its first half is clearly a cut-off picture and not an empty file.
  const QString whole = photo(1600, 1200, QStringLiteral("egesz.jpg"));
  const QByteArray bytes = [&] {
    QFile f(whole);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // Two failures with different reasons: bytes that are no picture at all give "format unknown",
  // and a JPEG cut in half gives "damaged".
  const struct {
    const char *name;
    QByteArray content;
    QString reason;
  } cases[] = {
      {"rossz.jpg", "nem kép", photos::kPictureFormatUnknown},
      {"felig.jpg", bytes.left(bytes.size() / 2), photos::kPictureDamaged},
  };
  // The inputs are typed once. Each case then checks that they are still there after the refusal.
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  form->PageControl1->setCurrentIndex(3);
  choose(form->DBLookupComboBox6, QStringLiteral("Süllő"));
  typeAt(form->MaskEdit4, 2, QStringLiteral("2,0"));
  typeAt(form->MaskEdit5, 0, QStringLiteral("1"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString broken = QDir(pictures.path()).filePath(QString::fromLatin1(c.name));
    {
      // The block closes the file before the dialog hands its path to the form.
      QFile f(broken);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    messages.clear();
    dialogs.choose(broken);
    click(form->SpeedButton6);
    click(form->BitBtn4);

    ASSERT_EQ(messages.count(), 1u);
    // The message names the file and adds the reader's reason on a second line.
    EXPECT_EQ(messages.last().text,
              QStringLiteral("A(z) '%1' kép nem olvasható be !!!\n%2").arg(broken, c.reason));
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(dm->tbl_F_Halak_tmp->recordCount(), 0);
    EXPECT_EQ(form->Edit12->text(), broken);
    EXPECT_EQ(form->DBLookupComboBox6->currentText(), QStringLiteral("Süllő"));
    EXPECT_EQ(form->MaskEdit5->text().trimmed(), QStringLiteral("1"));
    // No thumbnail or copy is written for a photo that was refused.
    EXPECT_TRUE(files("Fotok").isEmpty());
    EXPECT_TRUE(files("Fotopcsh").isEmpty());
  }
}

// The photo folders on a disk with 8 KB left: the fish is kept with its path and the message
// names the full disk; a slideshow copy that does not fit leaves no part of itself beside
// the whole thumbnail its row names, a thumbnail that does not fit leaves no file and no
// name; the trip is stored so.
TEST_F(CatchEntry, AFullDiskLeavesNoHalfWrittenPhotoFile) {
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  const QString first = QDir(pictures.path()).filePath(QStringLiteral("elso.jpg"));
  const QString second = QDir(pictures.path()).filePath(QStringLiteral("masodik.jpg"));
  // Random noise saved at quality 100 keeps each file from shrinking below the 8 KB the full disk
  // allows.
  for (const QString &path : {first, second})
    ASSERT_TRUE(photos_test::noiseImage(400, 300).save(path, "JPG", 100));

  {
    // Only Fotopcsh is full, and only inside this block. Fotok can still take the thumbnail.
    photos_test::FullPictureDisk disk(folder.file(QStringLiteral("Fotopcsh")), 8192);
    addPhotographedCarp(first);
  }
  const QStringList thumbs = files("Fotok");
  ASSERT_EQ(thumbs.size(), 1);
  // chopped(4) drops ".bmp", so the copy's name is the thumbnail stem with ".jpg".
  const QString copy = thumbs[0].chopped(4) + QStringLiteral(".jpg");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text,
            QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2")
                .arg(folder.file(QStringLiteral("Fotopcsh/") + copy), photos::kPictureDiskFull));
  // Hidden entries are listed too, so a leftover temporary or partial file would also fail this
  // check.
  EXPECT_EQ(QDir(folder.file(QStringLiteral("Fotopcsh"))).entryList(QDir::Files | QDir::Hidden),
            QStringList());
  // The thumbnail is complete and readable even though the copy failed.
  EXPECT_EQ(QImage(folder.file(QStringLiteral("Fotok/") + thumbs[0])).size(), QSize(161, 121));

  {
    // This time Fotok is the full folder.
    photos_test::FullPictureDisk disk(folder.file(QStringLiteral("Fotok")), 8192);
    addPhotographedCarp(second);
  }
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_TRUE(
      messages.last().text.startsWith(QStringLiteral("A(z) '%1").arg(folder.file(QStringLiteral("Fotok/")))));
  EXPECT_TRUE(
      messages.last().text.endsWith(QStringLiteral("' fájl nem írható !!!\n") + photos::kPictureDiskFull));
  // Fotok still holds only the first fish's thumbnail.
  EXPECT_EQ(QDir(folder.file(QStringLiteral("Fotok"))).entryList(QDir::Files | QDir::Hidden), thumbs);
  EXPECT_EQ(QDir(folder.file(QStringLiteral("Fotopcsh"))).entryList(QDir::Files | QDir::Hidden),
            QStringList());

  // The store adds no message, and the fish staged with photo troubles are stored as they are.
  click(form->BitBtn2);
  ASSERT_EQ(messages.count(), 2u) << messages.last().text.toStdString();
  const auto fish = rows(QStringLiteral("Fogas_halak"));
  ASSERT_EQ(fish.size(), 2u);
  EXPECT_EQ(fish[0].at("FOTO").toString(), first);
  EXPECT_EQ(fish[0].at("PRFOTO").toString(), thumbs[0]);
  EXPECT_EQ(fish[1].at("FOTO").toString(), second);
  // The second fish keeps its source path in FOTO, but PRFOTO is empty because its thumbnail was
  // never written.
  EXPECT_EQ(fish[1].at("PRFOTO").toString(), "");
}

// A PNG named .jpg is read by what it holds, like any picture the reader takes.
TEST_F(CatchEntry, APhotoIsReadByItsContentWhateverItsName) {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  const QString png = QDir(pictures.path()).filePath(QStringLiteral("png.jpg"));
  // PNG content under a ".jpg" name.
  ASSERT_TRUE(image.save(png, "PNG"));
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addPhotographedCarp(png);
  ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
  storage::Table &fish = *dm->tbl_F_Halak_tmp;
  ASSERT_EQ(fish.recordCount(), 1);
  fish.first();
  EXPECT_EQ(fish.fieldByName(QStringLiteral("FOTO")).asString(), png);
  // The only thumbnail in Fotok is the one the staged row names.
  EXPECT_EQ(files("Fotok"), QStringList{fish.fieldByName(QStringLiteral("PRFOTO")).asString()});
  EXPECT_EQ(files("Fotopcsh").size(), 1);
}

}  // namespace

TEST_F(CatchEntry, EscapeLosesNothing) {
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  typeInto(form->Edit1, QStringLiteral("Borús"));
  addMethod(QStringLiteral("Úszózás"));
  addPhotographedCarp(photo(700, 500));
  ASSERT_EQ(staged(), 2);

  // Escape in a dropdown and then on the window itself closes nothing and throws nothing away.
  QTest::keyClick(form->DBLookupComboBox6, Qt::Key_Escape);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(staged(), 2);
  EXPECT_EQ(files("Fotok").size(), 1);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("Borús"));
  EXPECT_EQ(messages.count(), 0u);
}

// Every masked field of the window, clicked where a user clicks and typed into, is stored as
// typed: the click decides nothing.
TEST_F(CatchEntry, MaskedFieldsStoreWhatIsTypedWhereverTheyAreClicked) {
  // Each case clicks every masked field at the same spot before typing. The stored values have to
  // match what was typed whatever the spot.
  struct Case {
    ClickAt at;
    const char *from, *to, *water, *pressure, *wind, *amount, *weight, *count, *length;
    const char *storedFrom, *storedTo;
    int storedWater, storedPressure, storedWind;
    double storedAmount, storedWeight;
    int storedCount, storedLength;
  } cases[] = {
      {ClickAt::LeftEdge, "0600", "1030", "12", "1013", "3", "1,5", "2,5", "1", "45",  //
       "06:00", "10:30", 12, 1013, 3, 1.5, 2.5, 1, 45},
      {ClickAt::ThreePixelsIn, "0515", "0900", "123", "998", "12", "2", "40", "12", "120",  //
       "05:15", "09:00", 123, 998, 12, 2, 40, 12, 120},
      {ClickAt::SixPixelsIn, "0700", "1200", "123", "1013", "3", "0,5", "0,5", "2", "45",  //
       "07:00", "12:00", 123, 1013, 3, 0.5, 0.5, 2, 45},
      {ClickAt::TenPixelsIn, "1000", "1130", "8", "1020", "5", "12", "12,5", "3", "9999",  //
       "10:00", "11:30", 8, 1020, 5, 12, 12.5, 3, 9999},
      {ClickAt::Middle, "1400", "1530", "20", "1013", "7", "40,5", "999,9", "1", "60",  //
       "14:00", "15:30", 20, 1013, 7, 40.5, 999.9, 1, 60},
      {ClickAt::PastText, "1800", "2000", "15", "1001", "10", "7,5", "3", "4", "30",  //
       "18:00", "20:00", 15, 1001, 10, 7.5, 3, 4, 30},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(clickAtName(c.at));
    form->PageControl1->setCurrentIndex(0);
    pickDate(QDate(2024, 5, 12));
    clickAndType(form->MaskEdit1, c.at, QString::fromLatin1(c.from));
    clickAndType(form->MaskEdit2, c.at, QString::fromLatin1(c.to));
    clickAndType(form->MaskEdit7, c.at, QString::fromLatin1(c.water));
    clickAndType(form->MaskEdit9, c.at, QString::fromLatin1(c.pressure));
    clickAndType(form->MaskEdit8, c.at, QString::fromLatin1(c.wind));
    // With TARKOLIN_SHOT_DIR set, the typed page is saved there as a picture to look at.
    if (const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR"); !shots.isEmpty())
      form->grab().save(QDir(shots).filePath(QStringLiteral("TForm33-%1.png").arg(int(c.at))));

    // The length is typed separately before BitBtn4, because the helper leaves the fish unstaged.
    stageGroundbaitAndPike(c.at, c.amount, c.weight, c.count);
    clickAndType(form->MaskEdit6, c.at, QString::fromLatin1(c.length));
    click(form->BitBtn4);

    click(form->BitBtn2);  // "Tárol"
    ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    // No key was refused on the way.
    EXPECT_EQ(messages.beeps, 0);
  }

  // Trips are looked up by TOL, and detail rows by DATTOLIG.mid(13, 5). In "2024.05.12 - 06:00 -
  // 10:30", position 13 is where the start time begins.
  std::map<QString, Row> trips, fish, groundbait;
  for (const Row &r : rows(QStringLiteral("Fogas"))) trips[r.at("TOL").toString()] = r;
  for (const Row &r : rows(QStringLiteral("Fogas_halak"))) fish[r.at("DATTOLIG").toString().mid(13, 5)] = r;
  for (const Row &r : rows(QStringLiteral("Fogas_eanyag")))
    groundbait[r.at("DATTOLIG").toString().mid(13, 5)] = r;
  // The six start times differ, so six separate trips were stored.
  ASSERT_EQ(trips.size(), std::size(cases));
  for (const auto &c : cases) {
    SCOPED_TRACE(clickAtName(c.at));
    const QString from = QString::fromLatin1(c.storedFrom);
    ASSERT_TRUE(trips.count(from) && fish.count(from) && groundbait.count(from)) << from.toStdString();
    const Row &t = trips[from];
    EXPECT_EQ(t.at("IG").toString(), QString::fromLatin1(c.storedTo));
    EXPECT_EQ(t.at("VIZHOM").toLongLong(), c.storedWater);
    EXPECT_EQ(t.at("LEGNY").toLongLong(), c.storedPressure);
    EXPECT_EQ(t.at("SZELERO").toLongLong(), c.storedWind);
    EXPECT_DOUBLE_EQ(groundbait[from].at("MENNY").toDouble(), c.storedAmount);
    EXPECT_DOUBLE_EQ(fish[from].at("SULY").toDouble(), c.storedWeight);
    EXPECT_EQ(fish[from].at("DARAB").toLongLong(), c.storedCount);
    EXPECT_EQ(fish[from].at("HOSSZ").toLongLong(), c.storedLength);
  }
}

// A date typed whole is the trip's date wherever the date field was clicked, with its points
// or without them; leaving it with Enter looks up the moon phase of that date.
TEST_F(CatchEntry, ADateTypedWholeIsTheTripsDateWhereverItIsClicked) {
  // Every click point of the date field is tried with each typed form of a date.
  struct Case {
    const char *typed, *stored, *moon;
  } cases[] = {
      {"2024.05.13", "2024.05.13", "100%"},
      {"20240514", "2024.05.14", "64% - Növekvő"},
      {"2024.5.12", "2024.05.12", "37% - Csökkenő"},
  };
  // Each stored trip gets its own start hour ("00:00", "01:00", and so on), so no key repeats and
  // storedDatesByStart keeps every trip apart.
  int hour = 0;
  std::map<QString, QString> expected;  // start time -> stored date
  for (const DateClickAt at : kDateClickPoints) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(dateClickAtName(at)) + " / " + c.typed);
      form->PageControl1->setCurrentIndex(0);
      clickDate(form->DateTimePicker1, at);
      typeText(form->DateTimePicker1, QString::fromLatin1(c.typed));
      QTest::keyClick(form->DateTimePicker1, Qt::Key_Return);
      // Enter leaves the date field for the start time; leaving it looks up the moon phase of the
      // typed date.
      EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit1);
      EXPECT_EQ(form->Edit3->text(), QString::fromUtf8(c.moon));
      const QString start = QStringLiteral("%1:00").arg(hour++, 2, 10, QLatin1Char('0'));
      clickAndType(form->MaskEdit1, ClickAt::Middle, start);
      clickAndType(form->MaskEdit2, ClickAt::Middle, QStringLiteral("23:59"));
      click(form->BitBtn2);  // "Tárol"
      ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
      expected[start] = QString::fromLatin1(c.stored);
    }
  }
  // Compares every stored trip's date with the date its case typed.
  EXPECT_EQ(storedDatesByStart(), expected);
}

// A day that does not exist is refused where it is typed, and the trip is not filed under
// another day.
TEST_F(CatchEntry, ADayThatDoesNotExistIsRefusedAndTheDateFieldKeepsTheFocus) {
  clickDate(form->DateTimePicker1, DateClickAt::Month);
  typeText(form->DateTimePicker1, QStringLiteral("2024.02.30"));
  // The invalid day is refused as soon as it is typed, before any store.
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, "Nem létező dátum: 2024.02.30 !!!");
  EXPECT_EQ(QApplication::focusWidget(), form->DateTimePicker1);
  // The date stays at the clock's 2024-06-01 and is not moved to a nearby valid day.
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 6, 1));
  // 2024 is a leap year, so 29 February is accepted.
  typeText(form->DateTimePicker1, QStringLiteral("2024.02.29"));
  typeTimes(QStringLiteral("0600"), QStringLiteral("0900"));
  click(form->BitBtn2);
  // The store adds no second message, so the trip was accepted.
  ASSERT_EQ(messages.count(), 1u);
  const std::vector<Row> trips = rows(QStringLiteral("Fogas"));
  ASSERT_EQ(trips.size(), 1u);
  EXPECT_EQ(trips[0].at("DAT").toString(), "2024.02.29");
}

// Times are typed as people write them, and decimals with a point or a comma: each is
// stored as it reads, wherever the field was clicked.
TEST_F(CatchEntry, TimesWithTheirColonAndDecimalsWithAPointAreStoredAsTheyRead) {
  // Each case mixes time forms with and without a colon, and decimals with a point or a comma.
  struct Case {
    ClickAt at;
    const char *from, *to, *amount, *weight;
    const char *storedFrom, *storedTo;
    double storedAmount, storedWeight;
  } cases[] = {
      {ClickAt::LeftEdge, "6:00", "9:30", "2.5", "2.5", "06:00", "09:30", 2.5, 2.5},
      {ClickAt::ThreePixelsIn, "06:00", "10:15", "40.5", "40.5", "06:00", "10:15", 40.5, 40.5},
      {ClickAt::SixPixelsIn, "0600", "11:00", ",5", ",5", "06:00", "11:00", 0.5, 0.5},
      {ClickAt::TenPixelsIn, "6:00", "1200", ".5", ".5", "06:00", "12:00", 0.5, 0.5},
      {ClickAt::Middle, "06:00", "13:45", "2,5", "2.5", "06:00", "13:45", 2.5, 2.5},
      {ClickAt::PastText, "6:00", "14:00", "40.5", "2,5", "06:00", "14:00", 40.5, 2.5},
  };
  // All cases share the same date and the same 06:00 start, so only the end time keeps their keys
  // apart.
  pickDate(QDate(2024, 5, 12));
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(clickAtName(c.at)) + " / " + c.from + " / " + c.weight);
    form->PageControl1->setCurrentIndex(0);
    clickAndType(form->MaskEdit1, c.at, QString::fromLatin1(c.from));
    clickAndType(form->MaskEdit2, c.at, QString::fromLatin1(c.to));

    stageGroundbaitAndPike(c.at, c.amount, c.weight, "1");
    click(form->BitBtn4);

    click(form->BitBtn2);  // "Tárol"
    ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    EXPECT_EQ(messages.beeps, 0);
  }

  // Rows are keyed by end time; right(5) of DATTOLIG is IG.
  std::map<QString, Row> trips, fish, groundbait;  // by the end time
  for (const Row &r : rows(QStringLiteral("Fogas"))) trips[r.at("IG").toString()] = r;
  for (const Row &r : rows(QStringLiteral("Fogas_halak"))) fish[r.at("DATTOLIG").toString().right(5)] = r;
  for (const Row &r : rows(QStringLiteral("Fogas_eanyag")))
    groundbait[r.at("DATTOLIG").toString().right(5)] = r;
  ASSERT_EQ(trips.size(), std::size(cases));
  for (const auto &c : cases) {
    SCOPED_TRACE(clickAtName(c.at));
    const QString to = QString::fromLatin1(c.storedTo);
    ASSERT_TRUE(trips.count(to) && fish.count(to) && groundbait.count(to)) << to.toStdString();
    EXPECT_EQ(trips[to].at("TOL").toString(), QString::fromLatin1(c.storedFrom));
    EXPECT_DOUBLE_EQ(groundbait[to].at("MENNY").toDouble(), c.storedAmount);
    EXPECT_DOUBLE_EQ(fish[to].at("SULY").toDouble(), c.storedWeight);
  }
}

// A key the mask cannot take is heard and changes nothing: the weight keeps what it had.
TEST_F(CatchEntry, AKeyTheWeightCannotTakeBeepsAndLeavesTheWeight) {
  form->PageControl1->setCurrentIndex(3);
  // The mask takes "0,8". The fifth key has no place left, so it is refused with one beep.
  clickAndType(form->MaskEdit4, ClickAt::SixPixelsIn, QStringLiteral("0,85"));
  EXPECT_EQ(form->MaskEdit4->text(), "  0,8");
  EXPECT_EQ(messages.beeps, 1);
  // A letter is also refused with a beep, and the text stays unchanged.
  typeText(form->MaskEdit4, QStringLiteral("x"));
  EXPECT_EQ(form->MaskEdit4->text(), "  0,8");
  EXPECT_EQ(messages.beeps, 2);
}

// Rows staged by a program that ended with the window open (and their photo files) are gone
// when the window opens again.
TEST_F(CatchEntry, StagedRowsLeftBehindAreGoneWhenTheWindowOpens) {
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addMethod(QStringLiteral("Úszózás"));
  addPhotographedCarp(photo(700, 500));
  ASSERT_EQ(staged(), 2);
  ASSERT_EQ(files("Fotok").size(), 1);

  // The program ends without closing the window; the next start opens the tables again.
  form.reset();
  dm->CloseAllTables();
  dm->ReopenAllTables();
  // The twin tables keep their rows across closing and reopening.
  EXPECT_EQ(staged(), 2);
  form = std::make_unique<TForm33>();
  form->show();
  // Showing the form again clears the leftover rows and their photo files, without asking.
  EXPECT_EQ(staged(), 0);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->recordCount(), 0);
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
  EXPECT_EQ(form->DBGrid5->rowCount(), 0);
  EXPECT_EQ(messages.count(), 0u);
}

// "Befejezés !" with staged rows asks first: "Nem" keeps the window and all in it, "Igen"
// leaves no staged row and no photo file behind.
TEST_F(CatchEntry, FinishingWithStagedRowsAsksFirst) {
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  typeInto(form->Edit1, QStringLiteral("Borús"));
  addMethod(QStringLiteral("Úszózás"));
  addPhotographedCarp(photo(700, 500));
  ASSERT_EQ(staged(), 2);

  // "Nem" leaves the window open with everything staged and typed still there.
  messages.answerNo();
  click(form->BitBtn1);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().kind, forms::MessageKind::YesNo);
  EXPECT_EQ(messages.last().caption, "Figyelem:");
  EXPECT_TRUE(messages.last().text.endsWith(" ?"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(staged(), 2);
  EXPECT_EQ(files("Fotok").size(), 1);
  EXPECT_EQ(files("Fotopcsh").size(), 1);
  EXPECT_EQ(form->Edit1->text(), "Borús");
  EXPECT_EQ(form->MaskEdit1->text(), "05:30");
  EXPECT_EQ(form->DBGrid5->rowCount(), 1);

  // The close box asks the same.
  messages.answerNo();
  // Closing by the close box asks the same question, and "Nem" keeps everything there as well.
  form->close();
  EXPECT_EQ(messages.count(), 2u);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(staged(), 2);

  messages.answerYes();
  // "Igen" closes the window and throws away the staged rows, totals and photo files; nothing is
  // stored.
  click(form->BitBtn1);
  EXPECT_EQ(messages.count(), 3u);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(staged(), 0);
  EXPECT_EQ(dm->tbl_F_halak_ossz_tmp->recordCount(), 0);
  EXPECT_TRUE(files("Fotok").isEmpty());
  EXPECT_TRUE(files("Fotopcsh").isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("Fogas")).empty());

  // Nothing staged: the window closes without a question.
  form->show();
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  click(form->BitBtn1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(messages.count(), 3u);
}

// Enter, the key that moves between fields, pressed at the real question keeps the half
// entered trip, whether "Befejezés !" or the close box asked; so does Escape.
TEST_F(CatchEntry, EnterAtTheFinishQuestionKeepsTheTrip) {
  typeTimes(QStringLiteral("0530"), QStringLiteral("1045"));
  addMethod(QStringLiteral("Úszózás"));
  addPhotographedCarp(photo(700, 500));
  ASSERT_EQ(staged(), 2);

  // Real message boxes are used here instead of the scripted ones, so the real keys and default
  // button are what answer.
  RealMessageBoxes real;
  const struct {
    const char *name;
    Qt::Key key;
    bool byCloseBox;
  } cases[] = {
      {"Enter at Befejezés", Qt::Key_Return, false},
      {"keypad Enter at the close box", Qt::Key_Enter, true},
      {"Escape at Befejezés", Qt::Key_Escape, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Presses the given key on the next box that appears, and records its caption, its default
    // button and whether it stayed open.
    KeyAtNextBox key(c.key);
    if (c.byCloseBox)
      form->close();
    else
      click(form->BitBtn1);
    EXPECT_TRUE(key.shown);
    EXPECT_FALSE(key.stillOpen);
    EXPECT_EQ(key.caption, "Figyelem:");
    // "Nem" is the default button, so Enter and keypad Enter answer no, and Escape also leaves
    // everything in place.
    EXPECT_EQ(key.defaultButton, "Nem");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(staged(), 2);
    EXPECT_EQ(files("Fotok").size(), 1);
    EXPECT_EQ(files("Fotopcsh").size(), 1);
  }
}

// With the calendar opened by a click on its arrow, a date typed key by key is the trip's
// date in every form it is written in, stored with Enter or with a click on "Tárol".
TEST_F(CatchEntry, ADateTypedWithTheCalendarOpenIsTheTripsDate) {
  // Each date is typed into the field while the calendar popup has focus, then stored either with
  // Enter or by clicking "Tárol" directly.
  struct Case {
    const char *typed, *stored;
    bool enter;  // else "Tárol" is clicked with the date field still focused
  } cases[] = {
      {"2024.05.18", "2024.05.18", true},    {"20240519", "2024.05.19", true},
      {"2024.5.20", "2024.05.20", true},     {"2024.5.8.", "2024.05.08", true},
      {"2024. 05. 21.", "2024.05.21", true}, {"2024.05.22", "2024.05.22", false},
      {"2024.5.9", "2024.05.09", false},     {"20240523", "2024.05.23", false},
  };
  int hour = 0;
  std::map<QString, QString> expected;  // start time -> stored date
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.enter ? " / Enter" : " / Tárol"));
    form->PageControl1->setCurrentIndex(0);
    const QString start = QStringLiteral("%1:00").arg(hour++, 2, 10, QLatin1Char('0'));
    clickAndType(form->MaskEdit1, ClickAt::Middle, start);
    clickAndType(form->MaskEdit2, ClickAt::Middle, QStringLiteral("23:59"));
    // Clicking the arrow opens the calendar popup and puts focus inside it.
    clickArrow(form->DateTimePicker1);
    QCalendarWidget *calendar = form->DateTimePicker1->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
    // The first typed key closes the popup, so the rest of the date goes into the field.
    typeToFocus(QString::fromLatin1(c.typed));
    EXPECT_FALSE(calendar->isVisible());
    if (c.enter) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit1);
    }
    click(form->BitBtn2);  // "Tárol"
    ASSERT_EQ(messages.count(), 0u) << messages.last().text.toStdString();
    expected[start] = QString::fromLatin1(c.stored);
  }
  EXPECT_EQ(storedDatesByStart(), expected);
}

// A date outside what the picker takes is refused, never set to its lowest date; the arrow,
// the wheel and a day clicked in the calendar still set the date.
TEST_F(CatchEntry, ADateBeforeThePickersRangeIsRefusedAndTheCalendarStillChooses) {
  // A year below the picker's lowest date is refused with a message, and the date keeps its old
  // value instead of being clamped.
  clickDate(form->DateTimePicker1, DateClickAt::Year);
  typeText(form->DateTimePicker1, QStringLiteral("1700.05.18"));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text,
            "A dátum (1700.05.18) kívül esik a megadható időszakon (1752.09.14 - 9999.12.31) !!!");
  EXPECT_EQ(messages.last().caption, "Dátum:");
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 6, 1));
  EXPECT_EQ(QApplication::focusWidget(), form->DateTimePicker1);

  clickDate(form->DateTimePicker1, DateClickAt::Day);
  // Up on the day section moves 1 June to 2 June.
  QTest::keyClick(form->DateTimePicker1, Qt::Key_Up);
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 6, 2));
  clickArrow(form->DateTimePicker1);
  QCalendarWidget *calendar = form->DateTimePicker1->calendarWidget();
  ASSERT_TRUE(calendar->isVisible());
  // Right moves the calendar's selection one day on, and Return picks it and closes the popup: 3
  // June.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(calendar->isVisible());
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 6, 3));
  typeTimes(QStringLiteral("0600"), QStringLiteral("0900"));
  click(form->BitBtn2);
  // The store adds no message after the earlier refusal, and the trip is stored on 3 June.
  ASSERT_EQ(messages.count(), 1u);
  const std::vector<Row> trips = rows(QStringLiteral("Fogas"));
  ASSERT_EQ(trips.size(), 1u);
  EXPECT_EQ(trips[0].at("DAT").toString(), "2024.06.03");
}

// The CSV exports written through their windows and compared with golden files.
#include "export_fixture.h"

#include <QStringDecoder>

namespace {

// Adds three things to the export windows fixture: a writer for trip rows, the three-trip catch
// log, and a parser for CSV lines.
class CsvExport : public ExportWindows {
 protected:
  // The key must have the fixed layout of t1. For "2024.05.01 - 05:00 - 10:00", left(10) gives
  // "2024.05.01", mid(13, 5) gives "05:00" and mid(21, 5) gives "10:00". These fill DAT, TOL and
  // IG.
  void addTrip(const QString &key, std::initializer_list<std::pair<const char *, QString>> more) {
    storage::Table &f = *dm->tbl_F;
    f.insert();
    f.fieldByName("DATTOLIG").setAsString(key);
    f.fieldByName("DAT").setAsString(key.left(10));
    f.fieldByName("TOL").setAsString(key.mid(13, 5));
    f.fieldByName("IG").setAsString(key.mid(21, 5));
    // The extra fields are set after the derived ones, so an entry in `more` can override DAT, TOL
    // or IG.
    for (const auto &[name, v] : more) f.fieldByName(QString::fromLatin1(name)).setAsString(v);
    f.post();
  }

  // Three trips: one with two fish and every kind of detail, one without fish whose numbers
  // were left empty, and one whose place holds ";" and a double quote.
  void fillCatchLog() {
    // Each companion row below links to its trip by putting one of these keys in DATTOLIG.
    const QString t1 = QStringLiteral("2024.05.01 - 05:00 - 10:00");
    const QString t2 = QStringLiteral("2024.06.02 - 06:15 - 11:45");
    const QString t3 = QStringLiteral("2024.07.03 - 18:00 - 22:30");
    addTrip(t1, {{"HHELY", "Duna"},
                 {"IDOJAR", "Napos"},
                 {"METFRONT", "Meleg"},
                 {"VIZALL", "Közepes"},
                 {"VIZHOM", "18"},
                 {"HOLDF", "Telihold"},
                 {"LEGNY", "1012"},
                 {"SZELIR", "ÉNy"},
                 {"SZELERO", "3"},
                 {"HTORTENT", "Partról"},
                 {"EGYEB", "Csendes reggel"},
                 {"ELL", "True"},
                 {"EAHM", "Etetőkosár"},
                 {"EBHM", "60 g"},
                 {"EAEANYAG", "Édes"},
                 {"EBEANYAG", "Morzsás"},
                 {"EAFOGAS", "Két hal"},
                 {"EBFOGAS", "Egy nemes"},
                 {"EGYEBALT", "Memó, amely nem kerül a CSV-be."}});
    addTrip(t2, {{"HHELY", "Balaton"}, {"IDOJAR", "Borús"}});
    addTrip(t3, {{"HHELY", "Holt-ág; az \"Öreg\" rész"}, {"VIZHOM", "21"}, {"ELL", "False"}});

    // addDetail detaches each companion table from its master while writing, so rows for any trip
    // can be added regardless of the current trip.
    addDetail(*dm->tbl_F_Hmodsz, {{"DATTOLIG", t1}, {"HMODSZER", "Fenekezés"}});
    addDetail(*dm->tbl_F_Hmodsz, {{"DATTOLIG", t1}, {"HMODSZER", "Úszózás"}});
    addDetail(*dm->tbl_F_Hmodsz, {{"DATTOLIG", t2}, {"HMODSZER", "Pergetés"}});
    addDetail(*dm->tbl_F_Felsz, {{"DATTOLIG", t1}, {"FELSZ", "Feeder bot"}});
    addDetail(*dm->tbl_F_Eanyag,
              {{"DATTOLIG", t1}, {"EANYAG", "Kukorica"}, {"MENNY", "1,5"}, {"MEGYS", "kg"}});
    addDetail(*dm->tbl_F_Eanyag, {{"DATTOLIG", t3}, {"EANYAG", "Pellet"}});
    addDetail(*dm->tbl_F_Csali, {{"DATTOLIG", t1}, {"CSALI", "Giliszta"}});
    addDetail(*dm->tbl_F_Csali, {{"DATTOLIG", t2}, {"CSALI", "Csonti"}});
    addDetail(
        *dm->tbl_F_Halak,
        {{"DATTOLIG", t1}, {"HAL", "Ponty"}, {"SULY", "2,5"}, {"HOSSZ", "40"}, {"DARAB", "1"}, {"FOTO", ""}});
    addDetail(*dm->tbl_F_Halak, {{"DATTOLIG", t1},
                                 {"HAL", "Dévérkeszeg"},
                                 {"SULY", "0,35"},
                                 {"HOSSZ", "15"},
                                 {"DARAB", "3"},
                                 {"FOTO", "/home/horgász/képek/keszeg.jpg"}});
    // The summary rows exist only for the first and third trips; the second trip has no fish and
    // no summary.
    addDetail(*dm->tbl_F_halak_ossz, {{"DATTOLIG", t1},
                                      {"HSZ", "4"},
                                      {"HS", "3,55"},
                                      {"NHSZ", "1"},
                                      {"NHS", "2,5"},
                                      {"EHSZ", "3"},
                                      {"EHS", "1,05"}});
    addDetail(*dm->tbl_F_Halak,
              {{"DATTOLIG", t3}, {"HAL", "Csuka"}, {"SULY", "3"}, {"HOSSZ", "62"}, {"DARAB", "1"}});
    addDetail(*dm->tbl_F_halak_ossz, {{"DATTOLIG", t3},
                                      {"HSZ", "1"},
                                      {"HS", "3"},
                                      {"NHSZ", "1"},
                                      {"NHS", "3"},
                                      {"EHSZ", "0"},
                                      {"EHS", "0"}});
  }

  static QStringList catchFiles() {
    return {".csv",       "_Hmodsz.csv", "_Felsz.csv",     "_Eanyag.csv",
            "_Csali.csv", "_Halak.csv",  "_Halak_Ossz.csv"};
  }

  // Splits one line of a CSV file: ";" outside double quotes separates, "" inside them is one.
  static QStringList splitCsv(const QString &line) {
    // Starts with one empty value, so a line with no ";" gives one value and each separator adds
    // one. For example, "a;b" gives 2 values.
    QStringList values{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const QChar c = line.at(i);
      // Inside quotes a doubled quote becomes one quote, and the second is skipped. For example,
      // "x""y";z gives x"y and z.
      if (quoted && c == '"' && i + 1 < line.size() && line.at(i + 1) == '"') {
        values.last() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ';' && !quoted) {
        values << QString();
      } else {
        values.last() += c;
      }
    }
    return values;
  }
};

// The catch export set over a filter that leaves two of the three trips.
TEST_F(CsvExport, CatchSetOfTheFilteredTrips) {
  fillCatchLog();
  // The filter drops the "Balaton" trip, so the window counts 2 records (Label4) and writes 2
  // (Label10).
  dm->tbl_F->setFilter(QStringLiteral("HHELY <> 'Balaton'"));
  dm->tbl_F->setFiltered(true);
  whileShowing(Form44, [&] {
    EXPECT_EQ(Form44->Label3->text(), "Bekapcsolva.");
    EXPECT_EQ(Form44->Label4->text(), "2");
    // The name has no extension. With filter index 1 the window adds ".csv", as Label8 shows.
    exportTo(Form44, out("naplo"));
    EXPECT_EQ(Form44->Label8->text(), out("naplo.csv"));
    EXPECT_EQ(Form44->Label10->text(), "2");
    EXPECT_EQ(Form44->Label12->text(), "100 %");
  });
  EXPECT_EQ(messages.count(), 0u);
  // Each of the seven files is compared byte for byte with the golden file "catch" plus the same
  // suffix.
  for (const QString &suffix : catchFiles()) expectGolden(out("naplo" + suffix), "catch" + suffix);
  // Exactly seven files: no temporary file or stray companion is left in the output folder.
  EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files).size(), 7);
  // The filter is the window's to read, not to change.
  EXPECT_TRUE(dm->tbl_F->filtered());
  EXPECT_EQ(dm->tbl_F->filter(), "HHELY <> 'Balaton'");
}

// A letter the code page lacks in a companion file counts with the trip it belongs to: the
// first is named by the trip's record and the companion's column.
TEST_F(CsvExport, ALostLetterInACompanionIsNamedByItsTripAndColumn) {
  const QString t1 = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  const QString t2 = QStringLiteral("2024.06.02 - 06:15 - 11:45");
  addTrip(t1, {{"HHELY", "Duna"}});
  addTrip(t2, {{"HHELY", "Kõrös-holtág"}});
  addDetail(*dm->tbl_F_Halak, {{"DATTOLIG", t1}, {"HAL", "Ûrtói keszeg"}, {"SULY", "1"}, {"DARAB", "1"}});
  whileShowing(Form44, [&] {
    exportTo(Form44, out("naplo.csv"));
    EXPECT_EQ(Form44->Label12->text(), "100 %, 2 karakter helyett \"?\"");
  });
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text,
            "Az exportált adatokban 2 karakter helyett \"?\" áll, mivel a Windows-1250 kódlapban nincs ilyen "
            "karakter.\nAz első a(z) 1. rekord 'Fogott hal' mezőjében található.");
  QStringDecoder decoder("windows-1250");
  EXPECT_TRUE(
      QString(decoder.decode(bytes(out("naplo_Halak.csv")))).contains(t1 + ";?rtói keszeg;1;0;1;\r\n"));
  EXPECT_TRUE(QString(decoder.decode(bytes(out("naplo.csv")))).contains(";K?rös-holtág;"));
}

// Every line of the main file, read back as a spreadsheet reads it, holds the 21 values.
TEST_F(CsvExport, EveryCatchLineHoldsTwentyOneValues) {
  fillCatchLog();
  whileShowing(Form44, [&] { exportTo(Form44, out("minden.csv")); });
  const QString text = QStringDecoder("windows-1250").decode(bytes(out("minden.csv")));
  ASSERT_TRUE(text.endsWith("\r\n"));
  // Drops the final CRLF before splitting. The four lines are a header and the three unfiltered
  // trips.
  const QStringList lines = text.chopped(2).split("\r\n");
  ASSERT_EQ(lines.size(), 4);
  for (const QString &line : lines) EXPECT_EQ(splitCsv(line).size(), 21) << line.toStdString();
  // The value holding ";" and a double quote survives quoting and reads back unchanged.
  EXPECT_EQ(splitCsv(lines.at(3)).at(3), "Holt-ág; az \"Öreg\" rész");
  // The trip without fish: its empty numbers are 0, its empty Boolean False.
  const QStringList second = splitCsv(lines.at(2));
  EXPECT_EQ(second.at(7), "0");
  EXPECT_EQ(second.at(9), "0");
  EXPECT_EQ(second.at(11), "0");
  EXPECT_EQ(second.at(14), "False");
  // A companion of a main file with another extension still ends in ".csv".
  whileShowing(Form44, [&] {
    messages.answerYes();  // nothing of that name yet, so no question: the answer stays unused
    exportTo(Form44, out("naplo.dat"));
  });
  EXPECT_EQ(messages.unusedAnswers(), 1u);
  EXPECT_TRUE(QFileInfo::exists(out("naplo.dat")));
  // Companions take the main file's base name but always end in ".csv", even when the main file is
  // .dat.
  EXPECT_TRUE(QFileInfo::exists(out("naplo_Halak_Ossz.csv")));
}

// A second start asks before it replaces the set, then writes it again.
TEST_F(CsvExport, ASecondStartReplacesTheSetAfterTheQuestion) {
  fillCatchLog();
  whileShowing(Form44, [&] {
    // The first export asks nothing because no file of the set exists yet.
    exportTo(Form44, out("naplo.csv"));
    EXPECT_EQ(messages.count(), 0u);
    writeBytes(out("naplo_Felsz.csv"), "régi");
    messages.answerYes();
    // A second start with the same name finds the set, asks once, and after the yes writes all
    // three trips.
    click(Form44->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().caption, "Felülírás:");
    EXPECT_EQ(Form44->Label10->text(), "3");
  });
  EXPECT_TRUE(bytes(out("naplo_Felsz.csv")).startsWith("D\xE1tum - T\xF3l - Ig;Felszerel\xE9s\r\n"));
}

// Two fish are written to the main file; the habitat links go to a companion named with "_Élőhely"
// after the base name. Only the carp has links, and one of them holds ";".
TEST_F(CsvExport, FishWithTheirHabitatLinks) {
  addRow(*dm->tbl_T_Hal, {{"NEV", "Ponty"},
                          {"LNEV", "Cyprinus carpio"},
                          {"RENDSZT", "Pontyfélék"},
                          {"SULY", "40,5"},
                          {"HOSSZ", "120"},
                          {"IVARE", "3"},
                          {"IVIDK", "május-június"},
                          {"IKRASZ", "200 000 - 1 000 000"},
                          {"MKORL", "30"},
                          {"SKORL", "0,75"},
                          {"TIDOSZK", "05.02"},
                          {"TIDOSZV", "05.31"},
                          {"VEDETT", "False"},
                          {"NEMES", "True"},
                          {"MEGJEL", "Zömök test."}});
  addRow(*dm->tbl_T_Hal, {{"NEV", "Kurta baing"}, {"LNEV", "Leucaspius delineatus"}, {"VEDETT", "True"}});
  addDetail(*dm->tbl_Hal_Eloh, {{"HALN", "Ponty"}, {"ELOHELY", "Tó"}});
  addDetail(*dm->tbl_Hal_Eloh, {{"HALN", "Ponty"}, {"ELOHELY", "Folyó; lassú"}});
  whileShowing(Form38, [&] {
    EXPECT_EQ(Form38->Label4->text(), "2");
    exportTo(Form38, out("halak.csv"));
    EXPECT_EQ(Form38->Label10->text(), "2");
  });
  expectGolden(out("halak.csv"), "fish.csv");
  expectGolden(out("halak_Élőhely.csv"), "fish_Élőhely.csv");
}

// The single-file writers, with a name holding ";" and a letter the code page lacks.
TEST_F(CsvExport, SingleFileTables) {
  addRow(*dm->tbl_T_Elohely, {{"NEV", "Tó; sekély"}, {"LEIR", "Nem kerül ki."}});
  // Ő exists in the code page, so only the snowman is written as "?" and reported.
  addRow(*dm->tbl_T_Elohely, {{"NEV", "Őrség ☃ patak"}});
  addRow(*dm->tbl_T_Horgaszhely, {{"NEV", "Ráckevei-Duna"},
                                  {"VIZT", "Duna"},
                                  {"TELEP", "Ráckeve"},
                                  {"GPSSZ", "47.16"},
                                  {"GPSH", "18.94"}});
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", "Fenekezés"}});
  addRow(*dm->tbl_T_Felsz,
         {{"NEV", "Feeder bot"}, {"TIP", "Bot"}, {"EA", "3,6 m"}, {"EB", ""}, {"EC", "Kék"}});
  addRow(*dm->tbl_T_Eanyag, {{"NEV", "Kukorica"}, {"TIP", "Mag"}});
  addRow(*dm->tbl_T_Csali, {{"NEV", "Giliszta"}, {"TIP", "Élő"}, {"EC", "Ásott"}});
  // Each window is paired with a golden file, whose name also serves as the output file's name.
  const std::pair<queries::ExportForm *, const char *> cases[] = {
      {Form37, "habitats.csv"}, {Form39, "places.csv"},     {Form40, "methods.csv"},
      {Form41, "tackle.csv"},   {Form42, "groundbait.csv"}, {Form43, "bait.csv"},
  };
  for (const auto &[form, golden] : cases) {
    SCOPED_TRACE(golden);
    // Cleared for each window, so the message count checked below belongs to that window alone.
    messages.clear();
    whileShowing(form, [&] { exportTo(form, out(golden)); });
    expectGolden(out(golden), golden);
    // The snowman is written as "?" and said so.
    if (form == Form37) {
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_TRUE(messages.last().text.endsWith("Az első a(z) 1. rekord 'Élőhely' mezőjében található."))
          << messages.last().text.toStdString();
    } else {
      EXPECT_EQ(messages.count(), 0u);
    }
  }
}

}  // namespace

// The text reports written through their windows and compared with golden files.
#include "export_fixture.h"

namespace {

class TextReport : public ExportWindows {
 protected:
  // Keys look like "2024.05.01 - 05:00 - 10:00": left(10) gives the date, mid(13, 5) gives "05:00"
  // and mid(21, 5) gives "10:00".
  void addTrip(const QString &key, std::initializer_list<std::pair<const char *, QString>> more) {
    storage::Table &f = *dm->tbl_F;
    f.insert();
    f.fieldByName("DATTOLIG").setAsString(key);
    f.fieldByName("DAT").setAsString(key.left(10));
    f.fieldByName("TOL").setAsString(key.mid(13, 5));
    f.fieldByName("IG").setAsString(key.mid(21, 5));
    // Extra fields are set after the key fields, so they can override DAT, TOL or IG when a test
    // needs to.
    for (const auto &[name, v] : more) f.fieldByName(QString::fromLatin1(name)).setAsString(v);
    f.post();
  }

  // A photo left out stays a null string, so FOTO is written empty.
  void addFish(const QString &trip, const QString &fish, const QString &weight, const QString &length,
               const QString &pieces, const QString &photo = QString()) {
    addDetail(*dm->tbl_F_Halak, {{"DATTOLIG", trip},
                                 {"HAL", fish},
                                 {"SULY", weight},
                                 {"HOSSZ", length},
                                 {"DARAB", pieces},
                                 {"FOTO", photo}});
  }

  void addTotals(const QString &trip, const QString &count, const QString &weight, const QString &noble,
                 const QString &nobleWeight, const QString &other, const QString &otherWeight) {
    addDetail(*dm->tbl_F_halak_ossz, {{"DATTOLIG", trip},
                                      {"HSZ", count},
                                      {"HS", weight},
                                      {"NHSZ", noble},
                                      {"NHS", nobleWeight},
                                      {"EHSZ", other},
                                      {"EHS", otherWeight}});
  }

  // Writes a text report through the window: the text filter, a name without extension.
  void report(queries::ExportForm *form, const QString &name) {
    // The window must report text output in Label7 and a full 100 % in Label12, and a plain report
    // must raise no message box.
    whileShowing(form, [&] {
      exportTo(form, out(name), 2);
      EXPECT_EQ(form->Label7->text(), "TEXT állomány.");
      EXPECT_EQ(form->Label12->text(), "100 %");
    });
    EXPECT_EQ(messages.count(), 0u);
  }
};

TEST_F(TextReport, Habitats) {
  // An empty description, and two paragraphs whose first is longer than a line.
  addRow(*dm->tbl_T_Elohely, {{"NEV", "Kavicsos meder"}});
  addRow(
      *dm->tbl_T_Elohely,
      {{"NEV", "Alföldi folyó"},
       {"LEIR",
        "Lassú folyású, iszapos aljzatú szakaszok, ahol a ponty és a dévérkeszeg télen is megtalálható.\r\n"
        "Nyáron sekély."}});
  report(Form37, "elohely");
  expectGolden(out("elohely.txt"), "habitats.txt");
}

// A memo line holds 38 letters as the reader sees them: a long word typed with its accents
// apart ("e" + U+0301) is cut after its 38th letter and written with the code page's letters;
// a row of characters the code page lacks, each a surrogate pair, is cut between two of them,
// each written as one "?" and counted once.
TEST_F(TextReport, ALongWordIsCutBetweenLettersAsTheReaderSeesThem) {
  const QString word =
      QString::fromUtf16(u"Legeslegmegszentse\u0301gteleni\u0301thetetlenebbeskede\u0301seiteke\u0301rt");
  // The same character outside the Basic Multilingual Plane, repeated 35 times; each copy is a
  // surrogate pair of two UTF-16 units.
  const QString rods = QString::fromUtf16(u"\U0001F3A3").repeated(35);
  addRow(*dm->tbl_T_Elohely, {{"NEV", "Holtág"}, {"LEIR", word + QStringLiteral("\r\nPonty") + rods}});
  whileShowing(Form37, [&] {
    exportTo(Form37, out("holtag"), 2);
    // The label adds the count of replaced characters to the percentage.
    EXPECT_EQ(Form37->Label12->text(), "100 %, 35 karakter helyett \"?\"");
  });
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(
      messages.last().text,
      "Az exportált adatokban 35 karakter helyett \"?\" áll, mivel a Windows-1250 kódlapban nincs ilyen "
      "karakter.\nAz első a(z) 1. rekord 'Leírás' mezőjében található.");
  EXPECT_EQ(messages.last().caption, "Figyelem:");
  const QByteArray expected = QByteArray(
                                  "\xC9l\xF5hely : Holt\xE1g\r\n"
                                  "Le\xEDr\xE1s  : Legeslegmegszents\xE9gtelen\xEDthetetlenebbe\r\n"
                                  "          sked\xE9seitek\xE9rt\r\n"
                                  "          Ponty") +
                              QByteArray(33, '?') + "\r\n          ??\r\n" + QByteArray(69, '-') + "\r\n";
  EXPECT_EQ(bytes(out("holtag.txt")), expected);
}

TEST_F(TextReport, FishWithTheirHabitats) {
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
                          {"MEGJEL", "Zömök, magas hátú test, két pár bajusszal a szája szögletében."},
                          {"ELETM", "Mindenevő.\r\nAz iszapot túrja."}});
  // A fish with only a few fields set checks how empty fields are written.
  addRow(*dm->tbl_T_Hal, {{"NEV", "Kurta baing"}, {"LNEV", "Leucaspius delineatus"}, {"VEDETT", "True"}});
  addRow(*dm->tbl_T_Hal, {{"NEV", "Csuka"}, {"SULY", "25"}, {"NEMES", "True"}, {"LEIR", "Ragadozó."}});
  addDetail(*dm->tbl_Hal_Eloh, {{"HALN", "Ponty"}, {"ELOHELY", "Tó"}});
  addDetail(*dm->tbl_Hal_Eloh, {{"HALN", "Ponty"}, {"ELOHELY", "Folyó"}});
  addDetail(*dm->tbl_Hal_Eloh, {{"HALN", "Ponty"}, {"ELOHELY", "Holtág"}});
  addDetail(*dm->tbl_Hal_Eloh, {{"HALN", "Csuka"}, {"ELOHELY", "Nádas"}});
  report(Form38, "halak");
  expectGolden(out("halak.txt"), "fish.txt");
}

TEST_F(TextReport, CatchLog) {
  // These keys follow the layout addTrip slices into DAT, TOL and IG.
  const QString t1 = QStringLiteral("2024.05.01 - 05:00 - 10:00");
  const QString t2 = QStringLiteral("2024.06.02 - 06:15 - 11:45");
  const QString t3 = QStringLiteral("2024.07.03 - 18:00 - 22:30");
  // Three fish, two methods, a groundbait with amount and unit, a total of 3.5 kg.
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
               {"EGYEBALT", "Hajnalban indultunk, a köd csak nyolc óra körül szállt fel a víz fölül."},
               {"EAHM", "Etetőkosár"},
               {"EBHM", "60 g"},
               {"EGYEBHM", "Rövid előke."},
               {"EAEANYAG", "Édes"},
               {"EBEANYAG", "Morzsás"},
               {"EAFOGAS", "Három hal"},
               {"EBFOGAS", "Egy nemes"},
               {"EGYEBFOGAS", "A csuka a merítőszákban még egyet rántott.\r\nVisszaengedtük."}});
  addDetail(*dm->tbl_F_Hmodsz, {{"DATTOLIG", t1}, {"HMODSZER", "Fenekezés"}});
  addDetail(*dm->tbl_F_Hmodsz, {{"DATTOLIG", t1}, {"HMODSZER", "Úszózás"}});
  addDetail(*dm->tbl_F_Felsz, {{"DATTOLIG", t1}, {"FELSZ", "Feeder bot"}});
  addDetail(*dm->tbl_F_Eanyag, {{"DATTOLIG", t1}, {"EANYAG", "Kukorica"}, {"MENNY", "1,5"}, {"MEGYS", "kg"}});
  addDetail(*dm->tbl_F_Csali, {{"DATTOLIG", t1}, {"CSALI", "Giliszta"}});
  addFish(t1, "Ponty", "2", "40", "1");
  addFish(t1, "Dévérkeszeg", "0,5", "20", "1", "/home/horgász/képek/keszeg.jpg");
  addFish(t1, "Csuka", "1", "55", "1");
  // The total weight 3,5 is the sum of the three fish, 2 + 0,5 + 1; noble and other split it as 3
  // and 0,5.
  addTotals(t1, "3", "3,5", "2", "3", "1", "0,5");
  // No fish, and water temperature, air pressure and wind strength left empty.
  addTrip(t2, {{"HHELY", "Balaton"}, {"IDOJAR", "Borús"}});
  // One fish.
  addTrip(t3, {{"HHELY", "Holt-Körös"}, {"VIZHOM", "21"}, {"ELL", "False"}});
  addDetail(*dm->tbl_F_Hmodsz, {{"DATTOLIG", t3}, {"HMODSZER", "Pergetés"}});
  addFish(t3, "Süllő", "1,25", "48", "1");
  addTotals(t3, "1", "1,25", "1", "1,25", "0", "0");
  report(Form44, "naplo");
  expectGolden(out("naplo.txt"), "catch.txt");
}

TEST_F(TextReport, PlacesMethodsAndItems) {
  addRow(*dm->tbl_T_Horgaszhely, {{"NEV", "Ráckevei-Duna"},
                                  {"VIZT", "Duna"},
                                  {"TELEP", "Ráckeve"},
                                  {"GPSSZ", "47.16"},
                                  {"GPSH", "18.94"},
                                  {"LEIR", "Csendes holtág."}});
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", "Fenekezés"}});
  addRow(*dm->tbl_T_Felsz,
         {{"NEV", "Feeder bot"}, {"TIP", "Bot"}, {"EA", "3,6 m"}, {"EC", "Kék"}, {"LEIR", "Két spicc."}});
  addRow(*dm->tbl_T_Eanyag, {{"NEV", "Kukorica"}, {"TIP", "Mag"}});
  addRow(*dm->tbl_T_Csali, {{"NEV", "Giliszta"}, {"TIP", "Élő"}, {"EB", "Trágyagiliszta; vörös"}});
  // Each window is paired with its golden file; that name, .txt included, also serves as the
  // output name, so the written file is out(golden).
  const std::pair<queries::ExportForm *, const char *> cases[] = {
      {Form39, "places.txt"},     {Form40, "methods.txt"}, {Form41, "tackle.txt"},
      {Form42, "groundbait.txt"}, {Form43, "bait.txt"},
  };
  for (const auto &[form, golden] : cases) {
    report(form, golden);
    expectGolden(out(golden), golden);
  }
}

// Another extension under the text filter stays in the name and gets a text report; a second
// start asks first; a folder that does not exist is reported as for CSV files.
TEST_F(TextReport, OtherExtensionsQuestionAndFailure) {
  addRow(*dm->tbl_T_Hmodszer, {{"NEV", "Fenekezés"}, {"LEIR", "Ólom a zsinór végén."}});
  whileShowing(Form40, [&] {
    exportTo(Form40, out("modszer.dat"), 2);
    EXPECT_EQ(Form40->Label8->text(), out("modszer.dat"));
    // The next overwrite question is answered yes in advance, so the second start goes ahead and
    // rewrites the file.
    messages.answerYes();
    click(Form40->BitBtn2);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "A megadott állománynév már létezik !  Felülírható?");
    // A target in a folder that does not exist gives the "cannot be created or written" message.
    exportTo(Form40, out("nincs/modszer.txt"), 2);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text,
              "Az állomány nem hozható létre vagy nem írható: " + out("nincs/modszer.txt") + " !!!");
  });
  // Although the filter was text, the .dat name is kept as typed, and the overwritten file holds
  // the single method record followed by 99 dashes.
  EXPECT_EQ(bytes(out("modszer.dat")),
            QByteArray("N\xE9v    : Fenekez\xE9s\r\nLe\xEDr\xE1s : \xD3lom a zsin\xF3r v\xE9g\xE9n.\r\n") +
                QByteArray(99, '-') + "\r\n");
  // A failed export does not create the missing folder.
  EXPECT_FALSE(QFileInfo::exists(out("nincs")));
}

}  // namespace

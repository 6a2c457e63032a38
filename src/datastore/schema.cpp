/*
 * Builds the 40-table schema once as a static list of TableDef values and turns it into SQLite
 * statements. Small factories fill FieldDef and IndexDef aggregates, and field layouts shared by
 * several tables are functions, so each of those tables gets an equal copy. buildSchema lists the
 * tables, and tableSchema caches that list on its first call. Lookups by table, field or index
 * name ignore letter case and return pointers into the cached list. createTableSql and
 * createIndexSql quote every identifier and qualify it with a schema name, and schemaPlan joins
 * one file's tables, then its indexes, then comment-only notes.
 */
#include "datastore/schema.h"

namespace datastore {

namespace {

using enum FieldType;

// Each factory fills FieldDef in member order (name, type, entry, mask); whatever it leaves out
// keeps the defaults, 0 for entry and empty for mask. Names are taken as Latin-1 literals.
FieldDef text(const char *name, int entry = 0, const char *mask = "") {
  return {QString::fromLatin1(name), Text, entry, QString::fromLatin1(mask)};
}
FieldDef memo(const char *name) {
  return {QString::fromLatin1(name), Memo};
}
FieldDef integer(const char *name, const char *mask = "") {
  return {QString::fromLatin1(name), Integer, 0, QString::fromLatin1(mask)};
}
// An integer with a width limit but no mask, as IVARE and ELKNF use with width 1.
FieldDef integerWidth(const char *name, int entry) {
  return {QString::fromLatin1(name), Integer, entry};
}
FieldDef real(const char *name, const char *mask = "") {
  return {QString::fromLatin1(name), Float, 0, QString::fromLatin1(mask)};
}
FieldDef boolean(const char *name) {
  return {QString::fromLatin1(name), Boolean};
}
FieldDef picture(const char *name) {
  return {QString::fromLatin1(name), Picture};
}

// An index over the field of the same name.
IndexDef idx(const char *name) {
  return {QString::fromLatin1(name), {QString::fromLatin1(name)}};
}
// Lets an index keep a name other than its column, as T_Hal_Eloh's NEV index over HALN.
IndexDef idxOn(const char *name, const char *field) {
  return {QString::fromLatin1(name), {QString::fromLatin1(field)}};
}

// One single-column index per name, in the order given; listing the default index's name first
// keeps it first in the table's indexes.
QList<IndexDef> indexes(std::initializer_list<const char *> names) {
  QList<IndexDef> out;
  for (const char *n : names) out.append(idx(n));
  return out;
}

// Arguments follow TableDef's member order. master defaults to an empty source, meaning no master,
// and file defaults to Main, so only M_naplo passes DbFile::Log.
TableDef table(const char *name, const char *component, const char *dataSource, QList<FieldDef> fields,
               const char *defaultIndex, QList<IndexDef> idxs, MasterLink master = {},
               DbFile file = DbFile::Main) {
  return {QString::fromLatin1(name),
          QString::fromLatin1(component),
          QString::fromLatin1(dataSource),
          file,
          std::move(fields),
          QString::fromLatin1(defaultIndex),
          std::move(idxs),
          std::move(master)};
}

// The trip detail tables follow dsr_F, Fogas's data source: the first field of the detail's
// current index, DATTOLIG, equals the DATTOLIG of Fogas's current record.
MasterLink followsTrip() {
  return {QStringLiteral("dsr_F"), QStringLiteral("DATTOLIG")};
}

// Tackle, groundbait and bait share one layout.
QList<FieldDef> itemFields() {
  // Returned by value on each call, so T_Csali, T_Eanyag and T_Felsz hold separate but equal field
  // lists.
  return {text("NEV", 25), text("TIP", 15), text("EA", 25), text("EB", 25), text("EC", 25), memo("LEIR")};
}

QList<FieldDef> habitatLinkFields() {
  return {text("HALN", 20), text("ELOHELY", 20)};
}

// Every trip detail layout starts with DATTOLIG, the trip key of Fogas. Each layout is shared by a
// detail table and its _tmp copy, for example Fogas_hmodsz and Fogas_hmodsz_tmp.
QList<FieldDef> tripMethodFields() {
  return {text("DATTOLIG"), text("HMODSZER")};
}
QList<FieldDef> tripTackleFields() {
  return {text("DATTOLIG"), text("FELSZ")};
}
QList<FieldDef> tripGroundbaitFields() {
  return {text("DATTOLIG"), text("EANYAG"), real("MENNY", "999,9"), text("MEGYS", 15)};
}
QList<FieldDef> tripBaitFields() {
  return {text("DATTOLIG"), text("CSALI")};
}
QList<FieldDef> tripFishFields() {
  return {text("DATTOLIG"),         text("HAL"),      integer("DARAB", "999"), real("SULY", "999,9"),
          integer("HOSSZ", "9999"), text("FOTO", 60), text("PRFOTO")};
}
QList<FieldDef> tripTotalsFields() {
  return {text("DATTOLIG"), integer("HSZ"),  real("HS"), integer("NHSZ"),
          real("NHS"),      integer("EHSZ"), real("EHS")};
}

QList<FieldDef> addressFields() {
  return {text("NEV", 40),   text("TIP"),     text("IRSZ", 4), text("TELEP", 40), text("UTCA", 25),
          text("HAZSZ", 10), text("TEL", 15), text("FAX", 15), text("EMAIL", 30), text("WWW", 40),
          text("EA", 20),    text("EB", 20),  text("EC", 20),  memo("LEIRAS")};
}

QList<FieldDef> ingredientFields() {
  return {text("NEV"), text("HV_NEV", 25), real("HV_MENNY", "999,99"), text("HV_MENNYE", 15),
          text("HV_MEGJ", 100)};
}

QList<FieldDef> tripFields() {
  // DATTOLIG is the trip key, up to 26 characters. DAT's mask has the shape of DateText's
  // yyyy.MM.dd, and TOL and IG take hh:mm-shaped times.
  return {text("DATTOLIG", 26),
          text("DAT", 10, "9999.99.99"),
          text("TOL", 5, "99:99"),
          text("IG", 5, "99:99"),
          text("HHELY"),
          text("IDOJAR", 25),
          text("VIZALL", 25),
          integer("VIZHOM", "999"),
          text("HOLDF", 25),
          text("SZELIR", 25),
          integer("SZELERO", "999"),
          text("HTORTENT", 15),
          text("METFRONT", 7),
          integer("LEGNY", "9999"),
          boolean("ELL"),
          text("EGYEB", 25),
          text("EAHM", 25),
          text("EBHM", 25),
          text("EAEANYAG", 25),
          text("EBEANYAG", 25),
          text("EAFOGAS", 25),
          text("EBFOGAS", 25),
          memo("EGYEBALT"),
          memo("EGYEBHM"),
          memo("EGYEBEANYA"),
          memo("EGYEBFOGAS"),
          text("SZTMP")};
}

QList<FieldDef> fishFields() {
  // TIDOSZK and TIDOSZV carry the mask "99.99", the shape of MonthDayText's MM.dd.
  return {text("NEV", 25),
          text("LNEV", 25),
          text("RENDSZT", 33),
          real("SULY", "99,99"),
          real("HOSSZ", "999,99"),
          integerWidth("IVARE", 1),
          text("IVIDK", 20),
          text("IKRASZ", 20),
          real("MKORL", "999,99"),
          real("SKORL", "99,99"),
          text("TIDOSZK", 5, "99.99"),
          text("TIDOSZV", 5, "99.99"),
          boolean("VEDETT"),
          boolean("NEMES"),
          memo("MEGJEL"),
          memo("ELETM"),
          memo("LEIR"),
          picture("FOTOA"),
          picture("FOTOB")};
}

QList<FieldDef> plantFields() {
  return {text("NEV"),          text("LNEV"),    text("CSALAD"),    text("LCSALAD"),
          text("ENEVA"),        text("ENEVB"),   text("MERET"),     text("VIRAGZAS"),
          text("ELOHELY"),      text("ESZMERT"), boolean("VEDETT"), boolean("KERTESZET"),
          boolean("AKVARISZT"), memo("LEIRAS"),  picture("FOTOA"),  picture("FOTOB")};
}

QList<FieldDef> birdFields() {
  // The 19 text columns come first, in the order of the literal list, followed by the two flags,
  // the memo and the picture.
  QList<FieldDef> f;
  for (const char *n :
       {"NEV", "ENEV", "LNEV", "REND", "CSALAD", "THOSSZ", "SZFESZTAV", "HTOMEG", "TTOMEG", "EERT", "HTART",
        "FESZKELOH", "FESZEKTIP", "FESZKELES", "FESZEKALJ", "KELTETES", "KREPIDO", "VONULAS", "TAPLALEK"})
    f.append(text(n));
  f << boolean("VEDETT") << boolean("FVEDETT") << memo("LEIRAS") << picture("FOTO");
  return f;
}

QList<FieldDef> snailFields() {
  QList<FieldDef> f;
  // Seven text columns, then the memo and the picture.
  for (const char *n : {"NEV", "LNEV", "KANYARULAT", "MAGASSAG", "SZELESSEG", "HOSSZ", "ELOHELY"})
    f.append(text(n));
  f << memo("LEIRAS") << picture("FOTO");
  return f;
}

// The order of this list is the order tableSchema exposes and schemaPlan follows. Of the 40 tables
// only M_naplo goes to the log file; the other 39 go to the main file.
QList<TableDef> buildSchema() {
  // T_Hal_Eloh follows T_Hal, and Recept_hv follows Recept, each through the master's NEV. Their
  // _Tmp copies have no master.
  const MasterLink fishMaster{QStringLiteral("dsr_T_Hal"), QStringLiteral("NEV")};
  const MasterLink recipeMaster{QStringLiteral("dsr_Recept"), QStringLiteral("NEV")};
  // Madar and Csiga name their default index "Nev"; TableDef::index ignores letter case, so it
  // finds their NEV index. Archfoto and Cimtar_Tmp pass an empty default index and no indexes, so
  // they are read in storage order.
  return {
      table("T_Elohely", "tbl_T_Elohely", "dsr_T_Elohely", {text("NEV", 25), memo("LEIR"), picture("FOTO")},
            "NEV", indexes({"NEV"})),
      table("T_Hal", "tbl_T_Hal", "dsr_T_Hal", fishFields(), "NEV", indexes({"NEV", "LNEV"})),
      // The fish-name index keeps the name NEV so that the link to T_Hal reads alike.
      table("T_Hal_Eloh", "tbl_Hal_Eloh", "dsr_Hal_Eloh", habitatLinkFields(), "NEV",
            {idxOn("NEV", "HALN"), idx("ELOHELY")}, fishMaster),
      table("T_Hal_Eloh_Tmp", "tbl_T_Hal_eloh_Tmp", "dsr_T_Hal_eloh_Tmp", habitatLinkFields(), "ELOHELY",
            indexes({"ELOHELY", "HALN"})),
      table("T_Hmodszer", "tbl_T_Hmodszer", "dsr_T_Hmodszer", {text("NEV", 25), memo("LEIR")}, "NEV",
            indexes({"NEV"})),
      table("T_Horgaszhely", "tbl_T_Horgaszhely", "dsr_T_Horgaszhely",
            {text("NEV", 25), text("VIZT", 20), text("TELEP", 20), text("GPSSZ", 10), text("GPSH", 10),
             memo("LEIR"), picture("FOTOA"), picture("FOTOB")},
            "NEV", indexes({"NEV", "TELEP", "VIZT"})),
      table("T_Csali", "tbl_T_Csali", "dsr_T_Csali", itemFields(), "NEV", indexes({"NEV"})),
      table("T_Eanyag", "tbl_T_Eanyag", "dsr_T_Eanyag", itemFields(), "NEV", indexes({"NEV"})),
      table("T_Felsz", "tbl_T_Felsz", "dsr_T_Felsz", itemFields(), "NEV", indexes({"NEV"})),
      table("T_Holdf", "tbl_T_Holdf", "dsr_T_Holdf", {text("DAT", 10), integer("PHASE"), boolean("NOV")},
            "DAT", indexes({"DAT"})),
      table("T_Holdfk", "tbl_T_Holdfk", "dsr_T_Holdfk", {integer("PHASE"), boolean("NOV"), picture("KEP")},
            "PHASE", indexes({"PHASE"})),
      table("Config", "tbl_Config", "dsr_Config", {text("A"), text("B")}, "A", indexes({"A"})),
      table("Fogas", "tbl_F", "dsr_F", tripFields(), "DATTOLIG", indexes({"DATTOLIG"})),
      table("Fogas_hmodsz", "tbl_F_Hmodsz", "dsr_F_Hmodsz", tripMethodFields(), "DATTOLIG",
            indexes({"DATTOLIG"}), followsTrip()),
      table("Fogas_felsz", "tbl_F_Felsz", "dsr_F_Felsz", tripTackleFields(), "DATTOLIG",
            indexes({"DATTOLIG"}), followsTrip()),
      table("Fogas_eanyag", "tbl_F_Eanyag", "dsr_F_Eanyag", tripGroundbaitFields(), "DATTOLIG",
            indexes({"DATTOLIG"}), followsTrip()),
      table("Fogas_csali", "tbl_F_Csali", "dsr_F_Csali", tripBaitFields(), "DATTOLIG", indexes({"DATTOLIG"}),
            followsTrip()),
      table("Fogas_halak", "tbl_F_Halak", "dsr_F_Halak", tripFishFields(), "DATTOLIG", indexes({"DATTOLIG"}),
            followsTrip()),
      table("Fogas_halak_ossz", "tbl_F_halak_ossz", "dsr_F_halak_ossz", tripTotalsFields(), "DATTOLIG",
            indexes({"DATTOLIG"}), followsTrip()),
      table("Fogas_halak_ossz_tmp", "tbl_F_halak_ossz_tmp", "dsr_F_halak_ossz_tmp", tripTotalsFields(),
            "DATTOLIG", indexes({"DATTOLIG"})),
      table("Stat_tmp", "tbl_Stat_tmp", "dsr_Stat_tmp",
            {text("SZOV"), integer("EGESZA"), integer("EGESZB"), integer("EGESZC"), real("TIZED"),
             real("TIZEDA"), real("TIZEDB"), real("TIZEDC")},
            "SZOV", indexes({"SZOV"})),
      table("Archfoto", "tbl_Archfoto", "dsr_Archfoto", {text("FILE")}, "", {}),
      table("Fogas_hmodsz_tmp", "tbl_F_Hmodsz_tmp", "dsr_F_Hmodsz_tmp", tripMethodFields(), "DATTOLIG",
            indexes({"DATTOLIG"})),
      table("Fogas_felsz_tmp", "tbl_F_Felsz_tmp", "dsr_F_Felsz_tmp", tripTackleFields(), "DATTOLIG",
            indexes({"DATTOLIG"})),
      table("Fogas_eanyag_tmp", "tbl_F_Eanyag_tmp", "dsr_F_Eanyag_tmp", tripGroundbaitFields(), "DATTOLIG",
            indexes({"DATTOLIG"})),
      table("Fogas_csali_tmp", "tbl_F_Csali_tmp", "dsr_F_Csali_tmp", tripBaitFields(), "DATTOLIG",
            indexes({"DATTOLIG"})),
      table("Fogas_halak_tmp", "tbl_F_Halak_tmp", "dsr_F_Halak_tmp", tripFishFields(), "DATTOLIG",
            indexes({"DATTOLIG"})),
      table("Cimtar", "tbl_Cimtar", "dsr_Cimtar", addressFields(), "NEV", indexes({"NEV"})),
      table("Cimtar_Tmp", "tbl_Cimtar_tmp", "dsr_Cimtar_tmp", addressFields(), "", {}),
      table("T_Ctip", "tbl_T_Ctip", "dsr_T_Ctip", {text("CIMTTIP")}, "CIMTTIP", indexes({"CIMTTIP"})),
      table("Irsz", "tbl_T_Irsz", "dsr_T_Irsz", {text("IRSZ"), text("TELEP"), text("TELK")}, "IRSZ",
            indexes({"IRSZ", "TELEP"})),
      table("M_naplo", "tbl_M_naplo", "dsr_M_naplo",
            {text("DAT"), text("MUC"), text("CFALL"), integer("MERET"), boolean("VEDELEM"), text("EREDM")},
            "DAT", indexes({"DAT"}), {}, DbFile::Log),
      table("Zaszlo", "tbl_Zaszlo", "dsr_Zaszlo", {text("ORSZ"), picture("LOBOGO")}, "ORSZ",
            indexes({"ORSZ"})),
      table("Noveny", "tbl_Noveny", "dsr_Noveny", plantFields(), "NEV", indexes({"NEV", "LNEV"})),
      table("Madar", "tbl_Madar", "dsr_Madar", birdFields(), "Nev", indexes({"NEV", "LNEV"})),
      table("Csiga", "tbl_Csiga", "dsr_Csiga", snailFields(), "Nev", indexes({"NEV", "LNEV"})),
      table("Recept", "tbl_Recept", "dsr_Recept",
            {text("NEV", 40), text("JHAL"), integer("ELKIDO", "999"), integerWidth("ELKNF", 1),
             integer("ENERG", "9999"), integer("HVALOSZ"), memo("LEIRAS")},
            "NEV", indexes({"NEV", "JHAL"})),
      table("Recept_hv", "tbl_Recept_hv", "dsr_Recept_hv", ingredientFields(), "NEV",
            indexes({"NEV", "HV_NEV"}), recipeMaster),
      table("Recept_hv_tmp", "tbl_Recept_hv_tmp", "dsr_Recept_hv_tmp", ingredientFields(), "HV_NEV",
            indexes({"HV_NEV", "NEV"})),
      table("Terk_Telep", "tbl_Terkep", "dsr_Terkep", {text("TELEP"), text("LAT"), text("LON")}, "TELEP",
            indexes({"TELEP"})),
  };
}

// Wraps an identifier in double quotes, so SQLite reads it as a name whatever its letter case,
// even if it matches a keyword. The schema's names contain no double quote.
QString quoted(const QString &identifier) {
  return QLatin1Char('"') + identifier + QLatin1Char('"');
}

}  // namespace

// Linear scan that ignores letter case and returns the first match or nullptr. The pointer points
// into this TableDef's own list, so it lasts as long as the TableDef does.
const FieldDef *TableDef::field(const QString &fieldName) const {
  for (const FieldDef &f : fields)
    if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// Same scan as field(). A default index given in another letter case, such as "Nev", still
// resolves here.
const IndexDef *TableDef::index(const QString &indexName) const {
  for (const IndexDef &i : indexes)
    if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

// A function-local static, built on the first call; its initialization is thread-safe since C++11.
// Pointers from findTable, field and index into it stay valid for the rest of the program.
const QList<TableDef> &tableSchema() {
  static const QList<TableDef> schema = buildSchema();
  return schema;
}

// Example: "fogas_HALAK" finds Fogas_halak; a name that matches no table gives nullptr.
const TableDef *findTable(const QString &tableName) {
  for (const TableDef &t : tableSchema())
    if (t.name.compare(tableName, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

// SQLite derives column affinity from substrings of the declared type. MEMOTEXT contains TEXT and
// PICTUREBLOB contains BLOB, so they store like TEXT and BLOB, yet the table layer can still tell
// them from plain TEXT. FLOAT gets REAL affinity and BOOLEAN NUMERIC.
QString declaredType(FieldType type) {
  switch (type) {
    case Text:
      return QStringLiteral("TEXT");
    case Memo:
      return QStringLiteral("MEMOTEXT");
    case Integer:
      return QStringLiteral("INTEGER");
    case Float:
      return QStringLiteral("FLOAT");
    case Boolean:
      return QStringLiteral("BOOLEAN");
    case Picture:
      return QStringLiteral("PICTUREBLOB");
  }
  // Reached for any value that none of the cases match. The empty type leaves the column without a
  // declared type.
  return {};
}

QString collationOf(FieldType type) {
  // Boolean, numeric and picture columns get no COLLATE clause.
  return type == Text || type == Memo ? QStringLiteral("HU") : QString();
}

// Example: T_Hal's NEV index is stored as T_Hal__NEV and T_Hal_Eloh's as T_Hal_Eloh__NEV, so the
// two indexes named NEV never clash.
QString storedIndexName(const TableDef &table, const IndexDef &index) {
  return table.name + QStringLiteral("__") + index.name;
}

// Columns keep the field order. Example: Config in "main" gives CREATE TABLE "main"."Config" ("A"
// TEXT COLLATE HU, "B" TEXT COLLATE HU).
QString createTableSql(const TableDef &table, const QString &schemaName) {
  QStringList columns;
  for (const FieldDef &f : table.fields) {
    QString column = quoted(f.name) + QLatin1Char(' ') + declaredType(f.type);
    if (const QString collation = collationOf(f.type); !collation.isEmpty())
      column += QStringLiteral(" COLLATE ") + collation;
    columns << column;
  }
  return QStringLiteral("CREATE TABLE %1.%2 (%3)")
      .arg(quoted(schemaName), quoted(table.name), columns.join(QStringLiteral(", ")));
}

// One statement per index, in the table's index order; a table without indexes gives an empty
// list. SQLite accepts a schema qualifier only on the index name and looks the table up in that
// same schema, so the table name stays bare. Example: CREATE INDEX "main"."Config__A" ON "Config"
// ("A").
QStringList createIndexSql(const TableDef &table, const QString &schemaName) {
  QStringList statements;
  for (const IndexDef &index : table.indexes) {
    QStringList columns;
    for (const QString &f : index.fields) columns << quoted(f);
    statements << QStringLiteral("CREATE INDEX %1.%2 ON %3 (%4)")
                      .arg(quoted(schemaName), quoted(storedIndexName(table, index)), quoted(table.name),
                           columns.join(QStringLiteral(", ")));
  }
  return statements;
}

// Both files use the default schema "main", so the log's statements fit a connection where that
// file is the main one. For DbFile::Log the plan is M_naplo's table and its DAT index, with no
// notes.
QStringList schemaPlan(DbFile file) {
  QStringList tables, indexes, notes;
  // A trip's methods, tackle, groundbait, baits and fish are chosen from the lists: tables of
  // one shape are told apart by them in a damaged file.
  static const char *const kChosen[][4] = {
      {"Fogas_hmodsz", "HMODSZER", "T_Hmodszer", "NEV"},
      {"Fogas_hmodsz_tmp", "HMODSZER", "T_Hmodszer", "NEV"},
      {"Fogas_felsz", "FELSZ", "T_Felsz", "NEV"},
      {"Fogas_felsz_tmp", "FELSZ", "T_Felsz", "NEV"},
      {"Fogas_eanyag", "EANYAG", "T_Eanyag", "NEV"},
      {"Fogas_eanyag_tmp", "EANYAG", "T_Eanyag", "NEV"},
      {"Fogas_csali", "CSALI", "T_Csali", "NEV"},
      {"Fogas_csali_tmp", "CSALI", "T_Csali", "NEV"},
      {"Fogas_halak", "HAL", "T_Hal", "NEV"},
      {"Fogas_halak_tmp", "HAL", "T_Hal", "NEV"},
  };
  for (const TableDef &t : tableSchema()) {
    // Tables of the other file are skipped entirely, notes included.
    if (t.file != file) continue;
    tables << createTableSql(t);
    indexes << createIndexSql(t);
    // Each kChosen row holds the detail table, its column, the list table and the list column, and
    // the name must match in exact case. Example: Fogas_felsz adds "-- list Fogas_felsz.FELSZ
    // T_Felsz.NEV", and so does Fogas_felsz_tmp with its own name.
    for (const auto &c : kChosen)
      if (t.name == QLatin1String(c[0]))
        notes << QStringLiteral("-- list %1.%2 %3.%4").arg(c[0], c[1], c[2], c[3]);
    // The scratch tables' rows are thrown away at the start or before each use: a repair puts
    // no row there, and rows found under their entries go to the table they prove theirs.
    if (t.name.endsWith(QLatin1String("_tmp"), Qt::CaseInsensitive))
      notes << QStringLiteral("-- staging %1").arg(t.name);
  }
  // All CREATE TABLE statements run before any CREATE INDEX. Notes keep table order, with a
  // table's list note before its staging note. The "_tmp" test ignores case, so T_Hal_Eloh_Tmp,
  // Cimtar_Tmp, Stat_tmp, Fogas_halak_ossz_tmp and Recept_hv_tmp get staging notes as well.
  return tables + indexes + notes;
}

}  // namespace datastore

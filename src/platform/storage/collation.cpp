#include "platform/storage/collation.h"

#include "platform/storage/storage_error.h"
#include "platform/storage/storage_internal.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace storage {
namespace {

// Our settings on top of ICU's rules (strength, the tie-break below): a change to them
// changes the order, so it changes the version that files record.
constexpr unsigned char kSettingsRevision = 1;

struct CloseCollator {
  void operator()(UCollator *c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CloseCollator>;

[[noreturn]] void unavailable(const char *why) {
  throw StorageError(
      QStringLiteral("A magyar rendezési sorrend nem állítható be: %1").arg(QString::fromUtf8(why)));
}

// Secondary strength: letter case (a tertiary difference) is ignored, accents are not.
CollatorPtr openHungarian() {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr c(ucol_open("hu", &status));
  if (U_FAILURE(status)) unavailable(u_errorName(status));
  // Without Hungarian data ICU falls back to its root order, which would pass unseen.
  const char *actual = ucol_getLocaleByType(c.get(), ULOC_ACTUAL_LOCALE, &status);
  if (U_FAILURE(status) || !actual || std::strncmp(actual, "hu", 2) != 0)
    unavailable("az ICU könyvtárból hiányoznak a magyar szabályok");
  ucol_setStrength(c.get(), UCOL_SECONDARY);
  return c;
}

const UCollator *prototype() {
  static const CollatorPtr c = openHungarian();
  return c.get();
}

CollatorPtr cloneHungarian() {
  UErrorCode status = U_ZERO_ERROR;
#if U_ICU_VERSION_MAJOR_NUM >= 71
  CollatorPtr c(ucol_clone(prototype(), &status));
#else
  CollatorPtr c(ucol_safeClone(prototype(), nullptr, nullptr, &status));
#endif
  if (U_FAILURE(status) || !c) unavailable(u_errorName(status));
  return c;
}

// A collator is not to be shared between threads: each thread that compares has its own.
const UCollator *threadCollator() {
  thread_local const CollatorPtr c = cloneHungarian();
  return c.get();
}

// Code points of UTF-8 or UTF-16 text, read on the fly.
class Utf8Reader {
 public:
  Utf8Reader(const char *p, int n) : p_(reinterpret_cast<const std::uint8_t *>(p)), n_(n) {}
  bool atEnd() const { return i_ >= n_; }
  UChar32 next() {
    UChar32 c;
    U8_NEXT(p_, i_, n_, c);
    return c < 0 ? 0xFFFD : c;
  }

 private:
  const std::uint8_t *p_;
  int32_t i_ = 0;
  int32_t n_;
};

class Utf16Reader {
 public:
  explicit Utf16Reader(QStringView s) : p_(s.utf16()), n_(static_cast<int32_t>(s.size())) {}
  bool atEnd() const { return i_ >= n_; }
  UChar32 next() {
    UChar32 c;
    U16_NEXT(p_, i_, n_, c);
    return c;
  }

 private:
  const char16_t *p_;
  int32_t i_ = 0;
  int32_t n_;
};

// Breaks ICU's ties: texts it weighs alike (ccs and cscs, full-width and plain letters,
// invisible characters) are told apart by their case-folded code points, so that 0 is
// "equal apart from letter case" exactly, as uniqueness checks need.
template <typename Reader>
int compareFolded(Reader a, Reader b) {
  while (!a.atEnd() && !b.atEnd()) {
    const UChar32 ca = u_foldCase(a.next(), U_FOLD_CASE_DEFAULT);
    const UChar32 cb = u_foldCase(b.next(), U_FOLD_CASE_DEFAULT);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (!a.atEnd()) return 1;
  if (!b.atEnd()) return -1;
  return 0;
}

// Where two texts first differ in a digit on both sides, that digit decides: no Hungarian
// contraction involves a digit, so the same text before it weighs the same, and digits
// weigh in their numeric order. Dates and times, the most searched keys, end here.
// Returns 2 when it cannot tell (identical texts give 0).
template <typename Unit>
int quickCompare(const Unit *a, int na, const Unit *b, int nb) {
  const int n = std::min(na, nb);
  int i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return na == nb ? 0 : 2;
  const auto digit = [](Unit u) { return u >= Unit('0') && u <= Unit('9'); };
  if (digit(a[i]) && digit(b[i])) return a[i] < b[i] ? -1 : 1;
  return 2;
}

bool asciiUpper(unsigned u) {
  return u - 'A' < 26u;
}
bool asciiLower(unsigned u) {
  return u - 'a' < 26u;
}

// ICU's Hungarian rules name each digraph and doubled digraph in three letter cases (cs,
// Cs, CS; ccs, Ccs, CCS); any other ("cS", "DZs", "ccS") falls apart into single letters,
// so "cSUKA", typed with the caps lock on, would miss "Csuka". A text whose letters
// change case inside a word, other than after its first letter, is compared in lower
// case: that changes nothing else, as letter case is ignored anyway. The copy lives on
// the stack unless the text is long.
template <typename Unit>
class CaseSteady {
 public:
  CaseSteady(const Unit *p, int n) : p_(p), n_(n) {
    if (!mixedCase()) return;
    Unit *out = inline_.data();
    if (n > int(inline_.size())) {
      heap_.resize(std::size_t(n));
      out = heap_.data();
    }
    for (int i = 0; i < n; ++i) out[i] = asciiUpper(unit(i)) ? Unit(p[i] + ('a' - 'A')) : p[i];
    p_ = out;
  }
  CaseSteady(const CaseSteady &) = delete;
  CaseSteady &operator=(const CaseSteady &) = delete;
  const Unit *data() const { return p_; }
  int size() const { return n_; }

 private:
  unsigned unit(int i) const { return static_cast<std::make_unsigned_t<Unit>>(p_[i]); }
  bool mixedCase() const {
    for (int i = 1; i < n_; ++i) {
      if (asciiLower(unit(i - 1)) && asciiUpper(unit(i))) return true;
      if (i >= 2 && asciiUpper(unit(i - 1)) && asciiLower(unit(i)) &&
          (asciiUpper(unit(i - 2)) || asciiLower(unit(i - 2))))
        return true;
    }
    return false;
  }

  const Unit *p_;
  int n_;
  std::array<Unit, 128> inline_;
  std::vector<Unit> heap_;
};

int compareUtf8(const UCollator *coll, const char *a, int na, const char *b, int nb) {
  const int quick = quickCompare(a, na, b, nb);
  if (quick != 2) return quick;
  const CaseSteady<char> sa(a, na), sb(b, nb);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(coll, sa.data(), na, sb.data(), nb, &status);
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return compareFolded(Utf8Reader(a, na), Utf8Reader(b, nb));
}

int sqliteCompare(void *collator, int na, const void *a, int nb, const void *b) {
  return compareUtf8(static_cast<const UCollator *>(collator), static_cast<const char *>(a), na,
                     static_cast<const char *>(b), nb);
}

void closeCollator(void *collator) {
  ucol_close(static_cast<UCollator *>(collator));
}

}  // namespace

int compareHungarian(QStringView a, QStringView b) {
  const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
  const int quick = quickCompare(a.utf16(), na, b.utf16(), nb);
  if (quick != 2) return quick;
  const CaseSteady<char16_t> sa(a.utf16(), na), sb(b.utf16(), nb);
  const UCollationResult r = ucol_strcoll(threadCollator(), sa.data(), na, sb.data(), nb);
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return compareFolded(Utf16Reader(a), Utf16Reader(b));
}

QByteArray hungarianSortKey(QStringView text) {
  const UCollator *coll = threadCollator();
  const int n = static_cast<int>(text.size());
  const CaseSteady<char16_t> steady(text.utf16(), n);
  QByteArray key(std::max(32, 2 * n + 8), Qt::Uninitialized);
  int32_t used = ucol_getSortKey(coll, steady.data(), n, reinterpret_cast<uint8_t *>(key.data()),
                                 static_cast<int32_t>(key.size()));
  if (used > key.size()) {
    key.resize(used);
    used = ucol_getSortKey(coll, steady.data(), n, reinterpret_cast<uint8_t *>(key.data()), used);
  }
  // ICU's key ends in its only zero byte, so the tie-break after it counts only between
  // texts whose ICU keys are the same; UTF-8 bytes sort in code point order.
  key.resize(used);
  for (Utf16Reader r(text); !r.atEnd();) {
    const UChar32 c = u_foldCase(r.next(), U_FOLD_CASE_DEFAULT);
    char buf[U8_MAX_LENGTH];
    int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, c);
    key.append(buf, len);
  }
  return key;
}

void registerHungarianCollation(sqlite3 *db) {
  CollatorPtr collator = cloneHungarian();
  const int rc =
      sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, collator.get(), &sqliteCompare, &closeCollator);
  if (rc != SQLITE_OK) unavailable(sqlite3_errstr(rc));
  collator.release();  // the connection owns it now
}

int hungarianOrderVersion() {
  static const int version = [] {
    UVersionInfo icu;
    ucol_getVersion(prototype(), icu);
    // FNV-1a over our settings and ICU's version of the Hungarian rules, kept positive
    // and never 0, which stands for the files made before this order.
    std::uint32_t h = 2166136261u;
    for (unsigned char byte : {kSettingsRevision, icu[0], icu[1], icu[2], icu[3]}) h = (h ^ byte) * 16777619u;
    h &= 0x7fffffffu;
    return h == 0 ? 1 : static_cast<int>(h);
  }();
  return version;
}

namespace {

[[noreturn]] void reindexFailed(sqlite3 *db) {
  throw StorageError(QStringLiteral("Az adatbázis indexei nem rendezhetők át a magyar ábécérendre: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

void run(sqlite3 *db, const QString &sql) {
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) reindexFailed(db);
}

// The first column of each row of a statement, as text.
QStringList column(sqlite3 *db, const QString &sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    reindexFailed(db);
  }
  QStringList out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) reindexFailed(db);
  return out;
}

struct StaleIndex {
  QString qualified;  // schema.index
  qint64 rows = 0;    // rows of its table, the measure of its work
};

// The indexes of one attached file that compare a key column in "HU".
std::vector<StaleIndex> hungarianIndexes(sqlite3 *db, const QString &schema) {
  const QString q = quoteIdentifier(schema), lit = quoteLiteral(schema);
  const QStringList pairs = column(
      db,
      QStringLiteral("SELECT m.name || char(31) || m.tbl_name FROM %1.sqlite_schema AS m "
                     "WHERE m.type = 'index' AND EXISTS (SELECT 1 FROM pragma_index_xinfo(m.name, %2) AS x "
                     "WHERE x.key = 1 AND x.coll = 'HU' COLLATE NOCASE) ORDER BY m.tbl_name, m.name")
          .arg(q, lit));
  std::vector<StaleIndex> out;
  std::map<QString, qint64> rows;
  for (const QString &pair : pairs) {
    const QString index = pair.section(QChar(31), 0, 0), table = pair.section(QChar(31), 1);
    auto it = rows.find(table);
    if (it == rows.end())
      it =
          rows.emplace(table,
                       column(db, QStringLiteral("SELECT count(*) FROM %1.%2").arg(q, quoteIdentifier(table)))
                           .value(0)
                           .toLongLong())
              .first;
    out.push_back({q + QLatin1Char('.') + quoteIdentifier(index), it->second});
  }
  return out;
}

// Calls the progress now and then while SQLite works inside one statement, so that a
// window can keep painting.
class ProgressPump {
 public:
  ProgressPump(sqlite3 *db, const ReindexProgress &progress, qint64 total)
      : db_(db), progress_(progress), total_(total) {
    if (!progress_) return;
    clock_.start();
    sqlite3_progress_handler(db_, 20000, &ProgressPump::tick, this);
    progress_(0, total_);
  }
  ~ProgressPump() {
    if (progress_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
  ProgressPump(const ProgressPump &) = delete;
  ProgressPump &operator=(const ProgressPump &) = delete;

  void done(qint64 rows) {
    done_ += rows;
    if (progress_) progress_(done_, total_);
  }

 private:
  static int tick(void *self) {
    auto *pump = static_cast<ProgressPump *>(self);
    if (pump->clock_.elapsed() >= 50) {
      pump->clock_.restart();
      pump->progress_(pump->done_, pump->total_);
    }
    return 0;
  }

  sqlite3 *db_;
  const ReindexProgress &progress_;
  qint64 total_;
  qint64 done_ = 0;
  QElapsedTimer clock_;
};

}  // namespace

int recordedOrderVersion(sqlite3 *db, const QString &schema) {
  return column(db, QStringLiteral("PRAGMA %1.user_version").arg(quoteIdentifier(schema))).value(0).toInt();
}

void recordHungarianOrder(sqlite3 *db, const QString &schema) {
  run(db, QStringLiteral("PRAGMA %1.user_version = %2")
              .arg(quoteIdentifier(schema))
              .arg(hungarianOrderVersion()));
}

bool reindexForHungarianOrder(sqlite3 *db, const QStringList &schemas, const ReindexProgress &progress) {
  QStringList stale;
  for (const QString &schema : schemas)
    if (recordedOrderVersion(db, schema) != hungarianOrderVersion()) stale.append(schema);
  if (stale.isEmpty()) return false;
  const bool own = sqlite3_get_autocommit(db) != 0;
  if (own) run(db, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    std::vector<StaleIndex> indexes;
    for (const QString &schema : std::as_const(stale)) {
      std::vector<StaleIndex> some = hungarianIndexes(db, schema);
      indexes.insert(indexes.end(), some.begin(), some.end());
    }
    qint64 total = 0;
    for (const StaleIndex &i : indexes) total += i.rows;
    {
      ProgressPump pump(db, progress, total);
      for (const StaleIndex &i : indexes) {
        run(db, QStringLiteral("REINDEX %1").arg(i.qualified));
        pump.done(i.rows);
      }
    }
    for (const QString &schema : std::as_const(stale)) recordHungarianOrder(db, schema);
    if (own) run(db, QStringLiteral("COMMIT"));
  } catch (...) {
    if (own) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return true;
}

}  // namespace storage

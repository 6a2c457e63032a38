// Two cursors on one table of a thousand rows against a plain model: random moves, long
// jumps, searches, inserts, edits, deletes and cancels on either, index, filter and master
// switches, bookmarks and refreshes; both must stay on the model's record with the same
// position, count and flags, whoever wrote. Empty keys (never written) and keys that are
// equal in the Hungarian order are among the rows.
#include "platform/storage/collation.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "storage_fixture.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>
#include <random>

namespace storage::test {
namespace {

using Key = std::optional<QString>;  // nullopt: never written

// One stored row. A nullopt k or n is a field that was never written, which SQLite stores as NULL.
struct Row {
  std::int64_t rowid;
  Key k, n;
  int v;
};

// Order of one field: empty first, then the Hungarian order.
int compareKey(const Key &a, const Key &b) {
  // A null sorts before any text, including "": compareKey(nullopt, "") is -1, and two nulls are
  // equal.
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return compareHungarian(*a, *b);
}

// Each letter names a key field in order, so "KN" means K then N. The empty name leaves only the
// rowid to order by.
const QStringList kIndexes = {"", "K", "KN", "N"};

struct View {
  QString index;
  bool filtered = false;
  // The limit toggles between 500 and 800.
  int limit = 500;  // the filter: V < limit
  // When linked, only rows whose K equals the master's key in the Hungarian order belong to the
  // set.
  bool linked = false;
};

// One cursor's expected state.
struct Cursor {
  View view;
  // This is empty when the cursor's set has no record.
  std::optional<std::int64_t> cur;  // the record it stands on
  bool eof = true, bof = true;
  // Waiting to be found again: at the start of the set, or the same record (else the one
  // after where it was).
  enum class Pending { None, First, Check } pending = Pending::First;
  // Decides whether resolving a pending First also sets bof.
  bool flagsStart = true;  // a pending first stands at the start
  // A copy taken before another cursor's write, so the record can be looked up again after the
  // write.
  std::optional<Row> was;  // the record as last known, for Check
};

// The expected table and its ordering. Each change to rows must bump version, or ordered() keeps
// returning the stale sorted list.
class WideModel {
 public:
  std::vector<Row> rows;  // every stored row
  QString masterKey;

  // Returns one key per index letter. For the empty index the vector is empty, so compare() falls
  // straight through to rowid.
  std::vector<Key> keyOf(const Row &r, const QString &index) const {
    std::vector<Key> out;
    for (QChar c : index) out.push_back(c == 'K' ? r.k : r.n);
    return out;
  }
  // -1/0/1 in the view's order (ties by row id).
  int compare(const Row &a, const Row &b, const QString &index) const {
    // Compares field by field and the first nonzero result decides. For "KN" with equal K values,
    // N decides, then rowid, so no two rows compare equal.
    const auto ka = keyOf(a, index), kb = keyOf(b, index);
    for (std::size_t i = 0; i < ka.size(); ++i)
      if (int c = compareKey(ka[i], kb[i])) return c;
    return a.rowid < b.rowid ? -1 : (a.rowid > b.rowid ? 1 : 0);
  }
  // A row with a null K never passes a linked view.
  bool passes(const Row &r, const View &v) const {
    if (v.filtered && r.v >= v.limit) return false;
    if (v.linked && (!r.k || compareHungarian(*r.k, masterKey) != 0)) return false;
    return true;
  }
  // Sorted views are kept until the rows or the master's key change.
  int version = 0;
  // The cache id covers every part of the view and, when linked, the master key, so a master move
  // needs no version bump. A slot stores version + 1, so a new zero-filled slot never counts as
  // current even when version is 0.
  const std::vector<Row> &ordered(const View &v) const {
    const QString id = QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(v.index)
                           .arg(v.filtered)
                           .arg(v.limit)
                           .arg(v.linked)
                           .arg(v.linked ? masterKey : QString());
    auto &slot = cache_[id];
    if (slot.first == version + 1) return slot.second;
    slot = {version + 1, sorted(v)};
    return slot.second;
  }
  // Filters first and then sorts. Plain std::sort is enough because compare() never returns 0 for
  // distinct rows.
  std::vector<Row> sorted(const View &v) const {
    std::vector<Row> out;
    for (const Row &r : rows)
      if (passes(r, v)) out.push_back(r);
    std::sort(out.begin(), out.end(), [&](const Row &a, const Row &b) { return compare(a, b, v.index) < 0; });
    return out;
  }
  // Returns a pointer into rows, which is invalidated by the next push_back or erase.
  const Row *find(std::int64_t id) const {
    for (const Row &r : rows)
      if (r.rowid == id) return &r;
    return nullptr;
  }
  mutable std::map<QString, std::pair<int, std::vector<Row>>> cache_;

  static int indexIn(const std::vector<Row> &list, std::int64_t id) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].rowid == id) return static_cast<int>(i);
    return -1;
  }

  // The first record of the set. eof is set only when the set is empty, and bof is set when start
  // is requested or the set is empty.
  void standFirst(Cursor &c, bool start) {
    // auto deduces a value type, so list is a copy and stays valid even if the cache is refilled.
    const auto list = ordered(c.view);
    c.cur = list.empty() ? std::nullopt : std::optional(list.front().rowid);
    c.eof = list.empty();
    c.bof = start || list.empty();
  }
  // The record after where the cursor's record was, else the last; flags "empty".
  void standAfter(Cursor &c, const Row &was) {
    // Compares against the snapshot, not the stored row, so this works after the row has been
    // deleted or edited. Both flags are set only when no record is left.
    const auto list = ordered(c.view);
    c.cur.reset();
    for (const Row &r : list)
      if (compare(r, was, c.view.index) > 0) {
        c.cur = r.rowid;
        break;
      }
    if (!c.cur && !list.empty()) c.cur = list.back().rowid;
    c.eof = c.bof = !c.cur;
  }
  // A pending First goes to the first record, using flagsStart for bof. A Check without a snapshot
  // goes to the first record with bof set. A Check whose record is still in the set stays on it
  // with both flags cleared; otherwise the cursor goes to the record after where it was.
  void resolve(Cursor &c) {
    const auto p = c.pending;
    c.pending = Cursor::Pending::None;
    if (p == Cursor::Pending::First || (p == Cursor::Pending::Check && !c.was)) {
      standFirst(c, p == Cursor::Pending::First ? c.flagsStart : true);
    } else if (p == Cursor::Pending::Check) {
      const auto list = ordered(c.view);
      if (indexIn(list, c.was->rowid) >= 0) {
        c.cur = c.was->rowid;
        c.eof = c.bof = false;
      } else {
        standAfter(c, *c.was);
      }
    }
  }
  // Before someone else writes: a pending first is pinned, the record remembered.
  void beforeWrite(Cursor &c) {
    // A pending First is first pinned to a concrete record, because the write may change which
    // record is first. An existing Check keeps its earlier snapshot.
    if (c.pending == Cursor::Pending::First) resolve(c);
    if (c.pending == Cursor::Pending::None) {
      c.was = c.cur ? std::optional(*find(*c.cur)) : std::nullopt;
      c.pending = Cursor::Pending::Check;
    }
  }
};

class CursorWideModelTest : public StorageFixture, public ::testing::WithParamInterface<unsigned> {};

// Three seeds give three independent random runs.
INSTANTIATE_TEST_SUITE_P(Seed, CursorWideModelTest, ::testing::Values(7u, 20261213u, 424242u));

TEST_P(CursorWideModelTest, TwoCursorsOnOneTableAgreeWithTheModel) {
  // R has an index for every non-empty name in kIndexes. Mst supplies four master keys.
  openWith({"CREATE TABLE R (K TEXT COLLATE HU, N TEXT COLLATE HU, V INTEGER)", "CREATE INDEX R__K ON R (K)",
            "CREATE INDEX R__KN ON R (K, N)", "CREATE INDEX R__N ON R (N)",
            "CREATE TABLE Mst (K TEXT COLLATE HU)", "CREATE INDEX Mst__K ON Mst (K)",
            "INSERT INTO Mst VALUES ('a'), ('Ő'), ('ok'), ('Zs')"});
  exec("PRAGMA synchronous = OFF");  // speed only: the model test needs no durability
  std::mt19937 rng(GetParam());
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::vector<Key> names = {std::nullopt, QString(""), "a", "A",  "á",  "ok",    "ö", "Ő",
                                  "ő",          "u",         "ü", "Zs", "zs", "Äpfel", "é"};
  auto randomKey = [&] { return names[static_cast<std::size_t>(pick(int(names.size())))]; };
  WideModel m;
  exec("BEGIN");
  for (int i = 0; i < 1000; ++i) {
    // V is 0 to 999, so the filter limits 500 and 800 keep roughly half and four fifths of the
    // rows.
    Row r{i + 1, randomKey(), randomKey(), pick(1000)};
    // nullopt becomes SQL NULL and every other key becomes a quoted literal. None of the names
    // contain a quote.
    auto lit = [](const Key &k) { return k ? "'" + *k + "'" : QString("NULL"); };
    exec(QStringLiteral("INSERT INTO R (rowid, K, N, V) VALUES (%1, %2, %3, %4)")
             .arg(r.rowid)
             .arg(lit(r.k), lit(r.n))
             .arg(r.v));
    m.rows.push_back(r);
  }
  exec("COMMIT");
  auto master = table("Mst", "K");
  // The master table starts on its first record in K order.
  m.masterKey = master->fieldByName("K").asString();
  // Both cursors start on index K, matching the model cursors, whose default pending First with
  // flagsStart stands them at the start.
  std::unique_ptr<Table> t[2] = {table("R", "K"), table("R", "K")};
  Cursor c[2];
  for (Cursor &x : c) x.view.index = "K";
  std::optional<Bookmark> saved[2];
  // Calls fn for every cursor except the acting one.
  auto others = [&](int who, auto &&fn) {
    for (int i = 0; i < 2; ++i)
      if (i != who) fn(c[i]);
  };

  for (int step = 0; step < 700; ++step) {
    const int who = pick(2);
    Table &tb = *t[who];
    Cursor &mc = c[who];
    const int op = pick(20);
    // The writer's own pending state is settled first, then the other cursor takes its snapshot
    // before the write changes the rows.
    auto writeStarts = [&] {
      m.resolve(mc);
      others(who, [&](Cursor &o) { m.beforeWrite(o); });
    };
    switch (op) {
      case 0:
        tb.first();
        mc.pending = Cursor::Pending::None;
        m.standFirst(mc, true);
        break;
      case 1: {
        tb.last();
        mc.pending = Cursor::Pending::None;
        const auto list = m.ordered(mc.view);
        mc.cur = list.empty() ? std::nullopt : std::optional(list.back().rowid);
        mc.eof = true;
        mc.bof = list.empty();
        break;
      }
      case 2:
      case 3: {
        const int d = pick(2) ? 1 + pick(3) : -(1 + pick(3));
        // A long jump is 150 to 549 rows, taken one time in four.
        const int far = pick(4) == 0 ? 150 + pick(400) : 0;  // sometimes a long jump
        const int dist = far ? (d > 0 ? far : -far) : d;
        tb.moveBy(dist);
        m.resolve(mc);
        const auto list = m.ordered(mc.view);
        if (!mc.cur) {
          mc.eof = mc.bof = true;
          break;
        }
        const int p = WideModel::indexIn(list, *mc.cur);
        const int n = int(list.size());
        if (dist > 0) {
          mc.bof = false;
          if (p + dist > n - 1) mc.eof = true;
        } else {
          mc.eof = false;
          if (p + dist < 0) mc.bof = true;
        }
        // Clamping follows the cursor: with p = 3 and dist = -5 it stands on index 0 with bof set.
        mc.cur = list[std::size_t(std::clamp(p + dist, 0, n - 1))].rowid;
        break;
      }
      case 4: {  // delete
        m.resolve(mc);
        if (!mc.cur) break;
        writeStarts();
        tb.deleteRecord();
        // The row is copied before the erase, because erasing invalidates the pointer that find
        // returns.
        const Row was = *m.find(*mc.cur);
        m.rows.erase(
            std::find_if(m.rows.begin(), m.rows.end(), [&](const Row &r) { return r.rowid == was.rowid; }));
        ++m.version;
        m.standAfter(mc, was);
        break;
      }
      case 5:
      case 6: {  // insert, posted or cancelled
        m.resolve(mc);
        tb.insert();
        // A linked insert does not set K; the model expects the cursor to fill it from the
        // master's key.
        Row r{0, mc.view.linked ? Key(m.masterKey) : randomKey(), randomKey(), pick(1000)};
        if (!mc.view.linked) {
          if (r.k) tb.fieldByName("K").setAsString(*r.k);
        }
        if (r.n) tb.fieldByName("N").setAsString(*r.n);
        tb.fieldByName("V").setAsInteger(r.v);
        // A cancelled insert changes nothing in the model and skips writeStarts, because nothing
        // is written.
        if (op == 6 && pick(3) == 0) {
          tb.cancel();
          break;
        }
        writeStarts();
        tb.post();
        // The new rowid is one more than the highest stored rowid.
        for (const Row &x : m.rows) r.rowid = std::max(r.rowid, x.rowid);
        r.rowid += 1;  // how SQLite numbers a new row
        m.rows.push_back(r);
        ++m.version;
        // A new record inside the set becomes current. Otherwise the cursor keeps its record, and
        // both flags are set only if it has none.
        if (m.passes(r, mc.view)) {
          mc.cur = r.rowid;
          mc.eof = mc.bof = false;
        } else {
          mc.eof = mc.bof = !mc.cur;
        }
        break;
      }
      case 7:
      case 8: {  // edit one field, posted or cancelled
        m.resolve(mc);
        if (!mc.cur) break;
        tb.edit();
        Row &r =
            *std::find_if(m.rows.begin(), m.rows.end(), [&](const Row &x) { return x.rowid == *mc.cur; });
        const Row before = r;
        const int field = pick(3);
        Row after = r;
        if (field == 0) {
          after.k = randomKey();
          tb.fieldByName("K").setAsString(after.k.value_or(""));
          // Writing nullopt writes "", and "" is stored as text rather than NULL, so the model now
          // holds "". The difference matters because "" sorts after a null.
          if (!after.k) after.k = QString("");  // written: no longer empty in storage
        } else if (field == 1) {
          after.n = randomKey();
          tb.fieldByName("N").setAsString(after.n.value_or(""));
          if (!after.n) after.n = QString("");
        } else {
          after.v = pick(1000);
          tb.fieldByName("V").setAsInteger(after.v);
        }
        if (op == 8 && pick(3) == 0) {
          tb.cancel();
          break;
        }
        writeStarts();
        tb.post();
        r = after;
        ++m.version;
        // Only a K edit on a linked view or a V edit on a filtered view can move the record out of
        // the set. Any other edit keeps the cursor on its record at its new place in the order.
        const bool membership = (field == 0 && mc.view.linked) || (field == 2 && mc.view.filtered);
        if (membership) {
          if (m.passes(r, mc.view)) {
            mc.eof = mc.bof = false;
          } else {
            // Uses the snapshot taken before the edit, so the cursor moves to the record after
            // where this one was.
            m.standAfter(mc, before);
          }
        } else {
          mc.eof = mc.bof = false;
        }
        break;
      }
      case 9:
      case 10: {  // key searches on the first index field
        // The rowid order has no key field to search.
        if (mc.view.index.isEmpty()) break;
        const Key k = randomKey();
        const QChar f = mc.view.index[0];
        const auto list = m.ordered(mc.view);
        auto fieldOf = [&](const Row &r) { return f == 'K' ? r.k : r.n; };
        if (op == 9) {
          const bool found = tb.findKey(k.value_or(""));
          int hit = -1;
          for (std::size_t i = 0; i < list.size() && hit < 0; ++i) {
            const Key v = fieldOf(list[i]);
            // A null or empty search key matches the first row whose field is null or "".
            if ((!k || k->isEmpty()) ? (!v || v->isEmpty()) : (v && compareHungarian(*v, *k) == 0))
              hit = int(i);
          }
          ASSERT_EQ(found, hit >= 0) << "step " << step;
          if (found) {
            mc.pending = Cursor::Pending::None;
            mc.cur = list[std::size_t(hit)].rowid;
            mc.eof = mc.bof = false;
          }
        } else {
          tb.findNearest(k.value_or(""));
          mc.pending = Cursor::Pending::None;
          // An empty key is at or before every row, so the nearest match is the first record.
          if (!k || k->isEmpty()) {
            m.standFirst(mc, true);
            break;
          }
          int hit = -1;
          for (std::size_t i = 0; i < list.size() && hit < 0; ++i) {
            const Key v = fieldOf(list[i]);
            if (v && compareHungarian(*v, *k) >= 0) hit = int(i);
          }
          if (hit >= 0) {
            mc.cur = list[std::size_t(hit)].rowid;
            mc.eof = mc.bof = false;
          } else {
            mc.cur = list.empty() ? std::nullopt : std::optional(list.back().rowid);
            mc.eof = true;
            mc.bof = list.empty();
          }
        }
        break;
      }
      case 11: {  // another index
        // A linked cursor only switches between "K" and "KN".
        const QString idx = mc.view.linked ? (pick(2) ? "K" : "KN") : kIndexes[pick(int(kIndexes.size()))];
        tb.setIndexName(idx);
        m.resolve(mc);
        mc.view.index = idx;
        if (mc.view.linked) {
          const auto list = m.ordered(mc.view);
          // If the current record is not in the new view, or there is none, the cursor goes to the
          // first record.
          if (!mc.cur || WideModel::indexIn(list, *mc.cur) < 0)
            mc.cur = list.empty() ? std::nullopt : std::optional(list.front().rowid);
          mc.eof = mc.bof = !mc.cur;
        } else if (!mc.cur) {
          mc.eof = mc.bof = true;
        }
        break;
      }
      case 12: {  // the filter on or off, or another limit
        // The filter either swaps its limit between 500 and 800 or is switched on or off. In both
        // cases the set restarts at its first record.
        if (mc.view.filtered && pick(2)) {
          mc.view.limit = mc.view.limit == 500 ? 800 : 500;
          tb.setFilter(QStringLiteral("V < %1").arg(mc.view.limit));
        } else {
          tb.setFilter(QStringLiteral("V < %1").arg(mc.view.limit));
          mc.view.filtered = !mc.view.filtered;
          tb.setFiltered(mc.view.filtered);
        }
        mc.pending = Cursor::Pending::First;
        mc.flagsStart = true;
        break;
      }
      case 13: {  // bookmarks
        if (!saved[who] || pick(2)) {
          // Saving a bookmark also settles any pending position.
          saved[who] = tb.bookmark();
          m.resolve(mc);
        } else {
          const Bookmark b = *saved[who];
          tb.gotoBookmark(b);
          // Going to an invalid bookmark leaves the expected state unchanged.
          if (!b.isValid()) break;
          mc.pending = Cursor::Pending::None;
          const auto list = m.ordered(mc.view);
          // If the saved record has left the set, the same position number is used, clamped to the
          // last: recNo 7 in a set of 5 gives index 4.
          if (WideModel::indexIn(list, b.rowId) >= 0)
            mc.cur = b.rowId;
          else
            mc.cur =
                list.empty()
                    ? std::nullopt
                    : std::optional(list[std::size_t(std::min(b.recNo - 1, int(list.size()) - 1))].rowid);
          mc.eof = mc.bof = !mc.cur;
        }
        break;
      }
      case 14:
        tb.refresh();
        m.resolve(mc);
        // Refresh keeps the record and clears both flags, unless there is no record.
        mc.eof = mc.bof = !mc.cur;
        break;
      case 15: {  // the master moves
        const int how = pick(3);
        if (how == 0)
          master->next();
        else if (how == 1)
          master->prior();
        else
          master->first();
        // Every linked cursor restarts at the start of its new set.
        m.masterKey = master->fieldByName("K").asString();
        for (Cursor &x : c)
          if (x.view.linked) {
            x.pending = Cursor::Pending::First;
            x.flagsStart = true;
          }
        break;
      }
      case 16: {  // the master link on or off
        if (mc.view.linked) {
          tb.setMasterSource(nullptr);
          mc.view.linked = false;
        } else {
          // A cursor is switched to index K before linking, unless it already uses K or KN.
          if (mc.view.index != "K" && mc.view.index != "KN") {
            tb.setIndexName("K");
            m.resolve(mc);
            mc.view.index = "K";
          }
          tb.setMasterSource(master.get(), "K");
          mc.view.linked = true;
        }
        mc.pending = Cursor::Pending::First;
        mc.flagsStart = true;
        break;
      }
      case 17:  // back in the event loop: every read is let go
        QCoreApplication::processEvents();
        break;
      default:
        break;
    }
    // Look at the acting cursor always, at the other one only now and then: a cursor left
    // alone must still find its record later.
    for (int i = 0; i < 2; ++i) {
      // The other cursor is checked only one step in three; the check always includes the acting
      // cursor.
      if (i != who && pick(3) != 0) continue;
      Table &x = *t[i];
      Cursor &mx = c[i];
      // Any pending state is settled before the model's expectation is read.
      m.resolve(mx);
      const auto list = m.ordered(mx.view);
      // Asked before the count, so that it is answered from the cursor.
      ASSERT_EQ(x.isEmpty(), list.empty()) << "step " << step << " op " << op << " cursor " << i;
      ASSERT_EQ(x.recordCount(), int(list.size())) << "step " << step << " op " << op << " cursor " << i;
      // With no record, p is -1, so recNo must be 0.
      const int p = mx.cur ? WideModel::indexIn(list, *mx.cur) : -1;
      ASSERT_EQ(x.recNo(), p + 1) << "step " << step << " op " << op << " cursor " << i;
      if (p >= 0) {
        const Row &r = list[std::size_t(p)];
        // A null field reads back from the cursor as "".
        ASSERT_EQ(x.fieldByName("K").asString(), r.k.value_or("")) << "step " << step << " op " << op;
        ASSERT_EQ(x.fieldByName("N").asString(), r.n.value_or("")) << "step " << step << " op " << op;
        ASSERT_EQ(x.fieldByName("V").asInteger(), r.v) << "step " << step << " op " << op;
      }
      ASSERT_EQ(x.eof(), mx.eof) << "step " << step << " op " << op << " cursor " << i;
      ASSERT_EQ(x.bof(), mx.bof) << "step " << step << " op " << op << " cursor " << i;
    }
  }
}

}  // namespace
}  // namespace storage::test

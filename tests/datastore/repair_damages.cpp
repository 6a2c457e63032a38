/*
 * Builds damaged copies of a SQLite database file for repair tests. Each function takes the sound
 * bytes and the parsed facts held by a Diary and edits either a raw QByteArray or a Damage (its
 * bytes, a done list of descriptions and a stillRead list of rows), returning whether the damage
 * could be placed. The edits follow the SQLite file format: big-endian page numbers, child
 * pointers and overflow links, varint keys and row ids, cell pointer arrays, sqlite_schema fields,
 * and the header's free list, page size, reserved space and encoding fields. Variant diaries are
 * built by running SQL on a copy of the sound file, read back once, and cached for the rest of the
 * run. The random drivers draw every choice from one std::mt19937, so a seed replays the same
 * damage.
 */
#include "repair_damages.h"

#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace repair_judge {

// ---- the damages -------------------------------------------------------------------------

void zeroPage(QByteArray &b, std::uint32_t page) {
  // Page numbers are 1-based, so page p starts at (p - 1) * kPageSize; the same-sized block of
  // zeros keeps the file length unchanged.
  b.replace(qint64(page - 1) * kPageSize, kPageSize, QByteArray(kPageSize, '\0'));
}

// Writes the low 16 bits of v big-endian, as SQLite stores two-byte header fields and cell
// pointers; 0x1234 gives the bytes 0x12 then 0x34.
void put16(QByteArray &b, qint64 at, std::uint32_t v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}

// Big-endian 32-bit write built from two put16 calls, the form SQLite uses for page numbers, child
// pointers, overflow links and free list fields.
void put32(QByteArray &b, qint64 at, std::uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xffff);
}

// Finds the offset of a page's cell pointer array, reading the page type from the sound bytes.
// Page 1's b-tree header follows the 100-byte file header. Interior pages (type 0x05 or 0x02) have
// a 12-byte header that holds the right-most child; leaves have an 8-byte one. Example: leaf page
// 3 gives 2 * kPageSize + 8.
qint64 cellPointers(const Diary &d, std::uint32_t page) {
  const qint64 head = qint64(page - 1) * kPageSize + (page == 1 ? 100 : 0);
  return head + (d.pages().byte(head) == 0x05 || d.pages().byte(head) == 0x02 ? 12 : 8);
}

// Linear search of the parsed tree's pages; returns nullptr when the number is not in this tree.
const Page *pageOf(const Tree &t, std::uint32_t number) {
  for (const Page &p : t.pages)
    if (p.number == number) return &p;
  return nullptr;
}

// Collects the non-root interior pages whose first child is a leaf, so callers can edit the
// dividers that sit directly above leaves.
std::vector<const Page *> leafParents(const Tree &t) {
  std::vector<const Page *> out;
  for (const Page *p : t.interiors())
    if (!p->path.empty() && pageOf(t, p->children.front())->leaf) out.push_back(p);
  return out;
}

// Finds the leaf through t.place, then scans its cells. at() throws for an unknown row id, and a
// row absent from its recorded leaf throws logic_error.
const Cell &cellOf(const TableFacts &t, std::int64_t id) {
  const Page *leaf = pageOf(t.tree, t.place.at(id).leaf);
  for (const Cell &c : leaf->cells)
    if (c.rowId == id) return c;
  throw std::logic_error("no cell");
}

// Field 3 of an sqlite_schema record is rootpage (type, name, tbl_name, rootpage, sql), so this
// gives where the named entry's root number is stored.
Field rootField(const Diary &d, const char *name) {
  const std::vector<Field> f = d.pages().fields(d.entries.at(QString::fromLatin1(name)).cell.payload);
  return f.at(3);
}

// Maps a share in [0, 1) onto the leaves in tree order: 0.5 with 9 leaves picks index 4. A share
// of 1 or more makes at() throw.
const Page *leafAt(const TableFacts &t, double share) {
  const std::vector<const Page *> leaves = t.tree.leaves();
  return leaves.at(std::size_t(share * double(leaves.size())));
}

// Searches every table's leaf parents for a divider key stored in a two-byte varint whose value
// plus change still lies strictly between its neighbours' keys and within 128..16383, the range
// that two varint bytes hold. Returns the key's offset, 4 bytes past the cell start after the
// child pointer, or -1 when no key fits.
qint64 dividerWithRoom(const Diary &d, std::int64_t change) {
  const Pages pages = d.pages();
  for (const auto &[name, t] : d.tables)
    for (const Page *parent : leafParents(t.tree))
      for (std::size_t i = 1; i + 1 < parent->childAt.size() - 1; ++i) {
        int a = 0, b = 0, c = 0;
        const std::int64_t before = pages.varint(parent->childAt[i - 1] + 4, &a);
        const std::int64_t key = pages.varint(parent->childAt[i] + 4, &b);
        const std::int64_t after = pages.varint(parent->childAt[i + 1] + 4, &c);
        // Example: neighbours 200 and 260 with key 230 and change 10 give 240, which passes; a
        // change of 40 gives 270 and is skipped.
        if (b == 2 && before < key + change && key + change < after && key + change > 127 &&
            key + change < 16384)
          return parent->childAt[i] + 4;
      }
  return -1;
}

// Built by diaryWithDeletedTrips on first use and kept for the rest of the run.
Diary *withDeletedTrips = nullptr;

// Deletes one run of trips from a copy of the sound file and reads the copy back as a new Diary.
// The result is cached, so later calls return the same object.
const Diary &diaryWithDeletedTrips() {
  if (withDeletedTrips) return *withDeletedTrips;
  soundDiary();
  const TableFacts &trips = soundDiary().table("Fogas");
  // The trips under one interior page, but for its first and last leaves, away from the long
  // notes' trips.
  const std::vector<const Page *> parents = leafParents(trips.tree);
  // Takes the leaf parent three quarters of the way along the list; with 8 leaf parents that is
  // index 6.
  const Page *parent = parents.at(parents.size() * 3 / 4);
  const std::size_t n = parent->children.size();
  if (n < 8) throw std::logic_error("too few leaves under the trips' interior page");
  // The deleted run starts at the third child's first row and ends at the third-from-last child's
  // last row. With 10 children, leaves 2 through 7 are emptied and two leaves on each side keep
  // their rows.
  const std::int64_t first = pageOf(trips.tree, parent->children[2])->cells.front().rowId;
  const std::int64_t last = pageOf(trips.tree, parent->children[n - 3])->cells.back().rowId;
  // Stops the build if any of the three note trips would fall inside the deleted run.
  for (std::int64_t note : {kNoteTrip, kOtherNoteTrip, kLongNoteTrip})
    if (note >= first && note <= last) throw std::logic_error("a long note among the deleted trips");
  // Static, so the directory and the copied file outlive this call for as long as the cached Diary
  // may be used.
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir);
  {
    // With secure_delete off, SQLite leaves the deleted cells' bytes on the freed pages instead of
    // overwriting them with zeros. The block scope closes the connection before the file is read
    // back.
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("PRAGMA secure_delete = OFF") ||
        !db.exec(QStringLiteral("DELETE FROM Fogas WHERE rowid BETWEEN %1 AND %2").arg(first).arg(last)))
      failBuild("delete", db.db);
  }
  withDeletedTrips = new Diary;
  readDiary(path, *withDeletedTrips);
  // Every trip present in the sound diary but missing after the delete is recorded with its sound
  // values, both in deletedTrips and in deletedRows under Fogas.
  for (const auto &[id, values] : trips.rows)
    if (!withDeletedTrips->table("Fogas").rows.contains(id)) {
      withDeletedTrips->deletedTrips.insert(id);
      withDeletedTrips->deletedRows[QStringLiteral("Fogas")][id] = values;
    }
  return *withDeletedTrips;
}

// ---- damage at random ----------------------------------------------------------------------

void damageStep(const Diary &d, const Targets &targets, std::uint32_t kind, std::mt19937 &random,
                QByteArray &b, std::optional<qint64> &cut, QStringList &done) {
  // Draws a value below n by modulo; n must be nonzero.
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  const std::uint32_t pages = d.pageCount();
  const std::vector<const Page *> &treePages = targets.treePages;
  const std::vector<std::pair<const TableFacts *, const Cell *>> &cells = targets.cells;
  // Each kind applies one random damage to b in place and appends its description to done.
  switch (kind) {
    case 0: {
      // Flips 1 to 16 bits, each a random bit at a random offset.
      const int flips = 1 + int(pick(16));
      // The file's header is left alone in most files.
      const qint64 from = pick(10) == 0 ? 0 : 100;
      for (int i = 0; i < flips; ++i) {
        const qint64 at = from + qint64(pick(std::uint32_t(b.size() - from)));
        b[at] = char(b[at] ^ (1 << pick(8)));
      }
      done << QStringLiteral("%1 bits flipped").arg(flips);
      break;
    }
    case 1: {
      // Draws from pages 2 to pages, so page 1, which holds the header and the schema root, is
      // never zeroed here.
      const std::uint32_t p = 2 + pick(pages - 1);
      zeroPage(b, p);
      done << QStringLiteral("page %1 zeroed").arg(p);
      break;
    }
    case 2: {
      // p and q may be equal, in which case the bytes stay the same.
      const std::uint32_t p = 2 + pick(pages - 1), q = 2 + pick(pages - 1);
      const QByteArray first = b.mid(qint64(p - 1) * kPageSize, kPageSize);
      b.replace(qint64(p - 1) * kPageSize, kPageSize, b.mid(qint64(q - 1) * kPageSize, kPageSize));
      b.replace(qint64(q - 1) * kPageSize, kPageSize, first);
      done << QStringLiteral("pages %1 and %2 swapped").arg(p).arg(q);
      break;
    }
    case 3:
      // Only records a length. The caller truncates after all steps, so later steps can still
      // address every page. The length runs from a quarter of the pages up to just under the full
      // count, and half the time it ends partway into a page. Example: 40 pages give 10 to 39
      // whole pages before that trim.
      cut = qint64(pages / 4 + pick(pages * 3 / 4)) * kPageSize - (pick(2) ? qint64(pick(kPageSize)) : 0);
      done << QStringLiteral("cut to %1 bytes").arg(*cut);
      break;
    case 4: {
      const Page *p = treePages[pick(std::uint32_t(treePages.size()))];
      // A leaf has one pointer per cell. An interior page has one per child except the right-most
      // child, whose number is kept in the page header.
      const std::size_t n = p->leaf ? p->cells.size() : p->children.size() - 1;
      if (n == 0) break;
      const std::uint32_t at = pick(std::uint32_t(n));
      // A random 16-bit value replaces the pointer, so the cell is read from an arbitrary offset.
      put16(b, cellPointers(d, p->number) + 2 * at, pick(0x10000));
      done << QStringLiteral("cell pointer %1 of page %2").arg(at).arg(p->number);
      break;
    }
    case 5: {
      const auto &[t, c] = cells[pick(std::uint32_t(cells.size()))];
      const int length = 1 + int(pick(4));
      // Writes 1 to 4 bytes of 0xff over the start of the cell, where its leading varint begins.
      // 0xff has the continuation bit set, so the varint reads on into the bytes that follow.
      for (int i = 0; i < length; ++i) b[c->start + i] = char(0xff);
      done << QStringLiteral("varint of %1 row %2").arg(t->def->name).arg(c->rowId);
      break;
    }
  }
}

// Applies 1 to 3 random damageStep kinds to a copy of the sound bytes. The same seed always gives
// the same bytes and the same description. The description is written to *what, so what must not
// be null.
QByteArray damageAtRandom(const Diary &d, unsigned seed, QString *what) {
  std::mt19937 random(seed);
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  QByteArray b = d.bytes;
  const Targets targets(d);
  QStringList done;
  std::optional<qint64> cut;
  const int steps = 1 + int(pick(3));
  for (int s = 0; s < steps; ++s) damageStep(d, targets, pick(6), random, b, cut, done);
  // When several steps cut, the last cut drawn sets the length.
  if (cut) b.resize(*cut);
  *what = done.join(QStringLiteral(", "));
  return b;
}

// ---- damages where one part of the file contradicts another -------------------------------

bool putVarint(QByteArray &b, qint64 at, std::int64_t v, int length) {
  // Writes v as a SQLite varint of exactly length bytes, high bits first, with 0x80 set on every
  // byte but the last. Refuses negative values, lengths outside 1..8 and values that need more
  // bytes. Example: 300 in 2 bytes is 0x82 0x2C, since 2 * 128 + 44 = 300; 16384 does not fit in 2
  // bytes.
  if (length < 1 || length > 8 || v < 0 || v >= (std::int64_t(1) << (7 * length))) return false;
  for (int i = length - 1; i >= 0; --i) {
    b[at + i] = char((v & 0x7f) | (i == length - 1 ? 0 : 0x80));
    v >>= 7;
  }
  return true;
}

// Returns 0 when there is no generator or nothing to choose from, so callers that pass nullptr get
// their first candidate.
std::size_t choose(std::mt19937 *random, std::size_t n) {
  return random && n > 0 ? std::size_t((*random)() % n) : 0;
}

// Pointers into d.tables for the tables that hold at least one row, in the map's order.
std::vector<const TableFacts *> filledTables(const Diary &d) {
  std::vector<const TableFacts *> out;
  for (const auto &[name, t] : d.tables)
    if (!t.rows.empty()) out.push_back(&t);
  return out;
}

void cutAt(const Diary &d, Damage &g, double share) {
  // Truncates to the given share of whole pages: 0.5 of 41 pages keeps 20 pages and is reported as
  // 50 %.
  g.bytes.resize(qint64(double(d.pageCount()) * share) * kPageSize);
  g.done << QStringLiteral("cut at %1 %").arg(int(share * 100));
}

// Flips one bit of the table's rootpage field so that the number lands on the root of another
// table that is empty and has a single leaf page. Every bit of the field is tried against every
// table, and one matching (bit, table) pair is chosen; without a generator it is the first.
// Example: root 9 and an empty table rooted at 13 differ in bit 2.
bool rootOntoEmptyLeaf(const Diary &d, Damage &g, const QString &table, std::mt19937 *random) {
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(3);
  const std::uint32_t root = d.tables.at(table).root;
  std::vector<std::pair<int, QString>> bits;
  for (int bit = 0; bit < 8 * int(f.valueLength); ++bit)
    for (const auto &[other, u] : d.tables)
      if (u.rows.empty() && u.tree.pages.size() == 1 && u.tree.pages.front().leaf &&
          u.root == (root ^ (1u << bit)))
        bits.emplace_back(bit, other);
  if (bits.empty()) return false;
  const auto &[bit, other] = bits[choose(random, bits.size())];
  // The field is big-endian, so bit 2 lives in its last byte and bit 9 in the byte before it.
  const qint64 at = f.valueAt + f.valueLength - 1 - bit / 8;
  g.bytes[at] = char(g.bytes[at] ^ (1 << (bit % 8)));
  g.done << QStringLiteral("root of %1 onto %2's empty leaf").arg(table, other);
  return true;
}

namespace {

// Copies the leaf from the sound bytes, not from g, over the first index's root page, so the
// leaf's cells appear in two places.
void indexRootOverwrittenBy(const Diary &d, Damage &g, const QString &table, std::uint32_t leaf) {
  const std::uint32_t root = d.tables.at(table).indexes.front().pages.front().number;
  g.bytes.replace(qint64(root - 1) * kPageSize, kPageSize,
                  d.bytes.mid(qint64(leaf - 1) * kPageSize, kPageSize));
  g.done << QStringLiteral("index root of %1 overwritten by its leaf %2").arg(table).arg(leaf);
}

}  // namespace

// Needs a first index whose root is an interior page; a root that is already a leaf has no
// separate leaf to copy. The leaf is chosen at random, or the middle one is used.
bool indexRootOverwrittenByItsLeaf(const Diary &d, Damage &g, const QString &table, std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  if (t.indexes.empty() || t.indexes.front().pages.front().leaf) return false;
  const std::vector<const Page *> leaves = t.indexes.front().leaves();
  indexRootOverwrittenBy(d, g, table,
                         leaves[random ? choose(random, leaves.size()) : leaves.size() / 2]->number);
  return true;
}

// Copies an index leaf over the index root, then cuts the file just before that leaf, so the only
// copy left is the one at the root. With furthest, the highest-numbered leaf is used instead of
// the middle one. Gives up when the root or every table leaf would be cut away. Example: leaf page
// 57 keeps pages 1 to 56.
bool indexRootOverwrittenByALeafPastTheCut(const Diary &d, Damage &g, const QString &table, bool furthest) {
  const TableFacts &t = d.tables.at(table);
  if (t.indexes.empty() || t.indexes.front().pages.front().leaf) return false;
  const std::vector<const Page *> indexLeaves = t.indexes.front().leaves();
  std::uint32_t leaf = indexLeaves[indexLeaves.size() / 2]->number;
  if (furthest)
    for (const Page *p : indexLeaves) leaf = std::max(leaf, p->number);
  const std::uint32_t root = t.indexes.front().pages.front().number;
  const std::uint32_t keep = leaf - 1;
  const std::vector<const Page *> leaves = t.tree.leaves();
  if (root > keep ||
      std::none_of(leaves.begin(), leaves.end(), [&](const Page *p) { return p->number <= keep; }))
    return false;
  indexRootOverwrittenBy(d, g, table, leaf);
  g.bytes.resize(qint64(keep) * kPageSize);
  g.done << QStringLiteral("cut before page %1").arg(leaf);
  return true;
}

void entryBlanked(const Diary &d, Damage &g, const QString &name) {
  const Cell &c = d.entries.at(name).cell;
  // Zeroes the schema cell from its payload to its end, leaving the bytes before c.payload
  // untouched.
  g.bytes.replace(c.payload, c.end - c.payload, QByteArray(c.end - c.payload, '\0'));
  g.done << QStringLiteral("entry of %1 blanked").arg(name);
}

// Changes one divider key above two leaves by delta. When delta is 0 it zeroes the key's two bytes
// instead, and only two-byte keys are allowed. The parent and the divider are chosen at random or
// are the middle ones. The rows of the leaves on both sides of the divider go into stillRead.
// Returns false if the new key is negative or does not fit the key's varint length.
bool dividerKeyChanged(const Diary &d, Damage &g, const QString &table, int delta, std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  const std::vector<const Page *> parents = leafParents(t.tree);
  if (parents.empty()) return false;
  const Page *parent = parents[random ? choose(random, parents.size()) : parents.size() / 2];
  // A parent with fewer than two children has no divider to change.
  if (parent->children.size() < 2) return false;
  const std::size_t i =
      random ? choose(random, parent->children.size() - 1) : (parent->children.size() - 1) / 2;
  const Pages pages = d.pages();
  int length = 0;
  const qint64 at = parent->childAt[i] + 4;
  const std::int64_t key = pages.varint(at, &length);
  if (delta == 0) {
    if (length != 2) return false;
    g.bytes[at] = g.bytes[at + 1] = '\0';
  } else if (!putVarint(g.bytes, at, key + delta, length)) {
    return false;
  }
  // Divider i separates child i from child i + 1, so these are the two leaves whose bound moved.
  for (std::size_t c : {i, i + 1})
    for (const Cell &cell : pageOf(t.tree, parent->children[c])->cells)
      g.stillRead.push_back({table, cell.rowId});
  g.done
      << (delta == 0
              ? QStringLiteral("divider key %1 of %2 page %3 zeroed").arg(key).arg(table).arg(parent->number)
              : QStringLiteral("divider key %1 of %2 page %3 changed by %4")
                    .arg(key)
                    .arg(table)
                    .arg(parent->number)
                    .arg(delta));
  return true;
}

// Picks a leaf position in table a, at random or the middle one, and hands over to
// leavesSwappedAt.
bool leavesSwapped(const Diary &d, Damage &g, const QString &a, const QString &b, std::mt19937 *random) {
  const std::size_t leaves = d.tables.at(a).tree.leaves().size();
  return leavesSwappedAt(d, g, a, b, random ? choose(random, leaves) : leaves / 2);
}

// Swaps leaf number leaf of table a with the leaf of table b whose row id span overlaps it most.
// Both trees need at least two leaves, and the chosen leaf must hold cells.
bool leavesSwappedAt(const Diary &d, Damage &g, const QString &a, const QString &b, std::size_t leaf) {
  const std::vector<const Page *> first = d.tables.at(a).tree.leaves(), second = d.tables.at(b).tree.leaves();
  if (first.size() < 2 || second.size() < 2 || leaf >= first.size()) return false;
  const Page *p = first[leaf];
  if (p->cells.empty()) return false;
  const Page *q = nullptr;
  std::int64_t most = -1;
  for (const Page *s : second) {
    if (s->cells.empty()) continue;
    // Overlap is the shared span of row ids and is negative when the spans are apart: 100..150
    // against 120..200 gives 150 - 120 = 30. Because most starts at -1, a leaf of b wins only with
    // an overlap of 0 or more, and ties keep the earlier leaf.
    const std::int64_t overlap = std::min(s->cells.back().rowId, p->cells.back().rowId) -
                                 std::max(s->cells.front().rowId, p->cells.front().rowId);
    if (overlap > most) {
      most = overlap;
      q = s;
    }
  }
  if (!q) return false;
  // Both pages are read from g.bytes, so the swap stacks on damage already applied.
  const QByteArray kept = g.bytes.mid(qint64(p->number - 1) * kPageSize, kPageSize);
  g.bytes.replace(qint64(p->number - 1) * kPageSize, kPageSize,
                  g.bytes.mid(qint64(q->number - 1) * kPageSize, kPageSize));
  g.bytes.replace(qint64(q->number - 1) * kPageSize, kPageSize, kept);
  g.done
      << QStringLiteral("leaves %1 of %2 and %3 of %4 swapped").arg(p->number).arg(a).arg(q->number).arg(b);
  return true;
}

void nameBitFlipped(const Diary &d, Damage &g, const QString &table, int character, int bit) {
  // Flips one bit of one byte of the name field (field 1) of the table's schema entry. A negative
  // character counts from the end, so -1 is the last byte. The description quotes the name as it
  // now reads.
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(1);
  const qint64 at = f.valueAt + (character < 0 ? f.valueLength + character : character);
  g.bytes[at] = char(g.bytes[at] ^ (1 << bit));
  g.done << QStringLiteral("name of %1 in the list of tables: \"%2\"")
                .arg(table, QString::fromUtf8(g.bytes.mid(f.valueAt, f.valueLength)));
}

const Page *fullLeaf(const TableFacts &t, double share) {
  // Scans from the share's position onward for the first non-root leaf with at least three cells;
  // returns nullptr if none follows.
  const std::vector<const Page *> leaves = t.tree.leaves();
  for (std::size_t i = std::size_t(share * double(leaves.size())); i < leaves.size(); ++i)
    if (leaves[i]->cells.size() >= 3 && !leaves[i]->path.empty()) return leaves[i];
  return nullptr;
}

// Makes pointer j + 1 a copy of pointer j, where j is just below the middle. With 7 cells, j = 2,
// so cell 3 can no longer be reached; every other row of the leaf goes into stillRead.
bool cellPointerDuplicated(const Diary &d, Damage &g, const QString &table, double share) {
  const Page *leaf = fullLeaf(d.tables.at(table), share);
  if (!leaf) return false;
  const std::size_t j = leaf->cells.size() / 2 - 1;
  const qint64 pointers = cellPointers(d, leaf->number);
  put16(g.bytes, pointers + 2 * qint64(j + 1), d.pages().u16(pointers + 2 * qint64(j)));
  for (std::size_t c = 0; c < leaf->cells.size(); ++c)
    if (c != j + 1) g.stillRead.push_back({table, leaf->cells[c].rowId});
  g.done << QStringLiteral("cell pointer %1 of %2 page %3 made its neighbour's")
                .arg(j + 1)
                .arg(table)
                .arg(leaf->number);
  return true;
}

// Gives the cell just below the middle the row id of its right neighbour. The varint keeps its
// length, so no other byte moves, and the change fails when the neighbour's id needs more bytes.
// All rows of the leaf go into stillRead.
bool rowIdToNeighbours(const Diary &d, Damage &g, const QString &table, double share) {
  const Page *leaf = fullLeaf(d.tables.at(table), share);
  if (!leaf) return false;
  const std::size_t j = leaf->cells.size() / 2 - 1;
  const Cell &c = leaf->cells[j];
  const Pages pages = d.pages();
  int sizeLength = 0, idLength = 0;
  // A table leaf cell starts with the payload-size varint followed by the row id varint; only
  // their lengths are used here.
  pages.varint(c.start, &sizeLength);
  pages.varint(c.start + sizeLength, &idLength);
  if (!putVarint(g.bytes, c.start + sizeLength, leaf->cells[j + 1].rowId, idLength)) return false;
  for (const Cell &cell : leaf->cells) g.stillRead.push_back({table, cell.rowId});
  g.done << QStringLiteral("row id %1 of %2 made %3").arg(c.rowId).arg(table).arg(leaf->cells[j + 1].rowId);
  return true;
}

// Points trip from's first overflow page number, held in the last 4 bytes of its cell, at page
// number page of trip into's overflow chain. Fails if from has no chain or if into's chain is
// shorter than that.
bool overflowIntoAnotherChain(const Diary &d, Damage &g, std::int64_t from, std::int64_t into,
                              std::size_t page) {
  const TableFacts &trips = d.table("Fogas");
  const std::vector<std::uint32_t> &chain = trips.place.at(into).overflow;
  if (trips.place.at(from).overflow.empty() || page >= chain.size()) return false;
  put32(g.bytes, cellOf(trips, from).end - 4, chain[page]);
  g.done
      << QStringLiteral("overflow of trip %1 into page %2 of trip %3's chain").arg(from).arg(page).arg(into);
  return true;
}

// Zeroes an interior page and rewrites free list trunk page trunk so that it lists that page's
// children as free leaves. Following SQLite's trunk layout, the next-trunk link is set past the
// end of the file, then come the count and the child page numbers.
void zeroedUnderTrunk(const Diary &d, Damage &g, const QString &table, std::uint32_t trunk,
                      const Page &parent) {
  zeroPage(g.bytes, parent.number);
  const qint64 at = qint64(trunk - 1) * kPageSize;
  put32(g.bytes, at, d.pageCount() + 1000);
  put32(g.bytes, at + 4, std::uint32_t(parent.children.size()));
  for (std::size_t i = 0; i < parent.children.size(); ++i)
    put32(g.bytes, at + 8 + 4 * qint64(i), parent.children[i]);
  g.done << QStringLiteral("%1 page %2 zeroed, free list trunk %3 names its leaves")
                .arg(table)
                .arg(parent.number)
                .arg(trunk);
}

bool freeListOverwritten(const Diary &d, Damage &g, const QString &table, std::mt19937 *random) {
  // Header offset 32 holds the first free list trunk page. 0 means the free list is empty, and the
  // damage is skipped.
  const std::uint32_t trunk = d.pages().u32(32);
  const std::vector<const Page *> parents = leafParents(d.tables.at(table).tree);
  if (trunk == 0 || parents.empty()) return false;
  const Page *parent = parents[random ? choose(random, parents.size()) : parents.size() / 2];
  zeroedUnderTrunk(d, g, table, trunk, *parent);
  return true;
}

// Works out the row id range (lo, hi] that a page covers by walking from the root down its path.
// At each level, lo is tightened with the divider left of the child taken and hi with the divider
// right of it, and the root gets (0, max). Example: the third child under dividers 100, 200, 300
// gets (200, 300].
std::pair<std::int64_t, std::int64_t> rangeOf(const Pages &pages, const Tree &t, const Page &p) {
  std::int64_t lo = 0, hi = std::numeric_limits<std::int64_t>::max();
  std::vector<std::uint32_t> path = p.path;
  // The page itself is appended to the path, so the last step of the walk reaches it.
  path.push_back(p.number);
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const Page *up = pageOf(t, path[k]);
    for (std::size_t i = 0; i < up->children.size(); ++i) {
      if (up->children[i] != path[k + 1]) continue;
      int n = 0;
      if (i > 0) lo = std::max(lo, pages.varint(up->childAt[i - 1] + 4, &n));
      if (i + 1 < up->children.size()) hi = std::min(hi, pages.varint(up->childAt[i] + 4, &n));
      break;
    }
  }
  return {lo, hi};
}

// Zeroes a leaf parent whose range holds deleted trips, zeroes one leaf of each trips index, and
// sets the header's free list pointer to a bad value. Needs deleted trips, a nonempty free list
// and at least one index.
bool freeListPointerBroken(const Diary &d, Damage &g, std::mt19937 *random) {
  const TableFacts &trips = d.table("Fogas");
  const Pages pages = d.pages();
  if (d.deletedTrips.empty() || pages.u32(32) == 0 || trips.indexes.empty()) return false;
  // The interior pages above the leaves whose range holds deleted trips, most of them first.
  std::vector<std::pair<std::size_t, const Page *>> holding;
  for (const Page *parent : leafParents(trips.tree)) {
    const auto [lo, hi] = rangeOf(pages, trips.tree, *parent);
    // upper_bound(lo) finds the first deleted trip above lo and upper_bound(hi) the first above
    // hi, so the distance between them counts the trips in (lo, hi].
    const auto from = d.deletedTrips.upper_bound(lo);
    const auto to = hi == std::numeric_limits<std::int64_t>::max() ? d.deletedTrips.end()
                                                                   : d.deletedTrips.upper_bound(hi);
    const auto n = std::size_t(std::distance(from, to));
    if (n > 0) holding.emplace_back(n, parent);
  }
  if (holding.empty()) return false;
  // Sorted by count, largest first; without a generator, choose returns 0, which is the parent
  // holding the most deleted trips.
  std::sort(holding.begin(), holding.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  const Page *parent = holding[choose(random, holding.size())].second;
  zeroPage(g.bytes, parent->number);
  for (const Tree &index : trips.indexes) {
    const std::vector<const Page *> leaves = index.leaves();
    zeroPage(g.bytes, leaves[random ? choose(random, leaves.size()) : leaves.size() / 2]->number);
  }
  // The pointer: past the end of the file, none, or onto a page of a tree.
  const std::uint32_t pointers[] = {d.pageCount() + 1000, 0, trips.tree.pages.front().number};
  // Without a generator, the first pointer is used, which lies 1000 pages past the end.
  const std::uint32_t pointer = pointers[choose(random, std::size(pointers))];
  put32(g.bytes, 32, pointer);
  g.done << QStringLiteral("free list pointer %1, trips page %2 zeroed and a leaf of their index")
                .arg(pointer)
                .arg(parent->number);
  return true;
}

// Edits one layout field of the header. which 0 doubles the page size at offset 16, 1 sets the
// reserved bytes at offset 20 to 8, and 3 halves the page size. 4 sets the text encoding's low
// byte at offset 59 to 3 (UTF-16be); 2 or any other value sets it to 2 (UTF-16le).
void headerLayoutChanged(Damage &g, int which) {
  switch (which) {
    case 0:
      put16(g.bytes, 16, 2 * kPageSize);
      g.done << QStringLiteral("page size %1 in the header").arg(2 * kPageSize);
      break;
    case 1:
      g.bytes[20] = char(8);
      g.done << QStringLiteral("8 reserved bytes in the header");
      break;
    case 3:
      put16(g.bytes, 16, kPageSize / 2);
      g.done << QStringLiteral("page size %1 in the header").arg(kPageSize / 2);
      break;
    case 4:
      // The encoding is a 4-byte big-endian field at offset 56; only its last byte is written, so
      // the upper three bytes keep their sound value.
      g.bytes[56 + 3] = char(3);
      g.done << QStringLiteral("UTF-16be in the header");
      break;
    default:
      g.bytes[56 + 3] = char(2);
      g.done << QStringLiteral("UTF-16le in the header");
      break;
  }
}

// Appends half as many pages again as the file holds. Each is a table leaf page (type 0x0D) with
// no cells, whose cell content area is declared to start 9 bytes before the page's end. Example:
// 40 pages give 60 appended pages.
void pagesNineBytesShortAppended(const Diary &d, Damage &g) {
  const std::uint32_t count = d.pageCount() + d.pageCount() / 2;
  QByteArray page(kPageSize, '\0');
  page[0] = char(0x0D);
  put16(page, 5, kPageSize - 9);
  for (std::uint32_t i = 0; i < count; ++i) g.bytes += page;
  g.done << QStringLiteral("%1 pages ending 9 bytes short appended").arg(count);
}

// Overwrites page at of the trip's overflow chain. With btree, the page becomes a copy of Irsz's
// first leaf from the sound bytes. Otherwise it becomes a page of 'Q' bytes whose first 4 bytes,
// the next-page link, point 1000 pages past the end. Fails when the chain is shorter.
bool overflowPageOverwritten(const Diary &d, Damage &g, std::int64_t trip, std::size_t at, bool btree) {
  const std::vector<std::uint32_t> &chain = d.table("Fogas").place.at(trip).overflow;
  if (at >= chain.size()) return false;
  const qint64 where = qint64(chain[at] - 1) * kPageSize;
  if (btree) {
    const std::uint32_t leaf = d.table("Irsz").tree.leaves().front()->number;
    g.bytes.replace(where, kPageSize, d.bytes.mid(qint64(leaf - 1) * kPageSize, kPageSize));
  } else {
    g.bytes.replace(where, kPageSize, QByteArray(kPageSize, 'Q'));
    put32(g.bytes, where, d.pageCount() + 1000);
  }
  g.done << QStringLiteral("page %1 of trip %2's note overwritten by %3")
                .arg(at)
                .arg(trip)
                .arg(btree ? QStringLiteral("a leaf of Irsz")
                           : QStringLiteral("a page linking past the end"));
  return true;
}

// Sets the next-page link, the first 4 bytes, of the trip's last overflow page to past pages
// beyond the page count.
bool lastOverflowLinkPastTheEnd(const Diary &d, Damage &g, std::int64_t trip, std::uint32_t past) {
  const std::vector<std::uint32_t> &chain = d.table("Fogas").place.at(trip).overflow;
  if (chain.empty()) return false;
  put32(g.bytes, qint64(chain.back() - 1) * kPageSize, d.pageCount() + past);
  g.done
      << QStringLiteral("the last page of trip %1's note linking %2 pages past the end").arg(trip).arg(past);
  return true;
}

// Picks a filled table, then one of ten contradiction kinds, drawing every choice from random. A
// false return means the chosen kind could not be placed on that table.
bool contradictionAtRandom(const Diary &d, std::mt19937 &random, Damage &g) {
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  const std::vector<const TableFacts *> filled = filledTables(d);
  const QString table = filled[pick(std::uint32_t(filled.size()))]->def->name;
  switch (pick(10)) {
    case 0:
      return rootOntoEmptyLeaf(d, g, table, &random);
    case 1:
      if (!indexRootOverwrittenByItsLeaf(d, g, table, &random)) return false;
      // Half the time the table's schema entry is blanked as well.
      if (pick(2)) entryBlanked(d, g, table);
      return true;
    case 2: {
      // Delta ranges over -40..40; 0 makes dividerKeyChanged zero the key instead.
      const int delta = int(pick(81)) - 40;
      return dividerKeyChanged(d, g, table, delta, &random);
    }
    case 3: {
      // Each kSameShape entry names two tables whose leaves are swapped with each other.
      const auto &pair = kSameShape[pick(std::size(kSameShape))];
      return leavesSwapped(d, g, pair[0], pair[1], &random);
    }
    case 4:
      // Only bits 0 to 6 are flipped, so an ASCII byte stays below 0x80.
      nameBitFlipped(d, g, table, int(pick(std::uint32_t(table.size()))), int(pick(7)));
      return true;
    case 5:
      return cellPointerDuplicated(d, g, table, double(pick(100)) / 100);
    case 6:
      return rowIdToNeighbours(d, g, table, double(pick(100)) / 100);
    case 7: {
      const std::int64_t trips[] = {kNoteTrip, kOtherNoteTrip, kLongNoteTrip};
      const std::int64_t from = trips[pick(3)], into = trips[pick(3)];
      // The same trip drawn twice has its last overflow page linked 1 to 2000 pages past the end.
      // Two different trips have their chains cross-linked at page 0 to 7, which fails if that
      // page lies beyond the target chain.
      if (from == into) return lastOverflowLinkPastTheEnd(d, g, from, 1 + pick(2000));
      return overflowIntoAnotherChain(d, g, from, into, pick(8));
    }
    case 8:
      return freeListOverwritten(d, g, table, &random);
    default:
      // pick(5) gives 0 to 4, so 2 falls to the default case and sets UTF-16le.
      headerLayoutChanged(g, int(pick(5)));
      return true;
  }
}

// Reports each page of the sound file whose bytes differ in b, including pages cut off the end.
// Pages appended beyond the sound page count are not counted.
std::set<std::uint32_t> changedPages(const Diary &d, const QByteArray &b) {
  std::set<std::uint32_t> out;
  for (std::uint32_t p = 1; p <= d.pageCount(); ++p) {
    const qint64 at = qint64(p - 1) * kPageSize;
    if (at + kPageSize > b.size() ||
        QByteArrayView(b).sliced(at, kPageSize) != QByteArrayView(d.bytes).sliced(at, kPageSize))
      out.insert(p);
  }
  return out;
}

// Stacks 1 to 3 damages. The first is always a contradiction; later ones are a contradiction or a
// damageStep with even odds. Each contradiction's stillRead rows become candidates that carry the
// pages that step changed, and touched counts how many steps changed each page. After any cut is
// applied, a candidate row is kept in g.stillRead only if its table's changed pages were all
// changed by that row's own step alone and still lie whole in the file.
Damage contradictionsAtRandom(const Diary &d, const Targets &targets, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
  Damage g{d.bytes, {}, {}};
  std::optional<qint64> cut;
  std::map<std::uint32_t, int> touched;  // page: the damages that changed it
  struct Candidate {
    StillRead row;
    std::set<std::uint32_t> pages;  // the pages its damage changed
  };
  std::vector<Candidate> candidates;
  const int steps = 1 + int(pick(3));
  for (int s = 0; s < steps; ++s) {
    const QByteArray before = g.bytes;
    // s == 0 forces a contradiction on the first step.
    if (s == 0 || pick(2)) {
      Damage step{g.bytes, {}, {}};
      // A contradiction that does not fit skips its step with no retry; the draws it made still
      // advance the generator.
      if (!contradictionAtRandom(d, random, step)) continue;
      g.bytes = step.bytes;
      g.done << step.done;
      std::set<std::uint32_t> pages;
      // Compares page by page with the bytes from before this step to find exactly what this
      // contradiction changed.
      for (std::uint32_t p = 1; p <= d.pageCount(); ++p) {
        const qint64 at = qint64(p - 1) * kPageSize;
        if (QByteArrayView(before).sliced(at, kPageSize) != QByteArrayView(g.bytes).sliced(at, kPageSize))
          pages.insert(p);
      }
      for (const StillRead &r : step.stillRead) candidates.push_back({r, pages});
    } else {
      damageStep(d, targets, pick(6), random, g.bytes, cut, g.done);
    }
    // Counted for both kinds of step, so a page hit by two steps makes any candidate over it fail
    // the alone test.
    for (std::uint32_t p = 1; p <= d.pageCount(); ++p) {
      const qint64 at = qint64(p - 1) * kPageSize;
      if (QByteArrayView(before).sliced(at, kPageSize) != QByteArrayView(g.bytes).sliced(at, kPageSize))
        ++touched[p];
    }
  }
  if (cut) g.bytes.resize(*cut);
  const std::set<std::uint32_t> changed = changedPages(d, g.bytes);
  const std::set<std::uint32_t> schema = d.schemaTree.all;
  for (const Candidate &c : candidates) {
    const TableFacts &t = d.tables.at(c.row.table);
    std::set<std::uint32_t> own = t.tree.all;
    own.insert(schema.begin(), schema.end());
    for (const Tree &i : t.indexes) own.insert(i.all.begin(), i.all.end());
    // The header's first 100 bytes must be untouched. A changed page outside the table's tree,
    // indexes and the schema does not matter. Example: if a row's step zeroed page 12 and a later
    // bit flip also changed page 12, touched[12] is 2 and the row is dropped.
    const bool alone = g.bytes.left(100) == d.bytes.left(100) &&
                       std::all_of(changed.begin(), changed.end(), [&](std::uint32_t p) {
                         return !own.contains(p) || (c.pages.contains(p) && touched[p] == 1 &&
                                                     qint64(p) * kPageSize <= g.bytes.size());
                       });
    if (alone) g.stillRead.push_back(c.row);
  }
  return g;
}

// ---- rows a whole part of the file proves ----------------------------------------------------

bool rootOntoAnothersRoot(const Diary &d, Damage &g, const QString &table, const QString &other) {
  // Copies other's rootpage field bytes over table's, so both entries name the same root. Both
  // fields must have the same serial type, and so the same byte width, and other must own pages
  // and rows.
  if (table == other || !d.tables.at(other).tree.pages.size() || d.tables.at(other).rows.empty())
    return false;
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(3);
  const Field o = d.pages().fields(d.entries.at(other).cell.payload).at(3);
  if (f.serial != o.serial) return false;
  g.bytes.replace(f.valueAt, f.valueLength, d.bytes.mid(o.valueAt, o.valueLength));
  g.done << QStringLiteral("root of %1 onto %2's root %3").arg(table, other).arg(d.tables.at(other).root);
  return true;
}

// Raises one root divider to the largest value its varint width holds and points the header's free
// list at freeList; every row of the table goes into stillRead. Needs an interior root with at
// least three children and a table with rows.
bool rootDividerRaisedAndFreeListBroken(const Diary &d, Damage &g, const QString &table,
                                        std::uint32_t freeList, std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  const Page &root = t.tree.pages.front();
  if (root.leaf || root.children.size() < 3 || t.rows.empty()) return false;
  // The keys whose bytes hold a row id past every row's, the middle one or one at random.
  const Pages pages = d.pages();
  std::vector<std::size_t> keys;
  for (std::size_t k = 0; k + 1 < root.children.size(); ++k) {
    int n = 0;
    pages.varint(root.childAt[k] + 4, &n);
    // A key is eligible when the top value of its width exceeds the table's largest row id. With a
    // largest id of 5000, a two-byte key qualifies since 16383 > 5000, and a one-byte key, whose
    // top is 127, does not.
    if ((std::int64_t(1) << (7 * n)) - 1 > t.rows.rbegin()->first) keys.push_back(k);
  }
  if (keys.empty()) return false;
  const std::size_t i = keys[random ? choose(random, keys.size()) : keys.size() / 2];
  int length = 0;
  const qint64 at = root.childAt[i] + 4;
  const std::int64_t key = pages.varint(at, &length);
  // For a length of 2 this is 16383, written as 0xff 0x7f.
  const std::int64_t raised = (std::int64_t(1) << (7 * length)) - 1;
  if (!putVarint(g.bytes, at, raised, length)) return false;
  put32(g.bytes, 32, freeList);
  for (const auto &[id, values] : t.rows) g.stillRead.push_back({table, id});
  g.done << QStringLiteral("divider key %1 of %2's root %3 made %4, free list pointer %5")
                .arg(key)
                .arg(table)
                .arg(root.number)
                .arg(raised)
                .arg(freeList);
  return true;
}

// Rewrites one cell's row id to to within the existing varint length. Every row of the leaf goes
// into stillRead, and so does to when it is already a row. Rejects a to of 0 or below, the cell's
// own id, and any value too large for the length.
bool rowIdChanged(const Diary &d, Damage &g, const QString &table, const Page &leaf, std::size_t cell,
                  std::int64_t to) {
  const TableFacts &t = d.tables.at(table);
  const Cell &c = leaf.cells.at(cell);
  const Pages pages = d.pages();
  int sizeLength = 0, idLength = 0;
  pages.varint(c.start, &sizeLength);
  pages.varint(c.start + sizeLength, &idLength);
  if (to <= 0 || to == c.rowId || !putVarint(g.bytes, c.start + sizeLength, to, idLength)) return false;
  for (const Cell &other : leaf.cells) g.stillRead.push_back({table, other.rowId});
  if (t.rows.contains(to)) g.stillRead.push_back({table, to});
  g.done
      << QStringLiteral("row id %1 of %2 page %3 made %4").arg(c.rowId).arg(table).arg(leaf.number).arg(to);
  return true;
}

// Flips one bit of the middle cell's row id, trying bits from the lowest up or, with far, from the
// highest the varint holds down, and uses the first result that is not already a row id. Example:
// id 300 in two bytes tries 301 first, or with far 300 ^ 8192 = 8492.
bool rowIdBitFlipped(const Diary &d, Damage &g, const QString &table, double share, bool far) {
  const TableFacts &t = d.tables.at(table);
  const Page *leaf = fullLeaf(t, share);
  if (!leaf) return false;
  const std::size_t cell = leaf->cells.size() / 2;
  const std::int64_t id = leaf->cells[cell].rowId;
  int length = 0;
  const Pages pages = d.pages();
  int sizeLength = 0;
  pages.varint(leaf->cells[cell].start, &sizeLength);
  pages.varint(leaf->cells[cell].start + sizeLength, &length);
  for (int k = 0; k < 7 * length; ++k) {
    const int bit = far ? 7 * length - 1 - k : k;
    const std::int64_t to = id ^ (std::int64_t(1) << bit);
    // The first free candidate decides the result: if rowIdChanged refuses it, no further bit is
    // tried.
    if (!t.rows.contains(to)) return rowIdChanged(d, g, table, *leaf, cell, to);
  }
  return false;
}

// Gives the middle cell of a leaf the middle row id of the tree's last leaf when share is below
// 0.5, and of its first leaf otherwise, so the new id belongs to the far end of the tree.
bool rowIdMadeAFarRows(const Diary &d, Damage &g, const QString &table, double share) {
  const TableFacts &t = d.tables.at(table);
  const Page *leaf = fullLeaf(t, share);
  if (!leaf) return false;
  const std::vector<const Page *> leaves = t.tree.leaves();
  const Page *far = share < 0.5 ? leaves.back() : leaves.front();
  if (far == leaf || far->cells.empty()) return false;
  return rowIdChanged(d, g, table, *leaf, leaf->cells.size() / 2, far->cells[far->cells.size() / 2].rowId);
}

Diary *withLetteredCodes = nullptr;

// Copies the sound file, rewrites every Irsz row's IRSZ as 'H-', the old value, a space and TELEP,
// and caches the diary read back from that copy.
const Diary &diaryWithLetteredCodes() {
  if (withLetteredCodes) return *withLetteredCodes;
  soundDiary();
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir);
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("UPDATE Irsz SET IRSZ = 'H-' || IRSZ || ' ' || TELEP")) failBuild("codes", db.db);
  }
  withLetteredCodes = new Diary;
  readDiary(path, *withLetteredCodes);
  return *withLetteredCodes;
}

// ---- deleted rows on freed pages ---------------------------------------------------------

Diary *withDeletedDetails = nullptr;

// Takes the run of trips deleted by diaryWithDeletedTrips and works on a fresh copy of the sound
// file. In one transaction it deletes every row of the kTripDetails tables whose DATTOLIG matches
// one of those trips, then the trips themselves.
const Diary &diaryWithDeletedDetails() {
  if (withDeletedDetails) return *withDeletedDetails;
  const Diary &trips = diaryWithDeletedTrips();
  const std::int64_t first = *trips.deletedTrips.begin(), last = *trips.deletedTrips.rbegin();
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir);
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("PRAGMA secure_delete = OFF") || !db.exec("BEGIN")) failBuild("delete", db.db);
    // The details are deleted first because their subquery selects from Fogas by row id, and it
    // would find nothing once the trips are gone.
    for (const char *detail : kTripDetails)
      if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE DATTOLIG IN (SELECT DATTOLIG FROM Fogas WHERE rowid "
                                  "BETWEEN %2 AND %3)")
                       .arg(QString::fromLatin1(detail))
                       .arg(first)
                       .arg(last)))
        failBuild("delete details", db.db);
    if (!db.exec(QStringLiteral("DELETE FROM Fogas WHERE rowid BETWEEN %1 AND %2").arg(first).arg(last)) ||
        !db.exec("COMMIT"))
      failBuild("delete", db.db);
  }
  withDeletedDetails = new Diary;
  readDiary(path, *withDeletedDetails);
  // Every row of every sound table that is missing after the deletes is recorded with its sound
  // values; Fogas rows also go into deletedTrips.
  for (const auto &[name, t] : soundDiary().tables)
    for (const auto &[id, values] : t.rows)
      if (!withDeletedDetails->tables.at(name).rows.contains(id)) {
        withDeletedDetails->deletedRows[name][id] = values;
        if (name == QLatin1String("Fogas")) withDeletedDetails->deletedTrips.insert(id);
      }
  return *withDeletedDetails;
}

// Returns a static empty Rows when the table lost nothing, so the returned reference always stays
// valid.
const Rows &deletedOf(const Diary &d, const QString &table) {
  static const Rows kNone;
  const auto it = d.deletedRows.find(table);
  return it == d.deletedRows.end() ? kNone : it->second;
}

// Lists the leaf parents whose range (lo, hi] holds deleted rows of the table, the parent holding
// the most first. stable_sort keeps tree order among equal counts.
std::vector<const Page *> parentsOfDeleted(const Diary &d, const QString &table) {
  const TableFacts &t = d.tables.at(table);
  const Rows &gone = deletedOf(d, table);
  const Pages pages = d.pages();
  std::vector<std::pair<std::size_t, const Page *>> holding;
  for (const Page *parent : leafParents(t.tree)) {
    const auto [lo, hi] = rangeOf(pages, t.tree, *parent);
    const auto n = std::size_t(std::count_if(
        gone.begin(), gone.end(), [&](const auto &row) { return row.first > lo && row.first <= hi; }));
    if (n > 0) holding.emplace_back(n, parent);
  }
  std::stable_sort(holding.begin(), holding.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  std::vector<const Page *> out;
  for (const auto &[n, parent] : holding) out.push_back(parent);
  return out;
}

// Works like freeListOverwritten, but the zeroed parent is one of the two holding the most deleted
// rows; without a generator it is the first.
bool freedTrunkOverwritten(const Diary &d, Damage &g, const QString &table, std::mt19937 *random) {
  const std::uint32_t trunk = d.pages().u32(32);
  const std::vector<const Page *> parents = parentsOfDeleted(d, table);
  if (trunk == 0 || parents.empty()) return false;
  const Page *parent = parents[choose(random, std::min<std::size_t>(parents.size(), 2))];
  zeroedUnderTrunk(d, g, table, trunk, *parent);
  return true;
}

// Zeroes an interior root. A root that is itself a leaf is left alone, and false is returned.
bool rootZeroed(const Diary &d, Damage &g, const QString &table) {
  const TableFacts &t = d.tables.at(table);
  if (t.tree.pages.empty() || t.tree.pages.front().leaf) return false;
  zeroPage(g.bytes, t.root);
  g.done << QStringLiteral("root %1 of %2 zeroed").arg(t.root).arg(table);
  return true;
}

// Replaces both header free list fields. The first trunk pointer at offset 32 goes past the end,
// onto Fogas's root or onto page 1. The free page count at offset 36 becomes half its value or the
// page count plus 7.
bool freeListHeaderDamaged(const Diary &d, Damage &g, std::mt19937 *random) {
  const Pages pages = d.pages();
  if (pages.u32(32) == 0) return false;
  const std::uint32_t pointers[] = {d.pageCount() + 1000, d.table("Fogas").root, 1};
  const std::uint32_t counts[] = {pages.u32(36) / 2, d.pageCount() + 7};
  const std::uint32_t pointer = pointers[choose(random, std::size(pointers))];
  const std::uint32_t count = counts[choose(random, std::size(counts))];
  put32(g.bytes, 32, pointer);
  put32(g.bytes, 36, count);
  g.done << QStringLiteral("free list pointer %1 and count %2 in the header").arg(pointer).arg(count);
  return true;
}

// Zeroes one leaf of each of the table's indexes, chosen at random or the middle one, so a table
// with three indexes loses three pages.
bool indexLeafZeroed(const Diary &d, Damage &g, const QString &table, std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  if (t.indexes.empty()) return false;
  for (const Tree &index : t.indexes) {
    const std::vector<const Page *> leaves = index.leaves();
    const std::uint32_t leaf = leaves[random ? choose(random, leaves.size()) : leaves.size() / 2]->number;
    zeroPage(g.bytes, leaf);
    g.done << QStringLiteral("index leaf %1 of %2 zeroed").arg(leaf).arg(table);
  }
  return true;
}

// ---- lists of methods, gear and baits that do not tell their rows apart --------------------

const Diary &diaryWithLists(ListsKind kind) {
  // Keeps one Diary per kind, each built under its own file name in the shared static directory
  // and kept for the rest of the run.
  static std::map<ListsKind, Diary *> made;
  if (made.contains(kind)) return *made.at(kind);
  soundDiary();
  static QTemporaryDir dir;
  const QString path = soundDiaryCopy(dir, QStringLiteral("Tarkolin%1.db").arg(int(kind)));
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    // Builds an assignment that cycles the five names by row id modulo 5, such as "FELSZ = CASE
    // rowid % 5 WHEN 0 THEN '...' ... END", so row 7 gets the third name.
    const auto pick = [](const char *field, const QStringList &names) {
      QString sql = QStringLiteral("%1 = CASE rowid % 5").arg(QString::fromLatin1(field));
      for (int i = 0; i < names.size(); ++i) sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(names[i]);
      return sql + QStringLiteral(" END");
    };
    QStringList methods{QStringLiteral("Fenekezés"), QStringLiteral("Úszózás"), QStringLiteral("Pergetés"),
                        QStringLiteral("Feeder"), QStringLiteral("Legyezés")};
    QStringList gear{QStringLiteral("Feeder bot"), QStringLiteral("Match bot"), QStringLiteral("Pergető bot"),
                     QStringLiteral("Nyeletőfékes orsó"), QStringLiteral("Merítő szák")};
    // SharingNames makes the fourth gear name equal the fourth method name.
    if (kind == ListsKind::SharingNames) gear[3] = QStringLiteral("Feeder");
    const QStringList baits{QStringLiteral("Kukorica 3 szem"), QStringLiteral("Csonti 5 db"),
                            QStringLiteral("Giliszta 2 db"), QStringLiteral("Bojli 20 mm"),
                            QStringLiteral("Gumihal 8 cm")};
    bool ok = db.exec("BEGIN") && db.exec("UPDATE Fogas_hmodsz SET " + pick("HMODSZER", methods)) &&
              db.exec("UPDATE Fogas_felsz SET " + pick("FELSZ", gear)) &&
              db.exec("UPDATE Fogas_csali SET " + pick("CSALI", baits));
    // The lists as the trips' rows would have them, then as the kind leaves them.
    for (const auto &[list, names] :
         {std::pair{"T_Hmodszer", methods}, std::pair{"T_Felsz", gear}, std::pair{"T_Csali", baits}}) {
      // Each list is emptied and refilled with exactly the five names used above, in order, before
      // the kind's own change is applied.
      ok = ok && db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(list)));
      for (const QString &name : names)
        ok = ok &&
             db.exec(
                 QStringLiteral("INSERT INTO %1 (NEV) VALUES ('%2')").arg(QString::fromLatin1(list), name));
    }
    // Empty leaves the three lists with no rows at all, while the trips' rows keep their names.
    if (kind == ListsKind::Empty)
      ok = ok && db.exec("DELETE FROM T_Hmodszer") && db.exec("DELETE FROM T_Felsz") &&
           db.exec("DELETE FROM T_Csali");
    if (kind == ListsKind::Edited)
      ok = ok && db.exec("UPDATE T_Hmodszer SET NEV = 'Úszós' WHERE NEV = 'Úszózás'") &&
           db.exec("UPDATE T_Felsz SET NEV = 'Match' WHERE NEV = 'Match bot'") &&
           db.exec("UPDATE T_Csali SET NEV = 'Csonti' WHERE NEV = 'Csonti 5 db'");
    // SharingNames also puts a gear name, 'Match bot', into the methods list.
    if (kind == ListsKind::SharingNames)
      ok = ok && db.exec("INSERT INTO T_Hmodszer (NEV) VALUES ('Match bot')");
    // Any failed statement aborts the build through failBuild before COMMIT is tried.
    if (!ok || !db.exec("COMMIT")) failBuild("lists", db.db);
  }
  Diary *d = new Diary;
  readDiary(path, *d);
  made[kind] = d;
  return *d;
}

// Swaps a leaf of a with one of b, and a leaf of c with one of e, on a trial copy. The result is
// kept only when exactly four pages differ from g, so the two swaps share no page. Up to 40 tries
// are made, and a swap that cannot be placed ends the search at once.
bool twoPairsSwapped(const Diary &d, Damage &g, const char *a, const char *b, const char *c, const char *e,
                     std::mt19937 *random) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    Damage t = g;
    if (!leavesSwapped(d, t, QString::fromLatin1(a), QString::fromLatin1(b), random) ||
        !leavesSwapped(d, t, QString::fromLatin1(c), QString::fromLatin1(e), random))
      return false;
    int changed = 0;
    for (qint64 at = 0; at < t.bytes.size(); at += kPageSize)
      changed += t.bytes.mid(at, kPageSize) != g.bytes.mid(at, kPageSize);
    if (changed == 4) {
      g = std::move(t);
      return true;
    }
  }
  return false;
}

// ---- roots turned onto other roots ----------------------------------------------------

bool rootOntoRoot(const Diary &d, Damage &g, const QString &table, const QString &other) {
  // Writes other's root number into table's rootpage field big-endian, keeping the field's width.
  // Serial types 1 to 4 are big-endian integers of 1 to 4 bytes. The root must fit as a positive
  // signed value, so a 1-byte field takes at most 127.
  const Pages pages = d.pages();
  const Field f = pages.fields(d.entries.at(table).cell.payload).at(3);
  const std::int64_t root = pages.integer(pages.fields(d.entries.at(other).cell.payload).at(3));
  if (f.serial < 1 || f.serial > 4 || root <= 0 || root >= (std::int64_t(1) << (8 * f.valueLength - 1)))
    return false;
  for (qint64 i = 0; i < f.valueLength; ++i)
    g.bytes[f.valueAt + i] = char((root >> (8 * (f.valueLength - 1 - i))) & 0xff);
  g.done << QStringLiteral("root of %1 onto %2's root %3").arg(table, other).arg(root);
  return true;
}

// Lists the schema entries not starting with sqlite_ whose rootpage is above zero, which leaves
// out entries with no tree of their own.
QStringList objectsWithRoots(const Diary &d) {
  QStringList out;
  const Pages pages = d.pages();
  for (const auto &[name, e] : d.entries)
    if (!name.startsWith(QLatin1String("sqlite_")) && pages.integer(pages.fields(e.cell.payload).at(3)) > 0)
      out << name;
  return out;
}

// ---- leaves whose row ids lie mostly outside the range their parent gives ----------------

std::size_t rowsIn(const Page &p, std::int64_t lo, std::int64_t hi) {
  // Counts the page's cells whose row ids fall in (lo, hi], the same half-open range that rangeOf
  // returns.
  return std::size_t(std::count_if(p.cells.begin(), p.cells.end(),
                                   [&](const Cell &c) { return c.rowId > lo && c.rowId <= hi; }));
}

// Puts a leaf of b over an inner leaf p of a, or swaps the two. The leaf of b is chosen so that
// fewer than half its rows fall in p's range and the fraction inside is near share. A share of 0
// asks for leaves with no rows inside, and any positive share for at least one. Both trees need
// three or more leaves.
bool leafMostlyOutsideItsRange(const Diary &d, Damage &g, const QString &a, const QString &b, double share,
                               bool swap, std::mt19937 *random) {
  const TableFacts &ta = d.tables.at(a), &tb = d.tables.at(b);
  const std::vector<const Page *> first = ta.tree.leaves(), second = tb.tree.leaves();
  if (first.size() < 3 || second.size() < 3) return false;
  // Each leaf of `a` but the outer ones, with the leaf of `b` nearest the share in its range.
  struct Pair {
    const Page *p, *q;
    std::size_t inside;
    double off;
  };
  std::vector<Pair> pairs;
  for (std::size_t i = 1; i + 1 < first.size(); ++i) {
    const auto [lo, hi] = rangeOf(d.pages(), ta.tree, *first[i]);
    std::optional<Pair> best;
    for (const Page *s : second) {
      const std::size_t n = rowsIn(*s, lo, hi);
      if (s->cells.empty() || 2 * n >= s->cells.size() || (share > 0) != (n > 0)) continue;
      // Example: 3 of 10 rows inside with a share of 0.25 gives an off of 0.05.
      const double off = std::abs(double(n) / double(s->cells.size()) - share);
      if (!best || off < best->off) best = Pair{first[i], s, n, off};
    }
    if (best) pairs.push_back(*best);
  }
  if (pairs.empty()) return false;
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &x, const Pair &y) { return x.off < y.off; });
  // Picks among the eight closest pairs; without a generator it takes the closest.
  const auto [p, q, inside, off] = pairs[choose(random, std::min<std::size_t>(pairs.size(), 8))];
  const QByteArray kept = g.bytes.mid(qint64(p->number - 1) * kPageSize, kPageSize);
  g.bytes.replace(qint64(p->number - 1) * kPageSize, kPageSize,
                  g.bytes.mid(qint64(q->number - 1) * kPageSize, kPageSize));
  // Without swap, q's bytes now sit in both places.
  if (swap) g.bytes.replace(qint64(q->number - 1) * kPageSize, kPageSize, kept);
  g.done << QStringLiteral("leaf %1 of %2 (%3 of its %4 rows in the range of %5's leaf %6) %7")
                .arg(q->number)
                .arg(b)
                .arg(inside)
                .arg(q->cells.size())
                .arg(a)
                .arg(p->number)
                .arg(swap ? QStringLiteral("swapped with it") : QStringLiteral("written over it"));
  return true;
}

// Aims one child pointer of a leaf parent at a freed leaf that holds this table's deleted rows.
// The freed leaf must have some, but fewer than half, of its rows in that child's range, with the
// fraction inside near share.
bool freedLeafNamedByInterior(const Diary &d, Damage &g, const QString &table, double share,
                              std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  const Rows &gone = deletedOf(d, table);
  const Pages pages = d.pages();
  std::vector<Page> freed;
  // Keeps only free list pages inside the file that are table leaves (type 0x0D) whose every cell
  // is a deleted row of this table with the table's field count; a page with no cells is dropped.
  for (std::uint32_t f : freeListPages(pages)) {
    if (f < 2 || f > d.pageCount() || pages.byte(pages.at(f)) != 0x0D) continue;
    const Tree leaf = pages.walk(f, true);
    const Page &page = leaf.pages.front();
    if (!page.cells.empty() && std::all_of(page.cells.begin(), page.cells.end(), [&](const Cell &c) {
          return gone.contains(c.rowId) &&
                 pages.fields(c.payload).size() == std::size_t(t.def->fields.size());
        }))
      freed.push_back(page);
  }
  // Each place (the parent, its child) with the freed leaf nearest the share.
  struct Place {
    const Page *parent;
    std::size_t child;
    const Page *leaf;
    std::size_t inside;
    double off;
  };
  std::vector<Place> places;
  for (const Page *parent : leafParents(t.tree)) {
    const auto [from, to] = rangeOf(pages, t.tree, *parent);
    for (std::size_t i = 0; i < parent->children.size(); ++i) {
      int n = 0;
      // The child's range runs from the divider left of it, or the parent's own lower bound for
      // the first child, to the divider right of it, or the parent's upper bound for the last
      // child.
      const std::int64_t lo = i > 0 ? pages.varint(parent->childAt[i - 1] + 4, &n) : from;
      const std::int64_t hi = i + 1 < parent->children.size() ? pages.varint(parent->childAt[i] + 4, &n) : to;
      for (const Page &f : freed) {
        const std::size_t in = rowsIn(f, lo, hi);
        if (in == 0 || 2 * in >= f.cells.size()) continue;
        places.push_back({parent, i, &f, in, std::abs(double(in) / double(f.cells.size()) - share)});
      }
    }
  }
  if (places.empty()) return false;
  std::stable_sort(places.begin(), places.end(),
                   [](const Place &x, const Place &y) { return x.off < y.off; });
  const Place &at = places[choose(random, std::min<std::size_t>(places.size(), 8))];
  // Replaces the 4-byte child page number at the start of the divider cell and leaves the key
  // unchanged.
  put32(g.bytes, at.parent->childAt[at.child], at.leaf->number);
  g.done << QStringLiteral("%1 page %2 names freed leaf %3 (%4 of its %5 rows in the range) for its child %6")
                .arg(table)
                .arg(at.parent->number)
                .arg(at.leaf->number)
                .arg(at.inside)
                .arg(at.leaf->cells.size())
                .arg(at.parent->children[at.child]);
  return true;
}

// Builds on the bytes of diaryWithDeletedDetails. It copies the rows with row ids 100 to 139, then
// renumbers the new rows five apart into the deleted range, starting a third of the way in, and
// sets the first four characters of their date fields to 1999. The deleted-row records are copied
// from the base, so they still list the removed trips.
const Diary &diaryWithTripsInADeletedRange() {
  static Diary *made = nullptr;
  if (made) return *made;
  const Diary &base = diaryWithDeletedDetails();
  // Example: with 900 deleted trips starting at 2000, from = 2000 + 900 / 3 = 2300.
  const std::int64_t from = *base.deletedTrips.begin() + std::int64_t(base.deletedTrips.size()) / 3;
  const std::int64_t last = base.table("Fogas").rows.rbegin()->first;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Tarkolin.db"));
  {
    // Writes the base file's bytes directly instead of copying the sound file, so the earlier
    // deletes are kept.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(base.bytes);
  }
  {
    Db db(path, SQLITE_OPEN_READWRITE);
    if (!db.exec("PRAGMA secure_delete = OFF") || !db.exec("BEGIN") ||
        !db.exec("INSERT INTO Fogas SELECT * FROM Fogas WHERE rowid BETWEEN 100 AND 139") ||
        !db.exec(QStringLiteral("UPDATE Fogas SET rowid = %1 + 5 * (rowid - %2), DATTOLIG = '1999' || "
                                "substr(DATTOLIG, 5), DAT = '1999' || substr(DAT, 5) WHERE rowid > %2")
                     .arg(from)
                     .arg(last + 1)) ||
        !db.exec("COMMIT"))
      failBuild("trips anew", db.db);
  }
  made = new Diary;
  readDiary(path, *made);
  made->deletedRows = base.deletedRows;
  made->deletedTrips = base.deletedTrips;
  return *made;
}

const Diary &diaryWithEmptyLists() {
  return diaryWithLists(ListsKind::Empty);
}

// ---- roots aimed at their own tree, dividers no witness proves ------------------------------

bool rootOntoOwnPage(const Diary &d, Damage &g, const QString &table, double share) {
  // Uses SQLite itself, with writable_schema, to set the table's rootpage to one of its own
  // non-root leaves chosen by share, then takes the rewritten pages back into g. Needs at least
  // two such leaves. Fails if the file cannot be written, opened or updated, or if its size
  // changes.
  const TableFacts &t = d.tables.at(table);
  std::vector<std::uint32_t> candidates;
  for (const Page &p : t.tree.pages)
    if (p.number != t.root && p.leaf) candidates.push_back(p.number);
  if (candidates.size() < 2) return false;
  // share is clamped to the last candidate, so 1.0 picks the last leaf.
  const std::uint32_t page =
      candidates[std::min(candidates.size() - 1, std::size_t(share * double(candidates.size())))];
  // SQLite writes the entry anew, whatever length the number takes; the header stays as it was.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("aimed.db"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(g.bytes) != g.bytes.size()) return false;
  }
  sqlite3 *db = nullptr;
  bool done = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
  for (const QString &sql :
       {QStringLiteral("PRAGMA writable_schema = ON"),
        QStringLiteral("UPDATE sqlite_schema SET rootpage = %1 WHERE name = '%2'").arg(page).arg(table)})
    done = done && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  QFile f(path);
  if (!done || !f.open(QIODevice::ReadOnly)) return false;
  const QByteArray changed = f.readAll();
  if (changed.size() != g.bytes.size()) return false;
  // Everything from page 2 onward, and page 1 after its 100-byte header, comes from the rewritten
  // file.
  g.bytes.replace(kPageSize, g.bytes.size() - kPageSize, changed.mid(kPageSize));
  g.bytes.replace(100, kPageSize - 100, changed.mid(100, kPageSize - 100));
  g.done << QStringLiteral("root of %1 onto its own leaf %2").arg(table).arg(page);
  return true;
}

// Keeps only the leaf at share, clamped below 1 for leafAt, and zeroes every other leaf of the
// table and the root page of each of its indexes.
void otherLeavesAndIndexRootsZeroed(const Diary &d, Damage &g, const QString &table, double share) {
  const TableFacts &t = d.tables.at(table);
  const std::uint32_t kept = leafAt(t, std::min(share, 0.999))->number;
  for (const Page *leaf : t.tree.leaves())
    if (leaf->number != kept) zeroPage(g.bytes, leaf->number);
  for (const Tree &index : t.indexes)
    if (!index.pages.empty()) zeroPage(g.bytes, index.pages.front().number);
  g.done << QStringLiteral("the other leaves of %1 and its index roots zeroed").arg(table);
}

// Starting from the middle leaf, finds the first non-root leaf with at least two rows that is not
// its parent's first child and whose preceding divider, raised by raise, stays below the leaf's
// last row id in the same varint length. It then zeroes that leaf and every index leaf that holds
// any of its row ids. Example: divider 500, raise 3 and last row 520 give 503.
bool leafAndItsIndexLeavesZeroedDividerRaised(const Diary &d, Damage &g, const QString &table, int raise) {
  const TableFacts &t = d.tables.at(table);
  const Pages pages = d.pages();
  const std::vector<const Page *> leaves = t.tree.leaves();
  for (std::size_t l = leaves.size() / 2; l < leaves.size(); ++l) {
    const Page *leaf = leaves[l];
    if (leaf->path.empty() || leaf->cells.size() < 2) continue;
    const Page *parent = pageOf(t.tree, leaf->path.back());
    const auto at = std::find(parent->children.begin(), parent->children.end(), leaf->number);
    const std::size_t i = std::size_t(at - parent->children.begin());
    // i equals the size when the leaf is missing from its parent's child list, and i == 0 has no
    // divider before it.
    if (i == 0 || i >= parent->children.size()) continue;
    int length = 0;
    const qint64 key = parent->childAt[i - 1] + 4;
    const std::int64_t divider = pages.varint(key, &length);
    if (divider + raise >= leaf->cells.back().rowId || !putVarint(g.bytes, key, divider + raise, length))
      continue;
    std::set<std::int64_t> ids;
    for (const Cell &c : leaf->cells) ids.insert(c.rowId);
    zeroPage(g.bytes, leaf->number);
    for (const Tree &index : t.indexes)
      for (const Page *p : index.leaves())
        if (std::any_of(p->cells.begin(), p->cells.end(),
                        [&](const Cell &c) { return ids.contains(c.rowId); }))
          zeroPage(g.bytes, p->number);
    g.done << QStringLiteral(
                  "leaf %1 of %2 zeroed with the index leaves naming its rows, the divider below it "
                  "raised by %3")
                  .arg(leaf->number)
                  .arg(table)
                  .arg(raise);
    return true;
  }
  return false;
}

// ---- rows a staging twin, a free list zeroed in the header or a row id flipped hides ---------

bool stagingRootTakesATwinsLeaf(const Diary &d, Damage &g, const QString &staging, const QString &twin,
                                bool swap, std::mt19937 *random) {
  // Copies a leaf of twin, one with cells and not the root, over the staging table's empty
  // single-leaf root. With swap, the empty root goes to the leaf's place.
  const TableFacts &s = d.tables.at(staging), &t = d.tables.at(twin);
  if (s.tree.pages.size() != 1 || !s.tree.pages.front().leaf || !s.rows.empty()) return false;
  std::vector<const Page *> leaves;
  for (const Page *leaf : t.tree.leaves())
    if (!leaf->path.empty() && !leaf->cells.empty()) leaves.push_back(leaf);
  if (leaves.empty()) return false;
  const Page *leaf = leaves[random ? choose(random, leaves.size()) : leaves.size() / 2];
  const qint64 root = qint64(s.root - 1) * kPageSize, at = qint64(leaf->number - 1) * kPageSize;
  const QByteArray empty = g.bytes.mid(root, kPageSize);
  g.bytes.replace(root, kPageSize, g.bytes.mid(at, kPageSize));
  if (swap) g.bytes.replace(at, kPageSize, empty);
  g.done << QStringLiteral("%1's empty root %2 %3 %4's leaf %5 (%6 rows)")
                .arg(staging)
                .arg(s.root)
                .arg(swap ? QStringLiteral("swapped with") : QStringLiteral("written over with"))
                .arg(twin)
                .arg(leaf->number)
                .arg(leaf->cells.size());
  return true;
}

// Zeroes the header's first trunk pointer (offset 32) and free page count (offset 36) without
// checking whether a free list existed.
void freeListZeroedInTheHeader(Damage &g) {
  put32(g.bytes, 32, 0);
  put32(g.bytes, 36, 0);
  g.done << QStringLiteral("free list pointer and count zeroed in the header");
}

// Flips one bit of a row id, starting from the middle cell, so that it equals an existing row on
// the same leaf, or on another leaf when samePage is false. The first change that rowIdChanged
// accepts wins.
bool rowIdFlippedOntoAnothers(const Diary &d, Damage &g, const QString &table, double share, bool samePage) {
  const TableFacts &t = d.tables.at(table);
  const Page *leaf = fullLeaf(t, share);
  if (!leaf) return false;
  for (std::size_t cell = leaf->cells.size() / 2; cell < leaf->cells.size(); ++cell) {
    const std::int64_t id = leaf->cells[cell].rowId;
    // Not onto a neighbour's: a row id between its neighbours is told by their places alone.
    for (int bit = 2; bit < 13; ++bit) {
      const std::int64_t to = id ^ (std::int64_t(1) << bit);
      if (t.rows.contains(to) && (t.place.at(to).leaf == leaf->number) == samePage &&
          rowIdChanged(d, g, table, *leaf, cell, to))
        return true;
    }
  }
  return false;
}

// ---- aimed damages of the campaign -----------------------------------------------------------

bool rootNumberSet(const Diary &d, Damage &g, const QString &table, std::uint32_t page) {
  // Writes page big-endian into the table's rootpage field, keeping its width. Only serial types 1
  // to 4 are accepted, and the number must be positive and fit as a signed value of that width.
  // Records nothing in done and leaves that to callers.
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(3);
  if (f.serial < 1 || f.serial > 4 || page == 0 ||
      std::int64_t(page) >= (std::int64_t(1) << (8 * f.valueLength - 1)))
    return false;
  for (qint64 i = 0; i < f.valueLength; ++i)
    g.bytes[f.valueAt + i] = char((page >> (8 * (f.valueLength - 1 - i))) & 0xff);
  return true;
}

// where 0, 1 and 2 aim the table's rootpage at its first, middle or last leaf, and any larger
// value at a page one level below the root. Only interior roots qualify, and only pages whose
// number fits the field.
bool rootOntoOwnPage(const Diary &d, Damage &g, const QString &table, int where) {
  const TableFacts &t = d.tables.at(table);
  if (t.tree.pages.empty() || t.tree.pages.front().leaf) return false;
  // The pages of the kind asked for whose numbers fit the entry's field, in key order.
  const Field f = d.pages().fields(d.entries.at(table).cell.payload).at(3);
  const auto fits = [&](const Page *p) {
    return f.serial >= 1 && f.serial <= 4 &&
           std::int64_t(p->number) < (std::int64_t(1) << (8 * f.valueLength - 1));
  };
  std::vector<const Page *> pages;
  for (const Page &p : t.tree.pages)
    if ((where < 3 ? p.leaf : !p.leaf && p.path.size() == 1) && fits(&p)) pages.push_back(&p);
  if (pages.empty()) return false;
  // Labels for the description, indexed by where capped at 3.
  static const char *const kWhere[] = {"first leaf", "middle leaf", "last leaf", "second-level page"};
  const Page *target = where == 0 ? pages.front() : where == 2 ? pages.back() : pages[pages.size() / 2];
  if (!rootNumberSet(d, g, table, target->number)) return false;
  g.done << QStringLiteral("root of %1 onto its own %2 %3")
                .arg(table, QLatin1String(kWhere[std::min(where, 3)]))
                .arg(target->number);
  return true;
}

// Built once; its file lives in a static directory for the rest of the run.
const Diary &diaryWithTwoByteRoots() {
  static Diary *made = nullptr;
  if (made) return *made;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Tarkolin.db"));
  buildDiaryFile(path, 300);
  made = new Diary;
  readDiary(path, *made);
  return *made;
}

// Swaps leaves around the three detail tables, each with the next. The result is kept only when
// exactly six pages differ, so no page was swapped twice. With a generator it tries up to 40
// times; without one, the single deterministic try decides.
bool leavesSwappedInARing(const Diary &d, Damage &g, std::mt19937 *random) {
  const char *const ring[] = {"Fogas_hmodsz", "Fogas_felsz", "Fogas_csali"};
  for (int attempt = 0; attempt < 40; ++attempt) {
    Damage t = g;
    bool all = true;
    for (int i = 0; i < 3 && all; ++i)
      all = leavesSwapped(d, t, QString::fromLatin1(ring[i]), QString::fromLatin1(ring[(i + 1) % 3]), random);
    if (!all) return false;
    int changed = 0;
    for (qint64 at = 0; at < t.bytes.size(); at += kPageSize)
      changed += t.bytes.mid(at, kPageSize) != g.bytes.mid(at, kPageSize);
    if (changed == 6) {
      g = std::move(t);
      return true;
    }
    if (!random) return false;
  }
  return false;
}

// Sets a's rootpage to b's root, b's to c's and c's to a's. The roots are read from the sound
// facts, so earlier writes do not feed later ones; a failing field can leave the earlier fields
// already written.
bool rootsTurnedInARing(const Diary &d, Damage &g, const QString &a, const QString &b, const QString &c) {
  const QString ring[] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    if (!rootNumberSet(d, g, ring[i], d.tables.at(ring[(i + 1) % 3]).root)) return false;
  g.done << QStringLiteral("roots of %1, %2 and %3 turned in a ring").arg(a, b, c);
  return true;
}

namespace {
// A leaf of one index written over a leaf of another, each picked from its index's leaves.
bool indexLeafCopied(const Diary &d, Damage &g, const TableFacts &f, std::size_t fi, const TableFacts &o,
                     std::size_t oi, const std::function<std::size_t(std::size_t)> &fromAt,
                     const std::function<std::size_t(std::size_t)> &ontoAt) {
  // Copies the sound bytes of one leaf of index fi over one leaf of index oi. The positions given
  // by the two functions are clamped to the last leaf, and copying a page onto itself is refused.
  const std::vector<const Page *> source = f.indexes[fi].leaves(), target = o.indexes[oi].leaves();
  if (source.empty() || target.empty()) return false;
  const Page *s = source[std::min(fromAt(source.size()), source.size() - 1)];
  const Page *t = target[std::min(ontoAt(target.size()), target.size() - 1)];
  if (s->number == t->number) return false;
  g.bytes.replace(qint64(t->number - 1) * kPageSize, kPageSize,
                  d.bytes.mid(qint64(s->number - 1) * kPageSize, kPageSize));
  g.done << QStringLiteral("leaf %1 of %2 copied over leaf %3 of %4")
                .arg(s->number)
                .arg(f.indexNames[fi])
                .arg(t->number)
                .arg(o.indexNames[oi]);
  return true;
}
}  // namespace

bool indexLeafCopiedOver(const Diary &d, Damage &g, const QString &from, const QString &onto,
                         std::mt19937 *random) {
  const TableFacts &f = d.tables.at(from), &o = d.tables.at(onto);
  if (from == onto || f.indexes.empty() || o.indexes.empty()) return false;
  // Chooses an index of each table, the first one when there is no generator, and the middle leaf
  // of each when random is null.
  const std::size_t fi = choose(random, f.indexes.size()), oi = choose(random, o.indexes.size());
  const auto pick = [&](std::size_t n) { return random ? choose(random, n) : n / 2; };
  return indexLeafCopied(d, g, f, fi, o, oi, pick, pick);
}

// Looks up both indexes by name across all tables and places the leaves by share: 0.5 of 9 leaves
// is index 4, and 1.0 is clamped to the last leaf.
bool indexLeafCopiedOver(const Diary &d, Damage &g, const QString &from, const QString &onto, double fromAt,
                         double ontoAt) {
  // The table holding an index of that name, and where among its indexes.
  const auto find = [&](const QString &index) -> std::pair<const TableFacts *, std::size_t> {
    for (const auto &[name, t] : d.tables)
      for (std::size_t i = 0; i < t.indexNames.size(); ++i)
        if (t.indexNames[i] == index) return {&t, i};
    return {nullptr, 0};
  };
  const auto [f, fi] = find(from);
  const auto [o, oi] = find(onto);
  if (!f || !o || from == onto) return false;
  const auto at = [](double share) {
    return [share](std::size_t n) { return std::size_t(share * double(n)); };
  };
  return indexLeafCopied(d, g, *f, fi, *o, oi, at(fromAt), at(ontoAt));
}

// Moves one divider by delta. With root set, the divider is in the table's interior root;
// otherwise it is in a leaf parent. Without a generator, the last divider of the middle parent is
// used. A delta of 0, or a key that no longer fits its varint, is refused.
bool dividerMoved(const Diary &d, Damage &g, const QString &table, int delta, bool root,
                  std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  std::vector<const Page *> parents;
  if (root) {
    if (!t.tree.pages.empty() && !t.tree.pages.front().leaf) parents.push_back(&t.tree.pages.front());
  } else {
    parents = leafParents(t.tree);
  }
  if (parents.empty() || delta == 0) return false;
  const Page *parent = parents[random ? choose(random, parents.size()) : parents.size() / 2];
  if (parent->children.size() < 2) return false;
  const std::size_t i = random ? choose(random, parent->children.size() - 1) : parent->children.size() - 2;
  int length = 0;
  const qint64 at = parent->childAt[i] + 4;
  const std::int64_t key = d.pages().varint(at, &length);
  if (!putVarint(g.bytes, at, key + delta, length)) return false;
  g.done << QStringLiteral("divider key %1 of %2 page %3 moved to %4")
                .arg(key)
                .arg(table)
                .arg(parent->number)
                .arg(key + delta);
  return true;
}

// Changes the divider just before a leaf that is not its parent's first child by delta, then
// zeroes that leaf and every index leaf that holds one of its row ids. The description counts
// those index leaves.
bool leafZeroedWithItsEntriesAndDividerMoved(const Diary &d, Damage &g, const QString &table, int delta,
                                             std::mt19937 *random) {
  const TableFacts &t = d.tables.at(table);
  std::vector<std::pair<const Page *, std::size_t>> places;  // a parent, a child not its first
  for (const Page *parent : leafParents(t.tree))
    for (std::size_t i = 1; i < parent->children.size(); ++i) places.emplace_back(parent, i);
  if (places.empty()) return false;
  const auto [parent, i] = places[random ? choose(random, places.size()) : places.size() / 2];
  const Page *leaf = pageOf(t.tree, parent->children[i]);
  if (!leaf || leaf->cells.empty()) return false;
  int length = 0;
  const qint64 at = parent->childAt[i - 1] + 4;
  const std::int64_t key = d.pages().varint(at, &length);
  if (!putVarint(g.bytes, at, key + delta, length)) return false;
  zeroPage(g.bytes, leaf->number);
  std::set<std::int64_t> ids;
  for (const Cell &c : leaf->cells) ids.insert(c.rowId);
  std::set<std::uint32_t> entries;
  for (const Tree &index : t.indexes)
    for (const Page *p : index.leaves())
      for (const Cell &c : p->cells)
        if (ids.contains(c.rowId)) entries.insert(p->number);
  for (std::uint32_t p : entries) zeroPage(g.bytes, p);
  g.done << QStringLiteral(
                "%1 leaf %2 zeroed with %3 index leaves naming its rows, divider %4 before it made %5")
                .arg(table)
                .arg(leaf->number)
                .arg(entries.size())
                .arg(key)
                .arg(key + delta);
  return true;
}

// Works like freeListZeroedInTheHeader, but only when the header names a first trunk page.
bool freeListHeaderZeroed(const Diary &d, Damage &g) {
  if (d.pages().u32(32) == 0) return false;
  put32(g.bytes, 32, 0);
  put32(g.bytes, 36, 0);
  g.done << QStringLiteral("free list pointer and count in the header zeroed");
  return true;
}

// Lists the tables isStaging accepts whose twin, the name without its last four characters, holds
// rows and whose own root is a leaf.
QStringList stagingTables(const Diary &d) {
  QStringList out;
  for (const auto &[name, t] : d.tables)
    if (isStaging(d, name) && !d.tables.at(name.chopped(4)).rows.empty() && !t.tree.pages.empty() &&
        t.tree.pages.front().leaf)
      out << name;
  return out;
}

// Aims a staging table at its twin. how 0 swaps the staging root with a twin leaf, 1 copies the
// sound twin leaf over the root, and any other value sets the staging rootpage to the twin's root.
bool stagingRootFromTwin(const Diary &d, Damage &g, const QString &staging, int how, std::mt19937 *random) {
  if (!isStaging(d, staging)) return false;
  const TableFacts &s = d.tables.at(staging), &twin = d.tables.at(staging.chopped(4));
  const std::vector<const Page *> leaves = twin.tree.leaves();
  if (leaves.empty() || s.tree.pages.empty()) return false;
  const Page *leaf = leaves[random ? choose(random, leaves.size()) : leaves.size() / 2];
  const qint64 root = qint64(s.root - 1) * kPageSize, other = qint64(leaf->number - 1) * kPageSize;
  switch (how) {
    case 0: {
      const QByteArray kept = g.bytes.mid(root, kPageSize);
      g.bytes.replace(root, kPageSize, g.bytes.mid(other, kPageSize));
      g.bytes.replace(other, kPageSize, kept);
      g.done << QStringLiteral("root %1 of %2 swapped with leaf %3 of %4")
                    .arg(s.root)
                    .arg(staging)
                    .arg(leaf->number)
                    .arg(twin.def->name);
      return true;
    }
    case 1:
      g.bytes.replace(root, kPageSize, d.bytes.mid(other, kPageSize));
      g.done << QStringLiteral("leaf %1 of %2 copied over root %3 of %4")
                    .arg(leaf->number)
                    .arg(twin.def->name)
                    .arg(s.root)
                    .arg(staging);
      return true;
    default:
      if (!rootNumberSet(d, g, staging, twin.root)) return false;
      g.done << QStringLiteral("root of %1 onto %2's root %3").arg(staging, twin.def->name).arg(twin.root);
      return true;
  }
}

// Lists every (table, row id) whose row spills onto overflow pages.
std::vector<std::pair<QString, std::int64_t>> rowsWithOverflow(const Diary &d) {
  std::vector<std::pair<QString, std::int64_t>> out;
  for (const auto &[name, t] : d.tables)
    for (const auto &[id, p] : t.place)
      if (!p.overflow.empty()) out.emplace_back(name, id);
  return out;
}

// Sets the next-page link of the row's last overflow page to to; a sound last page holds 0 there.
bool lastOverflowLinkSet(const Diary &d, Damage &g, const QString &table, std::int64_t id, std::uint32_t to) {
  const std::vector<std::uint32_t> &chain = d.tables.at(table).place.at(id).overflow;
  if (chain.empty()) return false;
  put32(g.bytes, qint64(chain.back() - 1) * kPageSize, to);
  g.done << QStringLiteral("link of the last overflow page %1 of %2 row %3 made %4")
                .arg(chain.back())
                .arg(table)
                .arg(id)
                .arg(to);
  return true;
}

// Points a row's first overflow page number, held in the last four bytes of its cell, at page
// number page of another row's chain, which may be in another table. The same row and a chain that
// is too short are refused.
bool overflowPointerIntoChain(const Diary &d, Damage &g, const QString &table, std::int64_t from,
                              const QString &intoTable, std::int64_t into, std::size_t page) {
  const TableFacts &t = d.tables.at(table);
  const std::vector<std::uint32_t> &chain = d.tables.at(intoTable).place.at(into).overflow;
  if ((table == intoTable && from == into) || t.place.at(from).overflow.empty() || page >= chain.size())
    return false;
  put32(g.bytes, cellOf(t, from).end - 4, chain[page]);
  g.done << QStringLiteral("first overflow pointer of %1 row %2 into page %3 of %4 row %5's chain")
                .arg(table)
                .arg(from)
                .arg(page)
                .arg(intoTable)
                .arg(into);
  return true;
}

// Makes up to 20 random tries to rewrite a random cell's row id to another existing row id. A try
// fails when the target needs a longer varint than the cell has.
bool rowIdOntoExisting(const Diary &d, Damage &g, const QString &table, std::mt19937 &random) {
  const TableFacts &t = d.tables.at(table);
  const std::vector<const Page *> leaves = t.tree.leaves();
  if (t.rows.size() < 2 || leaves.empty()) return false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const Page *leaf = leaves[choose(&random, leaves.size())];
    if (leaf->cells.empty()) continue;
    const std::size_t cell = choose(&random, leaf->cells.size());
    auto other = t.rows.begin();
    std::advance(other, choose(&random, t.rows.size()));
    if (other->first != leaf->cells[cell].rowId && rowIdChanged(d, g, table, *leaf, cell, other->first))
      return true;
  }
  return false;
}

// Changes the last character of the first key field in the middle cell of a full leaf when that
// character is a digit, keeping its length: 9 becomes 8, and any other digit goes up by one. Only
// text fields (odd serial types from 13 up) in cells without overflow qualify.
bool keyDigitChangedInARow(const Diary &d, Damage &g, const QString &table, double share) {
  const TableFacts &t = d.tables.at(table);
  const std::vector<int> keys = keyFields(*t.def);
  const Page *leaf = fullLeaf(t, share);
  if (keys.empty() || !leaf) return false;
  const Cell &c = leaf->cells[leaf->cells.size() / 2];
  if (!c.overflow.empty()) return false;
  const std::vector<Field> fields = d.pages().fields(c.payload);
  if (std::size_t(keys.front()) >= fields.size()) return false;
  const Field &f = fields[std::size_t(keys.front())];
  if (f.serial < 13 || f.serial % 2 == 0 || f.valueLength < 1) return false;
  const qint64 at = f.valueAt + f.valueLength - 1;
  const char was = d.bytes[at];
  if (was < '0' || was > '9') return false;
  g.bytes[at] = was == '9' ? '8' : char(was + 1);
  g.done << QStringLiteral("the last digit of %1 row %2's %3 changed")
                .arg(table)
                .arg(c.rowId)
                .arg(t.def->fields[keys.front()].name);
  return true;
}

// Changes two of the three header fields (page size, reserved space and text encoding) and leaves
// the one chosen by which as it was.
void headerFieldsChanged(Damage &g, std::mt19937 &random) {
  const std::uint32_t sizes[] = {512, 2 * kPageSize, 4096, 8192, 1};
  const int which = int(choose(&random, 3));  // the field left as it was
  if (which != 0) {
    const std::uint32_t size = sizes[choose(&random, std::size(sizes))];
    put16(g.bytes, 16, size);
    // A stored page size of 1 is how SQLite records 65536, hence the label.
    g.done << QStringLiteral("page size %1 in the header").arg(size == 1 ? 65536 : size);
  }
  if (which != 1) {
    const int reserved = random() % 2 ? 8 : 32;
    g.bytes[20] = char(reserved);
    g.done << QStringLiteral("%1 reserved bytes in the header").arg(reserved);
  }
  if (which != 2) {
    const int encoding = random() % 2 ? 2 : 3;
    // Unlike headerLayoutChanged, writes all four bytes of the encoding field.
    put32(g.bytes, 56, std::uint32_t(encoding));
    g.done << QStringLiteral("text encoding %1 in the header").arg(encoding == 2 ? "UTF-16le" : "UTF-16be");
  }
}

}  // namespace repair_judge

/*
 * Compiles a filter text into one bracketed SQL condition with anonymous parameters. The Lexer
 * cuts the text into tokens one at a time, and the Parser pulls them by recursive descent
 * (condition, term, factor), appending SQL to one string while it collects the bound values and
 * the names of the fields used. Each comparison adds exactly one ? and one value, and Xor only
 * inserts text that holds no ?, so the values stay in the order of the marks. Every refusal throws
 * FilterError through fail or failOn, ending the compile at the first problem.
 */
#include "platform/storage/filter.h"

#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/storage_internal.h"

namespace storage {
namespace {

// End is also what a default Token holds, so a text of only spaces yields it at once.
enum class Tok { End, Name, QuotedName, Text, Number, Op, LParen, RParen };

struct Token {
  Tok kind = Tok::End;
  QString text;  // name, text value, number as written, operator
  // Index of the token's first character after the skipped spaces, counted from 0; the messages
  // show it plus one.
  qsizetype pos = 0;
};

// The thrown message puts a fixed heading before detail, while reason() gives detail alone, with
// no field mention.
[[noreturn]] void fail(const QString &detail) {
  throw FilterError(QStringLiteral("Hibás szűrőfeltétel: %1").arg(detail), detail);
}

// A problem of a known field: the words around its name are kept apart, so that a window can
// call the field by its caption.
[[noreturn]] void failOn(const QString &field, const QString &before, const QString &after) {
  const QString detail = before + field + after;
  throw FilterError(QStringLiteral("Hibás szűrőfeltétel: %1").arg(detail), detail, {field, before, after});
}

// Reads the text lazily, one token for each next() call. It keeps a reference to the text, so the
// text must outlive it, as it does inside compileFilter.
class Lexer {
 public:
  explicit Lexer(const QString &s) : s_(s) {}

  Token next() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    Token t;
    t.pos = i_;
    if (i_ >= s_.size()) return t;
    const QChar c = s_[i_];
    if (c == QLatin1Char('\'')) {
      t.kind = Tok::Text;
      t.text = quoted(QLatin1Char('\''), QStringLiteral("lezáratlan szöveg (hiányzó ')"));
    } else if (c == QLatin1Char('"')) {
      t.kind = Tok::QuotedName;
      t.text = quoted(QLatin1Char('"'), QStringLiteral("lezáratlan mezőnév (hiányzó \")"));
      // An empty quoted name is refused, but an empty text literal '' is kept, because it finds
      // the empty fields.
      if (t.text.isEmpty()) fail(QStringLiteral("üres mezőnév"));
    } else if (c.isLetter() || c == QLatin1Char('_')) {
      t.kind = Tok::Name;
      const qsizetype start = i_;
      while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_'))) ++i_;
      t.text = s_.mid(start, i_ - start);
    } else if (c.isDigit() || (c == QLatin1Char('-') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
      t.kind = Tok::Number;
      const qsizetype start = i_++;
      while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
      if (i_ + 1 < s_.size() && (s_[i_] == QLatin1Char(',') || s_[i_] == QLatin1Char('.')) &&
          s_[i_ + 1].isDigit()) {
        ++i_;
        while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
      }
      t.text = s_.mid(start, i_ - start);
      // A letter or underscore right after the digits, as in 12ab, is refused instead of being
      // read as a number followed by a name.
      if (i_ < s_.size() && (s_[i_].isLetter() || s_[i_] == QLatin1Char('_')))
        fail(QStringLiteral("hibás szám a(z) %1. karakternél").arg(start + 1));
    } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
      t.kind = Tok::Op;
      const qsizetype start = i_++;
      // Only <=, <> and >= take two characters. With => the '=' is read alone and the '>' then
      // stands where a value is needed, and '!' is an unexpected character.
      if (c == QLatin1Char('<') && i_ < s_.size() &&
          (s_[i_] == QLatin1Char('=') || s_[i_] == QLatin1Char('>')))
        ++i_;
      else if (c == QLatin1Char('>') && i_ < s_.size() && s_[i_] == QLatin1Char('='))
        ++i_;
      t.text = s_.mid(start, i_ - start);
    } else if (c == QLatin1Char('(')) {
      t.kind = Tok::LParen;
      ++i_;
    } else if (c == QLatin1Char(')')) {
      t.kind = Tok::RParen;
      ++i_;
    } else {
      fail(QStringLiteral("váratlan karakter (%1) a(z) %2. helyen").arg(c).arg(i_ + 1));
    }
    return t;
  }

 private:
  // Called with i_ on the opening quote. A doubled quote inside gives one quote, so 'O''Neil'
  // reads as O'Neil, and reaching the end without a closing quote throws unterminated.
  QString quoted(QChar q, const QString &unterminated) {
    QString out;
    ++i_;
    for (;;) {
      if (i_ >= s_.size()) fail(unterminated);
      if (s_[i_] == q) {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
          out += q;
          i_ += 2;
          continue;
        }
        ++i_;
        return out;
      }
      out += s_[i_++];
    }
  }

  const QString &s_;
  qsizetype i_ = 0;
};

bool isKeyword(const Token &t, const char *kw) {
  return t.kind == Tok::Name && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

// Tells whether a three-way compare result satisfies op. Any op not matched above is taken as >=,
// the one operator the Lexer can give that is left.
bool holds(int cmp, const QString &op) {
  if (op == QLatin1String("=")) return cmp == 0;
  if (op == QLatin1String("<>")) return cmp != 0;
  if (op == QLatin1String("<")) return cmp < 0;
  if (op == QLatin1String(">")) return cmp > 0;
  if (op == QLatin1String("<=")) return cmp <= 0;
  return cmp >= 0;
}

class Parser {
 public:
  Parser(const QString &text, const std::vector<FilterColumn> &columns, bool forScan)
      : lex_(text), columns_(columns), forScan_(forScan) {
    // Reads the first token at once, so run sees an empty text as End.
    advance();
  }

  CompiledFilter run() {
    CompiledFilter out;
    // An empty or all-space text gives an empty sql and no params, meaning no filter.
    if (tok_.kind == Tok::End) return out;
    // The whole condition in one pair of brackets, so that it can be joined to others
    // with AND; inside, the joins stay flat and the text is built by appending only.
    out.sql += QLatin1Char('(');
    condition(out.sql);
    out.sql += QLatin1Char(')');
    // Anything after a complete condition, such as a stray ')', is refused with its position.
    if (tok_.kind != Tok::End)
      fail(QStringLiteral("fölösleges szöveg a(z) %1. karaktertől").arg(tok_.pos + 1));
    out.params = std::move(params_);
    out.fields = std::move(fields_);
    return out;
  }

 private:
  void advance() { tok_ = lex_.next(); }

  // One more level of brackets in the SQL; refused beyond the limit, before the
  // recursion can grow the stack.
  void enter() {
    // With the limit at 16, sixteen nested levels pass and the seventeenth throws.
    if (++depth_ > kMaxFilterDepth)
      fail(QStringLiteral("túl sok egymásba ágyazott zárójel vagy Xor (legfeljebb %1)").arg(kMaxFilterDepth));
  }

  // SQL has the same precedence (AND before OR) and both are left-associative, so the
  // chains stay flat; Xor has no SQL operator and wraps what stands before it.
  void condition(QString &out) {
    const qsizetype start = out.size();
    const int depth = depth_;
    term(out);
    for (;;) {
      if (isKeyword(tok_, "or")) {
        advance();
        out += QLatin1String(" OR ");
        term(out);
      } else if (isKeyword(tok_, "xor")) {
        advance();
        enter();
        // Wraps everything this chain has written since start, Or joins included, so a=1 or b=2
        // xor c=3 compares (a OR b) with c. IFNULL turns a NULL comparison into 0, so the <> still
        // gives true or false.
        out.insert(start, QLatin1String("(IFNULL("));
        out += QLatin1String(",0) <> IFNULL(");
        term(out);
        out += QLatin1String(",0))");
      } else {
        break;
      }
    }
    // The Xor levels count only while this chain is open; restoring the depth lets a sibling chain
    // use them again.
    depth_ = depth;
  }

  void term(QString &out) {
    factor(out);
    while (isKeyword(tok_, "and")) {
      advance();
      out += QLatin1String(" AND ");
      factor(out);
    }
  }

  void factor(QString &out) {
    if (tok_.kind == Tok::LParen) {
      advance();
      enter();
      out += QLatin1Char('(');
      condition(out);
      if (tok_.kind != Tok::RParen) fail(QStringLiteral("hiányzó )"));
      advance();
      out += QLatin1Char(')');
      // Undoes the enter above, after condition has put depth_ back to the level that enter set.
      --depth_;
      return;
    }
    if (tok_.kind != Tok::Name && tok_.kind != Tok::QuotedName)
      fail(tok_.kind == Tok::End ? QStringLiteral("hiányzó feltétel")
                                 : QStringLiteral("mezőnév kell a(z) %1. karakternél").arg(tok_.pos + 1));
    // A bare And, Or or Xor cannot name a field, but such a name written in double quotes is
    // accepted.
    if (tok_.kind == Tok::Name && (isKeyword(tok_, "and") || isKeyword(tok_, "or") || isKeyword(tok_, "xor")))
      fail(QStringLiteral("mezőnév kell a(z) %1. karakternél").arg(tok_.pos + 1));
    // Counts each comparison, not each bracket.
    if (++conditions_ > kMaxFilterConditions)
      fail(QStringLiteral("túl sok feltétel (legfeljebb %1)").arg(kMaxFilterConditions));
    const FilterColumn &col = column(tok_.text);
    advance();
    if (tok_.kind != Tok::Op)
      failOn(col.name, QStringLiteral("hiányzó összehasonlító jel a(z) "), QStringLiteral(" mező után"));
    const QString op = tok_.text;
    advance();
    if (tok_.kind != Tok::Text && tok_.kind != Tok::Number)
      failOn(col.name, QStringLiteral("hiányzó vagy hibás érték a(z) "), QStringLiteral(" mező után"));
    const Token lit = tok_;
    advance();
    comparison(out, col, op, lit);
  }

  const FilterColumn &column(const QString &name) {
    for (const FilterColumn &c : columns_) {
      if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
        // Keeps each field's declared spelling once, in the order of first use, however the text
        // spells it.
        if (!fields_.contains(c.name)) fields_.append(c.name);
        return c;
      }
    }
    fail(QStringLiteral("ismeretlen mező: %1").arg(shortStatement(name)));
  }

  void comparison(QString &out, const FilterColumn &col, const QString &op, const Token &lit) {
    const bool textLiteral = lit.kind == Tok::Text;
    bool textCompare = textLiteral;
    // With no known type the literal decides: a quoted text compares as text, a number as a
    // number.
    if (col.type) {
      switch (*col.type) {
        case FieldType::Text:
        case FieldType::Memo:
          textCompare = true;
          break;
        case FieldType::Picture:
          // failOn throws, so Picture never falls through into default.
          failOn(col.name, QStringLiteral("képmező nem szűrhető: "), QString());
        default:
          textCompare = false;
          break;
      }
    }
    Value param;
    bool nullSideHolds = false;
    if (textCompare) {
      const QString value = inStoredForm(col, lit.text);
      param = value;
      // Checks whether an empty field, taken as the empty text, would pass. NEV < 'B' holds for
      // "", so NULL rows are let in through IS NULL, while NEV = 'B' does not hold for "".
      nullSideHolds = holds(compareHungarian(QString(), value), op);
    } else {
      double d = 0;
      // On a Boolean field the texts True and False, in any letter case, stand for 1 and 0; any
      // other text must parse as a number.
      const bool boolText = textLiteral && col.type == FieldType::Boolean;
      if (boolText && lit.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        d = 1;
      else if (boolText && lit.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        d = 0;
      else if (!parseFloat(lit.text, &d))
        failOn(col.name, QStringLiteral("a(z) "),
               QStringLiteral(" mező számmal hasonlítható össze, nem ezzel: '%1'")
                   .arg(shortStatement(lit.text)));
      const bool integral = !lit.text.contains(QLatin1Char(',')) && !lit.text.contains(QLatin1Char('.'));
      bool fits = false;
      // Only an unquoted literal with no comma or dot is tried as a 64-bit integer, so a quoted
      // '5' stays a real.
      const qlonglong whole = integral && !textLiteral ? lit.text.toLongLong(&fits) : 0;
      if (boolText)
        param = static_cast<std::int64_t>(d);
      else if (fits)
        param = static_cast<std::int64_t>(whole);
      else
        param = d;  // beyond 64 bits: compared as a real, never wrapped to 0
      // The empty field is taken as 0. X > -1 holds for 0, so NULL rows pass too, while X > 0 does
      // not let them in.
      nullSideHolds = holds(0 < d ? -1 : (0 > d ? 1 : 0), op);
    }
    params_.push_back(param);
    // The '+' goes only on the compared column; the IS NULL test uses the bare name.
    const QString colSql = (forScan_ ? QStringLiteral("+") : QString()) + quoteIdentifier(col.name);
    const QString cmp = textCompare ? QStringLiteral("%1 COLLATE HU %2 ?").arg(colSql, op)
                                    : QStringLiteral("%1 %2 ?").arg(colSql, op);
    if (nullSideHolds)
      out += QStringLiteral("(%1 IS NULL OR %2)").arg(quoteIdentifier(col.name), cmp);
    else
      out += QStringLiteral("(%1)").arg(cmp);
  }

  // The empty text stays: it finds the fields left empty, whatever their kind.
  static QString inStoredForm(const FilterColumn &col, const QString &literal) {
    // A blank literal goes through unchanged, spaces and all, without the form's check.
    if (!col.form || literal.trimmed().isEmpty()) return literal;
    if (std::optional<QString> stored = col.form->stored(literal)) return *stored;
    fail(col.form->refusal(literal));
  }

  Lexer lex_;
  const std::vector<FilterColumn> &columns_;
  bool forScan_;
  Token tok_;
  int depth_ = 0;
  int conditions_ = 0;
  std::vector<Value> params_;
  QStringList fields_;
};

}  // namespace

// Example: O'Neil becomes 'O''Neil', which Lexer::quoted reads back as O'Neil.
QString filterLiteral(const QString &text) {
  QString q = text;
  q.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

CompiledFilter compileFilter(const QString &text, const std::vector<FilterColumn> &columns, bool forScan) {
  return Parser(text, columns, forScan).run();
}

}  // namespace storage

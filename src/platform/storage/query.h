// A read-only SQL statement whose result is a filterable, read-only data set. Named
// parameters (":Kezd") are bound by position or by name; the statement may be replaced
// while an earlier result is still open (the old result is closed).
#pragma once

#include "platform/storage/dataset.h"

#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace storage {

class Query : public DataSet {
  Q_OBJECT

 public:
  explicit Query(QObject *parent = nullptr);
  explicit Query(Database *db, QObject *parent = nullptr);
  ~Query() override;

  // The statement as lines of text (joined with line breaks). Replacing it closes the
  // result and clears the parameters.
  const QStringList &sql() const { return sql_; }
  void setSql(const QStringList &lines);
  void clearSql();
  void addSql(const QString &line);

  // Parameters in the order they first appear in the statement; 0-based positions.
  int paramCount();
  QStringList paramNames();
  void setParamText(int position, const QString &v);
  void setParamFloat(int position, double v);
  void setParamInteger(int position, std::int64_t v);
  void setParam(const QString &name, const QVariant &v);

  // Checks the statement (one read-only statement, every name a column) and runs it.
  void execSql();
  // Runs the statement and opens its result on the first record; the result filter
  // applies while filtered() is on.
  void setActive(bool on) override;

  void first() override;
  void last() override;
  void next() override;
  void prior() override;
  int moveBy(int distance) override;
  bool eof() override;
  bool bof() override;
  int recNo() override;
  int recordCount() override;
  void refresh() override;
  Bookmark bookmark() override;
  void gotoBookmark(const Bookmark &b) override;

  Value currentValue(int index) override;

  struct Impl;

 protected:
  void applyFilter() override;
  void checkFilter(const QString &text) override;
  QString displayName() const override;

 private:
  void run();

  std::unique_ptr<Impl> d_;
  QStringList sql_;
};

}  // namespace storage

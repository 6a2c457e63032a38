#include "platform/report/print_record.h"

#include "platform/forms/idioms.h"
#include "platform/report/report.h"
#include "platform/storage/cursor_guard.h"
#include "platform/storage/table.h"

#include <optional>

namespace report {

namespace {

// Puts a caption on the report's title label and the old one back on leaving.
class TitleCaption {
 public:
  TitleCaption(ReportTemplate &tpl, const QString &title)
      : label_(tpl.labelNamed(QStringLiteral("QRLabel1"))) {
    if (!label_) return;
    kept_ = label_->text;
    label_->text = title;
  }
  ~TitleCaption() {
    if (label_) label_->text = kept_;
  }
  TitleCaption(const TitleCaption &) = delete;
  TitleCaption &operator=(const TitleCaption &) = delete;

 private:
  Element *label_;
  QString kept_;
};

}  // namespace

void PrintCurrentRecord(storage::Table &table, const QString &keyField, const QString &filterPrefix,
                        ReportTemplate &tpl, const QString &title) {
  std::optional<forms::HourglassCursor> hourglass(std::in_place);
  QString key = table.fieldByName(keyField).asString();
  key.replace(QLatin1Char('\''), QStringLiteral("''"));
  // The guard puts the filter text, its switch and the position back however the preview
  // ends, errors included.
  const storage::ScopedFilter onlyThisRecord(table,
                                             filterPrefix + QLatin1Char('\'') + key + QLatin1Char('\''));
  hourglass.reset();
  const TitleCaption caption(tpl, title);
  tpl.Preview();
  hourglass.emplace();
}

}  // namespace report

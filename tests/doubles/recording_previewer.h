// The preview double: keeps the pages of every report shown, as laid out for the screen.
#pragma once

#include "platform/report/preview.h"

#include <QString>

#include <vector>

namespace report {

class RecordingPreviewer : public Previewer {
 public:
  struct Shown {
    QString report;
    QString title;
    std::vector<Page> pages;
  };
  void preview(ReportTemplate &report, const QDateTime &producedAt) override {
    shown.push_back({report.objectName(), report.title(), report.layout(producedAt)});
  }
  std::vector<Shown> shown;
};

}  // namespace report

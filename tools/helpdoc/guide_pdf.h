// Lays out the user guide, written in Markdown, as an A4 PDF: a title and a table of
// contents on the first pages, every chapter on a new page, the report fonts, and the page
// number at the foot of every page but the first.
#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

namespace helpdoc {

struct Heading {
  int level = 0;  // 1 chapter, 2 section
  QString text;
  int page = 0;  // 1-based page of the whole PDF
};

struct GuideLayout {
  int pages = 0;
  QList<Heading> headings;  // as listed in the table of contents
};

// Writes the guide whole (platform/shell/whole_file.h). `title` heads the first page; `images` are the
// pictures that the Markdown names as ![caption](name). Returns the layout written; throws std::runtime_error
// when the file cannot be written or a named picture is missing.
GuideLayout writeGuidePdf(const QString &title, const QString &markdown, const QMap<QString, QImage> &images,
                          const QString &pdfPath);

}  // namespace helpdoc

#include "platform/shell/hungarian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shell {
namespace {

// The few texts of Qt's file dialogs that its Hungarian translation does not carry yet (the
// file type column names its entries through the icon provider).
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char *context, const char *source, const char *, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const struct {
      const char *source;
      const char *text;
    } kTexts[] = {{"Folder", "Mappa"},    {"File Folder", "Mappa"}, {"Drive", "Meghajtó"},
                  {"File", "Fájl"},       {"%1 File", "%1 fájl"},   {"Shortcut", "Parancsikon"},
                  {"Alias", "Hivatkozás"}};
    for (const auto &t : kTexts)
      if (qstrcmp(source, t.source) == 0) return QString::fromUtf8(t.text);
    return {};
  }
};

}  // namespace

bool installHungarian(QCoreApplication &app) {
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  auto *translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  app.installTranslator(translator);
  app.installTranslator(new MissingQtTexts(&app));
  return true;
}

}  // namespace shell

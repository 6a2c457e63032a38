#include "app/kavrik_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <stdexcept>

#include "app/create_forms.h"
#include "app/main_window.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/deferred_icon_style.h"

namespace app {

KavrikApplication::KavrikApplication(int &argc, char **argv)
    : KavrikApplication(argc, argv, std::make_unique<forms::FontWarmUp>()) {}

KavrikApplication::KavrikApplication(int &argc, char **argv, std::unique_ptr<forms::FontWarmUp> fonts)
    : QApplication(argc, argv), fonts_(std::move(fonts)) {
  setStyle(new forms::DeferredIconStyle);
  fonts_->applicationReady();
}

// The font thread is done with Qt before the application object goes.
KavrikApplication::~KavrikApplication() {
  fonts_.reset();
}

bool KavrikApplication::notify(QObject *receiver, QEvent *event) {
  return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool deliverGuarded(QObject *receiver, const std::function<bool()> &deliver) {
  try {
    return deliver();
  } catch (const std::exception &e) {
    forms::handleApplicationError(receiver, e);
  } catch (...) {
    forms::handleApplicationError(receiver, std::runtime_error("Ismeretlen hiba történt !!!"));
  }
  return false;
}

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

bool installHungarian(QApplication &app) {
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

int runKavrik(QApplication &app) {
  CreateForms();
  Form1->show();
  // A start that could not open the database has told the user and ends at once.
  const int status = Form1->startFailed() ? 1 : app.exec();
  FreeForms();
  return status;
}

}  // namespace app

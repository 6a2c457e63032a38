/*
 * Turns error codes into Hungarian messages and holds the process-wide factory that decides which
 * ScannerControl a window gets. createScanner uses an installed factory when there is one,
 * otherwise a SaneScanner.
 */
#include "platform/scanner/scanner_control.h"

#include "platform/scanner/sane_scanner.h"

namespace scanner {

QString scanErrorText(int code) {
  struct Entry {
    int code;
    const char *text;
  };
  // SANE's status codes first, then ours.
  static const Entry kTexts[] = {
      {1, "A szkenner nem támogatja a kért műveletet !!!"},
      {2, "A beolvasás megszakadt !!!"},
      {3, "A szkenner foglalt !!!"},
      {4, "Érvénytelen szkennerbeállítás !!!"},
      {6, "Papírelakadás a szkennerben !!!"},
      {7, "Nincs dokumentum a lapadagolóban !!!"},
      {8, "A szkenner fedele nyitva van !!!"},
      {9, "Hiba a szkennerrel való kommunikációban !!!"},
      {10, "Nincs elég memória a beolvasáshoz !!!"},
      {11, "A szkenner használata nem engedélyezett !!!"},
      {kNoDevice, "A kiválasztott szkenner nem érhető el !!!"},
      {kNotOpen, "Nincs megnyitott szkenner !!!"},
      {kBusy, "Egy beolvasás már folyamatban van !!!"},
      {kBadImage, "A szkenner által küldött kép nem dolgozható fel !!!"},
      {kListing, "A szkennerek keresése még folyamatban van !!!"},
  };
  // kNoError gives an empty string; a code not in the table, such as 5, gets the generic text with
  // its number.
  if (code == kNoError) return {};
  for (const Entry &e : kTexts)
    if (e.code == code) return QString::fromUtf8(e.text);
  return QStringLiteral("Ismeretlen szkennerhiba (%1) !!!").arg(code);
}

namespace {
// A function-local static, empty until setScannerFactory stores a factory.
ScannerFactory &factory() {
  static ScannerFactory f;
  return f;
}
}  // namespace

ScannerControl *createScanner(QObject *parent) {
  // An empty std::function tests false, so the SANE scanner is created instead.
  if (factory()) return factory()(parent);
  return new SaneScanner(parent);
}

void setScannerFactory(ScannerFactory f) {
  factory() = std::move(f);
}

}  // namespace scanner

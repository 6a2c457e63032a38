// The program's maker, named once: the about box, the main window's link and the footer of
// every report read it. The addresses are on a domain reserved for examples.
#pragma once

#include <QString>

namespace shell {

struct Maker {
  QString name;
  QString web;
  QString email;
};

inline const Maker kMaker{QStringLiteral("Orvanta"), QStringLiteral("https://www.tarkolin.example"),
                          QStringLiteral("info@tarkolin.example")};

// The credit line of every report's footer: "- <name> - <web address> -".
inline QString makerCreditLine() {
  return QStringLiteral("- %1 - %2 -").arg(kMaker.name, kMaker.web);
}

}  // namespace shell

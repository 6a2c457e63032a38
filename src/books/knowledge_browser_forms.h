// The four books of the knowledge store on the record browser: TForm132 the flags of
// European countries, TForm141 water and waterside plants, TForm142 swimming and wading
// birds, TForm143 water snails and mussels.
#pragma once

#include "books/knowledge_browser.h"

namespace books {

// The books' parameters, one table each.
const BrowserBook &FlagBook();
const BrowserBook &PlantBook();
const BrowserBook &BirdBook();
const BrowserBook &SnailBook();

}  // namespace books

// The flags of European countries.
class TForm132 : public books::KnowledgeBrowser {
  Q_OBJECT
 public:
  explicit TForm132(QWidget *parent = nullptr);
};

// Water and waterside plants.
class TForm141 : public books::KnowledgeBrowser {
  Q_OBJECT
 public:
  explicit TForm141(QWidget *parent = nullptr);
};

// Swimming and wading birds.
class TForm142 : public books::KnowledgeBrowser {
  Q_OBJECT
 public:
  explicit TForm142(QWidget *parent = nullptr);
};

// Water snails and mussels.
class TForm143 : public books::KnowledgeBrowser {
  Q_OBJECT
 public:
  explicit TForm143(QWidget *parent = nullptr);
};

extern TForm132 *Form132;
extern TForm141 *Form141;
extern TForm142 *Form142;
extern TForm143 *Form143;

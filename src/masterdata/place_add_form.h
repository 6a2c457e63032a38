// TForm12: the fishing-place add window. Collects a new place in unbound inputs, shows it
// on the map on request and stores it with "Tárol".
#pragma once

#include "masterdata/place_forms.h"

class QPlainTextEdit;

class TForm12 : public masterdata::PlaceForm<masterdata::MasterAddForm> {
  Q_OBJECT

 public:
  explicit TForm12(QWidget *parent = nullptr);

  // Leaving the latitude or the longitude entry checks its characters.
  void Edit4Exit();
  void Edit5Exit();

  forms::Lazy<QLineEdit> Edit1{this};       // "Név"
  forms::Lazy<QLineEdit> Edit2{this};       // "Vízterület"
  forms::Lazy<QLineEdit> Edit3{this};       // "Legközelebbi település"
  forms::Lazy<QLineEdit> Edit4{this};       // "GPS szélesség"
  forms::Lazy<QLineEdit> Edit5{this};       // "GPS hosszúság"
  forms::Lazy<QPlainTextEdit> Memo1{this};  // "Leírás"

 protected:
  PlaceInputs makePlaceFields(QWidget *panel) override;
  QString typedName() const override;
  void clearInputs(bool fullReset) override;
  bool checkNewRecord(const QString &name) override;
  bool storeNewRecord(storage::Table &t, const QString &name) override;
  void writeRecord(storage::Table &t) override;
  bool eventFilter(QObject *watched, QEvent *e) override;
};

extern TForm12 *Form12;

#include "masterdata/habitat_delete_form.h"

#include "masterdata/habitat_forms.h"
#include "masterdata/master_fields.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"

TForm6 *Form6 = nullptr;

using forms::named;

TForm6::TForm6(QWidget *parent)
    : masterdata::MasterDeleteForm("Form6", QStringLiteral("Élőhely adatok törlése:"),
                                   masterdata::HabitatTable(), DeleteBy::Navigator, {}, {}, parent) {}

void TForm6::buildFields(QWidget *panel) {
  const QString source = masterTable().dataSource;
  DBEdit1 = named(new dbctrls::DbEdit(panel), "DBEdit1");
  DBEdit1->setDataSource(source);
  DBEdit1->setDataField(QStringLiteral("NEV"));
  DBEdit1->setReadOnly(true);
  forms::FocusNextOnEnter(DBEdit1);
  DBMemo1 = named(new dbctrls::DbMemo(panel), "DBMemo1");
  DBMemo1->setDataSource(source);
  DBMemo1->setDataField(QStringLiteral("LEIR"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBImage1 = named(new dbctrls::DbImage(panel), "DBImage1");
  DBImage1->setDataSource(source);
  DBImage1->setDataField(QStringLiteral("FOTO"));
  DBImage1->setReadOnly(true);
  masterdata::layOutNameMemoPhoto(panel, DBEdit1, DBMemo1, DBImage1);

  const masterdata::FitMenu fit = masterdata::addFitMenu(DBImage1, "PopupMenu1", "Igaztskzpre1", "Kitlts1");
  PopupMenu1 = fit.menu;
  Igaztskzpre1 = fit.center;
  Kitlts1 = fit.stretch;
}

void TForm6::showRecord() {
  DBImage1->setCenter(true);
  DBImage1->setStretch(false);
}

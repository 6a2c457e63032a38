/*
 * Builds the shared pieces of the master-data windows' lower panels: a picture's fit popup menu
 * opened from its context-menu request, pictures either bound to a field or unbound, a fixed-size
 * frame around a picture, a tint for the required entry and a grid that stacks name, description
 * and photo. Every widget created here takes the given panel or image as its Qt parent, so the
 * window that owns that parent also owns the widget.
 */
#include "masterdata/master_fields.h"

#include "masterdata/picture_slot.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/image_view.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace masterdata {

FitMenu addFitMenu(forms::ImageView *image, const char *menuName, const char *centerName,
                   const char *stretchName) {
  // The menu is parented to the picture. addImageFitItems creates the two fit actions, and this
  // function only names them.
  auto *menu = forms::named(new QMenu(image), menuName);
  const forms::ImageFitItems items = forms::addImageFitItems(menu, image);
  // With CustomContextMenu the widget emits customContextMenuRequested with a widget-local point.
  // The lambda maps that point to the screen because popup expects global coordinates.
  image->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(image, &QWidget::customContextMenuRequested, menu,
                   [image, menu](const QPoint &p) { menu->popup(image->mapToGlobal(p)); });
  return {.menu = menu,
          .center = forms::named(items.center, centerName),
          .stretch = forms::named(items.stretch, stretchName)};
}

dbctrls::DbImage *makePicture(QWidget *panel, const char *name, const QString &dataSource,
                              const char *field) {
  auto *image = new dbctrls::DbImage(panel);
  // An empty data source marks an add window's unbound picture. The field is then ignored and may
  // be nullptr.
  if (dataSource.isEmpty()) return forms::named(image, name);
  return bound(image, name, dataSource, field);
}

QWidget *photoFrame(QWidget *panel, QWidget *photo, const QString &accessibleName) {
  auto *frame = new QFrame(panel);
  frame->setFrameShape(QFrame::StyledPanel);
  auto *inner = new QVBoxLayout(frame);
  inner->setContentsMargins(1, 1, 1, 1);
  inner->addWidget(photo);
  // The size comes from the slot constants, not from the layout, so every photo frame keeps the
  // same size whatever picture it holds.
  photo->setFixedSize(kSlotWideSide + 4, kSlotSide + 4);
  photo->setAccessibleName(accessibleName);
  return frame;
}

void markRequired(QWidget *edit) {
  QPalette highlighted = edit->palette();
  highlighted.setColor(QPalette::Base, QColor(255, 255, 225));
  edit->setPalette(highlighted);
}

void layOutNameMemoPhoto(QWidget *panel, QWidget *name, QWidget *memo, QWidget *photo) {
  auto *g = new QGridLayout(panel);
  g->addWidget(forms::caption(QStringLiteral("&Név"), name, panel), 0, 0);
  g->addWidget(name, 0, 1);
  g->addWidget(forms::caption(QStringLiteral("&Leírás"), memo, panel), 1, 0, Qt::AlignTop);
  g->addWidget(memo, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Fotó"), panel), 2, 0, Qt::AlignTop);
  g->addWidget(photoFrame(panel, photo, QStringLiteral("Fotó")), 2, 1, Qt::AlignLeft | Qt::AlignTop);
  // Column 1 takes the spare width and row 1 the spare height, so only the description grows with
  // the panel. The name and photo rows keep their natural height.
  g->setColumnStretch(1, 1);
  g->setRowStretch(1, 1);
}

}  // namespace masterdata

#include "masterdata/master_fields.h"

#include "masterdata/picture_slot.h"
#include "platform/forms/form_helpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace masterdata {

void layOutNameMemoPhoto(QWidget *panel, QWidget *name, QWidget *memo, QWidget *photo) {
  auto *g = new QGridLayout(panel);
  g->addWidget(forms::caption(QStringLiteral("&Név"), name, panel), 0, 0);
  g->addWidget(name, 0, 1);
  g->addWidget(forms::caption(QStringLiteral("&Leírás"), memo, panel), 1, 0, Qt::AlignTop);
  g->addWidget(memo, 1, 1);
  // A picture has no caption to be the buddy of: the caption names it instead.
  auto *frame = new QFrame(panel);
  frame->setFrameShape(QFrame::StyledPanel);
  auto *inner = new QVBoxLayout(frame);
  inner->setContentsMargins(1, 1, 1, 1);
  inner->addWidget(photo);
  photo->setFixedSize(kSlotWideSide + 4, kSlotSide + 4);
  photo->setAccessibleName(QStringLiteral("Fotó"));
  g->addWidget(new QLabel(QStringLiteral("Fotó"), panel), 2, 0, Qt::AlignTop);
  g->addWidget(frame, 2, 1, Qt::AlignLeft | Qt::AlignTop);
  g->setColumnStretch(1, 1);
  g->setRowStretch(1, 1);
}

}  // namespace masterdata

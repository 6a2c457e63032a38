/*
 * Draws the 16 by 16 toolbar icons in code. toolGlyph makes a transparent, antialiased pixmap and
 * hands its painter to draw, which switches on the glyph. The helpers sheet and lines give the
 * page shape shared by several glyphs, and kInk and kPaper give the common colours. Print alone
 * skips draw and reuses the windows' printer icon. Outlines sit on half-pixel coordinates, so a
 * 1-pixel pen falls on pixel centres and stays sharp under antialiasing.
 */
#include "app/toolbar_glyphs.h"

#include "platform/forms/form_helpers.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace app {

namespace {

const QColor kInk(40, 60, 90);
const QColor kPaper(250, 250, 245);

// The page spans x 3.5 to 12.5 and y 1.5 to 14.5, a 9 by 13 rectangle.
void sheet(QPainter &p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(3.5, 1.5, 9, 13));
}

// y runs 4.5, 7, 9.5 and 12; the next step, 14.5, fails the test against 13, so four lines are
// drawn.
void lines(QPainter &p, qreal from, qreal to) {
  p.setPen(QPen(kInk, 1));
  for (qreal y = 4.5; y < 13; y += 2.5) p.drawLine(QPointF(from, y), QPointF(to, y));
}

void draw(QPainter &p, Glyph g) {
  switch (g) {
    case Glyph::Add:
      sheet(p);
      p.setPen(QPen(QColor(30, 140, 50), 2));
      p.drawLine(QPointF(8, 5), QPointF(8, 12));
      p.drawLine(QPointF(4.5, 8.5), QPointF(11.5, 8.5));
      break;
    case Glyph::Modify:
      sheet(p);
      lines(p, 5, 11);
      p.setPen(QPen(QColor(200, 120, 20), 2.5));
      p.drawLine(QPointF(14, 4), QPointF(7, 13));
      break;
    case Glyph::Delete:
      sheet(p);
      p.setPen(QPen(QColor(200, 30, 30), 2));
      p.drawLine(QPointF(5, 5), QPointF(11, 12));
      p.drawLine(QPointF(11, 5), QPointF(5, 12));
      break;
    case Glyph::MasterData:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(1.5, 4.5, 13, 9));
      p.drawRect(QRectF(1.5, 3.5, 5, 2));
      break;
    case Glyph::Search:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(200, 225, 250));
      p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
      p.setPen(QPen(kInk, 2.5));
      p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
      break;
    case Glyph::Browse:
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      lines(p, 3, 13);
      break;
    // toolGlyph returns before calling draw for Print, so this case is never painted here.
    case Glyph::Print:  // the windows' print buttons show it too: forms::printerIcon
      break;
    // The braces scope the path object local to this case.
    case Glyph::Photos: {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(170, 210, 240));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      QPainterPath hill;
      hill.moveTo(2, 13);
      hill.lineTo(6, 7);
      hill.lineTo(9, 11);
      hill.lineTo(11, 9);
      hill.lineTo(14, 13);
      hill.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 130, 60));
      p.drawPath(hill);
      break;
    }
    case Glyph::Filter: {
      QPainterPath funnel;
      funnel.moveTo(1.5, 2.5);
      funnel.lineTo(14.5, 2.5);
      funnel.lineTo(9.5, 8.5);
      funnel.lineTo(9.5, 14.5);
      funnel.lineTo(6.5, 12.5);
      funnel.lineTo(6.5, 8.5);
      funnel.closeSubpath();
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(120, 170, 220));
      p.drawPath(funnel);
      break;
    }
    // Backup and Restore share the disk body. Backup has a green shaft with its head at the bottom
    // (8,14). Restore has an orange shaft with its head at the top (8,8).
    case Glyph::Backup:
    case Glyph::Restore:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(90, 110, 160));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setPen(QPen(g == Glyph::Backup ? QColor(30, 140, 50) : QColor(200, 120, 20), 2));
      p.drawLine(QPointF(8, 8), QPointF(8, 14));
      if (g == Glyph::Backup) {
        p.drawLine(QPointF(5, 11), QPointF(8, 14));
        p.drawLine(QPointF(11, 11), QPointF(8, 14));
      } else {
        p.drawLine(QPointF(5, 11), QPointF(8, 8));
        p.drawLine(QPointF(11, 11), QPointF(8, 8));
      }
      break;
    case Glyph::Help:
    case Glyph::About: {
      p.setPen(QPen(kInk, 1));
      p.setBrush(g == Glyph::Help ? QColor(60, 120, 200) : QColor(60, 160, 90));
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      // An 11-pixel bold letter fits inside the 13-pixel disc.
      QFont f = p.font();
      f.setPixelSize(11);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter,
                 g == Glyph::Help ? QStringLiteral("?") : QStringLiteral("i"));
      break;
    }
    case Glyph::Exit:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(150, 100, 60));
      p.drawRect(QRectF(2.5, 1.5, 8, 13));
      p.setPen(QPen(QColor(200, 30, 30), 2));
      p.drawLine(QPointF(8, 8), QPointF(15, 8));
      p.drawLine(QPointF(12, 5), QPointF(15, 8));
      p.drawLine(QPointF(12, 11), QPointF(15, 8));
      break;
    // None paints nothing and leaves an empty, transparent icon.
    case Glyph::None:
      break;
  }
}

}  // namespace

QIcon toolGlyph(Glyph g) {
  if (g == Glyph::Print) return forms::printerIcon();
  QPixmap pix(16, 16);
  // A new QPixmap's pixels are uninitialised, so it is cleared before painting.
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, g);
  // The painter is ended before the pixmap is turned into an icon.
  p.end();
  return QIcon(pix);
}

}  // namespace app

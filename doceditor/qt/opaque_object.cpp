#include "doceditor/qt/opaque_object.h"

#include <QFontMetricsF>
#include <QPainter>

#include "doceditor/qt/rtf_bridge.h"

namespace grum::doceditor::qt {

QSizeF OpaqueObject::intrinsicSize(QTextDocument*, int, const QTextFormat& f) {
  const QString label = OpaqueLabel(f.property(kOpaqueBytes).toByteArray().toStdString());
  if (label.isEmpty()) return QSizeF(0, 1);
  const QFontMetricsF fm(f.toCharFormat().font());
  return QSizeF(fm.horizontalAdvance(label) + 8, fm.height());
}

void OpaqueObject::drawObject(QPainter* p, const QRectF& r, QTextDocument*, int, const QTextFormat& f) {
  const QString label = OpaqueLabel(f.property(kOpaqueBytes).toByteArray().toStdString());
  if (label.isEmpty()) return;
  p->save();
  p->setPen(QColor(120, 120, 120));
  p->setBrush(QColor(235, 235, 235));
  p->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
  p->setFont(f.toCharFormat().font());
  p->drawText(r, Qt::AlignCenter, label);
  p->restore();
}

}  // namespace grum::doceditor::qt

// The placeholder of what the editor keeps as bytes: a framed label
// ("Bild", "Objekt", "Feld", "RTF") for a group, nothing visible for a word.
#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace grum::doceditor::qt {

class OpaqueObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  explicit OpaqueObject(QObject* parent) : QObject(parent) {}
  QSizeF intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int pos,
                  const QTextFormat& format) override;
};

}  // namespace grum::doceditor::qt

// What the editor keeps as bytes, shown: a picture Qt can decode at the size
// the text gives it (and the zoom: the layout's device), else a framed label
// ("Bild", "Objekt", "Feld", "RTF") for a group, nothing visible for a word
// or for a picture's alternative behind the picture.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTextObjectInterface>
#include <optional>

#include "doceditor/qt/kept_picture.h"

namespace grum::doceditor::qt {

class OpaqueObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  explicit OpaqueObject(QObject* parent) : QObject(parent) {}
  QSizeF intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int pos,
                  const QTextFormat& format) override;

 private:
  // The group's picture, decoded on first use. Keyed by the bytes' storage,
  // which the entry shares, so the key cannot come to name other bytes.
  const std::optional<KeptPicture>& PictureOf(const QByteArray& bytes);
  // A picture's alternative right behind its picture: not shown.
  static bool HiddenAlternative(QTextDocument* doc, int pos, const QByteArray& bytes);

  struct Entry {
    QByteArray bytes;
    std::optional<KeptPicture> picture;
  };
  QHash<const char*, Entry> pictures_;
  qint64 cachedPixels_ = 0;
  qint64 cachedBytes_ = 0;
};

}  // namespace grum::doceditor::qt

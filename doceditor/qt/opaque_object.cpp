#include "doceditor/qt/opaque_object.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

#include "doceditor/qt/rtf_bridge.h"

namespace grum::doceditor::qt {

namespace {

// The layout's resolution: the zoom's device, else the screen's.
double OpaqueLayoutDpi(QTextDocument* doc) {
  if (const QPaintDevice* device = doc ? doc->documentLayout()->paintDevice() : nullptr)
    return device->logicalDpiY();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
  return 96.0;
}

// Decoded pictures kept for painting, at most this many pixels in all.
constexpr qint64 kOpaqueCachePixels = 64'000'000;
constexpr qsizetype kOpaqueCacheEntries = 1000;
constexpr qint64 kOpaqueCacheBytes = 256'000'000;

}  // namespace

const std::optional<KeptPicture>& OpaqueObject::PictureOf(const QByteArray& bytes) {
  static const std::optional<KeptPicture> kNone;
  if (!bytes.startsWith("{\\pict") && !bytes.startsWith("{\\*\\shppict")) return kNone;
  auto it = pictures_.find(bytes.constData());
  if (it != pictures_.end() && it->bytes.size() == bytes.size()) return it->picture;
  std::optional<KeptPicture> picture = ReadKeptPicture(std::string_view(bytes.constData(), bytes.size()));
  const qint64 pixels = picture ? qint64(picture->image.width()) * picture->image.height() : 0;
  // The entries keep their bytes too (of pictures deleted since): bounded alike.
  if (cachedPixels_ + pixels > kOpaqueCachePixels || cachedBytes_ + bytes.size() > kOpaqueCacheBytes ||
      pictures_.size() >= kOpaqueCacheEntries) {
    pictures_.clear();
    cachedPixels_ = 0;
    cachedBytes_ = 0;
  }
  cachedPixels_ += pixels;
  cachedBytes_ += bytes.size();
  it = pictures_.insert(bytes.constData(), Entry{bytes, std::move(picture)});
  return it->picture;
}

bool OpaqueObject::HiddenAlternative(QTextDocument* doc, int pos, const QByteArray& bytes) {
  if (!doc || pos <= 0 || !IsPictureAlternative(std::string_view(bytes.constData(), bytes.size()))) return false;
  // The character before, read from the fragments (a cursor would lay the line out, from within its layout).
  const QTextBlock block = doc->findBlock(pos - 1);
  if (!block.isValid()) return false;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (fragment.position() > pos - 1 || fragment.position() + fragment.length() <= pos - 1) continue;
    const QTextCharFormat before = fragment.charFormat();
    return before.objectType() == kOpaqueObjectType &&
           before.property(kOpaqueBytes).toByteArray().startsWith("{\\*\\shppict");
  }
  return false;
}

QSizeF OpaqueObject::intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& f) {
  const QByteArray bytes = f.property(kOpaqueBytes).toByteArray();
  if (HiddenAlternative(doc, pos, bytes)) return QSizeF(0, 1);
  if (const auto& picture = PictureOf(bytes); picture && !picture->image.isNull()) {
    const double px = OpaqueLayoutDpi(doc) / 1440.0;
    return QSizeF(std::max(1.0, picture->widthTwips * px), std::max(1.0, picture->heightTwips * px));
  }
  const QString label = OpaqueLabel(bytes.toStdString());
  if (label.isEmpty()) return QSizeF(0, 1);
  const QFontMetricsF fm(f.toCharFormat().font());
  return QSizeF(fm.horizontalAdvance(label) + 8, fm.height());
}

void OpaqueObject::drawObject(QPainter* p, const QRectF& r, QTextDocument* doc, int pos, const QTextFormat& f) {
  const QByteArray bytes = f.property(kOpaqueBytes).toByteArray();
  if (HiddenAlternative(doc, pos, bytes)) return;
  if (const auto& picture = PictureOf(bytes); picture && !picture->image.isNull()) {
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(r, picture->image);
    p->restore();
    return;
  }
  const QString label = OpaqueLabel(bytes.toStdString());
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

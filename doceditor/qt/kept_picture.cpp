#include "doceditor/qt/kept_picture.h"

#include <QBuffer>
#include <QFile>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtf/rtf_reader.h"

namespace grum::doceditor::qt {

namespace {

bool KeptPictureSizeSound(qint64 w, qint64 h) { return w > 0 && h > 0 && w * h <= kKeptPictureMaxPixels; }

// 16-bit channels shown on a screen of 8: half the memory held.
QImage KeptPicture32(QImage image) {
  if (image.depth() <= 32) return image;
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// "48" or "36,5" (millions, German decimal comma).
QString KeptPictureMillions(qint64 pixels) {
  const qint64 tenths = (pixels + 50'000) / 100'000;
  return tenths % 10 == 0 ? QString::number(tenths / 10)
                          : QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10);
}

QString KeptPictureTooLarge(const QString& what, qint64 w, qint64 h) {
  return QStringLiteral("%1 wird nicht eingefügt: Es hat %2 × %3 Bildpunkte (%4 Millionen); eingefügt werden "
                        "höchstens %5 Millionen Bildpunkte.")
      .arg(what)
      .arg(w)
      .arg(h)
      .arg(KeptPictureMillions(w * h))
      .arg(kKeptPictureMaxPixels / 1'000'000);
}

// Whether every chunk of a PNG lies within the data: a length field beyond
// its end is a damaged file, and the PNG library would allocate what it
// claims (up to 2 GB) before finding that out. Other formats pass.
bool PngChunksFit(QIODevice& device) {
  const qint64 start = device.pos(), size = device.size();
  const QByteArray head = device.peek(8);
  if (head != QByteArray("\x89PNG\r\n\x1a\n", 8)) return true;
  bool fits = true;
  for (qint64 at = 8; at < size;) {
    unsigned char h[8];
    if (!device.seek(start + at) || device.read(reinterpret_cast<char*>(h), 8) != 8) {
      fits = false;
      break;
    }
    const qint64 length = (qint64(h[0]) << 24) | (qint64(h[1]) << 16) | (qint64(h[2]) << 8) | qint64(h[3]);
    if (at + 12 + length > size) {
      fits = false;
      break;
    }
    at += 12 + length;
    if (std::memcmp(h + 4, "IEND", 4) == 0) break;
  }
  device.seek(start);
  return fits;
}

// PNG, JPEG and BMP files through Qt's readers, refused before decoding when
// the header claims too many pixels.
QImage KeptPictureFromFile(const QByteArray& bytes, const char* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly) || !PngChunksFit(buffer)) return {};
  QImageReader reader(&buffer, format);
  reader.setAllocationLimit(kKeptPictureAllocationMb);
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!size.isValid() || !KeptPictureSizeSound(size.width(), size.height())) return {};
  QImage image;
  if (!reader.read(&image)) return {};
  return KeptPicture32(std::move(image));
}

std::uint32_t KeptPictureLe(const std::string& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v * 256u + static_cast<unsigned char>(d[at + static_cast<std::size_t>(i)]);
  return v;
}

// A device-independent bitmap is a BMP file without its file header: the
// header is put in front (where the pixels begin follows from the info
// header and its colour table).
QImage KeptPictureFromDib(const std::string& d) {
  if (d.size() < 12) return {};
  const std::uint32_t infoSize = KeptPictureLe(d, 0, 4);
  if (infoSize < 12 || infoSize > d.size()) return {};
  std::uint32_t colours = 0, masks = 0;
  qint64 w = 0, h = 0;
  if (infoSize == 12) {
    w = KeptPictureLe(d, 4, 2);
    h = KeptPictureLe(d, 6, 2);
    const std::uint32_t bits = KeptPictureLe(d, 10, 2);
    colours = bits <= 8 ? (1u << bits) * 3u : 0u;  // RGBTRIPLEs
  } else {
    if (infoSize < 40 || d.size() < 40) return {};
    w = static_cast<std::int32_t>(KeptPictureLe(d, 4, 4));
    h = std::llabs(static_cast<std::int32_t>(KeptPictureLe(d, 8, 4)));
    const std::uint32_t bits = KeptPictureLe(d, 14, 2);
    const std::uint32_t compression = KeptPictureLe(d, 16, 4);
    const std::uint32_t used = KeptPictureLe(d, 32, 4);
    if (used > 256u) return {};
    colours = (used != 0 ? used : bits <= 8 ? (1u << bits) : 0u) * 4u;
    if (infoSize == 40 && (compression == 3 || compression == 6)) masks = compression == 3 ? 12 : 16;
  }
  if (!KeptPictureSizeSound(w, h)) return {};
  const std::uint64_t offset = 14ull + infoSize + colours + masks;
  const std::uint64_t total = 14ull + d.size();
  if (offset > total || total > 0xFFFFFFFFull) return {};
  QByteArray file;
  file.reserve(static_cast<qsizetype>(total));
  file.append("BM");
  for (std::uint64_t v : {total, std::uint64_t{0}, offset})
    for (int i = 0; i < 4; ++i) file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  file.append(d.data(), static_cast<qsizetype>(d.size()));
  return KeptPictureFromFile(file, "bmp");
}

int KeptPictureWord(std::string_view group, std::string_view word, int fallback) {
  for (std::size_t at = group.find(word); at != std::string_view::npos; at = group.find(word, at + 1)) {
    std::size_t end = at + word.size();
    if (end < group.size() && std::isdigit(static_cast<unsigned char>(group[end]))) {
      int v = 0;
      for (; end < group.size() && std::isdigit(static_cast<unsigned char>(group[end])) && v < 1'000'000; ++end)
        v = v * 10 + (group[end] - '0');
      return v;
    }
  }
  return fallback;
}

// A device-dependent bitmap: rows of pixels from the top, as many bytes a
// row as \wbmwidthbytes says. Without a palette only black-and-white and
// true-colour rows say what they show.
QImage KeptPictureFromDdb(std::string_view group, const grum::rtf::ParsedPicture& p) {
  const int bits = KeptPictureWord(group, "\\wbmbitspixel", 1);
  const int planes = KeptPictureWord(group, "\\wbmplanes", 1);
  const qint64 w = p.picw, h = p.pich;
  if (planes != 1 || (bits != 1 && bits != 24 && bits != 32) || !KeptPictureSizeSound(w, h)) return {};
  const qint64 least = (w * bits + 7) / 8;
  const qint64 stride = KeptPictureWord(group, "\\wbmwidthbytes", static_cast<int>((least + 1) / 2 * 2));
  if (stride < least || stride * h > static_cast<qint64>(p.data.size())) return {};
  QImage image(static_cast<int>(w), static_cast<int>(h), bits == 1 ? QImage::Format_Mono : QImage::Format_RGB32);
  if (image.isNull()) return {};
  if (bits == 1) image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (qint64 y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(p.data.data()) + y * stride;
    uchar* out = image.scanLine(static_cast<int>(y));
    if (bits == 1) {
      std::copy(row, row + least, out);
      continue;
    }
    auto* px = reinterpret_cast<QRgb*>(out);
    const int step = bits / 8;
    for (qint64 x = 0; x < w; ++x) px[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
  }
  return image;
}

bool KeptPictureStarts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool IsPictureAlternative(std::string_view bytes) { return KeptPictureStarts(bytes, "{\\nonshppict"); }

InsertedPicture ReadInsertedPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&file, QByteArray());
  if (!reader.canRead()) return {};
  const QString what = QStringLiteral("Das Bild \"%1\"").arg(path.section(QLatin1Char('/'), -1));
  if (!PngChunksFit(file))
    return {QImage(), QStringLiteral("%1 kann nicht gelesen werden: Die Datei ist beschädigt.").arg(what)};
  const QSize size = reader.size();
  if (size.isValid() && !KeptPictureSizeSound(size.width(), size.height()))
    return {QImage(), KeptPictureTooLarge(what, size.width(), size.height())};
  reader.setAllocationLimit(kKeptPictureAllocationMb);
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    const QString pixels =
        size.isValid() ? QStringLiteral(" (%1 × %2 Bildpunkte)").arg(size.width()).arg(size.height()) : QString();
    return {QImage(), QStringLiteral("%1%2 kann nicht gelesen werden: Die Datei ist beschädigt, oder der Speicher "
                                     "reicht nicht.")
                          .arg(what, pixels)};
  }
  return BoundInsertedPicture(std::move(image));
}

InsertedPicture BoundInsertedPicture(QImage image) {
  if (image.isNull()) return {};
  if (!KeptPictureSizeSound(image.width(), image.height()))
    return {QImage(), KeptPictureTooLarge(QStringLiteral("Das Bild aus der Zwischenablage"), image.width(),
                                          image.height())};
  return {KeptPicture32(std::move(image)), QString()};
}

std::optional<KeptPicture> ReadKeptPicture(std::string_view bytes) {
  const bool own = (KeptPictureStarts(bytes, "{\\pict") && !KeptPictureStarts(bytes, "{\\pictprop")) ||
                   KeptPictureStarts(bytes, "{\\*\\shppict");
  if (!own) return std::nullopt;
  std::string wrapped = "{\\rtf1 ";
  wrapped.append(bytes);
  wrapped += "}";
  const grum::rtf::ParsedDocument parsed = grum::rtf::ReadRtf(wrapped);
  const std::vector<grum::rtf::ParsedPicture> pictures = parsed.Pictures();
  if (pictures.empty()) return std::nullopt;
  const grum::rtf::ParsedPicture& p = pictures.front();
  KeptPicture kept{QImage(), 0.0, 0.0};
  if (p.type == "png" || p.type == "jpeg")
    kept.image = KeptPictureFromFile(QByteArray(p.data.data(), static_cast<qsizetype>(p.data.size())),
                                     p.type == "png" ? "png" : "jpeg");
  else if (p.type == "dib")
    kept.image = KeptPictureFromDib(p.data);
  else if (p.type == "bmp")
    kept.image = KeptPictureFromDdb(bytes, p);
  // The size the text gives: the goal, else (bitmaps) the pixels at 96 dpi.
  const double sx = p.scaleX > 0 ? p.scaleX / 100.0 : 1.0;
  const double sy = p.scaleY > 0 ? p.scaleY / 100.0 : 1.0;
  const double pw = p.picw > 0 ? p.picw : kept.image.width();
  const double ph = p.pich > 0 ? p.pich : kept.image.height();
  kept.widthTwips = (p.goalWidth > 0 ? p.goalWidth : pw * 15.0) * sx;
  kept.heightTwips = (p.goalHeight > 0 ? p.goalHeight : ph * 15.0) * sy;
  if (!(kept.widthTwips > 0.0) || !(kept.heightTwips > 0.0)) {
    kept.image = QImage();
    kept.widthTwips = kept.heightTwips = 0.0;
  }
  // No larger than a few pages, in its proportions.
  const double over = std::max(kept.widthTwips, kept.heightTwips) / kKeptPictureMaxTwips;
  if (over > 1.0) {
    kept.widthTwips /= over;
    kept.heightTwips /= over;
  }
  return kept;
}

}  // namespace grum::doceditor::qt

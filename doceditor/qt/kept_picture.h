// The pictures of the text, which the editor keeps as the bytes it read
// ("{\pict …}", "{\*\shppict{\pict …}}"), decoded for showing: PNG and JPEG,
// device-independent bitmaps (\dibitmap) and plain device bitmaps
// (\wbitmap of 1, 24 or 32 bits) as Qt reads them; metafiles and anything
// else stay undecoded (the editor shows its placeholder). Decoding is
// bounded: a header that claims more than kKeptPictureMaxPixels, or data
// that would need more than the allocation limit, gives no picture.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <string_view>

namespace grum::doceditor::qt {

inline constexpr qint64 kKeptPictureMaxPixels = 40'000'000;
// What decoding the largest picture may take: 8 bytes a pixel (16-bit
// channels, as Qt decodes them), in MB. Qt's own default is lower.
inline constexpr int kKeptPictureAllocationMb = static_cast<int>((kKeptPictureMaxPixels * 8 + (1 << 20) - 1) >> 20);
// The largest side shown (a goal beyond it is shrunk, in proportion): 1 m.
inline constexpr double kKeptPictureMaxTwips = 1440.0 * 100.0 / 2.54;

struct KeptPicture {
  QImage image;        // null when nothing here can draw the picture
  double widthTwips;   // the size the text gives it (\picwgoal × \picscalex %),
  double heightTwips;  // else its pixels at 96 dpi
};

// The picture of a kept group; nullopt when the group holds no picture of
// its own (a "{\nonshppict …}" alternative, an object, a field, anything else).
std::optional<KeptPicture> ReadKeptPicture(std::string_view bytes);

// A picture pasted or dropped into the text, 32 bits a pixel, or why it is
// not taken (a German sentence; both empty when the source holds none).
struct InsertedPicture {
  QImage image;
  QString refusal;
};

// A picture file (PNG, JPEG, BMP, ... as Qt reads them) for the text: bounded
// by kKeptPictureMaxPixels before decoding. An empty result when the file is
// no picture Qt knows.
InsertedPicture ReadInsertedPicture(const QString& path);
// An image already decoded (the clipboard's), held to the same bound.
InsertedPicture BoundInsertedPicture(QImage image);

// Whether the group is the alternative of a picture for readers that do not
// know the picture group before it ("{\nonshppict …}").
bool IsPictureAlternative(std::string_view bytes);

}  // namespace grum::doceditor::qt

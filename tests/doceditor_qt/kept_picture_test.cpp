// The pictures of a pre-text as the editor decodes them for showing: what
// each kind of "\pict" gives (pixels and the size the text sets), and that
// headers claiming huge pictures give nothing instead of huge allocations.
#include "doceditor/qt/kept_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using grum::doceditor::qt::IsPictureAlternative;
using grum::doceditor::qt::ReadKeptPicture;

std::string KpHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    out += digits[c >> 4];
    out += digits[c & 15];
    if (i % 64 == 63) out += "\r\n";
  }
  return out;
}

std::string KpEncoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

void KpPut(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BITMAPINFOHEADER (40 bytes) for `bits` per pixel, `used` colours.
std::string KpInfoHeader(std::int32_t w, std::int32_t h, int bits, std::uint32_t used) {
  std::string s;
  KpPut(s, 40, 4);
  KpPut(s, static_cast<std::uint32_t>(w), 4);
  KpPut(s, static_cast<std::uint32_t>(h), 4);
  KpPut(s, 1, 2);
  KpPut(s, static_cast<std::uint32_t>(bits), 2);
  KpPut(s, 0, 4);  // no compression
  KpPut(s, 0, 4);
  KpPut(s, 2835, 4);
  KpPut(s, 2835, 4);
  KpPut(s, used, 4);
  KpPut(s, 0, 4);
  return s;
}

std::uint32_t KpCrc(const std::string& s) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : s) {
    c ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

std::string KpBigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG whose header says w × h pixels, without image data.
std::string KpPngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  std::string chunk = "IHDR" + KpBigEndian(w) + KpBigEndian(h) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + KpBigEndian(13) + chunk + KpBigEndian(KpCrc(chunk));
}

QImage KpFilled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

TEST(KeptPicture, DecodesWhatQtReadsAtTheSizeTheTextGives) {
  const QRgb blue = qRgb(10, 120, 200);
  // A 24-bit DIB of 2 × 2, rows from the bottom, each padded to 8 bytes:
  // bottom row red, green; top row blue, white.
  std::string dib24 = KpInfoHeader(2, 2, 24, 0);
  dib24 += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
  dib24 += std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8);
  // An 8-bit DIB of 3 × 1 with a palette of two colours (black, yellow).
  std::string dib8 = KpInfoHeader(3, 1, 8, 2);
  dib8 += std::string("\x00\x00\x00\x00\x00\xff\xff\x00", 8);
  dib8 += std::string("\x01\x00\x01\x00", 4);
  struct Case {
    const char* name;
    std::string group;
    int width, height;                         // pixels; 0: nothing to draw
    double twipsW, twipsH;
    std::vector<std::pair<QPoint, QRgb>> at;  // pixels checked
  };
  const std::string png = KpHex(KpEncoded(KpFilled(30, 20, blue), "PNG"));
  const Case cases[] = {
      {"png", "{\\pict\\pngblip\\picw30\\pich20\\picwgoal900\\pichgoal600\r\n" + png + "}", 30, 20, 900, 600,
       {{QPoint(0, 0), blue}, {QPoint(29, 19), blue}}},
      {"png scaled", "{\\pict\\pngblip\\picw30\\pich20\\picwgoal900\\pichgoal600\\picscalex50\\picscaley200 " + png + "}",
       30, 20, 450, 1200, {}},
      {"png in shppict", "{\\*\\shppict{\\pict{\\*\\picprop}\\pngblip\\picwgoal300\\pichgoal200 " + png + "}}", 30, 20,
       300, 200, {}},
      {"jpeg without a size", "{\\pict\\jpegblip " + KpHex(KpEncoded(KpFilled(16, 8, qRgb(250, 250, 250)), "JPEG")) + "}",
       16, 8, 16 * 15, 8 * 15, {}},
      {"dib 24", "{\\pict\\dibitmap0\\picw2\\pich2\\picwgoal600\\pichgoal600 " + KpHex(dib24) + "}", 2, 2, 600, 600,
       {{QPoint(0, 1), qRgb(255, 0, 0)},
        {QPoint(1, 1), qRgb(0, 255, 0)},
        {QPoint(0, 0), qRgb(0, 0, 255)},
        {QPoint(1, 0), qRgb(255, 255, 255)}}},
      {"dib 8 with palette", "{\\pict\\dibitmap0\\picw3\\pich1 " + KpHex(dib8) + "}", 3, 1, 45, 15,
       {{QPoint(0, 0), qRgb(255, 255, 0)}, {QPoint(1, 0), qRgb(0, 0, 0)}, {QPoint(2, 0), qRgb(255, 255, 0)}}},
      {"wbitmap 1 bit", "{\\pict\\wbitmap0\\picw8\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 f000 0f00}", 8, 2,
       120, 30, {{QPoint(0, 0), qRgb(255, 255, 255)}, {QPoint(4, 0), qRgb(0, 0, 0)}, {QPoint(4, 1), qRgb(255, 255, 255)}}},
      {"wbitmap 24 bit", "{\\pict\\wbitmap0\\picw2\\pich1\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes6 0000ff00ff00}", 2,
       1, 30, 15, {{QPoint(0, 0), qRgb(255, 0, 0)}, {QPoint(1, 0), qRgb(0, 255, 0)}}},
      {"emf", "{\\pict\\emfblip\\picw2000\\pich1000\\picwgoal1134\\pichgoal567 0100000000000000}", 0, 0, 1134, 567, {}},
      {"wmf", "{\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567 0100090000}", 0, 0, 1134, 567, {}},
      {"png that is not one", "{\\pict\\pngblip\\picwgoal300\\pichgoal300 0102030405060708}", 0, 0, 300, 300, {}},
      {"png claiming 100000 x 100000", "{\\pict\\pngblip\\picwgoal300\\pichgoal300 " +
                                           KpHex(KpPngHeaderOnly(100000, 100000)) + "}",
       0, 0, 300, 300, {}},
      {"dib claiming 60000 x 60000",
       "{\\pict\\dibitmap0\\picwgoal300\\pichgoal300 " + KpHex(KpInfoHeader(60000, 60000, 32, 0) + "0000") + "}", 0,
       0, 300, 300, {}},
      {"wbitmap claiming more rows than it holds",
       "{\\pict\\wbitmap0\\picw8\\pich400\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 f000}", 0, 0, 120, 6000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto kept = ReadKeptPicture(c.group);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->image.width(), c.width);
    EXPECT_EQ(kept->image.height(), c.height);
    EXPECT_NEAR(kept->widthTwips, c.twipsW, 1e-9);
    EXPECT_NEAR(kept->heightTwips, c.twipsH, 1e-9);
    for (const auto& [p, colour] : c.at) EXPECT_EQ(kept->image.pixel(p) & 0xFFFFFF, colour & 0xFFFFFF) << p.x() << "," << p.y();
  }
}

TEST(KeptPicture, OnlyAPicturesOwnGroupGivesOne) {
  const std::string png = KpHex(KpEncoded(KpFilled(4, 4, qRgb(0, 0, 0)), "PNG"));
  for (const std::string& group : {std::string("{\\nonshppict{\\pict\\wmetafile8 0100}}"),
                                  "{\\object\\objemb{\\*\\objdata 01}{\\result{\\pict\\pngblip " + png + "}}}",
                                  std::string("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"), std::string("\\chpgn "),
                                  std::string()})
    EXPECT_FALSE(ReadKeptPicture(group).has_value()) << group.substr(0, 30);
  EXPECT_TRUE(IsPictureAlternative("{\\nonshppict{\\pict\\wmetafile8 0100}}"));
  EXPECT_FALSE(IsPictureAlternative("{\\*\\shppict{\\pict\\pngblip " + png + "}}"));
}

TEST(KeptPicture, AHugeGoalIsShownNoLargerThanAMetreInItsProportions) {
  const std::string png = KpHex(KpEncoded(KpFilled(4, 2, qRgb(0, 0, 0)), "PNG"));
  const auto kept = ReadKeptPicture("{\\pict\\pngblip\\picwgoal2000000000\\pichgoal1000000000 " + png + "}");
  ASSERT_TRUE(kept.has_value());
  const double metre = 100.0 / 2.54 * 1440.0;
  EXPECT_NEAR(kept->widthTwips, metre, 1e-6);
  EXPECT_NEAR(kept->heightTwips, metre / 2.0, 1e-6);
}

// A PNG whose text chunk claims more bytes than the data holds (here about
// 1.2 GB): the PNG library would allocate the claim before reading. Such a
// file is damaged and gives no picture, kept in the text or inserted from a
// file, the latter naming why.
TEST(KeptPicture, AChunkLongerThanTheDataGivesNoPicture) {
  const std::string good = KpEncoded(KpFilled(6, 4, qRgb(10, 20, 30)), "PNG");
  // After the signature (8) and the header chunk (8 + 13 + 4): a "tEXt"
  // chunk whose length field says 0x45587464 bytes, and little after it.
  std::string damaged = good.substr(0, 33);
  damaged += std::string("\x45\x58\x74\x64tEXtdate:create", 20);
  damaged += good.substr(33);
  ASSERT_TRUE(ReadKeptPicture("{\\pict\\pngblip " + KpHex(good) + "}")->image.width() == 6);
  const auto kept = ReadKeptPicture("{\\pict\\pngblip " + KpHex(damaged) + "}");
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->image.isNull());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("beschaedigt.png"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged.data(), static_cast<qint64>(damaged.size()));
  }
  const grum::doceditor::qt::InsertedPicture inserted = grum::doceditor::qt::ReadInsertedPicture(path);
  EXPECT_TRUE(inserted.image.isNull());
  EXPECT_EQ(inserted.refusal.toStdString(), "Das Bild \"beschaedigt.png\" kann nicht gelesen werden: Die Datei ist beschädigt.");
}

}  // namespace

// Arbitrary bytes as a picture the editor decodes for showing. The first
// byte picks how the rest reaches it: 0 the rest as the kept group itself,
// 1 to 5 as the data of a "\pict" group of PNG, JPEG, DIB, a plain bitmap
// (whose size and bits the next bytes give) or a metafile. Decoding must
// end without a fault, give no picture above the pixel bound, and give a
// size within the shown bound.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doceditor/qt/kept_picture.h"
#include "fuzz/fuzz_qt_app.h"

namespace {

void KeptFuzzCheck(bool condition) {
  if (!condition) std::abort();
}

std::string KeptFuzzHex(const std::uint8_t* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  grum::fuzz::StartQtApp<QGuiApplication>(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static char name[] = "fuzz_keptpicture";
  grum::fuzz::EnsureQtApp<QGuiApplication>(name);
  if (size < 1 || size > 1 << 16) return 0;
  std::string group;
  const int mode = data[0] % 6;
  if (mode == 0) {
    group.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else if (mode == 4) {
    if (size < 5) return 0;
    const int bits[] = {1, 4, 24, 32};
    group = "{\\pict\\wbitmap0\\picw" + std::to_string(data[1] % 64) + "\\pich" + std::to_string(data[2] % 64) +
            "\\wbmbitspixel" + std::to_string(bits[data[3] % 4]) + "\\wbmplanes1\\wbmwidthbytes" +
            std::to_string(data[4] % 200) + " " + KeptFuzzHex(data + 5, size - 5) + "}";
  } else {
    const char* kinds[] = {"", "\\pngblip", "\\jpegblip", "\\dibitmap0", "", "\\emfblip"};
    group = std::string("{\\pict") + kinds[mode] + "\\picwgoal1440\\pichgoal720 " + KeptFuzzHex(data + 1, size - 1) +
            "}";
  }
  const auto kept = grum::doceditor::qt::ReadKeptPicture(group);
  if (!kept) return 0;
  KeptFuzzCheck(qint64(kept->image.width()) * kept->image.height() <= grum::doceditor::qt::kKeptPictureMaxPixels);
  KeptFuzzCheck(kept->widthTwips >= 0.0 && kept->widthTwips <= grum::doceditor::qt::kKeptPictureMaxTwips * 1.000001);
  KeptFuzzCheck(kept->heightTwips >= 0.0 && kept->heightTwips <= grum::doceditor::qt::kKeptPictureMaxTwips * 1.000001);
  return 0;
}

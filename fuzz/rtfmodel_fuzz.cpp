// Arbitrary bytes as the editor's RTF: the model reads what begins with
// "{\rtf" and refuses the rest; what it writes must read back, and writing
// that again must give the same bytes, with every kept group still there.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doceditor/core/rtf_model.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  grum::doceditor::RtfDocument doc;
  if (!doc.Read(text)) return 0;
  const std::string once = doc.Write();
  grum::doceditor::RtfDocument again;
  Check(again.Read(once));
  const std::string twice = again.Write();
  Check(once == twice);
  // Groups the model keeps as bytes are written as they were read.
  for (const auto& b : doc.blocks) {
    if (b.isRow) continue;
    for (const auto& it : b.paragraph.items)
      if (it.IsGroup()) Check(once.find(it.text) != std::string::npos);
  }
  return 0;
}

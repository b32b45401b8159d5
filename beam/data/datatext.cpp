#include "beam/data/datatext.h"

#include <cstdarg>

#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/text/text.h"

namespace grum::beam::data {

std::string Tr(std::string_view section, std::string_view german) {
  return LOC_Translate(kContext, kModule, section, german);
}

std::string TrFormat(std::string_view section, const char* format, ...) {
  const std::string translated = Tr(section, format);
  va_list args;
  va_start(args, format);
  std::string s = grum::VFormat(translated.c_str(), args);
  va_end(args);
  return s;
}

void Show(const std::string& text) { MessageBox(text, "", MB_OK); }

}  // namespace grum::beam::data

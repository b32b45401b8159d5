#include "platform/rtf/rich_text_ctrl.h"

#include <filesystem>
#include <system_error>

#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_text.h"

int CRichTextCtrl::LoadRtfFile(std::string_view path) { return LoadRtfFile(path, nullptr); }

int CRichTextCtrl::LoadRtfFile(std::string_view path, grum::rtf::ParsedDocument* parsed) {
  const std::string file = grum::fs::Absolute(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return -1;
  std::string bytes;
  if (!grum::fs::ReadWholeFile(file, &bytes)) return -1;
  file_.assign(path);
  grum::rtf::ParsedDocument doc = grum::rtf::ReadRtf(bytes);
  text_ = doc.Text();
  rtf_ = std::move(bytes);
  if (parsed != nullptr) *parsed = std::move(doc);
  return 0;
}

void CRichTextCtrl::SetText(std::string_view text) {
  file_.clear();
  text_.assign(text);
  rtf_ = "{\\rtf1\\ansi\\uc1 " + grum::rtf::EscapeText(text) + "}";
}

int CRichTextCtrl::SaveRtfFile(std::string_view path) const {
  std::string err;
  return grum::atomic::WriteFileAtomic(grum::fs::Absolute(path), rtf_, &err) ? 0 : -1;
}

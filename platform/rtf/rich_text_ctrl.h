// CRichTextCtrl: the rich-text view of a dialog that shows a position's
// output file. Without a display it keeps what it was given (the file loaded,
// its text as read by the RTF reader, or a plain text), so callers and tests
// see what a person would see; a toolkit view derives from it and shows the
// same. A view exists without a window until Create (as a dialog's control
// does before the dialog is shown) and after Destroy.
#pragma once

#include <string>
#include <string_view>

namespace grum::rtf {
struct ParsedDocument;
}

class CRichTextCtrl {
 public:
  explicit CRichTextCtrl(bool withWindow = true) : window_(withWindow) {}
  virtual ~CRichTextCtrl() = default;
  CRichTextCtrl(const CRichTextCtrl&) = delete;
  CRichTextCtrl& operator=(const CRichTextCtrl&) = delete;

  void Create() { window_ = true; }
  void Destroy() { window_ = false; }
  bool HasWindow() const { return window_; }

  // Loads an RTF file and shows it from its start; 0 on success, -1 when the
  // file cannot be read (the view keeps what it showed).
  virtual int LoadRtfFile(std::string_view path);
  // Shows a plain text instead of a file.
  virtual void SetText(std::string_view text);
  // Saves what is shown as RTF; 0 on success, -1 on failure.
  virtual int SaveRtfFile(std::string_view path) const;

  // What the view shows: the file loaded last ("" after SetText), its RTF,
  // and its visible text (the plain text after SetText).
  const std::string& LoadedFile() const { return file_; }
  const std::string& Rtf() const { return rtf_; }
  const std::string& Text() const { return text_; }

 protected:
  // LoadRtfFile that also hands the parsed document to a view that shows it,
  // so the file is read and parsed once.
  int LoadRtfFile(std::string_view path, grum::rtf::ParsedDocument* parsed);

 private:
  bool window_;
  std::string file_;
  std::string rtf_;
  std::string text_;
};

// The editor's document as a target of find and replace: its positions as
// QTextDocument counts them. The text is read once per target and kept up
// to date through the target's own replacements, so that replacing every
// occurrence costs one reading of the text, not one per occurrence.
#pragma once

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>
#include <string>

#include "doceditor/core/text_search.h"

namespace grum::doceditor::qt {

class EditTarget : public SearchTarget {
 public:
  explicit EditTarget(QTextEdit* e) : edit_(e) {}
  std::u32string Text() const override {
    if (text_) return *text_;
    const QTextDocument* d = edit_->document();
    std::u32string s;
    const int n = d->characterCount();
    s.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const QChar ch = d->characterAt(i);
      // Paragraph and cell ends are line breaks; a character outside the 16-bit range never matches.
      s += ch.isSurrogate() ? U'\xFFFD' : static_cast<char32_t>(ch.unicode() == 0x2029 ? U'\n' : ch.unicode());
    }
    text_ = std::move(s);
    return *text_;
  }
  void GetSelection(long& s, long& e) const override {
    s = edit_->textCursor().selectionStart();
    e = edit_->textCursor().selectionEnd();
  }
  void SetSelection(long s, long e) override {
    QTextCursor c(edit_->document());
    c.setPosition(static_cast<int>(s));
    c.setPosition(static_cast<int>(e), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
  }
  void ReplaceSelection(std::u32string_view t) override {
    QTextCursor c = edit_->textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    const int before = edit_->document()->characterCount();
    const QString inserted = QString::fromStdU32String(std::u32string(t));
    c.insertText(inserted);
    edit_->setTextCursor(c);
    // The kept text changed alike when the document changed by just that (one position a character).
    const int after = edit_->document()->characterCount();
    if (text_ && inserted.size() == static_cast<qsizetype>(t.size()) &&
        after - before == static_cast<int>(inserted.size()) - (end - start))
      text_->replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), t);
    else
      text_.reset();
  }

 private:
  QTextEdit* edit_;
  mutable std::optional<std::u32string> text_;
};

}  // namespace grum::doceditor::qt

// The pre-text editor page of `grum edit` (setting "bVesk" on) as the shipped
// tests drive it, and the pre-text a position file stores.
#pragma once

#include <QPoint>
#include <string>

#include "tests/shipped/shipped_window.h"

class QTextEdit;

namespace grum::test {

inline constexpr int kPreTextEditorPage = 11623;

// The pre-text saved with a position, without the NUL the store ends it
// with ("" when the position has none).
std::string SavedPreText(const std::string& file);

// Stores `text` as the position's pre-text (zlib-packed when `packed`), as a
// save writes it; fails the test when the file cannot be written.
void StorePreText(const std::string& file, const std::string& text, bool packed = false);

// The editor's text control, its tab chosen, clicked at `at` so that it has
// the focus (nullptr when the page or the control is missing).
QTextEdit* PreTextEditor(ShippedWindow& w, QPoint at = QPoint(40, 20));

// A test of the pre-text editor: the setting "bVesk" on.
class ShippedPreTextTest : public ShippedTest {
 protected:
  void SetUp() override;
  QTextEdit* Editor(ShippedWindow& w) { return PreTextEditor(w); }
};

}  // namespace grum::test

// The special-character palette of the pre-text editor: 145 buttons with the
// Greek letters and mathematical signs of the Symbol font. A click inserts
// the character at the editor's caret, somewhat larger than the text around
// it, and typing goes on in Arial. Modeless; its place and the extra height
// are kept in the settings section "Vesk".
#pragma once

#include <QPushButton>

#include "commonui/qt/dialog_base.h"

class CVeskSubDlg;
class CVeskDlgSymbol;
namespace grum::doceditor::qt {
class VeskTextEdit;
}

// One button of the palette; its caption is one character of the Symbol
// font (shown through its Unicode equivalent).
class CBtnInsertSymbol : public QPushButton {
  Q_OBJECT

 public:
  explicit CBtnInsertSymbol(QWidget* parent = nullptr);
  // Neither is owned; without an editor a click does nothing.
  void Link(grum::doceditor::qt::VeskTextEdit* edit, CVeskDlgSymbol* dlg) {
    edit_ = edit;
    dlg_ = dlg;
  }
  // The Symbol-font code of the caption.
  void SetSymbolCode(char32_t code);
  char32_t SymbolCode() const { return code_; }
  // What a click does.
  void Insert();

 private:
  grum::doceditor::qt::VeskTextEdit* edit_ = nullptr;
  CVeskDlgSymbol* dlg_ = nullptr;
  char32_t code_ = 0;
};

class CVeskDlgSymbol : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  enum { kIdHeight = 1001, kIdSpin = 1003, kIdFirstButton = 11570, kIdLastButton = 11714 };
  static constexpr int kButtonCount = kIdLastButton - kIdFirstButton + 1;

  explicit CVeskDlgSymbol(CVeskSubDlg* owner);
  ~CVeskDlgSymbol() override;

  // The Symbol-font code shown by button `id`.
  static char32_t CodeOfButton(int id);
  CBtnInsertSymbol* SymbolButton(int id) const;

  int symbolH = 2;  // points added to the size of the text around an inserted character

  // Writes the place and the height into the settings (also done when the dialog goes).
  void SaveSettings();

 protected:
  void reject() override;  // Esc and the close box hide the palette
  void accept() override {}  // Enter does nothing

 private:
  CVeskSubDlg* owner_;  // not owned
  bool saved_ = false;
};

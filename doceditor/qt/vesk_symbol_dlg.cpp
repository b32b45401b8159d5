#include "doceditor/qt/vesk_symbol_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "commonui/qt/control_ids.h"
#include "doceditor/qt/rtf_bridge.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/settings/regsettings.h"

using grum::doceditor::qt::VeskTextEdit;

CBtnInsertSymbol::CBtnInsertSymbol(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::NoFocus);  // the caret stays in the editor
  connect(this, &QPushButton::clicked, this, &CBtnInsertSymbol::Insert);
}

void CBtnInsertSymbol::SetSymbolCode(char32_t code) {
  code_ = code;
  setText(grum::doceditor::qt::SymbolCaption(code));
}

void CBtnInsertSymbol::Insert() {
  if (!edit_) return;
  const int old = edit_->GetCharFormat().twips;
  int extra = 2;
  if (dlg_) {
    dlg_->UpdateData(true);
    extra = dlg_->symbolH;
  }
  // The sign in the Symbol face, larger by the palette's setting: one undo step.
  edit_->InsertSymbolSign(grum::doceditor::qt::SymbolToUnicode(code_), old + extra * 20);
  edit_->SetTypingFont("Arial", old);
}

char32_t CVeskDlgSymbol::CodeOfButton(int id) {
  if (id >= 11570 && id <= 11595) return U'a' + static_cast<char32_t>(id - 11570);
  if (id >= 11596 && id <= 11621) return U'A' + static_cast<char32_t>(id - 11596);
  if (id >= 11622 && id <= 11713) return static_cast<char32_t>(id - 11461);
  if (id == 11714) return U'^';
  return 0;
}

CVeskDlgSymbol::CVeskDlgSymbol(CVeskSubDlg* owner) : grum::ui::DialogBase(owner), owner_(owner) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("  Sonderzeichen einfügen"));
  auto* top = new QVBoxLayout(this);
  auto* heightRow = new QHBoxLayout;
  heightRow->addWidget(new QLabel(QStringLiteral("Texthöhe der Sonderzeichen vergrößern um "), this));
  auto* spin = new QSpinBox(this);
  spin->setRange(0, 32);
  RegisterControl(kIdHeight, spin);
  heightRow->addWidget(spin);
  heightRow->addStretch(1);
  top->addLayout(heightRow);

  QFont symbolFont = font();
  symbolFont.setPixelSize(18);
  symbolFont.setWeight(QFont::Normal);
  VeskTextEdit* edit = owner ? owner->Editor() : nullptr;
  auto group = [&](const QString& title, int first, int last) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    grid->setSpacing(1);
    for (int id = first; id <= last; ++id) {
      auto* b = new CBtnInsertSymbol(box);
      b->setFont(symbolFont);
      b->setFixedSize(26, 26);
      b->Link(edit, this);
      b->SetSymbolCode(CodeOfButton(id));
      grum::ui::SetControlId(b, id);
      const int i = id - first;
      grid->addWidget(b, i / 13, i % 13);
    }
    top->addWidget(box);
  };
  group(QStringLiteral("Griechische Buchstaben"), 11570, 11621);
  group(QStringLiteral("Sonderzeichen"), 11622, 11714);
  Ddx().Int(kIdHeight, &symbolH);
  Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgSymbol");

  CRegSettings& reg = GlobalSettings();
  move(reg.GetInt("Vesk", "symbolDlgPosX", 300), reg.GetInt("Vesk", "symbolDlgPosY", 200));
  symbolH = reg.GetInt("Vesk", "symbolH", 2);
  UpdateData(false);
}

CVeskDlgSymbol::~CVeskDlgSymbol() { SaveSettings(); }

CBtnInsertSymbol* CVeskDlgSymbol::SymbolButton(int id) const { return qobject_cast<CBtnInsertSymbol*>(Item(id)); }

void CVeskDlgSymbol::SaveSettings() {
  UpdateData(true);
  CRegSettings& reg = GlobalSettings();
  reg.SetInt("Vesk", "symbolDlgPosX", pos().x());
  reg.SetInt("Vesk", "symbolDlgPosY", pos().y());
  reg.SetInt("Vesk", "symbolH", symbolH);
}

void CVeskDlgSymbol::reject() {
  if (owner_) owner_->SymbolDialogClosed();
  hide();
}

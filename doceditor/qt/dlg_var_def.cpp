#include "doceditor/qt/dlg_var_def.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include "docbase/base/basedata.h"
#include "docbase/vardef/vardef.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/loc/loc.h"
#include "services/settings/regsettings.h"

namespace {

QString Tr(const char* text) {
  return QString::fromStdString(LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgVarDef", text));
}

// The picture formats a position may hold, by their first bytes.
QString FormatName(const std::vector<unsigned char>& b) {
  auto starts = [&](std::initializer_list<unsigned char> sig, std::size_t at = 0) {
    if (b.size() < at + sig.size()) return false;
    std::size_t i = at;
    for (unsigned char c : sig)
      if (b[i++] != c) return false;
    return true;
  };
  if (starts({0x01, 0x00, 0x00, 0x00}) && starts({' ', 'E', 'M', 'F'}, 40)) return QStringLiteral("EMF");
  if (starts({0xD7, 0xCD, 0xC6, 0x9A}) || starts({0x01, 0x00, 0x09, 0x00})) return QStringLiteral("WMF");
  if (starts({'B', 'M'})) return QStringLiteral("BMP");
  if (starts({0x89, 'P', 'N', 'G'})) return QStringLiteral("PNG");
  if (starts({0xFF, 0xD8})) return QStringLiteral("JPEG");
  return Tr("unbekannt");
}

}  // namespace

CDlgVarDef::CDlgVarDef(QWidget* parent) : grum::ui::DialogBase(parent) {
  SetIgnoreEnterAndEscape(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(4);
  view_ = new SuiteGridWidget(&m_grid, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  m_grid.Create(680, 300);
  m_grid.InitGrid();
  layout->addWidget(view_, 1);
  preview_ = new QLabel(this);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::Box);
  preview_->setMinimumHeight(60);
  preview_->setMaximumHeight(160);
  preview_->hide();
  RegisterControl(kPreviewId, preview_);
  layout->addWidget(preview_);
  m_grid.onRowSelected = [this](int row) { ShowPicture(row); };
  m_grid.onRecalculated = [this] {
    int row = -1, col = -1;
    ShowPicture(m_grid.GetFocusCell(row, col) ? row : -1);
  };
  Translate("ZEP Eingabe", "pendix_i_common", "DlgVarDef");
}

CDlgVarDef::~CDlgVarDef() {
  m_grid.onRowSelected = nullptr;
  m_grid.onRecalculated = nullptr;
  if (m_pData != nullptr && m_pData->veskData.editorDlg == m_editor) m_pData->veskData.editorDlg = nullptr;
  // The view paints the grid, which goes with this object.
  delete view_;
  view_ = nullptr;
}

bool CDlgVarDef::VeskOn() { return GlobalSettings().GetInt("", "bVesk", 0) != 0; }

void CDlgVarDef::SetData(CBaseData* data) {
  m_pData = data;
  m_grid.SetData(data);
  if (data == nullptr) return;
  if (m_editor == nullptr) {
    m_editor = new CVeskSubDlg(&data->veskData, this);
    m_editor->setWindowFlags(Qt::Widget);
    RegisterControl(kEditorId, m_editor);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_editor, 1);
    m_editor->hide();
  }
  data->veskData.editorDlg = m_editor;
}

int CDlgVarDef::ExchangeData(bool save) {
  const bool vesk = VeskOn();
  if (vesk) {
    if (m_editor != nullptr) m_editor->ExchangeData(save);
  } else {
    m_grid.ExchangeData(save);
  }
  if (!save) {
    view_->setVisible(!vesk);
    if (m_editor != nullptr) m_editor->setVisible(vesk);
    if (vesk) preview_->hide();
  }
  return UpdateData(save) ? 1 : 0;
}

QSize CDlgVarDef::sizeHint() const {
  QSize hint = DialogBase::sizeHint();
  if (view_ == nullptr || !view_->isVisibleTo(this)) return hint;
  int columns = 0;
  for (int c = 0; c < m_grid.GetColumnCount(); ++c)
    if (m_grid.IsColumnVisible(c)) columns += m_grid.GetColumnMinWidth(c);
  if (columns <= 0) return hint;
  const QMargins m = layout()->contentsMargins();
  const int need = columns + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
  hint.setWidth(std::max(hint.width(), need));
  return hint;
}

QString CDlgVarDef::PlaceholderText(const std::vector<unsigned char>& bytes) {
  return Tr("Abbildung (%1, %2 Bytes): keine Vorschau möglich").arg(FormatName(bytes)).arg(bytes.size());
}

void CDlgVarDef::ShowPicture(int row) {
  const CVarDef::CVarDefEntry* e =
      m_pData != nullptr && row >= 1 && row <= m_pData->varDef.GetSize() ? m_pData->varDef.GetEntry(row - 1) : nullptr;
  const std::vector<unsigned char>* bytes = nullptr;
  if (const auto* p = dynamic_cast<const CVarDef::CVarDefPicture*>(e)) bytes = &p->m_Buffer;
  if (const auto* s = dynamic_cast<const CVarDef::CVarDefZizuri*>(e)) bytes = &s->m_Buffer;
  if (bytes == nullptr || bytes->empty() || VeskOn()) {
    preview_->clear();
    preview_->hide();
    return;
  }
  QImage image;
  if (image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) {
    const QPixmap pixmap = QPixmap::fromImage(image);
    preview_->setPixmap(pixmap.height() > 150 ? pixmap.scaledToHeight(150, Qt::SmoothTransformation) : pixmap);
  } else {
    preview_->setText(PlaceholderText(*bytes));
  }
  preview_->show();
}

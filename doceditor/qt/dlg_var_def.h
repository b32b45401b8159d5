// The pre-text page of a position (the first tab of the main dialog): the
// variable sheet as a table, or, with the setting "bVesk" on, the editor
// page of the position's pre-text document. Only the view on show is
// exchanged. Below the table a preview shows the picture of the row with the
// focus; a picture Qt cannot show keeps its bytes and is shown as a framed
// placeholder.
#pragma once

#include <vector>

#include "commonui/qt/dialog_base.h"
#include "doceditor/core/var_def_grid.h"

class CBaseData;
class CVeskSubDlg;
class QLabel;
class SuiteGridWidget;

class CDlgVarDef : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 509;
  static constexpr int kGridId = 11050;
  static constexpr int kEditorId = 11623;
  static constexpr int kPreviewId = 11051;

  explicit CDlgVarDef(QWidget* parent = nullptr);
  ~CDlgVarDef() override;

  // Links the page, its table and the editor page with the position; once.
  void SetData(CBaseData* data);
  // true: the view on show into the position; false: the position into it.
  int ExchangeData(bool save);
  // The setting that shows the editor instead of the table.
  static bool VeskOn();

  CVarDefGrid& Grid() { return m_grid; }
  SuiteGridWidget* GridView() const { return view_; }
  CVeskSubDlg* Editor() const { return m_editor; }
  QLabel* Preview() const { return preview_; }

  // Wide enough for every column of the table at its least width, so that the
  // window opens with the sheet's last column in sight.
  QSize sizeHint() const override;

  // The text the preview shows for bytes Qt cannot read as a picture.
  static QString PlaceholderText(const std::vector<unsigned char>& bytes);

 private:
  void ShowPicture(int row);

  CVarDefGrid m_grid;  // before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  CVeskSubDlg* m_editor = nullptr;
  QLabel* preview_ = nullptr;
  CBaseData* m_pData = nullptr;  // not owned
};

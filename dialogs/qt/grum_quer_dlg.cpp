#include "dialogs/qt/grum_quer_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLayout>
#include <QPushButton>

#include "commonui/qt/kurvex_view.h"
#include "dialogs/core/sys_rules.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/msg/msg.h"

// A click on a dimension line selects its part in the grid beside the drawing.
class CGrumQuerDlg::Picks : public CKurvex2DEvents {
 public:
  explicit Picks(std::function<void(int)> select) : select_(std::move(select)) {}
  void OnSelect(int id, double, double, int, int) override { select_(id); }

 private:
  std::function<void(int)> select_;
};

CGrumQuerDlg::CGrumQuerDlg(const CGrumData::CQuer& section, int field, QWidget* parent, int norm)
    : grum::ui::DialogBase(parent), section_(section) {
  setWindowTitle(QStringLiteral("TK-GRUM Querschnittsdefinition"));
  (void)field;
  auto* layout = new QGridLayout(this);

  startView_ = new grum::ui::KurvexView2D(&startDrawing_, this);
  startView_->setMinimumSize(240, 260);
  RegisterControl(kStartDrawingId, startView_);
  endView_ = new grum::ui::KurvexView2D(&endDrawing_, this);
  endView_->setMinimumSize(240, 260);
  RegisterControl(kEndDrawingId, endView_);

  gridView_ = new SuiteGridWidget(&grid_, this);
  gridView_->SetAdjustOnResize(true);
  RegisterControl(kGridId, gridView_);
  grid_.Create(360, 280);
  grid_.InitGrid();
  endGridView_ = new SuiteGridWidget(&endGrid_, this);
  endGridView_->SetAdjustOnResize(true);
  RegisterControl(kEndGridId, endGridView_);
  endGrid_.Create(280, 120);
  endGrid_.InitGrid();

  // The end section's drawing under its four values: four columns side by
  // side would not fit a screen 1024 pixels wide.
  layout->addWidget(startView_, 0, 0, 3, 1);
  layout->addWidget(gridView_->CreateTitleStrip(this), 0, 1);
  layout->addWidget(gridView_, 1, 1, 2, 1);
  endStrip_ = endGridView_->CreateTitleStrip(this);
  layout->addWidget(endStrip_, 0, 2);
  layout->addWidget(endGridView_, 1, 2);
  layout->addWidget(endView_, 2, 2);
  gridView_->setMinimumSize(360, grid_.GetTotalRowHeight() + 4);
  endGridView_->setMinimumWidth(280);
  endGridView_->setMinimumHeight(endGrid_.GetTotalRowHeight() + 4);
  endGridView_->setMaximumHeight(endGrid_.GetTotalRowHeight() + 4);
  layout->setRowStretch(2, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons, 3, 0, 1, 3);

  grid_.Attach(&section_, &startDrawing_, [this] { ExchangeData(false); });
  grid_.SetNorm(norm);
  endGrid_.Attach(&section_, &endDrawing_);
  grid_.SetOtherDrawing([this] {
    if (section_.art != 1) return;
    endGrid_.DrawSection(-1);
    endView_->Invalidate();
  });
  startPicks_ = std::make_unique<Picks>([this](int part) { grid_.SelectPart(part); });
  endPicks_ = std::make_unique<Picks>([this](int part) { endGrid_.SelectPart(part); });
  startDrawing_.SetEventSink(startPicks_.get());
  endDrawing_.SetEventSink(endPicks_.get());
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumQuerDlg");
  ExchangeData(false);
}

CGrumQuerDlg::~CGrumQuerDlg() {
  startDrawing_.SetEventSink(nullptr);
  endDrawing_.SetEventSink(nullptr);
  // The views paint the grids and drawings, which go with this object.
  const QObjectList kids = children();
  for (QObject* child : kids)
    if (qobject_cast<QAbstractScrollArea*>(child) || qobject_cast<grum::ui::KurvexViewBase*>(child)) delete child;
}

void CGrumQuerDlg::ExchangeData(bool save) {
  grid_.ExchangeData(save);
  const bool haunch = section_.art == 1;
  const bool endShown = !endView_->isHidden();
  if (haunch && !endShown && isVisible()) plainSize_ = size();
  endGridView_->setVisible(haunch);
  endStrip_->setVisible(haunch);
  endView_->setVisible(haunch);
  if (!haunch && endShown && isVisible()) {
    // Back to the size without the end section: a dialog left wide stretches
    // the grid, and its value cells are no longer where they were.
    layout()->activate();
    if (plainSize_.isValid()) resize(plainSize_);
    else adjustSize();
  }
  if (haunch) endGrid_.ExchangeData(save);
  startView_->Invalidate();
  endView_->Invalidate();
  UpdateData(save);
}

void CGrumQuerDlg::accept() {
  grid_.EndEditing();
  endGrid_.EndEditing();
  ExchangeData(true);
  const std::string problem = grum::dialogs::SectionProblem(section_);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    return;
  }
  QDialog::accept();
}

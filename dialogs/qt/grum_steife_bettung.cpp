#include "dialogs/qt/grum_steife_bettung.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "commonui/core/menu_chooser_slot.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/msg/msg.h"

CGrumSteifeBettung::CGrumSteifeBettung(double length, double width, const grum::dialogs::SoilLayers& layers,
                                       QWidget* parent)
    : DialogBase(parent), layers_(layers), length_(length), width_(width) {
  setWindowTitle(QStringLiteral("Berechnung der Bettungsziffer aus der Steifeziffer"));
  auto* layout = new QVBoxLayout(this);
  auto* rect = new QGroupBox(QStringLiteral("Ersatzrechteck"), this);
  auto* form = new QFormLayout(rect);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2lf", length);
  lengthEdit_ = new QLineEdit(QString::fromUtf8(buf), rect);
  std::snprintf(buf, sizeof buf, "%.2lf", width);
  widthEdit_ = new QLineEdit(QString::fromUtf8(buf), rect);
  RegisterControl(kLengthId, lengthEdit_);
  RegisterControl(kWidthId, widthEdit_);
  form->addRow(QString::fromUtf8("Länge l [m]"), lengthEdit_);
  form->addRow(QStringLiteral("Breite b [m]"), widthEdit_);
  layout->addWidget(rect);

  grid_.SetLayers(&layers_);
  view_ = new SuiteGridWidget(&grid_, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.Create(480, 260);
  grid_.InitGrid();
  layout->addWidget(view_->CreateTitleStrip(this));
  layout->addWidget(view_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumSteifeBettung");
  grid_.FillFromData(false);
  resize(560, 420);
}

CGrumSteifeBettung::~CGrumSteifeBettung() {
  const QObjectList kids = children();
  for (QObject* child : kids)
    if (qobject_cast<QAbstractScrollArea*>(child)) delete child;
}

void CGrumSteifeBettung::accept() {
  grid_.EndEditing();
  std::string error;
  const auto r = grum::dialogs::ReadRectangle(lengthEdit_->text().toStdString(), widthEdit_->text().toStdString(),
                                              &error);
  if (!r) {
    MessageBox(error, "", MB_OK | MB_ICONWARNING);
    return;
  }
  length_ = r->l;
  width_ = r->b;
  layers_.NameOnOk();
  QDialog::accept();
}

double ShowSoilPopup(QWidget* parent) {
  grum::ui::MenuTree menu;
  for (int i = 0; i < grum::dialogs::kSoilCount; ++i)
    menu.AddItem(std::vector<std::string>{grum::dialogs::SoilAt(i).popup}, i + 1);
  // At the mouse; without a mouse over the program, at the parent's middle.
  QPoint at = QCursor::pos();
  if (parent != nullptr && !parent->rect().contains(parent->mapFromGlobal(at)))
    at = parent->mapToGlobal(parent->rect().center());
  return grum::dialogs::PopupMiddleMN(grum::ui::CurrentMenuChooser().Choose(menu, at.x(), at.y()));
}

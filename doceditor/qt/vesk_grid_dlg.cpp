#include "doceditor/qt/vesk_grid_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "commonui/core/file_dialogs.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/core/menu_tree.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/files/files.h"
#include "services/settings/regsettings.h"

namespace grum::doceditor::qt {

namespace {

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "GridDlg", text); }
QString QTr(const std::string& text) { return QString::fromStdString(Tr(text)); }

constexpr double kMargin = 10.0;
constexpr double kRowHeightCm = 0.5;
constexpr double kBorderGrip = 4.0;  // pixels either side of a border that pick it

const QColor kRaster(192, 192, 192);
const QColor kHighlight(192, 64, 64);

}  // namespace

// ---- sketch ----------------------------------------------------------------------------------

TableSketch::TableSketch(const std::vector<CRtfTableRow>* rows, QWidget* parent) : QWidget(parent), rows_(rows) {
  setMinimumSize(360, 140);
  setMouseTracking(false);
}

void TableSketch::SetPicked(int id) {
  picked_ = id;
  update();
}

double TableSketch::Scale() const {
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  const double totalCm = first && !first->aCellRight.empty() ? TwipsToCm(first->aCellRight.back()) : 1.0;
  const int live = std::max(1, LiveRowCount(*rows_));
  const double byWidth = (width() - 2 * kMargin) / std::max(totalCm, 0.5);
  const double byHeight = (height() - 2 * kMargin) / (live * kRowHeightCm);
  return std::max(1.0, std::min(byWidth, byHeight));
}

double TableSketch::EdgeX(int twips) const { return kMargin + TwipsToCm(twips) * Scale(); }

int TableSketch::IdAt(QPointF p) const {
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  if (!first) return 0;
  const int n = first->nCells;
  const double top = kMargin, bottom = kMargin + std::max(1, LiveRowCount(*rows_)) * kRowHeightCm * Scale();
  if (p.y() < top - kBorderGrip || p.y() > bottom + kBorderGrip) return 0;
  for (int j = 1; j < n && j <= static_cast<int>(first->aCellRight.size()); ++j)
    if (std::fabs(p.x() - EdgeX(first->aCellRight[static_cast<std::size_t>(j - 1)])) <= kBorderGrip) return n + j;
  double left = EdgeX(0);
  for (int k = 1; k <= n && k <= static_cast<int>(first->aCellRight.size()); ++k) {
    const double right = EdgeX(first->aCellRight[static_cast<std::size_t>(k - 1)]);
    if (p.x() >= left && p.x() < right) return k;
    left = right;
  }
  return 0;
}

void TableSketch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  if (!first || first->aCellRight.empty()) return;
  const int n = first->nCells;
  const int live = std::max(1, LiveRowCount(*rows_));
  const double s = Scale();
  const double top = kMargin, bottom = top + live * kRowHeightCm * s;
  const double left = EdgeX(0), right = EdgeX(first->aCellRight.back());
  // Raster between the rows.
  p.setPen(QPen(picked_ == 2 * n + 4 ? kHighlight : kRaster, 1));
  for (int r = 1; r < live; ++r) p.drawLine(QPointF(left, top + r * kRowHeightCm * s), QPointF(right, top + r * kRowHeightCm * s));
  // The picked column.
  if (picked_ >= 1 && picked_ <= n) {
    const double a = picked_ == 1 ? left : EdgeX(first->aCellRight[static_cast<std::size_t>(picked_ - 2)]);
    const double b = EdgeX(first->aCellRight[static_cast<std::size_t>(picked_ - 1)]);
    p.fillRect(QRectF(a, top, b - a, bottom - top), QColor(kHighlight.red(), kHighlight.green(), kHighlight.blue(), 60));
  }
  // Borders, then the frame.
  for (int j = 1; j < n && j <= static_cast<int>(first->aCellRight.size()); ++j) {
    const double x = EdgeX(first->aCellRight[static_cast<std::size_t>(j - 1)]);
    p.setPen(QPen(picked_ == n + j ? kHighlight : Qt::black, picked_ == n + j ? 3 : 1));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(left, top, right - left, bottom - top));
  // One pick mark and the width per column.
  double a = left;
  for (int k = 1; k <= n && k <= static_cast<int>(first->aCellRight.size()); ++k) {
    const double b = EdgeX(first->aCellRight[static_cast<std::size_t>(k - 1)]);
    const int w = first->aCellRight[static_cast<std::size_t>(k - 1)] - (k == 1 ? 0 : first->aCellRight[static_cast<std::size_t>(k - 2)]);
    p.drawText(QRectF(a, bottom + 2, b - a, 16), Qt::AlignCenter, QString::number(TwipsToCm(w), 'f', 2));
    p.drawEllipse(QPointF((a + b) / 2, top + kRowHeightCm * s / 2), 2, 2);
    a = b;
  }
}

void TableSketch::mousePressEvent(QMouseEvent* e) {
  const int id = IdAt(e->position());
  if (e->button() == Qt::RightButton) {
    if (id > 0) emit ElementPicked(id);
    emit ColumnMenu(id, e->globalPosition().toPoint());
    return;
  }
  emit ElementPicked(id);
  dragging_ = e->button() == Qt::LeftButton;
  lastX_ = e->position().x();
}

void TableSketch::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const double dx = e->position().x() - lastX_;
  if (std::fabs(dx) < 1.0) return;
  lastX_ = e->position().x();
  emit BorderDragged(dx / Scale());
}

void TableSketch::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// ---- dialog ----------------------------------------------------------------------------------

VeskGridDlg::VeskGridDlg(std::vector<CRtfTableRow>& rows, int nCol, int nRow, QWidget* parent)
    : DialogBase(parent), rows_(rows), nCol_(nCol), nRow_(nRow) {
  setWindowTitle(QTr("Tabelle"));
  auto* top = new QVBoxLayout(this);
  sketch_ = new TableSketch(&rows_, this);
  RegisterControl(kIdSketch, sketch_);
  top->addWidget(sketch_, 1);

  auto* grid = new QGridLayout;
  top->addLayout(grid);
  grid->addWidget(RegisterControl(kIdWidthCaption, new QLabel(this)), 0, 0);
  grid->addWidget(RegisterControl(kIdNewWidth, new QLineEdit(this)), 0, 1);
  grid->addWidget(new QLabel("cm", this), 0, 2);
  auto* rule = new QComboBox(this);
  rule->addItems({QTr("Alle gleichmäßig"), QTr("Erste Spalte ändern"), QTr("Letzte Spalte ändern")});
  grid->addWidget(RegisterControl(kIdWidthRule, rule), 0, 3);
  grid->addWidget(RegisterControl(kIdApplyWidth, new QPushButton(QTr("Gesamtbreite jetzt ändern"), this)), 0, 4);
  grid->addWidget(new QLabel(QTr("Spalten:"), this), 1, 0);
  grid->addWidget(RegisterControl(kIdCols, new QLineEdit(this)), 1, 1);
  grid->addWidget(new QLabel(QTr("Zeilen:"), this), 1, 2);
  grid->addWidget(RegisterControl(kIdRows, new QLineEdit(this)), 1, 3);
  grid->addWidget(RegisterControl(kIdApplyCounts, new QPushButton(QTr("Jetzt ändern"), this)), 1, 4);

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  buttons->addWidget(RegisterControl(kIdSaveTemplate, new QPushButton(QTr("Als Vorlage speichern"), this)));
  buttons->addWidget(RegisterControl(kIdLoadTemplate, new QPushButton(QTr("Tabellenvorlage laden"), this)));
  buttons->addWidget(RegisterControl(kIdHelp, new QPushButton(QTr("Hilfe"), this)));
  buttons->addStretch(1);
  auto* ok = new QPushButton(QTr("Einfügen"), this);
  auto* cancel = new QPushButton(QTr("Abbrechen"), this);
  RegisterControl(1, ok);
  RegisterControl(2, cancel);
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  Ddx().Text(kIdWidthCaption, &widthCaption_);
  Ddx().Double(kIdNewWidth, &newWidthCm_);
  Ddx().Combo(kIdWidthRule, &rule_);
  Ddx().Int(kIdCols, &nCol_);
  Ddx().Int(kIdRows, &nRow_);

  OnCommand(kIdApplyCounts, [this] { ApplyCounts(); });
  OnCommand(kIdApplyWidth, [this] { ApplyWidth(); });
  OnCommand(kIdSaveTemplate, [this] { SaveTemplate(); });
  OnCommand(kIdLoadTemplate, [this] { LoadTemplate(); });
  OnCommand(kIdHelp, [] { OpenHostFolderFile("tk-vesk.chm"); });
  connect(sketch_, &TableSketch::ElementPicked, this, [this](int id) { Pick(id); });
  connect(sketch_, &TableSketch::BorderDragged, this, [this](double dx) { DragBorder(dx); });
  connect(sketch_, &TableSketch::ColumnMenu, this, [this](int id, QPoint at) {
    const CRtfTableRow* first = FirstLiveRow(rows_);
    if (!first || id < 1 || id > first->nCells) return;
    grum::ui::MenuTree menu;
    menu.AddItem(std::vector<std::string>{Tr("Spalte löschen")}, 1000 + id);
    menu.AddItem(std::vector<std::string>{Tr("Spalte einfügen LINKS")}, 2000 + id);
    menu.AddItem(std::vector<std::string>{Tr("Spalte einfügen RECHTS")}, 3000 + id);
    const int chosen = grum::ui::CurrentMenuChooser().Choose(menu, at.x(), at.y());
    if (chosen > 0) ColumnCommand(chosen);
  });
  Redraw();
}

void VeskGridDlg::Redraw() {
  const CRtfTableRow* first = FirstLiveRow(rows_);
  if (first) {
    char buf[128];
    const std::string fmt = Tr("Aktuell: %.1lf cm ändern auf:");
    std::snprintf(buf, sizeof buf, fmt.c_str(), first->aCellRight.empty() ? 0.0 : TwipsToCm(first->aCellRight.back()));
    widthCaption_ = buf;
    nRow_ = LiveRowCount(rows_);
    nCol_ = first->nCells;
  }
  UpdateData(false);
  sketch_->update();
}

void VeskGridDlg::ApplyCounts() {
  if (!UpdateData(true)) return;
  SetTableCounts(rows_, nRow_, nCol_);
  Redraw();
}

void VeskGridDlg::ApplyWidth() {
  if (!UpdateData(true) || rows_.empty()) return;
  std::string message;
  if (!SetTotalWidth(rows_, newWidthCm_, static_cast<WidthRule>(std::clamp(rule_, 0, 2)), message))
    ::MessageBox(Tr(message), "", MB_OK | MB_ICONINFORMATION);
  Redraw();
}

void VeskGridDlg::Pick(int id) {
  sketch_->SetPicked(id);
}

void VeskGridDlg::ColumnCommand(int c) {
  const int k = sketch_->Picked();
  if (c >= 1001 && c < 2000) {
    std::string message;
    if (!DeleteColumn(rows_, c - 1000, message) && !message.empty()) ::MessageBox(Tr(message), "", MB_OK | MB_ICONINFORMATION);
  } else if (c >= 2001 && c <= 2999) {
    SplitColumn(rows_, c - 2000, true);
  } else if (c >= 3001) {
    SplitColumn(rows_, c - 3000, false);
  }
  (void)k;
  sketch_->SetPicked(0);
  Redraw();
}

void VeskGridDlg::DragBorder(double dxCm) {
  const CRtfTableRow* first = FirstLiveRow(rows_);
  if (!first) return;
  const int n = first->nCells, id = sketch_->Picked();
  if (id <= n || id >= 2 * n) return;  // only borders move
  if (MoveBorder(rows_, id - n, dxCm)) Redraw();
}

std::string VeskGridDlg::TemplateFolder() {
  return (std::filesystem::path(grum::GetCommonDataFolder()) / "Vorlagen" / "Tabellenvorlagen").string();
}

void VeskGridDlg::SaveTemplate() {
  if (!UpdateData(true)) return;
  grum::ui::FileDialogRequest req;
  req.save = true;
  req.caption = Tr("Als Vorlage speichern");
  req.folder = TemplateFolder();
  req.filter = Tr("TK-Vesk Tabellenvorlagen (*.ttp)");
  req.suffix = "ttp";
  const std::optional<std::string> path = grum::ui::CurrentFileDialogs().Ask(req);
  if (!path) return;
  std::error_code ec;
  if (std::filesystem::exists(*path, ec) &&
      ::MessageBox(Tr("Die angegebene Datei existiert bereits. Überschreiben?"), "", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (!SaveTableTemplate(*path, TemplateFromRows(rows_, nCol_, nRow_)))
    ::MessageBox(Tr("Die Tabellenvorlage konnte nicht gespeichert werden: ") + *path, "", MB_OK | MB_ICONWARNING);
}

void VeskGridDlg::LoadTemplate() {
  grum::ui::FileDialogRequest req;
  req.caption = Tr("Tabellenvorlage laden");
  req.folder = TemplateFolder();
  req.filter = Tr("TK-Vesk Tabellenvorlagen (*.ttp)");
  req.suffix = "ttp";
  const std::optional<std::string> path = grum::ui::CurrentFileDialogs().Ask(req);
  if (!path) return;
  CVeskTableProp prop;
  if (!LoadTableTemplate(*path, prop)) {
    ::MessageBox(Tr("Die Datei ist keine Tabellenvorlage: ") + *path, "", MB_OK | MB_ICONWARNING);
    return;
  }
  ApplyTemplate(rows_, prop);
  Redraw();
  // The template's row count is shown; "Jetzt ändern" adds or removes the rows.
  nCol_ = prop.nCol;
  nRow_ = prop.nRow;
  UpdateData(false);
}

bool RunTableDialog(std::vector<CRtfTableRow>& rows, int& nCol, int& nRow, QWidget* parent) {
  VeskGridDlg dlg(rows, nCol, nRow, parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  nCol = dlg.Cols();
  nRow = dlg.Rows();
  return true;
}

}  // namespace grum::doceditor::qt

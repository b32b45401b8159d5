#include "doceditor/qt/vesk_grid_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "commonui/core/file_dialogs.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/core/menu_tree.h"
#include "doceditor/core/doc_ops.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_text.h"
#include "services/files/files.h"
#include "services/settings/regsettings.h"

namespace grum::doceditor::qt {

namespace {

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "GridDlg", text); }
QString QTr(const std::string& text) { return QString::fromStdString(Tr(text)); }

constexpr double kMargin = 10.0;
constexpr double kRowHeightCm = 0.5;
constexpr double kBorderGrip = 4.0;  // pixels either side of a border that pick it
constexpr double kLabelGap = 2.0;    // pixels between labels, and around them
constexpr double kLeaderBand = 5.0;  // pixels above a line of labels in which their leaders turn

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

double TableSketch::LabelLineHeight() const { return fontMetrics().height() + kLabelGap + kLeaderBand; }

double TableSketch::ScaleFor(int lines) const {
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  const double totalCm = first && !first->aCellRight.empty() ? TwipsToCm(first->aCellRight.back()) : 1.0;
  const int live = std::max(1, LiveRowCount(*rows_));
  const double byWidth = (width() - 2 * kMargin) / std::max(totalCm, 0.5);
  const double byHeight = (height() - 2 * kMargin - lines * LabelLineHeight()) / (live * kRowHeightCm);
  return std::max(1.0, std::min(byWidth, byHeight));
}

double TableSketch::Scale() const {
  // The labels' lines are part of the height: a narrower drawing may need more
  // of them, so the room is widened until it holds them.
  int lines = 1;
  double s = ScaleFor(lines);
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  const int most = first ? first->nCells + 1 : 1;
  while (lines < most) {
    int need = 0;
    LayOutLabels(s, &need);
    if (need <= lines) break;
    lines = need;
    s = ScaleFor(lines);
  }
  return s;
}

double TableSketch::EdgeX(int twips) const { return kMargin + TwipsToCm(twips) * Scale(); }

std::vector<TableSketch::Label> TableSketch::LayOutLabels(double s, int* lines) const {
  std::vector<Label> out;
  *lines = 0;
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  if (!first || first->aCellRight.empty()) return out;
  const QFontMetricsF fm(font());
  const double textHeight = fm.height();
  const double bottom = kMargin + std::max(1, LiveRowCount(*rows_)) * kRowHeightCm * s;
  // Line 0 right under the rows; the lines of the narrow columns' labels
  // below it, each after a band in which the leaders turn towards them.
  auto lineTop = [&](int k) { return bottom + kLabelGap + k * LabelLineHeight(); };
  auto xOf = [&](int twips) { return kMargin + TwipsToCm(twips) * s; };
  const int n = std::min(first->nCells, static_cast<int>(first->aCellRight.size()));
  struct Narrow {
    std::size_t label;
    double centre;
  };
  std::vector<Narrow> narrow;
  int left = 0;
  for (int k = 0; k < n; ++k) {
    const int right = first->aCellRight[static_cast<std::size_t>(k)];
    Label l;
    l.text = QString::fromStdString(grum::rtf::FormatFixed(TwipsToCm(right - left), 2));
    const double a = xOf(left), b = xOf(right), centre = (a + b) / 2;
    const double w = fm.horizontalAdvance(l.text);
    left = right;
    l.box = QRectF(centre - w / 2, lineTop(0), w, textHeight);
    if (w + 2 * kLabelGap > b - a) narrow.push_back({out.size(), centre});
    out.push_back(l);
  }
  *lines = 1;
  if (narrow.empty()) return out;
  // The narrow ones in column order, each as near under its column as the
  // one before it allows; a label that would leave the sketch starts a line.
  const double maxRight = width() - 1.0;
  std::vector<std::vector<std::size_t>> rowsOf(1);
  double lastRight = -1e9;
  for (const Narrow& c : narrow) {
    QRectF& box = out[c.label].box;
    double x = std::max({box.left(), lastRight + 2 * kLabelGap, 1.0});
    if (x + box.width() > maxRight && !rowsOf.back().empty()) {
      rowsOf.emplace_back();
      x = std::max(box.left(), 1.0);
    }
    box.moveLeft(x);
    lastRight = box.right();
    rowsOf.back().push_back(c.label);
  }
  for (std::size_t r = 0; r < rowsOf.size(); ++r) {
    // Pushed back from the right edge as far as the line's room allows.
    double limit = maxRight;
    for (auto it = rowsOf[r].rbegin(); it != rowsOf[r].rend(); ++it) {
      QRectF& box = out[*it].box;
      if (box.right() > limit) box.moveRight(std::max(limit, box.width() + 1.0));
      limit = box.left() - 2 * kLabelGap;
    }
    for (std::size_t i : rowsOf[r]) out[i].box.moveTop(lineTop(static_cast<int>(r) + 1) + kLeaderBand);
  }
  for (const Narrow& c : narrow) {
    Label& l = out[c.label];
    const double turn = l.box.top() - kLeaderBand + 1;
    l.leader = QPolygonF({QPointF(c.centre, bottom), QPointF(c.centre, turn),
                          QPointF(std::clamp(c.centre, l.box.left(), l.box.right()), l.box.top())});
  }
  *lines = static_cast<int>(rowsOf.size()) + 1;
  return out;
}

std::vector<TableSketch::Label> TableSketch::Labels() const {
  int lines = 0;
  return LayOutLabels(Scale(), &lines);
}

int TableSketch::IdAt(QPointF p) const {
  const CRtfTableRow* first = FirstLiveRow(*rows_);
  if (!first) return 0;
  const int n = first->nCells;
  // The scale once: each finding of it lays the labels out.
  const double s = Scale();
  const auto edgeX = [s](int twips) { return kMargin + TwipsToCm(twips) * s; };
  const double top = kMargin, bottom = kMargin + std::max(1, LiveRowCount(*rows_)) * kRowHeightCm * s;
  if (p.y() < top - kBorderGrip || p.y() > bottom + kBorderGrip) return 0;
  for (int j = 1; j < n && j <= static_cast<int>(first->aCellRight.size()); ++j)
    if (std::fabs(p.x() - edgeX(first->aCellRight[static_cast<std::size_t>(j - 1)])) <= kBorderGrip) return n + j;
  double left = edgeX(0);
  for (int k = 1; k <= n && k <= static_cast<int>(first->aCellRight.size()); ++k) {
    const double right = edgeX(first->aCellRight[static_cast<std::size_t>(k - 1)]);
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
  const auto edgeX = [s](int twips) { return kMargin + TwipsToCm(twips) * s; };
  const double top = kMargin, bottom = top + live * kRowHeightCm * s;
  const double left = edgeX(0), right = edgeX(first->aCellRight.back());
  // Raster between the rows.
  p.setPen(QPen(picked_ == 2 * n + 4 ? kHighlight : kRaster, 1));
  for (int r = 1; r < live; ++r) p.drawLine(QPointF(left, top + r * kRowHeightCm * s), QPointF(right, top + r * kRowHeightCm * s));
  // The picked column.
  if (picked_ >= 1 && picked_ <= n) {
    const double a = picked_ == 1 ? left : edgeX(first->aCellRight[static_cast<std::size_t>(picked_ - 2)]);
    const double b = edgeX(first->aCellRight[static_cast<std::size_t>(picked_ - 1)]);
    p.fillRect(QRectF(a, top, b - a, bottom - top), QColor(kHighlight.red(), kHighlight.green(), kHighlight.blue(), 60));
  }
  // Borders, then the frame.
  for (int j = 1; j < n && j <= static_cast<int>(first->aCellRight.size()); ++j) {
    const double x = edgeX(first->aCellRight[static_cast<std::size_t>(j - 1)]);
    p.setPen(QPen(picked_ == n + j ? kHighlight : Qt::black, picked_ == n + j ? 3 : 1));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(left, top, right - left, bottom - top));
  // One pick mark per column.
  double a = left;
  for (int k = 1; k <= n && k <= static_cast<int>(first->aCellRight.size()); ++k) {
    const double b = edgeX(first->aCellRight[static_cast<std::size_t>(k - 1)]);
    p.drawEllipse(QPointF((a + b) / 2, top + kRowHeightCm * s / 2), 2, 2);
    a = b;
  }
  // The widths, each whole; a leader for those below a narrow column.
  int lines = 0;
  for (const Label& l : LayOutLabels(s, &lines)) {
    if (!l.leader.isEmpty()) {
      p.setPen(QPen(kRaster.darker(130), 1));
      p.drawPolyline(l.leader);
      p.setPen(QPen(Qt::black, 1));
    }
    p.drawText(l.box, Qt::AlignCenter | Qt::TextDontClip, l.text);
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
  connect(ok, &QPushButton::clicked, this, [this] {
    if (UpdateData(true) && RowsWithinBound()) accept();
  });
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

bool VeskGridDlg::RowsWithinBound() {
  if (nRow_ <= kMaxTableRows) return true;
  ::MessageBox(Tr("Eine Tabelle hat höchstens ") + std::to_string(kMaxTableRows) + Tr(" Zeilen."), "",
               MB_OK | MB_ICONINFORMATION);
  nRow_ = kMaxTableRows;
  UpdateData(false);
  return false;
}

bool VeskGridDlg::ColumnsWithinBound(int nCol) {
  if (nCol <= kMaxTableColumns) return true;
  ::MessageBox(Tr("Eine Tabelle hat höchstens ") + std::to_string(kMaxTableColumns) + Tr(" Spalten."), "",
               MB_OK | MB_ICONINFORMATION);
  return false;
}

void VeskGridDlg::ApplyCounts() {
  if (!UpdateData(true) || !RowsWithinBound()) return;
  if (!ColumnsWithinBound(nCol_)) {
    nCol_ = kMaxTableColumns;
    UpdateData(false);
    return;
  }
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
  const CRtfTableRow* first = FirstLiveRow(rows_);
  if (c >= 1001 && c < 2000) {
    std::string message;
    if (!DeleteColumn(rows_, c - 1000, message) && !message.empty()) ::MessageBox(Tr(message), "", MB_OK | MB_ICONINFORMATION);
  } else if (c >= 2001 && c <= 2999) {
    if (ColumnsWithinBound(first ? first->nCells + 1 : 1)) SplitColumn(rows_, c - 2000, true);
  } else if (c >= 3001) {
    if (ColumnsWithinBound(first ? first->nCells + 1 : 1)) SplitColumn(rows_, c - 3000, false);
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
  // A user's templates first, once there are any; the program's beside them.
  const std::string user = grum::doceditor::UserTemplateFolder(3);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(user, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".ttp") return user;
  return grum::doceditor::TableTemplateFolder();
}

void VeskGridDlg::SaveTemplate() {
  if (!UpdateData(true)) return;
  grum::ui::FileDialogRequest req;
  req.save = true;
  req.caption = Tr("Als Vorlage speichern");
  // The program's folder is not the user's to write: a template saved goes
  // to the user's own.
  req.folder = grum::doceditor::UserTemplateFolder(3);
  std::error_code made;
  std::filesystem::create_directories(req.folder, made);
  req.places = {grum::doceditor::UserTemplateFolder(3), grum::doceditor::TableTemplateFolder()};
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
  req.places = {grum::doceditor::UserTemplateFolder(3), grum::doceditor::TableTemplateFolder()};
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

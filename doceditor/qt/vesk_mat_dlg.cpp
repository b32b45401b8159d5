#include "doceditor/qt/vesk_mat_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "docbase/vesk/vesksubdata.h"
#include "grid/core/column_fit.h"
#include "grid/core/tree_helpers.h"
#include "grid/qt/qt_tree_access.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/loc/loc.h"
#include "platform/rtf/rtf_text.h"
#include "reinforcement/profiles/stdprofile.h"
#include "services/materials/lomi.h"

namespace {

std::string TrGrid(const char* t) { return LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "MatGrid", t); }
std::string TrDlg(const std::string& t) { return LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "MatDlg", t); }
std::string TrLomi(const std::string& t) { return LOC_Translate("ZEP Eingabe", "lomi", "LomiEdit", t); }

// A profile's series and name on its tree item (Qt::UserRole + 2 and + 3).
constexpr int kSeriesRole = 0x0102;
constexpr int kProfileRole = 0x0103;

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', start)) {
    parts.push_back(path.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(path.substr(start));
  return parts;
}

std::vector<std::string> Names(const std::vector<std::string>& levelSlots) {
  std::vector<std::string> out;
  for (const auto& s : levelSlots)
    if (!s.empty()) out.push_back(s);
  return out;
}

}  // namespace

// ---- grid ----

void CVeskMatGrid::InitGrid() {
  SetupGrid(1, kColCount, 1, 0);
  static const char* const kHeads[kColCount] = {"Aktiv?", "Bezeichnung", "Variable", "Wert", "Einheit"};
  static const int kWeights[kColCount] = {10, 50, 20, 15, 15};
  for (int c = 0; c < kColCount; ++c) {
    SetCenteredText(0, c, TrGrid(kHeads[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  AdjustColumnWidths();
}

void CVeskMatGrid::AdjustColumnWidths() {
  CZEPGridCtrl::AdjustColumnWidths();
  leastWidth_ = gridfit::FitColumnsToText(*this, GetRowCount());
}

void CVeskMatGrid::InitRow(int row) {
  if (row < 1) return;
  SetCellTypeAndFormat(row, kColActive, typeCheck, "");
  SetCellReadOnly(row, kColActive, false);
  for (int c = kColName; c < kColCount; ++c) {
    SetCellTypeAndFormat(row, c, typeText, "");
    SetCellReadOnly(row, c, true);
  }
}

void CVeskMatGrid::UpdateGrid(bool save) {
  if (save) {
    items.resize(std::size_t(std::max(GetRowCount() - 1, 0)));
    for (std::size_t i = 0; i < items.size(); ++i) items[i].active = GetCheck(int(i) + 1, kColActive) ? 1 : 0;
    return;
  }
  SetRowCount(1);
  SetRowCount(int(items.size()) + 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int r = int(i) + 1;
    const CImportItem& it = items[i];
    SetCheck(r, kColActive, it.active);
    SetText(r, kColName, CVeskMatDlg::DisplayText(it.name));
    SetText(r, kColVariable, CVeskMatDlg::DisplayText(it.variable));
    SetText(r, kColValue, it.value);
    SetText(r, kColUnit, CVeskMatDlg::DisplayText(it.unit));
  }
  AdjustColumnWidths();
}

// ---- dialog ----

CVeskMatDlg::CVeskMatDlg(CVeskSubData* settings, QWidget* parent, CLomiHandler* lomi, CStdProfile* profiles)
    : grum::ui::DialogBase(parent), settings_(settings), lomi_(lomi), profiles_(profiles) {
  if (settings_ != nullptr) {
    savedLastPath_ = settings_->lastPath;
    savedLastObj_ = settings_->lastObj;
    savedChecks_ = settings_->pathChecks;
    savedChecksMore_ = settings_->pathChecksMore;
  }
  setWindowTitle(QString::fromUtf8("Datenbank Import"));
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(this);
  tree_ = new QTreeWidget(split);
  tree_->setHeaderHidden(true);
  RegisterControl(kTreeId, tree_);
  view_ = new SuiteGridWidget(&grid_, split);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.Create(420, 360);
  split->addWidget(tree_);
  split->addWidget(view_);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  layout->addWidget(split, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QString::fromUtf8("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(760, 460);
  Translate("ZEP Eingabe", "pendix_i_Vesk", "MatDlg");

  grid_.InitGrid();
  ExchangeData(false);
  FillTree();
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
    // The ticks of the entry shown so far are remembered first.
    if (shown_ != nullptr) ExchangeData(true);
    ShowItem(now);
  });
  // The entry chosen last time.
  if (settings_ != nullptr && !settings_->lastPath.empty()) {
    QtTreeAccess access(tree_);
    TreeItem found = 0;
    if (FindTreeItemByPath(found, 0, settings_->lastPath + "\\" + settings_->lastObj, access, false))
      tree_->setCurrentItem(access.Item(found));
  }
}

CVeskMatDlg::~CVeskMatDlg() {
  delete view_;
  view_ = nullptr;
}

int CVeskMatDlg::ExchangeData(bool save) {
  if (!save) {
    grid_.UpdateGrid(false);
    FitTable();
    return 1;
  }
  grid_.EndEditing();
  grid_.UpdateGrid(true);
  if (settings_ != nullptr && !settings_->lastPath.empty() && !settings_->lastObj.empty()) {
    std::vector<bool> ticks;
    for (const auto& it : grid_.items) ticks.push_back(it.active != 0);
    settings_->SetPathTicks(settings_->lastPath, ticks);
  }
  return 1;
}

void CVeskMatDlg::FitTable() {
  if (view_ == nullptr || grid_.LeastWidth() <= 0) return;
  const int need = grid_.LeastWidth() + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
  if (need <= view_->minimumWidth()) return;
  // The dialog grows by what the table needs, so that the tree keeps its
  // width (before the dialog shows: what its layout would give it).
  const int tree = isVisible() ? tree_->width() : std::max(tree_->sizeHint().width(), width() * 2 / 5);
  const auto* split = qobject_cast<QSplitter*>(view_->parentWidget());
  const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
  view_->setMinimumWidth(need);
  int wanted = std::max({width(), minimumSizeHint().width(),
                         tree + (split ? split->handleWidth() : 0) + need + m.left() + m.right()});
  if (const QScreen* s = screen()) wanted = std::min(wanted, std::max(s->availableGeometry().width(), minimumSizeHint().width()));
  if (width() < wanted) resize(wanted, height());
}

void CVeskMatDlg::accept() {
  ExchangeData(true);
  grum::ui::DialogBase::accept();
}

void CVeskMatDlg::reject() {
  grid_.EndEditing();
  if (settings_ != nullptr) {
    settings_->lastPath = savedLastPath_;
    settings_->lastObj = savedLastObj_;
    settings_->pathChecks = savedChecks_;
    settings_->pathChecksMore = savedChecksMore_;
  }
  grum::ui::DialogBase::reject();
}

void CVeskMatDlg::FillTree() {
  QtTreeAccess access(tree_);
  auto insert = [&](const std::string& display, const std::string& path) -> QTreeWidgetItem* {
    TreeItem item = 0;
    if (!InsertTreeItemByPath(item, display, access, 0, false)) return nullptr;
    QTreeWidgetItem* w = access.Item(item);
    if (w != nullptr) w->setData(0, kPathRole, QString::fromStdString(path));
    return w;
  };
  CLomiHandler& lomi = lomi_ != nullptr ? *lomi_ : GlobalLomiHandler();
  std::vector<std::string> levelSlots;
  lomi.GetCategories(levelSlots);
  for (const auto& cat : Names(levelSlots)) {
    std::vector<std::string> subs;
    lomi.GetSubcategories(cat, subs);
    for (const auto& sub : Names(subs)) {
      std::vector<std::string> norms;
      lomi.GetNorms(cat, sub, norms);
      for (const auto& norm : Names(norms)) {
        std::vector<std::string> objects;
        lomi.GetObjectNames(cat, sub, norm, objects);
        for (const auto& obj : Names(objects))
          insert(TrLomi(cat) + "\\" + TrLomi(sub) + "\\" + TrLomi(norm) + "\\" + TrLomi(obj),
                 cat + "\\" + sub + "\\" + norm + "\\" + obj);
      }
    }
  }
  CStdProfile& profiles = profiles_ != nullptr ? *profiles_ : StdProfiles();
  profiles.EnsureLoaded();
  std::vector<std::string> series;
  profiles.GetSeriesNames(series);
  for (std::size_t s = 0; s < series.size(); ++s) {
    std::vector<std::string> names;
    profiles.GetProfileNames(int(s), names, -1);
    for (const auto& name : names) {
      // The series of a folder inside a folder has backslashes in its name:
      // the item keeps series and profile apart, the path cannot.
      if (QTreeWidgetItem* w =
              insert(TrDlg("Profile") + "\\" + series[s] + "\\" + name, "Profile\\" + series[s] + "\\" + name)) {
        w->setData(0, kSeriesRole, QString::fromStdString(series[s]));
        w->setData(0, kProfileRole, QString::fromStdString(name));
      }
    }
  }
}

void CVeskMatDlg::ShowItem(QTreeWidgetItem* item) {
  shown_ = item;
  grid_.items.clear();
  grid_.UpdateGrid(false);
  if (settings_ == nullptr) return;
  if (item == nullptr) {
    settings_->lastPath.clear();
    settings_->lastObj.clear();
    return;
  }
  const std::vector<std::string> parts = Split(item->data(0, kPathRole).toString().toStdString());
  std::vector<CVeskMatGrid::CImportItem> items;
  // An entry without values remembers nothing: the ticks of the last one stay as they are.
  auto nothing = [this] {
    settings_->lastPath.clear();
    settings_->lastObj.clear();
    title_.clear();
  };
  if (const QVariant seriesName = item->data(0, kSeriesRole); seriesName.isValid()) {
    const std::string series = seriesName.toString().toStdString();
    const std::string profile = item->data(0, kProfileRole).toString().toStdString();
    CStdProfile& profiles = profiles_ != nullptr ? *profiles_ : StdProfiles();
    int s = -1, p = -1;
    profiles.FindProfile(series, profile, &s, &p);
    if (s < 0 || p < 0) return nothing();
    std::vector<std::string> labels, names, units;
    std::vector<double> values;
    profiles.GetSectionValueTable(s, p, labels, names, values, units);
    settings_->lastPath = TrDlg("Profile") + "\\" + series;
    settings_->lastObj = profile;
    title_ = TrDlg("Querschnittswerte für %s - %s");
    if (const auto at = title_.find("%s"); at != std::string::npos) title_.replace(at, 2, series);
    if (const auto at = title_.find("%s"); at != std::string::npos) title_.replace(at, 2, profile);
    for (std::size_t i = 0; i < values.size() && i < labels.size() && i < names.size() && i < units.size(); ++i) {
      items.push_back({0, TrDlg(labels[i]), names[i], grum::rtf::FormatFixed(values[i], units[i] == "mm" ? 1 : 2),
                       units[i]});
    }
  } else if (parts.size() == 4) {
    CLomiHandler& lomi = lomi_ != nullptr ? *lomi_ : GlobalLomiHandler();
    CLomiObj obj;
    lomi.GetObject(obj, parts[0], parts[1], parts[2], parts[3]);
    settings_->lastPath = TrLomi(parts[0]) + "\\" + TrLomi(parts[1]) + "\\" + TrLomi(parts[2]);
    settings_->lastObj = TrLomi(parts[3]);
    title_ = TrLomi(parts[1]) + " - " + TrLomi(parts[2]) + " - " + TrLomi(parts[3]);
    for (RElem e : obj.propertyElements)
      items.push_back({0, TrLomi(RIDOZ_GetString(e, "Name")), RIDOZ_GetString(e, "Kurzname"),
                       RIDOZ_GetString(e, "Wert01"), RIDOZ_GetString(e, "Einheit")});
  } else {
    // A category or series: nothing to take over.
    return nothing();
  }
  const std::vector<bool> ticks = settings_->GetPathTicks(settings_->lastPath, int(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) items[i].active = ticks[i] ? 1 : 0;
  grid_.items = std::move(items);
  grid_.UpdateGrid(false);
  FitTable();
}

std::string CVeskMatDlg::DisplayText(const std::string& rtf) {
  std::string out;
  static const char* const kSuper[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  bool super = false;
  for (std::size_t i = 0; i < rtf.size();) {
    if (rtf[i] != '\\') {
      if (super && rtf[i] >= '0' && rtf[i] <= '9')
        out += kSuper[rtf[i] - '0'];
      else
        out += rtf[i];
      ++i;
      continue;
    }
    // A control word and the one blank that ends it.
    std::size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    const std::string word = rtf.substr(i + 1, j - i - 1);
    if (j < rtf.size() && rtf[j] == ' ') ++j;
    if (word == "super") super = true;
    if (word == "nosupersub" || word == "sub") super = false;
    if (word.empty()) {  // "\\" and the like: the character itself
      if (i + 1 < rtf.size()) out += rtf[i + 1];
      j = i + 2;
    }
    i = j;
  }
  return out;
}

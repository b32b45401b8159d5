#include "dialogs/qt/spring_dlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "commonui/qt/modal.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "reinforcement/profiles/stdprofile.h"
#include "services/settings/regsettings.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

void OpenSpringHelp() {
  const grum::dialogs::SpringHelp h = grum::dialogs::SpringDialogHelp(grum::loc::Language());
  // The host folder's opener takes no topic; the file opens at its start.
  if (h.hostFolder) OpenHostFolderHelp(h.file);
  else OpenSuiteRootHelp(LOC_Translate("ZEP Eingabe", "pendix_i_common", "SpringValDlg", h.file));
}

QDialogButtonBox* OkCancel(grum::ui::DialogBase* dlg, int helpId) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  QPushButton* help = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
  dlg->RegisterControl(helpId, help);
  QObject::connect(help, &QPushButton::clicked, dlg, [] { OpenSpringHelp(); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, [dlg] { dlg->accept(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  return buttons;
}

std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}
}  // namespace

// ---- CSpringValDlg ----

CSpringValDlg::CSpringValDlg(const CStabSysGrid::SpringRequest& request, QWidget* parent)
    : grum::ui::DialogBase(parent), endSupport_(request.endSupport) {
  setWindowTitle(QStringLiteral("Federwerte"));
  grid_.m_support = request.support;
  grid_.m_nMask = request.mask | (request.mask & 8 ? 64 : 0);
  grid_.m_bShowFixityColumn = request.endSupport ? 1 : 0;
  auto* layout = new QVBoxLayout(this);
  auto* presets = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Vorbelegung:"), this);
  RegisterControl(kPresetLabelId, label);
  auto* list = new QComboBox(this);
  RegisterControl(kPresetListId, list);
  presets->addWidget(label);
  presets->addWidget(list, 1);
  layout->addLayout(presets);

  view_ = new SuiteGridWidget(&grid_, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.Create(680, 160);
  grid_.InitGrid();
  grid_.ShowColumn(CSpringValGrid::kColFixity, request.showFixity && grid_.m_bShowFixityColumn, false);
  grid_.ShowColumn(CSpringValGrid::kColMember, request.showMemberColumns, false);
  grid_.ShowColumn(CSpringValGrid::kColButton, request.showMemberColumns, false);
  grid_.AdjustColumnWidths();
  view_->setMinimumSize(680, grid_.GetTotalRowHeight() + 4);
  layout->addWidget(view_, 1);
  layout->addWidget(OkCancel(this, kHelpId));

  for (int p = 0; p < grum::dialogs::kPresetCount; ++p)
    list->addItem(Q(LOC_Translate("ZEP Eingabe", "pendix_i_common", "SpringValDlg", grum::dialogs::PresetText(p))));
  connect(list, &QComboBox::activated, this, [this](int index) { ApplyPreset(index); });
  Ddx().Combo(kPresetListId, &preset_);
  grid_.SetChanged([this] {
    ApplyPreset(-1);
    FitView();
  });
  grid_.SetMemberEditor([this](CSupport::SpringData& data, bool rotation, double& spring) {
    CDlgFeder dlg(this);
    data.bDrehfeder = rotation ? 1 : 0;
    dlg.SetData(data);
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    dlg.GetData(data);
    spring = dlg.Spring();
    return true;
  });
  Translate("ZEP Eingabe", "pendix_i_common", "SpringValDlg");
  ApplyPreset(-1);
  FitView();
}

// The table is as wide as the texts it shows, a computed spring among them.
void CSpringValDlg::FitView() {
  if (grid_.LeastWidth() <= 0) return;
  const int need = grid_.LeastWidth() + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
  if (need <= view_->minimumWidth()) return;
  view_->setMinimumWidth(need);
  if (width() < minimumSizeHint().width()) resize(minimumSizeHint().width(), height());
}

CSpringValDlg::~CSpringValDlg() {
  delete view_;
  view_ = nullptr;
}

void CSpringValDlg::ApplyPreset(int index) {
  if (loading_) return;
  CSupport copy = grid_.m_support;
  // A recognised preset only names the values: setting them again would make
  // a restraint just ticked for a spring from the members a plain number.
  if (index < 0) {
    preset_ = grum::dialogs::RecognisePreset(copy);
  } else {
    preset_ = index;
    grum::dialogs::ApplyPreset(copy, index);
  }
  grid_.m_support = copy;
  ExchangeData(false);
}

void CSpringValDlg::ExchangeData(bool save) {
  if (save) {
    UpdateData(true);
    grid_.TransferValues(true);
    return;
  }
  loading_ = true;
  grid_.TransferValues(false);
  UpdateData(false);
  loading_ = false;
}

void CSpringValDlg::accept() {
  grid_.EndEditing();
  ExchangeData(true);
  QDialog::accept();
}

// ---- CDlgFeder ----

CDlgFeder::CDlgFeder(QWidget* parent) : grum::ui::DialogBase(parent) {
  setWindowTitle(QStringLiteral("Federwerte aus Bauteil berechnen"));
  auto* layout = new QGridLayout(this);
  BuildMember(kAbove, "Bauteil oben", 0, layout);
  BuildMember(kBelow, "Bauteil unten", 1, layout);
  layout->addWidget(OkCancel(this, kHelpId), 1, 0, 1, 2);
  StdProfiles().EnsureLoaded();
  std::vector<std::string> series;
  StdProfiles().GetSeriesNames(series);
  for (const Ids* ids : {&kAbove, &kBelow}) {
    auto* list = ItemAs<QComboBox>(ids->series);
    for (const std::string& s : series) list->addItem(Q(s));
    const Ids* member = ids;
    connect(list, &QComboBox::activated, this, [this, member](int) {
      FillProfiles(*member, S(ItemAs<QComboBox>(member->series)->currentText()), "");
    });
  }
  Translate("ZEP Eingabe", "pendix_i_common", "DlgFeder");
  built_ = true;
  EnableControls();
}

void CDlgFeder::BuildMember(const Ids& ids, const char* title, int column, QGridLayout* outer) {
  auto* box = new QGroupBox(this);
  auto* grid = new QGridLayout(box);
  auto* used = new QCheckBox(QString::fromUtf8(title), box);
  RegisterControl(ids.used, used);
  grid->addWidget(used, 0, 0, 1, 2);
  int row = 1;
  auto addRadio = [&](int id, const char* text) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), box);
    RegisterControl(id, radio);
    grid->addWidget(radio, row++, 0, 1, 2);
    connect(radio, &QRadioButton::toggled, this, [this] { EnableControls(); });
  };
  auto addEdit = [&](int id, const char* label, const char* text) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), box), row, 0);
    auto* edit = new QLineEdit(QString::fromUtf8(text), box);
    RegisterControl(id, edit);
    grid->addWidget(edit, row++, 1);
  };
  auto addList = [&](int id, const char* label) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), box), row, 0);
    auto* list = new QComboBox(box);
    RegisterControl(id, list);
    grid->addWidget(list, row++, 1);
    return list;
  };
  addRadio(ids.rect, "Rechteck");
  addEdit(ids.b, "b (cm)", "20.0");
  addEdit(ids.d, "d (cm)", "30.0");
  addRadio(ids.circle, "Kreis");
  addEdit(ids.diameter, "d (cm)", "30.0");
  addRadio(ids.profile, "Profildatenbank");
  addList(ids.series, "Reihe");
  addList(ids.name, "Profil");
  QComboBox* axis = addList(ids.axis, "Achse");
  axis->addItems({QStringLiteral("Y-Y"), QStringLiteral("Z-Z")});
  QComboBox* e = addList(ids.e, "E-Modul (MN/m²)");
  e->setEditable(true);
  for (const char* t : {"30000 (C20/25)", "31000 (C25/30)", "33000 (C30/37)", "34000 (C35/45)", "210000 (S235)",
                        "7000 (NH C14)", "9500 (NH C20)", "11000 (NH C24)", "11600 (GL 24)"})
    e->addItem(QString::fromUtf8(t));
  e->setEditText(QStringLiteral("25000"));
  addEdit(ids.h, "Höhe h (m)", ids.h == kAbove.h ? "3.00" : "3.0");
  addEdit(ids.fixity, "Einspannung %", "100");
  ItemAs<QRadioButton>(ids.circle)->setChecked(true);
  connect(used, &QCheckBox::toggled, this, [this] { EnableControls(); });
  outer->addWidget(box, 0, column);
}

void CDlgFeder::FillProfiles(const Ids& ids, const std::string& series, const std::string& profile) {
  auto* list = ItemAs<QComboBox>(ids.name);
  list->clear();
  std::vector<std::string> names;
  StdProfiles().GetProfileNamesOfSeries(series, names, -1);
  for (const std::string& n : names) list->addItem(Q(n));
  list->setCurrentIndex(profile.empty() ? (names.empty() ? -1 : 0) : list->findText(Q(profile)));
}

void CDlgFeder::SetData(const CSupport::SpringData& d) {
  rotation_ = d.bDrehfeder != 0;
  auto set = [&](const Ids& ids, bool used, double e, double grad, double h, double kd, double rb, double rd, int typ,
                 int lage, const std::string& family, const std::string& profile) {
    ItemAs<QCheckBox>(ids.used)->setChecked(used);
    ItemAs<QComboBox>(ids.e)->setEditText(Q(Fmt("%.0f", static_cast<double>(static_cast<long>(e)))));
    ItemAs<QLineEdit>(ids.fixity)->setText(Q(Fmt("%.1lf", grad)));
    ItemAs<QLineEdit>(ids.h)->setText(Q(Fmt("%.2lf", h)));
    ItemAs<QLineEdit>(ids.diameter)->setText(Q(Fmt("%.1lf", kd)));
    ItemAs<QLineEdit>(ids.b)->setText(Q(Fmt("%.1lf", rb)));
    ItemAs<QLineEdit>(ids.d)->setText(Q(Fmt("%.1lf", rd)));
    const int radio = typ == 0 ? ids.rect : typ == 2 ? ids.profile : ids.circle;
    ItemAs<QRadioButton>(radio)->setChecked(true);
    ItemAs<QComboBox>(ids.axis)->setCurrentIndex(lage == 1 ? 1 : 0);
    auto* series = ItemAs<QComboBox>(ids.series);
    series->setCurrentIndex(series->findText(Q(family)));
    FillProfiles(ids, family, profile);
  };
  set(kAbove, d.bEnableOben && d.bDrehfeder, d.oemod, d.ograd, d.oh, d.oqkd, d.oqrb, d.oqrd, d.oqtyp, d.olage,
      d.oProfFamily, d.oProfile);
  set(kBelow, d.bEnableUnten != 0, d.uemod, d.ugrad, d.uh, d.uqkd, d.uqrb, d.uqrd, d.uqtyp, d.ulage, d.uProfFamily,
      d.uProfile);
  inertiaAbove_ = d.oIy;
  inertiaBelow_ = d.uIy;
  EnableControls();
}

grum::dialogs::Member CDlgFeder::ReadMember(const Ids& ids) const {
  grum::dialogs::Member m;
  auto number = [&](int id) {
    QString text;
    if (auto* edit = ItemAs<QLineEdit>(id)) text = edit->text();
    else if (auto* list = ItemAs<QComboBox>(id)) text = list->currentText();
    return grum::dialogs::LeadingNumber(S(text.trimmed())).value_or(std::nan(""));
  };
  m.used = ItemAs<QCheckBox>(ids.used)->isChecked();
  m.section = ItemAs<QRadioButton>(ids.rect)->isChecked() ? 0 : ItemAs<QRadioButton>(ids.profile)->isChecked() ? 2 : 1;
  m.b = number(ids.b);
  m.d = number(ids.d);
  m.diameter = number(ids.diameter);
  m.series = S(ItemAs<QComboBox>(ids.series)->currentText());
  m.profile = S(ItemAs<QComboBox>(ids.name)->currentText());
  m.axis = ItemAs<QComboBox>(ids.axis)->currentIndex() == 1 ? 1 : 0;
  m.e = number(ids.e);
  m.h = number(ids.h);
  m.fixity = number(ids.fixity);
  return m;
}

void CDlgFeder::GetData(CSupport::SpringData& d) const {
  const grum::dialogs::Member above = ReadMember(kAbove), below = ReadMember(kBelow);
  d.bDrehfeder = rotation_ ? 1 : 0;
  d.bEnableOben = above.used ? 1 : 0;
  d.bEnableUnten = below.used ? 1 : 0;
  d.oemod = above.e, d.ograd = above.fixity, d.oh = above.h, d.oqkd = above.diameter, d.oqrb = above.b,
  d.oqrd = above.d, d.oqtyp = above.section, d.olage = above.axis, d.oProfFamily = above.series,
  d.oProfile = above.profile, d.oIy = inertiaAbove_;
  d.uemod = below.e, d.ugrad = below.fixity, d.uh = below.h, d.uqkd = below.diameter, d.uqrb = below.b,
  d.uqrd = below.d, d.uqtyp = below.section, d.ulage = below.axis, d.uProfFamily = below.series,
  d.uProfile = below.profile, d.uIy = inertiaBelow_;
}

void CDlgFeder::EnableControls() {
  if (!built_) return;
  ItemAs<QCheckBox>(kAbove.used)->setEnabled(rotation_);
  for (const Ids* ids : {&kAbove, &kBelow}) {
    const bool on = ItemAs<QCheckBox>(ids->used)->isChecked();
    const bool rect = ItemAs<QRadioButton>(ids->rect)->isChecked();
    const bool circle = ItemAs<QRadioButton>(ids->circle)->isChecked();
    const bool profile = ItemAs<QRadioButton>(ids->profile)->isChecked();
    for (int id : {ids->rect, ids->circle, ids->profile, ids->e, ids->h}) Item(id)->setEnabled(on);
    Item(ids->fixity)->setEnabled(on && rotation_);
    Item(ids->b)->setEnabled(on && rect);
    Item(ids->d)->setEnabled(on && rect);
    Item(ids->diameter)->setEnabled(on && circle);
    for (int id : {ids->series, ids->name, ids->axis}) Item(id)->setEnabled(on && profile);
  }
  // A translation counts the member below whether it is checked or not.
  if (!rotation_) {
    const Ids& ids = kBelow;
    const bool rect = ItemAs<QRadioButton>(ids.rect)->isChecked();
    const bool circle = ItemAs<QRadioButton>(ids.circle)->isChecked();
    const bool profile = ItemAs<QRadioButton>(ids.profile)->isChecked();
    for (int id : {ids.rect, ids.circle, ids.profile, ids.e, ids.h}) Item(id)->setEnabled(true);
    Item(ids.b)->setEnabled(rect);
    Item(ids.d)->setEnabled(rect);
    Item(ids.diameter)->setEnabled(circle);
    for (int id : {ids.series, ids.name, ids.axis}) Item(id)->setEnabled(profile);
  }
}

void CDlgFeder::accept() {
  const grum::dialogs::Member above = ReadMember(kAbove), below = ReadMember(kBelow);
  std::string error;
  double iBelow = inertiaBelow_, iAbove = inertiaAbove_;
  const std::optional<double> spring = grum::dialogs::MemberSpring(rotation_, below, above, &error, &iBelow, &iAbove);
  if (!spring) {
    MessageBox(error, "", MB_OK | MB_ICONWARNING);
    return;
  }
  spring_ = *spring;
  inertiaBelow_ = iBelow;
  inertiaAbove_ = iAbove;
  QDialog::accept();
}

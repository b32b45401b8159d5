#include "loads/generator/engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "loads/lkdata/combination_limit.h"


namespace grum::rodev {
namespace {

// One way a variable action can act: the load cases acting together and the
// psi values of the action they belong to.
struct Variant {
  std::vector<int> cases;
  double psi[3] = {0, 0, 0};
};

// A variable action as the enumeration sees it: the ways its load cases can
// act (every non-empty subset when additive, each load case alone when
// alternative). Actions of one alternative group share one entry, so that at
// most one of them acts in a combination, each of them possibly leading.
struct VarAct {
  int nr = 0;
  std::vector<Variant> variants;
};

struct PermAct {
  int nr = 0;
  std::vector<int> cases;
  bool withInf = false;
};

enum class VarMode {
  Leader,       // one leading action, the others accompanying or absent
  LeaderAlone,  // one action alone (DIN 18800 Grundkombination 2)
  NoLeader,     // every action accompanying or absent
};

// One family of combinations of one proof.
struct Plan {
  std::string text;
  double gSup = 1.0, gInf = 1.0;
  bool bothPerm = false;  // every permanent action also with gamma_inf (EQU)
  VarMode mode = VarMode::Leader;
  int leadPsi = -1;  // -1: factor leadGamma alone, else leadGamma * psi[leadPsi]
  double leadGamma = 1.0;
  int accPsi = 0;
  double accGamma = 1.0;
  bool withAccidental = false;
  int minPresent = 0;
};

double PsiOf(const Variant& v, int which) { return which < 0 ? 1.0 : v.psi[which]; }

std::vector<Plan> PlansFor(const NormDef& norm, const ProofDef& p, bool use610ab, double gInfFactor, double xi,
                           bool noGammaPsi) {
  std::vector<Plan> plans;
  const double sup = p.scaleSup ? p.gSup * gInfFactor : p.gSup;
  auto base = [&](VarMode mode) {
    Plan pl;
    pl.text = p.text;
    pl.gSup = sup;
    pl.gInf = p.gInf;
    pl.mode = mode;
    return pl;
  };
  switch (p.rule) {
    case Rule::Fundamental:
      if (norm.scheme == Scheme::Din18800) {
        Plan gk2 = base(VarMode::LeaderAlone);
        gk2.leadGamma = p.gQ;
        plans.push_back(gk2);
        Plan gk1 = base(VarMode::NoLeader);
        gk1.accPsi = 0;
        gk1.accGamma = p.gQ;
        gk1.minPresent = 2;
        plans.push_back(gk1);
      } else if (use610ab && p.scaleSup) {
        Plan a = base(VarMode::Leader);  // EN 1990 (6.10a)
        a.leadPsi = 0;
        a.leadGamma = p.gQ;
        a.accPsi = 0;
        a.accGamma = p.gQ;
        plans.push_back(a);
        Plan b = base(VarMode::Leader);  // EN 1990 (6.10b)
        b.gSup = xi * sup;
        b.leadGamma = p.gQ;
        b.accPsi = 0;
        b.accGamma = p.gQ;
        plans.push_back(b);
      } else {
        Plan f = base(VarMode::Leader);
        f.leadGamma = p.gQ;
        f.accPsi = 0;
        f.accGamma = norm.scheme == Scheme::Sia ? 1.0 : p.gQ;
        plans.push_back(f);
      }
      break;
    case Rule::Accidental: {
      Plan a = base(norm.scheme == Scheme::Standard ? VarMode::Leader : VarMode::NoLeader);
      a.withAccidental = true;
      a.leadPsi = norm.accidentalLeadingPsi1 ? 1 : 2;
      a.accPsi = norm.scheme == Scheme::Din18800 ? 0 : 2;
      plans.push_back(a);
      break;
    }
    case Rule::Characteristic: {
      Plan c = base(VarMode::Leader);
      c.accPsi = 0;
      plans.push_back(c);
      break;
    }
    case Rule::Frequent: {
      Plan c = base(VarMode::Leader);
      c.leadPsi = 1;
      c.accPsi = 2;
      plans.push_back(c);
      break;
    }
    case Rule::QuasiPermanent: {
      Plan c = base(VarMode::NoLeader);
      c.accPsi = 2;
      plans.push_back(c);
      break;
    }
    case Rule::Equilibrium: {
      Plan e = base(VarMode::Leader);
      e.gSup = p.gSup;  // the scaffolding factor belongs to the strength proofs
      e.bothPerm = true;
      e.leadGamma = p.gQ;
      e.accPsi = 0;
      e.accGamma = norm.scheme == Scheme::Sia ? 1.0 : p.gQ;
      plans.push_back(e);
      break;
    }
    case Rule::None:
    case Rule::Switch610ab:
      break;
  }
  if (noGammaPsi) {
    for (Plan& pl : plans) {
      pl.gSup = pl.gInf = 1.0;
      pl.bothPerm = false;
      pl.leadPsi = pl.accPsi = -1;
      pl.leadGamma = pl.accGamma = 1.0;
    }
  }
  return plans;
}

double Round4(double f) { return std::round(f * 10000.0) / 10000.0; }

// Upper bound of the combinations a plan forms.
double CountPlan(const Plan& pl, const std::vector<VarAct>& vars, const std::vector<PermAct>& perms, std::size_t accCount) {
  double permPatterns = 1.0;
  if (std::fabs(pl.gSup - pl.gInf) > 1e-12) {
    for (const PermAct& p : perms) {
      if (p.withInf || pl.bothPerm) permPatterns *= 2.0;
    }
  }
  double assignments = 0.0;
  switch (pl.mode) {
    case VarMode::Leader: {
      assignments = 1.0;
      for (std::size_t a = 0; a < vars.size(); ++a) {
        double others = 1.0;
        for (std::size_t b = 0; b < vars.size(); ++b) {
          if (b != a) others *= 1.0 + static_cast<double>(vars[b].variants.size());
        }
        assignments += static_cast<double>(vars[a].variants.size()) * others;
      }
      break;
    }
    case VarMode::LeaderAlone:
      assignments = 1.0;
      for (const VarAct& a : vars) assignments += static_cast<double>(a.variants.size());
      break;
    case VarMode::NoLeader:
      assignments = 1.0;
      for (const VarAct& a : vars) assignments *= 1.0 + static_cast<double>(a.variants.size());
      break;
  }
  const double acc = pl.withAccidental ? static_cast<double>(std::max<std::size_t>(1, accCount)) : 1.0;
  return permPatterns * assignments * acc;
}

class Former {
 public:
  Former(const std::vector<VarAct>& vars, const std::vector<PermAct>& perms, const std::vector<PermAct>& prestress,
         const std::vector<PermAct>& accidentals, std::vector<Combination>& out, std::unordered_set<std::string>& seen)
      : vars_(vars), perms_(perms), prestress_(prestress), acc_(accidentals), out_(out), seen_(seen) {}

  void Run(const Plan& pl, int proof) {
    pl_ = &pl;
    proof_ = proof;
    choice_.assign(vars_.size(), 0);
    role_.assign(vars_.size(), 0);
    switch (pl.mode) {
      case VarMode::Leader:
        WithAssignment();  // no variable action
        for (std::size_t a = 0; a < vars_.size(); ++a) {
          for (std::size_t v = 0; v < vars_[a].variants.size(); ++v) {
            std::fill(choice_.begin(), choice_.end(), 0);
            choice_[a] = static_cast<int>(v) + 1;
            role_.assign(vars_.size(), 0);
            role_[a] = 1;
            Others(0, a);
          }
        }
        break;
      case VarMode::LeaderAlone:
        WithAssignment();
        for (std::size_t a = 0; a < vars_.size(); ++a) {
          for (std::size_t v = 0; v < vars_[a].variants.size(); ++v) {
            std::fill(choice_.begin(), choice_.end(), 0);
            choice_[a] = static_cast<int>(v) + 1;
            role_.assign(vars_.size(), 0);
            role_[a] = 1;
            WithAssignment();
          }
        }
        break;
      case VarMode::NoLeader:
        Others(0, vars_.size());
        break;
    }
  }

 private:
  // Walks the accompanying choices of every action but `leader`.
  void Others(std::size_t i, std::size_t leader) {
    if (i == vars_.size()) {
      WithAssignment();
      return;
    }
    if (i == leader) {
      Others(i + 1, leader);
      return;
    }
    for (std::size_t c = 0; c <= vars_[i].variants.size(); ++c) {
      choice_[i] = static_cast<int>(c);
      Others(i + 1, leader);
    }
    choice_[i] = 0;
  }

  void WithAssignment() {
    if (pl_->minPresent > 0) {
      int present = 0;
      for (int c : choice_) present += c > 0 ? 1 : 0;
      if (present < pl_->minPresent) return;
    }
    if (pl_->withAccidental && !acc_.empty()) {
      for (std::size_t a = 0; a < acc_.size(); ++a) Permanents(static_cast<int>(a));
    } else {
      Permanents(-1);
    }
  }

  void Permanents(int accidental) {
    const bool split = std::fabs(pl_->gSup - pl_->gInf) > 1e-12;
    std::vector<std::size_t> twoWay;
    for (std::size_t p = 0; p < perms_.size(); ++p) {
      if (split && (perms_[p].withInf || pl_->bothPerm)) twoWay.push_back(p);
    }
    const std::size_t patterns = std::size_t{1} << twoWay.size();
    for (std::size_t mask = 0; mask < patterns; ++mask) {
      std::vector<bool> inf(perms_.size(), false);
      for (std::size_t k = 0; k < twoWay.size(); ++k) inf[twoWay[k]] = (mask >> k) & 1U;
      Emit(accidental, inf);
    }
  }

  void Emit(int accidental, const std::vector<bool>& inf) {
    std::map<int, double> terms;
    auto add = [&](int lf, double f) {
      f = Round4(f);
      if (f > 0.0) terms[lf] = f;
    };
    for (std::size_t p = 0; p < perms_.size(); ++p) {
      for (int lf : perms_[p].cases) add(lf, inf[p] ? pl_->gInf : pl_->gSup);
    }
    for (const PermAct& p : prestress_) {
      for (int lf : p.cases) add(lf, 1.0);
    }
    if (accidental >= 0) {
      for (int lf : acc_[static_cast<std::size_t>(accidental)].cases) add(lf, 1.0);
    }
    for (std::size_t a = 0; a < vars_.size(); ++a) {
      if (choice_[a] == 0) continue;
      const Variant& v = vars_[a].variants[static_cast<std::size_t>(choice_[a] - 1)];
      const double f = role_[a] == 1 && pl_->mode != VarMode::NoLeader ? pl_->leadGamma * PsiOf(v, pl_->leadPsi)
                                                                        : pl_->accGamma * PsiOf(v, pl_->accPsi);
      for (int lf : v.cases) add(lf, f);
    }
    if (terms.empty()) return;
    Combination c;
    c.type = pl_->text;
    c.terms.assign(terms.begin(), terms.end());
    c.rule = FormatRule(c.terms);
    c.proof = proof_;
    if (!seen_.insert(c.type + '|' + c.rule).second) return;
    out_.push_back(std::move(c));
  }

  const std::vector<VarAct>& vars_;
  const std::vector<PermAct>& perms_;
  const std::vector<PermAct>& prestress_;
  const std::vector<PermAct>& acc_;
  std::vector<Combination>& out_;
  std::unordered_set<std::string>& seen_;
  const Plan* pl_ = nullptr;
  int proof_ = -1;
  std::vector<int> choice_;  // 0 absent, k > 0 variant k - 1
  std::vector<int> role_;    // 1 leading
};

}  // namespace

std::string FormatFactor(double f) {
  std::string s = fmt::format("{:.4f}", Round4(f));
  while (s.size() > 1 && s.back() == '0' && s[s.size() - 3] != '.') s.pop_back();
  return s;
}

std::string FormatRule(const std::vector<std::pair<int, double>>& terms) {
  std::string r;
  for (const auto& [lf, f] : terms) {
    if (!r.empty()) r += '+';
    r += FormatFactor(f);
    r += fmt::format("*({})", lf);
  }
  return r;
}

Session::Session() {
  proofs_[0] = proofs_[1] = proofs_[2] = true;
  variables_["GInfFactor"] = 1.0;
  variables_["psi2_kran"] = 0.77;
  variables_["h"] = 1.0;
}

bool Session::SetNorm(std::string_view name) {
  const NormDef* n = FindNorm(name);
  if (n == nullptr) return false;
  norm_ = n;
  selectedGroup_ = -1;
  combos_.clear();
  return true;
}

int Session::GroupCount() const { return norm_ ? static_cast<int>(norm_->groups.size()) : 0; }

std::string Session::GroupName(int group) const {
  if (group < 0 || group >= GroupCount()) return {};
  return norm_->groups[static_cast<std::size_t>(group)].name;
}

int Session::GroupType(int group) const {
  if (group < 0 || group >= GroupCount()) return -1;
  return norm_->groups[static_cast<std::size_t>(group)].type;
}

bool Session::SelectGroup(std::string_view name) {
  selectedGroup_ = -1;
  for (int g = 0; g < GroupCount(); ++g) {
    if (name == norm_->groups[static_cast<std::size_t>(g)].name) {
      selectedGroup_ = g;
      return true;
    }
  }
  return false;
}

const std::vector<CategoryDef>* Session::CategoriesOf(int group) const {
  switch (GroupType(group)) {
    case kVariable:
    case kVariableAlternative:
      return &norm_->variableCategories;
    case kAccidental:
      return &norm_->accidentalCategories;
    default:
      return nullptr;
  }
}

int Session::SelectedCategoryCount() const {
  const auto* cats = CategoriesOf(selectedGroup_);
  return cats ? static_cast<int>(cats->size()) : 0;
}

std::string Session::SelectedCategoryName(int cat) const {
  const auto* cats = CategoriesOf(selectedGroup_);
  if (cats == nullptr || cat < 0 || cat >= static_cast<int>(cats->size())) return {};
  return (*cats)[static_cast<std::size_t>(cat)].name;
}

bool Session::Psi(int group, int cat, double& psi0, double& psi1, double& psi2) const {
  psi0 = psi1 = psi2 = 0.0;
  const int type = GroupType(group);
  if (type != kVariable && type != kVariableAlternative) return false;
  const auto& cats = norm_->variableCategories;
  if (cat < 0 || cat >= static_cast<int>(cats.size())) return false;
  const CategoryDef& c = cats[static_cast<std::size_t>(cat)];
  psi0 = c.psi0;
  psi1 = c.psi1;
  psi2 = c.psi2;
  switch (c.rule) {
    case PsiRule::Fixed:
      break;
    case PsiRule::Crane:
      psi2 = Variable("psi2_kran", c.psi2);
      break;
    case PsiRule::SiaSnow:
      // Snow at sites above 1000 m lies long enough to count as frequent and
      // in part quasi-permanent.
      if (Variable("h", 1.0) > 1000.0) {
        psi1 = 0.5;
        psi2 = 0.2;
      }
      break;
  }
  return true;
}

bool Session::Gamma(int action, int selector, double& favourable, double& unfavourable) const {
  favourable = unfavourable = 0.0;
  if (norm_ == nullptr || action < 0 || action >= kActCount || selector < 0 || selector >= kSelCount) return false;
  const GammaPair g = norm_->gammas[static_cast<std::size_t>(action)][static_cast<std::size_t>(selector)];
  favourable = g.favourable;
  unfavourable = g.unfavourable;
  if (action == kActPermanent && selector == kSelFundamental) unfavourable *= Variable("GInfFactor", 1.0);
  return true;
}

void Session::ClearLoadCasesAndActions() {
  loadCases_.clear();
  actions_.clear();
  altGroups_.clear();
}

bool Session::SetAlternativeGroup(int action, int group) {
  if (action <= 0 || group < 0) return false;
  if (group == 0) {
    altGroups_.erase(action);
    return true;
  }
  if (!altGroups_.count(action) && static_cast<int>(altGroups_.size()) >= kMaxActions) return false;
  altGroups_[action] = group;
  return true;
}

bool Session::SetLoadCase(int loadCase, int action) {
  if (loadCase <= 0 || action <= 0) return false;
  if (!loadCases_.count(loadCase) && static_cast<int>(loadCases_.size()) >= kMaxLoadCases) return false;
  loadCases_[loadCase] = action;
  return true;
}

bool Session::DefineAction(int action, int group, int category, int flag) {
  if (action <= 0 || group < 0 || group >= GroupCount()) return false;
  const auto* cats = CategoriesOf(group);
  if (cats != nullptr && (category < 0 || category >= static_cast<int>(cats->size()))) return false;
  if (!actions_.count(action) && static_cast<int>(actions_.size()) >= kMaxActions) return false;
  actions_[action] = ActionDef{group, cats ? category : 0, flag != 0};
  return true;
}

bool Session::SetVariable(std::string_view name, double value) {
  if (name.empty() || !std::isfinite(value)) return false;
  if (name == "GInfFactor" && !(value > 0.0)) return false;
  if (name == "psi2_kran" && (value < 0.0 || value > 1.0)) return false;
  if (name == "xi" && (value <= 0.0 || value > 1.0)) return false;
  variables_[std::string(name)] = value;
  return true;
}

double Session::Variable(std::string_view name, double fallback) const {
  auto it = variables_.find(std::string(name));
  return it == variables_.end() ? fallback : it->second;
}

bool Session::EnableProof(int index, bool on) {
  if (index < 0 || index >= 16) return false;
  proofs_[index] = on;
  return true;
}

bool Session::ProofEnabled(int index) const { return index >= 0 && index < 16 && proofs_[index]; }

int Session::Calc() {
  combos_.clear();
  message_.clear();
  if (norm_ == nullptr) return 0;

  // Gather the actions by kind, each with its load cases in ascending order.
  std::map<int, std::vector<int>> casesOf;
  for (const auto& [lf, einw] : loadCases_) casesOf[einw].push_back(lf);
  std::vector<VarAct> vars;
  std::vector<PermAct> perms, prestress, accidentals;
  std::map<int, std::size_t> slotOfGroup;  // alternative group -> its entry in vars
  for (const auto& [nr, def] : actions_) {
    auto it = casesOf.find(nr);
    if (it == casesOf.end()) continue;
    const std::vector<int>& cases = it->second;
    switch (GroupType(def.group)) {
      case kPermanent:
        perms.push_back({nr, cases, def.withGammaInf});
        break;
      case kPrestress:
        prestress.push_back({nr, cases, false});
        break;
      case kAccidental:
        accidentals.push_back({nr, cases, false});
        break;
      case kVariable:
      case kVariableAlternative: {
        double psi[3];
        Psi(def.group, def.category, psi[0], psi[1], psi[2]);
        std::vector<Variant> variants;
        auto addVariant = [&](std::vector<int> subset) {
          Variant v;
          v.cases = std::move(subset);
          std::copy(psi, psi + 3, v.psi);
          variants.push_back(std::move(v));
        };
        if (GroupType(def.group) == kVariableAlternative) {
          for (int lf : cases) addVariant({lf});
        } else {
          if (static_cast<int>(cases.size()) > kMaxAdditiveCases) {
            message_ = fmt::format("Einwirkung {} hat {} Lastfälle, die gemeinsam wirken können; höchstens {} sind "
                                   "möglich. Es wurden keine neuen Kombinationen gebildet.",
                                   nr, cases.size(), kMaxAdditiveCases);
            return -1;
          }
          const std::size_t n = cases.size();
          for (std::size_t mask = 1; mask < (std::size_t{1} << n); ++mask) {
            std::vector<int> subset;
            for (std::size_t k = 0; k < n; ++k) {
              if ((mask >> k) & 1U) subset.push_back(cases[k]);
            }
            addVariant(std::move(subset));
          }
        }
        const auto alt = altGroups_.find(nr);
        const int group = alt == altGroups_.end() ? 0 : alt->second;
        if (group > 0) {
          auto slot = slotOfGroup.find(group);
          if (slot != slotOfGroup.end()) {
            auto& into = vars[slot->second].variants;
            into.insert(into.end(), std::make_move_iterator(variants.begin()),
                        std::make_move_iterator(variants.end()));
            break;
          }
          slotOfGroup[group] = vars.size();
        }
        VarAct va;
        va.nr = nr;
        va.variants = std::move(variants);
        vars.push_back(std::move(va));
        break;
      }
      default:
        break;
    }
  }

  const bool use610ab = norm_->allows610ab && [&] {
    for (int i = 0; i < 16; ++i) {
      if (proofs_[i] && norm_->proofs[static_cast<std::size_t>(i)].rule == Rule::Switch610ab) return true;
    }
    return false;
  }();
  const double gInfFactor = Variable("GInfFactor", 1.0);
  const double xi = Variable("xi", norm_->xi);

  std::vector<std::pair<int, std::vector<Plan>>> work;
  double total = 0.0;
  for (int i = 0; i < 16; ++i) {
    if (!proofs_[i]) continue;
    auto plans = PlansFor(*norm_, norm_->proofs[static_cast<std::size_t>(i)], use610ab, gInfFactor, xi, noGammaPsi_);
    for (const Plan& pl : plans) total += CountPlan(pl, vars, perms, accidentals.size());
    if (!plans.empty()) work.emplace_back(i, std::move(plans));
  }
  if (total > kMaxCombinations) {
    message_ = fmt::format("Die Einwirkungen ergäben bis zu {:.0f} Lastkombinationen; die Berechnung kann höchstens {} "
                           "aufnehmen. Es wurden keine neuen Kombinationen gebildet. {}",
                           total, grum::loads::kMaxCombinations, grum::loads::kFewerCombinations);
    return -1;
  }

  std::unordered_set<std::string> seen;
  Former former(vars, perms, prestress, accidentals, combos_, seen);
  for (const auto& [index, plans] : work) {
    for (const Plan& pl : plans) former.Run(pl, index);
  }
  return static_cast<int>(combos_.size());
}

bool Session::SetCombinationCount(int n) {
  if (n < 0 || n > kMaxStoredCombinations) return false;
  combos_.resize(static_cast<std::size_t>(n));
  return true;
}

bool Session::SetCombinationRule(int index, std::string_view rule) {
  if (index < 0 || index >= static_cast<int>(combos_.size())) return false;
  Combination& c = combos_[static_cast<std::size_t>(index)];
  c.rule = std::string(rule);
  c.terms.clear();
  c.proof = -1;
  return true;
}

bool Session::SetCombinationType(int index, std::string_view type) {
  if (index < 0 || index >= static_cast<int>(combos_.size())) return false;
  combos_[static_cast<std::size_t>(index)].type = std::string(type);
  return true;
}

}  // namespace grum::rodev

#include "services/materials/lomi.h"

#include <fmt/printf.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/files/files.h"
#include "services/materials/tklomi.h"
#include "services/proc/programs.h"
#include "services/text/text.h"
#include "services/trace/trace.h"

namespace grum::lomi {
namespace {

struct EngineSlot {
  std::mutex mu;
  FormulaEngineFactory factory;
  std::string editorPath;
};

EngineSlot& Slot() {
  static EngineSlot s;
  return s;
}

std::unique_ptr<FormulaEngine> MakeEngine() {
  FormulaEngineFactory f;
  {
    std::lock_guard lock(Slot().mu);
    f = Slot().factory;
  }
  return f ? f() : nullptr;
}

}  // namespace

FormulaEngineFactory SetFormulaEngineFactory(FormulaEngineFactory factory) {
  std::lock_guard lock(Slot().mu);
  std::swap(Slot().factory, factory);
  return factory;
}

bool HasFormulaEngine() {
  std::lock_guard lock(Slot().mu);
  return static_cast<bool>(Slot().factory);
}

std::string LookupNormName(const std::string& code) { return code == "DIN 1045-I" ? "DIN 1045-1" : code; }

bool RenameReinforcingSteel(const std::string& category, const std::string& subcategory, const std::string& code,
                            std::string& material) {
  if (category != "Stahl" || subcategory != "Betonstahl" || (code != "EC2" && code.rfind("EC2 NA (", 0) != 0)) return false;
  if (material == "BSt 500 SA" || material == "BSt 500 MA") {
    material = "B500A";
    return true;
  }
  if (material == "BSt 500 SB" || material == "BSt 500 MB") {
    material = "B500B";
    return true;
  }
  return false;
}

void SetMaterialEditorPath(const std::string& path) {
  std::lock_guard lock(Slot().mu);
  Slot().editorPath = path;
}

std::string FindMaterialEditor() {
  std::string configured;
  {
    std::lock_guard lock(Slot().mu);
    configured = Slot().editorPath;
  }
  if (!configured.empty()) {
    const std::string native = grum::fs::NativePath(configured);
    return grum::fs::Exists(native) ? native : std::string();
  }
  const std::string beside = grum::GetHostProgramFolder() + "/lomiEdit";
  if (grum::fs::Exists(beside)) return beside;
  const char* pathVar = std::getenv("PATH");
  if (!pathVar) return "";
  std::vector<std::string> dirs;
  grum::SplitString(pathVar, ':', dirs);
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/lomiEdit";
    if (grum::fs::Exists(candidate) && !grum::fs::IsFolder(candidate)) return candidate;
  }
  return "";
}

}  // namespace grum::lomi

namespace {

using grum::lomi::kCategory;
using grum::lomi::kNorm;
using grum::lomi::kObject;
using grum::lomi::kProperty;
using grum::lomi::kSubcategory;

std::string Tr(std::string_view text) { return LOC_Translate("ZEP Eingabe", "lomi", "LomiHandler", text); }

std::string FormatLg(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lg", v);
  return buf;
}

bool IsMaterialNameStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool IsMaterialNameChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// The names a formula reads: words that are not numbers (with their
// exponent) and not followed by "(" (a function).
std::set<std::string> NamesReadByMaterialFormula(const std::string& f) {
  std::set<std::string> names;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < f.size() ? static_cast<unsigned char>(f[k]) : '\0'; };
  while (i < f.size()) {
    const unsigned char c = at(i);
    if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
      while (std::isdigit(at(i)) || at(i) == '.') ++i;
      if ((at(i) == 'e' || at(i) == 'E') &&
          (std::isdigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(at(i + 2))))) {
        i += 2;
        while (std::isdigit(at(i))) ++i;
      }
      continue;
    }
    if (!IsMaterialNameStart(c)) {
      ++i;
      continue;
    }
    const std::size_t b = i;
    while (IsMaterialNameChar(at(i))) ++i;
    std::size_t k = i;
    while (at(k) == ' ' || at(k) == '\t') ++k;
    if (at(k) != '(') names.insert(f.substr(b, i - b));
  }
  return names;
}

// For every formula property that reads itself, directly or through other
// formula properties: the shortest round from it back to it ("a → b → a").
std::map<std::string, std::string> MaterialFormulaCycles(const std::map<std::string, std::string>& formulas) {
  std::map<std::string, std::vector<std::string>> reads;
  for (const auto& [key, formula] : formulas)
    for (const std::string& n : NamesReadByMaterialFormula(formula))
      if (formulas.count(n)) reads[key].push_back(n);
  std::map<std::string, std::string> cycles;
  for (const auto& [start, formula] : formulas) {
    // Breadth first from the names `start` reads, until `start` is met again.
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> queue;
    for (const std::string& n : reads[start])
      if (!cameFrom.count(n)) cameFrom[n] = start, queue.push_back(n);
    bool found = false;
    for (std::size_t q = 0; q < queue.size() && !found; ++q) {
      if (queue[q] == start) {
        found = true;
        break;
      }
      for (const std::string& n : reads[queue[q]])
        if (!cameFrom.count(n)) cameFrom[n] = queue[q], queue.push_back(n);
    }
    if (!found) continue;
    std::vector<std::string> path{start};
    for (std::string n = cameFrom[start]; n != start && path.size() <= formulas.size(); n = cameFrom[n])
      path.push_back(n);
    path.push_back(start);
    std::string text;
    for (auto it = path.rbegin(); it != path.rend(); ++it) text += (text.empty() ? "" : " → ") + *it;
    cycles[start] = text;
  }
  return cycles;
}

// A "Prioritaet" text as a usable slot: a whole number in 0..kMaxPriority
// (a text such as "3.0" counts as 3). Anything else has no slot.
std::optional<int> ParsePriority(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == text.size()) return std::nullopt;
  const char* start = text.c_str() + i;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(start, &end);
  if (end == start || errno == ERANGE) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  if (!(v >= 0.0) || v > grum::lomi::kMaxPriority) return std::nullopt;
  return static_cast<int>(v);
}

std::vector<RElem> ChildrenNamed(RElem parent, const char* elementName, const std::string* name) {
  std::vector<RElem> out;
  for (RElem e = RIDOZ_FindFirstChild(parent, elementName); e; e = RIDOZ_FindNextChild(e, elementName)) {
    if (!name || RIDOZ_GetString(e, "Name") == *name) out.push_back(e);
  }
  return out;
}

// Places names at their slots; names without a usable slot, and names whose
// slot is taken, go to the end in reading order.
struct SlotList {
  std::vector<std::pair<std::string, std::optional<int>>> entries;  // reading order
  std::unordered_map<std::string, std::size_t> index;

  // The first priority of a name is kept.
  void AddKeepFirst(const std::string& name, std::optional<int> slot) {
    if (index.count(name)) return;
    index[name] = entries.size();
    entries.emplace_back(name, slot);
  }
  std::vector<std::string> Build(int largest) const {
    const std::size_t size = largest < 0 ? 0 : static_cast<std::size_t>(largest) + 1;
    std::vector<std::string> out(size);
    std::vector<bool> filled(size, false);
    std::vector<std::string> tail;
    for (const auto& [name, slot] : entries) {
      if (slot && !filled[*slot]) {
        out[*slot] = name;
        filled[*slot] = true;
      } else {
        tail.push_back(name);
      }
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }
};

std::string FileTitleOf(const std::string& path) {
  std::string name = path;
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

// ---- CLomiObj ----------------------------------------------------------------------

std::string CLomiObj::GetValue(const std::string& shortName) const {
  auto it = values.find(shortName);
  return it == values.end() ? std::string() : it->second;
}

void CLomiObj::GetPropertyLists(std::vector<std::string>& names, std::vector<std::string>& valuesOut) const {
  names.clear();
  valuesOut.clear();
  for (RElem e : propertyElements) {
    names.push_back(RIDOZ_GetString(e, "Kurzname"));
    valuesOut.push_back(RIDOZ_GetString(e, "Wert01"));
  }
}

void CLomiObj::AppendProperties(RElem target) const {
  if (!target) return;
  for (RElem e : propertyElements) {
    const RElem copy = RIDOZ_AddChildElement(target, kProperty);
    RIDOZ_CloneElementTree(e, copy);
  }
}

void CLomiObj::WriteBack() const {
  for (RElem e : propertyElements) {
    const std::string key = RIDOZ_GetString(e, "Kurzname");
    RIDOZ_SetString(e, "Wert01", GetValue(key));
    auto f = formulas.find(key);
    if (f != formulas.end()) RIDOZ_SetString(e, "Formel", f->second);
  }
}

void CLomiObj::RecalcWithExternalVars(const std::vector<std::string>& names, const std::vector<double>& vals) {
  if (names.size() != vals.size()) {
    MessageBox("CLomiObj::RecalcWithExternalVars Anzahl Namen ungleich Anzahl Werte!!");
    return;
  }
  externalNames = names;
  externalValues = vals;
  EvaluateFormulas();
}

void CLomiObj::ReadFrom(RElem objectElement, bool userDatabase) {
  *this = CLomiObj();
  element = objectElement;
  fromUserDatabase = (objectElement && userDatabase) ? 1 : 0;
  priority = -1;
  if (!objectElement) return;

  // Inheritance: the object's own properties first, then those of each level
  // above it; a short name met again at a higher level replaces value, formula
  // and the element that stands for it.
  std::unordered_map<std::string, std::size_t> slotOf;
  for (RElem level = objectElement; level; level = RIDOZ_GetParentElement(level)) {
    for (RElem p = RIDOZ_FindFirstChild(level, kProperty); p; p = RIDOZ_FindNextChild(p, kProperty)) {
      const std::string key = RIDOZ_GetString(p, "Kurzname");
      values[key] = RIDOZ_GetString(p, "Wert01");
      const std::string formula = RIDOZ_GetString(p, "Formel");
      if (!formula.empty()) {
        formulas[key] = formula;
      } else {
        formulas.erase(key);
      }
      auto it = slotOf.find(key);
      if (it != slotOf.end()) {
        propertyElements.erase(propertyElements.begin() + static_cast<std::ptrdiff_t>(it->second));
        for (auto& [k, idx] : slotOf)
          if (idx > it->second) --idx;
      }
      slotOf[key] = propertyElements.size();
      propertyElements.push_back(p);
    }
  }
  const std::string prio = RIDOZ_GetString(objectElement, "Prioritaet");
  if (!prio.empty()) priority = RIDOZ_GetInt(objectElement, "Prioritaet");
  EvaluateFormulas();
}

bool CLomiObj::EvaluateFormulas() {
  if (formulas.empty()) return false;
  std::unique_ptr<grum::lomi::FormulaEngine> engine = grum::lomi::MakeEngine();
  if (!engine) return false;  // stored values stand
  for (std::size_t i = 0; i < externalNames.size() && i < externalValues.size(); ++i)
    engine->SetVariable(externalNames[i], externalNames[i], externalValues[i]);
  // Every property starts with its stored value, so that a formula may use a
  // formula property; the two passes then bring one level of such use up to date.
  for (const auto& [key, text] : values) engine->SetVariable(key, "", grum::StringToDouble(text));

  bool changed = false;
  const std::string objectName = RIDOZ_GetString(element, "Name");
  // A formula that reads its own value would grow with every evaluation: it
  // is not evaluated, and its stored value stands.
  const std::map<std::string, std::string> cycles = MaterialFormulaCycles(formulas);
  for (const auto& [key, round] : cycles)
    MessageBox(fmt::sprintf(Tr("Die Formel '%s' der Materialeigenschaft '%s' von '%s' kann nicht "
                               "ausgewertet werden:\n%s\nDer gespeicherte Wert '%s' wird verwendet."),
                            formulas.at(key), key, objectName,
                            fmt::sprintf(Tr("Sie liest ihren eigenen Wert (%s)."), round), GetValue(key)),
               "", MB_OK | MB_ICONWARNING);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [key, formula] : formulas) {
      if (cycles.count(key)) continue;
      double v = 0.0;
      std::string error;
      if (!engine->Evaluate(formula, &v, &error)) {
        if (pass == 1) {
          MessageBox(fmt::sprintf(Tr("Die Formel '%s' der Materialeigenschaft '%s' von '%s' kann nicht "
                                     "ausgewertet werden:\n%s\nDer gespeicherte Wert '%s' wird verwendet."),
                                  formula, key, objectName, error, GetValue(key)),
                     "", MB_OK | MB_ICONWARNING);
        }
        continue;
      }
      const std::string text = FormatLg(v);
      auto it = values.find(key);
      if (it != values.end() && it->second != text) changed = true;
      values[key] = text;
      engine->SetVariable(key, "", v);
    }
  }
  // Only into the material's own elements: one of a higher level is shared by
  // every material below it, and a value computed for this material written
  // there would be the next material's stored value.
  if (changed)
    for (RElem e : propertyElements) {
      if (RIDOZ_GetParentElement(e) != element) continue;
      const std::string key = RIDOZ_GetString(e, "Kurzname");
      RIDOZ_SetString(e, "Wert01", GetValue(key));
      if (auto f = formulas.find(key); f != formulas.end()) RIDOZ_SetString(e, "Formel", f->second);
    }
  return changed;
}

// ---- CLomiHandler ----------------------------------------------------------------------

CLomiHandler::CLomiHandler() {
  const std::string log = grum::trace::StartupLogPath();
  AppendTraceLine(log, "CLomiHandler():110");
  standard_ = TKLOMI_OpenStandard();
  AppendTraceLine(log, "CLomiHandler():115");
  user_ = TKLOMI_OpenUser(userMode_);
  AppendTraceLine(log, "CLomiHandler():117");
}

CLomiHandler::~CLomiHandler() {
  if (standard_) TKLOMI_Close(standard_);
  if (user_) TKLOMI_Close(user_);
  standard_ = user_ = 0;
  cacheKey_.clear();
}

std::vector<RElem> CLomiHandler::Databases() const {
  std::vector<RElem> out;
  if (!standard_) return out;  // the list ends at its first 0
  out.push_back(standard_);
  if (user_) out.push_back(user_);
  return out;
}

std::vector<RElem> CLomiHandler::NormElements(RElem root, const std::string& category,
                                              const std::string& subcategory, const std::string& code) const {
  const std::string norm = grum::lomi::LookupNormName(code);
  std::vector<RElem> out;
  for (RElem c : ChildrenNamed(root, kCategory, &category))
    for (RElem s : ChildrenNamed(c, kSubcategory, &subcategory))
      for (RElem n : ChildrenNamed(s, kNorm, &norm)) out.push_back(n);
  return out;
}

CLomiObj& CLomiHandler::GetObject(CLomiObj& out, const std::string& category, const std::string& subcategory,
                                  const std::string& code, std::string& material) {
  grum::lomi::RenameReinforcingSteel(category, subcategory, code, material);
  const std::string key = category + "\\" + subcategory + "\\" + code + "\\" + material;
  if (!cacheKey_.empty() && key == cacheKey_) {
    out = cache_;
    return out;
  }
  RElem found = 0;
  bool inUser = false;
  for (RElem db : Databases()) {
    for (RElem norm : NormElements(db, category, subcategory, code)) {
      const std::vector<RElem> objects = ChildrenNamed(norm, kObject, &material);
      if (!objects.empty()) {
        found = objects.front();
        break;  // the first hit ends the search; later namesakes cannot hide it
      }
    }
    if (found) {
      inUser = db == user_;
      break;
    }
  }
  CLomiObj obj;
  obj.ReadFrom(found, inUser);
  cache_ = obj;
  cacheKey_ = key;
  out = std::move(obj);
  return out;
}

std::string& CLomiHandler::GetObjectValue(std::string& out, const std::string& category,
                                          const std::string& subcategory, const std::string& code,
                                          const std::string& material, const std::string& shortName) {
  CLomiObj obj;
  GetObject(obj, category, subcategory, code, material);
  out = obj.GetValue(shortName);
  return out;
}

int CLomiHandler::ListLevel(int depth, const std::vector<std::string>& path, std::vector<std::string>& out) {
  static const char* const kLevels[] = {kCategory, kSubcategory, kNorm};
  SlotList list;
  int largest = 0;  // an empty level still gives one (empty) entry
  bool any = false;
  for (RElem db : Databases()) {
    std::vector<RElem> parents{db};
    for (int d = 0; d < depth; ++d) {
      std::vector<RElem> next;
      const std::string want = d == 2 ? grum::lomi::LookupNormName(path[d]) : path[d];
      for (RElem p : parents)
        for (RElem c : ChildrenNamed(p, kLevels[d], &want)) next.push_back(c);
      parents = std::move(next);
    }
    for (RElem p : parents) {
      for (RElem e : ChildrenNamed(p, kLevels[depth], nullptr)) {
        // A missing priority reads as 0; one outside the usable range gets no slot.
        const std::string text = RIDOZ_GetString(e, "Prioritaet");
        const std::optional<int> slot = text.empty() ? std::optional<int>(0) : ParsePriority(text);
        if (!any) largest = -1;
        any = true;
        if (slot && *slot > largest) largest = *slot;
        list.AddKeepFirst(RIDOZ_GetString(e, "Name"), slot);
      }
    }
  }
  out = any ? list.Build(largest) : std::vector<std::string>(1);
  return static_cast<int>(out.size());
}

int CLomiHandler::GetCategories(std::vector<std::string>& out) { return ListLevel(0, {}, out); }

int CLomiHandler::GetSubcategories(const std::string& category, std::vector<std::string>& out) {
  return ListLevel(1, {category}, out);
}

int CLomiHandler::GetNorms(const std::string& category, const std::string& subcategory,
                           std::vector<std::string>& out) {
  return ListLevel(2, {category, subcategory}, out);
}

int CLomiHandler::GetObjectNames(const std::string& category, const std::string& subcategory,
                                 const std::string& code, std::vector<std::string>& out) {
  SlotList list;
  int largest = -1;
  for (RElem db : Databases()) {
    for (RElem norm : NormElements(db, category, subcategory, code)) {
      for (RElem e : ChildrenNamed(norm, kObject, nullptr)) {
        // A name met again (a namesake in the user database, or a second
        // element of the same code) keeps the slot of the first: that one is the
        // material GetObject delivers, and a grade index stored in a position
        // must not move. Without a usable priority a material comes after the
        // largest slot so far.
        const std::string name = RIDOZ_GetString(e, "Name");
        if (list.index.count(name)) continue;
        std::optional<int> slot = ParsePriority(RIDOZ_GetString(e, "Prioritaet"));
        if (!slot) slot = largest + 1;
        if (*slot > largest) largest = *slot;
        list.AddKeepFirst(name, slot);
      }
    }
  }
  out = list.Build(list.entries.empty() ? -1 : largest);
  return static_cast<int>(out.size());
}

std::string& CLomiHandler::GetDefaultObjectName(std::string& out, const std::string& category,
                                                const std::string& subcategory, const std::string& code) {
  out.clear();
  bool first = true;
  for (RElem db : Databases()) {
    for (RElem norm : NormElements(db, category, subcategory, code)) {
      for (RElem e : ChildrenNamed(norm, kObject, nullptr)) {
        if (first || RIDOZ_GetInt(e, "default") != 0) out = RIDOZ_GetString(e, "Name");
        first = false;
      }
    }
  }
  return out;
}

int CLomiHandler::GetDefaultObjectIndex(const std::string& category, const std::string& subcategory,
                                        const std::string& code) {
  std::string name;
  GetDefaultObjectName(name, category, subcategory, code);
  std::vector<std::string> names;
  GetObjectNames(category, subcategory, code, names);
  int index = 0;
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    if (names[i] == name) index = i;
  return index;
}

RElem CLomiHandler::FindCategoryElement(const std::string& category, bool user) {
  const std::vector<RElem> c = ChildrenNamed(user ? user_ : standard_, kCategory, &category);
  return c.empty() ? 0 : c.front();
}

RElem CLomiHandler::FindSubcategoryElement(const std::string& category, const std::string& subcategory,
                                           bool user) {
  const std::vector<RElem> s = ChildrenNamed(FindCategoryElement(category, user), kSubcategory, &subcategory);
  return s.empty() ? 0 : s.front();
}

RElem CLomiHandler::FindNormElement(const std::string& category, const std::string& subcategory,
                                    const std::string& code, bool user) {
  const std::string norm = grum::lomi::LookupNormName(code);
  const std::vector<RElem> n = ChildrenNamed(FindSubcategoryElement(category, subcategory, user), kNorm, &norm);
  return n.empty() ? 0 : n.front();
}

RElem CLomiHandler::EnsureNormPath(const std::string& category, const std::string& subcategory,
                                   const std::string& code, bool user) {
  const RElem root = user ? user_ : standard_;
  if (!root) return 0;
  auto ensure = [](RElem parent, const char* level, const std::string& name) {
    const std::vector<RElem> found = ChildrenNamed(parent, level, &name);
    if (!found.empty()) return found.front();
    const RElem e = RIDOZ_AddChildElement(parent, level);
    RIDOZ_SetString(e, "Name", name);
    return e;
  };
  const RElem c = ensure(root, kCategory, category);
  const RElem s = ensure(c, kSubcategory, subcategory);
  return ensure(s, kNorm, grum::lomi::LookupNormName(code));
}

void CLomiHandler::OpenStandardDB(bool open) {
  if (open && !standard_) {
    standard_ = TKLOMI_OpenStandard();
    cacheKey_.clear();
  } else if (!open && standard_) {
    TKLOMI_Close(standard_);
    standard_ = 0;
    cacheKey_.clear();
  }
}

void CLomiHandler::ReopenUserDB(bool open) {
  if (userMode_) {
    if (user_) TKLOMI_Close(user_);
    user_ = open ? TKLOMI_OpenUser(userMode_) : 0;
  } else if (open) {
    if (!user_) user_ = TKLOMI_OpenUser(0);
  } else {
    if (user_) TKLOMI_Close(user_);
    user_ = 0;
  }
  cacheKey_.clear();
}

bool CLomiHandler::SetUserMode(int value) {
  userMode_ = static_cast<unsigned char>(value);
  return value != 0;
}

bool CLomiHandler::EditMaterial(std::string category, std::string subcategory, std::string code,
                                std::string material, bool zepMode) {
  code = grum::lomi::LookupNormName(code);
  grum::lomi::RenameReinforcingSteel(category, subcategory, code, material);
  // Without the editor (a headless installation) the databases stay open and
  // nothing changes.
  const std::string editor = grum::lomi::FindMaterialEditor();
  if (editor.empty()) {
    MessageBox(Tr("Der Materialeditor 'lomiEdit' ist nicht installiert.\nDie Materialdatenbank kann hier nicht "
                  "bearbeitet werden."),
               "", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  std::vector<std::string> argv{editor, "kat=" + category, "ukat=" + subcategory, "norm=" + code,
                                "objekt=" + material};
  if (zepMode) argv.push_back("zepMode");

  const bool standardWasOpen = standard_ != 0;
  const bool userWasOpen = user_ != 0;
  // The editor writes the databases itself: let go of them while it runs.
  if (standard_) TKLOMI_Close(standard_);
  if (user_) TKLOMI_Close(user_);
  standard_ = user_ = 0;
  cacheKey_.clear();

  const int exitCode = grum::RunProgramAndWait(argv, grum::SW_SHOWNORMAL);

  // Reopened in any case, also when the editor failed to start.
  OpenStandardDB(standardWasOpen);
  cacheKey_.clear();
  if (userWasOpen) ReopenUserDB(true);
  return exitCode != -1;
}

bool CLomiHandler::AddPositionCopy(const std::string& category, const std::string& subcategory,
                                   const std::string& code, RElem positionObject, const std::string& newName) {
  if (!user_) {
    MessageBox(Tr("Die Benutzer-Materialdatenbank ist nicht geöffnet.\nDas Material wird nicht übertragen."), "",
               MB_OK | MB_ICONWARNING);
    return false;
  }
  // Remember what exists, so that a failed save leaves no trace in memory.
  const RElem oldCategory = FindCategoryElement(category, true);
  const RElem oldSub = FindSubcategoryElement(category, subcategory, true);
  const RElem oldNorm = FindNormElement(category, subcategory, code, true);
  const RElem norm = EnsureNormPath(category, subcategory, code, true);
  const RElem added = RIDOZ_AddChildElement(norm, kObject);
  RIDOZ_CloneElementTree(positionObject, added);
  RIDOZ_SetString(added, "Name", newName);
  cacheKey_.clear();
  if (TKLOMI_Save(user_)) return true;

  if (!oldCategory) {
    RIDOZ_DeleteElement(FindCategoryElement(category, true));
  } else if (!oldSub) {
    RIDOZ_DeleteElement(FindSubcategoryElement(category, subcategory, true));
  } else if (!oldNorm) {
    RIDOZ_DeleteElement(norm);
  } else {
    RIDOZ_DeleteElement(added);
  }
  // The store has reported the cause; say what it means here.
  MessageBox(fmt::sprintf(Tr("Die Benutzer-Materialdatenbank '%s' kann nicht gespeichert werden.\n"
                             "Das Material wird nicht übertragen."),
                          grum::lomi::UserDatabasePath()),
             "", MB_OK | MB_ICONERROR);
  return false;
}

void CLomiHandler::SyncPositionMaterial(const std::string& category, const std::string& subcategory,
                                        const std::string& code, RElem positionObject, bool silent) {
  if (!positionObject) return;
  std::string name = RIDOZ_GetString(positionObject, "Name");
  CLomiObj obj;
  GetObject(obj, category, subcategory, code, name);

  if (obj.element) {
    if (!obj.fromUserDatabase) return;
    bool differs = false;
    for (RElem dbProp : obj.propertyElements) {
      const std::string key = RIDOZ_GetString(dbProp, "Kurzname");
      const RElem posProp = RIDOZ_FindFirstChildWithAttr(positionObject, "Kurzname", key);
      unsigned char a[16], b[16];
      RIDOZ_GetFingerPrint(dbProp, a);
      RIDOZ_GetFingerPrint(posProp, b);
      if (std::memcmp(a, b, 16) != 0) {
        differs = true;
        break;
      }
    }
    if (!differs || silent) return;
    const int answer = MessageBox(
        fmt::sprintf(Tr("Der Eintrag in der Materialdatei\n\n%s / %s / %s / %s\n\nwurde mitunterschiedlichen "
                        "Werten gefunden.\nSoll eine Kopie in der Benutzerdatenbank angelegt werden?"),
                     category, subcategory, code, name),
        "", MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return;
    const std::string title = FileTitleOf(RIDOZ_GetCompleteFileName(RIDOZ_GetDocument(positionObject)));
    const std::string newName = name + "(" + title + ")";
    if (!AddPositionCopy(category, subcategory, code, positionObject, newName)) return;
    RIDOZ_SetString(positionObject, "Name", newName);
    MessageBox(fmt::sprintf(Tr("'%s / %s / %s /%s' übertragen."), category, subcategory, code, newName), "",
               MB_OK | MB_ICONINFORMATION);
    return;
  }

  // Not in any database: only an accepted addition reaches the user database.
  if (silent) return;
  const int answer = MessageBox(
      fmt::sprintf(Tr("Der Eintrag in der Materialdatei\n\n%s / %s / %s / %s\n\nwurde nicht gefunden! Soll "
                      "dieser\nin der Benutzerdatenbank angelegt werden?"),
                   category, subcategory, code, name),
      "", MB_YESNO | MB_ICONQUESTION);
  if (answer != IDYES) return;
  if (!AddPositionCopy(category, subcategory, code, positionObject, name)) return;
  MessageBox(fmt::sprintf(Tr("'%s / %s / %s /%s' übertragen."), category, subcategory, code, name), "",
             MB_OK | MB_ICONINFORMATION);
}

namespace {

std::string TrLomi(const std::string& text) { return LOC_Translate("ZEP Eingabe", "lomi", "LomiEdit", text); }

// Children of one level in the order of their slots.
std::vector<RElem> OrderedChildren(RElem parent, const char* level, bool objects) {
  std::vector<RElem> elems = ChildrenNamed(parent, level, nullptr);
  std::vector<std::pair<RElem, std::optional<int>>> entries;
  int largest = -1;
  for (RElem e : elems) {
    const std::string text = RIDOZ_GetString(e, "Prioritaet");
    std::optional<int> slot = (!objects && text.empty()) ? std::optional<int>(0) : ParsePriority(text);
    if (objects && !slot) slot = largest + 1;
    if (slot && *slot > largest) largest = *slot;
    entries.emplace_back(e, slot);
  }
  std::vector<RElem> bySlot(largest < 0 ? 0 : static_cast<std::size_t>(largest) + 1, 0);
  std::vector<RElem> tail;
  for (const auto& [e, slot] : entries) {
    if (slot && !bySlot[*slot]) {
      bySlot[*slot] = e;
    } else {
      tail.push_back(e);
    }
  }
  std::vector<RElem> out;
  for (RElem e : bySlot)
    if (e) out.push_back(e);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

void AppendPropertyLines(std::string& text, RElem level, const std::string& prefix) {
  for (RElem p = RIDOZ_FindFirstChild(level, kProperty); p; p = RIDOZ_FindNextChild(p, kProperty)) {
    text += prefix + grum::PadString(RIDOZ_GetString(p, "Kurzname"), 15, 0, ' ', false, false) + "\t[" +
            grum::PadString(RIDOZ_GetString(p, "Einheit"), 10, 1, ' ', false, false) + "]\t= " +
            grum::PadString(RIDOZ_GetString(p, "Wert01"), 15, 0, ' ', false, false) + "\t" +
            TrLomi(RIDOZ_GetString(p, "Name")) + "\n";
  }
}

}  // namespace

bool CLomiHandler::WriteMaterialReport(const std::string& path) {
  std::string text;
  for (RElem c : OrderedChildren(standard_, kCategory, false)) {
    text += "\nKategorie: " + TrLomi(RIDOZ_GetString(c, "Name")) + "\n";
    AppendPropertyLines(text, c, "\t");
    for (RElem s : OrderedChildren(c, kSubcategory, false)) {
      text += "\n\tUnterkategorie: " + TrLomi(RIDOZ_GetString(s, "Name")) + "\n";
      AppendPropertyLines(text, s, "\t\t");
      for (RElem n : OrderedChildren(s, kNorm, false)) {
        text += "\n\t\tNorm: " + TrLomi(RIDOZ_GetString(n, "Name")) + "\n";
        AppendPropertyLines(text, n, "\t\t\t");
        for (RElem o : OrderedChildren(n, kObject, true)) {
          text += "\n\t\t\tObjekt: " + RIDOZ_GetString(o, "Name") + "\n";
          AppendPropertyLines(text, o, "\t\t\t\t");
        }
      }
    }
  }
  std::string err;
  if (!grum::atomic::WriteFileAtomic(grum::fs::NativePath(path), text, &err)) {
    MessageBox(fmt::sprintf(Tr("Die Datei '%s' kann nicht geschrieben werden.\n%s"), path, err), "",
               MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

bool CLomiHandler::HasZeroValue(const std::string& category, const std::string& subcategory,
                                const std::string& code, const std::string& material) {
  CLomiObj obj;
  GetObject(obj, category, subcategory, code, material);
  for (const auto& [key, value] : obj.values)
    if (grum::StringToDouble(value) == 0.0) return true;
  return false;
}

CLomiHandler& GlobalLomiHandler() {
  static CLomiHandler handler;
  return handler;
}

/*
 * Keeps cross-sections and profile databases behind integer handles in one process-wide table, and
 * moves sections between the two. A section collects wall lines and sometimes an exact outline;
 * grum::section::Calculate evaluates it, and a change of geometry makes the results stale until
 * they are calculated again. A database is a RIDOZ element tree of folders and profiles, searched
 * by path without regard to letter case; edits stay in the open document until DEZ_DB_Save. One
 * non-recursive mutex guards the table, so code that holds it must use the internal helpers, since
 * the public functions lock it themselves.
 */
#include "geometry/section/dez.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "geometry/section/section_calc.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {

using grum::section::Results;
using grum::section::Shape;

// One section behind a handle. The three vectors grow together in DEZ_PRO_AddWLine, so one index
// serves them all; code that adds or removes a line must change all three.
struct Section {
  std::vector<DezWLine> lines;
  std::vector<int> groups;            // parallel to the lines
  std::vector<DezWLineParam> params;  // parallel to the lines
  std::optional<Shape> shape;         // a rolled section's exact outline
  // Stays until DEZ_PRO_Init resets the section, and DEZ_PRO_GetError reports it ahead of any
  // calculation error.
  std::string refused;                // why the dimensions make no section (set by a read)
  Results results;
  // Says that results belong to the present lines and shape, not that they are valid: a failed
  // calculation sets it too, so it isn't repeated on each query.
  bool calculated = false;
};

// An open document with the state of its single folder walk. Since the walk lives here, starting a
// second one on the same handle ends the first.
struct Database {
  RDoc doc = 0;
  std::string path;
  std::vector<std::pair<int, std::string>> walk;  // (kind, name) of the folder being walked
  // Index into walk of the entry handed out next; at walk.size() the walk is over.
  std::size_t next = 0;
  // Also holds folders with unusable names. Filled once by MarkDuplicates at opening; lookups and
  // walks then skip these elements.
  std::set<RElem> left;  // later members of a name already taken in their folder
};

// Handles start at 1 and count upwards without reuse, so the handle of something deleted finds
// nothing instead of meeting a newer object.
struct Tables {
  std::mutex mutex;
  std::map<int, Section> sections;
  std::map<int, Database> databases;
  int nextSection = 1;
  int nextDatabase = 1;
};

Tables& T() {
  static Tables* tables = new Tables;  // never destroyed: pools close their databases during exit
  return *tables;
}

// The caller must hold the mutex for as long as it uses the pointer. Adding other sections leaves
// it valid, because map nodes don't move; erasing this one doesn't.
Section* FindSection(int h) {
  auto it = T().sections.find(h);
  return it == T().sections.end() ? nullptr : &it->second;
}

Database* FindDb(int h) {
  auto it = T().databases.find(h);
  return it == T().databases.end() ? nullptr : &it->second;
}

// Results that are both current and valid, otherwise null. It never calculates, so the getters
// built on it fail after DEZ_PRO_AddWLine or DEZ_PRO_Move until DEZ_PRO_Calculate has run.
const Results* Calculated(int h) {
  Section* s = FindSection(h);
  return (s && s->calculated && s->results.valid) ? &s->results : nullptr;
}

// "\A\B" or "A\B" to its parts.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      // Empty parts are dropped: "\A\\B\" gives A and B, while "" and "\" give no parts at all,
      // which FindFolder takes as the root.
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Compares byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can have for bytes above 127.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The member of that name as the walk lists it: the first of its name in the
// folder, letter case aside (later ones are left out).
RElem FindMember(const Database& db, RElem parent, const char* element, const std::string& name) {
  for (RElem e = RIDOZ_FindFirstChild(parent, element); e; e = RIDOZ_FindNextChild(e, element))
    if (!db.left.count(e) && EqualNoCase(RIDOZ_GetString(e, "name"), name)) return e;
  return 0;
}

// A folder name a member path can name: not empty and without a separator.
// Any other would be read as its parent or as other folders (a name of
// separators only lists its own folder again, without end).
bool UsableFolderName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/") == std::string::npos;
}

// Marks the later members of a name already taken in their folder, and the
// folders whose name no path can name; their descriptions ("Ordner"/"Profil"
// path) for the one message.
void MarkDuplicates(Database& db, RElem folder, const std::string& path, std::vector<std::string>& found,
                    std::vector<std::string>& unnamed) {
  // Kind and name are compared together, so a folder and a profile of the same name may stand side
  // by side. Of the profiles "A1", "a1" and "A1", the first is kept and the other two are marked.
  std::vector<std::pair<std::string, std::string>> seen;  // (element kind, name)
  for (RElem e = RIDOZ_GetFirstChild(folder); e; e = RIDOZ_GetNextChild(e)) {
    const std::string kind = RIDOZ_GetElementName(e);
    if (kind != "folder" && kind != "profile") continue;
    const std::string name = RIDOZ_GetString(e, "name");
    if (kind == "folder" && !UsableFolderName(name)) {
      db.left.insert(e);
      unnamed.push_back("Ordner '" + path + "\\" + name + "'");
      // A marked folder is not entered. Its contents need no marks of their own, since no path or
      // walk gets past the folder.
      continue;
    }
    bool twice = false;
    for (const auto& [k, n] : seen) twice = twice || (k == kind && EqualNoCase(n, name));
    if (twice) {
      db.left.insert(e);
      found.push_back((kind == "folder" ? "Ordner '" : "Profil '") + path + "\\" + name + "'");
      continue;
    }
    seen.emplace_back(kind, name);
    if (kind == "folder") MarkDuplicates(db, e, path + "\\" + name, found, unnamed);
  }
}

// Up to ten entries, one a line.
std::string ListOfTen(const std::vector<std::string>& entries) {
  std::string list;
  for (std::size_t i = 0; i < entries.size() && i < 10; ++i) list += "\n" + entries[i];
  // The ellipsis appears from the eleventh entry on; exactly ten are listed without it.
  if (entries.size() > 10) list += "\n…";
  return list;
}

// Goes down from the root through the first count parts. With count 0 it returns the root itself,
// which lets a profile lie directly in it. With create set, only the missing levels are added: for
// "A\B" with A present, just B is new.
RElem FindFolder(const Database& db, const std::vector<std::string>& parts, std::size_t count, bool create) {
  RElem e = RIDOZ_GetRootElement(db.doc);
  for (std::size_t i = 0; i < count && e; ++i) {
    RElem child = FindMember(db, e, "folder", parts[i]);
    if (!child && create) {
      child = RIDOZ_AddChildElement(e, "folder");
      RIDOZ_SetString(child, "name", parts[i]);
    }
    // Without create, a missing part makes e 0, which ends the loop and becomes the result.
    e = child;
  }
  return e;
}

// Takes a snapshot of names and kinds, so members added or deleted during the walk neither shift
// it nor show up in it. Elements that are neither folder nor profile are passed over.
void FillWalk(Database& db, RElem folder) {
  db.walk.clear();
  db.next = 0;
  for (RElem e = RIDOZ_GetFirstChild(folder); e; e = RIDOZ_GetNextChild(e)) {
    if (db.left.count(e)) continue;
    const std::string kind = RIDOZ_GetElementName(e);
    if (kind == "folder") db.walk.emplace_back(1, RIDOZ_GetString(e, "name"));
    if (kind == "profile") db.walk.emplace_back(0, RIDOZ_GetString(e, "name"));
  }
}

// Returns 1 for a folder, 0 for a profile and -1 at the end, where name is left as it was. Callers
// must test for -1, as 0 is a real member.
int NextMember(Database& db, std::string& name) {
  if (db.next >= db.walk.size()) return -1;
  const auto& [kind, n] = db.walk[db.next++];
  name = n;
  return kind;
}

// Adds a plate of constant thickness t with the same r in each of its four places. It goes through
// the public function, so the mutex must not be held.
void AddLine(int section, double y1, double z1, double y2, double z2, double t, double r) {
  DezWLine l;
  l.y1 = y1, l.z1 = z1, l.y2 = y2, l.z2 = z2, l.t1 = l.t2 = t;
  for (double& x : l.r) x = r;
  DEZ_PRO_AddWLine(section, l);
}

// The plates of an I section: web between the flanges' mid-lines, flanges when thick.
void AddIPlates(int h, double height, double web, double topWidth, double topT, double botWidth, double botT,
                double radius) {
  // The middle of the overall height lies at z = 0 and the top is negative. With height 30 and
  // both flanges 1 thick, the mid-lines lie at (1 - 30) / 2 = -14.5 and (30 - 1) / 2 = 14.5, and
  // the web spans these. A flange of thickness 0 is omitted and the web then reaches the outer
  // edge, here 15.
  AddLine(h, 0, (topT - height) / 2, 0, (height - botT) / 2, web, radius);
  if (topT > 0) AddLine(h, -topWidth / 2, (topT - height) / 2, topWidth / 2, (topT - height) / 2, topT, 0);
  if (botT > 0) AddLine(h, -botWidth / 2, (height - botT) / 2, botWidth / 2, (height - botT) / 2, botT, 0);
}

void SetRefused(int section, const std::string& why);

// Fills the section from a profile element, which holds either rolled dimensions ("typ" and "h")
// or a list of "wline" children; the dimensions win if both are there. Must run without the mutex,
// since each DEZ_PRO call and SetRefused lock it. False means refused dimensions or no lines.
bool ReadMember(RElem profile, int section) {
  // Clears the old contents first, also when the read then fails. It has to come before
  // SetRefused, as it would wipe the reason.
  DEZ_PRO_Init(section, 0);
  if (RIDOZ_HasAttr(profile, "typ") && RIDOZ_HasAttr(profile, "h")) {
    grum::section::RolledDimensions d;
    d.type = RIDOZ_GetInt(profile, "typ");
    d.h = RIDOZ_GetDouble(profile, "h");
    d.b = RIDOZ_GetDouble(profile, "b");
    d.tw = RIDOZ_GetDouble(profile, "tw");
    d.tf = RIDOZ_GetDouble(profile, "tf");
    d.r = RIDOZ_GetDouble(profile, "r");
    d.r2 = RIDOZ_GetDouble(profile, "r2");
    // Stored in per cent and used as a ratio: 8 in the file becomes 0.08. WriteMember multiplies
    // by 100 again.
    d.slope = RIDOZ_GetDouble(profile, "neigung") / 100;  // per cent
    std::string why;
    if (!grum::section::AddRolledSection(section, d, &why)) {
      SetRefused(section, why);
      return false;
    }
    const double dy = RIDOZ_GetDouble(profile, "dy"), dz = RIDOZ_GetDouble(profile, "dz");
    // Shifts the wall lines and, where a shape is kept, its dy and dz, so that writing the section
    // back stores the same offset.
    if (dy != 0 || dz != 0) DEZ_PRO_Move(section, dy, dz);
    return true;
  }
  int n = 0;
  for (RElem w = RIDOZ_FindFirstChild(profile, "wline"); w; w = RIDOZ_FindNextChild(w, "wline"), ++n) {
    DezWLine l;
    l.kind = static_cast<std::uint8_t>(RIDOZ_GetInt(w, "kind"));
    l.y1 = RIDOZ_GetDouble(w, "y1"), l.z1 = RIDOZ_GetDouble(w, "z1");
    l.y2 = RIDOZ_GetDouble(w, "y2"), l.z2 = RIDOZ_GetDouble(w, "z2");
    l.t1 = RIDOZ_GetDouble(w, "t1"), l.t2 = RIDOZ_GetDouble(w, "t2");
    for (int k = 0; k < 4; ++k) l.r[k] = RIDOZ_GetDouble(w, "r" + std::to_string(k));
    const int index = DEZ_PRO_AddWLine(section, l);
    // A line without the attribute keeps group 0 from DEZ_PRO_AddWLine, which is why WriteMember
    // leaves out zeros.
    if (RIDOZ_HasAttr(w, "group")) DEZ_PRO_SetWLineGroup(section, index, RIDOZ_GetInt(w, "group"));
    DezWLineParam param;
    bool any = false;
    for (int k = 0; k < 4; ++k)
      if (RIDOZ_HasAttr(w, "p" + std::to_string(k)))
        param.p[k] = RIDOZ_GetDouble(w, "p" + std::to_string(k)), any = true;
    // Set only when at least one of p0 to p3 is present; otherwise the line keeps the default
    // parameters it was added with.
    if (any) DEZ_PRO_SetWLineParam(section, index, param);
  }
  return n > 0;
}

// Writes the section into a profile element (which holds nothing of an earlier one).
void WriteMember(RElem p, const Section& s) {
  // A section with a shape is stored as its dimensions and offset alone. Its wall lines are not
  // written, because ReadMember derives them again through AddRolledSection.
  if (s.shape) {
    const grum::section::RolledDimensions& d = s.shape->d;
    RIDOZ_SetInt(p, "typ", d.type);
    RIDOZ_SetDouble(p, "h", d.h), RIDOZ_SetDouble(p, "b", d.b);
    RIDOZ_SetDouble(p, "tw", d.tw), RIDOZ_SetDouble(p, "tf", d.tf);
    RIDOZ_SetDouble(p, "r", d.r), RIDOZ_SetDouble(p, "r2", d.r2);
    if (d.slope != 0) RIDOZ_SetDouble(p, "neigung", d.slope * 100);
    if (s.shape->dy != 0) RIDOZ_SetDouble(p, "dy", s.shape->dy);
    if (s.shape->dz != 0) RIDOZ_SetDouble(p, "dz", s.shape->dz);
    return;
  }
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    const DezWLine& l = s.lines[i];
    const RElem w = RIDOZ_AddChildElement(p, "wline");
    RIDOZ_SetInt(w, "kind", l.kind);
    RIDOZ_SetDouble(w, "y1", l.y1), RIDOZ_SetDouble(w, "z1", l.z1);
    RIDOZ_SetDouble(w, "y2", l.y2), RIDOZ_SetDouble(w, "z2", l.z2);
    RIDOZ_SetDouble(w, "t1", l.t1), RIDOZ_SetDouble(w, "t2", l.t2);
    for (int k = 0; k < 4; ++k) RIDOZ_SetDouble(w, "r" + std::to_string(k), l.r[k]);
    if (s.groups[i] != 0) RIDOZ_SetInt(w, "group", s.groups[i]);
    for (int k = 0; k < 4; ++k)
      if (s.params[i].p[k] != 0) RIDOZ_SetDouble(w, "p" + std::to_string(k), s.params[i].p[k]);
  }
}

}  // namespace

// ---- sections -----------------------------------------------------------------------------

namespace {

// Groups and parameters don't enter the calculation, which is why their setters leave the
// calculated flag alone. The caller holds the mutex.
void Recalculate(Section& s) {
  s.results = grum::section::Calculate(s.lines, s.shape ? &*s.shape : nullptr);
  s.calculated = true;
}

// Takes the mutex itself because ReadMember runs without it. The section may have been deleted
// meanwhile, and then nothing is stored.
void SetRefused(int section, const std::string& why) {
  std::lock_guard lock(T().mutex);
  if (Section* s = FindSection(section)) s->refused = why;
}

}  // namespace

int DEZ_PRO_Create() {
  std::lock_guard lock(T().mutex);
  const int h = T().nextSection++;
  T().sections[h];
  return h;
}

// Empties the section but keeps its handle: lines, shape, refusal reason and results all go. The
// second argument is ignored.
int DEZ_PRO_Init(int section, int) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  if (!s) return -1;
  *s = Section{};
  return 0;
}

// Returns the handle itself on success, not 0 as most of the other calls do.
int DEZ_PRO_Delete(int section) {
  std::lock_guard lock(T().mutex);
  return T().sections.erase(section) ? section : -1;
}

std::size_t DEZ_PRO_Count() {
  std::lock_guard lock(T().mutex);
  return T().sections.size();
}

// Returns the zero-based index of the new line, which the group and parameter calls take.
int DEZ_PRO_AddWLine(int section, DezWLine line) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  if (!s) return -1;
  s->lines.push_back(line);
  s->groups.push_back(0);
  s->params.emplace_back();
  s->calculated = false;
  return static_cast<int>(s->lines.size()) - 1;
}

int DEZ_PRO_GetnWLine(int section) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  return s ? static_cast<int>(s->lines.size()) : -1;
}

namespace {
// Checks handle and index together, and returns the section instead of the line because callers
// index lines, groups or params with the same number. The caller holds the mutex.
Section* LineOf(int section, int index) {
  Section* s = FindSection(section);
  return (s && index >= 0 && index < static_cast<int>(s->lines.size())) ? s : nullptr;
}
}  // namespace

int DEZ_PRO_GetWLine(int section, int index, DezWLine* line) {
  std::lock_guard lock(T().mutex);
  Section* s = LineOf(section, index);
  if (!s || !line) return -1;
  *line = s->lines[index];
  return 0;
}

int DEZ_PRO_GetWLineGroup(int section, int index) {
  std::lock_guard lock(T().mutex);
  Section* s = LineOf(section, index);
  return s ? s->groups[index] : -1;
}

int DEZ_PRO_SetWLineGroup(int section, int index, int group) {
  std::lock_guard lock(T().mutex);
  Section* s = LineOf(section, index);
  if (!s) return -1;
  s->groups[index] = group;
  return 0;
}

int DEZ_PRO_GetWLineParam(int section, int index, DezWLineParam* param) {
  std::lock_guard lock(T().mutex);
  Section* s = LineOf(section, index);
  if (!s || !param) return -1;
  *param = s->params[index];
  return 0;
}

int DEZ_PRO_SetWLineParam(int section, int index, const DezWLineParam& param) {
  std::lock_guard lock(T().mutex);
  Section* s = LineOf(section, index);
  if (!s) return -1;
  s->params[index] = param;
  return 0;
}

// The shape's offset must move along with the wall lines, or the outline and the lines would drift
// apart.
int DEZ_PRO_Move(int section, double dy, double dz) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  if (!s) return -1;
  for (DezWLine& l : s->lines) l.y1 += dy, l.y2 += dy, l.z1 += dz, l.z2 += dz;
  if (s->shape) s->shape->dy += dy, s->shape->dz += dz;
  s->calculated = false;
  return 0;
}

int DEZ_PRO_Calculate(int section) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  if (!s) return -1;
  Recalculate(*s);
  return s->results.valid ? 0 : -1;
}

// Returns 0 when there is an error text and -1 when there is none or the handle is unknown. Stale
// results are calculated first, so it can be asked without DEZ_PRO_Calculate.
int DEZ_PRO_GetError(int section, std::string& text) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  if (!s) return -1;
  if (!s->refused.empty()) {
    text = s->refused;
    return 0;
  }
  if (!s->calculated) Recalculate(*s);
  if (s->results.error.empty()) return -1;
  text = s->results.error;
  return 0;
}

// Copies the outline alone, not the wall lines. If the source has no shape, the target loses its
// own.
int DEZ_PRO_CopyShape(int from, int to) {
  std::lock_guard lock(T().mutex);
  Section* a = FindSection(from);
  Section* b = FindSection(to);
  if (!a || !b) return -1;
  b->shape = a->shape;
  b->calculated = false;
  return 0;
}

// Meant for two calls: with a null buffer, count receives the number of points; with a buffer,
// count brings its capacity in and takes the number written out. With room for 10 and 25 points,
// the first 10 are copied. Unlike the numeric getters, it calculates stale results itself.
int DEZ_PRO_GetDrawingPoints(int section, QSWdefDrawPt* buffer, int* count) {
  std::lock_guard lock(T().mutex);
  Section* s = FindSection(section);
  if (!s || !count) return -1;
  if (!s->calculated) Recalculate(*s);
  const auto& pts = s->results.drawing;
  if (!buffer) {
    *count = static_cast<int>(pts.size());
    return 0;
  }
  const int n = std::min<int>(*count, static_cast<int>(pts.size()));
  for (int i = 0; i < n; ++i) buffer[i] = pts[i];
  *count = n;
  return 0;
}

int DEZ_PRO_GetResultGqs(int section, QSWdefGqs* out) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  if (!r || !out) return -1;
  *out = r->gqs;
  return 0;
}

int DEZ_PRO_GetResultSqs(int section, QSWdefSqs* out) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  if (!r || !out) return -1;
  *out = r->sqs;
  return 0;
}

// A section has at most one part, hence the getters below accept only part 0. Stale or invalid
// results count as no part.
int DEZ_PRO_GetnTqs(int section) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  return (r && !r->elements.empty()) ? 1 : 0;
}

int DEZ_PRO_GetnTqe(int section, int part) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  return (r && part == 0) ? static_cast<int>(r->elements.size()) : 0;
}

int DEZ_PRO_GetResultTqe(int section, int part, int element, QSWdefTqe* out) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  if (!r || !out || part != 0 || element < 0 || element >= static_cast<int>(r->elements.size())) return -1;
  *out = r->elements[element];
  return 0;
}

int DEZ_PRO_GetResultTqs(int section, int part, QSWdefTqs* out) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  if (!r || !out || part != 0) return -1;
  *out = r->tqs;
  return 0;
}

// Either pointer may be null when only one value is wanted.
int DEZ_PRO_GetPlasticModuli(int section, double* wply, double* wplz) {
  std::lock_guard lock(T().mutex);
  const Results* r = Calculated(section);
  if (!r) return -1;
  if (wply) *wply = r->wply;
  if (wplz) *wplz = r->wplz;
  return 0;
}

// ---- databases ------------------------------------------------------------------------------

int DEZ_DB_Open(const std::string& path, int mode) {
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(path, ec);
  RDoc doc = 0;
  if (exists) {
    doc = RIDOZ_OpenDoc(path);
  } else if (mode == 1) {
    // The new document exists only in memory here; the path is remembered for DEZ_DB_Save.
    doc = RIDOZ_CreateDoc("profildb");
  }
  // Reached with 0 when the file is missing in a mode other than 1, or when the document could not
  // be opened or created.
  if (!doc) return -1;
  Database db{doc, path, {}, 0, {}};
  std::vector<std::string> twice, unnamed;
  // Runs on the local Database before it has a handle, so no other thread can see it and the mutex
  // isn't needed yet.
  MarkDuplicates(db, RIDOZ_GetRootElement(doc), "", twice, unnamed);
  // Said once per file state: reopening the same file (a reload) repeats nothing.
  const bool anything = !twice.empty() || !unnamed.empty();
  bool told = false;
  if (anything && mode == 0) {
    std::error_code e1, e2;
    const auto size = std::filesystem::file_size(path, e1);
    const auto time = std::filesystem::last_write_time(path, e2);
    // The key joins path, size and modification time, so a changed file is reported again within
    // the same process. A size or time that can't be read counts as 0.
    const std::string key =
        path + "|" + std::to_string(e1 ? 0 : size) + "|" + std::to_string(e2 ? 0 : time.time_since_epoch().count());
    static std::mutex toldMutex;
    static std::set<std::string> toldFiles;
    std::lock_guard lock(toldMutex);
    // insert reports false in second when the key was already there, which means the message has
    // been shown. The check and the entry are one step under toldMutex, so two threads opening the
    // same file don't both report it.
    told = !toldFiles.insert(key).second;
  }
  if (anything && mode == 0 && !told) {
    std::string text;
    if (!twice.empty())
      text = "In der Profildatenbank \"" + path +
             "\" kommen Namen mehrfach vor. Es gilt jeweils der erste; "
             "nicht verwendet werden:" +
             ListOfTen(twice);
    if (!unnamed.empty())
      text += (text.empty() ? "In der Profildatenbank \"" + path + "\" haben" : std::string("\n\nAußerdem haben")) +
              " Ordner keinen brauchbaren Namen (leer oder mit \\ oder /); sie werden mit ihrem Inhalt "
              "nicht verwendet:" +
              ListOfTen(unnamed);
    // Shown while neither mutex is held; a box waiting for the user would otherwise block every
    // other section and database call.
    MessageBox(text, "Profildatenbank", MB_OK | MB_ICONWARNING);
  }
  std::lock_guard lock(T().mutex);
  const int h = T().nextDatabase++;
  T().databases[h] = std::move(db);
  return h;
}

// The entry is erased under the lock and the document closed after it, so later calls find no
// handle, and a second close returns -1.
int DEZ_DB_Close(int db) {
  RDoc doc = 0;
  {
    std::lock_guard lock(T().mutex);
    Database* d = FindDb(db);
    if (!d) return -1;
    doc = d->doc;
    T().databases.erase(db);
  }
  RIDOZ_CloseDoc(doc);
  return 0;
}

int DEZ_DB_GetFirstFolderMember(int db, const std::string& folder, std::string& name) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  if (!d) return -1;
  const std::vector<std::string> parts = SplitPath(folder);
  const RElem e = FindFolder(*d, parts, parts.size(), false);
  // A folder that isn't found also clears the previous walk, so a following
  // DEZ_DB_GetNextFolderMember returns -1 instead of continuing in the old folder.
  if (!e) {
    d->walk.clear();
    d->next = 0;
    return -1;
  }
  // An existing but empty folder also yields -1, through NextMember.
  FillWalk(*d, e);
  return NextMember(*d, name);
}

int DEZ_DB_GetNextFolderMember(int db, std::string& name) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  return d ? NextMember(*d, name) : -1;
}

int DEZ_DB_GetFilePath(int db, std::string& path) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  if (!d) return -1;
  path = d->path;
  return 0;
}

namespace {
// The profile element of a member path, 0 when there is none.
RElem FindProfileElement(const Database& d, const std::string& memberPath) {
  const std::vector<std::string> parts = SplitPath(memberPath);
  if (parts.empty()) return 0;
  // The last part names the profile and those before it the folders: "\A\B\P" looks for P in A\B,
  // and "P" alone looks in the root.
  const RElem folder = FindFolder(d, parts, parts.size() - 1, false);
  return folder ? FindMember(d, folder, "profile", parts.back()) : 0;
}
}  // namespace

// Only the lookup runs under the lock. ReadMember calls public DEZ_PRO functions that lock the
// same mutex, so calling it inside the block would deadlock. A profile that isn't found leaves the
// section unchanged; one that fails to read has already cleared it.
int DEZ_DB_GetProject(int db, const std::string& memberPath, int section) {
  RElem profile = 0;
  {
    std::lock_guard lock(T().mutex);
    Database* d = FindDb(db);
    if (!d || !FindSection(section)) return -1;
    profile = FindProfileElement(*d, memberPath);
  }
  if (!profile) return -1;
  return ReadMember(profile, section) ? 0 : -1;
}

// Searches the whole tree for a profile name and returns 1 or 0, not 0 or -1. The path is built
// from the stored names with a leading separator, so a search for "a1" may give "\X\A1".
int DEZ_DB_FindFirstMember(int db, const std::string& name, std::string& path) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  if (!d) return 0;
  // Breadth first, as the folder walk lists the series.
  std::vector<std::pair<RElem, std::string>> queue{{RIDOZ_GetRootElement(d->doc), ""}};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // Copies the entry on purpose: emplace_back below may reallocate the queue, and a reference
    // into it would then dangle while folderPath is still in use.
    const auto [folder, folderPath] = queue[i];
    if (const RElem p = FindMember(*d, folder, "profile", name)) {
      path = folderPath + "\\" + RIDOZ_GetString(p, "name");
      return 1;
    }
    for (RElem f = RIDOZ_FindFirstChild(folder, "folder"); f; f = RIDOZ_FindNextChild(f, "folder"))
      if (!d->left.count(f)) queue.emplace_back(f, folderPath + "\\" + RIDOZ_GetString(f, "name"));
  }
  return 0;
}

// Succeeds as well when the folder already exists, and with an empty path, which means the root.
int DEZ_DB_MakeFolder(int db, const std::string& folderPath) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  if (!d) return -1;
  const std::vector<std::string> parts = SplitPath(folderPath);
  return FindFolder(*d, parts, parts.size(), true) ? 0 : -1;
}

int DEZ_DB_DeleteProject(int db, const std::string& memberPath) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  if (!d) return -1;
  const RElem profile = FindProfileElement(*d, memberPath);
  return (profile && RIDOZ_DeleteElement(profile)) ? 0 : -1;
}

int DEZ_DB_AddProject(int db, const std::string& memberPath, int section) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  Section* s = FindSection(section);
  if (!d || !s) return -1;
  const std::vector<std::string> parts = SplitPath(memberPath);
  if (parts.empty()) return -1;
  // Missing folders on the way are created. A folder made here is empty, so a refusal for a taken
  // name can only concern one that existed before.
  const RElem folder = FindFolder(*d, parts, parts.size() - 1, true);
  // One name, one profile: a name the folder holds already is refused.
  if (!folder || FindMember(*d, folder, "profile", parts.back())) return -1;
  const RElem p = RIDOZ_AddChildElement(folder, "profile");
  RIDOZ_SetString(p, "name", parts.back());
  // Nothing is calculated or checked; the section is stored as it stands, even without lines.
  WriteMember(p, *s);
  return 0;
}

int DEZ_DB_SetProject(int db, const std::string& memberPath, int section) {
  std::lock_guard lock(T().mutex);
  Database* d = FindDb(db);
  Section* s = FindSection(section);
  if (!d || !s) return -1;
  const RElem p = FindProfileElement(*d, memberPath);
  if (!p) return -1;
  // The member keeps its place and name; what it held before goes.
  RIDOZ_DeleteAllElements(p, "wline");
  // The rolled attributes must go too: with an old "typ" and "h" left over, ReadMember would take
  // the dimensions and ignore the newly written lines. Any attribute WriteMember gains has to be
  // added to this list.
  for (const char* a : {"typ", "h", "b", "tw", "tf", "r", "r2", "neigung", "dy", "dz"}) RIDOZ_DeleteAttr(p, a);
  WriteMember(p, *s);
  return 0;
}

// Handle and path are copied under the lock and the file is written after it, so slow disk access
// doesn't hold up other calls.
int DEZ_DB_Save(int db) {
  RDoc doc = 0;
  std::string path;
  {
    std::lock_guard lock(T().mutex);
    Database* d = FindDb(db);
    if (!d) return -1;
    doc = d->doc;
    path = d->path;
  }
  return RIDOZ_SaveDocAs(doc, path) ? 0 : -1;
}

// ---- builders ---------------------------------------------------------------------------------

namespace grum::section {

// Refuses any other type before a line is added, and drops the reason for a refusal.
bool AddRolledISection(int section, const RolledDimensions& d) {
  return d.type == kPtypI && AddRolledSection(section, d, nullptr);
}

// Appends the wall lines to whatever the section already holds, so callers that want only this
// shape must start from an empty one. The mutex must not be held. The reason is optional; why may
// be null.
bool AddRolledSection(int section, const RolledDimensions& d, std::string* why) {
  // Table values in mm, the section in cm.
  std::string reason;
  // Checked before the first line is added, so refused dimensions leave the section untouched.
  if (!CheckShape(d, reason)) {
    if (why) *why = reason;
    return false;
  }
  for (const DezWLine& l : ShapeWallLines(d)) DEZ_PRO_AddWLine(section, l);
  if (d.type != kPtypI) {
    // Locked only now, since DEZ_PRO_AddWLine in the loop above takes the same mutex.
    std::lock_guard lock(T().mutex);
    if (Section* s = FindSection(section)) s->shape = Shape{d, 0, 0};
  }
  return true;
}

}  // namespace grum::section

// Builds the plates, calculates once to learn y0 and z0, then shifts the section by their
// negatives. The caller owns the returned handle and releases it with DEZ_PRO_Delete.
int BuildThinWalledISection(double height, double webThickness, double topWidth, double topThickness,
                            double bottomWidth, double bottomThickness, double radius) {
  // A web without thickness gives no section at all.
  if (!(webThickness > 0) || !(height > 0)) return -1;
  const int h = DEZ_PRO_Create();
  if (h < 0) return h;
  DEZ_PRO_Init(h, 0);
  AddIPlates(h, height, webThickness, topWidth, topThickness, bottomWidth, bottomThickness, radius);
  DEZ_PRO_Calculate(h);
  QSWdefTqs part;
  // If the first calculation gives no valid result, the section is returned unshifted, and
  // DEZ_PRO_GetError can tell why.
  if (DEZ_PRO_GetResultTqs(h, 0, &part) >= 0) {
    DEZ_PRO_Move(h, -part.y0, -part.z0);
    // Needed a second time because DEZ_PRO_Move makes the results stale; without it the caller's
    // first result query would fail.
    DEZ_PRO_Calculate(h);
  }
  return h;
}

// Text pasted into the module's grids, without a window: the load table, the
// system grid and the variable sheet over an example position. The first
// byte picks the grid (modulo 3) and the position (the example as shipped,
// or the example whose first field and three loads read variables of its
// sheet); the second the cell the paste starts at; the rest is the
// clipboard text. Every cell goes through the grid's commit, the grid then
// writes into the position. The position must stay within the module's data
// limits, a position the calculation built before the paste must still build
// after it (its loads within the solver's limits on every bar), and one its
// input check passed must still pass, unless a value a grid shows marked
// stands in the way (a formula that reads a name not defined, which a grid
// keeps and marks in its cell); and what the grids wrote reads back.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "beam/model/model_from_data.h"
#include "dialogs/core/grum_load_grid.h"
#include "dialogs/core/grum_sys_grid.h"
#include "dialogs/core/load_rules.h"
#include "docbase/base/input_check.h"
#include "doceditor/core/var_def_grid.h"
#include "fuzz/fuzz_grids.h"
#include "fuzz/fuzz_messages.h"
#include "grid/core/grid_transfer.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {

namespace gd = grum::dialogs;
namespace limits = grum::beam::data;

using grum::fuzz::Messages;

void Check(bool condition, const char* what) { grum::fuzz::CheckOrAbort(condition, "gridpaste_fuzz", what); }

using Metrics = grum::fuzz::FixedWidthMetrics;

// The example position's text, read once.
const std::string& Example() {
  static const std::string text = [] {
    const std::string home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-gridpaste-");
    if (!home.empty()) setenv("GRUM_HOME", home.c_str(), 1);
    grum::msg::SetSink(&Messages());
    std::string t;
    Check(grum::fs::ReadWholeFile(GRUM_SOURCE_DIR "/examples/zweifeldtraeger.tkx", &t), "no example position");
    return t;
  }();
  return text;
}

void SetFormula(RElem e, const char* name, double value, const char* formula) {
  RIDOZ_SetDouble(e, name, value);
  RIDOZ_SetString(RIDOZ_AddChildElement(e, name), "exp", formula);
}

// The example with a sheet L = 6, a = 1, q = 25, b = L - a (a formula): the
// first field is L long; the first load is q over "tl" (the field's
// length), the third starts a behind the first node and is b - 3 long, the
// fourth carries q * 0.6.
const std::string& ExampleWithVariables() {
  static const std::string text = [] {
    const RDoc doc = RIDOZ_OpenDocFromMemory(Example(), "example");
    Check(doc != 0, "the example does not read");
    const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
    const RElem sheet = RIDOZ_AddChildElement(input, "vardef");
    RIDOZ_SetDouble(sheet, "version", 1.1);
    RIDOZ_SetInt(sheet, "numOfEntries", 4);
    RIDOZ_SetInt(sheet, "bPageBreak", 0);
    const struct {
      const char* name;
      double value;
      const char* formula;
    } vars[] = {{"L", 6.0, nullptr}, {"a", 1.0, nullptr}, {"q", 25.0, nullptr}, {"b", 5.0, "L-a"}};
    int idx = 0;
    for (const auto& v : vars) {
      const RElem entry = RIDOZ_AddChildElement(sheet, "entry");
      RIDOZ_SetInt(entry, "idx", idx++);
      RIDOZ_SetInt(entry, "type", 0);
      RIDOZ_SetString(entry, "desc", v.name);
      RIDOZ_SetString(entry, "varName", v.name);
      RIDOZ_SetString(entry, "unit", "m");
      if (v.formula) SetFormula(entry, "val", v.value, v.formula);
      else RIDOZ_SetDouble(entry, "val", v.value);
    }
    const RElem system = RIDOZ_FindFirstChild(input, "system");
    for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
      if (RIDOZ_GetInt(f, "fieldNr") == 0) SetFormula(f, "length", 6.0, "L");
    const RElem loads = RIDOZ_FindFirstChild(input, "loads");
    const RElem first = RIDOZ_FindFirstChild(loads, "load_0");
    SetFormula(first, "length", 6.0, "tl");
    SetFormula(first, "val0", 25.0, "q");
    const RElem third = RIDOZ_FindFirstChild(loads, "load_2");
    SetFormula(third, "offset", 1.0, "a");
    SetFormula(third, "length", 2.0, "b-3");
    SetFormula(RIDOZ_FindFirstChild(loads, "load_3"), "val0", 15.0, "q*0.6");
    const std::string t = RIDOZ_SaveDocToString(doc);
    RIDOZ_CloseDoc(doc);
    return t;
  }();
  return text;
}

// What the calculation's input check says (`grum calc` runs it before the build).
bool Passes(CGrumData& p) {
  std::vector<std::string> refusals;
  return p.CheckPlausibility(refusals, 0);
}

bool Builds(const CGrumData& p) {
  static grum::beam::SolverContext ctx;
  grum::beam::ConcreteValues concrete = grum::fuzz::GridsConcrete();
  if (grum::beam::BuildModelFromData(ctx, p, 0, -1, &concrete) != 0) return false;
  // The solver's limits of loads on a bar, as the calculation checks them before it solves.
  const grum::beam::CBeamSolverParams& P = ctx.Params();
  for (int b = 0; b < P.bars; ++b) {
    grum::beam::CBeamSolver& bar = ctx.Bar(b);
    const double* s = ctx.Doubles() + P.sectionBase + std::int64_t{grum::beam::kSectionValues} * bar.startSection;
    const double* e = ctx.Doubles() + P.sectionBase + std::int64_t{grum::beam::kSectionValues} * bar.endSection;
    if (grum::beam::BarLoadLimitExcess(bar, b, s, e)) return false;
  }
  return true;
}

// A value the grid shows marked: a formula that gives no number to trust.
bool Marked(const CDouble& v) { return v.IsFormula() && !grum::docbase::FormulaProblem(v).empty(); }

// Whether the position holds a length or load value its grid shows marked:
// the calculation refuses such input, and the window says so at once.
bool HoldsAMarkedValue(const CGrumData& p) {
  // The sheet's own values too: a length reading a variable whose formula
  // reads a name not defined is a plain number, the mark is on the sheet.
  grum::docbase::InputCheck sheet;
  sheet.CheckVarDef(p.varDef, 0);
  if (!sheet.Passed()) return true;
  for (const CDouble& l : p.FeldLaengen)
    if (Marked(l)) return true;
  for (const CLoad& l : p.Lasten) {
    if (Marked(l.offset) || Marked(l.length) || Marked(l.ey) || Marked(l.ez)) return true;
    for (int i = 0; i < 6; ++i)
      if (Marked(l.Value(i))) return true;
  }
  return false;
}

void WithinLimits(const CGrumData& p) {
  Check(p.FieldCount() >= 1 && p.FieldCount() <= limits::kMaxFields, "field count outside the limits");
  Check(static_cast<int>(p.Lasten.size()) <= limits::kMaxLoads, "more loads than the module holds");
  Check(p.maxLF >= 0, "a negative number of load cases");
  for (const CLoad& l : p.Lasten) {
    Check(l.lc >= 1 && l.lc <= p.maxLF, "a load of a load case the position does not have");
    Check(l.node >= 0 && l.node <= p.FieldCount(), "a load at a node the beam does not have");
  }
}

template <class Grid>
void Paste(Grid& grid, std::uint8_t where, std::string_view text) {
  const int rows = grid.GetRowCount(), cols = grid.GetColumnCount();
  if (rows < 1 || cols < 1) return;
  gridtransfer::PasteCellsFromText(grid, CCellID(where % rows, (where / 16) % cols), text, false);
}

// A grid over the position, the text pasted at `where`, the focus cell's
// edit taken in, as the page does.
template <class Grid>
void PasteInto(CGrumData& p, Metrics& metrics, std::uint8_t where, std::string_view text) {
  Grid grid;
  grid.SetTextMetrics(&metrics);
  grid.Create(900, 300);
  grid.SetData(&p);
  grid.InitGrid();
  grid.ExchangeData(false);
  Paste(grid, where, text);
  grid.ExchangeData(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 1 << 14) return 0;
  const std::string& example = Example();
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  Messages().Clear();
  const int grid = data[0] % 3;
  const RDoc doc = RIDOZ_OpenDocFromMemory((data[0] / 3) % 2 ? ExampleWithVariables() : example, "example");
  Check(doc != 0, "the example does not read");
  {
    CGrumData p;
    p.doc = doc;
    p.ReadFromDoc(doc);
    const bool built = Builds(p);
    const bool passed = grid == 2 && Passes(p);
    Metrics metrics;
    switch (grid) {
      case 0: PasteInto<CGrumLoadGrid>(p, metrics, data[1], text); break;
      case 1: PasteInto<CGrumSysGrid>(p, metrics, data[1], text); break;
      default: PasteInto<CVarDefGrid>(p, metrics, data[1], text); break;
    }
    WithinLimits(p);
    if (built) {
      Messages().Clear();
      Check(Builds(p) || HoldsAMarkedValue(p), "the calculation refuses what the grid accepted unmarked");
    }
    if (passed) {
      Messages().Clear();
      Check(Passes(p) || HoldsAMarkedValue(p), "the input check refuses what the sheet accepted unmarked");
    }
    // What the grids wrote is a position that reads back.
    const RDoc out = RIDOZ_CreateDoc("root");
    p.SaveToDoc(out);
    const std::string saved = RIDOZ_SaveDocToString(out);
    RIDOZ_CloseDoc(out);
    const RDoc again = RIDOZ_OpenDocFromMemory(saved, "saved");
    Check(again != 0, "the position written does not read back");
    RIDOZ_CloseDoc(again);
  }
  RIDOZ_CloseDoc(doc);
  return 0;
}

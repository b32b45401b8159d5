// Reads arbitrary bytes as a beam position through CGrumData::ReadFromDoc,
// then checks what the data make of it:
//   - writing twice gives the same bytes, also into the document read;
//   - what was written reads back and writes the same bytes again;
//   - the model build, the combination rules and dragging stay within the data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/model/model_from_data.h"
#include "beam/solver/solve.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {

// Formulas that roll dice must give the same value on every evaluation.
struct ConstantRandom : grum::RandomSource {
  std::uint32_t Next() override { return 12345u; }
};

// The module's own parts of a written position, as text: the output
// switches, the annotations, "system", "Bettung", "loads", "rfData" and
// "result". The parts of the position base are the position target's affair.
// The reinforcement fills an empty template from the suite's settings when it
// reads one; that one value is not compared.
std::string ModuleParts(const std::string& xml) {
  const RDoc d = RIDOZ_OpenDocFromMemory(xml, "module");
  if (!d) __builtin_trap();
  const RDoc out = RIDOZ_CreateDoc("module");
  const RElem target = RIDOZ_GetRootElement(out);
  const RElem root = RIDOZ_GetRootElement(d);
  const RElem input = RIDOZ_FindFirstChild(root, "input");
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Anmerkung_" + std::to_string(i);
    RIDOZ_SetString(target, name, RIDOZ_GetString(input, name));
  }
  const std::pair<RElem, const char*> parts[] = {{root, "Ausgabe"}, {input, "system"}, {input, "Bettung"},
                                                 {input, "loads"},  {input, "rfData"}, {root, "result"}};
  for (const auto& [parent, name] : parts)
    for (RElem e = RIDOZ_FindFirstChild(parent, name); e != 0; e = RIDOZ_FindNextChild(e, name))
      RIDOZ_CloneElementTree(e, RIDOZ_AddChildElement(target, name));
  if (const RElem settings = RIDOZ_GetHandleByPath(out, "rfData\\settings")) RIDOZ_SetString(settings, "template", "");
  std::string s = RIDOZ_SaveDocToString(out);
  RIDOZ_CloseDoc(out);
  RIDOZ_CloseDoc(d);
  return s;
}

std::string SaveFresh(CGrumData& p) {
  const RDoc d = RIDOZ_CreateDoc("root");
  p.SaveToDoc(d);
  std::string s = RIDOZ_SaveDocToString(d);
  RIDOZ_CloseDoc(d);
  return s;
}

void Setup() {
  static const bool done = [] {
    const std::string home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-grumdata-");
    if (!home.empty()) setenv("GRUM_HOME", home.c_str(), 1);
    static grum::msg::QuietSink sink;
    grum::msg::SetSink(&sink);
    static ConstantRandom random;
    grum::SetRandom(&random);
    static grum::FixedClock clock;
    grum::SetClock(&clock);
    // Results of up to 8 MiB keep every run fast.
    grum::beam::data::SetEnvelopeLimit(std::size_t{1} << 20);
    return true;
  }();
  (void)done;
}

// A model that builds is solved, with tension exclusion when the position
// asks for it; the results must be complete (one record per part and load
// case, one per node and load case), or the solution stops with its message.
void BuildAndSolve(grum::beam::SolverContext& ctx, CGrumData& p, const grum::beam::ConcreteValues& concrete,
                   int combination) {
  if (grum::beam::BuildModelFromData(ctx, p, 0, combination, &concrete) != 0) return;
  grum::beam::SolverResults r;
  ctx.maxTensionPasses = 5;  // the cap's behaviour, not its size, is under test
  if (grum::beam::Solve(ctx, p.Bettung.BettungsID == 2, r) != 0) return;
  const std::size_t nLC = static_cast<std::size_t>(ctx.Params().loadCases);
  if (r.supports.size() != nLC * static_cast<std::size_t>(ctx.Params().nodes)) __builtin_trap();
  std::size_t parts = 0;
  for (int t : r.Teil) parts += static_cast<std::size_t>(t);
  if (r.parts.size() != parts * nLC || r.StabLaengen.size() != parts) __builtin_trap();
  grum::beam::StoreSolverResults(r, p);
}

// What the calculation and the drawing do with the data.
void Exercise(CGrumData& p) {
  if (p.FieldCount() <= 20 && p.Lasten.size() <= 200) {
    static grum::beam::SolverContext ctx;
    grum::beam::ConcreteValues concrete;
    concrete.Ecm = 30000.0;
    concrete.G = 12500.0;
    concrete.gamma = 25.0;
    BuildAndSolve(ctx, p, concrete, -1);
    if (!p.lkData.results.empty()) BuildAndSolve(ctx, p, concrete, 0);
  }
  double f[100];
  int c[100];
  for (const CLKData::LK_ResultType& r : p.lkData.results) CGrumData::ParseCombinationFactors(r.regel, f, c, p.maxLF);
  for (const CLoad& l : p.Lasten) CGrumData::ParseCombinationFactors(l.LCGen.text, f, c, p.maxLF);
  for (int k = 0; k <= p.FieldCount() + 1 && k < 8; ++k) {
    double x = 0.3 * (k % 3) - 0.2, y = 1.0;
    p.DragElement(3 * k + 1, x, y, 0.25);
    p.DragElement(3 * k + 2, x, y, 0.25);
  }
  for (int i = -1; i < 4; ++i) p.GetEnvelopeValue(i, p.maxLK, i + 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup();
  const RDoc doc = RIDOZ_OpenDocFromMemory(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!doc) return 0;
  std::string first;
  {
    CGrumData p;
    p.doc = doc;
    p.ReadFromDoc(doc);
    // The reader clamps the counts; writing thousands of default elements
    // would only slow the search down.
    if (p.FieldCount() > 60 || p.Lasten.size() > 300) {
      RIDOZ_CloseDoc(doc);
      return 0;
    }
    // Actions, their load cases and stored combinations are kept only within what can be combined.
    if (p.lkData.einwirkungen.size() > CLKData::kMaxActions ||
        p.lkData.lastfaelle.size() > CLKData::kMaxStoredLoadCases ||
        p.lkData.results.size() > CLKData::kMaxStoredCombinations)
      __builtin_trap();
    first = SaveFresh(p);
    if (SaveFresh(p) != first) __builtin_trap();  // writing twice gives the same bytes
    p.SaveToDoc(doc);
    const std::string inPlace = RIDOZ_SaveDocToString(doc);
    p.SaveToDoc(doc);
    if (RIDOZ_SaveDocToString(doc) != inPlace) __builtin_trap();  // also into the document it came from
    Exercise(p);
  }
  RIDOZ_CloseDoc(doc);

  const RDoc saved = RIDOZ_OpenDocFromMemory(first, "fuzz-saved");
  if (!saved) __builtin_trap();  // what we write must read back
  {
    CGrumData q;
    q.ReadFromDoc(saved);
    // A written position reads back as itself.
    if (ModuleParts(SaveFresh(q)) != ModuleParts(first)) __builtin_trap();
  }
  RIDOZ_CloseDoc(saved);
  return 0;
}

// An example position calculated (and saved into its opened document), its
// report chapters, and the reinforcement chapter's data read back from it as
// the report reads it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "platform/ridoz/ridoz.h"
#include "reinforcement/rfdata.h"
#include "tests/beam/data_test_util.h"

namespace calculated_example {

// examples/<name>.tkx opened into `doc`, read into `g`, calculated and saved
// back; the caller closes `doc`. Use under ASSERT_NO_FATAL_FAILURE.
inline void OpenCalculated(const char* name, CGrumData& g, RDoc& doc) {
  doc = RIDOZ_OpenDoc(std::string(GRUM_SOURCE_DIR "/examples/") + name + ".tkx");
  ASSERT_NE(doc, 0);
  g.ReadFromDoc(doc);
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.SaveToDoc(doc);
}

// examples/<name>.tkx read into `g` and calculated. Use under ASSERT_NO_FATAL_FAILURE.
inline void ReadCalculated(const char* name, CGrumData& g) {
  ASSERT_TRUE(grum::beam::testing::ReadPosition(std::string(GRUM_SOURCE_DIR "/examples/") + name + ".tkx", g));
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
}

// Every chapter of the report on, numbers and pictures, as "grum report --alle" writes them.
inline void AllReportChapters(CGrumData& g) {
  for (int* s : {&g.num_System, &g.num_Quer, &g.num_Mate, &g.num_Last, &g.num_VSP, &g.num_BiegeBem,
                 &g.num_SchubBem, &g.num_Auflager, &g.graf_System, &g.graf_Querschnitt, &g.graf_Lasten,
                 &g.graf_Verform, &g.graf_Q, &g.graf_M, &g.graf_Aso, &g.graf_Asu, &g.graf_Ass, &g.graf_Press,
                 &g.graf_Auflager})
    *s = 1;
}

// The layout data with the results' required areas, as the report reads them.
inline void ReadReportLayout(RDoc doc, CRFData& report) {
  const RElem rf = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"), "rfData");
  ASSERT_NE(rf, 0);
  report.ReadXML(rf, 1);
  report.ReadRequiredAreas(doc);
  report.Recompute();
}

}  // namespace calculated_example

// An example position calculated and saved into its opened document, and the
// reinforcement chapter's data read back from it as the report reads it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "platform/ridoz/ridoz.h"
#include "reinforcement/rfdata.h"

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

// The layout data with the results' required areas, as the report reads them.
inline void ReadReportLayout(RDoc doc, CRFData& report) {
  const RElem rf = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"), "rfData");
  ASSERT_NE(rf, 0);
  report.ReadXML(rf, 1);
  report.ReadRequiredAreas(doc);
  report.Recompute();
}

}  // namespace calculated_example

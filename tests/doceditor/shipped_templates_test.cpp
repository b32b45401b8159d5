// The templates shipped with the program: every text template's formula
// lines evaluate to what a hand calculation gives, every table template is
// one the table dialog can load, and the default report template gives the
// report the writer's own tables (a report is the same with it as without).
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_table.h"
#include "platform/rtf/rtf_writer.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor {
namespace {

namespace fs = std::filesystem;

std::string ShippedTemplateText(const std::string& rel) {
  const RDoc d = RIDOZ_OpenDoc(grum::test::SourcePath("resources/share/Vorlagen/" + rel));
  if (d == 0) return {};
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  const RElem vesk = input ? RIDOZ_FindFirstChild(input, "Vesk") : RElem(0);
  std::string text;
  if (vesk != 0) {
    const std::vector<unsigned char> rtf = RIDOZ_GetBinDataVector(vesk, "rtfData");
    text.assign(rtf.begin(), rtf.end());
  }
  RIDOZ_CloseDoc(d);
  return text;
}

TEST(ShippedTemplates, FormulaLinesGiveTheHandCalculatedValues) {
  struct Case {
    const char* file;
    std::vector<const char*> lines;  // the evaluated lines as the text shows them
  };
  const std::vector<Case> cases = {
      // d = 0.60 - 0.025 - 0.010 - 0.010; g0 = 0.30 * 0.60 * 25
      {"Anwendervorlagen/Balken Vorbemerkungen.tkx",
       {"d = h - cnom - 0.010 - 0.020/2 = 0.555 [m]", "g0 = b*h*25 = 4.50 [kN/m]"}},
      // g0 = 0.80 * 0.60 * 25; ks = 150 kN/m² / 0.010 m
      {"Anwendervorlagen/Fundamentbalken Vorbemerkungen.tkx",
       {"g0 = b*h*25 = 12.00 [kN/m]", "ks = p0/s = 15000 [kN/m"}},
      // gD = 0.20 * 25; gk = (5.00 + 1.50) * 4.50; qk = 2.00 * 4.50
      {"Anwendervorlagen/Lastzusammenstellung Decke.tkx",
       {"gD = dD*25 = 5.00 [kN/m", "gk = (gD + gA)*ez = 29.25 [kN/m]", "qk = qN*ez = 9.00 [kN/m]"}},
      // fcd = 0.85 * 30 / 1.5; fyd = 500 / 1.15 = 434.78
      {"TK-Vesk Bibliotheken/Baustoffkennwerte.tkx",
       {"fcd = 0.85*fck/1.5 = 17.00 [N/mm", "fyd = fyk/1.15 = 434.8 [N/mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string rtf = ShippedTemplateText(c.file);
    ASSERT_FALSE(rtf.empty());
    CRtfBufferList list;
    SetBufferText(list, rtf);
    std::vector<CFormula> formulas;
    CZEPParser parser;
    EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
    ASSERT_FALSE(formulas.empty());
    for (const CFormula& f : formulas) EXPECT_TRUE(f.warning.strText.empty()) << f.lineText << ": " << f.warning.strText;
    const std::string text(BufferText(list));
    for (const char* line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // The library of remarks holds text only, one remark a paragraph.
  const std::string remarks = ShippedTemplateText("TK-Vesk Bibliotheken/Standardbemerkungen.tkx");
  EXPECT_NE(remarks.find("Die Mindestbewehrung"), std::string::npos);
}

TEST(ShippedTemplates, TableTemplatesLoadWithTheirColumns) {
  const fs::path folder = grum::test::SourcePath("resources/share/Vorlagen/Tabellenvorlagen");
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++seen;
    EXPECT_EQ(entry.path().extension(), ".ttp");
    CVeskTableProp prop;
    ASSERT_TRUE(LoadTableTemplate(entry.path().string(), prop));
    EXPECT_GE(prop.nCol, 2);
    EXPECT_GE(prop.nRow, 2);
    ASSERT_EQ(prop.colWidths.size(), static_cast<std::size_t>(prop.nCol));
    EXPECT_EQ(std::accumulate(prop.colWidths.begin(), prop.colWidths.end(), 0), prop.nWidth);
    // 16 cm, the width of the page's text (each column's width rounded to a twip).
    EXPECT_LE(prop.nWidth, 16.0 / 2.54 * 1440 + prop.nCol);
    for (int w : prop.colWidths) EXPECT_GE(w, 1440 / 2.54);  // a column at least 1 cm wide
    ASSERT_EQ(prop.defaultTexts.size(), static_cast<std::size_t>(prop.nCol));
  }
  EXPECT_EQ(seen, 3);
}

TEST(ShippedTemplates, TheDefaultReportTemplateHoldsTheWritersOwnTables) {
  const std::string shipped = grum::test::ReadFile(grum::test::SourcePath("resources/share/Standard Vorlage.rtf"));
  EXPECT_EQ(shipped, grum::rtf::RtfDefaultTemplate());
}

}  // namespace
}  // namespace grum::doceditor

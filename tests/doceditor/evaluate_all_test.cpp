#include "doceditor/core/evaluate_all.h"

#include <gtest/gtest.h>

#include "doceditor/core/formula_lines.h"
#include "doceditor/core/pretext_run.h"
#include "tests/docbase/position_support.h"

namespace grum::doceditor {
namespace {

TEST(EvaluateAll, TheTextsLinesEnterThePositionAndGetFreshResults) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  SetBufferText(p.veskData.rtf,
                "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 a = 2\\par\r\nb = a*3 = 0.00\\cf0\\par}");
  EvaluateAll(p.veskData);
  const CZEPParser::CVarRecord* a = p.positionParser.FindVariable("a");
  const CZEPParser::CVarRecord* b = p.positionParser.FindVariable("b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->dValue, 2.0);
  EXPECT_EQ(b->dValue, 6.0);
  EXPECT_NE(std::string(BufferText(p.veskData.rtf)).find("b = a*3 = 6.00"), std::string::npos);

  CVeskSubData orphan;  // no owner: nothing happens
  SetBufferText(orphan.rtf, "{\\rtf1 x}");
  EvaluateAll(orphan);
  EXPECT_EQ(BufferText(orphan.rtf), "{\\rtf1 x}");
}

}  // namespace
}  // namespace grum::doceditor

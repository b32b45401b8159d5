#include <gtest/gtest.h>

#include <cmath>

#include "docbase/formula/evaluator.h"
#include "services/registry/registry.h"
#include "tests/support/testsupport.h"

// The unit comes from the user's settings when no provider is installed.
TEST(AngleUnitSetting, DegreesStoredInTheSettingsApplyToTrigonometry) {
  grum::test::PrivateHome home;
  {
    CRegistry reg;
    reg.Connect(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey("Software\\ZEP\\Pendix2005"));  // key names ignore case
    ASSERT_TRUE(reg.SetString("angleUnit", "1"));
  }
  grum::formula::SetAngleUnitProvider(nullptr);  // forget any kept unit
  EXPECT_EQ(grum::formula::GetAngleUnit(), grum::formula::kDegrees);
  grum::formula::FormulaEvaluator ev("sin(90)");
  EXPECT_NEAR(ev.Evaluate(), 1.0, 1e-15);
  EXPECT_NEAR(ev.Evaluate("atan(1)"), 45.0, 1e-12);
  grum::formula::SetAngleUnitProvider([] { return int(grum::formula::kRadians); });
  EXPECT_NEAR(ev.Evaluate("sin(90)"), std::sin(90.0), 1e-15);
  grum::formula::SetAngleUnitProvider(nullptr);
}

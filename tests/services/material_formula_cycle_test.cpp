// Material formulas that read their own value, directly ("fcm" = "fcm+8") or
// through another formula property: never evaluated (their value would grow
// with every evaluation), said as for a formula that fails, stored value kept.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"
#include "services/materials/lomi.h"
#include "services/materials/tklomi.h"
#include "tests/support/testsupport.h"

namespace lomi_formula_cycle {

using CycleVars = std::map<std::string, double>;
using CycleFn = std::function<double(const CycleVars&)>;

// Each formula the tests use, written out as what it computes.
class CycleTableEngine : public grum::lomi::FormulaEngine {
 public:
  explicit CycleTableEngine(std::map<std::string, CycleFn> table) : table_(std::move(table)) {}
  void SetVariable(const std::string& name, const std::string&, double value) override { vars_[name] = value; }
  bool Evaluate(const std::string& formula, double* value, std::string* error) override {
    auto it = table_.find(formula);
    if (it == table_.end()) {
      *error = "unbekannte Formel";
      return false;
    }
    *value = it->second(vars_);
    return true;
  }

 private:
  std::map<std::string, CycleFn> table_;
  CycleVars vars_;
};

double V(const CycleVars& v, const char* name) { return v.count(name) ? v.at(name) : -1.0e9; }

std::string Prop(const char* key, const char* value, const char* formula = "") {
  return std::string("<Eigenschaft Name=\"") + key + "\" Kurzname=\"" + key + "\" Wert01=\"" + value +
         "\" Formel=\"" + formula + "\" Einheit=\"-\"/>";
}

class MaterialFormulaCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::lomi::SetFormulaEngineFactory([] {
      return std::make_unique<CycleTableEngine>(std::map<std::string, CycleFn>{
          {"fcm+8", [](const CycleVars& v) { return V(v, "fcm") + 8; }},
          {"fck+8", [](const CycleVars& v) { return V(v, "fck") + 8; }},
          {"fcm*2", [](const CycleVars& v) { return V(v, "fcm") * 2; }},
          {"b+1", [](const CycleVars& v) { return V(v, "b") + 1; }},
          {"a+1", [](const CycleVars& v) { return V(v, "a") + 1; }},
          {"1e3", [](const CycleVars&) { return 1000.0; }},
          {"sqrt(fck)", [](const CycleVars& v) { return std::sqrt(V(v, "fck")); }},
      });
    });
    grum::lomi::SetUserDatabasePath(home_.file("user.xml"));
  }
  void TearDown() override {
    grum::lomi::SetStandardDatabasePath("");
    grum::lomi::SetUserDatabasePath("");
    grum::lomi::SetFormulaEngineFactory(nullptr);
  }
  // C12/15 of the given properties, as the only material of the standard database.
  void UseMaterial(const std::string& properties) {
    grum::test::WriteFile(home_.file("standard.xml"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materialdatenbank><Kategorie Name=\"Beton\">"
                          "<Unterkategorie Name=\"Normalbeton\"><Norm Name=\"EC2\"><Objekt Name=\"C12/15\">" +
                              properties + "</Objekt></Norm></Unterkategorie></Kategorie></Materialdatenbank>");
    grum::lomi::SetStandardDatabasePath(home_.file("standard.xml"));
  }
  static std::string Stored(const CLomiObj& o, const std::string& key) {
    for (RElem e : o.propertyElements)
      if (RIDOZ_GetString(e, "Kurzname") == key) return RIDOZ_GetString(e, "Wert01");
    return "?";
  }

  grum::test::PrivateHome home_;
};

TEST_F(MaterialFormulaCycle, AFormulaReadingItselfKeepsItsStoredValueWithAWarning) {
  UseMaterial(Prop("fck", "12") + Prop("fcm", "20", "fcm+8") + Prop("fc2", "0", "fcm*2"));
  grum::test::RecordMessages rec;
  CLomiHandler h;
  CLomiObj o;
  h.GetObject(o, "Beton", "Normalbeton", "EC2", "C12/15");
  EXPECT_EQ(o.GetValue("fcm"), "20");
  // A formula that reads the cyclic property takes its stored value: 2 * 20.
  EXPECT_EQ(o.GetValue("fc2"), "40");
  ASSERT_EQ(rec.count(), 1u);
  const std::string text = rec.texts()[0];
  EXPECT_NE(text.find("'fcm+8'"), std::string::npos) << text;
  EXPECT_NE(text.find("fcm → fcm"), std::string::npos) << text;
  EXPECT_NE(text.find("Der gespeicherte Wert '20' wird verwendet."), std::string::npos) << text;
  // However often it is evaluated again, the value stays (in the object and
  // in the database element).
  for (int i = 0; i < 3; ++i) o.RecalcWithExternalVars({}, {});
  EXPECT_EQ(o.GetValue("fcm"), "20");
  EXPECT_EQ(Stored(o, "fcm"), "20");
  EXPECT_EQ(rec.count(), 4u);
}

TEST_F(MaterialFormulaCycle, IndirectCyclesAreFoundAndOtherFormulasStillRun) {
  struct Case {
    const char* what;
    std::string properties;
    std::map<std::string, std::string> values;  // expected after the fetch
    std::vector<std::string> rounds;            // the rounds the warnings name
  };
  const Case cases[] = {
      {"a reads b, b reads a",
       Prop("fck", "12") + Prop("a", "1", "b+1") + Prop("b", "5", "a+1") + Prop("fcm", "0", "fck+8"),
       {{"a", "1"}, {"b", "5"}, {"fcm", "20"}},
       {"a → b → a", "b → a → b"}},
      // A number's exponent and a function's name are no names read.
      {"no cycle", Prop("fck", "16") + Prop("e", "7", "1e3") + Prop("sqrt", "0", "sqrt(fck)"),
       {{"e", "1000"}, {"sqrt", "4"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseMaterial(c.properties);
    grum::test::RecordMessages rec;
    CLomiHandler h;
    CLomiObj o;
    h.GetObject(o, "Beton", "Normalbeton", "EC2", "C12/15");
    for (const auto& [key, value] : c.values) EXPECT_EQ(o.GetValue(key), value) << key;
    ASSERT_EQ(rec.count(), c.rounds.size());
    for (std::size_t i = 0; i < c.rounds.size(); ++i)
      EXPECT_NE(rec.texts()[i].find(c.rounds[i]), std::string::npos) << rec.texts()[i];
  }
}

}  // namespace lomi_formula_cycle

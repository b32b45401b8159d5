// A module's position data in miniature, and a private suite home for the
// tests of the position base.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "docbase/base/basedata.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

namespace grum::test {

// What a module's data class does with the base: it overrides the slots,
// calls the base parts first and keeps one input number of its own that
// evaluates against the position's variables.
class CTestPosition : public CBaseData {
 public:
  CTestPosition() { span.m_pParser = &positionParser; }

  bool CheckPlausibility(std::vector<std::string>& messages, int) override {
    ++checks;
    if (!plausible) messages.push_back("Feldlänge fehlt");
    return plausible;
  }
  void ReadResults(RDoc d) override {
    ++resultReads;
    if (throwInResults) throw std::runtime_error("Ergebnisse kaputt");
    CBaseData::ReadResults(d);
  }
  void ReadFromDoc(RDoc d) override {
    CBaseData::ReadFromDoc(d);
    const RElem module = RIDOZ_GetHandleByPath(d, "input\\feld");
    if (module != 0) span.ReadXml(module, "l");
  }
  void SaveToDoc(RDoc d) override {
    CBaseData::SaveToDoc(d);
    const RElem input = RIDOZ_GetHandleByPath(d, "input");
    RElem module = RIDOZ_FindFirstChild(input, "feld");
    if (module == 0) module = RIDOZ_AddChildElement(input, "feld");
    span.WriteXml(module, "l");
  }
  void SetDefaults() override {
    CBaseData::SetDefaults();
    span = CDouble(0.0, &positionParser);
  }

  CDouble span;
  bool plausible = true;
  bool throwInResults = false;
  int checks = 0;
  int resultReads = 0;
};

// Every folder of the suite in a private temp folder, and the messages recorded.
// The home is set before the fixture's members are made: positions read the
// settings when they are constructed.
class PositionTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home_.path() / "share" / "pi"); }
  void TearDown() override {
    for (RDoc d : docs_) RIDOZ_CloseDoc(d);
  }

  RDoc NewDoc() {
    const RDoc d = RIDOZ_CreateDoc("root");
    docs_.push_back(d);
    return d;
  }
  RDoc Parse(const std::string& xml) {
    const RDoc d = RIDOZ_OpenDocFromMemory(xml, "test");
    EXPECT_NE(d, 0u) << xml;
    docs_.push_back(d);
    return d;
  }
  RDoc Track(RDoc d) {
    docs_.push_back(d);
    return d;
  }
  std::string Saved(CBaseData& p) {
    const RDoc d = NewDoc();
    p.SaveToDoc(d);
    return RIDOZ_SaveDocToString(d);
  }

  PrivateHome home_;
  RecordMessages messages_;

 private:
  std::vector<RDoc> docs_;
};

}  // namespace grum::test

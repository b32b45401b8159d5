// CRegistry over the file-backed registry, in a private GRUM_HOME.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "services/registry/registry.h"
#include "tests/support/testsupport.h"

namespace reg = grum::reg;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reg::DropCachedHives();
    openBefore_ = reg::OpenKeyCount();
  }
  void TearDown() override {
    EXPECT_EQ(reg::OpenKeyCount(), openBefore_) << "key handles leaked";
    reg::DropCachedHives();
  }

  // A registry object with the settings key of the suite open for writing.
  static void OpenSettings(CRegistry& r, reg::HKEY root = HKEY_CURRENT_USER) {
    ASSERT_TRUE(r.Connect(root));
    ASSERT_TRUE(r.CreateKey("software\\ZEP\\Pendix2005"));
  }

  grum::test::PrivateHome home_;
  std::size_t openBefore_ = 0;
};

}  // namespace

TEST_F(RegistryTest, OpenBeforeConnectFailsWithTheSystemsCode) {
  CRegistry r;
  EXPECT_FALSE(r.Open("software\\ZEP"));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_HANDLE);
  EXPECT_EQ(r.KeyHandle(), 0u);
}

TEST_F(RegistryTest, ConnectRulesAndRootNames) {
  CRegistry r;
  EXPECT_FALSE(r.Connect(HKEY_CURRENT_USER, "PC1"));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(r.Connect(HKEY_CLASSES_ROOT, "PC1"));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(r.Connect(HKEY_LOCAL_MACHINE, "PC1-elsewhere-zz"));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_BAD_NETPATH);

  struct Case {
    reg::HKEY root;
    const char* name;
  };
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},       {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
      {HKEY_USERS, "HKEY_USERS"},                       {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
      {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
      {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
  };
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  for (const auto& c : cases) {
    CRegistry k;
    ASSERT_TRUE(k.Connect(c.root)) << c.name;
    std::string name, computer;
    k.GetRootName(name);
    k.GetComputerName(computer);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(computer, host) << "no name given: this computer's";
  }
}

TEST_F(RegistryTest, TypedValuesRoundTrip) {
  {
    CRegistry w;
    OpenSettings(w);
    EXPECT_TRUE(w.SetString("Name", "Müller"));
    EXPECT_TRUE(w.SetDWord("dispFlags", 127));
    EXPECT_TRUE(w.SetMultiString("projectLRU", {"C:\\P\\a.tkx", "", "C:\\P\\b.tkx"}));
    EXPECT_TRUE(w.SetBinary("blob", {0x00, 0xFF, 0x10}));
    EXPECT_TRUE(w.SetValue("viaOverload", std::string("text")));
    EXPECT_TRUE(w.SetValue("dwOverload", CRegistry::DWORD{7}));
    EXPECT_TRUE(w.SetValue("emptyList", std::vector<std::string>{}));
  }
  reg::DropCachedHives();  // read back from the file
  CRegistry r;
  ASSERT_TRUE(r.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(r.Open("software\\ZEP\\Pendix2005", KEY_READ));
  std::string s;
  CRegistry::DWORD d = 0;
  std::vector<std::string> list;
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(r.GetStringValue("Name", s));
  EXPECT_EQ(s, "Müller");
  EXPECT_TRUE(r.GetDWord("dispFlags", d));
  EXPECT_EQ(d, 127u);
  EXPECT_TRUE(r.GetMultiString("projectLRU", list));
  // The empty entry would have ended the list for every reader; it is left out.
  EXPECT_EQ(list, (std::vector<std::string>{"C:\\P\\a.tkx", "C:\\P\\b.tkx"}));
  EXPECT_TRUE(r.GetBinary("blob", bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));
  EXPECT_TRUE(r.GetValue("viaOverload", s));
  EXPECT_EQ(s, "text");
  EXPECT_TRUE(r.GetValue("dwOverload", d));
  EXPECT_EQ(d, 7u);
  EXPECT_TRUE(r.GetValue("emptyList", list));
  EXPECT_TRUE(list.empty());

  // What is stored, byte for byte: text with its zero, multi-string with the final extra zero.
  CRegistry::DWORD type = 0, size = 16;
  std::uint8_t raw[16] = {};
  EXPECT_TRUE(r.QueryValue("Name", type, raw, size));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 8u);  // "Müller" is 7 bytes of UTF-8
  size = 0;
  EXPECT_TRUE(r.QueryValue("emptyList", type, nullptr, size));
  EXPECT_EQ(size, 1u);
}

TEST_F(RegistryTest, MultiStringOfXAndY) {
  CRegistry r;
  OpenSettings(r);
  const std::uint8_t raw[] = {'x', 0, 'y', 0, 0};
  ASSERT_TRUE(r.SetValue("m", REG_MULTI_SZ, raw, sizeof raw));
  std::vector<std::string> out;
  ASSERT_TRUE(r.GetMultiString("m", out));
  EXPECT_EQ(out, (std::vector<std::string>{"x", "y"}));
}

TEST_F(RegistryTest, LongTextsAreReadWhole) {
  CRegistry r;
  OpenSettings(r);
  const std::string longText(5000, 'a');
  ASSERT_TRUE(r.SetString("lang", longText));
  std::vector<std::uint8_t> big(70000, 0x5A);
  ASSERT_TRUE(r.SetBinary("big", big));
  // The key's counters were taken when it was opened; the reads do not depend on them.
  std::string s;
  EXPECT_TRUE(r.GetStringValue("lang", s));
  EXPECT_EQ(s, longText);
  std::vector<std::uint8_t> back;
  EXPECT_TRUE(r.GetBinary("big", back));
  EXPECT_EQ(back, big);
}

TEST_F(RegistryTest, NullNamesFailWithInvalidParameter) {
  CRegistry r;
  OpenSettings(r);
  ASSERT_TRUE(r.SetString("x", "1"));
  std::string s = "unchanged";
  CRegistry::DWORD d = 5, type = 0, size = 0;
  std::vector<std::string> list;
  std::vector<std::uint8_t> bytes;
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"Open", [&] { return r.Open(nullptr); }},
      {"CreateKey", [&] { return r.CreateKey(nullptr); }},
      {"DeleteKey", [&] { return r.DeleteKey(nullptr); }},
      {"DeleteValue", [&] { return r.DeleteValue(nullptr); }},
      {"GetStringValue", [&] { return r.GetStringValue(nullptr, s); }},
      {"GetDWord", [&] { return r.GetDWord(nullptr, d); }},
      {"GetMultiString", [&] { return r.GetMultiString(nullptr, list); }},
      {"GetBinary", [&] { return r.GetBinary(nullptr, bytes); }},
      {"GetValue text", [&] { return r.GetValue(nullptr, s); }},
      {"GetValue dword", [&] { return r.GetValue(nullptr, d); }},
      {"GetValue multi", [&] { return r.GetValue(nullptr, list); }},
      {"GetValue bytes", [&] { return r.GetValue(nullptr, bytes); }},
      {"QueryValue", [&] { return r.QueryValue(nullptr, type, nullptr, size); }},
      {"SetString", [&] { return r.SetString(nullptr, "v"); }},
      {"SetDWord", [&] { return r.SetDWord(nullptr, 1); }},
      {"SetValue text", [&] { return r.SetValue(nullptr, std::string("v")); }},
      {"SetValue dword", [&] { return r.SetValue(nullptr, CRegistry::DWORD{1}); }},
      {"SetValue multi", [&] { return r.SetValue(nullptr, std::vector<std::string>{"a"}); }},
      {"SetValue bytes", [&] { return r.SetValue(nullptr, std::vector<std::uint8_t>{1}); }},
      {"SetValue raw", [&] { return r.SetValue(nullptr, REG_SZ, nullptr, 0); }},
      {"LoadKey", [&] { return r.LoadKey(nullptr, "f"); }},
      {"SaveKey", [&] { return r.SaveKey(nullptr, nullptr); }},
  };
  for (const auto& [what, call] : calls) {
    r.Flush();  // success clears the code
    EXPECT_FALSE(call()) << what;
    EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_PARAMETER) << what;
  }
  EXPECT_EQ(s, "unchanged");
  EXPECT_EQ(d, 5u);
  std::string path;
  r.GetKeyPath(path);
  EXPECT_EQ(path, "software\\ZEP\\Pendix2005") << "a refused Open leaves the open key alone";
  EXPECT_TRUE(r.GetStringValue("x", s));
}

TEST_F(RegistryTest, FailedReadsLeaveTheOutputAndSayWhy) {
  CRegistry r;
  OpenSettings(r);
  ASSERT_TRUE(r.SetDWord("dw", 1));
  ASSERT_TRUE(r.SetString("txt", "abc"));
  std::string s = "vorher";
  EXPECT_FALSE(r.GetStringValue("fehlt", s));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(r.GetStringValue("dw", s));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(s, "vorher");
  CRegistry::DWORD d = 42;
  EXPECT_FALSE(r.GetDWord("txt", d));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(d, 42u);
}

TEST_F(RegistryTest, ShortValuesReadAsFalseNotAsAnException) {
  CRegistry r;
  OpenSettings(r);
  const std::uint8_t two[] = {1, 2};
  const std::uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(r.SetValue("shortDword", REG_DWORD, two, sizeof two));
  ASSERT_TRUE(r.SetValue("eight", REG_BINARY, eight, sizeof eight));

  CRegistry::DWORD d = 9;
  EXPECT_NO_THROW(EXPECT_FALSE(r.GetDWord("shortDword", d)));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_DATA);
  EXPECT_EQ(d, 9u);

  const RegRect def{1, 2, 3, 4};
  RegRect rect{};
  EXPECT_FALSE(r.GetBinaryValue("eight", rect, def));  // 8 bytes for a 16-byte rectangle
  EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_DATA);
  EXPECT_EQ(rect, def);
  std::int32_t i = 0;
  EXPECT_FALSE(r.GetBinaryValue("eight", i, -1));  // 8 bytes for 4: not this structure
  EXPECT_EQ(r.GetLastError(), reg::ERROR_MORE_DATA);
  EXPECT_EQ(i, -1);
  double x = 0;
  EXPECT_TRUE(r.GetBinaryValue("eight", x, 0.0));
}

TEST_F(RegistryTest, StructuresAsBinaryValues) {
  CRegistry r;
  OpenSettings(r);
  RegWindowPlacement wp;
  wp.flags = 2;
  wp.showCmd = 3;
  wp.ptMinPosition = {-1, -1};
  wp.ptMaxPosition = {-8, -8};
  wp.rcNormalPosition = {10, 20, 810, 620};
  ASSERT_TRUE(r.SetBinaryValue("placement", wp));
  ASSERT_TRUE(r.SetBinaryValue("rect", RegRect{0, 0, 1024, 768}));
  ASSERT_TRUE(r.SetBinaryValue("factor", 1.5));
  ASSERT_TRUE(r.SetBinaryValue("count", std::int32_t{-7}));

  RegWindowPlacement wpBack;
  RegRect rect;
  double factor = 0;
  std::int32_t count = 0;
  EXPECT_TRUE(r.GetBinaryValue("placement", wpBack, RegWindowPlacement{}));
  EXPECT_EQ(wpBack, wp);
  EXPECT_TRUE(r.GetBinaryValue("rect", rect, RegRect{}));
  EXPECT_EQ(rect, (RegRect{0, 0, 1024, 768}));
  EXPECT_TRUE(r.GetBinaryValue("factor", factor, 0.0));
  EXPECT_EQ(factor, 1.5);
  EXPECT_TRUE(r.GetBinaryValue("count", count, 0));
  EXPECT_EQ(count, -7);
  // Little-endian as the suite wrote them: -7 is F9 FF FF FF.
  std::vector<std::uint8_t> raw;
  ASSERT_TRUE(r.GetBinary("count", raw));
  EXPECT_EQ(raw, (std::vector<std::uint8_t>{0xF9, 0xFF, 0xFF, 0xFF}));
  std::vector<std::uint8_t> wpRaw;
  ASSERT_TRUE(r.GetBinary("placement", wpRaw));
  ASSERT_EQ(wpRaw.size(), 44u);
  EXPECT_EQ(wpRaw[0], 44u);  // length field first

  // Missing values keep the defaults.
  EXPECT_FALSE(r.GetBinaryValue("missing", factor, 2.25));
  EXPECT_EQ(factor, 2.25);
  EXPECT_EQ(r.GetLastError(), reg::ERROR_FILE_NOT_FOUND);
  std::uint8_t buf[3] = {9, 9, 9};
  EXPECT_FALSE(r.GetBinaryValue("missing", buf, sizeof buf, nullptr));
  EXPECT_EQ(buf[0], 9) << "no default: buffer untouched";

  std::string s;
  EXPECT_FALSE(r.GetStringOrDefault(s, "missing", "Vorgabe"));
  EXPECT_EQ(s, "Vorgabe");
  ASSERT_TRUE(r.SetString("Name", "Meier"));
  EXPECT_TRUE(r.GetStringOrDefault(s, "Name", "Vorgabe"));
  EXPECT_EQ(s, "Meier");
}

TEST_F(RegistryTest, KeyPathsIgnoreCase) {
  {
    CRegistry w;
    OpenSettings(w);
    ASSERT_TRUE(w.SetString("angleUnit", "1"));
  }
  // The angle unit reader spells the key "Software\ZEP\pendix2005".
  CRegistry r;
  ASSERT_TRUE(r.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(r.Open("Software\\ZEP\\pendix2005", KEY_ALL_ACCESS));
  std::string unit = "0";
  EXPECT_TRUE(r.GetStringValue("ANGLEUNIT", unit));
  EXPECT_EQ(unit, "1");
  std::string path;
  r.GetKeyPath(path);
  EXPECT_EQ(path, "Software\\ZEP\\pendix2005") << "the path as the caller gave it";
}

TEST_F(RegistryTest, MissingKeyGivesFileNotFound) {
  CRegistry r;
  ASSERT_TRUE(r.Connect(HKEY_CURRENT_USER));
  EXPECT_FALSE(r.Open("software\\ZEP\\INI\\start", KEY_READ));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_FILE_NOT_FOUND);
  std::string s = "leer";
  EXPECT_FALSE(r.GetStringValue("VorlagenDir", s));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_INVALID_HANDLE) << "no key is open";
  EXPECT_EQ(s, "leer");
}

TEST_F(RegistryTest, CreateKeyTellsWhetherItWasNew) {
  CRegistry r;
  ASSERT_TRUE(r.Connect(HKEY_CURRENT_USER));
  CRegistry::DWORD disp = 0;
  ASSERT_TRUE(r.CreateKey("software\\ZEP\\Portalix", "Klasse", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                          &disp));
  EXPECT_EQ(disp, reg::REG_CREATED_NEW_KEY);
  ASSERT_TRUE(r.CreateKey("SOFTWARE\\zep\\portalix", nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                          &disp));
  EXPECT_EQ(disp, reg::REG_OPENED_EXISTING_KEY);
  std::string cls;
  r.GetClassName(cls);
  EXPECT_EQ(cls, "Klasse");
}

TEST_F(RegistryTest, EnumerationAndCounters) {
  // 2024-03-01 00:00:00 UTC = 1709251200 s after 1970; file time counts 100 ns
  // from 1601, 11644473600 s earlier: (1709251200 + 11644473600) * 10^7.
  grum::FixedClock clock(2024, 3, 1, 0, 0, 0);
  grum::ScopedClock scoped(&clock);
  CRegistry r;
  ASSERT_TRUE(r.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(r.CreateKey("software\\ZEP\\Pendix2005\\Vesk"));
  ASSERT_TRUE(r.SetDWord("iZoom", 9));
  ASSERT_TRUE(r.CreateKey("software\\ZEP\\Pendix2005\\LOC"));
  ASSERT_TRUE(r.Open("software\\ZEP\\Pendix2005"));
  ASSERT_TRUE(r.SetString("formatOutput", "0"));
  ASSERT_TRUE(r.SetString("graficFactor", "1.5"));
  ASSERT_TRUE(r.QueryInfo());
  EXPECT_EQ(r.GetSubKeyCount(), 2u);
  EXPECT_EQ(r.GetValueCount(), 2u);
  EXPECT_EQ(r.MaxValueLength(), 4u);  // "1.5" and its zero

  std::vector<std::string> keys;
  std::string name, cls;
  for (CRegistry::DWORD i = 0; r.EnumKeys(i, name, cls); ++i) keys.push_back(name);
  EXPECT_EQ(keys, (std::vector<std::string>{"LOC", "Vesk"}));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(r.LastWriteTime(), 133537248000000000ull);

  std::vector<std::string> values;
  CRegistry::DWORD type = 0, size = 0;
  for (CRegistry::DWORD i = 0;; ++i) {
    size = 0;
    if (!r.EnumValues(i, name, type, nullptr, size)) break;
    values.push_back(name + "/" + std::to_string(size));
  }
  EXPECT_EQ(values, (std::vector<std::string>{"formatOutput/2", "graficFactor/4"}));
}

TEST_F(RegistryTest, DeleteKeyWithPathKeepsTheOpenKey) {
  CRegistry r;
  ASSERT_TRUE(r.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(r.CreateKey("a\\b"));
  ASSERT_TRUE(r.CreateKey("x"));
  ASSERT_TRUE(r.SetString("v", "1"));
  EXPECT_TRUE(r.DeleteKey("a\\b"));  // "b" below "a"
  std::string path;
  r.GetKeyPath(path);
  EXPECT_EQ(path, "x");
  std::string v;
  EXPECT_TRUE(r.GetStringValue("v", v)) << "the open key is still x";

  CRegistry check;
  ASSERT_TRUE(check.Connect(HKEY_CURRENT_USER));
  EXPECT_TRUE(check.Open("a"));
  EXPECT_FALSE(check.Open("a\\b"));
  EXPECT_EQ(check.GetLastError(), reg::ERROR_FILE_NOT_FOUND);

  // Without "\" the key below the open key goes.
  ASSERT_TRUE(r.CreateKey("x\\y"));
  ASSERT_TRUE(r.Open("x"));
  EXPECT_TRUE(r.DeleteKey("y"));
  EXPECT_FALSE(check.Open("x\\y"));
  // A missing parent fails and leaves everything as it was.
  EXPECT_FALSE(r.DeleteKey("nope\\y"));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_FILE_NOT_FOUND);
  r.GetKeyPath(path);
  EXPECT_EQ(path, "x");
  EXPECT_TRUE(r.GetStringValue("v", v));
}

TEST_F(RegistryTest, CloseResetsAndTheDestructorReleases) {
  CRegistry r;
  OpenSettings(r);
  EXPECT_GT(reg::OpenKeyCount(), openBefore_);
  EXPECT_TRUE(r.Close());
  std::string path, root, computer;
  r.GetKeyPath(path);
  r.GetRootName(root);
  r.GetComputerName(computer);
  EXPECT_EQ(path, "");
  EXPECT_EQ(root, "");
  EXPECT_EQ(computer, "");
  EXPECT_EQ(r.KeyHandle(), 0u);
  EXPECT_EQ(r.RootHandle(), 0u);
  EXPECT_EQ(r.GetSubKeyCount(), 0u);
  EXPECT_TRUE(r.Close()) << "closing twice is harmless";
  EXPECT_EQ(reg::OpenKeyCount(), openBefore_);
  {
    CRegistry scoped;
    OpenSettings(scoped);
  }
  EXPECT_EQ(reg::OpenKeyCount(), openBefore_);
}

TEST_F(RegistryTest, MachineAndUserHivesAreApart) {
  CRegistry user, machine;
  ASSERT_TRUE(user.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(machine.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(user.CreateKey("software\\ZEP\\Portalix"));
  ASSERT_TRUE(machine.CreateKey("software\\ZEP\\Portalix"));
  ASSERT_TRUE(user.SetString("ProjectDir", "/home/u/projekte"));
  ASSERT_TRUE(machine.SetString("ProjectDir", "/srv/projekte"));
  std::string u, m;
  EXPECT_TRUE(user.GetStringValue("ProjectDir", u));
  EXPECT_TRUE(machine.GetStringValue("ProjectDir", m));
  EXPECT_EQ(u, "/home/u/projekte");
  EXPECT_EQ(m, "/srv/projekte");
}

TEST_F(RegistryTest, UnsupportedOperationsSaySo) {
  CRegistry r;
  OpenSettings(r);
  CRegistry::DWORD size = 0;
  EXPECT_FALSE(r.GetKeySecurity(4, nullptr, size));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_FALSE(r.SaveKey("/tmp/x", nullptr));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_FALSE(r.NotifyChange(nullptr, 0, false, false));
  EXPECT_EQ(r.GetLastError(), reg::ERROR_CALL_NOT_IMPLEMENTED);
}

TEST(RegistryException, MessageCopy) {
  CRegistryException plain;
  EXPECT_STREQ(plain.what(), "Registry operation failure!");
  char buf[9];
  EXPECT_TRUE(plain.GetErrorMessage(buf, sizeof buf));
  EXPECT_STREQ(buf, "Registry");  // 8 characters and the zero
  char big[64];
  EXPECT_TRUE(plain.GetErrorMessage(big, sizeof big));
  EXPECT_STREQ(big, "Registry operation failure!");
  CRegistryException empty("");
  big[0] = 'x';
  EXPECT_FALSE(empty.GetErrorMessage(big, sizeof big));
  EXPECT_STREQ(big, "");
  EXPECT_STREQ(CRegistryException::kClassName, "CRegistryException");
  CRegistry r;
  EXPECT_STREQ(r.GetRuntimeClassName(), "CRegistry");
}

TEST(RegistryRef, Parsing) {
  struct Case {
    const char* ref;
    reg::HKEY root;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"HLM\\software\\a\\b", HKEY_LOCAL_MACHINE, "software\\a", "b"},
      {"HCU\\software\\ZEP\\Portalix\\ProjectDir", HKEY_CURRENT_USER, "software\\ZEP\\Portalix", "ProjectDir"},
      {"software\\ZEP\\Name", HKEY_CURRENT_USER, "software\\ZEP", "Name"},
      {"software\\HLM\\x", HKEY_LOCAL_MACHINE, "software", "x"},  // "HLM\" anywhere counts
      {"Wert", HKEY_CURRENT_USER, "", "Wert"},
  };
  for (const auto& c : cases) {
    const auto r = reg::ParseRegistryRef(c.ref);
    EXPECT_EQ(r.root, c.root) << c.ref;
    EXPECT_EQ(r.keyPath, c.key) << c.ref;
    EXPECT_EQ(r.valueName, c.value) << c.ref;
  }
}

TEST_F(RegistryTest, ReadingAReferenceFromEitherHive) {
  CRegistry m, u;
  ASSERT_TRUE(m.Connect(HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(m.CreateKey("software\\a"));
  ASSERT_TRUE(m.SetString("b", "maschine"));
  ASSERT_TRUE(u.Connect(HKEY_CURRENT_USER));
  ASSERT_TRUE(u.CreateKey("software\\a"));
  ASSERT_TRUE(u.SetString("b", "benutzer"));
  EXPECT_EQ(reg::ReadRegistryRef("HLM\\software\\a\\b"), "maschine");
  EXPECT_EQ(reg::ReadRegistryRef("software\\a\\b"), "benutzer");
  EXPECT_EQ(reg::ReadRegistryRef("HCU\\software\\a\\b"), "benutzer");
  EXPECT_EQ(reg::ReadRegistryRef("HLM\\software\\a\\fehlt"), "");
  EXPECT_EQ(reg::ReadRegistryRef("HLM\\software\\nix\\b"), "");
}

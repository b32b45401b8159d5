// A file's long runs of number records and its big base64 values are read
// into packed tables and kept bytes: every reader must see, and every save and
// fingerprint must give, exactly what the text parsed as it stands gives. A
// document type declaration makes the store read a text as it stands, so each
// text is compared with itself behind one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"
#include "tests/platform/base64_text.h"
#include "tests/support/testsupport.h"

namespace {

struct PackedDoc {
  RDoc h;
  explicit PackedDoc(RDoc d) : h(d) {}
  ~PackedDoc() { RIDOZ_CloseDoc(h); }
  PackedDoc(const PackedDoc&) = delete;
  PackedDoc& operator=(const PackedDoc&) = delete;
  RElem root() const { return RIDOZ_GetRootElement(h); }
};

std::string PackedFp(RElem e) {
  unsigned char fp[16];
  RIDOZ_GetFingerPrint(e, fp);
  return std::string(reinterpret_cast<char*>(fp), 16);
}

std::string Num(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

constexpr RIDOZ_Column kPackedColumns[] = {{"Lastfall", true}, {"Koor", false}, {"M", false}, {"Q", false}};

// The values of row i: ints, fractions, a negative zero, the extremes.
std::vector<double> RowValues(int i) {
  const double special[] = {-0.0, 1e+20, 5e-324, 1.7976931348623157e308, -2.5e-300};
  return {static_cast<double>(i % 100 + 1), i * 0.1, -i / 7.0, special[i % 5]};
}

// One record as a save writes it.
std::string Record(const char* name, int i) {
  const std::vector<double> v = RowValues(i);
  std::string s = std::string("<") + name;
  for (std::size_t c = 0; c < v.size(); ++c) s += std::string(" ") + std::string(kPackedColumns[c].name) + "=\"" + Num(v[c]) + "\"";
  return s + " />";
}

// `rows` records at `depth` tabs, each on a line of its own, from row `from`.
std::string Rows(const char* name, int from, int rows, int depth) {
  std::string s;
  for (int i = from; i < from + rows; ++i) s += std::string(depth, '\t') + Record(name, i) + "\n";
  return s;
}

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Runs of this many records are read packed.
constexpr int kLong = 2048;

// A position-like file in the form a save writes: runs at two depths, a
// short run, other children before, between and after.
std::string CanonicalFile() {
  return std::string(kHead) + "<root progname=\"GRUM\">\n\t<info a=\"1\" />\n\t<results>\n\t\t<Teilung n=\"3\" />\n" +
         Rows("LF", 0, kLong + 300, 2) + "\t\t<temp>\n" + Rows("LFLager", 7, kLong + 80, 3) + "\t\t</temp>\n" +
         Rows("LF", kLong + 300, 5, 2) + "\t\t<Kurve title=\"Biegung\">Text &amp; mehr</Kurve>\n" +
         Rows("Dukt", 0, kLong, 2) + "\t</results>\n</root>\n";
}

// The same text read as it stands.
RDoc OpenPlain(const std::string& text) {
  std::string plain = text;
  const std::size_t at = plain.starts_with("<?xml") ? plain.find('\n') + 1 : 0;
  plain.insert(at, "<!DOCTYPE root>");
  return RIDOZ_OpenDocFromMemory(plain, "plain");
}

// Every element reached by the element walk (which unpacks what it meets)
// and every attribute read as text.
std::vector<std::string> WalkAll(RElem root) {
  std::vector<std::string> seen;
  std::vector<RElem> stack{root};
  while (!stack.empty()) {
    const RElem e = stack.back();
    stack.pop_back();
    seen.push_back("<" + RIDOZ_GetElementName(e));
    for (RAttr a = RIDOZ_GetFirstAttrHandle(e); a != 0; a = RIDOZ_GetNextAttrHandle(a))
      seen.push_back(RIDOZ_GetAttrNameByHandle(a) + "=" + RIDOZ_GetStringByHandle(a));
    std::vector<RElem> children;
    for (RElem c = RIDOZ_GetFirstChild(e); c != 0; c = RIDOZ_GetNextChild(c)) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return seen;
}

std::vector<double> ReadRows(RElem parent, const char* name) {
  std::vector<double> cells;
  RIDOZ_ReadRecords(parent, name, kPackedColumns, cells);
  return cells;
}

// The same as texts, so that NaN equals NaN and the sign of zero counts.
std::vector<std::string> RowTexts(RElem parent, const char* name) {
  std::vector<std::string> texts;
  for (double v : ReadRows(parent, name)) texts.push_back(Num(v));
  return texts;
}

// The packed reading of `text` against the plain one: saves, fingerprints,
// rows read in bulk, and the element walk, before and after it unpacked.
void ExpectSameAsPlain(const std::string& text, const char* parent, const char* name) {
  PackedDoc packed(RIDOZ_OpenDocFromMemory(text, "packed")), plain(OpenPlain(text));
  ASSERT_NE(packed.h, 0u);
  ASSERT_NE(plain.h, 0u);
  const std::string saved = RIDOZ_SaveDocToString(plain.h);
  EXPECT_EQ(RIDOZ_SaveDocToString(packed.h), saved);
  EXPECT_EQ(PackedFp(packed.root()), PackedFp(plain.root()));
  const RElem pp = RIDOZ_GetHandleByPath(packed.h, parent), qp = RIDOZ_GetHandleByPath(plain.h, parent);
  EXPECT_EQ(RowTexts(pp, name), RowTexts(qp, name));
  EXPECT_EQ(WalkAll(packed.root()), WalkAll(plain.root()));
  EXPECT_EQ(RIDOZ_SaveDocToString(packed.h), saved);
  EXPECT_EQ(PackedFp(packed.root()), PackedFp(plain.root()));
}

std::string WithValue(const std::string& value) {
  return std::string(kHead) + "<root>\n\t<results>\n\t\t<Ergebnisdaten Ergebnis=\"" + value +
         "\" n=\"1\" />\n\t</results>\n</root>\n";
}

}  // namespace

TEST(RidozPackedRead, ACanonicalFileSavesBackByteForByteAndReadsItsNumbers) {
  const std::string text = CanonicalFile();
  grum::test::TempDir dir;
  const std::string path = dir.file("pos.tkx");
  grum::test::WriteFile(path, text);
  unsigned char digest[16], again[16];
  PackedDoc d(RIDOZ_OpenDocWithFingerPrint(path, digest));
  ASSERT_NE(d.h, 0u);
  ASSERT_TRUE(RIDOZ_GetFingerPrintOfFile(path, again));
  EXPECT_EQ(std::memcmp(digest, again, 16), 0);
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), text);

  // Rows in bulk: the generated values, across the run, the short run after
  // the other children, in document order.
  const RElem results = RIDOZ_GetHandleByPath(d.h, "results");
  std::vector<double> expected;
  for (int i = 0; i < kLong + 305; ++i)
    for (double v : RowValues(i)) expected.push_back(v);
  const std::vector<double> rows = ReadRows(results, "LF");
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i], expected[i]) << "cell " << i;
    ASSERT_EQ(std::signbit(rows[i]), std::signbit(expected[i])) << "cell " << i;
  }
  // The single getters on a record reached by name, deep inside a run.
  RElem lager = RIDOZ_FindFirstChild(RIDOZ_GetHandleByPath(d.h, "results\\temp"), "LFLager");
  for (int i = 0; i < 1000; ++i) lager = RIDOZ_FindNextChild(lager, "LFLager");
  EXPECT_EQ(RIDOZ_GetInt(lager, "Lastfall"), 8);  // row 1007: 1007 % 100 + 1
  EXPECT_EQ(RIDOZ_GetDouble(lager, "Koor"), 1007 * 0.1);
  EXPECT_EQ(RIDOZ_GetString(lager, "M"), Num(-1007 / 7.0));
  // A change inside a run is saved in its place, the rest as it was.
  ASSERT_TRUE(RIDOZ_SetDouble(lager, "Q", 2.5));
  std::string changed = text;
  const std::string old = Record("LFLager", 1007);
  changed.replace(changed.find(old), old.size(), old.substr(0, old.find(" Q=")) + " Q=\"2.5\" />");
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), changed);

  ExpectSameAsPlain(text, "results", "LF");
}

TEST(RidozPackedRead, RunsOfAnyOtherShapeReadAsTheyStand) {
  // Row kLong of a run replaced by something that is not exactly a record
  // as a save writes it; the rows on either side are long runs.
  struct Case {
    const char* what;
    std::string odd;
  };
  const std::string r = Record("LF", kLong);
  const std::string koor = "Koor=\"" + Num(kLong * 0.1) + "\"", lf = "Lastfall=\"49\"";  // 2048 % 100 + 1
  auto swap = [&](const std::string& from, const std::string& to) {
    std::string s = r;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"attributes in another order", "<LF Koor=\"7\" Lastfall=\"49\" M=\"-10\" Q=\"-0\" />"},
      {"an extra attribute", swap(" />", " extra=\"1\" />")},
      {"an attribute missing", swap(" " + lf, "")},
      {"a repeated attribute", swap(" />", " M=\"9\" />")},
      {"a comment between records", r + "<!-- Kommentar <LF Lastfall=\"1\" /> -->"},
      {"text between records", r + "Text"},
      {"a CDATA section between records", r + "<![CDATA[<LF Lastfall=\"1\" />]]>"},
      {"an instruction between records", r + "<?tool <LF Lastfall=\"1\" />?>"},
      {"a damaged number", swap(koor, "Koor=\"7x\"")},
      {"an empty value", swap(koor, "Koor=\"\"")},
      {"a number with a plus sign", swap(lf, "Lastfall=\"+49\"")},
      {"a number not in its shortest form", swap(koor, "Koor=\"7.0\"")},
      {"a number with a capital exponent", swap(koor, "Koor=\"7E0\"")},
      {"a number with a leading zero", swap(lf, "Lastfall=\"049\"")},
      {"a character reference", swap(lf, "Lastfall=\"&#52;9\"")},
      {"an infinity", swap(koor, "Koor=\"inf\"")},
      {"not a number", swap(koor, "Koor=\"nan\"")},
      {"white space in a value", swap(koor, "Koor=\" 7\"")},
      {"white space around '='", swap(koor, "Koor = \"7\"")},
      {"single quotes", swap(koor, "Koor='7'")},
      {"an end tag", swap(" />", "></LF>")},
      {"a child", swap(" />", "><LF Lastfall=\"2\" /></LF>")},
      {"another name", swap("<LF ", "<LG ")},
      {"a name with a non-ASCII letter", swap("<LF ", "<LFä ")},
      {"a form feed between records", r + "\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grum::test::RecordMessages quiet;
    const std::string text = std::string(kHead) + "<root>\n\t<results>\n" + Rows("LF", 0, kLong, 2) + "\t\t" + c.odd +
                             "\n" + Rows("LF", kLong + 1, kLong, 2) + "\t</results>\n</root>\n";
    ExpectSameAsPlain(text, "results", "LF");
  }
}

TEST(RidozPackedRead, RowsWithNumbersNotInShortestFormReadAsTheyStandAndTheRestPacked) {
  // As another program writes them: "2.50" for 2.5, "7.0" for 7. Such a row
  // is read as it stands, the long stretches between such rows packed; a
  // file with thousands of them opens in one pass over its rows.
  // Koor is i * 0.1, never written with an exponent here.
  auto longForm = [](const char* name, int i) {
    std::string s = Record(name, i);
    const std::size_t at = s.find("Koor=\"") + 6, end = s.find('"', at);
    s.insert(end, s.substr(at, end - at).find('.') == std::string::npos ? ".0" : "0");
    return s;
  };
  EXPECT_EQ(longForm("LF", 25), "<LF Lastfall=\"26\" Koor=\"2.50\" M=\"-3.5714285714285716\" Q=\"-0\" />");
  EXPECT_EQ(longForm("LF", 70), "<LF Lastfall=\"71\" Koor=\"7.0\" M=\"-10\" Q=\"-0\" />");
  // A long run, one such row, a long run, 6,000 rows of which every second
  // is such, a long run.
  constexpr int kMixed = 6000;
  std::string text = std::string(kHead) + "<root>\n\t<results>\n" + Rows("LF", 0, kLong + 52, 2);
  int row = kLong + 52;
  text += "\t\t" + longForm("LF", row++) + "\n";
  text += Rows("LF", row, kLong + 52, 2);
  row += kLong + 52;
  for (int k = 0; k < kMixed; ++k, ++row)
    text += k % 2 == 1 ? "\t\t" + longForm("LF", row) + "\n" : Rows("LF", row, 1, 2);
  text += Rows("LF", row, kLong, 2);
  row += kLong;
  text += "\t</results>\n</root>\n";

  PackedDoc d(RIDOZ_OpenDocFromMemory(text, "packed"));
  ASSERT_NE(d.h, 0u);
  std::vector<double> expected;
  for (int i = 0; i < row; ++i)
    for (double v : RowValues(i)) expected.push_back(v);
  const std::vector<double> rows = ReadRows(RIDOZ_GetHandleByPath(d.h, "results"), "LF");
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i], expected[i]) << "cell " << i;
    ASSERT_EQ(std::signbit(rows[i]), std::signbit(expected[i])) << "cell " << i;
  }
  // The rows as they stand keep their text; a save writes the file back.
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), text);
  ExpectSameAsPlain(text, "results", "LF");
}

TEST(RidozPackedRead, BigBase64ValuesReadAsTheirBytesAndText) {
  // Canonical base64 of each length modulo 3, and texts that decode but are
  // not written so by a save: kept as text, read as before.
  const std::vector<unsigned char> bytes = grum::test::PatternBytes((1u << 20) + 2);
  const std::string canonical = grum::test::Base64Text(bytes);
  struct Case {
    const char* what;
    std::string value;
  };
  // One byte in the last group, "xy==": the low four bits of y are unused.
  std::string padBits = grum::test::Base64Text(grum::test::PatternBytes((3u << 19) + 1));
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  char& y = padBits[padBits.size() - 3];
  y = alphabet[alphabet.find(y) | 1];
  std::string lineBreaks = canonical;
  lineBreaks.insert(76, "\n");
  std::string innerPad = canonical;
  innerPad[400] = '=';
  std::string garbage = canonical;
  garbage[5000] = '*';
  std::string garbageFirst = canonical, garbageLastFull = canonical;
  garbageFirst[1] = '*';
  garbageLastFull[canonical.size() - 5] = '*';
  const Case cases[] = {
      {"canonical, two bytes in the last group", canonical},
      {"canonical, one byte in the last group", grum::test::Base64Text(grum::test::PatternBytes((1u << 20) + 1))},
      {"canonical, three bytes in the last group", grum::test::Base64Text(grum::test::PatternBytes(3u << 19))},
      {"unused bits set", padBits},
      {"a line break", lineBreaks},
      {"padding inside", innerPad},
      {"a character outside base64", garbage},
      {"a character outside base64 in the first group", garbageFirst},
      {"a character outside base64 in the last full group", garbageLastFull},
      {"a length not a multiple of four", canonical.substr(0, canonical.size() - 5)},
      {"compressed", "zlib:1048578:" + canonical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = WithValue(c.value);
    PackedDoc packed(RIDOZ_OpenDocFromMemory(text, "packed")), plain(OpenPlain(text));
    ASSERT_NE(packed.h, 0u);
    const RElem a = RIDOZ_GetHandleByPath(packed.h, "results\\Ergebnisdaten");
    const RElem b = RIDOZ_GetHandleByPath(plain.h, "results\\Ergebnisdaten");
    EXPECT_EQ(RIDOZ_GetBinDataDeclaredLength(a, "Ergebnis"), RIDOZ_GetBinDataDeclaredLength(b, "Ergebnis"));
    EXPECT_EQ(RIDOZ_GetBinDataLength(a, "Ergebnis"), RIDOZ_GetBinDataLength(b, "Ergebnis"));
    EXPECT_EQ(RIDOZ_GetBinDataVector(a, "Ergebnis"), RIDOZ_GetBinDataVector(b, "Ergebnis"));
    EXPECT_EQ(PackedFp(packed.root()), PackedFp(plain.root()));
    EXPECT_EQ(RIDOZ_SaveDocToString(packed.h), RIDOZ_SaveDocToString(plain.h));
    EXPECT_EQ(RIDOZ_GetString(a, "Ergebnis"), c.value);
    EXPECT_EQ(RIDOZ_SaveDocToString(packed.h), RIDOZ_SaveDocToString(plain.h));
  }
  // The canonical value: its bytes, exactly, and the file written back as read.
  const std::string text = WithValue(canonical);
  PackedDoc d(RIDOZ_OpenDocFromMemory(text, "packed"));
  const RElem e = RIDOZ_GetHandleByPath(d.h, "results\\Ergebnisdaten");
  std::vector<unsigned char> out(bytes.size());
  ASSERT_TRUE(RIDOZ_GetBinDataExact(e, "Ergebnis", out.data(), out.size()));
  EXPECT_EQ(out, bytes);
  EXPECT_FALSE(RIDOZ_GetBinDataExact(e, "Ergebnis", out.data(), out.size() - 1));
  EXPECT_EQ(RIDOZ_GetInt(e, "n"), 1);
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), text);
  // A copy into another document carries the value.
  PackedDoc copy(RIDOZ_CreateDoc("root"));
  ASSERT_TRUE(RIDOZ_CloneElementTree(d.root(), copy.root()));
  EXPECT_EQ(RIDOZ_SaveDocToString(copy.h), text);
}

TEST(RidozPackedRead, ErrorsAfterPackedRunsNameTheirPlaceInTheFile) {
  // The same damage read as it stands sits one line further down (the
  // declaration that makes it so has a line of its own).
  grum::test::RecordMessages quiet;
  const std::size_t open = RIDOZ_OpenDocCount();
  const std::string body = "<root>\n\t<results>\n" + Rows("LF", 0, kLong, 2) + "\t\t<Ergebnisdaten Ergebnis=\"" +
                           grum::test::Base64Text(grum::test::PatternBytes(1u << 20)) + "\" />\n" + Rows("LF", kLong, kLong, 2) + "\t</result>\n</root>\n";
  ASSERT_EQ(RIDOZ_OpenDocFromMemory(body, "packed"), 0u);
  const std::string packedError = RIDOZ_GetLastError();
  ASSERT_EQ(RIDOZ_OpenDocFromMemory("<!DOCTYPE root>\n" + body, "plain"), 0u);
  const std::string plainError = RIDOZ_GetLastError();
  // The mismatched end tag is on line 4100 of the file, after 2 + 2048 + 1 + 2048 lines.
  EXPECT_NE(packedError.find("(Zeile 4100, Spalte "), std::string::npos) << packedError;
  EXPECT_NE(plainError.find("(Zeile 4101, Spalte "), std::string::npos) << plainError;
  EXPECT_EQ(packedError.substr(packedError.find("Spalte")), plainError.substr(plainError.find("Spalte")));

  // Too deep below a packed run: refused so, at the place of the deep element.
  std::string deep = "<root>\n<a>\n" + Rows("LF", 0, kLong, 1);
  for (int i = 0; i < 300; ++i) deep += "<d>";
  for (int i = 0; i < 300; ++i) deep += "</d>";
  deep += "\n</a>\n</root>\n";
  ASSERT_EQ(RIDOZ_OpenDocFromMemory(deep, "deep"), 0u);
  EXPECT_EQ(RIDOZ_GetLastErrorKind(), RIDOZ_TOO_DEEP);
  EXPECT_NE(RIDOZ_GetLastError().find("(Zeile 2051, Spalte "), std::string::npos) << RIDOZ_GetLastError();
  EXPECT_EQ(RIDOZ_OpenDocCount(), open);
}

// A big value is decoded in blocks of 32 characters where the processor
// allows: a character of every kind at every place around the blocks' edges
// reads as the same value's text read plainly does (its bytes, or the text
// kept as it is).
TEST(RidozPackedRead, BigBase64ValuesWithAnyCharacterAnywhereReadAsPlain) {
  const std::string canonical = grum::test::Base64Text(grum::test::PatternBytes((1u << 20) + 2));
  const std::size_t n = canonical.size();
  const std::size_t places[] = {0, 1, 31, 32, 33, 63, 64, 100, 4 * 4096 + 17, n - 40, n - 33, n - 9, n - 5, n - 4};
  // Every byte inside a block; elsewhere the edges of the character classes.
  std::string every;
  for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
  const std::string kinds = std::string("AZaz09+/@[`{:,-.=*!PpOo \n\x7f\x01") + "\x80\xff";
  for (const std::size_t at : places) {
    for (const char k : at == 33 ? every : kinds) {
      std::string value = canonical;
      if (value[at] == k) continue;
      value[at] = k;
      SCOPED_TRACE(std::to_string(at) + " " + std::to_string(static_cast<unsigned char>(k)));
      const std::string text = WithValue(value);
      grum::test::RecordMessages quiet;  // '"', '<' and '&' end or break the value: no document either way
      PackedDoc packed(RIDOZ_OpenDocFromMemory(text, "packed")), plain(OpenPlain(text));
      ASSERT_EQ(packed.h != 0, plain.h != 0);
      if (plain.h == 0) continue;
      const RElem a = RIDOZ_GetHandleByPath(packed.h, "results\\Ergebnisdaten");
      const RElem b = RIDOZ_GetHandleByPath(plain.h, "results\\Ergebnisdaten");
      ASSERT_EQ(RIDOZ_GetBinDataVector(a, "Ergebnis"), RIDOZ_GetBinDataVector(b, "Ergebnis"));
      ASSERT_EQ(RIDOZ_GetString(a, "Ergebnis"), RIDOZ_GetString(b, "Ergebnis"));
    }
  }
}

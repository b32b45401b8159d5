#include "concrete/section_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>
#include <utility>

#include "concrete/messages.h"
#include "concrete/outline.h"
#include "platform/fs/fs.h"

namespace grum::concrete {

// ---- streams -------------------------------------------------------------------------

bool MemoryRecordStream::NextToken(std::string& token) {
  token.clear();
  while (pos_ < data_.size() && std::isspace(static_cast<unsigned char>(data_[pos_]))) ++pos_;
  if (pos_ >= data_.size()) return false;
  while (pos_ < data_.size() && !std::isspace(static_cast<unsigned char>(data_[pos_]))) {
    if (token.size() >= kMaxToken) return false;
    token.push_back(data_[pos_++]);
  }
  return true;
}

bool MemoryRecordStream::Write(std::string_view text) {
  // Writing replaces what lies behind the write position, like a file opened for writing.
  data_.resize(pos_);
  data_.append(text);
  pos_ = data_.size();
  return true;
}

bool FileRecordStream::NextToken(std::string& token) {
  token.clear();
  if (!f_) return false;
  int c;
  do {
    c = std::fgetc(f_);
  } while (c != EOF && std::isspace(c));
  while (c != EOF && !std::isspace(c)) {
    if (token.size() >= kMaxToken) return false;
    token.push_back(static_cast<char>(c));
    c = std::fgetc(f_);
  }
  return !token.empty();
}

bool FileRecordStream::Write(std::string_view text) {
  if (!f_) return false;
  return std::fwrite(text.data(), 1, text.size(), f_) == text.size();
}

void FileRecordStream::Rewind() {
  if (f_) std::rewind(f_);
}

// ---- conversions -------------------------------------------------------------------------

namespace {

// No length, area or time of a section comes near this; larger values would
// only overflow later (and would not fit a token when written back).
constexpr double kMaxMagnitude = 1e12;

class Reader {
 public:
  explicit Reader(RecordStream& s) : s_(s) {}

  bool Int(int& v) {
    std::string t;
    if (!s_.NextToken(t)) return false;
    std::string_view sv(t);
    if (!sv.empty() && sv[0] == '+') sv.remove_prefix(1);
    long long x = 0;
    const auto r = std::from_chars(sv.data(), sv.data() + sv.size(), x);
    if (r.ec != std::errc() || r.ptr != sv.data() + sv.size() || x < INT_MIN || x > INT_MAX) return false;
    v = static_cast<int>(x);
    return true;
  }

  bool Double(double& v) {
    std::string t;
    if (!s_.NextToken(t)) return false;
    std::string_view sv(t);
    if (!sv.empty() && sv[0] == '+') sv.remove_prefix(1);
    double x = 0;
    const auto r = std::from_chars(sv.data(), sv.data() + sv.size(), x);
    if (r.ec != std::errc() || r.ptr != sv.data() + sv.size() || !std::isfinite(x)) return false;
    if (std::fabs(x) > kMaxMagnitude) return false;
    v = x;
    return true;
  }

 private:
  RecordStream& s_;
};

// Doubles with six decimals, the five of a steel group with two (as printf would).
std::string F6(double v) { return fmt::format("{:.6f}", v); }
std::string F2(double v) { return fmt::format("{:.2f}", v); }

}  // namespace

// ---- the record ------------------------------------------------------------------------------

void CQUERDATEN::Reset() { *this = CQUERDATEN(); }

bool CQUERDATEN::CountsValid() const {
  if (m_Neck < 0) return false;
  if (m_Qtyp >= 6 ? m_Neck > kMaxOutlinePoints : m_Neck > kMaxOutlineValues) return false;
  if (m_Nausp < 0 || m_Nausp > kMaxOpenings) return false;
  for (int i = 0; i < m_Nausp; ++i) {
    const int kind = m_AuspTyp[i];
    if (kind < 0 || kind > 3) return false;
    if (kind >= 2) {
      const int limit = kind == 3 ? kMaxOpeningPointsRef : kMaxOpeningPoints;
      if (m_AuspNeck[i] < 0 || m_AuspNeck[i] > limit) return false;
    }
  }
  if (m_NeckT < 0 || m_NeckT > kMaxCorePoints) return false;
  if (m_Nsgr < 0 || m_Nsgr > kMaxSteelGroups) return false;
  if (m_Nest < 0 || m_Nest > kMaxSingleBars) return false;
  if (m_Nzeit < 0 || m_Nzeit > kMaxStages) return false;
  return true;
}

bool CQUERDATEN::Read(RecordStream& s) {
  Reader r(s);
  if (!(r.Int(m_Norm) && r.Int(m_Qtyp) && r.Int(m_Neck) && r.Int(m_Reserve1) && r.Int(m_Reserve2))) return false;
  m_Reserve1 = 0;
  if (!(r.Int(m_BetGuete) && r.Int(m_StGuete) && r.Int(m_BuGuete))) return false;
  if (m_Neck < 0) return false;
  if (m_Qtyp >= 6) {
    if (m_Neck > kMaxOutlinePoints) return false;
    for (int i = 0; i < m_Neck; ++i)
      if (!(r.Double(m_YquerF[i]) && r.Double(m_ZquerF[i]))) return false;
  } else {
    if (m_Neck > kMaxOutlineValues) return false;
    for (int i = 0; i < m_Neck; ++i)
      if (!r.Double(m_Mass[i])) return false;
  }
  if (!r.Int(m_Nausp) || m_Nausp < 0 || m_Nausp > kMaxOpenings) return false;
  for (int i = 0; i < m_Nausp; ++i) {
    if (!r.Int(m_AuspTyp[i]) || m_AuspTyp[i] < 0 || m_AuspTyp[i] > 3) return false;
    if (m_AuspTyp[i] >= 2) {
      const int limit = m_AuspTyp[i] == 3 ? kMaxOpeningPointsRef : kMaxOpeningPoints;
      if (!r.Int(m_AuspNeck[i]) || m_AuspNeck[i] < 0 || m_AuspNeck[i] > limit) return false;
      for (int k = 0; k < m_AuspNeck[i]; ++k)
        if (!(r.Double(m_AuspPkt[i][k][0]) && r.Double(m_AuspPkt[i][k][1]))) return false;
      if (m_AuspTyp[i] == 3 && !(r.Double(m_AuspPkt[i][9][0]) && r.Double(m_AuspPkt[i][9][1]))) return false;
    } else {
      if (!(r.Double(m_AuspPkt[i][0][0]) && r.Double(m_AuspPkt[i][0][1]) && r.Double(m_AuspPkt[i][1][0]) &&
            r.Double(m_AuspPkt[i][1][1])))
        return false;
    }
  }
  if (!(r.Int(m_NeckT) && r.Double(m_Tdicke) && r.Int(m_Schubtyp) && r.Int(m_SchubOpt) && r.Int(m_Opt1) &&
        r.Int(m_Opt2) && r.Double(m_ctgtheta) && r.Double(m_SchubWert) && r.Int(m_SchubZahl)))
    return false;
  if (m_NeckT < 0 || m_NeckT > kMaxCorePoints) return false;
  for (int i = 0; i < m_NeckT; ++i)
    if (!(r.Double(m_YT[i]) && r.Double(m_ZT[i]))) return false;
  if (!(r.Int(m_Nsgr) && r.Int(m_Reserve3))) return false;
  if (m_Nsgr < 0 || m_Nsgr > kMaxSteelGroups) return false;
  for (int i = 0; i < m_Nsgr; ++i) {
    if (!(r.Int(m_SgrStg[i]) && r.Int(m_SgrOpt1[i]) && r.Int(m_SgrLage[i]) && r.Int(m_SgrOpt2[i]) &&
          r.Int(m_SgrFall[i]) && r.Int(m_SgrRichtung[i]) && r.Double(m_SgrAbst[i]) && r.Double(m_SgrAs[i]) &&
          r.Double(m_SgrRand[i]) && r.Double(m_SgrWert4[i]) && r.Double(m_SgrWert5[i])))
      return false;
  }
  if (!r.Int(m_Nest) || m_Nest < 0 || m_Nest > kMaxSingleBars) return false;
  for (int i = 0; i < m_Nest; ++i) {
    if (!(r.Double(m_EstY[i]) && r.Double(m_EstZ[i]) && r.Double(m_EstAs[i]) && r.Int(m_EstStg[i]) &&
          r.Int(m_EstLage[i]) && r.Int(m_EstOpt[i]) && r.Double(m_EstWert1[i]) && r.Double(m_EstWert2[i])))
      return false;
  }
  if (!(r.Int(m_Nzeit) && r.Int(m_Zement))) return false;
  if (m_Nzeit < 0 || m_Nzeit > kMaxStages) return false;
  for (int i = 0; i < m_Nzeit; ++i) {
    if (!(r.Int(m_RH[i]) && r.Double(m_tks[i]) && r.Double(m_ZeitWert2[i]) && r.Double(m_ZeitWert3[i]) &&
          r.Double(m_t0[i]) && r.Double(m_ts[i])))
      return false;
  }
  return true;
}

bool CQUERDATEN::Write(RecordStream& s) const {
  std::string o;
  o.reserve(512);
  o += fmt::format(" {} {} {} {} {}\n", m_Norm, m_Qtyp, m_Neck, 0, m_Reserve2);
  o += fmt::format(" {} {} {}\n", m_BetGuete, m_StGuete, m_BuGuete);
  if (m_Qtyp >= 6) {
    for (int i = 0; i < m_Neck; ++i) o += " " + F6(m_YquerF[i]) + " " + F6(m_ZquerF[i]) + "\n";
  } else {
    for (int i = 0; i < m_Neck; ++i) o += " " + F6(m_Mass[i]);
    o += "\n";
  }
  o += fmt::format(" {}\n", m_Nausp);
  for (int i = 0; i < m_Nausp; ++i) {
    o += fmt::format(" {}", m_AuspTyp[i]);
    if (m_AuspTyp[i] >= 2) {
      o += fmt::format(" {}\n", m_AuspNeck[i]);
      for (int k = 0; k < m_AuspNeck[i]; ++k)
        o += " " + F6(m_AuspPkt[i][k][0]) + " " + F6(m_AuspPkt[i][k][1]) + "\n";
      if (m_AuspTyp[i] == 3) o += " " + F6(m_AuspPkt[i][9][0]) + " " + F6(m_AuspPkt[i][9][1]) + "\n";
    } else {
      o += " " + F6(m_AuspPkt[i][0][0]) + " " + F6(m_AuspPkt[i][0][1]) + " " + F6(m_AuspPkt[i][1][0]) + " " +
           F6(m_AuspPkt[i][1][1]) + "\n";
    }
  }
  o += fmt::format(" {} {} {} {} {} {} {} {} {}\n", m_NeckT, F6(m_Tdicke), m_Schubtyp, m_SchubOpt, m_Opt1, m_Opt2,
                   F6(m_ctgtheta), F6(m_SchubWert), m_SchubZahl);
  for (int i = 0; i < m_NeckT; ++i) o += " " + F6(m_YT[i]) + " " + F6(m_ZT[i]) + "\n";
  o += fmt::format(" {} {}\n", m_Nsgr, m_Reserve3);
  for (int i = 0; i < m_Nsgr; ++i)
    o += fmt::format(" {} {} {} {} {} {} {} {} {} {} {}\n", m_SgrStg[i], m_SgrOpt1[i], m_SgrLage[i], m_SgrOpt2[i],
                     m_SgrFall[i], m_SgrRichtung[i], F2(m_SgrAbst[i]), F2(m_SgrAs[i]), F2(m_SgrRand[i]),
                     F2(m_SgrWert4[i]), F2(m_SgrWert5[i]));
  o += fmt::format(" {}\n", m_Nest);
  for (int i = 0; i < m_Nest; ++i)
    o += fmt::format(" {} {} {} {} {} {} {} {}\n", F6(m_EstY[i]), F6(m_EstZ[i]), F6(m_EstAs[i]), m_EstStg[i],
                     m_EstLage[i], m_EstOpt[i], F6(m_EstWert1[i]), F6(m_EstWert2[i]));
  o += fmt::format(" {} {}\n", m_Nzeit, m_Zement);
  for (int i = 0; i < m_Nzeit; ++i)
    o += fmt::format(" {} {} {} {} {} {}\n", m_RH[i], F6(m_tks[i]), F6(m_ZeitWert2[i]), F6(m_ZeitWert3[i]),
                     F6(m_t0[i]), F6(m_ts[i]));
  return s.Write(o);
}

void CQUERDATEN::CountGroups(int& lower, int& upper) const {
  lower = upper = 0;
  const int n = std::min(std::max(m_Nsgr, 0), kMaxSteelGroups);
  for (int i = 0; i < n; ++i) {
    if (m_SgrLage[i] == 1) ++lower;
    if (m_SgrLage[i] == 2) ++upper;
  }
}

RecordStatus CQUERDATEN::ExchangeSectionRecord(RecordStream* stream, int mode, int& lowerCount, int& upperCount) {
  if (!stream) return RecordStatus::NoStream;
  RecordStatus status = RecordStatus::Ok;
  lowerCount = upperCount = 0;
  if (mode == 1) {
    Reset();
    if (!Read(*stream)) {
      Reset();
      return RecordStatus::InvalidRecord;
    }
    CountGroups(lowerCount, upperCount);
  } else if (mode == -1) {
    if (!CountsValid()) return RecordStatus::InvalidRecord;
    if (!Write(*stream)) status = RecordStatus::WriteFailed;
    CountGroups(lowerCount, upperCount);
  }
  if (m_Qtyp == 7) lowerCount = upperCount = 1;
  return status;
}

void CQUERDATEN::TurnFlangedSectionOver() {
  if (m_Qtyp != 2 || m_Neck < 12) return;
  // Values counted from 1: 1<->12, 2<->11, 4<->10, 5<->9, 6<->8; value 3 keeps the total height.
  const double total = m_Mass[0] + m_Mass[1] + m_Mass[2];
  // The steel groups lie along the edges of the outline as the set-up builds it
  // (coinciding points dropped). Mirrored, edge i of n becomes edge n - i walked
  // the other way and edge n stays, so each group moves and turns its direction
  // to keep its bars at their mirror images.
  double y[24], z[24], ys[8], zs[8];
  int n = 0, ns = 0;
  FlangedOutlineA(m_Mass, 0, y, z, &n, ys, zs, &ns);
  n = std::min(RemoveNearPoints(n, y, z), kMaxSteelGroups);
  if (m_Nsgr > 0 && n >= 2) {
    auto swapGroups = [this](int a, int b) {
      std::swap(m_SgrStg[a], m_SgrStg[b]);
      std::swap(m_SgrOpt1[a], m_SgrOpt1[b]);
      std::swap(m_SgrLage[a], m_SgrLage[b]);
      std::swap(m_SgrOpt2[a], m_SgrOpt2[b]);
      std::swap(m_SgrFall[a], m_SgrFall[b]);
      std::swap(m_SgrRichtung[a], m_SgrRichtung[b]);
      std::swap(m_SgrAbst[a], m_SgrAbst[b]);
      std::swap(m_SgrAs[a], m_SgrAs[b]);
      std::swap(m_SgrRand[a], m_SgrRand[b]);
      std::swap(m_SgrWert4[a], m_SgrWert4[b]);
      std::swap(m_SgrWert5[a], m_SgrWert5[b]);
    };
    for (int i = m_Nsgr; i < n; ++i) {  // edges without a group so far take empty ones
      m_SgrStg[i] = m_SgrOpt1[i] = m_SgrLage[i] = m_SgrOpt2[i] = m_SgrFall[i] = m_SgrRichtung[i] = 0;
      m_SgrAbst[i] = m_SgrAs[i] = m_SgrRand[i] = m_SgrWert4[i] = m_SgrWert5[i] = 0.0;
    }
    m_Nsgr = std::max(m_Nsgr, n);
    for (int i = 0, j = n - 2; i < j; ++i, --j) swapGroups(i, j);
    for (int i = 0; i < n; ++i) m_SgrRichtung[i] = m_SgrRichtung[i] ? 0 : 1;
  }
  std::swap(m_Mass[0], m_Mass[11]);
  std::swap(m_Mass[1], m_Mass[10]);
  std::swap(m_Mass[3], m_Mass[9]);
  std::swap(m_Mass[4], m_Mass[8]);
  std::swap(m_Mass[5], m_Mass[7]);
  m_Mass[2] = total - m_Mass[0] - m_Mass[1];
}

// ---- section catalogue ---------------------------------------------------------------------

namespace {
constexpr std::string_view kCatalogueStart = "#QUERSCHNITTE";
// The catalogue's quote marks are the single bytes 0xAE and 0xAF of the old
// code page, not UTF-8; the names between them stay UTF-8.
constexpr char kOpen = '\xAE', kClose = '\xAF';
std::string Quoted(const std::string& name) {
  return kOpen + (name.empty() ? std::string(" ") : name) + kClose;
}

// Length of the valid UTF-8 sequence starting at s[i] (1 for a lone byte), so
// that a continuation byte 0xAE/0xAF inside a name is never taken for a mark.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? (c < 0xF0 ? 3 : 1) : c >= 0xC2 && c <= 0xDF ? 2 : 1;
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// Position of the quote mark `mark` at or after `from` (npos when absent).
std::size_t FindMark(std::string_view s, char mark, std::size_t from) {
  for (std::size_t i = from; i < s.size(); i += Utf8Length(s, i))
    if (s[i] == mark && Utf8Length(s, i) == 1) return i;
  return std::string_view::npos;
}
}  // namespace

std::string WriteSectionCatalogue(const std::vector<NamedSection>& sections) {
  std::string out = fmt::format("{}\n {}\n", kCatalogueStart, sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i)
    out += fmt::format(" {} ", i + 1) + Quoted(sections[i].name) + "\n";
  for (const NamedSection& s : sections) {
    out += "\n" + Quoted(s.name) + "\n";
    MemoryRecordStream m;
    int l, u;
    CQUERDATEN copy = s.section;
    copy.ExchangeSectionRecord(&m, -1, l, u);
    out += m.str();
  }
  return out;
}

int ReadSectionCatalogue(const std::string& text, std::vector<NamedSection>& out, MessageCollector* messages) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(kCatalogueStart, 0) == 0) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  int count = 0;
  if (!(in >> count) || count < 0 || count > 1000) return -1;
  std::vector<std::string> names;
  std::getline(in, line);
  for (int i = 0; i < count; ++i) {
    if (!std::getline(in, line)) return -1;
    const auto a = FindMark(line, kOpen, 0);
    const auto b = a == std::string::npos ? a : FindMark(line, kClose, a + 1);
    if (a == std::string::npos || b == std::string::npos) return -1;
    std::string name = line.substr(a + 1, b - a - 1);
    if (name == " ") name.clear();
    names.push_back(name);
  }
  const std::size_t bodyStart = static_cast<std::size_t>(in.tellg());
  for (const std::string& name : names) {
    const std::string marker = "\n" + Quoted(name) + "\n";
    const auto at = text.find(marker, bodyStart == std::string::npos ? 0 : bodyStart - 1);
    if (at == std::string::npos) return -1;
    MemoryRecordStream rec(text.substr(at + marker.size()));
    NamedSection ns;
    ns.name = name;
    int lower = 0, upper = 0;
    if (ns.section.ExchangeSectionRecord(&rec, 1, lower, upper) != RecordStatus::Ok) return -1;
    if (messages && lower == 0) messages->Add(fmt::format("Im Querschnitt {} fehlt Asu !", name));
    if (messages && upper == 0) messages->Add(fmt::format("Im Querschnitt {} fehlt Aso !", name));
    out.push_back(std::move(ns));
  }
  return static_cast<int>(out.size());
}

int ReadSectionCatalogueFile(const std::string& path, std::vector<NamedSection>& out, MessageCollector* messages) {
  std::string text;
  if (!grum::fs::ReadWholeFile(path, &text)) return -1;
  return ReadSectionCatalogue(text, out, messages);
}

}  // namespace grum::concrete

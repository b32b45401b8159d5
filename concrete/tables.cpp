#include "concrete/tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cctype>
#include <cmath>
#include <memory>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/msg/msg.h"
#include "platform/proc/proc.h"
#include "services/numeric/numeric.h"


namespace grum::concrete {

double InterpolateTable(const double* y, const double* x, int n, double x0) {
  if (n < 2) return n == 1 ? y[0] : 0.0;
  // Ascending abscissae: the suite's table lookup (note its argument order).
  if (x[1] > x[0]) return ::InterpolateTable(n, x, y, x0);
  if (x0 >= x[0]) return y[0];
  if (x0 <= x[n - 1]) return y[n - 1];
  for (int i = 0; i < n - 1; ++i) {
    if (x[i] >= x0 && x0 >= x[i + 1]) {
      if (x[i + 1] == x[i]) return y[i];
      return y[i] - (y[i + 1] - y[i]) * (x[i] - x0) / (x[i + 1] - x[i]);
    }
  }
  return 0.0;
}

double TablePosition(const double* x, int n, double v) {
  if (n < 2) return n == 1 ? x[0] : 0.0;
  const bool asc = x[1] > x[0];
  if (asc ? v <= x[0] : v >= x[0]) return x[0];
  if (asc ? v >= x[n - 1] : v <= x[n - 1]) return x[n - 1];
  for (int i = 0; i < n - 1; ++i) {
    const bool in = asc ? (x[i] <= v && v <= x[i + 1]) : (x[i] >= v && v >= x[i + 1]);
    if (in) {
      if (x[i + 1] == x[i]) return x[i];
      return x[i] + (v - x[i]) / (x[i + 1] - x[i]);
    }
  }
  return 0.0;
}

double RoundUpToTenth(double v) { return std::trunc(v * 10.0 + 0.99) / 10.0; }

double RoundUpToHalf(double v, double* out) {
  long n = static_cast<long>(std::trunc(v * 10.0));
  if (n % 5 != 0) n = (n / 5 + (n > 0 ? 1 : 0)) * 5;
  if (n < 15) n = 15;
  const double r = static_cast<double>(n) / 10.0;
  if (out) *out = r;
  return r;
}

namespace {

// The copy with ',' as '.', trimmed of surrounding blanks; false when unusable.
bool PrepareNumberText(const std::string& text, std::string& buf) {
  if (text.empty() || text.size() > kMaxNumberText) return false;
  buf = text;
  std::replace(buf.begin(), buf.end(), ',', '.');
  const auto b = buf.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  const auto e = buf.find_last_not_of(" \t\r\n");
  buf = buf.substr(b, e - b + 1);
  if (!buf.empty() && buf[0] == '+') buf.erase(0, 1);
  return !buf.empty();
}

bool ParseDouble(const std::string& text, double& v) {
  std::string buf;
  if (!PrepareNumberText(text, buf)) return false;
  // Like atof: the longest leading number counts, trailing text is ignored.
  const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  return true;
}

}  // namespace

int TextToInt(const std::string& text, int* out) {
  std::string buf;
  long long v = 0;
  if (PrepareNumberText(text, buf)) {
    const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    if (r.ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) {
      *out = static_cast<int>(v);
      return 0;
    }
  }
  *out = 0;
  return -1;
}

int TextToDouble(const std::string& text, double* out) {
  double v = 0;
  if (ParseDouble(text, v)) {
    *out = v;
    return 0;
  }
  *out = 0;
  return -1;
}

int TextToFloat(const std::string& text, float* out) {
  double v = 0;
  const int r = TextToDouble(text, &v);
  *out = static_cast<float>(v);
  return r;
}

int FormatIntWidth(std::string& out, int value, int width) {
  out = fmt::format("{:>{}}", value, std::max(0, width));
  return 0;
}

int FormatRealText(std::string& out, double value, int decimals) {
  if (value >= 100000.0)
    out = fmt::format("{:.0f}", value);
  else
    out = fmt::format("{:.{}f}", value, std::clamp(decimals, 0, 20));
  return 0;
}

int FormatRealText(std::string& out, float value, int decimals) {
  return FormatRealText(out, static_cast<double>(value), decimals);
}

void FormatNumberBold(int decimals, int bold, double value, std::string& out) {
  out.clear();
  if (bold >= 1) out = "\\b\\c ";
  out += fmt::format("{:.{}f}", value, std::clamp(decimals, 0, 20));
}

char CompareChar(double a, double b) {
  if (std::fabs(a - b) < 1e-5) return '=';
  return a < b ? '<' : '>';
}

void FormatComparison(std::string& out, double a, double b, int decimalsA, int decimalsB, int mode) {
  const char c = CompareChar(a, b);
  out.clear();
  const bool failing = (mode == 0) ? c == '>' : c == '<';
  if (failing) out = fmt::format("\\b\\cf0{}", 6);
  const int db = std::fabs(b) < 0.001 ? 0 : std::clamp(decimalsB, 0, 20);
  out += fmt::format(" {:.{}f} {} {:.{}f}", a, std::clamp(decimalsA, 0, 20), c, b, db);
}

void SetIfChanged(double newValue, double& stored, int& changed) {
  if (std::fabs(newValue - stored) > 1e-5) changed = 1;
  stored = newValue;
}
void SetIfChanged(float newValue, float& stored, int& changed) {
  if (std::fabs(newValue - stored) > 1e-5f) changed = 1;
  stored = newValue;
}
void SetIfChanged(int newValue, int& stored, int& changed) {
  if (newValue != stored) changed = 1;
  stored = newValue;
}

// ---- trace -----------------------------------------------------------------

CTrace::~CTrace() { Close(); }

void CTrace::Attach(std::FILE* stream, bool own) {
  Close();
  stream_ = stream;
  own_ = own;
}

int CTrace::Close() {
  int r = 0;
  if (stream_ && own_) r = std::fclose(stream_);
  stream_ = nullptr;
  own_ = false;
  return r;
}

void CTrace::Printf(const char* format, ...) {
  if (!stream_) return;
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stream_, format, ap);
  va_end(ap);
}

int TraceMessage(CTrace* trace, int severity, const std::string& text) {
  if (!trace || !trace->IsOpen() || severity < 0) return severity;
  trace->CountMessage();
  trace->Printf(severity > 0 ? "FEHLER:  %s\n" : "WARNUNG: %s\n", text.c_str());
  return severity;
}

int CloseTraceFile(CTrace* trace) { return trace ? trace->Close() : 0; }

namespace {
constexpr std::string_view kOpenMark = "\xC2\xAE";   // ®
constexpr std::string_view kCloseMark = "\xC2\xAF";  // ¯
}  // namespace

int WriteQuotedText(std::FILE* stream, const char* text) {
  if (!stream || !text) return -1;
  const std::string body = *text ? std::string(text) : std::string(" ");
  const std::string line = std::string(kOpenMark) + body + std::string(kCloseMark) + "\n";
  return std::fputs(line.c_str(), stream) < 0 ? -1 : 0;
}

int ReadQuotedText(std::FILE* stream, std::string& out) {
  out.clear();
  if (!stream) return -1;
  int c;
  do {
    c = std::fgetc(stream);
  } while (c != EOF && std::isspace(c));
  if (c == EOF || static_cast<char>(c) != kOpenMark[0]) return -1;
  if (static_cast<char>(std::fgetc(stream)) != kOpenMark[1]) return -1;
  std::string body;
  bool closed = false;
  while ((c = std::fgetc(stream)) != EOF) {
    body.push_back(static_cast<char>(c));
    if (body.size() >= 2 && std::string_view(body).substr(body.size() - 2) == kCloseMark) {
      body.resize(body.size() - 2);
      closed = true;
      break;
    }
    if (body.size() > 101) return -1;  // more than 100 characters between the marks
  }
  if (!closed || body.empty()) return -1;
  out = body == " " ? std::string() : body;
  return 0;
}

int RunAndWaitWithArgument(const std::string& program, const std::string& argument, int timeoutMs) {
  if (program.empty() || argument.size() > 90) return 1;
  grum::proc::StartError error;
  std::unique_ptr<grum::proc::Process> p = grum::proc::CurrentRunner().Start({program, argument}, &error);
  if (!p) return -1;
  if (p->Wait(timeoutMs).has_value()) return 0;
  p->Terminate();
  p->Wait(2000);
  return -1;
}

int CheckRtfWriterVersion(const RtfVersionQuery& query) {
  std::string version = query ? query() : std::string();
  double v = 0;
  if (version.size() > 1) v = std::atof(version.c_str() + 1);
  if (v >= 2.0) return 1;
  MessageBox("VURAZIZ.DLL nicht korrekt", "", MB_OK);
  return 0;
}

void ShowMessage(const std::string& text) { MessageBox(text, "", MB_OK); }

// ---- bolted parts -------------------------------------------------------------

double BoltShearResistance(const BoltRecord& bolt, double gamma, int count) {
  static const double pi = 4.0 * std::atan(1.0);
  const double alpha = bolt.boltClass == 3 ? 0.55 : 0.6;
  const double d = bolt.threadValue <= 0.03 ? bolt.dThread : bolt.d;
  if (gamma <= 0) return 0.0;
  return pi * d * d / 4.0 * count * alpha * bolt.fub / gamma;
}

double BoltBearingResistance(const BoltRecord& bolt, const PlateRecord& plate, double gamma, int count) {
  if (plate.dHole <= 0 || gamma <= 0) return 0.0;
  const double e = std::min(plate.p1 / plate.dHole, 3.0);
  const double r = plate.e2 / plate.dHole;
  const double aFull = 1.08 * e - 0.77;  // side distance 1.5 d or more
  const double aLow = 0.72 * e - 0.51;   // side distance 1.2 d
  double alpha;
  if (r >= 1.5)
    alpha = aFull;
  else if (r <= 1.2)
    alpha = aLow;
  else
    alpha = aLow + (aFull - aLow) * (r - 1.2) / 0.3;
  alpha = std::max(alpha, 0.0);
  return plate.t * bolt.d * alpha * plate.fu / gamma * count;
}

void RectangleComparisonStress(double V, double M, double b, double h, double* tau, double* sigma, double* maxv) {
  const double t = (b > 0 && h > 0) ? 1.5 * std::fabs(V) / (b * h) : 0.0;
  const double s = (b > 0 && h > 0) ? 6.0 * std::fabs(M) / (b * h * h) : 0.0;
  double best = 0;
  for (int i = 0; i <= 20; ++i) {
    const double zh = -0.5 + 0.05 * i;
    const double tz = (1.0 - 4.0 * zh * zh) * t;
    const double sz = 2.0 * zh * s;
    best = std::max(best, std::sqrt(3.0 * tz * tz + sz * sz));
  }
  if (tau) *tau = t;
  if (sigma) *sigma = s;
  if (maxv) *maxv = best;
}

double MinimizeOverUnitInterval(int n, double b, const double* a) {
  double bestT = 0, bestSum = 0;
  bool found = false;
  for (int k = 0; k < 5000; ++k) {
    const double t = k / 5000.0;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += std::sqrt((t * a[i]) * (t * a[i]) + (1.0 - t * b) * (1.0 - t * b));
    if (sum < n && (!found || sum < bestSum)) {
      bestSum = sum;
      bestT = t;
      found = true;
    }
  }
  return bestT;
}

void RatioFactors(double a, double b, double* r, double* rOverSqrt3, double* f) {
  const double q = b != 0 ? a / b : 0.0;
  if (r) *r = q;
  if (rOverSqrt3) *rOverSqrt3 = q / std::sqrt(3.0);
  if (f) *f = q > 30 ? 0.8 * q : 0.95 * q;
}

int GetAnchorData(AnchorRecord& out, int sizeRow, int type) {
  out = AnchorRecord{};
  static const int kSizes[8] = {12, 16, 20, 22, 24, 27, 30, 36};
  static const double kFub[4] = {400, 500, 800, 1000};
  static const double kAlphaV[4] = {0.6, 0.6, 0.6, 0.5};
  if (sizeRow < 0 || sizeRow >= 8 || type < 0 || type >= 4) return -1;
  MetricBoltData bolt;
  if (GetMetricBoltData(bolt, kSizes[sizeRow]) != 0) return -1;
  constexpr double kGammaM2 = 1.25, kK2 = 0.9;
  const double asMm2 = bolt.stressArea * 100.0;
  out.name = bolt.name;
  out.type = type;
  out.D = bolt.size;
  out.dd = (bolt.dHole - bolt.d) * 10.0;
  out.fub = kFub[type];
  out.ZRd = kK2 * out.fub * asMm2 / kGammaM2 * 0.001;
  out.FV = kAlphaV[type] * out.fub * asMm2 / kGammaM2 * 0.001;
  return 0;
}

int GetMetricBoltData(MetricBoltData& out, int size) {
  struct Row {
    int size;
    double stressArea;  // mm², ISO 898-1
    double hole;        // mm, normal clearance
  };
  static const Row rows[] = {{12, 84.3, 13}, {16, 157, 18}, {20, 245, 22}, {22, 303, 24},
                             {24, 353, 26},  {27, 459, 30}, {30, 561, 33}, {36, 817, 39}};
  for (const Row& r : rows) {
    if (r.size != size) continue;
    const double pi = 4.0 * std::atan(1.0);
    out.size = size;
    out.d = size * 0.1;
    out.area = pi * out.d * out.d / 4.0;
    out.stressArea = r.stressArea * 0.01;
    out.dHole = r.hole * 0.1;
    out.name = fmt::format("M{}", size);
    return 0;
  }
  return -1;
}

// ---- grade tables -----------------------------------------------------------------

namespace {

struct SteelRow {
  const char* name;
  float fy, fu, fyThick;
};
const SteelRow kSteel[4][5] = {
    {{"St37-2 (S235 JR)", 240, 360, 215},
     {"USt37-2 (S235 JRG)", 240, 360, 215},
     {"RSt37-2 (S235 JRG2)", 240, 360, 215},
     {"St37-3 (S235 JO)", 240, 360, 215},
     {"St52-3 (S355 JO)", 360, 510, 325}},
    {{"Fe360B", 235, 360, 215},
     {"Fe360BFU", 235, 360, 215},
     {"Fe360BFN", 235, 360, 215},
     {"Fe360C", 235, 360, 215},
     {"Fe510C", 355, 570, 325}},
    {{"FeE235", 235, 360, 215},
     {"FeE275", 275, 430, 215},
     {"FeE355", 355, 510, 215},
     {"FeE460", 460, 570, 215},
     {"FeE460", 460, 570, 325}},
    {{"S235", 235, 360, 215},
     {"S275", 275, 430, 255},
     {"S355", 355, 510, 335},
     {"S460", 460, 550, 430},
     {"S460", 460, 550, 430}},
};

struct ConcreteRow {
  const char* name;
  float strength, E, G;
};
// G = E / (2 (1 + ν)), ν = 0.2.
const ConcreteRow kConcrete[4][10] = {
    {{"B5", 3.5f, 10000, 4167},
     {"B10", 7, 22000, 9167},
     {"B15", 10.5f, 26000, 10833},
     {"B25", 17.5f, 30000, 12500},
     {"B35", 23, 34000, 14167},
     {"B45", 27, 37000, 15417},
     {"B55", 30, 39000, 16250}},
    {{"C12/15", 12, 25800, 10750},
     {"C16/20", 16, 27400, 11417},
     {"C20/25", 20, 28800, 12000},
     {"C25/30", 25, 30500, 12708},
     {"C30/37", 30, 31900, 13292},
     {"C35/45", 35, 33300, 13875},
     {"C40/50", 40, 34500, 14375},
     {"C45/55", 45, 35700, 14875},
     {"C50/60", 50, 36800, 15333}},
    {{"B20/10", 6.5f, 23000, 9583},
     {"B25/15", 10, 26000, 10833},
     {"B30/20", 13, 29000, 12083},
     {"B35/25", 16, 31000, 12916},
     {"B40/30", 19.5f, 33000, 13750},
     {"B35/45", 23, 35000, 14583}},
    {{"C12/15", 12, 26000, 10833},
     {"C16/20", 16, 27500, 11458},
     {"C20/25", 20, 29000, 12083},
     {"C25/30", 25, 30500, 12708},
     {"C30/37", 30.5f, 32000, 13333},
     {"C35/45", 35, 33500, 13958},
     {"C40/50", 40, 35000, 14583},
     {"C45/55", 45.5f, 36000, 15000},
     {"C50/60", 50, 37000, 15417}},
};

}  // namespace

int GetStructuralSteelGradeData(StructuralSteelGrade& rec, int row, int table) {
  rec.index = row;
  if (table < 0 || table > 3 || row < 0 || row > 4) return 0;
  const SteelRow& r = kSteel[table][row];
  rec.v[0] = r.fy / 10.0f;
  rec.v[1] = r.fu / 10.0f;
  rec.v[2] = r.fyThick / 10.0f;
  rec.v[3] = 210000.0f / 10.0f;
  rec.v[4] = 81000.0f / 10.0f;
  rec.name = r.name;
  return 0;
}

int GetConcreteGradeData(ConcreteGradeRecord& rec, int row, int table) {
  rec.index = row;
  if (table < 0 || table > 3 || row < 0 || row > 9) return 0;
  const ConcreteRow& r = kConcrete[table][row];
  rec.v[0] = r.strength / 10.0f;
  rec.v[1] = r.E / 10.0f;
  rec.v[2] = r.G / 10.0f;
  rec.name = r.name ? r.name : "";
  return 0;
}

}  // namespace grum::concrete

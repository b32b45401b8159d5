// Shared types of the drawing device: colours, drawing attributes, points and
// the records of the call log that the device keeps in recording mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <variant>
#include <vector>

// Colours are 32-bit values 0x00BBGGRR (red in the lowest byte). A value with
// a flag byte carries it in the highest byte; the device draws fills of such
// colours half transparent (bedding bands, translucent table colours).
constexpr int RGB(int r, int g, int b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int GetRValue(int c) { return c & 0xFF; }
constexpr int GetGValue(int c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(int c) { return (c >> 16) & 0xFF; }
constexpr int GetFlagByte(int c) { return static_cast<int>((static_cast<unsigned>(c) >> 24) & 0xFFu); }

namespace grum::kurvex {

struct Pt {
  double x = 0.0;
  double y = 0.0;
};

// The corners of a shape or a primitive. Up to kInline are kept inside the
// object: a big drawing has tens of thousands of lines, arrow heads and texts
// of two to four points, and one heap block each cost more than building
// them. More points go to the heap.
class PtList {
 public:
  static constexpr std::size_t kInline = 4;

  PtList() = default;
  PtList(std::initializer_list<Pt> l) { Append(l.begin(), l.size()); }
  PtList(const Pt* first, const Pt* last) { Append(first, static_cast<std::size_t>(last - first)); }
  PtList(const std::vector<Pt>& v) { Append(v.data(), v.size()); }  // NOLINT: as the vector it replaced
  PtList(const PtList& o) { Append(o.data(), o.size_); }
  PtList(PtList&& o) noexcept { Take(o); }
  PtList& operator=(const PtList& o) {
    if (this != &o) {
      size_ = 0;
      Append(o.data(), o.size_);
    }
    return *this;
  }
  PtList& operator=(PtList&& o) noexcept {
    if (this != &o) {
      delete[] heap_;
      Take(o);
    }
    return *this;
  }
  PtList& operator=(std::initializer_list<Pt> l) {
    size_ = 0;
    Append(l.begin(), l.size());
    return *this;
  }
  ~PtList() { delete[] heap_; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Pt* data() { return heap_ != nullptr ? heap_ : Inline(); }
  const Pt* data() const { return heap_ != nullptr ? heap_ : Inline(); }
  Pt* begin() { return data(); }
  Pt* end() { return data() + size_; }
  const Pt* begin() const { return data(); }
  const Pt* end() const { return data() + size_; }
  Pt& operator[](std::size_t i) { return data()[i]; }
  const Pt& operator[](std::size_t i) const { return data()[i]; }
  Pt& front() { return data()[0]; }
  const Pt& front() const { return data()[0]; }
  Pt& back() { return data()[size_ - 1]; }
  const Pt& back() const { return data()[size_ - 1]; }
  std::size_t capacity() const { return heap_ != nullptr ? cap_ : kInline; }
  // Whether the points live in a heap block of their own (tests).
  bool OnHeap() const { return heap_ != nullptr; }

  void clear() { size_ = 0; }
  void pop_back() { --size_; }
  void push_back(const Pt& p) {
    const Pt copy = p;  // p may lie in this list
    if (size_ == capacity()) Grow(size_ * 2);
    std::memcpy(static_cast<void*>(data() + size_), &copy, sizeof(Pt));
    ++size_;
  }
  void reserve(std::size_t n) {
    if (n > capacity()) Grow(n);
  }
  operator std::vector<Pt>() const { return std::vector<Pt>(begin(), end()); }  // NOLINT

 private:
  // The inline points are raw bytes: a list is made far more often than it
  // holds four points, and Pt's zeroing constructor is not wanted there.
  Pt* Inline() { return std::launder(reinterpret_cast<Pt*>(inline_)); }
  const Pt* Inline() const { return std::launder(reinterpret_cast<const Pt*>(inline_)); }
  void Append(const Pt* p, std::size_t n) {
    reserve(size_ + n);
    if (n != 0) std::memcpy(static_cast<void*>(data() + size_), p, n * sizeof(Pt));
    size_ += n;
  }
  void Grow(std::size_t n) {
    if (n < 2 * kInline) n = 2 * kInline;
    Pt* block = new Pt[n];
    if (size_ != 0) std::memcpy(static_cast<void*>(block), data(), size_ * sizeof(Pt));
    delete[] heap_;
    heap_ = block;
    cap_ = n;
  }
  void Take(PtList& o) noexcept {
    size_ = o.size_;
    cap_ = o.cap_;
    heap_ = o.heap_;
    if (heap_ == nullptr && size_ != 0) std::memcpy(inline_, o.inline_, size_ * sizeof(Pt));
    o.heap_ = nullptr;
    o.size_ = 0;
    o.cap_ = 0;
  }

  Pt* heap_ = nullptr;
  std::size_t size_ = 0;
  std::size_t cap_ = 0;  // of heap_
  alignas(Pt) unsigned char inline_[kInline * sizeof(Pt)];
};

// Line styles (second argument of SetColor).
enum LineStyle : int {
  kSolid = 0,
  kDashDot = 1,   // axis and zero lines
  kDashedFine = 2,  // grid lines
  kDashed = 3,
  kNoLine = 4,    // invisible: the figure counts for the extents, fills still show
};
// Width / fill modes (third argument of SetColor).
enum FillMode : int {
  kFilled = 0,   // thin lines, closed figures filled in the colour
  kHollow = 1,   // thin lines, closed figures not filled
  kOutline = 3,  // thick lines, closed figures as outline only
};

// The sticky attributes of the primitives that follow them.
struct Attr {
  int color = 0;     // 0x00BBGGRR plus flag byte
  int style = 0;     // LineStyle
  int width = 0;     // FillMode
  int flag = 0;      // fourth SetColor value: symbols get a light tinted area
  int pickId = 0;    // identifier reported back on picking (Method21)
  int pickKind = 0;  // second Method21 value
};

// One argument of a recorded call.
using CallArg = std::variant<long long, double, std::string, std::vector<double>>;

// One call on the device, with its arguments as the caller passed them.
struct KurvexCall {
  std::string name;
  std::vector<CallArg> args;
  // "Name(arg, arg, ...)": integers as they are, doubles with 6 significant
  // digits, texts in double quotes, arrays in brackets.
  std::string ToString() const;
  double Num(std::size_t i) const;          // numeric argument i (0 when it is none)
  std::string Text(std::size_t i) const;    // text argument i ("" when it is none)
};

std::string FormatCallArg(const CallArg& a);

}  // namespace grum::kurvex

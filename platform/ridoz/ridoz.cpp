// The document store over pugixml.
//
// Handles: a slot table; a handle is (generation << 22) | index. A slot is
// freed when its element, attribute or document goes away, and its
// generation moves on, so an old handle no longer resolves. Nodes get a
// handle on first request and keep it (a map from node to slot).
//
// Every call takes one lock: the store is shared by the host and the module.
#include "platform/ridoz/ridoz.h"
#include "platform/loc/loc.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <type_traits>
#include <pugixml.hpp>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/parallel/parallel.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/md5.h"
#include "platform/ridoz/quick_print.h"

namespace {

constexpr unsigned kIndexBits = 22;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenMask = (1u << (32 - kIndexBits)) - 1;

enum class Kind : std::uint8_t { Free, Doc, Elem, Attr };

struct Document {
  std::string text;  // the parsed file: its names and values live inside it
  pugi::xml_document xml;
  std::string path;
};

struct Slot {
  std::uint16_t gen = 1;
  Kind kind = Kind::Free;
  std::uint32_t doc = 0;  // index of the document's slot (elements and attributes)
  void* ptr = nullptr;    // Document*, xml_node_struct* or xml_attribute_struct*
  // Elements: two bits per attribute name the element has (a Bloom filter),
  // valid once `namesKnown`; a name whose bits are missing is absent without a
  // walk. Names only ever add bits: a deleted attribute leaves a false positive.
  std::uint64_t names[2] = {0, 0};
  bool namesKnown = false;
  // Elements: no name occurs twice (a parsed file may repeat one; then every
  // lookup must walk from the start to give the first).
  bool unique = false;
  // Elements: handles were handed out for attributes of this element (they
  // go with it; elements without are not searched for them).
  bool attrHandles = false;
  // Elements, when `unique`: the attribute after the one found last, where the
  // next lookup starts (records are mostly read in the order they were
  // written). Only the removal of an attribute of this element can make it
  // stale, and that goes through the element's slot.
  pugi::xml_attribute_struct* next = nullptr;
};

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;

std::uint64_t NameHash(std::string_view name) {
  std::uint64_t h = kFnvBasis;
  for (unsigned char c : name) h = (h ^ c) * kFnvPrime;
  return h;
}

// The same hash of a NUL-terminated name, and its length.
std::uint64_t NameHash(const char* name, std::size_t& length) {
  std::uint64_t h = kFnvBasis;
  const char* p = name;
  for (; *p != '\0'; ++p) h = (h ^ static_cast<unsigned char>(*p)) * kFnvPrime;
  length = static_cast<std::size_t>(p - name);
  return h;
}

void AddName(std::uint64_t (&names)[2], std::uint64_t h) {
  names[(h >> 6) & 1] |= std::uint64_t(1) << (h & 63);
  names[(h >> 13) & 1] |= std::uint64_t(1) << ((h >> 7) & 63);
}

bool MayHaveName(const std::uint64_t (&names)[2], std::uint64_t h) {
  return (names[(h >> 6) & 1] & (std::uint64_t(1) << (h & 63))) != 0 &&
         (names[(h >> 13) & 1] & (std::uint64_t(1) << ((h >> 7) & 63))) != 0;
}

// Node or attribute record → slot index: open addressing with linear probing
// and backward-shift deletion (no tombstones), at most half full. Big
// documents issue a handle per element written or read, so this is hot.
class PtrIndex {
 public:
  static constexpr std::uint32_t kNone = 0;  // slot 0 is never handed out

  std::uint32_t Find(const void* p) const {
    if (size_ == 0) return kNone;
    for (std::size_t i = Home(p);; i = (i + 1) & mask_) {
      if (keys_[i] == p) return vals_[i];
      if (keys_[i] == nullptr) return kNone;
    }
  }

  void Insert(const void* p, std::uint32_t v) {
    if ((size_ + 1) * 2 > keys_.size()) Grow();
    std::size_t i = Home(p);
    while (keys_[i] != nullptr && keys_[i] != p) i = (i + 1) & mask_;
    if (keys_[i] == nullptr) ++size_;
    keys_[i] = p;
    vals_[i] = v;
  }

  // Removes p; gives its value, or kNone when it was not there.
  std::uint32_t Erase(const void* p) {
    if (size_ == 0) return kNone;
    std::size_t i = Home(p);
    while (keys_[i] != p) {
      if (keys_[i] == nullptr) return kNone;
      i = (i + 1) & mask_;
    }
    const std::uint32_t v = vals_[i];
    // Shift later members of the run back so every key stays reachable from its home.
    for (std::size_t j = (i + 1) & mask_; keys_[j] != nullptr; j = (j + 1) & mask_) {
      const std::size_t h = Home(keys_[j]);
      if (((j - h) & mask_) >= ((j - i) & mask_)) {
        keys_[i] = keys_[j];
        vals_[i] = vals_[j];
        i = j;
      }
    }
    keys_[i] = nullptr;
    --size_;
    return v;
  }

  bool empty() const { return size_ == 0; }

 private:
  std::size_t Home(const void* p) const {
    const auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Grow() {
    std::vector<const void*> keys = std::move(keys_);
    std::vector<std::uint32_t> vals = std::move(vals_);
    const std::size_t cap = keys.empty() ? 1024 : keys.size() * 2;
    keys_.assign(cap, nullptr);
    vals_.assign(cap, 0);
    mask_ = cap - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(cap));
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != nullptr) Insert(keys[i], vals[i]);
  }

  std::vector<const void*> keys_;
  std::vector<std::uint32_t> vals_;
  std::size_t mask_ = 0, size_ = 0;
  unsigned shift_ = 64;
};

// Records written in bulk: one node (a processing instruction named like
// the records, which no parsed document holds) stands for all of them until
// a walk reaches it; saves and fingerprints write them from the cells.
struct Records {
  const void* docRoot = nullptr;
  std::string name;
  std::vector<std::string> columns;
  std::vector<unsigned char> isInt;
  std::vector<double> cells;  // row by row
};

// A file some of whose big values were left in it as it was read. Kept
// open: a save (a new file renamed over the old) leaves this one readable.
struct LazyFile {
  int fd = -1;
  struct stat seen {};
  LazyFile(const LazyFile&) = delete;
  LazyFile& operator=(const LazyFile&) = delete;
  LazyFile() = default;
  ~LazyFile() {
    if (fd >= 0) close(fd);
  }
  // The file as it was read: written in place since, its values are not trusted.
  bool Unchanged() const {
    struct stat now {};
    return fstat(fd, &now) == 0 && grum::fs::SameFileState(now, seen);
  }
};

// A big value left in its file: where its base64 text lies (canonical, so
// `length` bytes are Base64Size(length) characters), and the quick print of
// its bytes taken as it was read, so that the document's print needs no
// second reading.
struct LazyValue final : RIDOZ_BinSource {
  std::shared_ptr<const LazyFile> file;
  std::uint64_t at = 0;
  std::size_t length = 0;
  std::array<unsigned char, 16> print{};
  std::size_t Size() const override { return length; }
  bool Read(std::size_t offset, void* out, std::size_t n) const override;
  // The text, piece by piece, to `put`; false when the file changed.
  template <class Put>
  bool CopyText(Put&& put) const;
};

// A binary value kept as its bytes: base64 text is made only when the value
// is read as text, and streamed when the document is saved. A value left in
// its file (`lazy`) has no bytes until it is first read whole.
struct Blob {
  const void* docRoot = nullptr;
  std::shared_ptr<const void> owner;  // keeps `bytes` alive
  std::span<const unsigned char> bytes;
  std::shared_ptr<const LazyValue> lazy;
  std::size_t Length() const { return lazy && bytes.empty() ? lazy->length : bytes.size(); }
};

class Store {
 public:
  std::mutex mu;

  Store() { slots_.resize(1); }  // index 0 is never handed out

  RIDOZ_HANDLE Issue(Kind kind, void* ptr, std::uint32_t doc) {
    if (kind != Kind::Doc) {
      if (const std::uint32_t known = byPtr_.Find(ptr); known != PtrIndex::kNone) return HandleOf(known);
    }
    std::uint32_t idx;
    if (!free_.empty() && (free_.size() > 1024 || slots_.size() > kIndexMask)) {
      // Reuse the longest-freed slot first, so generations wrap as late as possible.
      idx = free_.front();
      free_.pop_front();
    } else if (slots_.size() <= kIndexMask) {
      idx = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      return 0;  // table full
    }
    Slot& s = slots_[idx];
    s.kind = kind;
    s.ptr = ptr;
    s.doc = kind == Kind::Doc ? idx : doc;
    s.next = nullptr;
    s.names[0] = s.names[1] = 0;
    // A new element without attributes knows all its names from the start;
    // one that has some learns them on its first lookup.
    s.namesKnown = kind == Kind::Elem && !pugi::xml_node(static_cast<pugi::xml_node_struct*>(ptr)).first_attribute();
    s.unique = s.namesKnown;
    s.attrHandles = false;
    if (kind != Kind::Doc) byPtr_.Insert(ptr, idx);
    return HandleOf(idx);
  }

  Slot* Resolve(RIDOZ_HANDLE h, Kind kind) {
    const std::uint32_t idx = h & kIndexMask;
    if (h == 0 || idx >= slots_.size()) return nullptr;
    Slot& s = slots_[idx];
    if (s.kind != kind || s.gen != (h >> kIndexBits)) return nullptr;
    return &s;
  }

  void FreePtr(void* ptr) {
    if (const std::uint32_t idx = byPtr_.Erase(ptr); idx != PtrIndex::kNone) FreeIndex(idx);
  }

  // The element slot of a node, or nullptr when it has no handle.
  Slot* SlotOfNode(void* node) {
    const std::uint32_t idx = byPtr_.Find(node);
    return idx != PtrIndex::kNone && slots_[idx].kind == Kind::Elem ? &slots_[idx] : nullptr;
  }

  void FreeIndex(std::uint32_t idx) {
    Slot& s = slots_[idx];
    s.kind = Kind::Free;
    s.ptr = nullptr;
    s.next = nullptr;
    s.gen = static_cast<std::uint16_t>((s.gen % kGenMask) + 1);  // 1..kGenMask, never 0
    free_.push_back(idx);
  }

  RIDOZ_HANDLE HandleOf(std::uint32_t idx) const {
    return (static_cast<std::uint32_t>(slots_[idx].gen) << kIndexBits) | idx;
  }

  // Frees the handles of a node, its attributes and its whole subtree.
  void ForgetSubtree(pugi::xml_node start) {
    if (byPtr_.empty()) return;
    auto forget = [&](pugi::xml_node n) {
      const std::uint32_t idx = byPtr_.Erase(n.internal_object());
      if (idx == PtrIndex::kNone) return;  // no handle, so none for its attributes either
      const bool attrs = slots_[idx].attrHandles;
      FreeIndex(idx);
      if (attrs)
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) FreePtr(a.internal_object());
    };
    forget(start);
    pugi::xml_node cur = start.first_child();
    while (cur) {
      forget(cur);
      if (cur.first_child()) {
        cur = cur.first_child();
        continue;
      }
      while (cur && !cur.next_sibling()) {
        cur = cur.parent();
        if (cur == start) return;
      }
      if (cur) cur = cur.next_sibling();
    }
  }

  std::size_t docCount = 0;

  // Records appended in bulk, by the node that stands in their place.
  std::unordered_map<const void*, std::unique_ptr<struct Records>> records;
  // Large binary values kept as bytes, by attribute; their text is empty.
  std::unordered_map<const void*, struct Blob> blobs;

 private:
  std::vector<Slot> slots_;
  std::deque<std::uint32_t> free_;
  PtrIndex byPtr_;
};

Store& S() {
  static Store* store = new Store;  // never destroyed: handles may be used during exit
  return *store;
}

thread_local std::string t_lastError;
thread_local int t_lastErrorKind = RIDOZ_OK;

// ---- resolution helpers (lock held) -----------------------------------------

Document* DocOf(RDoc h) {
  Slot* s = S().Resolve(h, Kind::Doc);
  return s ? static_cast<Document*>(s->ptr) : nullptr;
}

pugi::xml_node NodeOf(RElem h) {
  Slot* s = S().Resolve(h, Kind::Elem);
  return s ? pugi::xml_node(static_cast<pugi::xml_node_struct*>(s->ptr)) : pugi::xml_node();
}

// An element with the slot of its handle (for the lookup hint).
struct ElemRef {
  pugi::xml_node node;
  Slot* slot = nullptr;
};

ElemRef ElemOf(RElem h) {
  Slot* s = S().Resolve(h, Kind::Elem);
  if (!s) return {};
  return {pugi::xml_node(static_cast<pugi::xml_node_struct*>(s->ptr)), s};
}

std::uint32_t DocIndexOfElem(RElem h) {
  Slot* s = S().Resolve(h, Kind::Elem);
  return s ? s->doc : 0;
}

pugi::xml_attribute AttrOf(RAttr h) {
  Slot* s = S().Resolve(h, Kind::Attr);
  return s ? pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(s->ptr)) : pugi::xml_attribute();
}

RElem IssueElem(pugi::xml_node n, std::uint32_t doc) {
  if (!n || n.type() != pugi::node_element) return 0;
  return S().Issue(Kind::Elem, n.internal_object(), doc);
}

RAttr IssueAttr(pugi::xml_attribute a, std::uint32_t doc) {
  if (!a) return 0;
  return S().Issue(Kind::Attr, a.internal_object(), doc);
}

std::string Str(std::string_view v) { return std::string(v); }

// Whether the NUL-terminated record name `s` is `name`, without measuring
// `s` first. `name` must hold no NUL (callers check), so the loop stops at
// the end of a shorter `s`.
inline bool NameIs(const char* s, std::string_view name) {
  const std::size_t n = name.size();
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] != name[i]) return false;
  return s[n] == '\0';
}

bool HasNul(std::string_view name) { return std::memchr(name.data(), 0, name.size()) != nullptr; }

pugi::xml_attribute FindAttr(pugi::xml_node n, std::string_view name) {
  if (!n || HasNul(name)) return {};
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (NameIs(a.name(), name)) return a;
  return {};
}

// Up to this many attributes an element is checked for repeated names; one
// with more (no real record has) keeps walking from the start.
constexpr int kMaxUniqueCheck = 256;

// Learns the names of an element that came with attributes (parsed or
// copied): its filter, and whether a name repeats. Gives the first attribute
// named `name`.
pugi::xml_attribute LearnNames(pugi::xml_node n, Slot& s, std::string_view name) {
  std::uint64_t learnt[2] = {0, 0};
  bool unique = true;
  int count = 0;
  pugi::xml_attribute found;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* an = a.name();
    std::size_t len = 0;
    const std::uint64_t h = NameHash(an, len);
    if (unique && ++count > kMaxUniqueCheck) unique = false;
    if (unique && MayHaveName(learnt, h)) {
      for (pugi::xml_attribute b = n.first_attribute(); b != a; b = b.next_attribute())
        if (NameIs(b.name(), std::string_view(an, len))) unique = false;
    }
    AddName(learnt, h);
    if (!found && NameIs(an, name)) found = a;
  }
  s.names[0] = learnt[0];
  s.names[1] = learnt[1];
  s.namesKnown = true;
  s.unique = unique;
  s.next = (found && unique) ? found.next_attribute().internal_object() : nullptr;
  return found;
}

// The same, for an element with a handle: a name the element's filter does
// not hold is absent at once; otherwise, when no name repeats, the look
// starts where the last one left off, so reading a record in the order it
// was written costs one comparison per attribute.
pugi::xml_attribute FindAttr(const ElemRef& e, std::string_view name) {
  if (!e.node || HasNul(name)) return {};
  if (e.slot == nullptr) return FindAttr(e.node, name);
  Slot& s = *e.slot;
  if (!s.namesKnown) return LearnNames(e.node, s, name);
  if (s.unique && s.next != nullptr) {
    const pugi::xml_attribute a(s.next);
    if (NameIs(a.name(), name)) {
      s.next = a.next_attribute().internal_object();
      return a;
    }
  }
  if (!MayHaveName(s.names, NameHash(name))) return {};
  if (!s.unique) return FindAttr(e.node, name);
  for (pugi::xml_attribute a = e.node.first_attribute(); a; a = a.next_attribute()) {
    if (NameIs(a.name(), name)) {
      s.next = a.next_attribute().internal_object();
      return a;
    }
  }
  return {};
}

// ---- records in bulk and binary values kept as bytes (lock held) ------------------------

Records* RecordsOf(pugi::xml_node n) {
  if (n.type() != pugi::node_pi || S().records.empty()) return nullptr;
  const auto it = S().records.find(n.internal_object());
  return it == S().records.end() ? nullptr : it->second.get();
}

bool HasColumn(const Records& r, std::string_view name) {
  for (const std::string& c : r.columns)
    if (c == name) return true;
  return false;
}

// The text of a cell, as RIDOZ_SetInt / RIDOZ_SetDouble write it.
std::string_view CellText(const Records& r, std::size_t index, char (&buf)[32]) {
  const double v = r.cells[index];
  const auto res = r.isInt[index % r.columns.size()] != 0 ? std::to_chars(buf, buf + sizeof buf, static_cast<int>(v))
                                                           : std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(res.ptr - buf)};
}

// Puts the records of `anchor` in its place as elements; gives the first.
pugi::xml_node Unpack(pugi::xml_node anchor) {
  const auto it = S().records.find(anchor.internal_object());
  if (it == S().records.end()) return {};
  const std::unique_ptr<Records> r = std::move(it->second);
  S().records.erase(it);
  pugi::xml_node parent = anchor.parent(), first;
  const std::size_t nc = r->columns.size();
  char buf[32];
  for (std::size_t i = 0; i < r->cells.size(); i += nc) {
    pugi::xml_node e = parent.insert_child_before(pugi::node_element, anchor);
    if (!e || !e.set_name(r->name.c_str())) break;
    for (std::size_t c = 0; c < nc; ++c) {
      const std::string_view text = CellText(*r, i + c, buf);
      e.append_attribute(r->columns[c].c_str()).set_value(text.data(), text.size());
    }
    if (!first) first = e;
  }
  parent.remove_child(anchor);
  return first;
}

// The next element from `n` on; packed records are unpacked when `wanted`
// says so and passed over otherwise.
template <class Wanted>
pugi::xml_node NextElementUnpacking(pugi::xml_node n, const Wanted& wanted) {
  while (n) {
    if (n.type() == pugi::node_element) return n;
    if (const Records* r = RecordsOf(n)) {
      if (wanted(*r)) return Unpack(n);
    }
    n = n.next_sibling();
  }
  return {};
}

// The first element from `n` on named `name`. Past the first node the walk is
// pugixml's own sibling search by name: results hold tens of thousands of
// rows. Packed records of that name are unpacked when reached.
pugi::xml_node NextElementNamed(pugi::xml_node n, std::string_view name) {
  if (!n || HasNul(name)) return {};
  const std::string key(name);
  if (!NameIs(n.name(), name)) n = n.next_sibling(key.c_str());
  for (; n; n = n.next_sibling(key.c_str())) {
    if (n.type() == pugi::node_element) return n;
    if (RecordsOf(n) != nullptr) return Unpack(n);
  }
  return {};
}

pugi::xml_node NextElement(pugi::xml_node n) {
  return NextElementUnpacking(n, [](const Records&) { return true; });
}

// The next element from `n` on that may have the attribute `attr`: packed
// records without that column are passed over.
pugi::xml_node NextElementMaybeWith(pugi::xml_node n, std::string_view attr) {
  return NextElementUnpacking(n, [attr](const Records& r) { return HasColumn(r, attr); });
}

bool HasChildElements(pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element || RecordsOf(c) != nullptr) return true;
  return false;
}

// The kept value of `a`, a value left in its file as it is.
Blob* KeptOf(pugi::xml_attribute a) {
  // A kept value's own text is empty: others need no look-up.
  if (!a || S().blobs.empty() || *a.value() != '\0') return nullptr;
  const auto it = S().blobs.find(a.internal_object());
  return it == S().blobs.end() ? nullptr : &it->second;
}

void Materialize(Blob& b);

// The kept value of `a` with its bytes: one left in its file is read now.
const Blob* BlobOf(pugi::xml_attribute a) {
  Blob* b = KeptOf(a);
  if (b != nullptr && b->lazy && b->bytes.empty()) Materialize(*b);
  return b;
}

bool WriteBase64Value(pugi::xml_attribute a, const unsigned char* bytes, std::size_t length);

// The text of an attribute; a binary value kept as bytes gets its text now.
const char* Text(pugi::xml_attribute a) {
  if (!a || S().blobs.empty() || *a.value() != '\0') return a.value();
  BlobOf(a);
  if (const auto it = S().blobs.find(a.internal_object()); it != S().blobs.end()) {
    Blob b = std::move(it->second);
    S().blobs.erase(it);
    if (!WriteBase64Value(a, b.bytes.data(), b.bytes.size())) S().blobs.emplace(a.internal_object(), std::move(b));
  }
  return a.value();
}

// At most `capacity` bytes of a kept value into `buffer`; the number copied.
std::size_t CopyKept(const Blob& b, void* buffer, std::size_t capacity) {
  const std::size_t n = buffer != nullptr ? std::min(capacity, b.bytes.size()) : 0;
  if (n > 0) std::memcpy(buffer, b.bytes.data(), n);
  return n;
}

// Forgets what is kept for a node that goes: its records or its binary values.
void Discard(pugi::xml_node n) {
  Store& st = S();
  if (!st.records.empty() && n.type() == pugi::node_pi) st.records.erase(n.internal_object());
  if (!st.blobs.empty())
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) st.blobs.erase(a.internal_object());
}

// Makes a subtree plain pugixml (records unpacked, binary values as text),
// before it is copied node by node.
void Flatten(pugi::xml_node start) {
  Store& st = S();
  if (st.records.empty() && st.blobs.empty()) return;
  std::vector<pugi::xml_node> anchors;
  auto visit = [&](pugi::xml_node n) {
    if (RecordsOf(n) != nullptr) anchors.push_back(n);
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) Text(a);
  };
  visit(start);
  for (pugi::xml_node cur = start.first_child(); cur;) {
    visit(cur);
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur && cur != start && !cur.next_sibling()) cur = cur.parent();
    if (!cur || cur == start) break;
    cur = cur.next_sibling();
  }
  for (pugi::xml_node a : anchors) Unpack(a);
}

// Forgets everything kept for a document that closes.
void DiscardDocument(const void* docRoot) {
  Store& st = S();
  std::erase_if(st.records, [docRoot](const auto& kv) { return kv.second->docRoot == docRoot; });
  std::erase_if(st.blobs, [docRoot](const auto& kv) { return kv.second.docRoot == docRoot; });
}

// ASCII classes, whatever the process locale says.
bool IsNameStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsValidUtf8(std::string_view s);

bool IsValidName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!IsNameChar(c)) return false;
  return IsValidUtf8(name);
}

// ---- number texts ---------------------------------------------------------------

std::string_view Trim(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

bool ParseDouble(std::string_view t, double& out) {
  t = Trim(t);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large gives the signed infinity, too small gives zero.
    const auto e = t.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < t.size() && t[e + 1] == '-';
    v = tiny ? 0.0 : (t.front() == '-' ? -HUGE_VAL : HUGE_VAL);
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = v;
  return true;
}

int ParseInt(std::string_view t) {
  t = Trim(t);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
  double d = 0;
  if (!ParseDouble(t, d) || std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<int>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

std::string FormatDouble(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// ---- base64 and binary attribute texts -------------------------------------------

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kZlibPrefix = "zlib:";
constexpr std::size_t kMaxBinary = std::size_t(1) << 30;

constexpr std::size_t Base64Size(std::size_t n) { return (n + 2) / 3 * 4; }

// Plain base64 from this size on is kept as its bytes until the value is read
// as text (a save streams it): tens of megabytes are not held as text too.
constexpr std::size_t kKeptBinary = 1u << 20;

// Writes Base64Size(n) characters to `o`.
void Base64EncodeInto(const unsigned char* p, std::size_t n, char* o) {
  std::size_t i = 0;
  for (; i + 2 < n; i += 3, o += 4) {
    const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
    o[0] = kB64[v >> 18];
    o[1] = kB64[(v >> 12) & 63];
    o[2] = kB64[(v >> 6) & 63];
    o[3] = kB64[v & 63];
  }
  if (i < n) {
    std::uint32_t v = std::uint32_t(p[i]) << 16;
    if (i + 1 < n) v |= std::uint32_t(p[i + 1]) << 8;
    o[0] = kB64[v >> 18];
    o[1] = kB64[(v >> 12) & 63];
    o[2] = (i + 1 < n) ? kB64[(v >> 6) & 63] : '=';
    o[3] = '=';
  }
}

// Byte → 6-bit value; kSkip for white space, kPad for '=', kBad otherwise.
constexpr std::uint8_t kSkip = 64, kPad = 65, kBad = 66;
constexpr auto kB64Values = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kBad);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kB64[i])] = static_cast<std::uint8_t>(i);
  for (unsigned char c : {' ', '\n', '\r', '\t'}) t[c] = kSkip;
  t['='] = kPad;
  return t;
}();

// Decoded length without decoding; npos when the text is not base64 (white
// space is skipped, '=' only at the end, at most two of them).
std::size_t Base64Length(std::string_view t) {
  std::size_t chars = 0, pad = 0;
  // Plain base64 characters are counted in blocks; the first block holding
  // anything else (white space, '=', garbage) goes the careful way from there.
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= t.size(); i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
    const __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));  // A-Z → a-z; bytes ≥ 0x80 stay negative
    const __m128i alpha = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), lower));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), x));
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('+')), _mm_cmpeq_epi8(x, _mm_set1_epi8('/')));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(alpha, digit), sign)) != 0xFFFF) break;
  }
#endif
  chars += i;
  t.remove_prefix(i);
  for (unsigned char c : t) {
    const std::uint8_t v = kB64Values[c];
    if (v < 64) {
      if (pad) return std::string::npos;  // data after padding
      ++chars;
    } else if (v == kPad) {
      ++pad;
    } else if (v == kBad) {
      return std::string::npos;
    }
  }
  if (pad > 2 || chars % 4 == 1) return std::string::npos;
  return chars * 6 / 8;
}

// A character's six bits already at their place in a group of four (the
// group's 24 bits); anything but a base64 character sets bit 24.
constexpr std::uint32_t kB64NotAChar = 1u << 24;
constexpr auto kB64Placed = [] {
  std::array<std::array<std::uint32_t, 256>, 4> t{};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 256; ++c)
      t[k][c] = kB64Values[c] < 64 ? std::uint32_t(kB64Values[c]) << (18 - 6 * k) : kB64NotAChar;
  return t;
}();

// Strict decoding into `out`, which holds Base64Length(t) bytes; false for
// anything that is not base64. Kept out of line: inlined into the reader, its
// loop ran out of registers (a big position's envelope is most of its file).
[[gnu::noinline]] bool Base64DecodeInto(std::string_view t, unsigned char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  const std::size_t n = t.size();
  std::size_t i = 0;
  // Groups of four without white space or padding go straight through.
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t v = kB64Placed[0][p[i]] | kB64Placed[1][p[i + 1]] | kB64Placed[2][p[i + 2]] |
                            kB64Placed[3][p[i + 3]];
    if (v >= kB64NotAChar) break;
    out[0] = static_cast<unsigned char>(v >> 16);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v);
    out += 3;
  }
  std::uint32_t acc = 0;
  int bits = 0, pad = 0;
  for (; i < n; ++i) {
    const std::uint8_t v = kB64Values[p[i]];
    if (v == kSkip) continue;
    if (v == kPad) {
      ++pad;
      continue;
    }
    if (v == kBad || pad) return false;
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *out++ = static_cast<unsigned char>(acc >> bits);
    }
  }
  return pad <= 2 && bits < 6;
}

bool Base64Decode(std::string_view t, std::vector<unsigned char>& out) {
  out.clear();
  const std::size_t n = Base64Length(t);
  if (n == std::string::npos) return false;
  out.resize(n);
  if (!Base64DecodeInto(t, out.data())) {
    out.clear();
    return false;
  }
  return true;
}

// The bytes of a text in the canonical form Base64EncodeInto writes (no white
// space, the last group's unused bits zero); false for any other text.
bool CanonicalBase64(std::string_view t, std::vector<unsigned char>& out) {
  if (!Base64Decode(t, out) || Base64Size(out.size()) != t.size()) return false;
  constexpr std::size_t kChunk = 3 * 1024;
  char text[Base64Size(kChunk)];
  for (std::size_t i = 0; i < out.size(); i += kChunk) {
    const std::size_t len = std::min(kChunk, out.size() - i);
    Base64EncodeInto(out.data() + i, len, text);
    if (std::memcmp(text, t.data() + i / 3 * 4, Base64Size(len)) != 0) return false;
  }
  return true;
}

// "zlib:<length>:<base64>" → length and payload; false when malformed.
bool SplitZlib(std::string_view t, std::size_t& len, std::string_view& payload) {
  if (t.substr(0, kZlibPrefix.size()) != kZlibPrefix) return false;
  t.remove_prefix(kZlibPrefix.size());
  auto colon = t.find(':');
  if (colon == std::string_view::npos) return false;
  std::size_t n = 0;
  auto r = std::from_chars(t.data(), t.data() + colon, n);
  if (r.ec != std::errc() || r.ptr != t.data() + colon || n > kMaxBinary) return false;
  len = n;
  payload = t.substr(colon + 1);
  return true;
}

// Inflates `packed` into `out`, which holds room for `room` bytes: true when
// the stream is whole and gives exactly `room` bytes. Never writes more; a
// stream that would give more fails as soon as the room is full. With `out`
// null the bytes go to a small scratch buffer and are only counted.
bool InflateExactly(const std::vector<unsigned char>& packed, unsigned char* out, std::size_t room) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<unsigned char*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());  // at most 4/3 of 1 GiB of text
  unsigned char scratch[16384];
  std::size_t written = 0;
  int rc = Z_OK;
  for (;;) {
    unsigned char* dst = scratch;
    std::size_t cap = 1;  // once the room is full: any further byte makes the stream too long
    if (written < room) {
      cap = std::min<std::size_t>(room - written, out ? std::size_t(1) << 30 : sizeof scratch);
      if (out) dst = out + written;
    }
    z.next_out = dst;
    z.avail_out = static_cast<uInt>(cap);
    rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = cap - z.avail_out;
    if (written >= room && produced > 0) {
      rc = Z_DATA_ERROR;
      break;
    }
    written += produced;
    if (rc != Z_OK) break;                          // the end, or an error
    if (produced == 0 && z.avail_in == 0) break;  // the input ends inside the stream
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END && written == room;
}

// The packed bytes of a "zlib:" text whose declared length is plausible.
bool UnpackZlibText(std::string_view payload, std::size_t len, std::vector<unsigned char>& packed) {
  if (!Base64Decode(payload, packed)) return false;
  // zlib cannot expand by more than about 1032:1; a larger claim is corrupt.
  return len <= packed.size() * 1040 + 64;
}

bool DecodeBinary(std::string_view t, std::vector<unsigned char>& out) {
  std::size_t len = 0;
  std::string_view payload;
  if (SplitZlib(t, len, payload)) {
    std::vector<unsigned char> packed;
    out.clear();
    if (!UnpackZlibText(payload, len, packed)) return false;
    // The declared length is checked against the stream before it is
    // allocated: a short stream claiming a gigabyte costs nothing.
    if (!InflateExactly(packed, nullptr, len)) return false;
    out.resize(len);
    if (len > 0 && !InflateExactly(packed, out.data(), len)) {
      out.clear();
      return false;
    }
    return true;
  }
  return Base64Decode(t, out);
}

// The length a binary text declares, without inflating: the "zlib:" header's,
// or what the base64 holds. npos when the text is not binary.
std::size_t DeclaredBinaryLength(std::string_view t) {
  std::size_t len = 0;
  std::string_view payload;
  if (SplitZlib(t, len, payload)) return len;
  return Base64Length(t);
}

// Decodes exactly `length` bytes into `out`, or fails without inflating more.
bool DecodeBinaryExactly(std::string_view t, unsigned char* out, std::size_t length) {
  std::size_t len = 0;
  std::string_view payload;
  if (SplitZlib(t, len, payload)) {
    std::vector<unsigned char> packed;
    if (len != length || !UnpackZlibText(payload, len, packed)) return false;
    return InflateExactly(packed, out, length);
  }
  return Base64Length(t) == length && (length == 0 || Base64DecodeInto(t, out));
}

std::size_t BinaryLength(std::string_view t) {
  std::size_t len = 0;
  std::string_view payload;
  if (SplitZlib(t, len, payload)) {
    // Counted through a small buffer: the length costs no memory.
    std::vector<unsigned char> packed;
    return UnpackZlibText(payload, len, packed) && InflateExactly(packed, nullptr, len) ? len : 0;
  }
  std::size_t n = Base64Length(t);
  return n == std::string::npos ? 0 : n;
}

// The text of a binary attribute, in a buffer that is not cleared first
// (the envelope of a big position is tens of megabytes).
struct BinaryText {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

BinaryText EncodeBinary(const void* bytes, std::size_t length, int flag) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  BinaryText out;
  if (flag && length > 0) {
    uLongf bound = compressBound(static_cast<uLong>(length));
    std::vector<unsigned char> packed(bound);
    if (compress2(packed.data(), &bound, p, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) == Z_OK) {
      const std::string head = std::string(kZlibPrefix) + std::to_string(length) + ":";
      out.size = head.size() + Base64Size(bound);
      out.bytes = std::make_unique_for_overwrite<char[]>(out.size);
      std::memcpy(out.bytes.get(), head.data(), head.size());
      Base64EncodeInto(packed.data(), bound, out.bytes.get() + head.size());
      return out;
    }
  }
  out.size = Base64Size(length);
  out.bytes = std::make_unique_for_overwrite<char[]>(out.size);
  Base64EncodeInto(p, length, out.bytes.get());
  return out;
}

// ---- text encoding of files ---------------------------------------------------------

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    // Plain ASCII (a big position's base64 and numbers), 32 bytes at a time,
    // then eight.
    while (i + 32 <= n) {
      std::uint64_t w[4];
      std::memcpy(w, p + i, 32);
      if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) != 0) break;
      i += 32;
    }
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if ((w & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    std::size_t extra;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (i + extra >= n && extra) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Replaces every byte that does not start a valid UTF-8 sequence by U+FFFD,
// so that what we write is always read back as UTF-8.
bool SanitizeUtf8(std::string& s) {
  if (IsValidUtf8(s)) return false;
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t len = 1;
    while (len <= 4 && i + len <= s.size() && !IsValidUtf8(std::string_view(s).substr(i, len))) ++len;
    if (len <= 4 && i + len <= s.size()) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  s.swap(out);
  return true;
}

// A text of white space only, which a save drops.
bool IsBlankText(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// A text as a reopen reads it back: every carriage return becomes a line
// feed, and "\r\n" keeps only its '\n'.
std::string WithLineFeeds(std::string_view text) {
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') lf += text[i];
    else if (i + 1 == text.size() || text[i + 1] != '\n') lf += '\n';
  }
  return lf;
}

// Character references can decode to bytes that are not UTF-8; mend them once after parsing.
void SanitizeTree(pugi::xml_node start) {
  std::string buf;
  auto fix = [&](const char* text, auto&& set) {
    std::string_view v(text);
    if (IsValidUtf8(v)) return;
    buf.assign(v);
    SanitizeUtf8(buf);
    set(buf.c_str());
  };
  // The node after n's subtree in document order, or none at the end.
  auto after = [&](pugi::xml_node n) {
    while (n && !n.next_sibling()) {
      n = n.parent();
      if (n == start) return pugi::xml_node();
    }
    return n ? n.next_sibling() : pugi::xml_node();
  };
  for (pugi::xml_node n = start; n;) {
    if (n.type() == pugi::node_element) {
      fix(n.name(), [&](const char* t) { n.set_name(t); });
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        fix(a.name(), [&](const char* t) { a.set_name(t); });
        fix(a.value(), [&](const char* t) { a.set_value(t); });
      }
    } else if (n.type() == pugi::node_pcdata) {
      // Texts are kept as a save and a reopen would give them back: texts
      // split by a comment or an instruction (which are not kept) become one,
      // carriage returns from character references become line feeds, and a
      // text of white space only goes, as it does when it is written out.
      std::string text = n.value();
      bool changed = false;
      while (n.next_sibling().type() == pugi::node_pcdata) {
        text += n.next_sibling().value();
        n.parent().remove_child(n.next_sibling());
        changed = true;
      }
      if (IsBlankText(text)) {
        const pugi::xml_node next = after(n);
        n.parent().remove_child(n);
        n = next;
        continue;
      }
      if (text.find('\r') != std::string::npos) {
        text = WithLineFeeds(text);
        changed = true;
      }
      if (changed) n.set_value(text.c_str());
      fix(n.value(), [&](const char* t) { n.set_value(t); });
    } else if (n.type() == pugi::node_cdata) {
      fix(n.value(), [&](const char* t) { n.set_value(t); });
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    n = after(n);
  }
}

// Older files were written in the Windows-1252 code page.
std::string Cp1252ToUtf8(std::string_view s) {
  static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (unsigned char c : s) {
    char32_t u = c < 0x80 ? c : (c < 0xA0 ? kHigh[c - 0x80] : c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Length of the valid UTF-8 sequence at p[0] (the rule of IsValidUtf8), or 0.
std::size_t Utf8SequenceAt(const unsigned char* p, std::size_t left) {
  const unsigned char c = p[0];
  std::size_t extra;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) extra = 1;
  else if (c >= 0xE0 && c <= 0xEF) extra = 2;
  else if (c >= 0xF0 && c <= 0xF4) extra = 3;
  else return 0;
  if (extra >= left) return 0;
  for (std::size_t k = 1; k <= extra; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return extra + 1;
}

// How the bytes of a file were read.
struct Decoding {
  std::size_t strayBytes = 0;  // bytes that are not UTF-8 in a UTF-8 file, read as Windows-1252
  std::size_t firstStray = 0;  // offset of the first of them in the decoded text
};

// Makes a file's bytes UTF-8. A file without a single multi-byte UTF-8
// sequence is an older Windows-1252 file and is converted whole; in a UTF-8
// file only the bytes that are not UTF-8 are taken as Windows-1252, so that
// one stray byte does not turn every other umlaut into two characters.
Decoding DecodeText(std::string& bytes) {
  Decoding d;
  if (IsValidUtf8(bytes)) return d;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  bool anyMultiByte = false;
  for (std::size_t i = 0; i < n && !anyMultiByte;) {
    const std::size_t len = Utf8SequenceAt(p + i, n - i);
    anyMultiByte = len > 1;
    i += len == 0 ? 1 : len;
  }
  if (!anyMultiByte) {
    bytes = Cp1252ToUtf8(bytes);
    return d;
  }
  std::string out;
  out.reserve(n + 16);
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = Utf8SequenceAt(p + i, n - i);
    if (len > 0) {
      out.append(bytes, i, len);
      i += len;
      continue;
    }
    if (d.strayBytes++ == 0) d.firstStray = out.size();
    out += Cp1252ToUtf8(std::string_view(bytes).substr(i, 1));
    ++i;
  }
  bytes.swap(out);
  return d;
}

void LineColumn(std::string_view text, std::ptrdiff_t offset, int& line, int& col) {
  line = 1;
  col = 1;
  if (offset < 0) return;
  const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++col;
    }
  }
}

// Regular files only (after links): a folder or a device has no size to read,
// and opening a FIFO must not wait for a writer.
// With `digest`, the bytes are fed to it as they come, while they are still
// in the cache (a caller that wants the file's fingerprint reads it once).
template <class Digest = grum::ridoz::Md5>
bool ReadWholeFile(const std::string& path, std::string& out, Digest* digest = nullptr) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
  if (ok) {
    // Not zero-filled first: its pages are written once, by the read.
    // A file that shrank while it was read gives what it held.
    if (digest != nullptr)
      grum::fs::ReadOpenFile(fd, static_cast<std::size_t>(st.st_size), out, std::size_t(1) << 20,
                             [digest](const char* p, std::size_t n) { digest->Update(p, n); });
    else
      grum::fs::ReadOpenFile(fd, static_cast<std::size_t>(st.st_size), out);
  }
  close(fd);
  return ok;
}

constexpr unsigned kParseFlags = pugi::parse_default & ~pugi::parse_wconv_attribute;
// What a save writes: elements, attributes and texts (the only nodes a parse
// keeps), one element per line indented by its depth with tabs, as pugixml's
// indented output. The indentation stops growing at kMaxIndent levels, so a
// deep tree cannot make the file grow with the square of its depth. The walk
// is iterative and stops as soon as the sink reports a failed write.
constexpr unsigned kMaxIndent = 32;

class XmlOut {
 public:
  explicit XmlOut(const grum::atomic::PieceSink& sink) : sink_(sink) {}
  ~XmlOut() { Flush(); }

  bool ok() const { return ok_; }
  // What was written cannot be completed: nothing more is written.
  void Fail() { ok_ = false; }

  void Put(std::string_view s) {
    if (!ok_) return;
    if (used_ + s.size() > sizeof buf_) {
      Flush();
      if (s.size() > sizeof buf_) {
        ok_ = sink_(s);
        return;
      }
    }
    std::memcpy(buf_ + used_, s.data(), s.size());
    used_ += s.size();
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }

  void Indent(unsigned depth) {
    for (unsigned i = std::min(depth, kMaxIndent); i > 0; --i) Put('\t');
  }

  // Escapes as pugixml does: '&' and '<' always; in attributes also '"' and
  // every control character (so that a reopen keeps tabs and line breaks);
  // in texts '>' and the control characters but tab, line feed and return.
  void Escaped(const char* s, bool attribute) {
    if (s == nullptr) return;
    const char* run = s;
    for (;; ++s) {
      const unsigned char c = static_cast<unsigned char>(*s);
      const bool plain = c >= 32 ? (c != '&' && c != '<' && (attribute ? c != '"' : c != '>'))
                                 : (c != 0 && !attribute && (c == '\t' || c == '\n' || c == '\r'));
      if (plain) continue;
      Put(std::string_view(run, static_cast<std::size_t>(s - run)));
      run = s + 1;
      switch (c) {
        case 0: return;
        case '&': Put("&amp;"); break;
        case '<': Put("&lt;"); break;
        case '>': Put("&gt;"); break;
        case '"': Put("&quot;"); break;
        default: {
          const char ref[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
          Put(std::string_view(ref, sizeof ref));
        }
      }
    }
  }

  // Base64 of `bytes`: pieces encoded on the other cores while this thread
  // writes the ones before.
  void Base64(std::span<const unsigned char> bytes) {
    constexpr std::size_t kPiece = 3 * 64 * 1024;
    const std::size_t pieces = (bytes.size() + kPiece - 1) / kPiece;
    const std::size_t ahead = 2 * static_cast<std::size_t>(grum::parallel::ThreadCount());
    std::vector<std::string> text(std::min(ahead, pieces));
    for (std::string& t : text) t.reserve(Base64Size(kPiece));
    grum::parallel::MakeInOrder(
        pieces, text.size(),
        [&](std::size_t k, std::size_t slot) {
          const std::size_t at = k * kPiece, n = std::min(kPiece, bytes.size() - at);
          text[slot].resize(Base64Size(n));
          Base64EncodeInto(bytes.data() + at, n, text[slot].data());
        },
        [&](std::size_t, std::size_t slot) { Put(text[slot]); });
  }

  void Cdata(const char* s) {
    // "]]>" cannot stand inside a section: it is split between two.
    std::string_view rest = s ? s : "";
    do {
      Put("<![CDATA[");
      const std::size_t end = rest.find("]]>");
      const std::size_t cut = end == std::string_view::npos ? rest.size() : end + 2;
      Put(rest.substr(0, cut));
      Put("]]>");
      rest.remove_prefix(cut);
    } while (!rest.empty());
  }

  void Flush() {
    if (ok_ && used_ > 0) ok_ = sink_(std::string_view(buf_, used_));
    used_ = 0;
  }

 private:
  const grum::atomic::PieceSink& sink_;
  char buf_[16384];
  std::size_t used_ = 0;
  bool ok_ = true;
};

const char* NameOrAnonymous(pugi::xml_node n) { return *n.name() ? n.name() : ":anonymous"; }

// One record as an element, at the end of `text`.
void AppendRecord(const Records& r, std::size_t row, std::string& text) {
  const std::size_t nc = r.columns.size();
  char buf[32];
  text += '<';
  text += r.name;
  for (std::size_t c = 0; c < nc; ++c) {
    text += ' ';
    text += r.columns[c];
    text += "=\"";
    text += CellText(r, row * nc + c, buf);  // digits, signs, '.', 'e', "inf", "nan": nothing to escape
    text += '"';
  }
  text += " />";
}

// Packed records, written as their elements would be. After the first, each
// record is a line of its own at `depth`: pieces of them are formatted on the
// machine's cores, a few at a time, and written in order.
void WriteRecords(const Records& r, XmlOut& out, unsigned depth, bool& newline, bool& indent) {
  const std::size_t rows = r.cells.size() / r.columns.size();
  if (rows == 0) return;
  std::string text;
  if (newline) out.Put('\n');
  if (indent) out.Indent(depth);
  AppendRecord(r, 0, text);
  out.Put(text);
  newline = indent = true;
  const std::string lead = "\n" + std::string(std::min(depth, kMaxIndent), '\t');
  constexpr std::size_t kRowsPerPiece = 512;
  const std::size_t pieces = (rows - 1 + kRowsPerPiece - 1) / kRowsPerPiece;
  const std::size_t ahead = 2 * static_cast<std::size_t>(grum::parallel::ThreadCount());
  std::vector<std::string> texts(std::min(ahead, pieces));
  // Room for a piece made here: the workers' own allocators would each keep some.
  for (std::string& t : texts) t.reserve(kRowsPerPiece * (lead.size() + 2 * text.size()));
  grum::parallel::MakeInOrder(
      pieces, texts.size(),
      [&](std::size_t k, std::size_t slot) {
        std::string& t = texts[slot];
        t.clear();
        const std::size_t from = 1 + k * kRowsPerPiece, to = std::min(rows, from + kRowsPerPiece);
        for (std::size_t row = from; row < to; ++row) {
          t += lead;
          AppendRecord(r, row, t);
        }
      },
      [&](std::size_t, std::size_t slot) { out.Put(texts[slot]); });
}

void WriteTree(const pugi::xml_document& doc, XmlOut& out) {
  // After a text the next tag follows on the same line.
  bool newline = false, indent = true;
  unsigned depth = 0;
  const pugi::xml_node root = doc;
  pugi::xml_node n = root.first_child();
  while (n && out.ok()) {
    const pugi::xml_node_type type = n.type();
    bool descend = false;
    if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      if (type == pugi::node_pcdata)
        out.Escaped(n.value(), false);
      else
        out.Cdata(n.value());
      newline = indent = false;
    } else if (type == pugi::node_element) {
      if (newline) out.Put('\n');
      if (indent) out.Indent(depth);
      out.Put('<');
      out.Put(NameOrAnonymous(n));
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        out.Put(' ');
        out.Put(*a.name() ? a.name() : ":anonymous");
        out.Put("=\"");
        if (Blob* k = KeptOf(a)) {
          // One left in its file is copied from there as its text.
          if (k->lazy && k->lazy->file->Unchanged()) {
            if (!k->lazy->CopyText([&out](std::string_view t) { out.Put(t); })) out.Fail();
          } else {
            out.Base64(BlobOf(a)->bytes);
          }
        } else {
          out.Escaped(a.value(), true);
        }
        out.Put('"');
      }
      newline = indent = true;
      if (n.first_child()) {
        out.Put('>');
        descend = true;
      } else {
        out.Put(" />");
      }
    } else if (const Records* r = RecordsOf(n)) {
      WriteRecords(*r, out, depth, newline, indent);
    }
    if (descend) {
      n = n.first_child();
      ++depth;
      continue;
    }
    // Up to the next sibling, closing the elements left on the way.
    while (n != root) {
      if (n.next_sibling()) {
        n = n.next_sibling();
        break;
      }
      n = n.parent();
      if (n.type() == pugi::node_element) {
        --depth;
        if (newline) out.Put('\n');
        if (indent) out.Indent(depth);
        out.Put("</");
        out.Put(NameOrAnonymous(n));
        out.Put('>');
        newline = indent = true;
      }
    }
    if (n == root) break;
  }
  if (newline) out.Put('\n');
}

// The bytes of a save, handed out piece by piece: a document is never held
// twice in memory while it is written. False when the sink failed.
bool SerializeTo(Document& d, const grum::atomic::PieceSink& sink) {
  XmlOut out(sink);
  out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  WriteTree(d.xml, out);
  out.Flush();
  return out.ok();
}

std::string Serialize(Document& d) {
  std::string out;
  SerializeTo(d, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

// Gives the text as it was before parsing, to place a parse error in it.
using SourceText = std::function<bool(std::string&)>;

// Deeper documents are refused: positions need about ten levels, and every
// level costs the readers that walk a tree.
constexpr unsigned kMaxDepth = 256;

// The first element nested deeper than kMaxDepth, or none; iterative.
pugi::xml_node TooDeep(const pugi::xml_document& doc) {
  unsigned depth = 0;
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.type() == pugi::node_element) {
      if (depth + 1 > kMaxDepth) return n;
      if (n.first_child()) {
        n = n.first_child();
        ++depth;
        continue;
      }
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      if (n.type() == pugi::node_document) return {};
      --depth;
    }
    if (n) n = n.next_sibling();
  }
  return {};
}

// ---- big runs taken out of a file's text before parsing -----------------------------
//
// A calculated position is mostly result rows (tens of thousands of records
// of numbers) and one big base64 value. Parsed, the rows would cost several
// times their text in nodes, and the text itself stays alive for the
// document's life (it is parsed in place). So before parsing, runs of records
// of exactly the shape RIDOZ_AppendRecords writes become packed records, and
// big base64 values in their canonical form become kept bytes; the rest of
// the text is compacted and the file's text freed. Anything not exactly in
// that shape is parsed as it stands, so the document is the same either way.

// Fewer rows than this are parsed as they stand: shorter runs (the load
// cases, the bar lengths) are read when a position opens, and unpacking them
// again costs more than it saves.
constexpr std::size_t kMinPackedRows = 2048;

// The open's work on the machine's cores is short: more threads than a few
// cost more in their start and in page faults than they save, above all on
// a busy machine.
int OpenThreads() { return std::min(grum::parallel::ThreadCount(), 4); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAsciiNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsAsciiNameChar(char c) { return IsAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A name of ASCII letters, digits, '_', '-', '.' at p; its end, or p.
const char* ScanAsciiName(const char* p, const char* end) {
  if (p == end || !IsAsciiNameStart(*p)) return p;
  ++p;
  while (p != end && IsAsciiNameChar(*p)) ++p;
  return p;
}

// A number exactly as RIDOZ_SetDouble writes it (so a save writes it back the
// same): finite, and its shortest form is the text.
bool ExactNumber(std::string_view t, double& v) {
  // Whole numbers of up to five digits without a leading zero (a row's
  // counters) are their own shortest form.
  const std::size_t sign = !t.empty() && t[0] == '-' ? 1 : 0;
  if (t.size() > sign && t.size() - sign <= 5 && (t[sign] != '0' || t.size() == sign + 1)) {
    int n = 0;
    std::size_t k = sign;
    for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k) n = n * 10 + (t[k] - '0');
    if (k == t.size()) {
      v = sign != 0 ? -static_cast<double>(n) : static_cast<double>(n);
      return true;
    }
  }
  if (t.empty() || t.size() > 30) return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  char buf[32];
  const auto w = std::to_chars(buf, buf + sizeof buf, v);
  return std::string_view(buf, static_cast<std::size_t>(w.ptr - buf)) == t;
}

// Where a value's text lies in the file's text.
struct ValueSpan {
  std::uint32_t at;
  std::uint32_t length;
};

// One record `<name a="…" b="…" />` at p (p[0] == '<') whose values may be
// numbers (checked later, see CheckNumbers): their places appended to
// `values`, and with `expect` its name and columns checked against those,
// otherwise given in `name` and `columns`. The end of the record, or nullptr
// (and `values` as it was) for any other shape.
const char* ScanRecord(const char* base, const char* p, const char* end, const Records* expect,
                       std::string_view& name, std::vector<std::string_view>& columns,
                       std::vector<ValueSpan>& values) {
  const std::size_t mark = values.size();
  auto fail = [&]() -> const char* {
    values.resize(mark);
    return nullptr;
  };
  const char* s = p + 1;
  const char* e = ScanAsciiName(s, end);
  if (e == s || e == end || !IsXmlSpace(*e)) return nullptr;
  const std::string_view tag(s, static_cast<std::size_t>(e - s));
  if (expect != nullptr) {
    if (tag != expect->name) return nullptr;
  } else {
    name = tag;
    columns.clear();
  }
  std::size_t column = 0;
  for (s = e;;) {
    while (s != end && IsXmlSpace(*s)) ++s;
    if (s == end) return fail();
    if (*s == '/') {
      if (end - s < 2 || s[1] != '>') return fail();
      break;
    }
    e = ScanAsciiName(s, end);
    if (e == s) return fail();
    const std::string_view attr(s, static_cast<std::size_t>(e - s));
    if (expect != nullptr) {
      if (column >= expect->columns.size() || attr != expect->columns[column]) return fail();
    } else {
      if (columns.size() >= 64) return fail();
      for (std::string_view c : columns)
        if (c == attr) return fail();
      columns.push_back(attr);
    }
    ++column;
    s = e;
    while (s != end && IsXmlSpace(*s)) ++s;
    if (s == end || *s != '=') return fail();
    ++s;
    while (s != end && IsXmlSpace(*s)) ++s;
    if (s == end || (*s != '"' && *s != '\'')) return fail();
    const char quote = *s++;
    const auto* close = static_cast<const char*>(std::memchr(s, quote, std::min<std::size_t>(end - s, 32)));
    // What RIDOZ_SetDouble writes starts with a digit or '-'.
    if (close == nullptr || close == s || !((*s >= '0' && *s <= '9') || *s == '-')) return fail();
    values.push_back({static_cast<std::uint32_t>(s - base), static_cast<std::uint32_t>(close - s)});
    s = close + 1;
    if (s == end || (!IsXmlSpace(*s) && *s != '/')) return fail();
  }
  if (column == 0 || (expect != nullptr && column != expect->columns.size())) return fail();
  return s + 2;
}

// The numbers of `values` into `cells`, checked on the machine's cores (most
// of the reading time of a big position): the rows (of `columns` values)
// that hold a value that is not exactly a number as RIDOZ_SetDouble writes
// it, in order. Every value is looked at once, so a run with many such rows
// still costs one pass.
std::vector<std::size_t> CheckNumbers(const char* base, const std::vector<ValueSpan>& values, std::size_t columns,
                                      std::vector<double>& cells) {
  cells.resize(values.size());
  constexpr std::size_t kPiece = 16 * 1024;
  const std::size_t pieces = (values.size() + kPiece - 1) / kPiece;
  std::vector<std::vector<std::size_t>> bad(pieces);
  grum::parallel::ForEach(pieces, [&](std::size_t k, int) {
    const std::size_t from = k * kPiece, to = std::min(values.size(), from + kPiece);
    for (std::size_t i = from; i < to; ++i) {
      if (ExactNumber(std::string_view(base + values[i].at, values[i].length), cells[i])) continue;
      const std::size_t row = i / columns;
      if (bad[k].empty() || bad[k].back() != row) bad[k].push_back(row);
    }
  }, OpenThreads());
  std::vector<std::size_t> rows;
  for (const std::vector<std::size_t>& b : bad)
    for (std::size_t row : b)
      if (rows.empty() || rows.back() != row) rows.push_back(row);
  return rows;
}

// Decodes base64 in the canonical form Base64EncodeInto writes (no white
// space, '=' only to fill the last group, its unused bits zero), so that
// encoding the bytes again gives the same text. In place: the bytes go to the
// start of the text, which they overwrite as they are read (each group's
// three bytes land before its four characters), so no memory is touched
// but the text's own. The number of bytes; npos, and the text as it was, for
// a text not in that form.
#if defined(__x86_64__)
// Groups of four decoded 32 characters at a time on processors that have
// AVX2 (asked at run time; the build targets plain x86-64): each character
// is checked and mapped through tables by its high and low four bits, and
// the 24 bytes stored where the 32 characters began (32 bytes written, the
// last 8 of them overwritten by what follows). Gives the number of groups
// decoded; it stops before a block holding anything but base64 characters.
[[gnu::target("avx2")]] std::size_t DecodeGroupsAvx2(const unsigned char* in, unsigned char* out, std::size_t groups) {
  const __m256i lutLo = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                         0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                         0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i lutHi = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i lutRoll = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                           -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i mask2F = _mm256_set1_epi8(0x2F);
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                                         10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::size_t g = 0;
  for (; g + 8 <= groups; g += 8) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + g * 4));
    const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(x, 4), mask2F);
    const __m256i hi = _mm256_shuffle_epi8(lutHi, hiNibbles);
    const __m256i lo = _mm256_shuffle_epi8(lutLo, _mm256_and_si256(x, mask2F));
    if (!_mm256_testz_si256(lo, hi)) break;
    const __m256i roll = _mm256_shuffle_epi8(lutRoll, _mm256_add_epi8(_mm256_cmpeq_epi8(x, mask2F), hiNibbles));
    x = _mm256_add_epi8(x, roll);
    x = _mm256_maddubs_epi16(x, _mm256_set1_epi32(0x01400140));
    x = _mm256_madd_epi16(x, _mm256_set1_epi32(0x00011000));
    x = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(x, order), lanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 3), x);
  }
  return g;
}

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

// The last group of a canonical base64 text (its four characters at `t`):
// its 1 to 3 bytes into `last`, their number; 0 when the group is not the
// one Base64EncodeInto writes for them.
std::size_t DecodeLastGroup(const unsigned char* t, unsigned char (&last)[3]) {
  const std::size_t n = t[3] != '=' ? 3 : (t[2] != '=' ? 2 : 1);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < n + 1; ++i) {
    const std::uint8_t x = kB64Values[t[i]];
    if (x >= 64) return 0;
    v |= std::uint32_t(x) << (18 - 6 * i);
  }
  for (std::size_t i = 0; i < n; ++i) last[i] = static_cast<unsigned char>(v >> (16 - 8 * i));
  char again[4];
  Base64EncodeInto(last, n, again);
  return std::memcmp(again, t, 4) == 0 ? n : 0;
}

// Full groups of four characters (no '=') from `in` into three bytes each at
// `out`, which may be `in` itself or must hold 8 bytes more than the groups
// give (the AVX2 stores reach past them). The number of groups decoded: it
// stops before the first group holding anything else.
std::size_t DecodeGroups(const unsigned char* in, unsigned char* out, std::size_t groups) {
  std::size_t g = 0;
#if defined(__x86_64__)
  // In place its stores never reach the characters not yet read (each
  // block's 24 bytes land before its 32).
  if (HaveAvx2()) g = DecodeGroupsAvx2(in, out, groups);
#endif
  for (const unsigned char* p = in + g * 4; g < groups; ++g, p += 4) {
    const std::uint32_t v = kB64Placed[0][p[0]] | kB64Placed[1][p[1]] | kB64Placed[2][p[2]] | kB64Placed[3][p[3]];
    if (v >= kB64NotAChar) break;
    unsigned char* o = out + g * 3;
    o[0] = static_cast<unsigned char>(v >> 16);
    o[1] = static_cast<unsigned char>(v >> 8);
    o[2] = static_cast<unsigned char>(v);
  }
  return g;
}

// Out of line, as Base64DecodeInto: a big position's envelope is most of its file.
[[gnu::noinline]] std::size_t DecodeCanonicalBase64InPlace(char* text, std::size_t size) {
  if (size == 0 || size % 4 != 0) return std::string::npos;
  const std::size_t groups = size / 4 - 1;  // full groups before the last
  auto* t = reinterpret_cast<unsigned char*>(text);
  // The last group first, before the bytes could reach it.
  unsigned char last[3] = {0, 0, 0};
  const std::size_t n = DecodeLastGroup(t + size - 4, last);
  if (n == 0) return std::string::npos;
  std::size_t g = DecodeGroups(t, t, groups);
  if (g < groups) {
    // Not base64 after all: the groups decoded are encoded again, last
    // first (any four characters are one group's three bytes and back).
    while (g-- > 0) {
      const unsigned char bytes[3] = {t[g * 3], t[g * 3 + 1], t[g * 3 + 2]};
      Base64EncodeInto(bytes, 3, text + g * 4);
    }
    return std::string::npos;
  }
  std::memcpy(t + groups * 3, last, n);
  return groups * 3 + n;
}

// All of `n` bytes at `offset` of the file; false when it has fewer.
bool PreadAll(int fd, void* out, std::size_t n, std::uint64_t offset) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ssize_t k = pread(fd, p, n, static_cast<off_t>(offset));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
    offset += static_cast<std::uint64_t>(k);
  }
  return true;
}

// Room the decoders may write and read past the groups they are given.
constexpr std::size_t kDecodeSlack = 64;

bool LazyValue::Read(std::size_t offset, void* out, std::size_t n) const {
  if (offset > length || n > length - offset) return false;
  if (n == 0) return true;
  if (!file || !file->Unchanged()) return false;
  constexpr std::size_t kGroups = std::size_t(1) << 16;  // 256 KiB of text a read
  const std::size_t total = Base64Size(length) / 4;
  std::size_t g = offset / 3;
  const std::size_t end = (offset + n + 2) / 3;
  const std::size_t most = std::min(kGroups, end - g);
  std::vector<unsigned char> text(most * 4 + kDecodeSlack), bytes(most * 3 + kDecodeSlack);
  auto* const dst = static_cast<unsigned char*>(out);
  while (g < end) {
    const std::size_t k = std::min(kGroups, end - g);
    if (!PreadAll(file->fd, text.data(), 4 * k, at + 4 * g)) return false;
    // The value's last group may be padded.
    const bool last = g + k == total;
    const std::size_t whole = last ? k - 1 : k;
    if (DecodeGroups(text.data(), bytes.data(), whole) != whole) return false;
    std::size_t got = whole * 3;
    if (last) {
      unsigned char tail[3] = {0, 0, 0};
      const std::size_t t = DecodeLastGroup(text.data() + 4 * whole, tail);
      if (t == 0) return false;
      std::memcpy(bytes.data() + got, tail, t);
      got += t;
    }
    const std::size_t from = std::max(offset, 3 * g), to = std::min(offset + n, 3 * g + got);
    if (to > from) std::memcpy(dst + (from - offset), bytes.data() + (from - 3 * g), to - from);
    g += k;
  }
  return true;
}

template <class Put>
bool LazyValue::CopyText(Put&& put) const {
  if (!file || !file->Unchanged()) return false;
  constexpr std::size_t kPiece = std::size_t(1) << 18;
  std::string piece(kPiece, '\0');
  const std::size_t chars = Base64Size(length);
  for (std::size_t done = 0; done < chars;) {
    const std::size_t k = std::min(kPiece, chars - done);
    if (!PreadAll(file->fd, piece.data(), k, at + done)) return false;
    put(std::string_view(piece.data(), k));
    done += k;
  }
  return true;
}

// What is taken out of the text: a run of records (replaced by an empty
// element of their name, the marker) or the text of a base64 value (which
// becomes empty). `at` is first the place in the file's text, then the place
// of the marker's name or of the value in the compacted text, where the
// parsed node points.
struct Taken {
  std::size_t at = 0, end = 0;
  std::unique_ptr<Records> records;
  const unsigned char* bytes = nullptr;  // decoded in the file's text, or in `owner`
  std::size_t length = 0;
  std::shared_ptr<const void> owner;  // the buffer of bytes decoded as the file was read
  std::shared_ptr<const LazyValue> lazy;  // or left in the file
};

// A buffer on 2 MiB boundaries advised for huge pages from its first byte to
// its last: here a fresh 4 KiB page costs as much as 30 to 40 bytes of a huge one.
std::shared_ptr<unsigned char> HugePageBuffer(std::size_t size) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  const std::size_t whole = (size + kHuge - 1) / kHuge * kHuge;
  void* m = mmap(nullptr, whole + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  auto* const raw = static_cast<unsigned char*>(m);
  auto* const at = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1));
  // The pieces before and after the aligned part go back at once.
  if (at > raw) munmap(raw, static_cast<std::size_t>(at - raw));
  if (at + whole < raw + whole + kHuge) munmap(at + whole, static_cast<std::size_t>(raw + whole + kHuge - (at + whole)));
#ifdef MADV_HUGEPAGE
  madvise(at, whole, MADV_HUGEPAGE);
#endif
  return std::shared_ptr<unsigned char>(at, [whole](unsigned char* p) { munmap(p, whole); });
}

// A value left in its file is read whole when something first wants its
// bytes. One that cannot be read any more (the file was changed in place)
// becomes empty: its readers then find no value of the length they expect.
void Materialize(Blob& b) {
  const std::shared_ptr<const LazyValue> lazy = b.lazy;
  if (!lazy || !b.bytes.empty()) return;
  std::shared_ptr<unsigned char> buffer = lazy->length > 0 ? HugePageBuffer(lazy->length) : nullptr;
  if (buffer != nullptr && lazy->Read(0, buffer.get(), lazy->length)) {
    b.bytes = {buffer.get(), lazy->length};
    b.owner = std::move(buffer);
    return;  // still the file's value: `lazy` stays for the print and the save
  }
  b.lazy.reset();
  b.owner.reset();
  b.bytes = {};
}

// A file read a megabyte at a time, its big base64 attribute values left in
// the file instead of being held as text or bytes: they are checked and
// their quick print taken as they pass, and read again from the file when
// first used (a position that is mostly its envelope is opened without
// writing tens of megabytes to fresh memory). A value is taken when its
// opening quote follows '=' and no '"' comes within the next
// Base64Size(kKeptBinary) characters; it is left empty in the text, and
// `streamed` says where. Something that only looks so (in a comment or a
// text) is not found by PutBack, and the file is then read as it stands; a
// value that turns out not to be canonical base64 is put back as its text.
// What this misses (values in single quotes) the scan before parsing still
// decodes in place.
class StreamingReader {
 public:
  static constexpr std::size_t kPiece = std::size_t(1) << 20;

  StreamingReader(int fd, std::size_t size, std::vector<Taken>& streamed)
      : fd_(fd), size_(size), streamed_(streamed), piece_(new unsigned char[kHead + kPiece]) {}

  // Reads into `t` (room for the whole file); the length of the text.
  template <class Digest>
  std::size_t Read(char* t, Digest* digest) {
    t_ = t;
    grum::fs::AdviseHugePages(t, size_);
    while (got_ < size_ && !broken_) {
      const std::size_t want = std::min(kPiece, size_ - got_);
      unsigned char* into = value_ ? piece_.get() + kHead : reinterpret_cast<unsigned char*>(t_ + len_);
      const ssize_t n = read(fd_, into, want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const auto k = static_cast<std::size_t>(n);
      if (digest != nullptr) digest->Update(reinterpret_cast<const char*>(into), k);
      got_ += k;
      if (value_) {
        InValue(into, k);
      } else {
        len_ += k;
        Scan();
      }
    }
    // A value still open at the end of the file stays its text.
    if (value_) GiveBack(held_chars_, held_, false);
    return len_;
  }

  // A value given back could not be read again from the file.
  bool Broken() const { return broken_; }

 private:
  static constexpr std::size_t kHead = 8;  // room for the held-back characters before a piece
  static constexpr std::size_t kLong = Base64Size(kKeptBinary);

  // Looks for a long stretch without '"' from `scan_` on in the text read so
  // far: a window of kLong characters whose last quote moves the look past it.
  void Scan() {
    for (;;) {
      if (skipping_) {
        const void* q = std::memchr(t_ + scan_, '"', len_ - scan_);
        if (q == nullptr) {
          scan_ = len_;
          return;
        }
        scan_ = static_cast<std::size_t>(static_cast<const char*>(q) - t_) + 1;
        skipping_ = false;
        continue;
      }
      const std::size_t window = std::min(kLong, len_ - scan_);
      if (const void* q = memrchr(t_ + scan_, '"', window)) {
        scan_ = static_cast<std::size_t>(static_cast<const char*>(q) - t_) + 1;
        continue;
      }
      if (window < kLong) return;  // more is to come
      // A value begins at scan_ when a quote after '=' opened it.
      if (scan_ >= 2 && t_[scan_ - 1] == '"' && t_[scan_ - 2] == '=' && Begin()) return;
      skipping_ = true;
      scan_ += kLong;
    }
  }

  // The value from scan_ to the end of the text: its whole groups but the
  // last checked, the rest held back; false when they are not base64.
  bool Begin() {
    // A value that ends in the text read so far is decoded in place later.
    if (std::memchr(t_ + scan_ + kLong, '"', len_ - scan_ - kLong) != nullptr) return false;
    if (!file_ && !OpenFile()) return false;
    // The text from the end of the last value taken on is the file's as it
    // stands, up to what was read.
    valueAt_ = got_ - (len_ - scan_);
    length_ = 0;
    print_ = grum::ridoz::QuickPrint();
    const std::size_t chars = len_ - scan_;
    const std::size_t groups = chars / 4 - 1;
    if (!Decode(reinterpret_cast<const unsigned char*>(t_ + scan_), groups)) return false;
    Hold(reinterpret_cast<const unsigned char*>(t_ + scan_) + groups * 4, chars - groups * 4);
    len_ = scan_;
    value_ = true;
    return true;
  }

  bool OpenFile() {
    auto file = std::make_shared<LazyFile>();
    file->fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (file->fd < 0 || fstat(file->fd, &file->seen) != 0) return false;
    file_ = std::move(file);
    return true;
  }

  // Checks `groups` whole groups at `in` of the value, its print taking their bytes.
  bool Decode(const unsigned char* in, std::size_t groups) {
    if (length_ + groups * 3 > kMaxBinary) return false;
    if (scratch_.size() < groups * 3 + kDecodeSlack) scratch_.resize(groups * 3 + kDecodeSlack);
    const std::size_t g = DecodeGroups(in, scratch_.data(), groups);
    if (g != groups) return false;
    print_.Update(scratch_.data(), g * 3);
    length_ += g * 3;
    return true;
  }

  void Hold(const unsigned char* p, std::size_t n) {
    held_ = n;
    std::memcpy(held_chars_, p, n);
  }

  // A piece read while a value is open: checked up to its closing quote.
  void InValue(unsigned char* p, std::size_t n) {
    unsigned char* from = p - held_;
    std::memcpy(from, held_chars_, held_);
    const auto* q = static_cast<unsigned char*>(std::memchr(p, '"', n));
    const std::size_t chars = (q != nullptr ? q : p + n) - from;
    if (q == nullptr) {
      // The last four to seven characters wait: the value's last group may be among them.
      const std::size_t groups = chars >= 8 ? chars / 4 - 1 : 0;
      if (!Decode(from, groups)) {
        GiveBack(from, chars, false);
        return;
      }
      Hold(from + groups * 4, chars - groups * 4);
      return;
    }
    const std::size_t rest = static_cast<std::size_t>(p + n - q);  // from the closing quote on
    unsigned char last[3] = {0, 0, 0};
    std::size_t lastBytes = 0;
    const std::size_t lengthBefore = length_;
    const bool whole = chars >= 4 && chars % 4 == 0 && Decode(from, chars / 4 - 1) &&
                       (lastBytes = DecodeLastGroup(from + chars - 4, last)) != 0 &&
                       length_ + lastBytes <= kMaxBinary;
    if (!whole) {
      length_ = lengthBefore;  // this piece's characters are given back as they came
      GiveBack(from, chars, true);
    } else {
      print_.Update(last, lastBytes);
      length_ += lastBytes;
      auto lazy = std::make_shared<LazyValue>();
      lazy->file = file_;
      lazy->at = valueAt_;
      lazy->length = length_;
      print_.Final(lazy->print.data());
      Taken t;
      t.at = t.end = len_;
      t.length = length_;
      t.lazy = std::move(lazy);
      streamed_.push_back(std::move(t));
      value_ = false;
      held_ = 0;
    }
    std::memcpy(t_ + len_, q, rest);
    len_ += rest;
    scan_ = len_ - rest + 1;
    skipping_ = false;
    Scan();
  }

  // The value is not taken: its text so far comes back from the file (the
  // groups checked of it), then the `n` characters at `raw` of the piece
  // being read. Unless the value ended, the text goes on to its quote.
  void GiveBack(const unsigned char* raw, std::size_t n, bool ended) {
    const std::size_t before = length_ / 3 * 4;
    if (before > 0 && !PreadAll(file_->fd, t_ + len_, before, valueAt_)) broken_ = true;
    len_ += before;
    std::memcpy(t_ + len_, raw, n);
    len_ += n;
    length_ = 0;
    held_ = 0;
    value_ = false;
    scan_ = len_;
    skipping_ = !ended;
  }

  const int fd_;
  const std::size_t size_;
  std::vector<Taken>& streamed_;
  std::unique_ptr<unsigned char[]> piece_;
  char* t_ = nullptr;
  std::size_t got_ = 0, len_ = 0, scan_ = 0;
  bool skipping_ = false, value_ = false, broken_ = false;
  std::shared_ptr<const LazyFile> file_;
  std::uint64_t valueAt_ = 0;
  std::size_t length_ = 0;
  grum::ridoz::QuickPrint print_;
  std::vector<unsigned char> scratch_;
  unsigned char held_chars_[kHead] = {};
  std::size_t held_ = 0;
};

// ReadWholeFile with big values taken out as they are read (StreamingReader).
template <class Digest>
bool ReadFileTakingBigValues(const std::string& path, std::string& out, std::vector<Taken>& streamed, Digest* digest) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
  if (ok) {
    StreamingReader reader(fd, static_cast<std::size_t>(st.st_size), streamed);
    grum::fs::FillString(out, static_cast<std::size_t>(st.st_size),
                         [&](char* t, std::size_t) { return reader.Read(t, digest); });
    ok = !reader.Broken();
  }
  close(fd);
  return ok;
}

// Finds what to take out. The text is left as it was but for the big base64
// values, which are decoded where they stand (`decoded` says whether any
// was). False, and nothing to take, where the text has something the scan
// does not follow (a document type declaration, an unclosed tag): then it is
// parsed as it stands.
bool PlanPacking(std::string& file, std::vector<Taken>& plan, bool& decoded) {
  const std::string_view text = file;
  const char* const base = text.data();
  const char* const end = base + text.size();
  const std::size_t minText = Base64Size(kKeptBinary);
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  std::string_view name;
  std::vector<std::string_view> columns;
  std::vector<ValueSpan> values;
  std::vector<const char*> starts;  // of the records of a run
  std::size_t depth = 0;
  auto skipPast = [&](const char* from, std::string_view mark) -> const char* {
    const std::size_t at = std::string_view(from, static_cast<std::size_t>(end - from)).find(mark);
    return at == std::string_view::npos ? nullptr : from + at + mark.size();
  };
  for (const char* p = base;;) {
    p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
    if (p == nullptr) return true;
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.starts_with("<!--")) {
      p = skipPast(p + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      p = skipPast(p + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      p = skipPast(p + 2, "?>");
    } else if (rest.starts_with("<!")) {
      p = nullptr;
    } else if (rest.starts_with("</")) {
      p = depth-- > 0 ? skipPast(p + 2, ">") : nullptr;
    } else {
      values.clear();
      starts.assign(1, p);
      const char* q = depth > 0 ? ScanRecord(base, p, end, nullptr, name, columns, values) : nullptr;
      auto r = q != nullptr ? std::make_unique<Records>() : nullptr;
      if (r) {
        r->name = name;
        r->columns.assign(columns.begin(), columns.end());
        r->isInt.assign(columns.size(), 0);
        for (;;) {
          const char* s = q;
          while (s != end && IsXmlSpace(*s)) ++s;
          const char* next =
              s != end && *s == '<' ? ScanRecord(base, s, end, r.get(), name, columns, values) : nullptr;
          if (next == nullptr) break;
          starts.push_back(s);
          q = next;
        }
        // The rows between those with a value that is not exactly a number
        // are packed where there are enough of them; the others are read as
        // they stand. The run is scanned once either way.
        const std::size_t total = starts.size();
        const std::vector<std::size_t> bad = CheckNumbers(base, values, r->columns.size(), r->cells);
        auto pack = [&](std::size_t from, std::size_t to) {
          if (to - from < kMinPackedRows) return;
          Taken t;
          t.at = static_cast<std::size_t>(starts[from] - base);
          t.end = static_cast<std::size_t>((to < total ? starts[to] : q) - base);
          if (from == 0 && to == total) {
            r->cells.shrink_to_fit();
            t.records = std::move(r);
          } else {
            t.records = std::make_unique<Records>();
            t.records->name = name;
            t.records->columns.assign(columns.begin(), columns.end());
            t.records->isInt.assign(columns.size(), 0);
            const std::size_t n = columns.size();
            t.records->cells.assign(r->cells.begin() + static_cast<std::ptrdiff_t>(from * n),
                                    r->cells.begin() + static_cast<std::ptrdiff_t>(to * n));
          }
          plan.push_back(std::move(t));
        };
        std::size_t from = 0;
        for (std::size_t row : bad) {
          pack(from, row);
          from = row + 1;
        }
        pack(from, total);
        p = q;
        continue;
      }
      // Any other start tag, attribute by attribute.
      const char* s = p + 1;
      while (s != end && !IsXmlSpace(*s) && *s != '/' && *s != '>') ++s;
      for (;;) {
        while (s != end && IsXmlSpace(*s)) ++s;
        if (s == end) return false;
        if (*s == '>' || *s == '/') break;
        while (s != end && !IsXmlSpace(*s) && *s != '=' && *s != '>' && *s != '/') ++s;
        while (s != end && IsXmlSpace(*s)) ++s;
        if (s == end || *s != '=') return false;
        ++s;
        while (s != end && IsXmlSpace(*s)) ++s;
        if (s == end || (*s != '"' && *s != '\'')) return false;
        const char* close = static_cast<const char*>(std::memchr(s + 1, *s, static_cast<std::size_t>(end - s - 1)));
        if (close == nullptr) return false;
        const std::string_view value(s + 1, static_cast<std::size_t>(close - s - 1));
        if (value.size() >= minText && value.size() <= Base64Size(kMaxBinary)) {
          char* const at = file.data() + (value.data() - base);
          const std::size_t n = DecodeCanonicalBase64InPlace(at, value.size());
          if (n != std::string::npos) {
            decoded = true;
            Taken t;
            t.at = static_cast<std::size_t>(value.data() - base);
            t.end = t.at + value.size();
            t.bytes = reinterpret_cast<const unsigned char*>(at);
            t.length = n;
            plan.push_back(std::move(t));
          }
        }
        s = close + 1;
      }
      if (*s == '/') {
        if (end - s < 2 || s[1] != '>') return false;
        p = s + 2;
      } else {
        ++depth;
        p = s + 1;
      }
    }
    if (p == nullptr) return false;
  }
}

// The text without what the plan takes out: each run becomes its marker, each
// value empty, in a buffer of its own size (made first, so that no memory
// for it leaves the text as it was). The plan's places become places in the
// result.
std::string Compact(const std::string& text, std::vector<Taken>& plan) {
  std::size_t size = text.size();
  for (const Taken& t : plan) size = size - (t.end - t.at) + (t.records ? t.records->name.size() + 3 : 0);
  std::string out(size, '\0');
  char* const base = out.data();
  std::size_t read = 0, write = 0;
  auto keep = [&](std::size_t upTo) {
    std::memcpy(base + write, text.data() + read, upTo - read);
    write += upTo - read;
    read = upTo;
  };
  for (Taken& t : plan) {
    keep(t.at);
    read = t.end;
    if (t.records) {
      const std::string& n = t.records->name;
      base[write] = '<';
      std::memcpy(base + write + 1, n.data(), n.size());
      base[write + 1 + n.size()] = '/';
      base[write + 2 + n.size()] = '>';
      t.at = write + 1;
      write += n.size() + 3;
    } else {
      t.at = write;
    }
  }
  keep(text.size());
  return out;
}

// The kept bytes, decoded where their values stood in the file's text, moved
// together at its start (in order: none moves past its own place) and the
// rest of the text given back to the system: the document holds its bytes,
// not the file.
void GatherKeptBytes(std::string& file, std::vector<Taken>& plan) {
  auto* const base = reinterpret_cast<unsigned char*>(file.data());
  std::size_t used = 0;
  for (Taken& t : plan) {
    if (t.bytes == nullptr || t.owner) continue;
    std::memmove(base + used, t.bytes, t.length);
    t.bytes = base + used;
    used += t.length;
  }
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(base + used) + page - 1) / page * page;
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(base + file.size()) / page * page;
  if (to > from + (std::uintptr_t(1) << 20)) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Puts what was taken out back into the parsed document: a marker element
// becomes the node of its packed records, an emptied value gets its kept
// bytes. Found by where the parsed nodes point into the text, which no file
// content can imitate. False when something was not found.
bool PutBack(Document& d, std::vector<Taken>& plan, const std::shared_ptr<const std::string>& file) {
  const char* const base = d.text.data();
  std::size_t found = 0;
  auto lookup = [&](const char* p) -> Taken* {
    if (p < base || p >= base + d.text.size()) return nullptr;
    const std::size_t at = static_cast<std::size_t>(p - base);
    const auto it = std::lower_bound(plan.begin(), plan.end(), at, [](const Taken& t, std::size_t v) { return t.at < v; });
    return it != plan.end() && it->at == at ? &*it : nullptr;
  };
  const void* docRoot = d.xml.internal_object();
  pugi::xml_node cur = d.xml.first_child();
  while (cur) {
    if (cur.type() == pugi::node_element) {
      if (Taken* t = lookup(cur.name()); t != nullptr && t->records && !cur.first_attribute() && !cur.first_child()) {
        pugi::xml_node parent = cur.parent();
        pugi::xml_node anchor = parent.insert_child_before(pugi::node_pi, cur);
        if (!anchor || !anchor.set_name(t->records->name.c_str())) return false;
        parent.remove_child(cur);
        t->records->docRoot = docRoot;
        S().records[anchor.internal_object()] = std::move(t->records);
        ++found;
        cur = anchor;
      } else {
        for (pugi::xml_attribute a = cur.first_attribute(); a; a = a.next_attribute()) {
          Taken* v = lookup(a.value());
          if (v == nullptr || (!v->bytes && !v->lazy) || *a.value() != '\0') continue;
          Blob& b = S().blobs[a.internal_object()];
          b.docRoot = docRoot;
          if (v->lazy) {
            b.lazy = v->lazy;
          } else {
            b.bytes = {v->bytes, v->length};
            b.owner = v->owner ? v->owner : file;
          }
          ++found;
        }
      }
    }
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur && !cur.next_sibling()) cur = cur.parent();
    if (cur) cur = cur.next_sibling();
  }
  return found == plan.size();
}

// `streamed`: the big values StreamingReader took out of `bytes` as it read them.
RDoc ParseInto(std::string bytes, const std::string& name, const std::string& path, const SourceText& source,
               std::string& warning, bool pack = true, std::vector<Taken> streamed = {}) {
  // Lock is held by the caller.
  const Decoding decoding = DecodeText(bytes);
  const bool streamedAny = !streamed.empty();
  if (streamedAny && decoding.strayBytes > 0) {
    // The place of a stray byte is told in the file as it stands.
    std::string original;
    if (!source || !source(original)) {
      t_lastError = "Die Datei '" + name + "' kann nicht gelesen werden.";
      t_lastErrorKind = RIDOZ_FAILED;
      return 0;
    }
    bytes.clear();
    bytes.shrink_to_fit();
    return ParseInto(std::move(original), name, path, source, warning, pack);
  }
  int strayLine = 0, strayCol = 0;
  if (decoding.strayBytes > 0) LineColumn(bytes, static_cast<std::ptrdiff_t>(decoding.firstStray), strayLine, strayCol);
  std::vector<Taken> plan;
  // The file's text, where the kept bytes were decoded: held by them.
  std::shared_ptr<const std::string> file;
  bool decoded = false;
  std::shared_ptr<std::string> held;
  try {
    if (pack && !PlanPacking(bytes, plan, decoded)) plan.clear();
    else if (streamedAny) {
      // Both in the order of the text.
      std::vector<Taken> both;
      both.reserve(plan.size() + streamed.size());
      std::merge(std::make_move_iterator(plan.begin()), std::make_move_iterator(plan.end()),
                 std::make_move_iterator(streamed.begin()), std::make_move_iterator(streamed.end()),
                 std::back_inserter(both), [](const Taken& a, const Taken& b) { return a.at < b.at; });
      plan = std::move(both);
    }
    streamed.clear();
    if (!plan.empty()) {
      held = std::make_shared<std::string>(std::move(bytes));
      bytes = Compact(*held, plan);
      if (decoded) GatherKeptBytes(*held, plan);
      file = held;
    }
  } catch (const std::bad_alloc&) {
    plan.clear();  // no room for the packed parts: the text is parsed as it stands
    if (held && !file) bytes = std::move(*held);
  }
  held.reset();
  // A compacted text that does not read back whole is read again as it
  // stands: its messages then name the places in the file.
  auto unpacked = [&]() -> RDoc {
    std::string original;
    if (!source || !source(original)) {
      t_lastError = "Die Datei '" + name + "' kann nicht gelesen werden.";
      t_lastErrorKind = RIDOZ_FAILED;
      return 0;
    }
    return ParseInto(std::move(original), name, path, source, warning, false);
  };
  // Values decoded in the text that is now to be parsed as it stands: it is
  // read again.
  if (plan.empty() && (decoded || streamedAny)) {
    bytes.clear();
    bytes.shrink_to_fit();
    return unpacked();
  }
  auto doc = std::make_unique<Document>();
  // Whether the text holds markup at all, for the message when no element is
  // found: parsing in place rewrites the text.
  const std::size_t firstMark = bytes.find_first_not_of(" \t\r\n");
  const bool blank = firstMark == std::string::npos;
  const bool markup = !blank && bytes.find('<', firstMark) != std::string::npos;
  // Parsed in place: the text is kept by the document instead of being copied.
  doc->text = std::move(bytes);
  pugi::xml_parse_result r =
      doc->xml.load_buffer_inplace(doc->text.data(), doc->text.size(), kParseFlags, pugi::encoding_utf8);
  if (r && !doc->xml.document_element()) {
    r.status = pugi::status_no_document_element;
    r.offset = static_cast<std::ptrdiff_t>(doc->text.size());
  }
  // Parsing rewrote the text; lines and columns are counted in the original.
  auto place = [&](std::ptrdiff_t offset) {
    int line = 0, col = 0;
    std::string original;
    if (source && source(original)) {
      DecodeText(original);
      LineColumn(original, offset, line, col);
    }
    return " (Zeile " + std::to_string(line) + ", Spalte " + std::to_string(col) + ").";
  };
  if (!plan.empty() && (!r || TooDeep(doc->xml) || !PutBack(*doc, plan, file))) {
    DiscardDocument(doc->xml.internal_object());
    doc.reset();
    plan.clear();
    return unpacked();
  }
  if (!r && r.status == pugi::status_no_document_element && !markup) {
    t_lastError = "Die Datei '" + name + "' ist " +
                  (blank ? std::string("leer.") : std::string("keine XML-Datei: sie enthält kein einziges Element."));
    t_lastErrorKind = RIDOZ_FAILED;
    return 0;
  }
  if (!r) {
    t_lastError = "Die Datei '" + name + "' ist fehlerhaft: " + grum::loc::XmlParseErrorText(r.status) + place(r.offset);
    t_lastErrorKind = RIDOZ_FAILED;
    return 0;
  }
  if (const pugi::xml_node deep = TooDeep(doc->xml)) {
    // The offset of an element's name, one past its '<'.
    t_lastError = "Die Datei '" + name + "' ist zu tief verschachtelt: mehr als " + std::to_string(kMaxDepth) +
                  " Ebenen" + place(std::max<std::ptrdiff_t>(deep.offset_debug() - 1, 0));
    t_lastErrorKind = RIDOZ_TOO_DEEP;
    return 0;
  }
  if (decoding.strayBytes > 0) {
    warning = "Die Datei '" + name + "' ist nicht durchgehend UTF-8: " + std::to_string(decoding.strayBytes) +
              (decoding.strayBytes == 1 ? " Byte wurde" : " Bytes wurden") +
              " als Windows-1252 gelesen (das erste in Zeile " + std::to_string(strayLine) + ", Spalte " +
              std::to_string(strayCol) + ").";
  }
  SanitizeTree(doc->xml);
  doc->path = path;
  Document* raw = doc.release();
  RDoc h = S().Issue(Kind::Doc, raw, 0);
  if (!h) {
    delete raw;
    t_lastError = "Zu viele offene Dokumente.";
    t_lastErrorKind = RIDOZ_FAILED;
    return 0;
  }
  ++S().docCount;
  t_lastError.clear();
  t_lastErrorKind = RIDOZ_OK;
  return h;
}

void ReportLastError() {
  // Shown without the lock: the sink may call back into the store.
  MessageBox(t_lastError, "", MB_OK | MB_ICONERROR);
}

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

pugi::xml_node ResolvePath(Document* d, std::string_view path, bool create) {
  if (!d) return {};
  pugi::xml_node n = d->xml.document_element();
  for (std::string_view part : SplitPath(path)) {
    pugi::xml_node next = NextElementNamed(n.first_child(), part);
    if (!next) {
      if (!create || !IsValidName(part)) return {};
      next = n.append_child(Str(part).c_str());
    }
    n = next;
  }
  return n;
}

// Sets (or adds) an attribute. Text that is not UTF-8 is mended; `ascii`
// says the caller made the text itself (numbers, base64) and it needs no check.
// The attribute `name` of the element, added when it has none.
pugi::xml_attribute FindOrAddAttr(const ElemRef& e, std::string_view name) {
  pugi::xml_attribute a = FindAttr(e, name);
  if (!a) {
    a = pugi::xml_node(e.node).append_attribute(Str(name).c_str());
    if (e.slot != nullptr && e.slot->namesKnown) AddName(e.slot->names, NameHash(name));
  }
  return a;
}

// The text of an attribute found or added.
bool SetTextOf(pugi::xml_attribute a, std::string_view value, bool ascii) {
  if (!S().blobs.empty()) S().blobs.erase(a.internal_object());
  // Text after a NUL is cut off, as it would be by any reader of the file.
  if (const void* nul = std::memchr(value.data(), 0, value.size()))
    value = value.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - value.data()));
  // Writing back what is there costs nothing: a big text read and stored
  // again unchanged is not copied a second time.
  if (value == std::string_view(a.value())) return true;
  if (ascii || IsValidUtf8(value)) return a.set_value(value.data(), value.size());
  std::string text(value);
  SanitizeUtf8(text);
  return a.set_value(text.c_str());
}

bool SetAttrText(const ElemRef& e, std::string_view name, std::string_view value, bool ascii = false) {
  if (!e.node || !IsValidName(name)) return false;
  pugi::xml_attribute a = FindOrAddAttr(e, name);
  if (!a) return false;
  return SetTextOf(a, value, ascii);
}

// For a node reached by a path or a copy: it may have a handle whose slot
// must learn the names added.
bool SetAttrText(pugi::xml_node n, std::string_view name, std::string_view value) {
  return SetAttrText(ElemRef{n, n ? S().SlotOfNode(n.internal_object()) : nullptr}, name, value);
}

// Feeds the canonical form of a subtree to the digest, without recursion.
// Small pieces collected before they go to the digest: a canonical form is
// mostly short names and numbers.
template <class Digest>
class DigestFeed {
 public:
  explicit DigestFeed(Digest& md5) : md5_(md5) {}
  ~DigestFeed() { Flush(); }
  void Update(const void* p, std::size_t n) {
    if (used_ + n > sizeof buf_) {
      Flush();
      if (n > sizeof buf_) {
        md5_.Update(p, n);
        return;
      }
    }
    std::memcpy(buf_ + used_, p, n);
    used_ += n;
  }
  void Flush() {
    if (used_ > 0) md5_.Update(buf_, used_);
    used_ = 0;
  }

 private:
  Digest& md5_;
  unsigned char buf_[8192];
  std::size_t used_ = 0;
};

template <class Digest>
void DigestSubtree(pugi::xml_node start, Digest& digest) {
  DigestFeed<Digest> md5(digest);
  auto feed = [&](char tag, std::string_view s) {
    const std::uint64_t n = s.size();
    md5.Update(&tag, 1);
    md5.Update(&n, sizeof n);
    md5.Update(s.data(), s.size());
  };
  // A binary value kept as bytes digests as its base64 text would (stored
  // fingerprints must not change).
  auto feedBase64 = [&](std::span<const unsigned char> bytes) {
    const std::uint64_t n = Base64Size(bytes.size());
    md5.Update("V", 1);
    md5.Update(&n, sizeof n);
    constexpr std::size_t kChunk = 3 * 1024;
    char text[Base64Size(kChunk)];
    for (std::size_t i = 0; i < bytes.size(); i += kChunk) {
      const std::size_t len = std::min(kChunk, bytes.size() - i);
      Base64EncodeInto(bytes.data() + i, len, text);
      md5.Update(text, Base64Size(len));
    }
  };
  // The session's quick print takes a big binary value's bytes under a tag of
  // their own instead: encoding them was most of its cost. A value read as
  // text and so no longer kept must digest the same, so a text as long as a
  // kept value's that is canonical base64 goes as its bytes too; canonical
  // base64 and its bytes map one to one, so no change is lost. The bytes go
  // as their own quick print, which a value left in its file took as it was
  // read: it is not read again for this.
  constexpr bool kQuick = std::is_same_v<Digest, grum::ridoz::QuickPrint>;
  auto feedPrint = [&](std::uint64_t n, const unsigned char* print) {
    md5.Update("B", 1);
    md5.Update(&n, sizeof n);
    md5.Update(print, 16);
  };
  auto feedBytes = [&](std::span<const unsigned char> bytes) {
    grum::ridoz::QuickPrint inner;
    inner.Update(bytes.data(), bytes.size());
    unsigned char print[16];
    inner.Final(print);
    feedPrint(bytes.size(), print);
  };
  auto feedKept = [&](const Blob& b) {
    if (b.lazy) {
      feedPrint(b.lazy->length, b.lazy->print.data());
    } else {
      feedBytes(b.bytes);
    }
  };
  // The quick print takes a number in its shortest form (what a packed
  // record's cell reads as) as its eight bytes: packed records then digest
  // without formatting every cell, and as the same rows held as elements.
  // Shortest forms and doubles map one to one, so no change is lost.
  auto feedNumber = [&](double v) {
    md5.Update("N", 1);
    md5.Update(&v, sizeof v);
  };
  std::vector<unsigned char> decoded;
  auto feedValue = [&](const char* value) {
    const std::string_view t = value;
    if (kQuick && t.size() >= Base64Size(kKeptBinary) && CanonicalBase64(t, decoded)) {
      feedBytes(decoded);
      return;
    }
    double v = 0.0;
    if (kQuick && t.size() <= 30 && ExactNumber(t, v)) {
      feedNumber(v);
      return;
    }
    feed('V', t);
  };
  // A cell as its text would go: counters below six digits and finite
  // doubles are their own shortest form; the rest is formatted and judged.
  auto feedCell = [&](const Records& r, std::size_t index, char (&buf)[32]) {
    const double v = r.cells[index];
    if (r.isInt[index % r.columns.size()] != 0) {
      const int n = static_cast<int>(v);
      if (n > -100000 && n < 100000) return feedNumber(static_cast<double>(n));
    } else if (std::isfinite(v)) {
      return feedNumber(v);
    }
    const std::string_view t = CellText(r, index, buf);
    double w = 0.0;
    if (ExactNumber(t, w)) return feedNumber(w);
    feed('V', t);
  };
  auto open = [&](pugi::xml_node n) {
    if (n.type() == pugi::node_element) {
      feed('E', n.name());
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        feed('A', a.name());
        if (const Blob* k = KeptOf(a)) {
          if (kQuick)
            feedKept(*k);
          else
            feedBase64(BlobOf(a)->bytes);
        } else {
          feedValue(a.value());
        }
      }
    } else if (const Records* r = RecordsOf(n)) {
      char buf[32];
      const std::size_t nc = r->columns.size();
      for (std::size_t i = 0; i < r->cells.size(); i += nc) {
        feed('E', r->name);
        for (std::size_t c = 0; c < nc; ++c) {
          feed('A', r->columns[c]);
          if (kQuick)
            feedCell(*r, i + c, buf);
          else
            feed('V', CellText(*r, i + c, buf));
        }
        md5.Update("e", 1);
      }
    } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      // Texts were read as a save and a reopen give them back (SanitizeTree),
      // so each text node digests as it is.
      feed('T', n.value());
    }
  };
  auto close = [&](pugi::xml_node n) {
    if (n.type() == pugi::node_element) md5.Update("e", 1);
  };
  open(start);
  pugi::xml_node cur = start.first_child();
  while (cur) {
    open(cur);
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    close(cur);
    while (!cur.next_sibling()) {
      cur = cur.parent();
      if (cur == start) break;
      close(cur);
    }
    if (cur == start) break;
    cur = cur.next_sibling();
  }
  close(start);
}

// Removes a node with its subtree. pugixml frees a subtree recursively, as
// deep as it goes; taken apart leaf by leaf, no depth reaches the stack.
void RemoveNode(pugi::xml_node n) {
  pugi::xml_node cur = n;
  for (;;) {
    while (cur.last_child()) cur = cur.last_child();
    if (cur == n) break;
    pugi::xml_node parent = cur.parent();
    Discard(cur);
    parent.remove_child(cur);
    cur = parent;
  }
  Discard(n);
  n.parent().remove_child(n);
}

bool IsInside(pugi::xml_node n, pugi::xml_node ancestor) {
  for (; n; n = n.parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

// ---- documents -----------------------------------------------------------------

RDoc RIDOZ_CreateDoc(std::string_view rootName) {
  std::lock_guard lock(S().mu);
  if (!IsValidName(rootName)) return 0;
  auto doc = std::make_unique<Document>();
  doc->xml.append_child(Str(rootName).c_str());
  Document* raw = doc.release();
  RDoc h = S().Issue(Kind::Doc, raw, 0);
  if (!h) {
    delete raw;
    return 0;
  }
  ++S().docCount;
  return h;
}

namespace {

template <class Digest = grum::ridoz::Md5>
RDoc OpenDocReading(const std::string& path, Digest* digest, bool report = true) {
  std::string bytes;
  std::vector<Taken> streamed;
  errno = 0;
  if (!ReadFileTakingBigValues(path, bytes, streamed, digest)) {
    // The cause, when the system gave one: a missing file and a loop of
    // symbolic links are different repairs.
    const int cause = errno;
    t_lastError = "Die Datei '" + path + "' kann nicht gelesen werden" +
                  (cause != 0 ? " (" + grum::loc::SystemErrorText(cause) + ")." : ".");
    t_lastErrorKind = RIDOZ_FAILED;
    if (report) ReportLastError();
    return 0;
  }
  std::error_code ec;
  std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) full = path;
  RDoc h;
  std::string warning;
  {
    std::lock_guard lock(S().mu);
    h = ParseInto(
        std::move(bytes), path, full, [&path](std::string& text) { return ReadWholeFile<>(path, text); }, warning,
        true, std::move(streamed));
  }
  if (!h && report) ReportLastError();
  if (h && report && !warning.empty()) MessageBox(warning, "", MB_OK | MB_ICONWARNING);
  return h;
}

}  // namespace

RDoc RIDOZ_OpenDoc(const std::string& path) { return OpenDocReading<grum::ridoz::Md5>(path, nullptr); }

RDoc RIDOZ_OpenDocQuiet(const std::string& path) { return OpenDocReading<grum::ridoz::Md5>(path, nullptr, false); }

namespace {

// Opens the document and gives the digest of the bytes read (zeros when it fails).
template <class Digest>
RDoc OpenDocDigested(const std::string& path, unsigned char out[16]) {
  std::memset(out, 0, 16);
  Digest digest;
  const RDoc h = OpenDocReading(path, &digest);
  if (h) digest.Final(out);
  return h;
}

}  // namespace

RDoc RIDOZ_OpenDocWithFingerPrint(const std::string& path, unsigned char out[16]) {
  return OpenDocDigested<grum::ridoz::Md5>(path, out);
}

RDoc RIDOZ_OpenDocWithQuickPrint(const std::string& path, unsigned char out[16]) {
  return OpenDocDigested<grum::ridoz::QuickPrint>(path, out);
}

RDoc RIDOZ_OpenDocFromMemory(std::string_view bytes, const std::string& name) {
  RDoc h;
  std::string warning;
  {
    std::lock_guard lock(S().mu);
    h = ParseInto(
        std::string(bytes), name, "",
        [bytes](std::string& text) {
          text.assign(bytes);
          return true;
        },
        warning);
  }
  if (!h) ReportLastError();
  if (h && !warning.empty()) MessageBox(warning, "", MB_OK | MB_ICONWARNING);
  return h;
}

std::string RIDOZ_SaveDocToString(RDoc doc) {
  std::lock_guard lock(S().mu);
  Document* d = DocOf(doc);
  return d ? Serialize(*d) : std::string();
}

bool RIDOZ_SaveDocAs(RDoc doc, const std::string& path) {
  std::string err;
  int kind = RIDOZ_FAILED;
  {
    // Written straight from the tree, under the lock, so no second copy is made.
    std::lock_guard lock(S().mu);
    Document* d = DocOf(doc);
    if (!d) return false;
    if (path.empty()) {
      err = "Das Dokument hat keinen Dateinamen.";
    } else if (TooDeep(d->xml)) {
      // What no reader takes back is never written.
      err = "Das Dokument ist tiefer als " + std::to_string(kMaxDepth) +
            " Ebenen verschachtelt und könnte nicht wieder gelesen werden; es wird nicht gespeichert: " + path;
    } else if (grum::atomic::WriteFileAtomic(
                   path, [d](const grum::atomic::PieceSink& sink) { SerializeTo(*d, sink); }, &err)) {
      std::error_code ec;
      std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
      d->path = ec ? path : full;
      t_lastError.clear();
      t_lastErrorKind = RIDOZ_OK;
      return true;
    } else if (grum::atomic::LastFailure() == grum::atomic::Failure::ReadOnly) {
      kind = RIDOZ_READONLY;
    }
  }
  t_lastError = err;
  t_lastErrorKind = kind;
  ReportLastError();
  return false;
}

bool RIDOZ_SaveDoc(RDoc doc) {
  std::string path;
  {
    std::lock_guard lock(S().mu);
    Document* d = DocOf(doc);
    if (!d) return false;
    path = d->path;
  }
  return RIDOZ_SaveDocAs(doc, path);
}

void RIDOZ_CloseDoc(RDoc doc) {
  std::lock_guard lock(S().mu);
  Slot* s = S().Resolve(doc, Kind::Doc);
  if (!s) return;
  auto* d = static_cast<Document*>(s->ptr);
  S().ForgetSubtree(d->xml);
  DiscardDocument(d->xml.internal_object());
  S().FreeIndex(doc & kIndexMask);
  --S().docCount;
  delete d;
}

RElem RIDOZ_GetRootElement(RDoc doc) {
  std::lock_guard lock(S().mu);
  Document* d = DocOf(doc);
  return d ? IssueElem(d->xml.document_element(), doc & kIndexMask) : 0;
}

RDoc RIDOZ_GetDocument(RElem elem) {
  std::lock_guard lock(S().mu);
  std::uint32_t idx = DocIndexOfElem(elem);
  return idx ? S().HandleOf(idx) : 0;
}

std::string RIDOZ_GetCompleteFileName(RDoc doc) {
  std::lock_guard lock(S().mu);
  Document* d = DocOf(doc);
  return d ? d->path : std::string();
}

std::string RIDOZ_GetLastError() { return t_lastError; }

int RIDOZ_GetLastErrorKind() { return t_lastErrorKind; }

std::size_t RIDOZ_OpenDocCount() {
  std::lock_guard lock(S().mu);
  return S().docCount;
}

// ---- elements ----------------------------------------------------------------------

RElem RIDOZ_AddChildElement(RElem parent, std::string_view name) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  if (!p || !IsValidName(name)) return 0;
  return IssueElem(p.append_child(Str(name).c_str()), DocIndexOfElem(parent));
}

bool RIDOZ_DeleteElement(RElem elem) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  if (!n || !n.parent() || n.parent().type() == pugi::node_document) return false;  // the root stays
  S().ForgetSubtree(n);
  RemoveNode(n);
  return true;
}

int RIDOZ_DeleteAllElements(RElem parent, std::string_view name) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  int count = 0;
  if (p && !HasNul(name) && !S().records.empty()) {
    for (pugi::xml_node c = p.first_child(); c;) {
      const pugi::xml_node next = c.next_sibling();
      if (const Records* r = RecordsOf(c); r != nullptr && r->name == name) {
        count += static_cast<int>(r->cells.size() / r->columns.size());
        Discard(c);
        p.remove_child(c);
      }
      c = next;
    }
  }
  for (pugi::xml_node c = NextElementNamed(p.first_child(), name); c;) {
    pugi::xml_node next = NextElementNamed(c.next_sibling(), name);
    S().ForgetSubtree(c);
    RemoveNode(c);
    ++count;
    c = next;
  }
  return count;
}

RElem RIDOZ_FindFirstChild(RElem parent, std::string_view name) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  return p ? IssueElem(NextElementNamed(p.first_child(), name), DocIndexOfElem(parent)) : 0;
}

RElem RIDOZ_FindNextChild(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  return n ? IssueElem(NextElementNamed(n.next_sibling(), name), DocIndexOfElem(elem)) : 0;
}

RElem RIDOZ_FindFirstChildWithAttr(RElem parent, std::string_view attr, std::string_view value) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  for (pugi::xml_node c = NextElementMaybeWith(p.first_child(), attr); c; c = NextElementMaybeWith(c.next_sibling(), attr)) {
    pugi::xml_attribute a = FindAttr(c, attr);
    if (a && value == Text(a)) return IssueElem(c, DocIndexOfElem(parent));
  }
  return 0;
}

RElem RIDOZ_FindNextChildWithAttr(RElem elem, std::string_view attr, std::string_view value) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  for (pugi::xml_node c = n ? NextElementMaybeWith(n.next_sibling(), attr) : pugi::xml_node(); c;
       c = NextElementMaybeWith(c.next_sibling(), attr)) {
    pugi::xml_attribute a = FindAttr(c, attr);
    if (a && value == Text(a)) return IssueElem(c, DocIndexOfElem(elem));
  }
  return 0;
}

RElem RIDOZ_GetFirstChild(RElem parent) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  return p ? IssueElem(NextElement(p.first_child()), DocIndexOfElem(parent)) : 0;
}

RElem RIDOZ_GetNextChild(RElem elem) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  return n ? IssueElem(NextElement(n.next_sibling()), DocIndexOfElem(elem)) : 0;
}

namespace {

pugi::xml_node NextWithAttrOrChildren(pugi::xml_node n, std::string_view attr) {
  for (n = NextElementMaybeWith(n, attr); n; n = NextElementMaybeWith(n.next_sibling(), attr))
    if (FindAttr(n, attr) || HasChildElements(n)) return n;
  return {};
}

}  // namespace

RElem RIDOZ_GetFirstChildWithAttrOrChildren(RElem parent, std::string_view attr) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  return p ? IssueElem(NextWithAttrOrChildren(p.first_child(), attr), DocIndexOfElem(parent)) : 0;
}

RElem RIDOZ_GetNextChildWithAttrOrChildren(RElem elem, std::string_view attr) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  return n ? IssueElem(NextWithAttrOrChildren(n.next_sibling(), attr), DocIndexOfElem(elem)) : 0;
}

RElem RIDOZ_GetParentElement(RElem elem) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  return n ? IssueElem(n.parent(), DocIndexOfElem(elem)) : 0;
}

std::string RIDOZ_GetElementName(RElem elem) {
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  return n ? std::string(n.name()) : std::string();
}

bool RIDOZ_CloneElementTree(RElem source, RElem target) {
  std::lock_guard lock(S().mu);
  pugi::xml_node src = NodeOf(source), dst = NodeOf(target);
  if (!src || !dst) return false;
  Flatten(src);
  // Copying a tree into itself goes through a private copy first.
  pugi::xml_document scratch;
  if (IsInside(dst, src)) {
    scratch.append_copy(src);
    src = scratch.document_element();
  }
  for (pugi::xml_attribute a = src.first_attribute(); a; a = a.next_attribute()) SetAttrText(dst, a.name(), Text(a));
  for (pugi::xml_node c = src.first_child(); c; c = c.next_sibling()) dst.append_copy(c);
  return true;
}

std::string RIDOZ_MakeValidElementName(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  bool atStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (atStart) out += '_';  // an empty component becomes "_"
      out += '\\';
      atStart = true;
      continue;
    }
    if (atStart) {
      if (!IsNameStart(c) || c == ':') out += '_';
      if (c == ':') continue;
    }
    out += (IsNameChar(c) && c != ':') ? static_cast<char>(c) : '_';
    atStart = false;
  }
  if (atStart) out += '_';
  return out;
}

// ---- attributes -----------------------------------------------------------------------

int RIDOZ_GetInt(RElem elem, std::string_view name) { return RIDOZ_GetIntWithDefault(elem, name, 0); }

double RIDOZ_GetDouble(RElem elem, std::string_view name) { return RIDOZ_GetDoubleWithDefault(elem, name, 0.0); }

std::string RIDOZ_GetString(RElem elem, std::string_view name) { return RIDOZ_GetStringWithDefault(elem, name, ""); }

bool RIDOZ_HasAttr(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  return static_cast<bool>(FindAttr(ElemOf(elem), name));
}

int RIDOZ_GetIntWithDefault(RElem elem, std::string_view name, int def, int) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  return a ? ParseInt(Text(a)) : def;
}

double RIDOZ_GetDoubleWithDefault(RElem elem, std::string_view name, double def, int) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  if (!a) return def;
  double v = 0.0;
  return ParseDouble(Text(a), v) ? v : 0.0;
}

std::string RIDOZ_GetStringWithDefault(RElem elem, std::string_view name, std::string_view def) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  return a ? std::string(Text(a)) : std::string(def);
}

bool RIDOZ_SetInt(RElem elem, std::string_view name, int value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::lock_guard lock(S().mu);
  return SetAttrText(ElemOf(elem), name, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), true);
}

bool RIDOZ_SetDouble(RElem elem, std::string_view name, double value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);  // shortest form that reads back exactly
  std::lock_guard lock(S().mu);
  return SetAttrText(ElemOf(elem), name, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), true);
}

bool RIDOZ_SetString(RElem elem, std::string_view name, std::string_view value) {
  std::lock_guard lock(S().mu);
  return SetAttrText(ElemOf(elem), name, value);
}

bool RIDOZ_DeleteAttr(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  const ElemRef e = ElemOf(elem);
  pugi::xml_attribute a = FindAttr(e, name);
  if (!a) return false;
  S().FreePtr(a.internal_object());
  if (!S().blobs.empty()) S().blobs.erase(a.internal_object());
  // The lookup hint may name the attribute that goes.
  if (e.slot != nullptr) e.slot->next = nullptr;
  return pugi::xml_node(e.node).remove_attribute(a);
}

RElem RIDOZ_GetHandleByPath(RDoc doc, std::string_view path) {
  std::lock_guard lock(S().mu);
  return IssueElem(ResolvePath(DocOf(doc), path, false), doc & kIndexMask);
}

int RIDOZ_GetIntByPath(RDoc doc, std::string_view path, std::string_view name, int def) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ResolvePath(DocOf(doc), path, false), name);
  return a ? ParseInt(Text(a)) : def;
}

double RIDOZ_GetDoubleByPath(RDoc doc, std::string_view path, std::string_view name, double def) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ResolvePath(DocOf(doc), path, false), name);
  double v = 0.0;
  return a ? (ParseDouble(Text(a), v) ? v : 0.0) : def;
}

std::string RIDOZ_GetStringByPath(RDoc doc, std::string_view path, std::string_view name, std::string_view def) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ResolvePath(DocOf(doc), path, false), name);
  return a ? std::string(Text(a)) : std::string(def);
}

bool RIDOZ_SetIntByPath(RDoc doc, std::string_view path, std::string_view name, int value) {
  return RIDOZ_SetStringByPath(doc, path, name, std::to_string(value));
}

bool RIDOZ_SetDoubleByPath(RDoc doc, std::string_view path, std::string_view name, double value) {
  return RIDOZ_SetStringByPath(doc, path, name, FormatDouble(value));
}

bool RIDOZ_SetStringByPath(RDoc doc, std::string_view path, std::string_view name, std::string_view value) {
  std::lock_guard lock(S().mu);
  if (!IsValidName(name)) return false;
  return SetAttrText(ResolvePath(DocOf(doc), path, true), name, value);
}

RAttr RIDOZ_GetFirstAttrHandle(RElem elem) {
  std::lock_guard lock(S().mu);
  Slot* s = S().Resolve(elem, Kind::Elem);
  if (s == nullptr) return 0;
  // Every attribute handle starts here (the next ones follow on the same
  // element): the element's slot says so, for when the element goes.
  s->attrHandles = true;
  const pugi::xml_node n(static_cast<pugi::xml_node_struct*>(s->ptr));
  return IssueAttr(n.first_attribute(), s->doc);
}

RAttr RIDOZ_GetNextAttrHandle(RAttr attr) {
  std::lock_guard lock(S().mu);
  Slot* s = S().Resolve(attr, Kind::Attr);
  if (!s) return 0;
  return IssueAttr(pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(s->ptr)).next_attribute(), s->doc);
}

std::string RIDOZ_GetAttrNameByHandle(RAttr attr) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = AttrOf(attr);
  return a ? std::string(a.name()) : std::string();
}

std::vector<std::string> RIDOZ_GetAttrNames(RElem elem) {
  std::lock_guard lock(S().mu);
  std::vector<std::string> names;
  for (pugi::xml_attribute a = NodeOf(elem).first_attribute(); a; a = a.next_attribute()) names.emplace_back(a.name());
  return names;
}

namespace {

// The element's attributes are `names`, in this order (the lock held).
bool NamesAre(pugi::xml_node n, std::span<const std::string_view> names) {
  std::size_t i = 0;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute(), ++i)
    if (i >= names.size() || names[i] != a.name()) return false;
  return i == names.size();
}

}  // namespace

bool RIDOZ_AttrNamesAre(RElem elem, std::span<const std::string_view> names) {
  std::lock_guard lock(S().mu);
  const pugi::xml_node n = NodeOf(elem);
  return n && NamesAre(n, names);
}

bool RIDOZ_SetAttrTextsInOrder(RElem elem, std::span<const std::string_view> names,
                               std::span<const std::string_view> values, std::uint64_t ascii) {
  if (names.size() != values.size() || names.size() > 64) return false;
  std::lock_guard lock(S().mu);
  const pugi::xml_node n = NodeOf(elem);
  if (!n) return false;
  // The names first: nothing is set on an element that has others.
  if (!NamesAre(n, names)) return false;
  std::size_t i = 0;
  bool ok = true;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute(), ++i)
    ok = SetTextOf(a, values[i], ((ascii >> i) & 1U) != 0) && ok;
  return ok;
}

int RIDOZ_GetIntByHandle(RAttr attr) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = AttrOf(attr);
  return a ? ParseInt(Text(a)) : 0;
}

double RIDOZ_GetDoubleByHandle(RAttr attr) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = AttrOf(attr);
  double v = 0.0;
  return (a && ParseDouble(Text(a), v)) ? v : 0.0;
}

std::string RIDOZ_GetStringByHandle(RAttr attr) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = AttrOf(attr);
  return a ? std::string(Text(a)) : std::string();
}

std::size_t RIDOZ_GetBinDataByHandle(RAttr attr, void* buffer, std::size_t capacity) {
  std::vector<unsigned char> bytes;
  {
    std::lock_guard lock(S().mu);
    pugi::xml_attribute a = AttrOf(attr);
    if (const Blob* b = BlobOf(a)) {
      CopyKept(*b, buffer, capacity);
      return b->bytes.size();
    }
    if (!a || !DecodeBinary(a.value(), bytes)) return 0;
  }
  if (buffer && capacity && !bytes.empty()) std::memcpy(buffer, bytes.data(), std::min(capacity, bytes.size()));
  return bytes.size();
}

// ---- binary data ----------------------------------------------------------------------

namespace {

// The value first gets its final length, copied from pages that were never
// written (the system maps them all to one page of zeros, so they take no
// memory); then the base64 text is written over it. False (and the attribute
// as it was) when the memory is not there.
bool WriteBase64Value(pugi::xml_attribute a, const unsigned char* bytes, std::size_t length) {
  const std::size_t size = Base64Size(length);
  if (size == 0) return a.set_value("");
  void* zeros = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (zeros == MAP_FAILED) return false;
  const bool ok = a.set_value(static_cast<const char*>(zeros), size);
  munmap(zeros, size);
  if (!ok) return false;
  // The value is the document's own writable copy, just made for this text.
  Base64EncodeInto(bytes, length, const_cast<char*>(a.value()));
  return true;
}

}  // namespace

bool RIDOZ_SetBinData(RElem elem, std::string_view name, std::size_t length, const void* bytes, int flag) {
  if (length > kMaxBinary || (length > 0 && !bytes)) return false;
  if (flag == 0 && length >= kKeptBinary) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    auto copy = std::make_shared<const std::vector<unsigned char>>(p, p + length);
    return RIDOZ_SetBinDataShared(elem, name, copy, copy->data(), length);
  }
  const BinaryText text = EncodeBinary(bytes, length, flag);
  std::lock_guard lock(S().mu);
  return SetAttrText(ElemOf(elem), name, text.view(), true);  // base64 is ASCII
}

bool RIDOZ_SetBinDataShared(RElem elem, std::string_view name, std::shared_ptr<const void> owner, const void* bytes,
                            std::size_t length) {
  if (length > kMaxBinary || (length > 0 && !bytes)) return false;
  if (length < kKeptBinary) return RIDOZ_SetBinData(elem, name, length, bytes, 0);
  std::lock_guard lock(S().mu);
  const ElemRef e = ElemOf(elem);
  if (!e.node || !IsValidName(name)) return false;
  pugi::xml_attribute a = FindOrAddAttr(e, name);
  if (!a || !a.set_value("")) return false;
  Blob& b = S().blobs[a.internal_object()];
  b.docRoot = e.node.root().internal_object();
  b.lazy.reset();
  b.owner = std::move(owner);
  b.bytes = {static_cast<const unsigned char*>(bytes), length};
  return true;
}

std::size_t RIDOZ_GetBinDataLength(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  if (const Blob* b = KeptOf(a)) return b->Length();
  return a ? BinaryLength(a.value()) : 0;
}

std::size_t RIDOZ_GetBinDataDeclaredLength(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  if (!a) return 0;
  if (const Blob* b = KeptOf(a)) return b->Length();
  const std::size_t n = DeclaredBinaryLength(a.value());
  return n == std::string::npos ? 0 : n;
}

bool RIDOZ_GetBinDataExact(RElem elem, std::string_view name, void* buffer, std::size_t length) {
  if (buffer == nullptr && length > 0) return false;
  std::lock_guard lock(S().mu);
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  if (const Blob* b = BlobOf(a)) {
    if (b->bytes.size() != length) return false;
    if (length > 0) std::memcpy(buffer, b->bytes.data(), length);
    return true;
  }
  return a && DecodeBinaryExactly(a.value(), static_cast<unsigned char*>(buffer), length);
}

std::vector<unsigned char> RIDOZ_GetBinDataVector(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  std::vector<unsigned char> bytes;
  pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
  if (const Blob* b = BlobOf(a)) return std::vector<unsigned char>(b->bytes.begin(), b->bytes.end());
  if (!a || !DecodeBinary(a.value(), bytes)) bytes.clear();
  return bytes;
}

std::shared_ptr<const void> RIDOZ_ShareBinData(RElem elem, std::string_view name,
                                               std::span<const unsigned char>& bytes) {
  std::lock_guard lock(S().mu);
  bytes = {};
  const Blob* b = BlobOf(FindAttr(ElemOf(elem), name));
  if (b == nullptr || !b->owner) return nullptr;
  bytes = b->bytes;
  return b->owner;
}

std::shared_ptr<const RIDOZ_BinSource> RIDOZ_BinDataSource(RElem elem, std::string_view name) {
  std::lock_guard lock(S().mu);
  const Blob* b = KeptOf(FindAttr(ElemOf(elem), name));
  return b != nullptr && b->lazy && b->lazy->file->Unchanged() ? b->lazy : nullptr;
}

bool RIDOZ_SetBinDataSource(RElem elem, std::string_view name, std::shared_ptr<const RIDOZ_BinSource> source) {
  auto lazy = std::dynamic_pointer_cast<const LazyValue>(source);
  if (lazy == nullptr) return false;
  std::lock_guard lock(S().mu);
  const ElemRef e = ElemOf(elem);
  if (!e.node || !IsValidName(name)) return false;
  pugi::xml_attribute a = FindOrAddAttr(e, name);
  if (!a || !a.set_value("")) return false;
  Blob& b = S().blobs[a.internal_object()];
  b = Blob{};
  b.docRoot = e.node.root().internal_object();
  b.lazy = std::move(lazy);
  return true;
}

std::size_t RIDOZ_GetBinData(RElem elem, std::string_view name, void* buffer, std::size_t capacity) {
  if (buffer == nullptr) return 0;
  {
    // Plain base64 that fills the buffer is decoded straight into it.
    std::lock_guard lock(S().mu);
    pugi::xml_attribute a = FindAttr(ElemOf(elem), name);
    if (!a) return 0;
    if (const Blob* b = BlobOf(a)) return CopyKept(*b, buffer, capacity);
    const std::string_view text = a.value();
    if (text.substr(0, kZlibPrefix.size()) != kZlibPrefix) {
      const std::size_t n = Base64Length(text);
      if (n == std::string::npos) return 0;
      if (n <= capacity) return Base64DecodeInto(text, static_cast<unsigned char*>(buffer)) ? n : 0;
    }
  }
  std::vector<unsigned char> bytes = RIDOZ_GetBinDataVector(elem, name);
  const std::size_t n = std::min(capacity, bytes.size());
  if (n) std::memcpy(buffer, bytes.data(), n);
  return n;
}

bool RIDOZ_StoreFileInAttr(RElem elem, std::string_view name, const std::string& path, int flag) {
  std::string bytes;
  if (!ReadWholeFile<>(path, bytes)) return false;
  return RIDOZ_SetBinData(elem, name, bytes.size(), bytes.data(), flag);
}

bool RIDOZ_LoadFileFromAttr(RElem elem, std::string_view name, const std::string& path) {
  std::vector<unsigned char> bytes;
  {
    std::lock_guard lock(S().mu);
    pugi::xml_attribute a = FindAttr(NodeOf(elem), name);
    if (const Blob* b = BlobOf(a))
      bytes.assign(b->bytes.begin(), b->bytes.end());
    else if (!a || !DecodeBinary(a.value(), bytes))
      return false;
  }
  return grum::atomic::WriteFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), nullptr);
}

// ---- records in bulk --------------------------------------------------------------------

bool RIDOZ_AppendRecords(RElem parent, std::string_view name, std::span<const RIDOZ_Column> columns,
                         std::vector<double> cells) {
  if (columns.empty() || cells.size() % columns.size() != 0 || !IsValidName(name)) return false;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (!IsValidName(columns[c].name)) return false;
    for (std::size_t d = 0; d < c; ++d)
      if (columns[d].name == columns[c].name) return false;
  }
  auto r = std::make_unique<Records>();
  r->name = name;
  for (const RIDOZ_Column& c : columns) {
    r->columns.emplace_back(c.name);
    r->isInt.push_back(c.isInt ? 1 : 0);
  }
  // Int cells hold what an int conversion gives, so each reads back as written.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (r->isInt[i % columns.size()] == 0) continue;
    const double v = cells[i];
    cells[i] = std::isnan(v) ? 0.0 : std::clamp(std::trunc(v), -2147483648.0, 2147483647.0);
  }
  r->cells = std::move(cells);
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  if (!p) return false;
  if (r->cells.empty()) return true;
  pugi::xml_node anchor = p.append_child(pugi::node_pi);
  if (!anchor || !anchor.set_name(r->name.c_str())) {
    if (anchor) p.remove_child(anchor);
    return false;
  }
  r->docRoot = p.root().internal_object();
  S().records[anchor.internal_object()] = std::move(r);
  return true;
}

std::size_t RIDOZ_ReadRecords(RElem parent, std::string_view name, std::span<const RIDOZ_Column> columns,
                              std::vector<double>& cells) {
  std::lock_guard lock(S().mu);
  pugi::xml_node p = NodeOf(parent);
  if (!p || columns.empty() || HasNul(name)) return 0;
  for (const RIDOZ_Column& c : columns)
    if (HasNul(c.name)) return 0;
  const std::size_t nc = columns.size();
  // The value of one column from an attribute's text, as the single getters read it.
  auto value = [](const RIDOZ_Column& c, std::string_view text) {
    if (c.isInt) return static_cast<double>(ParseInt(text));
    double v = 0.0;
    return ParseDouble(text, v) ? v : 0.0;
  };
  std::size_t rows = 0;
  std::vector<std::ptrdiff_t> at(nc);
  {
    // Room for every row at once, its pages made in one go: growing the
    // buffer would write several times as many fresh pages, one fault each.
    std::size_t want = 0;
    for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling()) {
      if (n.type() == pugi::node_element) {
        want += NameIs(n.name(), name) ? 1 : 0;
      } else if (const Records* r = RecordsOf(n); r != nullptr && r->name == name && !r->columns.empty()) {
        want += r->cells.size() / r->columns.size();
      }
    }
    const std::size_t had = cells.size();
    cells.reserve(had + want * nc);
    grum::parallel::Prefault(cells.data() + had, want * nc * sizeof(double));
  }
  for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) {
      if (!NameIs(n.name(), name)) continue;
      for (const RIDOZ_Column& c : columns) {
        const pugi::xml_attribute a = FindAttr(n, c.name);
        cells.push_back(a ? value(c, Text(a)) : 0.0);
      }
      ++rows;
    } else if (const Records* r = RecordsOf(n)) {
      if (r->name != name) continue;
      const std::size_t rc = r->columns.size();
      for (std::size_t c = 0; c < nc; ++c) {
        at[c] = -1;
        for (std::size_t k = 0; k < rc && at[c] < 0; ++k)
          if (r->columns[k] == columns[c].name) at[c] = static_cast<std::ptrdiff_t>(k);
      }
      char buf[32];
      // A packed cell's text is its shortest form (a packed int column's the
      // int's): a finite one reads back as the value itself, or its int as
      // ParseInt gives it, without the text. Anything else goes through it.
      auto packedValue = [&](const RIDOZ_Column& c, std::size_t k, std::size_t index) {
        const double v = r->cells[index];
        const bool inRange = v > -2147483648.0 && v < 2147483647.0;
        if (r->isInt[k] != 0) {
          if (inRange) return static_cast<double>(static_cast<int>(v));
        } else if (std::isfinite(v)) {
          if (!c.isInt) return v;
          if (inRange) return static_cast<double>(static_cast<int>(v));
          return v > 0.0 ? 2147483647.0 : -2147483648.0;
        }
        return value(c, CellText(*r, index, buf));
      };
      for (std::size_t i = 0; i < r->cells.size(); i += rc) {
        for (std::size_t c = 0; c < nc; ++c)
          cells.push_back(at[c] < 0 ? 0.0
                                    : packedValue(columns[c], static_cast<std::size_t>(at[c]),
                                                  i + static_cast<std::size_t>(at[c])));
        ++rows;
      }
    }
  }
  return rows;
}

// ---- fingerprints ------------------------------------------------------------------------

namespace {

template <class Digest>
bool PrintOfElement(RElem elem, unsigned char out[16]) {
  std::memset(out, 0, 16);
  std::lock_guard lock(S().mu);
  pugi::xml_node n = NodeOf(elem);
  if (!n) return false;
  Digest digest;
  DigestSubtree(n, digest);
  digest.Final(out);
  return true;
}

template <class Digest>
bool PrintOfFile(const std::string& path, unsigned char out[16]) {
  std::memset(out, 0, 16);
  // Regular files only: a FIFO would wait for a writer, a device never end.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  Digest digest;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    digest.Update(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  digest.Final(out);
  return true;
}

}  // namespace

bool RIDOZ_GetFingerPrint(RElem elem, unsigned char out[16]) { return PrintOfElement<grum::ridoz::Md5>(elem, out); }

namespace {

bool SameNode(pugi::xml_node x, pugi::xml_node y) {
  if (x.type() != y.type()) return false;
  switch (x.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
      return std::strcmp(x.value(), y.value()) == 0;
    case pugi::node_element:
      break;
    default:
      return false;  // packed tables, comments and the like: not judged here
  }
  if (std::strcmp(x.name(), y.name()) != 0) return false;
  pugi::xml_attribute a = x.first_attribute(), b = y.first_attribute();
  for (; a && b; a = a.next_attribute(), b = b.next_attribute()) {
    if (std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0) return false;
    if (KeptOf(a) != nullptr || KeptOf(b) != nullptr) return false;
  }
  return !a && !b;
}

}  // namespace

bool RIDOZ_SameContent(RElem ea, RElem eb) {
  std::lock_guard lock(S().mu);
  const pugi::xml_node a = NodeOf(ea), b = NodeOf(eb);
  if (!a || !b || !SameNode(a, b)) return false;
  // Both trees walked side by side without recursion.
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> todo{{a.first_child(), b.first_child()}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (; x && y; x = x.next_sibling(), y = y.next_sibling()) {
      if (!SameNode(x, y)) return false;
      if (x.first_child() || y.first_child()) todo.emplace_back(x.first_child(), y.first_child());
    }
    if (x || y) return false;
  }
  return true;
}

bool RIDOZ_GetFingerPrintOfFile(const std::string& path, unsigned char out[16]) {
  return PrintOfFile<grum::ridoz::Md5>(path, out);
}

bool RIDOZ_GetQuickPrint(RElem elem, unsigned char out[16]) {
  return PrintOfElement<grum::ridoz::QuickPrint>(elem, out);
}

bool RIDOZ_GetQuickPrintOfFile(const std::string& path, unsigned char out[16]) {
  return PrintOfFile<grum::ridoz::QuickPrint>(path, out);
}

// The document store: XML documents addressed by 32-bit handles.
//
// Every document, element and attribute is reached through a handle taken
// from a table with generation checks. A stale, foreign or zero handle is
// never dereferenced: the call returns its "missing" result (0, 0.0, "",
// false). Texts are UTF-8. Element paths inside documents use "\" as the
// separator ("input\geom"); real file paths are native.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using RIDOZ_HANDLE = std::uint32_t;  // document, element or attribute handle; 0 = none
using RDoc = RIDOZ_HANDLE;
using RElem = RIDOZ_HANDLE;
using RAttr = RIDOZ_HANDLE;

// --- documents -------------------------------------------------------------
RDoc RIDOZ_CreateDoc(std::string_view rootName);
// Opens and parses a file; 0 on failure, with a message naming file, line and
// column through the message sink (and in RIDOZ_GetLastError()). Documents
// nested deeper than 256 elements are refused so. A file in UTF-8 with bytes
// that are not UTF-8 reads those bytes as Windows-1252 and says so in one
// warning; a file without any multi-byte UTF-8 is Windows-1252 throughout.
RDoc RIDOZ_OpenDoc(const std::string& path);
// RIDOZ_OpenDoc without any message: a failure is only in RIDOZ_GetLastError()
// (files read at start-up, whose faults a listing reports).
RDoc RIDOZ_OpenDocQuiet(const std::string& path);
// RIDOZ_OpenDoc that also gives what RIDOZ_GetFingerPrintOfFile gives for
// the bytes it read, without reading the file twice (zeros when it fails).
RDoc RIDOZ_OpenDocWithFingerPrint(const std::string& path, unsigned char out[16]);
// The same with what RIDOZ_GetQuickPrintOfFile gives.
RDoc RIDOZ_OpenDocWithQuickPrint(const std::string& path, unsigned char out[16]);
// Parses a document from memory; `name` is what messages call it.
RDoc RIDOZ_OpenDocFromMemory(std::string_view bytes, const std::string& name = "<memory>");
// Atomic save to the document's own file (temp file in the same folder, fsync,
// rename; see platform/atomic for links, read-only files and owners). The
// output is indented by depth up to 32 levels, no further.
bool RIDOZ_SaveDoc(RDoc doc);
// Atomic save to `path`; the document's file name becomes `path` on success.
bool RIDOZ_SaveDocAs(RDoc doc, const std::string& path);
// Serialises the document to a string, exactly the bytes a save would write.
std::string RIDOZ_SaveDocToString(RDoc doc);
void RIDOZ_CloseDoc(RDoc doc);
RElem RIDOZ_GetRootElement(RDoc doc);
RDoc RIDOZ_GetDocument(RElem elem);
std::string RIDOZ_GetCompleteFileName(RDoc doc);
// The last open/save failure text of this thread ("" after a success).
std::string RIDOZ_GetLastError();
// What kind of failure that was, so that callers can tell them apart.
enum : int {
  RIDOZ_OK = 0,
  RIDOZ_FAILED = 1,    // cannot read, parse or write
  RIDOZ_READONLY = 2,  // the file is read-only (mode bits or permissions): not saved
  RIDOZ_TOO_DEEP = 3,  // the document is nested deeper than the store reads
};
int RIDOZ_GetLastErrorKind();
// Number of live documents (leak checks in tests).
std::size_t RIDOZ_OpenDocCount();

// --- elements ----------------------------------------------------------------
RElem RIDOZ_AddChildElement(RElem parent, std::string_view name);
bool RIDOZ_DeleteElement(RElem elem);
// Removes every child of `parent` named `name`; returns how many went.
int RIDOZ_DeleteAllElements(RElem parent, std::string_view name);
RElem RIDOZ_FindFirstChild(RElem parent, std::string_view name);
RElem RIDOZ_FindNextChild(RElem elem, std::string_view name);
RElem RIDOZ_FindFirstChildWithAttr(RElem parent, std::string_view attr, std::string_view value);
RElem RIDOZ_FindNextChildWithAttr(RElem elem, std::string_view attr, std::string_view value);
RElem RIDOZ_GetFirstChild(RElem parent);
RElem RIDOZ_GetNextChild(RElem elem);
RElem RIDOZ_GetParentElement(RElem elem);  // 0 above the root
std::string RIDOZ_GetElementName(RElem elem);
// The first child element (or the next after `elem`) that has the attribute
// `attr` or child elements of its own: childless elements without it are
// passed over (records written in bulk without such a column cost nothing).
RElem RIDOZ_GetFirstChildWithAttrOrChildren(RElem parent, std::string_view attr);
RElem RIDOZ_GetNextChildWithAttrOrChildren(RElem elem, std::string_view attr);
// Copies the attributes and the whole subtree of `source` into `target`
// (appended to what `target` already holds). Works across documents.
bool RIDOZ_CloneElementTree(RElem source, RElem target);
// A valid XML element name from any text, deterministically; "\" is kept as a
// path separator (each component is made valid on its own).
std::string RIDOZ_MakeValidElementName(std::string_view text);

// --- attributes, stored as text ------------------------------------------------
// Missing attributes read as 0 / 0.0 / "". A text such as "1.0" read as int gives 1.
int RIDOZ_GetInt(RElem elem, std::string_view name);
double RIDOZ_GetDouble(RElem elem, std::string_view name);
std::string RIDOZ_GetString(RElem elem, std::string_view name);
bool RIDOZ_HasAttr(RElem elem, std::string_view name);
// The default is returned for a missing attribute. The flag is accepted for
// the callers' sake and has no further meaning.
int RIDOZ_GetIntWithDefault(RElem elem, std::string_view name, int def, int flag = 0);
double RIDOZ_GetDoubleWithDefault(RElem elem, std::string_view name, double def, int flag = 0);
std::string RIDOZ_GetStringWithDefault(RElem elem, std::string_view name, std::string_view def);
// Overwriting keeps the attribute's position; new attributes are appended.
bool RIDOZ_SetInt(RElem elem, std::string_view name, int value);
bool RIDOZ_SetDouble(RElem elem, std::string_view name, double value);  // shortest exact form
bool RIDOZ_SetString(RElem elem, std::string_view name, std::string_view value);
bool RIDOZ_DeleteAttr(RElem elem, std::string_view name);

// Path access: `path` names elements below the root joined by "\" ("" = the root).
RElem RIDOZ_GetHandleByPath(RDoc doc, std::string_view path);
int RIDOZ_GetIntByPath(RDoc doc, std::string_view path, std::string_view name, int def);
double RIDOZ_GetDoubleByPath(RDoc doc, std::string_view path, std::string_view name, double def);
std::string RIDOZ_GetStringByPath(RDoc doc, std::string_view path, std::string_view name, std::string_view def);
// The setters create the elements of the path that are missing.
bool RIDOZ_SetIntByPath(RDoc doc, std::string_view path, std::string_view name, int value);
bool RIDOZ_SetDoubleByPath(RDoc doc, std::string_view path, std::string_view name, double value);
bool RIDOZ_SetStringByPath(RDoc doc, std::string_view path, std::string_view name, std::string_view value);

// Attribute walking, in document order.
RAttr RIDOZ_GetFirstAttrHandle(RElem elem);
RAttr RIDOZ_GetNextAttrHandle(RAttr attr);
std::string RIDOZ_GetAttrNameByHandle(RAttr attr);
// The names of an element's attributes in document order, without issuing
// handles (a check over thousands of elements costs no slots).
std::vector<std::string> RIDOZ_GetAttrNames(RElem elem);
// Whether an element's attributes are `names`, no more, in this order; no
// handle issued, nothing copied (thousands of elements are asked at a time).
bool RIDOZ_AttrNamesAre(RElem elem, std::span<const std::string_view> names);
// The texts of an element whose attributes are `names` (as RIDOZ_AttrNamesAre
// asks) set in one step, as RIDOZ_SetString sets each; bit i of `ascii`
// marks value i as text the caller made itself (a number), which needs no
// UTF-8 check. False, and nothing set, when the element has other attributes.
bool RIDOZ_SetAttrTextsInOrder(RElem elem, std::span<const std::string_view> names,
                               std::span<const std::string_view> values, std::uint64_t ascii);
int RIDOZ_GetIntByHandle(RAttr attr);
double RIDOZ_GetDoubleByHandle(RAttr attr);
std::string RIDOZ_GetStringByHandle(RAttr attr);
// Decoded bytes of a binary attribute; writes at most `capacity` bytes, returns the full length.
std::size_t RIDOZ_GetBinDataByHandle(RAttr attr, void* buffer, std::size_t capacity);

// --- binary data ---------------------------------------------------------------
// Stored as base64 text; with flag != 0 the bytes are zlib-compressed first.
// Callers pass little-endian data.
bool RIDOZ_SetBinData(RElem elem, std::string_view name, std::size_t length, const void* bytes, int flag = 0);
// The same as RIDOZ_SetBinData(elem, name, length, bytes, 0) for what any
// reader sees, without a copy of a big value: the store keeps `owner`, which
// must keep the bytes alive and unchanged, until the value is replaced,
// deleted or read as text, or the document closes.
bool RIDOZ_SetBinDataShared(RElem elem, std::string_view name, std::shared_ptr<const void> owner, const void* bytes,
                            std::size_t length);
// Stored (decoded, decompressed) byte length; 0 when missing or not binary.
std::size_t RIDOZ_GetBinDataLength(RElem elem, std::string_view name);
// The length a binary attribute declares, without decoding or inflating it
// (the length in its "zlib:" header, or what its base64 holds); 0 when missing
// or not binary. A reader that knows the length it expects compares first.
std::size_t RIDOZ_GetBinDataDeclaredLength(RElem elem, std::string_view name);
// Decodes a binary attribute into `buffer` only when it declares exactly
// `length` bytes and holds them; compressed data is inflated into at most
// `length` bytes. False otherwise (the buffer's contents are then undefined).
bool RIDOZ_GetBinDataExact(RElem elem, std::string_view name, void* buffer, std::size_t length);
// Copies at most `capacity` bytes; returns the number copied (0 when missing).
std::size_t RIDOZ_GetBinData(RElem elem, std::string_view name, void* buffer, std::size_t capacity);
std::vector<unsigned char> RIDOZ_GetBinDataVector(RElem elem, std::string_view name);
// The bytes of a binary attribute the store keeps as bytes (a value of 1 MiB
// or more, read from a file or set), shared instead of copied: `bytes` views
// them and the owner returned keeps them alive and unchanged, whatever later
// happens to the attribute or the document. Null, and `bytes` empty, when the
// value is missing or kept as text (then RIDOZ_GetBinData reads it).
std::shared_ptr<const void> RIDOZ_ShareBinData(RElem elem, std::string_view name,
                                               std::span<const unsigned char>& bytes);
// A binary value of 1 MiB or more read from a file stays in the file until
// it is used (a big position's results: tens of megabytes that opening and
// looking at a few of them need not decode). Any reader above decodes it
// whole when it first asks; a source reads parts of it.
class RIDOZ_BinSource {
 public:
  virtual ~RIDOZ_BinSource() = default;
  virtual std::size_t Size() const = 0;
  // Bytes [offset, offset + n) into `out`. False, and nothing to trust in
  // `out`, when the range lies outside the value or the file was changed
  // in place since it was read (a save replaces the file: that one stays
  // readable).
  virtual bool Read(std::size_t offset, void* out, std::size_t n) const = 0;
};
// The source of a value still in its file; null when it is missing or in
// memory (read by the calls above).
std::shared_ptr<const RIDOZ_BinSource> RIDOZ_BinDataSource(RElem elem, std::string_view name);
// Sets the value to the one `source` reads, still in its file (a value read
// and written back unchanged); false for a source the store did not give.
bool RIDOZ_SetBinDataSource(RElem elem, std::string_view name, std::shared_ptr<const RIDOZ_BinSource> source);
// Stores a file's bytes in a binary attribute; false when the file cannot be read.
bool RIDOZ_StoreFileInAttr(RElem elem, std::string_view name, const std::string& path, int flag = 0);
// Writes a binary attribute's bytes to a file (atomically); false when missing or on error.
bool RIDOZ_LoadFileFromAttr(RElem elem, std::string_view name, const std::string& path);

// --- records in bulk --------------------------------------------------------------
// A column of records: the attribute's name, and whether its values are ints.
struct RIDOZ_Column {
  std::string_view name;
  bool isInt = false;
};
// Appends cells.size() / columns.size() children named `name` to `parent`,
// each with the attributes `columns` in that order, values row by row from
// `cells` (an int column holds ints). The document is then what as many
// RIDOZ_AddChildElement and RIDOZ_SetInt / RIDOZ_SetDouble calls would make;
// the records stay packed (8 bytes a value) until a walk reaches them, and a
// save or fingerprint writes them straight from there. False, and nothing
// added, for a bad name, repeated column names or cells that do not fill the
// last row.
bool RIDOZ_AppendRecords(RElem parent, std::string_view name, std::span<const RIDOZ_Column> columns,
                         std::vector<double> cells);

// Reads every child named `name` of `parent`, in document order, as a row of
// `columns` appended to `cells`: each cell what RIDOZ_GetInt (an int column)
// or RIDOZ_GetDouble gives for that attribute of that child. Packed records
// are read from their table without being unpacked, and no handle is issued:
// tens of thousands of rows cost one walk. Gives the number of rows.
std::size_t RIDOZ_ReadRecords(RElem parent, std::string_view name, std::span<const RIDOZ_Column> columns,
                              std::vector<double>& cells);

// --- fingerprints ----------------------------------------------------------------
// 16 bytes over a canonical form of the subtree (names, attribute texts in
// order, binary bytes, children). All zero for a missing element.
bool RIDOZ_GetFingerPrint(RElem elem, unsigned char out[16]);
// 16-byte digest of a file's raw bytes; false (and zeros) when it cannot be read.
bool RIDOZ_GetFingerPrintOfFile(const std::string& path, unsigned char out[16]);
// As the two above with a digest several times faster, for telling within a
// session whether a document or a file changed; never stored (what is stored
// in files stays the fingerprint above).
bool RIDOZ_GetQuickPrint(RElem elem, unsigned char out[16]);
bool RIDOZ_GetQuickPrintOfFile(const std::string& path, unsigned char out[16]);
// Whether two subtrees are written alike, node for node: names, attributes
// in order with their texts, texts of the same kind, children. A packed
// table, a value kept as bytes or any other node counts as different (false
// when unsure: a caller then writes as it would have).
bool RIDOZ_SameContent(RElem a, RElem b);

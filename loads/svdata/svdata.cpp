#include "loads/svdata/svdata.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include "loads/ludata/ludata.h"
#include "platform/loc/loc.h"

namespace grum::loads {
namespace {

std::string Tr(std::string_view text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "ImportData", text); }

// The value that the descriptions `parts` name below `e`, 0 when there is
// none. A value's description may hold backslashes itself (the pre-text
// labels a value in folders with its whole description), so at each level a
// value whose description is the rest of the path is the one before the
// next part is followed into a folder.
RElem FindValue(RElem e, const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += part + "\\";
  std::string_view rest = joined;
  for (const std::string& part : parts) {
    if (e == 0) return 0;
    const std::string_view whole = rest.substr(0, rest.size() - 1);
    for (RElem c = RIDOZ_FindFirstChildWithAttr(e, "desc", whole); c != 0;
         c = RIDOZ_FindNextChildWithAttr(c, "desc", whole))
      if (RIDOZ_HasAttr(c, "val")) return c;
    e = RIDOZ_FindFirstChildWithAttr(e, "desc", part);
    rest.remove_prefix(part.size() + 1);
  }
  return e != 0 && RIDOZ_HasAttr(e, "val") ? e : 0;
}

}  // namespace

void SplitVarPath(const std::string& varPath, std::string& fileName, std::vector<std::string>& components) {
  fileName.clear();
  components.clear();
  std::vector<std::string> parts;
  std::string rest = varPath;
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\\');
    if (cut == std::string::npos) {
      parts.push_back(rest);
      break;
    }
    parts.push_back(rest.substr(0, cut));
    rest = rest.substr(cut + 1);
  }
  if (parts.empty() || parts[0].empty()) return;
  fileName = parts[0] + ".tkx";
  components.assign(parts.begin() + 1, parts.end());
}

int RefreshImportedValue(const std::string& destFile, const std::string& varPath, const std::string& varName,
                         double& value, std::string& unit, std::string& message) {
  message.clear();
  std::string file;
  std::vector<std::string> path;
  SplitVarPath(varPath, file, path);
  if (file.empty()) return kRefreshed;

  const std::string found = ResolveSourceFile(destFile, file);
  const RDoc doc = found.empty() ? 0 : RIDOZ_OpenDoc(found);
  if (doc == 0) {
    message = fmt::sprintf(Tr("Datei '%s' nicht gefunden (alter Wert %s=%.2lf %s)."), file, varName, value, unit);
    return kSourceMissing;
  }
  // A folder reached instead of a value has no number to give.
  const RElem e = FindValue(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "exports"), path);
  const bool ok = e != 0;
  if (ok) {
    value = RIDOZ_GetDouble(e, "val");
    unit = RIDOZ_GetString(e, "unit");
  } else {
    const std::string name = path.empty() ? varName : path.back();
    message = fmt::sprintf(Tr("Datei '%s': Variable '%s' nicht gefunden (alter Wert:%.2lf %s)."), file, name, value,
                           unit);
  }
  RIDOZ_CloseDoc(doc);
  return ok ? kRefreshed : kValueMissing;
}

void CollectExportedValues(RElem element, const std::string& basePath, std::vector<std::string>& lines,
                           std::vector<ExportedValue>& values) {
  for (RElem v = RIDOZ_FindFirstChild(element, "value"); v != 0; v = RIDOZ_FindNextChild(v, "value")) {
    ExportedValue x;
    x.desc = RIDOZ_GetString(v, "desc");
    x.varPath = basePath + "\\" + x.desc;
    x.varName = RIDOZ_GetString(v, "varName");
    x.unit = RIDOZ_GetString(v, "unit");
    x.value = RIDOZ_GetDouble(v, "val");
    lines.push_back(fmt::sprintf("%s\\%s [%s] = %6.2lf", basePath, x.desc, x.unit, x.value));
    values.push_back(x);
  }
  for (RElem f = RIDOZ_FindFirstChild(element, "folder"); f != 0; f = RIDOZ_FindNextChild(f, "folder"))
    CollectExportedValues(f, basePath + "\\" + RIDOZ_GetString(f, "desc"), lines, values);
}

std::string MakeImportVarName(const std::string& sourceFile, const std::string& varName) {
  std::string name = sourceFile.substr(sourceFile.rfind('\\') == std::string::npos ? 0 : sourceFile.rfind('\\') + 1);
  for (const char* ext : {".tkx", ".TKX"})
    for (std::size_t at; (at = name.find(ext)) != std::string::npos;) name.erase(at, 4);
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') name = "P_" + name;
  name += "_" + varName;
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    out += keep ? static_cast<char>(c) : '_';
    // The continuation bytes of a UTF-8 character belong to the one "_".
    if (c >= 0xC0)
      while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

}  // namespace grum::loads

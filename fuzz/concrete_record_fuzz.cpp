// The section record reader on arbitrary bytes: it must refuse what it cannot
// read, never overrun the record object, and a record it accepts must survive
// being written and read again unchanged. Accepted records are also set up and
// designed (with the shear or the crack-control step for two inputs of three),
// so that the set-up, the engine and the check steps see odd geometry.
// The same bytes are read as a section catalogue: what it reads, written
// again, reads back to the same catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "concrete/design.h"
#include "concrete/section_record.h"
#include "tests/concrete/material_tables.h"

namespace gc = grum::concrete;

namespace {
const gc::TableMaterialCatalog& Catalog() {
  static const gc::TableMaterialCatalog db = gc::testdata::MakeCatalog();
  return db;
}
}  // namespace

namespace {
void Catalogue(const std::string& text) {
  std::vector<gc::NamedSection> sections, again;
  if (gc::ReadSectionCatalogue(text, sections, nullptr) <= 0) return;
  const std::string written = gc::WriteSectionCatalogue(sections);
  if (gc::ReadSectionCatalogue(written, again, nullptr) != static_cast<int>(sections.size())) std::abort();
  if (gc::WriteSectionCatalogue(again) != written) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Catalogue(std::string(reinterpret_cast<const char*>(data), size));
  gc::MemoryRecordStream in(std::string(reinterpret_cast<const char*>(data), size));
  gc::CDesignSession session(Catalog());
  int lower = 0, upper = 0;
  if (session.ReadSection(in, lower, upper) != gc::RecordStatus::Ok) return 0;

  gc::MemoryRecordStream once;
  if (session.cQ.ExchangeSectionRecord(&once, -1, lower, upper) != gc::RecordStatus::Ok) std::abort();
  gc::CQUERDATEN again;
  once.Rewind();
  if (again.ExchangeSectionRecord(&once, 1, lower, upper) != gc::RecordStatus::Ok) std::abort();
  gc::MemoryRecordStream twice;
  if (again.ExchangeSectionRecord(&twice, -1, lower, upper) != gc::RecordStatus::Ok) std::abort();
  if (once.str() != twice.str()) std::abort();

  const double factors[3] = {1.0, 1.0, 1.0};
  session.cBem.SetParameters(factors, 0);
  if (session.cBem.SetzeQuerAusCq(session.cQ, 1.0, 0.0) != gc::DesignStatus::Ok) {
    session.messages.Clear();
    return 0;
  }
  session.cBem.ClearInternalForces();
  const double forces[6] = {-50.0, 0.0, 20.0, 0.0, 30.0, 5.0};
  session.cBem.AddInternalForces(1, forces);
  const int options[4] = {0, 0, 0, 1};
  session.cBem.SetOptions(options);
  // Sizing alone, sizing with the shear step, or the cracked section with the
  // crack-control step, by turns.
  int flags[7] = {0, 0, 0, 0, 0, 0, 0};
  const int kinds[3] = {3, 2, 5};
  flags[kinds[size % 3] - 1] = 1;
  const int params[1] = {1};
  session.cBem.SetChecks(1, flags, 7, params);
  session.cBem.RunConcreteDesign();
  double r[30];
  session.cBem.GetResults(0, r);
  session.messages.Clear();
  return 0;
}

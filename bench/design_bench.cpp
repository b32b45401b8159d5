// The design along the beam for a beam of 20 fields, 10 parts per field and
// 50 load combinations: 400 section points x 50 combinations, each a bending
// design with the shear step. Goal: all points and combinations in under 1 s.
#include <benchmark/benchmark.h>

#include <cmath>

#include "beam/data/grumdata.h"
#include "beam/design/design_sections.h"
#include "tests/concrete/material_tables.h"

namespace {

void Fill(CGrumData& data, int fields, int parts, int combinations) {
  data.Norm = 1;  // EC2
  data.BetonID = 4;
  data.BiegeStahlID = 1;
  data.SchubStahlID = 1;
  CGrumData::CQuer q;
  q.breite = 30.0;
  q.hoehe = 60.0;
  q.d1 = 5.0;
  q.d2 = 5.0;
  q.theta = 40.0;
  data.FeldLaengen.assign(static_cast<std::size_t>(fields), CDouble(6.0));
  data.Querschnitte.assign(static_cast<std::size_t>(fields), q);
  data.Teil.assign(static_cast<std::size_t>(fields), parts);
  data.StabLaengen.assign(static_cast<std::size_t>(fields * parts), 6.0 / parts);
  data.lkData.results.clear();
  for (int e = 0; e < combinations; ++e) {
    CLKData::LK_ResultType r;
    r.art = e % 5 == 4 ? "Ed,perm" : "Ed";
    data.lkData.results.push_back(r);
  }
}

// Moments and shear forces of a continuous beam under varying load: a parabola
// over each field with hogging at the supports, scaled per combination.
void Forces(CGrumData& data, int fields, int parts, int combinations) {
  const int points = 2 * fields * parts;
  data.envelope.Allocate(points, combinations);
  data.envelope.InitExtremes();
  for (int p = 0; p < points; ++p) {
    const int part = p / 2;
    const double t = (part % parts + (p % 2)) / static_cast<double>(parts);  // 0..1 along the field
    for (int e = 0; e < combinations; ++e) {
      const double s = 0.6 + 0.8 * e / combinations;
      const double M = s * (240.0 * 4.0 * t * (1.0 - t) - 140.0);
      const double V = s * 160.0 * (1.0 - 2.0 * t);
      data.SetEnvelopeValue(p, e, 0, e % 3 == 0 ? -50.0 : 0.0);
      data.SetEnvelopeValue(p, e, 3, M);
      data.SetEnvelopeValue(p, e, 4, V);
    }
  }
}

void BM_DesignBeam(benchmark::State& state) {
  const grum::concrete::TableMaterialCatalog db = grum::concrete::testdata::MakeCatalog();
  const int fields = 20, parts = 10, combinations = 50;
  CGrumData data;
  Fill(data, fields, parts, combinations);
  for (auto _ : state) {
    state.PauseTiming();
    Forces(data, fields, parts, combinations);
    state.ResumeTiming();
    grum::beam::DesignSections(data, db);
    benchmark::DoNotOptimize(data.envelope.data.data());
  }
  state.counters["designs"] = 2.0 * fields * parts * combinations;
}
BENCHMARK(BM_DesignBeam)->Unit(benchmark::kMillisecond)->Iterations(3);

// Uniaxial bending without axial force, as along a beam on bedding: moments of
// both signs up to about 65 kNm with shear, 100 combinations per point, on a
// 30/60 rectangle (0) or a T-section 30/60 with a 100/15 flange (1). Run it
// with GRUM_THREADS=1 to see the cost of one core.
void StripForces(CGrumData& data, int fields, int parts, int combinations) {
  const int points = 2 * fields * parts;
  data.envelope.Allocate(points, combinations);
  data.envelope.InitExtremes();
  for (int p = 0; p < points; ++p) {
    const int part = p / 2;
    const double t = (part % parts + (p % 2)) / static_cast<double>(parts);
    for (int e = 0; e < combinations; ++e) {
      const double s = 0.5 + e / static_cast<double>(combinations);
      data.SetEnvelopeValue(p, e, 0, 0.0);
      data.SetEnvelopeValue(p, e, 3, s * (130.0 * 4.0 * t * (1.0 - t) - 65.0));
      data.SetEnvelopeValue(p, e, 4, s * 70.0 * (1.0 - 2.0 * t));
    }
  }
}

void BM_DesignStrip(benchmark::State& state) {
  const grum::concrete::TableMaterialCatalog db = grum::concrete::testdata::MakeCatalog();
  const int fields = 10, parts = 10, combinations = 100;
  CGrumData data;
  Fill(data, fields, parts, combinations);
  if (state.range(0) == 1) {
    for (CGrumData::CQuer& q : data.Querschnitte) {
      q.type = 1;
      q.flanschbreite = 100.0;
      q.flanschhoehe = 15.0;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    StripForces(data, fields, parts, combinations);
    state.ResumeTiming();
    grum::beam::DesignSections(data, db);
    benchmark::DoNotOptimize(data.envelope.data.data());
  }
  state.counters["designs"] = 2.0 * fields * parts * combinations;
}
BENCHMARK(BM_DesignStrip)->Arg(0)->Arg(1)->ArgName("tsection")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

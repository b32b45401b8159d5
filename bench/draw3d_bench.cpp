// The 3D drawing device on its biggest scenes: the masonry wall of the
// sketch gallery with its opening (the gallery scene with the most faces),
// two bolts, and the 3D view of every example position as the preview and
// the pictures of a position draw it (DrawSystem3D, 1000 x 600). Each scene
// is drawn once; the loop projects it and renders PNG (150 dpi, as the
// report's pictures) or SVG, so the cost of hiding surfaces is measured
// where it is paid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "geometry/conversions.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/ridoz/ridoz.h"
#include "sketch/bolts.h"
#include "sketch/masonry.h"
#include "sketch/painter.h"

namespace {

// The gallery's wall in the yz plane (h = 1, stones 4 long), and a finer
// wall with an opening (h = 0.25: about 200 stones) as a heavier scene.
std::unique_ptr<CKurvex3D> MasonryWall(bool fine) {
  auto k = std::make_unique<CKurvex3D>(800, 500);
  k->SetSketchConvention(true);
  ResetScene3D(k.get(), true, true, true);
  SetBackground3D(k.get(), -1);
  if (fine)
    grum::sketch::DrawMasonryWallWithOpening3D(k.get(), XY(0, 0), XY(10, 2.5), 0, -0.6, XY(3, 0.8), XY(7, 2),
                                               RGB(200, 60, 40), RGB(120, 120, 120), 0.25, XYZ(1, 1, 0), 0.5,
                                               0.05, -1, false);
  else
    grum::sketch::DrawMasonryWallWithOpening3D(k.get(), XY(0, 0), XY(0.6, 2.5), 0, -4, XY(0, 0), XY(0, 0),
                                               RGB(200, 60, 40), RGB(120, 120, 120), 1, XYZ(0, 1, 1), 4, 0.5, -1,
                                               false);
  FinishDrawing3D(k.get());
  return k;
}

std::unique_ptr<CKurvex3D> Bolts() {
  SketchPainter p;
  p.InitDrawStylePair();
  auto k = std::make_unique<CKurvex3D>(700, 500);
  k->SetSketchConvention(true);
  ResetScene3D(k.get(), true, true, true);
  SetBackground3D(k.get(), -1);
  p.SetLineColor3D(k.get(), RGB(150, 150, 160), true);
  DrawBolt3D(p, k.get(), 20, 1, XYZ(0, 0, 0), XYZ(50, 0, 0), 0.0);
  p.SetLineColor3D(k.get(), RGB(190, 140, 60), true);
  DrawBolt3D(p, k.get(), 36, 0, XYZ(0, 60, 0), XYZ(0, 120, 0), 0.0);
  FinishDrawing3D(k.get());
  return k;
}

std::vector<std::unique_ptr<CKurvex3D>> ExampleViews() {
  std::vector<std::unique_ptr<CKurvex3D>> out;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(GRUM_SOURCE_DIR) / "examples"))
    if (e.path().extension() == ".tkx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const RDoc d = RIDOZ_OpenDoc(f.string());
    if (d == 0) continue;
    CGrumData g;
    g.ReadFromDoc(d);
    RIDOZ_CloseDoc(d);
    if (g.FieldCount() == 0) continue;
    g.UpdateVariables();
    auto k = std::make_unique<CKurvex3D>(1000, 600);
    k->Method23(1, 1, 1);
    k->Method12(RGB(255, 255, 255));
    DrawSystem3D(g, k.get());
    k->Redraw();
    out.push_back(std::move(k));
  }
  return out;
}

void Count(benchmark::State& state, const CKurvex3D& k) {
  state.counters["primitives"] = static_cast<double>(k.Scene().prims.size());
  state.counters["shapes"] = static_cast<double>(k.ProjectedShapes().size());
}

void BM_MasonryWallProject(benchmark::State& state) {
  const auto k = MasonryWall(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(k->ProjectedShapes());
  Count(state, *k);
}
BENCHMARK(BM_MasonryWallProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MasonryWallPng(benchmark::State& state) {
  const auto k = MasonryWall(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(k->RenderPng(150.0));
  Count(state, *k);
}
BENCHMARK(BM_MasonryWallPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MasonryWallSvg(benchmark::State& state) {
  const auto k = MasonryWall(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(k->RenderSvg());
  Count(state, *k);
}
BENCHMARK(BM_MasonryWallSvg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BoltsProject(benchmark::State& state) {
  const auto k = Bolts();
  for (auto _ : state) benchmark::DoNotOptimize(k->ProjectedShapes());
  Count(state, *k);
}
BENCHMARK(BM_BoltsProject)->Unit(benchmark::kMillisecond);

void BM_BoltsPng(benchmark::State& state) {
  const auto k = Bolts();
  for (auto _ : state) benchmark::DoNotOptimize(k->RenderPng(150.0));
  Count(state, *k);
}
BENCHMARK(BM_BoltsPng)->Unit(benchmark::kMillisecond);

// The 3D view of every example position, PNG at 150 dpi, all in one iteration.
void BM_ExampleViewsPng(benchmark::State& state) {
  const auto views = ExampleViews();
  for (auto _ : state)
    for (const auto& k : views) benchmark::DoNotOptimize(k->RenderPng(150.0));
  state.counters["views"] = static_cast<double>(views.size());
}
BENCHMARK(BM_ExampleViewsPng)->Unit(benchmark::kMillisecond);

void BM_ExampleViewsSvg(benchmark::State& state) {
  const auto views = ExampleViews();
  for (auto _ : state)
    for (const auto& k : views) benchmark::DoNotOptimize(k->RenderSvg());
  state.counters["views"] = static_cast<double>(views.size());
}
BENCHMARK(BM_ExampleViewsSvg)->Unit(benchmark::kMillisecond);

}  // namespace

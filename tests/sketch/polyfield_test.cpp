// The body: builders along an axis (volumes, orientation over every sign
// class, refused calls), the document form through a saved position, drawing,
// triangulation areas and plane cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "geometry/pointlists.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/ridoz/ridoz.h"
#include "sketch/polyfield.h"
#include "tests/support/testsupport.h"

namespace {

struct V3 {
  double x, y, z;
};
V3 SubV(const XYZ& a, const XYZ& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 CrossV(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double DotV(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(V3 a) { return std::sqrt(DotV(a, a)); }

// Twice the vector area of a planar polygon (Newell).
V3 AreaVector(const XYZVector& p) {
  V3 n{0, 0, 0};
  for (std::size_t i = 0; i < p.size(); ++i) {
    const XYZ& a = p[i];
    const XYZ& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return {n.x / 2, n.y / 2, n.z / 2};
}
double Area(const XYZVector& p) { return Len(AreaVector(p)); }

// Signed volume of the faces as they are wound (divergence theorem).
double SignedVolume(const PolygonList& faces, std::size_t skip = SIZE_MAX, double skipSign = 1.0) {
  double v = 0.0;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const XYZVector& p = faces[f];
    double part = 0.0;
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
      part += DotV({p[0].x, p[0].y, p[0].z}, CrossV({p[i].x, p[i].y, p[i].z}, {p[i + 1].x, p[i + 1].y, p[i + 1].z}));
    v += (f == skip ? skipSign : 1.0) * part / 6.0;
  }
  return v;
}

// Volume of a convex body whatever the winding: faces times their distance
// from an inner point, over 3.
double ConvexVolumeField(const PolygonList& faces) {
  XYZ c(0, 0, 0);
  std::size_t n = 0;
  for (const auto& f : faces)
    for (const XYZ& p : f) {
      c.x += p.x;
      c.y += p.y;
      c.z += p.z;
      ++n;
    }
  c = XYZ(c.x / n, c.y / n, c.z / n);
  double v = 0.0;
  for (const auto& f : faces) {
    const V3 a = AreaVector(f);
    const double area = Len(a);
    if (area < 1e-12) continue;
    v += std::fabs(DotV({a.x / area, a.y / area, a.z / area}, SubV(f[0], c))) * area / 3.0;
  }
  return v;
}

double SurfaceArea(const PolygonList& faces) {
  double s = 0.0;
  for (const auto& f : faces) s += Area(f);
  return s;
}

XYZ Centroid(const XYZVector& p, std::size_t n) {
  XYZ c(0, 0, 0);
  for (std::size_t i = 0; i < n; ++i) {
    c.x += p[i].x / n;
    c.y += p[i].y / n;
    c.z += p[i].z / n;
  }
  return c;
}

}  // namespace

TEST(PolyFieldBuild, PrismVolumesAgainstTheClosedForm) {
  // A regular n-gon of radius r along an axis of length l has the volume
  // (n/2) r^2 sin(2 pi / n) l. Side faces and the first cap face outwards,
  // the second cap inwards (the sections keep their own winding).
  CKurvex3D k;
  for (int n : {3, 4, 7, 12}) {
    for (const XYZ& d : {XYZ(0, 0, -2), XYZ(3, 0, 0), XYZ(1, -2, 2), XYZ(-0.5, 0.5, 4)}) {
      CPolyField body(&k);
      const XYZ p1(1, 2, 3), p2(1 + d.x, 2 + d.y, 3 + d.z);
      const double r = 0.4, l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      ASSERT_EQ(body.SetPrism(p1, p2, RegularPolygonPoints(r, n)), n + 2);
      const double want = n / 2.0 * r * r * std::sin(2 * M_PI / n) * l;
      const PolygonList& f = body.Polygons();
      EXPECT_NEAR(SignedVolume(f, n + 1, -1.0), want, 1e-12) << n;
      // Each face on its own: the sides and cap A point away from the axis' middle.
      const XYZ mid((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2);
      for (int i = 0; i <= n; ++i) EXPECT_GT(DotV(AreaVector(f[i]), SubV(f[i][0], mid)), 0.0) << n << " face " << i;
      EXPECT_LT(DotV(AreaVector(f[n + 1]), SubV(f[n + 1][0], mid)), 0.0);
      EXPECT_EQ(f[n].size(), static_cast<std::size_t>(n + 1)) << "caps closed";
      EXPECT_EQ(f[0][0].eps, 0.0001);
    }
  }
}

TEST(PolyFieldBuild, OrientationOverAllSignClasses) {
  // An L-shaped section placed along every one of the 26 directions: the
  // sections land at p1 and p2, the frame is a rotation (no mirror), and the
  // placement is the drawing device's sketch rule (outline first coordinate
  // mirrored), so that bodies and sketch prisms agree.
  const XYVector L = {XY(0, 0), XY(3, 0), XY(3, 1), XY(1, 1), XY(1, 4), XY(0, 4)};
  const XYZ p1(10, -20, 30);
  int classes = 0;
  for (int sx = -1; sx <= 1; ++sx)
    for (int sy = -1; sy <= 1; ++sy)
      for (int sz = -1; sz <= 1; ++sz) {
        if (!sx && !sy && !sz) continue;
        ++classes;
        const XYZ d(0.6 * sx, 1.7 * sy, 1.1 * sz);
        const XYZ p2(p1.x + d.x, p1.y + d.y, p1.z + d.z);
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        CPolyField body;
        ASSERT_EQ(body.SetPrism(p1, p2, L), 8);
        const XYZVector& a = body.Polygons()[6];
        const XYZVector& b = body.Polygons()[7];
        double m[3][3];
        SectionRotation(d.x, d.y, d.z, m);
        double dev[3][3];
        grum::kurvex::SketchAxisRotation({d.x, d.y, d.z}, dev);
        for (std::size_t i = 0; i < L.size(); ++i) {
          const V3 lift = SubV(b[i], a[i]);
          EXPECT_NEAR(lift.x, d.x, 1e-12);
          EXPECT_NEAR(lift.y, d.y, 1e-12);
          EXPECT_NEAR(lift.z, d.z, 1e-12);
          // In the plane across the axis, at the section's own distances.
          EXPECT_NEAR(DotV(SubV(a[i], p1), {d.x / len, d.y / len, d.z / len}), 0.0, 1e-12);
          EXPECT_NEAR(Len(SubV(a[i], p1)), std::hypot(L[i].x, L[i].y), 1e-12);
        }
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[r][c], dev[r][c], 1e-7) << sx << sy << sz;
        // Not mirrored: u x v = -axis (the local axis runs along -w).
        const V3 u{m[0][0], m[1][0], m[2][0]}, v{m[0][1], m[1][1], m[2][1]};
        const V3 n = CrossV(u, v);
        EXPECT_NEAR(DotV(n, {d.x / len, d.y / len, d.z / len}), -1.0, 1e-12);
      }
  EXPECT_EQ(classes, 26);
  // The table's own rows.
  auto place = [](XYZ d, XY q) {
    CPolyField b;
    b.SetPrism(XYZ(1, 2, 3), XYZ(1 + d.x, 2 + d.y, 3 + d.z), {q, q, q});
    return b.Polygons()[3][0];
  };
  const XYZ px = place(XYZ(2, 0, 0), XY(0.3, 0.7));  // B = 270
  EXPECT_NEAR(px.x, 1.0, 1e-15);
  EXPECT_NEAR(px.y, 2.7, 1e-15);
  EXPECT_NEAR(px.z, 3.3, 1e-15);
  const XYZ pz = place(XYZ(0, 0, 2), XY(0.3, 0.7));  // B = 180: mirrored in u
  EXPECT_NEAR(pz.x, 0.7, 1e-15);
  EXPECT_NEAR(pz.y, 2.7, 1e-15);
  const XYZ pm = place(XYZ(0, 0, -2), XY(0.3, 0.7));  // identity
  EXPECT_NEAR(pm.x, 1.3, 1e-15);
  EXPECT_NEAR(pm.y, 2.7, 1e-15);
  EXPECT_NEAR(pm.z, 3.0, 1e-15);
  const XYZ py = place(XYZ(0, 2, 0), XY(0.3, 0.7));  // A = 90
  EXPECT_NEAR(py.x, 1.3, 1e-15);
  EXPECT_NEAR(py.y, 2.0, 1e-15);
  EXPECT_NEAR(py.z, 3.7, 1e-15);
}

TEST(PolyFieldBuild, TinyComponentsKeepTheBodyOnItsAxis) {
  // dz of 1e-6 with either sign (below the sign threshold, above the guard of
  // the arctangent): the end section lands on p2 and the two bodies are the
  // same within the size of the tilt.
  const XYVector sq = {XY(-0.5, -0.5), XY(-0.5, 0.5), XY(0.5, 0.5), XY(0.5, -0.5)};
  const XYZ p1(2, 3, 4);
  CPolyField plus, minus;
  for (double dz : {1e-6, -1e-6, 1e-11, -1e-11}) {
    for (const XYZ& d : {XYZ(1, 1, dz), XYZ(-1, 1, dz), XYZ(1, -1, dz), XYZ(-1, 0, dz), XYZ(0, 1, dz)}) {
      const XYZ p2(p1.x + d.x, p1.y + d.y, p1.z + d.z);
      const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      CPolyField body;
      body.SetRectBar(p1, p2, 1, 1);
      const XYZ ca = Centroid(body.Polygons()[4], 4), cb = Centroid(body.Polygons()[5], 4);
      EXPECT_LE(Len(SubV(ca, p1)), 1e-9 * L) << dz;
      EXPECT_LE(Len(SubV(cb, p2)), 1e-9 * L) << d.x << " " << d.y << " " << dz;
    }
  }
  plus.SetRectBar(p1, XYZ(3, 4, 4 + 1e-6), 1, 1);
  minus.SetRectBar(p1, XYZ(3, 4, 4 - 1e-6), 1, 1);
  for (std::size_t f = 0; f < 6; ++f)
    for (std::size_t i = 0; i < plus.Polygons()[f].size(); ++i)
      EXPECT_LE(Len(SubV(plus.Polygons()[f][i], minus.Polygons()[f][i])), 1e-5) << "not mirrored";
}

TEST(PolyFieldBuild, CountsAndRefusedCalls) {
  CPolyField body(nullptr, 0x123, false);
  EXPECT_EQ(body.SetPrism(XYZ(0, 0, 0), XYZ(0, 0, 1), RegularPolygonPoints(1, 12)), 14);
  EXPECT_EQ(body.Polygons()[12].size(), 13u);
  EXPECT_EQ(body.SetRectBar(XYZ(0, 0, 0), XYZ(5, 0, 0), 0.3, 0.5), 6);
  EXPECT_EQ(body.Polygons()[4].size(), 5u);
  // Refused calls return 0 and leave the body empty, so no caller draws the
  // bar it thought replaced: sections that do not fit, and points not finite.
  const struct {
    XYZ p2;
    XYVector a, b;
  } refused[] = {
      {XYZ(1, 0, 0), RegularPolygonPoints(1, 4), RegularPolygonPoints(1, 3)},
      {XYZ(1, 0, 0), RegularPolygonPoints(1, 3), RegularPolygonPoints(1, 6)},
      {XYZ(std::numeric_limits<double>::quiet_NaN(), 0, 0), {XY(0, 0)}, {XY(0, 0)}},
  };
  for (const auto& c : refused) {
    ASSERT_EQ(body.SetRectBar(XYZ(0, 0, 0), XYZ(5, 0, 0), 0.3, 0.5), 6);
    EXPECT_EQ(body.SetExtrusion(XYZ(0, 0, 0), c.p2, c.a, c.b), 0);
    EXPECT_TRUE(body.IsEmpty());
  }
  // A point against a square: a pyramid.
  EXPECT_EQ(body.SetExtrusion(XYZ(0, 0, 0), XYZ(0, 0, -1), {XY(0, 0)}, RegularPolygonPoints(1, 4)), 6);
  EXPECT_EQ(body.Polygons()[4].size(), 2u) << "the apex cap is the apex twice";
  // Two empty sections: two empty caps; an empty one against one point: nothing.
  EXPECT_EQ(body.SetExtrusion(XYZ(0, 0, 0), XYZ(0, 0, 1), {}, {}), 2);
  EXPECT_EQ(body.SetExtrusion(XYZ(0, 0, 0), XYZ(0, 0, 1), {}, {XY(1, 1)}), 0);
  EXPECT_TRUE(body.IsEmpty());
  // The pyramid symbol.
  EXPECT_EQ(body.SetPyramidSymbol(XYZ(0, 0, 0), XYZ(0, 0, 1), 0, 1), 0);
  EXPECT_EQ(body.GetColor(), 0x123);
  EXPECT_EQ(body.SetPyramidSymbol(XYZ(0, 0, 0), XYZ(0, 0, 1), 2, 1), 6);
  EXPECT_EQ(body.GetColor(), 0x4040C0);
  EXPECT_EQ(body.SetPyramidSymbol(XYZ(0, 0, 0), XYZ(0, 0, 1), 1, 1), 12);
  EXPECT_FALSE(body.IsTriangulated());
  // Volumes: pyramid w^2 h / 3 = 1/3, plate 0.1.
  EXPECT_NEAR(ConvexVolumeField(PolygonList(body.Polygons().begin(), body.Polygons().begin() + 6)), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(ConvexVolumeField(PolygonList(body.Polygons().begin() + 6, body.Polygons().end())), 0.1, 1e-12);
}

TEST(PolyFieldModel, ListOperationsAndTransforms) {
  CPolyField a, b;
  a.SetRectBar(XYZ(0, 0, 0), XYZ(1, 0, 0), 1, 1);
  b = a;
  EXPECT_EQ(b.GetControl(), a.GetControl()) << "copies share the control";
  EXPECT_NE(a.GetControl(), nullptr) << "a body without a control has one of its own";
  b.Triangulate();
  EXPECT_TRUE(b.IsTriangulated());
  CPolyField c = b;
  c.AddField(a);
  EXPECT_FALSE(c.IsTriangulated());
  c.RemovePolygons(2, 1);
  c.RemovePolygons(0, c.GetPolygonCount());
  const int n = c.GetPolygonCount();
  c.RemovePolygon(static_cast<unsigned>(n));
  EXPECT_EQ(c.GetPolygonCount(), n);
  c.AddFieldMoved(a, XYZ(0, 0, 5));
  EXPECT_EQ(c.Polygons().back()[0].z, a.Polygons().back()[0].z + 5);
  // Duplicates: the first occurrence stays.
  CPolyField d;
  d.AddPolygon({XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)});
  d.AddPolygon({XYZ(1, 0, 0), XYZ(0, 1, 0), XYZ(0, 0, 0)});
  d.AddPolygon({XYZ(0, 0, 1), XYZ(1, 0, 1), XYZ(0, 1, 1)});
  d.RemoveDuplicatePolygons();
  EXPECT_EQ(d.GetPolygonCount(), 2);
  // Mirroring twice gives the start back; a turn by 90 degrees about z.
  const XYZ start = d.Polygons()[1][1];
  d.MirrorX(0.3);
  EXPECT_NEAR(d.Polygons()[1][1].x, 2 * 0.3 - start.x, 1e-15);
  d.MirrorX(0.3);
  EXPECT_EQ(d.Polygons()[1][1].x, start.x);
  d.Rotate(0, 0, M_PI / 2);
  EXPECT_NEAR(d.Polygons()[1][1].x, 0.0, 1e-15);
  EXPECT_NEAR(d.Polygons()[1][1].y, 1.0, 1e-15);
  d.Scale(XYZ(2, 3, 4));
  EXPECT_NEAR(d.Polygons()[1][1].y, 3.0, 1e-15);
  d.Translate(XYZ(1, 1, 1));
  EXPECT_NEAR(d.Polygons()[1][1].z, 5.0, 1e-15);
  // Helpers.
  std::vector<int> ints = {3, 1, 3, 2, 1};
  RemoveDuplicateInts(ints);
  EXPECT_EQ(ints, (std::vector<int>{3, 1, 2}));
  SortIntVector(ints, false);
  EXPECT_EQ(ints, (std::vector<int>{3, 2, 1}));
  XYZVector pts = {XYZ(0, 0, 0), XYZ(0.00005, 0, 0), XYZ(1, 0, 0), XYZ(0, 0, 0.00002)};
  RemoveDuplicatePoints(pts);
  EXPECT_EQ(pts.size(), 2u);
  CSBPunkt p(1, 2, 3), q(4, 5, 6);
  SwapPoints(p, q);
  EXPECT_EQ(p.x, 4.0);
  PolygonList target = {{XYZ(9, 9, 9)}};
  CopyPolygonList(d.GetPolygons(), target);
  EXPECT_EQ(target.size(), 2u);
}

TEST(PolyFieldModel, RoundTripThroughASavedPosition) {
  grum::test::TempDir dir;
  const std::string path = dir.file("position.tkx");
  std::filesystem::copy_file(grum::test::SourcePath("examples/zweifeldtraeger.tkx"), path);
  CPolyField body(nullptr, 0x00336699, true);
  body.SetPrism(XYZ(0.1, 0.2, 0.3), XYZ(1.0 / 3.0, -2.5, 7), RegularPolygonPoints(0.25, 5));
  body.AddPolygon({});
  unsigned char before[16] = {}, after[16] = {};
  {
    const RDoc doc = RIDOZ_OpenDoc(path);
    ASSERT_NE(doc, 0u);
    const RElem root = RIDOZ_GetRootElement(doc);
    const RElem first = RIDOZ_GetFirstChild(root);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(RIDOZ_GetFingerPrint(first, before));
    body.WriteXml(root, "koerper");
    body.WriteXml(root, "koerper");  // twice: still one element
    ASSERT_TRUE(RIDOZ_SaveDoc(doc));
    RIDOZ_CloseDoc(doc);
  }
  const RDoc doc = RIDOZ_OpenDoc(path);
  ASSERT_NE(doc, 0u);
  const RElem root = RIDOZ_GetRootElement(doc);
  ASSERT_TRUE(RIDOZ_GetFingerPrint(RIDOZ_GetFirstChild(root), after));
  EXPECT_EQ(std::string(before, before + 16), std::string(after, after + 16)) << "the rest of the position as it was";
  int count = 0;
  for (RElem e = RIDOZ_FindFirstChild(root, "koerper"); e; e = RIDOZ_FindNextChild(e, "koerper")) ++count;
  EXPECT_EQ(count, 1);
  CPolyField read(nullptr, 0x1, false);
  read.ReadXml(root, "koerper");
  EXPECT_EQ(read.GetColor(), 0x00336699);
  EXPECT_TRUE(read.IsReflective());
  EXPECT_FALSE(read.IsTriangulated());
  ASSERT_EQ(read.GetPolygonCount(), body.GetPolygonCount());
  for (int f = 0; f < body.GetPolygonCount(); ++f) {
    ASSERT_EQ(read.Polygons()[f].size(), body.Polygons()[f].size());
    for (std::size_t i = 0; i < body.Polygons()[f].size(); ++i) {
      EXPECT_EQ(read.Polygons()[f][i].x, body.Polygons()[f][i].x) << "exact";
      EXPECT_EQ(read.Polygons()[f][i].y, body.Polygons()[f][i].y);
      EXPECT_EQ(read.Polygons()[f][i].z, body.Polygons()[f][i].z);
      EXPECT_EQ(read.Polygons()[f][i].eps, 0.0001);
    }
  }
  // A name that is not there: no polygons, colour and flags kept.
  read.ReadXml(root, "fehlt");
  EXPECT_TRUE(read.IsEmpty());
  EXPECT_EQ(read.GetColor(), 0x00336699);
  // Attributes that are missing keep the body's values.
  const RElem bare = RIDOZ_AddChildElement(root, "bare");
  RIDOZ_AddChildElement(RIDOZ_AddChildElement(bare, "polygon"), "p");
  CPolyField keep(nullptr, 0x777, true);
  keep.ReadXml(root, "bare");
  EXPECT_EQ(keep.GetColor(), 0x777);
  EXPECT_TRUE(keep.IsReflective());
  ASSERT_EQ(keep.GetPolygonCount(), 1);
  EXPECT_EQ(keep.Polygons()[0].size(), 1u);
  RIDOZ_CloseDoc(doc);
}

TEST(PolyFieldModel, Drawing) {
  CKurvex3D k;
  k.StartRecording();
  CPolyField empty(&k, 0x123, false);
  empty.Draw(nullptr, false, true);
  EXPECT_TRUE(k.Calls().empty()) << "not even the colour";
  CPolyField body(&k);
  body.AddPolygon({XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)});
  body.AddPolygon({XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0), XYZ(0, 0, 0)});
  body.Draw(nullptr, true, false);
  EXPECT_EQ(k.Calls().size(), 2u + 3u) << "no colour of its own; 2 and 3 edges";
  k.ClearCalls();
  // A polygon the control refuses is skipped and reported; the next is drawn.
  body.SetColor(0xff);
  body.AddPolygon({XYZ(0, 0, 0), XYZ(std::numeric_limits<double>::quiet_NaN(), 0, 0), XYZ(0, 1, 0)});
  body.AddPolygon({XYZ(0, 0, 2), XYZ(1, 0, 2), XYZ(0, 1, 2)});
  {
    grum::test::RecordMessages msgs;
    body.Draw(nullptr, false, true);
    ASSERT_EQ(msgs.count(), 2u) << "the message and the dump";
    EXPECT_EQ(msgs.texts()[0],
              "DEBUG-MESSAGE: CPolyField::Draw(..) ==> Fehler in der Methode DrawPolygonPtr bei Polygon Nr. 2\n"
              "Nachfolgend das Polygon!");
    EXPECT_NE(msgs.texts()[1].find("Dump of a XYZVector"), std::string::npos);
  }
  EXPECT_EQ(k.CallStrings()[0], "Method16(255, 0, \"\", 0, 0)");
  EXPECT_EQ(k.Calls().size(), 5u);
  EXPECT_EQ(k.Scene().prims.size(), 5u + 3u) << "the edges before, three polygons now, not the refused one";
  {
    grum::test::RecordMessages msgs;
    body.Draw(nullptr, false, false);
    EXPECT_EQ(msgs.count(), 0u);
  }
  // Coloured: polygon 9 has the colour of polygon 0.
  CPolyField many(&k);
  for (int i = 0; i < 10; ++i) many.AddPolygon({XYZ(i, 0, 0), XYZ(i + 1, 0, 0), XYZ(i, 1, 0)});
  k.ClearCalls();
  many.DrawColoured(nullptr);
  ASSERT_EQ(k.Calls().size(), 20u);
  EXPECT_EQ(k.CallStrings()[0], k.CallStrings()[18]);
  EXPECT_EQ(k.CallStrings()[0], "Method16(128, 0, \"\", 0, 0)");
}

TEST(PolyFieldSurface, TriangleAreasSumToTheShoelaceArea) {
  // A convex hexagon and a concave comb, in a tilted plane: the triangles
  // cover the polygon exactly (shoelace area of the flat outline).
  const XYVector hex = RegularPolygonPoints(2.0, 6);
  const XYVector comb = {XY(0, 0), XY(5, 0), XY(5, 3), XY(4, 3), XY(4, 1), XY(3, 1), XY(3, 3),
                         XY(2, 3), XY(2, 1), XY(1, 1), XY(1, 3), XY(0, 3)};
  for (const XYVector& flat : {hex, comb}) {
    double shoelace = 0.0;
    for (std::size_t i = 0; i < flat.size(); ++i)
      shoelace += flat[i].x * flat[(i + 1) % flat.size()].y - flat[(i + 1) % flat.size()].x * flat[i].y;
    shoelace = std::fabs(shoelace) / 2.0;
    // Tilted: x' = x cos 30, z = x sin 30, y unchanged; area kept.
    XYZVector poly;
    for (const XY& p : flat) poly.push_back(XYZ(p.x * std::cos(M_PI / 6) + 10, p.y - 4, p.x * std::sin(M_PI / 6)));
    CKurvex3D k;
    CPolyField body(&k);
    body.AddPolygon(poly);
    const int n = body.Triangulate();
    EXPECT_EQ(n, static_cast<int>(flat.size()) - 2);
    EXPECT_TRUE(body.IsTriangulated());
    double sum = 0.0;
    for (const auto& t : body.Polygons()) {
      ASSERT_EQ(t.size(), 4u);
      EXPECT_EQ(t[0].x, t[3].x);
      sum += Area(t);
    }
    EXPECT_NEAR(sum, shoelace, 1e-5 * shoelace) << "floats of the control";
    PolygonList tris;
    EXPECT_EQ(TriangulatePolygons3D(&k, {poly, poly}, tris), 2 * n);
  }
  // Skins: 4 and 4 points, 3 and 4, one point and 4, empty loops.
  CPolyField skin;
  const XYZVector a = {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0)};
  const XYZVector b = {XYZ(0, 0, 1), XYZ(1, 0, 1), XYZ(1, 1, 1), XYZ(0, 1, 1)};
  EXPECT_EQ(skin.SetSkin(a, b), 6);
  EXPECT_EQ(skin.Polygons()[4].size(), 5u);
  EXPECT_NEAR(SignedVolume(skin.Polygons(), 5, -1.0), -1.0, 1e-12) << "closed box, as wound";
  EXPECT_EQ(skin.SetSkin({XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0)}, b), 0);
  EXPECT_TRUE(skin.IsEmpty());
  EXPECT_EQ(skin.SetSkin({XYZ(0.5, 0.5, 2)}, b), 6);
  EXPECT_EQ(skin.Polygons()[4].size(), 2u);
  EXPECT_EQ(skin.SetSkin({}, {}), 0);
  EXPECT_EQ(skin.SetSkin({}, {XYZ(1, 1, 1)}), 0);
}

namespace {

CPolyField Cube(CKurvex3D* k, double o) {
  CPolyField c(k);
  c.SetRectBar(XYZ(o + 0.5, o + 0.5, o), XYZ(o + 0.5, o + 0.5, o + 1), 1, 1);
  return c;
}

CSBEbene Plane(XYZ a, XYZ b, XYZ c) { return MakePlaneFromCoords(a, b, c); }

// Area of the faces lying in the plane with the unit normal n through p.
double AreaIn(const PolygonList& faces, V3 n, XYZ p) {
  double s = 0.0;
  for (const auto& f : faces) {
    bool in = !f.empty();
    for (const XYZ& q : f) in = in && std::fabs(DotV(n, SubV(q, p))) < 1e-6;
    if (in) s += Area(f);
  }
  return s;
}

}  // namespace

TEST(PolyFieldCut, UnitCubeCutByPlanes) {
  for (double o : {0.0, 100.0, 1000.0}) {
    SCOPED_TRACE(o);
    const double tol = o == 0.0 ? 1e-9 : 1e-6 * o;
    CKurvex3D k;
    const SideMarker origin{o, o, o, true};
    // The plane z = 0.25 above the bottom, keeping the bottom: a cap of 1 x 1
    // and a quarter of the volume.
    {
      CPolyField c = Cube(&k, o);
      c.CutByPlane(Plane(XYZ(o, o, o + 0.25), XYZ(o + 1, o, o + 0.25), XYZ(o, o + 1, o + 0.25)), origin, true);
      EXPECT_NEAR(AreaIn(c.Polygons(), {0, 0, 1}, XYZ(o, o, o + 0.25)), 1.0, tol);
      EXPECT_NEAR(ConvexVolumeField(c.Polygons()), 0.25, tol);
      EXPECT_NEAR(SurfaceArea(c.Polygons()), 2.0 + 4 * 0.25, tol);
      EXPECT_FALSE(c.IsTriangulated());
      // The other side: three quarters.
      CPolyField d = Cube(&k, o);
      d.CutByPlane(Plane(XYZ(o, o, o + 0.25), XYZ(o + 1, o, o + 0.25), XYZ(o, o + 1, o + 0.25)),
                   SideMarker{o, o, o, false}, true);
      EXPECT_NEAR(ConvexVolumeField(d.Polygons()), 0.75, tol);
    }
    // The plane through four corners (the diagonal x + y = 1): a cap of
    // 1 x sqrt 2 and half the volume.
    {
      CPolyField c = Cube(&k, o);
      const XYZ a(o + 1, o, o), b(o, o + 1, o), t(o + 1, o, o + 1);
      c.CutByPlane(Plane(a, b, t), origin, true);
      EXPECT_NEAR(AreaIn(c.Polygons(), {M_SQRT1_2, M_SQRT1_2, 0}, a), M_SQRT2, tol);
      EXPECT_NEAR(ConvexVolumeField(c.Polygons()), 0.5, tol);
      // Without a cap the cut stays open.
      CPolyField open = Cube(&k, o);
      open.CutByPlane(Plane(a, b, t), origin, false);
      EXPECT_NEAR(AreaIn(open.Polygons(), {M_SQRT1_2, M_SQRT1_2, 0}, a), 0.0, tol);
    }
    // Two planes x = 0.5 and y = 0.5: together the quarter column (0.25),
    // separately both halves (0.5 each, caps 1 each).
    CPolyField cutter(&k);
    cutter.AddPolygon({XYZ(o + 0.5, o, o), XYZ(o + 0.5, o + 1, o), XYZ(o + 0.5, o + 1, o + 1), XYZ(o + 0.5, o, o + 1)});
    cutter.AddPolygon({XYZ(o, o + 0.5, o), XYZ(o, o + 0.5, o + 1), XYZ(o + 1, o + 0.5, o + 1), XYZ(o + 1, o + 0.5, o)});
    {
      CPolyField c = Cube(&k, o);
      c.CutWithPolygons(cutter, origin, true, false);
      EXPECT_NEAR(ConvexVolumeField(c.Polygons()), 0.25, tol);
      EXPECT_NEAR(SurfaceArea(c.Polygons()), 2 * 0.25 + 4 * 0.5, tol);
      EXPECT_NEAR(AreaIn(c.Polygons(), {1, 0, 0}, XYZ(o + 0.5, o, o)), 0.5, tol);
    }
    {
      // Separately, every face of the triangulated cutter cuts the whole cube:
      // one triangle per plane gives the two halves.
      CPolyField triangles(&k);
      triangles.AddPolygon({XYZ(o + 0.5, o, o), XYZ(o + 0.5, o + 1, o), XYZ(o + 0.5, o + 1, o + 1)});
      triangles.AddPolygon({XYZ(o, o + 0.5, o), XYZ(o, o + 0.5, o + 1), XYZ(o + 1, o + 0.5, o + 1)});
      CPolyField c = Cube(&k, o);
      c.CutWithPolygons(triangles, origin, true, true);
      EXPECT_NEAR(SurfaceArea(c.Polygons()), 2 * (2 * 0.5 + 2 * 0.5 + 2 * 1.0), tol) << "two half cubes";
      EXPECT_NEAR(AreaIn(c.Polygons(), {1, 0, 0}, XYZ(o + 0.5, o, o)), 1.0, tol) << "the first one's cap";
      EXPECT_NEAR(AreaIn(c.Polygons(), {0, 1, 0}, XYZ(o, o + 0.5, o)), 1.0, tol) << "the second one's cap";
      EXPECT_NEAR(AreaIn(c.Polygons(), {0, 0, 1}, XYZ(o, o, o)), 2 * 0.5, tol) << "bottoms";
      // Squares triangulate into two triangles each: each half comes twice.
      CPolyField d = Cube(&k, o);
      d.CutWithPolygons(cutter, origin, true, true);
      EXPECT_NEAR(SurfaceArea(d.Polygons()), 2 * SurfaceArea(c.Polygons()), 2 * tol);
    }
    // One polygon as the cutter.
    {
      CPolyField c = Cube(&k, o);
      c.CutWithPolygon({XYZ(o + 0.5, o, o), XYZ(o + 0.5, o + 1, o), XYZ(o + 0.5, o + 1, o + 1)}, origin, true);
      EXPECT_NEAR(ConvexVolumeField(c.Polygons()), 0.5, tol);
    }
  }
}

TEST(PolyFieldCut, ClipTriangleAndCollinearPoints) {
  CPolyField body;
  const CSBEbene tri = MakePlaneFromCoords(XYZ(0, 0, 0), XYZ(2, 0, 0), XYZ(0, 2, 0));
  const CSBEbene cut = MakePlaneFromCoords(XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(1, 0, 1));  // x = 1
  const CSBEbene far = MakePlaneFromCoords(XYZ(5, 0, 0), XYZ(5, 1, 0), XYZ(5, 0, 1));
  EXPECT_EQ(body.ClipTriangle(tri, far, SideMarker{-5, 0, 0, true}).size(), 3u) << "wholly kept";
  // Crosses with one corner kept: the corner and the two crossings.
  const XYZVector one = body.ClipTriangle(tri, cut, SideMarker{5, 0, 0, true});
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[0].x, 2.0);
  EXPECT_NEAR(one[1].x, 1.0, 1e-15);
  EXPECT_NEAR(one[1].y, 1.0, 1e-15);
  EXPECT_NEAR(one[2].y, 0.0, 1e-15);
  // keep false gives the other part, bounded by the same crossings.
  const XYZVector other = body.ClipTriangle(tri, cut, SideMarker{5, 0, 0, false});
  ASSERT_EQ(other.size(), 4u);
  EXPECT_NEAR(Area(one) + Area(other), 2.0, 1e-12);
  // Wholly on the other side.
  EXPECT_TRUE(body.ClipTriangle(tri, far, SideMarker{9, 0, 0, true}).empty());
  XYZVector line = {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(2, 0, 0), XYZ(2, 2, 0), XYZ(0, 2, 0), XYZ(0, 1, 0)};
  RemoveCollinearPoints(line);
  ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(line[1].x, 2.0);
}

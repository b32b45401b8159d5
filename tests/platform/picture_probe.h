// Probing finished pictures: the colour of a PNG pixel, and the colour an SVG
// of the drawing device paints at a point (its paths followed in document
// order as a renderer paints them: a filled path containing the point, or a
// stroke passing within half its width, sets the colour; texts are glyphs
// and not followed). The SVGs are cairo's: paths with a style attribute and
// M/L/Z data in device pixels.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace grum::test::probe {

// A decoded PNG; At gives the colour 0xRRGGBB of a pixel (white outside it).
class Png {
 public:
  explicit Png(const std::string& png) {
    struct Reader {
      const std::string* s;
      std::size_t pos;
    } rd{&png, 0};
    surf_ = cairo_image_surface_create_from_png_stream(
        [](void* cl, unsigned char* d, unsigned int n) {
          auto* r = static_cast<Reader*>(cl);
          if (r->pos + n > r->s->size()) return CAIRO_STATUS_READ_ERROR;
          std::copy(r->s->data() + r->pos, r->s->data() + r->pos + n, d);
          r->pos += n;
          return CAIRO_STATUS_SUCCESS;
        },
        &rd);
  }
  ~Png() { cairo_surface_destroy(surf_); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  std::uint32_t At(double px, double py) const {
    const int x = static_cast<int>(px), y = static_cast<int>(py);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surf_) || y >= cairo_image_surface_get_height(surf_))
      return 0xFFFFFF;
    const unsigned char* row = cairo_image_surface_get_data(surf_) + y * cairo_image_surface_get_stride(surf_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }

 private:
  cairo_surface_t* surf_ = nullptr;
};

inline std::uint32_t PngPixel(const std::string& png, double px, double py) { return Png(png).At(px, py); }

namespace detail {

// "rgb(78.4%,23.5%,15.6%)" after `key` in a style, as 0xRRGGBB; -1 for none.
inline long StyleColour(const std::string& style, const std::string& key) {
  const std::size_t at = style.find(key + ":rgb(");
  if (at == std::string::npos) return -1;
  const char* p = style.c_str() + at + key.size() + 5;
  long c = 0;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    const double pct = std::strtod(p, &end);
    c = (c << 8) | std::lround(pct * 2.55);
    p = end + 2;  // "%," or "%)"
  }
  return c;
}

inline double StyleNumber(const std::string& style, const std::string& key, double fallback) {
  const std::size_t at = style.find(key + ":");
  if (at == std::string::npos) return fallback;
  return std::strtod(style.c_str() + at + key.size() + 1, nullptr);
}

inline std::string Attr(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  const std::size_t b = at + name.size() + 3;
  return tag.substr(b, tag.find('"', b) - b);
}

struct Sub {
  std::vector<std::pair<double, double>> pts;
  bool closed = false;
};

inline std::vector<Sub> PathData(const std::string& d) {
  std::vector<Sub> out;
  std::istringstream in(d);
  std::string tok;
  while (in >> tok) {
    if (tok == "M") {
      out.emplace_back();
      double x, y;
      in >> x >> y;
      out.back().pts.push_back({x, y});
    } else if (tok == "L" && !out.empty()) {
      double x, y;
      in >> x >> y;
      out.back().pts.push_back({x, y});
    } else if (tok == "Z" && !out.empty()) {
      out.back().closed = true;
    }
  }
  return out;
}

inline double SegmentDistance(double px, double py, std::pair<double, double> a, std::pair<double, double> b) {
  const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((px - a.first) * dx + (py - a.second) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - a.first - t * dx, py - a.second - t * dy);
}

}  // namespace detail

// The colour 0xRRGGBB the SVG paints at device point (x, y); white when
// nothing does.
inline std::uint32_t SvgColourAt(const std::string& svg, double x, double y) {
  std::uint32_t colour = 0xFFFFFF;
  std::size_t pos = 0;
  while ((pos = svg.find("<path ", pos)) != std::string::npos) {
    const std::size_t end = svg.find('>', pos);
    const std::string tag = svg.substr(pos, end - pos);
    pos = end;
    const std::string style = detail::Attr(tag, "style");
    const std::vector<detail::Sub> subs = detail::PathData(detail::Attr(tag, "d"));
    const long fill = detail::StyleColour(style, "fill");
    if (fill >= 0) {
      int winding = 0;  // non-zero rule
      for (const auto& s : subs)
        for (std::size_t i = 0; i < s.pts.size(); ++i) {
          const auto a = s.pts[i], b = s.pts[(i + 1) % s.pts.size()];
          if (a.second <= y) {
            if (b.second > y && (b.first - a.first) * (y - a.second) - (x - a.first) * (b.second - a.second) > 0)
              ++winding;
          } else if (b.second <= y &&
                     (b.first - a.first) * (y - a.second) - (x - a.first) * (b.second - a.second) < 0) {
            --winding;
          }
        }
      if (winding != 0) colour = static_cast<std::uint32_t>(fill);
    }
    const long stroke = detail::StyleColour(style, "stroke");
    if (stroke >= 0) {
      const double half = detail::StyleNumber(style, "stroke-width", 1.0) / 2.0;
      for (const auto& s : subs)
        for (std::size_t i = 0; i + 1 < s.pts.size() + (s.closed ? 1 : 0); ++i)
          if (detail::SegmentDistance(x, y, s.pts[i], s.pts[(i + 1) % s.pts.size()]) <= half)
            colour = static_cast<std::uint32_t>(stroke);
    }
  }
  return colour;
}

inline int R(std::uint32_t c) { return (c >> 16) & 0xFF; }
inline int G(std::uint32_t c) { return (c >> 8) & 0xFF; }
inline int B(std::uint32_t c) { return c & 0xFF; }
inline bool Reddish(std::uint32_t c) { return R(c) > 100 && R(c) > G(c) + 50 && R(c) > B(c) + 50; }
inline bool Greenish(std::uint32_t c) { return G(c) > 100 && G(c) > R(c) + 50 && G(c) > B(c) + 50; }
inline bool Bluish(std::uint32_t c) { return B(c) > 100 && B(c) > R(c) + 50 && B(c) > G(c) + 30; }

}  // namespace grum::test::probe

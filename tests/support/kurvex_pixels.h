// The pixels a drawing device's window shows, painted into an image of the
// window's size: for tests that compare a drawing with another pixel for pixel.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/kurvex/kurvex2d.h"

namespace grum::test {

inline std::string KurvexWindowPixels(const CKurvex2D& k) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, k.Width(), k.Height());
  cairo_t* cr = cairo_create(s);
  k.PaintWindow(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const std::string pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                           static_cast<std::size_t>(cairo_image_surface_get_stride(s) * k.Height()));
  cairo_surface_destroy(s);
  return pixels;
}

}  // namespace grum::test

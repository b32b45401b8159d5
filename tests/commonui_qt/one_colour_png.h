// Pictures of one colour for the report view's tests: a PNG made by Qt, and
// the pixels of that colour in what the view shows.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <string>

namespace grum::ui {

// A PNG file's bytes: `w` × `h` pixels of `colour`.
inline std::string OneColourPng(QColor colour, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png.toStdString();
}

// The pixels of exactly `colour`.
inline int PixelsOfColour(const QImage& img, QColor colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == colour;
  return n;
}

}  // namespace grum::ui

// Turning the frames of one SANE scan into a picture: a grey or colour frame of 1, 8 or 16
// bits per sample, or the red, green and blue frames of a three-pass scanner.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace scanner {

struct SaneFrame {
  enum Format { Gray, Rgb, Red, Green, Blue };
  Format format = Gray;
  int bytesPerLine = 0;
  int pixelsPerLine = 0;
  int lines = -1;  // -1: not known beforehand (hand scanners)
  int depth = 8;
  QByteArray data;
};

// The picture the frames make: Grayscale8 or RGB888 for 1 and 8 bits, Grayscale16 or
// RGBX64 for 16 bits. A null image when the frames do not fit together.
QImage assembleFrames(const std::vector<SaneFrame> &frames);

}  // namespace scanner

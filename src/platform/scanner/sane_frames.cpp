#include "platform/scanner/sane_frames.h"

#include <algorithm>
#include <cstring>

namespace scanner {

namespace {

int samplesPerPixel(const SaneFrame &f) {
  return f.format == SaneFrame::Rgb ? 3 : 1;
}

bool frameIsSound(const SaneFrame &f) {
  if (f.depth != 1 && f.depth != 8 && f.depth != 16) return false;
  if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0) return false;
  // One-bit colour comes in groups of eight pixels: a red, a green and a blue byte.
  const qint64 bytesNeeded = f.depth == 1 ? qint64(f.pixelsPerLine + 7) / 8 * samplesPerPixel(f)
                                          : qint64(f.pixelsPerLine) * samplesPerPixel(f) * f.depth / 8;
  return f.bytesPerLine >= bytesNeeded;
}

// Whole lines that arrived; a known line count caps them.
int linesOf(const SaneFrame &f) {
  const int received = static_cast<int>(f.data.size() / f.bytesPerLine);
  return f.lines >= 0 ? std::min(f.lines, received) : received;
}

// Sample i of a line, scaled to 16 bits. In a one-bit grey frame a set bit is black; in
// one-bit colour a set bit is full intensity.
quint16 sample16(const uchar *line, int depth, int i, bool setBitIsBlack) {
  switch (depth) {
    case 1: {
      const bool bit = (line[i >> 3] >> (7 - (i & 7))) & 1;
      return bit != setBitIsBlack ? 0xffff : 0;
    }
    case 8:
      return static_cast<quint16>(line[i] * 257);
    default: {
      quint16 v;  // SANE sends 16-bit samples in the machine's own byte order
      std::memcpy(&v, line + 2 * i, 2);
      return v;
    }
  }
}

QImage grayImage(const SaneFrame &f) {
  const int w = f.pixelsPerLine, h = linesOf(f);
  QImage image(w, h, f.depth == 16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
  if (image.isNull()) return {};
  for (int y = 0; y < h; ++y) {
    const auto *src = reinterpret_cast<const uchar *>(f.data.constData()) + qint64(y) * f.bytesPerLine;
    if (f.depth == 8) {
      std::memcpy(image.scanLine(y), src, w);
    } else if (f.depth == 16) {
      std::memcpy(image.scanLine(y), src, 2 * w);
    } else {
      uchar *dst = image.scanLine(y);
      for (int x = 0; x < w; ++x) dst[x] = static_cast<uchar>(sample16(src, 1, x, true) >> 8);
    }
  }
  return image;
}

// Colour from one interleaved frame or from three single-channel frames; channel[c] gives
// the frame and the sample offset of colour c.
struct Channel {
  const SaneFrame *frame;
  int offset;
  int stride;
};

QImage colourImage(const Channel (&channel)[3], int w, int h, int depth) {
  const bool wide = depth == 16;
  QImage image(w, h, wide ? QImage::Format_RGBX64 : QImage::Format_RGB888);
  if (image.isNull()) return {};
  for (int y = 0; y < h; ++y) {
    const uchar *src[3];
    for (int c = 0; c < 3; ++c)
      src[c] = reinterpret_cast<const uchar *>(channel[c].frame->data.constData()) +
               qint64(y) * channel[c].frame->bytesPerLine;
    if (!wide && depth == 8 && channel[0].frame == channel[1].frame) {
      std::memcpy(image.scanLine(y), src[0], 3 * w);  // interleaved 8-bit RGB is RGB888 as is
      continue;
    }
    if (depth == 1 && channel[0].frame == channel[1].frame) {
      uchar *dst = image.scanLine(y);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          dst[3 * x + c] = (src[0][(x >> 3) * 3 + c] >> (7 - (x & 7))) & 1 ? 255 : 0;
    } else if (wide) {
      auto *dst = reinterpret_cast<quint16 *>(image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 3; ++c)
          dst[4 * x + c] = sample16(src[c], depth, x * channel[c].stride + channel[c].offset, false);
        dst[4 * x + 3] = 0xffff;
      }
    } else {
      uchar *dst = image.scanLine(y);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          dst[3 * x + c] = static_cast<uchar>(
              sample16(src[c], depth, x * channel[c].stride + channel[c].offset, false) >> 8);
    }
  }
  return image;
}

}  // namespace

QImage assembleFrames(const std::vector<SaneFrame> &frames) {
  if (frames.empty()) return {};
  for (const SaneFrame &f : frames)
    if (!frameIsSound(f)) return {};

  const SaneFrame &first = frames.front();
  if (frames.size() == 1 && first.format == SaneFrame::Gray)
    return linesOf(first) > 0 ? grayImage(first) : QImage();
  if (frames.size() == 1 && first.format == SaneFrame::Rgb) {
    const int h = linesOf(first);
    if (h <= 0) return {};
    const Channel ch[3] = {{&first, 0, 3}, {&first, 1, 3}, {&first, 2, 3}};
    return colourImage(ch, first.pixelsPerLine, h, first.depth);
  }

  // Three passes, one per colour, in whatever order the scanner sends them.
  if (frames.size() != 3) return {};
  const SaneFrame *byColour[3] = {nullptr, nullptr, nullptr};
  for (const SaneFrame &f : frames) {
    if (f.format < SaneFrame::Red) return {};
    const SaneFrame *&slot = byColour[f.format - SaneFrame::Red];
    if (slot) return {};
    slot = &f;
  }
  int h = linesOf(first);
  for (const SaneFrame &f : frames) {
    if (f.pixelsPerLine != first.pixelsPerLine || f.depth != first.depth) return {};
    h = std::min(h, linesOf(f));
  }
  if (h <= 0) return {};
  const Channel ch[3] = {{byColour[0], 0, 1}, {byColour[1], 0, 1}, {byColour[2], 0, 1}};
  return colourImage(ch, first.pixelsPerLine, h, first.depth);
}

}  // namespace scanner

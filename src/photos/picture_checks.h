// Whether a picture file's data runs whole to its end. Qt's JPEG and BMP readers return a
// picture for a file cut short (libjpeg only warns "Premature end of JPEG file", the BMP
// reader leaves the missing rows empty), so the one reader asks these first.
#pragma once

#include <cstdint>

namespace photos {

// Runs libjpeg over the whole file (at an eighth of its size, as that costs least) and
// answers false when it ends early or meets damaged data on the way. Warnings that leave
// every pixel in place (stray bytes between markers, an unknown JFIF revision) pass.
bool jpegDecodesWhole(const unsigned char *data, std::int64_t size);

// Whether the pixel data a BMP header announces lies within the file: every row of an
// uncompressed bitmap, the run-length codes up to the end of the bitmap. Headers this does
// not know are left to the decoder.
bool bmpDataComplete(const unsigned char *data, std::int64_t size);

}  // namespace photos

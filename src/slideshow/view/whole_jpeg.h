// Whether a JPEG file's data runs whole to its end. Qt's JPEG reader returns a picture for a
// file cut short (libjpeg only warns "Premature end of JPEG file") and leaves the missing
// part grey, so the show asks this before a JPEG goes on it, by the same check (a pure
// libjpeg function compiled in here) that kavrik's picture reader asks.
#pragma once

#include <QString>

namespace veltrin {

// Runs libjpeg over the whole file (at an eighth of its size, as that costs least) and
// answers false when the file cannot be read, ends early or meets damaged data on the way.
// Warnings that leave every pixel in place (stray bytes between markers, an unknown JFIF
// revision) pass.
bool jpegFileReadsWhole(const QString &path);

}  // namespace veltrin

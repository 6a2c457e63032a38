// The boundary between the picture routines and the module that links libtiff (see
// platform/shell/modules.h): TIFF files are read only when a photo is shown, so the
// program does not load libtiff and its codecs at start.
#pragma once

#include <QImage>
#include <QString>

namespace photos {

inline const QString kTiffModule = QStringLiteral("tarkolin_tiff");

// Reads the first image of a TIFF file into a Format_RGB32 image holding libtiff's
// red-green-blue-alpha words as they come, with its orientation tag (1-8, 1 when it has
// none). libtiff's top-left raster has the flips of orientations 1-4 applied; orientations
// 5-8 come out with the flip of 1-4 alike and still need their quarter turn (see
// ReadTiffBitmap). A file that cannot be opened, is larger than maxBytes of pixels or does
// not decode whole gives false and the reason for the user.
using ReadTiffFn = bool (*)(const QString &fileName, qint64 maxBytes, QImage &image, int &orientation,
                            QString &error);
inline constexpr char kReadTiff[] = "tarkolinReadTiff";

}  // namespace photos

// The photo store: the thumbnail in Fotok and the slideshow copy in Fotopcsh that a caught
// fish with a photo gets, named by a random photo number. It works on files only; the catch
// windows put the returned values into the row's PRFOTO and FOTO.
#pragma once

#include "photos/picture_io.h"

#include <QString>

namespace photos {

inline constexpr int kThumbnailSide = 161;
inline constexpr int kSlideshowSide = 600;
// Photo numbers are 0 <= n < kPhotoNumberLimit.
inline constexpr int kPhotoNumberLimit = 99'999'999;

QString thumbnailFolder(const QString &programDir);  // <programDir>/Fotok
QString slideshowFolder(const QString &programDir);  // <programDir>/Fotopcsh

// The values of a caught-fish row's photo fields.
struct CatchPhotoFields {
  QString FOTO;    // the chosen picture's path, exactly as given
  QString PRFOTO;  // the thumbnail's file name in Fotok; empty when none was written
};

// A photo whose files could not all be made. fields() holds what the row gets all the
// same: FOTO always, PRFOTO when the thumbnail was written before the failure.
class PhotoStoreError : public PictureError {
 public:
  PhotoStoreError(const QString &message, CatchPhotoFields fields)
      : PictureError(message), fields_(std::move(fields)) {}
  const CatchPhotoFields &fields() const { return fields_; }

 private:
  CatchPhotoFields fields_;
};

// A caught fish's chosen picture, read once at the larger of the two sizes it is kept at.
struct CatchPhoto {
  QImage picture;  // upright, reduced to kSlideshowSide on its longer side when larger
  PictureInfo info;
};

// Reads the chosen picture (the path trimmed) through the one picture reader, before
// anything is stored for it. Throws PictureError.
CatchPhoto readCatchPhoto(const QString &photoPath);

// Writes the photo files of a caught fish from its picture as readCatchPhoto gave it. Every
// file written stands upright: the chosen file is copied as it is only when it is a BMP,
// JPEG or TIFF that needs no turn, under the extension of its content. Each file is written
// whole or not at all (writeWholeFile), so a full disk leaves no part of one. Throws
// PhotoStoreError.
CatchPhotoFields writeCatchPhotoFiles(const QString &programDir, const QString &photoPath,
                                      const CatchPhoto &photo);

// Both: the photo files of the chosen picture file of any format the reader takes; an
// empty path gives no files. Throws PhotoStoreError.
CatchPhotoFields MakeCatchPhotoFiles(const QString &programDir, const QString &photoPath);

// True for a name the store writes: the photo number and ".bmp", ".jpg" or ".tif".
bool isCatchPhotoName(const QString &name);

// The slideshow copy's file name that belongs to a PRFOTO value.
QString slideshowCopyName(const QString &prfoto);

// Deletes a photo's thumbnail and slideshow copy. Only a name of the store's own form is
// accepted, so a value from elsewhere (a restored archive) never reaches another file.
// Missing files and failed deletions are ignored.
void DeleteCatchPhotoFiles(const QString &programDir, const QString &prfoto);

}  // namespace photos

#include "photos/picture_checks.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace photos {

namespace {

struct JpegCheckErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool damaged = false;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegCheckErrors *>(info->err)->jump, 1);
}

// Every warning comes here, not only the first that libjpeg would print.
void jpegWarned(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  auto *errors = reinterpret_cast<JpegCheckErrors *>(info->err);
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:       // the file ends before the picture does
    case JWRN_HIT_MARKER:     // a scan's data ends early
    case JWRN_HUFF_BAD_CODE:  // garbage in the coded data
    case JWRN_MUST_RESYNC:    // restart markers out of order
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:  // scans of a progressive file missing or repeated
      errors->damaged = true;
      break;
    default:
      break;
  }
}

void jpegSilent(j_common_ptr) {}

std::uint32_t le16(const unsigned char *p) {
  return p[0] | (p[1] << 8);
}
std::uint32_t le32(const unsigned char *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Walks the run-length codes of an RLE8 (or RLE4) bitmap from its first code: complete when
// the end-of-bitmap code or the last row's end is reached within the file.
bool rleComplete(const unsigned char *data, std::int64_t size, std::int64_t p, bool rle4, std::int64_t rows) {
  std::int64_t row = 0;
  while (p + 2 <= size) {
    const unsigned count = data[p], code = data[p + 1];
    p += 2;
    if (count > 0) continue;  // a run of one colour
    if (code == 0) {          // end of a row
      if (++row >= rows) return true;
    } else if (code == 1) {  // end of the bitmap
      return true;
    } else if (code == 2) {  // a jump right and down
      if (p + 2 > size) return false;
      row += data[p + 1];
      p += 2;
      if (row >= rows) return true;
    } else {  // `code` pixels as they are, padded to a 16-bit boundary
      const std::int64_t bytes = rle4 ? (code + 1) / 2 : code;
      p += (bytes + 1) & ~std::int64_t{1};
    }
  }
  return false;
}

}  // namespace

bool jpegDecodesWhole(const unsigned char *data, std::int64_t size) {
  jpeg_decompress_struct info;
  JpegCheckErrors errors;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpegFailed;
  errors.mgr.emit_message = jpegWarned;
  errors.mgr.output_message = jpegSilent;
  jpeg_create_decompress(&info);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Every coded bit is still read; only the pixels made from them are few.
  info.scale_num = 1;
  info.scale_denom = 8;
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  if (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_GRAYSCALE)
    info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * info.output_components, 1);
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return !errors.damaged;
}

bool bmpDataComplete(const unsigned char *data, std::int64_t size) {
  if (size < 26) return false;
  const std::int64_t offset = le32(data + 10);
  const std::uint32_t header = le32(data + 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (header == 12) {  // the old OS/2 header
    width = le16(data + 18);
    height = le16(data + 20);
    bits = le16(data + 24);
  } else {
    if (size < 34) return false;
    width = static_cast<std::int32_t>(le32(data + 18));
    height = static_cast<std::int32_t>(le32(data + 22));
    bits = le16(data + 28);
    compression = le32(data + 30);
  }
  const std::int64_t rows = height < 0 ? -height : height;
  switch (compression) {
    case 0:    // BI_RGB
    case 3:    // BI_BITFIELDS
    case 6: {  // BI_ALPHABITFIELDS
      const std::int64_t stride = (width * bits + 31) / 32 * 4;
      return offset >= 0 && offset + stride * rows <= size;
    }
    case 1:  // BI_RLE8
    case 2:  // BI_RLE4
      return offset < size && rleComplete(data, size, offset, compression == 2, rows);
    default:
      return true;
  }
}

}  // namespace photos

#include "slideshow/view/whole_jpeg.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace veltrin {

namespace {

struct CheckErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool damaged = false;
};

[[noreturn]] void failed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<CheckErrors *>(info->err)->jump, 1);
}

// Every warning comes here, not only the first that libjpeg would print.
void warned(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:       // the file ends before the picture does
    case JWRN_HIT_MARKER:     // a scan's data ends early
    case JWRN_HUFF_BAD_CODE:  // garbage in the coded data
    case JWRN_MUST_RESYNC:    // restart markers out of order
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:  // scans of a progressive file missing or repeated
      reinterpret_cast<CheckErrors *>(info->err)->damaged = true;
      break;
    default:
      break;
  }
}

void silent(j_common_ptr) {}

bool decodesWhole(const unsigned char *data, qint64 size) {
  jpeg_decompress_struct info;
  CheckErrors errors;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = failed;
  errors.mgr.emit_message = warned;
  errors.mgr.output_message = silent;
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

}  // namespace

bool jpegFileReadsWhole(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return false;
  const uchar *data = file.map(0, size);
  return data && decodesWhole(data, size);
}

}  // namespace veltrin

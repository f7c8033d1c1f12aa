#include "foundation/JpegImage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace strovex {
namespace {

// Pictures beyond this many pixels are refused before anything is allocated for them.
constexpr unsigned long long MaxPixels = 64ull * 1024 * 1024;

struct TJpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<TJpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// libjpeg reports fatal errors through longjmp. This frame holds only plain data, so the jump skips no
// destructor; the image lives in the caller's frame and is reached through an unchanging pointer.
bool DecodeInto(jpeg_decompress_struct* info, TJpegErrorManager* errors, const unsigned char* data,
                unsigned long size, QImage* image) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, size);
  jpeg_read_header(info, TRUE);
  QImage::Format format = QImage::Format_RGBX8888;
  switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
      info->out_color_space = JCS_GRAYSCALE;
      format = QImage::Format_Grayscale8;
      break;
    case JCS_RGB:
    case JCS_YCbCr:
      info->out_color_space = JCS_EXT_RGBX;
      break;
    default:
      std::snprintf(errors->message, sizeof errors->message, "Unsupported JPEG colour space");
      return false;
  }
  if (static_cast<unsigned long long>(info->image_width) * info->image_height > MaxPixels) {
    std::snprintf(errors->message, sizeof errors->message, "JPEG picture too large");
    return false;
  }
  jpeg_start_decompress(info);
  *image = QImage(static_cast<int>(info->output_width), static_cast<int>(info->output_height), format);
  if (image->isNull()) {
    std::snprintf(errors->message, sizeof errors->message, "Out of memory for the JPEG picture");
    return false;
  }
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(info->output_scanline));
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  // libjpeg fills a cut-off picture with grey and only warns; such a picture is refused as damaged.
  if (errors->pub.num_warnings > 0) {
    (*errors->pub.format_message)(reinterpret_cast<j_common_ptr>(info), errors->message);
    return false;
  }
  return true;
}

}  // namespace

QImage DecodeJpeg(const void* data, std::size_t size) {
  if (size == 0 || size > 0x7fffffffu) throw EJpegImage("Invalid JPEG picture: empty or too large");
  jpeg_decompress_struct info{};
  TJpegErrorManager errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = IgnoreMessage;
  QImage image;
  bool ok = DecodeInto(&info, &errors, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size),
                       &image);
  jpeg_destroy_decompress(&info);
  if (!ok) throw EJpegImage(std::string("Invalid JPEG picture: ") + errors.message);
  return image;
}

QImage LoadJpeg(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EJpegImage("Cannot open file \"" + path.toStdString() + "\". " + file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  return DecodeJpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace strovex

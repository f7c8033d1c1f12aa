#pragma once
// JPEG pictures decoded with libjpeg into a QImage, for pictures that windows show.

#include <QImage>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace strovex {

class EJpegImage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes one JPEG picture held in memory. Grey pictures give Format_Grayscale8, colour pictures
// Format_RGBX8888. A damaged or unsupported picture raises EJpegImage; nothing is shown in part.
QImage DecodeJpeg(const void* data, std::size_t size);

// Reads and decodes a JPEG file (a Qt resource path ":/..." included).
QImage LoadJpeg(const QString& path);

}  // namespace strovex

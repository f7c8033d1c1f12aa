/*
 * Builds small JPEG pictures in memory with libjpeg and checks that DecodeJpeg returns a QImage of
 * the right size, format and colours. It also checks that damaged, empty or missing input raises
 * EJpegImage instead of giving a picture. Encode writes the same row for every scanline, so each
 * half of the picture is one flat colour.
 */
#include "foundation/JpegImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace strovex {
namespace {

// Encodes a picture whose left half is one colour and right half another, with libjpeg.
std::vector<unsigned char> Encode(int width, int height, int components, const unsigned char left[3],
                                  const unsigned char right[3]) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer with malloc as it grows, which is why the bytes are
  // copied into a vector and the buffer is then released with std::free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // For greyscale only the first component of left and right is used, so dark and light become
  // grey levels 30 and 220.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // High quality keeps the decoded colours within the few levels of tolerance the checks allow.
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width * components));
  for (int x = 0; x < width; ++x)
    for (int c = 0; c < components; ++c) row[static_cast<std::size_t>(x * components + c)] = x < width / 2 ? left[c] : right[c];
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<unsigned char> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

TEST(JpegImage, DecodesColourAndGreyPictures) {
  const unsigned char red[3] = {200, 20, 20}, blue[3] = {20, 20, 200};
  auto colour = Encode(32, 16, 3, red, blue);
  QImage image = DecodeJpeg(colour.data(), colour.size());
  ASSERT_EQ(image.size(), QSize(32, 16));
  EXPECT_EQ(image.format(), QImage::Format_RGBX8888);
  // Pixels sampled at x 2 and 29 sit well away from the colour change at x 16, where compression
  // blends the two halves.
  QColor l = image.pixelColor(2, 8), r = image.pixelColor(29, 8);
  EXPECT_NEAR(l.red(), 200, 6);
  EXPECT_NEAR(l.blue(), 20, 6);
  EXPECT_NEAR(r.red(), 20, 6);
  EXPECT_NEAR(r.blue(), 200, 6);

  const unsigned char dark[3] = {30, 0, 0}, light[3] = {220, 0, 0};
  auto grey = Encode(16, 8, 1, dark, light);
  image = DecodeJpeg(grey.data(), grey.size());
  EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
  EXPECT_NEAR(qGray(image.pixel(1, 1)), 30, 4);
  EXPECT_NEAR(qGray(image.pixel(14, 1)), 220, 4);
}

TEST(JpegImage, DamagedPicturesRaise) {
  const unsigned char a[3] = {1, 2, 3};
  auto good = Encode(64, 64, 3, a, a);
  const std::string garbage = "not a picture at all";
  // Half of a valid file, cut off inside the compressed data.
  std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<unsigned char> headerOnly(good.begin(), good.begin() + 4);
  EXPECT_THROW(DecodeJpeg(garbage.data(), garbage.size()), EJpegImage);
  EXPECT_THROW(DecodeJpeg(cut.data(), cut.size()), EJpegImage);
  EXPECT_THROW(DecodeJpeg(headerOnly.data(), headerOnly.size()), EJpegImage);
  // A valid pointer with a length of zero still raises.
  EXPECT_THROW(DecodeJpeg(good.data(), 0), EJpegImage);
  EXPECT_THROW(LoadJpeg("/nonexistent/picture.jpg"), EJpegImage);
}

}  // namespace
}  // namespace strovex

#pragma once
// Reads a PNG with libpng, independently of the code that wrote it. Tests that include this link
// PNG::PNG.

#include <png.h>

#include <string>
#include <vector>

namespace testsupport {

// RGB bytes, row by row; empty when the file cannot be read.
inline std::vector<unsigned char> ReadPngRgb(const std::string& path, unsigned& width, unsigned& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return rgb;
}

}  // namespace testsupport

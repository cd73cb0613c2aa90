#include "png_file.h"

// stb's writer compiled here, with its functions private to this file: the
// same code then serves the native tools and the page's build, which has no
// library of stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

bool WritePng(const char* path, int width, int height,
              const std::vector<std::uint32_t>& rgb) {
  std::vector<unsigned char> bytes;
  bytes.reserve(rgb.size() * 3);
  for (const std::uint32_t pixel : rgb) {
    bytes.push_back(static_cast<unsigned char>(pixel >> 16));
    bytes.push_back(static_cast<unsigned char>(pixel >> 8));
    bytes.push_back(static_cast<unsigned char>(pixel));
  }
  return stbi_write_png(path, width, height, 3, bytes.data(), width * 3) != 0;
}

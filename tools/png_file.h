// The renderer's pixels written as a PNG file, for the tools that make the
// game's pictures.
#pragma once

#include <cstdint>
#include <vector>

// width x height pixels of 0xRRGGBB, row by row; false when the file cannot
// be written.
bool WritePng(const char* path, int width, int height,
              const std::vector<std::uint32_t>& rgb);

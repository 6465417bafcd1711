// Part of publish/, the wholesaler's side (publish/publish.h).
// The wholesaler's logo "logo60a.bmp" beside the catalogue, which the price
// list shows on its contact page and prints on the order: a Windows bitmap
// with 24 bits per pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendrik::publish {

// One pixel: red, green and blue.
struct Rgb {
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;
};

// The bytes of a bitmap file of `width` x `height` pixels: `pixels` row by
// row from the top, `width` pixels each. Stored as a Windows bitmap with
// the 40-byte header, 24 bits per pixel in the order blue, green, red,
// uncompressed, 2835 pixels per metre (72 per inch), the rows bottom-up,
// each padded with zeros to a multiple of 4 bytes. Empty when a size is
// below 1, the picture would not fit in a bitmap file (4 GB), or `pixels`
// does not hold width x height pixels.
std::string BitmapBytes(int width, int height, const std::vector<Rgb>& pixels);

}  // namespace quendrik::publish

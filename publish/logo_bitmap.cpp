// The 24-bit Windows bitmap of the logo; see logo_bitmap.h.
#include "publish/logo_bitmap.h"

namespace quendrik::publish {

namespace {

constexpr uint32_t kHeaderBytes = 14 + 40;  // file header and bitmap header
constexpr uint32_t kPixelsPerMetre = 2835;

// Appends `value` as `bytes` little-endian bytes.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// File header, bitmap header, then the rows from the bottom up.
std::string BitmapBytes(int width, int height, const std::vector<Rgb>& pixels) {
  if (width < 1 || height < 1) return {};
  const uint64_t row_bytes = (uint64_t{3} * static_cast<uint64_t>(width) + 3) / 4 * 4;
  const uint64_t pixel_bytes = row_bytes * static_cast<uint64_t>(height);
  if (pixel_bytes + kHeaderBytes > UINT32_MAX ||
      pixels.size() != static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) {
    return {};
  }
  std::string bmp = "BM";
  bmp.reserve(kHeaderBytes + pixel_bytes);
  PutLittleEndian(bmp, kHeaderBytes + static_cast<uint32_t>(pixel_bytes), 4);
  PutLittleEndian(bmp, 0, 4);             // reserved
  PutLittleEndian(bmp, kHeaderBytes, 4);  // where the pixels begin
  PutLittleEndian(bmp, 40, 4);            // size of the bitmap header
  PutLittleEndian(bmp, static_cast<uint32_t>(width), 4);
  PutLittleEndian(bmp, static_cast<uint32_t>(height), 4);  // positive: bottom-up
  PutLittleEndian(bmp, 1, 2);   // planes
  PutLittleEndian(bmp, 24, 2);  // bits per pixel
  PutLittleEndian(bmp, 0, 4);   // no compression
  PutLittleEndian(bmp, static_cast<uint32_t>(pixel_bytes), 4);
  PutLittleEndian(bmp, kPixelsPerMetre, 4);
  PutLittleEndian(bmp, kPixelsPerMetre, 4);
  PutLittleEndian(bmp, 0, 4);  // colours in the palette: none
  PutLittleEndian(bmp, 0, 4);  // important colours: all
  const size_t padding = row_bytes - size_t{3} * static_cast<size_t>(width);
  for (int row = height - 1; row >= 0; --row) {
    const size_t first = static_cast<size_t>(row) * static_cast<size_t>(width);
    for (size_t column = 0; column < static_cast<size_t>(width); ++column) {
      const Rgb& pixel = pixels[first + column];
      bmp += static_cast<char>(pixel.blue);
      bmp += static_cast<char>(pixel.green);
      bmp += static_cast<char>(pixel.red);
    }
    bmp.append(padding, '\0');
  }
  return bmp;
}

}  // namespace quendrik::publish

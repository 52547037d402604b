// Fuzz target for the PNG decoder: damaged pictures fail to decode or give a picture whose pixel
// count matches its size, the size the header declares (what the mesh loaders bound textures by
// before decoding); never a read or write outside the buffers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> pixels;
  int width = -1, height = -1;
  kit::LooksLikePng(data, size);
  if (kit::DecodePng(data, size, pixels, width, height)) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
      std::abort();
    int declaredW = -1, declaredH = -1;
    if (!kit::PngPictureSize(data, size, declaredW, declaredH) || declaredW != width ||
        declaredH != height)
      std::abort();
  }
  return 0;
}

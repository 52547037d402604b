// Fuzz target for the BMP decoders (our own and the SDL one behind it): damaged pictures fail or
// give a picture whose pixel count matches its size; what DecodeBmp decodes is the size the
// headers declare (what the mesh loaders bound textures by before decoding).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/bmp_codec.h"

namespace {

void Check(bool ok, const std::vector<uint32_t>& pixels, int width, int height) {
  if (!ok) return;
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::LooksLikeBmp(data, size);
  std::vector<uint32_t> pixels;
  int width = -1, height = -1;
  if (kit::DecodeBmp(data, size, pixels, width, height)) {
    Check(true, pixels, width, height);
    int declaredW = -1, declaredH = -1;
    if (!kit::BmpPictureSize(data, size, declaredW, declaredH) || declaredW != width ||
        declaredH != height)
      std::abort();
  }
  pixels.clear();
  width = height = -1;
  Check(kit::DecodeBmpOwn(data, size, pixels, width, height), pixels, width, height);
  pixels.clear();
  width = height = -1;
  Check(kit::DecodeBmpSdl(data, size, pixels, width, height), pixels, width, height);
  return 0;
}

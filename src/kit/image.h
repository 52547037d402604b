// The kit's images as the renderer sees them: ref-counted pixel stores and the views (images,
// tiles, sub-images) that handles name. Not part of the game-facing API (kit/graphics.h).
//
// Pixels are 0xAARRGGBB. A is the alpha the transparency flag uses: the real alpha of images
// with an alpha channel (PNG with alpha or tRNS), the key for the others (0 for pure black,
// 255 for every other colour: BMP, PNG without alpha, empty images, screen copies).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

// 0xFF000000 unless the colour is pure black: the alpha of an image without an alpha channel.
inline uint32_t KeyedPixel(uint32_t rgb) {
  rgb &= 0x00ffffffu;
  return rgb | (rgb != 0 ? 0xff000000u : 0u);
}

// The largest image the decoders accept (each side), and the largest pixel count.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// Pixels DecodePng and DecodeBmp have set out to decode since the program started (the picture
// size of every file whose headers they accepted): what loading pictures has cost, for the tests
// and benchmarks of loaders.
uint64_t DecodedPixelCount();
void CountDecodedPixels(uint64_t pixels);

struct PixelStore {
  std::vector<uint32_t> pixels;  // width * height, rows top to bottom
  int width = 0;
  int height = 0;
  int refs = 0;  // views that use this store
};

// An image handle's object: a rectangle of a store.
struct ImageView {
  ImageView() = default;
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;
  ~ImageView();  // gives its store back

  PixelStore* store = nullptr;
  int x0 = 0, y0 = 0;
  int width = 0, height = 0;

  int Stride() const { return store->width; }
  const uint32_t* Row(int y) const {
    return store->pixels.data() + static_cast<std::ptrdiff_t>(y0 + y) * store->width + x0;
  }
  uint32_t* MutableRow(int y) {
    return store->pixels.data() + static_cast<std::ptrdiff_t>(y0 + y) * store->width + x0;
  }
};

// The image behind a handle, or null for -1, 0, deleted, stale and foreign handles.
ImageView* FindImage(int handle);

// A new image holding a copy of w x h pixels (0xAARRGGBB, alpha as given); -1 for a bad size.
int CreateImageFromPixels(const uint32_t* pixels, int w, int h);

// Live pixel stores and stores kept for reuse (for tests of the no-allocation rule).
size_t LivePixelStoreCount();
size_t PixelStoresAllocatedSoFar();

}  // namespace kit

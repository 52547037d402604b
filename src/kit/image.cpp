#include "kit/image.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>

#include "kit/bmp_codec.h"
#include "kit/draw_queue.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/handles.h"
#include "kit/png_decoder.h"

namespace kit {

namespace {

// Stores and view objects freed by deletes, kept so that the image made from memory every play
// frame reuses them instead of allocating. Defined before the table so that they outlive it when
// the program ends (the table's views hand their stores back here). Enough stores are kept for a
// whole ring of shield pictures deleted at once (ten afterimages and the current picture), within
// a budget of bytes.
constexpr size_t kMaxSpareStores = 12;
constexpr size_t kMaxSpareBytes = size_t{32} << 20;
constexpr size_t kMaxSpareViews = 64;
std::vector<std::unique_ptr<PixelStore>> spareStores;
std::vector<std::unique_ptr<ImageView>> spareViews;
size_t spareBytes = 0;
size_t liveStores = 0;
size_t storesAllocated = 0;

size_t StoreBytes(const PixelStore& store) { return store.pixels.capacity() * sizeof(uint32_t); }

HandleTable<ImageView> images;

bool ValidSize(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
         static_cast<int64_t>(w) * h <= kMaxImagePixels;
}

// A store with room for `pixels` pixels: the smallest spare one that is large enough, else new.
PixelStore* TakeStore(size_t pixels) {
  size_t best = spareStores.size();
  for (size_t i = 0; i < spareStores.size(); ++i) {
    size_t cap = spareStores[i]->pixels.capacity();
    if (cap >= pixels && (best == spareStores.size() || cap < spareStores[best]->pixels.capacity()))
      best = i;
  }
  PixelStore* store;
  if (best < spareStores.size()) {
    store = spareStores[best].release();
    spareBytes -= StoreBytes(*store);
    spareStores.erase(spareStores.begin() + static_cast<std::ptrdiff_t>(best));
  } else {
    store = new PixelStore;
    ++storesAllocated;
  }
  store->width = store->height = 0;
  store->refs = 0;
  ++liveStores;
  return store;
}

// Hands a store that no view uses back (kept for reuse or freed).
void DropStore(PixelStore* store) {
  --liveStores;
  if (spareStores.capacity() < kMaxSpareStores) spareStores.reserve(kMaxSpareStores);
  std::unique_ptr<PixelStore> owned(store);
  const size_t bytes = StoreBytes(*owned);
  if (spareStores.size() < kMaxSpareStores && spareBytes + bytes <= kMaxSpareBytes) {
    spareStores.push_back(std::move(owned));
    spareBytes += bytes;
    return;
  }
  if (spareStores.empty()) return;
  // Full: keep the larger stores, which are the costly ones to make again.
  auto smallest = std::min_element(
      spareStores.begin(), spareStores.end(),
      [](const auto& a, const auto& b) { return a->pixels.capacity() < b->pixels.capacity(); });
  const size_t smallestBytes = StoreBytes(**smallest);
  if (smallestBytes < bytes && spareBytes - smallestBytes + bytes <= kMaxSpareBytes) {
    std::swap(*smallest, owned);
    spareBytes += bytes - smallestBytes;
  }
}

void ReleaseStore(PixelStore* store) {
  if (store != nullptr && --store->refs == 0) DropStore(store);
}

int AddView(PixelStore* store, int x0, int y0, int w, int h) {
  std::unique_ptr<ImageView> view;
  if (!spareViews.empty()) {
    view = std::move(spareViews.back());
    spareViews.pop_back();
  } else {
    view = std::make_unique<ImageView>();
  }
  view->store = store;
  view->x0 = x0;
  view->y0 = y0;
  view->width = w;
  view->height = h;
  ++store->refs;
  return images.Add(std::move(view));
}

void RecycleView(std::unique_ptr<ImageView> view) {
  ReleaseStore(std::exchange(view->store, nullptr));
  if (spareViews.capacity() < kMaxSpareViews) spareViews.reserve(kMaxSpareViews);
  if (spareViews.size() < kMaxSpareViews) spareViews.push_back(std::move(view));
}

bool DecodeImageFile(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& pixels, int& w,
                     int& h) {
  bool ok = false;
  if (LooksLikePng(bytes.data(), bytes.size())) {
    ok = DecodePng(bytes.data(), bytes.size(), pixels, w, h);
  } else if (LooksLikeBmp(bytes.data(), bytes.size())) {
    ok = DecodeBmp(bytes.data(), bytes.size(), pixels, w, h);
  }
  return ok && ValidSize(w, h) && pixels.size() == static_cast<size_t>(w) * h;
}

// Decodes a file into a fresh store (no views yet); null when it cannot be read or decoded.
PixelStore* LoadStore(const char* path) {
  std::vector<uint8_t> bytes;
  if (!LoadFileBytes(path, bytes)) return nullptr;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!DecodeImageFile(bytes, pixels, w, h)) return nullptr;
  PixelStore* store = TakeStore(0);
  store->pixels.swap(pixels);
  store->width = w;
  store->height = h;
  return store;
}

std::atomic<uint64_t> decodedPixels{0};

}  // namespace

uint64_t DecodedPixelCount() { return decodedPixels.load(std::memory_order_relaxed); }

void CountDecodedPixels(uint64_t pixels) {
  decodedPixels.fetch_add(pixels, std::memory_order_relaxed);
}

ImageView::~ImageView() { ReleaseStore(store); }

ImageView* FindImage(int handle) { return images.Get(handle); }

size_t LivePixelStoreCount() { return liveStores; }
size_t PixelStoresAllocatedSoFar() { return storesAllocated; }

int LoadImageHandle(const char* path, int /*flag*/) {
  PixelStore* store = LoadStore(path);
  if (store == nullptr) return -1;
  return AddView(store, 0, 0, store->width, store->height);
}

int LoadImageTiles(const char* path, int total, int perRow, int rows, int cellW, int cellH,
                   int* outHandles, int mirrored) {
  (void)rows;  // the cells are placed by perRow alone; a cell past the sheet fails the call
  auto fail = [&] {
    if (outHandles != nullptr) std::fill(outHandles, outHandles + std::max(total, 0), -1);
    return -1;
  };
  if (outHandles == nullptr || total <= 0 || perRow <= 0 || cellW <= 0 || cellH <= 0) return fail();
  PixelStore* store = LoadStore(path);
  if (store == nullptr) return fail();
  int lastRow = (total - 1) / perRow;
  int lastCol = total > perRow ? perRow - 1 : total - 1;
  if (static_cast<int64_t>(lastCol + 1) * cellW > store->width ||
      static_cast<int64_t>(lastRow + 1) * cellH > store->height) {
    DropStore(store);
    return fail();
  }
  if (mirrored != 0) {
    // Each cell flipped left to right in place; the numbering stays.
    for (int k = 0; k < total; ++k) {
      int cx = (k % perRow) * cellW, cy = (k / perRow) * cellH;
      for (int y = 0; y < cellH; ++y) {
        uint32_t* row =
            store->pixels.data() + static_cast<std::ptrdiff_t>(cy + y) * store->width + cx;
        std::reverse(row, row + cellW);
      }
    }
  }
  for (int k = 0; k < total; ++k) {
    outHandles[k] = AddView(store, (k % perRow) * cellW, (k / perRow) * cellH, cellW, cellH);
  }
  return 0;
}

int CreateSubImage(int x, int y, int w, int h, int parent) {
  ImageView* p = FindImage(parent);
  if (p == nullptr || w <= 0 || h <= 0 || x < 0 || y < 0 || x > p->width - w || y > p->height - h)
    return -1;
  return AddView(p->store, p->x0 + x, p->y0 + y, w, h);
}

int CreateEmptyImage(int w, int h, int /*flag*/) {
  if (!ValidSize(w, h)) return -1;
  size_t n = static_cast<size_t>(w) * h;
  PixelStore* store = TakeStore(n);
  store->pixels.assign(n, 0u);  // black, which is also the key: no alpha channel
  store->width = w;
  store->height = h;
  return AddView(store, 0, 0, w, h);
}

int CreateImageFromPixels(const uint32_t* pixels, int w, int h) {
  if (pixels == nullptr || !ValidSize(w, h)) return -1;
  size_t n = static_cast<size_t>(w) * h;
  PixelStore* store = TakeStore(n);
  store->pixels.assign(pixels, pixels + n);
  store->width = w;
  store->height = h;
  return AddView(store, 0, 0, w, h);
}

int GetImageSize(int image, int* w, int* h) {
  ImageView* v = FindImage(image);
  if (w != nullptr) *w = v != nullptr ? v->width : 0;
  if (h != nullptr) *h = v != nullptr ? v->height : 0;
  return v != nullptr ? 0 : -1;
}

int DeleteImage(int image) {
  std::unique_ptr<ImageView> view = images.Take(image);
  if (!view) return -1;  // nothing is freed: the recorded draws can wait
  // Recorded draws that read this view are drawn before it goes; a draw through another view of
  // the same pixels holds the pixels itself.
  if (RecordedDrawsRead(view.get())) FlushDraws();
  RecycleView(std::move(view));
  return 0;
}

int DeleteAllImages() {
  std::vector<int> handles;
  handles.reserve(images.Count());
  images.ForEach([&](int handle, ImageView&) { handles.push_back(handle); });
  for (int handle : handles) DeleteImage(handle);
  return 0;
}

int CreateImageFromMemory(const void* buffer, int size, const void* /*a3*/, int /*a4*/, int /*a5*/,
                          int /*a6*/) {
  if (buffer == nullptr || size <= 0) return -1;
  const auto* data = static_cast<const uint8_t*>(buffer);
  // Pick the spare store by the size the header gives, then decode straight into it.
  size_t want = 0;
  if (size >= 26) {
    auto rd32 = [&](int at) {
      return static_cast<int32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                  (static_cast<uint32_t>(data[at + 3]) << 24));
    };
    int64_t w = rd32(18), h = rd32(22);
    if (w > 0 && w <= kMaxImageSide && h != INT32_MIN && std::abs(h) <= kMaxImageSide)
      want = static_cast<size_t>(w * std::abs(h));
  }
  PixelStore* store = TakeStore(want);
  int w = 0, h = 0;
  if (!DecodeBmpOwn(data, static_cast<size_t>(size), store->pixels, w, h) || !ValidSize(w, h)) {
    DropStore(store);
    return -1;
  }
  store->width = w;
  store->height = h;
  return AddView(store, 0, 0, w, h);
}

}  // namespace kit

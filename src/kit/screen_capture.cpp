// Reading the back buffer as drawn so far: copies into images and the BMP screenshot. Neither
// obeys the clip rectangle, blend mode or brightness.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/bmp_codec.h"
#include "kit/draw_queue.h"
#include "kit/file_replace.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/plain_files.h"
#include "kit/raster.h"

namespace kit {

int CopyScreenToImage(int x1, int y1, int x2, int y2, int image, int /*flag*/) {
  FlushDraws();  // the screen as drawn so far, and recorded draws may read the image
  ImageView* v = FindImage(image);
  if (v == nullptr) return -1;
  // Screen pixel (x1 + i, y1 + j) goes to image pixel (i, j), where both exist.
  const int64_t sx1 = std::max<int64_t>(x1, 0), sy1 = std::max<int64_t>(y1, 0);
  const int64_t sx2 = std::min<int64_t>({int64_t{x2}, kScreenWidth, int64_t{x1} + v->width});
  const int64_t sy2 = std::min<int64_t>({int64_t{y2}, kScreenHeight, int64_t{y1} + v->height});
  const uint32_t* bb = BackBuffer();
  for (int64_t y = sy1; y < sy2; ++y) {
    uint32_t* dst = v->MutableRow(static_cast<int>(y - y1));
    for (int64_t x = sx1; x < sx2; ++x) dst[x - x1] = KeyedPixel(bb[y * kScreenWidth + x]);
  }
  return 0;
}

int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* fileName, int type,
                   int /*jpegQuality*/, int /*jpegSampling*/, int /*pngLevel*/) {
  if (fileName == nullptr || type != 0) return -1;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth);
  y2 = std::min(y2, kScreenHeight);
  if (x1 >= x2 || y1 >= y2) return -1;
  std::vector<uint8_t> bytes;
  EncodeBmp24(BackBuffer() + static_cast<std::ptrdiff_t>(y1) * kScreenWidth + x1, x2 - x1, y2 - y1,
              kScreenWidth, bytes);
  // The game's name for the file, as the file layer names it on disk.
  const std::string name = ToDiskName(fileName);
  // A picture that cannot be written whole leaves no partial file under its name.
  return ReplaceFileContents(name.c_str(), bytes) ? 0 : -1;
}

}  // namespace kit

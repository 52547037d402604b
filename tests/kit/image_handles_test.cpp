// Image handles and image kinds: bad handles, sub-images outliving their parent, tile sheets,
// screen copies, images from memory (no allocation per frame) and the BMP screenshot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "kit/draw_queue.h"
#include "kit/graphics.h"
#include "kit/handles.h"
#include "kit/image.h"
#include "kit/raster.h"

namespace {

using imagetest::Argb;
using imagetest::Pixel;
using imagetest::Rgb;
using imagetest::TempDir;

class ImageHandles : public ::testing::Test {
 protected:
  void SetUp() override { kit::ResetDrawState(); }
  void TearDown() override {
    kit::DeleteAllImages();
    imagetest::ResetDrawing();
  }
  static int CountDrawn() {
    int n = 0;
    for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) n += kit::BackBuffer()[i] != 0;
    return n;
  }
};

TEST_F(ImageHandles, BadHandlesDoNothingAndReturnMinusOne) {
  uint32_t px = Argb(255, 9, 9, 9);
  int deleted = kit::CreateImageFromPixels(&px, 1, 1);
  ASSERT_EQ(kit::DeleteImage(deleted), 0);
  int foreign = kit::NewHandle();  // a handle of another kind
  int live = kit::CreateImageFromPixels(&px, 1, 1);
  for (int bad : {-1, 0, deleted, foreign, live + 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(kit::DrawImage(0, 0, bad, 0), -1);
    EXPECT_EQ(kit::DrawImagePart(0, 0, 0, 0, 1, 1, bad, 0), -1);
    EXPECT_EQ(kit::DrawImageRotated(5, 5, 1.0, 0.0, bad, 1, 0), -1);
    EXPECT_EQ(kit::DrawImageRotatedPivot(5, 5, 0, 0, 2.0, 1.0, bad, 1, 1), -1);
    EXPECT_EQ(kit::DrawImageQuad(0, 0, 5, 0, 5, 5, 0, 5, bad, 1), -1);
    int w = 7, h = 7;
    EXPECT_EQ(kit::GetImageSize(bad, &w, &h), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(kit::CreateSubImage(0, 0, 1, 1, bad), -1);
    EXPECT_EQ(kit::CopyScreenToImage(0, 0, 1, 1, bad, 1), -1);
    EXPECT_EQ(kit::DeleteImage(bad), -1);
  }
  EXPECT_EQ(CountDrawn(), 0);
  EXPECT_EQ(kit::DrawImage(0, 0, live, 0), 0);  // the live image is untouched by all that
  EXPECT_EQ(Pixel(0, 0), Rgb(9, 9, 9));
}

// Recorded draws replay before an image they read is freed, and only then: deleting a handle
// that names no image, or an image no recorded draw reads, leaves them recorded. A draw through a
// sub-image keeps the pixels it reads when its parent goes.
TEST_F(ImageHandles, DeletingReplaysRecordedDrawsOnlyWhenAnImageIsFreed) {
  kit::SetDrawThreads(4);
  uint32_t px = Argb(255, 40, 50, 60);
  int image = kit::CreateImageFromPixels(&px, 1, 1);
  ASSERT_GT(image, 0);
  uint32_t other = Argb(255, 1, 2, 3);
  int unread = kit::CreateImageFromPixels(&other, 1, 1);
  ASSERT_GT(unread, 0);
  uint32_t pair[2] = {Argb(255, 7, 8, 9), Argb(255, 70, 80, 90)};
  int parent = kit::CreateImageFromPixels(pair, 2, 1);
  int part = kit::CreateSubImage(1, 0, 1, 1, parent);
  ASSERT_GT(part, 0);
  EXPECT_EQ(kit::DrawImage(3, 4, image, 0), 0);
  EXPECT_EQ(kit::DrawImage(5, 6, part, 0), 0);
  EXPECT_EQ(kit::RecordedDrawCount(), 2u);
  EXPECT_EQ(kit::DeleteImage(image + 1000), -1);
  EXPECT_EQ(kit::DeleteImage(unread), 0);
  EXPECT_EQ(kit::DeleteImage(parent), 0);
  EXPECT_EQ(kit::RecordedDrawCount(), 2u);
  // A new image takes the freed stores; the recorded draws still read their own pixels.
  uint32_t fresh[2] = {Argb(255, 200, 200, 200), Argb(255, 201, 201, 201)};
  int reuse = kit::CreateImageFromPixels(fresh, 2, 1);
  ASSERT_GT(reuse, 0);
  EXPECT_EQ(kit::DeleteImage(part), 0);
  EXPECT_EQ(kit::RecordedDrawCount(), 0u) << "the sub-image was read";
  EXPECT_EQ(Pixel(5, 6), Rgb(70, 80, 90));
  EXPECT_EQ(kit::DrawImage(3, 4, image, 0), 0);
  EXPECT_EQ(kit::RecordedDrawCount(), 1u);
  EXPECT_EQ(kit::DeleteImage(image), 0);
  EXPECT_EQ(kit::RecordedDrawCount(), 0u);
  EXPECT_EQ(kit::DeleteImage(image), -1);
  kit::SetDrawThreads(1);
  EXPECT_EQ(Pixel(3, 4), Rgb(40, 50, 60)) << "drawn from the image before it was freed";
}

TEST_F(ImageHandles, SubImagesShareThePixelsAndOutliveTheirParent) {
  std::vector<uint32_t> px(4 * 3);
  for (int i = 0; i < 12; ++i) px[i] = Argb(255, 10 * i + 5, 1, 2);
  int parent = kit::CreateImageFromPixels(px.data(), 4, 3);
  int view = kit::CreateSubImage(1, 1, 3, 2, parent);
  int inner = kit::CreateSubImage(1, 0, 2, 1, view);  // a view of a view: parent (2, 1)
  ASSERT_GT(view, 0);
  ASSERT_GT(inner, 0);
  EXPECT_EQ(kit::CreateSubImage(2, 0, 3, 1, parent), -1);  // leaves the parent
  EXPECT_EQ(kit::CreateSubImage(0, 0, 0, 1, parent), -1);
  EXPECT_EQ(kit::CreateSubImage(-1, 0, 1, 1, parent), -1);
  int w = 0, h = 0;
  EXPECT_EQ(kit::GetImageSize(view, &w, &h), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  size_t stores = kit::LivePixelStoreCount();

  ASSERT_EQ(kit::DeleteImage(parent), 0);         // parent first, as the screen-capture tiles do
  EXPECT_EQ(kit::LivePixelStoreCount(), stores);  // the views keep the pixels
  kit::DrawImage(0, 0, view, 0);
  kit::DrawImage(0, 5, inner, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(x, y), Rgb(10 * ((y + 1) * 4 + x + 1) + 5, 1, 2));
  EXPECT_EQ(Pixel(0, 5), Rgb(10 * 6 + 5, 1, 2));
  EXPECT_EQ(Pixel(1, 5), Rgb(10 * 7 + 5, 1, 2));
  // A capture into a view writes the shared pixels that other views see.
  kit::DrawRect(100, 100, 102, 101, Rgb(77, 66, 55), 1);
  EXPECT_EQ(kit::CopyScreenToImage(100, 100, 102, 101, view, 1), 0);
  kit::DrawImage(200, 200, inner, 0);
  EXPECT_EQ(Pixel(200, 200), Rgb(77, 66, 55));  // view (1, 0) is inner (0, 0)
  EXPECT_EQ(Pixel(201, 200), Rgb(10 * 7 + 5, 1, 2));

  EXPECT_EQ(kit::DeleteImage(view), 0);
  EXPECT_EQ(kit::DeleteImage(inner), 0);
  EXPECT_EQ(kit::LivePixelStoreCount(), stores - 1);
  EXPECT_EQ(kit::DeleteImage(inner), -1);
}

TEST_F(ImageHandles, DeleteAllImagesMakesEveryImageHandleStale) {
  uint32_t px = Argb(255, 1, 2, 3);
  int a = kit::CreateImageFromPixels(&px, 1, 1);
  int b = kit::CreateEmptyImage(8, 8, 0);
  int c = kit::CreateSubImage(0, 0, 2, 2, b);
  int other = kit::NewHandle();
  EXPECT_EQ(kit::DeleteAllImages(), 0);
  for (int h : {a, b, c}) {
    EXPECT_EQ(kit::DrawImage(0, 0, h, 0), -1);
    EXPECT_EQ(kit::DeleteImage(h), -1);
  }
  EXPECT_EQ(kit::LivePixelStoreCount(), 0u);
  int d = kit::CreateEmptyImage(2, 2, 0);
  EXPECT_GT(d, other);  // never reused
  EXPECT_EQ(kit::DeleteAllImages(), 0);
}

// A 32-bit BI_RGB bottom-up BMP in memory, as the shield renderer hands it over.
std::vector<uint8_t> MemoryBmp(int w, int h, const std::vector<uint32_t>& topDownRgb,
                               uint8_t fourth) {
  std::vector<uint8_t> b(54 + static_cast<size_t>(w) * h * 4, 0);
  auto wr = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  wr(2, static_cast<uint32_t>(b.size()), 4);
  wr(10, 54, 4);
  wr(14, 40, 4);
  wr(18, static_cast<uint32_t>(w), 4);
  wr(22, static_cast<uint32_t>(h), 4);
  wr(26, 1, 2);
  wr(28, 32, 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = topDownRgb[static_cast<size_t>(y) * w + x];
      size_t at = 54 + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
      b[at] = c & 0xff;
      b[at + 1] = (c >> 8) & 0xff;
      b[at + 2] = (c >> 16) & 0xff;
      b[at + 3] = static_cast<uint8_t>(fourth + x);
    }
  }
  return b;
}

TEST_F(ImageHandles, ImagesFromMemoryIgnoreTheFourthByteAndReuseFreedStores) {
  std::vector<uint32_t> rgb = {Rgb(200, 0, 0), Rgb(0, 0, 0), Rgb(0, 150, 0),
                               Rgb(1, 2, 3),   Rgb(0, 0, 0), Rgb(0, 0, 250)};
  std::vector<uint8_t> bmp = MemoryBmp(3, 2, rgb, 0x00);
  int image =
      kit::CreateImageFromMemory(bmp.data(), static_cast<int>(bmp.size()), nullptr, 0, 1, 0);
  ASSERT_GT(image, 0);
  kit::DrawRect(0, 0, 10, 10, Rgb(9, 9, 9), 1);
  kit::DrawImage(0, 0, image, 1);  // black keyed out, whatever the 4th byte (here 0, 1, 2)
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Pixel(i % 3, i / 3), rgb[i] == 0 ? Rgb(9, 9, 9) : rgb[i]) << i;
  kit::DeleteImage(image);

  // The shield afterimage ring: ten live images, one made and the oldest deleted every frame.
  std::vector<uint32_t> big(240 * 240, Rgb(10, 20, 30));
  std::vector<uint8_t> frame = MemoryBmp(240, 240, big, 0xff);
  std::vector<int> ring;
  size_t before = 0;
  for (int f = 0; f < 200; ++f) {
    if (f == 20) before = kit::PixelStoresAllocatedSoFar();
    frame[54 + 4 * f] = static_cast<uint8_t>(f);  // the picture changes from frame to frame
    int h =
        kit::CreateImageFromMemory(frame.data(), static_cast<int>(frame.size()), nullptr, 0, 1, 0);
    ASSERT_GT(h, 0);
    ring.push_back(h);
    if (ring.size() > 10) {
      ASSERT_EQ(kit::DeleteImage(ring.front()), 0);
      ring.erase(ring.begin());
    }
  }
  EXPECT_EQ(kit::PixelStoresAllocatedSoFar(), before);
  kit::DrawImage(0, 0, ring.back(), 0);
  EXPECT_EQ(Pixel(199, 239),
            Rgb(10, 20, 199));  // bottom row first in the file: pixel 199 of row 239
  EXPECT_EQ(Pixel(0, 0), Rgb(10, 20, 30));

  // A knock deletes the whole ring and the current picture at once: the pictures of the frames
  // after it reuse their stores.
  ring.push_back(
      kit::CreateImageFromMemory(frame.data(), static_cast<int>(frame.size()), nullptr, 0, 1, 0));
  before = kit::PixelStoresAllocatedSoFar();
  ASSERT_EQ(ring.size(), 11u);
  for (int h : ring) ASSERT_EQ(kit::DeleteImage(h), 0);
  ring.clear();
  for (int f = 0; f < 11; ++f)
    ring.push_back(
        kit::CreateImageFromMemory(frame.data(), static_cast<int>(frame.size()), nullptr, 0, 1, 0));
  EXPECT_EQ(kit::PixelStoresAllocatedSoFar(), before);
  for (int h : ring) kit::DeleteImage(h);

  // Bad buffers fail.
  EXPECT_EQ(kit::CreateImageFromMemory(nullptr, 100, nullptr, 0, 1, 0), -1);
  EXPECT_EQ(kit::CreateImageFromMemory(frame.data(), 40, nullptr, 0, 1, 0), -1);
}

TEST_F(ImageHandles, CopyScreenMidFrameThenClearKeepsTheCopy) {
  // The radar: drawn into (0,0)-(100,100), copied, the screen cleared, the copy drawn elsewhere.
  kit::DrawRect(0, 0, 100, 100, Rgb(0, 40, 0), 1);
  kit::DrawCircleShape(50, 50, 5, Rgb(255, 255, 0), 1);
  kit::DrawPoint(99, 99, Rgb(1, 2, 3));
  kit::DrawPoint(100, 100, Rgb(250, 250, 250));  // outside the copied rectangle
  int radar = kit::CreateEmptyImage(100, 100, 0);
  ASSERT_EQ(kit::CopyScreenToImage(0, 0, 100, 100, radar, 1), 0);
  kit::ClearScreen();
  kit::SetClipRect(300, 300, 400, 400);  // the copy ignores the clip when taken, drawing obeys it
  kit::DrawImage(300, 300, radar, 0);
  EXPECT_EQ(Pixel(350, 350), Rgb(255, 255, 0));
  EXPECT_EQ(Pixel(301, 301), Rgb(0, 40, 0));
  EXPECT_EQ(Pixel(399, 399), Rgb(1, 2, 3));
  EXPECT_EQ(Pixel(100, 100), 0u);
  EXPECT_EQ(CountDrawn(), 100 * 100);
  // A rectangle partly off screen lands at the matching image position.
  imagetest::ResetDrawing();
  kit::DrawPoint(0, 0, Rgb(5, 5, 5));
  int small = kit::CreateEmptyImage(4, 4, 0);
  kit::CopyScreenToImage(-2, -1, 2, 3, small, 1);
  kit::DrawImage(10, 10, small, 0);
  EXPECT_EQ(Pixel(12, 11), Rgb(5, 5, 5));
}

TEST_F(ImageHandles, SaveDrawScreenWritesA24BitBottomUpBmpOfTheRectangle) {
  TempDir dir;
  kit::DrawRect(10, 5, 13, 7, Rgb(200, 100, 50), 1);
  kit::DrawPoint(10, 5, Rgb(1, 2, 3));
  kit::DrawPoint(29, 19, Rgb(0, 255, 0));
  std::filesystem::create_directory(dir.Path() / "shots");
  std::string name = (dir.Path() / "shots").string() + "\\shot001.bmp";  // the game's separator
  ASSERT_EQ(kit::SaveDrawScreen(10, 5, 30, 20, name.c_str(), 0, 80, 1, -1), 0);
  std::string file = dir / "shots/shot001.bmp";
  std::vector<uint8_t> bytes = imagetest::ReadBytes(file);
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes[28], 24);
  int32_t height;
  std::memcpy(&height, bytes.data() + 22, 4);
  EXPECT_EQ(height, 15);  // positive: bottom-up
  imagetest::Reference ref;
  ASSERT_TRUE(imagetest::MagickDecode(dir, file, ref));
  ASSERT_EQ(ref.width, 20);
  ASSERT_EQ(ref.height, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint8_t* p = &ref.rgba[(static_cast<size_t>(y) * 20 + x) * 4];
      ASSERT_EQ(Rgb(p[0], p[1], p[2]), Pixel(10 + x, 5 + y)) << x << "," << y;
    }
  }
  // Read back through the kit as well.
  int again = kit::LoadImageHandle(file.c_str());
  ASSERT_GT(again, 0);
  imagetest::ResetDrawing();
  kit::DrawImage(0, 0, again, 0);
  EXPECT_EQ(Pixel(0, 0), Rgb(1, 2, 3));
  EXPECT_EQ(Pixel(19, 14), Rgb(0, 255, 0));
  EXPECT_EQ(kit::SaveDrawScreen(10, 10, 10, 20, (dir / "empty.bmp").c_str(), 0, 80, 1, -1), -1);
  EXPECT_EQ(kit::SaveDrawScreen(0, 0, 800, 600, (dir / "missing/x.bmp").c_str(), 0, 80, 1, -1), -1);
}

class ImageTiles : public ImageHandles {
 protected:
  TempDir dir;
  // Colour of tile k.
  static uint32_t TileColour(int k) { return Rgb(20 * k + 10, 255 - 20 * k, 7); }
  static std::string Hex(uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", rgb);
    return buf;
  }
  uint32_t DrawnColour(int tile) {
    imagetest::ResetDrawing();
    kit::DrawImage(0, 0, tile, 0);
    return Pixel(0, 0);
  }
};

TEST_F(ImageTiles, CellsAreNumberedRowMajorFromTheTopLeft) {
  // "Mouse01.bmp" (2, 1, 2, 800, 1): two stacked 800 x 1 rows.
  std::string mouse1 = dir / "Mouse01.bmp";
  ASSERT_TRUE(imagetest::Run("convert -size 800x1 xc:'" + Hex(TileColour(0)) +
                             "' -size 800x1 xc:'" + Hex(TileColour(1)) +
                             "' -append -type truecolor BMP3:'" + mouse1 + "'"));
  int mouse[2];
  ASSERT_EQ(kit::LoadImageTiles(mouse1.c_str(), 2, 1, 2, 800, 1, mouse), 0);
  for (int k = 0; k < 2; ++k) {
    int w = 0, h = 0;
    kit::GetImageSize(mouse[k], &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(DrawnColour(mouse[k]), TileColour(k));
  }
  // "Mouse02.bmp" (2, 2, 1, 1, 800): side by side.
  std::string mouse2 = dir / "Mouse02.bmp";
  ASSERT_TRUE(imagetest::Run("convert -size 1x800 xc:'" + Hex(TileColour(0)) +
                             "' -size 1x800 xc:'" + Hex(TileColour(1)) +
                             "' +append -type truecolor BMP3:'" + mouse2 + "'"));
  ASSERT_EQ(kit::LoadImageTiles(mouse2.c_str(), 2, 2, 1, 1, 800, mouse), 0);
  EXPECT_EQ(DrawnColour(mouse[0]), TileColour(0));
  EXPECT_EQ(DrawnColour(mouse[1]), TileColour(1));

  // "ITEMcoin.png" (10, 5, 2, 16, 16): tile 5k + p is row k, column p.
  std::string cmd = "convert";
  for (int row = 0; row < 2; ++row) {
    cmd += " \\(";
    for (int col = 0; col < 5; ++col)
      cmd += " -size 16x16 xc:'" + Hex(TileColour(5 * row + col)) + "'";
    cmd += " +append \\)";
  }
  std::string coin = dir / "ITEMcoin.png";
  ASSERT_TRUE(imagetest::Run(cmd + " -append '" + coin + "'"));
  int coins[10];
  ASSERT_EQ(kit::LoadImageTiles(coin.c_str(), 10, 5, 2, 16, 16, coins), 0);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(DrawnColour(coins[k]), TileColour(k)) << "tile " << k;
    EXPECT_EQ(CountDrawn(), 256) << "tile " << k;
  }
  // One file cut twice with different cells.
  int halves[20];
  ASSERT_EQ(kit::LoadImageTiles(coin.c_str(), 20, 10, 4, 8, 8, halves), 0);
  EXPECT_EQ(DrawnColour(halves[11]), TileColour(0));  // row 1 of 8-px cells, column 1
  EXPECT_EQ(DrawnColour(halves[12]), TileColour(1));
}

TEST_F(ImageTiles, MirroredCutFlipsEachCellInPlace) {
  // Two 4 x 1 cells, each red on its left half and blue on its right.
  std::string sheet = dir / "spin.png";
  ASSERT_TRUE(imagetest::Run(
      "convert -size 2x1 xc:red -size 2x1 xc:blue +append -size 2x1 xc:red -size 2x1 xc:blue "
      "+append +append '" +
      sheet + "'"));
  int tiles[2];
  ASSERT_EQ(kit::LoadImageTiles(sheet.c_str(), 2, 2, 1, 4, 1, tiles, 1), 0);
  for (int k = 0; k < 2; ++k) {
    imagetest::ResetDrawing();
    kit::DrawImage(0, 0, tiles[k], 0);
    EXPECT_EQ(Pixel(0, 0), Rgb(0, 0, 255)) << k;
    EXPECT_EQ(Pixel(3, 0), Rgb(255, 0, 0)) << k;
  }
}

TEST_F(ImageTiles, FailuresFillEveryOutputWithMinusOne) {
  std::string sheet = dir / "sheet.bmp";
  ASSERT_TRUE(imagetest::Run("convert -size 32x16 xc:red -type truecolor BMP3:'" + sheet + "'"));
  size_t stores = kit::LivePixelStoreCount();
  int out[6] = {5, 5, 5, 5, 5, 5};
  EXPECT_EQ(kit::LoadImageTiles((dir / "missing.png").c_str(), 6, 3, 2, 8, 8, out), -1);
  for (int h : out) EXPECT_EQ(h, -1);
  std::fill(out, out + 6, 5);
  EXPECT_EQ(kit::LoadImageTiles(sheet.c_str(), 6, 3, 2, 8, 12, out), -1);  // row 1 ends at 24 > 16
  for (int h : out) EXPECT_EQ(h, -1);
  std::fill(out, out + 6, 5);
  EXPECT_EQ(kit::LoadImageTiles(sheet.c_str(), 6, 6, 1, 8, 8, out),
            -1);  // column 5 ends at 48 > 32
  for (int h : out) EXPECT_EQ(h, -1);
  std::fill(out, out + 6, 5);
  EXPECT_EQ(kit::LoadImageTiles(sheet.c_str(), 6, 3, 2, 0, 8, out), -1);
  for (int h : out) EXPECT_EQ(h, -1);
  EXPECT_EQ(kit::LivePixelStoreCount(), stores);
  // A sheet exactly filled by its cells is fine.
  int all[8];
  EXPECT_EQ(kit::LoadImageTiles(sheet.c_str(), 8, 4, 2, 8, 8, all), 0);
}

}  // namespace

// Band-parallel drawing: draws recorded and replayed by several threads, one band of the screen
// each, give the same pixels as drawing them one by one, whatever the draws, the draw state and
// the reads of the screen in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "image_test_support.h"
#include "kit/bmp_codec.h"
#include "kit/draw_queue.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"
#include "kit/text.h"

namespace {

struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Range(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 1000001) / 1000000.0; }
};

// A w x h image of random colours, with alpha by kind: 0 soft (any value), 1 keyed (0 or 255).
int RandomImage(Lcg& rng, int w, int h, int kind) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (uint32_t& p : px) {
    const uint32_t a = kind == 0 ? rng.Next() & 0xff : (rng.Next() % 4 == 0 ? 0 : 255);
    p = (a << 24) | (rng.Next() & 0xffffff);
  }
  return kit::CreateImageFromPixels(px.data(), w, h);
}

std::vector<uint32_t> Screen() {
  const uint32_t* bb = kit::BackBuffer();
  return std::vector<uint32_t>(bb,
                               bb + static_cast<size_t>(kit::kScreenWidth) * kit::kScreenHeight);
}

// Draws a random list of `count` draws from `seed` and returns every read of the screen it made
// (the screen at its mid-frame reads, a screen copy drawn back, and the end). The list covers
// every draw kind, blend mode (an unknown one too), parameter, brightness, clip and filter, and
// changes images between draws: copies of the screen into an image the recorded draws use, an
// image deleted and a new one made from memory (which takes the deleted one's pixel store).
std::vector<std::vector<uint32_t>> RunDrawList(uint32_t seed, int count, size_t* mostRecorded) {
  Lcg rng{seed};
  imagetest::ResetDrawing();
  // A busy background, so that every blend reads something.
  {
    uint32_t* bb = kit::BackBuffer();
    for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) bb[i] = rng.Next() & 0xffffff;
  }
  std::vector<int> images;
  images.push_back(RandomImage(rng, 64, 48, 0));
  images.push_back(RandomImage(rng, 120, 250, 1));  // taller than a band
  images.push_back(RandomImage(rng, 2, 40, 0));     // the column writer's strips
  images.push_back(kit::CreateSubImage(10, 5, 30, 30, images[0]));
  const int copyTarget = kit::CreateEmptyImage(90, 70, 0);
  images.push_back(copyTarget);
  std::vector<uint8_t> bmp;
  std::vector<uint32_t> bmpPixels;

  std::vector<std::vector<uint32_t>> reads;
  const int modes[] = {0, 1, 2, 3, 10, 11, 5};
  for (int n = 0; n < count; ++n) {
    // The draw state, changed now and then.
    if (rng.Next() % 3 == 0)
      kit::SetBlendMode(modes[rng.Next() % 7], rng.Next() % 4 == 0 ? 255 : rng.Range(0, 255));
    if (rng.Next() % 4 == 0) {
      if (rng.Next() % 2 == 0) {
        kit::SetDrawBrightness(255, 255, 255);
      } else {
        kit::SetDrawBrightness(rng.Range(0, 255), rng.Range(0, 255), rng.Range(0, 255));
      }
    }
    if (rng.Next() % 5 == 0) {
      switch (rng.Next() % 3) {
        case 0: kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight); break;
        case 1:  // across band edges
          kit::SetClipRect(rng.Range(-20, 400), rng.Range(-20, 400), rng.Range(200, 820),
                           rng.Range(150, 620));
          break;
        default:  // empty
          kit::SetClipRect(300, 300, 300, 320);
          break;
      }
    }
    if (rng.Next() % 6 == 0) kit::SetTextureFilter(static_cast<int>(rng.Next() % 2));

    const int image = images[rng.Next() % images.size()];
    const int trans = static_cast<int>(rng.Next() % 2), mirror = static_cast<int>(rng.Next() % 2);
    const int x = rng.Range(-150, 850), y = rng.Range(-150, 650);
    const uint32_t colour = rng.Next() & 0xffffff;
    const int kind = static_cast<int>(rng.Next() % 16);
    switch (kind) {
      case 0: kit::DrawImage(x, y, image, trans); break;
      case 1:
        kit::DrawImagePart(x, y, rng.Range(-5, 30), rng.Range(-5, 30), rng.Range(1, 80),
                           rng.Range(1, 200), image, trans);
        break;
      case 2:
        kit::DrawImageRotated(rng.Uniform(-100, 900), rng.Uniform(-100, 700), rng.Uniform(0.2, 3.5),
                              rng.Uniform(-7, 7), image, trans, mirror);
        break;
      case 3:
        kit::DrawImageRotatedPivot(rng.Uniform(-100, 900), rng.Uniform(-100, 700),
                                   rng.Range(-10, 60), rng.Range(-10, 60), rng.Uniform(-3, 3),
                                   rng.Uniform(-7, 7), image, trans, mirror);
        break;
      case 4:  // unscaled at an integer position: the exact copy
        kit::DrawImageRotated(x, y, 1.0, 0.0, image, trans, mirror);
        break;
      case 5:
        kit::DrawImageQuad(x, y, x + rng.Range(-300, 300), y + rng.Range(-300, 300),
                           x + rng.Range(-300, 300), y + rng.Range(-300, 300),
                           x + rng.Range(-300, 300), y + rng.Range(-300, 300), image, trans);
        break;
      case 6:
        kit::DrawRect(x, y, x + rng.Range(-10, 400), y + rng.Range(-10, 400), colour,
                      static_cast<int>(rng.Next() % 2));
        break;
      case 7:
        kit::DrawLineSegment(x, y, rng.Range(-150, 950), rng.Range(-150, 750), colour, 1);
        break;
      case 8: kit::DrawPoint(rng.Range(0, 799), rng.Range(0, 599), colour); break;
      case 9:
        kit::DrawCircleShape(x, y, rng.Range(-2, 260), colour, static_cast<int>(rng.Next() % 2));
        break;
      case 10:
        kit::DrawTriangleShape(x, y, rng.Range(-150, 950), rng.Range(-150, 750),
                               rng.Range(-150, 950), rng.Range(-150, 750), colour,
                               static_cast<int>(rng.Next() % 2));
        break;
      case 11:  // text is drawn in order with the recorded draws
        kit::DrawTextDefault(x / 2, y, "Band 7", colour, rng.Next() % 2 ? 0u : 0xffffffu);
        break;
      case 12: {  // a mid-frame read of the screen
        reads.push_back(Screen());
        break;
      }
      case 13:  // a copy of the screen into an image the recorded draws use
        kit::CopyScreenToImage(x, y, x + 90, y + 70, copyTarget, 0);
        break;
      case 14: {  // an image deleted; a new one from memory takes its store
        if (images.size() > 5) {
          const size_t k = 5 + rng.Next() % (images.size() - 5);
          kit::DeleteImage(images[k]);
          images.erase(images.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // New pixels every time: the store the deleted image had is overwritten.
        const int bw = rng.Range(30, 60), bh = rng.Range(20, 40);
        bmpPixels.resize(static_cast<size_t>(bw) * bh);
        for (uint32_t& p : bmpPixels) p = rng.Next() & 0xffffff;
        kit::EncodeBmp24(bmpPixels.data(), bw, bh, bw, bmp);
        images.push_back(
            kit::CreateImageFromMemory(bmp.data(), static_cast<int>(bmp.size()), nullptr, 0, 0, 0));
        break;
      }
      default:
        if (rng.Next() % 8 == 0) kit::ClearScreen();
        break;
    }
    *mostRecorded = std::max(*mostRecorded, kit::RecordedDrawCount());
  }
  // The copy target drawn back, then the end of the frame.
  kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
  kit::SetBlendMode(0, 0);
  kit::DrawImage(700, 520, copyTarget, 0);
  reads.push_back(Screen());
  for (int image : images) kit::DeleteImage(image);
  return reads;
}

class DrawBands : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::SetDrawThreads(kit::DrawThreadsForCores(std::thread::hardware_concurrency()));
  }
};

TEST_F(DrawBands, ReplayedBandsMatchDrawingOneByOne) {
  for (uint32_t seed : {1u, 77u, 2024u, 90001u}) {
    kit::SetDrawThreads(1);
    size_t serialRecorded = 0;
    const auto serial = RunDrawList(seed, 400, &serialRecorded);
    EXPECT_EQ(serialRecorded, 0u) << "one thread draws at once";
    ASSERT_GE(serial.size(), 2u);
    ASSERT_NE(serial.front(), serial.back()) << "seed " << seed << ": the list draws something";
    for (int threads : {2, 3, 4}) {
      kit::SetDrawThreads(threads);
      size_t recorded = 0;
      const auto banded = RunDrawList(seed, 400, &recorded);
      EXPECT_GT(recorded, 1u) << "draws are recorded with " << threads << " threads";
      ASSERT_EQ(banded.size(), serial.size());
      for (size_t r = 0; r < serial.size(); ++r) {
        for (size_t i = 0; i < serial[r].size(); ++i) {
          ASSERT_EQ(banded[r][i], serial[r][i])
              << "seed " << seed << ", " << threads << " threads, read " << r << " at "
              << i % kit::kScreenWidth << "," << i / kit::kScreenWidth << ": banded "
              << imagetest::Show(banded[r][i]) << ", serial " << imagetest::Show(serial[r][i]);
        }
      }
    }
  }
}

TEST_F(DrawBands, RecordedDrawsWaitForTheNextReadAndAFullQueueReplays) {
  kit::SetDrawThreads(4);
  imagetest::ResetDrawing();
  kit::DrawRect(0, 0, 800, 600, 0x102030, 1);
  kit::DrawPoint(5, 5, 0xffffff);
  EXPECT_EQ(kit::RecordedDrawCount(), 2u);
  EXPECT_EQ(imagetest::Pixel(5, 5), 0xffffffu);
  EXPECT_EQ(imagetest::Pixel(400, 599), 0x102030u);
  EXPECT_EQ(kit::RecordedDrawCount(), 0u);
  // Far more draws than the queue holds: each point lands once, in order.
  kit::SetBlendMode(kit::kBlendAdd, 255);
  for (int n = 0; n < 10000; ++n) kit::DrawPoint(n % 800, (n / 800) * 47, 0x000001);
  EXPECT_LT(kit::RecordedDrawCount(), 10000u);
  for (int n = 0; n < 10000; n += 997)
    EXPECT_EQ(imagetest::Pixel(n % 800, (n / 800) * 47), 0x102031u) << n;
}

TEST(DrawThreadCount, OneThreadOnOneCoreAndAtMostTheLimit) {
  const struct {
    unsigned cores;
    int threads;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 4}, {64, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(kit::DrawThreadsForCores(c.cores), c.threads) << c.cores << " cores";
}

}  // namespace

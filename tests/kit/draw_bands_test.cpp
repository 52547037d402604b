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

// Every drawing thread set takes part in every replay here, however little it draws, so that the
// bands of every thread count are compared.
class DrawBands : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetDrawState();
    kit::SetDrawWorkPerThread(0);
  }
  void TearDown() override {
    kit::SetDrawWorkPerThread(kit::kDrawWorkPerThread);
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
  // The screen's clear is recorded too, and forgotten with everything before it at the next.
  kit::ClearScreen();
  kit::ClearScreen();
  EXPECT_EQ(kit::RecordedDrawCount(), 1u);
  kit::DrawRect(0, 0, 800, 600, 0x102030, 1);
  kit::DrawPoint(5, 5, 0xffffff);
  EXPECT_GE(kit::RecordedDrawCount(), 3u);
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

// A replay wakes only the threads its work needs: a title screen's few draws are replayed by the
// calling thread alone, a screen full of fills by every thread set.
TEST_F(DrawBands, ReplaysUseTheThreadsTheirWorkNeeds) {
  const int64_t unit = kit::kDrawWorkPerThread;
  kit::SetDrawWorkPerThread(unit);
  const struct {
    int64_t work;
    int threads, used;
  } cases[] = {
      {0, 8, 1},        {unit - 1, 8, 1}, {unit, 8, 2},       {3 * unit + 5, 8, 4},
      {100 * unit, 8, 8}, {100 * unit, 3, 3}, {100 * unit, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::DrawThreadsForWork(c.work, c.threads), c.used)
        << c.work << " work, " << c.threads << " threads";
  }

  kit::SetDrawThreads(8);
  imagetest::ResetDrawing();
  kit::DrawRect(100, 100, 300, 130, 0x203040, 1);
  kit::DrawTextScaledFormat(120, 104, 1.0, 1.0, 0xffffff, "START");
  kit::DrawPoint(5, 5, 0xffffff);
  EXPECT_GE(kit::RecordedDrawCount(), 3u);
  EXPECT_EQ(imagetest::Pixel(5, 5), 0xffffffu);
  EXPECT_EQ(kit::LastReplayThreads(), 1) << "a few small draws";

  for (int n = 0; n < 4; ++n) kit::DrawRect(0, 0, 800, 600, 0x010101u * (n + 1), 1);
  EXPECT_EQ(imagetest::Pixel(400, 300), 0x040404u);
  EXPECT_EQ(kit::LastReplayThreads(), 8) << "four full-screen fills";
}

TEST(DrawThreadCount, OneThreadOnOneCoreAndAtMostTheLimit) {
  const struct {
    unsigned cores;
    int threads;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 8}, {64, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(kit::DrawThreadsForCores(c.cores), c.threads) << c.cores << " cores";
}

// Each draw's recorded rows hold every pixel it changes: every kind, drawn alone by one thread
// over a blank screen under a random clip, against the rows the queue would give it.
TEST_F(DrawBands, RecordedRowsHoldEveryPixelADrawChanges) {
  kit::SetDrawThreads(1);
  imagetest::ResetDrawing();
  Lcg rng{4321};
  const int image = RandomImage(rng, 37, 23, 0);
  const kit::ImageView* view = kit::FindImage(image);
  ASSERT_NE(view, nullptr);
  for (int n = 0; n < 1500; ++n) {
    kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
    kit::SetBlendMode(0, 0);
    kit::DrawRect(0, 0, kit::kScreenWidth, kit::kScreenHeight, 0, 1);
    if (rng.Next() % 2 == 0) {
      kit::SetClipRect(rng.Range(0, 300), rng.Range(0, 300), rng.Range(300, 800),
                       rng.Range(300, 600));
    }
    kit::SetTextureFilter(static_cast<int>(rng.Next() % 2));
    const int x = rng.Range(-100, 900), y = rng.Range(-100, 700);
    const int x2 = rng.Range(-100, 900), y2 = rng.Range(-100, 700);
    const int x3 = rng.Range(-100, 900), y3 = rng.Range(-100, 700);
    const uint32_t colour = 0xffffff;
    kit::DrawCommand c;
    switch (rng.Next() % 8) {
      case 0: {
        const int sx = rng.Range(-10, 30), sy = rng.Range(-10, 20), w = rng.Range(0, 50),
                  h = rng.Range(0, 40);
        kit::DrawImagePart(x, y, sx, sy, w, h, image, 0);
        c = {.kind = kit::DrawKind::kBlit, .image = view, .i = {x, y, sx, sy, w, h, 0, 0}};
        break;
      }
      case 1: {
        const double fx = rng.Uniform(-100, 900), fy = rng.Uniform(-100, 700);
        const double scale = rng.Next() % 4 == 0 ? 1.0 : rng.Uniform(-6, 6);
        const double angle = rng.Next() % 4 == 0 ? 0.0 : rng.Uniform(-7, 7);
        const int px = rng.Range(-40, 80), py = rng.Range(-40, 60), mirror = rng.Range(0, 1);
        kit::DrawImageRotatedPivot(fx, fy, px, py, scale, angle, image, 0, mirror);
        c = {.kind = kit::DrawKind::kTransformed,
             .image = view,
             .i = {px, py, 0, mirror},
             .d = {fx, fy, scale, angle}};
        break;
      }
      case 2: {
        const int x4 = rng.Range(-100, 900), y4 = rng.Range(-100, 700);
        kit::DrawImageQuad(x, y, x2, y2, x3, y3, x4, y4, image, 0);
        c = {.kind = kit::DrawKind::kQuad, .image = view, .i = {x, y, x2, y2, x3, y3, x4, y4, 0}};
        break;
      }
      case 3: {
        const int filled = rng.Range(0, 1);
        kit::DrawRect(x, y, x2, y2, colour, filled);
        c = {.kind = kit::DrawKind::kRect, .colour = colour, .i = {x, y, x2, y2, filled}};
        break;
      }
      case 4:
        kit::DrawLineSegment(x, y, x2, y2, colour, 1);
        c = {.kind = kit::DrawKind::kLine, .colour = colour, .i = {x, y, x2, y2}};
        break;
      case 5:
        kit::DrawPoint(x, y, colour);
        c = {.kind = kit::DrawKind::kPoint, .colour = colour, .i = {x, y}};
        break;
      case 6: {
        const int r = rng.Range(-2, 300), filled = rng.Range(0, 1);
        kit::DrawCircleShape(x, y, r, colour, filled);
        c = {.kind = kit::DrawKind::kCircle, .colour = colour, .i = {x, y, r, filled}};
        break;
      }
      default: {
        const int filled = rng.Range(0, 1);
        kit::DrawTriangleShape(x, y, x2, y2, x3, y3, colour, filled);
        c = {.kind = kit::DrawKind::kTriangle,
             .colour = colour,
             .i = {x, y, x2, y2, x3, y3, filled}};
        break;
      }
    }
    const kit::DrawRows rows = kit::RowsOfDraw(c, kit::CurrentDrawState());
    const uint32_t* bb = kit::BackBuffer();
    for (int py = 0; py < kit::kScreenHeight; ++py) {
      if (py >= rows.top && py < rows.bottom) continue;
      for (int px = 0; px < kit::kScreenWidth; ++px) {
        ASSERT_EQ(bb[py * kit::kScreenWidth + px], 0u)
            << "draw " << n << " kind " << static_cast<int>(c.kind) << " changed " << px << ","
            << py << " outside rows " << rows.top << ".." << rows.bottom;
      }
    }
  }
  kit::DeleteImage(image);
}

// Bands follow the work: draws crowded into a strip get most of the cuts; no work cuts evenly.
TEST(DrawBandCuts, BandsHoldAboutEqualWork) {
  std::vector<kit::DrawCommand> draws(200);
  for (size_t k = 0; k < draws.size(); ++k) {
    draws[k].rowTop = 400 + static_cast<int>(k % 40);
    draws[k].rowBottom = draws[k].rowTop + 60;
    draws[k].rowWork = 64;
  }
  draws[0].rowTop = 0;  // one small draw at the top
  draws[0].rowBottom = 10;
  int cuts[13];
  kit::CutBands(draws.data(), draws.size(), 12, cuts);
  EXPECT_EQ(cuts[0], 0);
  EXPECT_EQ(cuts[12], kit::kScreenHeight);
  for (int k = 0; k < 12; ++k) EXPECT_LE(cuts[k], cuts[k + 1]) << k;
  // Every inner cut lies in the crowded strip, and no band holds much more than its share.
  for (int k = 1; k < 12; ++k) {
    EXPECT_GE(cuts[k], 400) << k;
    EXPECT_LE(cuts[k], 500) << k;
  }
  int64_t total = 0, most = 0;
  for (const auto& d : draws) total += int64_t{d.rowWork} * (d.rowBottom - d.rowTop);
  for (int k = 0; k < 12; ++k) {
    int64_t work = 0;
    for (const auto& d : draws)
      work += int64_t{d.rowWork} *
              std::max(0, std::min(d.rowBottom, cuts[k + 1]) - std::max(d.rowTop, cuts[k]));
    most = std::max(most, work);
  }
  EXPECT_LE(most, total / 12 + 200 * 64) << "a band holds at most a row of work past its share";

  kit::CutBands(draws.data(), 0, 4, cuts);
  EXPECT_EQ(std::vector<int>(cuts, cuts + 5), (std::vector<int>{0, 150, 300, 450, 600}));
}

// Work crowded into one strip of the screen, drawn by every thread count: the same pixels.
TEST_F(DrawBands, CrowdedWorkMatchesDrawingOneByOne) {
  auto run = [](int threads) {
    kit::SetDrawThreads(threads);
    imagetest::ResetDrawing();
    Lcg rng{99};
    const int image = RandomImage(rng, 48, 48, 0);
    kit::SetTextureFilter(1);
    for (int n = 0; n < 600; ++n) {
      kit::SetBlendMode(n % 3 == 0 ? kit::kBlendAdd : kit::kBlendAlpha, rng.Range(1, 255));
      kit::DrawImageRotated(rng.Uniform(0, 800), rng.Uniform(380, 420), rng.Uniform(0.5, 2.0),
                            rng.Uniform(-3, 3), image, 1, 0);
      if (n % 7 == 0) kit::DrawImage(rng.Range(-20, 800), rng.Range(390, 400), image, 1);
    }
    auto screen = Screen();
    kit::DeleteImage(image);
    return screen;
  };
  const auto serial = run(1);
  for (int threads : {2, 3, 4}) {
    const auto banded = run(threads);
    ASSERT_EQ(banded.size(), serial.size());
    for (size_t i = 0; i < serial.size(); ++i) {
      ASSERT_EQ(banded[i], serial[i])
          << threads << " threads at " << i % kit::kScreenWidth << "," << i / kit::kScreenWidth;
    }
  }
}

// Text recorded while the glyph caches turn over (more sizes than they keep): the glyphs a
// recorded draw reads are kept until it is drawn, and the screen matches drawing one by one.
TEST_F(DrawBands, TextRecordedWhileGlyphCachesTurnOverMatchesDrawingOneByOne) {
  auto run = [](int threads) {
    kit::SetDrawThreads(threads);
    imagetest::ResetDrawing();
    for (int n = 0; n < 60; ++n) {
      const double scale = 0.5 + n * 0.05;
      kit::SetBlendMode(n % 2 ? kit::kBlendAdd : kit::kBlendAlpha, 200);
      kit::DrawTextScaledFormat((n % 6) * 130, (n / 6) * 58, scale, scale, 0x40c0ff, "Ag%d", n);
    }
    return Screen();
  };
  const auto serial = run(1);
  ASSERT_NE(std::count(serial.begin(), serial.end(), 0u),
            static_cast<std::ptrdiff_t>(serial.size()))
      << "text was drawn";
  const auto banded = run(4);
  for (size_t i = 0; i < serial.size(); ++i) {
    ASSERT_EQ(banded[i], serial[i])
        << "at " << i % kit::kScreenWidth << "," << i / kit::kScreenWidth;
  }
}

}  // namespace

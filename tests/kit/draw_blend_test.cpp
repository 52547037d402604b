// Blend modes, parameter and brightness clamping, keyed black, and the clip rectangle, through
// every drawing path. Expected pixels are worked out by hand from the formulas of the draw state:
// channels in 0..255, w = alpha * param / 255^2, results rounded to the nearest integer.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"

namespace {

using imagetest::Argb;
using imagetest::Pixel;
using imagetest::Rgb;
using imagetest::SetPixel;
using imagetest::Show;

// One row of the table: the draw state to set (mode, parameter, brightness), the pixel already on
// the screen, the single texel drawn, the transparency flag and the pixel expected after one draw.
// Each row runs through every image path below and, when the flag is 0, through the shapes too.
struct BlendCase {
  const char* what;
  int mode, param;
  int brightR, brightG, brightB;
  uint32_t dst;  // back-buffer colour before the draw
  uint32_t src;  // 0xAARRGGBB texel (alpha used with the transparency flag)
  // With 1 the texel's alpha weighs the blend; with 0 the alpha is ignored, as the "alpha ignored
  // without flag" row shows: alpha 128 still copies (200, 100, 50) in full.
  int transFlag;
  uint32_t expected;
};

// (d, s) = dst, src channel pairs; "p" the clamped parameter, "a" the texel alpha.
const BlendCase kCases[] = {
    {"none copies", 0, 0, 255, 255, 255, Rgb(10, 20, 30), Argb(255, 200, 100, 50), 0,
     Rgb(200, 100, 50)},
    // 10 + round(190 * 128 / 255 = 95.37) = 105; 20 + round(80 * 128 / 255 = 40.16) = 60; 30
    // + 20.08 -> 40
    {"none, alpha 128 with flag", 0, 0, 255, 255, 255, Rgb(10, 20, 30), Argb(128, 200, 100, 50), 1,
     Rgb(105, 60, 40)},
    {"none, alpha ignored without flag", 0, 0, 255, 255, 255, Rgb(10, 20, 30),
     Argb(128, 200, 100, 50), 0, Rgb(200, 100, 50)},
    {"alpha p=128", 1, 128, 255, 255, 255, Rgb(10, 20, 30), Argb(255, 200, 100, 50), 0,
     Rgb(105, 60, 40)},
    {"alpha p=300 clamps to 255, equals none", 1, 300, 255, 255, 255, Rgb(10, 20, 30),
     Argb(255, 200, 100, 50), 0, Rgb(200, 100, 50)},
    {"alpha p=-5 clamps to 0, draws nothing", 1, -5, 255, 255, 255, Rgb(10, 20, 30),
     Argb(255, 200, 100, 50), 0, Rgb(10, 20, 30)},
    // w = 100 * 200 / 65025 = 0.3076: 10 + 58.46 -> 68; 20 + 24.6 -> 45; 30 + 6.15 -> 36
    {"alpha p=200, texel alpha 100", 1, 200, 255, 255, 255, Rgb(10, 20, 30),
     Argb(100, 200, 100, 50), 1, Rgb(68, 45, 36)},
    {"additive p=255 saturates", 2, 255, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50),
     0, Rgb(255, 255, 80)},
    // 100 + 200 * 128 / 255 = 100 + 100.4 -> 200; 200 + 50.2 -> 250; 30 + 25.1 -> 55
    {"additive p=128", 2, 128, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50), 0,
     Rgb(200, 250, 55)},
    // w = 64 * 144 / 65025 = 0.1417: 100 + 28.35 -> 128; 200 + 14.17 -> 214; 30 + 7.09 -> 37
    {"additive p=144, texel alpha 64", 2, 144, 255, 255, 255, Rgb(100, 200, 30),
     Argb(64, 200, 100, 50), 1, Rgb(128, 214, 37)},
    // 100 - 156.9 -> 0; 200 - 78.4 -> 122; 30 - 39.2 -> 0
    {"subtractive p=200", 3, 200, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50), 0,
     Rgb(0, 122, 0)},
    {"inverted source p=255", 10, 255, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50), 0,
     Rgb(55, 155, 205)},
    // lerp(d, 255 - s, 100/255): 100 + (55 - 100) * 0.392 = 82.35 -> 82; 200 - 17.6 -> 182; 30
    // + 68.6 -> 99
    {"inverted source p=100", 10, 100, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50), 0,
     Rgb(82, 182, 99)},
    // d * s / 255: 78.4 -> 78; 78.4 -> 78; 5.88 -> 6
    {"multiply p=255", 11, 255, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50), 0,
     Rgb(78, 78, 6)},
    // d * (1 - (1 - s/255) * 128/255): 100 * 0.8917 = 89.2 -> 89; 200 * 0.6933 = 138.7 -> 139; 30 *
    // 0.5983 -> 18
    {"multiply p=128", 11, 128, 255, 255, 255, Rgb(100, 200, 30), Argb(255, 200, 100, 50), 0,
     Rgb(89, 139, 18)},
    {"unknown mode draws as none", 7, 10, 255, 255, 255, Rgb(10, 20, 30), Argb(255, 200, 100, 50),
     0, Rgb(200, 100, 50)},
    // 200 * 128 / 255 = 100.4 -> 100
    {"brightness (128, 255, 0)", 0, 0, 128, 255, 0, Rgb(10, 20, 30), Argb(255, 200, 100, 50), 0,
     Rgb(100, 100, 0)},
    {"brightness clamps (-10, 300, 255)", 0, 0, -10, 300, 255, Rgb(10, 20, 30),
     Argb(255, 200, 100, 50), 0, Rgb(0, 100, 50)},
    // s = (100, 25, 50) after brightness, added in full
    {"brightness then additive", 2, 255, 128, 64, 255, Rgb(10, 20, 30), Argb(255, 200, 100, 50), 0,
     Rgb(110, 45, 80)},
};

// Each case starts from the default draw state and ends with a cleared screen and no images, so no
// row sees another row's pixels or handles.
class DrawBlend : public ::testing::TestWithParam<BlendCase> {
 protected:
  void SetUp() override { kit::ResetDrawState(); }
  void TearDown() override {
    imagetest::ResetDrawing();
    kit::DeleteAllImages();
  }
};

// For each path, pixel (5,5) gets the row's destination colour, the row's state is set, the 1x1
// image is drawn there, and the state goes back to none and full brightness before the pixel is
// read.
TEST_P(DrawBlend, EveryPathGivesTheHandWorkedPixel) {
  const BlendCase& c = GetParam();
  // A 1x1 image holding just the row's texel; a handle above zero marks success.
  int image = kit::CreateImageFromPixels(&c.src, 1, 1);
  ASSERT_GT(image, 0);
  struct Path {
    const char* name;
    int (*draw)(int image, int trans);
  };
  const Path paths[] = {
      {"DrawImage", [](int im, int t) { return kit::DrawImage(5, 5, im, t); }},
      {"DrawImagePart", [](int im, int t) { return kit::DrawImagePart(5, 5, 0, 0, 1, 1, im, t); }},
      {"DrawImageRotated exact",
       [](int im, int t) { return kit::DrawImageRotated(5, 5, 1.0, 0.0, im, t, 0); }},
      // Off the pixel grid: the general transformed path, nearest texel.
      {"DrawImageRotatedPivot",
       [](int im, int t) {
         // Position 5.25 is off the integer grid, so the exact-copy path is not taken, yet at unit
         // scale with nearest sampling the one texel still lands on pixel (5,5) alone.
         return kit::DrawImageRotatedPivot(5.25, 5.25, 0, 0, 1.0, 0.0, im, t, 0);
       }},
      {"DrawImageQuad",
       [](int im, int t) { return kit::DrawImageQuad(5, 5, 6, 5, 6, 6, 5, 6, im, t); }},
  };
  for (const Path& path : paths) {
    SetPixel(5, 5, c.dst);
    // Pixel (6,5) also gets the destination colour and is checked after the draw: a path that
    // draws wider than one pixel changes it.
    SetPixel(6, 5, c.dst);
    kit::SetBlendMode(c.mode, c.param);
    kit::SetDrawBrightness(c.brightR, c.brightG, c.brightB);
    // Every image path returns 0 when it draws.
    EXPECT_EQ(path.draw(image, c.transFlag), 0);
    kit::SetBlendMode(0, 0);
    kit::SetDrawBrightness(255, 255, 255);
    EXPECT_EQ(Pixel(5, 5), c.expected) << c.what << " via " << path.name << ": got "
                                       << Show(Pixel(5, 5)) << ", expected " << Show(c.expected);
    EXPECT_EQ(Pixel(6, 5), c.dst) << path.name << " drew outside the 1x1 image";
  }
  // Shapes draw at full coverage with the colour as the source.
  if (c.transFlag == 0) {
    // Shapes take the texel's RGB as their colour at full coverage. They run only for rows with
    // flag 0, since a shape has no texel alpha to weigh the blend and the flag-1 rows expect an
    // alpha-weighted result.
    auto check = [&](const char* name, auto draw) {
      SetPixel(5, 5, c.dst);
      kit::SetBlendMode(c.mode, c.param);
      kit::SetDrawBrightness(c.brightR, c.brightG, c.brightB);
      draw(c.src & 0xffffff);
      kit::SetBlendMode(0, 0);
      kit::SetDrawBrightness(255, 255, 255);
      EXPECT_EQ(Pixel(5, 5), c.expected) << c.what << " via " << name;
    };
    // End-exclusive corners (5,5) to (6,6) make a filled rectangle of exactly pixel (5,5).
    check("DrawRect", [](uint32_t col) { kit::DrawRect(5, 5, 6, 6, col, 1); });
    check("DrawPoint", [](uint32_t col) { kit::DrawPoint(5, 5, col); });
    check("DrawLineSegment", [](uint32_t col) { kit::DrawLineSegment(5, 5, 6, 5, col, 1); });
    check("DrawCircleShape", [](uint32_t col) { kit::DrawCircleShape(5, 5, 1, col, 1); });
  }
}

// Names each case "Case<index>_" followed by its description with every non-alphanumeric character
// turned into '_'. For example, row 0, "none copies", becomes "Case0_none_copies". The index keeps
// names distinct even when two descriptions match.
INSTANTIATE_TEST_SUITE_P(Table, DrawBlend, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlendCase>& info) {
                           std::string name = "Case" + std::to_string(info.index) + "_";
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             // The cast to unsigned char keeps std::isalnum defined for characters
                             // with the high bit set.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// Pixels (0,0) and (1,0) get black and (9,8,7) and are copied into a 2x1 image made without alpha.
// That image is drawn over a (50,60,70) background, once with the flag and once without.
TEST(DrawBlendKey, BlackDropsOutOfImagesWithoutAlphaOnlyWithTheFlag) {
  imagetest::ResetDrawing();
  // An image without alpha channel (screen copy): black pixels are keyed.
  kit::DrawRect(0, 0, 1, 1, Rgb(0, 0, 0), 1);
  kit::DrawRect(1, 0, 2, 1, Rgb(9, 8, 7), 1);
  int copy = kit::CreateEmptyImage(2, 1, 0);
  // The copy returns 0 when it succeeds.
  ASSERT_EQ(kit::CopyScreenToImage(0, 0, 2, 1, copy, 1), 0);
  kit::DrawRect(10, 10, 12, 11, Rgb(50, 60, 70), 1);
  kit::DrawImage(10, 10, copy, 1);
  EXPECT_EQ(Pixel(10, 10), Rgb(50, 60, 70));  // black dropped
  EXPECT_EQ(Pixel(11, 10), Rgb(9, 8, 7));
  kit::DrawImage(10, 10, copy, 0);
  EXPECT_EQ(Pixel(10, 10), Rgb(0, 0, 0));  // without the flag black is drawn
  kit::DeleteAllImages();
}

// Clip (2,3)-(5,6) is end-exclusive, so only x 2..4 and y 3..5 may change. Each draw must leave
// the rest of a 12x12 corner black yet fill the probed pixels (2,4) and (4,5), under both texture
// filters.
TEST(DrawClip, EveryDrawStaysInsideTheEndExclusiveClipRectangle) {
  std::vector<uint32_t> texels(20 * 20, Argb(255, 200, 10, 10));
  int image = kit::CreateImageFromPixels(texels.data(), 20, 20);
  ASSERT_GT(image, 0);
  const struct {
    const char* name;
    void (*draw)(int image);
  } draws[] = {
      {"DrawImage", [](int im) { kit::DrawImage(0, 0, im, 0); }},
      {"DrawImagePart", [](int im) { kit::DrawImagePart(0, 0, 0, 0, 20, 20, im, 0); }},
      {"DrawImageRotated", [](int im) { kit::DrawImageRotated(10, 10, 1.5, 0.3, im, 0, 0); }},
      {"DrawImageQuad", [](int im) { kit::DrawImageQuad(-5, -5, 25, -3, 22, 24, -2, 20, im, 0); }},
      {"DrawRect", [](int) { kit::DrawRect(-10, -10, 30, 30, Rgb(1, 2, 3), 1); }},
      {"DrawRect border", [](int) { kit::DrawRect(2, 3, 5, 6, Rgb(1, 2, 3), 0); }},
      {"DrawCircleShape", [](int) { kit::DrawCircleShape(3, 4, 9, Rgb(1, 2, 3), 1); }},
      {"DrawTriangleShape",
       [](int) { kit::DrawTriangleShape(-10, -10, 40, 0, 0, 40, Rgb(1, 2, 3), 1); }},
      {"DrawLineSegment",
       [](int) {
         // The lines reach far past the screen on both ends, so they are cut to the screen and
         // then to the clip. Row 4 crosses the clip at (2,4) to (4,4), and column 4 crosses it at
         // (4,3) to (4,5), so together they cover both probed pixels.
         kit::DrawLineSegment(-100, 4, 900, 4, Rgb(1, 2, 3), 1);
         kit::DrawLineSegment(4, -700, 4, 1200, Rgb(1, 2, 3), 1);
       }},
  };
  for (int filter = 0; filter <= 1; ++filter) {
    for (const auto& d : draws) {
      imagetest::ResetDrawing();
      kit::SetTextureFilter(filter);
      kit::SetClipRect(2, 3, 5, 6);
      d.draw(image);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
          // The same end-exclusive test the clip uses: x == 5 or y == 6 is already outside.
          bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
          if (!inside) {
            EXPECT_EQ(Pixel(x, y), 0u) << d.name << " drew outside the clip at " << x << "," << y;
          }
        }
      }
      EXPECT_NE(Pixel(2, 4), 0u) << d.name << " left the clip's left column empty";
      EXPECT_NE(Pixel(4, 5), 0u) << d.name << " left the clip's last pixel empty";
    }
  }
  // An empty clip rectangle draws nothing.
  imagetest::ResetDrawing();
  // Left and right edges are both 5, so the clip holds no pixel. Even the full-screen rectangle
  // must leave (5,5) at 0.
  kit::SetClipRect(5, 5, 5, 9);
  kit::DrawImage(0, 0, image, 0);
  kit::DrawRect(0, 0, 800, 600, Rgb(1, 1, 1), 1);
  kit::DrawImageRotated(10, 10, 3.0, 1.0, image, 0, 0);
  EXPECT_EQ(Pixel(5, 5), 0u);
  imagetest::ResetDrawing();
  kit::DeleteAllImages();
}

// The specialised per-mode loops must give BlendPixel's results exactly.
TEST(DrawBlendFastPaths, AgreeWithBlendPixelOnRandomInputs) {
  imagetest::ResetDrawing();
  uint32_t state = 12345;
  // A linear congruential step that returns the top 24 bits of the state. The fixed seed makes
  // every run draw the same inputs.
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  const int modes[] = {0, 1, 2, 3, 10, 11};
  std::vector<uint32_t> texels(64);
  // The scalar loops, then the vector loops where the processor has them.
  for (bool vector : {false, true}) {
    // false forces the scalar loops, so both kinds of loop are checked against the same reference.
    kit::simd::SetEnabled(vector);
    for (int round = 0; round < 200; ++round) {
      // next() gives 24 random bits; shifted left by 24, its low 8 bits become the alpha, which
      // gives a random ARGB texel.
      for (uint32_t& t : texels) t = next() | (next() << 24);
      int mode = modes[next() % 6], param = static_cast<int>(next() % 256),
          trans = static_cast<int>(next() % 2);
      int br = static_cast<int>(next() % 256),
          bg = round % 3 == 0 ? 255 : static_cast<int>(next() % 256),
          bb = round % 3 == 0 ? 255 : static_cast<int>(next() % 256);
      // Every third round sets brightness to (255,255,255), so the full-brightness case is covered
      // as well as random brightness.
      if (round % 3 == 0) br = 255;
      int image = kit::CreateImageFromPixels(texels.data(), 64, 1);
      std::vector<uint32_t> before(64);
      // Rows 0, 1 and 2 get the same random background, so one expected value per column serves
      // all three paths.
      for (int x = 0; x < 64; ++x) {
        before[x] = next() & 0xffffff;
        SetPixel(x, 0, before[x]);
        SetPixel(x, 1, before[x]);
        SetPixel(x, 2, before[x]);
      }
      kit::SetBlendMode(mode, param);
      kit::SetDrawBrightness(br, bg, bb);
      kit::DrawImage(0, 0, image, trans);
      // The half-pixel x offset keeps this draw off the exact-copy path, while nearest sampling
      // still maps column x to texel x on row 1.
      kit::DrawImageRotatedPivot(0.5, 1.0, 0, 0, 1.0, 0.0, image, trans, 0);  // row 1, general path
      // Row 2: bilinear on the texel grid (each centre on a texel centre), the image's own
      // rectangle.
      kit::SetTextureFilter(1);
      // The quad's corners are the 64x1 image's own rectangle on row 2, so each pixel centre falls
      // on a texel centre. Bilinear sampling must then give each texel unmixed.
      kit::DrawImageQuad(0, 2, 64, 2, 64, 3, 0, 3, image, trans);
      // Nearest sampling is restored so the next round's first two draws stay on their intended
      // paths.
      kit::SetTextureFilter(0);
      // The reference applies brightness to the texel's RGB, then calls BlendPixel with the texel
      // alpha (or 255 without the flag). Every path must match it exactly.
      const kit::DrawState& st = kit::CurrentDrawState();
      for (int x = 0; x < 64; ++x) {
        uint32_t expect = before[x];
        int r = (texels[x] >> 16) & 0xff, g = (texels[x] >> 8) & 0xff, b = texels[x] & 0xff;
        kit::ApplyBrightness(st, r, g, b);
        kit::BlendPixel(&expect, r, g, b, trans ? static_cast<int>(texels[x] >> 24) : 255, st);
        ASSERT_EQ(Pixel(x, 0), expect)
            << "vector " << vector << " mode " << mode << " param " << param << " x " << x;
        ASSERT_EQ(Pixel(x, 1), expect)
            << "transformed, mode " << mode << " param " << param << " x " << x;
        ASSERT_EQ(Pixel(x, 2), expect)
            << "bilinear, mode " << mode << " param " << param << " x " << x;
      }
      // The image is deleted each round so the 200 rounds of both loop kinds do not pile up
      // images.
      kit::DeleteImage(image);
    }
  }
  // Leaves the vector loops enabled for the tests that follow.
  kit::simd::SetEnabled(true);
  imagetest::ResetDrawing();
}

}  // namespace

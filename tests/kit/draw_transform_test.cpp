// Geometry of image drawing: exact copies, pivots inside and outside the image, mirroring,
// negative, zero and huge scales, source rectangles past the image, quads, and bilinear sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "image_test_support.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"

namespace {

using imagetest::Argb;
using imagetest::Pixel;
using imagetest::Rgb;
using imagetest::Show;

class DrawTransform : public ::testing::Test {
 protected:
  void SetUp() override { kit::ResetDrawState(); }
  void TearDown() override {
    imagetest::ResetDrawing();
    kit::DeleteAllImages();
  }
  // A w x h image whose texel (u, v) is opaque colour (10 + u, 20 + v, 30).
  static int Numbered(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u)
        px[static_cast<size_t>(v) * w + u] = Argb(255, 10 + u, 20 + v, 30);
    return kit::CreateImageFromPixels(px.data(), w, h);
  }
  static uint32_t Texel(int u, int v) { return Rgb(10 + u, 20 + v, 30); }
  // Draws with nearest sampling, opaque and unblended, then checks that the pixels drawn are
  // exactly those inside the clip whose centres map back inside the image, by the inverse map
  // worked out for each pixel on its own. The image's texels are all non-black.
  static void ExpectDrawnSetIsTheInsideSet(int image, int w, int h, double x, double y, int px,
                                           int py, double scale, double angle, bool mirror,
                                           int clipX1, int clipY1, int clipX2, int clipY2) {
    imagetest::ResetDrawing();
    kit::SetClipRect(clipX1, clipY1, clipX2, clipY2);
    kit::DrawImageRotatedPivot(x, y, px, py, scale, angle, image, 0, mirror ? 1 : 0);
    const double W = w, H = h, c = std::cos(angle), s = std::sin(angle), inv = 1.0 / scale;
    double dux = c * inv, duy = s * inv, u0 = px;
    const double dvx = -s * inv, dvy = c * inv;
    if (mirror) {
      dux = -dux;
      duy = -duy;
      u0 = W - px;
    }
    int wrong = 0;
    for (int Y = 0; Y < kit::kScreenHeight; ++Y) {
      const double ry = Y + 0.5 - y;
      const double ur = u0 + duy * ry + dux * (0.5 - x), vr = py + dvy * ry + dvx * (0.5 - x);
      for (int X = 0; X < kit::kScreenWidth; ++X) {
        const double u = ur + dux * X, v = vr + dvx * X;
        const bool inClip = X >= clipX1 && X < clipX2 && Y >= clipY1 && Y < clipY2;
        const bool inside = inClip && u >= 0.0 && u < W && v >= 0.0 && v < H;
        if (inside != (Pixel(X, Y) != 0) && ++wrong <= 3) {
          ADD_FAILURE() << "pixel " << X << "," << Y
                        << (inside ? " maps inside but is not drawn" : " is drawn but maps outside")
                        << " (u " << u << ", v " << v << ") drawing " << w << "x" << h << " at "
                        << x << "," << y << " pivot " << px << "," << py << " scale " << scale
                        << " angle " << angle << " mirror " << mirror << " clip " << clipX1 << ","
                        << clipY1 << "-" << clipX2 << "," << clipY2;
        }
      }
    }
  }
  static int CountDrawn() {
    int n = 0;
    for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) n += kit::BackBuffer()[i] != 0;
    return n;
  }
};

TEST_F(DrawTransform, UnscaledUnrotatedIntegerDrawsAreExactCopiesEvenWithTheFilter) {
  int image = Numbered(5, 3);
  for (int filter = 0; filter <= 1; ++filter) {
    for (int mirror = 0; mirror <= 1; ++mirror) {
      imagetest::ResetDrawing();
      kit::SetTextureFilter(filter);
      // Centre on (20, 30) with integer halves (2, 1): texel (u, v) at (18 + u, 29 + v).
      ASSERT_EQ(kit::DrawImageRotated(20, 30, 1.0, 0.0, image, 0, mirror), 0);
      for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 5; ++u)
          EXPECT_EQ(Pixel(18 + u, 29 + v), Texel(mirror ? 4 - u : u, v))
              << "filter " << filter << " mirror " << mirror;
      EXPECT_EQ(CountDrawn(), 15);
    }
  }
}

TEST_F(DrawTransform, MirroredDrawsAgreeOnAndOffThePixelGrid) {
  int image = Numbered(7, 4);
  std::vector<uint32_t> exact(40 * 40);
  kit::DrawImageRotatedPivot(20, 20, 5, 1, 1.0, 0.0, image, 0, 1);  // the exact-copy path
  for (int i = 0; i < 40 * 40; ++i) exact[i] = Pixel(i % 40, i / 40);
  imagetest::ResetDrawing();
  kit::DrawImageRotatedPivot(20.25, 20.25, 5, 1, 1.0, 0.0, image, 0, 1);  // the general path
  for (int i = 0; i < 40 * 40; ++i)
    ASSERT_EQ(Pixel(i % 40, i / 40), exact[i]) << "pixel " << i % 40 << "," << i / 40;
}

TEST_F(DrawTransform, PivotsOutsideTheImageAndMirroredPivotsInFlippedCoordinates) {
  int image = Numbered(7, 2);
  // Pivot (-30, 10): texel (0, 0) lands at (100 + 30, 100 - 10).
  kit::DrawImageRotatedPivot(100, 100, -30, 10, 1.0, 0.0, image, 0, 0);
  EXPECT_EQ(Pixel(130, 90), Texel(0, 0));
  EXPECT_EQ(Pixel(136, 91), Texel(6, 1));
  EXPECT_EQ(CountDrawn(), 14);

  // A quarter turn clockwise about that far pivot: image offset (dx, dy) goes to (-dy, dx).
  // Texel (0, 0)'s centre is (30.5, -9.5) from the pivot -> (9.5, 30.5) -> pixel (109, 130).
  imagetest::ResetDrawing();
  kit::DrawImageRotatedPivot(100, 100, -30, 10, 1.0, 3.14159265358979 / 2, image, 0, 0);
  EXPECT_EQ(Pixel(109, 130), Texel(0, 0));
  EXPECT_EQ(Pixel(108, 136), Texel(6, 1));  // (36.5, -8.5) -> (8.5, 36.5)
  EXPECT_EQ(CountDrawn(), 14);

  // The wing rule: pivot px normally, W - px mirrored, puts the same image point on (x, y), so the
  // two draws are mirror images about the vertical line x = 300.
  imagetest::ResetDrawing();
  kit::DrawImageRotatedPivot(300, 50, 5, 0, 1.0, 0.0, image, 0, 0);
  std::vector<uint32_t> normal(40);
  for (int k = 0; k < 20; ++k) normal[k] = Pixel(300 + k - 10, 50);
  imagetest::ResetDrawing();
  kit::DrawImageRotatedPivot(300, 50, 7 - 5, 0, 1.0, 0.0, image, 0, 1);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(Pixel(300 - 1 - (k - 10), 50), normal[k]) << k;
  EXPECT_EQ(Pixel(299, 50), Texel(5, 0));  // image column 5 just left of the line
}

TEST_F(DrawTransform, NegativeScaleMirrorsThroughThePivotAndZeroOrNonFiniteDrawNothing) {
  int image = Numbered(3, 2);
  // Scale -1: texel (u, v) lands at (49 - u, 49 - v).
  kit::DrawImageRotatedPivot(50, 50, 0, 0, -1.0, 0.0, image, 0, 0);
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 3; ++u) EXPECT_EQ(Pixel(49 - u, 49 - v), Texel(u, v));
  EXPECT_EQ(CountDrawn(), 6);

  imagetest::ResetDrawing();
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(kit::DrawImageRotatedPivot(50, 50, 0, 0, 0.0, 0.0, image, 0, 0), 0);
  EXPECT_EQ(kit::DrawImageRotated(50, 50, 0.0, 1.0, image, 1, 1), 0);
  kit::DrawImageRotated(50, 50, nan, 0.0, image, 0, 0);
  kit::DrawImageRotated(50, 50, 1.0, inf, image, 0, 0);
  kit::DrawImageRotated(nan, 50, 1.0, 0.0, image, 0, 0);
  kit::DrawImageRotated(1e300, -1e300, 1e200, 0.5, image, 0, 0);
  kit::DrawImageRotated(400, 300, 1e-300, 0.5, image, 0, 0);
  EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(DrawTransform, HugeScaleCoversTheScreenWithTheTexelUnderEachCentre) {
  // 300 x 200 at scale 30 (9000 x 6000) centred on the screen: pixel X shows texel
  // floor(150 + (X + 0.5 - 400) / 30), row likewise about 100 and 300.
  std::vector<uint32_t> px(300 * 200);
  for (int v = 0; v < 200; ++v)
    for (int u = 0; u < 300; ++u) px[v * 300 + u] = Argb(255, u & 0xff, v, 1 + (u >> 8));
  int image = kit::CreateImageFromPixels(px.data(), 300, 200);
  kit::DrawImageRotated(400, 300, 30.0, 0.0, image, 1, 0);
  EXPECT_EQ(CountDrawn(), 800 * 600);
  for (int y = 0; y < 600; y += 37) {
    for (int x = 0; x < 800; x += 41) {
      int u = static_cast<int>(std::floor(150 + (x + 0.5 - 400) / 30)),
          v = static_cast<int>(std::floor(100 + (y + 0.5 - 300) / 30));
      ASSERT_EQ(Pixel(x, y), Rgb(u & 0xff, v, 1 + (u >> 8))) << x << "," << y;
    }
  }
}

// Every pixel whose centre maps inside is drawn and no other, including centres landing exactly on
// the image's edge (a rounded 0 is inside, a rounded W is not): at eighth turns such centres line
// up along whole rows.
TEST_F(DrawTransform, DrawnPixelsAreExactlyThoseWhoseCentresMapInside) {
  struct Case {
    int w, h;
    double x, y;
    int px, py;
    double scale, angle;
    bool mirror;
  };
  const double eighth = 3.14159265358979323846 / 4;
  const Case cases[] = {
      // Centres on the image's edges along eighth-turn rows, where a row's end computed apart
      // from the test itself has come out one pixel short.
      {6, 6, 445, 182, 73, 6, 1.6054983821079545, 5 * eighth, false},
      {24, 6, 232, 426, 12, 0, -0.47813092648678096, 7 * eighth, true},
      {19, 24, 669, 372, 6, 0, 26.849584992997222, 3 * eighth, true},
      {213, 8, 134, 484, 29, 8, -2.2952594164964606, 7 * eighth, false},
      // Tiny and huge scales, far pivots, far positions.
      {20, 20, 400.3, 300.7, 10, 10, 1e-300, 0.5, false},
      {20, 20, 400.3, 300.7, 10, 10, 0.02, 1.0, true},
      {3, 2, 400.5, 300.5, 1, 1, 1e6, 0.3, false},
      {300, 200, 400, 300, 150, 100, 30.0, 0.1, false},
      {7, 4, 100, 100, -3000, 5000, 0.1, 2.0, true},
      {7, 4, -2000.25, 700.5, 0, 0, 3.0, -1.0, false},
      {1, 1, 10.5, 10.5, 0, 0, 1.0, eighth, false},
      // Scales so large that a pixel's step is below the rounding of a coordinate near the far
      // edge: the coordinate moves in stairs and the row ends far from where the division says.
      {20, 20, 400.3, 300.7, 20, 20, 1e15, 0.3, false},
      {20, 20, 400.3, 300.7, 20, 20, 1e15, 0.3, true},
      {20, 20, 400.3, 300.7, 0, 0, 3e16, -0.3, true},
  };
  for (const Case& k : cases) {
    int image = Numbered(k.w, k.h);
    ExpectDrawnSetIsTheInsideSet(image, k.w, k.h, k.x, k.y, k.px, k.py, k.scale, k.angle, k.mirror,
                                 0, 0, kit::kScreenWidth, kit::kScreenHeight);
  }
  // The drawn sprite of the first case has the pixel the short row end left out.
  imagetest::ResetDrawing();
  kit::DrawImageRotatedPivot(445, 182, 73, 6, 1.6054983821079545, 5 * eighth, Numbered(6, 6), 0, 0);
  EXPECT_NE(Pixel(527, 264), 0u);

  // Random draws: sizes, pivots inside and out, tiny to huge and negative scales, any angle or an
  // eighth turn, mirrored or not, clips cutting through the sprite.
  std::mt19937 rng(20261214);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 300; ++i) {
    const int w = 1 + below(i % 10 == 0 ? 200 : 24), h = 1 + below(i % 10 == 0 ? 150 : 24);
    kit::DeleteAllImages();
    const int image = Numbered(w, h);
    const double x = below(4) == 0 ? below(800) : uniform(-60, 860);
    const double y = below(4) == 0 ? below(600) : uniform(-60, 660);
    const int px = below(3) == 0 ? below(400) - 200 : below(w + 1);
    const int py = below(3) == 0 ? below(400) - 200 : below(h + 1);
    double scale = 0;
    switch (below(6)) {
      case 0: scale = uniform(0.001, 0.3); break;
      case 1: scale = uniform(5, 80); break;
      case 2: scale = 1 + below(3); break;
      case 3: scale = -uniform(0.2, 3); break;
      default: scale = uniform(0.3, 3); break;
    }
    const double angle = below(2) == 0 ? below(16) * eighth : uniform(-7, 7);
    const int cx1 = below(3) == 0 ? below(400) : 0, cy1 = below(3) == 0 ? below(300) : 0;
    const int cx2 = below(3) == 0 ? 400 + below(401) : 800;
    const int cy2 = below(3) == 0 ? 300 + below(301) : 600;
    ExpectDrawnSetIsTheInsideSet(image, w, h, x, y, px, py, scale, angle, below(2) == 1, cx1, cy1,
                                 cx2, cy2);
    if (HasFailure()) break;
  }
}

TEST_F(DrawTransform, NearestScaleTwoRepeatsEachTexel) {
  int image = Numbered(2, 2);
  kit::DrawImageRotatedPivot(10, 10, 0, 0, 2.0, 0.0, image, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(10 + x, 10 + y), Texel(x / 2, y / 2));
  EXPECT_EQ(CountDrawn(), 16);
}

// Bilinear: the sample point is the mapped centre minus half a texel; 8-bit fractions; texels
// outside the image are transparent; colour is weighed by alpha.
TEST_F(DrawTransform, BilinearWeightsWorkedByHand) {
  const uint32_t pair[2] = {Argb(255, 200, 0, 0), Argb(255, 0, 0, 100)};
  int image = kit::CreateImageFromPixels(pair, 2, 1);
  kit::SetTextureFilter(1);
  kit::DrawImageRotatedPivot(10, 10, 0, 0, 2.0, 0.0, image, 0, 0);
  // Column 11: sample u = 0.25 -> 3/4 of texel 0, 1/4 of texel 1; row 10: 3/4 of the image
  // row, 1/4 outside. Alpha 255 * 3/4 -> 191; colour (150, 0, 25) (halves round down in the
  // division); over black: 150 * 191 / 255 = 112.4, 25 * 191 / 255 = 18.7.
  // Column 10: only texel 0 inside, weight 3/4 * 3/4: alpha 143, 200 * 143 / 255 = 112.2.
  // Column 12: 1/4 texel 0, 3/4 texel 1: colour (50, 0, 75), alpha 191 -> (37, 0, 56).
  // Column 13: only texel 1, alpha 143: 100 * 143 / 255 = 56.1.
  const uint32_t expected[4] = {Rgb(112, 0, 0), Rgb(112, 0, 19), Rgb(37, 0, 56), Rgb(0, 0, 56)};
  for (int y = 10; y < 12; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Pixel(10 + x, y), expected[x])
          << "at " << 10 + x << "," << y << " got " << Show(Pixel(10 + x, y));
  EXPECT_EQ(CountDrawn(), 8);

  // Inside the image (all four texels opaque): texel (1, 1) = (200, 100, 40) weighs 3/4 * 3/4,
  // the others are black: 200 * 36864 / 65536 = 112.5, 100 * 0.5625 = 56.25, 40 * 0.5625 = 22.5,
  // halves rounded up: (113, 56, 23).
  imagetest::ResetDrawing();
  kit::SetTextureFilter(1);
  std::vector<uint32_t> nine(9, Argb(255, 0, 0, 0));
  nine[4] = Argb(255, 200, 100, 40);
  int inner = kit::CreateImageFromPixels(nine.data(), 3, 3);
  kit::DrawImageRotatedPivot(100, 100, 0, 0, 2.0, 0.0, inner, 0, 0);
  EXPECT_EQ(Pixel(102, 102), Rgb(113, 56, 23)) << Show(Pixel(102, 102));
}

TEST_F(DrawTransform, BilinearKeysBlackBeforeFiltering) {
  // An image without alpha channel, white then black. With the flag the black texel has alpha 0
  // and no weight in the colour: column 11 is white at alpha 255 * 36864 / 65536 -> 143 over
  // the blue background: (143, 143, 200 + 55 * 143 / 255 = 230.8).
  kit::DrawRect(0, 0, 800, 600, Rgb(0, 0, 200), 1);
  kit::DrawRect(0, 0, 1, 1, Rgb(255, 255, 255), 1);
  kit::DrawRect(1, 0, 2, 1, Rgb(0, 0, 0), 1);
  int copy = kit::CreateEmptyImage(2, 1, 0);
  kit::CopyScreenToImage(0, 0, 2, 1, copy, 1);
  kit::SetTextureFilter(1);
  kit::DrawImageRotatedPivot(10, 10, 0, 0, 2.0, 0.0, copy, 1, 0);
  EXPECT_EQ(Pixel(11, 10), Rgb(143, 143, 231)) << Show(Pixel(11, 10));
  EXPECT_EQ(Pixel(13, 10), Rgb(0, 0, 200));  // only the black texel: nothing drawn
}

TEST_F(DrawTransform, ImagePartClipsTheSourceInsteadOfRejectingIt) {
  int image = Numbered(4, 4);
  // Source (2, 2, 5, 5) runs 3 past the right and bottom: the 2 x 2 valid part is drawn.
  EXPECT_EQ(kit::DrawImagePart(10, 10, 2, 2, 5, 5, image, 0), 0);
  EXPECT_EQ(Pixel(10, 10), Texel(2, 2));
  EXPECT_EQ(Pixel(11, 11), Texel(3, 3));
  EXPECT_EQ(CountDrawn(), 4);
  // A negative source offset shifts the destination likewise.
  imagetest::ResetDrawing();
  kit::DrawImagePart(10, 10, -1, -2, 3, 3, image, 0);
  EXPECT_EQ(Pixel(11, 12), Texel(0, 0));
  EXPECT_EQ(Pixel(12, 12), Texel(1, 0));
  EXPECT_EQ(CountDrawn(), 2);
  // Empty and wholly outside sources draw nothing but are not errors.
  imagetest::ResetDrawing();
  EXPECT_EQ(kit::DrawImagePart(10, 10, 0, 0, 0, 3, image, 0), 0);
  EXPECT_EQ(kit::DrawImagePart(10, 10, 0, 0, 3, -1, image, 0), 0);
  EXPECT_EQ(kit::DrawImagePart(10, 10, 100, 0, 3, 3, image, 0), 0);
  EXPECT_EQ(kit::DrawImagePart(10, 10, 2147483600, 2147483600, 1000, 1000, image, 0), 0);
  EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(DrawTransform, QuadsMapCornersAndSurviveDegenerateShapes) {
  int image = Numbered(2, 2);
  // The image's own rectangle: an exact copy.
  kit::DrawImageQuad(10, 10, 12, 10, 12, 12, 10, 12, image, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(10 + x, 10 + y), Texel(x, y));
  EXPECT_EQ(CountDrawn(), 4);
  // Twice the size: each texel covers 2 x 2 pixels, the shared diagonal drawn once (additive 1
  // twice would show as 2).
  imagetest::ResetDrawing();
  kit::DrawImageQuad(20, 20, 24, 20, 24, 24, 20, 24, image, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(20 + x, 20 + y), Texel(x / 2, y / 2));
  EXPECT_EQ(CountDrawn(), 16);
  // Corners in a different order rotate the image: TL on the right, TR at the bottom right ...
  imagetest::ResetDrawing();
  kit::DrawImageQuad(32, 30, 32, 32, 30, 32, 30, 30, image, 0);
  EXPECT_EQ(Pixel(31, 30), Texel(0, 0));
  EXPECT_EQ(Pixel(31, 31), Texel(1, 0));
  EXPECT_EQ(Pixel(30, 30), Texel(0, 1));

  // Degenerate quads: a point, a line, "tip, base1, base2, tip", a bow tie.
  imagetest::ResetDrawing();
  kit::SetTextureFilter(1);
  EXPECT_EQ(kit::DrawImageQuad(50, 50, 50, 50, 50, 50, 50, 50, image, 1), 0);
  EXPECT_EQ(kit::DrawImageQuad(50, 50, 60, 60, 70, 70, 80, 80, image, 1), 0);
  EXPECT_EQ(CountDrawn(), 0);
  EXPECT_EQ(kit::DrawImageQuad(100, 100, 110, 120, 90, 120, 100, 100, image, 1), 0);
  int triangle = CountDrawn();
  EXPECT_GT(triangle, 100);
  EXPECT_LT(triangle, 230);
  EXPECT_EQ(kit::DrawImageQuad(200, 200, 240, 240, 240, 200, 200, 240, image, 1), 0);
  EXPECT_GT(CountDrawn(), triangle + 300);
  EXPECT_EQ(
      kit::DrawImageQuad(-2000000000, 5, 2000000000, 7, 3, 2000000000, 0, -2000000000, image, 1),
      0);
}

TEST_F(DrawTransform, SubImagesSampleOnlyTheirOwnRectangle) {
  // A 2 x 1 view inside a 4 x 3 parent: bilinear sampling must not reach the parent's other
  // texels (outside the view is transparent), so the view's edge columns fade alone.
  int parent = Numbered(4, 3);
  int view = kit::CreateSubImage(1, 1, 2, 1, parent);
  ASSERT_GT(view, 0);
  kit::SetTextureFilter(1);
  kit::DrawImageRotatedPivot(10, 10, 0, 0, 2.0, 0.0, view, 0, 0);
  // Column 10 sees only texel (1, 1) of the parent, at alpha 143: 11 * 143 / 255 = 6.2,
  // 21 * 143 / 255 = 11.8, 30 * 143 / 255 = 16.8.
  EXPECT_EQ(Pixel(10, 10), Rgb(6, 12, 17)) << Show(Pixel(10, 10));
  EXPECT_EQ(CountDrawn(), 8);
}

}  // namespace

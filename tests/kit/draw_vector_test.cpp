// The vector inner loops against the scalar ones: the same pixels, bit for bit, for every blend
// mode, brightness, filter, transparency flag, mirroring, clip and image edge; and their rounded
// divisions checked over every input the blends can give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"

namespace {

// The tests' random numbers.
struct Lcg {
  uint32_t state;
  uint32_t operator()() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// A screen of random colours to draw over, and room for what the scalar loops draw on it.
struct RandomScreen {
  std::vector<uint32_t> background, scalar;
  explicit RandomScreen(Lcg& next)
      : background(static_cast<size_t>(kit::kScreenWidth) * kit::kScreenHeight),
        scalar(background.size()) {
    for (uint32_t& p : background) p = next() & 0xffffff;
  }
};

// Draws with the scalar loops, then with the vector loops (`draw` sets its own background), and
// says where the vector screen first differs from the scalar one ("" when they match). The vector
// screen is left on the screen.
std::string VectorAgainstScalar(const std::function<void()>& draw, std::vector<uint32_t>& scalar) {
  kit::simd::SetEnabled(false);
  draw();
  const uint32_t* bb = kit::BackBuffer();
  std::copy(bb, bb + scalar.size(), scalar.begin());
  kit::simd::SetEnabled(true);
  draw();
  bb = kit::BackBuffer();
  for (size_t i = 0; i < scalar.size(); ++i) {
    if (bb[i] != scalar[i]) {
      std::ostringstream out;
      out << "at " << i % kit::kScreenWidth << "," << i / kit::kScreenWidth << ": vector "
          << imagetest::Show(bb[i]) << ", scalar " << imagetest::Show(scalar[i]);
      return out.str();
    }
  }
  return "";
}

class DrawVector : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetDrawState();
    if (!kit::simd::Active()) GTEST_SKIP() << "no vector loops on this processor";
  }
  void TearDown() override {
    kit::simd::SetEnabled(true);
    imagetest::ResetDrawing();
    kit::DeleteAllImages();
  }
};

TEST_F(DrawVector, RoundedDivisionsAreExactOverTheirWholeRange) {
  struct Range {
    int divisor, limit;
  };
  for (const Range range : {Range{255, 255 * 255}, Range{65025, 255 * 255 * 255}}) {
    // Chunks of an odd length, so that the masked last vector of each is exercised too.
    const int chunk = (1 << 20) - 3;
    std::vector<int32_t> x(chunk), q(chunk);
    int n = 0;
    for (int64_t start = -range.limit; start <= range.limit; start += n) {
      n = static_cast<int>(std::min<int64_t>(chunk, range.limit - start + 1));
      for (int i = 0; i < n; ++i) x[i] = static_cast<int32_t>(start + i);
      ASSERT_TRUE(kit::simd::DivideRounded(x.data(), q.data(), n, range.divisor));
      for (int i = 0; i < n; ++i) {
        const int expect = range.divisor == 255 ? kit::RoundDivSymmetric<255>(x[i])
                                                : kit::RoundDivSymmetric<65025>(x[i]);
        ASSERT_EQ(q[i], expect) << x[i] << " / " << range.divisor;
      }
    }
  }
}

// The additive and subtractive amount of a texel of partial alpha at a partial parameter, for every
// colour, alpha and parameter, against the scalar blend's own division.
TEST_F(DrawVector, AlphaAndParamScalingIsExactForEveryInput) {
  std::vector<uint16_t> s(65536), a(65536), q(65536);
  for (int i = 0; i < 65536; ++i) {
    s[i] = static_cast<uint16_t>(i & 255);
    a[i] = static_cast<uint16_t>(i >> 8);
  }
  for (int p = 0; p < 256; ++p) {
    ASSERT_TRUE(kit::simd::ScaleByAlphaAndParam(s.data(), a.data(), p, q.data(), 65536));
    for (int i = 0; i < 65536; ++i) {
      ASSERT_EQ(q[i], (s[i] * a[i] * p + 32512) / 65025)
          << "s " << s[i] << " a " << a[i] << " p " << p;
    }
  }
}

// The multiply blend divides numerators up to 255^4 by 255 * 65025. Its float estimate can only be
// wrong within about 800 of a rounding boundary (a half step), so every numerator within 4096
// of each boundary and each multiple is checked, and a million others at random.
TEST_F(DrawVector, MultiplyDivisionIsExactAroundEveryRoundingBoundary) {
  const int64_t den = int64_t{255} * 65025, top = int64_t{255} * 255 * 255 * 255;
  std::vector<uint32_t> x;
  for (int64_t k = 0; k <= 256; ++k) {
    for (int64_t centre : {k * den, k * den + den / 2}) {
      for (int64_t d = -4096; d <= 4096; ++d) {
        if (centre + d >= 0 && centre + d <= top) x.push_back(static_cast<uint32_t>(centre + d));
      }
    }
  }
  uint64_t state = 42;
  for (int i = 0; i < 1000000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    x.push_back(static_cast<uint32_t>((state >> 16) % static_cast<uint64_t>(top + 1)));
  }
  x.push_back(static_cast<uint32_t>(top));
  std::vector<int32_t> q(x.size());
  ASSERT_TRUE(kit::simd::DivideRoundedMultiply(x.data(), q.data(), static_cast<int>(x.size())));
  for (size_t i = 0; i < x.size(); ++i) {
    ASSERT_EQ(q[i], static_cast<int32_t>((x[i] + den / 2) / den)) << x[i];
  }
}

// Random images, draw states and transforms, drawn once by the scalar loops and once by the
// vector loops over the same random background: the screens must match exactly.
TEST_F(DrawVector, EveryDrawMatchesTheScalarLoopsOnRandomInputs) {
  Lcg next{987654321u};
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * (next() % 1000001) / 1000000.0;
  };
  const int modes[] = {0, 1, 2, 3, 10, 11};
  RandomScreen screen(next);
  std::vector<uint32_t>& background = screen.background;
  std::vector<uint32_t>& scalar = screen.scalar;
  uint32_t* bb = kit::BackBuffer();

  for (int round = 0; round < 600; ++round) {
    const int w = 1 + static_cast<int>(next() % 70), h = 1 + static_cast<int>(next() % 50);
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
    const int alphaKind = static_cast<int>(next() % 3);  // soft edges, runs of 0 and 255, or noise
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t a;
        if (alphaKind == 0) {
          double d = std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5) * 2;
          a = static_cast<uint32_t>(std::fmax(0.0, std::fmin(1.0, (1.0 - d) * 3)) * 255);
        } else if (alphaKind == 1) {
          a = ((x / 3 + y / 2) % 3 == 0) ? 0 : 255;
        } else {
          a = next() & 0xff;
        }
        texels[static_cast<size_t>(y) * w + x] = (a << 24) | (next() & 0xffffff);
      }
    }
    int image = kit::CreateImageFromPixels(texels.data(), w, h);
    ASSERT_GT(image, 0);
    int iw = w, ih = h;                       // the drawn image's size
    if (w > 4 && h > 4 && next() % 4 == 0) {  // a view inside a larger store
      image = kit::CreateSubImage(1, 2, w - 3, h - 4, image);
      ASSERT_GT(image, 0);
      iw = w - 3;
      ih = h - 4;
    }
    const int mode = modes[next() % 6], param = static_cast<int>(next() % 300);
    const bool fullBright = next() % 2 == 0;
    const int br = fullBright ? 255 : static_cast<int>(next() % 256),
              bg = fullBright ? 255 : static_cast<int>(next() % 256),
              bbr = fullBright ? 255 : static_cast<int>(next() % 256);
    const int filter = static_cast<int>(next() % 2), trans = static_cast<int>(next() % 2),
              mirror = static_cast<int>(next() % 2);
    const int clipX1 = static_cast<int>(next() % 200), clipY1 = static_cast<int>(next() % 200);
    const int clipX2 = clipX1 + 1 + static_cast<int>(next() % 400),
              clipY2 = clipY1 + 1 + static_cast<int>(next() % 300);
    const double x = uniform(-20, 420), y = uniform(-20, 320);
    const double scale = next() % 8 == 0 ? -uniform(0.2, 3.0) : uniform(0.2, 5.0);
    const double angle = next() % 4 == 0 ? 0.0 : uniform(-7.0, 7.0);
    const int kind = static_cast<int>(next() % 7);
    // One or two columns of the image, for the narrow draws (bars, strips).
    const int columns = 1 + static_cast<int>(next() % 2);
    const int narrow =
        kit::CreateSubImage(static_cast<int>(next() % (iw - std::min(columns, iw) + 1)), 0,
                            std::min(columns, iw), ih, image);
    ASSERT_GT(narrow, 0);
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const int qx[4] = {ix + static_cast<int>(next() % 90), ix + static_cast<int>(next() % 90),
                       ix + static_cast<int>(next() % 90), ix + static_cast<int>(next() % 90)};
    const int qy[4] = {iy + static_cast<int>(next() % 90), iy + static_cast<int>(next() % 90),
                       iy + static_cast<int>(next() % 90), iy + static_cast<int>(next() % 90)};
    const double nearOne = 1.0 + uniform(-0.01, 0.01);
    const int partX = static_cast<int>(next() % 8) - 2, partY = static_cast<int>(next() % 8) - 2;

    auto draw = [&] {
      std::copy(background.begin(), background.end(), bb);
      kit::SetClipRect(clipX1, clipY1, clipX2, clipY2);
      kit::SetTextureFilter(filter);
      kit::SetBlendMode(mode, param);
      kit::SetDrawBrightness(br, bg, bbr);
      switch (kind) {
        case 0:
          kit::DrawImageRotatedPivot(x, y, w / 3, h / 2, scale, angle, image, trans, mirror);
          break;
        case 1:  // unscaled: rows, mirrored when asked
          kit::DrawImageRotated(ix, iy, 1.0, 0.0, image, trans, mirror);
          break;
        case 2: kit::DrawImagePart(ix, iy, partX, partY, w, h, image, trans); break;
        case 3:
          kit::DrawImageQuad(qx[0], qy[0], qx[1], qy[1], qx[2], qy[2], qx[3], qy[3], image, trans);
          break;
        case 5: kit::DrawImagePart(ix, iy, partX, partY, columns, h + 10, image, trans); break;
        case 6: kit::DrawImageRotated(ix, iy, 1.0, 0.0, narrow, trans, mirror); break;
        default:  // a scale near one: fractions close to the texel grid
          kit::DrawImageRotatedPivot(x, y, 0, 0, nearOne, angle * 0.001, image, trans, mirror);
          break;
      }
      bb = kit::BackBuffer();  // reading the screen draws what was recorded
    };
    ASSERT_EQ(VectorAgainstScalar(draw, scalar), "")
        << "round " << round << " kind " << kind << " mode " << mode << " param " << param
        << " filter " << filter << " trans " << trans << " mirror " << mirror;
    kit::DeleteAllImages();
  }
}

// Bilinear draws scaled up, near one and down, unrotated (read along one pair of image rows),
// mirrored and flipped, and rotated, of whole images and of views at the edges of their stores
// (the last texel of a view's last row is the end of the store), each also cut to a span of one to
// nine pixels by the clip: every blend mode under full and partial brightness, with and without
// the transparency flag, against the scalar loops.
TEST_F(DrawVector, ScaledBilinearDrawsMatchTheScalarLoopsAtImageAndStoreEdges) {
  Lcg next{11223344u};
  RandomScreen screen(next);
  std::vector<uint32_t>& background = screen.background;
  std::vector<uint32_t>& scalar = screen.scalar;
  uint32_t* bb = kit::BackBuffer();

  struct Source {
    int storeW, storeH, x, y, w, h;
  };
  const Source sources[] = {
      {40, 12, 30, 2, 10, 10},  // the bottom-right corner of its store
      {40, 12, 3, 0, 12, 1},    // one row
      {9, 5, 0, 0, 9, 5},       // a whole image of one group and a texel
      {64, 3, 0, 1, 64, 2},     // the store's last two rows
      {7, 6, 0, 0, 7, 6},       // narrower than a group
      {20, 9, 19, 0, 1, 9},     // one column at the store's right edge
  };
  struct Transform {
    double scale, angle;
  };
  const Transform transforms[] = {{5.2, 0.0},  {3.4, 0.0},  {1.3, 0.0},    {1.07, 0.0}, {0.93, 0.0},
                                  {0.45, 0.0}, {-2.1, 0.0}, {2.5, 0.0007}, {0.8, 0.6}};
  const int modes[][2] = {{0, 0}, {1, 200}, {2, 160}, {3, 90}, {10, 255}, {11, 200}};
  for (const Source& src : sources) {
    std::vector<uint32_t> texels(static_cast<size_t>(src.storeW) * src.storeH);
    for (int y = 0; y < src.storeH; ++y) {
      for (int x = 0; x < src.storeW; ++x) {
        // Soft round alpha (clear corners, an opaque middle) with every fourth texel at random.
        const double d = std::hypot((x + 0.5) / src.storeW - 0.5, (y + 0.5) / src.storeH - 0.5) * 2;
        uint32_t a = static_cast<uint32_t>(std::fmax(0.0, std::fmin(1.0, (1.0 - d) * 3)) * 255);
        if ((x + y) % 4 == 0) a = next() & 0xff;
        texels[static_cast<size_t>(y) * src.storeW + x] = (a << 24) | (next() & 0xffffff);
      }
    }
    for (const auto& mode : modes) {
      for (int flags = 0; flags < 8; ++flags) {
        const int trans = flags & 1, mirror = (flags >> 1) & 1;
        const bool fullBright = (flags >> 2) != 0;
        auto drawAll = [&] {
          std::copy(background.begin(), background.end(), bb);
          kit::DeleteAllImages();
          const int store = kit::CreateImageFromPixels(texels.data(), src.storeW, src.storeH);
          ASSERT_GT(store, 0);
          const int image = kit::CreateSubImage(src.x, src.y, src.w, src.h, store);
          ASSERT_GT(image, 0);
          kit::SetTextureFilter(1);
          kit::SetBlendMode(mode[0], mode[1]);
          if (fullBright) {
            kit::SetDrawBrightness(255, 255, 255);
          } else {
            kit::SetDrawBrightness(200, 17, 254);
          }
          int t = 0;
          for (const Transform& tf : transforms) {
            const double y = 30.61 + t * 62;
            kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
            kit::DrawImageRotated(200.37 + t * 0.13, y, tf.scale, tf.angle, image, trans, mirror);
            const int clipX = 600 - 34 + t * 7, clipW = 1 + t % 9;
            kit::SetClipRect(clipX, 0, clipX + clipW, kit::kScreenHeight);
            kit::DrawImageRotated(600.81 - t * 0.29, y, tf.scale, tf.angle, image, trans, mirror);
            ++t;
          }
          bb = kit::BackBuffer();  // reading the screen draws what was recorded
        };
        ASSERT_EQ(VectorAgainstScalar(drawAll, scalar), "")
            << "image " << src.w << "x" << src.h << " at " << src.x << "," << src.y << " of "
            << src.storeW << "x" << src.storeH << " mode " << mode[0] << " trans " << trans
            << " mirror " << mirror << " full brightness " << fullBright;
        ASSERT_FALSE(std::equal(background.begin(), background.end(), bb))
            << "nothing drawn: image " << src.w << "x" << src.h << " mode " << mode[0];
      }
    }
  }
}

// Unscaled rows whose texels fall in groups of eight that are clear, opaque, mixed or opaque but
// for one texel, at every width from one to past eight groups and with the groups shifted
// against the clip: every blend mode, weights around 0 and 255, full and partial brightness,
// with and without the transparency flag, mirrored or not, over a background holding the
// saturating values 0 and 255.
TEST_F(DrawVector, RowBlitsMatchTheScalarLoopsForEveryGroupOfTexels) {
  Lcg next{24681357u};
  std::vector<uint32_t> background(static_cast<size_t>(kit::kScreenWidth) * kit::kScreenHeight);
  const uint32_t extremes[] = {0x000000, 0xffffff, 0xff00ff, 0x00ff00, 0x808080};
  for (uint32_t& p : background) p = next() % 3 == 0 ? extremes[next() % 5] : next() & 0xffffff;
  std::vector<uint32_t> scalar(background.size());
  uint32_t* bb = kit::BackBuffer();

  // Alpha of texel x in a row of `layout`: per group of eight, by the group's kind.
  auto alphaAt = [&](int layout, int x, int y) -> uint32_t {
    const int kind = (layout + x / 8 + y) % 4;
    switch (kind) {
      case 0: return 0;
      case 1: return 255;
      case 2: return (x * 37 + y * 11) % 3 == 0 ? (x * 53 + y) & 0xff : (x & 1) * 255;
      default: return x % 8 == (y + layout) % 8 ? 128 : 255;
    }
  };
  const int modes[] = {0, 1, 2, 3, 10, 11};
  const int params[] = {1, 128, 254, 255};
  const int brights[][3] = {{255, 255, 255}, {255, 0, 128}, {17, 254, 200}};
  int images[3];
  for (int layout = 0; layout < 3; ++layout) {
    const int w = 70, h = 12;
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        texels[static_cast<size_t>(y) * w + x] =
            (alphaAt(layout, x, y) << 24) | (next() & 0xffffff);
    }
    images[layout] = kit::CreateImageFromPixels(texels.data(), w, h);
    ASSERT_GT(images[layout], 0);
  }
  for (int mode : modes) {
    for (int param : params) {
      for (const auto& br : brights) {
        for (int flags = 0; flags < 4; ++flags) {
          const int trans = flags & 1, mirror = flags >> 1;
          std::copy(background.begin(), background.end(), bb);
          auto drawAll = [&] {
            std::copy(background.begin(), background.end(), bb);
            kit::SetBlendMode(mode, param);
            kit::SetDrawBrightness(br[0], br[1], br[2]);
            for (int width = 1; width <= 70; width += 3) {
              const int layout = width % 3, shift = width % 8;
              const int x = 10 + (width % 9) * 80, y = 20 + (width / 9) * 20 + (width % 2) * 100;
              // The clip cuts `shift` texels off the left, so the groups start at another texel.
              kit::SetClipRect(x + shift, 0, x + width, kit::kScreenHeight);
              kit::DrawImagePart(x, y, 0, 0, width, 12, images[layout], trans);
              kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
              // Mirrored rows read the image from its right edge.
              kit::DrawImageRotated(x + 35, y + 300, 1.0, 0.0, images[layout], trans, mirror);
            }
            bb = kit::BackBuffer();  // reading the screen draws what was recorded
          };
          ASSERT_EQ(VectorAgainstScalar(drawAll, scalar), "")
              << "mode " << mode << " param " << param << " bright " << br[0] << "," << br[1] << ","
              << br[2] << " trans " << trans << " mirror " << mirror;
          // Something was drawn: the screen is not the background.
          ASSERT_FALSE(std::equal(background.begin(), background.end(), bb))
              << "mode " << mode << " param " << param;
        }
      }
    }
  }
}

// Additive and subtractive unscaled draws under random brightness and weights, stacked on one
// another so that sums reach the clamps: random rows of soft, clear, opaque and noisy alpha, any
// width and clip, mirrored or not, against the scalar loops.
TEST_F(DrawVector, AdditiveRowsUnderBrightnessMatchTheScalarLoopsOnRandomInputs) {
  Lcg next{13572468u};
  RandomScreen screen(next);
  std::vector<uint32_t>& background = screen.background;
  std::vector<uint32_t>& scalar = screen.scalar;
  uint32_t* bb = kit::BackBuffer();
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(next() % 100), h = 1 + static_cast<int>(next() % 8);
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t pick = next() % 8;
        const uint32_t a = pick < 2 ? 0 : pick < 5 ? 255 : next() & 0xff;
        texels[static_cast<size_t>(y) * w + x] = (a << 24) | (next() & 0xffffff);
      }
    }
    const int image = kit::CreateImageFromPixels(texels.data(), w, h);
    ASSERT_GT(image, 0);
    struct Draw {
      int mode, param, br, bg, bb, trans, mirror, x, y, clipX1;
    };
    Draw draws[4];
    for (Draw& d : draws) {
      const int weights[] = {255, 254, 1, static_cast<int>(next() % 256)};
      d = {next() % 3 == 0 ? 3 : 2,
           weights[next() % 4],
           static_cast<int>(next() % 256),
           static_cast<int>(next() % 256),
           next() % 4 == 0 ? 255 : static_cast<int>(next() % 256),
           static_cast<int>(next() % 2),
           static_cast<int>(next() % 2),
           static_cast<int>(next() % 120) - 10,
           static_cast<int>(next() % 10),
           static_cast<int>(next() % 40)};
    }
    auto drawAll = [&] {
      std::copy(background.begin(), background.end(), bb);
      for (const Draw& d : draws) {
        kit::SetClipRect(d.clipX1, 0, kit::kScreenWidth, kit::kScreenHeight);
        kit::SetBlendMode(d.mode, d.param);
        kit::SetDrawBrightness(d.br, d.bg, d.bb);
        kit::DrawImageRotated(d.x + w / 2, d.y + h / 2, 1.0, 0.0, image, d.trans, d.mirror);
      }
      bb = kit::BackBuffer();
    };
    ASSERT_EQ(VectorAgainstScalar(drawAll, scalar), "") << "round " << round;
    kit::DeleteAllImages();
  }
}

}  // namespace

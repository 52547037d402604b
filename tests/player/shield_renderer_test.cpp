#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/graphics.h"
#include "player/shield_fixture.h"
#include "player/shield_renderer.h"

using namespace game;

namespace {

// A square of side 4 at the origin facing the camera, bound to bone "Arm", which the animation
// moves from y = 0 (tick 0) to y = 10 (tick 100) at 600 ticks a second. `normals`, `material`
// and `bone` vary the file.
std::string SquareX(bool normals, bool material, const char* bone = "Arm") {
  std::string x =
      "xof 0303txt 0032\nAnimTicksPerSecond { 600; }\nFrame Root {\n"
      " FrameTransformMatrix { 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; "
      "}\n"
      " Frame Arm {\n  FrameTransformMatrix { "
      "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n }\n"
      " Mesh Square {\n  4; -2.0;-2.0;0.0;, -2.0;2.0;0.0;, 2.0;2.0;0.0;, 2.0;-2.0;0.0;;\n  2; "
      "3;0,1,2;, 3;0,2,3;;\n";
  if (normals) x += "  MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0,0;; }\n";
  if (material)
    x += "  MeshMaterialList { 1; 2; 0, 0; Material { 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; "
         "0.0;0.0;0.0;; } }\n";
  x += "  XSkinMeshHeader { 1; 1; 1; }\n  SkinWeights { \"" + std::string(bone) +
       "\"; 4; 0, 1, 2, 3; 1.0, 1.0, 1.0, 1.0; "
       "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n }\n}\n"
       "AnimationSet Move {\n Animation { {Arm} AnimationKey { 2; 2; 0;3; 0.0,0.0,0.0;;, 100;3; "
       "0.0,10.0,0.0;;; } }\n}\n";
  return x;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class ShieldRendererTest : public testutil::ShieldFixture {
 protected:
  // Replaces unit 0's (empty) mesh by one loaded from `file`; the load's result.
  d3d::HRESULT UseMesh(const std::string& file) {
    SkinnedMesh* mesh = shieldRenderer->mesh;
    ReleaseMeshHierarchy(mesh);
    return LoadMeshHierarchy(mesh, Bytes(file));
  }

  // Lit pixels of the BMP's pixel rows: count and mean row (in stored order) and mean column.
  struct Lit {
    int count = 0;
    double row = 0, col = 0, grey = 0;
  };
  static Lit LitPixels() {
    Lit lit;
    const uint8_t* px = shieldRenderer->bmpBuffer + 54;
    for (int r = 0; r < 240; ++r)
      for (int c = 0; c < 240; ++c) {
        const uint8_t* p = px + r * 960 + c * 4;
        if (p[0] | p[1] | p[2]) {
          ++lit.count;
          lit.row += r;
          lit.col += c;
          lit.grey += p[1];
        }
      }
    if (lit.count) {
      lit.row /= lit.count;
      lit.col /= lit.count;
      lit.grey /= lit.count;
    }
    return lit;
  }
};

// Damaged and incomplete mesh files (also run under the sanitizers).
using ShieldRendererRobust = ShieldRendererTest;

}  // namespace

TEST_F(ShieldRendererTest, BmpHeaderBytes) {
  ASSERT_NE(shieldRenderer, nullptr);
  ASSERT_NE(shieldRenderer->bmpBuffer, nullptr);
  const uint8_t* b = shieldRenderer->bmpBuffer;
  auto le = [&](int at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
  };
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  const std::pair<int, uint32_t> fields4[] = {{2, 230454}, {6, 0},     {10, 54}, {14, 40},
                                              {18, 240},   {22, 240},  {30, 0},  {34, 230400},
                                              {38, 2835},  {42, 2835}, {46, 0},  {50, 0}};
  for (auto [at, want] : fields4) EXPECT_EQ(le(at, 4), want) << "offset " << at;
  EXPECT_EQ(le(26, 2), 1u);
  EXPECT_EQ(le(28, 2), 32u);
}

TEST_F(ShieldRendererTest, SkinnedMeshFollowsItsBoneOverTimeAndRowsKeepTheBackBufferOrder) {
  ASSERT_EQ(UseMesh(SquareX(true, true)), d3d::S_OK);
  ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
  Lit start = LitPixels();
  // 4 units square at ~5.93 px a unit: ~24 x 24 pixels around the centre.
  EXPECT_NEAR(start.count, 24 * 24, 120);
  EXPECT_NEAR(start.row, 119.5, 2.0);
  EXPECT_NEAR(start.col, 119.5, 2.0);
  EXPECT_GT(start.grey, 200.0) << "white, lit head-on";

  // 60 frames = 0.1 s = 60 ticks: the bone is at y = 6. The view's up is -y, so the square moves
  // down the back buffer's rows, ~35.6 rows further into the stored rows.
  ASSERT_EQ(RenderShieldMeshImage(60, 0.0, 0.0, 0.0), 0);
  Lit moved = LitPixels();
  EXPECT_NEAR(moved.row - start.row, 6 * 5.93, 2.0);
  EXPECT_NEAR(moved.col, start.col, 1.0);
  EXPECT_NEAR(moved.count, start.count, 60);

  // frames = 0 renders the same pose again and still pushes a picture.
  const int before = shieldImages[0];
  ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
  EXPECT_NE(shieldImages[0], before);
  EXPECT_EQ(shieldAfterimages[0][0], before);
  EXPECT_NEAR(LitPixels().row, moved.row, 0.01);

  // The picture is a bottom-up BMP: the first stored row is the image's bottom row.
  int w = 0, h = 0;
  ASSERT_EQ(kit::GetImageSize(shieldImages[0], &w, &h), 0);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 240);
}

TEST_F(ShieldRendererRobust, LoaderCopesWithMissingPartsAndDamage) {
  struct Case {
    const char* what;
    std::string file;
    bool loads;
    int minLit;   // lit pixels expected after a render
    double grey;  // mean green level of lit pixels (0: not checked)
  } cases[] = {
      {"complete", SquareX(true, true), true, 400, 255},
      {"no normals: computed, facing the camera", SquareX(false, true), true, 400, 255},
      {"no materials: one grey material", SquareX(true, false), true, 400, 128},
      {"bone without a frame: the container is not drawn", SquareX(true, true, "Nowhere"), false, 0,
       0},
      {"damaged", SquareX(true, true).substr(0, 200), false, 0, 0},
      {"not an X file", "hello", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d3d::HRESULT hr = UseMesh(c.file);
    EXPECT_EQ(d3d::SUCCEEDED(hr), c.loads);
    ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0) << "a picture is made whatever the mesh";
    Lit lit = LitPixels();
    if (c.minLit) {
      EXPECT_GE(lit.count, c.minLit);
    } else {
      EXPECT_EQ(lit.count, 0);
    }
    if (c.grey > 0) {
      EXPECT_NEAR(lit.grey, c.grey, 3.0);
    }
  }
}

TEST_F(ShieldRendererTest, WithoutARendererThereIsNoPictureAndFreeingTwiceIsHarmless) {
  FreeShieldModels();
  EXPECT_EQ(shieldRenderer, nullptr);
  EXPECT_TRUE(d3d::FAILED(RenderShieldMeshImage(1, 0.0, 0.0, 0.0)));
  EXPECT_EQ(shieldImages[0], 0);
  FreeShieldModels();
  InitShieldModels(1);  // no data set: a device and an empty mesh
  ASSERT_NE(shieldRenderer, nullptr);
  EXPECT_EQ(RenderShieldMeshImage(1, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(LitPixels().count, 0);
}

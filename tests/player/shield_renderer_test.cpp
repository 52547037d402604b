#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_test_util.h"
#include "frame/globals.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/model.h"
#include "kit/raster.h"
#include "kit/screen_area.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_limits.h"
#include "player/shield_fixture.h"
#include "player/shield_renderer.h"
#include "support/cp932_texture_names.h"
#include "support/small_stack.h"
#include "support/texture_files.h"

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

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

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
      {"a skin weight past the vertices: refused",
       Replaced(SquareX(true, true), "0, 1, 2, 3;", "0, 1, 2, 99999;"), false, 0, 0},
      {"two billion vertices declared: refused",
       Replaced(SquareX(true, true), "  4; -2.0", "  2000000000; -2.0"), false, 0, 0},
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

namespace {

// Unit 1's model as a fixture: a square of half side 1 facing the camera, glowing (0.4, 0.6,
// 0.8), bound to "Arm"; animation 1 lifts Arm by 2 units over its 10 ticks.
const char kRivalSquare[] =
    "xof 0303txt 0032\nAnimTicksPerSecond { 600; }\nFrame Root {\n"
    " Frame Arm { FrameTransformMatrix { "
    "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; } }\n"
    " Mesh Square {\n  4; -1.0;-1.0;0.0;, -1.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;-1.0;0.0;;\n"
    "  2; 3;0,1,2;, 3;0,2,3;;\n"
    "  MeshMaterialList { 1; 2; 0, 0; Material { 0.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; "
    "0.4;0.6;0.8;; } }\n"
    "  XSkinMeshHeader { 1; 1; 1; }\n  SkinWeights { \"Arm\"; 4; 0, 1, 2, 3; 1.0, 1.0, 1.0, 1.0; "
    "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n }\n}\n"
    "AnimationSet Still {\n Animation { {Arm} AnimationKey { 2; 2; 0;3; 0.0,0.0,0.0;;, 10;3; "
    "0.0,0.0,0.0;;; } }\n}\n"
    "AnimationSet Lift {\n Animation { {Arm} AnimationKey { 2; 2; 0;3; 0.0,0.0,0.0;;, 10;3; "
    "0.0,2.0,0.0;;; } }\n}\n";

class RivalModelTest : public ShieldRendererTest {
 protected:
  void SetUp() override {
    ShieldRendererTest::SetUp();
    std::filesystem::create_directories("RES/TD");
    std::ofstream("RES/TD/TallowBrook", std::ios::binary) << kRivalSquare;
    kit::DeleteModel(rivalModel);
    LoadRivalModel();
    viewZoom = 1.0;
    kit::ClearScreen();
  }

  // Pixels of the back buffer that are not black: count, mean position and the centre pixel.
  struct Drawn {
    int count = 0;
    double x = 0, y = 0;
  };
  static Drawn DrawnPixels() {
    Drawn d;
    const uint32_t* bb = kit::BackBuffer();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (bb[y * 800 + x] != 0) {
          ++d.count;
          d.x += x + 0.5;
          d.y += y + 0.5;
        }
    if (d.count) {
      d.x /= d.count;
      d.y /= d.count;
    }
    return d;
  }
  static uint32_t At(int x, int y) { return kit::BackBuffer()[y * 800 + x]; }
};

}  // namespace

TEST_F(RivalModelTest, ScreenPointOpacityZoomAndPose) {
  ASSERT_GT(rivalModel, 0);
  ASSERT_GE(rivalAnimAttach, 0) << "animation 1 attached";
  // Scale 28 at 2115 from the eye: half side 6.88 px.
  const double side = 2 * 6.88;
  DrawRivalModel(400, 300, 20);
  Drawn centre = DrawnPixels();
  EXPECT_NEAR(centre.count, side * side, 30);
  EXPECT_NEAR(centre.x, 400, 0.5);
  EXPECT_NEAR(centre.y, 300, 0.5);
  EXPECT_EQ(At(400, 300), 0x6699ccu) << "opacity 20: the full glow, added";
  // Additive: a second draw adds again (the depth test passes equal depths).
  DrawRivalModel(400, 300, 20);
  EXPECT_EQ(At(400, 300), 0xccffffu);

  struct Case {
    const char* what;
    double x, y;
    int opacity;
    double zoom;
    uint32_t centreColour;  // at the projected point
    double count;
  } cases[] = {
      {"opacity 0 draws nothing", 400, 300, 0, 1.0, 0, 0},
      // coverage 128: s * 128 / 255 rounded down-ish: 102 -> 51, 153 -> 77, 204 -> 102
      {"opacity 10 adds half", 400, 300, 10, 1.0, 0x334d66, side * side},
      {"zoom halves the square", 400, 300, 20, 0.5, 0x6699cc, side * side / 4},
      {"off centre", 500, 350, 20, 1.0, 0x6699cc, side * side},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::ClearScreen();
    viewZoom = c.zoom;
    DrawRivalModel(c.x, c.y, c.opacity);
    Drawn d = DrawnPixels();
    // Within the pixels along the edges.
    EXPECT_NEAR(d.count, c.count, 2 * std::sqrt(c.count) + 1);
    // 4.05 (x - 400) at depth 2115 projects to 0.995 (x - 400).
    const double px = 400 + (c.x - 400) * 0.995, py = 300 + (c.y - 300) * 0.995;
    EXPECT_EQ(At(static_cast<int>(px), static_cast<int>(py)), c.centreColour);
    if (c.count > 0) {
      EXPECT_NEAR(d.x, px, 1.0);
      EXPECT_NEAR(d.y, py, 1.0);
    }
  }
  viewZoom = 1.0;

  // Pose: time 50 plays animation 1 at tick 5 (the square lifted by 1 unit, 6.88 px); the
  // rotation turns the square away (a half turn shows its culled back).
  SetRivalModelPose(0.0, 0.0, 0.0, 50);
  kit::ClearScreen();
  DrawRivalModel(400, 300, 20);
  EXPECT_NEAR(DrawnPixels().y, 300 - 6.88, 0.6);
  SetRivalModelPose(0.0, 3.14159265, 0.0, 0);
  EXPECT_FLOAT_EQ(rivalModelRotation[1], 3.14159265f);
  kit::ClearScreen();
  DrawRivalModel(400, 300, 20);
  EXPECT_EQ(DrawnPixels().count, 0);

  // Freeing deletes the model; freeing again (and drawing without a model) is harmless.
  FreeShieldModels();
  EXPECT_EQ(rivalModel, -1);
  EXPECT_EQ(kit::LiveModelCount(), 0);
  FreeShieldModels();
  DrawRivalModel(400, 300, 20);
  SetRivalModelPose(0.0, 0.0, 0.0, 10);
}

namespace {

// Two skinned squares in one frame: a chain of two mesh containers, each bound to its own bone.
std::string TwoSquaresX() {
  std::string x =
      "xof 0303txt 0032\nFrame Root {\n"
      " Frame BoneA { FrameTransformMatrix { "
      "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; } }\n"
      " Frame BoneB { FrameTransformMatrix { "
      "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; } }\n";
  for (int k = 0; k < 2; ++k) {
    const std::string l = k == 0 ? "-8.0" : "4.0", r = k == 0 ? "-4.0" : "8.0";
    x += " Mesh Square" + std::to_string(k) + " {\n  4; " + l + ";-2.0;0.0;, " + l + ";2.0;0.0;, " +
         r + ";2.0;0.0;, " + r +
         ";-2.0;0.0;;\n  2; 3;0,1,2;, 3;0,2,3;;\n"
         "  MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
         "  MeshMaterialList { 1; 2; 0, 0; Material { 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; "
         "0.0;0.0;0.0;; } }\n"
         "  XSkinMeshHeader { 1; 1; 1; }\n  SkinWeights { \"Bone" +
         std::string(k == 0 ? "A" : "B") +
         "\"; 4; 0, 1, 2, 3; 1.0, 1.0, 1.0, 1.0; "
         "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n }\n";
  }
  return x + "}\n";
}

}  // namespace

TEST_F(ShieldRendererRobust, EveryContainerOfAChainGetsItsBonesAndIsDrawn) {
  ASSERT_EQ(UseMesh(TwoSquaresX()), d3d::S_OK);
  int containers = 0;
  std::vector<const MeshFrame*> stack = {shieldRenderer->mesh->frameRoot};
  while (!stack.empty()) {
    const MeshFrame* f = stack.back();
    stack.pop_back();
    for (const d3d::D3DXMESHCONTAINER* c = f->pMeshContainer; c; c = c->pNextMeshContainer) {
      ++containers;
      EXPECT_NE(static_cast<const MeshContainer*>(c)->boneMatrixPointers, nullptr);
    }
    for (const d3d::D3DXFRAME* g : {f->pFrameSibling, f->pFrameFirstChild})
      if (g) stack.push_back(static_cast<const MeshFrame*>(g));
  }
  EXPECT_EQ(containers, 2);
  ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
  Lit lit = LitPixels();
  EXPECT_NEAR(lit.count, 2 * 24 * 24, 200) << "both squares";
  EXPECT_NEAR(lit.col, 119.5, 2.0);
}

TEST_F(ShieldRendererTest, LoadingLeavesNoTemporaryFiles) {
  // The folders the temporary copies would go to exist; they stay empty through a load.
  std::filesystem::create_directories("TD/porigon");
  std::filesystem::create_directories("RES/TD");
  std::ofstream("RES/TD/seb", std::ios::binary) << SquareX(true, true);
  FreeShieldModels();
  InitShieldModels(0);
  ASSERT_NE(shieldRenderer->mesh->frameRoot, nullptr) << "the mesh loaded";
  EXPECT_FALSE(std::filesystem::exists("TD/tempF"));
  EXPECT_TRUE(std::filesystem::is_empty("TD/porigon"));
}

namespace {

// `count` triangles over the same corners, each covering a third of the 240x240 picture (the
// view spans +-20.24 units at z = 0): the cheapest way a file fills the screen many times over.
std::string FanX(int count) {
  std::string x =
      "xof 0303txt 0032\nFrame Root {\n Mesh Fan {\n  3; -20.24;-20.24;0.0;, -20.24;6.75;0.0;, "
      "20.24;-20.24;0.0;;\n  " +
      std::to_string(count) + ";";
  for (int i = 0; i < count; ++i) x += std::string(i ? "," : "") + " 3;0,1,2;";
  return x + ";\n }\n}\n";
}

// Meshes in frame Root, each a square with one material textured by the given file.
std::string TexturedMeshesX(const std::vector<std::string>& textures) {
  std::string x = "xof 0303txt 0032\nFrame Root {\n";
  for (size_t i = 0; i < textures.size(); ++i)
    x += " Mesh M" + std::to_string(i) +
         " {\n  4; -2.0;-2.0;0.0;, -2.0;2.0;0.0;, 2.0;2.0;0.0;, 2.0;-2.0;0.0;;\n"
         "  2; 3;0,1,2;, 3;0,2,3;;\n"
         "  MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }\n"
         "  MeshMaterialList { 1; 2; 0, 0; Material { 1.0;1.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; "
         "0.0;0.0;0.0;; TextureFilename { \"" +
         textures[i] + "\"; } } }\n }\n";
  return x + "}\n";
}

// A 1x1 24-bit BMP of one colour.
std::string OnePixelBmp(uint8_t b, uint8_t g, uint8_t r) {
  std::string bmp(58, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, 58, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 1, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, 4, 4);
  bmp[54] = static_cast<char>(b);
  bmp[55] = static_cast<char>(g);
  bmp[56] = static_cast<char>(r);
  return bmp;
}

// Every container of the tree, frame by frame.
std::vector<MeshContainer*> Containers(d3d::D3DXFRAME* frame) {
  std::vector<MeshContainer*> all;
  if (frame == nullptr) return all;
  for (d3d::D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
    all.push_back(static_cast<MeshContainer*>(c));
  for (d3d::D3DXFRAME* f : {frame->pFrameFirstChild, frame->pFrameSibling})
    for (MeshContainer* c : Containers(f)) all.push_back(c);
  return all;
}

}  // namespace

TEST_F(ShieldRendererTest, EachTextureFileIsLoadedOnceAndSharedByTheContainersThatNameIt) {
  std::filesystem::create_directories("RES/TD");
  std::ofstream("RES/TD/red.bmp", std::ios::binary) << OnePixelBmp(0, 0, 255);
  std::ofstream("RES/TD/blue.bmp", std::ios::binary) << OnePixelBmp(255, 0, 0);
  struct Case {
    std::vector<std::string> names;
    size_t textures;
  } cases[] = {
      {{"red.bmp", "red.bmp"}, 1},
      {{"red.bmp", "blue.bmp", "sub\\red.bmp"}, 2},
      {{"missing.bmp", "missing.bmp", "red.bmp"}, 2},  // a missing file is looked for once
      // One file however its name is spelled: loaded once, not once per spelling.
      {{"red.bmp", "RED.BMP", "Red.Bmp", "sub\\rEd.bmp", "MISSING.bmp", "Missing.bmp"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    ASSERT_EQ(UseMesh(TexturedMeshesX(c.names)), d3d::S_OK);
    const SkinnedMesh* mesh = shieldRenderer->mesh;
    EXPECT_EQ(mesh->textures.size(), c.textures);
    const std::vector<MeshContainer*> containers = Containers(mesh->frameRoot);
    ASSERT_EQ(containers.size(), c.names.size());
    for (size_t i = 0; i < containers.size(); ++i) {
      const std::string& name = c.names[i];
      const std::string base = name.substr(name.find_last_of('\\') + 1);
      EXPECT_EQ(containers[i]->textures[0],
                mesh->textures.at(kit::FileIdentity(("RES\\TD\\" + base).c_str())))
          << name;
      EXPECT_EQ(containers[i]->textures[0] != nullptr, kit::FileNameKey(base) != "MISSING.BMP")
          << name;
    }
    ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
    EXPECT_GT(LitPixels().count, 400);
  }
}

TEST_F(ShieldRendererTest, EverySpellingOfOneTextureFileLoadsItOnceAndTwoFilesStayTwo) {
  // In RES/TD (UTF-8): "￢￢￢t.bmp"; "ヂ.bmp" and "ア.bmp", whose CP932 codes 0x8361 and 0x8341
  // differ only in the letter case of their second byte.
  std::filesystem::create_directories("RES/TD");
  std::ofstream("RES/TD/" + testutil::kNotThrice + "t.bmp", std::ios::binary)
      << OnePixelBmp(0, 0, 255);
  std::ofstream("RES/TD/ヂ.bmp", std::ios::binary) << OnePixelBmp(0, 255, 0);
  std::ofstream("RES/TD/ア.bmp", std::ios::binary) << OnePixelBmp(255, 0, 0);
  struct Case {
    std::vector<std::string> names;
    std::vector<int> file;  // which of the case's files each name opens
    size_t textures;
  } cases[] = {
      {testutil::NotThriceSpellings("t.bmp"), std::vector<int>(16, 0), 1},
      {{"\x83\x61.bmp", "\x83\x41.bmp", "ヂ.BMP", "ア.bmp", "\x83\x41.Bmp"}, {0, 1, 0, 1, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    const uint64_t decoded = kit::DecodedPixelCount();
    ASSERT_EQ(UseMesh(TexturedMeshesX(c.names)), d3d::S_OK);
    const SkinnedMesh* mesh = shieldRenderer->mesh;
    EXPECT_EQ(mesh->textures.size(), c.textures);
    EXPECT_EQ(kit::DecodedPixelCount() - decoded, c.textures) << "each one-pixel file decoded once";
    const std::vector<MeshContainer*> containers = Containers(mesh->frameRoot);
    ASSERT_EQ(containers.size(), c.names.size());
    for (size_t i = 0; i < containers.size(); ++i) {
      ASSERT_NE(containers[i]->textures[0], nullptr) << i;
      for (size_t k = 0; k < i; ++k)
        EXPECT_EQ(containers[i]->textures[0] == containers[k]->textures[0], c.file[i] == c.file[k])
            << i << " and " << k;
    }
    ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
    EXPECT_GT(LitPixels().count, 400);
  }
}

// Names whose CP932 characters end in 0x5C ("表", "ソ", "能"), as loose files and as members of
// RES's archive: each texture name opens the file of RES\TD it names and no other.
TEST_F(ShieldRendererTest, ATextureNameOpensTheFileItNamesWhateverItsCharactersSecondBytes) {
  using testutil::Cp932TextureFiles;
  using testutil::Cp932TextureNames;
  std::vector<std::string> names;
  for (const testutil::TextureName& n : Cp932TextureNames()) names.push_back(n.name);
  testutil::WriteCp932TextureFolder("RES/TD");
  std::filesystem::create_directories("packed");
  archive_test::WriteFile("packed/RES.tvl", testutil::Cp932TextureArchive("TD"));
  const testutil::ArchiveLayerInUse layer;
  const std::filesystem::path loose = std::filesystem::current_path();
  for (bool archive : {false, true}) {
    SCOPED_TRACE(archive ? "archive members" : "loose files");
    archive_test::WorkingFolder here(archive ? loose / "packed" : loose);
    kit::SetStreamTable(archive ? game::ArchiveStreamTable() : kit::PlainStreamTable());
    const uint64_t decoded = kit::DecodedPixelCount();
    ASSERT_EQ(UseMesh(TexturedMeshesX(names)), d3d::S_OK);
    const SkinnedMesh* mesh = shieldRenderer->mesh;
    EXPECT_EQ(mesh->textures.size(), testutil::Cp932TextureFilesOpened());
    EXPECT_EQ(kit::DecodedPixelCount() - decoded, testutil::Cp932TextureFilesOpened())
        << "each one-pixel file decoded once, and no other";
    const std::vector<MeshContainer*> containers = Containers(mesh->frameRoot);
    ASSERT_EQ(containers.size(), names.size());
    for (size_t i = 0; i < containers.size(); ++i) {
      const std::string& file = Cp932TextureFiles()[Cp932TextureNames()[i].file].name;
      const std::string identity = kit::FileIdentity(("RES\\TD\\" + file).c_str());
      ASSERT_NE(identity, "") << file;
      ASSERT_NE(containers[i]->textures[0], nullptr) << names[i];
      EXPECT_EQ(containers[i]->textures[0], mesh->textures.at(identity)) << names[i];
    }
    ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
    EXPECT_GT(LitPixels().count, 400);
  }
}

TEST_F(ShieldRendererTest,
       AMeshsTexturesTakeAtMostTheTexelBoundAndTheContainersPastItDrawUntextured) {
  // A quarter of the bound, three quarters of it, the whole of it, one pixel.
  ASSERT_EQ(kit::kXMeshMaxTextureTexels, 4096u * 4096u);
  std::filesystem::create_directories("RES/TD");
  std::ofstream("RES/TD/quarter.bmp", std::ios::binary)
      << testutil::SolidBmp(2048, 2048, 0, 255, 0);
  std::ofstream("RES/TD/rest.bmp", std::ios::binary) << testutil::SolidBmp(4096, 3072, 0, 0, 255);
  std::ofstream("RES/TD/whole.bmp", std::ios::binary) << testutil::SolidBmp(4096, 4096, 0, 0, 255);
  std::ofstream("RES/TD/dot.bmp", std::ios::binary) << OnePixelBmp(0, 0, 255);
  struct Case {
    std::vector<std::string> names;
    std::vector<int> side;  // the side of each container's texture; 0 none
    uint64_t texels;
  } cases[] = {
      // Past the bound at the second file: it and every later new file are not decoded; the
      // first is still shared.
      {{"quarter.bmp", "whole.bmp", "dot.bmp", "QUARTER.bmp"}, {2048, 0, 0, 2048}, 2048 * 2048},
      // Up to the bound exactly; one pixel more is past it.
      {{"quarter.bmp", "rest.bmp", "dot.bmp"}, {2048, 4096, 0}, 4096 * 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[1]);
    kit::TakeKitLog();
    const uint64_t decoded = kit::DecodedPixelCount();
    ASSERT_EQ(UseMesh(TexturedMeshesX(c.names)), d3d::S_OK) << "the mesh loads";
    EXPECT_EQ(kit::DecodedPixelCount() - decoded, c.texels);
    const std::vector<MeshContainer*> containers = Containers(shieldRenderer->mesh->frameRoot);
    ASSERT_EQ(containers.size(), c.names.size());
    for (size_t i = 0; i < containers.size(); ++i) {
      const d3d::IDirect3DTexture9* texture = containers[i]->textures[0];
      EXPECT_EQ(texture != nullptr ? texture->width : 0, c.side[i]) << i;
    }
    const std::string log = kit::TakeKitLog();
    const std::string line = "shield mesh: its textures take more than 16777216 texels";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << log;
    ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
    EXPECT_GT(LitPixels().count, 400) << "the mesh is drawn";
  }
}

TEST_F(ShieldRendererTest, APictureWhoseTrianglesCoverTooMuchScreenIsRefusedAndLoggedOnce) {
  // Triangles of a third of the picture each: a fifth fewer than the limit takes, and a fifth
  // more.
  const double third = 240.0 * 240.0 / 3.0;
  struct Case {
    int triangles;
    bool drawn;
  } cases[] = {{static_cast<int>(0.8 * kit::kMaxCoveredPixels / third), true},
               {static_cast<int>(1.2 * kit::kMaxCoveredPixels / third) + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangles);
    ASSERT_EQ(UseMesh(FanX(c.triangles)), d3d::S_OK);
    kit::TakeKitLog();
    for (int frame = 0; frame < 2; ++frame) {
      ASSERT_EQ(RenderShieldMeshImage(frame, 0.0, 0.0, 0.0), 0) << "a picture is pushed";
      const int lit = LitPixels().count;
      if (c.drawn)
        EXPECT_NEAR(lit, 240 * 240 / 3, 600);
      else
        EXPECT_EQ(lit, 0);
    }
    const std::string log = kit::TakeKitLog();
    const std::string line = "shield mesh: its triangles cover more than";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, c.drawn ? 0u : 1u) << log;
  }
}

TEST_F(ShieldRendererTest, LongSiblingListsAndDeepChainsArePosedDrawnAndReleasedOnASmallStack) {
  // Built by hand (the file check refuses so many frames): 40,000 frames as the root's children or
  // as a chain each the only child of the one before, the loaded square hanging below the last.
  // The picture is made and the tree released on a thread of 256 KiB, which a walk recursing once
  // per frame (at least 16 bytes a frame, 640 KiB) runs off. Both shapes, for a recursion along
  // either link may be a tail call the compiler turns into a jump. The 3D device's own thread
  // only rasterises: the walks run on the caller's.
  constexpr int kFrames = 40000;
  SkinnedMesh* mesh = shieldRenderer->mesh;
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "40,000 siblings" : "40,000 nested frames");
    ASSERT_EQ(UseMesh(SquareX(true, false)), d3d::S_OK);
    ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
    const int alone = LitPixels().count;
    ASSERT_GT(alone, 400);

    CAllocateHierarchy alloc(mesh);
    d3d::D3DXFRAME* root = nullptr;
    ASSERT_EQ(alloc.CreateFrame("Top", &root), d3d::S_OK);
    d3d::D3DXFRAME** link = &root->pFrameFirstChild;
    d3d::D3DXFRAME* last = nullptr;
    for (int i = 0; i < kFrames; ++i) {
      ASSERT_EQ(alloc.CreateFrame(nullptr, &last), d3d::S_OK);
      *link = last;
      link = wide ? &last->pFrameSibling : &last->pFrameFirstChild;
    }
    last->pFrameFirstChild = mesh->frameRoot;
    mesh->frameRoot = static_cast<MeshFrame*>(root);
    const int rendered =
        testutil::RunOnSmallStack([] { return RenderShieldMeshImage(0, 0.0, 0.0, 0.0); });
    ASSERT_EQ(rendered, 0);
    EXPECT_EQ(LitPixels().count, alone);
    // Every frame destroyed (the sanitizer build sees a leak else).
    testutil::RunOnSmallStack([&] { ReleaseMeshHierarchy(mesh); });
    EXPECT_EQ(mesh->frameRoot, nullptr);
  }
}

TEST_F(ShieldRendererTest, AFileOfTheMostFramesAllowedLoadsOnNoMoreStackThanOneOfTwo) {
  // A file holds at most kXMeshMaxFrames frames, too few to run off any stack, but a bone set-up
  // recursing along the root's children would still take stack in proportion to them: at least
  // 16 bytes a frame, 16 KiB for these. The square's frames with as many empty siblings of its
  // bone as a file may hold, loaded with no more stack than the square alone (the mesh library's
  // read goes as deep as the file's nesting, two frames in both).
  const std::string square = SquareX(true, false);
  ASSERT_EQ(UseMesh(square), d3d::S_OK);  // every first-time set-up done before measuring
  ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
  const int lit = LitPixels().count;
  ASSERT_GT(lit, 400);
  std::string empties;
  for (uint32_t i = 2; i < kit::kXMeshMaxFrames; ++i)
    empties += " Frame Empty" + std::to_string(i) + " {\n }\n";
  const std::string widest = Replaced(square, " Mesh Square {", empties + " Mesh Square {");
  SkinnedMesh* mesh = shieldRenderer->mesh;
  d3d::HRESULT loaded = d3d::E_FAIL;
  auto stackToLoad = [&](const std::string& file) {
    ReleaseMeshHierarchy(mesh);
    return testutil::StackUsedBy([&] { loaded = LoadMeshHierarchy(mesh, Bytes(file)); });
  };
  const size_t twoFrames = stackToLoad(square);
  ASSERT_EQ(loaded, d3d::S_OK);
  const size_t mostFrames = stackToLoad(widest);
  ASSERT_EQ(loaded, d3d::S_OK);
  EXPECT_LE(mostFrames, twoFrames + 2048)
      << "stack bytes for " << kit::kXMeshMaxFrames << " frames, against two";
  // Every bone found: the square is drawn on its bone as before.
  ASSERT_EQ(RenderShieldMeshImage(0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(LitPixels().count, lit);
}

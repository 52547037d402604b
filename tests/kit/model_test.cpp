// 3D models: placement through the camera and projection, per-material blend x opacity, clip,
// brightness, the models' depth buffer and ClearScreen, animation, handles and damaged files.
// Fixture models are small text X files written into a temporary folder.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_test_util.h"
#include "image_test_support.h"
#include "kit/bmp_codec.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/model.h"
#include "kit/raster.h"
#include "kit/screen_area.h"
#include "kit/stream_services.h"
#include "kit/x_mesh_limits.h"
#include "support/callers_gl_context.h"
#include "support/cp932_texture_names.h"
#include "support/mesa_threads.h"
#include "support/texture_files.h"

namespace {

using imagetest::Pixel;
using imagetest::Rgb;
using imagetest::Show;

std::string Num(double v) { return std::to_string(v); }

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A square of half side `half` in the z = 0 plane facing the camera (clockwise seen from -z),
// bound to the frame "Arm". Animation 0 leaves it still; animation 1 (10 ticks long) moves Arm
// from y = 0 at tick 0 to y = `lift` at tick 10. The material glows in `emissive` with no
// diffuse colour, so the drawn colour is exactly the emissive one.
struct SquareFile {
  double half = 1.0;
  double z = 0.0;
  bool normals = true;
  bool material = true;
  double emissive[3] = {0.4, 0.6, 0.8};
  const char* texture = nullptr;
  double lift = 1.0;

  std::string Text() const {
    const double h = half;
    std::string x =
        "xof 0303txt 0032\nAnimTicksPerSecond { 600; }\nFrame Root {\n"
        " FrameTransformMatrix { 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;"
        " }\n Frame Arm {\n  FrameTransformMatrix { "
        "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n }\n"
        " Mesh Square {\n  4; " +
        Num(-h) + ";" + Num(-h) + ";" + Num(z) + ";, " + Num(-h) + ";" + Num(h) + ";" + Num(z) +
        ";, " + Num(h) + ";" + Num(h) + ";" + Num(z) + ";, " + Num(h) + ";" + Num(-h) + ";" +
        Num(z) + ";;\n  2; 3;0,1,2;, 3;0,2,3;;\n";
    if (normals) x += "  MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0,0;; }\n";
    x += "  MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }\n";
    if (material) {
      x += "  MeshMaterialList { 1; 2; 0, 0; Material { 0.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; " +
           Num(emissive[0]) + ";" + Num(emissive[1]) + ";" + Num(emissive[2]) + ";;";
      if (texture) x += " TextureFilename { \"" + std::string(texture) + "\"; }";
      x += " } }\n";
    }
    x += "  XSkinMeshHeader { 1; 1; 1; }\n  SkinWeights { \"Arm\"; 4; 0, 1, 2, 3; 1.0, 1.0, 1.0, "
         "1.0; 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n }\n}\n"
         "AnimationSet Still {\n Animation { {Arm} AnimationKey { 2; 2; 0;3; 0.0,0.0,0.0;;, 10;3; "
         "0.0,0.0,0.0;;; } }\n}\n"
         "AnimationSet Lift {\n Animation { {Arm} AnimationKey { 2; 2; 0;3; 0.0,0.0,0.0;;, 10;3; "
         "0.0," +
         Num(lift) + ",0.0;;; } }\n}\n";
    return x;
  }
};

// Pixels that differ from `background`: count and mean position.
struct Covered {
  int count = 0;
  double x = 0, y = 0;
};
Covered CoveredPixels(uint32_t background) {
  Covered c;
  for (int y = 0; y < kit::kScreenHeight; ++y)
    for (int x = 0; x < kit::kScreenWidth; ++x)
      if (Pixel(x, y) != background) {
        ++c.count;
        c.x += x;
        c.y += y;
      }
  if (c.count) {
    c.x /= c.count;
    c.y /= c.count;
  }
  return c;
}

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::ResetDrawState();
    kit::SetProjectionCenter(400, 300);
    ASSERT_EQ(kit::SetCameraLookAt({0, 0, -515}, {0, 0, 0}, {0, 0.1, 0}), 0);
  }
  void TearDown() override {
    for (int m : models_) kit::DeleteModel(m);
    EXPECT_EQ(kit::LiveModelCount(), 0);
    imagetest::ResetDrawing();
  }

  // Writes `text` as `name` in the temporary folder and loads it; the handle (kept for clean-up).
  int Load(const std::string& text, const std::string& name = "model.x") {
    imagetest::WriteBytes(dir_ / name, std::vector<uint8_t>(text.begin(), text.end()));
    int m = kit::LoadModel((dir_ / name).c_str());
    if (m > 0) models_.push_back(m);
    return m;
  }

  // The placement the game uses for a screen point: scale 28 at depth 1600 (2115 from the eye).
  static void Place(int m, double sx, double sy) {
    ASSERT_EQ(kit::SetModelScale(m, 28, 28, 28), 0);
    ASSERT_EQ(kit::SetModelPosition(m, 4.05 * (sx - 400), -4.05 * (sy - 300), 1600), 0);
  }

  imagetest::TempDir dir_;
  std::vector<int> models_;
};

using ModelRobust = ModelTest;

}  // namespace

TEST_F(ModelTest, TheCameraPutsTheModelWhereThePlacementFormulaSays) {
  int m = Load(SquareFile{}.Text());
  ASSERT_GT(m, 0);
  // Half side 28 at 2115 from the eye, focal 519.6: 6.88 px; the square covers ~13.8 x 13.8.
  struct Case {
    double sx, sy;
  } cases[] = {{400, 300}, {500, 350}, {150, 520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy);
    kit::ClearScreen();
    Place(m, c.sx, c.sy);
    ASSERT_EQ(kit::DrawModel(m), 0);
    Covered cov = CoveredPixels(0);
    EXPECT_NEAR(cov.count, 13.76 * 13.76, 30);
    // Pixel centres: a point on the corner (400, 300) is the mean of pixels 399.5 about it. The
    // 4.05 of the formula is 2115/519.6 within half a percent.
    EXPECT_NEAR(cov.x + 0.5, 400 + (c.sx - 400) * 0.995, 0.6);
    EXPECT_NEAR(cov.y + 0.5, 300 + (c.sy - 300) * 0.995, 0.6);
  }
  // A turn of pi about y shows the back face: culled, nothing drawn.
  kit::ClearScreen();
  Place(m, 400, 300);
  ASSERT_EQ(kit::SetModelRotationXYZ(m, 0, 3.14159265, 0), 0);
  ASSERT_EQ(kit::DrawModel(m), 0);
  EXPECT_EQ(CoveredPixels(0).count, 0);
  // A quarter turn about z keeps the square where it is.
  ASSERT_EQ(kit::SetModelRotationXYZ(m, 0, 0, 3.14159265 / 2), 0);
  ASSERT_EQ(kit::DrawModel(m), 0);
  EXPECT_NEAR(CoveredPixels(0).count, 13.76 * 13.76, 30);
}

// ResetDrawState puts the camera and the projection centre back (and empties the depth buffer):
// the square lands where it lands in a new process.
TEST_F(ModelTest, ResetDrawStatePutsTheCameraBack) {
  int m = Load(SquareFile{}.Text());
  ASSERT_GT(m, 0);
  Place(m, 500, 350);
  kit::ResetDrawState();
  ASSERT_EQ(kit::DrawModel(m), 0);
  const Covered start = CoveredPixels(0);
  ASSERT_GT(start.count, 100);
  kit::SetProjectionCenter(200, 100);
  ASSERT_EQ(kit::SetCameraLookAt({0, 0, -800}, {0, 0, 0}, {1, 1, 0}), 0);
  kit::ClearScreen();
  ASSERT_EQ(kit::DrawModel(m), 0);
  EXPECT_GT(std::abs(CoveredPixels(0).x - start.x), 50) << "another camera puts it elsewhere";
  kit::ResetDrawState();
  ASSERT_EQ(kit::DrawModel(m), 0);
  const Covered again = CoveredPixels(0);
  EXPECT_EQ(again.count, start.count);
  EXPECT_EQ(again.x, start.x);
  EXPECT_EQ(again.y, start.y);
}

TEST_F(ModelTest, MaterialsBlendWithTheirModeTimesOpacityUnderBrightnessAndClip) {
  int m = Load(SquareFile{}.Text());
  ASSERT_GT(m, 0);
  Place(m, 400, 300);
  // Source (102, 153, 204) = emissive (0.4, 0.6, 0.8) over destination (10, 20, 30).
  struct Case {
    const char* what;
    int materialMode;  // -1: left to the draw state
    int stateMode, stateParam;
    double opacity;
    int brightR;
    uint32_t want;
  } cases[] = {
      {"additive, opaque", 2, 0, 0, 1.0, 255, Rgb(112, 173, 234)},
      {"additive, opacity 20 x 0.05", 2, 0, 0, 20 * 0.05, 255, Rgb(112, 173, 234)},
      {"opacity 0 draws nothing", 2, 0, 0, 0.0, 255, Rgb(10, 20, 30)},
      // coverage 128: d + floor((s * 128 * 255 + 32512) / 65025) = 10 + 51, 20 + 77, 30 + 102
      {"additive, half", 2, 0, 0, 0.5, 255, Rgb(61, 97, 132)},
      {"subtractive", 3, 0, 0, 1.0, 255, Rgb(0, 0, 0)},
      {"the draw state's mode none", -1, 0, 0, 1.0, 255, Rgb(102, 153, 204)},
      // alpha 128: d + round((s - d) * 255 * 128 / 65025): 10 + 46, 20 + 67, 30 + 87
      {"the draw state's alpha", -1, 1, 128, 1.0, 255, Rgb(56, 87, 117)},
      // red 102 at brightness 128 -> 51
      {"brightness", 2, 0, 0, 1.0, 128, Rgb(61, 173, 234)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fresh = Load(SquareFile{}.Text());  // materials start without a mode of their own
    Place(fresh, 400, 300);
    if (c.materialMode >= 0) {
      ASSERT_EQ(kit::SetModelMaterialBlendMode(fresh, 0, c.materialMode), 0);
    }
    ASSERT_EQ(kit::SetModelOpacity(fresh, c.opacity), 0);
    kit::ClearScreen();
    kit::DrawRect(0, 0, 800, 600, Rgb(10, 20, 30), 1);
    kit::SetBlendMode(c.stateMode, c.stateParam);
    kit::SetDrawBrightness(c.brightR, 255, 255);
    ASSERT_EQ(kit::DrawModel(fresh), 0);
    kit::SetBlendMode(0, 0);
    kit::SetDrawBrightness(255, 255, 255);
    EXPECT_EQ(Show(Pixel(400, 300)), Show(c.want));
    EXPECT_EQ(Show(Pixel(420, 300)), Show(Rgb(10, 20, 30))) << "outside the square";
  }
  // The clip rectangle cuts the square at x = 400.
  kit::ClearScreen();
  kit::SetClipRect(0, 0, 400, 600);
  ASSERT_EQ(kit::DrawModel(m), 0);
  kit::SetClipRect(0, 0, 800, 600);
  EXPECT_NE(Pixel(397, 300), 0u);
  EXPECT_EQ(Pixel(400, 300), 0u);
  EXPECT_EQ(Pixel(403, 300), 0u);
  // An index at or past the material count is refused.
  EXPECT_EQ(kit::SetModelMaterialBlendMode(m, 1, 2), -1);
  EXPECT_EQ(kit::SetModelMaterialBlendMode(m, -1, 2), -1);
}

TEST_F(ModelTest, TheModelsShareADepthBufferThatClearScreenEmpties) {
  SquareFile nearFile, farFile;
  nearFile.emissive[0] = 1.0;
  nearFile.emissive[1] = nearFile.emissive[2] = 0.0;
  farFile.half = 3.0;
  farFile.emissive[1] = 1.0;
  farFile.emissive[0] = farFile.emissive[2] = 0.0;
  int nearModel = Load(nearFile.Text(), "near.x");
  int farModel = Load(farFile.Text(), "far.x");
  ASSERT_GT(nearModel, 0);
  ASSERT_GT(farModel, 0);
  Place(nearModel, 400, 300);
  Place(farModel, 400, 300);
  ASSERT_EQ(kit::SetModelPosition(farModel, 0, 0, 1700), 0);
  for (int mdl : {nearModel, farModel}) ASSERT_EQ(kit::SetModelMaterialBlendMode(mdl, 0, 2), 0);

  kit::ClearScreen();
  ASSERT_EQ(kit::DrawModel(nearModel), 0);
  ASSERT_EQ(kit::DrawModel(farModel), 0);
  EXPECT_EQ(Show(Pixel(400, 300)), Show(Rgb(255, 0, 0))) << "the far square is hidden there";
  EXPECT_EQ(Show(Pixel(412, 300)), Show(Rgb(0, 255, 0))) << "and shows around it";

  // ClearScreen empties the depth buffer: the far square is no longer hidden.
  kit::ClearScreen();
  ASSERT_EQ(kit::DrawModel(farModel), 0);
  EXPECT_EQ(Show(Pixel(400, 300)), Show(Rgb(0, 255, 0)));
}

TEST_F(ModelTest, AttachedAnimationPosesTheSkinAtItsTimeAndWraps) {
  SquareFile f;
  f.lift = 2.0;  // 2 x 28 = 56 units at 2115: 13.76 px up at tick 10
  int m = Load(f.Text());
  ASSERT_GT(m, 0);
  Place(m, 400, 300);
  EXPECT_EQ(kit::AttachModelAnimation(m, 2, -1, 1), -1) << "the file has two animations";
  EXPECT_EQ(kit::AttachModelAnimation(m, -1, -1, 1), -1);
  const int attach = kit::AttachModelAnimation(m, 1, -1, 1);
  ASSERT_GE(attach, 0);
  EXPECT_EQ(kit::SetModelAnimationTime(m, attach + 1, 0.0), -1);
  struct Case {
    double time;
    double rise;  // pixels up from the centre
  } cases[] = {{0.0, 0.0}, {5.0, 6.88}, {9.5, 13.07}, {15.0, 6.88}, {-5.0, 6.88}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ASSERT_EQ(kit::SetModelAnimationTime(m, attach, c.time), 0);
    kit::ClearScreen();
    ASSERT_EQ(kit::DrawModel(m), 0);
    Covered cov = CoveredPixels(0);
    EXPECT_NEAR(cov.y + 0.5, 300 - c.rise, 0.6);
    EXPECT_NEAR(cov.x + 0.5, 400, 0.6);
  }
}

TEST_F(ModelTest, TexturesComeFromTheModelsFolderAndModulateTheColour) {
  // A 2 x 1 texture, red then blue: the left half of the square red, the right half blue.
  const uint32_t texels[2] = {0xff0000, 0x0000ff};
  std::vector<uint8_t> bmp;
  kit::EncodeBmp24(texels, 2, 1, 2, bmp);
  imagetest::WriteBytes(dir_ / "panel.bmp", bmp);
  SquareFile f;
  f.emissive[0] = f.emissive[1] = f.emissive[2] = 1.0;
  f.texture = "TD/porigon/panel.bmp";
  int m = Load(f.Text());
  ASSERT_GT(m, 0);
  Place(m, 400, 300);
  kit::ClearScreen();
  ASSERT_EQ(kit::DrawModel(m), 0);
  EXPECT_EQ(Show(Pixel(396, 300)), Show(Rgb(255, 0, 0)));
  EXPECT_EQ(Show(Pixel(403, 300)), Show(Rgb(0, 0, 255)));
}

// The models' GL runs on the kit's 3D thread: loading and drawing leave none of its contexts
// current on the caller's thread, and a context the caller has current (as a window's OpenGL
// context would be) stays current and untouched while a textured model is loaded and drawn.
TEST_F(ModelTest, DrawingLeavesTheCallersCurrentContextAlone) {
  const uint32_t texel = 0xffffff;
  std::vector<uint8_t> bmp;
  kit::EncodeBmp24(&texel, 1, 1, 1, bmp);
  imagetest::WriteBytes(dir_ / "white.bmp", bmp);
  SquareFile f;
  f.texture = "white.bmp";
  const int first = Load(f.Text(), "first.x");
  ASSERT_GT(first, 0);
  Place(first, 400, 300);
  ASSERT_EQ(kit::DrawModel(first), 0);
  EXPECT_EQ(OSMesaGetCurrentContext(), nullptr) << "loading or drawing left a context current";

  testutil::CallersGlContext own;
  ASSERT_NO_FATAL_FAILURE(own.Start(0, 0, 1));

  const int second = Load(f.Text(), "second.x");
  ASSERT_GT(second, 0);
  Place(second, 200, 150);
  kit::ClearScreen();
  ASSERT_EQ(kit::DrawModel(first), 0);
  ASSERT_EQ(kit::DrawModel(second), 0);
  EXPECT_EQ(Show(Pixel(400, 300)), Show(Rgb(102, 153, 204))) << "the models still draw";
  EXPECT_EQ(Show(Pixel(200, 150)), Show(Rgb(102, 153, 204)));
  EXPECT_EQ(kit::DeleteModel(second), 0);

  own.ExpectUntouched("a model");
  own.End();
}

// The models' rasteriser draws on the 3D thread whatever the user's environment asked for when the
// program started, and opening the models' layer (with the first model) leaves the environment
// alone.
TEST(ModelThreads, RasterisesOnTheGlThreadWhateverTheUsersEnvironment) {
  testutil::ExpectMesaRasterThreads([] {
    imagetest::TempDir dir;
    const std::string text = SquareFile{}.Text();
    imagetest::WriteBytes(dir / "model.x", std::vector<uint8_t>(text.begin(), text.end()));
    return kit::LoadModel((dir / "model.x").c_str()) > 0;
  });
}

TEST_F(ModelRobust, HandlesAndDamagedFiles) {
  const std::string good = SquareFile{}.Text();
  SquareFile noNormals, noMaterial;
  noNormals.normals = false;
  noMaterial.material = false;
  struct Case {
    const char* what;
    std::string text;
    bool loads;
  } cases[] = {
      {"complete", good, true},
      {"no normals: computed", noNormals.Text(), true},
      {"no materials: one default material", noMaterial.Text(), true},
      {"damaged", good.substr(0, good.size() / 3), false},
      {"not an X file", "hello", false},
      {"empty", "", false},
      {"a skin weight past the vertices: refused", Replaced(good, "0, 1, 2, 3;", "0, 1, 2, 99999;"),
       false},
      {"two billion vertices declared: refused", Replaced(good, "  4; ", "  2000000000; "), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int m = Load(c.text);
    EXPECT_EQ(m > 0, c.loads);
    if (m <= 0) continue;
    Place(m, 400, 300);
    kit::ClearScreen();
    ASSERT_EQ(kit::DrawModel(m), 0);
    EXPECT_NEAR(CoveredPixels(0).count, 13.76 * 13.76, 30);
  }
  EXPECT_EQ(kit::LoadModel((dir_ / "missing.x").c_str()), -1);
  EXPECT_EQ(kit::LoadModel(nullptr), -1);

  // Every operation on 0, -1, a deleted or a foreign handle is refused.
  int m = Load(good);
  ASSERT_GT(m, 0);
  int image = kit::CreateEmptyImage(2, 2, 0);
  ASSERT_EQ(kit::DeleteModel(m), 0);
  for (int bad : {0, -1, m, image}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(kit::DeleteModel(bad), -1);
    EXPECT_EQ(kit::DrawModel(bad), -1);
    EXPECT_EQ(kit::SetModelScale(bad, 1, 1, 1), -1);
    EXPECT_EQ(kit::SetModelPosition(bad, 0, 0, 0), -1);
    EXPECT_EQ(kit::SetModelRotationXYZ(bad, 0, 0, 0), -1);
    EXPECT_EQ(kit::SetModelOpacity(bad, 1), -1);
    EXPECT_EQ(kit::SetModelMaterialBlendMode(bad, 0, 2), -1);
    EXPECT_EQ(kit::AttachModelAnimation(bad, 0, -1, 1), -1);
    EXPECT_EQ(kit::SetModelAnimationTime(bad, 0, 1), -1);
  }
  EXPECT_EQ(kit::DeleteImage(image), 0);
  // A camera with its eye on the target is refused.
  EXPECT_EQ(kit::SetCameraLookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0}), -1);
  EXPECT_EQ(kit::SetCameraLookAt({0, 0, -5}, {0, 0, 0}, {0, 0, 1}), -1);
}

namespace {

// `count` triangles over the same corners, each covering a third of the screen for a model of
// scale 1 at the origin (the view spans +-396.4 x +-297.3 units at z = 0).
std::string FanFile(int count) {
  std::string x =
      "xof 0303txt 0032\nFrame Root {\n Mesh Fan {\n  3; -396.4;-297.3;0.0;, -396.4;99.1;0.0;, "
      "396.4;-297.3;0.0;;\n  " +
      std::to_string(count) + ";";
  for (int i = 0; i < count; ++i) x += std::string(i ? "," : "") + " 3;0,1,2;";
  return x + ";\n }\n}\n";
}

// Squares side by side in frame Root, one material each, textured by the given files.
std::string TexturedSquares(const std::vector<std::string>& textures) {
  std::string x = "xof 0303txt 0032\nFrame Root {\n";
  for (size_t i = 0; i < textures.size(); ++i) {
    const double at = 3.0 * static_cast<double>(i);
    x += " Mesh M" + std::to_string(i) + " {\n  4; " + Num(at - 1) + ";-1.0;0.0;, " + Num(at - 1) +
         ";1.0;0.0;, " + Num(at + 1) + ";1.0;0.0;, " + Num(at + 1) +
         ";-1.0;0.0;;\n  2; 3;0,1,2;, 3;0,2,3;;\n"
         "  MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }\n"
         "  MeshMaterialList { 1; 2; 0, 0; Material { 0.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; "
         "1.0;1.0;1.0;; TextureFilename { \"" +
         textures[i] + "\"; } } }\n }\n";
  }
  return x + "}\n";
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST_F(ModelTest, EachTextureFileIsLoadedOnceAndSharedByTheMaterialsThatNameIt) {
  for (auto [name, colour] : {std::pair{"red.bmp", 0xff0000u}, std::pair{"blue.bmp", 0x0000ffu}}) {
    std::vector<uint8_t> bmp;
    kit::EncodeBmp24(&colour, 1, 1, 1, bmp);
    imagetest::WriteBytes(dir_ / name, bmp);
  }
  struct Case {
    std::vector<std::string> names;
    int textures;
  } cases[] = {
      {{"red.bmp", "red.bmp"}, 1},
      {{"red.bmp", "blue.bmp", "TD/porigon/red.bmp"}, 2},
      {{"missing.bmp", "missing.bmp", "blue.bmp"}, 1},
      // One file however its name is spelled: loaded once, not once per spelling.
      {{"red.bmp", "RED.BMP", "Red.Bmp", "TD/rEd.bmp", "BLUE.bmp"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    const int m = Load(TexturedSquares(c.names));
    ASSERT_GT(m, 0);
    EXPECT_EQ(kit::ModelTextureCount(m), c.textures);
    ASSERT_EQ(kit::SetModelScale(m, 20, 20, 20), 0);
    kit::ClearScreen();
    ASSERT_EQ(kit::DrawModel(m), 0);
    // Each square shows its own file's colour (the missing one untextured, white).
    for (size_t i = 0; i < c.names.size(); ++i) {
      const int x =
          static_cast<int>(std::lround(400 + 3.0 * 20 * static_cast<double>(i) * 519.6 / 515.0));
      const std::string n = kit::FileNameKey(c.names[i]);
      const uint32_t want = n.find("RED") != std::string::npos    ? Rgb(255, 0, 0)
                            : n.find("BLUE") != std::string::npos ? Rgb(0, 0, 255)
                                                                  : Rgb(255, 255, 255);
      EXPECT_EQ(Show(Pixel(x, 300)), Show(want)) << n;
    }
    EXPECT_EQ(kit::DeleteModel(m), 0);
    models_.pop_back();
  }
}

namespace {

// The colour of square i of TexturedSquares drawn at scale 5 (a square 10 pixels wide every 15).
uint32_t SquareColour(size_t i) {
  return Pixel(
      static_cast<int>(std::lround(400 + 3.0 * 5 * static_cast<double>(i) * 519.6 / 515.0)), 300);
}

}  // namespace

TEST_F(ModelTest, EverySpellingOfOneTextureFileLoadsItOnceAndTwoFilesStayTwo) {
  // On disk (UTF-8): "￢￢￢t.bmp" red; "ヂ.bmp" green and "ア.bmp" blue, whose CP932 codes 0x8361
  // and 0x8341 differ only in the letter case of their second byte.
  const std::pair<std::string, uint32_t> files[] = {
      {testutil::kNotThrice + "t.bmp", 0xff0000u}, {"ヂ.bmp", 0x00ff00u}, {"ア.bmp", 0x0000ffu}};
  for (const auto& [name, colour] : files) {
    std::vector<uint8_t> bmp;
    kit::EncodeBmp24(&colour, 1, 1, 1, bmp);
    imagetest::WriteBytes(dir_ / name, bmp);
  }
  const uint32_t red = Rgb(255, 0, 0), green = Rgb(0, 255, 0), blue = Rgb(0, 0, 255);
  struct Case {
    std::vector<std::string> names;
    std::vector<uint32_t> colours;
    int textures;
  } cases[] = {
      {testutil::NotThriceSpellings("t.bmp"), std::vector<uint32_t>(16, red), 1},
      {{"\x83\x61.bmp", "\x83\x41.bmp", "ヂ.BMP", "ア.bmp", "\x83\x41.Bmp"},
       {green, blue, green, blue, blue},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    const uint64_t decoded = kit::DecodedPixelCount();
    const int m = Load(TexturedSquares(c.names));
    ASSERT_GT(m, 0);
    EXPECT_EQ(kit::ModelTextureCount(m), c.textures);
    EXPECT_EQ(kit::DecodedPixelCount() - decoded, static_cast<uint64_t>(c.textures))
        << "each one-pixel file decoded once";
    ASSERT_EQ(kit::SetModelScale(m, 5, 5, 5), 0);
    kit::ClearScreen();
    ASSERT_EQ(kit::DrawModel(m), 0);
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(Show(SquareColour(i)), Show(c.colours[i])) << i;
    EXPECT_EQ(kit::DeleteModel(m), 0);
    models_.pop_back();
  }
}

// Names whose CP932 characters end in 0x5C ("表", "ソ", "能"), as loose files and as archive
// members, and a model whose own name holds one ("ソード.x"): each texture name opens the file it
// names and no other, and the model finds its textures in its own folder.
TEST_F(ModelTest, ATextureNameOpensTheFileItNamesWhateverItsCharactersSecondBytes) {
  using testutil::Cp932TextureFiles;
  using testutil::Cp932TextureNames;
  std::vector<std::string> names;
  for (const testutil::TextureName& n : Cp932TextureNames()) names.push_back(n.name);
  const std::string model = TexturedSquares(names);
  imagetest::TempDir folder;
  archive_test::WorkingFolder here(folder.Path());
  testutil::WriteCp932TextureFolder(folder.Path() / "loose");
  archive_test::WriteFile(
      folder / "RES.tvl",
      testutil::Cp932TextureArchive(
          "TD",
          {archive_test::Member("TD\\model.x", archive_test::Bytes(model)),
           archive_test::Member("TD\\" + testutil::kSwordModelName, archive_test::Bytes(model))}));
  for (const std::string& name : {std::string("model.x"), testutil::kSwordModelName})
    imagetest::WriteBytes(folder / ("loose/" + testutil::DiskNameOf(name)),
                          std::vector<uint8_t>(model.begin(), model.end()));
  const testutil::ArchiveLayerInUse layer;
  for (bool archive : {false, true}) {
    kit::SetStreamTable(archive ? game::ArchiveStreamTable() : kit::PlainStreamTable());
    for (const std::string& name : {std::string("model.x"), testutil::kSwordModelName}) {
      const std::string path = archive ? "RES\\TD\\" + name : folder / ("loose/" + name);
      SCOPED_TRACE(path);
      const uint64_t decoded = kit::DecodedPixelCount();
      const int m = kit::LoadModel(path.c_str());
      ASSERT_GT(m, 0);
      EXPECT_EQ(kit::ModelTextureCount(m), static_cast<int>(testutil::Cp932TextureFilesOpened()));
      EXPECT_EQ(kit::DecodedPixelCount() - decoded, testutil::Cp932TextureFilesOpened())
          << "each one-pixel file decoded once, and no other";
      ASSERT_EQ(kit::SetModelScale(m, 5, 5, 5), 0);
      kit::ClearScreen();
      ASSERT_EQ(kit::DrawModel(m), 0);
      for (size_t i = 0; i < names.size(); ++i) {
        const testutil::ColouredFile& file = Cp932TextureFiles()[Cp932TextureNames()[i].file];
        EXPECT_EQ(Show(SquareColour(i)), Show(Rgb(file.r, file.g, file.b))) << names[i];
      }
      EXPECT_EQ(kit::DeleteModel(m), 0);
    }
  }
}

TEST_F(ModelTest, AModelsTexturesTakeAtMostTheTexelBoundAndTheMaterialsPastItDrawUntextured) {
  // A quarter of the bound (PNG), three quarters of it and the whole of it (BMPs), one pixel.
  ASSERT_EQ(kit::kXMeshMaxTextureTexels, 4096u * 4096u);
  const std::pair<const char*, std::string> files[] = {
      {"quarter.png", testutil::SolidPng(2048, 2048, 0, 255, 0)},
      {"rest.bmp", testutil::SolidBmp(4096, 3072, 0, 0, 255)},
      {"whole.bmp", testutil::SolidBmp(4096, 4096, 0, 0, 255)},
      {"dot.bmp", testutil::SolidBmp(1, 1, 255, 0, 0)}};
  for (const auto& [name, bytes] : files)
    imagetest::WriteBytes(dir_ / name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const uint32_t green = Rgb(0, 255, 0), blue = Rgb(0, 0, 255), white = Rgb(255, 255, 255);
  struct Case {
    std::vector<std::string> names;
    std::vector<uint32_t> colours;  // white: untextured
    int textures;
    uint64_t texels;
  } cases[] = {
      // Past the bound at the second file: it and every later new file are not decoded; the
      // first is still shared.
      {{"quarter.png", "whole.bmp", "dot.bmp", "QUARTER.png"},
       {green, white, white, green},
       1,
       2048 * 2048},
      // Up to the bound exactly; one pixel more is past it.
      {{"quarter.png", "rest.bmp", "dot.bmp"}, {green, blue, white}, 2, 4096 * 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[1]);
    kit::TakeKitLog();
    const uint64_t decoded = kit::DecodedPixelCount();
    const int m = Load(TexturedSquares(c.names));
    ASSERT_GT(m, 0) << "the model loads";
    EXPECT_EQ(kit::ModelTextureCount(m), c.textures);
    EXPECT_EQ(kit::DecodedPixelCount() - decoded, c.texels);
    ASSERT_EQ(kit::SetModelScale(m, 5, 5, 5), 0);
    kit::ClearScreen();
    ASSERT_EQ(kit::DrawModel(m), 0);
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(Show(SquareColour(i)), Show(c.colours[i])) << i;
    const std::string log = kit::TakeKitLog();
    EXPECT_EQ(Occurrences(log, "model: its textures take more than 16777216 texels"), 1u) << log;
    EXPECT_EQ(kit::DeleteModel(m), 0);
    models_.pop_back();
  }
}

TEST_F(ModelTest, AModelWhoseTrianglesCoverTooMuchScreenIsNotDrawnAndLoggedOnce) {
  // Triangles of a third of the screen each: a fifth fewer than the limit takes, and a fifth more.
  const double third = 800.0 * 600.0 / 3.0;
  struct Case {
    int triangles;
    bool drawn;
  } cases[] = {{static_cast<int>(0.8 * kit::kMaxCoveredPixels / third), true},
               {static_cast<int>(1.2 * kit::kMaxCoveredPixels / third) + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangles);
    kit::TakeKitLog();
    const int m = Load(FanFile(c.triangles));
    ASSERT_GT(m, 0) << "the file itself is sound";
    for (int draw = 0; draw < 2; ++draw) {
      kit::ClearScreen();
      EXPECT_EQ(kit::DrawModel(m), c.drawn ? 0 : -1);
      const int covered = CoveredPixels(0).count;
      if (c.drawn)
        EXPECT_NEAR(covered, 800 * 600 / 3, 3000);
      else
        EXPECT_EQ(covered, 0);
    }
    const std::string log = kit::TakeKitLog();
    EXPECT_EQ(Occurrences(log, "model: its triangles cover more than"), c.drawn ? 0u : 1u) << log;
  }
}

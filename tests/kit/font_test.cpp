#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "kit/font.h"
#include "kit/text.h"

namespace {

// Family name and Japanese coverage of the face in a font file, read with FreeType directly.
struct FaceInfo {
  std::string family;
  bool japanese = false;
};

FaceInfo Inspect(const std::string& file) {
  FaceInfo info;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return info;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), 0, &face) == 0) {
    info.family = face->family_name != nullptr ? face->family_name : "";
    info.japanese = FT_Get_Char_Index(face, 0x3042) != 0 && FT_Get_Char_Index(face, 0x6F22) != 0;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return info;
}

class Fonts : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { kit::ShutdownText(); }
};

TEST_F(Fonts, NamedFamiliesAreTheInstalledGothics) {
  const FaceInfo proportional = Inspect(kit::FindFontFile("IPAPGothic"));
  const FaceInfo fixed = Inspect(kit::FindFontFile("IPAGothic"));
  EXPECT_EQ(proportional.family, "IPAPGothic");
  EXPECT_EQ(fixed.family, "IPAGothic");
  EXPECT_TRUE(proportional.japanese);
  EXPECT_TRUE(fixed.japanese);
}

TEST_F(Fonts, MissingFamilyFallsBackToAFaceCoveringJapanese) {
  for (const char* family : {"No Such Family Zq", "DejaVu Sans", ""}) {
    const std::string file = kit::FindFontFile(family);
    ASSERT_FALSE(file.empty()) << family;
    EXPECT_TRUE(Inspect(file).japanese) << family << " -> " << file;
  }
}

TEST_F(Fonts, FaceNamesOfTheGameResolveByOurTable) {
  const int fallback = kit::DefaultFace();
  EXPECT_EQ(kit::ResolveFace("HGPｺﾞｼｯｸE"), fallback);
  EXPECT_EQ(kit::ResolveFace("Some Other Face"), fallback);
  EXPECT_EQ(kit::ResolveFace("@ＭＳ ゴシック"), kit::ResolveFace("ＭＳ ゴシック"));
  EXPECT_NE(kit::ResolveFace("ＭＳ ゴシック"), fallback);
}

}  // namespace

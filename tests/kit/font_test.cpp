#include <gtest/gtest.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/backend.h"
#include "kit/font.h"
#include "kit/headless.h"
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

// With no usable font at all (an empty fontconfig configuration) texts cannot be drawn: that is
// said once per face on stderr, naming the face and what to install, and told once in a message
// box (which a player started from a desktop sees) naming the package to install.
TEST_F(Fonts, NoInstalledFaceIsReportedOncePerFaceAndToldInABox) {
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("zuvo_empty_fonts_" + std::to_string(::getpid()) + ".conf");
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  const char* previous = std::getenv("FONTCONFIG_FILE");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
  kit::ShutdownFonts();

  testing::internal::CaptureStderr();
  const kit::FontSpec proportional{kit::ResolveFace("HGPｺﾞｼｯｸE"), 16, 1};
  const kit::FontSpec fixed{kit::ResolveFace("ＭＳ ゴシック"), 20, 1};
  EXPECT_EQ(kit::GetStrike(proportional, 1.0, 1.0), nullptr);
  EXPECT_EQ(kit::GetStrike(proportional, 2.0, 1.0), nullptr);
  EXPECT_EQ(kit::GetStrike(fixed, 1.0, 1.0), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();

  if (previous != nullptr) {
    ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  } else {
    ::unsetenv("FONTCONFIG_FILE");
  }
  kit::ShutdownFonts();
  std::filesystem::remove(config);

  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"IPAPGothic\""), 1u) << said;
  EXPECT_EQ(count("\"IPAGothic\""), 1u) << said;
  EXPECT_EQ(count("fonts-ipafont-gothic"), 2u) << said;
  const auto& boxes = kit::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("fonts-ipafont-gothic"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(boxes[0].caption.empty());
  // Fonts come back once the configuration has them again.
  const kit::FontSpec again{kit::ResolveFace("HGPｺﾞｼｯｸE"), 16, 1};
  EXPECT_NE(kit::GetStrike(again, 1.0, 1.0), nullptr);
}

TEST_F(Fonts, FaceNamesOfTheGameResolveByOurTable) {
  const int fallback = kit::DefaultFace();
  EXPECT_EQ(kit::ResolveFace("Some Other Face"), fallback);
  EXPECT_EQ(kit::ResolveFace("ＭＳ Ｐゴシック"), fallback);  // the same stand-in, as it is
  // The same stand-in with narrower Latin letters and digits: a face of its own.
  EXPECT_NE(kit::ResolveFace("HGPｺﾞｼｯｸE"), fallback);
  EXPECT_EQ(kit::ResolveFace("HGPｺﾞｼｯｸE"), kit::ResolveFace("HGPｺﾞｼｯｸE"));
  EXPECT_EQ(kit::ResolveFace("@ＭＳ ゴシック"), kit::ResolveFace("ＭＳ ゴシック"));
  EXPECT_NE(kit::ResolveFace("ＭＳ ゴシック"), fallback);
}

}  // namespace

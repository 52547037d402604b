// The game folder build/game/ as the program finds it at start-up: its folders, and the two
// pictures it loads before anything else ("RES\gra\logo\TITLE.bmp" from RES.tvl and
// "UDT\ending01.png"); without RES.tvl the title picture does not load, which is what makes the
// game stop with its "データロード失敗" box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/game_session.h"
#include "kit/backend.h"
#include "kit/graphics.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGameDir = fs::path(ZUVO_BINARY_DIR) / "game";
constexpr const char* kTitle = "RES\\gra\\logo\\TITLE.bmp";
constexpr const char* kEnding = "UDT\\ending01.png";

TEST(GameFolder, HasTheArchiveAndTheFoldersTheGameNeeds) {
  ASSERT_TRUE(fs::is_directory(kGameDir)) << "build the game_folder target";
  EXPECT_TRUE(fs::is_regular_file(kGameDir / "RES.tvl"));
  EXPECT_FALSE(fs::exists(kGameDir / "RES")) << "the resources come packed only";
  for (const char* dir : {"Replay", "TD", "TD/porigon", "UDT", "UDT/manual", "UDT/BGM"})
    EXPECT_TRUE(fs::is_directory(kGameDir / dir)) << dir;
}

// Loads an image through the kit and gives it back; true when it loaded.
bool Loads(const char* path) {
  int image = kit::LoadImageHandle(path);
  kit::DeleteImage(image);
  return image > 0;
}

TEST(GameFolder, ACopyStartsAndWithoutRESTvlTheTitlePictureFails) {
  ASSERT_EQ(kit::GetBackend(), kit::Backend::Headless);
  ASSERT_TRUE(fs::is_regular_file(kGameDir / "RES.tvl")) << "build the game_folder target";
  const fs::path here = fs::current_path();
  // Copies elsewhere: the folder needs nothing from the build tree.
  datatest::TempFolder temp;
  const fs::path whole = temp.path() / "game", bare = temp.path() / "no archive";
  for (const fs::path& folder : {whole, bare}) {
    fs::create_directories(folder);
    fs::copy(kGameDir / "UDT", folder / "UDT", fs::copy_options::recursive);
  }
  fs::copy_file(kGameDir / "RES.tvl", whole / "RES.tvl");
  {
    datatest::GameSession session(whole);
    EXPECT_TRUE(Loads(kTitle));
    EXPECT_TRUE(Loads(kEnding));
  }
  {
    datatest::GameSession session(bare);
    EXPECT_FALSE(Loads(kTitle));
    EXPECT_TRUE(Loads(kEnding)) << "only the archive is missing";
  }
  EXPECT_EQ(fs::current_path(), here) << "the working folder is restored";
}

// The build records the built-in demo with the replay tool; in a sanitizer build that run is under
// LeakSanitizer, so it must get the project's leak settings as the tests do
// (scripts/lsan_options.sh), or the build fails on the 3D libraries' process-wide state, or now
// and then on a dynamic TLS block.
TEST(GameFolder, TheBuildRunsTheReplayToolWithTheProjectsLeakSuppressions) {
  std::ifstream in(fs::path(ZUVO_BINARY_DIR) / "build.ninja");
  ASSERT_TRUE(in) << "a Ninja build";
  const std::string suppressions =
      "LSAN_OPTIONS=suppressions=" + std::string(ZUVO_SOURCE_DIR) + "/tests/lsan.supp";
  int runs = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("replaytool record") == std::string::npos) continue;
    ++runs;
    EXPECT_NE(line.find(suppressions), std::string::npos) << line;
    EXPECT_NE(line.find(":intercept_tls_get_addr=0"), std::string::npos) << line;
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace

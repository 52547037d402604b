// The game folder as players have it on disk, played on the headless kit from the title into
// stage 1: a folder renamed while the game runs (after the title has opened its archive), and a
// folder inside one whose name is not UTF-8 (the CP932 bytes an unpacker leaves of "ゲーム", or a
// Latin-1 "cafés"). Either way the start check passes, every picture comes from RES.tvl and the
// stage is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/title_run.h"
#include "kit/files.h"
#include "kit/stream_services.h"
#include "player/machine.h"
#include "world/background.h"
#include "world/terrain.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitlePicture = "RES\\gra\\logo\\TITLE.bmp";

// A picture the game holds by handle is loaded when the kit knows it, with a size.
bool Loaded(int image) {
  int w = 0, h = 0;
  return kit::GetImageSize(image, &w, &h) == 0 && w > 0 && h > 0;
}

// The share of the back buffer's pixels in [x0, x1) x [y0, y1) that are not black.
double LitShare(int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if ((kit::BackBuffer()[static_cast<size_t>(y * 800 + x)] & 0xFFFFFF) != 0) ++lit;
    }
  }
  return static_cast<double>(lit) / ((x1 - x0) * (y1 - y0));
}

// A file's bytes through the kit's file functions; empty when it cannot be read.
std::vector<uint8_t> FileBytes(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!kit::LoadFileBytes(name.c_str(), bytes)) bytes.clear();
  return bytes;
}

// How many member opens the archive layer logged as failed since the log was last taken.
int MemberOpenFailures() {
  constexpr std::string_view kNotFound =
      "アーカイブファイルの中に指定のファイルは見つかりませんでした";
  const std::string log = kit::TakeKitLog();
  int count = 0;
  for (size_t at = log.find(kNotFound); at != std::string::npos;
       at = log.find(kNotFound, at + kNotFound.size())) {
    ++count;
  }
  return count;
}

// The title run in a game folder below the test's temporary folder, made and entered before the
// run lays it out and starts the kit and the game there, as the program starts in the folder it
// is run from. The kit log is kept from the console for the test to read; the archive layer's
// settings go back to a new process's at the end (the temporary folder and the working folder
// go back with the run's own).
class GameFolderRun : public testutil::TitleRun {
 protected:
  explicit GameFolderRun(fs::path folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    kit::SetKitLogEcho(false);
    kit::TakeKitLog();
    fs::create_directories(dir_.path() / folder_);
    fs::current_path(dir_.path() / folder_);
    TitleRun::SetUp();
  }
  void TearDown() override {
    TitleRun::TearDown();
    UseArchive(1);
    SetArchiveExtension(nullptr);
    SetArchiveKeyString(nullptr);
    kit::TakeKitLog();
    kit::SetKitLogEcho(true);
  }

  // The title, faded in far enough to be seen: drawn from the archive's title picture, with no
  // data-load failure.
  void ShowTitle() {
    Frames(15);
    ASSERT_EQ(scene, 130);
    EXPECT_TRUE(Loaded(titleImage));
    const auto& boxes = kit::headless::MessageBoxes();
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
    EXPECT_GT(LitShare(0, 0, 800, 600), 0.9) << "the title picture is drawn";
  }

  // STORY MODE, the pilot screen's start, NORMAL; the wipe; then `frames` frames of stage 1.
  void PlayStageOne(int frames) {
    ASSERT_NO_FATAL_FAILURE(StartStoryOnNormal());
    ASSERT_EQ(stageNumber, 1);
    Frames(frames);
    ASSERT_EQ(scene, 0);
  }

  // Stage 1 as loaded and drawn: the pictures loaded as it started (the ground, a rock, the
  // machine, the HUD's frame and bars, the radar) all came from the archive, and the frame shows
  // the HUD's side panels and the ground under the play area, which stay black without them; no
  // member failed to open.
  void ExpectStageOnePictures() {
    const std::pair<const char*, int> pictures[] = {
        {"ground", backgroundImage},       {"rock", objectKindImages[3]},
        {"machine", standBodyImages[0]},   {"HUD frame", hudFrameImage},
        {"HUD corner", hudFrameImages[0]}, {"life bar", lifeBarBackImage},
        {"radar frame", radarFrameImage},  {"centre message", centerMessageImages[0]},
    };
    for (const auto& [what, image] : pictures) EXPECT_TRUE(Loaded(image)) << what;
    EXPECT_GT(LitShare(0, 20, 100, 580), 0.9) << "the HUD's left panel";
    EXPECT_GT(LitShare(700, 20, 800, 580), 0.9) << "the HUD's right panel";
    EXPECT_GT(LitShare(100, 20, 700, 580), 0.9) << "the ground";
    EXPECT_EQ(MemberOpenFailures(), 0);
  }

 private:
  fs::path folder_;
};

class RenamedGameFolder : public GameFolderRun {
 protected:
  RenamedGameFolder() : GameFolderRun("game") {}
};

TEST_F(RenamedGameFolder, KeepsItsPicturesFromTheTitleThroughStageOne) {
  ASSERT_NO_FATAL_FAILURE(ShowTitle());
  const std::vector<uint8_t> title = FileBytes(kTitlePicture);
  ASSERT_FALSE(title.empty());

  // Renamed on disk while the game runs: the working folder is that folder, by its new name.
  const fs::path moved = dir_.path() / "moved";
  fs::rename(dir_.path() / "game", moved);
  ASSERT_FALSE(fs::exists(dir_.path() / "game"));
  ASSERT_TRUE(fs::equivalent(fs::current_path(), moved));

  ASSERT_NO_FATAL_FAILURE(PlayStageOne(60));
  ExpectStageOnePictures();
  // A member by the game's relative name and by the folder's new absolute name: the bytes read
  // before the move.
  EXPECT_EQ(FileBytes(kTitlePicture), title);
  EXPECT_EQ(FileBytes((fs::current_path() / "RES" / "gra" / "logo" / "TITLE.bmp").string()), title);
  EXPECT_EQ(MemberOpenFailures(), 0);
}

// A folder named on disk by bytes that are no UTF-8 (std::filesystem on Linux keeps them as given).
struct NonUtf8Folder {
  const char* what;
  std::string bytes;
};

void PrintTo(const NonUtf8Folder& folder, std::ostream* os) { *os << folder.what; }

const NonUtf8Folder kNonUtf8Folders[] = {
    {"Cp932Game", "\x83\x51\x81\x5B\x83\x80"},  // "ゲーム" in CP932, as unzip leaves it
    {"Latin1Cafes", "caf\xE9s"},                // "cafés" in Latin-1
};

class GameFolderInNonUtf8Folder : public GameFolderRun,
                                  public ::testing::WithParamInterface<NonUtf8Folder> {
 protected:
  GameFolderInNonUtf8Folder() : GameFolderRun(fs::path(GetParam().bytes) / "game") {}
};

TEST_P(GameFolderInNonUtf8Folder, PassesTheStartCheckAndPlaysStageOne) {
  const fs::path parent = dir_.path() / GetParam().bytes;
  ASSERT_TRUE(fs::is_directory(parent));
  ASSERT_TRUE(fs::equivalent(fs::current_path(), parent / "game"));
  // The check the program makes at start, in that working folder, with no archive found yet (the
  // extension set again forgets the one the title's pictures were found in).
  SetArchiveExtension("tvl");
  EXPECT_EQ(CheckFolderArchive("RES"), "");
  ASSERT_NO_FATAL_FAILURE(ShowTitle());
  ASSERT_NO_FATAL_FAILURE(PlayStageOne(60));
  ExpectStageOnePictures();
  // A member by the game's relative name: the bytes the built game folder's archive holds.
  const std::vector<uint8_t> built =
      FileBytes((testutil::BuiltGameFolder() / "RES" / "gra" / "logo" / "TITLE.bmp").string());
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(FileBytes(kTitlePicture), built);
}

INSTANTIATE_TEST_SUITE_P(Folders, GameFolderInNonUtf8Folder, ::testing::ValuesIn(kNonUtf8Folders),
                         [](const ::testing::TestParamInfo<NonUtf8Folder>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
}  // namespace game

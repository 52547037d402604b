// Loading replays for playback: the marker search of story replays, the values taken from the
// list entry, damaged and missing files, the recorded input put in place of the live one, the
// end of a replayed stage, and the demo rotation.
#include <gtest/gtest.h>

#include "frame/headless_fixture.h"
#include "frame/launcher.h"
#include "frame/title_run.h"
#include "frontend/difficulty.h"
#include "frontend/replay_files.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/headless.h"
#include "world/hud.h"
#include "world/stage.h"
#include "world/vitals.h"

namespace game {
namespace {

void Put(std::vector<unsigned char>& out, int16_t x, int16_t y, int32_t actions) {
  auto u16 = [&out](int16_t v) {
    out.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v) & 0xFF));
    out.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8));
  };
  u16(x);
  u16(y);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<unsigned char>((static_cast<uint32_t>(actions) >> (8 * i)) & 0xFF));
}

// A story run of stages 1..3: stage s has s + 2 frames whose x is 100 s + frame, each stage
// followed by the next stage's marker.
ReplayHeader StoryHeader() {
  ReplayHeader h;
  h.version = gameVersion;
  std::snprintf(h.title.data(), h.title.size(), "story");
  h.difficulty = 17;
  h.lastStage = 3;
  h.story = 1;
  h.scores = {900, 300, 600, 900, -1, -1, -1, -1, -1, -1};
  h.character = 1;
  h.loadoutBits = 0x2A;
  h.frames = {0, 3, 4, 5, 0, 0, 0, 0, 0, 0};
  h.life = {0, 0, 700, 650, 640, 0, 0, 0, 0, 0};
  h.missiles = {0, 0, 4, 5, 6, 0, 0, 0, 0, 0};
  h.chips = {0, 0, 10, 20, 30, 0, 0, 0, 0, 0};
  return h;
}

std::vector<unsigned char> StoryBody() {
  std::vector<unsigned char> body;
  for (int s = 1; s <= 3; ++s) {
    for (int f = 0; f < s + 2; ++f) Put(body, static_cast<int16_t>(100 * s + f), 300, 2);
    Put(body, static_cast<int16_t>(-(s + 1)), static_cast<int16_t>(-(s + 1)), -(s + 1));
  }
  return body;
}

void WriteReplay(int fileNumber, const ReplayHeader& h, const std::vector<unsigned char>& body) {
  auto head = EncodeReplayHeader(h);
  std::vector<unsigned char> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
  testutil::WriteBytes(ReplayFileName(fileNumber).data(), bytes);
}

class ReplayLoad : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    std::filesystem::create_directory("Replay");
    auto settings = DefaultSettingsBytes();
    testutil::WriteBytes("setting.ini",
                         std::vector<unsigned char>(settings.begin(), settings.end()));
    scene = 22;
  }
  // Frames filled with a value that no load may leave behind.
  static void FillWithJunk() { replayFrames.fill({555, 555, 7}); }
};

TEST_F(ReplayLoad, StoryReplayFindsTheStageMarkerAndTakesTheEntryValues) {
  WriteReplay(1, StoryHeader(), StoryBody());
  ScanReplayFiles();
  FillWithJunk();
  ASSERT_EQ(LoadReplay(0, 3, 1), 1);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(replayFrames[static_cast<size_t>(f)].x, 300 + f);
  EXPECT_EQ(replayFrames[5].x, -4);  // the closing marker
  EXPECT_EQ(replayFrames[6].x, -1);  // past the file: empty, not left over
  EXPECT_EQ(replayFrames[5000].x, -1);
  EXPECT_EQ(stageScores[0], 600);  // the score when stage 2 ended
  EXPECT_EQ(replayStageFrames[3], 5);
  EXPECT_EQ(replayStageLife[3], 650);
  EXPECT_EQ(replayStageChips[3], 20);
  EXPECT_EQ(replayStageMissiles[3], 5);
  EXPECT_EQ(difficultyCode, 17);
  EXPECT_EQ(fireDelay, 0);
  EXPECT_DOUBLE_EQ(enemyShotSpeed, 10.6);
  EXPECT_EQ(character, 1);

  // Stage 1 reads from the header's end; a stage-select replay never searches.
  ASSERT_EQ(LoadReplay(0, 1, 1), 1);
  EXPECT_EQ(replayFrames[0].x, 100);
  EXPECT_EQ(stageScores[0], 0);
  ASSERT_EQ(LoadReplay(0, 2, 0), 1);
  EXPECT_EQ(replayFrames[0].x, 100);
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
}

TEST_F(ReplayLoad, TheLastMarkerOfTheStageWins) {
  std::vector<unsigned char> body = StoryBody();
  Put(body, -3, -3, -3);
  Put(body, 777, 10, 0);
  WriteReplay(1, StoryHeader(), body);
  ScanReplayFiles();
  ASSERT_EQ(LoadReplay(0, 3, 1), 1);
  EXPECT_EQ(replayFrames[0].x, 777);
  // Only one record is left after that marker: the stage ends there, not at its stored 5.
  EXPECT_EQ(replayStageFrames[3], 1);
}

TEST_F(ReplayLoad, DifficultyCodesSetTheirParameters) {
  struct Case {
    uint8_t code;
    int32_t delay;
    uint8_t dodge;
    double speed, regen;
  };
  const Case cases[] = {{17, 0, 0, 10.6, 0.5},
                        {62, 120, 10, 8.1, 1.0},
                        {111, 60, 4, 8.6, 0.75},
                        {5, 33, 3, 8.6, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    ReplayHeader h = StoryHeader();
    h.difficulty = c.code;
    WriteReplay(1, h, StoryBody());
    ScanReplayFiles();
    fireDelay = 33;
    dodgeSkill = 3;
    ASSERT_EQ(LoadReplay(0, 1, 1), 1);
    EXPECT_EQ(fireDelay, c.delay);
    EXPECT_EQ(dodgeSkill, c.dodge);
    EXPECT_DOUBLE_EQ(enemyShotSpeed, c.speed);
    EXPECT_DOUBLE_EQ(lifeRegenFactor, c.regen);
  }
}

TEST_F(ReplayLoad, PlayedRecordsBecomeTheInput) {
  struct Case {
    ReplayFrame record;
    int16_t x, y;
    uint8_t mainShot, aim, dash;
  };
  const Case cases[] = {
      {{200, 250, 13122 + 5}, 200, 250, 2, 2, 0},  // aim held, main shot 2 and shield shot 1
      {{5, 900, 81}, 10, 590, 0, 0, 1},            // the cursor stays inside the play window
      {{-1, -1, -1}, 10, 590, 0, 0, 0},            // empty: the last cursor, nothing pressed
      {{300, 300, 19683}, 10, 590, 0, 0, 0},       // damaged: no input
      {{300, 300, -5}, 10, 590, 0, 0, 0},         {{-3, -3, -3}, 10, 590, 0, 0, 0},  // a marker
      {{790, 10, 19682}, 790, 10, 2, 2, 2},
  };
  stageFrame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.actions);
    replayFrames[0] = c.record;
    actionKeys = {};
    actionKeys.mainShot = 1;
    PlayReplayFrame();
    EXPECT_EQ(mouseX, c.x);
    EXPECT_EQ(mouseY, c.y);
    EXPECT_EQ(actionKeys.mainShot, c.mainShot);
    EXPECT_EQ(actionKeys.aim, c.aim);
    EXPECT_EQ(actionKeys.dash, c.dash);
  }
}

TEST_F(ReplayLoad, TheStageEndsWithAFadeAtItsRecordedCount) {
  replayStageFrames[3] = 100;
  stageFrame = 99;
  fadeLevel = 0;
  hudVisible = 1;
  CheckReplayStageEnd(3, 0);
  EXPECT_EQ(fadeLevel, 0);
  stageFrame = 100;
  for (int i = 0; i < 22; ++i) CheckReplayStageEnd(3, 0);
  EXPECT_EQ(fadeLevel, 110);
  EXPECT_EQ(hudVisible, 0);
  EXPECT_EQ(scene, 22);
  // A skip request ends it early as well.
  fadeLevel = 0;
  stageFrame = 5;
  CheckReplayStageEnd(3, 1);
  EXPECT_EQ(fadeLevel, 5);
}

TEST_F(ReplayLoad, DemoRotationFindsTheNextEntryInUse) {
  ScanReplayFiles();
  replayList[0].used = 1;
  replayList[4].used = 1;
  replayList[8].used = 1;
  const std::pair<int8_t, int> cases[] = {{0, 0}, {1, 4}, {5, 8}, {9, 20}, {21, 20}, {127, 20}};
  for (auto [rotation, slot] : cases) {
    demoRotation = rotation;
    EXPECT_EQ(FindNextReplaySlot(), slot) << static_cast<int>(rotation);
  }
}

class ReplayLoadRobust : public ReplayLoad {};

TEST_F(ReplayLoadRobust, MissingMarkerShortAndMissingFiles) {
  // No marker of stage 5: the damaged-file message in window mode, nothing played.
  WriteReplay(1, StoryHeader(), StoryBody());
  ScanReplayFiles();
  EXPECT_EQ(LoadReplay(0, 5, 1), 0);
  ASSERT_EQ(kit::headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(kit::headless::MessageBoxes()[0].text, "リプレイファイルが破損しています");
  EXPECT_EQ(kit::IsWindowed(), 1);

  // A file that claims more frames than it holds ends the stage at what it holds.
  ReplayHeader h = StoryHeader();
  h.story = 0;
  h.frames[2] = 30000;
  std::vector<unsigned char> body = StoryBody();
  body.resize(body.size() - 3);  // a torn last record
  WriteReplay(2, h, body);
  ScanReplayFiles();
  FillWithJunk();
  ASSERT_EQ(LoadReplay(1, 2, 0), 1);
  EXPECT_EQ(replayStageFrames[2], static_cast<int32_t>(body.size() / 8));
  EXPECT_EQ(replayFrames[body.size() / 8].x, -1);

  // A slot file removed since the list was made, and stages outside the tables.
  std::filesystem::remove(ReplayFileName(2).data());
  EXPECT_EQ(LoadReplay(1, 2, 0), 0);
  EXPECT_EQ(LoadReplay(0, 0, 1), 0);
  EXPECT_EQ(LoadReplay(0, 10, 1), 0);
  EXPECT_EQ(LoadReplay(-1, 1, 1), 0);
  EXPECT_EQ(LoadReplay(21, 1, 1), 0);

  // No built-in demo: no playback and no message.
  size_t boxes = kit::headless::MessageBoxes().size();
  EXPECT_EQ(LoadReplay(20, 2, 0), 0);
  EXPECT_EQ(kit::headless::MessageBoxes().size(), boxes);
  EXPECT_FALSE(testutil::FileExists(kDemoCopyName));
}

TEST_F(ReplayLoadRobust, ValuesOutOfRangeInTheHeader) {
  ReplayHeader h = StoryHeader();
  h.character = 200;
  h.frames[3] = -50;
  std::snprintf(h.title.data(), h.title.size(), "%s", "");
  std::fill(h.title.begin(), h.title.end(), 'Z');  // no NUL in the field
  WriteReplay(1, h, StoryBody());
  ScanReplayFiles();
  EXPECT_EQ(std::string(replayList[0].title.data()), std::string(15, 'Z'));
  ASSERT_EQ(LoadReplay(0, 3, 1), 1);
  EXPECT_EQ(character, 0);
  EXPECT_EQ(replayStageFrames[3], 0);
}

TEST_F(ReplayLoadRobust, StoredScoresAndStartValuesAreHeldToWhatARunStores) {
  // A file from outside: scores at the top of the int range, frame counts, lives, chips and
  // missiles no run stores. The list and the loaded replay keep only values a run can make.
  ReplayHeader h = StoryHeader();
  h.character = 0;
  h.scores = {0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, -5, 1000, -1, 7, 8, 9, INT32_MIN};
  h.frames = {0, 3, 4, 0x7FFFFFF0, 0, INT32_MIN, 0, 0, 0, 0};
  h.life = {0, 0, 32767, -20, 640, 0, 0, 0, 0, 0};
  h.missiles = {0, 0, 255, 99, 100, 0, 0, 0, 0, 0};
  h.chips = {0, 0, -300, 20, 32767, 0, 0, 0, 0, 0};
  WriteReplay(1, h, StoryBody());
  ScanReplayFiles();
  const ReplayListEntry& e = replayList[0];
  ASSERT_EQ(e.used, 1);
  const std::array<int32_t, 10> scores = {kScoreLimit, kScoreLimit, kScoreLimit, -1, 1000,
                                          -1,          7,           8,           9,  -1};
  EXPECT_EQ(e.stageScores, scores);
  EXPECT_EQ(e.stageFrames[3], kReplayFrameCapacity);
  EXPECT_EQ(e.stageFrames[5], 0);
  EXPECT_EQ(e.stageLife[2], maxLifeByCharacter[0]);
  EXPECT_EQ(e.stageLife[3], 0);
  EXPECT_EQ(e.stageMissiles[2], 99);
  EXPECT_EQ(e.stageMissiles[4], 99);
  EXPECT_EQ(e.stageChips[2], 0);
  EXPECT_EQ(e.stageChips[4], 32767);

  // Loaded from stage 3, the run goes on from the highest score kept, and an evaded missile's
  // points stop there.
  ASSERT_EQ(LoadReplay(0, 3, 1), 1);
  EXPECT_EQ(stageScores[0], kScoreLimit);
  EXPECT_EQ(stageScores[1], kScoreLimit);
  EXPECT_EQ(replayStageLife[2], maxLifeByCharacter[0]);
  EXPECT_EQ(replayStageMissiles[4], 99);
  AddMissileEvadeScore(30, 200);
  EXPECT_EQ(stageScores[0], kScoreLimit);

  // Whatever the list entry holds, the load holds it too.
  replayList[0].stageScores[2] = 0x7FFFFFF0;
  replayList[0].stageLife[3] = 9999;
  ASSERT_EQ(LoadReplay(0, 3, 1), 1);
  EXPECT_EQ(stageScores[0], kScoreLimit);
  EXPECT_EQ(replayStageLife[3], maxLifeByCharacter[0]);
}

// The demo rotation over the saved replays on the title side with the data set.
class DemoRotation : public testutil::TitleRun {};

TEST_F(DemoRotation, SavedReplaysInOrderThenTheBuiltInDemoThenAgain) {
  for (int k : {1, 5, 9}) {
    ReplayHeader h = StoryHeader();
    h.story = 0;
    h.lastStage = 2;
    h.scores = {0, -1, 0, -1, -1, -1, -1, -1, -1, -1};
    h.frames = {0, 0, 40, 0, 0, 0, 0, 0, 0, 0};
    std::vector<unsigned char> body;
    for (int f = 0; f < 40; ++f) Put(body, static_cast<int16_t>(100 + k), 300, 0);
    Put(body, -3, -3, -3);
    WriteReplay(k, h, body);
  }
  demoRotation = 0;
  std::vector<int> played;
  for (int i = 0; i < 5; ++i) {
    StartDemoPlay();
    ASSERT_EQ(scene, 22);
    ASSERT_EQ(demoPlaying, 1);
    played.push_back(replaySlot);
    EXPECT_EQ(stageNumber, 2);
    // A click ends the demo: back to the title menu.
    LeftClick();
    Frames(30);
    EXPECT_EQ(scene, 130);
  }
  EXPECT_EQ(played, (std::vector<int>{0, 4, 8, 20, 0}));
  demoRotation = -1;
}

// The play menu's stage list shows each played stage's stored score; a stage played with 0
// points shows 0 whatever follows it, and a stage-7 clear (stored one place further) shows the
// clear's score.
TEST_F(ReplayLoad, StageListShowsWhatEachStageScored) {
  const struct {
    std::array<int32_t, 10> scores;
    std::array<const char*, 7> rows;
  } cases[] = {
      // Stage 1 played with 0 points, nothing after it.
      {{0, 0, -1, -1, -1, -1, -1, -1, -1, -1},
       {"000000000", "---------", "---------", "---------", "---------", "---------",
        "---------"}},
      // A story run with 0 points in stages 1 and 2, then points.
      {{1200, 0, 0, 450, 1200, -1, -1, -1, -1, -1},
       {"000000000", "000000000", "000004500", "000012000", "---------", "---------",
        "---------"}},
      // Stage 7 cleared: its score is stored at element 8.
      {{9000, -1, -1, -1, -1, -1, -1, 0, 9000, -1},
       {"---------", "---------", "---------", "---------", "---------", "---------",
        "000090000"}},
      // Stage 7 lost with 0 points.
      {{0, -1, -1, -1, -1, -1, -1, 0, -1, -1},
       {"---------", "---------", "---------", "---------", "---------", "---------",
        "000000000"}},
  };
  for (const auto& c : cases) {
    ReplayHeader h = StoryHeader();
    h.scores = c.scores;
    WriteReplay(1, h, StoryBody());
    ScanReplayFiles();
    ASSERT_EQ(replayList[0].used, 1);
    for (int k = 1; k <= 7; ++k) {
      EXPECT_EQ(ReplayStageScoreText(replayList[0], k), c.rows[static_cast<size_t>(k - 1)])
          << "stage " << k << " of scores starting " << c.scores[1] << ", " << c.scores[2];
    }
    EXPECT_EQ(replayList[0].stageScores, c.scores) << "the stored values stay as they are";
  }
}

TEST_F(DemoRotation, StartsOnTheFirstStageThatScoredAboveZero) {
  struct Row {
    std::array<int32_t, 10> scores;
    int start;
  };
  const Row rows[] = {
      {{0, -1, 0, 500, -1, -1, -1, -1, -1, -1}, 3},  // a stage with 0 points is passed over
      {{0, 0, 0, 0, 80, -1, -1, -1, -1, -1}, 4},
      {{0, 300, 0, 0, 0, 0, 0, 0, -1, -1}, 1},
      {{0, 0, 0, 0, 0, 0, 0, 0, 900, -1}, 2},  // none of stages 1..7 above 0: stage 2
  };
  for (const Row& r : rows) {
    ReplayHeader h = StoryHeader();
    h.story = 0;
    h.lastStage = 7;
    h.scores = r.scores;
    h.frames = {};
    h.frames[static_cast<size_t>(r.start)] = 40;
    std::vector<unsigned char> body;
    for (int f = 0; f < 40; ++f) Put(body, 101, 300, 0);
    WriteReplay(1, h, body);
    demoRotation = 0;
    StartDemoPlay();
    ASSERT_EQ(demoPlaying, 1);
    EXPECT_EQ(replaySlot, 0);
    EXPECT_EQ(stageNumber, r.start) << r.scores[3];
    LeftClick();
    Frames(30);
    EXPECT_EQ(scene, 130);
  }
  demoRotation = -1;
}

}  // namespace
}  // namespace game

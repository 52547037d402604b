#include "frontend/replay_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "enemies/fighters.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/temp_dir.h"
#include "frontend/replay_files.h"
#include "player/missiles.h"
#include "support/append_only_file.h"
#include "support/game_test.h"
#include "world/hud.h"
#include "world/vitals.h"

namespace game {
namespace {

using testutil::ReadBytes;

struct PackCase {
  const char* name;
  ActionKeyState keys;
  int32_t packed;
};

// Fields in declaration order: mainShot, missile, shieldShot, rollRight, rollLeft, aim, dash,
// pause, fullMap, reload, shieldBash, leftClick, rightClick, f11.
const PackCase kPackCases[] = {
    {"all up", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    {"aim held", {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 13122},
    {"all nine held", {2, 2, 2, 2, 2, 2, 2, 0, 0, 2, 2, 0, 0, 0}, 19682},
    {"main shot pressed", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
    {"shield shot pressed", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
    {"shield bash held", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, 18},
    {"missile pressed", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 27},
    {"dash pressed", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 81},
    {"roll left pressed", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 243},
    {"roll right pressed", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 729},
    {"reload pressed", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 2187},
    {"aim pressed", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 6561},
    {"mixed", {2, 1, 0, 2, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0}, 6561 + 729 * 2 + 81 * 2 + 27 + 9 + 2},
    {"unrecorded keys ignored", {0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 1, 2, 1}, 0},
};

TEST(ReplayFramePacking, TableAndRoundTrip) {
  for (const PackCase& c : kPackCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackReplayActions(c.keys), c.packed);
    ActionKeyState back{7, 7, 7, 7, 7, 7, 7, 5, 5, 7, 7, 5, 5, 5};
    UnpackReplayActions(c.packed, back);
    EXPECT_EQ(back.mainShot, c.keys.mainShot);
    EXPECT_EQ(back.missile, c.keys.missile);
    EXPECT_EQ(back.shieldShot, c.keys.shieldShot);
    EXPECT_EQ(back.rollRight, c.keys.rollRight);
    EXPECT_EQ(back.rollLeft, c.keys.rollLeft);
    EXPECT_EQ(back.aim, c.keys.aim);
    EXPECT_EQ(back.dash, c.keys.dash);
    EXPECT_EQ(back.reload, c.keys.reload);
    EXPECT_EQ(back.shieldBash, c.keys.shieldBash);
    // The counters a replay does not carry are left alone.
    EXPECT_EQ(back.pause, 5);
    EXPECT_EQ(back.fullMap, 5);
    EXPECT_EQ(back.leftClick, 5);
    EXPECT_EQ(back.f11, 5);
  }
  // Every one of the 3^9 values unpacks and packs back to itself.
  for (int32_t v = 0; v < 19683; ++v) {
    ActionKeyState k{};
    UnpackReplayActions(v, k);
    ASSERT_EQ(PackReplayActions(k), v);
  }
}

// A run's recording in a temporary working folder with its "Replay" folder.
class ReplayRecordTest : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directory("Replay");
    scene = 0;
    storyMode = 1;
    stageScores.fill(0);
    BeginReplayRecording();
  }
  // Records frames 0..count-1 of a stage with input derived from the stage and frame.
  void RecordStage(int stage, int count) {
    stageNumber = stage;
    for (int f = 0; f < count; ++f) {
      stageFrame = f;
      mouseX = static_cast<int16_t>(10 + (f * 7 + stage) % 781);
      mouseY = static_cast<int16_t>(10 + (f * 3 + stage) % 581);
      actionKeys = {};
      actionKeys.mainShot = static_cast<uint8_t>(f % 3);
      actionKeys.aim = static_cast<uint8_t>(stage % 3);
      RecordReplayFrame();
    }
  }
  testutil::TempWorkDir dir_;
};

TEST_F(ReplayRecordTest, RecordsAtStageFrame) {
  stageFrame = 17;
  mouseX = 123;
  mouseY = 456;
  actionKeys = {};
  actionKeys.aim = 2;
  RecordReplayFrame();
  EXPECT_EQ(replayFrames[17].x, 123);
  EXPECT_EQ(replayFrames[17].y, 456);
  EXPECT_EQ(replayFrames[17].actions, 13122);
  EXPECT_EQ(replayFrames[16].x, -1);
  EXPECT_EQ(replayFrames[18].actions, -1);
}

TEST_F(ReplayRecordTest, FlushAppendsFramesAndMarkerAndStoresStartValues) {
  RecordStage(1, 5);
  life = 812;
  chips = 70000;  // more than 16 bits: kept whole in memory
  missileStock = 9;
  FlushReplayFrames(2);
  EXPECT_EQ(replayStageLife[2], 812);
  EXPECT_EQ(replayStageChips[2], 70000);
  EXPECT_EQ(replayStageMissiles[2], 9);
  EXPECT_EQ(replayFrames[0].x, -1);  // emptied
  RecordStage(2, 3);
  FlushReplayFrames(3);

  std::vector<unsigned char> bytes = ReadBytes(kReplayTempFileName);
  ASSERT_EQ(bytes.size(), 8u * (5 + 1 + 3 + 1));
  auto i16 = [&](size_t at) { return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto i32 = [&](size_t at) {
    return static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                (static_cast<uint32_t>(bytes[at + 3]) << 24));
  };
  // Frame 2 of stage 1: x 10 + 15, y 10 + 7, main shot 2, aim 1.
  EXPECT_EQ(i16(16), 25);
  EXPECT_EQ(i16(18), 17);
  EXPECT_EQ(i32(20), 6561 + 2);
  for (size_t at : {size_t{40}, size_t{72}}) {
    int n = at == 40 ? 2 : 3;
    EXPECT_EQ(i16(at), -n);
    EXPECT_EQ(i16(at + 2), -n);
    EXPECT_EQ(i32(at + 4), -n);
  }
}

TEST_F(ReplayRecordTest, EventRecordsFollowTheStagesFramesBeforeItsMarker) {
  RecordStage(1, 5);
  ASSERT_TRUE(RecordEventStart(3));
  ASSERT_TRUE(RecordEventCut(150));
  ASSERT_TRUE(RecordEventCut(300));
  FlushReplayFrames(2);
  EXPECT_EQ(eventRecordCount, 0);  // the next stage starts with none
  RecordStage(2, 2);
  FlushReplayFrames(3);

  std::vector<unsigned char> bytes = ReadBytes(kReplayTempFileName);
  ASSERT_EQ(bytes.size(), 8u * (5 + 3 + 1 + 2 + 1));
  auto i16 = [&](size_t at) { return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto i32 = [&](size_t at) {
    return static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                (static_cast<uint32_t>(bytes[at + 3]) << 24));
  };
  const int32_t records[3][3] = {
      {kEventRecordTag, 0, 3}, {kEventRecordTag, 1, 150}, {kEventRecordTag, 1, 300}};
  for (size_t k = 0; k < 3; ++k) {
    size_t at = 40 + 8 * k;
    EXPECT_EQ(i16(at), records[k][0]);
    EXPECT_EQ(i16(at + 2), records[k][1]);
    EXPECT_EQ(i32(at + 4), records[k][2]);
  }
  EXPECT_EQ(i16(64), -2);  // then the marker, and stage 2's frames after it
  EXPECT_EQ(i16(72), 10 + 2);
  EXPECT_EQ(i16(88), -3);
}

TEST(ReplayRecordRobust, EventRecordsStopAtTheirCapacity) {
  ClearReplayFrames();
  int cuts = 0;
  ASSERT_TRUE(RecordEventStart(10));
  while (RecordEventCut(cuts)) ++cuts;
  EXPECT_EQ(cuts, kEventRecordCapacity - 1);
  EXPECT_EQ(eventRecordCount, kEventRecordCapacity);
  EXPECT_FALSE(RecordEventStart(20));
  // A start needs room for one cut after it.
  eventRecordCount = kEventRecordCapacity - 1;
  EXPECT_FALSE(RecordEventStart(20));
  eventRecordCount = kEventRecordCapacity - 2;
  EXPECT_TRUE(RecordEventStart(20));
  ClearReplayFrames();
  EXPECT_EQ(eventRecordCount, 0);
}

TEST_F(ReplayRecordTest, BeginDeletesTheTemporaryFileAndClearsBookkeeping) {
  RecordStage(1, 4);
  stageNumber = 1;
  RecordStageResult(4, 1, 0);
  FlushReplayFrames(2);
  ASSERT_TRUE(testutil::FileExists(kReplayTempFileName));
  BeginReplayRecording();
  EXPECT_FALSE(testutil::FileExists(kReplayTempFileName));
  EXPECT_EQ(replayLastStage, 0);
  EXPECT_EQ(replayStageFrames[1], 0);
  EXPECT_EQ(replayStageLife[2], 0);
  for (const ReplayFrame& f : replayFrames) ASSERT_EQ(f.x, -1);
}

// A run recorded from its start and saved: four frames of stage 1 and the closing marker behind
// the header, nothing else. Returns what SaveReplay said.
int SaveFourFrameRun() {
  for (int f = 0; f < 4; ++f)
    replayFrames[static_cast<size_t>(f)] = {static_cast<int16_t>(f), 9, 1};
  stageNumber = 1;
  RecordStageResult(4, 1, 0);
  return SaveReplay(1);
}

void ExpectOnlyThisRunSaved() {
  std::vector<unsigned char> bytes = ReadBytes(ReplayFileName(1).data());
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kReplayHeaderSize) + 8u * 5);
  for (size_t f = 0; f < 4; ++f) EXPECT_EQ(bytes[kReplayHeaderSize + 8 * f], f) << f;
  EXPECT_EQ(bytes[kReplayHeaderSize + 8 * 4], static_cast<unsigned char>(-2));
}

// A run starts from an empty temporary file whatever an earlier run left there. What can be
// neither removed nor emptied (here a folder with a file in it) loses the run from its start, and
// it stays lost through its stages: it is never saved.
TEST_F(ReplayRecordTest, NothingOfAnEarlierTemporaryFileIsKept) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    void (*leave)();
    uint8_t lost;
  } cases[] = {
      {"no file", [] {}, 0},
      {"a torn record",
       [] {
         testutil::WriteBytes(kReplayTempFileName, {1, 2, 3, 4, 5, 6, 7, 8, 9});
       },
       0},
      {"an empty folder", [] { fs::create_directory(kReplayTempFileName); }, 0},
      {"a folder with a file", [] { fs::create_directories(fs::path(kReplayTempFileName) / "x"); },
       kReplayFileTorn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(kReplayTempFileName);
    fs::remove(ReplayFileName(1).data());
    c.leave();
    BeginReplayRecording();
    EXPECT_EQ(replayRecordingLost, c.lost);
    if (c.lost == 0) {
      EXPECT_FALSE(testutil::FileExists(kReplayTempFileName));
      EXPECT_EQ(SaveFourFrameRun(), 1);
      ExpectOnlyThisRunSaved();
    } else {
      // A stage that cannot be written either does not make the loss any less.
      replayFrames[0] = {1, 2, 3};
      EXPECT_FALSE(FlushReplayFrames(2));
      EXPECT_EQ(replayRecordingLost, kReplayFileTorn);
      EXPECT_EQ(SaveFourFrameRun(), 0);
      EXPECT_FALSE(testutil::FileExists(ReplayFileName(1).data()));
    }
  }
}

// A torn record left in a temporary file that may only be appended to (chattr +a) can be neither
// removed nor cut back: the next run's stages would be appended behind it and play from the wrong
// bytes, so that run is lost and not saved. An empty one is no loss: the run goes into it.
TEST_F(ReplayRecordTest, ATornFileThatMayOnlyGrowLosesTheNextRun) {
  const struct {
    const char* name;
    size_t leftBytes;
    uint8_t lost;
    int saved;
  } cases[] = {
      {"torn", 13, kReplayFileTorn, 0},
      {"empty", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(kReplayTempFileName);
    std::filesystem::remove(ReplayFileName(1).data());
    testutil::WriteBytes(kReplayTempFileName, std::vector<unsigned char>(c.leftBytes, 0x55));
    {
      testutil::AppendOnlyFile appendOnly(kReplayTempFileName);
      if (!appendOnly.ok()) GTEST_SKIP() << "no append-only files here";
      BeginReplayRecording();
      EXPECT_EQ(replayRecordingLost, c.lost);
      EXPECT_EQ(SaveFourFrameRun(), c.saved);
    }
    if (c.saved != 0) {
      ExpectOnlyThisRunSaved();
    } else {
      EXPECT_FALSE(testutil::FileExists(ReplayFileName(1).data()));
    }
  }
}

TEST_F(ReplayRecordTest, StageResultStoresCountAndScore) {
  struct Case {
    int stage, offset, frames, scoreIndex;
  };
  const Case cases[] = {{3, 0, 4000, 3}, {7, 1, 9000, 8}, {2, 0, 100, 2}};
  for (const Case& c : cases) {
    stageScores.fill(-1);
    stageScores[0] = 12345;
    stageNumber = c.stage;
    RecordStageResult(c.frames, 0, c.offset);
    EXPECT_EQ(replayLastStage, c.stage);
    EXPECT_EQ(replayStageFrames[static_cast<size_t>(c.stage)], c.frames);
    EXPECT_EQ(stageScores[static_cast<size_t>(c.scoreIndex)], 12345);
    if (c.offset != 0) {
      EXPECT_EQ(stageScores[static_cast<size_t>(c.stage)], -1);
    }
  }
}

TEST_F(ReplayRecordTest, FullBufferStillWritesItsMarkerAndStartValues) {
  for (int f = 0; f < kReplayFrameCapacity; ++f)
    replayFrames[static_cast<size_t>(f)] = {100, 200, 5};
  life = 50;
  FlushReplayFrames(4);
  std::vector<unsigned char> bytes = ReadBytes(kReplayTempFileName);
  ASSERT_EQ(bytes.size(), 8u * (kReplayFrameCapacity + 1));
  EXPECT_EQ(static_cast<int8_t>(bytes[8u * kReplayFrameCapacity]), -4);
  EXPECT_EQ(replayStageLife[4], 50);
  EXPECT_EQ(replayFrames[0].x, -1);
}

TEST(ReplayRecordRobust, OutOfRangeFramesAndStagesStayInBounds) {
  testutil::TempWorkDir dir;
  std::filesystem::create_directory("Replay");
  BeginReplayRecording();
  mouseX = 50;
  mouseY = 60;
  for (int32_t f : {-1, kReplayFrameCapacity, kReplayFrameCapacity + 5000}) {
    stageFrame = f;
    RecordReplayFrame();
  }
  for (const ReplayFrame& fr : replayFrames) ASSERT_EQ(fr.x, -1);
  stageFrame = kReplayFrameCapacity - 1;
  RecordReplayFrame();
  EXPECT_EQ(replayFrames.back().x, 50);

  // A marker for stage 10 is written; the start tables (stages 0..9) are left alone.
  ClearReplayFrames();
  replayFrames[0] = {1, 2, 3};
  life = 999;
  FlushReplayFrames(10);
  std::vector<unsigned char> bytes = ReadBytes(kReplayTempFileName);
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[8], static_cast<unsigned char>(-10));
  for (int32_t v : replayStageLife) EXPECT_EQ(v, 0);

  // Stage numbers outside the tables record nothing.
  stageScores.fill(7);
  replayLastStage = 3;
  stageNumber = 9;
  RecordStageResult(10, 1, 1);  // score index 10: not stored
  EXPECT_EQ(replayLastStage, 9);
  for (int32_t v : stageScores) EXPECT_EQ(v, 7);
  stageNumber = 12;
  RecordStageResult(10, 1, 0);
  EXPECT_EQ(replayLastStage, 9);
}

TEST(ReplayRecordRobust, TemporaryFileThatCannotBeOpenedKeepsTheBuffer) {
  testutil::TempWorkDir dir;  // no "Replay" folder
  BeginReplayRecording();
  replayFrames[0] = {11, 22, 33};
  life = 400;
  FlushReplayFrames(2);
  EXPECT_EQ(replayFrames[0].x, 11);
  // The next stage's start values do not depend on the file.
  EXPECT_EQ(replayStageLife[2], 400);
}

}  // namespace
}  // namespace game

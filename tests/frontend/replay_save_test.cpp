// The replay save question and save menu on the title side with the data set: the state machine,
// the slot hover mapping, saving and overwriting, the 12-character title, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "frame/file_size_limit.h"
#include "frame/sound_table.h"
#include "frame/title_run.h"
#include "frontend/replay_files.h"
#include "frontend/replay_record.h"
#include "frontend/replay_save.h"
#include "kit/headless.h"
#include "kit/raster.h"
#include "kit/sound.h"
#include "support/append_only_file.h"

namespace game {
namespace {

TEST(ReplaySlotHover, ColumnsRowsAndGaps) {
  struct Case {
    int16_t x, y;
    int slot;
  };
  const Case cases[] = {
      {100, 99, 0},   {379, 99, 0},   {380, 99, -1},  {395, 200, -1}, {410, 200, -1}, {411, 99, 10},
      {763, 335, 19}, {100, 120, 0},  {100, 121, 1},  {100, 335, 9},  {100, 336, -1}, {100, 97, -1},
      {30, 150, -1},  {764, 150, -1}, {500, 217, 15}, {31, 98, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    mouseX = c.x;
    mouseY = c.y;
    EXPECT_EQ(HoveredReplaySlot(), c.slot);
  }
}

class SaveMenu : public testutil::TitleRun {
 protected:
  // A run has just returned to the title: its stage is recorded and waiting in the buffer.
  void EnterQuestion() {
    // The state the title side's fade leaves behind.
    savePromptCounter = 0;
    savePromptLeaving = 0;
    replayTitleEntryOpen = 0;
    replaySaveDone = 0;
    BeginReplayRecording();
    stageNumber = 4;
    storyMode = 0;
    difficultyCode = 17;
    stageScores.fill(-1);
    stageScores[0] = 1234;
    for (int f = 0; f < 30; ++f)
      replayFrames[static_cast<size_t>(f)] = {static_cast<int16_t>(100 + f), 300, 1};
    RecordStageResult(30, 1, 0);
    ReturnToTitle(0);
    ASSERT_EQ(scene, 133);
    Frames(30);  // the fade-in
  }
  void ClickYes() {
    ClickOn(350, 330);
    ASSERT_EQ(savePromptCounter, 1);
    Frames(21);  // the question fades; the menu runs from counter 21
    ASSERT_GT(savePromptCounter, 20);
  }
  static int SlotX(int k) { return k < 10 ? 200 : 600; }
  static int SlotY(int k) { return 108 + 24 * (k % 10); }
  void PickSlot(int k) { ClickOn(SlotX(k), SlotY(k)); }
  void Type(const std::string& text) {
    kit::headless::TextAt(kit::headless::NextPump(), text);
    Frame();
    kit::headless::TapKeyAt(kit::headless::NextPump(), 28);  // Enter
    Frame();
  }
};

TEST_F(SaveMenu, NoOrRightClickLeavesWithoutSaving) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    EnterQuestion();
    testutil::WriteBytes(kReplayTempFileName, {1, 2, 3});
    if (way == 0) {
      ClickOn(450, 330);
    } else {
      RightClick();
      Frame();
    }
    EXPECT_EQ(savePromptLeaving, 1);
    EXPECT_EQ(nextScene, 130);
    EXPECT_FALSE(testutil::FileExists(kReplayTempFileName));
    Frames(31);
    EXPECT_EQ(scene, 130);
    for (int k = 1; k <= 20; ++k) EXPECT_FALSE(testutil::FileExists(ReplayFileName(k).data()));
  }
}

TEST_F(SaveMenu, RightClicksStepBackOneLevel) {
  EnterQuestion();
  ClickYes();
  PickSlot(3);
  ASSERT_EQ(replayTitleEntryOpen, 1);
  RightClick();
  Frame();
  EXPECT_EQ(replayTitleEntryOpen, 0);  // back to the slot list
  EXPECT_GT(savePromptCounter, 20);
  Frame();  // the button is up again
  RightClick();
  Frame();
  EXPECT_EQ(savePromptCounter, 0);  // back to the question
  EXPECT_EQ(savePromptLeaving, 0);
}

TEST_F(SaveMenu, EnterSavesIntoThePickedSlotWithATwelveCharacterTitle) {
  EnterQuestion();
  ClickYes();
  PickSlot(13);
  ASSERT_EQ(replayTitleEntryOpen, 1);
  ASSERT_EQ(replaySlot, 13);
  Type("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(replaySaveDone, 1);
  EXPECT_EQ(savePromptLeaving, 1);
  std::vector<unsigned char> bytes = testutil::ReadBytes(ReplayFileName(14).data());
  ASSERT_GE(bytes.size(), 200u + 8 * 31);
  std::array<uint8_t, kReplayHeaderSize> head{};
  std::copy(bytes.begin(), bytes.begin() + kReplayHeaderSize, head.begin());
  ReplayHeader h = DecodeReplayHeader(head);
  EXPECT_EQ(std::string(h.title.data()), "ABCDEFGHIJKL");
  EXPECT_EQ(h.lastStage, 4);
  EXPECT_EQ(h.difficulty, 17);
  EXPECT_EQ(h.frames[4], 30);
  // The run's temporary file is gone once the menu is left.
  EXPECT_FALSE(testutil::FileExists(kReplayTempFileName));
}

TEST_F(SaveMenu, AUsedSlotIsOverwrittenWithoutAQuestion) {
  testutil::WriteBytes(ReplayFileName(2).data(), std::vector<unsigned char>(500, 7));
  EnterQuestion();
  ClickYes();
  PickSlot(1);
  Type("new");
  std::vector<unsigned char> bytes = testutil::ReadBytes(ReplayFileName(2).data());
  ASSERT_GE(bytes.size(), 200u);
  EXPECT_EQ(bytes[0], 0xD0);
  EXPECT_EQ(bytes[1], 0x0D);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[3])), "new");
}

// Red text pixels (the failure line's colour) in the menu's title row, right of its title.
int FailureLinePixels() {
  int n = 0;
  for (int y = 26; y < 56; ++y) {
    for (int x = 240; x < 780; ++x) {
      const uint32_t p = kit::BackBuffer()[static_cast<size_t>(y * 800 + x)];
      const int r = static_cast<int>((p >> 16) & 0xFF);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      if (r > 160 && g < r - 60) ++n;
    }
  }
  return n;
}

// A save that cannot be written is told in the menu (a line and the cancel sound, not the OK
// sound), leaves no slot file, and keeps the run: the menu stays, and once the folder is back the
// same run saves whole.
TEST_F(SaveMenu, ASaveThatCannotBeWrittenIsToldAndCanBeTriedAgain) {
  EnterQuestion();
  ClickYes();
  PickSlot(0);
  EXPECT_LT(FailureLinePixels(), 20);
  std::filesystem::remove_all("Replay");
  kit::StopSound(seOk);
  kit::StopSound(seCancel);
  Type("lost");
  EXPECT_EQ(kit::IsSoundPlaying(seOk), 0);
  EXPECT_EQ(kit::IsSoundPlaying(seCancel), 1);
  EXPECT_EQ(savePromptLeaving, 0);
  EXPECT_EQ(replayTitleEntryOpen, 0);  // back to the slot list
  Frame();
  EXPECT_GT(FailureLinePixels(), 100);
  Frames(40);
  EXPECT_GT(savePromptCounter, 20);  // still in the menu
  EXPECT_FALSE(testutil::FileExists(ReplayFileName(1).data()));

  std::filesystem::create_directory("Replay");
  PickSlot(0);
  ASSERT_EQ(replayTitleEntryOpen, 1);
  Type("again");
  EXPECT_EQ(savePromptLeaving, 1);
  Frame();
  EXPECT_LT(FailureLinePixels(), 20);
  std::vector<unsigned char> bytes = testutil::ReadBytes(ReplayFileName(1).data());
  ASSERT_EQ(bytes.size(), 200u + 8 * 31);  // the 30 frames and the closing marker
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[3])), "again");
  EXPECT_EQ(bytes[200], 100);
  EXPECT_EQ(bytes[200 + 8 * 30], static_cast<unsigned char>(-5));
}

// The save's own flush fails part-way and the temporary file cannot be cut back: part of a record
// stays in it, and anything appended after it would be played from the wrong bytes. The run is
// then refused as a run whose frames were lost during play is refused, also once there is room
// again: the menu tells it each time and the old slot file stays whole.
TEST_F(SaveMenu, ARunWhoseTemporaryFileCannotBeCutBackIsNotSaved) {
  EnterQuestion();
  const std::vector<unsigned char> oldSlot(300, 7);
  testutil::WriteBytes(ReplayFileName(1).data(), oldSlot);
  testutil::WriteBytes(kReplayTempFileName, {});
  testutil::AppendOnlyFile uncuttable(kReplayTempFileName);
  if (!uncuttable.ok()) GTEST_SKIP() << "no append-only files here";
  ClickYes();
  struct Try {
    const char* title;
    size_t fileLimit;  // 0: no limit
  };
  // The slot's 200-byte header fits under 220 bytes; the stage's 31 records (248 bytes) do not.
  const Try tries[] = {{"full", 220}, {"room", 0}};
  for (const Try& t : tries) {
    SCOPED_TRACE(t.title);
    PickSlot(0);
    ASSERT_EQ(replayTitleEntryOpen, 1);
    kit::StopSound(seOk);
    kit::StopSound(seCancel);
    std::optional<testutil::FileSizeLimit> full;
    if (t.fileLimit != 0) {
      full.emplace(t.fileLimit);
      ASSERT_TRUE(full->ok());
    }
    Type(t.title);
    full.reset();
    EXPECT_EQ(replaySaveFailed, 1);
    EXPECT_EQ(kit::IsSoundPlaying(seOk), 0);
    EXPECT_EQ(kit::IsSoundPlaying(seCancel), 1);
    EXPECT_EQ(savePromptLeaving, 0);
    EXPECT_EQ(replayTitleEntryOpen, 0);
    Frame();
    EXPECT_GT(FailureLinePixels(), 100);
    EXPECT_EQ(testutil::ReadBytes(ReplayFileName(1).data()), oldSlot);
    // The torn stage as the failed write left it: nothing appended after it.
    EXPECT_EQ(testutil::ReadBytes(kReplayTempFileName).size(), 220u);
  }
}

}  // namespace
}  // namespace game

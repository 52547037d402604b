// A whole story run on the headless kit: from the title through the mode screen and the
// difficulty choice into stage 1, each of the seven stages flown with scripted input and cleared
// by the test once its play has begun, every result screen clicked through, the ending's dialogue
// and the staff roll, up to the save-replay question, with the score file holding the completed
// run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "frame/title_run.h"
#include "frontend/ending.h"
#include "frontend/ending_texts.h"
#include "frontend/results.h"
#include "frontend/settings.h"
#include "world/stage.h"
#include "world/vitals.h"

namespace game {
namespace {

int32_t ReadI32(const std::vector<unsigned char>& b, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(b[at + k]) << (8 * k);
  return static_cast<int32_t>(v);
}

class StoryRun : public testutil::TitleRun {
 protected:
  void TearDown() override {
    character = 0;
    TitleRun::TearDown();
  }

  // A control of the bindings pressed or released for the next frame.
  static void Set(int code, bool down) {
    int pump = kit::headless::NextPump();
    int button = code == 240 ? 1 : code == 241 ? 2 : code == 242 ? 4 : 0;
    if (button != 0) {
      down ? kit::headless::ButtonDownAt(pump, button) : kit::headless::ButtonUpAt(pump, button);
    } else {
      down ? kit::headless::KeyDownAt(pump, code) : kit::headless::KeyUpAt(pump, code);
    }
  }

  // The scripted pilot, one frame of play: the cursor circles the machine and drifts, the main
  // shot is held in bursts, the dash and the missile are tapped now and then.
  void Fly() {
    ++flown_;
    double t = flown_ * 0.031;
    int x = static_cast<int>(400 + 170 * std::cos(t) + 40 * std::sin(t * 2.3));
    int y = static_cast<int>(300 + 150 * std::sin(t) + 30 * std::cos(t * 1.7));
    MoveTo(x, y);
    Hold(0, flown_ % 60 < 40);
    Hold(4, flown_ % 90 >= 84);
    Hold(3, flown_ % 150 == 75);
  }
  void Hold(int action, bool down) {
    auto a = static_cast<size_t>(action);
    if (held_[a] == down) return;
    held_[a] = down;
    Set(keyBindings[a], down);
  }
  void ReleaseAll() {
    for (int a = 0; a < 11; ++a) Hold(a, false);
  }
  // A click seen by the next frame, every `every` frames.
  void ClickEvery(int every) {
    if (++waited_ % every == 0) LeftClick();
  }

  int flown_ = 0;
  int waited_ = 0;
  std::array<bool, 11> held_{};
};

TEST_F(StoryRun, TitleToTheSaveQuestionThroughSevenStagesTheEndingAndTheStaffRoll) {
  // Title: STORY MODE; the mode screen with pilot 0 as the settings hold it; start; NORMAL.
  ASSERT_NO_FATAL_FAILURE(StartStoryOnNormal());
  ASSERT_EQ(storyMode, 1);
  ASSERT_EQ(difficultyCode, 111);
  const int pilot = character;
  ASSERT_TRUE(pilot == 0 || pilot == 1);

  std::vector<int> stagesCleared;
  int32_t finalScore = -1;
  int longestEvent = 0;
  bool whiteOutSeen = false;
  int guard = 0;
  const int kGuard = 40000;
  for (; guard < kGuard && scene != 133; ++guard) {
    switch (scene) {
      case 0:
        ASSERT_EQ(gameOverTimer, 0) << "stage " << stageNumber << " frame " << stageFrame;
        // The test's own hook: once play has begun (and the intro is over), the stage is won.
        if (playActive != 0 && stageFrame > 460) {
          ReleaseAll();
          ForceStageClear();
          stagesCleared.push_back(stageNumber);
        } else if (playActive != 0) {
          Fly();
        }
        Frame();
        break;
      case 21: {
        // An in-stage event: its conversation advances by clicks until it hands back.
        ReleaseAll();
        int frames = 0;
        while (scene == 21 && frames < 20000) {
          ClickEvery(12);
          Frame();
          ++frames;
        }
        longestEvent = std::max(longestEvent, frames);
        ASSERT_NE(scene, 21) << "an event of stage " << stageNumber << " never ended";
        break;
      }
      case 9:
        ReleaseAll();
        if (stageNumber == 7) finalScore = stageScores[0];
        ClickEvery(10);
        Frame();
        break;
      case 10:
        // A line per click; then the white-out and the staff roll, its pages skipped when they
        // may be.
        if (endingWhiteOut > 0) whiteOutSeen = true;
        ClickEvery(endingWhiteOut > kEndingWhiteOutLength ? 25 : 4);
        Frame();
        break;
      default: FAIL() << "scene " << static_cast<int>(scene) << " during the run";
    }
  }
  ASSERT_LT(guard, kGuard);
  EXPECT_EQ(stagesCleared, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(whiteOutSeen);
  EXPECT_EQ(endingLineCount, static_cast<int>(EndingDialogue(pilot).size()) + 1);
  EXPECT_GE(staffRollPage, kStaffRollLastPage);

  // The save question, and it stays until answered.
  ASSERT_EQ(scene, 133);
  Frames(30);
  EXPECT_EQ(scene, 133);

  // The score file: the story completed on NORMAL, the run's score first in its table.
  auto file = testutil::ReadBytes("TVscore.dat");
  ASSERT_EQ(file.size(), 364u);
  EXPECT_EQ(file[0], 7);
  const size_t normal = 4 + 120;
  ASSERT_GT(finalScore, 0);
  EXPECT_EQ(ReadI32(file, normal), finalScore);
  int32_t packed = ReadI32(file, normal + 40);
  EXPECT_EQ(packed % 10, pilot);
  EXPECT_EQ(packed / 10 % 10, 8) << "the row of a completed story";
  // The bonus text of a completed story (not on EASY).
  EXPECT_TRUE(testutil::FileExists("おまけ.txt"));
  RecordProperty("longestEvent", longestEvent);
}

}  // namespace
}  // namespace game

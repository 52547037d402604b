#include "frontend/mode_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "frame/fonts.h"
#include "frame/sound_table.h"
#include "frame/title_run.h"
#include "kit/sound.h"
#include "world/vitals.h"

namespace game {
namespace {

using testutil::TitleRun;

// The wheel fully open: icon k at y = trunc(300 + 42 (k - 4.5)), x inside 308 .. 504.
int WheelY(int k) { return static_cast<int>(300 + 42 * (k - 4.5)); }

class ModeScreen : public TitleRun {
 protected:
  // The mode screen of story mode or the stage select, faded in.
  void Enter(int item) {
    ClickOn(ItemX(item), ItemY(item));
    Frames(29);
    ASSERT_EQ(scene, 131);
    Frames(15);
    ASSERT_EQ(fadeLevel, 0);
    ASSERT_EQ(screenEnterTimer, 0);
  }
  void OpenStageWheel() {
    ClickOn(660, 545);
    ASSERT_NE(modePanelOpen, 0);
    Frames(60);
  }
};

TEST_F(ModeScreen, StageWheelOffersStagesUpToTheProgressPlusOne) {
  const struct {
    uint8_t stored;
    int highest;
  } cases[] = {{0, 1}, {3, 4}, {6, 7}, {7, 7}, {8, 7}, {200, 7}};
  for (auto c : cases) {
    progress = c.stored;
    EXPECT_EQ(HighestSelectableStage(), c.highest) << int(c.stored);
    modePanelOpen = 60;
    actionKeys = {};
    for (int k = 1; k <= 7; ++k) {
      mouseX = 400;
      mouseY = static_cast<int16_t>(WheelY(k) + 14);  // less than 15 px below the icon
      int hovered = UpdateStageWheel();
      EXPECT_EQ(hovered, k <= c.highest ? k : kWheelNoStage)
          << "progress " << int(c.stored) << " stage " << k;
    }
    // Beside the column nothing is hovered.
    mouseX = 300;
    mouseY = static_cast<int16_t>(WheelY(1));
    EXPECT_EQ(UpdateStageWheel(), kWheelNoStage);
  }
  // A stored progress above the seven stages counts as 6.
  progress = 200;
  EXPECT_EQ(StoryProgress(), 6);
  progress = 7;
  EXPECT_EQ(StoryProgress(), 7);
}

TEST_F(ModeScreen, HitCodesFollowTheTableOrder) {
  const struct {
    int x, y, code;
  } cases[] = {
      {399, 274, 1},   {534, 319, 1},   {594, 274, 2},  {729, 319, 2},   {489, 199, 3},
      {624, 244, 3},   {488, 210, 250}, {517, 129, 4},  {399, 339, 5},   {534, 384, 5},
      {592, 522, 99},  {728, 562, 99},  {29, 300, 250}, {100, 100, 250}, {500, 500, 250},
      {391, 250, 250}, {300, 150, 89},  {286, 71, 89},  {300, 71, 89},   {464, 239, 250},
      {380, 239, 89},  {100, 300, 90},  {380, 420, 90},
  };
  for (auto c : cases) {
    mouseX = static_cast<int16_t>(c.x);
    mouseY = static_cast<int16_t>(c.y);
    EXPECT_EQ(HitTestModeScreen(), c.code) << c.x << "," << c.y;
  }
  modePanelOpen = 1;
  mouseX = 450;
  mouseY = 300;
  EXPECT_EQ(HitTestModeScreen(), 0);
}

TEST_F(ModeScreen, PilotAndLoadoutChoices) {
  Enter(kTitleItemStory);
  ASSERT_EQ(character, 1);  // the default settings choose pilot 1
  // The pilot panel and the shield panel both switch the pilot.
  ClickOn(100, 300);
  EXPECT_EQ(character, 0);
  EXPECT_EQ(characterSlide, 14);
  EXPECT_EQ(panelReveal, 2);  // reset by the switch, one step of this frame taken
  ClickOn(300, 150);
  EXPECT_EQ(character, 1);

  // The three toggles flip the current pilot's choices and play the choice sound.
  const struct {
    int x, y;
    std::array<uint8_t, 2>* choice;
  } toggles[] = {
      {450, 300, &mainShotChoice}, {550, 220, &shieldShotChoice}, {580, 150, &missileChoice}};
  for (auto t : toggles) {
    kit::StopSound(seSentak);
    uint8_t before = (*t.choice)[1];
    ClickOn(t.x, t.y);
    EXPECT_EQ((*t.choice)[1], before ? 0 : 1);
    EXPECT_EQ((*t.choice)[0], 0);
    EXPECT_EQ(kit::IsSoundPlaying(seSentak), 1);
    EXPECT_EQ(cardHighlight, 30);
  }
  // The shield-bash and melee cards are fixed weapons: nothing changes, nothing plays.
  auto bits = PackLoadoutBits();
  kit::StopSound(seSentak);
  ClickOn(650, 300);
  ClickOn(450, 360);
  EXPECT_EQ(PackLoadoutBits(), bits);
  EXPECT_EQ(kit::IsSoundPlaying(seSentak), 0);
  EXPECT_EQ(character, 1);
}

TEST_F(ModeScreen, RightClickReturnsToTheTitleMenuOnceTheEntryTimerIsOver) {
  ClickOn(ItemX(kTitleItemStageSelect), ItemY(kTitleItemStageSelect));
  Frames(29);
  ASSERT_EQ(scene, 131);
  RightClick();
  Frame();  // the entry timer still runs
  EXPECT_EQ(scene, 131);
  Frames(12);
  RightClick();
  Frame();
  EXPECT_EQ(scene, 130);
  EXPECT_EQ(nextScene, 130);
  EXPECT_EQ(storyMode, 0);
  EXPECT_EQ(titleLogoCounter, 0);
}

TEST_F(ModeScreen, StageSelectWheelAndOverlayCloseStepByStep) {
  Enter(kTitleItemStageSelect);
  OpenStageWheel();
  progress = 3;
  MoveTo(420, WheelY(4));
  Frame();
  EXPECT_EQ(selectedStage, 4);
  LeftClick();
  Frame();
  EXPECT_EQ(difficultyOverlayOpen, 1);
  EXPECT_NE(capturedScreen, 0);
  Frames(25);
  EXPECT_EQ(difficultyOverlayOpen, 20);

  // A right click closes the overlay and leaves the wheel open; the held button does not close the
  // wheel, and a new click does so only once the cooldown of 12 frames has run out.
  RightClick();
  Frame();
  EXPECT_EQ(difficultyOverlayOpen, 0);
  EXPECT_EQ(capturedScreen, 0);
  EXPECT_EQ(menuCooldown, 12);
  EXPECT_NE(modePanelOpen, 0);
  RightClick();  // a new click before the cooldown has run out
  Frame();
  EXPECT_NE(modePanelOpen, 0);
  EXPECT_EQ(menuCooldown, 11);
  Frames(11);
  EXPECT_EQ(menuCooldown, 0);
  RightClick();
  Frame();
  EXPECT_EQ(modePanelOpen, 0);
  EXPECT_EQ(scene, 131);
  EXPECT_EQ(screenEnterTimer, 8);
}

TEST_F(ModeScreen, DifficultyChoiceSetsTheParametersAndResetsTheRun) {
  const struct {
    int row;
    uint8_t code;
    double shotSpeed;
    int32_t delay;
    uint8_t dodge;
    double regen;
  } cases[] = {{0, 62, 8.1, 120, 10, 1.0}, {1, 111, 8.6, 60, 4, 0.75}, {2, 17, 10.6, 0, 0, 0.5}};
  for (auto c : cases) {
    // Stage 4 from the stage select.
    storyMode = 0;
    selectedStage = 4;
    scene = 131;
    difficultyOverlayOpen = 19;
    stageScores.fill(77);
    chips = 5;
    missilesEvaded = 6;
    missilesShotDown = 7;
    shieldBreakCount = 8;
    mouseX = 400;
    mouseY = static_cast<int16_t>(122 + 134 * c.row + 45);
    actionKeys = {};
    actionKeys.leftClick = 1;
    RunDifficultySelect();
    EXPECT_EQ(difficultyChoice, c.row);
    EXPECT_EQ(difficultyCode, c.code);
    EXPECT_EQ(enemyShotSpeed, c.shotSpeed);
    EXPECT_EQ(fireDelay, c.delay);
    EXPECT_EQ(dodgeSkill, c.dodge);
    EXPECT_EQ(lifeRegenFactor, c.regen);
    EXPECT_EQ(scene, 150);
    EXPECT_EQ(stageNumber, 4);
    EXPECT_EQ(stageScores, (std::array<int32_t, 10>{0, -1, -1, -1, 0, -1, -1, -1, -1, -1}));
    EXPECT_EQ(chips, 0);
    EXPECT_EQ(missilesEvaded, 0);
    EXPECT_EQ(missilesShotDown, 0);
    EXPECT_EQ(shieldBreakCount, 0);
    EXPECT_EQ(stageWipeFrames, 0);
    EXPECT_GT(capturedScreen, 0);
  }
  // Between the bars, or with the button held, nothing is chosen.
  difficultyCode = 0;
  scene = 131;
  mouseY = 122 + 91;
  actionKeys.leftClick = 1;
  RunDifficultySelect();
  EXPECT_EQ(difficultyChoice, -1);
  mouseY = 122 + 45;
  actionKeys.leftClick = 2;
  RunDifficultySelect();
  EXPECT_EQ(difficultyChoice, 0);
  EXPECT_EQ(scene, 131);
  EXPECT_EQ(difficultyCode, 0);
}

TEST_F(ModeScreen, DifficultyCaptionFollowsTheCode) {
  const struct {
    uint8_t code;
    const char* caption;
  } cases[] = {{62, "EASY"}, {111, "NORMAL"}, {17, "HARD"}, {66, "TUTORIAL"}, {5, "TUTORIAL"}};
  for (auto c : cases) {
    difficultyCode = c.code;
    LoadDifficultyCaption();
    EXPECT_STREQ(difficultyCaption, c.caption) << int(c.code);  // an unknown code keeps the last
    EXPECT_EQ(difficultyCaptionHalfWidth,
              static_cast<int>(kit::GetTextWidth(difficultyCaption,
                                                 static_cast<int>(std::strlen(difficultyCaption))) /
                               2));
  }
  EXPECT_EQ(difficultyCaptionColour, kit::MakeColor(255, 255, 255));
  difficultyCode = 17;
  LoadDifficultyCaption();
  EXPECT_EQ(difficultyCaptionColour, kit::MakeColor(255, 55, 55));
  EXPECT_GT(difficultyCaptionHalfWidth, 10);
}

// The difficulty caption at the bottom right ends before the frame-rate meter (its first digit
// at x 702), in story mode and in stage select, whatever the difficulty.
TEST_F(ModeScreen, DifficultyCaptionEndsBeforeTheFrameRateMeter) {
  CreateFontsAndColours();
  for (uint8_t code : {62, 111, 17, 66}) {
    for (uint8_t story : {1, 0}) {
      difficultyCode = code;
      storyMode = story;
      LoadDifficultyCaption();
      kit::SetClipRect(0, 0, 800, 600);
      kit::SetBlendMode(0, 0);
      kit::ClearScreen(nullptr);
      DrawDifficultyCaption();
      const uint32_t* bb = kit::BackBuffer();
      int right = -1;
      for (int y = 570; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
          if ((bb[y * 800 + x] & 0xFFFFFF) != 0) right = std::max(right, x);
        }
      }
      EXPECT_GT(right, 640) << difficultyCaption << " is drawn";
      EXPECT_LT(right, 702) << difficultyCaption << (story ? "" : " (stage select)")
                            << " runs under the meter";
    }
  }
  storyMode = 0;
}

}  // namespace
}  // namespace game

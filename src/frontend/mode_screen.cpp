/*
 * Runs the mode screen frame by frame and, once its start button is clicked, the stage wheel that
 * leads into the difficulty overlay. UpdateModeScreen is the entry point: while
 * difficultyOverlayOpen is set it only calls RunDifficultySelect; otherwise it draws the
 * background, turns the mouse into a hit code, acts on a fresh left click, and draws the
 * pilot_select panels, the start button, the guide, the glow frames and the pointer label. The
 * start click sets modePanelOpen, which then counts frames, blanks the hit test and drives the
 * wheel's animation; story mode skips the wheel. The three glows, 0..300, rise for the area under
 * the mouse and fall for the rest.
 */
#include "frontend/mode_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/difficulty.h"
#include "frontend/ending.h"
#include "frontend/high_scores.h"
#include "frontend/pilot_select.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "player/hud_panels.h"

namespace game {

uint8_t modePanelOpen = 0;
int32_t leftPanelGlow = 0;
int32_t rightPanelGlow = 0;
int32_t startButtonGlow = 0;
double modePointerX = 400.0;
double modePointerY = 300.0;
double startPulsePhase = 0.0;
uint8_t modeMouseGuide = 0;
int32_t selectedStage = 1;
int32_t pickedIconX = 400;
int32_t pickedIconY = 300;
uint8_t bossBannerFade = 0;

ImageHandle dungeonImage = -1;
ImageHandle stageIconImage = -1;
std::array<ImageHandle, 10> stageNumberCells{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
ImageHandle storyIconImage = -1;
ImageHandle bossBannerImage = -1;
std::array<ImageHandle, 2> senMojiImages{-1, -1};

namespace {

// Inclusive on all four edges, unlike the strict bounds of IsMouseInButton.
bool InBox(int left, int right, int top, int bottom) {
  return mouseX >= left && mouseX <= right && mouseY >= top && mouseY <= bottom;
}

// A frame that closes in on its area as the glow rises: k pixels outside it, brightest at the
// corners and darker towards the middle of each side.
void DrawGlowFrame(int left, int top, int width, int height, int k) {
  int l = left - k;
  int t = top - k;
  int w = width + 2 * k;
  int h = height + 2 * k;
  DrawDoubleFrame(l, t, w, h, kit::MakeColor(0, 85, 0));
  const int greens[3] = {55, 35, 15};
  for (int i = 0; i < 3; ++i) {
    KitColor c = kit::MakeColor(0, greens[i], 0);
    // Pass i clips to the middle of the top and bottom sides (inset w(i+1)/8 from each end), then
    // of the left and right sides, and redraws there, so greens 55, 35 and 15 stack towards each
    // side's centre while the corners keep the full frame's 85.
    int insetX = w * (i + 1) / 8;
    int insetY = h * (i + 1) / 8;
    kit::SetClipRect(l + insetX, t - 3, l + w - insetX + 1, t + h + 4);
    DrawDoubleFrame(l, t, w, h, c);
    kit::SetClipRect(l - 3, t + insetY, l + w + 4, t + h - insetY + 1);
    DrawDoubleFrame(l, t, w, h, c);
  }
  // Restores the full 800 x 600 clip that the passes above narrowed.
  kit::SetClipRect(0, 0, 800, 600);
}

void DrawGlowFrames() {
  if (leftPanelGlow > 0) {
    // k = 100 - glow: at glow 10 the frame lies 90 pixels out, and from glow 100 on it sits on the
    // panel. The second frame starts only past glow 100 and closes in by glow 200.
    DrawGlowFrame(30, 260, 400, 310, std::max(0, 100 - leftPanelGlow));
    if (leftPanelGlow > 100) DrawGlowFrame(280, 60, 190, 190, std::max(0, 200 - leftPanelGlow));
  }
  if (rightPanelGlow > 0) DrawGlowFrame(380, 114, 390, 310, std::max(0, 100 - rightPanelGlow));
  if (startButtonGlow > 0) DrawGlowFrame(596, 526, 128, 32, std::max(0, 100 - startButtonGlow));
}

void DrawStartButton(int code) {
  // The phase runs from -pi to pi, so p is 250 at both ends and 0 at phase 0, one cycle in about
  // 122 frames.
  int p = TruncToInt(125 - 125 * std::cos(startPulsePhase));
  KitColor glow = kit::MakeColor(p, 0, 0);
  KitColor frame = kit::MakeColor(105, 0, 0);
  bool hovered = code == kModeHitStart;
  if (hovered) {
    int q = TruncToInt(0.7 * p);
    glow = kit::MakeColor(q, q, q);
    frame = kit::MakeColor(255, 0, 0);
    // Pinning the phase at pi/2 every frame holds the grey glow steady at about 0.7 * 131 = 91
    // instead of pulsing.
    startPulsePhase = kPi / 2;
  }
  // On the click frame, or while the panel is open, nothing is drawn and the phase does not
  // advance.
  if ((hovered && actionKeys.leftClick != 0) || modePanelOpen != 0) return;
  kit::SetBlendMode(2, 15);
  for (int j = 0; j < 18; ++j) kit::DrawRect(606 - j, 536 - j, 714 + j, 548 + j, glow, 1);
  kit::SetBlendMode(0, 0);
  DrawDoubleFrame(600, 530, 120, 24, frame);
  kit::DrawTextWithFont(644, 535, "決定", kit::MakeColor(0, 0, 0), fontSmall);
  startPulsePhase += 0.0514;
  // cos is the same at pi and -pi, so the wrap leaves p unchanged.
  if (startPulsePhase > kPi) startPulsePhase = -kPi;
}

void DrawMouseGuide(int code) {
  if (!modeMouseGuide) return;
  // The guide unrolls downward 10 pixels per panelReveal step and is complete at panelReveal 60.
  kit::SetClipRect(0, 0, 800, 10 * panelReveal);
  kit::DrawImage(553, 288, mouseGreenImage[0], 1);
  for (int i = 1; i <= 3; ++i) {
    // Only the overlay that matches the hovered card code (1, 2 or 3) is drawn at full strength.
    // The other two are dimmed.
    if (code == i) {
      kit::SetBlendMode(0, 0);
    } else {
      kit::SetBlendMode(2, 85);
    }
    kit::DrawImage(553, 288, mouseGreenImage[static_cast<size_t>(i)], 1);
  }
  kit::SetBlendMode(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
}

int32_t ClampGlow(int32_t v) { return std::clamp(v, 0, 300); }

void UpdateGlowsAndPointer(int code) {
  double targetX = 400.0;
  double targetY = 300.0;
  // Hovered areas gain 10 a frame and the rest lose 44. A glow therefore takes 30 frames to reach
  // 300 and about 7 to fall back from it.
  if (code == kModeHitStart) {
    startButtonGlow += 10;
    leftPanelGlow -= 44;
    rightPanelGlow -= 44;
  } else if (IsMouseOutsideModePanels()) {
    startButtonGlow -= 44;
    leftPanelGlow -= 44;
    rightPanelGlow -= 44;
  } else if (mouseX < 391 || mouseY > 429) {
    leftPanelGlow += 10;
    rightPanelGlow -= 44;
    startButtonGlow -= 44;
    targetX = 150.0;
    targetY = 210.0;
  } else {
    rightPanelGlow += 10;
    leftPanelGlow -= 44;
    startButtonGlow -= 44;
    targetX = 570.0;
    targetY = 60.0;
  }
  leftPanelGlow = ClampGlow(leftPanelGlow);
  rightPanelGlow = ClampGlow(rightPanelGlow);
  startButtonGlow = ClampGlow(startButtonGlow);
  // Each frame the pointer closes 20% of the gap: from x 400 towards 150 it goes to 350, then 310.
  modePointerX += (targetX - modePointerX) * 0.2;
  modePointerY += (targetY - modePointerY) * 0.2;
  if (modePanelOpen == 0) {
    int px = TruncToInt(modePointerX);
    int py = TruncToInt(modePointerY);
    // Both labels share one position and use their panel's glow as strength, so one fades into the
    // other.
    kit::SetBlendMode(1, leftPanelGlow);
    kit::DrawImageRotated(px, py, 1.0, 0.0, senMojiImages[0], 1, 0);
    kit::SetBlendMode(1, rightPanelGlow);
    kit::DrawImageRotated(px, py, 1.0, 0.0, senMojiImages[1], 1, 0);
    kit::SetBlendMode(0, 0);
  } else {
    // With the panel open both glows lose a further 44 a frame, so they die away whatever the
    // pointer is over.
    leftPanelGlow = ClampGlow(leftPanelGlow - 44);
    rightPanelGlow = ClampGlow(rightPanelGlow - 44);
  }
}

void OpenDifficultyOverlay() {
  // The screen is captured before the flag rises. From the next frame UpdateModeScreen hands each
  // frame to RunDifficultySelect.
  CaptureScreen();
  difficultyOverlayOpen = static_cast<uint8_t>(difficultyOverlayOpen + 1);
}

void RunOpenPanel() {
  if (modePanelOpen < 100) modePanelOpen = static_cast<uint8_t>(modePanelOpen + 1);
  // Story mode always starts at stage 1 and opens the overlay on the first open frame.
  if (storyMode) {
    selectedStage = 1;
    OpenDifficultyOverlay();
    pickedIconX = 400;
    pickedIconY = 300;
    return;
  }
  // Overwritten every frame with the hovered stage, or 99 when none is hovered.
  selectedStage = UpdateStageWheel();
  if (actionKeys.leftClick == 1 && selectedStage < kWheelNoStage) {
    kit::PlaySoundHandle(seOk, 1, 1);
    OpenDifficultyOverlay();
  } else if (actionKeys.rightClick != 0 && menuCooldown == 0) {
    kit::PlaySoundHandle(seCancel, 1, 1);
    nextScene = 131;
    scene = 131;
    modePanelOpen = 0;
    screenEnterTimer = 9;
  }
}

}  // namespace

int StoryProgress() {
  // Any stored progress above the seven stages counts as 6, whatever its top bit.
  return progress > 7 ? 6 : progress;
}

// Progress 0 unlocks only stage 1; progress 6 or 7 unlocks all seven.
int HighestSelectableStage() { return std::min(StoryProgress() + 1, 7); }

int IsMouseInButton(int x, int y) {
  // With strict integer bounds the box is 136 by 46, from (x - 1, y - 1) to (x + 134, y + 44).
  return (x - 2 < mouseX && mouseX < x + 135 && y - 2 < mouseY && mouseY < y + 45) ? 1 : 0;
}

int IsMouseOutsideModePanels() {
  bool outside = mouseX < 30 || mouseX > 770 || mouseY < 30 || mouseY > 570;
  return (outside || (mouseX < 240 && mouseY < 220) || (mouseX > 430 && mouseY > 430)) ? 1 : 0;
}

int IsMouseInWeaponArea() { return (mouseX > 390 && mouseY < 430) ? 1 : 0; }

// The order of tests matters: the cards lie inside the weapon area, and the start box lies inside
// the bottom-right dead corner. Example: the mouse at (600, 540) is in both the start box and that
// corner, and gets 99.
int HitTestModeScreen() {
  int code = 0;
  if (modePanelOpen != 0) {
    code = 0;
  } else if (InBox(399, 534, 274, 319)) {
    code = kModeHitMainShot;
  } else if (InBox(594, 729, 274, 319)) {
    code = kModeHitShieldBash;
  } else if (IsMouseInButton(490, 200)) {
    code = kModeHitShieldShot;
  } else if (IsMouseInButton(518, 130)) {
    code = kModeHitMissile;
  } else if (IsMouseInButton(400, 340)) {
    code = kModeHitMelee;
  } else if (InBox(592, 728, 522, 562)) {
    code = kModeHitStart;
  } else if (IsMouseOutsideModePanels() || IsMouseInWeaponArea()) {
    code = kModeHitNothing;
  } else if (InBox(286, 464, 71, 239)) {
    code = kModeHitShieldPanel;
  } else {
    code = kModeHitPilotPanel;
  }
  // Any code other than a card (1..5) clears the toggle highlight at once.
  if (code < kModeHitMainShot || code > kModeHitMelee) cardHighlight = 0;
  return code;
}

void UpdateModeScreen() {
  if (difficultyOverlayOpen != 0) {
    RunDifficultySelect();
    return;
  }
  kit::DrawImage(0, 0, dungeonImage, 0);
  if (screenEnterTimer == 10) characterSlide = 16;
  if (cardHighlight != 0) cardHighlight = static_cast<uint8_t>(cardHighlight - 1);
  // While the slide runs both reveals stay at 0, so the shield and the cards start their reveal
  // only after it.
  if (characterSlide > 0) {
    characterSlide = static_cast<uint8_t>(characterSlide - 1);
    shieldReveal = 0;
    panelReveal = 0;
  }

  int code = HitTestModeScreen();
  bool skipGlowFrames = false;
  if (actionKeys.leftClick == 1 && modePanelOpen == 0) {
    if (code == kModeHitStart) {
      modePanelOpen = 1;
      if (storyMode) {
        WarpMouseSmoothly(300, 430);
        leftPanelGlow = rightPanelGlow = startButtonGlow = 0;
      } else {
        // x 132 is left of the wheel's hover band, which starts at 308 or more, so no stage is
        // hovered until the mouse moves.
        WarpMouseSmoothly(132, 390);
      }
      kit::PlaySoundHandle(seOk, 1, 1);
      // Marks the click as used, so RunOpenPanel later in this frame cannot read it as a stage
      // pick.
      actionKeys.leftClick = 2;
    } else if (code < 20) {
      ToggleLoadoutChoice(code);
    } else if (code == kModeHitShieldPanel || code == kModeHitPilotPanel) {
      ToggleCharacter();
      leftPanelGlow = rightPanelGlow = startButtonGlow = 0;
      skipGlowFrames = true;
    }
  }
  if (!skipGlowFrames) DrawGlowFrames();

  if (actionKeys.rightClick != 0 && screenEnterTimer == 0 && modePanelOpen == 0) {
    titleLogoCounter = 0;
    storyMode = 0;
    GoToTitleMenu();
  }

  // The glows and the open panel still run during a fade; only these panels are hidden.
  if (fadeLevel < 40) {
    DrawCharacterSelect(code);
    DrawStartButton(code);
    DrawMouseGuide(code);
  }

  UpdateGlowsAndPointer(code);

  // Runs after the panels, so the wheel's dark backdrop covers them.
  if (modePanelOpen != 0) RunOpenPanel();
}

int UpdateStageWheel() {
  int n = modePanelOpen;
  // The backdrop darkens by 15 per open frame and stops at 160 from frame 11.
  kit::SetBlendMode(1, std::min(15 * n, 160));
  kit::DrawRect(0, 0, 800, 600, kit::MakeColor(0, 0, 0), 1);
  kit::SetBlendMode(0, 0);

  // s spreads the stages vertically and is full at frame 20. t then slants them sideways from
  // frame 27 and is full at frame 46.
  double s = std::min(5 * n, 100) / 100.0;
  double t = std::min(std::max(5 * n - 130, 0), 100) / 100.0;
  int xs[8] = {};
  int ys[8] = {};
  for (int k = 1; k <= 7; ++k) {
    // When fully open, stage 1 sits at (358, 153) and stage 7 at (430, 405), 42 pixels apart.
    xs[k] = TruncToInt(400 + 12 * t * (k - 4.5));
    ys[k] = TruncToInt(300 + 42 * s * (k - 4.5));
  }

  int hovered = kWheelNoStage;
  if (350 - 42 * t < mouseX && mouseX < 450 + 54 * t) {
    int highest = HighestSelectableStage();
    // Only unlocked stages can be hovered. While the rows are still close together several can
    // match, and the last one wins.
    for (int k = 1; k <= highest; ++k) {
      if (std::abs(mouseY - ys[k]) < 15) {
        hovered = k;
        pickedIconX = xs[k];
        pickedIconY = ys[k];
      }
    }
  }

  // Locked stages are drawn too, dimmed like every stage that is not hovered.
  for (int k = 1; k <= 7; ++k) {
    if (k == hovered) {
      kit::SetBlendMode(2, 85);
      DrawHighlightBar(xs[k] - 60, ys[k] - 12, 150, 24);
      kit::SetBlendMode(0, 0);
      DrawStageIcon(xs[k], ys[k], k);
    } else {
      kit::SetBlendMode(1, 105);
      DrawStageIcon(xs[k], ys[k], k);
      kit::SetBlendMode(0, 0);
    }
  }

  bool clickedStage = actionKeys.leftClick == 1 && hovered != kWheelNoStage;
  if (!clickedStage) DrawGradientText(330, 50, "ステージ選択", kit::MakeColor(122, 255, 200), 255);
  return hovered;
}

void DrawStageIcon(int x, int y, int stage) {
  if (stage == 0) {
    kit::DrawImageRotated(x, y, 0.8, 0.0, storyIconImage, 1, 0);
    return;
  }
  kit::DrawImageRotated(x, y, 0.8, 0.0, stageIconImage, 1, 0);
  // Only the ten digit cells exist.
  if (stage < 0 || stage > 9) return;
  kit::DrawImageRotated(x + 64, y + 3, 0.8, 0.0, stageNumberCells[static_cast<size_t>(stage)], 1,
                        0);
}

void DrawBossDefeatedBanner(int a, int b) {
  // Otherwise the fade counts down with nothing drawn, so a later return resumes from that level.
  if (StoryProgress() == 7 && a > 0 && b > 7) {
    // Within 20 frames the text alpha reaches 120, the image alpha reaches 160, and the image
    // slides from x 504 to 514.
    if (bossBannerFade < 20) bossBannerFade = static_cast<uint8_t>(bossBannerFade + 1);
    KitColor white = kit::MakeColor(255, 255, 255);
    kit::SetBlendMode(1, 6 * bossBannerFade);
    kit::DrawTextScaledWithFont(400, 434, 0.55, 0.6, "You defeated", white, fontLarge);
    kit::DrawTextScaledWithFont(420, 450, 0.55, 0.6, "Ancient Blass Dragon", white, fontLarge);
    kit::DrawTextScaledWithFont(430, 466, 0.55, 0.6, "'RIDARED the Ziruvivari'", white, fontLarge);
    kit::SetBlendMode(1, 8 * bossBannerFade);
    kit::DrawImage(TruncToInt(504 + 0.5 * bossBannerFade), 240, bossBannerImage, 1);
    kit::SetBlendMode(0, 0);
    return;
  }
  if (bossBannerFade > 0) bossBannerFade = static_cast<uint8_t>(bossBannerFade - 1);
}

void LoadStageIcons() {
  stageIconImage = kit::LoadImageHandle("RES\\sys\\STAGE.png");
  kit::LoadImageTiles("RES\\sys\\STAGEnum.png", 10, 10, 1, 27, 51, stageNumberCells.data());
  storyIconImage = kit::LoadImageHandle("RES\\sys\\STORY.png");
  bossBannerImage = kit::LoadImageHandle("UDT\\akasan.png");
}

void LoadModeScreenImages() {
  dungeonImage = kit::LoadImageHandle("RES\\sys\\dungeon.png");
  LoadCharacterImages();
  LoadStageIcons();
  kit::LoadImageTiles("RES\\sys\\senMoji.png", 2, 1, 2, 240, 40, senMojiImages.data());
  LoadDifficultyCaption();
  LoadHudPanelGraphics();
  LoadHudWeaponGraphics();
  // The reveal counters restart so the panels replay their entry.
  cardHighlight = 0;
  shieldReveal = 0;
  panelReveal = 0;
}

// Every global of this file back to its program-start value.
void ResetModeScreenGlobals() {
  modePanelOpen = 0;
  leftPanelGlow = 0;
  rightPanelGlow = 0;
  startButtonGlow = 0;
  modePointerX = 400.0;
  modePointerY = 300.0;
  startPulsePhase = 0.0;
  modeMouseGuide = 0;
  selectedStage = 1;
  pickedIconX = 400;
  pickedIconY = 300;
  bossBannerFade = 0;
  dungeonImage = -1;
  stageIconImage = -1;
  stageNumberCells = std::array<ImageHandle, 10>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  storyIconImage = -1;
  bossBannerImage = -1;
  senMojiImages = std::array<ImageHandle, 2>{-1, -1};
}

}  // namespace game

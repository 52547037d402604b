/*
 * Runs the ending and the staff roll that follows it. StartEnding stops the stage music, loads the
 * ending music and the seven pictures, and sets scene 10. From then on RunEndingScene runs each
 * frame: it counts endingTimer up, shows a new dialogue line per click into alternating columns,
 * and fades in from black. A line past the dialogue's end starts a white-out, and after it the
 * same call hands each frame to RunStaffRoll. RunStaffRoll reuses endingTimer as its intro
 * countdown, turns the pages every 300 frames with two cross-fade counters, and once page 7 is
 * reached fades the music and the screen before returning to the title.
 */
#include "frontend/ending.h"

#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/title.h"
#include "frontend/ending_texts.h"
#include "frontend/mode_screen.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "world/stage.h"
#include "world/stage_scripts.h"

namespace game {

std::array<ImageHandle, kEndingPictureCount> endingPictures{};
int32_t endingPicture = 0;
int32_t endingTimer = 0;
int32_t endingLinesStarted = 0;
int32_t endingWhiteOut = 0;
int8_t endingLineCount = 0;
std::array<int32_t, 2> endingColumnLine{};
std::array<int32_t, 2> endingColumnSlide{};

// 0 during the staff-roll intro; the intro's last frame sets it to 1, and StepStaffRollPage raises
// it from there.
int8_t staffRollPage = 0;
// Frames since page 1 began; page p ends when this reaches 300 * p.
int32_t staffRollFrame = 0;
std::array<int32_t, 2> staffRollFade{};
uint8_t staffRollFinalFade = 0;

// -1 until LoadStaffRollImages fills them from the four tiles of one strip.
std::array<ImageHandle, 4> staffCells{-1, -1, -1, -1};
ImageHandle staffTitleImage = -1;
ImageHandle kanshaImage = -1;
ImageHandle lastLogoImage = -1;

namespace {

// Indexed by endingPicture: EndingFirstPicture and kPictureSwitches give indices into this list.
constexpr const char* kEndingPicturePaths[kEndingPictureCount] = {
    "UDT\\ending01.png", "UDT\\ending02.png", "RES\\gra\\logo\\ending03.png",
    "UDT\\ending04.png", "UDT\\ending05.png", "UDT\\ending06.png",
    "UDT\\ending07.png"};

// The lines at which a pilot's picture changes, and the picture for pilot 0 and pilot 1 (-1: no
// change for that pilot).
struct PictureSwitch {
  int line;
  int picture[2];
};
constexpr PictureSwitch kPictureSwitches[] = {{2, {-1, 0}},  {5, {4, -1}},  {12, {-1, 1}},
                                              {14, {5, -1}}, {25, {-1, 2}}, {35, {6, -1}}};

// The three row positions of each column, right to left; the slide moves the newest line
// outward.
constexpr int kRowX[2][3] = {{752, 712, 672}, {112, 72, 32}};
// Matches the alpha 255 - 16 * slide of DrawEndingDialogueLine: at slide 0 the line is fully
// opaque.
constexpr int kSlideFrames = 16;

KitColor Black() { return kit::MakeColor(0, 0, 0); }
KitColor White() { return kit::MakeColor(255, 255, 255); }

// A rectangle over the whole screen; at alpha 0 or below it would leave the screen as it is.
void FillScreen(int alpha, KitColor colour) {
  if (alpha <= 0) return;
  kit::SetBlendMode(1, alpha);
  kit::DrawRect(0, 0, 800, 600, colour, 1);
}

// A staff-roll column's alpha from its cross-fade counter.
int FadeAlpha(int32_t c) { return c <= 50 ? 5 * c : 5 * (100 - c); }

// 0 stays off, 1..49 climb to 50 and hold there, and values above 50 climb and wrap to 0 at 100.
void StepFadeCounter(int32_t& c) {
  if (c != 0 && c < 50) {
    c += 1;
  } else if (c > 50) {
    c += 1;
    // A column whose fade-out is complete is off.
    if (c >= 100) c = 0;
  }
}

void LoadStaffRollImages() {
  // The mode screen's backdrop, loaded again: the title side freed it when the game started.
  dungeonImage = kit::LoadImageHandle("RES\\sys\\dungeon.png");
  kit::LoadImageTiles("RES\\gra\\logo\\staff.png", 4, 1, 4, 600, 150, staffCells.data());
  staffTitleImage = kit::LoadImageHandle("RES\\gra\\logo\\staffTitle.png");
  kanshaImage = kit::LoadImageHandle("RES\\gra\\logo\\kansha.png");
  lastLogoImage = kit::LoadImageHandle("RES\\gra\\logo\\LastLogo.png");
}

// With page 0 the limit is 0, so nothing happens until the intro sets page 1.
void StepStaffRollPage() {
  int32_t limit = kStaffRollPageFrames * staffRollPage;
  if (staffRollFrame >= limit) return;
  // After its first 20 frames a click skips the rest of the page.
  if (actionKeys.leftClick == 1 &&
      staffRollFrame > limit - kStaffRollPageFrames + kStaffRollPageLockFrames)
    staffRollFrame = limit - 1;
  // A skip sets the frame to limit - 1, so this step lands on the limit and turns the page in the
  // same frame.
  staffRollFrame += 1;
  if (staffRollFrame != limit) return;
  staffRollPage = static_cast<int8_t>(staffRollPage + 1);
  // Page p's new element fades in on column p % 2. The other column's counter becomes 100 - c,
  // which keeps its alpha: c = 30 (alpha 150) becomes 70 (alpha 150) and fades out from there. An
  // off counter of 0 becomes 100 and wraps back to 0 on the next step.
  int column = staffRollPage % 2;
  staffRollFade[static_cast<size_t>(column)] = 1;
  int32_t& other = staffRollFade[static_cast<size_t>(1 - column)];
  other = 100 - other;
  // A column fully shown at 50 would stay held at 50; 51 starts its fade-out.
  if (other == 50) other = 51;
}

// A staff cell with its top-left corner at (x, y), scaled 0.75.
void DrawStaffCell(int cell, int x, int y) {
  kit::DrawImageRotatedPivot(x, y, 0, 0, 0.75, 0.0, staffCells[static_cast<size_t>(cell)], 1, 0);
}

// Each element is drawn on two consecutive pages, fading in on the first and out on the second. It
// uses the alpha of the column whose parity matches its first page.
void DrawStaffRollElements() {
  const int page = staffRollPage;
  if (staffRollFrame > 0 && page < 5) {
    int alpha = 255;
    // The title fades in by 3 a frame up to frame 81. From page 4 on, its alpha falls by 4 a frame
    // from 255 at frame 900.
    if (staffRollFrame <= 81) {
      alpha = 3 * staffRollFrame;
    } else if (page >= 4) {
      alpha = 3855 - 4 * staffRollFrame;
    }
    kit::SetBlendMode(1, alpha);
    kit::DrawImageRotated(400, 120, 0.6, 0.0, staffTitleImage, 1, 0);
  }
  const int alpha0 = FadeAlpha(staffRollFade[0]);
  const int alpha1 = FadeAlpha(staffRollFade[1]);
  if (page == 2 || page == 3) {
    kit::SetBlendMode(1, alpha0);
    DrawStaffCell(0, 100, 200);
    DrawStaffCell(1, 100, 312);
  }
  if (page == 3 || page == 4) {
    kit::SetBlendMode(1, alpha1);
    DrawStaffCell(2, 400, 300);
  }
  if (page == 4 || page == 5) {
    kit::SetBlendMode(1, alpha0);
    DrawStaffCell(3, 200, 270);
  }
  if (page == 5 || page == 6) {
    kit::SetBlendMode(1, alpha1);
    kit::DrawImageRotated(400, 300, 0.75, 0.0, kanshaImage, 1, 0);
  }
  if (page == 6 || page == 7) {
    kit::SetBlendMode(1, alpha0);
    kit::DrawImageRotated(400, 300, 0.75, 0.0, lastLogoImage, 1, 0);
  }
  kit::SetBlendMode(0, 0);
}

// Resets the stage and the clip rect and returns to scene 133 through InitTitle.
void LeaveStaffRoll() {
  kit::StopSound(bgmHandle);
  kit::DeleteSound(bgmHandle);
  ResetStage(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
  scene = 133;
  fadeMode = 2;
  InitTitle(0);
}

}  // namespace

// Pilot 1 opens on picture 2 and any other pilot value on picture 3.
int EndingFirstPicture(int pilot) { return pilot == 1 ? 2 : 3; }

int EndingPictureSwitch(int pilot, int line) {
  // Also keeps picture[pilot] inside its two entries.
  if (pilot != 0 && pilot != 1) return -1;
  for (const PictureSwitch& s : kPictureSwitches) {
    if (s.line == line) return s.picture[pilot];
  }
  return -1;
}

void StartEnding() {
  kit::StopSound(bgmHandle);
  kit::DeleteSound(bgmHandle);
  bgmHandle = kit::LoadSound("RES\\BGM\\kv00031475.ogg", 3, -1);
  for (int i = 0; i < kEndingPictureCount; ++i)
    endingPictures[static_cast<size_t>(i)] = kit::LoadImageHandle(kEndingPicturePaths[i]);
  endingTimer = 0;
  endingLinesStarted = 0;
  endingWhiteOut = 0;
  staffRollFinalFade = 0;
  // Every ending opens on its own first line: nothing of an earlier ending is left in the
  // columns.
  endingLineCount = 0;
  // Zeroing the count and the slides keeps an earlier ending's lines from drawing in the columns.
  endingColumnLine = {0, 0};
  endingColumnSlide = {0, 0};
  scene = 10;
  kit::SetClipRect(0, 0, 800, 600);
  endingPicture = EndingFirstPicture(character);
}

void AdvanceEndingPicture() {
  int n = endingLineCount;
  int column = n % 2;
  endingColumnLine[static_cast<size_t>(column)] = n;
  endingColumnSlide[static_cast<size_t>(column)] = kSlideFrames;
  endingLineCount = static_cast<int8_t>(n + 1);
  int picture = EndingPictureSwitch(character, n);
  if (picture >= 0) endingPicture = picture;
}

int DrawEndingDialogueLine(int line) {
  std::span<const EndingLine> lines = EndingDialogue(character);
  if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
  const int column = line % 2;
  const int s = endingColumnSlide[static_cast<size_t>(column)];
  // Column 0 holds the even lines. After line n is shown the count is n + 1, so the column of line
  // n is the newest and the other one is dimmed to 30%.
  const bool newest = column == 0 ? endingLineCount % 2 == 1 : endingLineCount % 2 == 0;
  // For example, slide 8 gives alpha 127 for the newest line and 38 for the older one.
  kit::SetBlendMode(1, TruncToInt((255 - 16 * s) * (newest ? 1.0 : 0.3)));
  const EndingLine& text = lines[static_cast<size_t>(line)];
  for (int row = 0; row < 3; ++row) {
    const char* rowText = text.rows[static_cast<size_t>(row)];
    if (rowText == nullptr || rowText[0] == '\0') continue;
    int x = column == 0 ? kRowX[0][row] - s : kRowX[1][row] + s;
    // A black copy offset by 2 pixels is drawn under the white text as a shadow.
    kit::DrawVerticalTextWithFont(x + 2, 42, rowText, Black(), fontVertical, 0);
    kit::DrawVerticalTextWithFont(x, 40, rowText, White(), fontVertical, 0);
  }
  return line;
}

void RunEndingScene() {
  PollInput();
  if (endingWhiteOut > kEndingWhiteOutLength) {
    RunStaffRoll();
    return;
  }
  if (endingTimer < kEndingTimerLimit) {
    endingTimer += 1;
    if (endingTimer == kEndingMusicFrame) StartStageBgm();
    if (endingTimer == kEndingFirstLineFrame) {
      endingLineCount = 0;
      AdvanceEndingPicture();
      endingLinesStarted = 1;
    }
  }
  // Clicks are ignored once the white-out has begun.
  if (endingWhiteOut > 0) {
    endingWhiteOut += 1;
  } else if (endingLinesStarted != 0 && actionKeys.leftClick == 1) {
    AdvanceEndingPicture();
  }
  for (int32_t& slide : endingColumnSlide) {
    if (slide > 0) slide -= 1;
  }

  kit::DrawImage(0, 0, hudFrameImage, 0);
  kit::DrawImageRotated(400, 300, 0.7, 0.0, endingPictures[static_cast<size_t>(endingPicture)], 0,
                        0);
  kit::SetBlendMode(1, 110);
  kit::DrawRect(10, 10, 150, 590, Black(), 1);
  kit::DrawRect(650, 10, 790, 590, Black(), 1);
  int right = DrawEndingDialogueLine(endingColumnLine[0]);
  // The left column is empty until a second line is shown; 0 here can never start the white-out.
  int left = endingLineCount > 1 ? DrawEndingDialogueLine(endingColumnLine[1]) : 0;
  kit::SetBlendMode(0, 0);
  // The newest line past the end of the dialogue starts the white-out; it then grows by one a
  // frame, so that it lasts 121 frames.
  if (endingLinesStarted != 0 && endingWhiteOut == 0 && (right == -1 || left == -1))
    endingWhiteOut += 1;

  // Fades in from black: alpha 255 at timer 0 and 0 from timer 102 on.
  FillScreen(TruncToInt(255 - 2.5 * endingTimer), Black());
  if (endingWhiteOut > 0) FillScreen(TruncToInt(2.1 * endingWhiteOut), White());
  kit::SetBlendMode(0, 0);
}

void RunStaffRoll() {
  // Every ending path reaches here with a positive timer, and the init sets the timer to 0, so the
  // init runs once, on the first staff-roll frame.
  if (endingTimer > 0) {
    endingTimer = 0;
    staffRollFrame = 0;
    staffRollPage = 0;
    LoadStaffRollImages();
    staffRollFade = {0, 0};
    staffRollFinalFade = 0;
  }
  kit::DrawImage(0, 0, dungeonImage, 0);
  StepStaffRollPage();
  for (int32_t& c : staffRollFade) StepFadeCounter(c);
  DrawStaffRollElements();

  // The white left by the white-out fades away: alpha 255 at timer 0, 250 at -1 and 0 at -51.
  FillScreen(TruncToInt(5.0 * endingTimer + 255), White());
  kit::SetBlendMode(0, 0);
  if (endingTimer >= kStaffRollIntroEnd) {
    endingTimer -= 1;
    // The timer reaches exactly -180 once and then drops below it and stops, so page 1 is set a
    // single time.
    if (endingTimer == kStaffRollIntroEnd) staffRollPage = 1;
  }

  if (staffRollPage >= kStaffRollLastPage) {
    if (staffRollFinalFade < 123) staffRollFinalFade += 1;
    FadeStageBgm(TruncToInt(100 - 1.5 * staffRollFinalFade));
    // The count stops at 123; the roll is left at 121, when the black alpha is 2.2 * 121.
    FillScreen(TruncToInt(2.2 * staffRollFinalFade), Black());
    kit::SetBlendMode(0, 0);
    if (staffRollFinalFade > kStaffRollFinalFadeEnd) LeaveStaffRoll();
  }
}

// Every global of this file back to its program-start value.
void ResetEndingGlobals() {
  ResetToDefault(endingPictures);
  endingPicture = 0;
  endingTimer = 0;
  endingLinesStarted = 0;
  endingWhiteOut = 0;
  endingLineCount = 0;
  ResetToDefault(endingColumnLine);
  ResetToDefault(endingColumnSlide);
  staffRollPage = 0;
  staffRollFrame = 0;
  ResetToDefault(staffRollFade);
  staffRollFinalFade = 0;
  staffCells = std::array<ImageHandle, 4>{-1, -1, -1, -1};
  staffTitleImage = -1;
  kanshaImage = -1;
  lastLogoImage = -1;
}

}  // namespace game

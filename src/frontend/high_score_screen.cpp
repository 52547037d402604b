/*
 * Draws each frame of the high-score screen and handles its input. The three difficulty pages are
 * laid 800 pixels apart and shifted by highScoreSlideOffset; outside a slide only the current page
 * is drawn. Arrow keys or a click on the lit arrow set a target page and 20 slide frames, and each
 * frame eases the offset toward that page before snapping to it. The row under the cursor shows
 * its details. A right click captures the screen, and the next 20 frames fade that capture before
 * scene 130 is set.
 */
#include "frontend/high_score_screen.h"

#include <cstdio>

#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/sound_table.h"
#include "frame/ui_draw.h"
#include "frontend/high_scores.h"
#include "frontend/mode_screen.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "player/hud_panels.h"

namespace game {

// The page number is the difficulty shown (0 EASY, 1 NORMAL, 2 HARD); page 1 with offset 0 puts
// NORMAL at x = 0.
uint8_t highScorePage = 1;
int16_t highScoreTargetPage = 1;
double highScoreSlideOffset = 0.0;
// Counts 0..62 and wraps; the lit arrow's alpha grows with it.
int32_t highScoreArrowBlink = 0;
int32_t highScoreExitCounter = 0;

namespace {

constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;

// A row the screen can show as a run: a pilot the game has. Rows of a damaged file with another
// pilot digit are shown as unknown, without cards.
bool KnownPilot(const HighScoreRow& row) { return row.character <= 1; }

void DrawRowText(int x, int y, const char* text, uint32_t colour) {
  DrawGradientText(x, y, text, colour, 255);
}

}  // namespace

// Rows r = 1.. sit at y = 72 + 24 * r, so row 1 is at 96, where the hover band starts. The index d
// is clamped to 0..2 for both the caption and the table.
void DrawHighScorePage(uint32_t colour, int d, int x) {
  kit::DrawTextScaledFormat(x + 200, 32, 0.75, 0.6, kit::MakeColor(215, 215, 215), "(StoryMode)");
  DrawRowText(x + 60, 60, "Rank", colour);
  DrawRowText(x + 146, 60, "SCORE", colour);
  static const char* const kCaptions[3] = {"- EASY", "- NORMAL", "- HARD"};
  const uint32_t captionColours[3] = {kit::MakeColor(99, 99, 255), kit::MakeColor(99, 255, 99),
                                      kit::MakeColor(255, 99, 99)};
  int di = d < 0 ? 0 : (d > 2 ? 2 : d);
  DrawRowText(x + 340, 26, kCaptions[di], captionColours[di]);
  const uint32_t text = kit::MakeColor(225, 125, 125);
  const uint32_t grey = kit::MakeColor(166, 166, 166);
  const uint32_t cleared = kit::MakeColor(255, 255, 122);
  char buffer[20];
  for (int r = 1; r <= kHighScoreRows; ++r) {
    int y = 72 + 24 * r;
    const char* suffix = r == 1 ? "%2dst" : (r == 2 ? "%2dnd" : (r == 3 ? "%2drd" : "%2dth"));
    FormatNumber20(buffer, suffix, r);
    DrawRowText(x + 60, y, buffer, text);
    const HighScoreRow& row = highScores[static_cast<size_t>(di)][static_cast<size_t>(r - 1)];
    if (row.score <= 0) {
      DrawRowText(x + 146, y, "----------", grey);
      DrawRowText(x + 330, y, "-------", grey);
      DrawRowText(x + 460, y, "------", grey);
      DrawRowText(x + 570, y, "--/--", grey);
      continue;
    }
    // The stored score is shown with a trailing 0: 1234 is drawn as 12340.
    FormatNumber20(buffer, "%9d0", row.score);
    DrawRowText(x + 146, y, buffer, text);
    if (!KnownPilot(row)) {
      DrawRowText(x + 330, y, "-------", grey);
    } else if (row.character == 0) {
      DrawRowText(x + 330, y, "Vovizer", kit::MakeColor(159, 159, 255));
    } else {
      DrawRowText(x + 330, y, "Duva", kit::MakeColor(255, 159, 159));
    }
    uint32_t dateColour = text;
    // A stage of 8 or above counts as a cleared run and also turns the date yellow; month 0 stands
    // for a row without a date.
    if (row.stage >= 8) {
      DrawRowText(x + 460, y, "Cleared", cleared);
      dateColour = cleared;
    } else if (row.stage >= 1) {
      FormatNumber20(buffer, "Stage%d", row.stage);
      DrawRowText(x + 460, y, buffer, text);
    } else {
      DrawRowText(x + 460, y, "------", text);
    }
    if (row.month == 0) {
      DrawRowText(x + 570, y, "--/--", dateColour);
    } else {
      FormatNumber20(buffer, "%2d/%2d", row.month, row.day);
      DrawRowText(x + 570, y, buffer, dateColour);
    }
  }
}

void DrawHighScoreDetails(int d, int row, int stage) {
  if (d < 0 || d > 2 || row < 0 || row >= kHighScoreRows) return;
  const HighScoreRow& r = highScores[static_cast<size_t>(d)][static_cast<size_t>(row)];
  DrawBossDefeatedBanner(d, stage);
  const uint32_t label = kit::MakeColor(215, 255, 215);
  kit::DrawTextScaledFormat(114, 416, 0.75, 0.6, label, "ミサイル回避数:");
  kit::DrawTextScaledFormat(114, 446, 0.75, 0.6, label, "ミサイル撃墜数:");
  char buffer[20];
  FormatNumber20(buffer, "%4d", r.evaded);
  kit::DrawTextScaledFormat(300, 410, 1.0, 1.0, kit::MakeColor(222, 222, 222), "%s", buffer);
  FormatNumber20(buffer, "%4d", r.shotDown);
  kit::DrawTextScaledFormat(300, 440, 1.0, 1.0, kit::MakeColor(222, 222, 222), "%s", buffer);
  // An unknown pilot keeps its missile counts but gets no cards.
  if (!KnownPilot(r)) return;
  int c = r.character;
  // Card indices are 5 * pilot + choice, offset by 10 for the shield shot and 20 for the missile.
  // For example, pilot 1 with main choice 1 gives card 6.
  DrawWeaponCard(fontMedium, 100, 500, 5 * c + r.choices[0], 255, 0);
  DrawWeaponCard(fontMedium, 260, 500, 10 + 5 * c + r.choices[1], 255, 0);
  DrawWeaponCard(fontMedium, 420, 500, 20 + 5 * c + r.choices[2], 255, 0);
}

void RunHighScoreScreen() {
  // While fading out, the frame only draws the fading capture and reads no input.
  if (highScoreExitCounter != 0) {
    int n = highScoreExitCounter;
    kit::SetBlendMode(1, 255 - 13 * n);
    kit::DrawImage(0, 0, capturedScreen, 0);
    kit::SetBlendMode(0, 0);
    highScoreExitCounter = n + 1;
    if (highScoreExitCounter > 20) {
      highScoreExitCounter = 0;
      kit::DeleteImage(capturedScreen);
      capturedScreen = 0;
      scene = 130;
    }
    return;
  }
  DrawGlowPanel(-50, 20, 850, 350, 0, 255);
  DrawGlowPanel(10, 390, 790, 580, 0, 255);
  DrawGradientText(50, 26, "ハイスコア", kit::MakeColor(95, 255, 155), 255);

  int hovered = -1;
  if (mouseY > 96 && mouseY < 336 && mouseX > 60) {
    // The band 96..336 covers ten rows of 24 pixels; mouseY 97 gives row 0 and 335 gives row 9.
    hovered = (mouseY - 96) / 24;
    kit::SetBlendMode(2, 30);
    DrawHighlightBar(60, 96 + 24 * hovered, 600, 24);
    kit::SetBlendMode(0, 0);
  }

  const uint32_t pageColour = kit::MakeColor(255, 155, 155);
  // During a slide all three pages are drawn so the neighbouring page moves in with the current
  // one.
  if (highScoreSlideFrames != 0) {
    for (int i = 0; i < 3; ++i)
      DrawHighScorePage(pageColour, i, TruncToInt(800 * (i - 1) + highScoreSlideOffset));
  } else {
    int p = highScorePage;
    DrawHighScorePage(pageColour, p, TruncToInt(800 * (p - 1) + highScoreSlideOffset));
  }

  // Clamped so the index stays inside the table; details appear only when no slide is running and
  // the row has a score.
  size_t page = highScorePage > 2 ? 2 : highScorePage;
  if (hovered >= 0 && highScoreSlideFrames == 0) {
    const HighScoreRow& row = highScores[page][static_cast<size_t>(hovered)];
    if (row.score > 0) DrawHighScoreDetails(static_cast<int>(page), hovered, row.stage);
  }

  highScoreArrowBlink = highScoreArrowBlink + 1 > 62 ? 0 : highScoreArrowBlink + 1;
  int clickTarget = -1;
  const uint32_t dull = kit::MakeColor(105, 45, 0);
  const uint32_t yellow = kit::MakeColor(255, 255, 0);
  // The left arrow is shown on pages 1 and 2 and lit when the cursor is in the left half; the
  // right arrow works the same on pages 0 and 1. At mouseX 400 neither is lit.
  if (highScorePage == 1 || highScorePage == 2) {
    if (mouseX < 400) {
      kit::SetBlendMode(1, 6 * highScoreArrowBlink);
      kit::DrawTriangleShape(20, 300, 40, 280, 40, 320, yellow, 1);
      kit::SetBlendMode(0, 0);
      clickTarget = highScorePage - 1;
    } else {
      kit::DrawTriangleShape(20, 300, 40, 280, 40, 320, dull, 1);
    }
  }
  if (highScorePage == 0 || highScorePage == 1) {
    if (mouseX > 400) {
      kit::SetBlendMode(1, 6 * highScoreArrowBlink);
      kit::DrawTriangleShape(780, 300, 760, 280, 760, 320, yellow, 1);
      kit::SetBlendMode(0, 0);
      clickTarget = highScorePage + 1;
    } else {
      kit::DrawTriangleShape(780, 300, 760, 280, 760, 320, dull, 1);
    }
  }

  if (highScoreSlideFrames != 0) {
    // Page 0 needs offset 800 and page 2 needs -800. Each frame covers a quarter of the gap: from
    // 0 toward -800 that gives -200, then -350. After 20 frames about 2.5 pixels remain, which the
    // snap removes.
    double target = 800.0 - 800.0 * highScoreTargetPage;
    highScoreSlideFrames -= 1;
    highScoreSlideOffset = highScoreSlideOffset + (target - highScoreSlideOffset) * 0.25;
    if (highScoreSlideFrames == 0) {
      highScorePage = static_cast<uint8_t>(highScoreTargetPage);
      highScoreSlideOffset = target;
    }
  }

  int newPage = -1;
  // Keys wait for the slide to end, so a held key turns one page per slide. A click on a lit arrow
  // does not wait: it retargets and restarts the 20 frames.
  if (kit::IsKeyDown(kKeyLeft) != 0 && highScorePage > 0 && highScoreSlideFrames == 0) {
    newPage = highScorePage - 1;
  } else if (kit::IsKeyDown(kKeyRight) != 0 && highScorePage < 2 && highScoreSlideFrames == 0) {
    newPage = highScorePage + 1;
  } else if (actionKeys.leftClick == 1 && clickTarget >= 0) {
    newPage = clickTarget;
  }
  if (newPage >= 0) {
    kit::PlaySoundHandle(seSentak, 1, 1);
    highScoreTargetPage = static_cast<int16_t>(newPage);
    highScoreSlideFrames = 20;
  }

  if (actionKeys.rightClick == 1) {
    kit::PlaySoundHandle(seCancel, 1, 1);
    highScoreExitCounter = 1;
    // The capture holds this frame as already drawn, and the exit frames fade it out.
    capturedScreen = kit::CreateEmptyImage(800, 600, 0);
    kit::CopyScreenToImage(0, 0, 800, 600, capturedScreen, 0);
  }
}

// Every global of this file back to its program-start value.
void ResetHighScoreScreenGlobals() {
  highScorePage = 1;
  highScoreTargetPage = 1;
  highScoreSlideOffset = 0.0;
  highScoreArrowBlink = 0;
  highScoreExitCounter = 0;
}

}  // namespace game

/*
 * Draws the pilot and equipment half of the mode screen and applies its clicks. Three counters
 * pace the drawing. characterSlide is set by a pilot switch and counted down by UpdateModeScreen;
 * while it runs it pushes the pilot pictures apart and holds both reveals at 0. After it,
 * shieldReveal climbs to 40 and shrinks the shield picture into place, while panelReveal climbs by
 * 2 to 240, unrolling the description frame and shield name and, through RevealCard, fading in the
 * five cards one after another. Pilot() maps character to index 0 or 1 for the per-pilot arrays.
 */
#include "frontend/pilot_select.h"

#include <cstddef>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/sound_table.h"
#include "frame/ui_draw.h"
#include "frontend/ending.h"
#include "frontend/mode_screen.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "player/hud_panels.h"

namespace game {

uint8_t cardHighlight = 0;
uint8_t characterSlide = 0;
uint8_t panelReveal = 0;
uint8_t shieldReveal = 0;

std::array<ImageHandle, 2> pilotPictures{-1, -1};
std::array<ImageHandle, 8> characterCells{-1, -1, -1, -1, -1, -1, -1, -1};
std::array<ImageHandle, 2> shieldPictures{-1, -1};
std::array<ImageHandle, 4> shieldNameCells{-1, -1, -1, -1};

namespace {

// Any nonzero choice becomes 0, and 0 becomes 1.
uint8_t Flip(uint8_t choice) { return choice ? 0 : 1; }

// Any character above 1 counts as pilot 0.
size_t Pilot() { return character > 1 ? 0 : character; }

void DrawShieldPicture(int s, int r, size_t p) {
  // The picture is fainter while the slide runs: 8 at s 16, 40 at s 0.
  kit::SetBlendMode(2, 40 - 2 * s);
  // As r rises to 40 the scale falls from 0.75 to 0.24 (plus 0.02 s), and w, up to 60, moves it up
  // and right. Example with s 0, r 20: w is 15, the scale 0.6225, and the five copies sit at x
  // 288..292, y 205.
  double w = 0.0375 * r * r;
  double scale = 0.75 + 0.02 * s - 0.00031875 * r * r;
  for (int j = -2; j <= 2; ++j) {
    // At r 40 the j offset drops out, so with s 0 all five copies fall on (380, 160).
    int o = r == 40 ? 0 : j;
    int x = TruncToInt(o + j * s + 260 + 2 * w);
    int y = TruncToInt(s + 220 - w);
    kit::DrawImageRotated(x, y, scale, 0.0, shieldPictures[p], 1, 0);
  }
}

void DrawPilotPictures(int s, size_t p) {
  kit::SetBlendMode(1, 30);
  // The other pilot is drawn faint at y 200 and the chosen one in full at y 220. s pushes pilot 1
  // right and pilot 0 left.
  if (p == 0) {
    kit::DrawImage(190 + s, 200, pilotPictures[1], 1);
  } else {
    kit::DrawImage(30 - s, 200, pilotPictures[0], 1);
  }
  kit::SetBlendMode(0, 0);
  if (p == 1) {
    kit::DrawImage(190 + s, 220, pilotPictures[1], 1);
  } else {
    kit::DrawImage(30 - s, 220, pilotPictures[0], 1);
  }
}

void DrawCards(int code, int v, size_t p) {
  int pilot = static_cast<int>(p);
  // Cards open at panelReveal 0 (main), 10 (bash), 20 (shield shot), 30 (melee) and 40 (missile),
  // each over 10 steps. The main card is 5 * pilot + choice, so pilot 1 with choice 1 gives card
  // 6.
  CardReveal main = RevealCard(v, 0, -20);
  if (main.alpha >= 0) {
    DrawWeaponCard(fontMedium, 400 + main.offset, 275, 5 * pilot + mainShotChoice[p], main.alpha,
                   code == kModeHitMainShot ? 1 : 0);
  }
  CardReveal bash = RevealCard(v, 10, 20);
  if (bash.alpha >= 0) {
    DrawWeaponCard(fontMedium, 595 + bash.offset, 275, 80 + pilot, bash.alpha,
                   code == kModeHitShieldBash ? 1 : 0);
  }
  CardReveal shot = RevealCard(v, 20, -20);
  if (shot.alpha >= 0) {
    DrawWeaponCard(fontMedium, 490, 200 + shot.offset, 10 + 5 * pilot + shieldShotChoice[p],
                   shot.alpha, code == kModeHitShieldShot ? 1 : 0);
  }
  CardReveal missile = RevealCard(v, 40, -20);
  if (missile.alpha >= 0) {
    DrawWeaponCard(fontMedium, 518, 130 + missile.offset, 20 + 5 * pilot + missileChoice[p],
                   missile.alpha, code == kModeHitMissile ? 1 : 0);
  }
  CardReveal melee = RevealCard(v, 30, 20);
  if (melee.alpha >= 0)
    DrawMeleeCard(340 + melee.offset, pilot, melee.alpha, code == kModeHitMelee ? 1 : 0);
}

void DrawShieldName(int v, size_t p) {
  kit::SetClipRect(0, 0, 800, 10 * v);
  // The name appears from panelReveal 35: first a large glow copy, then a shadow offset by 2
  // pixels, then the name itself.
  if (v > 34) {
    kit::SetBlendMode(1, 106);
    kit::DrawImageRotated(300, 92, 1.3, 0.0, shieldNameCells[2 + p], 1, 0);
    kit::SetBlendMode(3, 250);
    kit::DrawImageRotated(302, 94, 0.8, 0.0, shieldNameCells[p], 1, 0);
    kit::SetBlendMode(0, 0);
    kit::DrawImageRotated(300, 92, 0.8, 0.0, shieldNameCells[p], 1, 0);
  }
}

void Line(int x, int y, const char* text, KitColor colour) {
  kit::DrawTextWithFont(x, y, text, colour, fontMedium);
}

}  // namespace

CardReveal RevealCard(int reveal, int windowStart, int startOffset) {
  int t = reveal - windowStart;
  // Example: reveal 24, window 20 and start offset -20 give t 4, alpha 102 and offset -12.
  if (t < 0) return {-1, startOffset};
  if (t >= 10) return {255, 0};
  return {TruncToInt(25.5 * t), startOffset * (10 - t) / 10};
}

void ToggleLoadoutChoice(int code) {
  size_t p = Pilot();
  switch (code) {
    case kModeHitMainShot: mainShotChoice[p] = Flip(mainShotChoice[p]); break;
    case kModeHitShieldShot: shieldShotChoice[p] = Flip(shieldShotChoice[p]); break;
    case kModeHitMissile: missileChoice[p] = Flip(missileChoice[p]); break;
    // Codes 2 and 5, and any other code, return without a sound or a highlight.
    default: return;
  }
  kit::PlaySoundHandle(seSentak, 1, 1);
  cardHighlight = 30;
}

void ToggleCharacter() {
  kit::PlaySoundHandle(seSelect, 1, 1);
  characterSlide = 14;
  // Toggles between 0 and 1; any value of 1 or more becomes 0.
  character = static_cast<uint8_t>(character + 1 > 1 ? 0 : character + 1);
  // Resetting panelReveal replays the card fade-in for the new pilot.
  panelReveal = 0;
}

void DrawCharacterSelect(int code) {
  // The frame is drawn with the counter values from entry; the increments below show next frame.
  int s = characterSlide;
  int r = shieldReveal;
  int v = panelReveal;
  size_t p = Pilot();
  if (s == 0 && shieldReveal < 40) shieldReveal = static_cast<uint8_t>(shieldReveal + 1);
  DrawShieldPicture(s, r, p);
  DrawPilotPictures(s, p);
  DrawCharacterPortrait(static_cast<int>(p));
  DrawCards(code, v, p);
  DrawOptionDescription(code);
  DrawShieldName(v, p);
  // Steps of 2 from 0 stop exactly at 240.
  if (panelReveal < 240) panelReveal = static_cast<uint8_t>(panelReveal + 2);
  // This frame is drawn under the clip DrawShieldName left, so it unrolls with panelReveal until
  // the reset below.
  DrawDoubleFrame(520, 350, 230, 160, kit::MakeColor(0, 200, 0));
  kit::SetBlendMode(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
}

void DrawCharacterPortrait(int pilot) {
  // Any index other than 1 draws pilot 0.
  size_t p = pilot == 1 ? 1 : 0;
  int ax = p == 1 ? 200 : 130;
  int ay = p == 1 ? 462 : 492;
  int bx = p == 1 ? 100 : 70;
  int by = p == 1 ? 440 : 470;
  kit::SetBlendMode(3, 230);
  // The .bmp cells 6 + p and 4 + p are each drawn twice at blend mode 3, under the .png cells 2 +
  // p and p.
  kit::DrawImage(ax, ay, characterCells[6 + p], 1);
  kit::DrawImage(ax, ay, characterCells[6 + p], 1);
  kit::SetBlendMode(2, 200);
  kit::DrawImage(ax, ay, characterCells[2 + p], 1);
  kit::SetBlendMode(3, 230);
  kit::DrawImage(bx, by, characterCells[4 + p], 1);
  kit::DrawImage(bx, by, characterCells[4 + p], 1);
  kit::SetBlendMode(0, 0);
  kit::DrawImage(bx, by, characterCells[p], 1);
}

void DrawOptionDescription(int code) {
  bool duva = Pilot() == 1;
  switch (code) {
    case kModeHitShieldPanel:
      Line(530, 360, "-シールド-", colorBrown);
      // The shield's name shares the heading's line, pushed right by its leading spaces.
      Line(530, 360,
           duva ? "       \u3000\u3000  …プロクス" : "      \u3000\u3000\u3000 …サンシオン",
           colorBrown);
      Line(546, 384, duva ? "俊敏性と射撃の制圧力を" : "重装甲・高火力に仕上げ", colorLightGray);
      Line(546, 404, duva ? "重視したシールド。" : "られたシールド。", colorLightGray);
      break;
    case kModeHitPilotPanel:
      Line(530, 360, "-プレイヤーキャラ-", colorBrown);
      Line(546, 384, "重視性能･･･", colorLightGray);
      Line(546, 404, duva ? " \u3000\u3000\u3000加速力" : " \u3000\u3000\u3000最高速度",
           colorLightGray);
      Line(546, 424, duva ? " \u3000\u3000\u3000攻撃範囲" : " \u3000\u3000\u3000攻撃力",
           colorLightGray);
      Line(546, 444, duva ? " \u3000\u3000\u3000ライフ量" : " \u3000\u3000\u3000シールド硬度",
           colorLightGray);
      kit::DrawImage(530, 480, mouseIconImage, 1);
      Line(556, 482, "クリックで切り替え", kit::MakeColor(19, 255, 155));
      break;
    case kModeHitStart:
      Line(546, 384, "選択を終了、", colorLightGray);
      Line(546, 404, "\u3000ゲームを始めます", colorLightGray);
      break;
    default: break;
  }
}

void LoadCharacterImages() {
  pilotPictures[0] = kit::LoadImageHandle("RES\\sys\\sele_lise.png");
  pilotPictures[1] = kit::LoadImageHandle("RES\\sys\\sele_lion.png");
  // Four cells go into each half of characterCells: .png into 0..3, .bmp into 4..7.
  kit::LoadImageTiles("RES\\sys\\CHARACTERS.png", 4, 2, 2, 130, 54, &characterCells[0]);
  kit::LoadImageTiles("RES\\sys\\CHARACTERS.bmp", 4, 2, 2, 130, 54, &characterCells[4]);
  shieldPictures[0] = kit::LoadImageHandle("RES\\sys\\seb.bmp");
  shieldPictures[1] = kit::LoadImageHandle("RES\\sys\\prox.bmp");
  kit::LoadImageTiles("RES\\gra\\logo\\SHIELDs.png", 4, 2, 2, 130, 54, shieldNameCells.data());
}

// Every global of this file back to its program-start value.
void ResetPilotSelectGlobals() {
  cardHighlight = 0;
  characterSlide = 0;
  panelReveal = 0;
  shieldReveal = 0;
  pilotPictures = std::array<ImageHandle, 2>{-1, -1};
  characterCells = std::array<ImageHandle, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
  shieldPictures = std::array<ImageHandle, 2>{-1, -1};
  shieldNameCells = std::array<ImageHandle, 4>{-1, -1, -1, -1};
}

}  // namespace game

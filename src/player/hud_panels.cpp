/*
 * Draws the in-play weapon HUD and the weapon cards of the loadout screen from the gun-slot and
 * missile state kept elsewhere. DrawWeaponHud draws the missile panel, then the shield-slot gauge
 * chosen by pilot and shieldShotChoice, then either the melee icon or the main-slot gauge,
 * depending on cursorFar. The gauges read the rounds, timer and reloading arrays, and several of
 * them also count down or clear hmgBarrelFlash and muzzlePhase, so drawing them twice in one frame
 * speeds those animations up. Card drawing finds a kind in kCardLayouts and kCardTexts. Both Load
 * functions must run before anything is drawn.
 */
#include "player/hud_panels.h"

#include <cstddef>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frame/ui_draw.h"
#include "frontend/pilot_select.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/text.h"
#include "player/guns.h"
#include "player/missiles.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// Image handles filled by LoadHudWeaponGraphics. In the two-tile frame arrays, index 0 is the
// normal frame and index 1 is the frame shown while reloading.
HudWeaponImages hudWeaponImages;
// Tiles 0 to 3 are picked by a card layout's barCell; tile 4 is used only by the melee card.
std::array<int, 5> cardBarImages{-1, -1, -1, -1, -1};
// Picked by labelCell. The fourteen layouts use each value from 0 to 13 exactly once.
std::array<int, 14> cardLabelImages{};
// Indexed by pilot: 0 for pilot 0, 1 for any other pilot.
std::array<int, 2> meleeLabelImages{-1, -1};
int mouseIconImage = -1;
int cardSelectFrameImage = -1;

namespace {

// The same slot numbering as the gun arrays in guns.h.
constexpr int kShieldSlot = 0;
constexpr int kMainSlot = 1;

// Counts are pressed into the panel: subtractive small digits, blend off after.
void DrawCount(int value, int x, int y) {
  kit::SetBlendMode(3, 255);
  DrawSmallNumber(value, x, y);
  kit::SetBlendMode(0, 0);
}

void CountDown(uint8_t& counter) {
  // The flash counters rest at 0 once the barrel has cooled.
  if (counter > 0) counter = static_cast<uint8_t>(counter - 1);
}

// One shell column of the cannon: the shells slide down one place after the barrel fired, and
// the last one moves in from the side.
void DrawCannonColumn(int x, int y, int shells, int counter) {
  // s is a slide offset taken from the barrel's flash counter. Above 34 it is 0; from 34 down to
  // 13 it grows as (35 - counter) / 2, so 24 gives 5 and 13 gives 11; below 13 it stays 11, which
  // is one shell height.
  const HudWeaponImages& im = hudWeaponImages;
  int s = 11;
  if (counter > 34) {
    s = 0;
  } else if (counter >= 13) {
    s = (35 - counter) / 2;
  }
  // The column is stacked upward from a fixed bottom, so fewer shells start lower. For example, y
  // = 0 and 3 shells gives top = 25 - 33 + s = s - 8.
  int top = y - 8 + 33 - 11 * shells + s;
  for (int i = 0; i < shells; ++i) {
    // Only the last shell is shifted sideways, by 7 - counter while counter is below 7. Counter 6
    // gives 1 px and counter 0 gives 7 px.
    int dx = (i == shells - 1 && counter < 7) ? 7 - counter : 0;
    kit::DrawImage(x + dx, top + 11 * i, im.cannonShell, 1);
  }
}

// Spreads the rounds over four columns drawn from right to left. Column c gets rounds / 4, plus
// one if c < rounds % 4. So 68 gives 17 in each column, and 70 gives 18, 18, 17, 17.
void DrawLightMgPips(int x, int y, int rounds) {
  for (int c = 0; c < 4; ++c) {
    int pips = rounds / 4 + (c < rounds % 4 ? 1 : 0);
    for (int j = 0; j < pips; ++j)
      kit::DrawImage(x + 24 - 7 * c, y + 3 + 2 * j, hudWeaponImages.pip, 1);
  }
}

// kind matches a CardLayout kind. Lines run until the first nullptr, up to six.
struct CardTexts {
  int kind;
  std::array<const char*, 6> lines;
};

// The sample counts 30, 20 and 68 match the rounds drawn for kinds 5, 6 and 16 in DrawCardIcons.
// The missile entries' counts are replaced by CardCount, and kinds 80 and 81 carry -1, so no
// number is drawn for them.
constexpr std::array<CardLayout, 14> kCardLayouts{{
    {0, 0, 45, 0, 1, 35},
    {1, 0, 45, 9, 1, 35},
    {5, 0, 55, 4, 30, 41},
    {6, 0, 55, 8, 20, 41},
    {10, 1, 65, 1, 45, 51},
    {11, 1, 65, 10, 6, 52},
    {15, 1, 50, 5, 4, 35},
    {16, 1, 50, 11, 68, 34},
    {20, 3, 65, 2, 0, 55},
    {21, 3, 65, 13, 0, 55},
    {25, 3, 65, 6, 0, 55},
    {26, 3, 65, 12, 0, 55},
    {80, 2, 52, 3, -1, 0},
    {81, 2, 52, 7, -1, 0},
}};

const std::array<CardTexts, 14> kCardTexts{{
    {0,
     {"-メインショット-", "　高速弾・単発", "　　　(単発ライフル型)", "命中精度を重視した武器。",
      "攻撃範囲は狭い。", nullptr}},
    {1,
     {"-メインショット-", "　炸裂弾・単発", "　　　(グレネード型)", "敵の近くで小さな爆発を起こ",
      "して命中精度を補う武器。", nullptr}},
    {5,
     {"-メインショット-", "　小型弾・連射", "　　　(サブマシンガン型)",
      "攻撃範囲が広い、近距離向き", "の武器", nullptr}},
    {6,
     {"-メインショット-", "　小型弾・連射", "　　　(連発ライフル型)", "命中精度を高めて中距離戦に",
      "対応した武器。連射力と攻撃", "範囲はやや弱くなった"}},
    {10,
     {"-シールドショット-", "　通常弾・連発", "　　　(重マシンガン型)",
      "連射速度、命中精度、攻撃力", "をバランス良くそなえた武器", nullptr}},
    {11,
     {"-シールドショット-", "　炸裂弾・連発", "　　　(キャノン型)", "爆発する弾を連続で撃ちこみ",
      "瞬間的に高い攻撃力を発揮。", "リロードが非常に遅い"}},
    {15,
     {"-シールドショット-", "　小型拡散弾", "　　　(ショットガン型)", "多量の弾を一度に発射する武",
      "器。　中距離での命中率と、", "近距離での攻撃力に優れる"}},
    {16,
     {"-シールドショット-", "　小型弾・連射", "　　　(軽マシンガン型)", "連射力を追求した武器。",
      "単発では低い攻撃力と命中率", "を数でカバーする"}},
    {20,
     {"-ミサイル-", "前方・遠距離型", "ロック数:6", "発射数:12", "前方の目標をかなり遠く",
      "までロック・追尾する"}},
    {21,
     {"-ミサイル-", "全方位・短距離・分散型", "ロック数:8", "発射数:24",
      "強力だがMAGIC消耗が激しく", "使用回数も少ない"}},
    {25,
     {"-ミサイル-", "全方位・短距離型", "ロック数:4", "発射数:12", "方向を問わず、近くの敵を",
      "ロックする"}},
    {26,
     {"-ミサイル-", "前方・単発型", "ロック数:1", "発射数:1", "ミサイルにしては連射が効き",
      "弾数も多い"}},
    {80,
     {"-シールドバッシュ-", "大威力の剣攻撃", "メレーと同時に使うことは", "できない", "　固定武器",
      nullptr}},
    {81, {"-シールドバッシュ-", "斬り、突きの2段剣攻撃", "　固定武器", nullptr, nullptr, nullptr}},
}};

// Y positions of the six text lines. The footer at y 480 is separate.
constexpr std::array<int, 6> kTextRows{360, 380, 399, 418, 437, 456};

// Draws a full-magazine sample of each weapon. Kind 6 passes y before x because
// DrawBurstRifleRounds takes its arguments in that order. Unlisted kinds draw nothing.
void DrawCardIcons(int x, int y, int kind) {
  const HudWeaponImages& im = hudWeaponImages;
  switch (kind) {
    case 0:
      kit::DrawImage(x, y, im.rifle[1], 1);
      kit::DrawImage(x, y, im.rifle[0], 1);
      break;
    case 1:
      kit::DrawImage(x, y, im.grenadeFrame, 1);
      kit::DrawImage(x + 3, y + 2, im.grenade, 1);
      break;
    case 5: DrawSmgRounds(x, y, 30); break;
    case 6: DrawBurstRifleRounds(y, x, 20); break;
    case 10:
      kit::DrawImage(x, y, im.hmgFrame[0], 1);
      kit::DrawImage(x, y + 35, im.hmgRound, 1);
      for (int i = 0; i < 6; ++i) kit::DrawImage(x, y - 1 + 6 * i, im.hmgRound, 1);
      break;
    case 11:
      kit::DrawImage(x, y, im.cannonFrame[0], 1);
      DrawCannonColumn(x + 2, y, 3, 0);
      DrawCannonColumn(x + 29, y, 3, 0);
      break;
    case 15: DrawShotgunSample(x, y); break;
    case 16:
      kit::DrawImage(x + 31, y + 1, im.lmgMarker[0], 1);
      kit::DrawImage(x, y, im.shotFrame[0], 1);
      DrawLightMgPips(x, y, 68);
      break;
    case 20: kit::DrawImage(x, y, im.missileIcons[0], 1); break;
    case 21: kit::DrawImage(x, y, im.missileIcons[2], 1); break;
    case 25: kit::DrawImage(x, y, im.missileIcons[1], 1); break;
    case 26: kit::DrawImage(x, y, im.missileIcons[3], 1); break;
    case 80: kit::DrawImage(x, y, im.bladeIcons[0], 1); break;
    case 81: kit::DrawImage(x, y, im.bladeIcons[1], 1); break;
    default: break;
  }
}

// If no text entry matches the kind, nothing is drawn. With duplicate kinds, the last match would
// win.
void DrawCardTexts(int font, int kind) {
  const CardTexts* texts = nullptr;
  for (const CardTexts& t : kCardTexts) {
    if (t.kind == kind) texts = &t;
  }
  if (texts == nullptr) return;
  bool bash = kind >= 80;
  bool missile = kind >= 20 && kind < 30;
  KitColor grey = kit::MakeColor(115, 115, 115);
  KitColor fixedRed = kit::MakeColor(255, 99, 99);
  size_t count = 0;
  while (count < texts->lines.size() && texts->lines[count] != nullptr) ++count;
  for (size_t i = 0; i < count; ++i) {
    const char* line = texts->lines[i];
    // For kinds 80 and up, the last line goes to the footer at (530, 480) in red.
    if (bash && i == count - 1) {
      kit::DrawTextWithFont(530, 480, line, fixedRed, font);
      continue;
    }
    KitColor colour = colorLightGray;
    if (i == 0) colour = colorBrown;
    if (i == 2 && !bash && !missile) colour = grey;
    kit::DrawTextWithFont(530, kTextRows[i], line, colour, font);
  }
  // Every card except a bash card ends with the mouse icon and a click-to-switch prompt in the
  // same footer row.
  if (!bash) {
    kit::DrawImage(530, 480, mouseIconImage, 1);
    kit::DrawTextWithFont(556, 482, "クリックで切り替え", kit::MakeColor(19, 255, 155), font);
  }
}

}  // namespace

// Each weapon's HUD graphics. The missileIcons array is indexed by missileKind, and the cards map
// kinds 20, 25, 21 and 26 to tiles 0, 1, 2 and 3. In missilePanel, tile 0 is the base, 2 is the
// reload overlay, 3 is the empty overlay and 4 is the no-target warning.
void LoadHudWeaponGraphics() {
  HudWeaponImages& im = hudWeaponImages;
  im.reloadCaption = kit::LoadImageHandle("RES\\sys\\Bullet_reload.png");
  kit::LoadImageTiles("RES\\sys\\Bullet_HMG2.png", 2, 2, 1, 58, 44, im.hmgFrame.data());
  im.hmgRound = kit::LoadImageHandle("RES\\sys\\Bullet_HMG1.png");
  im.pip = kit::LoadImageHandle("RES\\sys\\Bullet_HMG3.bmp");
  kit::LoadImageTiles("RES\\sys\\Bullet_FlaKwak.png", 2, 2, 1, 58, 51, im.cannonFrame.data());
  im.cannonShell = kit::LoadImageHandle("RES\\sys\\Bullet_FlaK.png");
  im.smgReloadCaption = kit::LoadImageHandle("RES\\sys\\Bullet_smgReload.png");
  kit::LoadImageTiles("RES\\sys\\Bullet_smg2.png", 2, 2, 1, 48, 43, im.smgFrame.data());
  im.smgRound = kit::LoadImageHandle("RES\\sys\\Bullet_smg1.png");
  im.shotReloadCaption = kit::LoadImageHandle("RES\\sys\\Bullet_shotReload.png");
  kit::LoadImageTiles("RES\\sys\\Bullet_shot2.png", 2, 2, 1, 40, 38, im.shotFrame.data());
  im.shotShell = kit::LoadImageHandle("RES\\sys\\Bullet_shot1.png");
  kit::LoadImageTiles("RES\\sys\\Bullet_rifle.png", 2, 1, 2, 40, 8, im.rifle.data());
  im.grenadeFrame = kit::LoadImageHandle("RES\\sys\\Bullet_GREwak.png");
  im.grenade = kit::LoadImageHandle("RES\\sys\\Bullet_GRE.png");
  im.burstRound = kit::LoadImageHandle("RES\\sys\\Bullet_StG.png");
  kit::LoadImageTiles("RES\\sys\\Bullet_wakX.bmp", 2, 2, 1, 3, 6, im.lmgMarker.data());
  kit::LoadImageTiles("RES\\sys\\Blade_icon.png", 3, 3, 1, 48, 43, im.bladeIcons.data());
  kit::LoadImageTiles("RES\\sys\\Bullet_MSSLreload.png", 5, 2, 3, 60, 30, im.missilePanel.data());
  kit::LoadImageTiles("RES\\sys\\Bullet_MSSL.png", 4, 2, 2, 60, 30, im.missileIcons.data());
  im.missileBar = kit::LoadImageHandle("RES\\sys\\MSSLbar.bmp");
}

// Graphics used only by the loadout cards.
void LoadHudPanelGraphics() {
  kit::LoadImageTiles("RES\\sys\\shotBar.bmp", 5, 1, 5, 46, 6, cardBarImages.data());
  kit::LoadImageTiles("RES\\sys\\shotTXT.bmp", 14, 1, 14, 64, 12, cardLabelImages.data());
  kit::LoadImageTiles("RES\\sys\\meleeTXT.bmp", 2, 1, 2, 50, 12, meleeLabelImages.data());
  mouseIconImage = kit::LoadImageHandle("RES\\sys\\Mouse.png");
  cardSelectFrameImage = kit::LoadImageHandle("RES\\sys\\Bullet_selectWak.png");
}

// Returns gunReloading[0] + gunReloading[1], which is nonzero while either slot is reloading.
int DrawWeaponHud(int offsetX, int offsetY) {
  kit::SetClipRect(0, 0, 800, 600);
  DrawMissileHud(130 + offsetX, 510 + offsetY);

  // While shieldBreakTimer runs, only the shield gauge is tinted red. The brightness is restored
  // before the main gauge is drawn.
  bool broken = shieldBreakTimer != 0;
  if (broken) kit::SetDrawBrightness(255, 0, 0);
  int sx = 630 + offsetX;
  int sy = 460 + offsetY;
  // The choice arrays are indexed with character & 1. Pilot 0 has the heavy machine gun or the
  // cannon; any other pilot has the shotgun or the light machine gun.
  int shieldChoice = shieldShotChoice[character & 1];
  if (character == 0) {
    if (shieldChoice == 0) {
      DrawHmgGauge(sx, sy);
    } else {
      DrawCannonGauge(sx, sy);
    }
  } else if (shieldChoice == 0) {
    DrawShotgunGauge(sx, sy);
  } else {
    DrawLightMgGauge(sx, sy);
  }
  if (broken) kit::SetDrawBrightness(255, 255, 255);

  const HudWeaponImages& im = hudWeaponImages;
  int mx = 610 + offsetX;
  // With the cursor near the machine, the main key swings the sword, so the blade icon replaces
  // the gun gauge. The main row is drawn at y 510 without offsetY.
  if (cursorFar == 0) {
    int icon = im.bladeIcons[character == 0 ? 0 : 2];
    kit::DrawImage(mx, 510, icon, 1);
    DrawMeleeReadyHighlight(mx, icon, cursorSteadyFrames);
  } else {
    int mainChoice = mainShotChoice[character & 1];
    int frame = -1;
    if (character == 0) {
      if (mainChoice == 0) {
        DrawRifleGauge(mx);
        frame = im.rifle[1];
      } else {
        DrawGrenadeGauge(mx);
        frame = im.grenadeFrame;
      }
    } else {
      if (mainChoice == 0) {
        DrawSmgGauge(mx);
      } else {
        DrawBurstRifleGauge(mx);
      }
      // Both guns of the second pilot share smgFrame[0], so the highlight has the same size for
      // either choice.
      frame = im.smgFrame[0];
    }
    DrawMeleeReadyHighlight(mx, frame, cursorSteadyFrames);
  }
  return gunReloading[0] + gunReloading[1];
}

// Draws a three-line green border that grows and fades during the first 10 steady frames after the
// cursor crosses the distance threshold. Count 0 gives b = 0, blend 255 and rings at -1, 0 and +1
// px. Count 9 gives b = 6, blend 75 and rings at 5, 6 and 7 px.
void DrawMeleeReadyHighlight(int x, int image, int count) {
  if (count >= 10) return;
  int b = TruncToInt(0.75 * count);
  int w = 0;
  int h = 0;
  kit::GetImageSize(image, &w, &h);
  kit::SetBlendMode(2, 255 - 30 * b);
  const std::array<KitColor, 3> colours{kit::MakeColor(0, 125, 0), kit::MakeColor(0, 250, 0),
                                        kit::MakeColor(0, 125, 0)};
  for (int k = 0; k < 3; ++k) {
    int g = b - 1 + k;
    kit::DrawRect(x - g, 510 - g, x + w + g, 510 + h + g, colours[static_cast<size_t>(k)], 0);
  }
  kit::SetBlendMode(0, 0);
}

void DrawMissileHud(int x, int y) {
  const HudWeaponImages& im = hudWeaponImages;
  // An empty stock shows the empty overlay with a 0 count, then returns before the darkness noise
  // is drawn.
  if (missileStock == 0) {
    kit::DrawImage(x, y, im.missilePanel[0], 1);
    kit::DrawImage(x, y, im.missilePanel[3], 1);
    DrawCount(0, x + 55, y + 1);
    return;
  }
  if (missileReloadTimer != 0) {
    // Whole-number steps: the bar runs from 0 columns at a fresh reload to 52 at its last frame.
    auto columns = static_cast<uint8_t>(52 - missileReloadTimer * 52 / 60);
    // Timer 60 gives 0 columns, 30 gives 26, and 1 gives 52 - 52 / 60 = 52.
    for (int i = 1; i <= columns; ++i) kit::DrawImage(x + i, y + 1, im.missileBar, 1);
    kit::DrawImage(x, y, im.missilePanel[0], 1);
    kit::DrawImage(x, y, im.missilePanel[2], 1);
  } else {
    if (missileKind < im.missileIcons.size()) kit::DrawImage(x, y, im.missileIcons[missileKind], 1);
    // Blinks in four-frame cycles: hidden for two frames, shown for two.
    if (noTargetWarning > 0 && noTargetWarning % 4 >= 2)
      kit::DrawImage(x, y, im.missilePanel[4], 1);
  }
  // Two-digit counts start 2 px further left.
  DrawCount(missileStock, missileStock > 9 ? x + 53 : x + 55, y + 1);
  // In darkness the panel gets a translucent white wash and two scan lines at random rows.
  if (darkness != 0) {
    KitColor white = kit::MakeColor(255, 255, 255);
    kit::SetBlendMode(2, 55);
    kit::DrawRect(x, y, x + 60, y + 30, white, 1);
    int row1 = kit::GetRandom(30);
    kit::DrawLineSegment(x, y + row1, x + 60, y + row1, white, 1);
    kit::SetBlendMode(0, 0);
    int row2 = kit::GetRandom(30);
    kit::DrawLineSegment(x, y + row2, x + 60, y + row2, kit::MakeColor(155, 155, 155), 1);
  }
}

// Shows up to six rounds in a column shifted by the slot timer. The seventh round sits at y + 36
// and is only partly drawn while the timer runs. The rest are pips.
int DrawHmgGauge(int x, int y) {
  const HudWeaponImages& im = hudWeaponImages;
  int slot = kShieldSlot;
  if (gunReloading[slot] != 0) {
    kit::DrawImage(x, y + 1, im.hmgFrame[1], 1);
    kit::DrawImage(x, y + 11, im.reloadCaption, 1);
  } else {
    kit::DrawImage(x, y + 1, im.hmgFrame[0], 1);
    // Counting the barrel flashes down here means the flashes advance only while this gauge is
    // drawn.
    CountDown(hmgBarrelFlash[0]);
    CountDown(hmgBarrelFlash[1]);
    int rounds = gunRounds[slot];
    int timer = gunTimer[slot];
    int shown = rounds > 6 ? 6 : rounds;
    for (int i = 0; i < shown; ++i) kit::DrawImage(x, y + 6 * i + timer, im.hmgRound, 1);
    if (rounds > 6) {
      if (timer != 0) {
        kit::DrawImagePart(x + 2, y + 36, timer * 12, 0, 50, 10, im.hmgRound, 1);
      } else {
        kit::DrawImage(x, y + 36, im.hmgRound, 1);
      }
      // Reserve pips rise from y + 40 in the first 19 places, then continue down from y + 4 in a
      // second column 6 px further left. For example, 30 rounds gives 6 + 1 in the column and 23
      // pips: 19 in the first pip column and 4 in the second.
      int reserve = rounds - 7;
      for (int i = 0; i < reserve; ++i) {
        if (i < 19) {
          kit::DrawImage(x - 10, y + 40 - 2 * i, im.pip, 1);
        } else {
          kit::DrawImage(x - 16, y + 4 + 2 * (i - 19), im.pip, 1);
        }
      }
    }
  }
  DrawCount(gunRounds[slot], x + 52, y + 2);
  return gunReloading[slot];
}

int DrawCannonGauge(int x, int y) {
  const HudWeaponImages& im = hudWeaponImages;
  int slot = kShieldSlot;
  if (gunReloading[slot] != 0) {
    kit::DrawImage(x, y + 1, im.cannonFrame[1], 1);
    kit::DrawImage(x - 1, y + 9, im.reloadCaption, 1);
    // A reload clears both flash counters and muzzlePhase, so the columns come back settled with
    // no slide.
    hmgBarrelFlash[0] = 0;
    hmgBarrelFlash[1] = 0;
    muzzlePhase = 0;
  } else {
    kit::DrawImage(x, y + 1, im.cannonFrame[0], 1);
    CountDown(hmgBarrelFlash[0]);
    CountDown(hmgBarrelFlash[1]);
    int rounds = gunRounds[slot];
    // The left column gets the odd round: 5 rounds gives 3 and 2. Each column slides with its own
    // barrel's flash counter.
    DrawCannonColumn(x + 2, y, (rounds + 1) / 2, hmgBarrelFlash[0]);
    DrawCannonColumn(x + 29, y, rounds / 2, hmgBarrelFlash[1]);
  }
  DrawCount(gunRounds[slot], x + 52, y + 2);
  return gunReloading[slot];
}

int DrawLightMgGauge(int x, int y) {
  const HudWeaponImages& im = hudWeaponImages;
  int slot = kShieldSlot;
  if (gunReloading[slot] != 0) {
    kit::DrawImage(x + 31, y + 1, im.lmgMarker[1], 1);
    kit::DrawImage(x, y, im.shotFrame[1], 1);
    kit::DrawImage(x, y + 9, im.shotReloadCaption, 1);
  } else {
    kit::DrawImage(x + 31, y + 1, im.lmgMarker[0], 1);
    kit::DrawImage(x, y, im.shotFrame[0], 1);
    DrawLightMgPips(x, y, gunRounds[slot]);
  }
  DrawCount(gunRounds[slot], x + 34, y + 1);
  return gunReloading[slot];
}

// While reloading, shells drop 4 px per timer step and thin out. Timer 0 shows 4 shells, timer 4
// shows 2, and from timer 9 up none are shown.
void DrawShotgunGauge(int x, int y) {
  const HudWeaponImages& im = hudWeaponImages;
  int slot = kShieldSlot;
  int timer = gunTimer[slot];
  if (gunReloading[slot] != 0) {
    kit::DrawImage(x, y, im.shotFrame[1], 1);
    if (timer < 9) {
      int shells = 4 - timer / 2;
      for (int i = 0; i < shells; ++i)
        kit::DrawImage(x, y - 1 + 9 * i + 4 * timer, im.shotShell, 1);
    }
    kit::DrawImage(x, y + 9, im.shotReloadCaption, 1);
  } else {
    kit::DrawImage(x, y, im.shotFrame[0], 1);
    // When not reloading, a timer of 5 or less shifts the top shell 5 - timer px right and leaves
    // h at 0. From 6 to 23, the stack settles by h = (timer - 6) / 2, from 0 to 8 px. Above 23, h
    // is 9.
    int g = 0;
    int h = 9;
    if (timer <= 5) {
      g = 5 - timer;
      h = 0;
    } else if (timer <= 23) {
      h = (timer - 6) / 2;
    }
    int rounds = gunRounds[slot];
    if (rounds > 0) kit::DrawImage(x + g, y + 1 + h, im.shotShell, 1);
    for (int i = 0; i < rounds - 1; ++i) kit::DrawImage(x, y + 10 + h + 9 * i, im.shotShell, 1);
  }
  DrawCount(gunRounds[slot], x + 35, y + 1);
}

void DrawShotgunSample(int x, int y) {
  const HudWeaponImages& im = hudWeaponImages;
  kit::DrawImage(x, y, im.shotFrame[0], 1);
  for (int i = 0; i < 3; ++i) kit::DrawImage(x, y + 10 + 9 * i, im.shotShell, 1);
  // The top shell sits 5 px right, as it does for a live gauge at timer 0.
  kit::DrawImage(x + 5, y + 1, im.shotShell, 1);
}

void DrawRifleGauge(int x) {
  const HudWeaponImages& im = hudWeaponImages;
  int slot = kMainSlot;
  kit::DrawImage(x, 510, im.rifle[1], 1);
  // The round is shown whole until a reload starts. During the reload it is shown only for timer
  // values 0 to 4, with timer 4 using a different source offset from 0 to 3.
  if (gunReloading[slot] == 0) {
    kit::DrawImage(x, 510, im.rifle[0], 1);
  } else if (gunTimer[slot] <= 4 && gunTimer[slot] >= 0) {
    int source = gunTimer[slot] == 4 ? 15 : 5;
    kit::DrawImagePart(x, 510, source, 0, 40, 8, im.rifle[0], 1);
  }
  DrawCount(gunRounds[slot], x + 35, 511);
}

void DrawGrenadeGauge(int x) {
  const HudWeaponImages& im = hudWeaponImages;
  int slot = kMainSlot;
  kit::DrawImage(x, 510, im.grenadeFrame, 1);
  if (gunReloading[slot] == 0) {
    kit::DrawImage(x + 3, 512, im.grenade, 1);
  } else if (gunTimer[slot] < 25 && gunTimer[slot] >= 0) {
    kit::DrawImagePart(x + 3, 512, gunTimer[slot], 0, 25, 9, im.grenade, 1);
  }
  DrawCount(gunRounds[slot], x + 35, 511);
}

void DrawSmgRounds(int x, int y, int rounds) {
  const HudWeaponImages& im = hudWeaponImages;
  kit::DrawImage(x, y, im.smgFrame[0], 1);
  // Columns of up to ten rounds, 12 px apart, each round 1 px right and 4 px down from the one
  // above. For example, 25 gives 10, 10 and 5.
  for (int c = 0; 10 * c < rounds; ++c) {
    int icons = rounds - 10 * c > 10 ? 10 : rounds - 10 * c;
    for (int j = 0; j < icons; ++j) kit::DrawImage(x + 12 * c + j, y + 1 + 4 * j, im.smgRound, 1);
  }
}

void DrawBurstRifleRounds(int y, int x, int rounds) {
  const HudWeaponImages& im = hudWeaponImages;
  kit::DrawImage(x, y, im.smgFrame[0], 1);
  // Rounds beyond ten fill the left column; the first ten fill the right. So 20 gives 10 and 10,
  // and 10 or fewer leaves the left column empty.
  for (int i = 0; i < rounds - 10; ++i) kit::DrawImage(x + 2, y + 2 + 4 * i, im.burstRound, 1);
  int first = rounds > 10 ? 10 : rounds;
  for (int i = 0; i < first; ++i) kit::DrawImage(x + 20, y + 2 + 4 * i, im.burstRound, 1);
}

void DrawSmgGauge(int x) {
  int slot = kMainSlot;
  if (gunReloading[slot] != 0) {
    kit::DrawImage(x, 510, hudWeaponImages.smgFrame[1], 1);
    kit::DrawImage(x, 521, hudWeaponImages.smgReloadCaption, 1);
  } else {
    DrawSmgRounds(x, 510, gunRounds[slot]);
  }
  DrawCount(gunRounds[slot], x + 41, 511);
}

void DrawBurstRifleGauge(int x) {
  int slot = kMainSlot;
  if (gunReloading[slot] != 0) {
    kit::DrawImage(x, 510, hudWeaponImages.smgFrame[1], 1);
    kit::DrawImage(x, 521, hudWeaponImages.smgReloadCaption, 1);
  } else {
    DrawBurstRifleRounds(510, x, gunRounds[slot]);
  }
  DrawCount(gunRounds[slot], x + 41, 511);
}

// Returns nullptr for unknown kinds. Every caller here checks for that.
const CardLayout* FindCardLayout(int menuKind) {
  for (const CardLayout& c : kCardLayouts) {
    if (c.kind == menuKind) return &c;
  }
  return nullptr;
}

int CardCount(int menuKind) {
  const CardLayout* card = FindCardLayout(menuKind);
  if (card == nullptr) return -1;
  // Missile kinds 20 to 29 show their remaining uses, not the table count. Unknown kinds give -1,
  // which hides the number.
  if (menuKind >= 20 && menuKind < 30) return GetMissileUsesForMenuKind(menuKind);
  return card->count;
}

void DrawWeaponCard(int font, int x, int y, int menuKind, int alpha, int showText) {
  const CardLayout* card = FindCardLayout(menuKind);
  if (card == nullptr) return;
  // Only a partly faded card uses blend mode 1. The select frame is drawn after the blend is
  // reset, so it sets its own alpha.
  if (alpha != 255) kit::SetBlendMode(1, alpha);
  DrawCardIcons(x, y, menuKind);
  kit::DrawImage(x + card->barX, y, cardBarImages[static_cast<size_t>(card->barCell)], 1);
  kit::DrawImage(x + card->barX + 4, y + 10, cardLabelImages[static_cast<size_t>(card->labelCell)],
                 1);
  if (showText != 0) DrawCardTexts(font, menuKind);
  kit::SetBlendMode(0, 0);
  DrawCardSelectFrame(showText, x, y, alpha / 255.0);
  int count = CardCount(menuKind);
  if (count >= 0) {
    int cx = card->countX;
    if (menuKind >= 20 && menuKind < 30 && count > 9) cx = 53;
    DrawCount(count, x + cx, y + 1);
  }
}

void DrawCardSelectFrame(int highlighted, int x, int y, double alphaFactor) {
  // Normally the frame alpha is 55 times the card's alpha factor. A highlighted, fully opaque card
  // instead steps through 255, 204, 153, 102, 51 and 0 with cardHighlight % 6.
  int alpha = TruncToInt(alphaFactor * 55);
  if (highlighted != 0 && alphaFactor == 1.0) alpha = 255 - (cardHighlight % 6) * 51;
  kit::SetBlendMode(1, alpha);
  kit::DrawImage(x - 4, y - 4, cardSelectFrameImage, 1);
  kit::SetBlendMode(0, 0);
}

void DrawMeleeCard(int y, int pilot, int alpha, int showText) {
  // Any alpha other than 255 means a faded card: the frame uses 20 % of that alpha and the
  // contents use the alpha itself. An opaque card's frame is 255 when its text is shown and 55
  // otherwise.
  bool given = alpha != 255;
  int frameAlpha = given ? TruncToInt(alpha * 0.2) : (showText != 0 ? 255 : 55);
  kit::SetBlendMode(1, frameAlpha);
  DrawDoubleFrame(398, y - 2, 110, 52, kit::MakeColor(0, 255, 0));
  if (given) {
    kit::SetBlendMode(1, alpha);
  } else {
    kit::SetBlendMode(0, 0);
  }
  // The melee card is always at x 398 to 456. Any pilot other than 0 gets the third blade tile and
  // the second label.
  size_t p = pilot == 0 ? 0 : 1;
  kit::DrawImage(400, y, hudWeaponImages.bladeIcons[p == 0 ? 0 : 2], 1);
  kit::DrawImage(452, y, cardBarImages[4], 1);
  kit::DrawImage(456, y + 10, meleeLabelImages[p], 1);
  if (showText != 0) {
    kit::DrawTextWithFont(530, 360, "-メレーウェポン-", colorBrown, fontMedium);
    if (p == 0) {
      kit::DrawTextWithFont(530, 380, "大威力の剣攻撃", colorLightGray, fontMedium);
      kit::DrawTextWithFont(530, 399, "シールドバッシュと同時に", colorLightGray, fontMedium);
      kit::DrawTextWithFont(530, 418, "使うことはできない", colorLightGray, fontMedium);
    } else {
      kit::DrawTextWithFont(530, 380, "前方に長い剣攻撃", colorLightGray, fontMedium);
    }
    kit::DrawTextWithFont(530, 480, "　固定武器", kit::MakeColor(255, 99, 99), fontMedium);
  }
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetHudPanelsGlobals() {
  hudWeaponImages = {};
  cardBarImages = std::array<int, 5>{-1, -1, -1, -1, -1};
  ResetToDefault(cardLabelImages);
  meleeLabelImages = std::array<int, 2>{-1, -1};
  mouseIconImage = -1;
  cardSelectFrameImage = -1;
}

}  // namespace game

// The two stage banners after the effect ring: stage 5's defend bar with its rising lava, and
// the objective banner at the start of a stage.
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/text.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/zones.h"

namespace game {

void UpdateDefendBar() {
  EffectSlot& bar = effects[kDefendBarSlot];
  if (bar.timer > 0) --bar.timer;
  bar.sprite = static_cast<int16_t>(bar.frame);
  // Unit 0 is the egg: life = bonus + 5000, vx = bonus. An egg without a bonus has no length to
  // measure against: its bar reads empty instead of dividing by zero.
  const Unit& egg = units[0];
  bar.frame = egg.vx != 0.0 ? TruncToInt((egg.life - 5000) * 150 / egg.vx) : 0;
  if (bar.frame < bar.sprite) bar.timer = 58;
  if (playerY < 8000.0) {
    bar.screenY = 600;
  } else {
    int line = TruncToInt(600.0 - (playerY - 8000.0) * 0.1);
    bar.screenY = line < 20 ? 20 : line;
  }
}

void DrawDefendBar() {
  EffectSlot& bar = effects[kDefendBarSlot];
  kit::KitColor colour = kit::MakeColor(0, 255, 0);
  if (bar.frame > 0) {
    int j = 0;
    if (bar.timer != 0) {
      if (bar.timer > 46) {
        j = kit::GetRandom(6) - 3;
        if (bar.timer % 2 != 0) colour = kit::MakeColor(255, 0, 0);
      }
      if (tick6 % 2 != 0) {
        kit::DrawTextScaledWithFont(120, 150, 1.0, 0.6, "DEFENCE OBJECT DAMAGED!",
                                    kit::MakeColor(255, 0, 0), fontLarge);
      }
    }
    kit::DrawTextScaledWithFont(110 + j, 126 + j, 1.0, 0.6, "BLACK DRAGON(SLEEP)", colour,
                                fontLarge);
    kit::DrawRect(110 + j, 140 + j, 110 + j + bar.frame, 144 + j, colour, 1);
  } else {
    if (playActive != 0) {
      StartGameOver();
      QueueDefenceLostMessage();
    }
    if (darkness < 125) darkness = static_cast<int8_t>(darkness + 3);
  }
  if (bar.screenY < 600) {
    kit::SetBlendMode(2, 144);
    for (int i = 100; i <= 699; ++i) kit::DrawImage(i, bar.screenY, lavaImage, 0);
    kit::SetBlendMode(0, 0);
  }
}

bool ObjectiveBannerTexts(int objective, int stage, char* line1, int line1Size,
                          const char** line2) {
  const char* format = nullptr;
  switch (objective) {
    case 0:
      format = "Stage %d  目標:重要ターゲットの全滅";
      *line2 = "Destroy All Red Target on Rader";
      break;
    case 1:
      format = "Stage %d  目標:ドラゴンの眠る繭の防衛";
      *line2 = "Defend a Cocoon of Black Dragon";
      break;
    case 2:
      format = "Stage %d  目標:ダークゾーンの除去・探索";
      *line2 = "Remove DarkZone and Reveal Hidden Thing";
      break;
    case 3:
      format = "Stage %d  目標:敵すべての撃墜";
      *line2 = "Destroy All Enemies";
      break;
    case 88:
      format = "Tutorial  基本的な操作説明";
      *line2 = " ";
      break;
    default: return false;
  }
  std::snprintf(line1, static_cast<size_t>(line1Size), format, stage);
  return true;
}

namespace {

void DrawBannerText(int x, kit::KitColor colour, double k, const char* text, int y) {
  kit::DrawTextScaledFormat(x + 1, y + 1, 0.6 * k, 0.5 * k, 0, "%s", text);
  kit::DrawTextScaledFormat(x, y, 0.6 * k, 0.5 * k, colour, "%s", text);
}

}  // namespace

void DrawObjectiveBanner() {
  const EffectSlot& banner = effects[kObjectiveBannerSlot];
  // The dark-zone line runs to 52 bytes with its stage number, more than a 50-byte line holds:
  // the line gets room for the whole text.
  char line1[96];
  const char* line2 = nullptr;
  if (!ObjectiveBannerTexts(banner.sprite, stageNumber, line1, static_cast<int>(sizeof line1),
                            &line2))
    return;
  int s = banner.timer - 30;
  int b = 0;
  if (s < 40) {
    b = TruncToInt(40.0 * std::sin(s * kPi / 80.0) - 40.0);
    kit::SetBlendMode(1, TruncToInt(6.25 * s));
  } else if (s > 290) {
    b = TruncToInt(20.0 - 20.0 * std::cos((s - 290) * kPi / 40.0));
    kit::SetBlendMode(1, TruncToInt(12.5 * (310 - s)));
  }
  DrawBannerText(340 + b, kit::MakeColor(215, 255, 215), 1.0, line1, 376);
  DrawBannerText(350 - b, kit::MakeColor(255, 115, 115), 0.9, line2, 396);
  kit::SetBlendMode(0, 0);
}

}  // namespace game

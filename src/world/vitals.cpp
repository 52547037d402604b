// The player's vitals: damage, shield breaks, pickups, the death sequence and the three gauges.
#include "world/vitals.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frontend/difficulty.h"
#include "frontend/high_scores.h"
#include "frontend/replay_record.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/hit_log.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/stage_pause.h"

namespace game {

int32_t life = 0;
int32_t maxLife = 0;
uint8_t lifeBarWidth = 0;
int32_t shield = 0;
int32_t maxShield = 0;
int32_t shieldBreakTimer = 0;
uint8_t damageCooldown = 0;
int32_t magic = 0;
int32_t maxMagic = 0;
int32_t screenShake = 0;
uint8_t easyMode = 0;
uint8_t chipCombo = 0;
int32_t deathTimer = 0;
int32_t shieldBreakCount = 0;

// Indexed by Pilot(). InitPlayerVitals and RefillShield copy these into the live maxima each time
// they run.
const std::array<int32_t, 2> maxLifeByCharacter = {800, 1600};
const std::array<int16_t, 2> maxShieldByCharacter = {600, 900};
const std::array<int32_t, 2> maxMagicByCharacter = {14000, 7500};
// DamageShield also takes life while the shield is below this level; pilot 0 at shield 250 stands
// half way under 500.
const std::array<int16_t, 2> chipThroughThreshold = {500, 800};

// Indexed by HitKind. Shot hits scale these by viewZoom, and blocked hits also scale them by
// contactDamagePercent.
const std::array<int16_t, kHitKindCount> shieldDamageByKind = {100, 150, 200, 4, 30, 300};
// Read only while the shield is broken, and not scaled by zoom.
const std::array<int16_t, kHitKindCount> lifeDamageByKind = {100, 100, 100, 2, 4, 200};
// Example: pilot 0 blocking a missile at zoom 1 costs trunc(200 * 0.01 * 40) = 80 shield.
const std::array<std::array<int8_t, kHitKindCount>, 2> contactDamagePercent = {{
    {10, 20, 40, 0, 20, 25},
    {20, 60, 80, 50, 50, 40},
}};

namespace {

// DrawShieldBar counts this down by one per unpaused frame. The alarm sounds at 420, 360, and so
// on down to 0, which is eight times per break.
constexpr int kShieldBreakFrames = 421;
constexpr int kIndicatorHit = 2;
constexpr int kIndicatorBreak = 3;
constexpr int kIndicatorBlock = 4;
// Compared exactly against shield circle 0's radius; while it equals this, blocked hits cost
// nothing.
constexpr double kBashRadius = 70.0;

// A pilot index that is safe for the tables.
int Pilot() { return character == 1 ? 1 : 0; }

// A hit kind outside the tables is ignored rather than read past them.
bool ValidKind(int kind) { return kind >= 0 && kind < kHitKindCount; }

void PlaySe(int sound) { kit::PlaySoundHandle(sound, 1, 1); }

// `count` one-pixel columns of `image` from (x, y) rightwards.
void DrawColumns(int x, int y, int count, int image, int trans) {
  // A count of 0 or less draws nothing, so an empty gauge needs no special case.
  for (int i = 0; i < count; ++i) kit::DrawImage(x + i, y, image, trans);
}

void DrawGaugeLabel(int x, int y, const char* text) {
  kit::DrawTextScaledWithFont(x, y, 1.0, 0.6, text, colorGreen, fontLarge);
}

}  // namespace

void RefreshLifeBar() {
  // A life below 0 (damage after play ended) or a missing maximum would wrap the byte into a bar
  // wider than the gauge: keep the bar within 0..140.
  int32_t width = maxLife > 0 ? life * 140 / maxLife : 0;
  lifeBarWidth = static_cast<uint8_t>(std::clamp(width, 0, 140));
}

void InitPlayerVitals(int difficulty, int firstStage) {
  int p = Pilot();
  maxLife = maxLifeByCharacter[p];
  // With firstStage 0, life keeps its value from the previous stage, though maxLife is still reset
  // to the pilot's table value.
  if (firstStage != 0) life = maxLife;
  RefreshLifeBar();
  damageCooldown = 0;
  screenShake = 0;
  shieldBreakTimer = 0;
  outOfAreaFrames = 0;
  chipCombo = 0;
  // Shield and magic are refilled on every call, unlike life.
  maxShield = shield = maxShieldByCharacter[p];
  maxMagic = magic = maxMagicByCharacter[p];
  // Only difficulty code 62 turns on easyMode.
  easyMode = difficulty == 62 ? 1 : 0;
}

void RefillShield() {
  maxShield = shield = maxShieldByCharacter[Pilot()];
  // Clearing the timer also ends a break that is under way.
  shieldBreakTimer = 0;
  damageCooldown = 0;
  screenShake = 0;
}

void ApplyStageTwoLifeFloor() {
  if (stageNumber != 2) return;
  // Keeping life at 1 or more means StartPlayerDeath always returns early on stage 2. The event is
  // requested again on every call while life stays under 100.
  if (life <= 0) life = 1;
  if (life < 100) {
    eventRequest = 1;
    eventId = 21;
  }
}

void StartPlayerDeath() {
  // Runs once per death: it sets playActive to 0, so a later call with life still at 0 or below
  // returns here.
  if (life > 0 || playActive != 1) return;
  lifeBarWidth = 0;
  ResetEnemyWeapons();
  ClearShotsAndMissiles();
  DetonateAllMissiles();
  ResetItems();
  hudVisible = 0;
  PlaySe(seSplashOne);
  SpawnExplosion(playerX, playerY, 0);
  if (viewZoom < 0.9) viewZoom += 0.001;
  playActive = 0;
  // A non-zero deathTimer is what lets UpdatePlayerDeath start its sequence.
  deathTimer = 1;
  rollTimer = 29;
  kit::StopSound(bgmHandle);
}

void BreakShield() {
  screenShake = 30;
  shieldBreakTimer = kShieldBreakFrames;
  RaiseTargetLogRow(kIndicatorBreak);
  SpawnSmokeEffect(playerX, playerY);
  PlaySe(seExpMid);
  ParkShieldUnit(0);
  damageCooldown = 0;
  // The subtraction is done in int, so a combo of 7 gives -3 and clamps to 0 instead of wrapping
  // the byte. A combo of 25 becomes 15.
  chipCombo = static_cast<uint8_t>(std::max(chipCombo - 10, 0));
  gunRounds[0] = gunMagazine[0];
  gunReloading[0] = 0;
  gunTimer[0] = 0;
}

void BreakRivalShieldUnit(int slot) {
  // The smoke is spawned at unit 1's position before ParkShieldUnit moves it.
  SpawnSmokeEffect(shieldUnits[1].x, shieldUnits[1].y);
  PlaySe(seExpMid);
  ParkShieldUnit(1);
  // Only a real unit slot is freed.
  if (slot >= 0 && slot < static_cast<int>(units.size())) units[slot].alive = 0;
}

void DamageShield(int amount) {
  int p = Pilot();
  if (easyMode == 0 && shield < chipThroughThreshold[p]) {
    // Example: pilot 0 at shield 250, amount 100: (1 - 250/500) * 0.3 * 800 * 100 / 600 = 20 life
    // lost. The loss grows as the shield nears 0.
    double loss = (1.0 - static_cast<double>(shield) / chipThroughThreshold[p]) * 0.3 *
                  maxLifeByCharacter[p] * amount / maxShieldByCharacter[p];
    double next = std::trunc(life - loss);
    // Chip-through never kills, because a result of 0 or below leaves life at 1. The shield loss
    // below is applied whether or not chip-through happened.
    life = next <= 0.0 ? 1 : static_cast<int32_t>(next);
    ApplyStageTwoLifeFloor();
    RefreshLifeBar();
  }
  shield -= amount;
}

void DamagePlayerByShot(double x, double y, int kind) {
  if (!ValidKind(kind)) return;
  if (shieldBreakTimer > 0) {
    PlaySe(seDamagedHp);
    // Only a bullet shakes lightly; every other kind shakes for 30 frames.
    screenShake = kind == kHitBullet ? 4 : 30;
    life -= lifeDamageByKind[kind];
    ApplyStageTwoLifeFloor();
    RefreshLifeBar();
    StartPlayerDeath();
    return;
  }
  // Example: a flak shell at zoom 0.8 costs trunc(150 * 0.8) = 120 shield.
  DamageShield(static_cast<int>(std::trunc(shieldDamageByKind[kind] * viewZoom)));
  // If the shield breaks, BreakShield sets this back to 0.
  damageCooldown = 120;
  if (shield <= 0) {
    BreakShield();
    return;
  }
  RaiseTargetLogRow(kIndicatorHit);  // and empties the block bar
  SpawnShieldSpark(kind, x, y);
  if (kind == kHitMissile) screenShake = 30;
}

void DamagePlayerByContact(int kind) {
  if (!ValidKind(kind)) return;
  if (shieldCircles[0].radius == kBashRadius || shieldBreakTimer > 0) return;
  int percent = contactDamagePercent[Pilot()][kind];
  DamageShield(static_cast<int>(std::trunc(shieldDamageByKind[kind] * 0.01 * percent * viewZoom)));
  // A zero-percent kind costs nothing and does not hold back regeneration.
  if (percent != 0) damageCooldown = 120;
  if (shield <= 0) {
    BreakShield();
    return;
  }
  RaiseTargetLogRow(kIndicatorBlock);  // and empties the hit bar
}

void DamagePlayerByAmount(int apply, int amount) {
  // Only the low byte counts, so 300 acts as 44.
  int bytes = static_cast<uint8_t>(amount);
  if (shieldBreakTimer <= 0) {
    if (apply != 0) {
      shield -= bytes;
      screenShake = 4;
    }
    // The cooldown is set, and an already empty shield breaks, even when apply is 0.
    damageCooldown = 90;
    if (shield <= 0) BreakShield();
    return;
  }
  if (apply == 0) return;
  life -= bytes;
  screenShake = 4;
  ApplyStageTwoLifeFloor();
  RefreshLifeBar();
  StartPlayerDeath();
}

void HealLife() {
  life = std::min(life + (Pilot() == 1 ? 2 : 1), maxLife);
  RefreshLifeBar();
}

void CollectPickup(int kind) {
  magic = std::min(magic + 100, maxMagic);
  bool coin = kind != 0;
  // Taken before any gain, so a coin only builds the combo when the shield was already full on
  // arrival.
  bool wasFull = shield == maxShield;
  if (coin) {
    // Scores with the combo from before this coin's increment.
    AddScore(chipCombo * 20);
    AddChip();
  }
  if (!wasFull) {
    if (shieldBreakTimer <= 0) {
      shield = std::min(shield + 10, maxShield);
    } else {
      // Stops at 1, so a pickup never ends the break itself; DrawShieldBar's next tick ends it and
      // refills the shield.
      shieldBreakTimer = std::max(shieldBreakTimer - 10, 1);
    }
  } else if (coin && chipCombo < 50) {
    ++chipCombo;
  }
  if (life != maxLife && maxLife > 0) {
    int p = static_cast<int>(std::trunc(100.0 * life / maxLife));
    p = std::clamp(p, 10, 90);
    double f = coin ? 1.0 : 0.3;
    // Fewer points are gained at higher life. Example: life at 50% gives 5 - 0.333 * sqrt(100) ≈
    // 1.67; for a coin with maxLife 800 and lifeRegenFactor 1, that is 6.68, which truncates to
    // +6.
    double gain = (5.0 - 0.333 * std::sqrt(2.0 * p)) * lifeRegenFactor * f * maxLife * 0.005;
    life = std::min(static_cast<int32_t>(std::trunc(life + gain)), maxLife);
    RefreshLifeBar();
  }
}

void UpdatePlayerDeath(int tick) {
  if (deathTimer == 0) return;
  if (rollTimer == 11) {
    rollTimer = 29;
    SwitchOffSpeedStreaks();
    ResetMessageSlots();
  }
  // deathTimer starts at 1, so the first update moves it to 2. On frame 94 the early return skips
  // the fade, the smoke and the record step.
  ++deathTimer;
  invulnerableTicks = 2;
  if (deathTimer == 94) {
    playerVisible = 0;
    SpawnExplosion(playerX, playerY, 0);
    playerMoving = 0;
    return;
  }
  if (deathTimer > 280) FadeOutToTitle();
  if (playerVisible != 0 && tick % 2 == 1) SpawnPlayerSmokePuff();
  // Frame 60 stores the replay's last stage and the stage frame count, and copies the running
  // score in slot 0 into this stage's slot. The index is range-checked before it is used.
  if (deathTimer == 60 && stageNumber >= 0 && stageNumber < static_cast<int>(stageScores.size())) {
    replayLastStage = static_cast<uint8_t>(stageNumber);
    replayStageFrames[stageNumber] = stageFrame;
    stageScores[stageNumber] = stageScores[0];
    if (scene != 22 && storyMode == 1) InsertHighScore(stageScores[0], stageNumber);
  }
}

void DrawShieldBar(int x, int y) {
  // The shield's clocks stand still while the game is paused: a pause neither mends the shield
  // nor runs its break down.
  bool running = pauseOpen == 0;
  if (shieldBreakTimer > 0) {
    if (running) {
      --shieldBreakTimer;
      if (shieldBreakTimer % 60 == 0) PlaySe(seShieldAlarm);
      if (shieldBreakTimer == 0) {
        // The break ends with a full shield, and shield unit 0 goes back to its owner.
        shield = maxShield;
        ResetShieldUnitToOwner(0);
      }
    }
  } else {
    if (running) {
      if (damageCooldown != 0) {
        --damageCooldown;
      } else if (shield < maxShield) {
        // Regeneration is one point per unpaused frame, but only after damageCooldown has run out.
        ++shield;
      }
    }
    // Example: shield 300 of 600 fills 70 of the 140 columns. During a break the fill is not drawn
    // and the break caption is shown instead.
    int fill = maxShield > 0 ? shield * 140 / maxShield : 0;
    DrawColumns(x + 281, y + 36, fill, gaugeFillImage, 0);
  }
  kit::SetBlendMode(2, 120);
  // The 142-column back is offset one pixel left and up, so it frames the 140-column fill.
  DrawColumns(x + 280, y + 35, 142, shieldBarBackImage, 0);
  kit::SetBlendMode(0, 0);
  if (shieldBreakTimer > 0) {
    kit::DrawImage(x + 322, y + 33, breakCaptionImage, 1);
  } else {
    DrawGaugeLabel(x + 280, y + 22, "SHIELD");
  }
}

void DrawLifeBar(int x, int y) {
  // Uses the width cached by RefreshLifeBar instead of recomputing it each frame.
  DrawColumns(x + 111, y + 36, lifeBarWidth, gaugeFillImage, 0);
  kit::SetBlendMode(2, 120);
  DrawColumns(x + 110, y + 35, 142, lifeBarBackImage, 0);
  kit::SetBlendMode(0, 0);
  DrawGaugeLabel(x + 110, y + 22, "LIFE");
}

void DrawMagicBar(int x, int y, int reloading) {
  // No clamp: the gauge may stand up to 25 above its maximum until it is spent.
  // Nothing refills while the game is paused.
  if (magic < maxMagic && pauseOpen == 0) magic += reloading != 0 ? 8 : 26;
  // This gauge has 400 columns; the backing is 402 columns wide.
  int fill = maxMagic > 0 ? magic * 400 / maxMagic : 0;
  DrawColumns(x + 111, y + 564, fill, gaugeFillImage, 0);
  kit::SetBlendMode(2, 120);
  DrawColumns(x + 110, y + 563, 402, magicBarBackImage, 0);
  kit::SetBlendMode(0, 0);
  DrawGaugeLabel(x + 110, y + 550, "MAGIC");
}

void DrawOutOfAreaAlert() {
  if (outOfAreaFrames == 0) return;
  int r = outOfAreaFrames % 17;
  // Each 17-frame cycle draws plainly for remainders 0 to 11, then fades at alpha 100, 80, 60, 40
  // and 20, which makes the alert blink.
  if (r > 11) kit::SetBlendMode(1, (17 - r) * 20);
  kit::DrawImageRotated(400, 100, 1.0, 0.0, centerMessageImages[3], 1, 0);
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetVitalsGlobals() {
  life = 0;
  maxLife = 0;
  lifeBarWidth = 0;
  shield = 0;
  maxShield = 0;
  shieldBreakTimer = 0;
  damageCooldown = 0;
  magic = 0;
  maxMagic = 0;
  screenShake = 0;
  easyMode = 0;
  chipCombo = 0;
  deathTimer = 0;
  shieldBreakCount = 0;
}

}  // namespace game

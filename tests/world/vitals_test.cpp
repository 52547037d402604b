/*
 * Tests the player's life, shield and magic rules on a headless frame. They cover setup per pilot
 * and difficulty, shot, contact and area damage, chip-through into life, shield breaks and
 * recovery, the death sequence, pickups, and the gauge drawing that also advances the regeneration
 * clocks. Each test starts from SetUp, which resets the shared globals and calls InitPlayerVitals
 * through Start, so every table is measured against a fresh shield and life. Many checks call
 * DrawShieldBar and DrawMagicBar once per frame, because those draws tick the break timer, the
 * cooldown and magic regeneration.
 */
#include "world/vitals.h"

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/play_scene.h"
#include "frontend/difficulty.h"
#include "frontend/replay_record.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "support/game_test.h"
#include "world/events.h"
#include "world/hit_log.h"
#include "world/hud.h"
#include "world/stage.h"
#include "world/stage_pause.h"

namespace game {
namespace {

// Resets every global the vital rules read or write, so one test's damage, timers or log entries
// never carry into the next. Image handles start at -1 unless a test assigns one.
class Vitals : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    scene = 0;
    stageNumber = 1;
    storyMode = 0;
    playActive = 1;
    hudVisible = 1;
    viewZoom = 1.0;
    lifeRegenFactor = 0.75;
    eventRequest = 0;
    eventId = 0;
    fadeMode = 0;
    fadeLevel = 0;
    deathTimer = 0;
    rollTimer = 0;
    playerVisible = 1;
    playerMoving = 1;
    invulnerableTicks = 0;
    targetLog.fill({});
    shieldCircles.fill({});
    // Radius 30 is the resting size at which a blocked hit costs shield;
    // BlockedHitCostsNothingWhileBashingOrBroken shows that 70 makes the same hit free.
    shieldCircles[0].radius = 30;
    stageScores.fill(0);
    replayStageFrames.fill(0);
    replayLastStage = 0;
    // Gun 0 starts mid-reload with a magazine of 12 and no rounds, so ShieldBreakAndRecoveryTiming
    // can see a break fill it to 12 and clear its reload flag and timer.
    gunMagazine = {12, 30};
    gunRounds = {0, 30};
    gunReloading = {1, 0};
    gunTimer = {50, 0};
    gaugeFillImage = shieldBarBackImage = lifeBarBackImage = magicBarBackImage = breakCaptionImage =
        -1;
    // Every test begins as pilot 0 on difficulty 111 with a first-stage setup: 800 life, 600
    // shield and 14000 magic, as the first table shows.
    Start(0, 111);
  }
  // Sets the pilot and difficulty globals before InitPlayerVitals reads them; the second argument
  // 1 marks a first stage, which refills life.
  void Start(int pilot, int difficulty) {
    character = static_cast<uint8_t>(pilot);
    difficultyCode = static_cast<uint8_t>(difficulty);
    InitPlayerVitals(difficulty, 1);
  }
  // A shield break through area damage (no chip-through into life).
  void Break() {
    // Shield 1 and an on-frame area hit of 1 empty the shield and start the break. The timer reads
    // 421 because DrawShieldBar counts down 420 broken frames and the 421st restores the shield.
    shield = 1;
    DamagePlayerByAmount(1, 1);
    // An ASSERT inside a helper only returns from Break, so the calling test keeps running; a
    // caller that depends on the break re-checks it.
    ASSERT_EQ(shieldBreakTimer, 421);
  }
};

TEST_F(Vitals, SetUpPerPilotAndDifficulty) {
  struct Row {
    int pilot, difficulty, first;
    int32_t life, maxLife, shield, magic;
    uint8_t easy;
  } rows[] = {
      {0, 62, 1, 800, 800, 600, 14000, 1},
      {0, 111, 1, 800, 800, 600, 14000, 0},
      {1, 17, 1, 1600, 1600, 900, 7500, 0},
      {1, 62, 0, 321, 1600, 900, 7500, 1},  // a later stage keeps the life carried over
  };
  for (const Row& r : rows) {
    // Each field is dirtied before the call, so the final sum proves InitPlayerVitals zeroes them
    // all; life 321 survives only in the row with first set to 0.
    life = 321;
    screenShake = 9;
    damageCooldown = 9;
    shieldBreakTimer = 9;
    outOfAreaFrames = 9;
    chipCombo = 9;
    character = static_cast<uint8_t>(r.pilot);
    InitPlayerVitals(r.difficulty, r.first);
    EXPECT_EQ(life, r.life) << r.pilot << " " << r.difficulty;
    EXPECT_EQ(maxLife, r.maxLife);
    EXPECT_EQ(shield, r.shield);
    EXPECT_EQ(maxShield, r.shield);
    EXPECT_EQ(magic, r.magic);
    EXPECT_EQ(maxMagic, r.magic);
    EXPECT_EQ(easyMode, r.easy);
    // The bar is life scaled to 140 columns: the carried-over row gives 321 * 140 / 1600 = 28.
    EXPECT_EQ(lifeBarWidth, r.life * 140 / r.maxLife);
    EXPECT_EQ(screenShake + damageCooldown + shieldBreakTimer + outOfAreaFrames + chipCombo, 0);
  }
}

TEST_F(Vitals, ShotOnTheShieldPerKindPilotAndZoom) {
  // Shield loss with a full shield (no chip-through at a full shield).
  struct Row {
    int pilot;
    double zoom;
    int32_t loss[6];
  } rows[] = {
      {0, 1.0, {100, 150, 200, 4, 30, 300}},
      {0, 0.75, {75, 112, 150, 3, 22, 225}},
      {1, 1.0, {100, 150, 200, 4, 30, 300}},
  };
  for (const Row& r : rows) {
    for (int kind = 0; kind < 6; ++kind) {
      Start(r.pilot, 111);
      // The shield loss scales with viewZoom and truncates, and it does not depend on the pilot:
      // kind 1 at 0.75 gives 150 * 0.75 = 112.5, so 112.
      viewZoom = r.zoom;
      // Entry 4 is pre-filled so the test can see a shot clear it (active 0, unit -1, timer 0)
      // while entry 2 lights for 140 frames; contact hits do the reverse.
      targetLog[4] = {7, 546, 90, 1};
      DamagePlayerByShot(400, 300, kind);
      EXPECT_EQ(maxShield - shield, r.loss[kind]) << r.pilot << " " << r.zoom << " kind " << kind;
      EXPECT_EQ(life, maxLife);
      EXPECT_EQ(damageCooldown, 120);
      // At a full shield only the missile kind shakes the screen.
      EXPECT_EQ(screenShake, kind == kHitMissile ? 30 : 0);
      EXPECT_EQ(targetLog[2].active, 1);
      EXPECT_EQ(targetLog[2].timer, 140);
      EXPECT_EQ(targetLog[4].active, 0);
      EXPECT_EQ(targetLog[4].unit, -1);
      EXPECT_EQ(targetLog[4].timer, 0);
    }
  }
}

TEST_F(Vitals, ShotWithTheShieldBrokenTakesLife) {
  const int32_t lifeLoss[6] = {100, 100, 100, 2, 4, 200};
  for (int kind = 0; kind < 6; ++kind) {
    Start(1, 111);
    Break();
    screenShake = 0;
    // A cooldown of 7 shows that a hit on a broken shield takes life without resetting the
    // cooldown or touching the shield.
    damageCooldown = 7;
    int32_t shieldBefore = shield;
    DamagePlayerByShot(0, 0, kind);
    EXPECT_EQ(maxLife - life, lifeLoss[kind]) << kind;
    // Once the shield is broken, bullets shake by 4 and every other kind by 30.
    EXPECT_EQ(screenShake, kind == kHitBullet ? 4 : 30);
    EXPECT_EQ(shield, shieldBefore);
    EXPECT_EQ(damageCooldown, 7);
    EXPECT_EQ(lifeBarWidth, life * 140 / maxLife);
  }
}

TEST_F(Vitals, BlockedHitPerKindPilotAndZoom) {
  struct Row {
    int pilot;
    double zoom;
    int32_t loss[6];
  } rows[] = {
      {0, 1.0, {10, 30, 80, 0, 6, 75}},
      {0, 0.75, {7, 22, 60, 0, 4, 56}},
      {1, 1.0, {20, 90, 160, 2, 15, 120}},
      {1, 0.75, {15, 67, 120, 1, 11, 90}},
  };
  for (const Row& r : rows) {
    for (int kind = 0; kind < 6; ++kind) {
      Start(r.pilot, 111);
      // Contact loss depends on the pilot through contactDamagePercent and on the zoom, and it
      // truncates: pilot 1, kind 1 at 0.75 gives 90 * 0.75 = 67.5, so 67.
      viewZoom = r.zoom;
      // Entry 2 is pre-filled so the test can see a contact hit clear the shot indicator and light
      // entry 4 instead.
      targetLog[2] = {3, 530, 80, 1};
      DamagePlayerByContact(kind);
      EXPECT_EQ(maxShield - shield, r.loss[kind]) << r.pilot << " " << r.zoom << " kind " << kind;
      // A zero percent (pilot 0 against a bullet) does not stop the regeneration either.
      EXPECT_EQ(damageCooldown, contactDamagePercent[r.pilot][kind] != 0 ? 120 : 0);
      EXPECT_EQ(targetLog[4].active, 1);
      EXPECT_EQ(targetLog[4].timer, 140);
      EXPECT_EQ(targetLog[2].active, 0);
      EXPECT_EQ(targetLog[2].unit, -1);
    }
  }
}

TEST_F(Vitals, BlockedHitCostsNothingWhileBashingOrBroken) {
  // At radius 70 a laser contact costs no shield, starts no cooldown and lights no indicator.
  shieldCircles[0].radius = 70;
  DamagePlayerByContact(kHitLaser);
  EXPECT_EQ(shield, 600);
  EXPECT_EQ(damageCooldown, 0);
  EXPECT_EQ(targetLog[4].active, 0);

  shieldCircles[0].radius = 30;
  Break();
  int32_t before = shield;
  damageCooldown = 0;
  // With the shield broken, a contact hit takes neither shield nor life.
  DamagePlayerByContact(kHitLaser);
  EXPECT_EQ(shield, before);
  EXPECT_EQ(damageCooldown, 0);
  EXPECT_EQ(life, 800);
}

TEST_F(Vitals, ChipThroughBelowThePilotsThreshold) {
  struct Row {
    int pilot, difficulty;
    int32_t shield, life, amount, lifeAfter;
  } rows[] = {
      {0, 111, 500, 800, 100, 800},    // at the threshold: none
      {0, 111, 499, 800, 100, 799},    // 800 - 0.08, truncated
      {0, 111, 100, 800, 100, 768},    // 800 - 0.8 * 0.3 * 800 * 100 / 600 = 768
      {0, 111, 100, 1, 100, 1},        // never kills
      {0, 62, 100, 800, 100, 800},     // EASY: none
      {1, 111, 400, 1600, 100, 1573},  // 1600 - 0.5 * 0.3 * 1600 * 100 / 900 = 1573.3
  };
  for (const Row& r : rows) {
    Start(r.pilot, r.difficulty);
    shield = r.shield;
    life = r.life;
    // DamageShield always takes the full amount from the shield. Below the pilot's threshold it
    // also takes a truncated share of life, and it never brings life to 0.
    DamageShield(r.amount);
    EXPECT_EQ(life, r.lifeAfter) << r.pilot << " " << r.shield << " " << r.life;
    EXPECT_EQ(shield, r.shield - r.amount);
    EXPECT_EQ(lifeBarWidth, r.lifeAfter * 140 / maxLife);
  }
}

TEST_F(Vitals, ShieldBreakAndRecoveryTiming) {
  // The break takes the combo from 14 to 4, so one break costs 10; the second break below floors
  // it at 0.
  chipCombo = 14;
  // Entry 2 is cleared first, so seeing it still inactive afterwards proves the break returns
  // before the shot indicator is set.
  targetLog[2] = {};
  // Shield 50 against the aimed shot's 100-point loss goes below zero and starts the break instead
  // of a cooldown.
  shield = 50;
  DamagePlayerByShot(0, 0, kHitAimedShot);
  EXPECT_EQ(shieldBreakTimer, 421);
  EXPECT_EQ(screenShake, 30);
  EXPECT_EQ(damageCooldown, 0);
  EXPECT_EQ(chipCombo, 4);
  EXPECT_EQ(targetLog[3].active, 1);
  EXPECT_EQ(targetLog[3].timer, 140);
  EXPECT_EQ(targetLog[2].active, 0);  // the break stops before the hit indicator
  EXPECT_EQ(gunRounds[0], 12);
  EXPECT_EQ(gunReloading[0], 0);
  EXPECT_EQ(gunTimer[0], 0);

  // The countdown runs in the shield bar: 420 frames still broken, the 421st restores it.
  for (int i = 0; i < 420; ++i) DrawShieldBar(0, 0);
  EXPECT_EQ(shieldBreakTimer, 1);
  // The shield stays at or below 0 for the whole countdown and does not regenerate.
  EXPECT_LE(shield, 0);
  DrawShieldBar(0, 0);
  EXPECT_EQ(shieldBreakTimer, 0);
  EXPECT_EQ(shield, 600);

  // A second break takes the combo down to 0, never below.
  Break();
  EXPECT_EQ(chipCombo, 0);
}

TEST_F(Vitals, RegenerationWaitsForTheCooldown) {
  // The aimed shot costs 100 and starts a 120-frame cooldown. No regeneration happens until the
  // cooldown ends, the next 100 draws bring the shield back to 600, and it holds there.
  DamagePlayerByShot(0, 0, kHitAimedShot);
  ASSERT_EQ(shield, 500);
  for (int i = 0; i < 120; ++i) DrawShieldBar(0, 0);
  EXPECT_EQ(shield, 500);
  EXPECT_EQ(damageCooldown, 0);
  for (int i = 0; i < 100; ++i) DrawShieldBar(0, 0);
  EXPECT_EQ(shield, 600);
  DrawShieldBar(0, 0);
  EXPECT_EQ(shield, 600);
}

// Paused frames are not recorded: the gauges drawn while paused must not move on.
TEST_F(Vitals, GaugeClocksStandStillWhilePaused) {
  DamagePlayerByShot(0, 0, kHitAimedShot);  // shield 500, cooldown 120
  maxMagic = 1000;
  magic = 0;
  Break();
  ASSERT_EQ(shieldBreakTimer, 421);
  // The same two draws move the break timer by 1 and magic by 26 only when pauseOpen is 0.
  for (int paused : {1, 0}) {
    SCOPED_TRACE(paused);
    pauseOpen = static_cast<uint8_t>(paused);
    int32_t breakTimer = shieldBreakTimer;
    int32_t magicBefore = magic;
    DrawShieldBar(0, 0);
    DrawMagicBar(0, 0, 0);
    EXPECT_EQ(shieldBreakTimer, breakTimer - (paused ? 0 : 1));
    EXPECT_EQ(magic, magicBefore + (paused ? 0 : 26));
  }
  // With the break over, a paused cooldown of 120 holds over 200 draws and the shield does not
  // regenerate; the first unpaused draw takes the cooldown to 119.
  shieldBreakTimer = 0;
  shield = 500;
  damageCooldown = 120;
  pauseOpen = 1;
  for (int i = 0; i < 200; ++i) DrawShieldBar(0, 0);
  EXPECT_EQ(damageCooldown, 120);
  EXPECT_EQ(shield, 500);
  pauseOpen = 0;
  DrawShieldBar(0, 0);
  EXPECT_EQ(damageCooldown, 119);
}

TEST_F(Vitals, AreaDamage) {
  DamagePlayerByAmount(0, 1);  // outside, not on this frame: only the cooldown
  EXPECT_EQ(shield, 600);
  EXPECT_EQ(damageCooldown, 90);
  EXPECT_EQ(screenShake, 0);
  // An on-frame area hit takes its amount from the shield and shakes the screen by 4.
  DamagePlayerByAmount(1, 2);
  EXPECT_EQ(shield, 598);
  EXPECT_EQ(screenShake, 4);
  DamagePlayerByAmount(1, 258);  // a byte: 2
  EXPECT_EQ(shield, 596);
  EXPECT_EQ(life, 800);  // no chip-through

  // After the break, area damage goes to life, but only when the first argument is nonzero; the
  // off-frame call leaves life at 800.
  shield = 1;
  DamagePlayerByAmount(1, 1);
  EXPECT_EQ(shieldBreakTimer, 421);
  DamagePlayerByAmount(0, 2);
  EXPECT_EQ(life, 800);
  DamagePlayerByAmount(1, 2);
  EXPECT_EQ(life, 798);
  EXPECT_EQ(lifeBarWidth, 798 * 140 / 800);
}

TEST_F(Vitals, StageTwoLifeFloor) {
  stageNumber = 2;
  Break();
  life = 150;
  // On stage 2 lethal damage leaves life at 1 and requests event 21 instead of starting death.
  DamagePlayerByShot(0, 0, kHitLaser);
  EXPECT_EQ(life, 1);
  EXPECT_EQ(eventRequest, 1);
  EXPECT_EQ(eventId, 21);
  EXPECT_EQ(deathTimer, 0);
  EXPECT_EQ(playActive, 1);

  // Area damage and chip-through share the floor; life 1..99 asks for the event too.
  struct Row {
    int32_t life;
    uint8_t request;
  } rows[] = {{300, 0}, {150, 0}, {149, 1}, {100, 1}};
  // From 150, life falls to 100 and nothing is requested; from 149 it falls to 99 and the event is
  // requested. The threshold therefore applies to the life that is left, not the life before the
  // hit.
  for (const Row& r : rows) {
    eventRequest = 0;
    life = r.life;
    DamagePlayerByAmount(1, 50);
    EXPECT_EQ(life, r.life - 50 > 0 ? r.life - 50 : 1) << r.life;
    EXPECT_EQ(eventRequest, r.request) << r.life;
  }
  // Even starting from life 0, the floor lifts the result to 1 and no death starts.
  life = 0;
  eventRequest = 0;
  DamagePlayerByAmount(1, 200);
  EXPECT_EQ(life, 1);
  EXPECT_EQ(deathTimer, 0);
}

TEST_F(Vitals, DeathStartsOnlyDuringPlay) {
  bgmHandle = -1;
  Break();
  life = 50;
  // With playActive 0, life goes to 50 - 100 = -50, no death starts, and the bar width clamps to
  // 0.
  playActive = 0;
  DamagePlayerByShot(0, 0, kHitAimedShot);
  EXPECT_EQ(life, -50);
  EXPECT_EQ(lifeBarWidth, 0);  // not a wrapped byte
  EXPECT_EQ(deathTimer, 0);

  // During play the same hit starts death: play and the HUD switch off, rollTimer becomes 29, and
  // viewZoom gains 0.001.
  playActive = 1;
  life = 50;
  viewZoom = 0.8;
  DamagePlayerByShot(0, 0, kHitAimedShot);
  EXPECT_EQ(deathTimer, 1);
  EXPECT_EQ(playActive, 0);
  EXPECT_EQ(hudVisible, 0);
  EXPECT_EQ(rollTimer, 29);
  EXPECT_EQ(lifeBarWidth, 0);
  EXPECT_DOUBLE_EQ(viewZoom, 0.801);
}

TEST_F(Vitals, DeathSequenceFrames) {
  stageNumber = 4;
  stageFrame = 1234;
  stageScores[0] = 5678;
  Break();
  life = 1;
  DamagePlayerByShot(0, 0, kHitAimedShot);
  ASSERT_EQ(deathTimer, 1);
  // The first update takes deathTimer to 2 and sets invulnerableTicks to 2.
  UpdatePlayerDeath(0);
  EXPECT_EQ(deathTimer, 2);
  EXPECT_EQ(invulnerableTicks, 2);

  rollTimer = 11;  // the roll has run down: it spins again
  for (int t = 3; t <= 59; ++t) UpdatePlayerDeath(t);
  EXPECT_EQ(rollTimer, 29);
  EXPECT_EQ(stageScores[4], 0);
  // Frame 60 copies the stage score and stage frame into stage 4's slots and records 4 as the
  // replay's last stage.
  UpdatePlayerDeath(60);
  EXPECT_EQ(deathTimer, 60);
  EXPECT_EQ(stageScores[4], 5678);
  EXPECT_EQ(replayStageFrames[4], 1234);
  EXPECT_EQ(replayLastStage, 4);

  for (int t = 61; t <= 93; ++t) UpdatePlayerDeath(t);
  EXPECT_EQ(playerVisible, 1);
  // Frame 94 hides the player and stops its movement.
  UpdatePlayerDeath(94);
  EXPECT_EQ(deathTimer, 94);
  EXPECT_EQ(playerVisible, 0);
  EXPECT_EQ(playerMoving, 0);

  hudVisible = 1;
  for (int t = 95; t <= 280; ++t) UpdatePlayerDeath(t);
  EXPECT_EQ(fadeMode, 0);
  EXPECT_EQ(fadeLevel, 0);
  UpdatePlayerDeath(281);  // the fade to the title starts
  EXPECT_EQ(fadeMode, 3);
  EXPECT_EQ(fadeLevel, 5);
  // The fade level starts at 5 on frame 281 and gains 5 per call, reaching 5 + 21 * 5 = 110 by
  // frame 302; the HUD turns off and scene stays 0.
  for (int t = 282; t <= 302; ++t) UpdatePlayerDeath(t);
  EXPECT_EQ(fadeLevel, 110);
  EXPECT_EQ(hudVisible, 0);
  EXPECT_EQ(scene, 0);
}

TEST_F(Vitals, IntroRefill) {
  for (int pilot = 0; pilot < 2; ++pilot) {
    Start(pilot, 111);
    life = maxLife - 150;
    // From 150 below the maximum, pilot 0 regains 100 in 100 calls, one point each, while pilot 1
    // reaches its maximum and stays there.
    for (int i = 0; i < 100; ++i) HealLife();
    EXPECT_EQ(life, pilot == 0 ? maxLife - 50 : maxLife);
    EXPECT_EQ(lifeBarWidth, life * 140 / maxLife);
  }
}

TEST_F(Vitals, PickupsOnShieldComboAndBreak) {
  stageScores[0] = 1000;
  chipCombo = 3;
  // The shield pickup scores 20 times the combo: 3 gives 60 and, below, 50 gives 1000; the combo
  // stops growing at 50.
  CollectPickup(1);  // full shield: the combo grows after scoring the old one
  EXPECT_EQ(stageScores[0], 1060);
  EXPECT_EQ(chipCombo, 4);
  chipCombo = 50;
  CollectPickup(1);
  EXPECT_EQ(chipCombo, 50);
  CollectPickup(0);  // another item scores nothing and leaves the combo
  EXPECT_EQ(stageScores[0], 2060);
  EXPECT_EQ(chipCombo, 50);

  // Below a full shield the pickup refills the shield, capped at 600, and leaves the combo alone.
  shield = 595;
  CollectPickup(1);
  EXPECT_EQ(shield, 600);
  EXPECT_EQ(chipCombo, 50);

  Break();
  for (int i = 0; i < 416; ++i) DrawShieldBar(0, 0);
  ASSERT_EQ(shieldBreakTimer, 5);
  // During a break the pickup takes 4 off the timer, from 5 to 1, so the next draw restores the
  // shield.
  CollectPickup(1);
  EXPECT_EQ(shieldBreakTimer, 1);
  DrawShieldBar(0, 0);
  EXPECT_EQ(shieldBreakTimer, 0);
  EXPECT_EQ(shield, 600);
}

TEST_F(Vitals, PickupsOnLifeAndMagic) {
  struct Row {
    int pilot, difficulty, kind;
    double factor;
    int32_t life, after;
  } rows[] = {
      {0, 62, 1, 1.0, 40, 54},      // p <= 10: +14
      {0, 62, 1, 1.0, 760, 762},    // p >= 90: about 2
      {0, 62, 0, 1.0, 40, 44},      // another item: 0.3 of it
      {0, 17, 1, 0.5, 40, 47},      // HARD halves it
      {1, 111, 1, 0.75, 800, 810},  // p 50: (5 - 0.333 * 10) * 0.75 * 8 = 10.02
      {0, 111, 1, 0.75, 799, 800},  // capped at the maximum
  };
  for (const Row& r : rows) {
    Start(r.pilot, r.difficulty);
    lifeRegenFactor = r.factor;
    life = r.life;
    // Every row also checks that the pickup refills magic to its maximum from 30 below.
    magic = maxMagic - 30;
    CollectPickup(r.kind);
    EXPECT_EQ(life, r.after) << r.pilot << " " << r.life << " " << r.kind;
    EXPECT_EQ(magic, maxMagic);
    EXPECT_EQ(lifeBarWidth, r.after * 140 / maxLife);
  }
}

// Reads a pixel from the 800-column back buffer with the top byte masked off, so tests compare
// plain RGB values.
uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }

TEST_F(Vitals, MagicRegeneratesInTheBarWithoutClamp) {
  gaugeFillImage = testutil::SolidImage(1, 8, 0x00FF00);
  magic = maxMagic - 10;
  // From 10 below the maximum one draw adds 26 and ends 16 above it with no cap; the next draw
  // adds nothing, because magic is already at or above the maximum.
  DrawMagicBar(0, 0, 0);
  EXPECT_EQ(magic, maxMagic + 16);
  DrawMagicBar(0, 0, 0);
  EXPECT_EQ(magic, maxMagic + 16);
  magic = maxMagic - 10;
  // A third argument of 1 adds only 8.
  DrawMagicBar(0, 0, 1);
  EXPECT_EQ(magic, maxMagic - 2);

  // Pilot 1's fill is magic * 400 / 7500: 19 above the maximum reaches a 401st column.
  Start(1, 111);
  for (int above : {18, 19}) {
    kit::ClearScreen(nullptr);
    magic = maxMagic + above;
    DrawMagicBar(0, 0, 0);
    EXPECT_EQ(Pixel(111 + 399, 564), 0x00FF00u);
    EXPECT_EQ(Pixel(111 + 400, 564), above == 19 ? 0x00FF00u : 0u) << above;
  }
}

TEST_F(Vitals, GaugeFills) {
  gaugeFillImage = testutil::SolidImage(1, 8, 0x00FF00);
  kit::ClearScreen(nullptr);
  shield = 300;
  damageCooldown = 5;
  // Shield 300 of 600 fills 70 of the 140 columns from x 281, so column 69 is the last one filled;
  // cooldown 5 keeps the draw from regenerating first.
  DrawShieldBar(10, 20);
  EXPECT_EQ(Pixel(10 + 281 + 69, 20 + 36), 0x00FF00u);
  EXPECT_EQ(Pixel(10 + 281 + 70, 20 + 36), 0u);
  life = 400;
  // RefreshLifeBar recomputes lifeBarWidth before the draw: 400 of 800 also fills 70 columns, from
  // x 111.
  RefreshLifeBar();
  DrawLifeBar(10, 20);
  EXPECT_EQ(Pixel(10 + 111 + 69, 20 + 36), 0x00FF00u);
  EXPECT_EQ(Pixel(10 + 111 + 70, 20 + 36), 0u);

  // During a break the shield bar has no fill.
  kit::ClearScreen(nullptr);
  Break();
  DrawShieldBar(10, 20);
  EXPECT_EQ(Pixel(10 + 281, 20 + 36), 0u);
}

TEST_F(Vitals, OutOfAreaAlertFadesInTheLastFramesOfEach17) {
  centerMessageImages[3] = testutil::SolidImage(20, 10, 0xFFFFFF);
  struct Row {
    uint8_t frames;
    bool drawn, faded;
  } rows[] = {{0, false, false}, {1, true, false}, {11, true, false},
              {12, true, true},  {16, true, true}, {17, true, false}};
  for (const Row& r : rows) {
    kit::ClearScreen(nullptr);
    outOfAreaFrames = r.frames;
    DrawOutOfAreaAlert();
    uint32_t p = Pixel(400, 100);
    if (!r.drawn) {
      EXPECT_EQ(p, 0u) << int{r.frames};
    } else if (r.faded) {
      EXPECT_GT(p, 0u) << int{r.frames};
      EXPECT_LT(p, 0xFFFFFFu) << int{r.frames};
    } else {
      EXPECT_EQ(p, 0xFFFFFFu) << int{r.frames};
    }
  }
  // The blend is back to none afterwards: a later draw is opaque.
  outOfAreaFrames = 0;
  kit::DrawImage(0, 0, centerMessageImages[3], 0);
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
  // SetUp does not reset this handle, so the test puts it back to -1 itself.
  centerMessageImages[3] = -1;
}

using VitalsRobust = testutil::GameTest;  // on the game as a new process has it

// On game state as a new process has it, the kinds -1, 6 and 255 change neither shield, life nor
// cooldown, and BreakRivalShieldUnit ignores slots -1 and 70 but clears slot 69.
TEST_F(VitalsRobust, UnknownHitKindsAndSlotsAreIgnored) {
  character = 0;
  stageNumber = 1;
  viewZoom = 1.0;
  InitPlayerVitals(111, 1);
  for (int kind : {-1, 6, 255}) {
    DamagePlayerByShot(0, 0, kind);
    DamagePlayerByContact(kind);
  }
  EXPECT_EQ(shield, 600);
  EXPECT_EQ(life, 800);
  EXPECT_EQ(damageCooldown, 0);

  units.fill({});
  units[69].alive = 1;
  BreakRivalShieldUnit(70);
  BreakRivalShieldUnit(-1);
  EXPECT_EQ(units[69].alive, 1);
  BreakRivalShieldUnit(69);
  EXPECT_EQ(units[69].alive, 0);
}

}  // namespace
}  // namespace game

/*
 * Exercises the player's guns through shared game globals: which weapon each pilot gets from the
 * settings record, when shots leave the ring, manual reloads, melee versus firing by cursor
 * distance, shot speeds and origins, lifetimes, wrap-around and collisions. kWeaponRows holds the
 * expected stats for every pilot, slot and choice, and Choose writes a row's choice into the
 * global choice arrays. Tests that loop over weapons reset keys and choices at the end of each
 * pass, because globals carry over from one pass to the next. Slot 0 is the shield shot and slot 1
 * the main shot throughout.
 */
#include "player/guns.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "player/player_fixture.h"

namespace game {
namespace {

using Guns = testutil::PlayerFixture;

// Expected figures for one weapon, compared with the gun arrays at index slot; ringSlots is how
// far one trigger pull moves nextPlayerShot, so it is 12 for the shotgun's pellets and 2 for the
// rifle's pair.
struct WeaponRow {
  const char* name;
  int pilot;
  int slot;
  int choice;
  int speed, damage, interval, magazine, reload, blast, pivotX, reloadSound, ringSlots;
};

// Eight rows: two pilots, each with two slots of two choices; three tests walk the whole table.
const WeaponRow kWeaponRows[] = {
    {"heavy machine gun", 0, 0, 0, 20, 18, 6, 45, 250, 0, 30, 1, 1},
    {"cannon", 0, 0, 1, 12, 12, 20, 6, 350, 20, 0, 1, 1},
    {"rifle", 0, 1, 0, 32, 30, 26, 1, 38, 0, 30, 0, 2},
    {"grenade", 0, 1, 1, 11, 10, 54, 1, 45, 20, 0, 0, 1},
    {"shotgun", 1, 0, 0, 13, 10, 30, 4, 180, 0, 30, 1, 12},
    {"light machine gun", 1, 0, 1, 16, 5, 2, 68, 210, 0, 30, 1, 1},
    {"submachine gun", 1, 1, 0, 11, 8, 5, 30, 90, 0, 30, 1, 1},
    {"burst rifle", 1, 1, 1, 14, 9, 7, 20, 112, 0, 30, 1, 1},
};

// Only writes the choice for the row's pilot and slot; it does not switch pilot, so callers follow
// it with SetPilot for the choice to take effect.
void Choose(const WeaponRow& w) {
  size_t p = static_cast<size_t>(w.pilot);
  if (w.slot == 0) {
    shieldShotChoice[p] = static_cast<uint8_t>(w.choice);
  } else {
    mainShotChoice[p] = static_cast<uint8_t>(w.choice);
  }
}

// Round-trips byte 4 of the settings file through LoadSettings and SetGunLoadout. The table
// implies pilot 0 reads bit 0 for the main choice and bit 1 for the shield choice, so 0x1A gives
// cannon and rifle. Pilot 1 reads bit 3 for the main choice and bit 4 for the shield choice, so
// 0x08 gives shotgun and burst rifle, and the low bits of 0x07 change nothing. The lock cone
// follows pilot 1's main gun: 0.9 with the submachine gun, 0.7 with the burst rifle.
TEST_F(Guns, LoadoutFromSettingsByteFour) {
  struct Row {
    uint8_t pilot;
    uint8_t bits;
    const char* shield;
    const char* main;
    double cone;
  };
  const Row rows[] = {
      {0, 0x00, "heavy machine gun", "rifle", 0.3},
      {0, 0x03, "cannon", "grenade", 0.3},
      {0, 0x1A, "cannon", "rifle", 0.3},
      {1, 0x00, "shotgun", "submachine gun", 0.9},
      {1, 0x18, "light machine gun", "burst rifle", 0.7},
      {1, 0x08, "shotgun", "burst rifle", 0.7},
      {1, 0x07, "shotgun", "submachine gun", 0.9},
  };
  for (const Row& r : rows) {
    // Starting from the default record each time means only the pilot and weapon bytes differ
    // between rows.
    std::array<uint8_t, kSettingsFileSize> record = DefaultSettingsBytes();
    record[3] = r.pilot;
    record[4] = r.bits;
    FILE* f = std::fopen(kSettingsFileName, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(record.data(), 1, record.size(), f);
    std::fclose(f);
    LoadSettings();
    // Byte 3 of the record selects the pilot.
    ASSERT_EQ(character, r.pilot);
    SetGunLoadout();
    LoadWeaponsForStage(0);
    // Of the four rows for this pilot, only the two weapons the row expects are checked; the
    // others are skipped by name.
    for (const WeaponRow& w : kWeaponRows) {
      if (w.pilot != r.pilot) continue;
      const char* expected = w.slot == 0 ? r.shield : r.main;
      if (std::string(expected) != w.name) continue;
      size_t s = static_cast<size_t>(w.slot);
      SCOPED_TRACE(w.name);
      EXPECT_EQ(gunSpeed[s], w.speed);
      EXPECT_EQ(gunDamage[s], w.damage);
      EXPECT_EQ(gunFireInterval[s], w.interval);
      EXPECT_EQ(gunMagazine[s], w.magazine);
      // A fresh stage load starts with a full magazine, so rounds equal the magazine size.
      EXPECT_EQ(gunRounds[s], w.magazine);
      EXPECT_EQ(gunReloadTime[s], w.reload);
      EXPECT_EQ(gunBlastRadius[s], w.blast);
      EXPECT_EQ(gunPivotX[s], w.pivotX);
      EXPECT_EQ(gunReloadSound[s], w.reloadSound);
    }
    EXPECT_DOUBLE_EQ(lockCone, r.cone) << static_cast<int>(r.bits);
  }
}

// Holds each weapon's key for 700 frames from one spot and records every frame on which
// nextPlayerShot moved, how many ring slots it moved, and the reload sound requested on that
// frame.
TEST_F(Guns, FireRatesMagazinesAndReloadsPerWeapon) {
  for (const WeaponRow& w : kWeaponRows) {
    SCOPED_TRACE(w.name);
    Choose(w);
    cameraX = cameraY = 5000.0;  // each weapon from the same point, well inside the stage
    SetPilot(w.pilot);
    mouseX = 790;
    mouseY = 300;
    std::vector<int> fired;
    std::vector<int> advance;
    std::vector<int> soundRequests;
    const int frames = 700;
    for (int f = 0; f < frames; ++f) {
      Hold(w.slot == 1 ? actionKeys.mainShot : actionKeys.shieldShot, true);
      int before = nextPlayerShot;
      Frame();
      if (nextPlayerShot != before) {
        fired.push_back(f);
        // Adding kShotCount before the modulo keeps the step non-negative when the ring index
        // wraps past its end.
        advance.push_back((nextPlayerShot - before + kShotCount) % kShotCount);
        soundRequests.push_back(reloadSoundRequest);
      }
    }
    // The first shot on the first frame (the shield shot waits for the key to count as held),
    // then one per interval until the magazine is empty, then one reload later.
    std::vector<int> expected;
    // Builds the expected firing frames: one interval between shots in a magazine, the reload time
    // after the last. The rifle's magazine of 1 never uses its interval, so it fires on frames 0,
    // 38, 76, and so on. The heavy machine gun fires on frames 1 to 265 in steps of 6, then
    // resumes at 515.
    int t = w.slot == 1 ? 0 : 1;
    while (t < frames) {
      for (int k = 0; k < w.magazine && t < frames; ++k) {
        expected.push_back(t);
        t += k + 1 < w.magazine ? w.interval : w.reload;
      }
    }
    EXPECT_EQ(fired, expected);
    for (size_t i = 0; i < advance.size(); ++i) {
      EXPECT_EQ(advance[i], w.ringSlots) << i;
      // Only the shot that empties a magazine requests the reload sound. The rifle and grenade,
      // with a sound value of 0, expect 0 on every shot.
      bool emptied = (i + 1) % static_cast<size_t>(w.magazine) == 0;
      EXPECT_EQ(soundRequests[i], emptied ? w.reloadSound : 0) << i;
    }
    // Clears the keys and choices so the next row starts from choice 0 for both pilots.
    actionKeys.mainShot = actionKeys.shieldShot = 0;
    shieldShotChoice = {0, 0};
    mainShotChoice = {0, 0};
  }
}

// A manual reload empties the partly used magazine and sets the timer to three quarters of the
// reload, truncated: 90 × 3 / 4 = 67.5 becomes 67.
TEST_F(Guns, ManualReloadTakesThreeQuartersAndOnlyForAPartlyUsedMagazine) {
  mainShotChoice[1] = 0;
  SetPilot(1);  // submachine gun: 30 rounds, reload 90
  mouseX = 790;
  for (int i = 0; i < 3; ++i) FireGunSlot(1);
  ASSERT_EQ(gunRounds[1], 27);
  // Zeroes the interval countdown left by the three shots so that only the reload key acts on this
  // frame.
  gunTimer = {0, 0};
  // 1 is the frame the key goes down; 2 marks it as held afterwards, so the next frame is not a
  // new press.
  actionKeys.reload = 1;
  Frame();
  actionKeys.reload = 2;
  EXPECT_EQ(gunRounds[1], 0);
  EXPECT_EQ(gunReloading[1], 1);
  EXPECT_EQ(gunTimer[1], 67);
  EXPECT_EQ(reloadSoundRequest, 1);
  // The full shield slot was left alone.
  EXPECT_EQ(gunRounds[0], 4);
  EXPECT_EQ(gunReloading[0], 0);
  // After 66 more frames the timer has not yet reached zero; the 67th frame finishes the reload
  // and refills to 30.
  for (int i = 0; i < 66; ++i) Frame();
  EXPECT_EQ(gunReloading[1], 1);
  Frame();
  EXPECT_EQ(gunReloading[1], 0);
  EXPECT_EQ(gunRounds[1], 30);
  // Pressed again with full magazines, or with a fire key down, nothing happens.
  actionKeys.reload = 1;
  Frame();
  EXPECT_EQ(gunReloading[1], 0);
  // One shot leaves 29 rounds, so the magazine is partly used again; the held shield key must
  // still block the reload.
  FireGunSlot(1);
  gunTimer = {0, 0};
  actionKeys.reload = 1;
  actionKeys.shieldShot = 2;
  shieldHome[0] = 0;
  Frame();
  EXPECT_EQ(gunRounds[1], 29);
  actionKeys.shieldShot = 0;
}

// With the main key down, a cursor 30 px from the sprite counts as near and starts the sword,
// while 70 px counts as far and fires the rifle pair. The 36 px case shows the reach shrinks with
// viewZoom.
TEST_F(Guns, TheMainKeyNearTheMachineSwingsTheSwordInsteadOfFiring) {
  mouseX = static_cast<int16_t>(playerScreenX + 30);
  mouseY = static_cast<int16_t>(playerScreenY);
  actionKeys.mainShot = 1;
  UpdateWeaponsInput();
  EXPECT_EQ(cursorFar, 0);
  EXPECT_EQ(nextPlayerShot, 0);
  EXPECT_EQ(meleeState, 88) << "the sword takes its stance";
  // The gun fires only while the sword is idle or in a chain window.
  meleeState = 0;
  mouseX = static_cast<int16_t>(playerScreenX + 70);
  UpdateWeaponsInput();
  EXPECT_EQ(cursorFar, 1);
  // cursorSteadyFrames returns to 0 on the frame cursorFar flips and counts up while it keeps its
  // value, as the next check shows.
  EXPECT_EQ(cursorSteadyFrames, 0);
  EXPECT_EQ(nextPlayerShot, 2);
  // At zoom 0.5 the reach halves.
  viewZoom = 0.5;
  mouseX = static_cast<int16_t>(playerScreenX + 36);
  UpdateCursorDistance();
  EXPECT_EQ(cursorFar, 1);
  EXPECT_EQ(cursorSteadyFrames, 1);
  viewZoom = 1.0;
}

// Fires each weapon once at angle 0.7 with the shield unit at (4000, 3000) and checks each shot's
// speed, heading and the point it started from. The start point is the shot's position minus one
// step of its velocity.
TEST_F(Guns, ShotSpeedsAndPositions) {
  for (const WeaponRow& w : kWeaponRows) {
    SCOPED_TRACE(w.name);
    Choose(w);
    SetPilot(w.pilot);
    playerAngle = 0.7;
    shieldUnits[0].x = 4000.0;
    shieldUnits[0].y = 3000.0;
    shieldUnits[0].angle = 0.0;
    FireGunSlot(w.slot);
    // The volley is read from ring slot 0 onward, so the last record is at ringSlots - 1.
    const PlayerShot& last = playerShots[static_cast<size_t>(w.ringSlots - 1)];
    if (w.ringSlots == 12) {
      // The shotgun's 12 pellets: seven at speed s or s - 0.5, five at s - 1.4, s - 1.1, s + 0.6.
      const double s = w.speed;
      const double speeds[12] = {s - 0.5, s,       s - 0.5, s,       s - 0.5, s,
                                 s - 0.5, s - 1.1, s + 0.6, s - 1.4, s + 0.6, s - 1.1};
      for (size_t i = 0; i < 12; ++i) {
        const PlayerShot& p = playerShots[i];
        EXPECT_NEAR(std::hypot(p.vx, p.vy), speeds[i], 1e-9) << i;
        // Pellets 0 to 6 spread from -0.075 to +0.075 around the aim in steps of 0.025; pellets 7
        // to 11 cover -0.05 to +0.05.
        EXPECT_NEAR(p.angle,
                    0.7 + 0.025 * (i < 7 ? static_cast<int>(i) - 3 : static_cast<int>(i) - 9),
                    1e-12);
        // Pellets start at the shield unit's x, not the player's, and have moved one step.
        EXPECT_NEAR(p.x, 4000.0 + p.vx, 1e-9);
      }
    } else {
      EXPECT_NEAR(std::hypot(last.vx, last.vy), w.speed, 1e-9);
      EXPECT_NEAR(last.angle, 0.7, 1e-12);
      if (w.slot == 1) {
        EXPECT_NEAR(last.x, playerX + last.vx, 1e-9);
        EXPECT_NEAR(last.y, playerY + last.vy, 1e-9);
      } else {
        // From a barrel at 10 or 20 px beside the unit.
        double off = std::hypot(last.x - last.vx - 4000.0, last.y - last.vy - 3000.0);
        EXPECT_TRUE(std::fabs(off - 10.0) < 1e-9 || std::fabs(off - 20.0) < 1e-9) << off;
      }
    }
    // Only single-shot weapons without a blast radius leave a trail: both machine guns, the rifle,
    // the submachine gun and the burst rifle.
    EXPECT_EQ(shotTrails[static_cast<size_t>(w.ringSlots - 1)].active,
              w.blast == 0 && w.ringSlots != 12 ? 1 : 0);
    shieldShotChoice = {0, 0};
    mainShotChoice = {0, 0};
  }
}

// The pair starts on screen at x 416 and 432 and moves 32 px a frame. Shot 1 passes 960 after 17
// moves (976), while shot 0 is then exactly at 960 and goes after 18 moves (992).
TEST_F(Guns, RiflePairLifetimeAndTrailFade) {
  playerX = 5000.0;
  playerY = 5000.0;
  playerAngle = 0.0;
  FireGunSlot(1);
  ASSERT_EQ(playerShots[0].state, 2);
  ASSERT_EQ(playerShots[1].state, 3);
  EXPECT_EQ(nextPlayerShot, 2);
  // On screen from x 416 and 432 at 32 px a frame; the draw culls past 960.
  std::vector<int> gone(2, -1);
  int trailGone = -1;
  for (int n = 1; n <= 40; ++n) {
    UpdateShots();
    DrawShots(4600.0, 4700.0);
    for (size_t i = 0; i < 2; ++i) {
      if (gone[i] < 0 && playerShots[i].state == 0) gone[i] = n;
    }
    if (trailGone < 0 && !shotTrails[1].active) trailGone = n;
  }
  EXPECT_EQ(gone[1], 17);
  EXPECT_EQ(gone[0], 18);
  // The trail outlives its shot by 12 frames of fade and goes on the next.
  EXPECT_EQ(trailGone, 30);
}

// A pair needs two adjacent slots. Starting at 47 it takes 47 and 48, while starting at 48 or 49
// it goes back to 0 and 1, so the pair is never split across the wrap.
TEST_F(Guns, ARiflePairStartsOverAtTheRingsEnd) {
  for (int start : {47, 48, 49}) {
    ClearShotsAndMissiles();
    nextPlayerShot = start;
    gunReloading = {0, 0};
    FireGunSlot(1);
    int a = start >= 48 ? 0 : start;
    EXPECT_EQ(playerShots[static_cast<size_t>(a)].state, 2) << start;
    EXPECT_EQ(playerShots[static_cast<size_t>(a + 1)].state, 3) << start;
    EXPECT_EQ(nextPlayerShot, a + 2);
  }
}

// The shots jump 32 px a frame, and the pair sits 16 px apart, while the unit is only 16 px across
// (radius 8). Sliding it through 16 consecutive x positions covers every alignment, and the pair
// must still be stopped within 8 frames.
TEST_F(Guns, ARifleShotCannotPassAUnitOnItsLine) {
  for (int ux = 600; ux < 616; ++ux) {
    ClearShotsAndMissiles();
    gunReloading = {0, 0};
    units.fill({});
    Unit& u = units[30];
    u.alive = 1;
    u.hitRadius = 8;
    u.life = 50;
    u.screenX = ux;
    u.screenY = 300;
    playerX = 5000.0;
    playerY = 5000.0;
    playerScreenX = 400;
    playerScreenY = 300;
    playerAngle = 0.0;
    FireGunSlot(1);
    int hitAt = -1;
    for (int n = 1; n <= 20 && hitAt < 0; ++n) {
      UpdateShots();
      UpdateShotCollisions();
      // Both records must be freed, so neither shot of the pair may slip through.
      if (playerShots[0].state == 0 && playerShots[1].state == 0) hitAt = n;
      DrawShots(4600.0, 4700.0);
    }
    EXPECT_GT(hitAt, 0) << ux;
    EXPECT_LE(hitAt, 8) << ux;
  }
}

// The submachine gun shot starts at 411 and moves 11 px a frame. After 4 moves it is at 455,
// outside the rock's edge at 505 - 44 = 461; after 5 moves it is at 466 and hits.
TEST_F(Guns, AShotHitsATerrainObject) {
  mainShotChoice[1] = 0;
  SetPilot(1);               // submachine gun, speed 11
  PlaceRock(10, 20, 5, -5);  // (505, 995), radius 44, hp 250
  ASSERT_EQ(mapObjects[0].hp, 250);
  playerX = 400.0;
  playerY = 995.0;
  playerAngle = 0.0;
  FireGunSlot(1);
  ASSERT_EQ(playerShots[0].state, 1);
  ASSERT_DOUBLE_EQ(playerShots[0].x, 411.0);
  int hitAt = -1;
  for (int n = 1; n <= 10 && hitAt < 0; ++n) {
    UpdateShots();
    UpdateShotCollisions();
    if (playerShots[0].state == 0) hitAt = n;
  }
  // Inside the rock's 44 px once past x 461: at 466 after five moves.
  EXPECT_EQ(hitAt, 5);
  EXPECT_EQ(mapObjects[0].hp, 249);
  // Once freed, the record is reset: pivotX back to 30 and x to 0.
  EXPECT_EQ(playerShots[0].pivotX, 30);
  EXPECT_EQ(playerShots[0].x, 0.0);
}

TEST_F(Guns, AUsedUpShotGoesOnThroughTheUnitsAndTerrainAtTheOrigin) {
  // Unit 3 takes the shot; the freed record then stands at (0, 0) but keeps its direction (+x):
  // unit 7, near the point 40 px along it, gets the near-miss warning, and a rock near (0, 0)
  // takes the hit as well.
  PlaceRock(0, 0, 20, 0);
  ASSERT_EQ(mapObjects[0].hp, 250);
  // Pass 0 puts the target far off at x 700 as a control, so the pair stays live and nothing else
  // is touched. Pass 1 places it on the pair's start at x 416.
  for (int hit = 0; hit < 2; ++hit) {
    SCOPED_TRACE(hit);
    units.fill({});
    mapObjects[0].hp = 250;
    ClearShotsAndMissiles();
    gunReloading = {0, 0};
    playerX = 5000.0;
    playerY = 5000.0;
    playerScreenX = 400;
    playerScreenY = 300;
    playerAngle = 0.0;
    FireGunSlot(1);  // Vovizer's rifle: the pair 0, 1
    Unit& target = units[3];
    target.alive = 1;
    target.hitRadius = 10;
    target.life = 40;
    target.screenX = hit ? 416 : 700;
    target.screenY = 300;
    Unit& bystander = units[7];
    bystander.alive = 1;
    bystander.hitRadius = 5;
    bystander.life = 10;
    bystander.shieldIndex = 0;
    bystander.screenX = 600;
    bystander.screenY = 500;
    bystander.x = 43.0;
    bystander.y = 4.0;
    UpdateShotCollisions();
    EXPECT_EQ(playerShots[0].state, hit ? 0 : 2);
    EXPECT_EQ(playerShots[1].state, hit ? 0 : 3);
    EXPECT_EQ(bystander.dodgeCounter, hit ? 1 : 0);
    EXPECT_EQ(mapObjects[0].hp, hit ? 249 : 250);
  }
}

// A unit that is not a shield unit gets the near-miss warning when it lies within sqrt(160) of the
// point 40 px ahead of the shot. The shot is at 5011, so that point is x 5051: dy 12 gives 144 and
// warns, while dy 13 gives 169 and does not. For the locked unit the point is 80 px ahead with
// sqrt(640): 25² = 625 warns and 26² = 676 does not.
TEST_F(Guns, NearMissWarningAheadOfTheShot) {
  mainShotChoice[1] = 0;
  SetPilot(1);
  playerX = 5000.0;
  playerY = 5000.0;
  playerAngle = 0.0;
  FireGunSlot(1);  // at (5011, 5000), heading +x
  struct Row {
    double ux, uy;
    int locked;
    int8_t shieldIndex;
    int expected;
  };
  // 40 px ahead (80 when locked) within sqrt(160) (sqrt(640)).
  const Row rows[] = {{5051, 5012, 0, 0, 1},
                      {5051, 5013, 0, 0, 0},
                      {5091, 5025, 1, 0, 1},
                      {5091, 5026, 1, 0, 0},
                      {5051, 5000, 0, -1, 0}};
  for (const Row& r : rows) {
    units.fill({});
    Unit& u = units[11];
    u.alive = 1;
    u.hitRadius = 1;
    u.life = 5;
    u.screenX = 700;
    u.screenY = 100;
    u.x = r.ux;
    u.y = r.uy;
    u.shieldIndex = r.shieldIndex;
    // Locking unit 11 is what switches to the longer reach; -1 means no lock.
    lockedUnit = r.locked ? 11 : -1;
    UpdateShotCollisions();
    EXPECT_EQ(u.dodgeCounter, r.expected) << r.ux << "," << r.uy;
  }
  lockedUnit = -1;
}

// Successive heavy machine gun shots alternate sides of the shield unit. Which side a shot came
// from is read from its start y against the unit's y, with the unit facing angle 0.
TEST_F(Guns, ShieldShotsAlternateBarrels) {
  SetPilot(0);  // heavy machine gun
  shieldUnits[0].angle = 0.0;
  hmgBarrelFlash = {0, 0};
  std::vector<int> sides;
  for (int i = 0; i < 4; ++i) {
    // Zeroing the timers lets each call fire at once instead of waiting out the interval.
    gunTimer = {0, 0};
    int index = nextPlayerShot;
    FireGunSlot(0);
    const PlayerShot& s = playerShots[static_cast<size_t>(index)];
    sides.push_back(s.y - s.vy > shieldUnits[0].y ? 1 : -1);
    // The first shot lights the right column's barrel only.
    if (i == 0) {
      EXPECT_EQ(hmgBarrelFlash, (std::array<uint8_t, 2>{0, 12}));
    }
  }
  // The first shot after a stage start comes from the barrel at -1.5.
  EXPECT_EQ(sides, (std::vector<int>{-1, 1, -1, 1}));
  EXPECT_EQ(hmgBarrelFlash[0], 12);
  EXPECT_EQ(hmgBarrelFlash[1], 12);
  // Firing also sets the shield's target hold to 60.
  EXPECT_EQ(shieldTarget[0].hold, 60);
}

// The light machine gun's muzzle moves through angles 1.2, -1.2, 1.5 and -1.5 around the unit at
// 10, 10, 20 and 20 px, then starts over.
TEST_F(Guns, LightMachineGunCyclesItsFourBarrelsFromThePhaseBeforeTheShot) {
  // SetPilot runs again after the choice is changed, because only then does the light machine gun
  // take effect.
  SetPilot(1);
  shieldShotChoice[1] = 1;
  SetPilot(1);
  shieldUnits[0].x = 4000.0;
  shieldUnits[0].y = 3000.0;
  shieldUnits[0].angle = 0.0;
  struct Barrel {
    double angle, distance;
  };
  const Barrel expected[5] = {{1.2, 10.0}, {-1.2, 10.0}, {1.5, 20.0}, {-1.5, 20.0}, {1.2, 10.0}};
  for (int i = 0; i < 5; ++i) {
    gunTimer = {0, 0};
    int index = nextPlayerShot;
    FireGunSlot(0);
    const PlayerShot& s = playerShots[static_cast<size_t>(index)];
    double mx = s.x - s.vx - 4000.0;
    double my = s.y - s.vy - 3000.0;
    EXPECT_NEAR(std::atan2(my, mx), expected[i].angle, 1e-9) << i;
    EXPECT_NEAR(std::hypot(mx, my), expected[i].distance, 1e-9) << i;
  }
}

}  // namespace
}  // namespace game

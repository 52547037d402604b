/*
 * Exercises the pickup item table on a headless frame. It covers coin bursts and their angle
 * jitter, spawned items that rise and fall, idle pickups drawn in by the player or a shield unit,
 * homing and collection, the single pickup sound, reuse of the oldest slot, coin rings, freeing
 * below the view, attract-all and drops from destroyed rocks. The fixture resets the items, puts
 * the player at (1000, 1000), parks shield unit 0 far away and zeroes every resource, so each test
 * sees only the pickups it places. State 2 is a burst whose active field counts down to 1, after
 * which the pickup floats.
 */
#include "world/items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "enemies/fighters.h"
#include "frame/headless_fixture.h"
#include "frame/sound_table.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_units.h"
#include "world/hud.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/wav_fixture.h"

namespace game {
namespace {

class Items : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    ResetItems();
    playerX = 1000.0;
    playerY = 1000.0;
    shieldUnits[0].x = -50000.0;
    shieldUnits[0].y = -50000.0;
    shieldGlow.fill(0);
    shieldParked.fill(0);
    magic = maxMagic = 0;
    shield = maxShield = 0;
    life = maxLife = 0;
    shieldBreakTimer = 0;
    chips = 0;
    chipsPerMissile = 0;
  }
  // An idle floating pickup about to reach age 20, standing still.
  Item& IdleAt(int slot, double x, double y, int screenX = 400, int screenY = 300) {
    Item& it = items[slot];
    it = Item{};
    it.active = 1;
    it.state = 1;
    it.age = 19;
    it.x = x;
    it.y = y;
    it.screenX = screenX;
    it.screenY = screenY;
    return it;
  }
};

TEST_F(Items, BurstFramesAndDistances) {
  struct Case {
    int slot;
    double angle;
    int burstFrames;
    int updatesToFloat;
    double distance;
  };
  // burst frames = 13 + slot % 5 + trunc(10 angle) rem 11
  const Case cases[] = {
      {0, 0.0, 13, 11, 12.98},  {0, 0.75, 20, 18, 49.38},
      {4, 1.0, 27, 25, 124.0},  {2, -0.5, 10, 8, 5.68},  // r = -5 keeps the dividend's sign
      {1, 2.35, 15, 13, 20.28},                          // 23 rem 11 = 1
  };
  // One update fewer than the burst frames is enough to end the burst, and the distance travelled
  // grows with the frames: 13 frames take 11 updates and cover about 12.98 pixels, 27 frames take
  // 25 updates and cover 124.
  for (const Case& c : cases) {
    ResetItems();
    itemIndex = static_cast<uint8_t>(c.slot);
    playerX = 0.0;  // no jitter spread: j = -5 for every slot
    playerY = 0.0;
    SpawnCoin(1, 5000.0, 6000.0, c.angle);
    Item& it = items[c.slot];
    ASSERT_EQ(it.active, c.burstFrames) << c.slot << " " << c.angle;
    EXPECT_EQ(it.state, 2);
    EXPECT_EQ(it.kind, 1);
    // The burst velocity has unit length at the given angle plus 0.02 radians per jitter step;
    // here j is -5, so the shift is -0.1.
    EXPECT_NEAR(it.vx, std::cos(c.angle - 0.1), 1e-12);
    EXPECT_NEAR(it.vy, std::sin(c.angle - 0.1), 1e-12);
    int updates = 0;
    while (it.state == 2 && updates < 100) {
      UpdateItems();
      ++updates;
    }
    EXPECT_EQ(updates, c.updatesToFloat) << c.burstFrames;
    EXPECT_NEAR(std::hypot(it.x - 5000.0, it.y - 6000.0), c.distance, 1e-9) << c.burstFrames;
    EXPECT_EQ(it.active, 1);
    EXPECT_EQ(it.vx, 0.0);
    // Once the burst ends, the pickup stands still except for a slow rise of 0.02 per frame.
    EXPECT_EQ(it.vy, -0.02);
  }
}

TEST_F(Items, JitterDependsOnTheSlotAndPlayerX) {
  playerX = 1.0;
  itemIndex = 3;  // j = (trunc(10 * 3 * 1.0) rem 11) - 5 = 3
  SpawnCoin(0, 0.0, 0.0, 1.0);
  // 1.0 + 3 * 0.02 = 1.06 radians.
  EXPECT_NEAR(items[3].vx, std::cos(1.06), 1e-12);
  EXPECT_EQ(items[3].kind, 0);
  // Each spawn moves the ring index on by one slot.
  EXPECT_EQ(itemIndex, 4);
}

TEST_F(Items, SpawnItemRisesThenFallsNoFasterThanSix) {
  itemIndex = 11;
  SpawnItem(300, 400);
  Item& it = items[11];
  EXPECT_EQ(it.frame, 3);  // slot mod 8
  EXPECT_EQ(it.vy, -3.0);
  EXPECT_EQ(it.state, 1);
  double top = it.y;
  // Over 200 updates the item climbs above its spawn y and then falls past it. The falling speed
  // ends at 6, and the per-step check allows one step of 0.12 beyond that.
  for (int i = 0; i < 200; ++i) {
    UpdateItems();
    top = std::min(top, it.y);
    EXPECT_LE(it.vy, 6.0 + 0.12);
  }
  EXPECT_LT(top, 400.0);
  EXPECT_GT(it.y, 400.0);
  EXPECT_GE(it.vy, 6.0);
}

TEST_F(Items, IdleProximityToThePlayerAndTheShieldUnit) {
  struct Case {
    double playerDistance;
    bool inBox;
    double shieldDistance;
    int glow, parked;
    int active;  // after the update
    int age;
  };
  // Inside the box, a player under 20 pixels away collects at once, a player from 20 up to just
  // under 70 starts homing and 70 leaves the pickup idle. A shield unit under 70 attracts unless
  // it is parked with a glow. Each rule that attracts adds to the age, so both together give 22
  // instead of 20.
  const Case cases[] = {
      {19.9, true, 1e9, 0, 0, 0, 0},                                     // collected at once
      {20.0, true, 1e9, 0, 0, 1, 21},                                    // only starts homing
      {69.9, true, 1e9, 0, 0, 1, 21},   {70.0, true, 1e9, 0, 0, 1, 20},  // stays idle
      {5.0, false, 1e9, 0, 0, 1, 20},  // outside the central box the player is not tested
      {200.0, true, 69.0, 0, 0, 1, 21}, {200.0, true, 70.0, 0, 0, 1, 20},
      {200.0, true, 69.0, 5, 1, 1, 20},  // parked with a glow: attracts nothing
      {200.0, true, 69.0, 0, 1, 1, 21},  // parked without a glow still attracts
      {200.0, true, 69.0, 5, 0, 1, 21}, {20.0, true, 10.0, 0, 0, 1, 22},  // both rules
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.playerDistance << " box " << c.inBox << " shield " << c.shieldDistance
                 << " glow " << c.glow << " parked " << c.parked);
    ResetItems();
    // The screen x picks the box: 400 lies inside it and 250 outside.
    Item& it = IdleAt(7, playerX + c.playerDistance, playerY, c.inBox ? 400 : 250, 300);
    shieldUnits[0].x = it.x;
    // The shield unit sits straight above the pickup at the given distance.
    shieldUnits[0].y = it.y - c.shieldDistance;
    shieldGlow[0] = static_cast<uint8_t>(c.glow);
    shieldParked[0] = static_cast<uint8_t>(c.parked);
    UpdateItems();
    EXPECT_EQ(it.active, c.active);
    if (c.active) {
      EXPECT_EQ(it.age, c.age);
    }
    // The flag is 1 after a frame with a collection and 0 after one without.
    EXPECT_EQ(itemPickedUp, c.active ? 0 : 1);
  }
}

TEST_F(Items, BoxBoundsAreExcluded) {
  // Each point lies on an edge of the box, and a pickup 1 pixel from the player neither homes nor
  // is collected there, so the bounds themselves are outside the box.
  const int screens[][2] = {{300, 300}, {500, 300}, {400, 200}, {400, 400}};
  for (const auto& s : screens) {
    ResetItems();
    Item& it = IdleAt(0, playerX + 1.0, playerY, s[0], s[1]);
    UpdateItems();
    EXPECT_EQ(it.active, 1) << s[0] << "," << s[1];
    EXPECT_EQ(it.age, 20);
  }
}

TEST_F(Items, YoungPickupTouchingThePlayerIsNotCollected) {
  // A pickup on top of the player waits: after 19 updates from age 0 it is still active, because
  // it reaches age 20 only on the next update.
  Item& it = IdleAt(0, playerX, playerY);
  it.age = 0;
  it.vy = 0.0;
  for (int i = 0; i < 19; ++i) UpdateItems();
  EXPECT_EQ(it.active, 1);
  EXPECT_EQ(it.age, 19);
}

TEST_F(Items, HomingClosesTheGapAndCollectsWithin24) {
  // One homing step at age 22 keeps 0.89 of the distance: 26.9 -> 23.94, 27 -> 24.03.
  struct Case {
    double distance;
    bool collected;
  };
  // The gap lies along y, and starting at age 21 makes this update the age-22 homing step.
  for (const Case& c : {Case{26.9, true}, Case{27.0, false}, Case{0.0, true}}) {
    ResetItems();
    Item& it = IdleAt(0, playerX, playerY + c.distance);
    it.age = 21;
    UpdateItems();
    EXPECT_EQ(it.active == 0, c.collected) << c.distance;
    if (!c.collected) {
      EXPECT_EQ(it.age, 22);
      EXPECT_NEAR(it.y - playerY, c.distance * 0.89, 1e-9);
    }
  }
  // The homing age stops at 100, where half the gap closes per frame.
  ResetItems();
  // A pickup a million pixels away is never collected here, which isolates the homing fraction:
  // the age stops at 100, and two steps of half the gap leave 1e6 * 0.25.
  Item& far = IdleAt(0, playerX + 1e6, playerY);
  far.age = 99;
  UpdateItems();
  EXPECT_EQ(far.age, 100);
  UpdateItems();
  EXPECT_EQ(far.age, 100);
  EXPECT_NEAR(far.x - playerX, 1e6 * (1 - 0.5) * (1 - 0.5), 1e-6);
}

TEST_F(Items, CollectionPaysThroughThePickupRules) {
  chipsPerMissile = 100;
  maxMagic = 1000;
  magic = 0;
  // Both pickups are collected in the same update; the chip counts as one chip, and magic rises to
  // 200 from the two together.
  Item& chip = IdleAt(0, playerX, playerY);
  chip.age = 30;
  chip.kind = 1;
  Item& plain = IdleAt(1, playerX, playerY);
  plain.age = 30;
  UpdateItems();
  EXPECT_EQ(chips, 1);  // only the chip counts
  EXPECT_EQ(magic, 200);
  EXPECT_EQ(items[0].active, 0);
  EXPECT_EQ(items[1].active, 0);
}

TEST_F(Items, OnePickupSoundInAFrameWithCollections) {
  seGetItem = testutil::LoadSilentSound("pick.wav");
  ASSERT_GT(seGetItem, 0);
  // Three collections in one frame still give one flag and one playing sound.
  for (int s = 0; s < 3; ++s) IdleAt(s, playerX, playerY).age = 40;
  UpdateItems();
  EXPECT_EQ(itemPickedUp, 1);
  EXPECT_EQ(kit::IsSoundPlaying(seGetItem), 1);
  kit::StopSound(seGetItem);
  // A far pickup is not collected, so the flag returns to 0 and no sound starts.
  IdleAt(5, playerX + 500.0, playerY);
  UpdateItems();
  EXPECT_EQ(itemPickedUp, 0);
  EXPECT_EQ(kit::IsSoundPlaying(seGetItem), 0);
  seGetItem = -1;
}

TEST_F(Items, TheFiftyFirstSpawnReplacesTheOldest) {
  // Filling all kItemCount slots wraps the index back to 0, so the next spawn overwrites slot 0
  // even though that item is homing.
  for (int i = 0; i < kItemCount; ++i) SpawnItem(i, 0);
  EXPECT_EQ(itemIndex, 0);
  items[0].age = 50;  // homing
  SpawnItem(777, 888);
  EXPECT_EQ(itemIndex, 1);
  EXPECT_EQ(items[0].x, 777.0);
  EXPECT_EQ(items[0].age, 0);
  // Slot 1 keeps x 1 from its spawn in the loop.
  EXPECT_EQ(items[1].x, 1.0);
}

TEST_F(Items, CoinRings) {
  // Count 0 or less spawns nothing.
  itemIndex = 7;
  // Counts of zero and below leave both the index and the table untouched.
  SpawnCoinRing(0, 1, 0.0, 0.0);
  SpawnCoinRing(-4, 1, 0.0, 0.0);
  EXPECT_EQ(itemIndex, 7);
  for (const Item& it : items) EXPECT_EQ(it.active, 0);

  // From index 0 an even ring (apart from the jitter, -0.1 with playerX 0).
  playerX = 0.0;
  ResetItems();
  SpawnCoinRing(4, 1, 100.0, 100.0);
  EXPECT_EQ(itemIndex, 4);
  for (int i = 0; i < 4; ++i) {
    // Four coins from index 0 are a quarter turn apart, each shifted by the -0.1 jitter.
    EXPECT_NEAR(items[i].vx, std::cos(i * 1.5707963267948966 - 0.1), 1e-12) << i;
    EXPECT_NEAR(items[i].vy, std::sin(i * 1.5707963267948966 - 0.1), 1e-12) << i;
    EXPECT_EQ(items[i].kind, 1);
  }
  // From index 5 the step grows by 5 radians: the first still leaves at angle 0.
  ResetItems();
  itemIndex = 5;
  // Spawning with kind 0 gives plain pickups instead of chips.
  SpawnCoinRing(2, 0, 100.0, 100.0);
  EXPECT_NEAR(items[5].vx, std::cos(-0.1), 1e-12);
  EXPECT_NEAR(items[6].vx, std::cos(3.141592653589793 + 5 - 0.1), 1e-12);
  EXPECT_EQ(items[6].kind, 0);
}

TEST_F(Items, DrawFreesOnlyFarBelowTheView) {
  struct Case {
    double y;
    int active;
  };
  // The camera is at (-1000, 50), so screenX is x + 1000 = 11000 and screenY is the truncated y -
  // 50. A pickup is freed once screenY reaches 801; one far above the view stays active.
  const Case cases[] = {{800.0, 1}, {800.9, 1}, {801.0, 0}, {-5000.0, 1}};
  for (const Case& c : cases) {
    ResetItems();
    SpawnItem(0, 0);
    items[0].x = 10000.0;
    items[0].y = 50.0 + c.y;
    DrawItems(-1000.0, 50.0);
    EXPECT_EQ(items[0].active, c.active) << c.y;
    if (c.active) {
      EXPECT_EQ(items[0].screenX, 11000);
      EXPECT_EQ(items[0].screenY, static_cast<int>(c.y));
    } else {
      // Freeing clears the slot, x included.
      EXPECT_EQ(items[0].x, 0.0);
    }
  }
}

TEST_F(Items, AttractAllCutsBurstsShort) {
  playerX = 0.0;
  playerY = 0.0;
  // A burst coin in slot 0 and a floating item in slot 1, both 3000 pixels from the player on each
  // axis.
  SpawnCoin(1, 3000.0, 3000.0, 0.0);
  SpawnItem(3000, 3000);
  items[1].age = 40;
  // Attract-all lifts the burst coin's age to 21 but leaves its burst state. An item already past
  // that age keeps its age.
  AttractAllItems();
  EXPECT_EQ(items[0].age, 21);
  EXPECT_EQ(items[0].state, 2);
  EXPECT_EQ(items[1].age, 40);
  UpdateItems();
  // The update homes the coin, taking 0.11 of the gap, 330 pixels, while its active count stays at
  // the spawn value of 13.
  EXPECT_NEAR(items[0].x, 3000.0 - 0.11 * 3000.0, 1e-9);  // homing, not bursting
  EXPECT_EQ(items[0].active, 13);
}

TEST_F(Items, DestroyedObjectsDrop) {
  ResetItems();
  ClearObjectGrid();
  mapObjectCount = 0;
  PlaceRock(20, 20, 0, 0);
  PlaceRock(30, 30, 0, 0);
  ASSERT_EQ(mapObjectCount, 2);
  // A positive drop gives one floating item at the rock's x; a negative drop gives that many burst
  // chips.
  mapObjects[0].drop = 1;
  mapObjects[1].drop = -3;
  const int x = mapObjects[0].x;
  DestroyObject(0);
  EXPECT_EQ(itemIndex, 1);
  EXPECT_EQ(items[0].state, 1);
  EXPECT_EQ(items[0].x, x);
  DestroyObject(1);
  EXPECT_EQ(itemIndex, 4);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(items[i].state, 2) << i;
    EXPECT_EQ(items[i].kind, 1) << i;
  }
}

}  // namespace
}  // namespace game

// The pickup ring: spawning, the float, burst and homing rules, collection and drawing.
#include "world/items.h"

#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/vitals.h"

namespace game {

std::array<Item, kItemCount> items{};
// itemIndex is the next slot to hand out. NextItemSlot takes it modulo 50 before use, so a larger
// value still lands in range.
uint8_t itemIndex = 0;
// Every frame stays -1 until LoadItemGraphics fills the table.
std::array<std::array<int, 8>, 2> itemFrames{
    {{-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}}};
uint8_t itemPickedUp = 0;

namespace {

// There is no range check here. Every caller passes a slot from 0 to 49.
Item& ItemAt(int slot) { return items[static_cast<size_t>(slot)]; }

// Hands out the slot at the ring index and advances it, whatever the slot holds.
int NextItemSlot() {
  // When all 50 slots are busy, a live pickup is overwritten. The one handed out 50 spawns ago is
  // lost.
  int s = itemIndex % kItemCount;
  itemIndex = static_cast<uint8_t>(s + 1 == kItemCount ? 0 : s + 1);
  return s;
}

void Collect(int slot) {
  CollectPickup(ItemAt(slot).kind);
  // The flag lets UpdateItems play a single sound however many pickups were collected in one
  // update.
  itemPickedUp = 1;
  ClearItem(slot);
}

}  // namespace

void SpawnItem(int32_t x, int32_t y) {
  int s = NextItemSlot();
  Item& it = ItemAt(s);
  it.x = x;
  it.y = y;
  it.active = 1;
  it.state = 1;
  it.age = 0;
  it.kind = 0;
  it.vx = 0.0;
  // A plain item starts rising at 3 pixels per update, and gravity then turns it round. The slot
  // number staggers the animation, so slot 13 starts at frame 5.
  it.vy = -3.0;
  it.frame = static_cast<int8_t>(s % 8);
  it.frameTick = 0;
}

void SpawnCoin(int kind, double x, double y, double angle) {
  int s = NextItemSlot();
  Item& it = ItemAt(s);
  it.x = x;
  it.y = y;
  it.state = 2;
  it.kind = kind != 0 ? 1 : 0;
  it.age = 0;
  // active holds the burst length. With slot 7 and angle 1.0, r = 10 and the burst lasts 13 + 2 +
  // 10 = 25 frames. A negative angle gives a negative r, which shortens the burst to as few as 3
  // frames.
  int r = TruncToInt(10 * angle) % 11;
  it.active = static_cast<uint8_t>(13 + (s % 5) + r);
  // The jitter depends on the slot and on playerX. For a positive playerX, j lies in -5..5, which
  // moves the direction by up to 0.1 radian.
  int j = TruncToInt(10 * (s % 8) * playerX) % 11 - 5;
  double burstAngle = angle + 0.02 * j;
  it.vx = std::cos(burstAngle);
  it.vy = std::sin(burstAngle);
}

void SpawnCoinRing(int32_t count, int kind, double x, double y) {
  // A ring of no pickups spawns nothing (and divides by nothing).
  if (count <= 0) return;
  double g = itemIndex;
  // Each step adds the ring index to 2 pi / count. With count 4 and itemIndex 10, the coins leave
  // at angles 0, 11.57, 23.14 and 34.71.
  double step = 6.283185307179586 / count + g;
  for (int32_t i = 0; i < count; ++i) SpawnCoin(kind, x, y, i * step);
}

void UpdateItems() {
  itemPickedUp = 0;
  for (int s = 0; s < kItemCount; ++s) {
    Item& it = ItemAt(s);
    if (it.active == 0) continue;
    // The animation advances one frame every three updates and wraps from 7 to 0.
    it.frameTick = static_cast<int8_t>(it.frameTick + 1);
    if (it.frameTick > 2) {
      it.frameTick = 0;
      it.frame = static_cast<int8_t>(it.frame + 1);
      if (it.frame > 7) it.frame = 0;
    }
    UpdateItem(s);
  }
  if (itemPickedUp) kit::PlaySoundHandle(seGetItem, 1, 1);
}

void UpdateItem(int slot) {
  Item& it = ItemAt(slot);
  // While homing, each update moves the pickup a fraction k of its remaining gap to the player. On
  // the first homing update age goes from 21 to 22, so k = 0.11. k reaches 0.5 at age 100.
  if (it.age > 20) {
    if (it.age < 100) it.age = static_cast<uint8_t>(it.age + 1);
    double k = 0.005 * it.age;
    it.x -= k * (it.x - playerX);
    it.y -= k * (it.y - playerY);
    if (Distance(it.x, it.y, playerX, playerY) < 24) Collect(slot);
    return;
  }
  if (it.age < 20) it.age = static_cast<uint8_t>(it.age + 1);
  // A burst does its own movement with no gravity. Its age still counts toward 20 along the way.
  if (it.state == 2) {
    UpdateCoinBurst(slot);
    return;
  }
  it.x += it.vx;
  it.y += it.vy;
  // Gravity is 0.12 per update. While the speed is within 1 of zero it drops to a net 0.02, so the
  // pickup hangs near the top of its rise. Gravity stops once the pickup falls at 6 or more.
  if (!(it.vy >= 6.0)) {
    if (-1.0 < it.vy && it.vy < 1.0) it.vy -= 0.1;
    it.vy += 0.12;
  }
  // From the update where age reaches 20, every idle update runs the nearness checks. Age stays at
  // 20 until one of them raises it.
  if (it.age != 20) return;
  // The box uses the screen position from the last draw. It covers the middle of the screen.
  // Within 20 pixels the pickup is collected at once, and within 70 it starts homing.
  if (300 < it.screenX && it.screenX < 500 && 200 < it.screenY && it.screenY < 400) {
    double d = Distance(it.x, it.y, playerX, playerY);
    if (d < 20) {
      Collect(slot);
      return;
    }
    if (d < 70) it.age = 21;
  }
  // The shield unit also draws pickups in: within 70 pixels, since 4900 is 70 squared, the age
  // goes up to 21. This does not happen while the unit is both glowing and parked.
  if (!(shieldGlow[0] != 0 && shieldParked[0] != 0)) {
    double dx = it.x - shieldUnits[0].x;
    double dy = it.y - shieldUnits[0].y;
    if (std::fabs(dx) <= 10000 && LengthSquaredCapped(dx, dy) < 4900)
      it.age = static_cast<uint8_t>(it.age + 1);
  }
}

void UpdateCoinBurst(int slot) {
  Item& it = ItemAt(slot);
  // Each burst frame moves b squared times 0.02 along the direction. That is 8 pixels at b = 20
  // and 0.5 at b = 5. Below 3 the pickup switches to a slow float.
  it.active = static_cast<uint8_t>(it.active - 1);
  int b = it.active;
  it.x += 0.02 * (b * b) * it.vx;
  it.y += 0.02 * (b * b) * it.vy;
  if (b < 3) {
    it.vx = 0.0;
    it.vy = -0.02;
    it.active = 1;
    it.state = 1;
  }
}

void DrawItems(double originX, double originY) {
  for (int s = 0; s < kItemCount; ++s) {
    Item& it = ItemAt(s);
    if (it.active == 0) continue;
    // The stored screen position feeds the centre-box check in UpdateItem. A pickup more than 800
    // pixels below the origin is freed.
    it.screenX = TruncToInt(it.x - originX);
    it.screenY = TruncToInt(it.y - originY);
    if (it.screenY > 800) {
      ClearItem(s);
      continue;
    }
    // Masking keeps both indices inside the frame table whatever kind and frame hold.
    int image = itemFrames[static_cast<size_t>(it.kind & 1)][static_cast<size_t>(it.frame & 7)];
    DrawImageRotatedZoomed(it.screenX, it.screenY, image, 0, 1.0, 0.0);
  }
}

void AttractAllItems() {
  for (Item& it : items) {
    // Idle and bursting pickups start homing. Those already homing keep their age.
    if (it.active != 0 && it.age <= 20) it.age = 21;
  }
}

void ClearItem(int slot) { ItemAt(slot) = Item{}; }

void ResetItems() {
  itemIndex = 0;
  for (int s = 0; s < kItemCount; ++s) ClearItem(s);
}

void LoadItemGraphics() {
  std::array<int, 10> tiles{};
  kit::LoadImageTiles("RES\\gra\\obj\\ITEMcoin.png", 10, 5, 2, 16, 16, tiles.data());
  constexpr int kCycle[8] = {0, 1, 2, 3, 4, 4, 3, 2};
  for (size_t k = 0; k < 2; ++k) {
    // Each kind has five tiles; chips use tiles 5 to 9. The cycle plays 0 to 4 and back through 4,
    // 3, 2, giving eight frames.
    for (size_t i = 0; i < 8; ++i) itemFrames[k][i] = tiles[5 * k + static_cast<size_t>(kCycle[i])];
  }
}

// Every global of this file back to its program-start value.
void ResetItemsGlobals() {
  ResetToDefault(items);
  itemIndex = 0;
  itemFrames = std::array<std::array<int, 8>, 2>{
      {{-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}}};
  itemPickedUp = 0;
}

}  // namespace game

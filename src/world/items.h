// Pickups left by destroyed enemies, objects and events: plain items and gold chips in one ring of
// 50, rising and falling or bursting out and floating, homing on the player when near the machine
// or its shield unit, collected on contact with one pickup sound per frame.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct Item {
  int32_t screenX = 0;  // position relative to the camera origin at the last draw
  int32_t screenY = 0;
  int8_t kind = 0;       // 0 plain item, 1 chip
  int8_t frame = 0;      // animation frame 0..7
  int8_t frameTick = 0;  // updates shown in the current frame, 0..2
  uint8_t age = 0;       // up to 20 while idle; above 20 homing, up to 100
  uint8_t active = 0;    // 0 free; 1 floating or homing; during a burst the burst frames left
  uint8_t state = 0;     // 1 float, 2 burst
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;  // velocity while floating; the burst's unit direction while bursting
  double vy = 0.0;
};

inline constexpr int kItemCount = 50;
extern std::array<Item, kItemCount> items;
// The next slot to write; wraps from 50 to 0.
extern uint8_t itemIndex;
extern std::array<std::array<int, 8>, 2> itemFrames;
// Set when some pickup was collected in the current update.
extern uint8_t itemPickedUp;

void SpawnItem(int32_t x, int32_t y);
void SpawnCoin(int kind, double x, double y, double angle);
void SpawnCoinRing(int32_t count, int kind, double x, double y);
void UpdateItems();
void UpdateItem(int slot);
void UpdateCoinBurst(int slot);
void DrawItems(double originX, double originY);
void AttractAllItems();
void ClearItem(int slot);
void ResetItems();
void LoadItemGraphics();

// Every global of items.cpp back to its program-start value (see ResetGameState).
void ResetItemsGlobals();

}  // namespace game

// The fixed terrain layouts of stages 0 to 5: rock fields along diagonal bands, rock rings,
// clusters, brick ruins of columns and floors, lanterns, barrels, chests, the gate, and the dark
// zones. Every position is a fixed function of the placement order, so each run of a layout
// places the same objects. The dark zones come last in each layout, after every piece whose
// shape depends on the object count.
#include <cstddef>

#include "enemies/fighters.h"
#include "world/terrain.h"
#include "world/zones.h"

namespace game {

namespace {

// A band of rock fields stepping 18 grid units right and 2 down (900 and 100 pixels).
void PlaceFieldBand(int gx, int gy, int count) {
  for (int k = 0; k < count; ++k) PlaceRockField(gx + 18 * k, gy + 2 * k);
}

// Scattered single rocks, boulders and plain rock variants in rows of 24 from a grid point.
void PlaceScatteredRocks(int rocks, int boulders, int variants, int gx, int gy) {
  constexpr int kPerRow = 24;
  for (int i = 0; i < rocks; ++i) {
    PlaceRock(gx + (i % kPerRow) * 8, gy + (i / kPerRow) * 4, (i * 37) % 40 - 20,
              (i * 23) % 30 - 15);
  }
  for (int i = 0; i < boulders; ++i) {
    PlaceBoulder(gx + 4 + (i % kPerRow) * 8, gy + 2 + (i / kPerRow) * 4, (i * 29) % 30 - 15,
                 (i * 17) % 20 - 10);
  }
  for (int i = 0; i < variants; ++i) {
    PlaceRockVariant(gx + 2 + (i % kPerRow) * 8, gy + 1 + (i / kPerRow) * 4, (i * 31) % 30 - 15,
                     (i * 13) % 20 - 10, 0);
  }
}

// An upright column: pieces stacked upwards 32 pixels apart on its foot.
void PlaceUprightColumn(int gx, int gy, int dx, int dy, int pieces) {
  int foot = mapObjectCount;
  for (int j = 0; j < pieces; ++j) PlaceColumn(gx, gy, dx, dy - 32 * j);
  if (foot < mapObjectCount) mapObjects[static_cast<size_t>(foot)].kind = 13;
}

// A hanging column: pieces stacked downwards 32 pixels apart, no foot.
void PlaceHangingColumn(int gx, int gy, int dx, int dy, int pieces) {
  for (int j = 0; j < pieces; ++j) PlaceColumn(gx, gy, dx, dy + 32 * j);
}

// A row of floor tiles 47 pixels apart; every tile whose object index is a multiple of 5 is the
// variant.
void PlaceBrickFloorRow(int gx, int gy, int dx, int tiles) {
  for (int j = 0; j < tiles; ++j) {
    int index = mapObjectCount;
    PlaceBrickFloor(gx, gy, dx + 47 * j);
    if (index < mapObjectCount && index % 5 == 0) mapObjects[static_cast<size_t>(index)].kind = 16;
  }
}

void PlaceStage2Hall(int h) {
  int gx = 80 + (h % 2) * 56;
  int gy = 56 + (h / 2) * 28;
  PlaceBrickFloorRow(gx, gy, 0, 17);
  PlaceUprightColumn(gx, gy, -40, -50, 6);
  PlaceUprightColumn(gx, gy, 792, -50, 6);
}

void PlaceStage3Hall(int h) {
  int gx = 90 + h * 40;
  int gy = 100 + (h % 2) * 30;
  PlaceBrickFloorRow(gx, gy, 0, h < 2 ? 10 : 9);
  PlaceUprightColumn(gx, gy, -40, -50, 3);
  PlaceUprightColumn(gx, gy, 470, -50, 3);
}

void PlaceStage4Hall(int h) {
  int gx = 120 + (h % 4) * 60;
  int gy = 150 + (h / 4) * 60;
  PlaceBrickFloorRow(gx, gy, 0, h < 4 ? 15 : 16);
  PlaceUprightColumn(gx, gy, -40, -50, 8);
}

}  // namespace

void BuildStage1Layout() {
  PlaceBarrel(173, 157, 0);
  PlaceRock(172, 158, 0, 0);
  PlaceRock(172, 158, 44, 36);
  PlaceRock(172, 158, -40, 44);
  PlaceRockCluster(171, 172, 1);
  PlaceBarrel(171, 160, 40);
  PlaceChest(107, 180, 4);
  PlaceChest(189, 130, 8);
  PlaceGate(1);
  PlaceGate(2);
  for (int k = 0; k < 7; ++k) PlaceLantern(66 + 5 * k, 134 + (k % 2) * 4, 10);
  for (int b = 0; b < 13; ++b) PlaceFieldBand(44 + (b % 3) * 6, 44 + b * 12, 11);
  PlaceRockCluster(60, 60, 0);
  PlaceRockCluster(120, 205, 1);
  PlaceRockCluster(205, 70, 0);
  PlaceRockCluster(92, 150, 1);
  PlaceScatteredRocks(31, 7, 5, 46, 226);
  for (int k = 0; k < 3; ++k) PlaceRockField(98 + 18 * k, 97 + 2 * k);
}

void BuildStage2Layout() {
  for (int b = 0; b <= 9; ++b) {
    if (b == 0) {
      PlaceUprightColumn(150, 60, 0, 0, 6);
      PlaceUprightColumn(170, 100, 0, 0, 6);
      PlaceUprightColumn(185, 140, 0, 0, 6);
      for (int j = 0; j < 7; ++j) PlaceHangingColumn(150 + (j % 3) * 14, 66 + j * 13, 0, 0, 7);
      PlaceChest(96, 66, 8);
      PlaceChest(140, 150, 4);
      for (int j = 0; j < 10; ++j) PlaceLantern(83 + (j % 5) * 22, 60 + (j / 5) * 56, 20);
    }
    if (b == 2) {
      for (int h = 0; h < 8; ++h) PlaceStage2Hall(h);
    }
    for (int j = 0; j < 9; ++j) {
      if ((4 * j + 3) % 10 == b) PlaceRockRing(20 + 11 * j, 115 - 6 * j);
    }
    if (b == 9) break;
    PlaceFieldBand(44 + (b % 3) * 6, 46 + b * 20, 10);
  }
  PlaceScatteredRocks(2, 0, 0, 50, 240);
  AddStageDarkZones(2);
}

void BuildStage3Layout() {
  for (int b = 0; b <= 4; ++b) {
    if (b == 1) {
      for (int h = 0; h < 3; ++h) PlaceStage3Hall(h);
      PlaceUprightColumn(200, 80, 0, 0, 3);
      PlaceChest(130, 180, 6);
    }
    if (b == 4) {
      for (int j = 0; j < 3; ++j) PlaceHangingColumn(96 + j * 40, 150, 0, 0, 3);
      for (int j = 0; j < 3; ++j) PlaceLantern(95 + j * 40, 95, 30);
    }
    for (int j = 0; j < 5; ++j) {
      if ((3 * j + 4) % 5 == b) PlaceRockRing(30 + j * 22, 40 + (j % 2) * 12);
    }
    if (b == 4) break;
    PlaceFieldBand(44 + (b % 2) * 8, 50 + b * 40, b < 3 ? 10 : 8);
  }
  PlaceScatteredRocks(7, 0, 2, 50, 230);
  AddStageDarkZones(3);
}

void BuildStage4Layout() {
  for (int b = 0; b <= 9; ++b) {
    if (b == 1) {
      for (int j = 0; j < 5; ++j) PlaceChest(100 + j * 60, 330, 4);
    }
    if (b == 3) {
      for (int j = 0; j < 15; ++j) PlaceLantern(125 + (j % 5) * 50, 175 + (j / 5) * 60, 10);
    }
    if (b == 6) {
      for (int j = 0; j < 13; ++j)
        PlaceHangingColumn(130 + (j % 7) * 40, 120 + (j / 7) * 100, 0, 0, 5);
    }
    if (b == 7) {
      for (int h = 0; h < 8; ++h) PlaceStage4Hall(h);
      PlaceUprightColumn(380, 200, 0, 0, 8);
      PlaceRockCluster(110, 110, 1);
    }
    for (int j = 0; j < 60; ++j) {
      if ((j + 6) % 10 == b) PlaceRockRing(30 + (j % 10) * 18, 170 + (j / 10) * 10);
    }
    if (b == 9) break;
    PlaceFieldBand(60 + (b % 3) * 8, 60 + b * 30, b < 8 ? 10 : 9);
  }
  PlaceScatteredRocks(9, 1, 2, 60, 420);
  AddStageDarkZones(4);
}

void BuildStage5Layout() {
  for (int b = 0; b <= 7; ++b) {
    if (b == 2) {
      PlaceChest(117, 210, 4);
      PlaceChest(229, 110, 8);
      PlaceRockCluster(150, 180, 0);
    }
    for (int j = 0; j < 60; ++j) {
      if ((j + 7) % 8 == b) PlaceRockRing(25 + (j % 10) * 13, 40 + (j / 10) * 20);
    }
    if (b == 7) break;
    PlaceFieldBand(44 + (b % 3) * 6, 44 + b * 36, b < 5 ? 9 : 8);
  }
  PlaceScatteredRocks(7, 0, 2, 50, 300);
}

}  // namespace game

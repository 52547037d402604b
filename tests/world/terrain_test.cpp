/*
 * Places terrain objects, registers them in a grid of 100-px cells, hits and destroys them, and
 * checks the results through the shared object table and cell lists. Each placement appends to
 * mapObjects and registers the new index in the cell under its position, and hit tests read only
 * those cell lists, so anything left out of the grid can't be struck. Destroying an object clears
 * its slot in place, starts a break-sound cooldown, and clears the dark zone of a zone core. The
 * fixture empties the grid, the table, the zones, the scales and the camera before each test, so
 * the first placement is always index 0.
 */
#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "frame/headless_fixture.h"
#include "player/machine.h"
#include "player/sword.h"
#include "world/camera.h"
#include "world/radar.h"
#include "world/zones.h"

namespace game {
namespace {

// SetUp resets every piece of terrain state the tests read, so object indexes and cell lists start
// from zero. StageLayoutsPlaceTheirObjects calls it again between layouts to get the same clean
// start.
class Terrain : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    ClearObjectGrid();
    mapObjectCount = 0;
    for (int i = 0; i < kMapObjectCapacity; ++i) ResetObject(i);
    darkZones.fill({});
    objectBreakSoundCooldown = 0;
    fullMapScale = 0;
    radarScale = 0;
    cameraX = 0;
    cameraY = 0;
  }
  // A cell stores the index of one shared list in cellLists and the number of entries it uses.
  // This returns the object indexes in the order they were registered, and an empty vector for an
  // unused cell.
  static std::vector<int> Listed(int col, int row) {
    const GridCell& cell = cellGrid[static_cast<size_t>(col)][static_cast<size_t>(row)];
    std::vector<int> out;
    for (int k = 0; k < cell.count; ++k)
      out.push_back(cellLists[static_cast<size_t>(cell.list)][static_cast<size_t>(k)]);
    return out;
  }
};

// Grid positions step 50 px and the last two arguments are offsets, so PlaceRock(10, 20, 5, -5)
// gives (10*50 + 5, 20*50 - 5) = (505, 995). That falls in cell (505/100, 995/100) = (5, 9), while
// the other three, with y from 1000 to 1030, fall in cell (5, 10).
TEST_F(Terrain, PlacementWritesTheKindsValuesAndListsTheCell) {
  PlaceRock(10, 20, 5, -5);   // (505, 995)
  PlaceChest(10, 20, 30);     // (500, 1030)
  PlaceLantern(10, 20, 60);   // (560, 1000)
  PlaceColumn(10, 20, 0, 0);  // (500, 1000)
  EXPECT_EQ(mapObjectCount, 4);
  const MapObject& rock = mapObjects[0];
  EXPECT_EQ(rock.kind, 3);
  EXPECT_EQ(rock.x, 505);
  EXPECT_EQ(rock.y, 995);
  EXPECT_EQ(rock.hp, 250);
  EXPECT_EQ(rock.radius, 44);
  EXPECT_EQ(rock.drop, 1);
  EXPECT_EQ(rock.replacementKind, -1);
  EXPECT_EQ(rock.intact, 1);
  EXPECT_EQ(rock.active, 1);
  EXPECT_EQ(mapObjects[1].drop, -24);
  EXPECT_EQ(mapObjects[2].material, 1);
  EXPECT_EQ(mapObjects[3].drop, 0);
  EXPECT_EQ(Listed(5, 9), std::vector<int>({0}));
  EXPECT_EQ(Listed(5, 10), std::vector<int>({1, 2, 3}));
  // Points off the grid are listed in its edge cells.
  PlaceRock(-10, 600, 0, 0);
  // The rock at (-10, 600) sits at x -500 and y 30000, off both ends of the grid. It is clamped to
  // column 0 and row 239.
  EXPECT_EQ(Listed(0, 239), std::vector<int>({4}));
}

// Gates are placed by number at fixed spots. In the variant-1 case the rock's x is truncated
// toward zero: cos(3.0) * 30 is about -29.7, which becomes -29, so x = 200 - 29 = 171. The kind-11
// object follows it in the next slot.
TEST_F(Terrain, GatesAndRockVariants) {
  PlaceGate(1);
  PlaceGate(2);
  EXPECT_EQ(mapObjects[0].kind, 8);
  EXPECT_EQ(mapObjects[0].x, 6852);
  EXPECT_EQ(mapObjects[1].kind, 9);
  EXPECT_EQ(mapObjects[1].hp, 70);
  EXPECT_EQ(mapObjects[1].y, 8009);
  PlaceRockVariant(4, 4, 0, 0, 2);  // a boulder only
  EXPECT_EQ(mapObjectCount, 3);
  EXPECT_EQ(mapObjects[2].kind, 4);
  PlaceRockVariant(4, 4, 0, 0, 1);  // a rock turned by the count, then the variant
  EXPECT_EQ(mapObjectCount, 5);
  EXPECT_EQ(mapObjects[3].kind, 3);
  EXPECT_EQ(mapObjects[3].x, 200 + static_cast<int>(std::cos(3.0) * 30));
  EXPECT_EQ(mapObjects[4].kind, 11);
  EXPECT_EQ(mapObjects[4].hp, 300);
  PlaceRockCluster(40, 40, 1);
  // A cluster adds thirteen objects on top of the five already placed.
  EXPECT_EQ(mapObjectCount, 5 + 13);
}

class TerrainRobust : public Terrain {};

// One cell's list takes six entries. The seventh lantern at (180, 150) lands in cell (180/100,
// 150/100) = (1, 1) too, so it is counted as overflow and left unlisted. Because hits search only
// cell lists, nothing can hit it.
TEST_F(TerrainRobust, FullCellAndExhaustedListsLeaveObjectsOutOfTheGrid) {
  for (int i = 0; i < 6; ++i) PlaceLantern(2, 2, i * 12);  // (100..160, 100), cell (1, 1)
  EXPECT_EQ(cellGridOverflow, 0);
  PlaceLantern(2, 3, 80);  // (180, 150), the same cell
  EXPECT_EQ(Listed(1, 1), std::vector<int>({0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(cellGridOverflow, 1);
  EXPECT_EQ(HitObjectsAt(1, 0, 180, 150), 0);  // the seventh is neither hit nor drawn
  EXPECT_EQ(HitObjectsAt(1, 0, 160, 100), 1);

  ClearObjectGrid();
  // Column i % 240 and row i / 240 give every object its own cell. This uses up every cell list
  // exactly once.
  for (int i = 0; i < kCellListCount; ++i)
    RegisterObjectInCell(i, (i % 240) * 100, (i / 240) * 100);
  EXPECT_EQ(nextCellList, kCellListCount);
  EXPECT_EQ(cellGridOverflow, 2);
  // A new cell once every list is handed out: its object stays out, no list past the table.
  RegisterObjectInCell(2000, 23900, 23900);
  EXPECT_EQ(cellGrid[239][239].count, 0);
  EXPECT_EQ(nextCellList, kCellListCount);
  // Cells that already hold a list still take objects.
  RegisterObjectInCell(2001, 0, 0);
  // Cell (0, 0) already holds object 0 from the loop, so 2001 becomes its second entry and no new
  // list is needed.
  EXPECT_EQ(cellGrid[0][0].count, 2);
}

TEST_F(TerrainRobust, PlacementsStopAtTheTableSize) {
  // Positions wrap every 400 columns, so the loop runs ten placements past capacity. The extra
  // placements are dropped, and PlaceZoneCore reports -1 without adding anything.
  for (int i = 0; i < kMapObjectCapacity + 10; ++i) PlaceRock(i % 400, i / 400 * 3, 0, 0);
  EXPECT_EQ(mapObjectCount, kMapObjectCapacity);
  EXPECT_EQ(PlaceZoneCore(100, 100, 0, 50), -1);
  EXPECT_EQ(mapObjectCount, kMapObjectCapacity);
}

TEST_F(Terrain, HitsDamageThenDestroy) {
  // With hp set to 1, a damage-20 hit leaves 1 - 20 = -19 and the lantern still stands. Breaking
  // takes a further hit. A broken entry keeps its slot with kind 0, so mapObjectCount stays 1.
  PlaceLantern(20, 20, 0);  // (1000, 1000), hp 10, radius 6
  mapObjects[0].hp = 1;
  EXPECT_EQ(HitObjectsAt(20, 1, 1003, 1000), 1);
  EXPECT_EQ(mapObjects[0].hp, -19);
  EXPECT_EQ(mapObjects[0].active, 1);
  EXPECT_EQ(HitObjectsAt(20, 1, 1003, 1000), 1);  // no damage now: it breaks
  EXPECT_EQ(mapObjects[0].active, 0);
  EXPECT_EQ(mapObjects[0].kind, 0);
  EXPECT_EQ(HitObjectsAt(20, 1, 1003, 1000), 0);  // inactive entries are skipped
  EXPECT_EQ(mapObjectCount, 1);

  // A bullet (damage 0) harms nothing but stops, and still breaks an object at 0.
  PlaceRock(40, 40, 0, 0);
  // The rock at (2000, 2000) reports the hit even though a damage of 0 leaves its hp at 250.
  EXPECT_EQ(HitObjectsAt(0, 0, 2000, 2000), 1);
  EXPECT_EQ(mapObjects[1].hp, 250);
}

TEST_F(Terrain, HitTestsTheCellAndItsFourNeighboursOnly) {
  PlaceRock(20, 20, 0, 0);  // (1000, 1000) radius 44, cell (10, 10)
  struct Case {
    double x, y;
    int hit;
  };
  const Case cases[] = {
      {1043, 1000, 1},  // inside
      {1044, 1000, 0},  // exactly on the radius
      {1000, 957, 1},   // from the cell above (9 -> row 10 below is tested)
      {960, 1000, 1},   // from the cell to the left
      {1030, 970, 1},   // from the cell above, inside the radius
      {969, 969, 0},    // inside the radius, but from the diagonal cell (9, 9): not tested
  };
  // Resetting hp keeps the damage-1 hits from adding up across cases, so each case tests position
  // alone.
  for (const Case& c : cases) {
    mapObjects[0].hp = 250;
    EXPECT_EQ(HitObjectsAt(1, 0, c.x, c.y), c.hit) << c.x << "," << c.y;
  }
}

// The core is tied to dark zone 3. Destroying it zeroes that zone's kind, radius and x and sets
// its clearMark to 255. The first break also sets the sound cooldown to 4.
TEST_F(Terrain, DestructionDropsSoundAndZoneCores) {
  darkZones[3].zoneKind = 1;
  darkZones[3].radius = 8;
  darkZones[3].x = 700;
  int core = PlaceZoneCore(700, 700, 3, 1600);
  ASSERT_EQ(core, 0);
  EXPECT_EQ(mapObjects[0].kind, 2);
  EXPECT_EQ(mapObjects[0].material, 2);
  EXPECT_EQ(mapObjects[0].radius, 24);
  DestroyObject(core);
  EXPECT_EQ(darkZones[3].zoneKind, 0);
  EXPECT_EQ(darkZones[3].radius, 0);
  EXPECT_EQ(darkZones[3].x, 0.0);
  EXPECT_EQ(darkZones[3].clearMark, 255);
  EXPECT_EQ(mapObjects[0].active, 0);
  EXPECT_EQ(objectBreakSoundCooldown, 4);

  // A second break on the next frame is silent: the cooldown only falls by one a frame.
  ScrollCamera(0, 0, 0);
  PlaceRock(30, 30, 0, 0);
  DestroyObject(1);
  EXPECT_EQ(objectBreakSoundCooldown, 3);
  for (int i = 0; i < 3; ++i) ScrollCamera(0, 0, 0);
  PlaceRock(50, 30, 0, 0);
  DestroyObject(2);
  EXPECT_EQ(objectBreakSoundCooldown, 4);
}

// With scale 33 the full-map x of the rock is (5000 - 2000) / 33 - 6 = 90 - 6 = 84, and its radar
// y is 5000 / 50 = 100. A core placed after ComputeObjectMapCoords still gets its marks: 7000 / 50
// = 140 and 3000 / 50 = 60.
TEST_F(Terrain, ZoneCoresPlacedAfterTheMapPassGetTheirMapMarks) {
  PlaceRock(100, 100, 0, 0);  // (5000, 5000)
  fullMapScale = 33;
  radarScale = 50;
  ComputeObjectMapCoords();
  EXPECT_EQ(mapObjects[0].fullMapX, (5000 - 2000) / 33 - 6);
  EXPECT_EQ(mapObjects[0].radarY, 100);
  int core = PlaceZoneCore(7000, 3000, 0, 800);
  EXPECT_EQ(mapObjects[static_cast<size_t>(core)].fullMapX, (7000 - 2000) / 33 - 6);
  EXPECT_EQ(mapObjects[static_cast<size_t>(core)].fullMapY, (3000 - 2000) / 33 - 3);
  EXPECT_EQ(mapObjects[static_cast<size_t>(core)].radarX, 140);
  EXPECT_EQ(mapObjects[static_cast<size_t>(core)].radarY, 60);
}

TEST_F(Terrain, ViewWindowAtTheGridEdgesAndSwordCooldown) {
  struct Case {
    double camX, camY;
    int left, right, top, bottom;
  };
  // At (23990, 23990) the window's right and bottom clamp to 239. In the last case the left stays
  // above the right and the top below the bottom, so no cell is covered.
  const Case cases[] = {
      {0, 0, 0, 5, 0, 5},
      {3000, 7000, 25, 35, 66, 75},
      {23990, 23990, 234, 239, 235, 239},
      // Far outside the grid the window is empty (only negative starts and ends past 239 are
      // brought in).
      {-800, 30000, 0, -3, 296, 239},
  };
  for (const Case& c : cases) {
    cameraX = c.camX;
    cameraY = c.camY;
    UpdateObjectsNearView();
    EXPECT_EQ(viewCellLeft, c.left) << c.camX;
    EXPECT_EQ(viewCellRight, c.right) << c.camX;
    EXPECT_EQ(viewCellTop, c.top) << c.camY;
    EXPECT_EQ(viewCellBottom, c.bottom) << c.camY;
  }
  // PlaceRock(60, 140) lands at (3000, 7000) inside that window, while PlaceRock(200, 140) lands
  // at x 10000, outside it.
  PlaceRock(60, 140, 0, 0);   // in the window of (3000, 7000)
  PlaceRock(200, 140, 0, 0);  // outside it
  mapObjects[0].swordCooldown = 16;
  mapObjects[1].swordCooldown = 16;
  cameraX = 3000;
  cameraY = 7000;
  // Each update lowers the cooldown by 4 only for objects in the window: 16 - 3*4 = 4. Starting
  // from 2 it stops at 0 rather than going negative, and the rock outside keeps 16.
  for (int i = 0; i < 3; ++i) UpdateObjectsNearView();
  EXPECT_EQ(mapObjects[0].swordCooldown, 4);
  EXPECT_EQ(mapObjects[1].swordCooldown, 16);
  mapObjects[0].swordCooldown = 2;
  UpdateObjectsNearView();
  EXPECT_EQ(mapObjects[0].swordCooldown, 0);
  UpdateObjectsNearView();
  EXPECT_EQ(mapObjects[0].swordCooldown, 0);
}

TEST_F(Terrain, SwordCandidatesNearTheCameraUpToThirty) {
  // Forty lanterns sit around the camera and one far off at index 40, and index 3 is switched off.
  // Collection stops at thirty, and neither the inactive lantern nor the far one shows up among
  // the collected indexes.
  for (int i = 0; i < 40; ++i)
    PlaceLantern(56 + (i % 8), 136 + (i / 8) * 2, 0);  // around (3000, 7000)
  PlaceLantern(100, 140, 0);                           // far away
  mapObjects[3].active = 0;
  cameraX = 3000;
  cameraY = 7000;
  meleeObjectCount = 0;
  CollectObjectsNearPlayer();
  EXPECT_EQ(meleeObjectCount, 30);
  for (int k = 0; k < meleeObjectCount; ++k) {
    EXPECT_NE(meleeObjectRows[static_cast<size_t>(k)], 3);
    EXPECT_NE(meleeObjectRows[static_cast<size_t>(k)], 40);
  }
}

TEST_F(Terrain, FailedImagesGiveZeroPivots) {
  // The temporary folder holds no data: every image fails.
  objectKindPivots.fill({7, 7});
  LoadObjectImages();
  for (int kind : {2, 3, 11, 12, 13, 16}) {
    EXPECT_EQ(objectKindImages[static_cast<size_t>(kind)], -1);
    EXPECT_EQ(objectKindPivots[static_cast<size_t>(kind)].x, 0);
    EXPECT_EQ(objectKindPivots[static_cast<size_t>(kind)].y, 0);
  }
}

// The layouts' objects by kind (the dark-zone cores are placed by the zone code at the end of
// each layout).
TEST_F(Terrain, StageLayoutsPlaceTheirObjects) {
  // Each entry gives a layout builder, the number of objects it places apart from zone cores, and
  // the expected count for each kind.
  struct Layout {
    void (*build)();
    int total;
    std::map<int, int> kinds;
  };
  const Layout layouts[] = {
      {BuildStage1Layout,
       1401,
       {{3, 344}, {4, 113}, {11, 931}, {5, 7}, {6, 2}, {10, 2}, {8, 1}, {9, 1}}},
      {BuildStage2Layout,
       1161,
       {{3, 157}, {4, 58}, {11, 635}, {5, 10}, {10, 2}, {12, 144}, {13, 19}, {15, 109}, {16, 27}}},
      {BuildStage3Layout,
       441,
       {{3, 75}, {4, 27}, {11, 276}, {5, 3}, {10, 1}, {12, 23}, {13, 7}, {15, 23}, {16, 6}}},
      {BuildStage4Layout,
       1507,
       {{3, 178}, {4, 62}, {11, 986}, {5, 15}, {10, 5}, {12, 128}, {13, 9}, {15, 99}, {16, 25}}},
      {BuildStage5Layout, 977, {{3, 124}, {4, 40}, {11, 811}, {10, 2}}},
  };
  for (const Layout& layout : layouts) {
    // Calling SetUp directly clears the object table and the grid, so each layout is counted on
    // its own.
    SetUp();
    layout.build();
    std::map<int, int> kinds;
    for (int i = 0; i < mapObjectCount; ++i) {
      // Kind 2 is the zone core kind, as DestructionDropsSoundAndZoneCores shows. Cores are left
      // out of the per-kind tally, and their number is whatever count remains.
      if (mapObjects[static_cast<size_t>(i)].kind != 2)
        ++kinds[mapObjects[static_cast<size_t>(i)].kind];
    }
    int cores = mapObjectCount - [&] {
      int n = 0;
      for (auto& [kind, count] : kinds) n += count;
      return n;
    }();
    EXPECT_EQ(mapObjectCount - cores, layout.total);
    EXPECT_EQ(kinds, layout.kinds);
    // Every layout must fit the grid: no overflow, at most 1600 cell lists used, and no more than
    // five objects in any cell, one under the six-entry limit.
    EXPECT_EQ(cellGridOverflow, 0);
    EXPECT_LE(nextCellList, 1600);
    int most = 0;
    for (auto& column : cellGrid) {
      for (auto& cell : column) most = std::max<int>(most, cell.count);
    }
    EXPECT_LE(most, 5);
  }
  // The same layout twice places the same objects.
  SetUp();
  // A fresh build of stage 1 puts a kind-6 object first at (8650, 7850). A second build must
  // repeat every position in the same order.
  BuildStage1Layout();
  EXPECT_EQ(mapObjects[0].kind, 6);
  EXPECT_EQ(mapObjects[0].x, 8650);
  EXPECT_EQ(mapObjects[0].y, 7850);
  std::vector<std::pair<int, int>> first;
  for (int i = 0; i < mapObjectCount; ++i)
    first.emplace_back(mapObjects[static_cast<size_t>(i)].x, mapObjects[static_cast<size_t>(i)].y);
  SetUp();
  BuildStage1Layout();
  for (int i = 0; i < mapObjectCount; ++i) {
    ASSERT_EQ(first[static_cast<size_t>(i)], std::make_pair(mapObjects[static_cast<size_t>(i)].x,
                                                            mapObjects[static_cast<size_t>(i)].y));
  }
}

// Kinds 12, 13, 15 and 16 count as brick-ruin pieces. Their total, 144 + 19 + 109 + 27 = 299,
// matches the stage 2 row of the layout table.
TEST_F(Terrain, StageTwoBrickRuinsLieInsideTheirArea) {
  BuildStage2Layout();
  int pieces = 0;
  for (int i = 0; i < mapObjectCount; ++i) {
    const auto& o = mapObjects[static_cast<size_t>(i)];
    if (o.kind != 12 && o.kind != 13 && o.kind != 15 && o.kind != 16) continue;
    ++pieces;
    EXPECT_GE(o.x, 3900) << i;
    EXPECT_LE(o.x, 9626) << i;
    EXPECT_GE(o.y, 2500) << i;
    EXPECT_LE(o.y, 8350) << i;
  }
  EXPECT_EQ(pieces, 144 + 19 + 109 + 27);
}

}  // namespace
}  // namespace game

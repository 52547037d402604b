/*
 * Keeps the stage's breakable map objects in a flat table filled in placement order. A grid of
 * 100-pixel cells holds pooled index lists, so drawing, melee collection and hit tests look only
 * at nearby cells. Placement helpers append records through AppendObject, which files each one in
 * its cell; positions come from a 50-pixel placement grid plus offsets, some jittered by cos and
 * sin of the current object count, so the same placement order gives the same layout.
 * UpdateObjectsNearView must run before DrawObjectsInView, because it sets the view window the
 * draw reuses. Radar and full-map passes walk the whole table using marks derived from the map
 * scales.
 */
#include "world/terrain.h"

#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/ending.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/sword.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/items.h"
#include "world/particles.h"
#include "world/radar.h"
#include "world/zones.h"

namespace game {

// Object records in placement order; the cell lists store indices into this table, and a destroyed
// record keeps its index and stays counted.
std::array<MapObject, kMapObjectCapacity> mapObjects{};
int16_t mapObjectCount = 0;
// Indexed [column][row] by CellOf of x and y, so each cell covers 100 x 100 pixels; a cell owns
// one list from cellLists once it holds an object.
std::array<std::array<GridCell, kGridCells>, kGridCells> cellGrid{};
// Pool of per-cell index lists, handed out in order by RegisterObjectInCell and given back only by
// ClearObjectGrid.
std::array<std::array<int16_t, kCellListLength>, kCellListCount> cellLists{};
int16_t nextCellList = 0;
// 1 after a cell's list was full, 2 once the last pooled list was handed out or one was needed
// after that.
uint8_t cellGridOverflow = 0;
// Cell window set by UpdateObjectsNearView; the loops treat right and bottom as exclusive bounds.
int32_t viewCellLeft = 0;
int32_t viewCellRight = 0;
int32_t viewCellTop = 0;
int32_t viewCellBottom = 0;
// The break sound plays only while this is 0, and DestroyObject sets it to 4 when it plays.
uint8_t objectBreakSoundCooldown = 0;
// Picture per object kind 0..16; kinds with no entry in kObjectImageFiles stay -1.
std::array<ImageHandle, 17> objectKindImages{-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1};
// Half the picture's width and height per kind, used as the draw pivot.
std::array<ImagePivot, 17> objectKindPivots{};
ImageHandle radarFrameImage = -1;
std::array<ImageHandle, 2> shadowImages{-1, -1};

namespace {

// Pixel to cell: v / 100, truncated and clamped to the grid, so 6877 gives 68 and any negative
// value gives 0.
int CellOf(int v) {
  int c = TruncToInt(v * 0.01);
  if (c < 0) c = 0;
  if (c > kGridCells - 1) c = kGridCells - 1;
  return c;
}

// The same mapping for the fractional points used by hit tests.
int CellOf(double v) {
  int c = TruncToInt(v * 0.01);
  if (c < 0) c = 0;
  if (c > kGridCells - 1) c = kGridCells - 1;
  return c;
}

bool IsValidObject(int index) { return index >= 0 && index < kMapObjectCapacity; }

void SetObjectMapCoords(MapObject& o) {
  // Without the stage's map scales (none set yet) the marks stay where they are.
  if (fullMapScale == 0 || radarScale == 0) return;
  // Full-map marks are measured from (2000, 2000) and shifted by (-6, -3); with a scale of 50, x
  // 7000 gives 94. Radar marks divide the raw position.
  o.fullMapX = static_cast<int16_t>((o.x - 2000) / fullMapScale - 6);
  o.fullMapY = static_cast<int16_t>((o.y - 2000) / fullMapScale - 3);
  o.radarX = static_cast<int16_t>(o.x / radarScale);
  o.radarY = static_cast<int16_t>(o.y / radarScale);
}

// Appends the next record with the fields every placement writes; -1 when the table is full.
int AppendObject(int kind, int x, int y, int hp, int radius) {
  // The table holds 3000 objects: a placement past its end places nothing.
  if (mapObjectCount < 0 || mapObjectCount >= kMapObjectCapacity) return -1;
  // Only the fields written below are set; drop, material, linkedZone and any others keep whatever
  // the slot held before.
  int index = mapObjectCount;
  MapObject& o = mapObjects[static_cast<size_t>(index)];
  o.intact = 1;
  o.active = 1;
  o.kind = kind;
  o.replacementKind = -1;
  o.hp = static_cast<int16_t>(hp);
  o.radius = static_cast<int16_t>(radius);
  o.x = x;
  o.y = y;
  // An object placed after the stage's map pass (a zone core) gets its map marks at once.
  SetObjectMapCoords(o);
  // The cell is chosen from the centre alone, so hit tests find an object only from its own cell
  // or one of the four neighbours HitObjectsAt checks.
  RegisterObjectInCell(index, x, y);
  mapObjectCount = static_cast<int16_t>(mapObjectCount + 1);
  return index;
}

// Grid point (gx, gy) on the 50-pixel placement grid, plus a pixel offset (dx, dy).
void PlaceKind11(int gx, int gy, int dx, int dy) {
  AppendObject(11, 50 * gx + dx, 50 * gy + dy, 300, 30);
}

// The k-th index filed in the cell; it is only meaningful for k below cell.count.
int16_t ListedObject(const GridCell& cell, int k) {
  return cellLists[static_cast<size_t>(cell.list)][static_cast<size_t>(k)];
}

// One object kind's picture file, loaded by LoadObjectImages.
struct ObjectImageFile {
  int kind;
  const char* file;
};
constexpr ObjectImageFile kObjectImageFiles[] = {
    {2, "RES\\gra\\obj\\Dark.png"},           {3, "RES\\gra\\obj\\iwa01.png"},
    {4, "RES\\gra\\obj\\iwa02.png"},          {5, "RES\\gra\\obj\\Lantan01.png"},
    {6, "RES\\gra\\obj\\barrel03.png"},       {7, "RES\\gra\\obj\\door_GATE_RIGHT_21.png"},
    {8, "RES\\gra\\obj\\door_GATE_LEFT.png"}, {9, "RES\\gra\\obj\\door35_20.png"},
    {10, "RES\\gra\\obj\\chest01.png"},       {11, "RES\\gra\\obj\\iwa03.png"},
    {12, "RES\\gra\\obj\\hasira.bmp"},        {13, "RES\\gra\\obj\\hasira_UNDER.bmp"},
    {15, "RES\\gra\\obj\\rengaYUKA.bmp"},     {16, "RES\\gra\\obj\\rengaYUKA_ue.bmp"},
};

}  // namespace

// Empties only the grid and the list pool; the object table and mapObjectCount are left as they
// are.
void ClearObjectGrid() {
  for (auto& column : cellGrid) {
    for (auto& cell : column) cell = GridCell{};
  }
  for (auto& list : cellLists) list.fill(0);
  nextCellList = 0;
  cellGridOverflow = 0;
}

// Restores a record to its defaults without removing it from its cell list or lowering
// mapObjectCount.
void ResetObject(int index) {
  if (!IsValidObject(index)) return;
  mapObjects[static_cast<size_t>(index)] = MapObject{};
}

// Appends index to the list of the cell holding (x, y); an empty cell first claims the next pooled
// list. Lists fill in placement order, which is also the order hit tests scan them.
void RegisterObjectInCell(int index, int x, int y) {
  GridCell& cell = cellGrid[static_cast<size_t>(CellOf(x))][static_cast<size_t>(CellOf(y))];
  if (cell.count == 0) {
    // Once every cell list is handed out, a new cell's object stays out of the grid.
    if (nextCellList >= kCellListCount) {
      cellGridOverflow = 2;
      return;
    }
    cell.list = nextCellList;
    cellLists[static_cast<size_t>(cell.list)][0] = static_cast<int16_t>(index);
    cell.count = 1;
    nextCellList = static_cast<int16_t>(nextCellList + 1);
    // Handing out the last list already raises flag 2, even though this object was filed.
    if (nextCellList >= kCellListCount) cellGridOverflow = 2;
    return;
  }
  if (cell.count >= kCellListLength) {
    cellGridOverflow = 1;
    return;
  }
  cellLists[static_cast<size_t>(cell.list)][cell.count] = static_cast<int16_t>(index);
  cell.count = static_cast<uint8_t>(cell.count + 1);
}

void PlaceRock(int gx, int gy, int dx, int dy) {
  AppendObject(3, 50 * gx + dx, 50 * gy + dy, 250, 44);
}

void PlaceBoulder(int gx, int gy, int dx, int dy) {
  AppendObject(4, 50 * gx + dx, 50 * gy + dy, 350, 30);
}

void PlaceColumn(int gx, int gy, int dx, int dy) {
  int i = AppendObject(12, 50 * gx + dx, 50 * gy + dy, 120, 20);
  // Columns break without a drop.
  if (i >= 0) mapObjects[static_cast<size_t>(i)].drop = 0;
}

void PlaceLantern(int gx, int gy, int dx) {
  int i = AppendObject(5, 50 * gx + dx, 50 * gy, 10, 6);
  // Material 1 selects the grass break sound in DestroyObject.
  if (i >= 0) mapObjects[static_cast<size_t>(i)].material = 1;
}

void PlaceBrickFloor(int gx, int gy, int dx) { AppendObject(15, 50 * gx + dx, 50 * gy, 210, 36); }

void PlaceBarrel(int gx, int gy, int dy) {
  int i = AppendObject(6, 50 * gx, 50 * gy + dy, 120, 35);
  // On destruction, drop 3 calls SpawnCoinRing with 3 and 0.
  if (i >= 0) mapObjects[static_cast<size_t>(i)].drop = 3;
}

void PlaceChest(int gx, int gy, int dy) {
  int i = AppendObject(10, 50 * gx, 50 * gy + dy, 210, 35);
  // The negative drop makes DestroyObject call SpawnCoinRing with 24 and 1.
  if (i >= 0) mapObjects[static_cast<size_t>(i)].drop = -24;
}

// Fixed world positions: kind 7 for variant 0, kind 8 for variant 1, and kind 9 for any other
// value.
void PlaceGate(int variant) {
  if (variant == 0) {
    AppendObject(7, 6900, 8000, 120, 18);
  } else if (variant == 1) {
    AppendObject(8, 6852, 8000, 120, 18);
  } else {
    AppendObject(9, 6877, 8009, 70, 18);
  }
}

// Variant 1 places a rock jittered by up to 30 pixels from cos and sin of the count, then also the
// kind-11 object. Variant 2 places only a boulder, and any other value only the kind-11 object.
void PlaceRockVariant(int gx, int gy, int dx, int dy, int variant) {
  int n = mapObjectCount;
  if (variant == 1) {
    PlaceRock(gx, gy, TruncToInt(std::cos(n) * 30 + dx), TruncToInt(std::sin(n) * 30 + dy));
  } else if (variant == 2) {
    PlaceBoulder(gx, gy, dx, dy);
    return;
  }
  PlaceKind11(gx, gy, dx, dy);
}

// Places thirteen objects spread from grid column gx to gx + 5; flag moves the three rocks at
// negative x offsets down by 54 and the gx + 5 pair down by 50.
void PlaceRockCluster(int gx, int gy, int flag) {
  PlaceRock(gx, gy, 60, 40);
  PlaceRock(gx, gy, 70, 0);
  PlaceRock(gx, gy, 40, 10);
  PlaceRock(gx, gy, -44, 10);
  PlaceBoulder(gx, gy, 0, 0);
  int a = flag ? 24 : -30;
  PlaceRock(gx, gy, -68, a + 20);
  PlaceRock(gx, gy, -50, a + 10);
  PlaceRock(gx, gy, -90, a);
  PlaceRock(gx + 3, gy, 40, 30);
  PlaceRock(gx + 3, gy, -50, 20);
  int b = flag ? 50 : 0;
  PlaceRock(gx + 5, gy, -40, b + 10);
  PlaceRock(gx + 5, gy, 0, b);
  PlaceBoulder(gx + 3, gy, 0, 20);
}

void PlaceRockField(int gx, int gy) {
  struct Step {
    int gx, gy;
  };
  const Step steps[7] = {{gx, gy},         {gx + 5, gy + 1}, {gx - 6, gy - 1}, {gx + 2, gy + 4},
                         {gx - 3, gy + 4}, {gx - 3, gy - 4}, {gx + 2, gy - 4}};
  // Variant and offsets come from the count before each step. Count 3 gives variant 1 (3 % 5 ==
  // 3), and count 11 gives variant 2 (11 % 8 == 3); r always lies in 60..119.
  for (int k = 0; k < 7; ++k) {
    int n = mapObjectCount;
    int variant = n % 5 == 3 ? 1 : (n % 8 == 3 ? 2 : 0);
    int r = n % 60 + 60;
    int dx = 0;
    int dy = 0;
    switch (k) {
      case 0:
        dx = TruncToInt(std::cos(n) * 80 - 20);
        dy = 0;
        break;
      case 1:
        dx = 0;
        dy = TruncToInt(std::sin(n) * 80 - 30);
        break;
      case 2:
        dx = TruncToInt(std::cos(n) * r);
        dy = TruncToInt(std::sin(n) * r);
        break;
      case 3:
        dx = TruncToInt(std::cos(n) * r);
        dy = TruncToInt(std::sin(n) * r + 10);
        break;
      case 4:
        dx = TruncToInt(std::cos(n) * r);
        dy = TruncToInt(std::sin(n) * r + 18);
        break;
      case 5:
        dx = TruncToInt(std::cos(n) * r + 10);
        dy = TruncToInt(std::sin(n) * r - 20);
        break;
      default:
        dx = TruncToInt(std::cos(n) * r);
        dy = TruncToInt(std::sin(n) * r + 20);
        break;
    }
    PlaceRockVariant(steps[k].gx, steps[k].gy, dx, dy, variant);
  }
}

void PlaceRockRing(int a, int b) {
  int m = mapObjectCount;
  // The centre object sits at grid point (2a, 2b), which is (100a, 100b) pixels.
  PlaceRockVariant(2 * a, 2 * b, 0, 0, 0);
  for (int k = 1; k <= 6; ++k) {
    int n = mapObjectCount;
    // Angles step by a fixed amount from a base set by the count before the ring, each with up to
    // ±0.24 of jitter taken from the current count.
    double direction = m + 0.5 + k * 1.0367255756846319 + ((n % 5) - 2) * 0.12;
    // 440 plus a factor of 0.8..1.2 times (n % 9 - 4) * 23; count 10 gives factor 1.0 and a
    // distance of 440 - 69 = 371.
    int distance = 440 + TruncToInt((((n + 2) % 5 - 2) * 0.1 + 1.0) * ((n % 9) - 4) * 23);
    PlaceRockVariant(2 * a, 2 * b, TruncToInt(std::cos(direction) * distance),
                     TruncToInt(std::sin(direction) * distance), 0);
  }
}

// A kind-2 core tied to dark zone `zone`; material 2 picks its break sound, and the link makes
// DestroyObject clear that zone. Returns the index, or -1 when the table is full.
int PlaceZoneCore(int x, int y, int zone, int hp) {
  int i = AppendObject(2, x, y, hp, 24);
  if (i < 0) return -1;
  MapObject& o = mapObjects[static_cast<size_t>(i)];
  o.material = 2;
  o.linkedZone = static_cast<int16_t>(zone);
  return i;
}

void LoadObjectImages() {
  for (const ObjectImageFile& f : kObjectImageFiles) {
    ImageHandle image = kit::LoadImageHandle(f.file);
    objectKindImages[static_cast<size_t>(f.kind)] = image;
    // A picture that failed to load counts as 0 x 0 for its pivot.
    int w = 0;
    int h = 0;
    if (kit::GetImageSize(image, &w, &h) != 0) {
      w = 0;
      h = 0;
    }
    objectKindPivots[static_cast<size_t>(f.kind)] = {TruncToInt(w * 0.5), TruncToInt(h * 0.5)};
  }
  // Kind 13 has its own picture but reuses kind 12's pivot.
  objectKindPivots[13] = objectKindPivots[12];
}

void UpdateObjectsNearView() {
  // A window of 10 columns by 9 rows around the camera: cameraX 1234 gives left 7 and right 17, so
  // columns 7..16. Clamping right to the last index leaves that last column out.
  viewCellLeft = TruncToInt(cameraX / 100 - 5);
  viewCellRight = viewCellLeft + 10;
  viewCellTop = TruncToInt(cameraY / 100 - 4);
  viewCellBottom = viewCellTop + 9;
  if (viewCellLeft < 0) viewCellLeft = 0;
  if (viewCellTop < 0) viewCellTop = 0;
  if (viewCellRight >= kGridCells) viewCellRight = kGridCells - 1;
  if (viewCellBottom >= kGridCells) viewCellBottom = kGridCells - 1;
  for (int row = viewCellTop; row < viewCellBottom; ++row) {
    for (int col = viewCellLeft; col < viewCellRight; ++col) {
      const GridCell& cell = cellGrid[static_cast<size_t>(col)][static_cast<size_t>(row)];
      for (int k = 0; k < cell.count; ++k) {
        MapObject& o = mapObjects[static_cast<size_t>(ListedObject(cell, k))];
        // Lowers every listed object's cooldown by 4, active or not; any result that reads
        // negative as int8 (wrapped below 0, or 128 and up) becomes 0.
        o.swordCooldown = static_cast<uint8_t>(o.swordCooldown - 4);
        if (static_cast<int8_t>(o.swordCooldown) < 0) o.swordCooldown = 0;
      }
    }
  }
}

// Uses the window from the last UpdateObjectsNearView, stores each active object's screen offset
// from the origin and marks its linked dark zone as in view.
void DrawObjectsInView(double originX, double originY) {
  for (int row = viewCellTop; row < viewCellBottom; ++row) {
    for (int col = viewCellLeft; col < viewCellRight; ++col) {
      const GridCell& cell = cellGrid[static_cast<size_t>(col)][static_cast<size_t>(row)];
      for (int k = 0; k < cell.count; ++k) {
        MapObject& o = mapObjects[static_cast<size_t>(ListedObject(cell, k))];
        if (!o.active) continue;
        o.screenX = static_cast<int16_t>(TruncToInt(o.x - originX));
        o.screenY = static_cast<int16_t>(TruncToInt(o.y - originY));
        if (o.linkedZone >= 0 && o.linkedZone < static_cast<int>(darkZones.size())) {
          darkZones[static_cast<size_t>(o.linkedZone)].inView = 1;
        }
        bool known = o.kind >= 0 && o.kind < static_cast<int>(objectKindImages.size());
        ImageHandle image = known ? objectKindImages[static_cast<size_t>(o.kind)] : -1;
        ImagePivot pivot = known ? objectKindPivots[static_cast<size_t>(o.kind)] : ImagePivot{};
        // Each object is drawn at the screen point (400, 300) with a pivot shifted by its screen
        // offset and viewZoom as the scale; an unknown kind draws handle -1 with a zero pivot.
        kit::DrawImageRotatedPivot(400, 300, pivot.x - o.screenX + 400, pivot.y - o.screenY + 300,
                                   viewZoom, 0.0, image, 1, 0);
      }
    }
  }
}

// Appends active indices from a 4 x 4 block (camera cell -2 to +1) to meleeObjectRows;
// meleeObjectCount is not reset here, and entries past 30 are skipped.
void CollectObjectsNearPlayer() {
  int left = TruncToInt(cameraX / 100 - 2);
  int right = TruncToInt(cameraX / 100 + 2);
  int top = TruncToInt(cameraY / 100 - 2);
  int bottom = TruncToInt(cameraY / 100 + 2);
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > kGridCells - 1) right = kGridCells - 1;
  if (bottom > kGridCells - 1) bottom = kGridCells - 1;
  for (int row = top; row < bottom; ++row) {
    for (int col = left; col < right; ++col) {
      const GridCell& cell = cellGrid[static_cast<size_t>(col)][static_cast<size_t>(row)];
      for (int k = 0; k < cell.count; ++k) {
        int16_t index = ListedObject(cell, k);
        if (!mapObjects[static_cast<size_t>(index)].active) continue;
        if (meleeObjectCount < 0 || meleeObjectCount >= 30) continue;
        meleeObjectRows[static_cast<size_t>(meleeObjectCount)] = index;
        meleeObjectCount = static_cast<int16_t>(meleeObjectCount + 1);
      }
    }
  }
}

// Acts on the first active object in list order whose centre lies within its radius: with hp left
// it loses damage, otherwise it is destroyed. So hp 250 under damage 100 goes 150, 50, -50, and
// the fourth hit destroys it. Returns 1 for that object, 0 if none matched.
int HitObjectsInCell(int cellX, int cellY, int damage, int withEffect, double x, double y) {
  if (cellX < 0 || cellX >= kGridCells || cellY < 0 || cellY >= kGridCells) return 0;
  const GridCell& cell = cellGrid[static_cast<size_t>(cellX)][static_cast<size_t>(cellY)];
  for (int k = 0; k < cell.count; ++k) {
    int index = ListedObject(cell, k);
    MapObject& o = mapObjects[static_cast<size_t>(index)];
    if (!o.active) continue;
    if (!(Distance(x, y, o.x, o.y) < o.radius)) continue;
    if (o.hp > 0) {
      if (withEffect) SpawnShotHitEffect(0, o.x, o.y, x, y);
      o.hp = static_cast<int16_t>(o.hp - damage);
    } else {
      DestroyObject(index);
    }
    return 1;
  }
  return 0;
}

// Tests the point's own cell, then cy + 1, cx + 1, cy - 1 and cx - 1, and stops at the first hit.
// One call therefore affects at most one object, and diagonal cells are never tested.
int HitObjectsAt(int damage, int withEffect, double x, double y) {
  int cx = CellOf(x);
  int cy = CellOf(y);
  if (HitObjectsInCell(cx, cy, damage, withEffect, x, y)) return 1;
  if (cy < kGridCells - 1 && HitObjectsInCell(cx, cy + 1, damage, withEffect, x, y)) return 1;
  if (cx < kGridCells - 1 && HitObjectsInCell(cx + 1, cy, damage, withEffect, x, y)) return 1;
  if (cy > 0 && HitObjectsInCell(cx, cy - 1, damage, withEffect, x, y)) return 1;
  if (cx > 0 && HitObjectsInCell(cx - 1, cy, damage, withEffect, x, y)) return 1;
  return 0;
}

// Zone cores clear their dark zone and spawn a shock ring; other objects spawn debris. Drop 1
// spawns an item; any other non-zero drop passes its magnitude, and 1 when it is negative, to
// SpawnCoinRing. The record then takes its replacement kind and stays active with hp at or below
// 0, so its next hit destroys it again; a replacement of -1 resets the record instead.
void DestroyObject(int index) {
  if (!IsValidObject(index)) return;
  MapObject& o = mapObjects[static_cast<size_t>(index)];
  o.intact = 0;
  if (o.linkedZone >= 0) {
    if (o.linkedZone < static_cast<int>(darkZones.size())) {
      DarkZone& zone = darkZones[static_cast<size_t>(o.linkedZone)];
      zone.radius = 0;
      zone.coreObject = 0;
      zone.x = 0.0;
      zone.y = 0.0;
      zone.imageScale = 0.0;
      zone.mapImageScale = 0.0;
      zone.zoneKind = 0;
      zone.clearMark = 255;
      zone.inView = 0;
    }
    SpawnCoreShockRing(o.x, o.y);
  } else {
    SpawnDebris(o.x, o.y);
  }
  if (o.drop == 1) {
    SpawnItem(o.x, o.y);
  } else if (o.drop != 0) {
    SpawnCoinRing(o.drop < 0 ? -o.drop : o.drop, o.drop < 0 ? 1 : 0, o.x, o.y);
  }
  o.kind = o.replacementKind;
  if (objectBreakSoundCooldown == 0) {
    objectBreakSoundCooldown = 4;
    SoundHandle sound =
        o.material == 1 ? seGrassParin : (o.material == 2 ? seSplashOne : seGrongron);
    kit::PlaySoundHandle(sound, 1, 1);
  }
  if (o.kind == -1) ResetObject(index);
}

// Recomputes every record's marks; SetObjectMapCoords does nothing while either scale is 0, so
// this has an effect only after the stage's scales are set.
void ComputeObjectMapCoords() {
  for (int i = 0; i < mapObjectCount && i < kMapObjectCapacity; ++i) {
    SetObjectMapCoords(mapObjects[static_cast<size_t>(i)]);
  }
}

// The camera offset uses the scale passed in, but the marks were computed with radarScale; shadows
// land one pixel right of and two above the dots (46, 46 against 45, 48).
void DrawObjectShadowsOnRadar(int scale) {
  if (scale == 0) return;
  int offsetX = TruncToInt(-cameraX / scale) + 46;
  int offsetY = TruncToInt(-cameraY / scale) + 46;
  for (int i = 0; i < mapObjectCount && i < kMapObjectCapacity; ++i) {
    const MapObject& o = mapObjects[static_cast<size_t>(i)];
    if (o.active) kit::DrawImage(o.radarX + offsetX, o.radarY + offsetY, shadowImages[0], 1);
  }
}

// Dots are drawn for every active object in the table, not only those in view, and the frame is
// drawn even when radarScale is 0.
void DrawObjectsOnRadar() {
  int s = radarScale;
  if (s != 0) {
    int offsetX = TruncToInt(-cameraX / s) + 45;
    int offsetY = TruncToInt(-cameraY / s) + 48;
    for (int i = 0; i < mapObjectCount && i < kMapObjectCapacity; ++i) {
      const MapObject& o = mapObjects[static_cast<size_t>(i)];
      if (o.active) kit::DrawImage(o.radarX + offsetX, o.radarY + offsetY, radarDotImage, 1);
    }
  }
  kit::DrawImage(0, 0, radarFrameImage, 1);
}

void DrawObjectsOnFullMap(int originX, int originY) {
  for (int i = 0; i < mapObjectCount && i < kMapObjectCapacity; ++i) {
    const MapObject& o = mapObjects[static_cast<size_t>(i)];
    if (o.active) kit::DrawImage(o.fullMapX + originX, o.fullMapY + originY, radarDotImage, 1);
  }
}

// Green-tinted shadows offset by (2, -1); brightness goes back to full afterwards so later draws
// are not tinted.
void DrawObjectShadowsOnFullMap(int originX, int originY) {
  kit::SetDrawBrightness(5, 125, 5);
  for (int i = 0; i < mapObjectCount && i < kMapObjectCapacity; ++i) {
    const MapObject& o = mapObjects[static_cast<size_t>(i)];
    if (o.active)
      kit::DrawImage(o.fullMapX + originX + 2, o.fullMapY + originY - 1, shadowImages[1], 1);
  }
  kit::SetDrawBrightness(255, 255, 255);
}

// Every global of this file back to its program-start value.
void ResetTerrainGlobals() {
  ResetToDefault(mapObjects);
  mapObjectCount = 0;
  ResetToDefault(cellGrid);
  ResetToDefault(cellLists);
  nextCellList = 0;
  cellGridOverflow = 0;
  viewCellLeft = 0;
  viewCellRight = 0;
  viewCellTop = 0;
  viewCellBottom = 0;
  objectBreakSoundCooldown = 0;
  objectKindImages = std::array<ImageHandle, 17>{-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1};
  ResetToDefault(objectKindPivots);
  radarFrameImage = -1;
  shadowImages = std::array<ImageHandle, 2>{-1, -1};
}

}  // namespace game

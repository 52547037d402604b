// The fixed terrain objects of a stage: the table of 3000 records, the 240x240 grid of 100-pixel
// cells through which they are found, their placement, the view window near the camera, drawing,
// hits by projectiles and the sword's candidate list, destruction with debris, drops and sound,
// and their marks on the radar and the full map.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

struct MapObject {
  uint8_t intact = 0;
  uint8_t active = 0;
  // Break sound: 0 seGrongron, 1 seGrassParin, 2 seSplashOne.
  uint8_t material = 0;
  int32_t kind = 0;
  int32_t replacementKind = -1;
  int16_t screenX = 0;
  int16_t screenY = 0;
  int16_t hp = 0;
  int16_t linkedZone = -1;
  int16_t radius = 0;
  int16_t fullMapX = -100;
  int16_t fullMapY = -100;
  int16_t radarX = 0;
  int16_t radarY = 0;
  uint8_t swordCooldown = 0;
  // 1 one rising item; n < 0 a ring of |n| chips; n > 1 a ring of n plain items; 0 nothing.
  int8_t drop = 1;
  int32_t x = 0;
  int32_t y = 0;
};

inline constexpr int kMapObjectCapacity = 3000;
inline constexpr int kGridCells = 240;
inline constexpr int kCellListCount = 1600;
inline constexpr int kCellListLength = 6;

extern std::array<MapObject, kMapObjectCapacity> mapObjects;
extern int16_t mapObjectCount;

struct GridCell {
  uint8_t count = 0;
  int16_t list = 0;
};
// Indexed [column][row].
extern std::array<std::array<GridCell, kGridCells>, kGridCells> cellGrid;
extern std::array<std::array<int16_t, kCellListLength>, kCellListCount> cellLists;
extern int16_t nextCellList;
// 0 normal, 1 an object met a full cell, 2 every cell list has been handed out.
extern uint8_t cellGridOverflow;

// The cells near the camera (right and bottom exclusive).
extern int32_t viewCellLeft;
extern int32_t viewCellRight;
extern int32_t viewCellTop;
extern int32_t viewCellBottom;

// Frames until the next break sound may play.
extern uint8_t objectBreakSoundCooldown;

struct ImagePivot {
  int32_t x = 0;
  int32_t y = 0;
};
extern std::array<ImageHandle, 17> objectKindImages;
extern std::array<ImagePivot, 17> objectKindPivots;
// Radar and full-map marks.
extern ImageHandle radarFrameImage;
extern std::array<ImageHandle, 2> shadowImages;

void ClearObjectGrid();
void ResetObject(int index);
void RegisterObjectInCell(int index, int x, int y);

void PlaceRock(int gx, int gy, int dx, int dy);
void PlaceBoulder(int gx, int gy, int dx, int dy);
void PlaceColumn(int gx, int gy, int dx, int dy);
void PlaceLantern(int gx, int gy, int dx);
void PlaceBrickFloor(int gx, int gy, int dx);
void PlaceBarrel(int gx, int gy, int dy);
void PlaceChest(int gx, int gy, int dy);
void PlaceGate(int variant);
void PlaceRockVariant(int gx, int gy, int dx, int dy, int variant);
void PlaceRockCluster(int gx, int gy, int flag);
void PlaceRockField(int gx, int gy);
void PlaceRockRing(int a, int b);
// Returns the core's object index, or -1 when the table is full.
int PlaceZoneCore(int x, int y, int zone, int hp);

void BuildStage1Layout();
void BuildStage2Layout();
void BuildStage3Layout();
void BuildStage4Layout();
void BuildStage5Layout();

void LoadObjectImages();
void UpdateObjectsNearView();
void DrawObjectsInView(double originX, double originY);
void CollectObjectsNearPlayer();
int HitObjectsAt(int damage, int withEffect, double x, double y);
int HitObjectsInCell(int cellX, int cellY, int damage, int withEffect, double x, double y);
void DestroyObject(int index);

void ComputeObjectMapCoords();
void DrawObjectShadowsOnRadar(int scale);
void DrawObjectsOnRadar();
void DrawObjectsOnFullMap(int originX, int originY);
void DrawObjectShadowsOnFullMap(int originX, int originY);

// Every global of terrain.cpp back to its program-start value (see ResetGameState).
void ResetTerrainGlobals();

}  // namespace game

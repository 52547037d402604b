// Dark zones and clouds: the zone table, the two levels, the veils, clouds, core markers and
// radar marks.
#include "world/zones.h"

#include <cstddef>

#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/radar.h"
#include "world/terrain.h"

namespace game {

// Dark zones and clouds share the table. Records 0 to darkZoneCount - 1 are in use, and zoneKind
// tells them apart: 1 dark, 2 cloud, 0 empty.
std::array<DarkZone, kDarkZoneCapacity> darkZones{};
int8_t darkZoneCount = 0;
// Veil level raised by UpdateZoneExposure and drawn through VeilAlpha; 0 means no veil.
int8_t darkness = 0;
int8_t cloudLevel = 0;
// The count hidden by SuspendDarkZones; RestoreDarkZones brings it back.
int8_t suspendedZoneCount = 0;
// Read by AddDarkZone, so it must be set before any zone is added.
double zoneMapScale = 0.0;

int zoneMapImage = -1;
int darkNoiseImage = -1;
int zoneCoreCaptionImage = -1;
std::array<int, 2> cloudImages{-1, -1};

namespace {

// The records in use, never beyond the table.
int ZoneCount() {
  int n = darkZoneCount;
  if (n < 0) return 0;
  return n > kDarkZoneCapacity ? kDarkZoneCapacity : n;
}

bool Contains(const DarkZone& z, double px, double py) {
  // Distances are in hundreds of pixels, like radius. Example: radius 3 at 250 px gives
  // trunc(6.25) = 6 < 9, which is inside; at 300 px, 9 is not below 9, so the point is outside.
  double dx = (px - z.x) * 0.01;
  double dy = (py - z.y) * 0.01;
  return TruncToInt(dx * dx + dy * dy) < z.radius * z.radius;
}

// Switches the core of every dark zone among the first `count` records on or off. Emptied
// records and clouds (core 0 meaning none) and cores that could not be placed (-1) touch no
// object.
void SetCoresActive(int count, uint8_t active) {
  for (int i = 0; i < count; ++i) {
    const DarkZone& z = darkZones[static_cast<size_t>(i)];
    if (z.zoneKind != 1 || z.coreObject < 0 || z.coreObject >= kMapObjectCapacity) continue;
    mapObjects[static_cast<size_t>(z.coreObject)].active = active;
  }
}

void DrawPlayFieldVeil(int level, KitColor colour) {
  kit::SetBlendMode(1, VeilAlpha(level));
  // Covers the play field from (100, 20) to (700, 580).
  kit::DrawRect(100, 20, 700, 580, colour, 1);
  kit::SetBlendMode(0, 0);
}

}  // namespace

void AddDarkZone(int32_t cellX, int32_t cellY, int16_t radius, int32_t coreHp) {
  // A full table drops the zone with no error or signal.
  if (darkZoneCount >= kDarkZoneCapacity) return;
  int n = ZoneCount();
  DarkZone& z = darkZones[static_cast<size_t>(n)];
  z.zoneKind = 1;
  z.radius = radius;
  // Cell coordinates are turned into pixels at 50 per cell.
  z.x = cellX * 50;
  z.y = cellY * 50;
  z.imageScale = radius * (zoneRadarScale * 0.02 * 100) / 50;
  z.mapImageScale = radius * (zoneMapScale * 0.02 * 100) / 50;
  // A coreHp of 0 picks 200 per radius unit, so radius 10 gets 2000.
  int hp = coreHp != 0 ? coreHp : radius * 200;
  // The core is placed with the zone's index before the count grows. It may return -1, which
  // SetCoresActive and DrawZoneCores check for.
  z.coreObject = static_cast<int16_t>(PlaceZoneCore(TruncToInt(z.x), TruncToInt(z.y), n, hp));
  darkZoneCount = static_cast<int8_t>(n + 1);
}

void AddCloudZone(int32_t cellX, int32_t cellY, int16_t radius) {
  if (darkZoneCount >= kDarkZoneCapacity) return;
  int n = ZoneCount();
  DarkZone& z = darkZones[static_cast<size_t>(n)];
  z.x = cellX * 50;
  z.y = cellY * 50;
  z.zoneKind = 2;
  z.radius = radius;
  // Clouds place no core; SetCoresActive skips kind 2, so a leftover coreObject is never used.
  z.imageScale = radius * 1.2;
  darkZoneCount = static_cast<int8_t>(n + 1);
}

void SuspendDarkZones() {
  // Cores are switched off while the count still covers them, and only the count is zeroed, so
  // RestoreDarkZones finds the records unchanged.
  SetCoresActive(ZoneCount(), 0);
  suspendedZoneCount = darkZoneCount;
  darkZoneCount = 0;
}

void RestoreDarkZones() {
  darkZoneCount = suspendedZoneCount;
  SetCoresActive(ZoneCount(), 1);
}

int IsPointInDarkZone(double x, double y) {
  int count = ZoneCount();
  for (int i = 0; i < count; ++i) {
    const DarkZone& z = darkZones[static_cast<size_t>(i)];
    // Only dark zones count here; clouds are ignored.
    if (z.zoneKind == 1 && Contains(z, x, y)) return 1;
  }
  return 0;
}

void UpdateZoneExposure() {
  int count = ZoneCount();
  for (int i = 0; i < count; ++i) {
    const DarkZone& z = darkZones[static_cast<size_t>(i)];
    // Dark zones and clouds are checked in table order.
    if (z.zoneKind == 0 || !Contains(z, playerX, playerY)) continue;
    if (z.zoneKind == 1) {
      // Worked in int: the defence-loss sequence can leave the darkness at 127, and one more
      // must not wrap to -128 and lift the veil; anything above 60 comes back to 56.
      int d = darkness + 1;
      // Inside a dark zone, darkness climbs by 1 to 60, then drops to 56 and climbs again. The
      // return skips the decay below, so the cloud level is also frozen for that frame.
      if (d > 60) d = 56;
      darkness = static_cast<int8_t>(d);
      return;
    }
    if (z.zoneKind == 2) {
      // Each cloud that holds the player adds 3. With the decay of 2 below, one cloud raises the
      // level by 1 per frame, and it settles at 58 once capped at 60.
      int c = cloudLevel + 3;
      if (c > 60) c = 60;
      cloudLevel = static_cast<int8_t>(c);
    }
  }
  if (darkness != 0) --darkness;
  if (darkness != 0) --darkness;
  if (cloudLevel != 0) --cloudLevel;
  if (cloudLevel != 0) --cloudLevel;
}

// Alpha is 4 per level, reaching 220 at 55; every level above 55 also gives 220.
int VeilAlpha(int level) { return level <= 55 ? 4 * level : 220; }

void DrawClouds(double originX, double originY) {
  int count = ZoneCount();
  for (int i = 0; i < count; ++i) {
    DarkZone& z = darkZones[static_cast<size_t>(i)];
    if (z.zoneKind != 2) continue;
    double dx = z.x - originX;
    double dy = z.y - originY;
    // inView is recorded for clouds only here; the two cloud images alternate by index.
    z.inView = static_cast<uint8_t>(IsOnScreenZoomed(dx, dy, z.imageScale));
    if (z.inView != 0) {
      DrawImageRotatedPivotZoomed(TruncToInt(dx), TruncToInt(dy), 150, 100,
                                  cloudImages[static_cast<size_t>(i % 2)], 1, 0, z.imageScale, 0.0);
    }
  }
  // The cloud veil is drawn after the clouds themselves, so it lies over them.
  if (cloudLevel != 0) DrawPlayFieldVeil(cloudLevel, colorLightGray);
}

void DrawZoneOverlay(double originX, double originY) {
  DrawClouds(originX, originY);
  // The dark veil is drawn last, over the clouds and the cloud veil.
  if (darkness != 0) DrawPlayFieldVeil(darkness, kit::MakeColor(0, 0, 0));
}

void DrawCloudImage(int32_t x, int32_t y, double scale) {
  DrawImageRotatedPivotZoomed(x, y, 150, 100, cloudImages[0], 1, 0, scale, 0.0);
}

void DrawZoneCores() {
  // Nothing is drawn below 10. From 10 to 29, a black circle around each core grows with darkness.
  // Example: radius 4 at darkness 20 gives a circle of 200 px, drawn at alpha 290 - 180 = 110.
  if (darkness < 10) return;
  int count = ZoneCount();
  auto corePoint = [](const DarkZone& z, int* sx, int* sy) {
    // Only a drawn core flags its zone, so the index is a placed core; the test keeps the read
    // inside the table all the same.
    int sxRaw = 0;
    int syRaw = 0;
    if (z.coreObject >= 0 && z.coreObject < kMapObjectCapacity) {
      const MapObject& o = mapObjects[static_cast<size_t>(z.coreObject)];
      sxRaw = o.screenX;
      syRaw = o.screenY;
    }
    *sx = ZoomMapX(sxRaw);
    *sy = ZoomMapY(syRaw);
  };
  if (darkness < 30) {
    kit::SetBlendMode(1, 290 - 9 * darkness);
    for (int i = 0; i < count; ++i) {
      DarkZone& z = darkZones[static_cast<size_t>(i)];
      if (z.inView == 0 || z.zoneKind != 1) continue;
      // Each pass clears the flag of every zone it draws, so one flagging lets a zone be drawn by
      // at most one pass.
      z.inView = 0;
      int sx = 0;
      int sy = 0;
      corePoint(z, &sx, &sy);
      kit::DrawCircleShape(sx, sy, z.radius * (darkness - 10) * 5, kit::MakeColor(0, 0, 0), 1);
    }
    kit::SetBlendMode(0, 0);
  }
  if (darkness >= 20) {
    // From 20 to 49 the red box and caption fade in at alpha darkness * 8 - 160; from 50 on they
    // are drawn at full strength.
    if (darkness < 50) kit::SetBlendMode(1, darkness * 8 - 160);
    for (int i = 0; i < count; ++i) {
      DarkZone& z = darkZones[static_cast<size_t>(i)];
      if (z.inView == 0 || z.zoneKind != 1) continue;
      z.inView = 0;
      int sx = 0;
      int sy = 0;
      corePoint(z, &sx, &sy);
      kit::DrawRect(sx - 20, sy - 20, sx + 20, sy + 20, kit::MakeColor(255, 0, 0), 0);
      kit::DrawImage(sx, sy + 24, zoneCoreCaptionImage, 1);
    }
    kit::SetBlendMode(0, 0);
  }
}

void DrawZonesOnRadar() {
  int count = ZoneCount();
  for (int i = 0; i < count; ++i) {
    const DarkZone& z = darkZones[static_cast<size_t>(i)];
    if (z.zoneKind != 1) continue;
    // The radar centre sits at (50, 50); zones are placed by their offset from the camera, divided
    // by radarScale.
    int x = TruncToInt(50 + (z.x - cameraX) / radarScale);
    int y = TruncToInt(50 + (z.y - cameraY) / radarScale);
    kit::DrawImageRotated(x, y, z.imageScale, 0.0, zoneMapImage, 1, 0);
  }
}

// Clears every record, the levels and the radar noise. suspendedZoneCount and the images are left
// as they are; ResetZonesGlobals resets those.
void ResetZones() {
  for (DarkZone& z : darkZones) {
    z.radius = 0;
    z.coreObject = 0;
    z.x = 0.0;
    z.y = 0.0;
    z.imageScale = 0.0;
    z.mapImageScale = 0.0;
    z.zoneKind = 0;
    z.clearMark = 255;
    z.inView = 0;
  }
  darkZoneCount = 0;
  darkness = 0;
  cloudLevel = 0;
  radarNoiseX = 0;
  radarNoiseY = 0;
}

void LoadZoneImages() {
  zoneMapImage = kit::LoadImageHandle("RES\\sys\\map_DarkZone.png");
  darkNoiseImage = kit::LoadImageHandle("RES\\sys\\ItsDark.bmp");
  zoneCoreCaptionImage = kit::LoadImageHandle("RES\\sys\\DZcoreMesse.bmp");
  // Splits the cloud sheet into two 300x200 tiles. The (150, 100) pivot used when drawing is each
  // tile's centre.
  kit::LoadImageTiles("RES\\gra\\obj\\cloud.png", 2, 2, 1, 300, 200, cloudImages.data());
}

// Every global of this file back to its program-start value.
void ResetZonesGlobals() {
  ResetToDefault(darkZones);
  darkZoneCount = 0;
  darkness = 0;
  cloudLevel = 0;
  suspendedZoneCount = 0;
  zoneMapScale = 0.0;
  zoneMapImage = -1;
  darkNoiseImage = -1;
  zoneCoreCaptionImage = -1;
  cloudImages = std::array<int, 2>{-1, -1};
}

}  // namespace game

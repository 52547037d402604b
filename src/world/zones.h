// Dark zones and clouds: one table of zone records, the darkness and cloud levels with their
// per-frame update, the point test, the suspension used by stage 4, the veils, the clouds, the
// core markers drawn while dark and the zone marks on the radar. Also the dark zones of the
// stage 2 to 4 layouts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace game {

struct DarkZone {
  // In units of 100 world pixels.
  int16_t radius = 0;
  // Index in mapObjects of a dark zone's core; 0 in clouds.
  int16_t coreObject = 0;
  double x = 0.0;
  double y = 0.0;
  // Dark zone: scale of its radar mark; cloud: scale of its picture.
  double imageScale = 0.0;
  // Dark zone: scale of its full-map mark; 0 in clouds.
  double mapImageScale = 0.0;
  // 0 empty, 1 dark zone, 2 cloud.
  uint8_t zoneKind = 0;
  // 255 after a reset or an emptying.
  uint8_t clearMark = 255;
  // Dark zone: its core was drawn since DrawZoneCores last drew it; cloud: on screen last draw.
  uint8_t inView = 0;
};

inline constexpr int kDarkZoneCapacity = 120;
extern std::array<DarkZone, kDarkZoneCapacity> darkZones;
// Records in use, 0..120.
extern int8_t darkZoneCount;
// 0..60 from the zones; the defence-loss sequence raises it up to 127.
extern int8_t darkness;
// 0..60.
extern int8_t cloudLevel;
// The count kept by SuspendDarkZones.
extern int8_t suspendedZoneCount;
// 15000 / (stage width - 4000), set at every stage start.
extern double zoneMapScale;

// The zone mark on radar and full map, the radar's noise caption, the caption under a core
// marker and the two cloud pictures (300 x 200); -1 where a load failed.
extern int zoneMapImage;
extern int darkNoiseImage;
extern int zoneCoreCaptionImage;
extern std::array<int, 2> cloudImages;

// Appends a dark zone at the 50-pixel cell and places its core (hp radius x 200 when coreHp is
// 0); a full table takes nothing.
void AddDarkZone(int32_t cellX, int32_t cellY, int16_t radius, int32_t coreHp);
void AddCloudZone(int32_t cellX, int32_t cellY, int16_t radius);
// Hides every zone (count 0) and keeps the count; RestoreDarkZones brings it back.
void SuspendDarkZones();
void RestoreDarkZones();
// 1 when the point lies less than 100 x radius pixels from a dark zone's centre.
int IsPointInDarkZone(double x, double y);
// Once per play frame: darkness and cloud level from the player's position.
void UpdateZoneExposure();
// Alpha of a veil at level v: 4v up to 55, 220 from 56 on.
int VeilAlpha(int level);
void DrawZoneOverlay(double originX, double originY);
void DrawClouds(double originX, double originY);
void DrawCloudImage(int32_t x, int32_t y, double scale);
void DrawZoneCores();
void DrawZonesOnRadar();
void ResetZones();
void LoadZoneImages();

// The dark zones of the stage 2, 3 and 4 layouts (nothing for other stages).
struct StageZone {
  int16_t cellX;
  int16_t cellY;
  int16_t radius;
};
// The table of a stage (empty for stages without layout zones).
std::span<const StageZone> StageDarkZones(int stage);
void AddStageDarkZones(int stage);

// Every global of zones.cpp back to its program-start value (see ResetGameState).
void ResetZonesGlobals();

}  // namespace game

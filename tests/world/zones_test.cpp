/*
 * Tests the dark and cloud zone rules on a headless frame. AddDarkZone and AddCloudZone fill a
 * fixed 120-record table, and dark zones also place a core map object. The tests cover how
 * IsPointInDarkZone decides membership, how UpdateZoneExposure raises and decays the darkness and
 * cloud levels, how suspend and restore hide zones and bring them back, and how the overlay, core
 * markers and radar draw zones. Each test starts from an empty table and object grid, zoneMapScale
 * 1.5 and unit zoom, and the scale and position numbers are traced from those.
 */
#include "world/zones.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/radar.h"
#include "world/stage.h"
#include "world/terrain.h"

namespace game {
namespace {

class Zones : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    ClearObjectGrid();
    mapObjectCount = 0;
    // Every object slot is reset, so no core or rock from an earlier test is still active when
    // cores are placed.
    for (int i = 0; i < kMapObjectCapacity; ++i) ResetObject(i);
    ResetZones();
    suspendedZoneCount = 0;
    zoneRadarScale = 1.0;
    zoneMapScale = 1.5;
    viewZoom = 1.0;
    playerX = 0.0;
    playerY = 0.0;
  }
  // Runs the exposure update n times and returns the darkness after each.
  static std::vector<int> DarknessRun(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      UpdateZoneExposure();
      out.push_back(darkness);
    }
    return out;
  }
  // Fills the whole 800 by 600 screen with white, so any darkening shows as lower channel values.
  static void WhiteScreen() { kit::DrawRect(0, 0, 800, 600, kit::MakeColor(255, 255, 255), 1); }
  static uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }
};

TEST_F(Zones, MembershipTruncatesTheSquaredDistanceInHundredsOfPixels) {
  AddDarkZone(100, 100, 1, 0);   // centre (5000, 5000)
  AddDarkZone(400, 400, 10, 0);  // centre (20000, 20000)
  struct Case {
    double x, y;
    int inside;
  };
  // Cells are multiplied by 50 and the radius is in hundreds of pixels, with an exclusive
  // boundary: (5070, 5070) is 9800 squared from the centre, under 100 squared, while (5071, 5071)
  // gives 10082 and falls outside.
  const Case cases[] = {
      {5099, 5000, 1}, {5100, 5000, 0},   {5000, 4901, 1},   {5000, 4900, 0},   {5070, 5070, 1},
      {5071, 5071, 0}, {20999, 20000, 1}, {21000, 20000, 0}, {20000, 19001, 1}, {19000, 20000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPointInDarkZone(c.x, c.y), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(Zones, PointTestIgnoresCloudsAndEmptiedZones) {
  AddCloudZone(100, 100, 5);
  AddDarkZone(200, 200, 3, 0);
  EXPECT_EQ(IsPointInDarkZone(5000, 5000), 0);
  EXPECT_EQ(IsPointInDarkZone(10000, 10000), 1);
  // Destroying a dark zone's core sets its zoneKind to 0, so that zone stops counting; cloud zones
  // never count.
  DestroyObject(darkZones[1].coreObject);
  EXPECT_EQ(darkZones[1].zoneKind, 0);
  EXPECT_EQ(IsPointInDarkZone(10000, 10000), 0);
}

TEST_F(Zones, AddingWritesTheRecordAndPlacesTheCore) {
  // imageScale is radius * 2 * zoneRadarScale / 50, so 2 * 2.5 / 50 = 0.1 here, and mapImageScale
  // applies zoneMapScale 1.5 the same way. Clouds take their own image scale and get no map scale
  // and no core, so only the two dark zones add map objects.
  zoneRadarScale = 1.25;
  AddDarkZone(30, 40, 2, 0);
  AddDarkZone(60, 40, 5, 150);
  AddCloudZone(10, 20, 4);
  ASSERT_EQ(darkZoneCount, 3);
  const DarkZone& a = darkZones[0];
  EXPECT_EQ(a.zoneKind, 1);
  EXPECT_EQ(a.x, 1500.0);
  EXPECT_EQ(a.y, 2000.0);
  EXPECT_DOUBLE_EQ(a.imageScale, 2 * 2.5 / 50);
  EXPECT_DOUBLE_EQ(a.mapImageScale, 2 * 3.0 / 50);
  const MapObject& core = mapObjects[static_cast<size_t>(a.coreObject)];
  EXPECT_EQ(core.kind, 2);
  EXPECT_EQ(core.hp, 400);  // 200 per unit of radius when no hp is given
  EXPECT_EQ(core.x, 1500);
  EXPECT_EQ(core.linkedZone, 0);
  EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[1].coreObject)].hp, 150);
  const DarkZone& cloud = darkZones[2];
  EXPECT_EQ(cloud.zoneKind, 2);
  EXPECT_DOUBLE_EQ(cloud.imageScale, 4.8);
  EXPECT_EQ(cloud.mapImageScale, 0.0);
  EXPECT_EQ(cloud.coreObject, 0);
  EXPECT_EQ(mapObjectCount, 2);
}

TEST_F(Zones, AFullTableIgnoresTheHundredAndTwentyFirstZone) {
  for (int i = 0; i < kDarkZoneCapacity; ++i) AddCloudZone(i, 0, 1);
  ASSERT_EQ(darkZoneCount, 120);
  // With all 120 records used, both adders return without writing: the count, the last record and
  // the object count stay unchanged.
  AddDarkZone(50, 50, 3, 0);
  AddCloudZone(50, 50, 3);
  EXPECT_EQ(darkZoneCount, 120);
  EXPECT_EQ(mapObjectCount, 0);  // no core placed
  EXPECT_EQ(darkZones[119].x, 119 * 50.0);
  EXPECT_EQ(darkZones[119].zoneKind, 2);
}

TEST_F(Zones, DarknessClimbsThenCyclesFiftySixToSixty) {
  AddDarkZone(0, 0, 5, 0);
  // Inside a dark zone, darkness rises by one per update to 60, then drops to 56 and climbs again
  // through 56 to 60.
  std::vector<int> run = DarknessRun(66);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(run[static_cast<size_t>(i)], i + 1);
  EXPECT_EQ(std::vector<int>(run.begin() + 59, run.end()),
            (std::vector<int>{60, 56, 57, 58, 59, 60, 56}));
}

TEST_F(Zones, DarknessAboveSixtyFromTheDefenceLossComesBackToFiftySix) {
  AddDarkZone(0, 0, 5, 0);
  for (int start : {61, 100, 126, 127}) {
    // Any level above 60 drops straight to 56 on the next update, including 127, the largest
    // int8_t value.
    darkness = static_cast<int8_t>(start);
    UpdateZoneExposure();
    EXPECT_EQ(darkness, 56) << start;  // never wraps to a negative level
  }
}

TEST_F(Zones, OutsideBothLevelsFallByTwo) {
  AddDarkZone(400, 400, 2, 0);
  struct Case {
    int before, after;
  };
  // The player at the origin is outside the zone at cell 400, so both levels drop by two with a
  // floor of 0; cloud is capped at 60 before the call, so 127 ends as 125 for darkness but 58 for
  // cloud.
  for (Case c : {Case{30, 28}, Case{2, 0}, Case{1, 0}, Case{0, 0}, Case{127, 125}}) {
    darkness = static_cast<int8_t>(c.before);
    cloudLevel = static_cast<int8_t>(c.before > 60 ? 60 : c.before);
    UpdateZoneExposure();
    EXPECT_EQ(darkness, c.after) << c.before;
    EXPECT_EQ(cloudLevel, c.before > 60 ? 58 : c.after) << c.before;
  }
}

TEST_F(Zones, CloudLevelSettlesAtFiftyEight) {
  AddCloudZone(0, 0, 5);
  std::vector<int> levels;
  for (int i = 0; i < 80; ++i) {
    // Inside a cloud the level climbs by one per update, reaches 58 on the 58th update and stays
    // there through the 80th.
    UpdateZoneExposure();
    levels.push_back(cloudLevel);
  }
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[1], 2);
  EXPECT_EQ(levels[57], 58);
  for (size_t i = 57; i < levels.size(); ++i) ASSERT_EQ(levels[i], 58) << i;
}

TEST_F(Zones, ADarkZoneEndsTheScan) {
  // Dark zone before the cloud: the cloud is not counted and nothing decays.
  AddDarkZone(0, 0, 5, 0);
  AddCloudZone(0, 0, 5);
  cloudLevel = 20;
  darkness = 10;
  // The dark zone comes first, so the scan stops there: darkness goes from 10 to 11, and cloud is
  // neither raised nor decayed.
  UpdateZoneExposure();
  EXPECT_EQ(darkness, 11);
  EXPECT_EQ(cloudLevel, 20);
  // Cloud first: it is counted, and the dark zone still stops the decay.
  ResetZones();
  AddCloudZone(0, 0, 5);
  AddDarkZone(0, 0, 5, 0);
  cloudLevel = 20;
  darkness = 10;
  UpdateZoneExposure();
  EXPECT_EQ(darkness, 11);
  EXPECT_EQ(cloudLevel, 23);
}

TEST_F(Zones, SuspendHidesEveryZoneAndRestoreBringsTheKeptCountBack) {
  AddDarkZone(0, 0, 5, 0);
  AddDarkZone(200, 200, 5, 0);
  AddDarkZone(400, 400, 5, 0);
  int oldCore0 = darkZones[0].coreObject;
  // Suspending sets the count to 0, keeps the old count in suspendedZoneCount and deactivates each
  // core, so neither the point test nor exposure sees any zone.
  SuspendDarkZones();
  EXPECT_EQ(darkZoneCount, 0);
  EXPECT_EQ(suspendedZoneCount, 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[i].coreObject)].active, 0);
  EXPECT_EQ(IsPointInDarkZone(0, 0), 0);
  UpdateZoneExposure();
  EXPECT_EQ(darkness, 0);
  // A zone added while suspended takes record 0; the count does not grow on restore.
  AddDarkZone(300, 0, 2, 0);
  // Restore takes the count back to 3 and reactivates the cores of the records now in the table.
  // Record 0 is the new zone at x 15000, and the old record 0's core stays inactive.
  RestoreDarkZones();
  EXPECT_EQ(darkZoneCount, 3);
  EXPECT_EQ(darkZones[0].x, 15000.0);
  EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[0].coreObject)].active, 1);
  EXPECT_EQ(mapObjects[static_cast<size_t>(oldCore0)].active, 0);
  EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[2].coreObject)].active, 1);
  EXPECT_EQ(IsPointInDarkZone(20000, 20000), 1);
  EXPECT_EQ(IsPointInDarkZone(0, 0), 0);
}

TEST_F(Zones, SuspendLeavesObjectsOfEmptiedZonesAlone) {
  PlaceRock(10, 10, 0, 0);  // object 0, no zone of its own
  AddDarkZone(200, 200, 5, 0);
  // After a destroyed core the record points at object 0, which here is the rock; suspend and
  // restore pass over this record, so the rock stays active.
  DestroyObject(darkZones[0].coreObject);  // record 0 now says core 0
  ASSERT_EQ(darkZones[0].coreObject, 0);
  SuspendDarkZones();
  EXPECT_EQ(mapObjects[0].active, 1);
  RestoreDarkZones();
  EXPECT_EQ(mapObjects[0].active, 1);
}

TEST_F(Zones, VeilAlphaRisesByFourAndHoldsFromFiftySix) {
  struct Case {
    int level, alpha;
  };
  for (Case c : {Case{0, 0}, Case{1, 4}, Case{30, 120}, Case{55, 220}, Case{56, 220}, Case{60, 220},
                 Case{127, 220}}) {
    // Alpha is four per level up to 55 * 4 = 220 and holds at 220 from 56 upward.
    EXPECT_EQ(VeilAlpha(c.level), c.alpha) << c.level;
  }
}

TEST_F(Zones, OverlayVeilsOnlyThePlayField) {
  WhiteScreen();
  darkness = 127;
  // At alpha 220 the white play field keeps about 35 of 255 in blue, while x 50 and y 10 are
  // outside the veil and stay white; a cloud level of 58 fills light grey instead and does not
  // reach x 750.
  DrawZoneOverlay(0, 0);
  uint32_t veiled = Pixel(400, 300);
  EXPECT_LT(veiled & 0xFF, 60u);
  EXPECT_GT(veiled & 0xFF, 20u);  // alpha 220, not opaque
  EXPECT_EQ(Pixel(50, 300), 0xFFFFFFu);
  EXPECT_EQ(Pixel(400, 10), 0xFFFFFFu);
  kit::ClearScreen(nullptr);
  darkness = 0;
  cloudLevel = 58;
  colorLightGray = kit::MakeColor(205, 205, 205);
  DrawZoneOverlay(0, 0);
  uint32_t grey = Pixel(400, 300);
  EXPECT_GT(grey & 0xFF, 160u);
  EXPECT_EQ(Pixel(750, 300), 0u);
}

TEST_F(Zones, CoreMarkersFollowTheDarknessBands) {
  AddDarkZone(0, 0, 2, 0);
  MapObject& core = mapObjects[static_cast<size_t>(darkZones[0].coreObject)];
  core.screenX = 300;
  core.screenY = 250;
  struct Case {
    int darkness;
    bool disc;      // the centre darkened
    bool marker;    // the red box drawn
    int flagAfter;  // inView left set
  };
  const Case cases[] = {
      {9, false, false, 1}, {10, false, false, 0}, {15, true, false, 0},
      {25, true, false, 0}, {30, false, true, 0},  {55, false, true, 0},
  };
  // Below 10 nothing is drawn and inView stays set; from 10 inView is cleared, 15 to 25 darkens
  // the centre, and 30 to 55 draws the red box.
  for (const Case& c : cases) {
    kit::ClearScreen(nullptr);
    WhiteScreen();
    darkZones[0].inView = 1;
    darkness = static_cast<int8_t>(c.darkness);
    DrawZoneCores();
    EXPECT_EQ(Pixel(300, 250) != 0xFFFFFFu, c.disc) << c.darkness;
    uint32_t edge = Pixel(280, 250);
    // The pixel 20 left of the core counts as marked when its red exceeds its green by more than
    // 40.
    EXPECT_EQ(((edge >> 16) & 0xFF) > ((edge >> 8) & 0xFF) + 40, c.marker) << c.darkness;
    EXPECT_EQ(darkZones[0].inView, c.flagAfter) << c.darkness;
  }
  // Opaque from 50: the box is pure red.
  WhiteScreen();
  darkZones[0].inView = 1;
  darkness = 50;
  DrawZoneCores();
  EXPECT_EQ(Pixel(280, 250), 0xFF0000u);
}

TEST_F(Zones, ResetEmptiesTheTableTheLevelsAndTheRadarNoise) {
  AddDarkZone(10, 10, 3, 0);
  // Record 5 was never added, yet its inView is cleared too, because ResetZones clears every
  // record, not only the used ones.
  darkZones[5].inView = 1;
  darkness = 40;
  cloudLevel = 30;
  radarNoiseX = 12;
  radarNoiseY = -7;
  ResetZones();
  EXPECT_EQ(darkZoneCount, 0);
  EXPECT_EQ(darkness, 0);
  EXPECT_EQ(cloudLevel, 0);
  EXPECT_EQ(radarNoiseX, 0);
  EXPECT_EQ(radarNoiseY, 0);
  for (const DarkZone& z : darkZones) {
    EXPECT_EQ(z.zoneKind, 0);
    EXPECT_EQ(z.clearMark, 255);
    EXPECT_EQ(z.inView, 0);
    EXPECT_EQ(z.radius, 0);
  }
}

TEST_F(Zones, StageLayoutZonesKeepTheRulesAndClearTheStart) {
  struct Case {
    int stage;
    size_t count;
  };
  for (Case c : {Case{2, 33}, Case{3, 18}, Case{4, 8}}) {
    std::span<const StageZone> zones = StageDarkZones(c.stage);
    ASSERT_EQ(zones.size(), c.count) << c.stage;
    const StageInfo& info = stageInfoTable[static_cast<size_t>(c.stage)];
    ResetZones();
    ClearObjectGrid();
    mapObjectCount = 0;
    AddStageDarkZones(c.stage);
    ASSERT_EQ(darkZoneCount, static_cast<int>(c.count));
    for (size_t i = 0; i < zones.size(); ++i) {
      const StageZone& z = zones[i];
      // Each layout zone has radius 2 to 14, lies strictly inside the stage, and gets a core with
      // 200 hp per unit of radius; no zone covers the stage start.
      EXPECT_GE(z.radius, 2) << c.stage << ":" << i;
      EXPECT_LE(z.radius, 14) << c.stage << ":" << i;
      EXPECT_GT(z.cellX * 50, 0);
      EXPECT_LT(z.cellX * 50, info.width);
      EXPECT_GT(z.cellY * 50, 0);
      EXPECT_LT(z.cellY * 50, info.height);
      EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[i].coreObject)].hp, z.radius * 200);
    }
    EXPECT_EQ(IsPointInDarkZone(info.startX, info.startY), 0) << c.stage;
  }
  EXPECT_EQ(darkZones.size(), 120u);
  // Stage 5 has no layout, and stage 2 begins with a zone at (5000, 8500) of radius 10.
  EXPECT_TRUE(StageDarkZones(5).empty());
  const StageZone first = StageDarkZones(2)[0];
  EXPECT_EQ(first.cellX * 50, 5000);
  EXPECT_EQ(first.cellY * 50, 8500);
  EXPECT_EQ(first.radius, 10);
}

TEST_F(Zones, RadarMarksOnlyDarkZones) {
  int mark = testutil::SolidImage(10, 10, kit::MakeColor(0, 255, 0));
  zoneMapImage = mark;
  radarScale = 50;
  cameraX = 5000;
  cameraY = 5000;
  AddDarkZone(120, 100, 1, 0);  // (6000, 5000): 20 radar pixels right of the centre
  AddCloudZone(100, 120, 1);
  darkZones[0].imageScale = 1.0;
  darkZones[1].imageScale = 1.0;
  kit::ClearScreen(nullptr);
  DrawZonesOnRadar();
  EXPECT_EQ(Pixel(70, 50), 0x00FF00u);
  // The cloud 20 radar pixels below the centre draws nothing, so only dark zones get the mark; the
  // handle is put back to -1 afterwards.
  EXPECT_EQ(Pixel(50, 70), 0u);
  zoneMapImage = -1;
}

}  // namespace
}  // namespace game

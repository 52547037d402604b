// Stages 5 to 7: set-ups, scripts and kill hooks, the defend phase, the red rival's
// reinforcements, the shielded fighter ring and the cloud ring.
#include "world/late_stage_scripts.h"

#include <cmath>
#include <cstddef>

#include "enemies/dragon.h"
#include "enemies/fighters.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/sound_table.h"
#include "frontend/settings.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/zones.h"

namespace game {

namespace {

// The stage tables give their headings and angles with this value of pi.
constexpr double kPiFull = 3.141592653589793;

// At has no bounds check, so callers that take a slot from outside test it with IsSlot first.
bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

// A cloud written straight into the zone table (position in world pixels); nothing when the
// table is full.
void AppendCloud(double x, double y, int16_t radius, double scale) {
  // A negative count is refused as well as a full table.
  if (darkZoneCount < 0 || darkZoneCount >= kDarkZoneCapacity) return;
  DarkZone& z = darkZones[static_cast<size_t>(darkZoneCount)];
  z.x = x;
  z.y = y;
  z.zoneKind = 2;
  z.radius = radius;
  z.imageScale = scale;
  darkZoneCount = static_cast<int8_t>(darkZoneCount + 1);
}

// A gun flyer that drops six pickups and starts in state 1.
int SpawnLoadedGunFlyer(int objective, int route, double x, double y) {
  // A negative result means no slot was free, and then nothing is changed.
  int slot = SpawnGunFlyer(objective, route, x, y, 0.0);
  if (slot >= 0) {
    At(slot).dropCount = 6;
    At(slot).state = 1;
  }
  return slot;
}

// Six single tanks on a ring round the cocoon, 0.33 pi apart.
void PlaceTankRing(double radius) {
  // The six angles run from 0 to 1.65 pi round the point (9000, 9000), in 100-pixel cells. With
  // radius 1700, the first tank lands at cell x 107, y 90. Note that PlaceTanks takes the y cell
  // first.
  for (int i = 0; i <= 5; ++i) {
    double a = i * 0.33 * kPiFull;
    int cellX = TruncToInt((9000.0 + radius * std::cos(a)) * 0.01);
    int cellY = TruncToInt((9000.0 + radius * std::sin(a)) * 0.01);
    PlaceTanks(cellY, cellX, 1, 0);
  }
}

// Stage 5's step machine: one step every 30 ticks from the end of the cocoon's event.
void RunStage5Step(int s) {
  switch (s) {
    case 3:
    case 6:
    case 9:
    case 12:
    case 15:
    case 18:
    case 21: {
      // Step s is also the angle in radians. At s = 3 the gunner appears near (-2880, 10693). The
      // squad follows only for a slot above 0, so slot 0 counts as failure too.
      int gunner =
          SpawnShieldGunnerB(9000.0 + 12000.0 * std::cos(s), 9000.0 + 12000.0 * std::sin(s), 0.0);
      if (gunner > 0) {
        SpawnShieldSquad(2, 0, 0, 9000.0 + 9000.0 * std::cos(s), 9000.0 + 9000.0 * std::sin(s),
                         kPiFull);
      }
      break;
    }
    case 40:
      SpawnShieldGunnerB(-1000.0, 6000.0, 0.0);
      SpawnShieldGunnerB(-2000.0, 4000.0, 0.0);
      SpawnShieldGunnerB(-2000.0, 8000.0, 0.0);
      // The far frigate of the defend phase comes in from the east.
      for (int i = 0; i < kUnitCount; ++i) {
        Unit& u = At(i);
        // Every living unit of slot class 1 is moved to this point and sent off at (4, -3).
        if (u.alive == 0 || u.slotClass != 1) continue;
        u.x = 16100.0;
        u.y = 10000.0;
        SetUnitVelocity(i, 4.0, -3.0);
      }
      break;
    case 45:
      for (int i = 0; i < kUnitCount; ++i) {
        if (At(i).alive != 0 && At(i).slotClass == 1) SetUnitVelocity(i, 2.0, -3.0);
      }
      // Steps 45 to 48 each bring a loaded gun flyer on routes 1 to 4, with an escort flyer at the
      // same point.
      SpawnLoadedGunFlyer(1, 1, 2000.0, 18000.0);
      SpawnEscortFlyer(0, 3, -1, 2000.0, 18000.0, 0.0);
      break;
    case 46:
      SpawnLoadedGunFlyer(1, 2, 2000.0, 5000.0);
      SpawnEscortFlyer(0, 1, -1, 2000.0, 5000.0, 0.0);
      break;
    case 47:
      SpawnLoadedGunFlyer(1, 4, 18000.0, 4000.0);
      SpawnEscortFlyer(0, 2, -1, 18000.0, 4000.0, 0.0);
      break;
    case 48:
      SpawnLoadedGunFlyer(1, 3, 14000.0, 18000.0);
      SpawnEscortFlyer(0, 4, -1, 14000.0, 18000.0, 0.0);
      break;
    case 50:
      // Slot-class-1 units stop dead and face pi.
      for (Unit& u : units) {
        if (u.alive == 0 || u.slotClass != 1) continue;
        u.heading = kPiFull;
        u.speed = 0.0;
        u.vx = 0.0;
        u.vy = 0.0;
      }
      SpawnShieldSquad(2, 0, 0, 1000.0, 1000.0, kPiFull);
      SpawnShieldSquad(2, 0, 0, 1000.0, 19000.0, kPiFull);
      SpawnShieldSquad(2, 0, 0, 19000.0, 1000.0, kPiFull);
      SpawnShieldSquad(2, 0, 0, 19000.0, 19000.0, kPiFull);
      break;
    case 80:
      // Step 80 hands control to event 51.
      eventRequest = 1;
      eventId = 51;
      break;
    case 83: QueueLiftWarningMessage(); break;
    default: break;
  }
}

// Stage 5's opening: a zig-zag trail of small zones thrown ahead of the machine, then one larger
// zone 900 pixels ahead.
void RunStage5Opening(int tick) {
  if (tick == 60) QueueSurpriseMessage();
  if (tick >= 61 && tick <= 67) {
    int k = tick - 61;
    // The trail alternates sides by tick parity, in 50-pixel cells, moving 3 cells further out on
    // each tick. At tick 62 (k = 1) it lies 0.035 pi to one side of the machine's heading.
    double theta =
        tick % 2 == 0 ? playerAngle + k * 0.035 * kPiFull : playerAngle - k * 0.035 * kPiFull;
    int cellX = TruncToInt(playerX * 0.02 + 3.0 * k * std::cos(theta));
    int cellY = TruncToInt(playerY * 0.02 + 3.0 * k * std::sin(theta));
    AddDarkZone(cellX, cellY, 2, 0);
  }
  if (tick == 68) {
    int cellX = TruncToInt((playerX + 900.0 * std::cos(playerAngle)) * 0.02);
    int cellY = TruncToInt((playerY + 900.0 * std::sin(playerAngle)) * 0.02);
    AddDarkZone(cellX, cellY, 4, 150);
  }
  // Phase 1 then waits in RunStage5Script until the stage centre leaves every dark zone.
  if (tick == 70) stagePhase4 = 1;
}

// One step of the stage-6 cloud field: a single cloud at a 50-pixel cell, or a ring of three.
struct CloudStep {
  bool ring;
  int16_t cellX;
  int16_t cellY;
  // Radius of a cloud; extra distance of a ring.
  int16_t size;
  double angle;
};

// SetUpStage6Units applies the entries in order. The ring {148, 169, -2} puts its clouds 4, 5 and
// 6 cells out. Once the zone table is full, later ring clouds are dropped.
constexpr CloudStep kStage6Clouds[] = {
    {false, 226, 74, 2, 0.0},   {false, 236, 64, 4, 0.0},   {false, 66, 144, 2, 0.0},
    {false, 76, 134, 4, 0.0},   {false, 103, 143, 2, 0.0},  {false, 51, 138, 2, 0.0},
    {false, 55, 139, 2, 0.0},   {false, 61, 136, 1, 0.0},   {false, 100, 100, 1, 0.0},
    {false, 102, 110, 2, 0.0},  {false, 110, 108, 2, 0.0},  {false, 118, 109, 1, 0.0},
    {false, 114, 114, 1, 0.0},  {false, 80, 104, 2, 0.0},   {true, 80, 104, 0, 0.5},
    {true, 66, 96, 1, 0.34},    {false, 48, 8, 2, 0.0},     {true, 46, 86, 2, 0.48},
    {true, 135, 99, 0, -0.18},  {true, 141, 99, 0, -1.18},  {false, 141, 100, 3, 0.0},
    {true, 171, 110, 1, 0.72},  {false, 171, 110, 2, 0.0},  {false, 175, 107, 2, 0.0},
    {true, 180, 109, 0, 2.48},  {true, 184, 109, 0, 0.0},   {false, 200, 104, 2, 0.0},
    {false, 206, 100, 2, 0.0},  {false, 211, 99, 1, 0.0},   {false, 176, 134, 3, 0.0},
    {false, 140, 177, 3, 0.0},  {false, 142, 183, 2, 0.0},  {false, 137, 173, 2, 0.0},
    {true, 148, 169, -2, -2.0}, {false, 141, 138, 2, 0.0},  {false, 145, 139, 2, 0.0},
    {false, 151, 136, 1, 0.0},  {false, 91, 173, 2, 0.0},   {false, 95, 174, 2, 0.0},
    {false, 101, 171, 1, 0.0},  {false, 119, 163, 2, 0.0},  {false, 115, 164, 2, 0.0},
    {false, 109, 161, 1, 0.0},  {true, 195, 150, -1, 0.37}, {false, 200, 149, 3, 0.0},
    {false, 210, 146, 3, 0.0},  {false, 213, 146, 2, 0.0},  {false, 217, 147, 2, 0.0},
    {false, 223, 144, 1, 0.0},  {true, 190, 153, -1, 2.37}, {false, 201, 169, 2, 0.0},
    {false, 205, 170, 2, 0.0},  {false, 211, 167, 1, 0.0},  {false, 180, 184, 4, 0.0},
    {true, 50, 220, 4, 2.44},   {true, 70, 220, 4, 1.71},   {true, 90, 220, 4, 0.68},
    {true, 110, 220, 4, -2.44}, {true, 130, 220, 4, -1.71}, {true, 150, 220, 4, -0.68},
    {true, 170, 220, 4, 1.44},  {true, 190, 220, 4, -2.71}, {true, 210, 220, 4, -3.68},
    {true, 230, 220, 4, 0.34},
};

// Two shielded tanks 200 pixels round a point, a third of a turn apart, shields standing by.
void PlaceShieldTankPair(double x, double y) {
  for (int i = 0; i < 2; ++i) {
    // Only two of the three places on the ring are used: 0 and 0.666 pi.
    double a = i * 0.666 * kPiFull;
    SpawnShieldTank(1, x + 200.0 * std::cos(a), y + 200.0 * std::sin(a), 0.0, 0, -1);
  }
}

struct Corner {
  double x;
  double y;
};

// Where the stage-6 waves come from: the tank waves by wave number (their route is that number),
// the fighter waves by wave number with their own routes.
constexpr Corner kTankWaveCorners[4] = {
    {4000.0, 18000.0}, {0.0, 4000.0}, {14000.0, 0.0}, {18000.0, 14000.0}};
// The fighter corners are the tank corners in reverse order.
constexpr Corner kFighterWaveCorners[4] = {
    {18000.0, 14000.0}, {14000.0, 0.0}, {0.0, 4000.0}, {4000.0, 18000.0}};
constexpr int kFighterWaveRoutes[4] = {3, 2, 1, 0};

}  // namespace

void SpawnShieldFighterRing(double x, double y, int count, int route) {
  // At most three fighters are placed, 300 pixels out and 0.666 pi apart.
  if (count > 3) count = 3;
  for (int i = 0; i < count; ++i) {
    double angle = i * 0.666 * kPiFull;
    int slot =
        SpawnFighter(x + 300.0 * std::cos(angle), y + 300.0 * std::sin(angle), 0.0, 0, route);
    if (slot < 0) continue;
    Unit& u = At(slot);
    // vx and vy are loaded with the spawn coordinates, not with a speed.
    u.vx = u.x;
    u.vy = u.y;
    int record = AllocShieldState(slot);
    // A fighter that gets no shield record is removed rather than left without a shield. One that
    // does get a record gains 100 life.
    if (record < 0 || record >= kShieldStateCount) {
      ClearUnit(slot);
      continue;
    }
    u.life = static_cast<int16_t>(u.life + 100);
    u.behaviour = kBehaviourShieldFighter;
    shieldStates[static_cast<size_t>(record)].manoeuvre = 0;
  }
}

void AddCloudRing(int cellX, int cellY, int extra, double angle) {
  // The loop stops as soon as the table fills. Clouds sit d = i + extra + 6 cells out and snap to
  // 50-pixel cells. For cell (80, 104), extra 0 and angle 0.5, the first cloud lands at (4250,
  // 5300).
  for (int i = 0; i < 3 && darkZoneCount < kDarkZoneCapacity; ++i) {
    double theta = angle + i * 0.666 * kPiFull;
    int d = i + extra + 6;
    double x = 50.0 * TruncToInt(cellX + d * std::cos(theta));
    double y = 50.0 * TruncToInt(cellY + d * std::sin(theta));
    AppendCloud(x, y, 1, 1.2);
  }
}

void SpawnRivalReinforcements(double x, double y) {
  const Corner points[3] = {{x + 200.0, y + 100.0}, {x - 100.0, y + 40.0}, {x - 40.0, y - 90.0}};
  for (const Corner& p : points) {
    SpawnLoadedGunFlyer(0, -1, p.x, p.y);
    SpawnSmokeEffect(p.x, p.y);  // the smoke marks each spawn point, also where no slot was free
  }
  // The volume is applied again, then the event level and the fade are set before the second tune
  // starts.
  ApplySoundEffectVolume(seVolume);
  eventBgmLevel = 100;
  FadeStageBgm(100);
  SwitchToSecondBgm();
}

void SetUpStage5Units() {
  int k = GetDifficultyClass();
  // The egg's value drops by 4000 per difficulty class: class 1 gives 18000.
  SpawnEgg(22000 - 4000 * k);
  SetupRedRival();
  PlaceTankRing(1700.0);
  SpawnShieldSquad(3, 0, 0, 10500.0, 20000.0, kPiFull);
  SpawnShieldSquad(3, 0, 0, 1500.0, 10000.0, kPiFull);
  for (int d = -2; d <= 1; ++d) {
    double r = 800.0 + 200.0 * d;
    double theta = d * kPiFull * 0.4;
    // The radius r only moves x, while y always uses 800. The four zones grow from size 10 to 13.
    int cellX = TruncToInt((9000.0 + r * std::cos(theta)) * 0.02);
    int cellY = TruncToInt((9000.0 + 800.0 * std::sin(theta)) * 0.02);
    AddDarkZone(cellX, cellY, static_cast<int16_t>(d + 12), 200);
  }
  SetPatrolRoute(0, 90, 86);
  SetPatrolRoute(1, 75, 75);
  SetPatrolRoute(2, 105, 75);
  SetPatrolRoute(3, 75, 105);
  SetPatrolRoute(4, 105, 105);
  // Slot 1 is hidden until SetUpDefendPhase sets it alive again.
  At(1).alive = 0;
}

void RunStage5Script(int tick) {
  // The phase is read once, so a step never runs twice on one tick. The stage clears when slot 1
  // runs out of life or when timeLeft reaches 1.
  const int s = stagePhase4;
  if (At(1).life <= 0 || timeLeft == 1) {
    ForceStageClear();
    return;
  }
  // Every 30 ticks the phase moves up by one and the step for the old value runs. This covers
  // steps 2 to 121, and the phase stops at 122.
  if (s >= 2 && s <= 121 && tick % 30 == 0) {
    stagePhase4 = static_cast<int8_t>(s + 1);
    RunStage5Step(s);
  }
  if (s == 0) {
    RunStage5Opening(tick);
  } else if (s == 1 && IsPointInDarkZone(9000.0, 9000.0) == 0) {
    stagePhase4 = 2;
    eventRequest = 1;
    eventId = 5;
  }
}

void SetUpDefendPhase() {
  // The lock is lifted while the defend phase spawns and set again at the end.
  slotClassLock = 0;
  At(1).alive = 1;
  for (int i = 0; i < 3; ++i) {
    double a = i * 0.66 * kPiFull;
    // Three loaded flyers are placed 240 pixels round (9500, 8000).
    SpawnLoadedGunFlyer(1, -1, 9500.0 + 240.0 * std::cos(a), 8000.0 + 240.0 * std::sin(a));
  }
  PlaceTankRing(1500.0);
  const Corner gunners[5] = {{7000.0, 1000.0},
                             {12000.0, -5000.0},
                             {19000.0, 16000.0},
                             {-12300.0, -5000.0},
                             {300.0, 15000.0}};
  for (const Corner& g : gunners) SpawnShieldGunnerB(g.x, g.y, 0.0);
  SpawnShieldSquad(4, 0, 0, -500.0, -1000.0, kPiFull);
  SpawnShieldSquad(2, 0, 0, 15000.0, -500.0, kPiFull);
  SpawnLoadedGunFlyer(1, 1, 0.0, 7000.0);
  SpawnLoadedGunFlyer(1, 2, 3000.0, 1000.0);
  SpawnLoadedGunFlyer(1, 4, 12000.0, 0.0);
  SpawnLoadedGunFlyer(1, 3, 18000.0, 11000.0);
  PlaceEscortFlyers(10, 30, 3, 0, 0);
  SpawnFrigate(1, 0.0, 0, 30000.0, 30000.0, kPiFull);
  slotClassLock = 1;
}

void SetUpStage6Units() {
  for (const CloudStep& c : kStage6Clouds) {
    if (c.ring) {
      AddCloudRing(c.cellX, c.cellY, c.size, c.angle);
    } else {
      AddCloudZone(c.cellX, c.cellY, c.size);
    }
  }
  for (int i = 0; i <= 9; ++i) {
    // Ten large clouds are placed 1050 pixels apart, alternating between y 11000 and 11050.
    AppendCloud(2750.0 + 1050.0 * i, i % 2 == 0 ? 11000.0 : 11050.0, 3, 3.6);
  }
  AppendCloud(2800.0, 9200.0, 3, 3.6);
  SetPatrolRoute(0, 30, 90, 60, 60);
  SetPatrolRoute(1, 50, 30, 80, 50);
  SetPatrolRoute(2, 110, 50, 80, 80);
  SetPatrolRoute(3, 90, 110, 60, 80);
  SetPatrolRoute(4, 70, 70);
  int spinner = SpawnSpinner(8000.0, 7000.0, 0.0);
  // The two spinners turn in opposite directions. Each is set only if its slot was given.
  if (spinner >= 0) At(spinner).turnRate = 0.004;
  spinner = SpawnSpinner(7700.0, 9000.0, kPiFull / 2.0);
  if (spinner >= 0) At(spinner).turnRate = -0.004;
  SpawnShieldFighterRing(6000.0, 6000.0, 3, -1);
  SpawnShieldFighterRing(8000.0, 9000.0, 3, -1);
  PlaceShieldTankPair(7000.0, 6000.0);
  PlaceShieldTankPair(5000.0, 8000.0);
  SpawnShieldGunner(0, 16000.0, 6000.0, 0.0);
  SpawnShieldGunner(0, 100.0, 12000.0, 0.0);
}

void RunStage6Script(int tick) {
  // Gunners come only at t = 40, 80 and 86, which are ticks 480, 960 and 1032. Each is placed
  // 10000 pixels from (7000, 7000) at the angle AngleBetween gives toward the machine.
  if (tick % 12 != 0) return;
  int t = tick / 12;
  if (t != 40 && t != 80 && t != 86) return;
  double a = AngleBetween(7000.0, 7000.0, playerX, playerY);
  SpawnShieldGunner(0, 7000.0 + 10000.0 * std::cos(a), 7000.0 + 10000.0 * std::sin(a), 0.0);
}

void OnStage6Kill(int row) {
  // A forced clear destroys no unit (row -1): no wave follows it.
  if (!IsSlot(row)) return;
  // Tank kills and other kills each advance their own wave counter, four waves at most. Odd tank
  // waves are a group of two. Even tank waves are one group plus one shielded fighter. Wave 0
  // comes from (4000, 18000) on route 0.
  if (At(row).drawKind == kDrawTank) {
    int p = stagePhase1;
    if (p < 4) {
      const Corner& c = kTankWaveCorners[p];
      if (p % 2 != 0) {
        SpawnShieldTankGroup(2, 0, p, c.x, c.y);
      } else {
        SpawnShieldTankGroup(1, 0, p, c.x, c.y);
        SpawnShieldFighterRing(c.x, c.y, 1, p);
      }
      stagePhase1 = static_cast<int8_t>(p + 1);
    }
    return;
  }
  int q = stagePhase2;
  if (q < 4) {
    const Corner& c = kFighterWaveCorners[q];
    SpawnShieldFighterRing(c.x, c.y, 2, kFighterWaveRoutes[q]);
    stagePhase2 = static_cast<int8_t>(q + 1);
  }
}

void SetUpStage7Units() {
  SetupRivalDuel(6000.0, 6000.0);
  SpawnDragon(11500.0, 61000.0);
  SetPatrolRoute(0, 227, 522, 280, 425, 235, 285, 165, 210, 320, 125, 320, -20);
  for (int n = 0; n <= 7; ++n) {
    AppendCloud(5000.0 + 1300.0 * n, 61500.0, 5, 6.0);
    AppendCloud(10000.0 + 1400.0 * n, 59850.0 + 150.0 * (n % 3), 3, 3.6);
    AppendCloud(11000.0 + 1450.0 * n, 58750.0 + 250.0 * (n % 3), 2, 2.4);
    AppendCloud(12000.0 + 1750.0 * n, 57150.0 + 350.0 * (n % 3), 4, 4.8);
  }
  AppendCloud(27500.0, 42500.0, 6, 7.2);
  AppendCloud(30000.0, 43000.0, 12, 14.4);
  AppendCloud(23500.0, 52500.0, 7, 8.4);
  AppendCloud(24750.0, 52200.0, 4, 4.8);
  // The walls of the climb, in mirrored pairs narrowing toward the middle rows.
  for (int n = 0; n <= 9; ++n) {
    // The walls mirror about x = 32500. At n = 4, m = 32500, so all four pairs are placed, at y
    // 30000, 32500, 35000 and 37500.
    double m = 12500.0 + 5000.0 * n;
    AppendCloud(5000.0, m - 2500.0, 25, 30.0);
    AppendCloud(60000.0, m - 2500.0, 25, 30.0);
    if (n >= 1 && n <= 8) {
      AppendCloud(11000.0, m, 25, 30.0);
      AppendCloud(54000.0, m, 25, 30.0);
    }
    if (n >= 2 && n <= 7) {
      AppendCloud(17000.0, m + 2500.0, 25, 30.0);
      AppendCloud(48000.0, m + 2500.0, 25, 30.0);
    }
    if (n >= 3 && n <= 5) {
      AppendCloud(23000.0, m + 5000.0, 25, 30.0);
      AppendCloud(42000.0, m + 5000.0, 25, 30.0);
    }
  }
  AppendCloud(20000.0, 22500.0, 2, 2.4);
}

void RunStage7Script() {
  // Slot 2 is the dragon's invisible leader; with no leader placed nothing can escape.
  if (stagePhase3 == 0 && At(2).alive != 0 && At(2).y < 1000.0) {
    // Raising stagePhase3 means the game-over starts only once.
    StartGameOver();
    QueueAltitudeLimitMessage();
    stagePhase3 = static_cast<int8_t>(stagePhase3 + 1);
  }
  Unit& rival = At(1);
  // A rival with alive 2 becomes active once playerY is less than 2000 above its y.
  if (rival.alive == 2 && playerY - rival.y < 2000.0) {
    rival.alive = 1;
    QueueCaughtUpMessage();
  }
}

void OnStage7Kill(int row, int victimObjective, int targetsLeftNow) {
  // Only a kill in row 1 of a unit with a non-zero objective counts as the rival's break.
  if (row == 1 && victimObjective != 0) {
    stagePhase2 = static_cast<int8_t>(stagePhase2 + 1);
    RaiseDragonBreakThreshold();
    QueueBossShockMessage();
  }
  if (stagePhase2 != 0 || targetsLeftNow != 1) return;
  // The dragon is finished while the rival still flies: its attacks end and it bursts into chips.
  dragonAttacksEnabled = 0;
  // 69 chips burst from slot 4's position, at angles n times (itemIndex + 2 pi / 69).
  const double g = itemIndex;
  const Unit& neck = At(4);
  for (int n = 0; n <= 68; ++n) SpawnCoin(1, neck.x, neck.y, n * (g + 2.0 * kPiFull / 69.0));
  stagePhase3 = static_cast<int8_t>(stagePhase3 + 1);
  Unit& rival = At(1);
  // The halving truncates toward zero, so a life of 7 becomes 3.
  rival.life = static_cast<int16_t>(rival.life / 2);
  rival.dropCount = static_cast<int8_t>(rival.dropCount / 2);
  // Every slot from 2 on is given objective 2, zero life and deadState 99.
  for (int slot = 2; slot < kUnitCount; ++slot) {
    Unit& u = At(slot);
    u.objective = 2;
    u.life = 0;
    u.deadState = 99;
  }
}

}  // namespace game

// The stage layer over the unit world: reset and set-up, the script tick, the kill hooks, and the
// set-ups, scripts and hooks of stages 1 to 4.
#include "world/stage_scripts.h"

#include <cmath>

#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "player/machine.h"
#include "world/events.h"
#include "world/late_stage_scripts.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/zones.h"

namespace game {

// Per-stage script bytes, zeroed by SetUpStage. Stage 3 uses them as follows: phase 1 is its wave
// step and countdown, phase 2 turns the frigate stream on, phase 3 holds the stream's current
// slot, phase 4 alternates its lanes, and phase 5 sends its objective frigates away. Stage 4 uses
// phase 1 as its wave step.
int8_t stagePhase1 = 0;
int8_t stagePhase2 = 0;
int8_t stagePhase3 = 0;
int8_t stagePhase4 = 0;
int8_t stagePhase5 = 0;

namespace {

// The stage tables give their headings with this value of pi.
constexpr double kPiFull = 3.141592653589793;

bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

// Same as ForceStageClear but without its playActive test; its caller checks play itself.
void ForcedClear() {
  objectiveType = 0;
  targetsLeft = 0;
  CheckStageClear(-1, 0);
}

// The highest frigate-class slot standing exactly on y 14500 (the frigate the stream just sent),
// or keep when there is none.
int8_t StreamFrigate(int8_t keep) {
  for (int i = kUnitCount - 1; i >= 0; --i) {
    const Unit& u = At(i);
    if (u.slotClass == 1 && u.y == 14500.0) return static_cast<int8_t>(i);
  }
  return keep;
}

// An objective death that leaves two targets asks for event 1.
void OnStage1Kill(int targetsLeftNow, int victimObjective) {
  if (victimObjective != 0 && targetsLeftNow == 2) {
    eventRequest = 1;
    eventId = 1;
  }
}

// Three one-time steps guarded by the phase bytes. At two targets, a squad of k + 2 appears on the
// x side away from the player and the y side near it; a player at (9000, 3000) gives (0, 0). At
// three targets the frigate stream starts. The last objective kill starts the phase 1 countdown
// and sends a frigate and four squads, in the same call that CheckStageClear then tests for the
// clear.
void OnStage3Kill(int targetsLeftNow, int victimObjective) {
  int k = GetDifficultyClass();
  if (victimObjective != 0 && targetsLeftNow == 2 && stagePhase1 == 0) {
    double x = playerX > 7500.0 ? 0.0 : 15000.0;
    double y = playerY < 7500.0 ? 0.0 : 15000.0;
    SpawnShieldSquad(k + 2, 0, 0, x, y, kPiFull);
    stagePhase1 = 1;
  }
  if (targetsLeftNow == 3 && stagePhase2 == 0) {
    SpawnFrigate(0, 3.0, 0, 9300.0, 14500.0, -1.4);
    stagePhase3 = StreamFrigate(stagePhase3);
    stagePhase2 = 1;
  }
  if (victimObjective != 0 && targetsLeftNow == 0 && stagePhase1 < 2) {
    stagePhase1 = 2;
    SpawnFrigate(1, 3.0, 0, 14500.0, 6000.0, -kPiFull);
    SpawnShieldSquad(1, 0, 0, 4000.0, 1700.0, 2.0);
    SpawnShieldSquad(1, 0, 0, 4000.0, 12300.0, -2.0);
    SpawnShieldSquad(1, 0, 0, 13000.0, 5000.0, kPiFull);
    SpawnShieldSquad(1, 0, 0, 13000.0, 9000.0, kPiFull);
  }
}

void StopUnit(Unit& u) {
  u.heading = 0.0;
  u.speed = 0.0;
  u.vx = 0.0;
  u.vy = 0.0;
}

}  // namespace

// slotClassLock stays 0 while slots are cleared and refilled, and SetUpStageContents sets it back
// to 1. Stage 0 only clears. Stage 2's slot 0 is left not alive after its set-up.
void ResetStage(int stage, int loadGraphics) {
  slotClassLock = 0;
  if (loadGraphics != 0) LoadEnemyGraphics();
  for (int i = 0; i < static_cast<int>(shieldStates.size()); ++i) ResetShieldState(i);
  ResetPushAndMarkerRings();
  for (int slot = 0; slot < kUnitCount; ++slot) {
    ClearUnit(slot);
    At(slot).slotClass = 0;
  }
  ClearPatrolRoutes();
  for (Decoration& d : decorations) {
    d.kind = 0;
    d.image = 0;
    d.unit = -1;
  }
  decorationCount = 0;
  hullSections.fill(HullSection{});
  if (stage != 0) {
    SetUpStageContents(stage);
    if (stage == 2) At(0).alive = 0;
  }
}

void SetUpStageContents(int stage) {
  switch (stage) {
    case 1: SetUpStage1Units(); break;
    case 2: SetUpStage2Units(); break;
    case 3: SetUpStage3Units(); break;
    case 4: SetUpStage4Units(); break;
    case 5: SetUpStage5Units(); break;
    case 6: SetUpStage6Units(); break;
    case 7: SetUpStage7Units(); break;
    default: break;
  }
  slotClassLock = 1;
}

// Stage 4's script runs only on every 10th tick, and stage 2 has none; stage 3 filters its own
// ticks.
void RunStageScript(int stage, int tick) {
  switch (stage) {
    case 1: RunStage1Script(tick); break;
    case 3: RunStage3Script(tick); break;
    case 4:
      if (tick % 10 == 0) RunStage4Script(tick);
      break;
    case 5: RunStage5Script(tick); break;
    case 6: RunStage6Script(tick); break;
    case 7: RunStage7Script(); break;
    default: break;
  }
}

// Stage 4's hook hears only of objective deaths; stages 6 and 7 also get the dying slot's row.
void OnStageKill(int row, int targetsLeftNow, int victimObjective) {
  switch (stageNumber) {
    case 1: OnStage1Kill(targetsLeftNow, victimObjective); break;
    case 3: OnStage3Kill(targetsLeftNow, victimObjective); break;
    case 4:
      if (victimObjective != 0) OnStage4Kill(targetsLeftNow);
      break;
    case 6: OnStage6Kill(row); break;
    case 7: OnStage7Kill(row, victimObjective, targetsLeftNow); break;
    default: break;
  }
}

// Slots 0 and 1 survive.
void DespawnEnemies() {
  for (int slot = 2; slot < kUnitCount; ++slot) {
    ClearUnit(slot);
    At(slot).slotClass = 0;
  }
}

// Returns 1 when no objective unit stands right of x 1000, including when none is left.
int ObjectivesGoneWest() {
  for (const Unit& u : units) {
    if (u.objective != 0 && u.x > 1000.0) return 0;
  }
  return 1;
}

// Works only under objective 1, with slot 0 as the defended unit. The box test rejects distant
// points before squaring. Inside it, a radius of 200 counts: dx 120, dy 160 gives exactly 40000
// and still hits, costing 50 life.
int HitDefendedObject(double x, double y) {
  if (objectiveType != 1) return 0;
  Unit& egg = At(0);
  double dx = x - egg.x;
  double dy = y - egg.y;
  if (std::fabs(dx) > 10000.0 || std::fabs(dy) > 10000.0) return 0;
  if (dx * dx + dy * dy > 40000.0) return 0;
  egg.life = static_cast<int16_t>(egg.life - 50);
  return 1;
}

void SetUpStage1Units() {
  int k = GetDifficultyClass();
  SpawnFrigate(1, 0.0, 0, -15000.0, -17000.0, kPiFull);
  SpawnFrigate(1, 0.0, 0, -15000.0, -18000.0, kPiFull);
  PlaceEscortFlyers(90, 70, k + 2, 0, -1);
  PlaceTanks(80, 80, 3, 1);
  PlaceTanks(50, 80, 3, 1);
  PlaceTanks(55, 52, 1, 1);
  PlaceTanks(63, 46, 1, 1);
  PlaceTanks(66, 66, 2, 1);
  PlaceTanks(70, 89, 2, 1);
  PlaceEscortFlyers(70, 70, 3, 0, -1);
  PlaceEscortFlyers(59, 50, 1, 0, -1);
  PlaceEscortFlyers(60, 90, 1, 0, -1);
  PlaceTanks(85, 60, 1, 1);
  PlaceGunFlyers(150, 50, 1, 0, 0);
  SetPatrolRoute(0, 60, 60, 100, 70, 60, 100);
}

void RunStage1Script(int tick) {
  if (tick == 100) {
    int slot = SpawnFighter(-1000.0, 2000.0, 0.0, 0, -1);
    if (slot >= 0) {
      At(slot).vx = At(slot).x;
      At(slot).vy = At(slot).y;
    }
  }
  if (tick == 500) SpawnFighterGroup(1000.0, 18000.0, -kPiFull, GetDifficultyClass() + 1);
  // Once two or fewer targets remain, every 4th tick halts the kDrawMiddleTurretB units in slots
  // 0..10 that are left of x 7600.
  if (tick % 4 == 0 && targetsLeft <= 2) {
    for (int slot = 0; slot <= 10; ++slot) {
      Unit& u = At(slot);
      if (u.drawKind == kDrawMiddleTurretB && u.x < 7600.0) {
        u.speed = 0.0;
        u.vx = 0.0;
        u.vy = 0.0;
      }
    }
  }
}

void SetUpStage2Units() {
  SetupMaskRival(0, 0);
  Unit& s = At(1);
  s.x = 17000.0;
  s.y = 7000.0;
  s.visible = 0;
  s.behaviour = kBehaviourSentinel;
  s.hitRadius = 0;
  s.timer = 0;
  s.life = 9999;
  s.deadState = 99;
  s.alive = 0;
}

void SetUpStage3Units() {
  int k = GetDifficultyClass();
  SpawnShieldSquad(k + 3, 0, 1, 7000.0, 3000.0, kPiFull);
  SpawnFrigate(1, 0.0, 0, 10000.0, 4500.0, kPiFull);
  SpawnFrigate(1, 0.0, 0, 7150.0, 4700.0, kPiFull);
  SpawnManOWar(0.0, 9000.0, 7000.0, kPiFull);
  SpawnShieldSquad(5, 0, 1, 10500.0, 7000.0, kPiFull);
  SpawnFrigate(1, 0.0, 0, 10000.0, 9500.0, kPiFull);
  SpawnFrigate(1, 0.0, 0, 7150.0, 9300.0, kPiFull);
  SpawnShieldSquad(k + 3, 0, 1, 9000.0, 10000.0, kPiFull);
  PlaceTanks(91, 52, k + 1, 0);
  PlaceTanks(62, 82, k + 1, 0);
  PlaceTanks(78, 73, 1, 0);
}

void RunStage3Script(int tick) {
  // Acts only on every 10th tick, and tests the early clear on every 30th while play is active.
  if (tick % 10 != 0) return;
  if (tick % 30 == 0 && ObjectivesGoneWest() == 1 && playActive != 0) ForcedClear();
  // From 2, the countdown rises one step per 10 ticks, so it reaches 10 eight steps (80 ticks)
  // after the last target fell. The man-o-war then comes, phase 5 turns on, and the byte is held
  // at 11.
  if (stagePhase1 >= 2) {
    stagePhase1 = static_cast<int8_t>(stagePhase1 + 1);
    if (stagePhase1 == 10) {
      QueueMoreShipsMessage();
      SpawnManOWar(3.0, 13000.0, 7000.0, kPiFull);
      stagePhase5 = 1;
    }
    if (stagePhase1 > 10) stagePhase1 = 11;
  }
  // A new frigate is sent when the tracked slot is invalid, not alive, or above y 7500. Odd counts
  // use x 8600 at heading -1.6 and even ones 9300 at -1.4; the new frigate becomes the tracked
  // slot.
  if (stagePhase2 != 0) {
    int s = stagePhase3;
    if (!IsSlot(s) || At(s).alive == 0 || At(s).y < 7500.0) {
      stagePhase4 = static_cast<int8_t>(stagePhase4 + 1);
      if (stagePhase4 % 2 != 0) {
        SpawnFrigate(0, 3.0, 0, 8600.0, 14500.0, -1.6);
      } else {
        SpawnFrigate(0, 3.0, 0, 9300.0, 14500.0, -1.4);
      }
      stagePhase3 = StreamFrigate(stagePhase3);
    }
  }
  // Once phase 5 is on, objective frigates get speed 3 at heading pi, which is vx -3. Before that,
  // while phase 1 is under 5, each living class-3 unit visible left of x 11000 moves and sets each
  // objective frigate's velocity by band: below 5500, above 8500, and stopped within. Otherwise
  // that unit and every objective unit stop.
  for (int i = 0; i < kUnitCount; ++i) {
    Unit& u = At(i);
    if (stagePhase5 != 0) {
      if (u.slotClass == 1 && u.objective != 0) {
        u.heading = kPiFull;
        u.speed = 3.0;
        u.vx = 3.0 * std::cos(kPiFull);
        u.vy = 3.0 * std::sin(kPiFull);
      }
    } else if (stagePhase1 < 5 && u.slotClass == 3 && u.alive != 0) {
      if (u.visible != 0 && u.x < 11000.0) {
        SetUnitVelocity(i, 2.0, 0.0);
        for (int j = 0; j < kUnitCount; ++j) {
          const Unit& f = At(j);
          if (f.slotClass != 1 || f.objective == 0) continue;
          if (f.y < 5500.0) {
            SetUnitVelocity(j, 3.0, 1.57);
          } else if (f.y > 8500.0) {
            SetUnitVelocity(j, 3.0, -1.57);
          } else {
            SetUnitVelocity(j, 0.0, 0.0);
          }
        }
      } else {
        StopUnit(u);
        for (Unit& o : units) {
          if (o.objective != 0) StopUnit(o);
        }
      }
    }
    // Frigates past x -500 are removed in any phase.
    if (u.slotClass == 1 && u.alive != 0 && u.x < -500.0) {
      // A frigate removed here takes the guns still riding on it along.
      ClearShipGunBlock(i);
      ClearUnit(i);
      FreeOrphanSections();
    }
  }
}

// f1 and f2 start in state 1 with escort trios; f3 starts in state 1 but not alive. Dark zones
// stay suspended until OnStage4Kill's second wave restores them.
void SetUpStage4Units() {
  int k = GetDifficultyClass();
  PlaceTanks(110, 152, 1, 0);
  PlaceTanks(128, 102, 1, 0);
  PlaceTanks(150, 55, 1, 0);
  PlaceTanks(118, 135, 2, 0);
  PlaceTanks(141, 79, 2, 0);
  PlaceEscortFlyers(94, 94, k + 1, 0, -1);
  int f1 = SpawnFrigate(0, 3.0, 1, 16000.0, 23500.0, -1.8);
  if (f1 >= 0) {
    At(f1).state = 1;
    SpawnEscortTrio(f1);
  }
  int f2 = SpawnFrigate(0, 3.0, 1, 14000.0, 19500.0, -1.6);
  if (f2 >= 0) {
    At(f2).state = 1;
    SpawnEscortTrio(f2);
  }
  PlaceEscortFlyers(116, 117, 2, 1, -1);
  PlaceTanks(56, 102, k, 0);
  SpawnShieldSquad(1, 0, 0, 7500.0, 9000.0, kPiFull);
  SpawnShieldSquad(1, 0, 0, 10500.0, 5000.0, kPiFull);
  SpawnFighterGroup(3500.0, 15000.0, 0.0, 3);
  SpawnShieldGunner(0, 21000.0, 1000.0, 0.0);
  SpawnShieldGunner(0, 1000.0, 21000.0, 0.0);
  SpawnSpinner(5000.0, 11000.0, kPiFull / 2.0);
  PlaceTanks(162, 182, 3, 1);
  PlaceTanks(166, 165, 3, 1);
  PlaceTanks(172, 172, 3, 0);
  PlaceGunFlyers(174, 163, k, 0, -1);
  PlaceGunFlyers(138, 181, k, 0, -1);
  int f3 = SpawnFrigate(1, 3.0, 0, 22000.0, -12000.0, 2.5);
  if (f3 >= 0) {
    At(f3).state = 1;
    At(f3).alive = 0;
  }
  SuspendDarkZones();
  SetPatrolRoute(0, 70, 190, 80, 160);
  SetPatrolRoute(1, 78, 156);
  SetPatrolRoute(2, 58, 146);
  SetPatrolRoute(3, 158, 60);
  SetPatrolRoute(5, 150, 74);
  SetPatrolRoute(4, 120, 170);
}

// Every 10th tick, places a shield gunner 10000 from (12000, 12000) at the angle AngleBetween
// gives toward the player.
void RunStage4Script(int /*tick*/) {
  double a = AngleBetween(12000.0, 12000.0, playerX, playerY);
  SpawnShieldGunner(0, 12000.0 + 10000.0 * std::cos(a), 12000.0 + 10000.0 * std::sin(a), 0.0);
}

// Waves are keyed to phase 1 and the targets left. One target at phase 0 brings the first wave
// (phase 1). One target at phase 1 brings the second wave and two more dark zones (phase 2). Four
// targets at phase 2 brings three more squads (phase 3). The else chain lets one kill start at
// most one wave.
void OnStage4Kill(int targetsLeftNow) {
  int k = GetDifficultyClass();
  if (targetsLeftNow == 4 && stagePhase1 == 2) {
    SpawnShieldSquad(1, 1, 0, 10000.0, 18000.0, 0.0);
    SpawnShieldSquad(1, 1, 0, 1800.0, 5000.0, 0.0);
    SpawnShieldSquad(1, 1, 0, 21000.0, 3000.0, 0.0);
    stagePhase1 = 3;
  } else if (targetsLeftNow == 1 && stagePhase1 == 0) {
    stagePhase1 = 1;
    PlaceGunFlyers(220, 30, 3, 1, 0);
    PlaceEscortFlyers(220, 50, 3, 1, 1);
    PlaceEscortFlyers(220, 110, k, 1, 4);
    SpawnShieldSquad(1, 0, 0, 17500.0, 1000.0, kPiFull);
    SpawnShieldSquad(1, 0, 0, 1500.0, 15000.0, 0.0);
  } else if (targetsLeftNow == 1 && stagePhase1 == 1) {
    stagePhase1 = 2;
    PlaceEscortFlyers(40, 220, 2, 1, 3);
    PlaceEscortFlyers(40, 220, 1, 1, 5);
    int parked = ReviveParkedFrigate();
    if (parked >= 0) At(parked).y = 2000.0;
    SpawnShieldTank(1, 20000.0, 6200.0, 0.0, 1, 5);
    SpawnShieldTank(1, 21300.0, 6250.0, 0.0, 1, 3);
    SpawnShieldSquad(1, 0, 1, 12000.0, 12000.0, 0.0);
    SpawnShieldSquad(1, 0, 1, 12000.0, 12000.0, 2.0);
    SpawnShieldSquad(1, 0, 1, 12000.0, 12000.0, -2.0);
    AddDarkZone(240, 220, 7, 0);
    AddDarkZone(251, 209, 4, 0);
    RestoreDarkZones();
    QueueSideTunnelMessage();
  }
}

// Every global of this file back to its program-start value.
void ResetStageScriptsGlobals() {
  stagePhase1 = 0;
  stagePhase2 = 0;
  stagePhase3 = 0;
  stagePhase4 = 0;
  stagePhase5 = 0;
}

}  // namespace game

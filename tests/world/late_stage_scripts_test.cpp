// Stages 5 to 7 on a fresh unit table: the cocoon stage's set-up, opening, watch, step machine,
// defend phase and clear rules; the rain stage's clouds, gunners and corner waves; the sky stage's
// clouds, altitude game over, the rival's wake and both orders of the kill hook; the shielded
// fighter ring and the cloud ring.
#include "world/late_stage_scripts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/dragon.h"
#include "enemies/fighters.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/globals.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/stage_scripts_fixture.h"
#include "world/terrain.h"
#include "world/zones.h"

namespace game {
namespace {

class LateStageScripts : public testutil::StageScriptTable {
 protected:
  // Every test starts with 300 ticks left, no game over, no shield records in use and empty
  // object, zone and item tables.
  void SetUp() override {
    StageScriptTable::SetUp();
    gameOverTimer = 0;
    timeLeft = 300;
    for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
    ClearObjectGrid();
    mapObjectCount = 0;
    for (int i = 0; i < kMapObjectCapacity; ++i) ResetObject(i);
    ResetZones();
    ResetItems();
    // Stage 5 clears once the red rival in slot 1 has no life left: it starts with some.
    units[1].life = 11000;
  }
  void TearDown() override {
    gameOverTimer = 0;
    StageScriptTable::TearDown();
  }
  // Slots whose alive field is nonzero, in slot order, so whole placements can be compared as one
  // vector.
  static std::vector<int> AliveSlots() {
    std::vector<int> slots;
    for (int s = 0; s < kUnitCount; ++s) {
      if (units[static_cast<size_t>(s)].alive != 0) slots.push_back(s);
    }
    return slots;
  }
  // Counts only living units, so units that were placed and then cleared do not count.
  static int CountBehaviour(int behaviour) {
    int n = 0;
    for (const Unit& u : units) n += u.alive != 0 && u.behaviour == behaviour;
    return n;
  }
  // Counts the kind-2 zones among the first darkZoneCount entries of the table.
  static int CloudCount() {
    int n = 0;
    for (int i = 0; i < darkZoneCount; ++i) n += darkZones[static_cast<size_t>(i)].zoneKind == 2;
    return n;
  }
};

// Gives every shield record the owner 69, so a spawn that needs a free record finds none unless a
// test frees one with ResetShieldState.
void TakeEveryShieldRecord() {
  for (ShieldState& record : shieldStates) record.owner = 69;
}

TEST_F(LateStageScripts, ShieldFighterRingPlacesAtMostThreeAndDropsThoseWithoutShield) {
  targetsLeft = 0;
  // Asks for five fighters on route 2; only slots 0 to 2 fill.
  SpawnShieldFighterRing(5000.0, 6000.0, 5, 2);
  ASSERT_EQ(AliveSlots(), (std::vector<int>{0, 1, 2})) << "a count above 3 counts as 3";
  // The fighters stand 300 pixels from the centre, 0.666 pi apart.
  const double angles[3] = {0.0, 0.666 * 3.141592653589793, 1.332 * 3.141592653589793};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Unit& u = units[static_cast<size_t>(i)];
    EXPECT_NEAR(u.x, 5000.0 + 300.0 * std::cos(angles[i]), 1e-9);
    EXPECT_NEAR(u.y, 6000.0 + 300.0 * std::sin(angles[i]), 1e-9);
    EXPECT_EQ(u.vx, u.x) << "home point";
    EXPECT_EQ(u.vy, u.y);
    EXPECT_EQ(u.behaviour, kBehaviourShieldFighter);
    EXPECT_EQ(u.life, 150);
    EXPECT_EQ(u.route, 2);
    EXPECT_EQ(u.heading, 0.0);
    EXPECT_EQ(u.objective, 0);
    ASSERT_GE(u.shieldIndex, 0);
    EXPECT_EQ(shieldStates[static_cast<size_t>(u.shieldIndex)].manoeuvre, 0)
        << "it does not wait for the player";
    EXPECT_EQ(shieldStates[static_cast<size_t>(u.shieldIndex)].owner, i);
  }
  // The fighters are not counted as targets.
  EXPECT_EQ(targetsLeft, 0);

  // One shield record left: the first fighter keeps it, the other two are taken away again.
  units.fill(Unit{});
  // Only record 7 is free, and the route is -1.
  TakeEveryShieldRecord();
  ResetShieldState(7);
  SpawnShieldFighterRing(5000.0, 6000.0, 3, -1);
  EXPECT_EQ(AliveSlots(), (std::vector<int>{0}));
  EXPECT_EQ(units[0].shieldIndex, 7);
  // A fighter that got no shield record is removed, and its slot is left with life 0.
  EXPECT_EQ(units[1].life, 0) << "the removed fighter leaves a cleared slot";

  // No free slot for the second fighter: that one is skipped, the third still comes.
  units.fill(Unit{});
  for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
  // With the class lock on, slot 10 is the only slot of class 0, so it is the only one open to a
  // fighter.
  slotClassLock = 1;
  for (Unit& u : units) u.slotClass = 4;
  units[10].slotClass = 0;
  SpawnShieldFighterRing(0.0, 0.0, 2, -1);
  EXPECT_EQ(AliveSlots(), (std::vector<int>{10}));
  // 300 is 0 + 300 cos 0, the point of the fighter at angle 0.
  EXPECT_EQ(units[10].x, 300.0);
}

TEST_F(LateStageScripts, CloudRingPlacesThreeCloudsFartherOutAndStopsAtAFullTable) {
  AddCloudRing(148, 169, -2, -2.0);
  ASSERT_EQ(darkZoneCount, 3);
  // Distances 4, 5 and 6 cells, a third of a turn apart, truncated to whole cells.
  const double expected[3][2] = {{7300.0, 8250.0}, {7600.0, 8450.0}, {7200.0, 8650.0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DarkZone& z = darkZones[static_cast<size_t>(i)];
    EXPECT_EQ(z.x, expected[i][0]);
    EXPECT_EQ(z.y, expected[i][1]);
    EXPECT_EQ(z.zoneKind, 2);
    EXPECT_EQ(z.radius, 1);
    EXPECT_EQ(z.imageScale, 1.2);
    EXPECT_EQ(z.coreObject, 0);
  }
  // The centre cell (148, 169) is (7400, 8450) in pixels, at 50 pixels per cell.
  EXPECT_LT(std::hypot(darkZones[0].x - 7400.0, darkZones[0].y - 8450.0), 250.0)
      << "the first cloud lies four cells out";

  // The zone table ends at 120 entries: two slots left take only the first two clouds, and a full
  // table takes none.
  darkZoneCount = 118;
  AddCloudRing(100, 100, 0, 0.0);
  EXPECT_EQ(darkZoneCount, 120);
  EXPECT_EQ(darkZones[119].x, 50.0 * 96);  // i = 1: 7 cells out at 0.666 pi
  EXPECT_EQ(darkZones[119].y, 50.0 * 106);
  AddCloudRing(100, 100, 0, 0.0);
  EXPECT_EQ(darkZoneCount, 120);
}

TEST_F(LateStageScripts, StageFiveSetUp) {
  stageNumber = 5;
  // The egg, the sleeping red rival, the tanks, the shield squads, the dark zones and the patrol
  // routes all come from ResetStage.
  ResetStage(5, 0);
  const Unit& egg = units[0];
  EXPECT_EQ(egg.behaviour, kBehaviourEgg);
  EXPECT_EQ(egg.life, 18000 + 5000) << "bonus 22000 - 4000 k on NORMAL";
  EXPECT_EQ(units[1].behaviour, kBehaviourRedRival);
  EXPECT_EQ(units[1].alive, 0) << "the red rival sleeps";
  EXPECT_EQ(units[1].life, 11000);
  EXPECT_EQ(slotClassLock, 1);

  // Six single tanks, 150 pixels above the cells of the 1700-pixel ring.
  std::vector<std::pair<double, double>> tanks;
  for (const Unit& u : units) {
    if (u.alive != 0 && u.behaviour == kBehaviourTank) tanks.emplace_back(u.x, u.y);
  }
  const std::vector<std::pair<double, double>> cells = {{10700.0, 8850.0}, {9800.0, 10250.0},
                                                        {8100.0, 10250.0}, {7300.0, 8850.0},
                                                        {8000.0, 7350.0},  {9700.0, 7250.0}};
  EXPECT_EQ(tanks, cells);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldLeader), 2);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldWingman), 4);
  EXPECT_EQ(targetsLeft, 0) << "nothing of the opening is a red target";

  // Four dark zones over the cocoon, radius 10..13.
  ASSERT_EQ(darkZoneCount, 4);
  const double zones[4][3] = {
      {8650.0, 8500.0, 10}, {9150.0, 8200.0, 11}, {9800.0, 9000.0, 12}, {9300.0, 9750.0, 13}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(darkZones[static_cast<size_t>(i)].x, zones[i][0]);
    EXPECT_EQ(darkZones[static_cast<size_t>(i)].y, zones[i][1]);
    EXPECT_EQ(darkZones[static_cast<size_t>(i)].radius, zones[i][2]);
    EXPECT_EQ(darkZones[static_cast<size_t>(i)].zoneKind, 1);
  }
  // The cocoon's point, (9000, 9000), lies inside one of the four zones.
  EXPECT_EQ(IsPointInDarkZone(9000.0, 9000.0), 1);
  // Route 0 starts at (9000, 8600), and an x of -1 marks the end of a route.
  EXPECT_EQ(patrolRoutes[0][0].x, 9000);
  EXPECT_EQ(patrolRoutes[0][0].y, 8600);
  EXPECT_EQ(patrolRoutes[0][1].x, -1);
  EXPECT_EQ(patrolRoutes[4][0].y, 10500);
}

TEST_F(LateStageScripts, StageFiveOpeningThrowsAZigZagOfZonesThenWatchesTheCocoon) {
  stageNumber = 5;
  playerX = 5000.0;
  playerY = 5000.0;
  playerAngle = 0.5;
  std::vector<int> phases;
  for (int tick = 0; tick <= 70; ++tick) {
    // The phase is recorded after each tick: it stays 0 through tick 69 and turns to 1 on tick 70.
    RunStageScript(5, tick);
    phases.push_back(stagePhase4);
  }
  EXPECT_EQ(phases[69], 0);
  EXPECT_EQ(phases[70], 1);
  EXPECT_EQ(Alive(), 0) << "no waves during the opening";
  // Ticks 61..67 at 0..900 pixels ahead, swinging from side to side; tick 68 one larger zone.
  const int expected[8][3] = {{5000, 5000, 2}, {5100, 5050, 2}, {5250, 5050, 2}, {5300, 5300, 2},
                              {5550, 5000, 2}, {5350, 5650, 2}, {5850, 4850, 2}, {5750, 5400, 4}};
  ASSERT_EQ(darkZoneCount, 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const DarkZone& z = darkZones[static_cast<size_t>(i)];
    EXPECT_EQ(z.x, expected[i][0]);
    EXPECT_EQ(z.y, expected[i][1]);
    EXPECT_EQ(z.radius, expected[i][2]);
  }
  // The larger zone of tick 68 has a core with 150 hp; the smaller zones' cores have 400.
  ASSERT_GE(darkZones[7].coreObject, 0);
  EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[7].coreObject)].hp, 150);
  ASSERT_GE(darkZones[0].coreObject, 0);
  EXPECT_EQ(mapObjects[static_cast<size_t>(darkZones[0].coreObject)].hp, 400);

  // Watching: while a zone covers the cocoon's point nothing happens, on any tick.
  AddDarkZone(180, 180, 3, 0);
  for (int tick = 71; tick <= 95; ++tick) RunStageScript(5, tick);
  EXPECT_EQ(stagePhase4, 1);
  EXPECT_EQ(eventRequest, 0);
  // Kind 0 makes the zone count as gone, so the next watch tick moves to phase 2 and asks for
  // event 5 without sending waves.
  darkZones[8].zoneKind = 0;  // its core destroyed
  RunStageScript(5, 97);
  EXPECT_EQ(stagePhase4, 2);
  EXPECT_EQ(eventRequest, 1);
  EXPECT_EQ(eventId, 5);
  EXPECT_EQ(Alive(), 0);
}

TEST_F(LateStageScripts, StageFiveStepMachineRunsEveryThirtyTicksAndStopsAt122) {
  // Every shield record is taken before the steps run.
  TakeEveryShieldRecord();
  stagePhase4 = 2;
  std::vector<int> requestAt;
  // Runs 130 periods of 30 ticks. Between multiples of 30 the step never changes, and the step
  // stops at 122.
  for (int tick = 30; tick <= 30 * 130; ++tick) {
    int before = stagePhase4;
    eventRequest = 0;
    RunStage5Script(tick);
    if (tick % 30 != 0) {
      ASSERT_EQ(stagePhase4, before) << "tick " << tick;
    }
    if (eventRequest != 0) requestAt.push_back(before);
  }
  EXPECT_EQ(stagePhase4, 122);
  EXPECT_EQ(requestAt, (std::vector<int>{80})) << "event 51 once, on step 80";
  EXPECT_EQ(eventId, 51);
}

TEST_F(LateStageScripts, StageFiveGunnerStepsBringTheirSquadOnlyWithTheGunner) {
  // Class lock on, every slot of class 0 free: the squad could be placed, the gunner (class 5)
  // could not.
  slotClassLock = 1;
  // The lock is on with no slot of class 5, so the gunner cannot be placed. Step 3 still moves on
  // to 4, and its squad does not come either.
  stagePhase4 = 3;
  RunStage5Script(60);
  EXPECT_EQ(stagePhase4, 4);
  EXPECT_EQ(Alive(), 0);

  // A single class-5 slot lets the gunner in, and its squad of a leader and a wingman comes with
  // it.
  units[30].slotClass = 5;
  stagePhase4 = 3;
  RunStage5Script(90);
  ASSERT_EQ(units[30].alive, 1);
  EXPECT_EQ(units[30].behaviour, kBehaviourShieldGunnerB);
  EXPECT_NEAR(units[30].x, -2879.90995920534, 1e-6) << "step 3 taken as radians";
  EXPECT_NEAR(units[30].y, 10693.4400967184, 1e-6);
  EXPECT_EQ(units[30].objective, 1);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldLeader), 1);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldWingman), 1);
  EXPECT_NEAR(units[0].x, 90.0675305959921, 1e-6);
  EXPECT_NEAR(units[0].y, 10270.0800725388, 1e-6);
  // The squad leader faces pi.
  EXPECT_EQ(units[0].heading, 3.141592653589793);
  EXPECT_EQ(units[0].objective, 0);

  // A step that is not a multiple of 3 sends nothing.
  stagePhase4 = 4;
  RunStage5Script(120);
  EXPECT_EQ(Alive(), 3);
}

TEST_F(LateStageScripts, StageFiveBringsInAndStopsTheFarFrigate) {
  TakeEveryShieldRecord();
  // A frigate core in slot 40, 30000 pixels out on both axes, of class 1.
  Unit& f = Place(40, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 30000.0, 30000.0);
  f.slotClass = 1;
  stagePhase4 = 40;
  // Step 40 moves it to (16100, 10000) and sets speed 4 on heading -3, with the velocity split
  // into speed times cos and sin of the heading.
  RunStage5Script(300);
  EXPECT_EQ(f.x, 16100.0);
  EXPECT_EQ(f.y, 10000.0);
  EXPECT_EQ(f.speed, 4.0);
  EXPECT_EQ(f.heading, -3.0);
  EXPECT_DOUBLE_EQ(f.vx, 4.0 * std::cos(-3.0));

  targetsLeft = 0;
  // Step 45 slows the frigate to 2 and sends a gun flyer and an escort. Only the gun flyer adds to
  // the targets.
  stagePhase4 = 45;
  RunStage5Script(330);
  EXPECT_EQ(f.speed, 2.0);
  EXPECT_DOUBLE_EQ(f.vy, 2.0 * std::sin(-3.0));
  // A red gun flyer on route 1 and an escort on route 3 at (2000, 18000).
  int gun = -1;
  int escort = -1;
  for (int s = 0; s < kUnitCount; ++s) {
    if (units[static_cast<size_t>(s)].behaviour == kBehaviourGunFlyer) gun = s;
    if (units[static_cast<size_t>(s)].behaviour == kBehaviourEscortFlyer) escort = s;
  }
  ASSERT_GE(gun, 0);
  ASSERT_GE(escort, 0);
  EXPECT_EQ(units[static_cast<size_t>(gun)].route, 1);
  EXPECT_EQ(units[static_cast<size_t>(gun)].dropCount, 6);
  EXPECT_EQ(units[static_cast<size_t>(gun)].state, 1);
  EXPECT_EQ(units[static_cast<size_t>(gun)].objective, 1);
  EXPECT_EQ(units[static_cast<size_t>(gun)].x, 2000.0);
  EXPECT_EQ(units[static_cast<size_t>(escort)].route, 3);
  EXPECT_EQ(units[static_cast<size_t>(escort)].link, -1);
  EXPECT_EQ(units[static_cast<size_t>(escort)].objective, 0);
  EXPECT_EQ(targetsLeft, 1);

  // Step 50 stops the frigate and turns it to face pi.
  stagePhase4 = 50;
  RunStage5Script(360);
  EXPECT_EQ(f.speed, 0.0);
  EXPECT_EQ(f.vx, 0.0);
  EXPECT_EQ(f.vy, 0.0);
  EXPECT_EQ(f.heading, 3.141592653589793);
}

TEST_F(LateStageScripts, StageFiveClearsAtOneSecondLeftOrWhenTheRivalIsDown) {
  objectiveType = 1;
  struct Row {
    int time;
    int rivalLife;
    int play;
    bool cleared;
  };
  // The stage clears when play is active and either one second is left or the rival's life is 0 or
  // below. A time of 0 or 2 does not clear it, and neither does an inactive play state.
  const Row rows[] = {{1, 1000, 1, true},  {0, 1000, 1, false}, {2, 1000, 1, false},
                      {50, 0, 1, true},    {50, -3, 1, true},   {50, 1, 1, false},
                      {1, 1000, 0, false}, {50, 0, 0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.time << " " << r.rivalLife << " " << r.play);
    allClearFrame = -1;
    objectiveType = 1;
    playActive = static_cast<uint8_t>(r.play);
    timeLeft = static_cast<int16_t>(r.time);
    units[1].life = static_cast<int16_t>(r.rivalLife);
    // A step and the opening's last tick would both be due: neither runs on a clear tick.
    stagePhase4 = 0;
    RunStage5Script(70);
    EXPECT_EQ(allClearFrame >= 0, r.cleared);
    // On a clear tick the phase stays 0 even when play is inactive and nothing clears.
    bool clearTick = r.time == 1 || r.rivalLife <= 0;
    EXPECT_EQ(stagePhase4, clearTick ? 0 : 1);
  }
}

TEST_F(LateStageScripts, DefendPhaseSetUp) {
  // The egg and the red rival come first, so the defend phase's spawns start at slot 2.
  SpawnEgg(18000);
  SetupRedRival();
  units[1].alive = 0;
  slotClassLock = 1;
  targetsLeft = 0;
  SetUpDefendPhase();
  EXPECT_EQ(slotClassLock, 1);
  EXPECT_EQ(units[1].alive, 1) << "kept from the spawns; the event's end puts it back to sleep";
  EXPECT_EQ(units[0].behaviour, kBehaviourEgg);
  // Three red gun flyers round (9500, 8000), then tanks, gunners, squads, routed flyers, escorts
  // and the far frigate.
  EXPECT_EQ(units[2].behaviour, kBehaviourGunFlyer);
  // The first red gun flyer stands 240 pixels east of (9500, 8000).
  EXPECT_EQ(units[2].x, 9740.0);
  EXPECT_EQ(units[2].y, 8000.0);
  EXPECT_EQ(units[2].dropCount, 6);
  EXPECT_EQ(units[2].state, 1);
  EXPECT_EQ(units[2].route, -1);
  std::vector<std::pair<double, double>> tanks;
  for (const Unit& u : units) {
    if (u.alive != 0 && u.behaviour == kBehaviourTank) tanks.emplace_back(u.x, u.y);
  }
  const std::vector<std::pair<double, double>> cells = {{10500.0, 8850.0}, {9700.0, 10050.0},
                                                        {8200.0, 10150.0}, {7500.0, 8850.0},
                                                        {8100.0, 7550.0},  {9600.0, 7450.0}};
  EXPECT_EQ(tanks, cells);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldGunnerB), 5);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldLeader), 2);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldWingman), 3 + 1);
  EXPECT_EQ(CountBehaviour(kBehaviourGunFlyer), 3 + 4);
  EXPECT_EQ(CountBehaviour(kBehaviourEscortFlyer), 3);
  EXPECT_EQ(CountBehaviour(kBehaviourFrigateCore), 1);
  int frigate = -1;
  for (int s = 0; s < kUnitCount; ++s) {
    if (units[static_cast<size_t>(s)].behaviour == kBehaviourFrigateCore) frigate = s;
  }
  ASSERT_GE(frigate, 0);
  EXPECT_EQ(units[static_cast<size_t>(frigate)].x, 30000.0);
  EXPECT_EQ(units[static_cast<size_t>(frigate)].slotClass, 1);
  // Only the red units are counted as targets.
  EXPECT_EQ(targetsLeft, 3 + 5 + 4 + 1);
}

TEST_F(LateStageScripts, RivalReinforcementsComeWithSmokeAndTheMusicBack) {
  // The spawn points lie at fixed offsets from the given centre: (+200, +100), (-100, +40) and
  // (-40, -90).
  const double points[3][2] = {{5200.0, 4100.0}, {4900.0, 4040.0}, {4960.0, 3910.0}};
  struct Row {
    const char* what;
    bool slotsFree;
    std::vector<int> flyers;
  };
  // The smoke marks every spawn point, also when the flyer found no slot.
  const Row rows[] = {{"free slots", true, {0, 1, 2}}, {"no free slot", false, {}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    units.fill(Unit{});
    slotClassLock = r.slotsFree ? 0 : 1;
    if (!r.slotsFree) {
      for (Unit& u : units) u.slotClass = 3;  // every slot belongs to another class
    }
    effects.fill(EffectSlot{});
    effectRingIndex = 0;
    // The music state is set up so the handover can be seen: the level goes to 100 and the second
    // handle moves into bgmHandle.
    eventBgmLevel = 40;
    bgmHandle = -1;
    secondBgmHandle = 4321;
    SpawnRivalReinforcements(5000.0, 4000.0);
    ASSERT_EQ(AliveSlots(), r.flyers);
    for (int i : r.flyers) {
      SCOPED_TRACE(i);
      const Unit& u = units[static_cast<size_t>(i)];
      EXPECT_EQ(u.behaviour, kBehaviourGunFlyer);
      EXPECT_EQ(u.x, points[i][0]);
      EXPECT_EQ(u.y, points[i][1]);
      EXPECT_EQ(u.dropCount, 6);
      EXPECT_EQ(u.state, 1);
      EXPECT_EQ(u.objective, 0);
    }
    // Three smoke effects appear even in the row where no flyer was placed.
    ASSERT_EQ(effectRingIndex, 3);
    for (int i = 0; i < 3; ++i) {
      const EffectSlot& e = effects[static_cast<size_t>(i)];
      EXPECT_EQ(e.type, 8) << i;  // smoke
      EXPECT_EQ(e.x, points[i][0]) << i;
      EXPECT_EQ(e.y, points[i][1]) << i;
    }
    EXPECT_EQ(eventBgmLevel, 100);
    EXPECT_EQ(bgmHandle, 4321) << "the second music is now the stage's";
    EXPECT_EQ(secondBgmHandle, -1);
  }
  slotClassLock = 0;
}

TEST_F(LateStageScripts, StageSixSetUpLaysOut117CloudsAndItsUnits) {
  stageNumber = 6;
  ResetStage(6, 0);
  // Every one of the 117 zones is a cloud.
  EXPECT_EQ(darkZoneCount, 117);
  EXPECT_EQ(CloudCount(), 117);
  // The row of ten large clouds and the one after them close the list.
  EXPECT_EQ(darkZones[106].x, 2750.0);
  EXPECT_EQ(darkZones[106].y, 11000.0);
  EXPECT_EQ(darkZones[107].y, 11050.0);
  // The tenth large cloud lies 9 steps of 1050 pixels east of the first, at 12200.
  EXPECT_EQ(darkZones[115].x, 2750.0 + 1050.0 * 9);
  EXPECT_EQ(darkZones[116].x, 2800.0);
  EXPECT_EQ(darkZones[116].imageScale, 3.6);
  EXPECT_EQ(darkZones[116].radius, 3);
  // The first cloud of the list.
  EXPECT_EQ(darkZones[0].x, 226 * 50.0);
  EXPECT_EQ(darkZones[0].radius, 2);

  std::vector<double> turns;
  for (const Unit& u : units) {
    if (u.alive != 0 && u.behaviour == kBehaviourSpinner) turns.push_back(u.turnRate);
  }
  // The two spinners turn at the same rate in opposite directions.
  EXPECT_EQ(turns, (std::vector<double>{0.004, -0.004}));
  EXPECT_EQ(CountBehaviour(kBehaviourShieldFighter), 6);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldTank), 4);
  EXPECT_EQ(CountBehaviour(kBehaviourShieldGunner), 2);
  for (const Unit& u : units) {
    if (u.alive == 0 || u.behaviour != kBehaviourShieldTank) continue;
    ASSERT_GE(u.shieldIndex, 0);
    // The shield tanks placed at set-up have manoeuvre 1, unlike the corner-wave tanks checked
    // below, which have 0.
    EXPECT_EQ(shieldStates[static_cast<size_t>(u.shieldIndex)].manoeuvre, 1);
  }
  EXPECT_EQ(patrolRoutes[3][1].x, 6000);
  EXPECT_EQ(patrolRoutes[4][0].x, 7000);
  EXPECT_EQ(patrolRoutes[4][1].x, -1);
}

TEST_F(LateStageScripts, StageSixSendsGunnersOnThreeTicksFromTheFarSide) {
  // The lock is on and every slot has class 5, so a gunner always finds room and a tick that adds
  // nothing really sent nothing.
  slotClassLock = 1;
  for (Unit& u : units) u.slotClass = 5;
  playerX = 12000.0;
  playerY = 7000.0;
  // None of these ticks is one of the three gunner ticks, including ticks just before and after
  // them.
  for (int tick : {0, 12, 479, 481, 492, 959, 1020, 1044}) RunStageScript(6, tick);
  EXPECT_EQ(Alive(), 0);
  for (int tick : {480, 960, 1032}) {
    SCOPED_TRACE(tick);
    int before = Alive();
    RunStageScript(6, tick);
    EXPECT_EQ(Alive(), before + 1);
  }
  // The player east of the centre: the gunner comes from 10000 pixels west of it.
  EXPECT_NEAR(units[0].x, -3000.0, 0.01);
  EXPECT_NEAR(units[0].y, 7000.0, 0.01);
  EXPECT_EQ(units[0].behaviour, kBehaviourShieldGunner);
  EXPECT_EQ(units[0].objective, 0);
}

TEST_F(LateStageScripts, StageSixKillWavesFromTheCorners) {
  stageNumber = 6;
  // The kill calls below pass 60 and 61, the slots that hold this shield tank and this fighter.
  Unit& tank = Place(60, kBehaviourShieldTank, kDrawTank, 0);
  Unit& fighter = Place(61, kBehaviourFighter, kDrawFighter, 0);
  (void)tank;
  (void)fighter;
  struct Row {
    int row;
    int tankWaves;
    int fighterWaves;
    int tanksAdded;
    int fightersAdded;
    double x, y;  // the wave's first unit
    int route;
  };
  // Tank kills step stagePhase1 up to 4, and fighter kills step stagePhase2 up to 4. Tank waves
  // alternate between a tank with a fighter and two tanks, while each fighter wave adds two
  // fighters. The corners go (4200, 18000) on route 0, (18300, 14000) on route 3, (200, 4000) on
  // route 1 and (14200, 0) on route 2, and a fighter wave starts 100 pixels east of the tank wave
  // at the same corner.
  const Row rows[] = {
      {60, 1, 0, 1, 1, 4200.0, 18000.0, 0},  // even wave: a tank and a fighter
      {61, 1, 1, 0, 2, 18300.0, 14000.0, 3}, {60, 2, 1, 2, 0, 200.0, 4000.0, 1},
      {60, 3, 1, 1, 1, 14200.0, 0.0, 2},     {60, 4, 1, 2, 0, 18200.0, 14000.0, 3},
      {60, 4, 1, 0, 0, 0.0, 0.0, 0},  // no fifth tank wave
      {61, 4, 2, 0, 2, 14300.0, 0.0, 2},     {61, 4, 3, 0, 2, 300.0, 4000.0, 1},
      {61, 4, 4, 0, 2, 4300.0, 18000.0, 0},  {61, 4, 4, 0, 0, 0.0, 0.0, 0},
      {-1, 4, 4, 0, 0, 0.0, 0.0, 0},  // a forced clear sends nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << "row " << r.row << " waves " << r.tankWaves << "/" << r.fighterWaves);
    std::vector<int> before = AliveSlots();
    OnStageKill(r.row, 5, 0);
    EXPECT_EQ(stagePhase1, r.tankWaves);
    EXPECT_EQ(stagePhase2, r.fighterWaves);
    int tanks = 0;
    int fighters = 0;
    int first = -1;
    // Only slots below 60 are scanned, and units alive before the kill are skipped, so the counts
    // cover just this wave.
    for (int s = 0; s < 60; ++s) {
      const Unit& u = units[static_cast<size_t>(s)];
      if (u.alive == 0 || std::count(before.begin(), before.end(), s) != 0) continue;
      if (first < 0) first = s;
      tanks += u.behaviour == kBehaviourShieldTank;
      fighters += u.behaviour == kBehaviourShieldFighter;
    }
    EXPECT_EQ(tanks, r.tanksAdded);
    EXPECT_EQ(fighters, r.fightersAdded);
    if (first >= 0) {
      const Unit& u = units[static_cast<size_t>(first)];
      EXPECT_NEAR(u.x, r.x, 1e-6);
      EXPECT_NEAR(u.y, r.y, 1e-6);
      EXPECT_EQ(u.route, r.route);
      if (u.behaviour == kBehaviourShieldTank) {
        EXPECT_EQ(shieldStates[static_cast<size_t>(u.shieldIndex)].manoeuvre, 0);
      }
    }
  }
}

TEST_F(LateStageScripts, StageSevenSetUpPlacesTheRivalAboveAnd91SkyClouds) {
  stageNumber = 7;
  targetsLeft = 0;
  ResetStage(7, 0);
  EXPECT_EQ(darkZoneCount, 91);
  EXPECT_EQ(CloudCount(), 91);
  EXPECT_EQ(darkZones[0].x, 5000.0);
  EXPECT_EQ(darkZones[0].y, 61500.0);
  EXPECT_EQ(darkZones[0].imageScale, 6.0);
  EXPECT_EQ(darkZones[5].y, 59850.0 + 150.0);
  EXPECT_EQ(darkZones[33].imageScale, 14.4);
  EXPECT_EQ(darkZones[36].x, 5000.0) << "the first wall";
  EXPECT_EQ(darkZones[36].y, 10000.0);
  EXPECT_EQ(darkZones[36].radius, 25);
  EXPECT_EQ(darkZones[37].x, 60000.0);
  EXPECT_EQ(darkZones[90].x, 20000.0);
  EXPECT_EQ(darkZones[90].imageScale, 2.4);
  EXPECT_EQ(units[1].behaviour, kBehaviourDuelRival);
  // An alive value of 2 is the rival waiting; the wake test below turns it to 1.
  EXPECT_EQ(units[1].alive, 2);
  EXPECT_EQ(units[1].x, 6000.0);
  EXPECT_EQ(units[0].behaviour, kBehaviourRivalShieldBody);
  EXPECT_EQ(patrolRoutes[0][0].x, 22700);
  EXPECT_EQ(patrolRoutes[0][5].y, -2000);
  EXPECT_EQ(patrolRoutes[0][6].x, -1);
}

TEST_F(LateStageScripts, StageSevenAltitudeGameOverAndTheRivalsWake) {
  stageNumber = 7;
  // The dragon's leader climbs out of reach: the game is over, once.
  Unit& leader = Place(2, kBehaviourDragonPart, kDrawDragonPart, -250, 11500.0, 1000.0);
  leader.alive = 2;
  RunStageScript(7, 10);
  EXPECT_EQ(gameOverTimer, 0) << "y 1000 is still in reach";
  leader.y = 999.0;
  RunStageScript(7, 11);
  EXPECT_EQ(gameOverTimer, 1);
  EXPECT_EQ(failReason, 2);
  EXPECT_EQ(stagePhase3, 1);
  // Once stagePhase3 is 1, the altitude is no longer checked, so the game over is set once.
  RunStageScript(7, 12);
  EXPECT_EQ(stagePhase3, 1) << "watched only while the phase is 0";

  // The rival wakes once the player has come within 2000 pixels below it.
  Unit& rival = Place(1, kBehaviourDuelRival, kDrawDuelRival, 1300, 6000.0, 6000.0);
  rival.alive = 2;
  struct Row {
    double playerY;
    int alive;
  };
  // The rival is at y 6000: a player at y 8000 leaves it waiting, and one at 7999 wakes it.
  for (const Row& r : {Row{8000.0, 2}, Row{7999.0, 1}}) {
    playerY = r.playerY;
    RunStage7Script();
    EXPECT_EQ(rival.alive, r.alive);
  }
  rival.alive = 2;
  playerY = 100.0;  // above it
  RunStage7Script();
  EXPECT_EQ(rival.alive, 1);
  rival.alive = 0;  // destroyed: never woken again
  RunStage7Script();
  EXPECT_EQ(rival.alive, 0);
}

class StageSevenKills : public LateStageScripts {
 protected:
  // The rival in slot 1 is an objective with 50 drops. Dragon parts fill slots 2 to 21, parts 3 to
  // 9 are objectives, and part 4 sits at the point where chips burst.
  void SetUp() override {
    LateStageScripts::SetUp();
    stageNumber = 7;
    objectiveType = 0;
    Unit& rival = Place(1, kBehaviourDuelRival, kDrawDuelRival, 1300, 6000.0, 6000.0);
    rival.objective = 1;
    rival.dropCount = 50;
    for (int s = 2; s <= 21; ++s) {
      Unit& part = Place(s, kBehaviourDragonPart, kDrawDragonPart, 6000, 11000.0 + s, 30000.0);
      part.objective = s >= 3 && s <= 9 ? 1 : 0;
    }
    units[4].x = 12345.0;
    units[4].y = 23456.0;
    dragonAttacksEnabled = 1;
  }
  // Counts active chip pickups, whatever their state.
  static int ActiveCoins() {
    int n = 0;
    for (const Item& it : items) n += it.active != 0 && it.kind == 1;
    return n;
  }
};

TEST_F(StageSevenKills, DragonFinishedFirstBurstsIntoChipsAndHalvesTheRival) {
  itemIndex = 7;
  // Finishing the dragon stops its attacks, bursts 69 chips from part 4's point and halves the
  // rival's drops from 50 to 25.
  OnStageKill(9, 1, 1);
  EXPECT_EQ(dragonAttacksEnabled, 0);
  EXPECT_EQ(stagePhase3, 1) << "the dragon's escape is no longer watched";
  // 69 spawns through a ring of kItemCount slots move the index on by 69 modulo the ring size.
  EXPECT_EQ(itemIndex, (7 + 69) % kItemCount);
  EXPECT_EQ(ActiveCoins(), kItemCount) << "69 chips through a ring of 50";
  for (const Item& it : items) {
    EXPECT_EQ(it.x, 12345.0);
    EXPECT_EQ(it.y, 23456.0);
    EXPECT_EQ(it.state, 2);
  }
  EXPECT_EQ(units[1].life, 650);
  EXPECT_EQ(units[1].dropCount, 25);
  EXPECT_EQ(units[1].objective, 1);
  // Every unit after the rival is marked with objective 2, life 0 and dead state 99.
  for (int s = 2; s < kUnitCount; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(units[static_cast<size_t>(s)].objective, 2);
    EXPECT_EQ(units[static_cast<size_t>(s)].life, 0);
    EXPECT_EQ(units[static_cast<size_t>(s)].deadState, 99);
  }

  // Then the rival: its hook counts it, and the clear follows with no second burst.
  ResetItems();
  units[1].life = 0;
  targetsLeft = 1;
  HandleEnemyDamage(1);
  EXPECT_EQ(stagePhase2, 1);
  EXPECT_EQ(stagePhase3, 1);
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_GE(allClearFrame, 0);
}

TEST_F(StageSevenKills, RivalKilledFirstMeansNoBurstEver) {
  // With 10 targets left, the rival's kill only sets stagePhase2; the stage does not clear yet.
  units[1].life = 0;
  targetsLeft = 10;
  HandleEnemyDamage(1);
  EXPECT_EQ(stagePhase2, 1);
  EXPECT_EQ(allClearFrame, -1);
  // The dragon's parts count down normally; the one that leaves one target bursts nothing.
  OnStageKill(9, 1, 1);
  OnStageKill(8, 0, 1);
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_EQ(dragonAttacksEnabled, 1);
  EXPECT_EQ(stagePhase3, 0);
  EXPECT_EQ(units[5].life, 6000);
  EXPECT_EQ(units[5].objective, 1);
  // A plain kill with one target left while the rival lives is the dragon's end too.
  stagePhase2 = 0;
  OnStageKill(30, 1, 0);
  EXPECT_EQ(dragonAttacksEnabled, 0);
  // Only the rival's own kill counts as the rival: an objective kill in another row does not.
  stagePhase2 = 0;
  // Row 5 is not the rival's slot, so this objective kill leaves stagePhase2 at 0.
  OnStageKill(5, 3, 1);
  EXPECT_EQ(stagePhase2, 0);
}

}  // namespace
}  // namespace game

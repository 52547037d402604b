// The stage layer on a fresh unit table: reset, script dispatch and tick gating, the kill hooks of
// stages 1, 3 and 4, the west-bound test, the defended object and the stage-3 frigate removal.
#include <vector>

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/globals.h"
#include "player/machine.h"
#include "world/events.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/stage_scripts_fixture.h"

namespace game {
namespace {

class StageScripts : public testutil::StageScriptTable {
 protected:
  void SetUp() override {
    StageScriptTable::SetUp();
    stageFrame = 1000;
  }
};

// Shielded units (gunners, tanks, squads) wait for a free shield record; with every record
// taken only the unshielded units of a script appear.
void TakeEveryShieldRecord() {
  for (ShieldState& record : shieldStates) record.owner = 69;
}

TEST_F(StageScripts, ResetEmptiesTheUnitWorldAndSetsUpTheStage) {
  Place(5, kBehaviourFighter, kDrawFighter, 50).slotClass = 3;
  PushUnit(5, 0.0);
  AddMarker(5, 1);
  patrolRoutes[6][0] = {100, 100};
  decorations[3] = {1, 5, 9};
  decorationCount = 4;
  hullSections[2].hp = 44;
  slotClassLock = 1;
  ResetStage(0, 0);
  EXPECT_EQ(Alive(), 0);
  EXPECT_EQ(units[5].slotClass, 0);
  EXPECT_EQ(pushImpulses[0].ticks, 0);
  EXPECT_EQ(pushRingIndex, 0);
  EXPECT_EQ(markers[0].life, 0);
  EXPECT_EQ(markerRingIndex, 0);
  EXPECT_EQ(patrolRoutes[6][0].x, -1);
  EXPECT_EQ(decorations[3].unit, -1);
  EXPECT_EQ(decorationCount, 0);
  EXPECT_EQ(hullSections[2].hp, 0);
  EXPECT_EQ(slotClassLock, 0) << "stage 0 runs no set-up";

  // Stage 1: its tanks, flyers and two frigates (core and six guns each), the route, and the
  // class lock.
  stageNumber = 1;
  targetsLeft = 0;
  ResetStage(1, 0);
  EXPECT_EQ(slotClassLock, 1);
  EXPECT_EQ(patrolRoutes[0][0].x, 6000);
  EXPECT_EQ(patrolRoutes[0][2].y, 10000);
  EXPECT_EQ(patrolRoutes[0][3].x, -1);
  EXPECT_EQ(targetsLeft, 3 + 3 + 1 + 1 + 2 + 2 + 1 + 2) << "the red tanks and the frigates";
  EXPECT_EQ(Alive(), 13 + 3 + 3 + 1 + 1 + 1 + 2 * 7)
      << "tanks, flyers (k + 2 on NORMAL), the gun flyer, the frigates";

  // Stage 2: the sentinel waits in slot 1, switched off.
  ResetStage(2, 0);
  EXPECT_EQ(units[1].behaviour, kBehaviourSentinel);
  EXPECT_EQ(units[1].alive, 0);
  EXPECT_EQ(units[1].life, 9999);
  EXPECT_EQ(units[1].x, 17000.0);
  EXPECT_EQ(units[0].alive, 0);
}

TEST_F(StageScripts, ScriptDispatchByStageAndTick) {
  TakeEveryShieldRecord();
  struct Row {
    int stage;
    int tick;
    bool fighter;  // stage 1's tick-100 fighter at (-1000, 2000)
  };
  const Row rows[] = {{1, 100, true},  {1, 99, false},  {1, 101, false}, {0, 100, false},
                      {2, 100, false}, {3, 100, false}, {4, 100, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "stage " << r.stage << " tick " << r.tick);
    units.fill(Unit{});
    RunStageScript(r.stage, r.tick);
    EXPECT_EQ(Alive(), r.fighter ? 1 : 0);
    if (r.fighter) {
      EXPECT_EQ(units[0].behaviour, kBehaviourFighter);
      EXPECT_EQ(units[0].x, -1000.0);
      EXPECT_EQ(units[0].vx, -1000.0) << "its home point";
      EXPECT_EQ(units[0].vy, 2000.0);
    }
  }
  // Tick 500: a group of k + 1 fighters from the far south.
  units.fill(Unit{});
  RunStageScript(1, 500);
  EXPECT_EQ(Alive(), 2);
  EXPECT_EQ(units[1].link, 0);
}

TEST_F(StageScripts, StageFourSendsAReplacementGunnerOnlyOnEveryTenthTick) {
  TakeEveryShieldRecord();
  // A replacement gunner takes the first free class-5 slot; without a shield record to give it,
  // the slot is handed back cleared, which is how a try shows here.
  slotClassLock = 1;
  for (Unit& u : units) u.slotClass = 9;
  struct Row {
    int tick;
    bool freeSlot;
    bool tried;
  };
  for (const Row& r :
       {Row{40, true, true}, Row{41, true, false}, Row{45, true, false}, Row{50, false, false}}) {
    SCOPED_TRACE(r.tick);
    Unit& s = units[40];
    s = Unit{};
    s.slotClass = 5;
    s.life = 7;
    s.alive = r.freeSlot ? 0 : 1;
    RunStageScript(4, r.tick);
    EXPECT_EQ(s.life, r.tried ? 0 : 7);
    EXPECT_EQ(s.alive, r.freeSlot ? 0 : 1);
  }
}

TEST_F(StageScripts, StageOneHaltsTheFrigatesEveryFourthTickOnceTwoTargetsAreLeft) {
  Unit& near = Place(3, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 7000.0, 5000.0);
  Unit& far = Place(10, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 8000.0, 5000.0);
  Unit& beyond = Place(11, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 7000.0, 5000.0);
  for (Unit* u : {&near, &far, &beyond}) {
    u->speed = 3.0;
    u->vx = -3.0;
    u->heading = 3.0;
  }
  targetsLeft = 3;
  RunStage1Script(8);
  EXPECT_EQ(near.vx, -3.0);
  targetsLeft = 2;
  RunStage1Script(9);
  EXPECT_EQ(near.vx, -3.0);
  RunStage1Script(12);
  EXPECT_EQ(near.vx, 0.0);
  EXPECT_EQ(near.speed, 0.0);
  EXPECT_EQ(near.heading, 3.0);
  EXPECT_EQ(far.vx, -3.0) << "east of x 7600";
  EXPECT_EQ(beyond.vx, -3.0) << "only slots 0..10";
}

TEST_F(StageScripts, StageOneRequestsTheFrigateEventWhenTwoTargetsAreLeft) {
  stageNumber = 1;
  struct Row {
    int left;
    int objective;
    bool event;
  };
  for (const Row& r : {Row{2, 1, true}, Row{2, 0, false}, Row{3, 1, false}, Row{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << r.left << " " << r.objective);
    eventRequest = 0;
    eventId = 0;
    OnStageKill(4, r.left, r.objective);
    EXPECT_EQ(eventRequest, r.event ? 1 : 0);
    EXPECT_EQ(eventId, r.event ? 1 : 0);
  }
  // Through a real kill: the red tank that leaves two targets.
  objectiveType = 0;
  targetsLeft = 3;
  Unit& t = Place(20, kBehaviourTank, kDrawTank, 0);
  t.objective = 1;
  eventRequest = 0;
  HandleEnemyDamage(20);
  EXPECT_EQ(targetsLeft, 2);
  EXPECT_EQ(eventRequest, 1);
  EXPECT_EQ(eventId, 1);
}

TEST_F(StageScripts, StageThreeHooksRunInTheirOrderBeforeTheClearTest) {
  stageNumber = 3;
  objectiveType = 0;
  playerX = 8000.0;
  playerY = 3000.0;
  // A kill with three targets left starts the frigate stream (any kill).
  OnStageKill(30, 3, 0);
  EXPECT_EQ(stagePhase2, 1);
  OnStageKill(30, 2, 0);
  EXPECT_EQ(stagePhase1, 0) << "a plain kill sends no squad";
  OnStageKill(30, 2, 1);
  EXPECT_EQ(stagePhase1, 1);
  // The last red target: phase 2 and the objective frigate are set up before the clear test
  // reads targetsLeft, so the stage clears only when that frigate could not be placed.
  Unit& t = Place(20, kBehaviourTank, kDrawTank, 0);
  t.objective = 1;
  targetsLeft = 1;
  HandleEnemyDamage(20);
  EXPECT_EQ(stagePhase1, 2);
  int redLeft = 0;
  for (const Unit& u : units)
    redLeft += u.alive != 0 && u.objective == 1 && u.behaviour != kBehaviourWreck;
  EXPECT_EQ(targetsLeft, redLeft);
  EXPECT_EQ(allClearFrame >= 0, redLeft == 0);
  // Later kills with no targets left do not repeat the step.
  stagePhase1 = 5;
  OnStageKill(30, 0, 1);
  EXPECT_EQ(stagePhase1, 5);
}

TEST_F(StageScripts, StageThreeScriptRunsOnceASecondAndClearsWhenTheFleetIsGoneWest) {
  stageNumber = 3;
  objectiveType = 0;
  Unit& f = Place(12, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 900.0, 7000.0);
  f.objective = 1;
  f.slotClass = 1;
  targetsLeft = 1;
  struct Row {
    int tick;
    int play;
    bool cleared;
  };
  for (const Row& r : {Row{31, 1, false}, Row{20, 1, false}, Row{30, 0, false}, Row{60, 1, true}}) {
    SCOPED_TRACE(r.tick);
    playActive = static_cast<uint8_t>(r.play);
    allClearFrame = -1;
    RunStage3Script(r.tick);
    EXPECT_EQ(allClearFrame >= 0, r.cleared);
  }
  EXPECT_EQ(ObjectivesGoneWest(), 1);
  f.x = 1001.0;
  EXPECT_EQ(ObjectivesGoneWest(), 0);
  f.alive = 0;
  EXPECT_EQ(ObjectivesGoneWest(), 0) << "every record counts, alive or not";
}

TEST_F(StageScripts, StageThreeCountsDownToTheSecondManOWarAndHoldsAtEleven) {
  stagePhase1 = 2;
  std::vector<int> phases;
  for (int tick = 10; tick <= 120; tick += 10) {
    RunStage3Script(tick);
    phases.push_back(stagePhase1);
    if (stagePhase1 == 10) {
      EXPECT_EQ(stagePhase5, 1);
    }
  }
  EXPECT_EQ(phases, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11, 11}));
  EXPECT_EQ(stagePhase5, 1);
}

TEST_F(StageScripts, AFrigateFlownOffTheWestEdgeTakesItsGunsAlong) {
  Unit& core = Place(20, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, -501.0, 7000.0);
  core.slotClass = 1;
  for (int k = 1; k <= 6; ++k) {
    Unit& g = Place(20 + k, kBehaviourShipGun, kDrawSmallTurret, 170, -400.0, 7000.0);
    g.link = 20;
    g.slotClass = 2;
  }
  Unit& other = Place(40, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, -499.0, 7000.0);
  other.slotClass = 1;
  RunStage3Script(10);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(other.alive, 1);
  EXPECT_EQ(core.slotClass, 1);
}

TEST_F(StageScripts, StageThreeSendsTheFleetWestOnceItRetreats) {
  Unit& f = Place(12, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 5000.0, 7000.0);
  f.objective = 1;
  f.slotClass = 1;
  Unit& plain = Place(13, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 5000.0, 7000.0);
  plain.slotClass = 1;
  stagePhase5 = 1;
  RunStage3Script(10);
  EXPECT_DOUBLE_EQ(f.vx, -3.0);
  EXPECT_EQ(f.speed, 3.0);
  EXPECT_EQ(plain.vx, 0.0) << "only the red frigates";
}

TEST_F(StageScripts, StageThreeManOWarLeadsTheFrigatesIntoTheirLane) {
  Unit& mow = Place(5, kBehaviourManOWarCore, kDrawManOWarCore, 1450, 10000.0, 7000.0);
  mow.slotClass = 3;
  mow.objective = 1;
  mow.visible = 1;
  const double ys[3] = {5000.0, 7000.0, 9000.0};
  for (int i = 0; i < 3; ++i) {
    Unit& f = Place(20 + i, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 9000.0, ys[i]);
    f.slotClass = 1;
    f.objective = 1;
    f.vx = 5.0;
  }
  RunStage3Script(10);
  EXPECT_EQ(mow.speed, 2.0);
  EXPECT_EQ(mow.heading, 0.0);
  EXPECT_EQ(units[20].heading, 1.57);
  EXPECT_EQ(units[21].speed, 0.0);
  EXPECT_EQ(units[21].vx, 0.0);
  EXPECT_EQ(units[22].heading, -1.57);
  // Out of view it halts, and so does every red unit.
  mow.visible = 0;
  RunStage3Script(20);
  EXPECT_EQ(mow.vx, 0.0);
  EXPECT_EQ(units[20].vy, 0.0);
  EXPECT_EQ(units[20].heading, 0.0);
}

TEST_F(StageScripts, StageFourHookProgression) {
  TakeEveryShieldRecord();
  stageNumber = 4;
  targetsLeft = 0;
  struct Row {
    int left;
    int objective;
    int phaseAfter;
    int unitsAdded;
  };
  // NORMAL (k = 1). Squads and the shield tanks wait for shield records, so only flyers appear.
  const Row rows[] = {
      {4, 1, 0, 0},                        // phase 0: nothing at 4
      {1, 0, 0, 0},                        // a plain kill is not passed on
      {1, 1, 1, 3 + 3 + 1},                // gun flyers, escort flyers, k escort flyers
      {1, 1, 2, 2 + 1},                    // the two escort groups from the east
      {1, 1, 2, 0},         {4, 1, 3, 0},  // the three red squads
      {4, 1, 3, 0},
  };
  int before = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "left " << r.left << " phase " << int{stagePhase1});
    OnStageKill(25, r.left, r.objective);
    EXPECT_EQ(stagePhase1, r.phaseAfter);
    EXPECT_EQ(Alive() - before, r.unitsAdded);
    before = Alive();
  }
  EXPECT_EQ(targetsLeft, 10) << "every flyer of the waves is red";
  // The first wave's gun flyers follow route 0 from cell (30, 220).
  EXPECT_EQ(units[0].behaviour, kBehaviourGunFlyer);
  EXPECT_EQ(units[0].x, 2950.0);
  EXPECT_EQ(units[0].y, 21900.0);
  EXPECT_EQ(units[0].route, 0);
}

TEST_F(StageScripts, StageFourRevivesTheParkedFrigateWithItsGunsOnlyWhenThereIsOne) {
  stageNumber = 4;
  decorationCount = 0;
  SetUpStageContents(4);  // the set-up, then the class lock
  int parked = -1;
  for (int slot = 0; slot < kUnitCount && parked < 0; ++slot) {
    const Unit& u = units[static_cast<size_t>(slot)];
    if (u.drawKind == kDrawMiddleTurretB && u.alive == 0 && u.life >= 1) parked = slot;
  }
  ASSERT_GE(parked, 0);
  auto guns = [parked] {
    int n = 0;
    for (const Unit& u : units)
      n += u.alive != 0 && u.behaviour == kBehaviourShipGun && u.link == parked;
    return n;
  };
  auto miniTurrets = [parked] {
    int n = 0;
    for (const Decoration& d : decorations)
      n += d.kind == 1 && d.unit > parked && d.unit <= parked + 6;
    return n;
  };
  // Parked far outside the cave, the frigate keeps its six guns and their two mini-turrets.
  UpdateUnits();
  EXPECT_EQ(guns(), 6);
  stagePhase1 = 1;
  OnStage4Kill(1);
  EXPECT_EQ(units[static_cast<size_t>(parked)].alive, 1);
  EXPECT_EQ(units[static_cast<size_t>(parked)].y, 2000.0);
  for (int frame = 0; frame < 10; ++frame) {
    UpdateUnits();
    DrawDecorations(0.0, 0.0);  // a decoration whose gun is gone turns off as it is drawn
  }
  EXPECT_EQ(guns(), 6);
  EXPECT_EQ(miniTurrets(), 2);
  // None left: -1, and the hook goes on without a slot to write.
  EXPECT_EQ(ReviveParkedFrigate(), -1);
  stagePhase1 = 1;
  OnStage4Kill(1);
  EXPECT_EQ(stagePhase1, 2);
}

TEST_F(StageScripts, HitDefendedObjectWithinTwoHundredPixels) {
  Unit& egg = units[0];
  egg.x = 9000.0;
  egg.y = 9000.0;
  egg.life = 5000;
  struct Row {
    int objective;
    double x, y;
    int hit;
  };
  const Row rows[] = {{1, 9200.0, 9000.0, 1},  {1, 9120.0, 9160.0, 1}, {1, 9200.0001, 9000.0, 0},
                      {1, 8800.0, 9000.0, 1},  {0, 9000.0, 9000.0, 0}, {3, 9100.0, 9000.0, 0},
                      {1, 19001.0, 9000.0, 0}, {1, 9000.0, -1001.0, 0}};
  int life = 5000;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.objective << " " << r.x << "," << r.y);
    objectiveType = static_cast<uint8_t>(r.objective);
    EXPECT_EQ(HitDefendedObject(r.x, r.y), r.hit);
    life -= 50 * r.hit;
    EXPECT_EQ(egg.life, life);
  }
}

TEST_F(StageScripts, DespawnKeepsSlotsZeroAndOne) {
  for (int s = 0; s < kUnitCount; ++s) Place(s, kBehaviourFighter, kDrawFighter, 50).slotClass = 4;
  DespawnEnemies();
  EXPECT_EQ(Alive(), 2);
  EXPECT_EQ(units[1].slotClass, 4);
  EXPECT_EQ(units[2].slotClass, 0);
}

}  // namespace
}  // namespace game

/*
 * Exercises the sword's melee machine and its drawing against a player fixture: the chain of
 * presses, releases and combo windows for both pilots, the blade's sweep and length, hits along
 * the blade on units and terrain objects, bounces off bashes and parries, the slash-trail ring
 * with its wake, and where the drawing lights the 800 by 600 back buffer. SetUp clears the shield
 * records and the blade flag, sets difficulty 111 and resets the melee machine. It also puts the
 * machine's sprite at (400, 300) facing angle 0 with playerSide -1. Most tests then set
 * meleeState, meleeFrame and bladeAngle directly and call one step, such as UpdateMelee,
 * UpdateMeleeHits or DrawMelee.
 */
#include "player/sword.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"
#include "player/player_fixture.h"
#include "world/particles.h"

namespace game {
namespace {

class Sword : public testutil::PlayerFixture {
 protected:
  // The shield records and blade flags are cleared before ResetMelee. Difficulty 111 is the code
  // the parry rows call NORMAL.
  void SetUp() override {
    PlayerFixture::SetUp();
    shieldStates.fill({});
    shieldBladeUsed = {0, 0};
    difficultyCode = 111;
    ResetMelee();
    playerSide = -1;
    playerAngle = 0.0;
    playerScreenX = 400;
    playerScreenY = 300;
  }
  // forceImages is emptied because the drawing test fills it with a test image.
  void TearDown() override {
    difficultyCode = 111;
    forceImages.fill(-1);
    PlayerFixture::TearDown();
  }

  // Sets the pilot, then returns the melee machine and the machine's pose to idle at (400, 300),
  // so each table row starts from the same point.
  static void Pilot(int pilot) {
    SetPilot(pilot);
    ResetMelee();
    meleeState = 0;
    meleeFrame = 0;
    playerSide = -1;
    playerAngle = 0.0;
    playerScreenX = 400;
    playerScreenY = 300;
  }

  // One character per frame: 'p' the main-shot key goes down, 'r' it comes up, '.' nothing; then
  // the sword's frame update.
  static void Run(const std::string& script) {
    for (char c : script) {
      if (c == 'p') PressMelee();
      // A release is modelled as a second PressMelee call made only from the stance; in any other
      // state 'r' does nothing but advance the frame.
      if (c == 'r' && meleeState == kMeleeStance) PressMelee();
      UpdateMelee();
    }
  }

  static std::string Dots(int n) { return std::string(static_cast<size_t>(n), '.'); }

  // A live, visible enemy at a screen position.
  static Unit& ScreenUnit(int slot, int x, int y, int hitRadius) {
    Unit& u = units[static_cast<size_t>(slot)];
    u = Unit{};
    u.alive = 1;
    u.visible = 1;
    u.life = 1000;
    u.hitRadius = hitRadius;
    u.screenX = x;
    u.screenY = y;
    // The world position is derived from the screen point with the camera at screen centre (400,
    // 300).
    u.x = cameraX - 400 + x;
    u.y = cameraY - 300 + y;
    return u;
  }

  // Sets the blade's state, frame and angle directly, without going through the key.
  static void Blade(int state, int frame, double angle) {
    meleeState = static_cast<int8_t>(state);
    meleeFrame = frame;
    bladeAngle = angle;
  }
};

TEST_F(Sword, ChainOfPressesAndReleases) {
  struct Row {
    const char* name;
    int pilot;
    int startState, startFrame, bladeUsed, roll;
    std::string script;
    int state, frame;
    int bladeUsedAfter;  // -1 not checked
  };
  const std::string swing1 = "pr" + Dots(31);  // Vovizer's first swing to its end
  const std::string chain = "prp" + Dots(30) + "p" + Dots(31);
  // States used in the rows: 0 idle, 88 stance, 3 first swing, -20 first window, 4 second queued,
  // 5 second swing, -30 second window, 6 finisher queued, 7 finisher. Frames count down: the
  // stance waits at 0, and the first window reaches idle 30 frames after it opens. A roll timer of
  // 11 ignores the press while 10 lets it through. A taken blade blocks Vovizer's press but not
  // Duva's stance.
  const Row rows[] = {
      {"stance", 0, 0, 0, 0, 0, "p", 88, 31, 1},
      {"stance waits at 0", 0, 0, 0, 0, 0, "p" + Dots(40), 88, 0, 1},
      {"release swings", 0, 0, 0, 0, 0, "pr", 3, 31, 1},
      {"first window", 0, 0, 0, 0, 0, swing1, -20, 30, 0},
      {"window still open", 0, 0, 0, 0, 0, swing1 + Dots(29), -20, 1, 0},
      {"window closes", 0, 0, 0, 0, 0, swing1 + Dots(30), 0, 0, 0},
      {"press in the window", 0, 0, 0, 0, 0, swing1 + "p", 5, 31, 1},
      {"second queued", 0, 0, 0, 0, 0, "prp", 4, 30, 1},
      {"second follows", 0, 0, 0, 0, 0, "prp" + Dots(30), 5, 32, 1},
      {"finisher queued", 0, 0, 0, 0, 0, "prp" + Dots(30) + "p", 6, 31, 1},
      {"finisher follows", 0, 0, 0, 0, 0, chain, 7, 24, 1},
      {"finisher runs", 0, 0, 0, 0, 0, chain + Dots(19), 7, 5, 1},
      {"finisher ends", 0, 0, 0, 0, 0, chain + Dots(20), 0, 4, 0},
      {"second window", 0, -20, 30, 0, 0, "p" + Dots(31), -30, 30, 0},
      {"roll recovery opens the finisher", 0, -30, 30, 0, 0, "p", 7, 23, 1},
      {"rolling blocks the key", 0, 0, 0, 0, 11, "p", 0, 0, 0},
      {"late roll lets it", 0, 0, 0, 0, 10, "p", 88, 31, 1},
      {"blade out in a bash strike", 0, 0, 0, 1, 0, "p", 0, 0, 1},
      {"blade taken during the window", 0, -20, 30, 1, 0, "p", -20, 29, 1},
      {"gun fired in the window", 0, -20, 0, 0, 0, ".", 0, -1, 0},
      {"press during the finisher", 0, 7, 20, 1, 0, "p", 7, 19, 1},
      {"Duva always takes the stance", 1, 0, 0, 1, 0, "p", 88, 31, 1},
      {"Duva swing", 1, 0, 0, 0, 0, "pr", 3, 25, -1},
      {"Duva first window", 1, 0, 0, 0, 0, "pr" + Dots(25), -20, 30, -1},
      {"Duva second follows", 1, 0, 0, 0, 0, "prp" + Dots(24), 5, 18, -1},
      {"Duva finisher follows", 1, 0, 0, 0, 0, "prp" + Dots(24) + "p" + Dots(17), 7, 32, -1},
      {"Duva finisher ends", 1, 0, 0, 0, 0, "prp" + Dots(24) + "p" + Dots(17) + Dots(28), 0, 4, -1},
  };
  // Each row sets the start state, frame, blade flag and roll timer directly, then plays its
  // script.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Pilot(r.pilot);
    meleeState = static_cast<int8_t>(r.startState);
    meleeFrame = r.startFrame;
    // The sword sets this flag to 1 from the stance through the swings, and back to 0 in the
    // windows and at idle.
    shieldBladeUsed[0] = static_cast<uint8_t>(r.bladeUsed);
    rollTimer = r.roll;
    Run(r.script);
    EXPECT_EQ(meleeState, r.state);
    EXPECT_EQ(meleeFrame, r.frame);
    if (r.bladeUsedAfter >= 0) {
      EXPECT_EQ(shieldBladeUsed[0], r.bladeUsedAfter);
    }
  }
  // The roll timer is cleared so that later tests start without a roll.
  rollTimer = 0;
}

// The main-shot key reaches the sword through UpdateWeaponsInput only while the cursor is near the
// machine. At x 700 the same key fires the gun instead, which ends the open window and returns the
// blade.
TEST_F(Sword, TheKeyWorksTheSwordOnlyWithTheCursorNear) {
  mouseX = 430;  // near the machine
  mouseY = 310;
  auto frame = [](int down) {
    Hold(actionKeys.mainShot, down != 0);
    UpdateWeaponsInput();
    UpdateMelee();
  };
  frame(1);
  EXPECT_EQ(meleeState, kMeleeStance);
  frame(1);
  frame(1);
  EXPECT_EQ(meleeState, kMeleeStance) << "holding never swings";
  frame(0);
  EXPECT_EQ(meleeState, kMeleeSwingOne);
  for (int i = 0; i < 31; ++i) frame(0);
  ASSERT_EQ(meleeState, kMeleeWindowOne);
  // Firing the main gun with the cursor far closes the window at once.
  mouseX = 700;
  frame(1);
  frame(0);
  EXPECT_EQ(meleeState, kMeleeIdle);
  EXPECT_EQ(shieldBladeUsed[0], 0);
}

TEST_F(Sword, TheBladeSweepsThroughEachSwing) {
  // Vovizer: 0.1 for three frames, 0.26 for nineteen, 0.05 for nine, toward her side.
  Pilot(0);
  playerAngle = 1.0;
  Run("pr" + Dots(31));
  // With playerSide -1, the first swing starts at playerAngle - 0.5 and sweeps downward by 0.3 +
  // 4.94 + 0.45 = 5.69 rad over its 31 frames.
  EXPECT_NEAR(bladeAngle, 1.0 - 0.5 - (0.3 + 19 * 0.26 + 9 * 0.05), 1e-9);
  // The second swing starts at +0.5 and sweeps the other way.
  Run("p" + Dots(31));
  EXPECT_EQ(meleeState, kMeleeWindowTwo);
  EXPECT_NEAR(bladeAngle, 1.0 + 0.5 + (0.3 + 19 * 0.26 + 9 * 0.05), 1e-9);

  // Duva: 0.3 a frame toward her side, the blade stretching and shrinking.
  Pilot(1);
  playerAngle = 1.0;
  std::vector<double> lengths;
  Run("pr");
  lengths.push_back(bladeLength);
  for (int i = 0; i < 25; ++i) {
    Run(".");
    lengths.push_back(bladeLength);
  }
  // The release update plus the 25 further updates make 26 sweep steps of 0.3.
  EXPECT_NEAR(bladeAngle, 1.0 - 0.3 * 26, 1e-9);
  EXPECT_EQ(bladeSweep, 1) << "turned for the second swing";
  EXPECT_NEAR(lengths[0], 25 / 36.0 + 0.5, 1e-12);   // frame 26
  EXPECT_NEAR(lengths[5], 0.5, 1e-12);               // frame 21
  EXPECT_NEAR(lengths[10], 25 / 24.0 + 0.5, 1e-12);  // frame 16
  EXPECT_NEAR(lengths[15], 1 / 24.0 + 0.5, 1e-12);   // frame 11
  EXPECT_NEAR(lengths[20], 1 / 24.0 + 0.5 - 0.25, 1e-12);
  EXPECT_NEAR(lengths[25], 1 / 24.0 + 0.5 - 0.25 + 0.3 - 0.4, 1e-12);
}

TEST_F(Sword, TheBladeHitsAlongItsSegment) {
  struct Row {
    const char* name;
    int pilot, state, frame, x, y, radius;
    bool hit;
  };
  // The machine's sprite at (400, 300), the blade along angle 0: swings reach behind the machine
  // (20 to 90 px, Duva 100 x length), the finisher thrusts ahead.
  const Row rows[] = {
      {"swing on the blade", 0, 3, 20, 330, 305, 20, true},
      {"swing at reach", 0, 5, 20, 330, 330, 20, true},
      {"swing out of reach", 0, 6, 20, 330, 331, 20, false},
      {"swing ahead of the machine", 0, 3, 20, 470, 300, 20, false},
      {"past Vovizer's tip", 0, 3, 20, 305, 300, 20, false},
      {"Duva's longer blade", 1, 3, 20, 305, 300, 20, true},
      {"Vovizer finisher at 22", 0, 7, 22, 575, 300, 5, true},
      {"Vovizer finisher at 21", 0, 7, 21, 575, 300, 5, false},
      {"Vovizer finisher at 23", 0, 7, 23, 575, 300, 5, false},
      {"Vovizer finisher reach 30", 0, 7, 22, 500, 340, 10, true},
      {"Vovizer finisher past reach", 0, 7, 22, 500, 341, 10, false},
      {"Vovizer thrust 180 px", 0, 7, 22, 560, 300, 5, true},
      {"Duva thrust only 150 px", 1, 7, 22, 560, 300, 5, false},
      {"Duva finisher reach 38", 1, 7, 22, 500, 348, 10, true},
      {"Duva finisher past reach", 1, 7, 22, 500, 349, 10, false},
      {"idle blade", 0, 0, 0, 330, 300, 20, false},
      {"stance", 0, 88, 0, 330, 300, 20, false},
  };
  // Across the blade, a unit is hit up to 10 px plus its radius from the axis in a swing: with
  // radius 20, y 330 is hit and 331 missed. In the finisher the half-width is 30 for Vovizer and
  // 38 for Duva. Along the blade the swing span ignores the radius, so x 305, 95 px back, misses
  // Vovizer's 90 px but falls within Duva's 100. The thrust lands only on frame 22.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Pilot(r.pilot);
    bladeLength = 1.0;
    units.fill({});
    Unit& u = ScreenUnit(5, r.x, r.y, r.radius);
    Blade(r.state, r.frame, 0.0);
    UpdateMeleeHits();
    // A hit costs 100 life with Vovizer and 60 with Duva, and sets a 16-frame hit flash.
    int damage = r.pilot == 0 ? 100 : 60;
    EXPECT_EQ(u.life, r.hit ? 1000 - damage : 1000);
    EXPECT_EQ(u.hitFlash, r.hit ? 16 : 0);
  }
}

TEST_F(Sword, OnlyLiveVisibleUnitsOutOfTheirHitFlashAreStruck) {
  struct Row {
    const char* name;
    std::function<void(Unit&)> change;
    bool hit;
  };
  // alive 2 counts as live. A hit flash of 1 is enough to skip the unit. deadState 89 is still
  // struck while 90 is not.
  const Row rows[] = {
      {"plain", [](Unit&) {}, true},
      {"paired unit", [](Unit& u) { u.alive = 2; }, true},
      {"free slot", [](Unit& u) { u.alive = 0; }, false},
      {"hidden", [](Unit& u) { u.visible = 0; }, false},
      {"no life", [](Unit& u) { u.life = 0; }, false},
      {"hit flash 1", [](Unit& u) { u.hitFlash = 1; }, false},
      {"dying", [](Unit& u) { u.deadState = 90; }, false},
      {"dead state 89", [](Unit& u) { u.deadState = 89; }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    units.fill({});
    Unit& u = ScreenUnit(8, 330, 300, 20);
    r.change(u);
    int life = u.life;
    Blade(3, 20, 0.0);
    UpdateMeleeHits();
    EXPECT_EQ(u.life, r.hit ? life - 100 : life);
  }
  // A gun on a hull section passes the hit to its section: the gun itself keeps its life.
  units.fill({});
  // With hitRadius 0 the unit still takes the 16-frame flash, but its life stays at 1000.
  Unit& gun = ScreenUnit(9, 330, 300, 0);
  Blade(3, 20, 0.0);
  UpdateMeleeHits();
  EXPECT_EQ(gun.life, 1000);
  EXPECT_EQ(gun.hitFlash, 16);
}

TEST_F(Sword, AUnitIsStruckAtMostOncePer16Frames) {
  Unit& u = ScreenUnit(3, 340, 300, 20);
  std::vector<int> hitFrames;
  for (int frame = 0; frame < 40; ++frame) {
    Blade(3, 20, 0.0);
    int before = u.life;
    UpdateMeleeHits();
    if (u.life != before) hitFrames.push_back(frame);
    if (u.hitFlash != 0) --u.hitFlash;  // the unit table's countdown
  }
  // A hit sets the flash to 16 and the loop counts it down by one a frame, so the next hit lands
  // 16 frames later.
  EXPECT_EQ(hitFrames, (std::vector<int>{0, 16, 32}));
}

TEST_F(Sword, BashesAndParriesBounceTheBladeWithoutDamage) {
  struct Row {
    const char* name;
    int difficulty, stageFrame, record, bashArmed, effectCounter, y, hitFlash;
    bool bounced;
  };
  // A unit owning shield record 0 bounces the blade. With an armed bash and effectCounter 1 it
  // bounces at y 370, even during a hit flash, but not at 381. Without a bash it parries on one
  // stageFrame in five, chosen by difficulty: NORMAL (111) at 100, HARD (17) at 101, EASY (62)
  // never. It never parries while the arc effect counter runs.
  const Row rows[] = {
      {"live bash within 80", 111, 101, 0, 1, 1, 370, 0, true},
      {"live bash during a hit flash", 111, 101, 0, 1, 1, 370, 5, true},
      {"live bash beyond 80", 111, 101, 0, 1, 1, 381, 0, false},
      {"no record", 17, 100, -1, 0, 0, 300, 0, false},
      {"EASY never parries", 62, 100, 0, 0, 0, 300, 0, false},
      {"EASY frame 4", 62, 104, 0, 0, 0, 300, 0, false},
      {"NORMAL parries on frame 0 of 5", 111, 100, 0, 0, 0, 300, 0, true},
      {"NORMAL not on frame 1", 111, 101, 0, 0, 0, 300, 0, false},
      {"HARD parries on frame 1", 17, 101, 0, 0, 0, 300, 0, true},
      {"HARD not on frame 2", 17, 102, 0, 0, 0, 300, 0, false},
      {"no parry while the arc effect runs", 17, 100, 0, 0, 3, 300, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    shieldStates.fill({});
    units.fill({});
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    stageFrame = r.stageFrame;
    knockbackFrames = 0;
    invulnerableTicks = 0;
    Unit& u = ScreenUnit(11, 330, r.y, 20);
    u.hitFlash = static_cast<uint8_t>(r.hitFlash);
    u.shieldIndex = static_cast<int8_t>(r.record);
    if (r.record >= 0) {
      shieldStates[0].owner = 11;
      shieldStates[0].bashArmed = static_cast<uint8_t>(r.bashArmed);
      shieldStates[0].effectCounter = static_cast<uint8_t>(r.effectCounter);
    }
    Blade(3, 20, 0.0);
    UpdateMeleeHits();
    // A bounce sets the unit's flash to 26, knocks the machine back for 24 frames with 2
    // invulnerable ticks, and leaves the unit's life untouched.
    if (r.bounced) {
      EXPECT_EQ(u.hitFlash, 26);
      EXPECT_EQ(knockbackFrames, 24);
      EXPECT_EQ(invulnerableTicks, 2);
      EXPECT_EQ(u.life, 1000);
    } else {
      // Otherwise the unit is an ordinary target, hit only within the swing's reach (y up to 330)
      // and outside a hit flash. Its life is checked only when it has no shield record.
      bool inReach = r.y <= 330 && r.hitFlash == 0;
      EXPECT_EQ(u.hitFlash, inReach ? 16 : r.hitFlash);
      EXPECT_EQ(knockbackFrames, 0);
      if (r.record < 0) {
        EXPECT_EQ(u.life, inReach ? 900 : 1000);
      }
    }
  }
}

TEST_F(Sword, TerrainObjectsTakeTheBladeWithACooldown) {
  MapObject& o = mapObjects[0];
  o.active = 1;
  o.intact = 1;
  o.hp = 250;
  o.radius = 20;
  // 70 px left of the camera centre puts the object at screen (330, 300), inside the swing's
  // reach.
  o.x = TruncToInt(cameraX - 70);
  o.y = TruncToInt(cameraY);
  o.screenX = 330;
  o.screenY = 300;
  RegisterObjectInCell(0, o.x, o.y);
  ClearFragments();
  Blade(3, 20, 0.0);
  UpdateMeleeHits();
  // A hit takes 100 hp and starts a 16-frame cooldown, so the immediate second call does nothing.
  EXPECT_EQ(o.hp, 150);
  EXPECT_EQ(o.swordCooldown, 16);
  EXPECT_EQ(fragmentRingIndex, 2) << "two fragments mark the hit";
  EXPECT_EQ(meleeObjectCount, 1);
  UpdateMeleeHits();
  EXPECT_EQ(o.hp, 150) << "cooling down";
  o.swordCooldown = 0;
  o.hp = 100;
  UpdateMeleeHits();
  // At 100 hp the next hit breaks the object, and the fragment index stays at 2.
  EXPECT_EQ(o.intact, 0);
  EXPECT_EQ(fragmentRingIndex, 2) << "a broken object leaves no fragments of the blade";
}

TEST_F(Sword, SlashTrailPairsAndTheWake) {
  SpawnSlashTrail(1000.0, 2000.0, 0.0, 0.7);
  ASSERT_EQ(nextSlashTrail, 1);
  const SlashTrail& a = slashTrails[1];
  const SlashTrail& b = slashTrailEnds[1];
  // The pair's ends lie 20 px from the spawn point at the third argument plus and minus 2.0 rad.
  // Both start with timer 21 and kind 2 and keep the fourth argument as angleValue.
  EXPECT_EQ(a.x, TruncToInt(1000.0 + 20 * std::cos(2.0)));
  EXPECT_EQ(a.y, TruncToInt(2000.0 + 20 * std::sin(2.0)));
  EXPECT_EQ(b.x, TruncToInt(1000.0 + 20 * std::cos(-2.0)));
  EXPECT_EQ(b.y, TruncToInt(2000.0 + 20 * std::sin(-2.0)));
  for (const SlashTrail* t : {&a, &b}) {
    EXPECT_EQ(t->timer, 21);
    EXPECT_EQ(t->kind, 2);
    EXPECT_EQ(t->angleValue, 0.7);
  }
  DecaySlashTrails();
  EXPECT_EQ(a.timer, 20);
  EXPECT_EQ(b.timer, 20);

  // The ring wraps after 99.
  nextSlashTrail = 99;
  SpawnSlashTrail(0.0, 0.0, 0.0, 0.0);
  // The index is advanced before each store: from 0 the first pair went to slot 1, and from 99
  // this one goes to slot 0.
  EXPECT_EQ(nextSlashTrail, 0);
  EXPECT_EQ(slashTrails[0].timer, 21);

  // While the view zooms out the machine leaves a wake pair each frame.
  zoomOutFrames = 3;
  turnRate = 0.25;
  playerAngle = 0.5;
  wakeSpreadAngle = 2.0;
  UpdateMelee();
  const SlashTrail& w = slashTrails[1];
  EXPECT_EQ(w.kind, 0);
  EXPECT_EQ(w.timer, 20) << "spawned at 21, then this frame's decay";
  // The wake stores -turnRate as its angleValue and places its ends at playerAngle plus and minus
  // wakeSpreadAngle, 2.5 and -1.5 rad.
  EXPECT_EQ(w.angleValue, -0.25);
  EXPECT_EQ(w.x, TruncToInt(playerX + 20 * std::cos(2.5)));
  EXPECT_EQ(slashTrailEnds[1].y, TruncToInt(playerY + 20 * std::sin(-1.5)));

  // The reset empties the ring and puts the index back to 0.
  ResetMelee();
  EXPECT_EQ(nextSlashTrail, 0);
  for (size_t i = 0; i < slashTrails.size(); ++i) {
    EXPECT_EQ(slashTrails[i].timer + slashTrailEnds[i].timer + slashTrails[i].kind +
                  slashTrailEnds[i].kind,
              0);
  }
}

TEST_F(Sword, TrailDrawWritesBothShieldUnitsScreenPositions) {
  shieldUnits[0].x = 5100.6;
  shieldUnits[0].y = 4000.2;
  shieldUnits[1].x = 4000.9;
  shieldUnits[1].y = 6000.0;
  DrawSlashTrails(4600.0, 4700.5);
  // Each screen value is the world coordinate minus the unrounded origin, truncated toward zero:
  // 4000.2 - 4700.5 = -700.3 gives -700, and 6000 - 4700.5 = 1299.5 gives 1299.
  EXPECT_EQ(shieldUnits[0].screenX, 500);
  EXPECT_EQ(shieldUnits[0].screenY, -700);
  EXPECT_EQ(shieldUnits[1].screenX, -599);
  EXPECT_EQ(shieldUnits[1].screenY, 1299);
}

// The box around the lit pixels of the back buffer.
struct Lit {
  // The minima start above and the maxima below the screen, so an empty buffer leaves maxX at -1
  // and count at 0.
  int minX = 800, maxX = -1, minY = 600, maxY = -1, count = 0;
};
Lit LitPixels() {
  Lit lit;
  const uint32_t* buffer = kit::BackBuffer();
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if ((buffer[y * 800 + x] & 0xFFFFFF) == 0) continue;
      lit.minX = std::min(lit.minX, x);
      lit.maxX = std::max(lit.maxX, x);
      lit.minY = std::min(lit.minY, y);
      lit.maxY = std::max(lit.maxY, y);
      ++lit.count;
    }
  }
  return lit;
}

TEST_F(Sword, BladesAndTrailsDrawWhereTheyReach) {
  // An opaque white 20 by 20 image goes into every force image slot, so that every drawn pass
  // lights the buffer.
  std::vector<uint32_t> white(20 * 20, 0xFFFFFFFFu);
  int image = kit::CreateImageFromPixels(white.data(), 20, 20);
  ASSERT_GT(image, 0);
  forceImages.fill(image);

  // Vovizer's swing passes lie behind the machine along the blade.
  kit::ClearScreen();
  Blade(3, 20, 0.0);
  // With angle 0 and bladeSweep -1, the swing's passes stay between x 300 and 400, behind the
  // sprite at 400.
  bladeSweep = -1;
  DrawMelee(0.0, 0.0);
  Lit swing = LitPixels();
  ASSERT_GT(swing.count, 200);
  EXPECT_LT(swing.maxX, 400);
  EXPECT_GT(swing.minX, 300);

  // The finisher reaches ahead.
  kit::ClearScreen();
  Blade(7, 20, 0.0);
  DrawMelee(0.0, 0.0);
  Lit thrust = LitPixels();
  ASSERT_GT(thrust.count, 200);
  EXPECT_GT(thrust.maxX, 550);

  // The rival's arc pass is drawn at its own point, with the narrow form at most 6 px wide.
  playerScreenX = 100;
  kit::SetBlendMode(2, 255);
  kit::ClearScreen();
  // The rival's arc is drawn at (600, 300) with the machine moved to x 100. The fifth argument 0
  // gives the wide form and 1 the narrow one.
  DrawEnemyBladeArc(8, 600, 300, 0, 0, 0.0, 1.0);
  Lit wide = LitPixels();
  kit::ClearScreen();
  DrawEnemyBladeArc(8, 600, 300, 0, 1, 0.0, 1.0);
  Lit narrow = LitPixels();
  // The blend mode is put back after the two arc passes.
  kit::SetBlendMode(0, 0);
  ASSERT_GT(narrow.count, 20);
  EXPECT_GT(narrow.minX, 500);
  EXPECT_LT(narrow.maxX, 600);
  EXPECT_LT(narrow.count, wide.count);
  EXPECT_LE(narrow.maxY - narrow.minY, 8);
  EXPECT_GE(wide.maxY - wide.minY, 10);
  playerScreenX = 400;

  // A slash trail's along axis runs at -angleValue: with angleValue pi/2 a trail of timer 15 lies
  // 6 to 50 px below its point, where the blade's own axis would put it above.
  kit::ClearScreen();
  meleeState = 0;
  ResetMelee();
  // The brace order is x, y, angleValue, timer, kind; the timer is then lowered to 15.
  slashTrails[5] = {400, 300, 1.5707963, 21, 2};
  slashTrails[5].timer = 15;
  DrawSlashTrails(0.0, 0.0);
  Lit trail = LitPixels();
  ASSERT_GT(trail.count, 20);
  EXPECT_GT(trail.minY, 300);
  EXPECT_LT(trail.maxY, 352);
}

}  // namespace
}  // namespace game

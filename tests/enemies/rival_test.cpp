/*
 * Tests the rival's three set-ups, shield recovery, approach decisions, dash, ramming, knock-back,
 * sprite poses and repeatability on the shared bearer fixture. SetUp swaps the real image sets for
 * handles in separate number ranges (101 on for masked, 201 on for red) so a test can tell which
 * set a sprite came from, and it zeroes the shield-side tables. TearDown restores the real sets.
 * RedAt puts the red rival in slot 1 at a chosen place and heading. Most tests then call one
 * update step and read Unit and shieldStates[0].
 */
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/bearers_fixture.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "world/stage.h"

namespace game {
namespace {

class Rival : public testutil::Bearers {
 protected:
  void SetUp() override {
    Bearers::SetUp();
    // The loaded sets are kept first so TearDown can put them back; otherwise later tests would
    // draw with these fake handles.
    saved_ = {maskStandImages, maskDashImages, redStandImages, redDashImages};
    savedSpin_ = {maskSpinImages, redSpinImages};
    // Stand-in handles that tell the sets apart.
    maskStandImages = {101, 102, 103};
    maskDashImages = {111, 112, 113};
    maskSpinImages = {121, 122, 123, 124, 125, 126};
    redStandImages = {201, 202, 203};
    redDashImages = {211, 212, 213};
    redSpinImages = {221, 222, 223, 224, 225, 226};
    shieldSteady.fill(0);
    shieldKnock.fill(ShieldKnock{});
    shieldUnitStates.fill(0);
  }
  void TearDown() override {
    maskStandImages = saved_[0];
    maskDashImages = saved_[1];
    redStandImages = saved_[2];
    redDashImages = saved_[3];
    maskSpinImages = savedSpin_[0];
    redSpinImages = savedSpin_[1];
    Bearers::TearDown();
  }

  // The red rival at (x, y) flying along heading, everything else at its set-up values.
  static Unit& RedAt(double x, double y, double heading) {
    SetupRedRival();
    Unit& u = units[1];
    u.x = x;
    u.y = y;
    u.heading = heading;
    u.visible = 1;
    return u;
  }

 private:
  // Holds the mask stand, mask dash, red stand and red dash sets, then the two six-image spin
  // sets, in the order SetUp stores them.
  std::array<std::array<int, 3>, 4> saved_{};
  std::array<std::array<int, 6>, 2> savedSpin_{};
};

TEST_F(Rival, SetUpFieldsOfTheThreeForms) {
  struct Form {
    const char* name;
    int slot;
    int life;
    int behaviour;
    int drawKind;
    int slotClass;
    int dropCount;
    int alive;
    int armour;
    int bodyFlip;
    int shieldHP;
    int blinkFrame;
    int slowFirst;
  };
  // slowFirst is the first stand handle of the set the form uses. With SetUp's handles the dash
  // set starts 10 higher and spin[5] is 25 higher, e.g. masked 101 gives 111 and 126. The duel
  // form uses the red set, 201.
  const Form forms[] = {
      {"masked", 0, 12000, 90, 20, 9, 0, 1, 1, 0, 350, 1, 101},
      {"red", 1, 11000, 91, 21, 10, 40, 1, 0, 0, 0, 0, 201},
      {"duel", 1, 1300, 92, 22, 11, 50, 2, 1, 1, 0, 0, 201},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    units.fill(Unit{});
    // Leftover values in the record show that each set-up resets shieldStates[0] instead of
    // writing only some fields.
    shieldStates[0].effectCounter = 99;
    shieldStates[0].dashTimer = 12;
    if (f.behaviour == 90) SetupMaskRival(30, 40);
    if (f.behaviour == 91) SetupRedRival();
    if (f.behaviour == 92) SetupRivalDuel(6000.0, 6500.0);
    const Unit& u = units[static_cast<size_t>(f.slot)];
    const ShieldState& s = shieldStates[0];
    EXPECT_EQ(u.life, f.life);
    EXPECT_EQ(u.behaviour, f.behaviour);
    EXPECT_EQ(u.drawKind, f.drawKind);
    EXPECT_EQ(u.slotClass, f.slotClass);
    EXPECT_EQ(u.dropCount, f.dropCount);
    EXPECT_EQ(u.alive, f.alive);
    EXPECT_EQ(u.state, 0);
    EXPECT_EQ(u.speed, 4.0);
    EXPECT_EQ(u.hitRadius, 12);
    EXPECT_EQ(u.objective, 1);
    EXPECT_EQ(u.shieldIndex, 0);
    EXPECT_EQ(s.owner, f.slot);
    EXPECT_EQ(s.ownerLifeLast, f.life);
    EXPECT_EQ(s.missileArmour, f.armour);
    EXPECT_EQ(s.bodyFlip, f.bodyFlip);
    EXPECT_EQ(s.shieldHP, f.shieldHP);
    EXPECT_EQ(s.blinkFrame, f.blinkFrame);
    EXPECT_EQ(s.effectCounter, 0);
    EXPECT_EQ(s.dashTimer, 0);  // the record was reset
    EXPECT_EQ(s.turnSign, 1);
    EXPECT_EQ(rivalSlowImages[0], f.slowFirst);
    EXPECT_EQ(rivalFastImages[0], f.slowFirst + 10);
    EXPECT_EQ(rivalSpinImages[5], f.slowFirst + 25);
  }
  // The masked rival stands on the 50-pixel grid: (gridX, gridY) = (40, 30).
  SetupMaskRival(30, 40);
  // On that grid, 40 × 50 = 2000 and 30 × 50 = 1500.
  EXPECT_EQ(units[0].x, 2000.0);
  EXPECT_EQ(units[0].y, 1500.0);
  SetupRedRival();
  EXPECT_EQ(units[1].x, 9500.0);
  EXPECT_EQ(units[1].y, 8000.0);
}

TEST_F(Rival, DuelRivalLifeByDifficultyAndItsShieldBody) {
  const int codes[] = {62, 111, 17};
  const int lives[] = {1000, 1300, 1600};
  for (int i = 0; i < 3; ++i) {
    difficultyCode = static_cast<uint8_t>(codes[i]);
    // Each duel set-up adds one target (2 to 3) and clears the rival's link from 5 to 0.
    targetsLeft = 2;
    units[1].link = 5;
    SetupRivalDuel(6000.0, 6500.0);
    EXPECT_EQ(units[1].life, lives[i]);
    EXPECT_EQ(shieldStates[0].ownerLifeLast, lives[i]);
    EXPECT_EQ(targetsLeft, 3);
  }
  const Unit& r = units[1];
  const Unit& body = units[0];
  EXPECT_EQ(r.x, 6000.0);
  EXPECT_EQ(r.y, 6500.0);
  EXPECT_EQ(r.link, 0);
  // Slot 0 becomes the duel rival's hidden shield body, linked back to slot 1.
  EXPECT_EQ(body.behaviour, kBehaviourRivalShieldBody);
  EXPECT_EQ(body.drawKind, kDrawHidden);
  EXPECT_EQ(body.life, 11000);
  EXPECT_EQ(body.alive, 2);
  EXPECT_EQ(body.hitRadius, 40);
  EXPECT_EQ(body.category, 4);
  EXPECT_EQ(body.slotClass, 12);
  EXPECT_EQ(body.link, 1);
  EXPECT_EQ(shieldUnits[1].kind, 2);
}

TEST_F(Rival, ShieldReturnsSevenHundredFramesAfterABreak) {
  SetupRivalDuel(6000.0, 6500.0);
  Unit& r = units[1];
  Unit& body = units[0];
  ShieldState& s = shieldStates[0];
  body.alive = 0;  // freed by the break
  // The recovery clock is shieldHP counting up from −700. It waits out hitFlash, then gains 1 a
  // frame: 156 frames give −544 and 543 more give −1.
  s.shieldHP = -700;
  s.hitFlash = 5;
  for (int i = 0; i < 5; ++i) RunRivalBrain(1);
  EXPECT_EQ(s.shieldHP, -700);  // waiting for the hit flash
  for (int i = 0; i < 156; ++i) RunRivalBrain(1);
  EXPECT_EQ(s.shieldHP, -544);
  for (int i = 0; i < 543; ++i) RunRivalBrain(1);
  EXPECT_EQ(s.shieldHP, -1);
  EXPECT_EQ(body.alive, 0);
  r.x = 7000.0;
  // On the step from −1 the shield comes back at 400 and the body revives at the rival's current
  // place. Moving the rival to 7000 first shows that the body follows it and does not return to
  // where it broke.
  RunRivalBrain(1);
  EXPECT_EQ(s.shieldHP, 400);
  EXPECT_EQ(body.alive, 1);
  EXPECT_EQ(body.x, 7000.0);
  EXPECT_EQ(shieldUnits[1].ownerX, 7000.0);
  // A standing shield below 400 gains a point a frame and stops at 400.
  s.shieldHP = 398;
  // 398 becomes 399 and then 400, and the remaining three frames hold it there.
  for (int i = 0; i < 5; ++i) RunRivalBrain(1);
  EXPECT_EQ(s.shieldHP, 400);

  // A rival without a shield body (the red one) brings no body back.
  SetupRedRival();
  // An empty slot 0 means there is no body: the HP still returns, but slot 0 stays dead.
  units[0] = Unit{};
  shieldStates[0].shieldHP = -1;
  RunRivalBrain(1);
  EXPECT_EQ(shieldStates[0].shieldHP, 400);
  EXPECT_EQ(units[0].alive, 0);
}

TEST_F(Rival, ReturnMissileByLevelAndBreakCount) {
  struct Case {
    int code;
    int phase;
    int level;
  };
  // The level grows with difficulty and with stagePhase1. On code 17 a negative phase gives 2, the
  // same as phase 5.
  const Case cases[] = {{62, 0, 0}, {62, 1, 1},  {111, 2, 1}, {111, 6, 2},
                        {17, 5, 2}, {17, 11, 3}, {17, -4, 2}};
  for (const Case& c : cases) {
    difficultyCode = static_cast<uint8_t>(c.code);
    stagePhase1 = static_cast<int8_t>(c.phase);
    EXPECT_EQ(RivalReturnMissileLevel(), c.level) << c.code << " " << c.phase;
  }
}

TEST_F(Rival, ApproachDecisionBands) {
  struct Case {
    double distance;
    double heading;  // 0: flying away from the player, who lies toward -x
    int manoeuvre;
    int state;
    int quickTurn;
  };
  // A charge (state 1) starts only from 441 up to 499.9 px while flying away; 440, 500 and heading
  // 3.0 do not start one. Below 150 px with no manoeuvre running, a 45-frame quick turn starts,
  // setting manoeuvre 2 and dashTimer −120.
  const Case cases[] = {
      {440.0, 0.0, 0, 0, 0},  {441.0, 0.0, 0, 1, 0}, {499.9, 0.0, 0, 1, 0},
      {500.0, 0.0, 0, 0, 0},  {460.0, 3.0, 0, 0, 0},  // facing the player: no charge
      {149.0, 0.0, 0, 0, 45}, {149.0, 0.0, 1, 0, 0},  // a manoeuvre already runs
      {150.0, 0.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Unit& u = RedAt(playerX + c.distance, playerY, c.heading);
    // With timer 2 a decision is taken; with timer 3 below it is not.
    u.timer = 2;
    shieldStates[0].manoeuvre = static_cast<uint8_t>(c.manoeuvre);
    UpdateRivalApproach(1);
    EXPECT_EQ(u.state, c.state);
    EXPECT_EQ(shieldStates[0].quickTurnTimer, c.quickTurn);
    if (c.quickTurn != 0) {
      EXPECT_EQ(shieldStates[0].manoeuvre, 2);
      EXPECT_EQ(shieldStates[0].dashTimer, -120);
    }
  }
  // Decisions are taken on every third frame only.
  Unit& u = RedAt(playerX + 460.0, playerY, 0.0);
  u.timer = 3;
  UpdateRivalApproach(1);
  EXPECT_EQ(u.state, 0);
}

TEST_F(Rival, DashWaitsForItsCooldown) {
  Unit& u = RedAt(3000.0, 1000.0, 0.0);
  ShieldState& s = shieldStates[0];
  u.timer = 0;
  u.vx = 2000.0;  // the aim point behind the rival
  u.vy = 1000.0;
  // At −100 no dash starts. At −101 it does, setting manoeuvre 1 and dashTimer 36.
  s.dashTimer = -100;
  UpdateRivalApproach(1);
  EXPECT_EQ(s.manoeuvre, 0);
  u.heading = 0.0;
  u.timer = 0;
  s.dashTimer = -101;
  UpdateRivalApproach(1);
  EXPECT_EQ(s.manoeuvre, 1);
  EXPECT_EQ(s.dashTimer, 36);

  // The dash: speed 8 down to 30, then slowing by 0.1 a frame; at 0 the manoeuvre ends and the
  // timer runs on to -120, where it stays.
  for (int i = 0; i < 6; ++i) RunRivalBrain(1);
  EXPECT_EQ(u.speed, 8.0);
  EXPECT_EQ(s.trailFrames, 30);
  for (int i = 0; i < 20; ++i) RunRivalBrain(1);
  EXPECT_NEAR(u.speed, 6.0, 1e-9);
  for (int i = 0; i < 10; ++i) RunRivalBrain(1);
  EXPECT_EQ(s.dashTimer, 0);
  EXPECT_EQ(s.manoeuvre, 0);
  for (int i = 0; i < 200; ++i) RunRivalBrain(1);
  EXPECT_EQ(s.dashTimer, -120);
  // From stage 3 dashes last 48 frames.
  stageNumber = 3;
  // The dash length is read from stageNumber when StartRivalDash is called.
  StartRivalDash(1);
  EXPECT_EQ(s.dashTimer, 48);
}

TEST_F(Rival, RammingKnocksBothAwayUnlessExcused) {
  struct Case {
    int invulnerable;
    int state;
    bool rams;
  };
  // A ram needs invulnerableTicks 0 and the rival in state 0 or 3. Invulnerability, state 2 or
  // state 4 each prevent it.
  const Case cases[] = {{0, 0, true}, {0, 3, true}, {1, 0, false}, {0, 2, false}, {0, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Unit& u = RedAt(playerX + 20.0, playerY + 20.0, 1.0);
    u.state = static_cast<uint8_t>(c.state);
    shieldStates[0].pursuitDelay = 100;
    invulnerableTicks = static_cast<uint8_t>(c.invulnerable);
    knockbackFrames = 0;
    UpdateRival(1);
    EXPECT_EQ(knockbackFrames, c.rams ? 44 : 0);
    if (c.rams) {
      // A ram gives the player two invulnerable ticks and 44 knock-back frames, and puts the rival
      // straight into the knocked-back state.
      EXPECT_EQ(invulnerableTicks, 2);
      EXPECT_EQ(u.state, 4);
      EXPECT_EQ(shieldStates[0].manoeuvre, 1);
      EXPECT_NEAR(u.speed, 20.0 * 0.87, 1e-12);  // the knock-back ran its first frame
      EXPECT_LT(knockbackVelX, 0.0);             // the player is pushed away from the rival
      EXPECT_LT(knockbackVelY, 0.0);
    }
  }
  // Just out of reach: squared distance 900.
  Unit& u = RedAt(playerX + 30.0, playerY, 1.0);
  // The offset (20, 20) above is a squared distance of 800 and rams; this offset of 30 gives 900
  // and does not.
  invulnerableTicks = 0;
  knockbackFrames = 0;
  UpdateRival(1);
  EXPECT_EQ(knockbackFrames, 0);
  EXPECT_EQ(u.state, 0);
}

TEST_F(Rival, KnockBackSequence) {
  // 1 ends the knock-back in a pursuit (state 2), 0 ends it in state 0.
  for (int toState4 : {1, 0}) {
    SCOPED_TRACE(toState4);
    Unit& u = RedAt(3000.0, 3000.0, 0.0);
    ShieldState& s = shieldStates[0];
    s.trailFrames = 9;
    KnockBackRival(1, 0.5, toState4);
    EXPECT_EQ(u.state, 4);
    EXPECT_EQ(s.manoeuvre, toState4 != 0 ? 4 : 1);
    EXPECT_EQ(s.trailFrames, 0);
    // Speed starts at 20, is multiplied by 0.87 on frames 1 to 19 and then holds. The check is
    // exact, so the multiplications must happen in the same order.
    double speed = 20.0;
    for (int t = 1; t <= 30; ++t) {
      UpdateRivalKnockedBack(1);
      if (t < 20) speed *= 0.87;
      EXPECT_EQ(u.speed, speed);
      // The spin frame is (t / 4) % 6: t 1–3 show frame 0, t 4–7 show frame 1, and t 24–27 are
      // back on frame 0.
      EXPECT_EQ(u.kindParam, redSpinImages[static_cast<size_t>((t / 4) % 6)]) << t;
      if (t == 16) {
        EXPECT_EQ(s.blinkFrame, 11);
        EXPECT_EQ(s.blinkHold, 255);
      }
      EXPECT_EQ(u.state, 4);
    }
    // The thirty-first frame ends the knock-back. The heading becomes the given angle plus π and
    // timer is set to −260.
    UpdateRivalKnockedBack(1);
    EXPECT_EQ(u.heading, 0.5 + kPi);
    EXPECT_EQ(u.timer, -260);
    EXPECT_EQ(s.manoeuvre, 0);
    if (toState4 != 0) {
      EXPECT_EQ(u.state, 2);  // straight into a pursuit after a short pause
      EXPECT_EQ(s.pursuitDelay, 84);
      EXPECT_EQ(s.effectCounter, 1);
    } else {
      EXPECT_EQ(u.state, 0);
      EXPECT_EQ(s.pursuitDelay, 0);
    }
  }
}

TEST_F(Rival, ChargeEndsInAPursuitNearbyOrADashFarAway) {
  // 150 px falls inside the 180-pixel split and ends in a pursuit; 600 px falls outside it and
  // ends in a dash.
  for (double distance : {150.0, 600.0}) {
    Unit& u = RedAt(playerX + distance, playerY, 0.0);
    u.state = 1;
    u.speed = 0.5;
    // From 219 the first call keeps state 1 and the second ends the charge.
    u.fireTimer = 219;
    UpdateRivalCharge(1);
    EXPECT_EQ(u.state, 1);
    UpdateRivalCharge(1);
    if (distance < 180.0) {
      EXPECT_EQ(u.state, 2);
      EXPECT_EQ(shieldStates[0].pursuitDelay, 120);
    } else {
      EXPECT_EQ(u.state, 0);
      EXPECT_EQ(shieldStates[0].manoeuvre, 1);
      EXPECT_EQ(shieldStates[0].dashTimer, 36);
    }
  }
  // A hit cuts the firing short: the clock jumps to 180.
  Unit& u = RedAt(playerX + 600.0, playerY, 0.0);
  u.state = 1;
  u.fireTimer = 5;
  // A hit this frame moves the firing clock from 5 straight to 180.
  shieldStates[0].hitThisFrame = 1;
  UpdateRivalCharge(1);
  EXPECT_EQ(u.fireTimer, 180);
}

TEST_F(Rival, ParityOfThePositionPicksTheSide) {
  struct RollCase {
    double x;
    double sign;
  };
  // trunc(x * 20): 1, 2, 3, -1, 0.
  const RollCase rolls[] = {{0.05, 1.0}, {0.1, -1.0}, {0.15, 1.0}, {-0.05, 1.0}, {0.049, -1.0}};
  // An odd value turns the heading by the offset in the + direction; an even value, 0 included,
  // turns it in the − direction. −1 counts as odd.
  for (const RollCase& c : rolls) {
    Unit& u = RedAt(c.x, 0.0, 0.0);
    RivalDodgeRoll(1, 1.0);
    EXPECT_EQ(u.heading, 1.0 + c.sign * 0.7539822368615503) << c.x;
    EXPECT_EQ(shieldStates[0].bashArmed, 1);
    EXPECT_EQ(shieldStates[0].dashTimer, 36);
  }
  struct OrbitCase {
    double y;
    double turn;
  };
  // trunc(y * 64): 1, 2, -1, 0.
  const OrbitCase orbits[] = {
      {0.015625, -kPi / 2}, {0.03125, kPi / 2}, {-0.015625, -kPi / 2}, {0.0156, kPi / 2}};
  // Here an odd trunc(y * 64) turns the heading by −π/2 and an even one by +π/2; 0.0156 × 64
  // truncates to 0.
  for (const OrbitCase& c : orbits) {
    Unit& u = RedAt(5000.0, c.y, 0.25);
    u.state = 3;
    u.timer = 0;
    UpdateRivalOrbit(1);
    EXPECT_NEAR(u.heading, 0.25 + c.turn, 0.011) << c.y;  // plus at most 0.01 of turning
    EXPECT_EQ(u.speed, 6.0);
  }
}

TEST_F(Rival, StageTwoLifeEvents) {
  stageNumber = 2;
  SetupMaskRival(20, 20);
  Unit& r = units[0];
  units[1].alive = 1;
  r.life = 11500;
  RunRivalBrain(0);
  EXPECT_EQ(shieldStates[0].hitThisFrame, 1);
  EXPECT_EQ(stagePhase3, 0);
  // At 10900 stagePhase3 becomes 2 and slot 1's alive becomes 2 with no event request, while 11500
  // only set the hit flag.
  r.life = 10900;
  RunRivalBrain(0);
  EXPECT_EQ(stagePhase3, 2);
  EXPECT_EQ(units[1].alive, 2);
  EXPECT_EQ(eventRequest, 0);
  // hitThisFrame clears on a frame where life did not change.
  RunRivalBrain(0);  // life unchanged
  EXPECT_EQ(shieldStates[0].hitThisFrame, 0);
  // Below 10000 every frame with a change requests the event again.
  for (int i = 0; i < 3; ++i) {
    r.life = static_cast<int16_t>(9990 - i);
    RunRivalBrain(0);
  }
  EXPECT_EQ(stagePhase2, 3);
  EXPECT_EQ(eventRequest, 1);
  EXPECT_EQ(eventId, 21);
  EXPECT_EQ(stagePhase3, 2);
  // Off stage 2 nothing of this happens.
  stageNumber = 5;
  r.life = 9000;
  RunRivalBrain(0);
  EXPECT_EQ(stagePhase2, 3);
}

TEST_F(Rival, RelayedHitThatEmptiesTheDuelRivalDestroysIt) {
  SetupRivalDuel(6000.0, 6500.0);
  targetsLeft = 1;
  Unit& r = units[1];
  r.life = 5;
  shieldStates[0].shieldHP = 0;
  // With shieldHP 0, each 30-point hit on the body in slot 0 takes 3 off the rival: 5 → 2 → −1.
  DamageUnit(0, 30, 99.0);
  EXPECT_EQ(r.life, 2);
  EXPECT_EQ(r.behaviour, kBehaviourDuelRival);
  DamageUnit(0, 30, 99.0);
  EXPECT_EQ(r.life, -1);
  EXPECT_EQ(r.behaviour, kBehaviourWreck);
  EXPECT_EQ(r.deadState, 99);
  // The destroyed rival turns into a wreck, lowers targetsLeft from 1 to 0 and frees its shield
  // record.
  EXPECT_EQ(targetsLeft, 0);
  EXPECT_EQ(shieldStates[0].owner, -1);
  // Further relays to the wreck destroy nothing twice.
  DamageUnit(0, 30, 99.0);
  EXPECT_EQ(targetsLeft, 0);
  EXPECT_EQ(r.behaviour, kBehaviourWreck);
}

TEST_F(Rival, StrafeEasesTowardTheTurn) {
  ShieldState& s = shieldStates[0];
  s.strafe = 0.98;
  // 0.98 reaches 1.0. A turn of −2.0 then moves it only 0.05, a zero turn sets it straight to 0,
  // and −0.99 with a turn of −0.1 reaches −1.0.
  EaseRivalStrafe(0.4);
  EXPECT_EQ(s.strafe, 1.0);
  EaseRivalStrafe(-2.0);
  EXPECT_NEAR(s.strafe, 0.95, 1e-12);
  EaseRivalStrafe(0.0);
  EXPECT_EQ(s.strafe, 0.0);
  s.strafe = -0.99;
  EaseRivalStrafe(-0.1);
  EXPECT_EQ(s.strafe, -1.0);
}

TEST_F(Rival, DuelRivalCarriesItsShieldUnitAndTheBodyFollowsIt) {
  SetupRivalDuel(6000.0, 6500.0);
  units[1].visible = 1;
  UpdateDuelRival(1);
  EXPECT_EQ(shieldUnits[1].ownerX, units[1].x);
  EXPECT_EQ(shieldUnits[1].ownerY, units[1].y);
  EXPECT_EQ(shieldUnits[1].ownerFacing, units[1].heading);
  shieldUnits[1].x = 6100.0;
  shieldUnits[1].y = 6200.0;
  units[0].life = 5;
  units[0].onScreen = 1;
  // The body moves onto the shield unit's position, its life is refilled to 10000 and onScreen is
  // cleared.
  UpdateRivalShieldBody(0);
  EXPECT_EQ(units[0].x, 6100.0);
  EXPECT_EQ(units[0].y, 6200.0);
  EXPECT_EQ(units[0].life, 10000);
  EXPECT_EQ(units[0].onScreen, 0);
}

TEST_F(Rival, EventPoses) {
  SetupRedRival();
  Unit& u = units[1];
  const std::array<int, 6> savedPlayer = playerBackDashImages;
  playerBackDashImages = {301, 302, 303, 304, 305, 306};
  struct Case {
    int index;
    int standing;
    int playerSet;
    int image;
  };
  // With playerSet 0, standing 1 picks the red dash image at that index and standing 0 the red
  // stand image. Index 3 and index −1 give −1.
  const Case cases[] = {{0, 0, 1, 301}, {2, 1, 1, 306}, {1, 1, 0, 212},
                        {1, 0, 0, 202}, {3, 0, 0, -1},  {-1, 0, 1, -1}};
  for (const Case& c : cases) {
    SetRivalSprite(1, c.index, c.standing, c.playerSet);
    EXPECT_EQ(u.kindParam, c.image) << c.index << c.standing << c.playerSet;
  }
  playerBackDashImages = savedPlayer;

  // The spin steps its frame every third count of unit 1's timer and stops at 42.
  u.timer = 0;
  u.kindParam = 7;
  AnimateRivalSpin();
  EXPECT_EQ(u.kindParam, 7);  // not running
  u.timer = 1;
  u.formationSlot = 0;
  std::vector<int> shown;
  // shown takes the image at each timer value divisible by 3. The first is spin frame 1 (222),
  // shown[4] is frame 5 (226), and then it wraps to frame 0 (221).
  for (int i = 0; i < 45 && u.timer != 0; ++i) {
    AnimateRivalSpin();
    if (u.timer % 3 == 0) shown.push_back(u.kindParam);
  }
  EXPECT_EQ(u.timer, 0);
  ASSERT_GE(shown.size(), 7u);
  EXPECT_EQ(shown[0], 222);
  EXPECT_EQ(shown[4], 226);
  EXPECT_EQ(shown[5], 221);  // after frame 5 comes frame 0
}

// Everything the rival carries from frame to frame, field by field.
std::vector<double> Snapshot(int slot) {
  // Order matters: entry 10 is state, which the repeatability test reads.
  const Unit& u = units[static_cast<size_t>(slot)];
  const ShieldState& s = shieldStates[0];
  return {u.x,
          u.y,
          u.heading,
          u.speed,
          u.aimAngle,
          u.turnRate,
          u.vx,
          u.vy,
          double(u.timer),
          double(u.fireTimer),
          double(u.state),
          double(u.kindParam),
          double(u.dodgeCounter),
          double(u.life),
          s.strafe,
          s.effectAngle,
          s.effectSpread,
          double(s.dashTimer),
          double(s.manoeuvre),
          double(s.quickTurnTimer),
          double(s.blinkFrame),
          double(s.blinkHold),
          double(s.turnSign),
          double(s.hitFlash),
          double(s.bashArmed),
          double(s.trailFrames),
          double(s.pursuitDelay),
          double(s.effectAlpha),
          double(s.effectCounter),
          double(s.shieldHP),
          double(frameStretchRequest),
          playerX,
          playerY,
          double(stagePhase1),
          double(stagePhase2),
          double(stagePhase3),
          double(eventRequest),
          double(invulnerableTicks)};
}

// The masked rival on stage 2 from one fixed set-up against a player that circles, dashes through
// it and hits it now and then.
std::vector<std::vector<double>> RunMaskedRival() {
  // The globals the run reads or writes are reset here, so the second run starts from the same
  // values as the first.
  for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
  units.fill(Unit{});
  stageNumber = 2;
  stageFrame = 0;
  stagePhase1 = stagePhase2 = stagePhase3 = 0;
  eventRequest = 0;
  invulnerableTicks = 0;
  tick6 = 0;
  tickPhase = 0;
  frameStretchRequest = 0;
  playerX = 1000.0;
  playerY = 1000.0;
  SetupMaskRival(24, 30);
  std::vector<std::vector<double>> frames;
  for (int f = 0; f < 1500; ++f) {
    double px = 1500.0 + 600.0 * std::cos(f * 0.01);
    double py = 1200.0 + 400.0 * std::sin(f * 0.013);
    playerMotionX = px - playerX;
    playerMotionY = py - playerY;
    playerX = px;
    playerY = py;
    // The lead point is one frame's motion ahead of the player.
    playerLeadX = playerX + playerMotionX;
    playerLeadY = playerY + playerMotionY;
    Unit& u = units[0];
    // The rival counts as visible inside a box 560 px wide and 500 px high on each side of the
    // player.
    u.visible = std::fabs(u.x - playerX) < 560.0 && std::fabs(u.y - playerY) < 500.0 ? 1 : 0;
    // A 120-point hit every 97th frame, from a direction that grows with the frame number.
    if (f % 97 == 0) DamageUnit(0, 120, 0.3 * f);
    // tick6 counts 5 down to 0. At each wrap, tickPhase steps mod 3 and invulnerableTicks loses
    // one, so a tick lasts six frames.
    if (tick6 == 0) {
      tick6 = 5;
      tickPhase = static_cast<uint8_t>((tickPhase + 1) % 3);
      if (invulnerableTicks != 0) --invulnerableTicks;
    } else {
      --tick6;
    }
    UpdateRival(0);
    AnimateShieldState(0);
    stageFrame += 1;
    frames.push_back(Snapshot(0));
  }
  return frames;
}

TEST_F(Rival, SameSetUpSameStateEveryFrame) {
  std::vector<std::vector<double>> first = RunMaskedRival();
  std::vector<std::vector<double>> second = RunMaskedRival();
  ASSERT_EQ(first.size(), second.size());
  // ASSERT stops at the first frame whose carried fields differ.
  for (size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f;
  // The run went through more than one state.
  std::vector<bool> seen(5, false);
  // frame[10] is the state, and the five flags cover states 0 to 4.
  for (const auto& frame : first) seen[static_cast<size_t>(frame[10])] = true;
  int states = 0;
  for (bool b : seen) states += b ? 1 : 0;
  EXPECT_GE(states, 2);
}

}  // namespace
}  // namespace game

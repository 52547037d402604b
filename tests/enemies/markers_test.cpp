// The push-impulse ring and the marker ring.
#include <cmath>

#include <gtest/gtest.h>

#include "enemies/markers.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"

namespace game {
namespace {

// Tests the push-impulse ring and the marker ring on a fresh unit table. SetUp resets both rings
// after the table, so ring indices and stored entries start from slot 0. Each test places units,
// queues pushes or markers, and then steps ApplyPushImpulses or AgeMarkers frame by frame. It
// checks positions, lifetimes and how the rings wrap.
class Rings : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    ResetPushAndMarkerRings();
  }
};

TEST_F(Rings, APushMovesAUnitAbout32PixelsOver20FramesAndThenStops) {
  Unit& u = Place(12, kBehaviourFighter, kDrawFighter, 50, 100.0, 200.0);
  PushUnit(12, 0.0);
  ApplyPushImpulses();
  EXPECT_NEAR(u.x, 106.4, 1e-12);
  for (int i = 1; i < 20; ++i) ApplyPushImpulses();
  // The first step moves 6.4 = 32 × 0.2 and each later step is 0.8 of the one before, so twenty
  // steps add up to 32 × (1 − 0.8^20).
  EXPECT_NEAR(u.x - 100.0, 32.0 * (1.0 - std::pow(0.8, 20)), 1e-9);  // about 31.6
  EXPECT_NEAR(u.y, 200.0, 1e-9);
  EXPECT_EQ(pushImpulses[0].ticks, 0);
  double x = u.x;
  ApplyPushImpulses();
  EXPECT_EQ(u.x, x);
}

TEST_F(Rings, TheEleventhPushReplacesTheOldestAndGunsAreNeverPushed) {
  for (int s = 0; s < 11; ++s) Place(s, kBehaviourFighter, kDrawFighter, 50, 0.0, 0.0);
  for (int s = 0; s < 11; ++s) PushUnit(s, 1.5707963);
  // Eleven pushes wrap the index back to 1, so unit 10's push took the slot that held unit 0's.
  EXPECT_EQ(pushRingIndex, 1);
  ApplyPushImpulses();
  EXPECT_EQ(units[0].y, 0.0) << "its push was overwritten";
  EXPECT_NEAR(units[1].y, 6.4, 1e-6);
  EXPECT_NEAR(units[10].y, 6.4, 1e-6);

  Unit& gun = Place(20, kBehaviourShipGun, kDrawSmallTurret, 250, 0.0, 0.0);
  // Only the gun's behaviour exempts it: a fighter with a neighbouring draw kind is still moved
  // the full distance.
  Place(21, kBehaviourFighter, kDrawManOWarCore - 4, 50, 0.0, 0.0);  // draw kind 60: still pushed
  PushUnit(20, 0.0);
  PushUnit(21, 0.0);
  EXPECT_EQ(pushRingIndex, 2);
  for (int i = 0; i < 20; ++i) ApplyPushImpulses();
  EXPECT_EQ(gun.x, 0.0);
  EXPECT_GT(units[21].x, 31.0);
}

TEST_F(Rings, AMarkerLivesTwentyTwoAgeingsAndTheRingWraps) {
  Place(3, kBehaviourFighter, kDrawFighter, 50, 70.0, 80.0);
  AddMarker(3, 5);
  EXPECT_EQ(markers[0].life, 22);
  EXPECT_EQ(markers[0].graphic, 5);
  EXPECT_EQ(markers[0].x, 70.0);
  for (int i = 0; i < 21; ++i) AgeMarkers();
  EXPECT_EQ(markers[0].life, 1);
  // The twenty-second ageing empties the marker, and a further ageing leaves life at 0 instead of
  // going negative.
  AgeMarkers();
  EXPECT_EQ(markers[0].life, 0);
  AgeMarkers();
  EXPECT_EQ(markers[0].life, 0);
  for (int i = 0; i < 30; ++i) AddMarker(3, 1);
  EXPECT_EQ(markerRingIndex, 1);
  ClearMarkers();
  for (const Marker& m : markers) EXPECT_EQ(m.life, 0);
}

}  // namespace
}  // namespace game

// The in-stage events' own arithmetic, frame by frame: where the hidden frigates come out, the
// ambush's camera and zoom while the scripted missile flies and where the rival waits after it,
// the red rival's slowing flight and where it waits after it, and the duel arrival's set-up, its
// clocks, its camera, its two passing clouds and the stage clear at its end.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_missiles.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/events.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/zones.h"

namespace game {
namespace {

constexpr double kPiFull = 3.141592653589793;

class EventPins : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    savedStage = stageNumber;
    savedPlayActive = playActive;
    ResetMissiles(0);
    ResetMessageSlots();
    playActive = 1;
    stageNumber = 2;
    eventFrameCycle = 0;
    cutsceneTimerA = cutsceneTimerB = 0;
    cutscenePhase = 0;
    cameraPanFrames = 0;
    cameraPanStepX = cameraPanStepY = 0.0;
    cameraX = 1000.0;
    cameraY = 1000.0;
  }
  void TearDown() override {
    stageNumber = savedStage;
    playActive = savedPlayActive;
    ResetMissiles(0);
    ResetMessageSlots();  // the ambush's end queues a line
    cutsceneTimerA = cutsceneTimerB = 0;
    cutscenePhase = 0;
    cameraPanFrames = 0;
    cameraPanStepX = cameraPanStepY = 0.0;
    viewZoom = 1.0;
    cloudImages.fill(-1);
    UnitTable::TearDown();
  }
  int savedStage = 0;
  uint8_t savedPlayActive = 0;
};

// Event 1's end: frigate core i is placed with r = stageFrame % 17 radians at
// x = 9600 + 200 i cos r and y = 5000 + (200 i + 40 i sin r) with the player below y 7000, else
// 9000 - (200 i + 40 i sin r); it drifts west at 1 px a frame.
TEST_F(EventPins, HiddenFrigatesComeOutByTheStageFrame) {
  struct Row {
    int stageFrame;
    double playerY;
  };
  for (const Row& r : {Row{20, 8000.0}, Row{20, 6000.0}, Row{33, 7000.0}, Row{5, 7001.0}}) {
    SCOPED_TRACE(testing::Message() << "frame " << r.stageFrame << " player y " << r.playerY);
    units.fill(Unit{});
    for (int slot : {0, 8}) Place(slot, kBehaviourFrigateCore, kDrawMiddleTurretB, 950);
    Place(9, kBehaviourManOWarCore, kDrawManOWarCore, 1450, 123.0, 456.0);
    stageFrame = r.stageFrame;
    playerY = r.playerY;
    EndEvent(1);
    double a = r.stageFrame % 17;
    for (int i : {0, 8}) {
      const Unit& u = units[static_cast<size_t>(i)];
      double spread = 200.0 * i + 40.0 * i * std::sin(a);
      EXPECT_NEAR(u.x, 9600.0 + 200.0 * i * std::cos(a), 1e-9) << i;
      EXPECT_NEAR(u.y, r.playerY > 7000.0 ? 5000.0 + spread : 9000.0 - spread, 1e-9) << i;
      EXPECT_EQ(u.speed, 1.0);
      EXPECT_EQ(u.vx, -1.0);
      EXPECT_EQ(u.glow, kPiFull);
    }
    EXPECT_EQ(units[9].x, 123.0) << "only frigate cores";
  }
  stageFrame = 0;
  playerY = 1000.0;

  // During the event the lead frigate edges west 1 px a frame and the camera 0.5 px.
  units.fill(Unit{});
  Place(0, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 3500.0, 3000.0);
  double panX = 0.0;
  double panY = 0.0;
  UpdateEvent(1, panX, panY);
  EXPECT_EQ(panX, -0.5);
  EXPECT_EQ(panY, 0.0);
  EXPECT_EQ(units[0].x, 3499.0);
}

// Event 2: before the scripted missile flies the camera keeps with the rival (x at 0.7 when it is
// more than 10 px right of it); then, counted by cutsceneTimerA, the zoom falls 0.01 a frame for 24
// frames and rises 0.005 a frame over 36..114, while the camera follows the missile at 6 px a
// frame, held back on each axis where it is more than 10 px past it by
// 0.01 x trunc((timer - 35) x 1.25) x that distance.
TEST_F(EventPins, AmbushCameraAndZoomFollowTheScriptedMissile) {
  const double rivalHeading = 0.3;
  const double missileHeading = 1.0;
  struct Row {
    const char* what;
    bool missile;
    int timer;
    double cameraPastX, cameraPastY;  // camera - rival (no missile) or camera - missile
    int timerAfter;
    double zoomStep, holdX, holdY;  // hold: what is taken off the 6-px step
  };
  const Row rows[] = {
      {"with the rival, 10.5 px right", false, 0, 10.5, 0.0, 0, 0.0, 0.0, 0.0},
      {"with the rival, 9.5 px right", false, 0, 9.5, 0.0, 0, 0.0, 0.0, 0.0},
      {"missile frame 1", true, 0, 100.0, 100.0, 1, -0.01, 0.0, 0.0},
      {"missile frame 24", true, 23, 100.0, 100.0, 24, -0.01, 0.0, 0.0},
      {"missile frame 25", true, 24, 100.0, 100.0, 25, 0.0, 0.0, 0.0},
      {"missile frame 35", true, 34, 100.0, 100.0, 35, 0.0, 0.0, 0.0},
      {"missile frame 36", true, 35, 100.0, 5.0, 36, 0.005, 0.01 * 1 * 100.0, 0.0},
      {"missile frame 114", true, 113, 100.0, 50.0, 114, 0.005, 0.01 * 98 * 100.0,
       0.01 * 98 * 50.0},
      {"missile frame 115", true, 114, 100.0, 50.0, 115, 0.0, 0.0, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetMissiles(0);
    units.fill(Unit{});
    Unit& rival = Place(0, kBehaviourMaskRival, kDrawMaskRival, 12000, 2000.0, 1000.0);
    rival.heading = rivalHeading;
    cutsceneTimerA = r.timer;
    viewZoom = 0.9;
    if (r.missile) {
      EnemyMissile& m = enemyMissiles[0];
      m.active = 1;
      m.state = -1;  // no guidance: it keeps its (zero) velocity
      m.life = 10000;
      m.heading = missileHeading;
      m.x = 5000.0;
      m.y = 6000.0;
      cameraX = m.x + r.cameraPastX;
      cameraY = m.y + r.cameraPastY;
    } else {
      cameraX = rival.x + 5.0 * std::cos(rivalHeading) + r.cameraPastX;  // past where it moves to
      cameraY = rival.y;
    }
    double panX = 0.0;
    double panY = 0.0;
    UpdateEvent(2, panX, panY);
    EXPECT_EQ(cutsceneTimerA, r.timerAfter);
    EXPECT_NEAR(viewZoom, 0.9 + r.zoomStep, 1e-12);
    if (r.missile) {
      EXPECT_NEAR(panX, 6.0 * std::cos(missileHeading) - r.holdX, 1e-9);
      EXPECT_NEAR(panY, 6.0 * std::sin(missileHeading) - r.holdY, 1e-9);
    } else {
      double stepX = 5.0 * std::cos(rivalHeading) * (r.cameraPastX > 10.0 ? 0.7 : 1.0);
      EXPECT_NEAR(panX, stepX, 1e-12);
      EXPECT_NEAR(panY, 5.0 * std::sin(rivalHeading), 1e-12);
    }
  }
}

// Event 2's end: the rival waits at the 50-px cell about 1800 px up and left of the player, and a
// heavy missile comes from 700 px up and left of the player heading 1.0.
TEST_F(EventPins, AfterTheAmbushTheRivalWaitsUpAndLeftWithAHeavyMissile) {
  struct Row {
    double px, py;
    double rivalX, rivalY;
  };
  for (const Row& r : {Row{5033.0, 4017.0, 3200.0, 2200.0}, Row{7849.0, 1849.0, 6000.0, 0.0}}) {
    SCOPED_TRACE(r.px);
    units.fill(Unit{});
    playerX = r.px;
    playerY = r.py;
    EndEvent(2);
    EXPECT_EQ(units[0].behaviour, kBehaviourMaskRival);
    EXPECT_EQ(units[0].x, r.rivalX);
    EXPECT_EQ(units[0].y, r.rivalY);
    const EnemyMissile& m = enemyMissiles[0];
    EXPECT_EQ(m.active, 1);
    EXPECT_EQ(m.launchMode, 119);
    EXPECT_EQ(m.x, r.px - 700.0);
    EXPECT_EQ(m.y, r.py - 700.0);
    EXPECT_EQ(m.heading, 1.0);
  }
  playerX = playerY = 1000.0;
}

// Event 51: the rival flies 4 px a frame along 3.0 rad; its speed, which the camera follows along
// the same line, falls 0.0333 a frame over 61..119 of cutsceneTimerA and is 4 from 120, when a
// pan to the rival starts; the timer stops at 124.
TEST_F(EventPins, RedRivalsFlightSlowsTheCameraThenWaitsAhead) {
  struct Row {
    int timer;
    double speed;
    int timerAfter;
    double speedAfter;
    bool pan;
  };
  const Row rows[] = {{0, 6.0, 1, 6.0, false},
                      {59, 6.0, 60, 6.0, false},
                      {60, 6.0, 61, 6.0 - 0.0333, false},
                      {118, 5.0, 119, 5.0 - 0.0333, false},
                      {119, 5.0, 120, 4.0, true},
                      {120, 4.0, 121, 4.0, false},
                      {124, 4.0, 124, 4.0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.timer);
    units.fill(Unit{});
    Unit& rival = Place(1, kBehaviourRedRival, kDrawRedRival, 11000, 9000.0, 4000.0);
    rival.speed = r.speed;
    cutsceneTimerA = r.timer;
    cameraPanFrames = 0;
    double panX = 0.0;
    double panY = 0.0;
    UpdateEvent(51, panX, panY);
    EXPECT_EQ(cutsceneTimerA, r.timerAfter);
    EXPECT_NEAR(rival.speed, r.speedAfter, 1e-12);
    EXPECT_NEAR(rival.x, 9000.0 + 4.0 * std::cos(3.0), 1e-9);
    EXPECT_NEAR(panX, r.speedAfter * std::cos(3.0), 1e-9);
    EXPECT_NEAR(panY, r.speedAfter * std::sin(3.0), 1e-9);
    EXPECT_EQ(cameraPanFrames, r.pan ? 10 : 0);
  }

  // Its end: the rival waits 2000 px right of the player at speed 4, and the egg starts to rise.
  units.fill(Unit{});
  Place(0, kBehaviourEgg, kDrawEgg, 20000).state = 0;
  Unit& rival = Place(1, kBehaviourRedRival, kDrawRedRival, 11000, 100.0, 100.0);
  rival.timer = 77;
  rival.formationSlot = 3;
  playerX = 4321.0;
  playerY = 5678.0;
  EndEvent(51);
  EXPECT_EQ(rival.x, 6321.0);
  EXPECT_EQ(rival.y, 5678.0);
  EXPECT_EQ(rival.timer, 0);
  EXPECT_EQ(rival.formationSlot, 0);
  EXPECT_EQ(rival.speed, 4.0);
  EXPECT_EQ(units[0].state, 1);
  playerX = playerY = 1000.0;
}

// Event 6: two clouds pass on screen against the rival's flight: one at
// (100 - 1.4 A vx, -200 - 1.4 A vy) at scale 1 and one at (-200 - 1.4 B vx, 400 - 1.4 B vy) at
// scale 1.5, A and B the two cutscene timers. The cloud picture is drawn about its point
// (150, 100), so a small picture shows up 150 x scale left and 100 x scale above the cloud's point.
TEST_F(EventPins, DuelArrivalCloudsPassAgainstTheRivalsFlight) {
  const uint32_t colour = kit::MakeColor(10, 250, 250);
  cloudImages[0] = testutil::SolidImage(4, 4, colour);
  struct Row {
    int a, b;
    double vx, vy;
  };
  for (const Row& r : {Row{120, 101, -4.05, -2.05}, Row{100, 80, -4.5, -2.5}}) {
    SCOPED_TRACE(r.a);
    kit::ClearScreen(nullptr);
    units.fill(Unit{});
    units[1].vx = r.vx;
    units[1].vy = r.vy;
    cutsceneTimerA = r.a;
    cutsceneTimerB = r.b;
    DrawEvent(6, cameraX - 400.0, cameraY - 300.0);
    int x1 = TruncToInt(100 - 1.4 * r.a * r.vx);
    int y1 = TruncToInt(-200 - 1.4 * r.a * r.vy);
    int x2 = TruncToInt(-200 - 1.4 * r.b * r.vx);
    int y2 = TruncToInt(400 - 1.4 * r.b * r.vy);
    // The top left corner of each cloud's pixels: the first above screen row 300, the second below.
    std::pair<int, int> first{800, 600};
    std::pair<int, int> second{800, 600};
    int firstCount = 0;
    int secondCount = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if ((kit::BackBuffer()[y * 800 + x] & 0xFFFFFF) != colour) continue;
        auto& corner = y < 300 ? first : second;
        (y < 300 ? firstCount : secondCount) += 1;
        corner = {std::min(corner.first, x), std::min(corner.second, y)};
      }
    }
    EXPECT_EQ(first, std::make_pair(x1 - 150, y1 - 100));
    EXPECT_EQ(second, std::make_pair(x2 - 225, y2 - 150));
    EXPECT_EQ(firstCount, 16) << "4 x 4 at scale 1";
    EXPECT_EQ(secondCount, 36) << "6 x 6 at scale 1.5";
  }
}

// Event 6's set-up: the stage's units give way to the duel rival (slot 1) and its shield body
// (slot 0); the rival is placed at (12000, 14000) facing -2.8 rad, the pilot is drawn at screen x
// 350, the zoom-out stops, and the camera pans to (11500, 13600) in 10 frames, a tenth of the way
// a frame from wherever it was.
TEST_F(EventPins, DuelArrivalPlacesTheRivalAndPansToItsPath) {
  struct Row {
    double cameraX, cameraY;
    double stepX, stepY;
  };
  for (const Row& r : {Row{9000.0, 12000.0, 250.0, 160.0}, Row{12500.0, 14100.0, -100.0, -50.0},
                       Row{11500.0, 13600.0, 0.0, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "camera " << r.cameraX << ", " << r.cameraY);
    units.fill(Unit{});
    Place(5, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 300.0, 300.0);
    cameraX = r.cameraX;
    cameraY = r.cameraY;
    cameraPanFrames = 0;
    playerScreenX = 400;
    zoomOutFrames = 25;
    SetUpEvent(6);
    const Unit& rival = units[1];
    EXPECT_EQ(rival.behaviour, kBehaviourDuelRival);
    EXPECT_EQ(rival.x, 12000.0);
    EXPECT_EQ(rival.y, 14000.0);
    EXPECT_EQ(rival.heading, -2.8);
    EXPECT_EQ(rival.aimAngle, -2.8);
    EXPECT_EQ(units[0].behaviour, kBehaviourRivalShieldBody);
    EXPECT_EQ(units[5].alive, 0) << "the stage's units are gone";
    EXPECT_EQ(playerScreenX, 350);
    EXPECT_EQ(zoomOutFrames, 0);
    EXPECT_EQ(cameraPanFrames, 10);
    EXPECT_NEAR(cameraPanStepX, r.stepX, 1e-9);
    EXPECT_NEAR(cameraPanStepY, r.stepY, 1e-9);
  }
  playerScreenX = 400;
}

// Event 6's frame: cutsceneTimerA counts 0..124 and cutsceneTimerB 0..184, each back to 0 when it
// passes its top; the rival flies 6 px a frame along its heading (vx, vy) and the camera moves by
// the same (added to the frame's motion); once line 717 raises the phase to 1 the camera pans to
// 100 px left of where the rival now is and the phase becomes 2.
TEST_F(EventPins, DuelArrivalClocksAndCameraFollowTheRival) {
  struct Row {
    int a, b;
    double heading;
    int phase;
    int aAfter, bAfter;
    int phaseAfter;
  };
  const Row rows[] = {
      {0, 0, -2.8, 0, 1, 1, 0},        {123, 183, -2.8, 0, 124, 184, 0},
      {124, 184, -2.8, 2, 0, 0, 2},    {124, 60, -2.0, 1, 0, 61, 2},
      {10, 184, 0.5, 1, 11, 0, 2},     {60, 124, 1.9, 0, 61, 125, 0},
  };
  const double startX = 12000.0;
  const double startY = 14000.0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "A " << r.a << " B " << r.b << " phase " << r.phase);
    units.fill(Unit{});
    Unit& rival = Place(1, kBehaviourDuelRival, kDrawDuelRival, 1000, startX, startY);
    rival.heading = r.heading;
    cutsceneTimerA = r.a;
    cutsceneTimerB = r.b;
    cutscenePhase = static_cast<int8_t>(r.phase);
    cameraPanFrames = 0;
    cameraPanStepX = cameraPanStepY = 0.0;
    cameraX = 11000.0;
    cameraY = 13500.0;
    double panX = 3.0;  // a pan already running this frame
    double panY = -2.0;
    UpdateEvent(6, panX, panY);
    EXPECT_EQ(cutsceneTimerA, r.aAfter);
    EXPECT_EQ(cutsceneTimerB, r.bAfter);
    const double vx = 6.0 * std::cos(r.heading);
    const double vy = 6.0 * std::sin(r.heading);
    EXPECT_NEAR(rival.vx, vx, 1e-12);
    EXPECT_NEAR(rival.vy, vy, 1e-12);
    EXPECT_NEAR(rival.x, startX + vx, 1e-9);
    EXPECT_NEAR(rival.y, startY + vy, 1e-9);
    EXPECT_NEAR(panX, 3.0 + vx, 1e-9);
    EXPECT_NEAR(panY, -2.0 + vy, 1e-9);
    EXPECT_EQ(cutscenePhase, r.phaseAfter);
    if (r.phase == 1) {
      EXPECT_EQ(cameraPanFrames, 10);
      EXPECT_NEAR(cameraPanStepX, (startX + vx - 100.0 - 11000.0) * 0.1, 1e-9);
      EXPECT_NEAR(cameraPanStepY, (startY + vy - 13500.0) * 0.1, 1e-9);
    } else {
      EXPECT_EQ(cameraPanFrames, 0);
      EXPECT_EQ(cameraPanStepX, 0.0);
      EXPECT_EQ(cameraPanStepY, 0.0);
    }
  }
}

// Event 6's end: the rival and its shield body are removed and the stage is cleared, which needs
// the stage still in play: the clear that asked for the event has already stopped it, so then
// nothing more changes.
TEST_F(EventPins, DuelArrivalEndsInAStageClear) {
  struct Row {
    uint8_t playing;
    int objective, targets, clearFrame;
    int objectiveAfter, targetsAfter, clearFrameAfter;
  };
  const Row rows[] = {{1, 3, 2, -1, 0, 0, 705}, {1, 1, 0, -1, 0, 0, 705}, {0, 3, 1, 605, 3, 1, 605}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "playing " << int{r.playing} << " objective " << r.objective);
    units.fill(Unit{});
    Place(0, kBehaviourRivalShieldBody, kDrawMiddleTurretB, 11000);
    Place(1, kBehaviourDuelRival, kDrawDuelRival, 1000);
    Place(2, kBehaviourFrigateCore, kDrawMiddleTurretB, 950);
    stageNumber = 6;
    stageFrame = 700;
    playActive = r.playing;
    objectiveType = static_cast<uint8_t>(r.objective);
    targetsLeft = static_cast<uint8_t>(r.targets);
    allClearFrame = r.clearFrame;
    EndEvent(6);
    EXPECT_EQ(units[0].alive, 0);
    EXPECT_EQ(units[0].life, 0);
    EXPECT_EQ(units[1].alive, 0);
    EXPECT_EQ(units[1].life, 0);
    EXPECT_EQ(units[2].alive, 1) << "only the rival and its body";
    EXPECT_EQ(objectiveType, r.objectiveAfter);
    EXPECT_EQ(targetsLeft, r.targetsAfter);
    EXPECT_EQ(allClearFrame, r.clearFrameAfter);
    EXPECT_EQ(playActive, 0);
  }
  stageFrame = 0;
  allClearFrame = -1;
  objectiveType = 1;
  targetsLeft = 0;
}

}  // namespace
}  // namespace game

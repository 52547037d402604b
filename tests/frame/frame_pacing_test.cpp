#include "frame/frame_pacing.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kit/clock.h"
#include "support/game_test.h"

namespace game {
namespace {

class FrameSkip : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    frameSkipPattern = {2, {-1, 0, 0}, 0};  // the pattern at program start
    frameSkipMode = 1;
    kit::headless::SetClockMs(1000);
  }
  // One frame that began `workMs` before the decision.
  int Decide(int workMs) {
    int32_t start = kit::GetTimeMs();
    kit::headless::AdvanceClockMs(workMs);
    return ShouldSkipFrame(start);
  }
  std::vector<int> Run(const std::vector<int>& work) {
    std::vector<int> skipped;
    for (int w : work) skipped.push_back(Decide(w));
    return skipped;
  }
};

TEST_F(FrameSkip, PatternsAgainstLateness) {
  struct Case {
    int storedMode;
    int appliedMode;  // 0: no SetFrameSkipMode call (the pattern of program start stays)
    std::vector<int> work;
    std::vector<int> skipped;
  };
  // The clock read inside the decision adds 1 ms to the work: 17 is late, 16 is on time.
  const Case cases[] = {
      {1, 1, {17, 17, 17, 17, 17, 17}, {1, 0, 0, 1, 0, 0}},    // weak: one in three
      {2, 2, {17, 17, 17, 17, 17, 17}, {1, 0, 1, 0, 1, 0}},    // medium: one in two
      {3, 3, {17, 17, 17, 17, 17, 17}, {1, 1, 0, 1, 1, 0}},    // strong: two in three
      {1, 1, {5, 5, 5, 17, 5, 5, 17}, {0, 0, 0, 1, 0, 0, 1}},  // on time: waits on its first slot
      {2, 2, {5, 5, 17, 5, 5, 17}, {0, 0, 1, 0, 0, 1}},
      {3, 3, {17, 5, 17, 17}, {1, 0, 0, 1}},   // skip-when-late slot passes on time
      {1, 1, {16, 16, 16}, {0, 0, 0}},         // exactly 17 ms is not late
      {3, 0, {17, 17, 17, 17}, {1, 0, 0, 1}},  // stored 3, weak pattern in effect
      {0, 0, {17, 17, 17}, {0, 0, 0}},         // stored 0 switches skipping off
      {0, 5, {17, 17, 17}, {0, 0, 0}},         // any other mode: off
  };
  int n = 0;
  for (const Case& c : cases) {
    SetUp();
    frameSkipMode = static_cast<uint8_t>(c.storedMode);
    if (c.appliedMode != 0) SetFrameSkipMode(c.appliedMode);
    EXPECT_EQ(Run(c.work), c.skipped) << "case " << n;
    ++n;
  }
}

TEST_F(FrameSkip, SwitchingPatternsKeepsTheSlotIndex) {
  SetFrameSkipMode(3);
  EXPECT_EQ(Run({17, 17}), (std::vector<int>{1, 1}));
  EXPECT_EQ(frameSkipPattern.slotIndex, 2);
  SetFrameSkipMode(2);  // slot 2 of the medium pattern is read once, then it wraps
  EXPECT_EQ(frameSkipPattern.slotIndex, 2);
  EXPECT_EQ(Run({17, 17, 17}), (std::vector<int>{1, 1, 0}));
  SetFrameSkipMode(0);
  EXPECT_EQ(frameSkipMode, 0);
}

TEST(FrameStretch, OneRequestMakesExactlyOneLongFrame) {
  frameLengthMs = 17;
  frameSleepMs = 16;
  frameStretchRequest = 186;
  ApplyFrameStretch();
  EXPECT_EQ(frameLengthMs, 202);
  EXPECT_EQ(frameSleepMs, 201);
  EXPECT_EQ(frameStretchRequest, 1);
  ApplyFrameStretch();
  EXPECT_EQ(frameLengthMs, 17);
  EXPECT_EQ(frameSleepMs, 16);
  EXPECT_EQ(frameStretchRequest, 0);
  ApplyFrameStretch();
  EXPECT_EQ(frameLengthMs, 17);

  // A request made while the stretched frame runs replaces the 1 and is honoured after it.
  frameStretchRequest = 186;
  ApplyFrameStretch();
  frameStretchRequest = 50;
  ApplyFrameStretch();
  EXPECT_EQ(frameLengthMs, 66);
  EXPECT_EQ(frameStretchRequest, 1);
  ApplyFrameStretch();
  EXPECT_EQ(frameLengthMs, 17);
  EXPECT_EQ(frameSleepMs, 16);
}

// The loop's pacing steps around `workMs` of work (scene, meter and flip), on the virtual clock.
// Each clock reading takes 1 ms there: the frame start's and the sleep's own readings add 1 ms to
// the work before the sleep, and the two readings after it (the sleep's end and the busy-wait's
// last) add 2 ms to the frame.
class Pacing : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    frameLengthMs = 17;
    frameSleepMs = 16;
    lastSleepEndMs = 0;
    frameStretchRequest = 0;
    kit::headless::SetClockMs(5000);
  }
  void TearDown() override {
    frameLengthMs = 17;
    frameSleepMs = 16;
    frameStretchRequest = 0;
  }
  struct Frame {
    int64_t lengthMs;  // start to start
    int64_t sleptMs;
    int32_t askedMs;  // what the sleep step returned
  };
  Frame Run(int workMs) {
    int64_t begin = kit::NowMs();
    int32_t start = kit::GetTimeMs();
    kit::headless::AdvanceClockMs(workMs);
    int64_t waited = kit::headless::WaitedMs();
    int32_t asked = SleepTowardsFrameEnd(start);
    Frame f{0, kit::headless::WaitedMs() - waited, asked};
    BusyWaitFrameEnd(start);
    ApplyFrameStretch();
    f.lengthMs = kit::NowMs() - begin;
    return f;
  }
};

TEST_F(Pacing, EveryFrameSleepsAllButItsWorkAndLastMillisecond) {
  struct Case {
    int lengthMs, sleepMs, workMs;
    int64_t slept, length;
  };
  const Case cases[] = {
      {17, 16, 0, 15, 19}, {17, 16, 1, 14, 19}, {17, 16, 8, 7, 19},  {17, 16, 14, 1, 19},
      {17, 16, 15, 0, 19}, {17, 16, 16, 0, 20}, {17, 16, 30, 0, 34},  // late frames: no sleep, no
                                                                      // wait
      {3, 2, 0, 1, 5},     {3, 2, 5, 0, 9},                           // replay fast-forward
  };
  for (const Case& c : cases) {
    SetUp();
    frameLengthMs = c.lengthMs;
    frameSleepMs = c.sleepMs;
    // The sleep must not shrink from frame to frame: 60 frames in a row all take the same.
    for (int i = 0; i < 60; ++i) {
      Frame f = Run(c.workMs);
      ASSERT_EQ(f.sleptMs, c.slept) << "work " << c.workMs << " frame " << i;
      ASSERT_EQ(f.askedMs, c.slept) << "work " << c.workMs << " frame " << i;
      ASSERT_EQ(f.lengthMs, c.length) << "work " << c.workMs << " frame " << i;
      ASSERT_EQ(lastSleepEndMs,
                static_cast<int32_t>(kit::NowMs() - 2));  // read right after the sleep
    }
  }
}

TEST_F(Pacing, VaryingWorkKeepsTheFrameLength) {
  const int work[] = {1, 15, 1, 9, 15, 0, 12, 3};
  for (int round = 0; round < 4; ++round) {
    for (int w : work) {
      Frame f = Run(w);
      EXPECT_EQ(f.lengthMs, 19) << w;
      EXPECT_EQ(f.sleptMs, 15 - w) << w;
    }
  }
}

TEST_F(Pacing, StretchSleepsThroughTheLongFrame) {
  EXPECT_EQ(Run(1).lengthMs, 19);
  frameStretchRequest = 186;  // made during this frame
  EXPECT_EQ(Run(1).lengthMs, 19);
  Frame stretched = Run(1);
  EXPECT_EQ(stretched.lengthMs, 19 + 185);  // 202 instead of 17
  EXPECT_EQ(stretched.sleptMs, 199);
  Frame after = Run(1);
  EXPECT_EQ(after.lengthMs, 19);
  EXPECT_EQ(after.sleptMs, 14);
}

TEST_F(Pacing, WrappingClockKeepsPacing) {
  kit::headless::SetClockMs(int64_t{0xFFFFFFFF} - 5);  // the 32-bit reading wraps inside the frame
  Frame f = Run(1);
  EXPECT_EQ(f.sleptMs, 14);
  EXPECT_EQ(f.lengthMs, 19);
}

class FpsMeter : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    frameCounter = 0;
    lastFrameTimeMs = 0;
    averagePeriodMs = 0;
    framePeriods.fill(0);
    kit::headless::SetClockMs(0);
  }
  // One frame whose period is `periodMs`; returns the reading.
  int Frame(int periodMs) {
    kit::headless::SetClockMs(static_cast<int64_t>(lastFrameTimeMs) + periodMs);
    int reading = MeasureFpsMeter();
    AdvanceFrameCounter();
    return reading;
  }
};

TEST_F(FpsMeter, SilentForFiftyNineFramesThenReadsTheMean) {
  for (int i = 0; i < 59; ++i) EXPECT_EQ(Frame(17), -1) << i;
  EXPECT_EQ(Frame(17), 588);  // 58.8
  for (int i = 0; i < 59; ++i) EXPECT_EQ(Frame(20), 588) << "the mean holds for a cycle";
  EXPECT_EQ(Frame(20), 500);
}

TEST_F(FpsMeter, ReadingCapsAndHidesBelowTen) {
  auto cycle = [this](int periodMs) {
    int reading = 0;
    for (int i = 0; i < 60; ++i) reading = Frame(periodMs);
    return reading;
  };
  EXPECT_EQ(cycle(5), 999);    // 200 fps shows 99.9
  EXPECT_EQ(cycle(1001), -1);  // 9.99 fps: nothing
  EXPECT_EQ(cycle(100), 100);  // exactly 10.0 is shown
  EXPECT_EQ(cycle(101), -1);
  EXPECT_EQ(cycle(0), -1);  // a mean of 0 draws nothing
}

TEST(FrameCounter, SlotNeverNegativeAfterWrapping) {
  frameCounter = INT32_MAX;
  EXPECT_EQ(FrameCounterSlot(), static_cast<int>(2147483647u % 60u));
  AdvanceFrameCounter();
  EXPECT_EQ(frameCounter, INT32_MIN);
  EXPECT_GE(FrameCounterSlot(), 0);
  EXPECT_EQ(FrameCounterSlot(), static_cast<int>(2147483648u % 60u));
  frameCounter = -1;
  EXPECT_EQ(FrameCounterSlot(), static_cast<int>(4294967295u % 60u));
  frameCounter = 0;
}

}  // namespace
}  // namespace game

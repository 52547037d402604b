#include "frame/frame_pacing.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kit/clock.h"

namespace game {
namespace {

class FrameSkip : public ::testing::Test {
 protected:
  void SetUp() override {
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
      {1, 1, {17, 17, 17, 17, 17, 17}, {1, 0, 0, 1, 0, 0}},   // weak: one in three
      {2, 2, {17, 17, 17, 17, 17, 17}, {1, 0, 1, 0, 1, 0}},   // medium: one in two
      {3, 3, {17, 17, 17, 17, 17, 17}, {1, 1, 0, 1, 1, 0}},   // strong: two in three
      {1, 1, {5, 5, 5, 17, 5, 5, 17}, {0, 0, 0, 1, 0, 0, 1}}, // on time: waits on its first slot
      {2, 2, {5, 5, 17, 5, 5, 17}, {0, 0, 1, 0, 0, 1}},
      {3, 3, {17, 5, 17, 17}, {1, 0, 0, 1}},                 // skip-when-late slot passes on time
      {1, 1, {16, 16, 16}, {0, 0, 0}},                        // exactly 17 ms is not late
      {3, 0, {17, 17, 17, 17}, {1, 0, 0, 1}},                 // stored 3, weak pattern in effect
      {0, 0, {17, 17, 17}, {0, 0, 0}},                        // stored 0 switches skipping off
      {0, 5, {17, 17, 17}, {0, 0, 0}},                        // any other mode: off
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

class FpsMeter : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_EQ(cycle(5), 999);     // 200 fps shows 99.9
  EXPECT_EQ(cycle(1001), -1);   // 9.99 fps: nothing
  EXPECT_EQ(cycle(100), 100);   // exactly 10.0 is shown
  EXPECT_EQ(cycle(101), -1);
  EXPECT_EQ(cycle(0), -1);      // a mean of 0 draws nothing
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

/*
 * Exercises the heads-up display and its scoring helpers on a headless frame. It covers the
 * missile bonus table and evade scoring, the score limit, chips that earn missiles and the lock
 * sound, and the score and chip counter text compared pixel for pixel with reference text drawn
 * straight to the screen. It also covers the chip dot pulse, screen shake on the gauges and pose
 * frame stepping. The tests share game globals, so the fixture zeroes scores, chips, stock and
 * shake first, and tests that set a sound handle or the pause flag put it back before they end.
 */
#include "world/hud.h"

#include <gtest/gtest.h>

#include <vector>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/headless_fixture.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/sword.h"
#include "world/hit_log.h"
#include "world/radar.h"
#include "world/stage_clock.h"
#include "world/stage_pause.h"
#include "world/vitals.h"
#include "world/wav_fixture.h"

namespace game {
namespace {

class Hud : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    stageScores.fill(0);
    chips = 0;
    missilesEvaded = 0;
    missileStock = 0;
    screenShake = 0;
  }
  // Copies the whole 800 by 600 back buffer, so two draws can be compared as vectors even after
  // the screen is cleared for the next draw.
  std::vector<uint32_t> Screen() {
    const uint32_t* b = kit::BackBuffer();
    return std::vector<uint32_t>(b, b + 800 * 600);
  }
};

TEST_F(Hud, MissileBonusAndEvadeScore) {
  struct Case {
    int hundreds;
    int n;
    int bonus;
  };
  // With 3 hundreds left the bonus is 1732 up to n 100, falls to 17 from n 417 to 500 and is 0
  // above 500. With no hundreds left it is 0 for every n.
  const Case cases[] = {
      {3, 0, 1732}, {3, 100, 1732}, {3, 101, 1721}, {3, 300, 526}, {3, 410, 46},
      {3, 417, 17}, {3, 418, 17},   {3, 500, 17},   {3, 501, 0},   {3, 5000, 0},
      {0, 50, 0},   {0, 300, 0},    {6, 300, 744},  {1, 30, 1000},
  };
  for (const Case& c : cases) {
    timeLeftHundreds = static_cast<uint8_t>(c.hundreds);
    EXPECT_EQ(ComputeMissileBonus(c.n), c.bonus) << c.hundreds << " " << c.n;
  }
  timeLeftHundreds = 3;
  stageScores[0] = 1000;
  AddMissileEvadeScore(300, 50);  // 50 + trunc(526 / 4)
  EXPECT_EQ(stageScores[0], 1181);
  // The second evade has n 600, above 500, so the bonus quarter is 0 and only the 7 base points
  // land: 1181 + 7 = 1188.
  AddMissileEvadeScore(600, 7);
  EXPECT_EQ(stageScores[0], 1188);
  // Each call counts as one evaded missile, even one whose bonus was 0.
  EXPECT_EQ(missilesEvaded, 2);
}

TEST_F(Hud, ScoreStopsAtItsLimitInsteadOfWrappingRound) {
  // A score near the top (as a replay from outside may carry) takes an evaded missile's points:
  // it stops at the limit and never turns negative.
  timeLeftHundreds = 3;
  struct Case {
    int32_t before;
    int32_t after;
  };
  // Each evade here adds 181 points. A start already above the limit is pulled down to it, and
  // kScoreLimit - 182 + 181 ends one short of the limit.
  const Case cases[] = {
      {0x7FFFFFF0, kScoreLimit},
      {kScoreLimit, kScoreLimit},
      {kScoreLimit - 100, kScoreLimit},
      {kScoreLimit - 181, kScoreLimit},
      {kScoreLimit - 182, kScoreLimit - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    stageScores[0] = c.before;
    AddMissileEvadeScore(300, 50);  // 181 points
    EXPECT_EQ(stageScores[0], c.after);
  }
  stageScores[0] = 5;
  // 2 to the 40th does not fit in 32 bits, yet the sum still stops at the limit instead of
  // wrapping.
  AddScore(int64_t{1} << 40);
  EXPECT_EQ(stageScores[0], kScoreLimit);
}

TEST_F(Hud, ChipsEarnMissilesUpToTheCap) {
  seLock = testutil::LoadSilentSound("lock.wav");
  ASSERT_GT(seLock, 0);
  struct Case {
    int perMissile, uses, chipsBefore, stockBefore;
    int stockAfter;
    bool sound;
  };
  // With 100 chips per missile the 100th chip earns one missile and plays the lock sound, while
  // the 99th does neither. A stock of 9 with 4 uses stays at 9 but still sounds, and 24 uses let
  // the stock reach 10. A per-missile count of 0 earns nothing and stays silent.
  const Case cases[] = {
      {100, 4, 98, 2, 2, false}, {100, 4, 99, 2, 3, true},   {100, 4, 199, 2, 3, true},
      {160, 3, 159, 0, 1, true}, {160, 3, 99, 0, 0, false},  {100, 4, 99, 9, 9, true},
      {10, 24, 9, 9, 10, true},  {10, 24, 19, 99, 99, true}, {10, 24, 18, 5, 5, false},
      {0, 4, 99, 2, 2, false},  // no missile kind set: no missiles
  };
  for (const Case& c : cases) {
    // Stops the sound left by the previous case, so the check below sees only this case's chip.
    kit::StopSound(seLock);
    chipsPerMissile = static_cast<uint8_t>(c.perMissile);
    missileUses = static_cast<uint8_t>(c.uses);
    chips = c.chipsBefore;
    missileStock = static_cast<uint8_t>(c.stockBefore);
    AddChip();
    EXPECT_EQ(chips, c.chipsBefore + 1);
    EXPECT_EQ(missileStock, c.stockAfter)
        << c.perMissile << " " << c.chipsBefore << " " << c.stockBefore;
    EXPECT_EQ(kit::IsSoundPlaying(seLock), c.sound ? 1 : 0) << c.chipsBefore;
  }
  // Clears the handle so later tests that add chips do not play this sound.
  seLock = -1;
}

TEST_F(Hud, ScoreAndChipCounterText) {
  fontLarge = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 4);
  fontSmall = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 12, 1);
  ASSERT_GE(fontLarge, 0);
  colorGreen = kit::MakeColor(0, 255, 0);
  // Each draw starts from a cleared screen and ends with a snapshot, so every comparison sees only
  // what one draw put down.
  auto drawn = [&](auto draw) {
    kit::ClearScreen(nullptr);
    draw();
    return Screen();
  };
  // Reference drawing: the digits at (570, 36) and the label at (566, 24), with the same 1.0 by
  // 0.6 scale, colour and font that DrawScore is expected to use.
  auto expected = [&](const char* score) {
    return drawn([&] {
      kit::DrawTextScaledWithFont(570, 36, 1.0, 0.6, score, colorGreen, fontLarge);
      kit::DrawTextScaledWithFont(566, 24, 1.0, 0.6, "SCORE", colorGreen, fontLarge);
    });
  };
  stageScores[0] = 1234;
  std::vector<uint32_t> score = drawn([] { DrawScore(); });
  EXPECT_EQ(score, expected("00000012340"));  // eleven digits: the score times ten
  // Rules out the plain score without the trailing zero.
  EXPECT_NE(score, expected("0000001234"));

  // The counter's text, clipped to leave the pulsing dot (20 px to its left) out.
  auto counter = [&](int value) {
    chips = value;
    return drawn([] {
      // Clipping from x 546 keeps the dot, drawn 20 pixels left of x 550, out of both images.
      kit::SetClipRect(546, 500, 800, 600);
      DrawChipCounter(550, 562);
      kit::SetClipRect(0, 0, 800, 600);
    });
  };
  auto text = [&](const char* t) {
    return drawn([&] {
      kit::SetClipRect(546, 500, 800, 600);
      kit::DrawTextScaledWithFont(550, 562, 1.0, 0.6, t, colorGreen, fontLarge);
      kit::SetClipRect(0, 0, 800, 600);
    });
  };
  // The counter is right aligned to four characters with spaces, and anything above 9999 shows as
  // 9999.
  EXPECT_EQ(counter(42), text("  42"));
  EXPECT_EQ(counter(9999), text("9999"));
  EXPECT_EQ(counter(12345), text("9999"));
}

TEST_F(Hud, ChipDotPulsesAndWraps) {
  // 3.1 plus one frame's step passes pi and wraps to exactly -3.1415926; at that phase the dot
  // level is 50. A phase just below 0 gives level 250.
  chipDotPhase = 3.1;
  DrawChipCounter(550, 562);
  EXPECT_EQ(chipDotPhase, -3.1415926);  // past pi: back to -pi
  EXPECT_EQ(chipDotLevel, 50);
  chipDotPhase = -0.05;
  DrawChipCounter(550, 562);
  EXPECT_EQ(chipDotLevel, 250);
}

TEST_F(Hud, ShakenGaugesKeepTheirArguments) {
  // Find a runtime-random state whose shake moves the HUD by 10 rows or more.
  int ox = 0;
  int oy = 0;
  uint32_t state = 1;
  // Tries runtime random seeds until the two draws move the HUD by at least 10 rows, so the shaken
  // bar pixel cannot fall on the row of its unshaken position.
  for (; state < 1000; ++state) {
    kit::SetCrtRandState(state);
    int r1 = kit::CrtRand() % 30 - 15;
    int r2 = kit::CrtRand() % 30 - 15;
    ox = r1;   // 30 mod 4 = 2: x follows r1,
    oy = -r2;  // y goes against r2
    if (oy >= 10 || oy <= -10) break;
  }
  ASSERT_LT(state, 1000u);
  kit::SetCrtRandState(state);
  // A 1 by 10 white bar, so any lit pixel of the magic gauge stands out against the cleared black
  // screen.
  magicBarBackImage = testutil::SolidImage(1, 10, 0xFFFFFF);
  maxMagic = 1000;
  magic = 0;
  // A shake of 30 makes DrawHud draw shaken and use up one frame of it, leaving 29.
  screenShake = 30;
  InitTargetLog();
  DrawHud(1);
  EXPECT_EQ(screenShake, 29);
  EXPECT_EQ(magic, 26);  // no gun reloading: the full regeneration
  const uint32_t* b = kit::BackBuffer();
  // The bar pixel is lit at the shaken row and dark on the unshaken row at the same shifted x,
  // which shows the vertical offset was applied.
  EXPECT_NE(b[(oy + 563 + 5) * 800 + ox + 110 + 200] & 0xFFFFFF, 0u);
  EXPECT_EQ(b[(563 + 5) * 800 + ox + 110 + 200] & 0xFFFFFF, 0u);

  // A paused frame holds the shake: none drawn, none used up, no runtime numbers taken.
  pauseOpen = 1;
  // Snapshot of the runtime random state, to prove a paused DrawHud draws no random numbers.
  uint32_t crt = kit::GetCrtRandState();
  DrawHud(1);
  EXPECT_EQ(screenShake, 29);
  EXPECT_EQ(kit::GetCrtRandState(), crt);
  pauseOpen = 0;
}

TEST_F(Hud, PoseFrameStepsOnTheSwingTick) {
  struct Case {
    // The frame steps by one only when not paused and tick6 equals swingTick. A frame of 4 is not
    // stepped past, and -1 steps to 0.
    int pause, tick, swing, before, after;
  };
  const Case cases[] = {
      {0, 3, 3, 0, 1}, {0, 3, 3, 4, 4}, {0, 2, 3, 1, 1}, {1, 3, 3, 1, 1}, {0, 0, 0, -1, 0}};
  for (const Case& c : cases) {
    pauseOpen = static_cast<uint8_t>(c.pause);
    tick6 = static_cast<uint8_t>(c.tick);
    swingTick = static_cast<uint8_t>(c.swing);
    poseFrame = static_cast<int8_t>(c.before);
    AdvancePoseFrame();
    EXPECT_EQ(poseFrame, c.after);
  }
  pauseOpen = 0;
}

}  // namespace
}  // namespace game

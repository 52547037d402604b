/*
 * Tests that run against the loaded data set and a running stage, not against blank image tables.
 * They cover the image sizes ResetEffects(1) loads and which tables share handles. They also cover
 * when the objective banner starts, and the sounds that spawned effects queue, which play only on
 * an unpaused DrawEffects. Sizes are compared through SizeCode, so one integer carries both
 * dimensions.
 */
#include <gtest/gtest.h>

#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "world/effects.h"
#include "world/stage_fixture.h"
#include "world/stage_pause.h"

namespace game {
namespace {

using EffectGraphics = testutil::StageRun;

// width x 1000 + height.
int SizeCode(int image) {
  int w = 0;
  int h = 0;
  kit::GetImageSize(image, &w, &h);
  return w * 1000 + h;
}

// ResetEffects(1) loads the images. An 80 x 80 cell reads 80080 and a 32 x 32 cell reads 32032.
TEST_F(EffectGraphics, EveryImageLoadsFromTheDataSetInItsCells) {
  ResetEffects(1);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(SizeCode(effectImages[static_cast<size_t>(i)]), 80080) << i;
  for (int i = 15; i < 31; ++i)
    EXPECT_EQ(SizeCode(effectImages[static_cast<size_t>(i)]), 32032) << i;
  for (int i = 31; i < 36; ++i)
    EXPECT_EQ(SizeCode(effectImages[static_cast<size_t>(i)]), 40040) << i;
  for (int image : explosionColorImages) EXPECT_EQ(SizeCode(image), 32032);
  // The glow table reuses colour images instead of loading its own; its slot 1 holds -1, no image.
  EXPECT_EQ(explosionGlowImages[0], explosionColorImages[1]);
  EXPECT_EQ(explosionGlowImages[1], -1);
  EXPECT_EQ(explosionGlowImages[2], explosionColorImages[5]);
  EXPECT_EQ(explosionGlowImages[3], explosionColorImages[7]);
  for (int image : shipExplosionImages) EXPECT_EQ(SizeCode(image), 60060);
  for (int image : laserDotImages) EXPECT_EQ(SizeCode(image), 50050);
  for (int image : containerCoverFrames) EXPECT_EQ(SizeCode(image), 14007);
  // The four cover cells played as 0, 1, 2, 1, 3, 2, 1, 2.
  EXPECT_EQ(containerCoverFrames[1], containerCoverFrames[3]);
  // Eight cover frames are made from four cells by repeating handles, so equal handles mark the
  // repeats.
  EXPECT_EQ(containerCoverFrames[1], containerCoverFrames[6]);
  EXPECT_EQ(containerCoverFrames[2], containerCoverFrames[5]);
  EXPECT_EQ(containerCoverFrames[2], containerCoverFrames[7]);
  EXPECT_NE(containerCoverFrames[0], containerCoverFrames[4]);
  // The tank track reuses effect image 22.
  EXPECT_EQ(tankTrackImage, effectImages[22]);
  for (int image : {whitePixelImage, dashRingImage, lavaImage, sparkLineImages[0],
                    sparkLineImages[1], shardImages[0], shardImages[1], shardImages[2]}) {
    // A positive handle means the image was loaded.
    EXPECT_GT(image, 0);
  }
}

// The banner lives in slot 81, outside the ring, and its timer counts one a frame from stage frame
// 131. At frame 200 it reads 69.
TEST_F(EffectGraphics, AStageShowsItsObjectiveBannerFromFrame131) {
  StartStage(1);
  RunTo(200);
  ASSERT_EQ(effects[81].type, 36);
  EXPECT_EQ(effects[81].timer, stageFrame - 131);
}

// A single update brings the sparks to timer 11, the point at which DrawEffects gathers their
// sounds. With the pause open, nothing plays even after messages are processed. The same draw
// unpaused plays both the drain and machine-gun sounds.
TEST_F(EffectGraphics, GatheredSoundsPlayOncePerFrameAndNotWhilePaused) {
  LoadSoundEffects();
  ResetEffects(0);
  SpawnShieldSpark(0, 100.0, 100.0);
  SpawnShieldSpark(1, 200.0, 100.0);
  SpawnEnemyFlashB(0.0, 0.0, 0.0);
  UpdateEffects();  // the sparks at timer 11
  ASSERT_EQ(effects[0].timer, 11);
  pauseOpen = 1;
  DrawEffects(0.0, 0.0);
  kit::ProcessWindowMessages();
  EXPECT_EQ(kit::IsSoundPlaying(seDrain), 0);
  EXPECT_EQ(kit::IsSoundPlaying(seMg), 0);
  pauseOpen = 0;
  DrawEffects(0.0, 0.0);
  kit::ProcessWindowMessages();
  EXPECT_EQ(kit::IsSoundPlaying(seDrain), 1);
  EXPECT_EQ(kit::IsSoundPlaying(seMg), 1);
}

}  // namespace
}  // namespace game

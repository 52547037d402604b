/*
 * Tests for the effect ring. Spawn functions hand out slots 0..79 in turn through effectRingIndex,
 * overwriting the oldest, while slots 80 and 81 hold the defend bar and the objective banner
 * outside the ring. UpdateEffects ticks each slot's timer, stores the frame it works out and
 * clears the slot when its life ends. DrawEffects and DrawEffectsBackLayer then read the slots to
 * paint the back buffer or change play state. The fixture blanks every image table, so a draw
 * shows only the solid images a test supplies, and the tests trace timers and frames update by
 * update.
 */
#include "world/effects.h"

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/play_scene.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/stage.h"
#include "world/stage_pause.h"
#include "world/terrain.h"
#include "world/zones.h"

namespace game {
namespace {

// Every image table is set to -1, so only images a test puts in are drawn. Zoom, pause, player and
// unit state are fixed because updates and draws read them.
class EffectRing : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    effectImages.fill(-1);
    explosionColorImages.fill(-1);
    explosionGlowImages.fill(-1);
    shipExplosionImages.fill(-1);
    containerCoverFrames.fill(-1);
    ResetEffects(0);
    viewZoom = 1.0;
    pauseOpen = 0;
    playActive = 1;
    tick6 = 0;
    darkness = 0;
    playerX = 1000.0;
    playerY = 1000.0;
    playerScreenX = 400;
    playerScreenY = 300;
    units.fill({});
    shieldUnits.fill({});
  }
  void TearDown() override {
    effectImages.fill(-1);
    ResetEffects(0);
    HeadlessFrame::TearDown();
  }
  // The back buffer is 800 pixels wide; the top byte is masked off so that only colour is
  // compared.
  static uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFFu; }
  static int Red(uint32_t p) { return static_cast<int>((p >> 16) & 255); }
  // Updates until the slot is freed; the number of updates after which it still existed.
  static int UpdatesAlive(int slot) {
    int alive = 0;
    // The cap of 1000 updates keeps a slot that never clears from hanging the test.
    while (alive < 1000) {
      UpdateEffects();
      if (effects[static_cast<size_t>(slot)].type == 0) break;
      ++alive;
    }
    return alive;
  }
};

// Eighty trail flashes fill slots 0..79 and bring the index back to 0. The next two spawns then
// overwrite slots 0 and 1 and leave the index at 2. A spawner only writes the fields it sets, so
// old values such as the trail flash's angle of 1.0 survive.
TEST_F(EffectRing, SpawnsTakeTheRingInOrderAndOverwriteTheOldestKeepingUnwrittenFields) {
  for (int i = 0; i < 80; ++i) SpawnTrailFlash(i, 0.0);
  EXPECT_EQ(effectRingIndex, 0);
  EXPECT_EQ(effects[79].type, 18);
  EXPECT_EQ(effects[80].type, 0) << "the banners are not part of the ring";
  SpawnShockwave(5.0, 6.0);
  SpawnFlashBurst(7.0, 8.0, 3);
  EXPECT_EQ(effectRingIndex, 2);
  EXPECT_EQ(effects[0].type, 3);
  EXPECT_EQ(effects[0].x, 5.0);
  // The shockwave does not set its angle or frame: it keeps the trail flash's.
  EXPECT_EQ(effects[0].angle, 1.0);
  EXPECT_EQ(effects[0].frame, 0);
  EXPECT_EQ(effects[1].type, 17);
  EXPECT_EQ(effects[1].frame, 3);
  EXPECT_EQ(effects[1].angle, 1.0);
  EXPECT_EQ(effects[2].type, 18);

  // Three-slot and two-slot spawners wrap as well.
  effectRingIndex = 78;
  // Starting from index 78, the three-slot spawn writes slots 78, 79 and 0 and leaves the index at
  // 1. The two-slot cover spawn then writes slots 1 and 2, leaving 3.
  SpawnDamageSparks(0.0, 0.0, 10.0, 0.0);
  EXPECT_EQ(effectRingIndex, 1);
  EXPECT_EQ(effects[78].type, 4);
  EXPECT_EQ(effects[79].type, 4);
  EXPECT_EQ(effects[0].type, 4);
  SpawnContainerCovers(0.0, 0.0, 0.0);
  EXPECT_EQ(effects[1].sprite, -1);
  EXPECT_EQ(effects[2].sprite, 1);
  EXPECT_EQ(effectRingIndex, 3);
}

// Each case spawns into slot 0 after a reset and counts the updates it survives; the shot hit, for
// example, survives 18. On clearing, a slot returns sprite to -1 and scale to 1.0, whatever the
// effect used.
TEST_F(EffectRing, EachTypeLivesItsNumberOfUpdates) {
  struct Case {
    const char* name;
    std::function<void()> spawn;
    uint8_t type;
    int alive;
  };
  const Case cases[] = {
      {"shot hit", [] { SpawnShotHitEffect(0, 0, 0, 10, 0); }, 1, 18},
      {"shockwave", [] { SpawnShockwave(0, 0); }, 3, 20},
      {"damage spark", [] { SpawnDamageSparks(0, 0, 10, 0); }, 4, 12},
      {"shield spark", [] { SpawnShieldSpark(0, 0, 0); }, 5, 12},
      {"explosion", [] { SpawnExplosion(0, 0, 0); }, 7, 30},
      {"smoke", [] { SpawnSmokeEffect(0, 0); }, 8, 20},
      {"enemy flash A", [] { SpawnEnemyFlashA(0, 0, 0); }, 9, 2},
      {"spark lines", [] { SpawnSparkLines(0, 0); }, 10, 11},
      {"core shock ring", [] { SpawnCoreShockRing(0, 0); }, 11, 30},
      {"dash ring", [] { SpawnDashRing(0, 0, 0); }, 16, 14},
      {"flash burst", [] { SpawnFlashBurst(0, 0, 2); }, 17, 9},
      {"trail flash", [] { SpawnTrailFlash(0, 0); }, 18, 9},
      {"muzzle flash", [] { SpawnMuzzleFlash(0, 0, 0, 0); }, 19, 10},
      {"enemy flash B", [] { SpawnEnemyFlashB(0, 0, 0); }, 21, 1},
      {"impact sparks", [] { SpawnImpactSparks(0, 0); }, 22, 30},
      {"big shot impact", [] { SpawnShotImpactBig(0, 0, 0); }, 23, 22},
      {"shot impact", [] { SpawnShotImpact(0, 0, 0); }, 24, 22},
      {"burning debris", [] { SpawnBurningDebris(20, 0, 0, 0); }, 25, 52},
      {"container cover", [] { SpawnContainerCovers(0, 0, 0); }, 26, 51},
      {"missile container", [] { SpawnMissileContainer(3, 0, 0, 0); }, 27, 41},
      {"ship explosion", [] { SpawnShipExplosion(0, 0); }, 34, 59},
      {"big ship explosion", [] { SpawnBigShipExplosion(0, 0); }, 44, 99},
  };
  for (const Case& c : cases) {
    ResetEffects(0);
    c.spawn();
    EXPECT_EQ(effects[0].type, c.type) << c.name;
    EXPECT_EQ(UpdatesAlive(0), c.alive) << c.name;
    EXPECT_EQ(effects[0].sprite, -1) << c.name << " leaves a cleared slot";
    EXPECT_EQ(effects[0].scale, 1.0) << c.name;
  }
}

TEST_F(EffectRing, ShotHitMovesAlongAnAxisOnlyAndShowsCellsFourThenFive) {
  // From the left: angle 0, velocity (1, 0).
  SpawnShotHitEffect(0, 0.0, 100.0, 50.0, 100.0);
  // A slanted hit has integer velocity (0, 0) and stays.
  SpawnShotHitEffect(0, 0.0, 0.0, 30.0, 40.0);
  // The first hit moves 12 px on each of the 7 updates while t is above 10 (cell 4), then 2 px on
  // each of the 11 after (cell 5): 50 + 84 + 22. The slanted hit's velocity truncates to (0, 0),
  // so it stays where it is.
  for (int i = 1; i <= 18; ++i) {
    UpdateEffects();
    int t = 18 - i;
    EXPECT_EQ(effects[0].frame, t > 10 ? 4 : 5) << i;
  }
  EXPECT_DOUBLE_EQ(effects[0].x, 50.0 + 7 * 12 + 11 * 2);
  EXPECT_DOUBLE_EQ(effects[0].y, 100.0);
  EXPECT_DOUBLE_EQ(effects[1].x, 30.0);
  EXPECT_DOUBLE_EQ(effects[1].y, 40.0);
}

TEST_F(EffectRing, UpdatesStoreTheirReturnedFrames) {
  SpawnExplosion(0, 0, 0);
  SpawnShockwave(0, 0);
  SpawnSmokeEffect(0, 0);
  std::string explosion;
  // The explosion's frame rises one every second update from 1 to 14, then holds. The shockwave
  // reads 120 while t is above 10, then 10 t, with scale 1.5 - 0.0375 t², e.g. t = 4 gives 0.9.
  // The smoke reads 110 while t is 8 or more, then 10 (9 - t).
  for (int i = 0; i < 30; ++i) {
    UpdateEffects();
    explosion += std::to_string(effects[0].frame) + " ";
    int t = 19 - i;  // the shockwave's and the smoke's timer after the update
    if (t >= 0) {
      EXPECT_EQ(effects[1].frame, t > 10 ? 120 : 10 * t) << t;
      EXPECT_DOUBLE_EQ(effects[1].scale, 1.5 - 0.0375 * t * t) << t;
      EXPECT_EQ(effects[2].frame, t >= 8 ? 110 : 10 * (9 - t)) << t;
    }
    // After the twentieth update both still exist at t = 0; the next update clears them and leaves
    // frame 0.
    if (i == 19) {
      EXPECT_EQ(effects[1].type, 3);
      EXPECT_EQ(effects[2].type, 8);
    }
    if (i == 20) {
      EXPECT_EQ(effects[1].type, 0);
      EXPECT_EQ(effects[1].frame, 0) << "a cleared slot keeps frame 0";
    }
  }
  EXPECT_EQ(explosion, "1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 11 11 12 12 13 13 14 14 14 14 ");
}

// Sixteen updates leave t = 84 with frame 0 and sprite 285. From t = 83 the frame goes 1, 1, 0,
// and the scale grows 0.01 an update from 0.7.
TEST_F(EffectRing, BigShipExplosionTogglesItsFrameFromTheSeventeenthUpdate) {
  SpawnBigShipExplosion(0, 0);
  for (int i = 1; i <= 16; ++i) UpdateEffects();
  EXPECT_EQ(effects[0].frame, 0);
  EXPECT_EQ(effects[0].sprite, 180 + 7 * 15);
  UpdateEffects();  // t = 83
  EXPECT_EQ(effects[0].frame, 1);
  UpdateEffects();
  EXPECT_EQ(effects[0].frame, 1);
  UpdateEffects();  // t = 81
  EXPECT_EQ(effects[0].frame, 0);
  EXPECT_NEAR(effects[0].scale, 0.7 + 19 * 0.01, 1e-9);
}

TEST_F(EffectRing, BigShotImpactBlastsOnFourFramesWithAlternatingRadii) {
  ClearObjectGrid();
  mapObjectCount = 0;
  liveMissileCount = 0;
  // Blast radii on the updates with t = 32, 31, 30, 29: 16 x 1.46, 48 x 1.69, 16 x 1.92, 48 x 2.15.
  const struct {
    double distance;
    const char* hits;
  } cases[] = {{20.0, "01111000"}, {50.0, "00101000"}, {120.0, "00000000"}};
  for (const auto& c : cases) {
    ResetEffects(0);
    units.fill({});
    Unit& u = units[5];
    u.hitRadius = 1;
    u.visible = 1;
    u.life = 100;
    u.x = 1000.0;
    u.y = 1000.0 + c.distance;
    SpawnShotImpactBig(1000.0, 1000.0, 0.0);
    ASSERT_EQ(effects[1].type, 22);
    std::string hits;
    for (int i = 0; i < 8; ++i) {
      int before = effectRingIndex;
      UpdateEffects();
      hits += effectRingIndex != before ? '1' : '0';
    }
    EXPECT_EQ(hits, c.hits) << c.distance;
  }
}

// flashFade counts down to 0 first. Only after that does flashIntensity fall one an update,
// stopping at 0.
TEST_F(EffectRing, ScreenFlashHoldsThenFades) {
  flashFade = 2;
  flashIntensity = 4;
  std::string seen;
  for (int i = 0; i < 7; ++i) {
    UpdateEffects();
    seen += std::to_string(flashFade) + "/" + std::to_string(flashIntensity) + " ";
  }
  EXPECT_EQ(seen, "1/4 0/4 0/3 0/2 0/1 0/0 0/0 ");
}

TEST_F(EffectRing, ResetClearsEverySlotTheIndexAndTheFlash) {
  // Eighty-five explosions wrap past slot 79; the banner slots and the flash are set too, so the
  // reset is seen to clear all 82 slots, the index and the flash.
  for (int i = 0; i < 85; ++i) SpawnExplosion(i, i, 1.0);
  effects[80].type = 35;
  effects[81].type = 36;
  effects[81].sprite = 2;
  flashIntensity = 100;
  flashFade = 9;
  flashColor = 0xFFFFFF;
  ResetEffects(0);
  EXPECT_EQ(effectRingIndex, 0);
  for (const EffectSlot& e : effects) {
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.sprite, -1);
    EXPECT_EQ(e.scale, 1.0);
    EXPECT_EQ(e.angle, 0.0);
    EXPECT_EQ(e.x, 0.0);
    EXPECT_EQ(e.timer, 0);
  }
  EXPECT_EQ(flashIntensity, 0);
  EXPECT_EQ(flashFade, 0);
  EXPECT_EQ(flashColor, 0u);
}

// An explosion at (500, 400) seen from origin (100, 100) draws at screen (400, 300). Cell 3 is an
// 80 x 80 image about pivot (40, 40), so it covers x 360..439, and (445, 300) stays black.
TEST_F(EffectRing, ExplosionDrawsItsFrameCellOpaqueAtTheCameraRelativePosition) {
  effectImages[3] = testutil::SolidImage(80, 80, kit::MakeColor(200, 40, 40));
  SpawnExplosion(500.0, 400.0, 0.0);
  for (int i = 0; i < 5; ++i) UpdateEffects();  // t = 25: cell 3
  ASSERT_EQ(effects[0].frame, 3);
  kit::ClearScreen(nullptr);
  DrawEffects(100.0, 100.0);
  EXPECT_EQ(effects[0].screenX, 400);
  EXPECT_EQ(effects[0].screenY, 300);
  EXPECT_EQ(Pixel(400, 300), kit::MakeColor(200, 40, 40) & 0xFFFFFFu);
  EXPECT_EQ(Pixel(365, 265), kit::MakeColor(200, 40, 40) & 0xFFFFFFu);
  EXPECT_EQ(Pixel(445, 300), 0u) << "the cell is 80 px about its pivot (40, 40)";

  // Any other frame picks another (empty) cell.
  UpdateEffects();
  // Two more updates move the frame to cell 4, whose image is -1, so nothing is drawn.
  UpdateEffects();
  kit::ClearScreen(nullptr);
  DrawEffects(100.0, 100.0);
  EXPECT_EQ(Pixel(400, 300), 0u);
}

// A ship explosion's sprite field is the additive amount, so white over black reads exactly that
// amount in red. At 0 or below, the effect draws nothing.
TEST_F(EffectRing, ShipExplosionsAddTheirSpriteValueAndDrawNothingOnceItIsSpent) {
  for (size_t i = 0; i < shipExplosionImages.size(); ++i) {
    shipExplosionImages[i] = testutil::SolidImage(60, 60, kit::MakeColor(255, 255, 255));
  }
  struct Row {
    int type;
    int sprite;
    int red;  // at the centre, over black
  };
  // Additive at `sprite`: white over black gives `sprite`; at 0 or below nothing is drawn at all.
  const Row rows[] = {{34, 120, 120}, {34, 0, 0}, {34, -10, 0},
                      {44, 90, 90},   {44, 0, 0}, {44, -25, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " " << r.sprite);
    ResetEffects(0);
    if (r.type == 34) {
      SpawnShipExplosion(500.0, 400.0);
    } else {
      SpawnBigShipExplosion(500.0, 400.0);
    }
    ASSERT_EQ(effects[0].type, r.type);
    effects[0].sprite = r.sprite;
    kit::ClearScreen(nullptr);
    if (r.type == 34) {
      DrawEffects(100.0, 100.0);
    } else {
      DrawEffectsBackLayer(100.0, 100.0);
    }
    EXPECT_EQ(Red(Pixel(400, 300)), r.red);
  }
}

// The sparks add 200 at amount 64 over black. The core ring draws a black disk of radius 100 at
// alpha 240 over the white square, so 95 px from the centre is darkened and 110 px is still white.
// The blend mode must be back at 0 after the draw.
TEST_F(EffectRing, ImpactSparksDrawAdditiveAndTheCoreRingDarkens) {
  effectImages[19] = testutil::SolidImage(32, 32, kit::MakeColor(200, 200, 200));
  SpawnImpactSparks(300.0, 200.0);
  SpawnCoreShockRing(600.0, 300.0);  // plus a smoke slot whose image is missing
  kit::DrawRect(450, 150, 750, 450, kit::MakeColor(255, 255, 255), 1);
  DrawEffects(0.0, 0.0);
  int added = kit::BlendChannel(kit::kBlendAdd, 0, 200, 255, 64);
  EXPECT_EQ(Red(Pixel(300, 200)), added);
  EXPECT_EQ(kit::CurrentDrawState().blendMode, 0);
  // A black disk of radius 100 at alpha 240 over white.
  int darkened = kit::BlendChannel(kit::kBlendAlpha, 255, 0, 255, 240);
  EXPECT_EQ(Red(Pixel(600, 300)), darkened);
  EXPECT_EQ(Red(Pixel(600, 300 + 95)), darkened);
  EXPECT_EQ(Red(Pixel(600, 300 + 110)), 255);
}

// The banner is placed by hand in slot 81 with timer 0. It is checked as hidden after 20 updates,
// drawn after 100, gone again by 345, and still present at 360. The next update clears it.
TEST_F(EffectRing, ObjectiveBannerRunsThreeHundredSixtyFramesAndFadesInAndOut) {
  stageNumber = 3;
  effects[81].type = 36;
  effects[81].timer = 0;
  effects[81].sprite = 0;
  auto drawnPixels = [&] {
    kit::ClearScreen(nullptr);
    DrawEffects(0.0, 0.0);
    int n = 0;
    for (int y = 360; y < 440; ++y)
      for (int x = 200; x < 800; ++x) n += Pixel(x, y) != 0u;
    return n;
  };
  for (int i = 0; i < 20; ++i) UpdateEffects();
  EXPECT_EQ(drawnPixels(), 0) << "invisible in its first 30 frames";
  for (int i = 20; i < 100; ++i) UpdateEffects();
  EXPECT_GT(drawnPixels(), 100);
  for (int i = 100; i < 345; ++i) UpdateEffects();
  EXPECT_EQ(effects[81].timer, 345);
  EXPECT_EQ(drawnPixels(), 0) << "faded out by frame 340";
  for (int i = 345; i < 360; ++i) UpdateEffects();
  EXPECT_EQ(effects[81].type, 36);
  UpdateEffects();
  EXPECT_EQ(effects[81].type, 0);
}

TEST_F(EffectRing, ObjectiveTextsAreWholeAndUnknownCodesDrawNothing) {
  char line[96];
  const char* second = nullptr;
  // The first text is longer than 49 bytes, so it only fits because the buffer is 96. An unknown
  // stage code returns false.
  ASSERT_TRUE(ObjectiveBannerTexts(2, 7, line, static_cast<int>(sizeof line), &second));
  EXPECT_STREQ(line, "Stage 7  目標:ダークゾーンの除去・探索");
  EXPECT_GT(std::strlen(line), 49u) << "longer than a 50-byte line";
  EXPECT_STREQ(second, "Remove DarkZone and Reveal Hidden Thing");
  ASSERT_TRUE(ObjectiveBannerTexts(88, 1, line, static_cast<int>(sizeof line), &second));
  EXPECT_STREQ(line, "Tutorial  基本的な操作説明");
  EXPECT_STREQ(second, " ");
  EXPECT_FALSE(ObjectiveBannerTexts(4, 1, line, static_cast<int>(sizeof line), &second));
}

// With egg life 7000 and bonus 2000 the bar reads 150. Dropping to 6000 gives 75, keeps the
// previous 150 in sprite, and starts a 58-update blink timer that counts down. The lava line is
// 600 - (playerY - 8000) / 10, held to 600..20, e.g. 9000 gives 500.
TEST_F(EffectRing, DefendBarFollowsTheEggBlinksOnDamageAndPlacesTheLava) {
  EffectSlot& bar = effects[80];
  bar.type = 35;
  units[0].life = 7000;
  units[0].vx = 2000.0;
  playerY = 7000.0;
  UpdateEffects();
  EXPECT_EQ(bar.frame, 150);
  EXPECT_EQ(bar.timer, 0);
  EXPECT_EQ(bar.screenY, 600);
  units[0].life = 6000;
  UpdateEffects();
  EXPECT_EQ(bar.frame, 75);
  EXPECT_EQ(bar.sprite, 150);
  EXPECT_EQ(bar.timer, 58);
  UpdateEffects();
  EXPECT_EQ(bar.timer, 57);

  const struct {
    double playerY;
    int line;
  } lava[] = {{7999.0, 600}, {8000.0, 600}, {9000.0, 500}, {13800.0, 20}, {20000.0, 20}};
  for (const auto& c : lava) {
    playerY = c.playerY;
    UpdateEffects();
    EXPECT_EQ(bar.screenY, c.line) << c.playerY;
  }

  // An egg without a bonus reads empty.
  units[0].vx = 0.0;
  UpdateEffects();
  EXPECT_EQ(bar.frame, 0);
}

// When DrawEffects finds an empty bar, it stops play and starts the game-over timer. It also adds
// 3 to darkness while it is below 125: 120, then 123, then 126, where it stays.
TEST_F(EffectRing, EmptyDefendBarEndsPlayOnThatFrameAndDarkensTheScreen) {
  EffectSlot& bar = effects[80];
  bar.type = 35;
  bar.frame = 0;
  bar.screenY = 600;
  allClearFrame = -1;
  gameOverTimer = 0;
  darkness = 120;
  DrawEffects(0.0, 0.0);
  EXPECT_EQ(playActive, 0);
  EXPECT_EQ(gameOverTimer, 1);
  EXPECT_EQ(darkness, 123);
  DrawEffects(0.0, 0.0);
  EXPECT_EQ(darkness, 126);
  DrawEffects(0.0, 0.0);
  EXPECT_EQ(darkness, 126) << "rises only while below 125";
}

}  // namespace
}  // namespace game

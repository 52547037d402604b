// The effect ring: short-lived visual effects (shot hits, explosions, flashes, dash rings, muzzle
// flashes, impact sparks, burning debris, missile containers) in one ring of 80 slots driven by
// their type byte, the two stage banners after it, and the hubs that update and draw them
// together with the particle pools and the items.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct EffectSlot {
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t timer = 0;
  int32_t velX = 0;
  int32_t velY = 0;
  int32_t frame = 0;
  double angle = 0.0;
  double scale = 1.0;
  double x = 0.0;
  double y = 0.0;
  int16_t sprite = -1;
  uint8_t type = 0;
};

inline constexpr int kEffectRingSize = 80;
inline constexpr int kDefendBarSlot = 80;
inline constexpr int kObjectiveBannerSlot = 81;

// Slots 0..79 the ring, 80 the defend bar, 81 the objective banner.
extern std::array<EffectSlot, 82> effects;
extern int32_t effectRingIndex;

// The screen flash (filled by the play frame): alpha 0..120, hold frames, colour.
extern int8_t flashIntensity;
extern uint8_t flashFade;
extern uint32_t flashColor;

// 0..14 explosion, 15..30 small effects (16 the lock bracket), 31..35 small effects 2.
extern std::array<int, 36> effectImages;
extern std::array<int, 8> explosionColorImages;
// Copies of explosionColorImages cells 1, 5, 7 at 0, 2, 3; entry 1 stays empty.
extern std::array<int, 4> explosionGlowImages;
extern int whitePixelImage;
extern int dashRingImage;
extern std::array<int, 2> laserDotImages;
extern int lavaImage;
extern std::array<int, 4> shipExplosionImages;
// The four cover cells as the frame sequence 0, 1, 2, 1, 3, 2, 1, 2.
extern std::array<int, 8> containerCoverFrames;
extern std::array<int, 2> sparkLineImages;
extern std::array<int, 3> shardImages;
extern int tankTrackImage;

void LoadEffectGraphics();
void ResetEffects(int loadGraphics);
void ClearEffect(int slot);

void UpdateEffects();
void DrawEffectsBackLayer(double camX, double camY);
void DrawEffects(double camX, double camY);
// An engine flame behind a ship at a screen position.
void DrawThrusterFlame(int screenX, int screenY, double angle, double scale);

// Spawners: each takes the slot at effectRingIndex and advances it (79 wraps to 0).
void SpawnShotHitEffect(uint8_t withSound, double fromX, double fromY, double x, double y);
void SpawnShockwave(double x, double y);
void SpawnDamageSparks(double x, double y, double fromX, double fromY);
void SpawnShieldSpark(int kind, double x, double y);
void SpawnExplosion(double x, double y, double angle);
void SpawnSmokeEffect(double x, double y);
void SpawnEnemyFlashA(double x, double y, double angle);
void SpawnSparkLines(double x, double y);
void SpawnCoreShockRing(double x, double y);
void SpawnDashRing(double x, double y, double angle);
// frame 0, 2 or 3: the glow cell.
void SpawnFlashBurst(double x, double y, int frame);
void SpawnTrailFlash(double x, double y);
void SpawnMuzzleFlash(int reversed, double x, double y, double angle);
void SpawnEnemyFlashB(double x, double y, double angle);
void SpawnImpactSparks(double x, double y);
void SpawnShotImpactBig(double x, double y, double angle);
void SpawnShotImpact(double x, double y, double angle);
// size 20 or 30.
void SpawnBurningDebris(int size, double x, double y, double angle);
void SpawnBurningDebrisTrio(double x, double y, double angle);
void SpawnContainerCovers(double x, double y, double heading);
void SpawnMissileContainer(int owner, double x, double y, double heading);
void SpawnShipExplosion(double x, double y);
void SpawnBigShipExplosion(double x, double y);

}  // namespace game

namespace game {

// The defend bar (slot 80, type 35): frame = bar length, sprite = the previous length, timer =
// damage blink, screenY = the lava line.
void UpdateDefendBar();
void DrawDefendBar();
// The objective banner (slot 81, type 36): sprite = objective code, timer counts up.
void DrawObjectiveBanner();
// The banner's two lines for an objective code; false for a code that has none.
bool ObjectiveBannerTexts(int objective, int stage, char* line1, int line1Size, const char** line2);

// Every global of effects.cpp back to its program-start value (see ResetGameState).
void ResetEffectsGlobals();

}  // namespace game

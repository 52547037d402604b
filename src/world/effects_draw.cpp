// Drawing of the effect ring by type, the back layer and the sounds the draw gathers.
#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "world/effects.h"
#include "world/items.h"
#include "world/particles.h"
#include "world/stage_pause.h"

namespace game {

namespace {

// A handle from an image table, -1 (draws nothing) outside it.
template <size_t N>
int ImageAt(const std::array<int, N>& table, int index) {
  // Negative cells and cells at or past N both fall to -1, so a frame or sprite counter that runs
  // past its table yields no image instead of reading outside the array.
  return index >= 0 && index < static_cast<int>(N) ? table[static_cast<size_t>(index)] : -1;
}

// Screen position is the world position minus the camera, truncated, and it is kept in the slot
// because DrawSlotImage and DrawAdditiveSlotImage read e.screenX and e.screenY rather than taking
// coordinates.
void StoreScreenPosition(EffectSlot& e, double camX, double camY) {
  e.screenX = TruncToInt(e.x - camX);
  e.screenY = TruncToInt(e.y - camY);
}

// The shared sprite draw: effectImages[sprite + cell] about the pivot, additive when add > 0.
void DrawEffectSprite(EffectSlot& e, double camX, double camY, int cell, int pivotX, int pivotY,
                      int add) {
  StoreScreenPosition(e, camX, camY);
  if (add > 0) kit::SetBlendMode(2, add);
  DrawImageRotatedPivotZoomed(e.screenX, e.screenY, pivotX, pivotY,
                              ImageAt(effectImages, e.sprite + cell), 1, 0, e.scale, e.angle);
  // The blend mode is reset after every draw, additive or not, so the next effect starts from
  // normal blending.
  kit::SetBlendMode(0, 0);
}

// An image of another table at the slot's stored screen position, additive when add > 0.
void DrawSlotImage(const EffectSlot& e, int image, int pivotX, int pivotY, int add, double scale,
                   double angle) {
  if (add > 0) kit::SetBlendMode(2, add);
  DrawImageRotatedPivotZoomed(e.screenX, e.screenY, pivotX, pivotY, image, 1, 0, scale, angle);
  kit::SetBlendMode(0, 0);
}

// An additive draw at the slot's stored screen position; an additive value of 0 or below adds
// nothing, so nothing is drawn.
void DrawAdditiveSlotImage(const EffectSlot& e, int image, int add, double scale, double angle) {
  // The guard has to sit here. DrawSlotImage with add 0 skips SetBlendMode and draws with normal
  // blending, so a faded-out explosion would pop back in fully opaque.
  if (add <= 0) return;
  DrawSlotImage(e, image, 30, 30, add, scale, angle);
}

// There are five angles, i = -2..2. The first image's angles lie 0.4π apart around the slot index,
// -0.8π..0.8π, so they spread over a full turn. The second image's angles lie 0.2π apart around
// e.angle, a fan of ±0.4π. The strength is half of e.sprite: sprite 200 gives 100.
void DrawSparkLines(int slot, EffectSlot& e, double camX, double camY) {
  StoreScreenPosition(e, camX, camY);
  kit::SetBlendMode(2, TruncToInt(e.sprite * 0.5));
  for (int i = -2; i <= 2; ++i) {
    DrawImageRotatedPivotZoomed(e.screenX, e.screenY, -30, 2, sparkLineImages[0], 1, 0, 4.0,
                                slot + 0.4 * kPi * i);
    DrawImageRotatedPivotZoomed(e.screenX, e.screenY, -40, 1, sparkLineImages[1], 1, 0, 4.0,
                                e.angle + 0.2 * kPi * i);
  }
  kit::SetBlendMode(0, 0);
}

void DrawMuzzleFlash(const EffectSlot& e, double camX, double camY) {
  int t = e.timer;
  // The strength falls 25 a frame: t = 0 gives 250 and t = 4 gives 150.
  kit::SetBlendMode(2, 250 - 25 * t);
  double nearReach = t + 60.0;
  // At t = 2, nearReach is 62 and farReach is 132. The far edge grows with t², so the quad widens
  // quickly.
  double farReach = 3.0 * t * t + 120.0;
  auto cornerX = [&](double reach, double a) {
    return TruncToInt(e.x + reach * std::cos(a) - camX);
  };
  auto cornerY = [&](double reach, double a) {
    return TruncToInt(e.y + reach * std::sin(a) - camY);
  };
  // The corners go near +1.57, near -1.57, far -1.3, far +1.3. The near pair lies beside the
  // point, square to e.angle. The far pair lies 1.3 rad off e.angle and so slightly ahead. This
  // order walks the outline without crossing.
  DrawQuadImageZoomed(cornerX(nearReach, e.angle + 1.57), cornerY(nearReach, e.angle + 1.57),
                      cornerX(nearReach, e.angle - 1.57), cornerY(nearReach, e.angle - 1.57),
                      cornerX(farReach, e.angle - 1.3), cornerY(farReach, e.angle - 1.3),
                      cornerX(farReach, e.angle + 1.3), cornerY(farReach, e.angle + 1.3),
                      forceImages[3]);
  kit::SetBlendMode(0, 0);
}

void DrawShotImpact(EffectSlot& e, double camX, double camY, int coreCell, int glowCell) {
  StoreScreenPosition(e, camX, camY);
  // The glow is drawn first, under the core, at three times the scale and 35% of the strength.
  // With sprite 200, the glow gets 70 and the core gets 200.
  kit::SetBlendMode(2, TruncToInt(0.35 * e.sprite));
  DrawImageRotatedPivotZoomed(e.screenX, e.screenY, 16, 16, ImageAt(explosionColorImages, glowCell),
                              1, 0, 3.0 * e.scale, 0.0);
  kit::SetBlendMode(1, e.sprite);
  DrawImageRotatedPivotZoomed(e.screenX, e.screenY, 16, 16, ImageAt(explosionColorImages, coreCell),
                              1, 0, e.scale, 0.0);
  kit::SetBlendMode(0, 0);
}

void DrawBigShipExplosion(int slot, double camX, double camY) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  StoreScreenPosition(e, camX, camY);
  // The frame picks the image and e.sprite is the additive strength, so a slot whose sprite has
  // reached 0 draws nothing.
  DrawAdditiveSlotImage(e, ImageAt(shipExplosionImages, e.frame), e.sprite, 4.0 * e.scale, e.angle);
}

}  // namespace

// Type 44 has no case in DrawEffects' switch, so big ship explosions are drawn only here, behind
// everything DrawEffects draws.
void DrawEffectsBackLayer(double camX, double camY) {
  DrawSparks(camX, camY);
  for (int i = 0; i < static_cast<int>(effects.size()); ++i) {
    if (effects[static_cast<size_t>(i)].type == 44) DrawBigShipExplosion(i, camX, camY);
  }
}

void DrawEffects(double camX, double camY) {
  DrawDebris(camX, camY);
  DrawSmokePuffs(camX, camY);

  // A sound is only flagged during the loop and played once after it, so several slots asking for
  // the same sound in one frame still play it once.
  bool drainSound = false;
  bool mgSound = false;
  bool chuinSound = false;
  for (int i = 0; i < kEffectRingSize; ++i) {
    EffectSlot& e = effects[static_cast<size_t>(i)];
    switch (e.type) {
      case 1: DrawEffectSprite(e, camX, camY, e.frame, 16, 16, 0); break;
      // Here the cell is fixed at 7 and e.frame is the additive strength, not a cell.
      case 3: DrawEffectSprite(e, camX, camY, 7, 16, 16, e.frame); break;
      // Here e.frame is the pivot's x, so the sprite at cell 5 shifts against the slot's position
      // as frame changes.
      case 4: DrawEffectSprite(e, camX, camY, 5, e.frame, 20, 0); break;
      case 5:
        // Drawn where the update left it: the player's screen position.
        DrawSlotImage(e, ImageAt(effectImages, e.sprite + e.frame), 20, 20, 90, e.scale, e.angle);
        // The sound is tied to the single frame on which the timer reads 11, not to every frame
        // the effect is drawn.
        if (e.timer == 11) drainSound = true;
        break;
      case 7: DrawEffectSprite(e, camX, camY, e.frame, 40, 40, 0); break;
      case 8: DrawEffectSprite(e, camX, camY, 0, 20, 20, e.frame); break;
      case 9: DrawEffectSprite(e, camX, camY, 4, -14, 20, 0); break;
      // The slot index becomes the first fan's base angle, so each spark slot keeps its own fixed
      // rotation.
      case 10: DrawSparkLines(i, e, camX, camY); break;
      case 11:
        StoreScreenPosition(e, camX, camY);
        // The strength is 8 per timer step: a timer of 20 gives 160. The radius is 50 × scale.
        kit::SetBlendMode(1, 8 * e.timer);
        DrawCircleZoomed(e.screenX, e.screenY, TruncToInt(50.0 * e.scale));
        kit::SetBlendMode(0, 0);
        break;
      case 16:
        StoreScreenPosition(e, camX, camY);
        // A timer of 4 gives strength 100.
        DrawSlotImage(e, dashRingImage, 28, 22, 25 * e.timer, e.scale, e.angle);
        break;
      case 17:
        StoreScreenPosition(e, camX, camY);
        DrawSlotImage(e, ImageAt(explosionGlowImages, e.frame), 16, 16, 90, e.scale, e.angle);
        break;
      case 18:
        StoreScreenPosition(e, camX, camY);
        DrawSlotImage(e, ImageAt(explosionGlowImages, e.frame), 16, 16, 60, e.scale, e.angle);
        break;
      case 19:
        StoreScreenPosition(e, camX, camY);
        DrawMuzzleFlash(e, camX, camY);
        break;
      case 21:
        DrawEffectSprite(e, camX, camY, 8, -14, 16, 0);
        // Unlike the drain and chuin sounds, this one is flagged on every frame a type-21 slot is
        // drawn.
        mgSound = true;
        break;
      case 22:
        DrawEffectSprite(e, camX, camY, 4, 16, 16, 64);
        if (e.timer == 29) chuinSound = true;
        break;
      // Types 23 and 24 differ only in their cells: core 2 with glow 3, or core 4 with glow 5.
      case 23: DrawShotImpact(e, camX, camY, 2, 3); break;
      case 24: DrawShotImpact(e, camX, camY, 4, 5); break;
      case 26:
      case 27:
        StoreScreenPosition(e, camX, camY);
        // An add of 0 leaves normal blending, so container covers are drawn opaque.
        DrawSlotImage(e, ImageAt(containerCoverFrames, e.frame), 4, 5, 0, e.scale, e.angle);
        break;
      case 34:
        StoreScreenPosition(e, camX, camY);
        // The slot index serves as the angle, so each such slot keeps the rotation of its place in
        // the ring.
        DrawAdditiveSlotImage(e, shipExplosionImages[0], e.sprite, 4.0 * e.scale,
                              static_cast<double>(i));
        break;
      default: break;
    }
  }

  // These fixed slots are checked after the loop, so the defend bar and the objective banner are
  // drawn over the ring's effects. Types 35 and 36 have no case in the switch.
  if (effects[kDefendBarSlot].type == 35) DrawDefendBar();
  if (effects[kObjectiveBannerSlot].type == 36) DrawObjectiveBanner();

  // While the pause is open the effects are still drawn, but the gathered sounds are dropped for
  // that frame.
  if (pauseOpen == 0) {
    if (drainSound) kit::PlaySoundHandle(seDrain, 1, 1);
    if (mgSound) kit::PlaySoundHandle(seMg, 1, 1);
    if (chuinSound) kit::PlaySoundHandle(seChuin, 1, 1);
  }

  DrawChargeParticles(camX, camY);
  DrawHitSparks(camX, camY);
  DrawSparkBursts(camX, camY);
  DrawItems(camX, camY);
}

void DrawThrusterFlame(int screenX, int screenY, double angle, double scale) {
  kit::SetBlendMode(2, 240);
  // Frames where stageFrame % 4 is 0 or 1 use 2.6 and frames where it is 2 or 3 use 3.0, so the
  // flame flickers in two-frame steps.
  double f = stageFrame % 4 < 2 ? 2.6 : 3.0;
  // The flame is centred 50 px behind the point along angle: at angle 0 it is drawn at screenX -
  // 50.
  DrawImageRotatedPivotZoomed(TruncToInt(screenX - 50.0 * std::cos(angle)),
                              TruncToInt(screenY - 50.0 * std::sin(angle)), 30, 30,
                              shipExplosionImages[2], 1, 0, scale * f, angle);
  kit::SetBlendMode(0, 0);
}

}  // namespace game

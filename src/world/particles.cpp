// Spark bursts, hit sparks, small sparks, debris shards, laser charge and impact particles and
// the screen flash trigger.
#include "world/particles.h"
#include "world/effects.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frontend/ending.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "player/machine.h"
#include "world/radar.h"

namespace game {

// Each effect table is a ring: spawns take the slot at its index and wrap to 0 at the table size,
// overwriting the oldest entry even if it is still active.
std::array<SparkBurst, 20> sparkBursts{};
uint8_t sparkBurstRingIndex = 0;
std::array<HitSpark, 10> hitSparks{};
uint8_t hitSparkRingIndex = 0;
std::array<Debris, 20> debris{};
uint8_t debrisRingIndex = 0;
// One ring is shared by the laser charge particles (state 1) and the impact particles (state 2).
std::array<ChargeParticle, 300> chargeParticles{};
int32_t chargeRingIndex = 0;
std::array<SmallSpark, 210> smallSparks{};
int32_t smallSparkRingIndex = 0;

namespace {

// Converts a world coordinate to the screen by subtracting the camera, truncated to a whole pixel.
int ScreenOf(double world, double cam) { return TruncToInt(world - cam); }

}  // namespace

// ---- Spark bursts ----

void SpawnSparkBurst(double x, double y) {
  int n = sparkBurstRingIndex;
  SparkBurst& b = sparkBursts[static_cast<size_t>(n)];
  b.active = 1;
  b.timer = 60;
  for (int i = 0; i < 8; ++i) {
    BurstParticle& p = b.particles[static_cast<size_t>(i)];
    p.x = TruncToInt(x);
    p.y = TruncToInt(y);
    // Each of the eight particles flies at angle n + i radians with speed 1/(i + 1). For example,
    // in slot 3 particle 0 heads at 3 rad with speed 1 and particle 7 heads at 10 rad with speed
    // 0.125.
    p.dx = std::cos(static_cast<double>(n + i)) / (i + 1);
    p.dy = std::sin(static_cast<double>(n + i)) / (i + 1);
  }
  sparkBurstRingIndex = static_cast<uint8_t>(n + 1 >= 20 ? 0 : n + 1);
}

void UpdateSparkBursts() {
  for (size_t s = 0; s < sparkBursts.size(); ++s) {
    SparkBurst& b = sparkBursts[s];
    if (b.active == 0) continue;
    // A burst is cleared one update after its timer reaches 0, so it lives 61 updates.
    if (b.timer == 0) {
      ClearSparkBurst(static_cast<int>(s));
      continue;
    }
    // The step shrinks as the timer runs down: ten times the direction at timer 60, zero over the
    // last five frames. Positions are truncated to whole pixels every frame.
    int k = b.timer / 6;
    for (BurstParticle& p : b.particles) {
      p.x = TruncToInt(p.x + k * p.dx);
      p.y = TruncToInt(p.y + k * p.dy);
    }
    b.timer = static_cast<uint8_t>(b.timer - 1);
  }
}

void DrawSparkBursts(double camX, double camY) {
  kit::SetBlendMode(2, 200);
  for (const SparkBurst& b : sparkBursts) {
    if (b.active == 0) continue;
    // The first image is used for the first twenty frames (timer 60..41), the second after that.
    ImageHandle image = b.timer > 40 ? burstImages[0] : burstImages[1];
    for (const BurstParticle& p : b.particles) {
      DrawImageRotatedPivotZoomed(ScreenOf(p.x, camX), ScreenOf(p.y, camY), 20, 20, image, 1, 0,
                                  1.0, 0.0);
    }
  }
  kit::SetBlendMode(0, 0);
}

void ClearSparkBurst(int slot) {
  if (slot < 0 || slot >= static_cast<int>(sparkBursts.size())) return;
  sparkBursts[static_cast<size_t>(slot)] = SparkBurst{};
}

// ---- Hit sparks ----

void SpawnHitSpark(int scale, double x, double y, double angle) {
  HitSpark& h = hitSparks[hitSparkRingIndex];
  h.active = 1;
  h.timer = 14;
  h.graphic = 3;
  h.x = x;
  h.y = y;
  h.angle = angle;
  // Axis and side are unit vectors along the angle and a quarter turn from it (1.5707963 rad),
  // scaled.
  h.axisX = scale * std::cos(angle);
  h.axisY = scale * std::sin(angle);
  h.sideX = scale * std::cos(angle + 1.5707963);
  h.sideY = scale * std::sin(angle + 1.5707963);
  // The two base corners start 150 behind the hit point and 40 to either side; the tip starts 50
  // ahead.
  h.base1X = x + 40 * h.sideX - 150 * h.axisX;
  h.base1Y = y + 40 * h.sideY - 150 * h.axisY;
  h.base2X = x - 40 * h.sideX - 150 * h.axisX;
  h.base2Y = y - 40 * h.sideY - 150 * h.axisY;
  h.tipX = x + 50 * h.axisX;
  h.tipY = y + 50 * h.axisY;
  hitSparkRingIndex = static_cast<uint8_t>(hitSparkRingIndex + 1 >= 10 ? 0 : hitSparkRingIndex + 1);
}

void SpawnHitSparkKind2(double x, double y, double angle) {
  // The slot is remembered before SpawnHitSpark advances the ring, so the graphic override lands
  // on the spark just made.
  int slot = hitSparkRingIndex;
  SpawnHitSpark(1, x, y, angle);
  hitSparks[static_cast<size_t>(slot)].graphic = 2;
}

void UpdateHitSparks() {
  for (size_t s = 0; s < hitSparks.size(); ++s) {
    HitSpark& h = hitSparks[s];
    if (h.active == 0) continue;
    h.timer = static_cast<uint8_t>(h.timer - 1);
    if (h.timer == 0) {
      ClearHitSpark(static_cast<int>(s));
      continue;
    }
    h.base1X -= 3 * h.sideX;
    h.base1Y -= 3 * h.sideY;
    h.base2X += 3 * h.sideX;
    h.base2Y += 3 * h.sideY;
    // Each frame the base widens by 3 on each side and the tip shoots 27 further along the axis.
    h.tipX += 27 * h.axisX;
    h.tipY += 27 * h.axisY;
    // Only timers 13..9 emit; each emits two small sparks at the tip, with lives 30, 24, 18, 12
    // and 6.
    if (h.timer > 8) {
      int life = 6 * (h.timer - 8);
      SpawnSparkWithGraphic(life, forceImages[h.graphic % forceImages.size()], h.tipX, h.tipY);
      SpawnSparkWithGraphic(life, forceImages[h.graphic % forceImages.size()], h.tipX, h.tipY);
    }
  }
}

void DrawHitSparks(double camX, double camY) {
  kit::SetBlendMode(2, 200);
  for (const HitSpark& h : hitSparks) {
    if (h.active == 0) continue;
    int tx = ScreenOf(h.tipX, camX);
    int ty = ScreenOf(h.tipY, camY);
    // The tip is passed as both the first and fourth corner, so the quad is drawn as a triangle.
    DrawQuadImageZoomed(tx, ty, ScreenOf(h.base1X, camX), ScreenOf(h.base1Y, camY),
                        ScreenOf(h.base2X, camX), ScreenOf(h.base2Y, camY), tx, ty,
                        forceImages[h.graphic % forceImages.size()]);
  }
  kit::SetBlendMode(0, 0);
}

void ClearHitSpark(int slot) {
  if (slot < 0 || slot >= static_cast<int>(hitSparks.size())) return;
  hitSparks[static_cast<size_t>(slot)] = HitSpark{};
}

// ---- Small sparks ----

void SpawnSpark(double x, double y, int life) {
  SmallSpark& s = smallSparks[static_cast<size_t>(smallSparkRingIndex)];
  s.active = 1;
  // Age 0 marks a free slot. Age starts at 1 and counts up once per update until it passes life.
  s.age = 1;
  // life is stored in a byte, so a value above 255 wraps.
  s.life = static_cast<uint8_t>(life);
  s.image = explosionGlowImages[0];
  int r = kit::GetRandom(200);
  // A random angle in steps of pi/100 from 0 up to just short of two pi.
  s.angle = r * kPi / 100;
  s.x = x;
  s.y = y;
  smallSparkRingIndex = smallSparkRingIndex + 1 >= 210 ? 0 : smallSparkRingIndex + 1;
}

void SpawnSparkWithGraphic(int life, ImageHandle graphic, double x, double y) {
  int slot = smallSparkRingIndex;
  SpawnSpark(x, y, life);
  smallSparks[static_cast<size_t>(slot)].image = graphic;
}

void UpdateSparks() {
  for (SmallSpark& s : smallSparks) {
    if (s.age == 0) continue;
    s.age = static_cast<uint8_t>(s.age + 1);
    // A spark of life 255 would wrap its age to 0 and stay on screen for good: it ends there too.
    if (s.age > s.life || s.age == 0) s = SmallSpark{};
  }
}

void DrawSparks(double camX, double camY) {
  for (SmallSpark& s : smallSparks) {
    // The spark moves outward one pixel per frame of age along its angle. Screen positions are
    // written for every slot, including empty ones, before the image check skips them.
    s.screenX = static_cast<int16_t>(TruncToInt(s.x + s.age * std::cos(s.angle) - camX));
    s.screenY = static_cast<int16_t>(TruncToInt(s.y + s.age * std::sin(s.angle) - camY));
    if (s.image == 0) continue;
    DrawImageRotatedPivotZoomed(s.screenX, s.screenY, 16, 16, s.image, 1, 0, 0.1, 0.0);
  }
}

void ClearSparks() {
  smallSparks.fill(SmallSpark{});
  smallSparkRingIndex = 0;
}

// ---- Debris ----

void SpawnDebris(int x, int y) {
  Debris& d = debris[debrisRingIndex];
  d.timer = 30;
  d.active = 1;
  for (size_t i = 0; i < 3; ++i) {
    int r1 = kit::CrtRand();
    int r2 = kit::CrtRand();
    // For non-negative random values, the first term gives 1..6 and the second gives 0 or 1 (1
    // only for 51..54), so each shard flies at a whole-radian angle from 1 to 7.
    int angle = ((r1 % 6) + 1) * 108 / 100 + ((r2 % 54) + 1) / 50;
    d.x[i] = x;
    d.y[i] = y;
    d.dirX[i] = std::cos(static_cast<double>(angle));
    d.dirY[i] = std::sin(static_cast<double>(angle));
  }
  debrisRingIndex = static_cast<uint8_t>(debrisRingIndex + 1 >= 20 ? 0 : debrisRingIndex + 1);
}

void UpdateDebris() {
  for (Debris& d : debris) {
    if (d.active == 0) continue;
    // Shards move 10 pixels a frame for the first 14 frames (timer 30..17) and 4 a frame after
    // that.
    double step = d.timer >= 17 ? 10.0 : 4.0;
    for (size_t i = 0; i < 3; ++i) {
      d.x[i] += step * d.dirX[i];
      d.y[i] += step * d.dirY[i];
    }
    d.timer = static_cast<uint8_t>(d.timer - 1);
    // Deactivating keeps the shard positions; the slot is reset only when it is spawned again or
    // cleared.
    if (d.timer == 0) d.active = 0;
  }
}

void DrawDebris(double camX, double camY) {
  for (const Debris& d : debris) {
    if (d.active == 0) continue;
    // Integer division turns the shards one whole radian every three frames.
    double angle = d.timer / 3;
    for (size_t i = 0; i < 3; ++i) {
      // The first two shards use one image and the third uses the other.
      ImageHandle image = i < 2 ? shardImages[0] : shardImages[1];
      DrawImageRotatedZoomed(ScreenOf(d.x[i], camX), ScreenOf(d.y[i], camY), image, 0, 1.0, angle);
    }
  }
}

void ClearDebris() {
  debris.fill(Debris{});
  debrisRingIndex = 0;
}

// ---- Laser charge and impact particles ----

namespace {

void AdvanceChargeRing() { chargeRingIndex = chargeRingIndex + 1 >= 300 ? 0 : chargeRingIndex + 1; }

}  // namespace

void SpawnLaserCharge(int beam, int kind, double x, double y, double angle) {
  // Both charge particles converge on a point 40 ahead of (x, y) along the firing angle.
  int32_t tx = TruncToInt(x + 40 * std::cos(angle));
  int32_t ty = TruncToInt(y + 40 * std::sin(angle));
  for (int k = 0; k < 2; ++k) {
    int n = chargeRingIndex;
    // j wobbles the start angle by up to 0.7 rad. It comes from the player's x and the stage frame
    // and lies in -7..7 while the truncated value is not negative.
    int j = k == 0 ? (TruncToInt(10 * (playerX + x)) % 15) - 7
                   : (TruncToInt(10 * playerX + stageFrame) % 15) - 7;
    double distance = k == 0 ? 160.0 : 110.0;
    ChargeParticle& p = chargeParticles[static_cast<size_t>(n)];
    // Starting angle n + 0.1 j uses the ring slot in radians, so successive charges start at
    // scattered points 160 and 110 out.
    p.x = x + distance * std::cos(n + 0.1 * j);
    p.y = y + distance * std::sin(n + 0.1 * j);
    p.targetX = tx;
    p.targetY = ty;
    p.state = 1;
    p.timer = 50;
    p.frame = 1;
    p.beam = static_cast<int8_t>(beam);
    p.kind = static_cast<uint8_t>(kind);
    AdvanceChargeRing();
  }
}

void SpawnLaserImpact(double x, double y) {
  // Impact particles start at the hit point and fly out toward points 200, 40 and 60 away; each
  // uses a different ring slot, so each gets a different angle.
  static constexpr double kDistances[3] = {200.0, 40.0, 60.0};
  for (double distance : kDistances) {
    int n = chargeRingIndex;
    int j = ((stageFrame - TruncToInt(-10 * playerX)) % 15) - 7;
    ChargeParticle& p = chargeParticles[static_cast<size_t>(n)];
    p.x = x;
    p.y = y;
    p.targetX = TruncToInt(x + distance * std::cos(n + 0.1 * j));
    p.targetY = TruncToInt(y + distance * std::sin(n + 0.1 * j));
    p.state = 2;
    p.timer = 16;
    p.frame = 0;
    AdvanceChargeRing();
  }
}

void UpdateChargeParticles() {
  for (size_t s = 0; s < chargeParticles.size(); ++s) {
    ChargeParticle& p = chargeParticles[s];
    if (p.state == 0) continue;
    int frameAt = 8;
    uint8_t frameValue = 1;
    // A charge whose beam row is outside the ring (none, or a stale value) neither re-aims nor
    // rides along with an owner.
    const LaserBeam* beam = nullptr;
    if (p.state == 1) {
      if (p.beam >= 0 && p.beam < static_cast<int>(laserBeams.size()))
        beam = &laserBeams[static_cast<size_t>(p.beam)];
      if (beam != nullptr) {
        // The target is re-aimed at the beam's current muzzle each frame, so the charge follows a
        // turning gun.
        p.targetX = TruncToInt(beam->muzzleX + 40 * std::cos(beam->angle));
        p.targetY = TruncToInt(beam->muzzleY + 40 * std::sin(beam->angle));
      }
      // A charge switches to frame 0 at timer 30, while an impact particle switches to frame 1 at
      // timer 8.
      frameAt = 30;
      frameValue = 0;
    }
    p.timer = static_cast<uint8_t>(p.timer - 1);
    if (p.timer == 0) {
      ClearChargeParticle(static_cast<int>(s));
      continue;
    }
    if (p.timer == frameAt) p.frame = frameValue;
    // Each frame closes 5% of the remaining gap. For example, a particle 160 from its target is
    // 152 away after one frame and about 12 away after 50.
    p.x += (p.targetX - p.x) * 0.05;
    p.y += (p.targetY - p.y) * 0.05;
    // The beam owner's velocity is added on top, so a charge keeps pace with a moving shooter.
    if (beam != nullptr && beam->owner < units.size()) {
      const Unit& u = units[beam->owner];
      p.x += u.speed * std::cos(u.heading);
      p.y += u.speed * std::sin(u.heading);
    }
  }
}

void DrawChargeParticles(double camX, double camY) {
  for (ChargeParticle& p : chargeParticles) {
    if (p.state == 0) continue;
    p.screenX = static_cast<int16_t>(ScreenOf(p.x, camX));
    p.screenY = static_cast<int16_t>(ScreenOf(p.y, camY));
    // A kind other than the two laser colours has no sprite and draws nothing.
    size_t cell = 2 + 4 * static_cast<size_t>(p.kind) + p.frame;
    if (cell >= laserImages.size()) continue;
    DrawImageRotatedZoomed(p.screenX, p.screenY, laserImages[cell], 0, 0.1, 0.0);
  }
}

void ClearChargeParticle(int slot) {
  if (slot < 0 || slot >= static_cast<int>(chargeParticles.size())) return;
  chargeParticles[static_cast<size_t>(slot)] = ChargeParticle{};
}

void ClearChargeParticles() {
  chargeParticles.fill(ChargeParticle{});
  chargeRingIndex = 0;
}

// ---- Screen flash ----

void StartScreenFlash(int intensity, int colour) {
  // A request weaker than the current flash is ignored; an equal one restarts the fade.
  if (intensity < flashIntensity) return;
  flashFade = 20;
  // Intensity is capped at 120. For example, a request of 200 stores 120.
  flashIntensity = static_cast<int8_t>(std::min(intensity, 120));
  if (colour == 0) flashColor = kit::MakeColor(255, 255, 255);
  // Any colour code other than 0 or 1 keeps the previous flash colour.
  if (colour == 1) flashColor = kit::MakeColor(255, 155, 155);
}

void StartWeakScreenFlash() {
  // Does nothing while a flash stronger than 50 is showing. Otherwise it starts a white flash of
  // 50 with a fade of 4 instead of 20.
  if (flashIntensity > 50) return;
  StartScreenFlash(50, 0);
  flashFade = 4;
}

// Every global of this file back to its program-start value.
void ResetParticlesGlobals() {
  ResetToDefault(sparkBursts);
  sparkBurstRingIndex = 0;
  ResetToDefault(hitSparks);
  hitSparkRingIndex = 0;
  ResetToDefault(debris);
  debrisRingIndex = 0;
  ResetToDefault(chargeParticles);
  chargeRingIndex = 0;
  ResetToDefault(smallSparks);
  smallSparkRingIndex = 0;
}

}  // namespace game

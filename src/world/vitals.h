// The player's LIFE, SHIELD and MAGIC: the per-pilot maxima, the damage every enemy weapon deals
// through the three damage operations, shield breaks and their countdown, pickups, the intro life
// refill, the death sequence, and the three gauges of the HUD (which also run the shield and MAGIC
// regeneration, so those advance only on frames the HUD is drawn).
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Hit points; carried from stage to stage, refilled only at the first stage of a run.
extern int32_t life;
extern int32_t maxLife;
// Filled length of the LIFE bar, life * 140 / maxLife; 0 from the death start.
extern uint8_t lifeBarWidth;
// Shield points; 0 or less breaks the shield.
extern int32_t shield;
extern int32_t maxShield;
// Frames left of a shield break (421 at the break); 0 while the shield is up.
extern int32_t shieldBreakTimer;
// Frames before the shield regenerates again (120 after a hit on the shield, 90 after area damage).
extern uint8_t damageCooldown;
extern int32_t magic;
extern int32_t maxMagic;
// Shake frames of the HUD (30 on heavy hits and breaks, 4 on light ones).
extern int32_t screenShake;
// 1 on EASY: no chip-through.
extern uint8_t easyMode;
// 0..50; every coin adds chipCombo * 20 to the running score.
extern uint8_t chipCombo;
// 0 alive, 1 at the death start, +1 per play frame.
extern int32_t deathTimer;
// Shield breaks of the run; cleared with the run's counters.
extern int32_t shieldBreakCount;

// Per-pilot tables (0 Vovizer, 1 Duva).
extern const std::array<int32_t, 2> maxLifeByCharacter;
extern const std::array<int16_t, 2> maxShieldByCharacter;
extern const std::array<int32_t, 2> maxMagicByCharacter;
extern const std::array<int16_t, 2> chipThroughThreshold;

// What hit the player: 0 aimed shot, 1 flak shell, 2 homing missile, 3 bullet, 4 bullet of the
// second kind (every fourth), 5 laser beam or a shield bearer's bash.
enum HitKind : uint8_t {
  kHitAimedShot = 0,
  kHitFlak = 1,
  kHitMissile = 2,
  kHitBullet = 3,
  kHitBullet2 = 4,
  kHitLaser = 5,
};
constexpr int kHitKindCount = 6;
extern const std::array<int16_t, kHitKindCount> shieldDamageByKind;
extern const std::array<int16_t, kHitKindCount> lifeDamageByKind;
// [pilot][kind] percent of shieldDamageByKind a blocked hit costs.
extern const std::array<std::array<int8_t, kHitKindCount>, 2> contactDamagePercent;

void InitPlayerVitals(int difficultyCode, int firstStage);
void RefillShield();
// A hit on the machine itself; (x, y) is the screen point it came from (the spark's direction).
void DamagePlayerByShot(double x, double y, int kind);
// A hit blocked by shield unit 0.
void DamagePlayerByContact(int kind);
// Raw loss from flying outside the area; apply 0 leaves the gauges alone; amount is a byte.
void DamagePlayerByAmount(int apply, int amount);
// Chip-through into life while the shield is low, then the shield loss.
void DamageShield(int amount);
void BreakShield();
// The duel rival's shield broke: park shield unit 1 and free its body in `slot`.
void BreakRivalShieldUnit(int slot);
// On stage 2 life never falls below 1, and life below 100 asks for event 21.
void ApplyStageTwoLifeFloor();
void StartPlayerDeath();
void UpdatePlayerDeath(int tick);
// The stage intro's refill: +1 life (+2 for pilot 1).
void HealLife();
// kind 1 a coin, 0 another item.
void CollectPickup(int kind);
// life * 140 / maxLife into lifeBarWidth.
void RefreshLifeBar();

// The HUD gauges, drawn by the HUD in this order with its shake offset. The shield bar also runs
// the shield regeneration and the break countdown, the MAGIC bar the MAGIC regeneration
// (reloading: non-zero while a gun slot reloads).
void DrawShieldBar(int x, int y);
void DrawLifeBar(int x, int y);
void DrawMagicBar(int x, int y, int reloading);
void DrawOutOfAreaAlert();

// Every global of vitals.cpp back to its program-start value (see ResetGameState).
void ResetVitalsGlobals();

}  // namespace game

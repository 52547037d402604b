// The contact layer of the player's shield unit (unit 0): whether an enemy shot, flak burst,
// missile, laser or bearer's bash reaches the machine, is blocked by the unit or misses, the push
// and knock-away a block gives the unit, and the bash, sweep and thrust the thrown unit deals.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Results of the tests.
inline constexpr int kShieldNoContact = 0;
inline constexpr int kShieldPlayerHit = 1;
inline constexpr int kShieldBlocked = 2;

// Blade damage of a strike, by pilot.
extern const std::array<uint8_t, 2> shieldBladeDamage;

// 0 no contact, 1 the player machine is hit, 2 blocked; a block at rest knocks the unit away.
int TestShotVsPlayer(int radiusSquared, double x, double y, double angle);
// 1 when the point lies in unit 0's circle; always 0 while the unit is steady or parked.
int IsPointInShieldCircle(double x, double y);
// 1 inside unit 0's circle; a hit on the rest circle lengthens a running knock.
int TestShieldCircle(double x, double y);
// closeness: the missile's squared distance to the player.
int TestMissileVsShield(double x, double y, double angle, double closeness);
// 1 unless the circle is the bash circle.
int IsShieldResting();
int TestBashVsShield(double x, double y, double distance);
// A shield bearer's bash: the test with its damage, knock-back and guard effects.
int ResolveEnemyBash(double distance, double x, double y);
// 1 when unit 0 deflects the beam through (x, y) running along angle.
int TryDeflectLaser(double x, double y, double angle);
// Pushes unit 0 away from (x, y); angle -10 turns the unit to face away from (x, y).
void PushShieldUnit(int strength, double x, double y, double angle);
void PushShieldUnitFrom(int unit, double angle);
// Throws the resting unit 60 px off its owner, away from angle.
void KnockShieldUnitAway(int unit, double angle);

// Strikes of the thrown unit.
void BashEnemies(int unit);
void ShieldSweepStrike(int frame);
void ShieldThrustStrike(int frame);
void AimShieldThrust(int unit);
void ClearEnemyBashFlags();

}  // namespace game

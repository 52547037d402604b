/*
 * Reduces the simulation's state to one 64-bit value by feeding its globals, byte by byte, into a
 * running hash. DigestWriter folds each byte in with an xor and a multiply, and splits wider
 * values into bytes low byte first, so the value does not depend on the host's byte order. Each
 * Feed function writes one area of the game in a fixed order and width, and kDigestAreas lists
 * those areas. SimulationDigest runs every area in table order. Reordering a field, an area or a
 * width changes the result even when every value is the same.
 */
#include "frame/sim_digest.h"

#include <cstring>
#include <iterator>

#include "enemies/dragon.h"
#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frontend/difficulty.h"
#include "frontend/settings.h"
#include "kit/random.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/radar.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// Xor-then-multiply by the 64-bit FNV prime, wrapping modulo 2^64 because hash_ is unsigned; since
// each step multiplies, the same bytes fed in a different order generally give a different hash.
void DigestWriter::Byte(uint8_t v) {
  hash_ ^= v;
  hash_ *= 1099511628211ull;
}

// Low byte first on every host: 0x1234 feeds 0x34 then 0x12.
void DigestWriter::U16(uint16_t v) {
  Byte(static_cast<uint8_t>(v & 0xFF));
  Byte(static_cast<uint8_t>(v >> 8));
}

// Four bytes, least significant first, matching U16's order.
void DigestWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Eight bytes, least significant first; F64 relies on this for the bit pattern of a double.
void DigestWriter::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Hashes the exact bit pattern through memcpy rather than a cast, so 0.0 and -0.0 digest
// differently and any last-bit drift between two runs changes the value.
void DigestWriter::F64(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  U64(bits);
}

namespace {

// The stage, its counters, its clock and the run's difficulty and pilot.
void FeedStage(DigestWriter& w) {
  // Each value goes through the writer call matching its declared width; switching a field to a
  // wider call changes the digest even if its value stays the same.
  w.I32(stageNumber);
  w.I32(stageFrame);
  w.Byte(tick6);
  w.Byte(tickPhase);
  w.Byte(tickPhaseSlow);
  w.Byte(tickToggle);
  w.Byte(frameCycle12);
  w.Byte(invulnerableTicks);
  w.Byte(playActive);
  w.Byte(hudVisible);
  w.Byte(difficultyCode);
  w.Byte(character);
  w.Byte(storyMode);
  w.F64(enemyShotSpeed);
  w.I32(fireDelay);
  w.Byte(dodgeSkill);
  w.F64(lifeRegenFactor);
  w.Byte(objectiveType);
  w.Byte(targetsLeft);
  w.I32(allClearFrame);
  w.I16(gameOverTimer);
  w.Byte(failReason);
  w.I16(timeLeft);
  w.I8(clockFrames);
  w.Byte(clockRunning);
  w.I8(darkness);
  w.Byte(eventRequest);
  w.I32(eventId);
}

// The input the frame was updated with: the game cursor and the nine recorded counters.
void FeedInput(DigestWriter& w) {
  // Cursor first, then the nine counters in the order of this list; the order is part of the
  // digest.
  w.I16(mouseX);
  w.I16(mouseY);
  // A braced list in a range-for deduces one std::initializer_list type, so every member listed
  // must have exactly the same type as the others or this will not compile.
  for (uint8_t v : {actionKeys.mainShot, actionKeys.shieldShot, actionKeys.shieldBash,
                    actionKeys.missile, actionKeys.dash, actionKeys.rollLeft, actionKeys.rollRight,
                    actionKeys.reload, actionKeys.aim}) {
    w.Byte(v);
  }
}

void FeedCamera(DigestWriter& w) {
  // Camera position and zoom as exact double bits.
  w.F64(cameraX);
  w.F64(cameraY);
  w.F64(viewZoom);
}

void FeedPlayer(DigestWriter& w) {
  // All members here must be doubles for the braced list to deduce; a field of another type needs
  // its own writer call, as speedCount has below.
  for (double v :
       {playerX,         playerY,     playerScreenExactX, playerScreenExactY, playerAngle,
        playerPrevX,     playerPrevY, playerPrevAngle,    playerMotionX,      playerMotionY,
        playerLeadX,     playerLeadY, driftAngle,         scrollVelX,         scrollVelY,
        scrollSpeed,     turnRate,    knockbackVelX,      knockbackVelY,      zoomCopy,
        wakeSpreadAngle, playerLean}) {
    w.F64(v);
  }
  // playerSpriteFrame is an image handle: its number depends on what was loaded before, not on
  // play.
  for (int32_t v : {playerScreenX, playerScreenY, rollTimer, rollRamp, flipTick, boosterCounter,
                    boosterFrame}) {
    w.I32(v);
  }
  for (uint8_t v : {knockbackFrames, boostLevel, boostHoldCounter, boostDecayToggle, dashTimer,
                    aimMode, zoomOutFrames, idleFrames, playerIdle, outOfAreaFrames, playerMoving,
                    playerVisible, turnAroundFrames, playerFrameGroup, reticleLineAlpha}) {
    w.Byte(v);
  }
  // Kept out of the byte list because its type differs; it is fed as two bytes.
  w.I16(speedCount);
  w.I8(playerSide);
  w.I8(poseFrame);
}

void FeedAim(DigestWriter& w) {
  // Lock and reticle integers first, then the doubles, then the two flags.
  for (int32_t v :
       {reticleX, reticleY, reticleSpin, lockedUnit, lockTime, lockMarkerX, lockMarkerY})
    w.I32(v);
  for (double v : {dashReticleX, dashReticleY, lockCone, lockTargetX, lockTargetY,
                   lockTargetMotionX, lockTargetMotionY, lockTargetLeadX, lockTargetLeadY}) {
    w.F64(v);
  }
  w.Byte(lockLineShown);
  w.Byte(lockLineFade);
}

void FeedGuns(DigestWriter& w) {
  // Both guns are fed in turn, with all ten fields of gun 0 before any field of gun 1.
  for (size_t g = 0; g < 2; ++g) {
    w.Byte(gunSpeed[g]);
    w.Byte(gunDamage[g]);
    w.Byte(gunFireInterval[g]);
    w.Byte(gunMagazine[g]);
    w.Byte(gunRounds[g]);
    w.Byte(gunReloading[g]);
    w.I16(gunTimer[g]);
    w.I16(gunReloadTime[g]);
    w.Byte(gunBlastRadius[g]);
    w.Byte(hmgBarrelFlash[g]);
  }
  // Free slots count by their state only: what an earlier stage left in them cannot come back in a
  // replay that starts at a later stage.
  for (const PlayerShot& s : playerShots) {
    // The state byte is fed even for a free slot, so a free slot adds exactly one zero byte and
    // its stale fields add nothing.
    w.Byte(s.state);
    if (s.state == 0) continue;
    for (double v : {s.x, s.y, s.angle, s.vx, s.vy, s.dirX, s.dirY}) w.F64(v);
    w.I32(s.screenX);
    w.I32(s.screenY);
    w.Byte(s.slot);
  }
  // The write index decides which slot the next shot takes, so it is state even when every slot is
  // free.
  w.I32(nextPlayerShot);
  for (const ShotTrail& t : shotTrails) {
    // Same pattern as the shots: an inactive trail contributes only its zero flag.
    w.Byte(t.active);
    if (t.active == 0) continue;
    w.Byte(t.timer);
    w.Byte(t.fade);
    for (double v :
         {t.cornerAX, t.cornerAY, t.cornerBX, t.cornerBY, t.tipX, t.tipY, t.dirX, t.dirY})
      w.F64(v);
  }
  w.Byte(muzzlePhase);
  w.Byte(cursorFar);
  w.Byte(cursorSteadyFrames);
}

// The rival keeps its body picture's image handle in kindParam (also as a wreck). Handles are
// numbered in the order the run created its objects, which differs between recording and playing
// back, so the picture is digested as its place in the pose tables instead.
int32_t DigestedKindParam(const Unit& u) {
  // Only draw kinds from kDrawMaskRival to kDrawDuelRival inclusive are translated; every other
  // unit's kindParam is fed as is.
  if (u.drawKind < kDrawMaskRival || u.drawKind > kDrawDuelRival) return u.kindParam;
  // Returns base plus the index of the first entry equal to the handle, or -1 when the table lacks
  // it.
  auto find = [&u](const auto& table, int32_t base) -> int32_t {
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i] == u.kindParam) return base + static_cast<int32_t>(i);
    }
    return -1;
  };
  // Tables are tried in this order and the first hit wins; a handle equal to rivalFastImages[3]
  // gives 1013. Codes from two tables stay apart only while each table has at most ten entries.
  for (int32_t code : {find(rivalSlowImages, 1000), find(rivalFastImages, 1010),
                       find(rivalSpinImages, 1020), find(playerBackDashImages, 1030)}) {
    if (code >= 0) return code;
  }
  // A handle found in none of the four tables is fed unchanged.
  return u.kindParam;
}

void FeedUnits(DigestWriter& w) {
  // Every unit slot is fed in full, dead or alive, unlike the shot rings which skip free slots.
  for (const Unit& u : units) {
    for (int32_t v : {u.timer, u.hitRadius, u.burstCount, u.fireTimer, DigestedKindParam(u),
                      u.screenX, u.screenY})
      w.I32(v);
    w.I16(u.life);
    for (int8_t v : {u.slotClass, u.liveMissiles, u.route, u.routePoint, u.dropCount, u.shieldIndex,
                     u.dodgeCounter, u.formationSlot, u.link}) {
      w.I8(v);
    }
    for (double v : {u.x, u.y, u.heading, u.turnRate, u.speed, u.targetX, u.targetY, u.vx, u.vy,
                     u.aimAngle, u.glow, u.tilt}) {
      w.F64(v);
    }
    for (uint8_t v : {u.visible, u.alive, u.deadState, u.drawKind, u.behaviour, u.state, u.hitFlash,
                      u.category, u.objective, u.bashFlash, u.onScreen}) {
      w.Byte(v);
    }
  }
  // Fed once after all units, not per unit.
  w.Byte(slotClassLock);
}

// The effect ring: blasts and impacts hurt what they reach.
void FeedEffects(DigestWriter& w) {
  // Every effect slot is fed whole whatever its type, including idle ones.
  for (const EffectSlot& e : effects) {
    for (int32_t v : {e.screenX, e.screenY, e.timer, e.velX, e.velY, e.frame}) w.I32(v);
    for (double v : {e.angle, e.scale, e.x, e.y}) w.F64(v);
    w.I16(e.sprite);
    w.Byte(e.type);
  }
  // The ring's next write position, which decides which effect a new one overwrites.
  w.I32(effectRingIndex);
  w.I8(flashIntensity);
  w.Byte(flashFade);
  // The whole 32-bit colour value.
  w.U32(flashColor);
}

void FeedTerrain(DigestWriter& w) {
  // The count is fed first, then only that many objects; the capacity cap keeps a larger count
  // from reading past the array, and a zero or negative count feeds no objects.
  w.I16(mapObjectCount);
  for (int i = 0; i < mapObjectCount && i < kMapObjectCapacity; ++i) {
    const MapObject& o = mapObjects[static_cast<size_t>(i)];
    w.Byte(o.intact);
    w.Byte(o.active);
    w.I32(o.kind);
    w.I32(o.replacementKind);
    w.I16(o.screenX);
    w.I16(o.screenY);
    w.I16(o.hp);
    w.Byte(o.swordCooldown);
    w.I8(o.drop);
    w.I32(o.x);
    w.I32(o.y);
  }
  w.Byte(objectBreakSoundCooldown);
}

void FeedVitals(DigestWriter& w) {
  // All ten are int32_t, as the braced list requires, and are fed before the three byte-wide
  // fields.
  for (int32_t v : {life, maxLife, shield, maxShield, shieldBreakTimer, magic, maxMagic,
                    screenShake, deathTimer, shieldBreakCount}) {
    w.I32(v);
  }
  w.Byte(lifeBarWidth);
  w.Byte(damageCooldown);
  w.Byte(chipCombo);
}

// Score, chips and the missile counters.
void FeedScore(DigestWriter& w) {
  // The running score; the per-stage results are bookkeeping that playback loads from the file.
  w.I32(stageScores[0]);
  // Chip total and the two missile tallies, followed by the reload counters as single bytes.
  w.I32(chips);
  w.I32(missilesEvaded);
  w.I32(missilesShotDown);
  w.Byte(missileStock);
  w.Byte(missileReloadTimer);
  w.Byte(missileReloadAccumulator);
  w.Byte(missileReloadStep);
  w.Byte(radarRefreshCountdown);
}

// The missile set-up of the pilot, the launch state, the locks and the missiles in flight.
void FeedPlayerMissiles(DigestWriter& w) {
  // The pilot's missile set-up and the launch timer, all single bytes.
  for (uint8_t v :
       {missileKind, missileLockCount, missilesPerLock, missileDamage, missileLockRange,
        missileForwardOnly, missileUses, chipsPerMissile, missileMagicDrain, missileLaunchTimer}) {
    w.Byte(v);
  }
  w.I8(noTargetWarning);
  // Every lock is fed, assigned or not, as its target and flag.
  for (const MissileLock& l : missileLocks) {
    w.I32(l.target);
    w.Byte(l.assigned);
  }
  // The missiles sit in a nested array; every inner slot is walked, and a slot in kMissileFree
  // contributes only its state byte.
  for (const auto& entry : playerMissiles) {
    for (const PlayerMissile& m : entry) {
      w.Byte(m.state);
      if (m.state == kMissileFree) continue;
      for (double v : {m.x, m.y, m.angle, m.turnRate, m.vx, m.vy, m.speed, m.savedX, m.savedY})
        w.F64(v);
      for (int32_t v : {m.screenX, m.screenY, m.life, m.target}) w.I32(v);
    }
  }
}

// Shared by both slash rings; a timer of 0 marks an empty slot, which contributes only that zero
// byte.
void FeedSlashTrailRing(DigestWriter& w, const std::array<SlashTrail, kSlashTrailCount>& ring) {
  for (const SlashTrail& t : ring) {
    w.Byte(t.timer);
    if (t.timer == 0) continue;
    w.I32(t.x);
    w.I32(t.y);
    w.F64(t.angleValue);
    w.Byte(t.kind);
  }
}

// The sword: swing state, the blade, the objects already struck this swing and the slash trails.
void FeedSword(DigestWriter& w) {
  // Swing state, frame and blade geometry first, then the list of struck objects.
  w.I8(meleeState);
  w.I32(meleeFrame);
  w.F64(bladeAngle);
  w.I32(bladeSweep);
  w.F64(bladeLength);
  w.Byte(swingTick);
  // The count is fed, but the loop below feeds every row of meleeObjectRows regardless of it.
  w.I16(meleeObjectCount);
  for (int16_t row : meleeObjectRows) w.I16(row);
  // The main trails are fed before the end trails; swapping the two calls changes the digest.
  FeedSlashTrailRing(w, slashTrails);
  FeedSlashTrailRing(w, slashTrailEnds);
  w.Byte(nextSlashTrail);
}

// Aimed shots with their tracers, flak, bullets and lasers.
void FeedEnemyWeapons(DigestWriter& w) {
  // An inactive shot adds only its zero flag.
  for (const AimedShot& s : aimedShots) {
    w.Byte(s.active);
    if (s.active == 0) continue;
    w.I32(s.screenX);
    w.I32(s.screenY);
    for (double v : {s.x, s.y, s.angle, s.vx, s.vy}) w.F64(v);
  }
  w.I32(aimedShotRingIndex);
  // A tracer is skipped only when both life and fade are 0, so one that has run out of life but is
  // still fading feeds its full geometry.
  for (const ShotTracer& t : shotTracers) {
    w.Byte(t.life);
    w.Byte(t.fade);
    if (t.life == 0 && t.fade == 0) continue;
    for (double v : {t.x, t.y, t.speed, t.tailLeftX, t.tailLeftY, t.tailRightX, t.tailRightY,
                     t.cosHeading, t.sinHeading, t.cosSide, t.sinSide}) {
      w.F64(v);
    }
  }
  // A state of 0 is a free shell and adds only that byte.
  for (const FlakShell& f : flakShells) {
    w.Byte(f.state);
    if (f.state == 0) continue;
    w.Byte(f.proximityFuse);
    w.Byte(f.onScreen);
    for (int32_t v : {f.screenX, f.screenY, f.fuse}) w.I32(v);
    for (double v : {f.x, f.y, f.angle, f.vx, f.vy}) w.F64(v);
  }
  w.Byte(flakRingIndex);
  // A kind of 0 marks a free bullet slot.
  for (const EnemyBullet& b : enemyBullets) {
    w.Byte(b.kind);
    if (b.kind == 0) continue;
    for (int32_t v : {b.screenX, b.screenY, b.life}) w.I32(v);
    for (double v : {b.x, b.y, b.angle, b.vx, b.vy}) w.F64(v);
  }
  w.Byte(bulletRingIndex);
  // A mode of 0 marks an unused beam.
  for (const LaserBeam& l : laserBeams) {
    w.Byte(l.mode);
    if (l.mode == 0) continue;
    w.I8(l.colourKind);
    for (uint8_t v : {l.owner, l.visibility, l.drawPhase, l.muzzleDistance, l.alpha}) w.Byte(v);
    for (int32_t v : {l.screenX, l.screenY, l.timer}) w.I32(v);
    for (double v : {l.muzzleX, l.muzzleY, l.angle, l.nearX, l.nearY}) w.F64(v);
  }
  w.Byte(laserRingIndex);
}

void FeedEnemyMissiles(DigestWriter& w) {
  // Missile slots with active 0 add only that byte; live ones feed doubles, ints, then the small
  // fields.
  for (const EnemyMissile& m : enemyMissiles) {
    w.Byte(m.active);
    if (m.active == 0) continue;
    for (double v : {m.x, m.y, m.heading, m.turnRate, m.vx, m.vy, m.alertAngle}) w.F64(v);
    for (int32_t v : {m.screenX, m.screenY, m.owner, m.distanceSquared}) w.I32(v);
    w.I16(m.life);
    w.I8(m.state);
    w.I8(m.hp);
    for (uint8_t v : {m.sprite, m.onScreen, m.launchMode, m.phaseCounter, m.hardTurnTicks,
                      m.nearMissTimer, m.evadeScore}) {
      w.Byte(v);
    }
  }
  w.Byte(missileRingIndex);
  w.F64(missileSpeed);
  // The live count is fed first, then that many list entries, capped at kEnemyMissileCount.
  w.Byte(liveMissileCount);
  for (int i = 0; i < liveMissileCount && i < kEnemyMissileCount; ++i)
    w.Byte(liveMissileList[static_cast<size_t>(i)]);
  w.I32(missileLaunchCount);
  for (uint8_t v : {splitCooldown, salvoHomingIndex, salvoPredictiveIndex, salvoCounter,
                    alternateToggle, missileSoundIndex}) {
    w.Byte(v);
  }
}

void FeedItems(DigestWriter& w) {
  // An inactive item adds only its flag.
  for (const Item& it : items) {
    w.Byte(it.active);
    if (it.active == 0) continue;
    w.I32(it.screenX);
    w.I32(it.screenY);
    w.I8(it.kind);
    w.I8(it.frame);
    w.I8(it.frameTick);
    w.Byte(it.age);
    w.Byte(it.state);
    for (double v : {it.x, it.y, it.vx, it.vy}) w.F64(v);
  }
  w.Byte(itemIndex);
  w.Byte(itemPickedUp);
}

// The two shield units: states, positions, circles and the timers that decide guards and strikes.
// The afterimage history and the images are drawing only.
void FeedShieldUnits(DigestWriter& w) {
  // Each shield unit's fields come from several parallel arrays indexed by the same u, and all
  // fields of unit 0 are fed before any field of unit 1.
  for (size_t u = 0; u < 2; ++u) {
    const ShieldUnit& s = shieldUnits[u];
    w.Byte(s.kind);
    for (double v : {s.angle, s.x, s.y, s.ownerX, s.ownerY, s.ownerFacing}) w.F64(v);
    w.I8(shieldUnitStates[u]);
    for (uint8_t v :
         {shieldFrame[u], shieldHome[u], shieldReleased[u], shieldParked[u], shieldBladeUsed[u],
          shieldSteady[u], shieldGlow[u], shieldClip[u], shieldRecoilTimer[u], shieldDrift[u]}) {
      w.Byte(v);
    }
    w.I32(shieldAnimTime[u]);
    const ShieldTarget& t = shieldTarget[u];
    for (double v : {t.x, t.y, t.angle}) w.F64(v);
    w.Byte(t.hold);
    const ShieldCircle& c = shieldCircles[u];
    for (double v : {c.x, c.y, c.radius}) w.F64(v);
    for (double v : {shieldPush[u].vx, shieldPush[u].vy}) w.F64(v);
    w.Byte(shieldPush[u].timer);
    for (double v : {shieldKnock[u].dirX, shieldKnock[u].dirY}) w.F64(v);
    w.Byte(shieldKnock[u].timer);
    for (double v : {shieldRecoil[u].vx, shieldRecoil[u].vy}) w.F64(v);
  }
}

// The shield records of shielded enemies and the rival; a record is free while its owner is -1.
void FeedShieldRecords(DigestWriter& w) {
  // The owner is fed first, so a free record with owner -1 adds only those four bytes.
  for (const ShieldState& s : shieldStates) {
    w.I32(s.owner);
    if (s.owner == -1) continue;
    for (double v : {s.strafe, s.effectAngle, s.effectSpread}) w.F64(v);
    w.I8(s.dashTimer);
    w.Byte(s.manoeuvre);
    w.Byte(s.quickTurnTimer);
    w.I8(s.blinkFrame);
    for (uint8_t v : {s.bodyFlip, s.blinkHold, s.hitThisFrame, s.effectShown}) w.Byte(v);
    w.I8(s.turnSign);
    for (uint8_t v : {s.hitFlash, s.bashArmed, s.trailFrames, s.pursuitDelay}) w.Byte(v);
    w.I8(s.effectAlpha);
    w.Byte(s.missileArmour);
    w.Byte(s.effectCounter);
    for (int32_t v : {s.tankTimer, s.ownerLifeLast, s.shieldHP}) w.I32(v);
  }
}

// Bash pushes and the rival's trail markers.
void FeedMarkers(DigestWriter& w) {
  // A push with 0 ticks left is free and adds only that byte.
  for (const PushImpulse& p : pushImpulses) {
    w.Byte(p.ticks);
    if (p.ticks == 0) continue;
    w.F64(p.vx);
    w.F64(p.vy);
    w.Byte(p.unit);
  }
  w.Byte(pushRingIndex);
  for (const Marker& m : markers) {
    // Only a life of exactly 0 skips the rest; life is signed, so a negative life still feeds its
    // graphic and position.
    w.I8(m.life);
    if (m.life == 0) continue;
    w.I8(m.graphic);
    w.F64(m.x);
    w.F64(m.y);
  }
  w.I8(markerRingIndex);
}

void FeedStageScript(DigestWriter& w) {
  // The five script phase counters, one signed byte each.
  for (int8_t v : {stagePhase1, stagePhase2, stagePhase3, stagePhase4, stagePhase5}) w.I8(v);
}

// The ships' hull sections (a free one by its type only); screen places are the draw's own.
void FeedHullSections(DigestWriter& w) {
  // A section type of 0 is a free section and adds only that byte.
  for (const HullSection& s : hullSections) {
    w.Byte(s.sectionType);
    if (s.sectionType == 0) continue;
    w.I32(s.hp);
    w.F64(s.x);
    w.F64(s.y);
    for (uint8_t v :
         {s.owner, s.hittable, s.sectionVisible, s.breakCountdown, s.gunCounter, s.dropCount})
      w.Byte(v);
  }
}

// The dragon's shared state (its parts are units).
void FeedDragon(DigestWriter& w) {
  // Every entry of dragonPartSlot is fed, followed by the break threshold and the attack counters.
  for (uint8_t v : dragonPartSlot) w.Byte(v);
  w.I16(dragonBreakThreshold);
  for (uint8_t v : {dragonAttacksEnabled, dragonSparkCooldown, dragonWaveCounter}) w.Byte(v);
}

// The generator every random draw comes from.
void FeedRandom(DigestWriter& w) {
  // The generator is read through a saved copy of its state, not by drawing numbers, so feeding it
  // takes no values from the random sequence.
  kit::RandomState state{};
  kit::SaveRandomState(&state);
  for (uint32_t word : state.words) w.U32(word);
  w.I32(state.index);
}

// Every area, in the order it is fed. A new area of the game adds one entry here.
constexpr DigestAreaEntry kDigestAreas[] = {
    {"stage", FeedStage},
    {"input", FeedInput},
    {"camera", FeedCamera},
    {"player", FeedPlayer},
    {"aim", FeedAim},
    {"guns", FeedGuns},
    {"units", FeedUnits},
    {"effects", FeedEffects},
    {"terrain", FeedTerrain},
    {"vitals", FeedVitals},
    {"score", FeedScore},
    {"player-missiles", FeedPlayerMissiles},
    {"sword", FeedSword},
    {"enemy-weapons", FeedEnemyWeapons},
    {"enemy-missiles", FeedEnemyMissiles},
    {"items", FeedItems},
    {"shield-units", FeedShieldUnits},
    {"shield-records", FeedShieldRecords},
    {"markers", FeedMarkers},
    {"stage-script", FeedStageScript},
    {"hull-sections", FeedHullSections},
    {"dragon", FeedDragon},
    {"random", FeedRandom},
};

}  // namespace

// Points at the first table entry; DigestAreaCount gives how many follow.
const DigestAreaEntry* DigestAreas() { return kDigestAreas; }
// Computed from the array's size at compile time, so adding a row to kDigestAreas updates the
// count too.
int DigestAreaCount() { return static_cast<int>(sizeof kDigestAreas / sizeof kDigestAreas[0]); }

// A fresh writer on each call, so the result depends only on the state fed now and not on any
// earlier digest.
uint64_t SimulationDigest() {
  DigestWriter w;
  for (const DigestAreaEntry& area : kDigestAreas) area.feed(w);
  return w.Value();
}

}  // namespace game

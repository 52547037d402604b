// The sound effects: every effect is loaded once at start-up into a named handle with a volume
// factor, and the volume table applies the sound-effect volume setting to all of them at once.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using SoundHandle = int;

struct SoundVolumeEntry {
  uint8_t factor;  // 100 = nominal
  SoundHandle handle;
};

extern std::array<SoundVolumeEntry, 100> soundVolumeTable;
extern int32_t soundVolumeCount;

// The effects that code picks by a computed slot: seHandles[-2] .. seHandles[32]; slot 18 holds
// no sound.
extern std::array<SoundHandle, 35> seHandleSlots;
inline SoundHandle* const seHandles = seHandleSlots.data() + 2;

inline SoundHandle& seChuin = seHandleSlots[0 + 2];
inline SoundHandle& seChuin2 = seHandleSlots[1 + 2];
inline SoundHandle& seFlak3 = seHandleSlots[2 + 2];
inline SoundHandle& seDrain = seHandleSlots[3 + 2];
inline SoundHandle& seBrdHit2 = seHandleSlots[4 + 2];
inline SoundHandle& seFlak2 = seHandleSlots[5 + 2];
inline SoundHandle& seCancel = seHandleSlots[6 + 2];
inline SoundHandle& seGrassParin = seHandleSlots[7 + 2];
inline SoundHandle& seLock = seHandleSlots[8 + 2];
inline SoundHandle& seMissileExp = seHandleSlots[9 + 2];
inline SoundHandle& seClear = seHandleSlots[10 + 2];
inline SoundHandle& seMg = seHandleSlots[11 + 2];
inline SoundHandle& seSplashOne = seHandleSlots[12 + 2];
inline SoundHandle& seRifle = seHandleSlots[13 + 2];
inline SoundHandle& seShotgun = seHandleSlots[14 + 2];
inline SoundHandle& seGetItem = seHandleSlots[15 + 2];
inline SoundHandle& sePause = seHandleSlots[16 + 2];
inline SoundHandle& seExpMid = seHandleSlots[17 + 2];
inline SoundHandle& seStandOn = seHandleSlots[19 + 2];
inline SoundHandle& seEnemyTama = seHandleSlots[20 + 2];
inline SoundHandle& seHmg = seHandleSlots[21 + 2];
inline SoundHandle& seShieldAlarm = seHandleSlots[22 + 2];
inline SoundHandle& seSelect = seHandleSlots[23 + 2];
inline SoundHandle& seSwing2 = seHandleSlots[24 + 2];
inline SoundHandle& seJet = seHandleSlots[25 + 2];
inline SoundHandle& seGrongron = seHandleSlots[26 + 2];
inline SoundHandle& seOk = seHandleSlots[27 + 2];
inline SoundHandle& seDamagedHp = seHandleSlots[28 + 2];
inline SoundHandle& seAmmoOk = seHandleSlots[29 + 2];
inline SoundHandle& seStg = seHandleSlots[30 + 2];
inline SoundHandle& seForceGuardHeavy = seHandleSlots[31 + 2];
inline SoundHandle& seForceGuard = seHandleSlots[32 + 2];
inline SoundHandle& seMissileAlert = seHandleSlots[-1 + 2];
inline SoundHandle& seGaon = seHandleSlots[-2 + 2];

// The effects that are only played by name.
extern SoundHandle seFlak;
extern SoundHandle seSentak;
extern SoundHandle seTuckle;
extern SoundHandle seSwingHeavy;
extern SoundHandle seBrdHit;
extern SoundHandle seBuzzer;
extern SoundHandle seLaser;
extern SoundHandle seMainGun;
extern SoundHandle seEmptyAmmo;
extern SoundHandle seSmg;
// Twenty handles of one whoosh, played in rotation by the enemy missiles.
extern std::array<SoundHandle, 20> seWhooshPool;

// One row of the load list: the file under "RES\se\", the row it duplicates (-1: its own load),
// its volume factor and the variable that receives the handle.
struct SoundEffectRow {
  const char* name;
  int duplicateOf;
  uint8_t factor;
  SoundHandle* handle;
};
inline constexpr int kSoundEffectRowCount = 64;
// The rows in load order (the order of the volume table).
const std::array<SoundEffectRow, kSoundEffectRowCount>& SoundEffectRows();

// Loads every effect and fills the volume table.
void LoadSoundEffects();
// Applies the sound-effect volume setting (0..144) to every handle of the volume table.
void ApplySoundEffectVolume(int seVolumeSetting);
// The kit volume that a setting gives an effect of the factor: trunc(setting * 2 / 72.0 * factor).
int SoundEffectVolume(int seVolumeSetting, int factor);

// Every global of sound_table.cpp back to its program-start value (see ResetGameState).
void ResetSoundTableGlobals();

}  // namespace game

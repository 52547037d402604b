/*
 * Loads every sound effect from a fixed list of rows and keeps one volume-table entry per row, so
 * that one volume setting can be applied to all the handles at once. MakeRows builds the 64 rows
 * once; the last twenty are all one whoosh. LoadSoundEffects walks the rows in order, either
 * loading a file or copying an earlier row's handle, and writes each handle into the variable its
 * row names. ApplySoundEffectVolume then rescales every filled entry by its factor, so
 * LoadSoundEffects must run first.
 */
#include "frame/sound_table.h"

#include <string>

#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "kit/sound.h"

namespace game {

std::array<SoundVolumeEntry, 100> soundVolumeTable{};
int32_t soundVolumeCount = 0;
std::array<SoundHandle, 35> seHandleSlots{};

SoundHandle seFlak = 0;
SoundHandle seSentak = 0;
SoundHandle seTuckle = 0;
SoundHandle seSwingHeavy = 0;
SoundHandle seBrdHit = 0;
SoundHandle seBuzzer = 0;
SoundHandle seLaser = 0;
SoundHandle seMainGun = 0;
SoundHandle seEmptyAmmo = 0;
SoundHandle seSmg = 0;
std::array<SoundHandle, 20> seWhooshPool{};

namespace {

// The listed rows fill indices 0..44; index 44 is the first whoosh and is loaded from its own
// file.
std::array<SoundEffectRow, kSoundEffectRowCount> MakeRows() {
  std::array<SoundEffectRow, kSoundEffectRowCount> rows = {{
      {"flak", -1, 100, &seFlak},
      {"flak", 0, 75, &seFlak2},
      {"flak", 0, 125, &seFlak3},
      {"MG", -1, 20, &seMg},
      {"sentak", -1, 20, &seSentak},
      {"splashone", -1, 100, &seSplashOne},
      {"chuin", -1, 20, &seChuin},
      {"chuin2", -1, 100, &seChuin2},
      {"forceGuard", -1, 100, &seForceGuard},
      {"forceGuard_heavy", -1, 100, &seForceGuardHeavy},
      {"STANDon", -1, 100, &seStandOn},
      {"tuckle", -1, 100, &seTuckle},
      {"drain", -1, 100, &seDrain},
      {"exp_mid", -1, 100, &seExpMid},
      {"missile_exp", -1, 100, &seMissileExp},
      {"shield_alarm", -1, 100, &seShieldAlarm},
      {"swing_heavy", -1, 100, &seSwingHeavy},
      {"swing2", -1, 100, &seSwing2},
      {"BRD_hit", -1, 100, &seBrdHit},
      {"BRD_hit", -1, 60, &seBrdHit2},
      {"ブブー", -1, 100, &seBuzzer},
      {"JET", -1, 100, &seJet},
      {"laser", -1, 150, &seLaser},
      {"maingun", -1, 100, &seMainGun},
      {"clear", -1, 100, &seClear},
      {"OK", -1, 100, &seOk},
      {"select", -1, 100, &seSelect},
      {"cansel", -1, 100, &seCancel},
      {"pause", -1, 100, &sePause},
      {"enemy_tama", -1, 150, &seEnemyTama},
      {"damagedHP", -1, 100, &seDamagedHp},
      {"M_alart", -1, 100, &seMissileAlert},
      {"grongron", -1, 70, &seGrongron},
      {"grass_parin", -1, 16, &seGrassParin},
      {"get_item", -1, 150, &seGetItem},
      {"emptyammo", -1, 100, &seEmptyAmmo},
      {"ammo_ok", -1, 100, &seAmmoOk},
      {"hmg", -1, 100, &seHmg},
      {"gaon", -1, 100, &seGaon},
      {"rifle", -1, 100, &seRifle},
      {"shotgun", -1, 100, &seShotgun},
      {"smg", -1, 100, &seSmg},
      {"StG", -1, 100, &seStg},
      {"lock", -1, 100, &seLock},
      {"swing30_c", -1, 4, &seWhooshPool[0]},
  }};
  // Rows 45..63 (i = 1..19) duplicate row 44 into seWhooshPool[1..19], and each has its own volume
  // entry. A duplicate must come after the row it names, because LoadSoundEffects reads that row's
  // handle variable when it reaches the duplicate.
  for (int i = 1; i < 20; ++i) rows[44 + i] = {"swing30_c", 44, 4, &seWhooshPool[i]};
  return rows;
}

}  // namespace

const std::array<SoundEffectRow, kSoundEffectRowCount>& SoundEffectRows() {
  // The rows are built on the first call only; later calls return the same array.
  static const std::array<SoundEffectRow, kSoundEffectRowCount> rows = MakeRows();
  return rows;
}

void LoadSoundEffects() {
  soundVolumeCount = 0;
  // Every entry, including the 36 that no row fills, goes back to factor 100 and handle 0 first.
  for (SoundVolumeEntry& entry : soundVolumeTable) entry = {100, 0};
  const auto& rows = SoundEffectRows();
  for (const SoundEffectRow& row : rows) {
    SoundHandle handle;
    // A negative duplicateOf loads "RES\se\<name>.wav". Otherwise the row copies the handle
    // already written by the earlier row: rows 1 and 2 copy row 0's seFlak at factors 75 and 125.
    if (row.duplicateOf < 0) {
      std::string path = std::string("RES\\se\\") + row.name + ".wav";
      handle = kit::LoadSound(path.c_str(), 3, -1);
    } else {
      handle = kit::DuplicateSound(*rows[static_cast<size_t>(row.duplicateOf)].handle, 3);
    }
    *row.handle = handle;
    // Each row adds one entry, so the table index equals the row index.
    soundVolumeTable[static_cast<size_t>(soundVolumeCount)] = {row.factor, handle};
    soundVolumeCount += 1;
  }
}

void ApplySoundEffectVolume(int seVolumeSetting) {
  for (int32_t i = 0; i < soundVolumeCount; ++i) {
    const SoundVolumeEntry& entry = soundVolumeTable[static_cast<size_t>(i)];
    kit::SetSoundVolume(SoundEffectVolume(seVolumeSetting, entry.factor), entry.handle);
  }
}

int SoundEffectVolume(int seVolumeSetting, int factor) {
  // setting * 2 is integer arithmetic before the division by 72.0. For example, setting 72 with
  // factor 150 gives q = 2.0 and volume 300, while setting 10 with factor 20 gives 20 / 72.0 * 20
  // = 5.55, truncated to 5.
  double q = seVolumeSetting * 2 / 72.0;
  return TruncToInt(q * factor);
}

// Every global of this file back to its program-start value.
void ResetSoundTableGlobals() {
  ResetToDefault(soundVolumeTable);
  soundVolumeCount = 0;
  // The named slot references such as seChuin and seGaon alias this array, so clearing it clears
  // them as well.
  ResetToDefault(seHandleSlots);
  seFlak = 0;
  seSentak = 0;
  seTuckle = 0;
  seSwingHeavy = 0;
  seBrdHit = 0;
  seBuzzer = 0;
  seLaser = 0;
  seMainGun = 0;
  seEmptyAmmo = 0;
  seSmg = 0;
  ResetToDefault(seWhooshPool);
}

}  // namespace game

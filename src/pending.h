// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// world/vitals
extern int32_t shieldBreakCount;
void InitPlayerVitals(int difficultyCode, int firstStage);
void HealLife();
void UpdatePlayerDeath(int tick);
// apply 0 leaves the gauges alone; amount is a byte.
void DamagePlayerByAmount(int apply, int amount);
extern int32_t deathTimer;
extern uint8_t lifeBarWidth;
extern int32_t life;
extern int32_t maxLife;
extern int32_t shield;
extern int32_t magic;
extern int32_t shieldBreakTimer;
extern uint8_t damageCooldown;
extern int32_t screenShake;

// world/events
void RunEventScene();
extern uint8_t eventRequest;
extern int32_t eventId;
extern uint8_t eventReturnScene;
extern int8_t eventTimer;

// world/stage_scripts
void RunStageScript(int stage, int tick);
void ResetStage(int stage, int loadGraphics);
void OnStageKill(int row, int targetsLeftNow, int victimObjective);
extern int8_t stagePhase1;
extern int8_t stagePhase5;

// world/effects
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
// Slots 0..79 the ring, 80 the defend bar, 81 the objective banner.
extern std::array<EffectSlot, 82> effects;
extern int8_t flashIntensity;
extern uint32_t flashColor;
void LoadEffectGraphics();
void ResetEffects(int loadGraphics);
void UpdateEffects();
void DrawEffectsBackLayer(double camX, double camY);
void DrawEffects(double camX, double camY);
void SpawnShotHitEffect(uint8_t withSound, double fromX, double fromY, double x, double y);
void SpawnCoreShockRing(double x, double y);
void SpawnShotImpact(double x, double y, double angle);
void SpawnShotImpactBig(double x, double y, double angle);
void SpawnDamageSparks(double x, double y, double fromX, double fromY);
void SpawnExplosion(double x, double y, double angle);
void SpawnBurningDebrisTrio(double x, double y, double angle);
void SpawnSmokeEffect(double x, double y);
// 0..14 explosion, 15..30 small effects (16 the lock bracket), 31..35 small effects 2.
extern std::array<int, 36> effectImages;

// world/particles
void UpdateSpeedStreaks(int subCounter);
void DrawSpeedStreaks();
void DrawStage6Rain();
void SpawnDebris(int x, int y);
void SpawnShotPuffPair(double x, double y);
void SpawnBlastPuffPair(double x, double y);
void SpawnFragmentFan(double x, double y, double angle);
void SpawnFragmentPair(double x, double y, double angle);
void SpawnSparkWithGraphic(int life, int graphic, double x, double y);
void SpawnSmokePuffOfKind(double x, double y, int kind, int blend);

// world/items
void AttractAllItems();
void SpawnItem(int32_t x, int32_t y);
void SpawnCoinRing(int32_t count, int kind, double x, double y);

// world/messages
void ResetMessageSlots();
void UpdateMessageSlots();
void DrawMessagePanels();
void QueueStageIntroMessage(int stage);

// world/hit_log
// Raises indicator row `row`; row 0 posts or refreshes a hit line, any other row a kill line.
void PostKillMessage(int row, int slot);

// world/hud
extern int32_t missilesEvaded;
void LoadHudImages(int first);
void RenderRadarImage();
void DrawHud(int tickFlag);
void DrawScore();
// The second sword swing's pose step of the sprite frame.
void AdvancePoseFrame();
extern uint8_t radarRefreshCountdown;
extern int32_t fullMapScale;
extern std::array<int, 3> mapChipImages;
extern int radarDotImage;
extern int32_t chips;
// Element 0 the running score, element n the score when stage n ended.
extern std::array<int32_t, 10> stageScores;

// world/zones
struct DarkZone {
  int16_t radius = 0;
  int16_t coreObject = 0;
  double x = 0.0;
  double y = 0.0;
  double imageScale = 0.0;
  double mapImageScale = 0.0;
  uint8_t zoneKind = 0;
  uint8_t clearMark = 255;
  uint8_t inView = 0;
};
extern std::array<DarkZone, 120> darkZones;
extern double zoneMapScale;
void ResetZones();
void AddDarkZone(int32_t cellX, int32_t cellY, int16_t radius, int32_t coreHp);
void UpdateZoneExposure();
void DrawZoneOverlay(double originX, double originY);

// player/missiles
struct PlayerMissile {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double turnRate = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double speed = 0.0;
  double savedX = 0.0;
  double savedY = 0.0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t life = 0;
  int32_t target = -1;
  uint8_t state = 0;
};
// [lock entry][4]; the first missileLockCount entries are used.
extern std::array<std::array<PlayerMissile, 4>, 8> playerMissiles;
extern uint8_t missileLockCount;
extern uint8_t missileLaunchTimer;
extern std::array<int, 10> missileImages;
extern std::array<int, 2> missileFireImages;
void SetMissileParams(int pilot);
void HandleMissileInput();
void ClearMissileLocks();
void UpdateMissiles();
void CheckMissileProximity();
void DrawMissiles();
void ReleaseMissileLocks(int unit);
extern uint8_t missileStock;
extern uint8_t missileReloadTimer;
extern uint8_t missileReloadAccumulator;
extern uint8_t missileReloadStep;

// player/sword
extern int8_t meleeState;
extern int32_t meleeFrame;
extern uint8_t swingTick;
void PressMelee();
void ResetMelee();
void UpdateMelee();
void UpdateMeleeHits();
void DrawMelee();
void DrawSlashTrails();
extern std::array<int16_t, 30> meleeObjectRows;
extern int16_t meleeObjectCount;

// player/shield_units
struct ShieldUnit {
  uint8_t kind = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  double angle = 0.0;
  double x = 0.0;
  double y = 0.0;
  double ownerX = 0.0;
  double ownerY = 0.0;
  double ownerFacing = 0.0;
  int32_t shieldAnimTime = 0;
};
extern std::array<ShieldUnit, 2> shieldUnits;
struct ShieldTarget {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  uint8_t hold = 0;
};
extern std::array<ShieldTarget, 2> shieldTarget;
extern std::array<int8_t, 2> shieldUnitStates;
extern std::array<uint8_t, 2> shieldHome;
extern std::array<uint8_t, 2> shieldParked;
extern std::array<uint8_t, 2> shieldBladeUsed;
void RecoilShieldUnit(int unit);
void ThrowShieldAtCursor();
void CancelShieldThrow();
void PushShieldHistory();
void DrawPlayerShieldGlow();
// 1 while no knock, push or recoil timer runs.
extern std::array<uint8_t, 2> shieldSteady;
struct ShieldKnock {
  double dirX = 0.0;
  double dirY = 0.0;
  uint8_t timer = 0;
};
extern std::array<ShieldKnock, 2> shieldKnock;
void KnockShieldUnitAway(int unit, double angle);
void DrawRivalShieldUnit();

// enemies/markers
void DrawMarkers(double camLeft, double camTop);
void AgeMarkers();

// enemies/enemy_weapons
extern int32_t aimedShotRingIndex;
void InitEnemyWeapons(int load);
void ResetEnemyWeapons();
void UpdateEnemyWeapons();
void DrawEnemyWeapons(double camLeft, double camTop);
int EstimateInterceptFrames(double x, double y, double speed, double tx, double ty, double txNext, double tyNext);

// enemies/enemy_missiles
struct EnemyMissile {
  int16_t life = 0;
  int8_t state = 0;
};
extern std::array<EnemyMissile, 50> enemyMissiles;
extern int32_t missilesShotDown;
extern uint8_t liveMissileCount;
// 1 when the missile was hit.
int DamageMissile(int index, int radius, int damage, double x, double y);
void UpdateEnemyMissiles();
void UpdateMissileCollisions();
void DetonateAllMissiles();
void DetonateMissilesOfOwner(int slot);

// enemies/ships
struct HullSection {
  int32_t hp = 0;
  double x = 0.0;
  double y = 0.0;
  uint8_t breakCountdown = 0;
};
extern std::array<HullSection, 40> hullSections;
// The first hittable section whose shape holds the world point, or -1.
int FindSectionAt(int x, int y);
void CheckSectionBroken(int index);
struct Decoration {
  uint8_t kind = 0;
  int32_t unit = -1;
  int32_t image = 0;
};
extern std::array<Decoration, 50> decorations;
extern uint8_t decorationCount;
void UpdateHullSections();
void DrawDecorations(double camLeft, double camTop);
void DrawHullSections(double camLeft, double camTop);
void LoadShipGraphics();
void UpdateManOWar(int slot);
void UpdateFrigate(int slot);
void UpdateShipGun(int slot);
void UpdateShipDeath(int slot);
void DrawManOWarCore(int slot);
void DrawSmallTurret(int slot);
void DrawMiddleTurret(int slot);
void DrawLimitedTurret(int slot);
void DrawFrigateGun(int slot);
void DrawMsslTurret(int slot);
void DrawMiddleTurretB(int slot);

// enemies/shield_bearers
void UpdateShieldRecords();
void ResetShieldState(int index);
void AbsorbShieldDamage(int slot, int amount, double hitAngle);

// enemies/fighters
void ApplyPushImpulses();
void UpdateFighter(int slot);
void UpdateEscortFlyer(int slot);
void UpdateWingman(int slot);
void UpdateGunFlyer(int slot);
void UpdateShieldLeader(int slot);
void UpdateShieldWingman(int slot);
void UpdateShieldFighter(int slot);
void UpdateSentinel(int slot);
void DrawFlyer(int slot);
void DrawRollingFighter(int slot);

// enemies/gunners_tanks
void UpdateTank(int slot);
void UpdateShieldTank(int slot);
void UpdateShieldGunner(int slot);
void UpdateSpinner(int slot);
void UpdateShieldGunnerB(int slot);
void DrawTank(int slot);

// enemies/dragon
void UpdateDragonPart(int slot);
void DrawDragon(int frame, double camLeft, double camTop);
void LoadDragonGraphics();

// enemies/rival
void UpdateRival(int slot);
void UpdateDuelRival(int slot);
void UpdateRivalShieldBody(int slot);
void DrawRival(int slot);
void LoadRivalGraphics();

// frontend/results
void RunStageClearScene();
void AddStageClearBonus();

// frontend/replay_record
void BeginReplayRecording();
void ClearReplayFrames();
void RecordReplayFrame();
void RecordStageResult(int32_t frames, int noHighScore, int stageOffset);
void FlushReplayFrames(int nextStage);
void ScanReplayFiles();
// The version written into replay files; 104 reads "ver 1.04h".
extern const uint8_t gameVersion;
extern uint8_t replayLastStage;
extern std::array<int32_t, 10> replayStageFrames;
extern std::array<int32_t, 10> replayStageLife;
extern std::array<int32_t, 10> replayStageChips;
extern std::array<uint8_t, 10> replayStageMissiles;

// frontend/ending
void RunEndingScene();

// frontend/replay_playback
void RunReplayScene();
extern uint8_t replaySkipRequest;
// 1 loaded, 0 failed.
int LoadReplay(int slot, int startStage, int story);
void StartDemoPlay();
void RunReplayPlayMenu();
extern int8_t replaySlot;
extern uint8_t demoPlaying;

// frontend/high_scores
void LoadHighScores();
void SaveStageProgress(int stage);
extern uint8_t progress;
void RunHighScoreScreen();
extern uint8_t highScorePage;
extern double highScoreSlideOffset;
extern int32_t highScoreArrowBlink;

// frontend/config_screen
void LoadConfigImages();
void UpdateConfigScreen();
void DrawConfigScreen();
extern uint8_t screenIntroCounter;

// frontend/replay_save
void RunReplaySavePrompt();
extern int32_t savePromptLeaving;
extern int32_t savePromptCounter;
extern int32_t replaySaveDone;
extern int32_t replayTitleEntryOpen;

// player/hud_panels
void LoadHudPanelGraphics();
void LoadHudWeaponGraphics();
void DrawWeaponCard(int font, int x, int y, int menuKind, int alpha, int showText);
void DrawMeleeCard(int y, int pilot, int alpha, int showText);
extern int mouseIconImage;

// player/shield_renderer
void FreeShieldModels();
void InitShieldModels(int character);

}  // namespace game

// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/replay_playback.h"
#include "frontend/replay_save.h"
#include "frontend/results.h"

namespace game {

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
// Script step of stage 5; below 2 the egg is still a cocoon.
extern int8_t stagePhase4;
// A script flag of stage 2; 0 at a clear restores the life the stage started with.
extern int8_t stagePhase2;


// world/items
void AttractAllItems();
void SpawnItem(int32_t x, int32_t y);
void SpawnCoinRing(int32_t count, int kind, double x, double y);
void LoadItemGraphics();
void UpdateItems();
void DrawItems(double camX, double camY);
void ResetItems();

// world/messages
void ResetMessageSlots();
void UpdateMessageSlots();
void DrawMessagePanels();
void QueueStageIntroMessage(int stage);
void QueueDefenceLostMessage();
void QueueStageClearMessage(int stage);
// A fresh left click cuts a long message short and is then consumed.
void SkipMessages();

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
// Radar chip cells 3 and 4, the spark-burst frames.
extern std::array<int, 2> burstImages;
// The vitals gauges' images: the fill column, the three bar backs and the BREAK caption.
extern int gaugeFillImage;
extern int shieldBarBackImage;
extern int lifeBarBackImage;
extern int magicBarBackImage;
extern int breakCaptionImage;
// One gold chip; every chipsPerMissile chips one missile stock.
void AddChip();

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
// 0..60 from the zones; the defence-loss sequence raises it up to 127.
extern int8_t darkness;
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
void ParkShieldUnit(int unit);
void ResetShieldUnitToOwner(int unit);
// Each unit's hit circle: radius 70 at the unit while thrown, hovering or striking.
struct ShieldCircle {
  double x = 0.0;
  double y = 0.0;
  double radius = 0.0;
};
extern std::array<ShieldCircle, 2> shieldCircles;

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
struct LaserBeam {
  int8_t colourKind = 0;
  uint8_t mode = 0;
  uint8_t owner = 0;
  int32_t timer = 0;
  double muzzleX = 0.0;
  double muzzleY = 0.0;
  double angle = 0.0;
};
extern std::array<LaserBeam, 10> laserBeams;
extern std::array<int, 8> laserImages;
extern int32_t aimedShotRingIndex;
void InitEnemyWeapons(int load);
void ResetEnemyWeapons();
void UpdateEnemyWeapons();
void DrawEnemyWeapons(double camLeft, double camTop);
// Removes enemy bullets, missiles and aimed shots within radius of (x, y).
void ClearEnemyProjectiles(int radius, double x, double y);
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
void LaunchMissile(int owner, int mode, double x, double y, double heading, int variant);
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

// frontend/ending
void RunEndingScene();
void StartEnding();

// frontend/high_scores
void RunHighScoreScreen();
extern uint8_t highScorePage;
extern double highScoreSlideOffset;
extern int32_t highScoreArrowBlink;

// frontend/config_screen
void LoadConfigImages();
void UpdateConfigScreen();
void DrawConfigScreen();
extern uint8_t screenIntroCounter;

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

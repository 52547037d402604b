// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

#include "enemies/gunners_tanks.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "player/missiles.h"
#include "player/sword.h"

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
extern int8_t stagePhase2;
extern int8_t stagePhase3;
// Script step of stage 5; below 2 the egg is still a cocoon.
extern int8_t stagePhase4;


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
void QueueRivalFirstBashMessage();
void QueueOutsideRadarMessage();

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
// Frames in the current state, by unit: 1 on entry, +1 each update while non-zero.
extern std::array<uint8_t, 2> shieldFrame;
void UpdateShieldUnit(int unit, int bashKey, int moving, double leadX, double leadY);
void DrawPlayerShieldUnit(double originX, double originY);
void ResetShieldUnits();
// Starts the clash spin of both units.
void SetShieldUnitsSpinning();

// player/shield_guard
// bashFlash 0 on every unit.
void ClearEnemyBashFlags();
// 0 nothing, 1 the bash hit the player, 2 the player's shield unit blocked it.
int ResolveEnemyBash(int distance, double x, double y);

// enemies/markers
void DrawMarkers(double camLeft, double camTop);
void AgeMarkers();
void AddMarker(int slot, int graphic);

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
double ComputeLeadAngle(int adjust, double x, double y, double speed);
double ComputeFlakLeadAngle(int adjust, double x, double y, double speed);
void SpawnBullet(int lifeMode, int leadTicks, double x, double y, double angle);
void SpawnBulletWithSpeed(int lifeMode, double extraSpeed, double x, double y, double angle);
void FireFlakWithSpeed(double x, double y, double angle, double speed);
void FireFlakLead(double x, double y, double angle);
// The angle of the shell, 0 outside active play.
double FireFlakAtPlayer(double x, double y);
void FireLeadShot(double extraSpeed, double x, double y);
void FireLeadShotTriple(double x, double y, double extraSpeed);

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
// The heading error from (fromX, fromY) toward (x, y); 0 when the points coincide.
double AngleOffsetTo(double x, double y, double fromX, double fromY, double heading);
double AdjustTurnRate(double angleError, double rate, double maxRate, double accel);
double ComputeInterceptHeading(double speed, double x, double y, double heading, double tx, double ty, double prevTx,
                               double prevTy);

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
// The sword's hit on a hull-mounted gun: its section (index in the gun's speed) loses amount.
void DamageSectionOfGun(int slot, int amount);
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

// enemies/dragon
void UpdateDragonPart(int slot);
void DrawDragon(int frame, double camLeft, double camTop);
void LoadDragonGraphics();

// frontend/results
void RunStageClearScene();
void AddStageClearBonus();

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

// Do-nothing stand-ins for calls into code that is not written yet, grouped by the file that will hold them.
#include "pending.h"

namespace game {

// world/events
void RunEventScene() {}
uint8_t eventRequest{};
int32_t eventId{};
uint8_t eventReturnScene{};
int8_t eventTimer{};

// world/stage_scripts
void RunStageScript(int, int) {}
void ResetStage(int, int) {}
void OnStageKill(int, int, int) {}
int8_t stagePhase1{};
int8_t stagePhase5{};
int8_t stagePhase2{};
int8_t stagePhase3{};
int8_t stagePhase4{};


// world/items
void AttractAllItems() {}
void SpawnItem(int32_t, int32_t) {}
void SpawnCoinRing(int32_t, int, double, double) {}
void LoadItemGraphics() {}
void UpdateItems() {}
void DrawItems(double, double) {}
void ResetItems() {}

// world/messages
void ResetMessageSlots() {}
void UpdateMessageSlots() {}
void DrawMessagePanels() {}
void QueueStageIntroMessage(int) {}
void QueueDefenceLostMessage() {}
void QueueRivalFirstBashMessage() {}
void QueueOutsideRadarMessage() {}

// world/hud
int32_t missilesEvaded{};
void LoadHudImages(int) {}
void RenderRadarImage() {}
void DrawHud(int) {}
void DrawScore() {}
void AdvancePoseFrame() {}
uint8_t radarRefreshCountdown{};
int32_t fullMapScale{};
std::array<int, 3> mapChipImages{};
int radarDotImage{};
int32_t chips{};
std::array<int32_t, 10> stageScores{};
std::array<int, 2> burstImages{-1, -1};
int gaugeFillImage = -1;
int shieldBarBackImage = -1;
int lifeBarBackImage = -1;
int magicBarBackImage = -1;
int breakCaptionImage = -1;
void AddChip() {}

// world/zones
std::array<DarkZone, 120> darkZones{};
double zoneMapScale{};
int8_t darkness{};
void ResetZones() {}
void AddDarkZone(int32_t, int32_t, int16_t, int32_t) {}
void UpdateZoneExposure() {}
void DrawZoneOverlay(double, double) {}

// player/shield_units
std::array<ShieldUnit, 2> shieldUnits{};
std::array<ShieldTarget, 2> shieldTarget{};
std::array<int8_t, 2> shieldUnitStates{};
std::array<uint8_t, 2> shieldHome{1, 1};
std::array<uint8_t, 2> shieldParked{};
std::array<uint8_t, 2> shieldBladeUsed{};
void RecoilShieldUnit(int) {}
void ThrowShieldAtCursor() {}
void CancelShieldThrow() {}
void PushShieldHistory() {}
void DrawPlayerShieldGlow() {}
void ParkShieldUnit(int) {}
void ResetShieldUnitToOwner(int) {}
std::array<ShieldCircle, 2> shieldCircles{};

std::array<uint8_t, 2> shieldSteady{};
std::array<ShieldKnock, 2> shieldKnock{};
void KnockShieldUnitAway(int, double) {}
void DrawRivalShieldUnit() {}
std::array<uint8_t, 2> shieldFrame{};
void UpdateShieldUnit(int, int, int, double, double) {}
void DrawPlayerShieldUnit(double, double) {}
void ResetShieldUnits() {}
void SetShieldUnitsSpinning() {}

// player/shield_guard
void ClearEnemyBashFlags() {}
int ResolveEnemyBash(int, double, double) { return 0; }

// enemies/markers
void DrawMarkers(double, double) {}
void AgeMarkers() {}
void AddMarker(int, int) {}

// enemies/enemy_weapons
std::array<LaserBeam, 10> laserBeams{};
std::array<int, 8> laserImages{-1, -1, -1, -1, -1, -1, -1, -1};
int32_t aimedShotRingIndex{};
void InitEnemyWeapons(int) {}
void ResetEnemyWeapons() {}
void UpdateEnemyWeapons() {}
void DrawEnemyWeapons(double, double) {}
void ClearEnemyProjectiles(int, double, double) {}
int EstimateInterceptFrames(double, double, double, double, double, double, double) { return 0; }
double ComputeLeadAngle(int, double, double, double) { return 0.0; }
double ComputeFlakLeadAngle(int, double, double, double) { return 0.0; }
void SpawnBullet(int, int, double, double, double) {}
void SpawnBulletWithSpeed(int, double, double, double, double) {}
void FireFlakWithSpeed(double, double, double, double) {}
void FireFlakLead(double, double, double) {}
double FireFlakAtPlayer(double, double) { return 0.0; }
void FireLeadShot(double, double, double) {}
void FireLeadShotTriple(double, double, double) {}

// enemies/enemy_missiles
std::array<EnemyMissile, 50> enemyMissiles{};
int32_t missilesShotDown{};
void UpdateEnemyMissiles() {}
void UpdateMissileCollisions() {}
void DetonateAllMissiles() {}
void LaunchMissile(int, int, double, double, double, int) {}
void DetonateMissilesOfOwner(int) {}
double AngleOffsetTo(double, double, double, double, double) { return 0.0; }
double AdjustTurnRate(double, double, double, double) { return 0.0; }
double ComputeInterceptHeading(double, double, double, double heading, double, double, double, double) {
  return heading;
}
uint8_t liveMissileCount{};
int DamageMissile(int, int, int, double, double) { return 0; }

// enemies/ships
std::array<HullSection, 40> hullSections{};
int FindSectionAt(int, int) { return -1; }
void CheckSectionBroken(int) {}
void DamageSectionOfGun(int, int) {}
std::array<Decoration, 50> decorations{};
uint8_t decorationCount{};
void UpdateHullSections() {}
void DrawDecorations(double, double) {}
void DrawHullSections(double, double) {}
void LoadShipGraphics() {}
void UpdateManOWar(int) {}
void UpdateFrigate(int) {}
void UpdateShipGun(int) {}
void UpdateShipDeath(int) {}
void DrawManOWarCore(int) {}
void DrawSmallTurret(int) {}
void DrawMiddleTurret(int) {}
void DrawLimitedTurret(int) {}
void DrawFrigateGun(int) {}
void DrawMsslTurret(int) {}
void DrawMiddleTurretB(int) {}

// enemies/fighters
void ApplyPushImpulses() {}
void UpdateFighter(int) {}
void UpdateEscortFlyer(int) {}
void UpdateWingman(int) {}
void UpdateGunFlyer(int) {}
void UpdateShieldLeader(int) {}
void UpdateShieldWingman(int) {}
void UpdateShieldFighter(int) {}
void UpdateSentinel(int) {}
void DrawFlyer(int) {}
void DrawRollingFighter(int) {}

// enemies/dragon
void UpdateDragonPart(int) {}
void DrawDragon(int, double, double) {}
void LoadDragonGraphics() {}

// frontend/results
void RunStageClearScene() {}
void AddStageClearBonus() {}

// frontend/ending
void RunEndingScene() {}

// frontend/replay_playback
void RunReplayScene() {}
uint8_t replaySkipRequest{};
int LoadReplay(int, int, int) { return 0; }
void StartDemoPlay() {}
void RunReplayPlayMenu() {}
int8_t replaySlot{};
uint8_t demoPlaying{};

// frontend/high_scores
void RunHighScoreScreen() {}
uint8_t highScorePage{};
double highScoreSlideOffset{};
int32_t highScoreArrowBlink{};

// frontend/config_screen
void LoadConfigImages() {}
void UpdateConfigScreen() {}
void DrawConfigScreen() {}
uint8_t screenIntroCounter{};

// frontend/replay_save
void RunReplaySavePrompt() {}
int32_t savePromptLeaving{};
int32_t savePromptCounter{};
int32_t replaySaveDone{};
int32_t replayTitleEntryOpen{};

// player/hud_panels
void LoadHudPanelGraphics() {}
void LoadHudWeaponGraphics() {}
void DrawWeaponCard(int, int, int, int, int, int) {}
void DrawMeleeCard(int, int, int, int) {}
int mouseIconImage = -1;

// player/shield_renderer
void FreeShieldModels() {}
void InitShieldModels(int) {}

}  // namespace game

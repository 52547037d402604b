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
int8_t stagePhase4{};
int HitDefendedObject(double, double) { return 0; }


// world/messages
void QueueMessage(int, int) {}
void ResetMessageSlots() {}
void UpdateMessageSlots() {}
void DrawMessagePanels() {}
void QueueStageIntroMessage(int) {}
void QueueDefenceLostMessage() {}
void LoadFacePortraits() {}

// world/zones
std::array<DarkZone, 120> darkZones{};
double zoneMapScale{};
int8_t darkness{};
void ResetZones() {}
void AddDarkZone(int32_t, int32_t, int16_t, int32_t) {}
void UpdateZoneExposure() {}
void DrawZoneOverlay(double, double) {}
int8_t darkZoneCount{};
void DrawZoneCores() {}
void DrawZonesOnRadar() {}
void LoadZoneImages() {}
int zoneMapImage = -1;
int darkNoiseImage = -1;

// player/shield_units
std::array<ShieldUnit, 2> shieldUnits{};
std::array<ShieldTarget, 2> shieldTarget{};
std::array<int8_t, 2> shieldUnitStates{};
std::array<uint8_t, 2> shieldHome{1, 1};
std::array<uint8_t, 2> shieldParked{};
std::array<uint8_t, 2> shieldBladeUsed{};
std::array<uint8_t, 2> shieldGlow{};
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

// player/shield_guard
void ClearEnemyBashFlags() {}

// player/shield_guard
int TestShotVsPlayer(int, double, double, double) { return 0; }
int IsPointInShieldCircle(double, double) { return 0; }
int TestMissileVsShield(double, double, double, int) { return 0; }
int IsShieldResting() { return 0; }
int TryDeflectLaser(double, double, double) { return 0; }
void PushShieldUnit(int, double, double, double) {}

// enemies/markers
void DrawMarkers(double, double) {}
void AgeMarkers() {}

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

// enemies/shield_bearers
std::array<ShieldState, 20> shieldStates{};
void KnockBackBashedUnit(int, int, int, double, double) {}
void UpdateShieldRecords() {}
void ResetShieldState(int) {}
void AbsorbShieldDamage(int, int, double) {}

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

// enemies/gunners_tanks
void UpdateTank(int) {}
void UpdateShieldTank(int) {}
void UpdateShieldGunner(int) {}
void UpdateSpinner(int) {}
void UpdateShieldGunnerB(int) {}
void DrawTank(int) {}

// enemies/dragon
void UpdateDragonPart(int) {}
void DrawDragon(int, double, double) {}
void LoadDragonGraphics() {}

// enemies/rival
void UpdateRival(int) {}
void UpdateDuelRival(int) {}
void UpdateRivalShieldBody(int) {}
void DrawRival(int) {}
void LoadRivalGraphics() {}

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
int DrawWeaponHud(int, int) { return 0; }

// player/shield_renderer
void FreeShieldModels() {}
void InitShieldModels(int) {}

}  // namespace game

// One call that puts the whole game back to the state it has when the program starts: each file
// that defines globals resets its own, next to their definitions; this calls them all.
#include "frame/game_state.h"

#include "enemies/dragon.h"
#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/entry.h"
#include "frame/fonts.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/launcher.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/title_cursor.h"
#include "frame/title_menu.h"
#include "frame/title_yes_no.h"
#include "frame/ui_draw.h"
#include "frontend/config_screen.h"
#include "frontend/difficulty.h"
#include "frontend/ending.h"
#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "frontend/mode_screen.h"
#include "frontend/pilot_select.h"
#include "frontend/replay_files.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/replay_save.h"
#include "frontend/results.h"
#include "frontend/settings.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/hud_panels.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_renderer.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/hit_log.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/radar.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_pause.h"
#include "world/stage_scripts.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// Calls the reset of each file that defines globals, grouped by area. Each reset puts its own
// file's globals back to their program-start values, so after this call the scene byte is 0, the
// view zoom is 1.0 and the play scene's image handles are -1, as at start.
void ResetGameState() {
  // The frame: scenes, input, pacing, title side, fonts and sounds.
  ResetEntryGlobals();
  ResetFontsGlobals();
  // Pacing goes back as well, so a run started after the reset measures its frames and the FPS
  // meter from their start values.
  ResetFramePacingGlobals();
  ResetSharedGlobals();
  ResetInputGlobals();
  // The launcher's values return too: the demo idle time goes back to 180 seconds and the demo
  // rotation to -1, off.
  ResetLauncherGlobals();
  // Forgets the play scene's image handles and clears the step tracer, so a tracer hooked in by
  // one caller is gone for the next.
  ResetPlaySceneGlobals();
  ResetSoundTableGlobals();
  ResetTitleGlobals();
  ResetTitleCursorGlobals();
  ResetTitleMenuGlobals();
  ResetTitleYesNoGlobals();
  ResetUiDrawGlobals();
  // The player's machine and weapons.
  ResetAimGlobals();
  ResetGunsGlobals();
  ResetHudPanelsGlobals();
  ResetMachineGlobals();
  ResetMissilesGlobals();
  ResetShieldRendererGlobals();
  ResetShieldUnitsGlobals();
  ResetSwordGlobals();
  // The enemies and their weapons.
  ResetDragonGlobals();
  ResetEnemyMissilesGlobals();
  ResetEnemyWeaponsGlobals();
  ResetFightersGlobals();
  ResetMarkersGlobals();
  ResetRivalGlobals();
  ResetShieldBearersGlobals();
  ResetShipDrawGlobals();
  ResetShipHullGlobals();
  ResetUnitsGlobals();
  // The stage and everything in it.
  ResetBackgroundGlobals();
  ResetCameraGlobals();
  ResetEffectsGlobals();
  ResetEventsGlobals();
  ResetHitLogGlobals();
  ResetHudGlobals();
  ResetItemsGlobals();
  ResetMessagesGlobals();
  ResetParticlesGlobals();
  ResetParticlesFragmentsGlobals();
  ResetParticlesSmokeGlobals();
  ResetParticlesStreaksGlobals();
  ResetRadarGlobals();
  ResetStageGlobals();
  ResetStageClockGlobals();
  ResetStagePauseGlobals();
  ResetStageScriptsGlobals();
  ResetTerrainGlobals();
  ResetVitalsGlobals();
  ResetZonesGlobals();
  // The screens around a run, settings, scores and replays.
  ResetConfigScreenGlobals();
  ResetDifficultyGlobals();
  ResetEndingGlobals();
  ResetHighScoreScreenGlobals();
  ResetHighScoresGlobals();
  ResetModeScreenGlobals();
  ResetPilotSelectGlobals();
  ResetReplayFilesGlobals();
  ResetReplayPlaybackGlobals();
  ResetReplayRecordGlobals();
  ResetReplaySaveGlobals();
  ResetResultsGlobals();
  // Settings return to their program-start values, so nothing read from the settings file carries
  // into the next run until the file is read again.
  ResetSettingsGlobals();
}

}  // namespace game

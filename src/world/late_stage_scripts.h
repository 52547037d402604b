// The set-ups, scripts and kill hooks of stages 5 to 7: the cocoon in the dark with its defence
// and step machine (stage 5), the rain stage's clouds and corner waves (stage 6), the sky chase
// of the dragon with the duel rival waiting above (stage 7); the defend-phase set-up run at the
// end of the cocoon's event, the reinforcements called in by the red rival, and two placers.
#pragma once

namespace game {

void SetUpStage5Units();
void SetUpStage6Units();
void SetUpStage7Units();
// tick = stageFrame / 6.
void RunStage5Script(int tick);
void RunStage6Script(int tick);
void RunStage7Script();
// row: the destroyed slot (-1 for a forced clear).
void OnStage6Kill(int row);
void OnStage7Kill(int row, int victimObjective, int targetsLeftNow);

// The enemies of the cocoon's defence, placed when its guardian has woken.
void SetUpDefendPhase();
// Three gun flyers round the red rival's point (x, y), then the stage music back at full volume,
// switched to the second piece.
void SpawnRivalReinforcements(double x, double y);
// Up to three shielded fighters 300 pixels round a world point, a third of a turn apart; a
// fighter that finds no shield record is taken away again.
void SpawnShieldFighterRing(double x, double y, int count, int route);
// Three clouds round a 50-pixel cell, i + extra + 6 cells out along angle + i x 0.666 pi.
void AddCloudRing(int cellX, int cellY, int extra, double angle);

}  // namespace game

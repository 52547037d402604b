// After a run: the question whether to save the replay (scene 133), the save menu with the twenty
// slots in two columns, the details of a slot and the title entry; the slot list and the details
// box serve the replay play menu too.
#pragma once

#include <cstdint>

namespace game {

// 0 while the question waits; set to 1 by yes and raised every frame; above 20 the menu runs.
extern int32_t savePromptCounter;
// 1 once the question or the menu has started the fade to the title menu.
extern int32_t savePromptLeaving;
// 1 while the title entry of the chosen slot is open.
extern int32_t replayTitleEntryOpen;
// 1 once the typed title was confirmed and the replay saved.
extern int32_t replaySaveDone;
// 1 after a save that could not be written (a full disk): the menu stays open, tells it, and the
// run can be saved again or left unsaved. Cleared when the question is answered yes and at the
// next try.
extern int32_t replaySaveFailed;
// The kit's text-input handle of the title entry.
extern int replayTitleInput;

// Where the slot list puts entry k (0..19).
int ReplaySlotColumnX(int k);
int ReplaySlotRowY(int k);
// The slot under the game cursor (0..19), or -1.
int HoveredReplaySlot();

void RunReplaySavePrompt();
void RunReplaySaveMenu();
// Draws the twenty slots; when clickable also the hover, the details and the clicks. Returns the
// slot picked by a left click in this frame, or -1.
int DrawReplaySlotList(int clickable);
// The details box of list entry index; nothing for a negative index.
void DrawReplayEntryDetails(int index);

// Every global of replay_save.cpp back to its program-start value (see ResetGameState).
void ResetReplaySaveGlobals();

}  // namespace game

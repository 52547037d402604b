// The whole game's state back to where the program starts it.
#pragma once

namespace game {

// Puts every global of every area (frame, player, enemies, world, frontend) back to its
// program-start value: no assets loaded (every image and sound handle -1), no run, no settings
// read, the title scene's start. The kit is left alone (its own resets and shutdown cover it).
// Tests call it before each test so that none sees what another left behind; a tool that plays
// run after run in one process calls it before each.
void ResetGameState();

}  // namespace game

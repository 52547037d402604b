// The whole game's state back to where the program starts it.
#pragma once

namespace game {

// Puts every global of every area (frame, player, enemies, world, frontend) back to its
// program-start value: no assets loaded, no settings read, no run. What the game holds of its own
// memory (the shield's 3D renderer) is freed; the kit is left alone (its images, sounds and models
// go with its own resets and shutdown). Tests call it before each test so that none sees what
// another left behind; a tool that plays run after run in one process calls it before each.
void ResetGameState();

}  // namespace game

// The heavier ordinary enemies: the two shield gunners (one hunts the player, the other the
// defended unit in slot 0), the spinner with its missile-fan volleys, the tank with its course
// cycle, range-chosen weapon and turret, the shielded tank with its dodge, and the tank's drawer.
#pragma once

namespace game {

// Behaviour routines, once per frame each.
void UpdateShieldGunner(int slot);
void UpdateShieldGunnerB(int slot);
void UpdateSpinner(int slot);
void UpdateTank(int slot);
void UpdateShieldTank(int slot);
void DrawTank(int slot);

// The close bullet burst of gunners and spinner, clocked by fireTimer.
void FireGunnerBurst(int slot);
// A fan of missiles about the heading; answers the number launched (8, or 6 on EASY).
int FireMissileFan(int slot);
// Another visible plain tank within 90 pixels, or -1.
int FindNearTank(int slot);
void ShieldTankDodge(int recordIndex, int slot);
// As AllocShieldState, with the given manoeuvre state instead of 1.
int AllocShieldStateWithMode(int slot, int manoeuvreState);

}  // namespace game

// The ships' guns and cores in play: turret turning, the plain gun and the six turret
// behaviours, the Man O'War's laser core and the frigate's tracking-laser core.
#pragma once

namespace game {

// Turn rate toward the error by 0.0005 a tick (reset when it points the other way), within maxRate.
void StepTurnRate(int slot, double angleError, double maxRate);
// The barrel's next aim toward the lead angle; snaps within 0.05 rad.
double AimTurret(int leadAdjust, int slot, double shotSpeed);
// Rate eased toward the error by 0.001 a tick within limit, damped once aligned.
double StepAngularVelocity(double angleError, double rate, double limit);

// Behaviour 80: rides on its core and runs its turret behaviour; a gun whose core is gone is
// cleared.
void UpdateShipGun(int slot);
void UpdateCannonTurret(int slot);
void UpdateArcCannonTurret(int slot);
void UpdateSpreadTurret(int slot);
void UpdateMsslTurret(int slot);
void UpdateTwinGunTurret(int slot);
void UpdateArcGunTurret(int slot);
void FireTwinBullets(int slot);
void UpdateManOWar(int slot);
void UpdateFrigate(int slot);

}  // namespace game

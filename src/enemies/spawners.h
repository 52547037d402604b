// The spawners that fill unit slots for the stage set-ups, scripts and events: single units,
// groups and formations, squads, escorts, shield gunners, spinner, tanks, the two capital ships
// with their gun blocks, the egg in slot 0, the placers on the 100-pixel grid and the eight patrol
// routes.
#pragma once

#include <cstdint>

namespace game {

// Each returns the slot it filled, or -1 when no slot of its class (or no shield record, or no
// hull sections) was free; a red target is counted in targetsLeft once it is fully placed.
int SpawnFighter(double x, double y, double heading, int objective, int route);
// The wingman's place in its formation, or -1.
int SpawnWingman(int leader, int objective, double x, double y, double heading);
void SpawnFighterGroup(double x, double y, double heading, int count);
// The leader's shield record, or -1.
int SpawnShieldLeader(int objective, double x, double y, double heading);
void SpawnShieldLeaderIdle(int objective, double x, double y, double heading);
void SpawnShieldSquad(int count, int objective, int waits, double x, double y, double heading);
int SpawnEscortFlyer(int objective, int route, int escorted, double x, double y, double heading);
void SpawnEscortTrio(int slot);
int SpawnGunFlyer(int objective, int route, double x, double y, double heading);
int SpawnShieldGunner(int objective, double x, double y, double heading);
int SpawnShieldGunnerB(double x, double y, double heading);
int SpawnSpinner(double x, double y, double heading);
int SpawnTank(double x, double y, double heading, int objective);
int SpawnShieldTank(int manoeuvreState, double x, double y, double heading, int objective,
                    int route);
void SpawnShieldTankGroup(int count, int manoeuvreState, int route, double x, double y);
// The core's slot, or -1 (also when its gun block does not fit behind it).
int SpawnManOWar(double speed, double x, double y, double heading);
int SpawnFrigate(int objective, double speed, int flag, double x, double y, double heading);
void SpawnEgg(int bonus);

// The distance of squad wingman k (1, 2, ...) from its leader: 100 for 1..5, 200 for 6..11, 300
// for 12..17 and so on; wingman k stands at angle 1.047 k.
double SquadWingmanRadius(int k);

// (1 + the alive units linked to leader) / 2.
int CountFormationSlot(int leader);

// Points in 100-pixel cells; stops before the first later pair that is (0, 0).
void SetPatrolRoute(int route, int x0, int y0, int x1 = 0, int y1 = 0, int x2 = 0, int y2 = 0,
                    int x3 = 0, int y3 = 0, int x4 = 0, int y4 = 0, int x5 = 0, int y5 = 0);
// Every route point back to (-1, -1).
void ClearPatrolRoutes();

// One to three units around a 100-pixel cell, heading 0.
void PlaceEscortFlyers(int gridY, int gridX, int count, int objective, int route);
void PlaceGunFlyers(int gridY, int gridX, int count, int objective, int route);
void PlaceTanks(int gridY, int gridX, int count, int objective);

// Writes a decoration into the first unused entry; the index, or -1 when the table is full.
int AppendDecoration(int kind, int unit, int image);
// Clears the guns still riding on the ship core in slot core (the slots right after it).
void ClearShipGunBlock(int core);

}  // namespace game

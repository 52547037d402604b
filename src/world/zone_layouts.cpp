// The dark zones of the stage 2, 3 and 4 layouts: 50-pixel cell and radius of each zone, every
// one clear of the stage's start point and inside the map. Cores get 200 hp per unit of radius.
#include <array>
#include <cstddef>

#include "world/zones.h"

namespace game {

namespace {

// 14000 x 14000, start at cell (100, 120); the first zone sits over the south of the ruins.
constexpr std::array<StageZone, 33> kStage2Zones{{
    {100, 170, 10}, {150, 60, 6},  {190, 90, 5},  {170, 140, 8}, {130, 200, 4}, {210, 60, 3},
    {60, 60, 5},    {60, 200, 7},  {220, 130, 9}, {230, 200, 6}, {180, 220, 3}, {140, 100, 2},
    {120, 60, 3},   {80, 240, 4},  {200, 170, 2}, {240, 90, 4},  {160, 250, 5}, {110, 230, 2},
    {50, 150, 3},   {250, 240, 3}, {230, 40, 2},  {170, 40, 4},  {90, 40, 3},   {210, 250, 2},
    {140, 150, 3},  {195, 115, 2}, {125, 145, 2}, {245, 160, 3}, {70, 100, 2},  {155, 180, 3},
    {60, 110, 2},   {100, 90, 2},  {180, 180, 2},
}};

// 14000 x 14000, start at cell (60, 140).
constexpr std::array<StageZone, 18> kStage3Zones{{
    {120, 60, 8},
    {180, 100, 6},
    {220, 60, 4},
    {200, 180, 10},
    {130, 210, 5},
    {70, 230, 4},
    {240, 230, 3},
    {160, 150, 7},
    {100, 100, 3},
    {60, 50, 4},
    {240, 130, 5},
    {150, 40, 3},
    {30, 200, 3},
    {110, 160, 2},
    {90, 190, 3},
    {210, 240, 2},
    {250, 40, 3},
    {180, 250, 4},
}};

// 24000 x 24000, start at cell (100, 120). The stage's script hides these at set-up and brings
// them back with two zones of its own in place of the first two.
constexpr std::array<StageZone, 8> kStage4Zones{{
    {300, 300, 12},
    {380, 200, 9},
    {200, 380, 10},
    {420, 420, 14},
    {150, 260, 6},
    {330, 120, 8},
    {260, 440, 7},
    {440, 300, 11},
}};

}  // namespace

std::span<const StageZone> StageDarkZones(int stage) {
  switch (stage) {
    case 2: return kStage2Zones;
    case 3: return kStage3Zones;
    case 4: return kStage4Zones;
    default: return {};
  }
}

void AddStageDarkZones(int stage) {
  for (const StageZone& z : StageDarkZones(stage)) AddDarkZone(z.cellX, z.cellY, z.radius, 0);
}

}  // namespace game

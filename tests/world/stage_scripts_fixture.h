// The unit table with the stage scripts' own state as a fresh stage has it: the five script
// bytes, the event request, the difficulty, play on and no patrol routes.
#pragma once

#include "enemies/spawners.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/globals.h"
#include "world/events.h"
#include "world/stage.h"

namespace testutil {

class StageScriptTable : public UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    game::stagePhase1 = game::stagePhase2 = game::stagePhase3 = game::stagePhase4 =
        game::stagePhase5 = 0;
    game::eventRequest = 0;
    game::eventId = 0;
    game::difficultyCode = 111;
    game::playActive = 1;
    game::ClearPatrolRoutes();
  }
  void TearDown() override {
    game::stageNumber = 0;
    game::objectiveType = 0;
    UnitTable::TearDown();
  }
  static int Alive() {
    int n = 0;
    for (const game::Unit& u : game::units) n += u.alive != 0;
    return n;
  }
};

}  // namespace testutil

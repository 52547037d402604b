// The hit and kill log: posting, refreshing and pushing the message lines, the indicator bars,
// the enemy names, and the per-frame draw that also ages every row.
#include "world/hit_log.h"

#include <cstdio>

#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "kit/text.h"
#include "world/stage_scripts.h"

namespace game {

std::array<TargetLog, 9> targetLog{};
std::array<std::array<char, 40>, 4> messageLines{};
std::array<int, 5> indicatorImages{-1, -1, -1, -1, -1};

namespace {

constexpr int kRowCount = 9;
constexpr int kNewestRow = 5;
constexpr int kOldestRow = 8;
constexpr int kShowFrames = 140;
constexpr int kSteadyFrames = 130;
constexpr int kFadeFrames = 10;

constexpr std::array<int32_t, kRowCount> kRowY{530, 538, 546, 554, 546, 80, 68, 56, 44};

void SetLine(int line, const char* text) {
  std::snprintf(messageLines[line].data(), messageLines[line].size(), "%s", text);
}

void EmptyRow(int row) {
  targetLog[row].unit = -1;
  targetLog[row].timer = 0;
  targetLog[row].active = 0;
}

// A slot outside the unit table counts as free, like a slot with no unit in it.
bool HoldsUnit(int slot) { return slot >= 0 && slot < kUnitCount && units[slot].alive != 0; }

// Moves every active line one row older; the oldest line is dropped, and a line entering the
// last row keeps at most the fade-out frames.
void PushLinesDown() {
  for (int k = kOldestRow; k > kNewestRow; --k) {
    const TargetLog& newer = targetLog[k - 1];
    if (newer.active == 0) continue;
    targetLog[k].timer = newer.timer;
    targetLog[k].unit = newer.unit;
    targetLog[k].active = 1;
    messageLines[k - kNewestRow] = messageLines[k - 1 - kNewestRow];
    if (k == kOldestRow && targetLog[k].timer > kFadeFrames) targetLog[k].timer = kFadeFrames;
  }
}

void PostLine(int slot, int destroyed) {
  PushLinesDown();
  FormatTargetMessage(slot, destroyed);
  targetLog[kNewestRow].timer = kShowFrames;
  targetLog[kNewestRow].active = 1;
  targetLog[kNewestRow].unit = slot;
}

// A hit keeps one line per unit alive instead of filling the log.
void PostHitLine(int slot) {
  if (targetLog[7].unit == slot || targetLog[6].unit == slot) return;
  TargetLog& newest = targetLog[kNewestRow];
  if (newest.unit == slot) {
    if (newest.timer < kSteadyFrames) newest.timer = kSteadyFrames;
    return;
  }
  PostLine(slot, 0);
}

const char* ParentShipName(const Unit& u, int destroyed) {
  if (u.link < 0 || u.link >= kUnitCount) return "UNKNOWN";
  switch (units[u.link].drawKind) {
    case 64: return destroyed ? "MAN O'WAR  DESTROY" : "MAN O'WAR  HIT";
    case 72: return destroyed ? "FRIGATE  DESTROY" : "FRIGATE  HIT";
    default: return "UNKNOWN";
  }
}

const char* UnitName(const Unit& u, int destroyed) {
  switch (u.drawKind) {
    case 0:
    case 3:
    case 4: return destroyed ? "WISP  DESTROY" : "WISP  HIT";
    case 2: return destroyed ? "TANK  DESTROY" : "TANK  HIT";
    case 21: {
      static constexpr const char* kGuesses[3] = {"?PORMORPHED  HIT", "?HUMANOID  HIT",
                                                  "?UNSEEN ENTITY  HIT"};
      return kGuesses[kit::GetRandom(2)];
    }
    case 22: return destroyed ? "RIDARED  SHOOT DOWN" : "RIDARED  HIT";
    case 64: return destroyed ? "MAN O'WAR CORE  DESTROY" : "MAN O'WAR CORE  HIT";
    case 72: return destroyed ? "FRIGATE CORE  DESTROY" : "FRIGATE CORE  HIT";
    case 80:
      if (u.life > 5600) return "BLACK DRAGON";
      if (u.life > 5350) return "METAL SULFIDE";
      return "SILVER DRAGON";
    case 90: return stagePhase4 < 2 ? "A COCOON LIKE" : "BLACK DRAGON (SLEEPING)";
    case 92: return "TALLOW BROOK";
    default: return ParentShipName(u, destroyed);
  }
}

}  // namespace

void InitTargetLog() {
  kit::LoadImageTiles("RES\\sys\\indicater.png", 5, 1, 5, 135, 8, indicatorImages.data());
  for (int row = 0; row < kRowCount; ++row) {
    EmptyRow(row);
    targetLog[row].y = kRowY[row];
  }
  SetLine(0, "UNKNOWN");
}

void FormatTargetMessage(int slot, int destroyed) {
  // A slot outside the unit table has no name to read.
  if (slot < 0 || slot >= kUnitCount) {
    SetLine(0, "UNKNOWN");
    return;
  }
  SetLine(0, UnitName(units[slot], destroyed));
}

void RaiseTargetLogRow(int row) {
  if (row < 0 || row >= kRowCount) return;  // no such row: nothing to raise
  targetLog[row].timer = kShowFrames;
  targetLog[row].active = 1;
  if (row == 4) EmptyRow(2);
  if (row == 2) EmptyRow(4);
}

void PostKillMessage(int row, int slot) {
  RaiseTargetLogRow(row);
  if (!HoldsUnit(slot)) return;
  if (row == 0) {
    PostHitLine(slot);
    return;
  }
  PostLine(slot, row);
}

void DrawTargetLog() {
  const TargetLog& newest = targetLog[kNewestRow];
  const int slide = newest.timer > kSteadyFrames ? kSteadyFrames - newest.timer : 0;
  const kit::KitColor red = kit::MakeColor(255, 0, 0);
  for (int k = kNewestRow; k <= kOldestRow; ++k) {
    TargetLog& row = targetLog[k];
    if (row.active == 0) continue;
    // An active row with no frames left is emptied instead of wrapping its timer round.
    if (row.timer == 0) {
      EmptyRow(k);
      SetLine(k - kNewestRow, "UNKNOWN");
      continue;
    }
    const char* text = messageLines[k - kNewestRow].data();
    int y = row.y - slide;
    if (row.timer > kSteadyFrames) {
      kit::SetBlendMode(kit::kBlendAlpha, (kShowFrames - row.timer) * 25);
    } else if (row.timer < kFadeFrames) {
      kit::SetBlendMode(kit::kBlendAlpha, row.timer * 25);
      y += row.timer - kFadeFrames;
    }
    kit::DrawTextScaledWithFont(120, y, 1.0, 0.6, text, red, fontLarge);
    kit::SetBlendMode(kit::kBlendNone, 0);
    if (--row.timer == 0) {
      EmptyRow(k);
      SetLine(k - kNewestRow, "UNKNOWN");
    }
  }
  for (int k = 2; k <= 4; ++k) {
    TargetLog& row = targetLog[k];
    if (row.active == 0) continue;
    if (row.timer == 0) {  // likewise for a bar
      EmptyRow(k);
      continue;
    }
    kit::DrawImageRotated(400, row.y, 1.0, 0, indicatorImages[k], 1, 0);
    if (--row.timer == 0) EmptyRow(k);
  }
}

// Every global of this file back to its program-start value.
void ResetHitLogGlobals() {
  ResetToDefault(targetLog);
  ResetToDefault(messageLines);
  indicatorImages = std::array<int, 5>{-1, -1, -1, -1, -1};
}

}  // namespace game

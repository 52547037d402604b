// The two dialogue panels beside the play field (the player's side on the left, the other party
// on the right), their timing, fade and skipping, the speakers' faces, and the message script:
// numbered lines, each naming its panel, face, two texts, the line that follows it and a side
// effect on the stage. Conversations are chains of lines started by the trigger functions below.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// A panel line holds 50 bytes of Shift-JIS text; the game keeps its text in UTF-8, where one
// such byte (a half-width kana) can take three.
inline constexpr int kMessageLineBytes = 50 * 3 + 1;

struct MessageSlot {
  int32_t duration = 0;     // frames the line is still shown; 0 = closed
  int32_t messageId = -1;   // the line shown, -1 none
  int32_t fadeStep = 0;     // 0 idle; 1..10 fading in; counts down after the duration ran out
  int32_t alpha = 0;        // text opacity 0..255
  int32_t portrait = 0;     // the speaker's face; 0 none
  int32_t followUpId = -1;  // the next line, -1 (or 0) none
  std::array<char, kMessageLineBytes> line1{};
  std::array<char, kMessageLineBytes> line2{};
  uint8_t noise = 0;  // 1 = radio static over the face
};

// Slot 0 the left panel at (14, 120), slot 1 the right panel at (696, 30); 90 x 440 each.
extern std::array<MessageSlot, 2> messageSlots;

extern std::array<int, 6> portraitLise;
extern std::array<int, 5> portraitLion;
extern std::array<int, 5> portraitAka;
extern std::array<int, 2> portraitMasked;

// Fills the line's panel from the script and runs its side effect. 0 left panel, 1 right panel,
// 11 right panel shown 44 frames, -1 for an id the script does not know (nothing changes).
int LoadScriptMessage(int id);
void QueueMessage(int id, int duration);
// Silent during the game-over or death sequence; else the selected pilot's line.
void QueueCharacterMessage(int duration, int idVovizer, int idLion);
// The same, shown 3600 frames (130 while the demo plays).
void QueueCharacterMessageLong(int idVovizer, int idLion);

void QueueStageIntroMessage(int stage);
void QueueStageClearMessage(int stage);
void QueueEventMessage(int eventId);
void QueueRivalFirstBashMessage();
void QueueOutsideRadarMessage();
void QueueMoreShipsMessage();
void QueueSideTunnelMessage();
void QueueSurpriseMessage();
void QueueDefenceLostMessage();
void QueueLiftWarningMessage();
void QueueCaughtUpMessage();
void QueueBossShockMessage();
void QueueAltitudeLimitMessage();

void UpdateMessageSlots();
// Lets a fresh left click (consumed) or a held left Ctrl cut the shown lines short. 2 plus 1 for
// each idle panel: 4 when both are idle.
int SkipMessages();
void DrawMessagePanels();
void DrawMessagePanel(int x, int y, int slot);
void ClearMessageSlot(int slot);
void ResetMessageSlots();
void LoadFacePortraits();

// Every global of messages.cpp back to its program-start value (see ResetGameState).
void ResetMessagesGlobals();

}  // namespace game

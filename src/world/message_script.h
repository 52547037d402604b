// The message script as data: for every numbered line its panel, face, follow-up and side effect
// (message_script.cpp), and its two texts (message_texts.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace game {

// Faces: S1..S6 Vovizer's pilot, N1..N5 Duva's pilot, A1..A5 the red rival, M1 and M2 the masked
// rival.
// clang-format off
enum class ScriptFace : uint8_t {
  None, S1, S2, S3, S4, S5, S6, N1, N2, N3, N4, N5, A1, A2, A3, A4, A5, M1, M2
};
// clang-format on

enum class ScriptEffect : uint8_t {
  kNone,
  kStartEvent2,       // event 2 starts
  kFadeMusic,         // the event fades the music out
  kFadeMusicZoomOut,  // the same, and the view zooms out to 0.75
  kTurnRival,         // the masked rival starts its turn
  kMissileMusicBack,  // a scripted missile, then the music returns
  kPhaseOne,          // choreography phase 1
  kPhaseUp,           // next choreography phase
  kPanPhaseUp,        // camera pan to the rival's lair, then the next phase
  kPan,               // camera pan to the rival's lair
  kBash,              // the player's shield unit is thrown at the red rival
  kApproach,          // the red rival comes in
  kPhaseFive,         // choreography phase 5
  kReinforcements,    // next phase, and the red rival's escort arrives
};

// Panel codes.
inline constexpr uint8_t kPanelLeft = 0;
inline constexpr uint8_t kPanelRight = 1;
inline constexpr uint8_t kPanelRightShort = 11;  // right panel, 44 frames whatever was asked

struct ScriptEntry {
  int16_t id;
  uint8_t panel;
  ScriptFace face;
  int16_t followUp;  // -1 ends the conversation
  uint8_t byPilot;   // 1: the follow-up is followUp + the selected pilot
  uint8_t noise;     // 1: radio static over the face
  ScriptEffect effect;
};

struct ScriptText {
  int16_t id;
  const char* line1;
  const char* line2;
};

// Both sorted by id, one record per line.
std::span<const ScriptEntry> MessageScriptEntries();
std::span<const ScriptText> MessageScriptTexts();

// Null for an id the script does not hold.
const ScriptEntry* FindScriptEntry(int id);
const ScriptText* FindScriptText(int id);

}  // namespace game

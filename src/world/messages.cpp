/*
 * Runs the two dialogue panels. A trigger picks the selected pilot's line id, LoadScriptMessage
 * copies that script entry's face, texts and follow-up into its panel's slot and runs its side
 * effect, and QueueMessage starts the slot's timing. UpdateMessageSlots then advances fade,
 * opacity and countdown once a frame, queues the follow-up line ten frames before the countdown
 * ends, and clears the slot once it has faded out. SkipMessages shortens countdowns so that
 * hand-off comes at once, and DrawMessagePanels renders both slots from this shared state. Faces
 * are looked up in the handle tables that LoadFacePortraits fills.
 */
#include "world/messages.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/reset_value.h"
#include "frontend/replay_playback.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/random.h"
#include "kit/text.h"
#include "player/shield_units.h"
#include "world/events.h"
#include "world/late_stage_scripts.h"
#include "world/message_script.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {

std::array<MessageSlot, 2> messageSlots{};
// Face handles in ScriptFace order: S1..S6 index this array from 0, and the three arrays below
// take N1..N5, A1..A5 and M1, M2 the same way.
std::array<int, 6> portraitLise{};
std::array<int, 5> portraitLion{};
std::array<int, 5> portraitAka{};
std::array<int, 2> portraitMasked{};

namespace {

constexpr int kPlayDuration = 290;
constexpr int kLossDuration = 300;
constexpr int kEventDuration = 3600;
constexpr int kDemoEventDuration = 130;
constexpr int kShortDuration = 44;
constexpr int kKeyLeftCtrl = 29;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kWhite = 0xFFFFFF;

// Copies a script text into a panel line, never cutting a character in two.
void CopyLine(std::array<char, kMessageLineBytes>& line, const char* text) {
  std::string_view view(text);
  // A text that fits with its terminator (under 151 bytes) is copied whole. A longer one is cut at
  // byte 150 and then backed off any UTF-8 continuation byte (10xxxxxx). For example, if a
  // three-byte character starts at 149, the cut moves to 149 and 149 bytes are kept.
  if (view.size() >= line.size()) {
    size_t cut = line.size() - 1;
    while (cut > 0 && (static_cast<uint8_t>(view[cut]) & 0xC0) == 0x80) --cut;
    view = view.substr(0, cut);
  }
  std::memcpy(line.data(), view.data(), view.size());
  line[view.size()] = '\0';
}

// Maps the enum's order onto the portrait arrays. For example, N2 is 8 and N1 is 7, so N2 is
// portraitLion[1]. None gives handle 0, which the slot treats as no face.
int FaceHandle(ScriptFace face) {
  const int f = static_cast<int>(face);
  if (face == ScriptFace::None) return 0;
  if (f <= static_cast<int>(ScriptFace::S6))
    return portraitLise[f - static_cast<int>(ScriptFace::S1)];
  if (f <= static_cast<int>(ScriptFace::N5))
    return portraitLion[f - static_cast<int>(ScriptFace::N1)];
  if (f <= static_cast<int>(ScriptFace::A5))
    return portraitAka[f - static_cast<int>(ScriptFace::A1)];
  return portraitMasked[f - static_cast<int>(ScriptFace::M1)];
}

void RunSideEffect(ScriptEffect effect) {
  switch (effect) {
    case ScriptEffect::kNone: break;
    case ScriptEffect::kStartEvent2:
      // Asks for event 2; the event itself starts elsewhere, on eventRequest.
      eventRequest = 1;
      eventId = 2;
      break;
    case ScriptEffect::kFadeMusic: eventBgmLevel = static_cast<uint8_t>(eventBgmLevel - 1); break;
    case ScriptEffect::kFadeMusicZoomOut:
      eventBgmLevel = static_cast<uint8_t>(eventBgmLevel - 1);
      eventZoomMode = -2;
      break;
    case ScriptEffect::kTurnRival: units[0].turnRate = 0.01; break;
    case ScriptEffect::kMissileMusicBack:
      LaunchScriptedMissile();
      RestoreBgmAfterEvent();
      break;
    case ScriptEffect::kPhaseOne: cutscenePhase = 1; break;
    case ScriptEffect::kPhaseUp: cutscenePhase = static_cast<int8_t>(cutscenePhase + 1); break;
    case ScriptEffect::kPanPhaseUp:
      StartCameraPan(9000, 8600);
      cutscenePhase = static_cast<int8_t>(cutscenePhase + 1);
      break;
    case ScriptEffect::kPan: StartCameraPan(9000, 8600); break;
    // The shield unit is thrown at units[1]'s current position, read at the moment the line loads.
    case ScriptEffect::kBash: ThrowShieldAt(units[1].x, units[1].y); break;
    case ScriptEffect::kApproach: StartBossApproach(); break;
    case ScriptEffect::kPhaseFive: cutscenePhase = 5; break;
    case ScriptEffect::kReinforcements:
      cutscenePhase = static_cast<int8_t>(cutscenePhase + 1);
      SpawnRivalReinforcements(units[1].x, units[1].y);
      break;
  }
}

bool MessagesSilenced() { return gameOverTimer != 0 || deathTimer != 0; }

// Character 0 takes the first id; any other value takes the second.
int PilotId(int idVovizer, int idLion) { return character == 0 ? idVovizer : idLion; }

}  // namespace

int LoadScriptMessage(int id) {
  const ScriptEntry* entry = FindScriptEntry(id);
  const ScriptText* text = FindScriptText(id);
  // Both the entry and its text must exist, or nothing in either slot changes.
  if (entry == nullptr || text == nullptr) return -1;
  // Every panel code except 0, including 11, goes to slot 1.
  MessageSlot& slot = messageSlots[entry->panel == kPanelLeft ? 0 : 1];
  slot.portrait = FaceHandle(entry->face);
  // With byPilot set, the follow-up is offset by the selected character. For example, followUp 20
  // becomes 21 when character is 1.
  slot.followUpId = entry->byPilot != 0 ? entry->followUp + character : entry->followUp;
  CopyLine(slot.line1, text->line1);
  CopyLine(slot.line2, text->line2);
  // Noise is only ever switched on here; only ClearMessageSlot switches it off again.
  if (entry->noise != 0) slot.noise = 1;
  // The side effect runs whenever a line loads, including a follow-up queued by
  // UpdateMessageSlots.
  RunSideEffect(entry->effect);
  return entry->panel;
}

void QueueMessage(int id, int duration) {
  int code = LoadScriptMessage(id);
  if (code < 0) return;
  // Code 11 becomes slot 1 and ignores the asked duration. For example, QueueMessage(id, 3600) on
  // such a line is shown for 44 frames.
  if (code > 9) {
    code -= 10;
    duration = kShortDuration;
  }
  MessageSlot& slot = messageSlots[static_cast<size_t>(code)];
  // An idle slot goes from 0 to 1 and starts fading in. A slot already showing a line is nudged up
  // one step and keeps its fade.
  slot.fadeStep += 1;
  slot.messageId = id;
  slot.duration = duration;
  // The text fades in from transparent again for each new line, even on a panel already open.
  slot.alpha = 0;
}

void QueueCharacterMessage(int duration, int idVovizer, int idLion) {
  // Lines are dropped, not delayed, while the game-over or death timer runs.
  if (MessagesSilenced()) return;
  QueueMessage(PilotId(idVovizer, idLion), duration);
}

void QueueCharacterMessageLong(int idVovizer, int idLion) {
  // The duration is chosen when the line is queued; follow-ups choose their own in
  // UpdateMessageSlots.
  QueueCharacterMessage(demoPlaying != 0 ? kDemoEventDuration : kEventDuration, idVovizer, idLion);
}

void QueueStageIntroMessage(int stage) {
  switch (stage) {
    case 1: QueueCharacterMessage(kPlayDuration, 4, 51); break;
    case 2: QueueCharacterMessage(kPlayDuration, 15, 60); break;
    case 3: QueueCharacterMessage(kPlayDuration, 35, 81); break;
    case 4: QueueCharacterMessage(kPlayDuration, 40, 90); break;
    case 5: break;
    // Stage 5 has no opening line, so stages 6 and 7 follow on from stage 4.
    case 6: QueueCharacterMessage(kPlayDuration, 700, 705); break;
    case 7: QueueCharacterMessage(kPlayDuration, 780, 785); break;
    default: LoadScriptMessage(1); break;
  }
}

void QueueStageClearMessage(int stage) {
  switch (stage) {
    case 1: QueueCharacterMessage(kPlayDuration, 11, 58); break;
    case 2:
      // Stage 2 closes with a different line pair once stagePhase2 is set.
      if (stagePhase2 != 0) {
        QueueCharacterMessage(kPlayDuration, 28, 73);
      } else {
        QueueCharacterMessage(kPlayDuration, 25, 70);
      }
      break;
    case 3: QueueCharacterMessage(kPlayDuration, 37, 83); break;
    // Duva's stage-4 clear talks over the stage-4 opening lines.
    case 4: QueueCharacterMessage(kPlayDuration, 44, 90); break;
    case 5: QueueCharacterMessage(kPlayDuration, 510, 510); break;
    case 6: QueueCharacterMessage(kPlayDuration, 755, 755); break;
    case 7: break;
    default: LoadScriptMessage(1); break;
  }
}

void QueueEventMessage(int eventId) {
  switch (eventId) {
    case 1: QueueCharacterMessageLong(9, 56); break;
    case 2: QueueCharacterMessageLong(18, 63); break;
    case 5: QueueCharacterMessageLong(460, 350); break;
    case 6: QueueCharacterMessageLong(710, 714); break;
    case 21: QueueCharacterMessageLong(200, 200); break;
    case 51: QueueCharacterMessageLong(505, 507); break;
    default: QueueCharacterMessageLong(1, 1); break;
  }
}

void QueueRivalFirstBashMessage() { QueueCharacterMessage(kPlayDuration, 33, 77); }
void QueueOutsideRadarMessage() { QueueCharacterMessage(kPlayDuration, 31, 79); }
void QueueMoreShipsMessage() { QueueCharacterMessage(kPlayDuration, 300, 305); }
void QueueSideTunnelMessage() { QueueCharacterMessage(kPlayDuration, 95, 92); }
void QueueSurpriseMessage() { QueueCharacterMessage(kPlayDuration, 310, 315); }
// This one and QueueAltitudeLimitMessage call QueueMessage directly, so they still show during the
// game-over or death sequence.
void QueueDefenceLostMessage() { QueueMessage(PilotId(445, 444), kLossDuration); }
void QueueLiftWarningMessage() { QueueCharacterMessage(kPlayDuration, 441, 440); }
void QueueCaughtUpMessage() { QueueCharacterMessage(kPlayDuration, 790, 790); }
void QueueBossShockMessage() { QueueCharacterMessage(kPlayDuration, 796, 796); }
void QueueAltitudeLimitMessage() { QueueMessage(PilotId(801, 802), kLossDuration); }

void UpdateMessageSlots() {
  for (int i = 0; i < 2; ++i) {
    MessageSlot& slot = messageSlots[static_cast<size_t>(i)];
    // fadeStep 0 marks an idle slot; nothing about it changes here.
    if (slot.fadeStep == 0) continue;
    // fadeStep climbs from 1 to 10 in nine frames and then holds. Alpha rises 12 a frame and
    // reaches 255 on the 22nd frame.
    if (++slot.fadeStep > 10) slot.fadeStep = 10;
    slot.alpha += 12;
    if (slot.alpha > 255) slot.alpha = 255;
    slot.duration -= 1;
    // Once the countdown is spent, duration is pinned at 1, so each later frame adds 1 and takes
    // 2. From 10 this runs 8, 7, … 1, 0, and the slot clears about nine frames later.
    if (slot.duration == 0) {
      slot.fadeStep -= 2;
      slot.duration = 1;
      if (slot.fadeStep <= 0) ClearMessageSlot(i);
    }
    // Fires once per line, on the frame duration passes 10. The follow-up lands on its own panel;
    // if that is this slot, it replaces the line before the fade-out starts. An id of 0 counts as
    // no follow-up.
    if (slot.duration == 10 && slot.followUpId > 0) {
      int d = kPlayDuration;
      // A pending event request lengthens the follow-up to event length, 3600 frames or 130 in the
      // demo.
      if (eventRequest != 0) d = demoPlaying != 0 ? kDemoEventDuration : kEventDuration;
      QueueMessage(slot.followUpId, d);
    }
  }
}

int SkipMessages() {
  if (actionKeys.leftClick == 1 || kit::IsKeyDown(kKeyLeftCtrl) != 0) {
    for (MessageSlot& slot : messageSlots) {
      // Cutting to 11 makes the next update reach 10 and queue the follow-up at once. Slots
      // already at 11 or below are left alone, so a held key cannot restart them.
      if (slot.duration > 11) {
        slot.duration = 11;
        // Marks the click as used so it skips only once. This is set only when some slot was
        // actually cut.
        actionKeys.leftClick = 2;
      }
    }
  }
  int state = 0;
  for (const MessageSlot& slot : messageSlots) state += slot.fadeStep == 0 ? 2 : 1;
  return state;
}

void DrawMessagePanels() {
  if (messageSlots[0].duration != 0) {
    // The panels lie outside the narrower clip restored at the end, so the clip is widened to the
    // whole 800 x 600 screen while each one draws.
    kit::SetClipRect(0, 0, 800, 600);
    DrawMessagePanel(14, 120, 0);
  }
  if (messageSlots[1].duration != 0) {
    kit::SetClipRect(0, 0, 800, 600);
    DrawMessagePanel(696, 30, 1);
  }
  kit::SetClipRect(100, 20, 700, 580);
}

void DrawMessagePanel(int x, int y, int slotIndex) {
  const MessageSlot& slot = messageSlots[static_cast<size_t>(slotIndex)];
  const int f = slot.fadeStep;
  int s = 100;
  // While fading in, s runs 10..90 percent and the panel slides in 9..1 pixels from its outer
  // side. For example, at fadeStep 5 the background is drawn at 100 of 255 and the left panel sits
  // 5 pixels left of its place.
  if (f < 10) {
    s = 10 * f;
    x = slotIndex == 0 ? x + f - 10 : x + 10 - f;
  }
  kit::SetBlendMode(1, static_cast<int>(s * 200 * 0.01));
  kit::DrawRect(x, y, x + 90, y + 440, kWhite, 1);

  if (f < 10) {
    kit::SetBlendMode(1, static_cast<int>(s * 255 * 0.01));
  } else {
    kit::SetBlendMode(0, 0);
  }
  // The left face sits at the top of its panel; the right face sits at y + 532, which is 562 for
  // the right panel.
  const int fy = slotIndex == 0 ? y : y + 532;
  kit::DrawImageRotated(x + 45, fy - 46, 0.5, 0, slot.portrait, 1, slotIndex == 1 ? 1 : 0);

  if (slot.noise != 0) {
    // Static draws a flickering tint over the 90-pixel square above fy, at a random strength of
    // 100..199, plus one light and one dark line at random heights inside it.
    const int level = 100 + kit::GetRandom(100);
    kit::SetBlendMode(1, level);
    kit::DrawRect(x, fy - 91, x + 90, fy - 1, colorLightGray, 1);
    kit::SetBlendMode(0, 0);
    const int h1 = fy - kit::GetRandom(90) - 1;
    kit::DrawLineSegment(x, h1, x + 90, h1, colorLightGray, 1);
    const int h2 = fy - kit::GetRandom(90) - 1;
    kit::DrawLineSegment(x, h2, x + 90, h2, kBlack, 1);
  }

  // Text opacity follows alpha, which is separate from the panel's fade.
  kit::SetBlendMode(1, slot.alpha);
  kit::DrawVerticalTextWithFont(x + 52, y + 20, slot.line1.data(), kBlack, fontVertical, 0);
  kit::DrawVerticalTextWithFont(x + 18, y + 20, slot.line2.data(), kBlack, fontVertical, 0);
  kit::SetBlendMode(0, 0);
}

void ClearMessageSlot(int slotIndex) {
  MessageSlot& slot = messageSlots[static_cast<size_t>(slotIndex)];
  slot.duration = 0;
  slot.portrait = 0;
  slot.fadeStep = 0;
  slot.alpha = 0;
  slot.noise = 0;
  slot.messageId = -1;
  slot.followUpId = -1;
  // Fixed texts stand in the lines so a cleared slot never keeps its last line's text.
  CopyLine(slot.line1, "このメッセージはエラーです");
  CopyLine(slot.line2, "通常、表示されることはありません");
}

void ResetMessageSlots() {
  ClearMessageSlot(0);
  ClearMessageSlot(1);
}

void LoadFacePortraits() {
  char path[48];
  for (size_t i = 0; i < portraitLise.size(); ++i) {
    // Files are numbered from 01, so the six faces load 01..06. Each formatted path fits the
    // 48-byte buffer.
    std::snprintf(path, sizeof path, "RES\\gra\\face\\faceLise%02zu.png", i + 1);
    portraitLise[i] = kit::LoadImageHandle(path, 0);
  }
  for (size_t i = 0; i < portraitLion.size(); ++i) {
    std::snprintf(path, sizeof path, "RES\\gra\\face\\faceLion%02zu.png", i + 1);
    portraitLion[i] = kit::LoadImageHandle(path, 0);
  }
  for (size_t i = 0; i < portraitAka.size(); ++i) {
    std::snprintf(path, sizeof path, "RES\\gra\\face\\faceAKA%02zu.png", i + 1);
    portraitAka[i] = kit::LoadImageHandle(path, 0);
  }
  for (size_t i = 0; i < portraitMasked.size(); ++i) {
    std::snprintf(path, sizeof path, "RES\\gra\\face\\hukumen%02zu.png", i + 1);
    portraitMasked[i] = kit::LoadImageHandle(path, 0);
  }
  // Clears both slots, so no line keeps a handle from before the portraits were loaded.
  ResetMessageSlots();
}

// Every global of this file back to its program-start value.
void ResetMessagesGlobals() {
  ResetToDefault(messageSlots);
  ResetToDefault(portraitLise);
  ResetToDefault(portraitLion);
  ResetToDefault(portraitAka);
  ResetToDefault(portraitMasked);
}

}  // namespace game

/*
 * Runs the after-run save flow. The question screen waits for a yes or no; a yes makes
 * savePromptCounter count up over twenty frames while the question fades, and then the save menu
 * runs each frame. In the menu a clicked slot opens a kit text input, and the confirmed title goes
 * into replayTitle before SaveReplay is called; a failed save reopens the list with a warning.
 * Declining and a successful save both call LeaveToTitleMenu and then BeginReplayRecording, which
 * clears the run's recording.
 */
#include "frontend/replay_save.h"

#include <cstdio>
#include <cstring>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/replay_files.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "kit/text_input.h"
#include "player/hud_panels.h"
#include "world/hud.h"

namespace game {

int32_t savePromptCounter = 0;
int32_t savePromptLeaving = 0;
int32_t replayTitleEntryOpen = 0;
int32_t replaySaveDone = 0;
int32_t replaySaveFailed = 0;
int replayTitleInput = -1;

namespace {

constexpr int kTitleChars = 12;

KitColor Rgb(int r, int g, int b) { return kit::MakeColor(r, g, b); }

// Starts the fade to the title menu; the run's temporary file goes with it.
void LeaveToTitleMenu() {
  savePromptLeaving = 1;
  fadeMode = 1;
  fadeLevel = 1;
  nextScene = 130;
}

}  // namespace

// Entries 0..9 go in the left column at x 50 and entries 10..19 in the right column at x 430. Rows
// are 24 pixels apart from y 96, so k = 13 lands at (430, 168).
int ReplaySlotColumnX(int k) { return k < 10 ? 50 : 430; }
int ReplaySlotRowY(int k) { return 96 + 24 * (k % 10); }

int HoveredReplaySlot() {
  if (mouseX < 31 || mouseX > 763 || mouseY < 98 || mouseY > 335) return -1;
  int row = 0;
  // The row is the last i whose top, 96 + 24*i, lies above the cursor: mouseY 130 passes i = 0 and
  // 1 but not 2 (144), which gives row 1.
  for (int i = 0; i < 10; ++i) {
    if (mouseY > 96 + 24 * i) row = i;
  }
  // The gap between the columns (x 380..410) belongs to neither, so there it returns -1.
  if (mouseX < 380) return row;
  if (mouseX > 410) return row + 10;
  return -1;
}

void RunReplaySavePrompt() {
  kit::DrawImage(0, 0, titleImage, 0);
  if (savePromptCounter > 20) {
    RunReplaySaveMenu();
    return;
  }
  const char* question = "リプレイを保存しますか？";
  int w = kit::GetTextWidth(question, 12);
  // The question fades as the counter climbs: counter 4 gives alpha 155, and from counter 11 on
  // the value is clamped to 0.
  int alpha = 255 - 25 * savePromptCounter;
  DrawGradientText(400 - w, 260, question, Rgb(255, 255, 255), alpha < 0 ? 0 : alpha);
  if (savePromptLeaving) {
    DrawYesNoDialog(0, 0);
    return;
  }
  // A yes only starts the counter, and the menu waits until the counter passes 20.
  if (savePromptCounter != 0) {
    savePromptCounter += 1;
    return;
  }
  kit::SetBlendMode(0, 0);
  int choice = UpdateYesNoChoice();
  DrawYesNoDialog(choice, 0);
  bool leave = false;
  if (actionKeys.leftClick == 1) {
    if (choice == 1) {
      kit::PlaySoundHandle(seOk, 1, 1);
      // The slot list is read again and pending typed characters are dropped before the menu can
      // open a title entry.
      ScanReplayFiles();
      kit::FlushTextInputBuffer();
      savePromptCounter = 1;
      replaySaveFailed = 0;
    } else if (choice == 2) {
      leave = true;
    }
  }
  if (actionKeys.rightClick == 1 && savePromptCounter == 0) leave = true;
  if (leave) {
    LeaveToTitleMenu();
    kit::PlaySoundHandle(seCancel, 1, 1);
    // Declining discards the run: the recording state is cleared and the temporary file is
    // removed.
    BeginReplayRecording();
  }
}

void RunReplaySaveMenu() {
  DrawGlowPanel(-50, 20, 850, 350, 0, 255);
  DrawGlowPanel(10, 390, 790, 580, 0, 255);
  DrawGradientText(30, 26, "リプレイ保存", Rgb(255, 255, 155), 255);
  if (replaySaveFailed != 0) {
    kit::DrawTextScaledWithFont(250, 30, 1.0, 0.8, "保存できませんでした（空き容量を確認してください）",
                                Rgb(255, 110, 110), fontLarge);
  }
  // The slots react only while no title entry is open, so a click or right click aimed at the
  // entry cannot also pick a slot or go back to the question in the same frame.
  int picked = DrawReplaySlotList(replayTitleEntryOpen == 0 ? 1 : 0);
  if (picked >= 0 && replaySaveDone == 0) {
    kit::PlaySoundHandle(seSentak, 1, 1);
    replayTitleEntryOpen = 1;
    replayTitleInput = kit::CreateTextInput(kTitleChars, 0, 1, 0);
    kit::ActivateTextInput(replayTitleInput);
  }
  if (!replayTitleEntryOpen) return;
  KitColor pink = Rgb(255, 205, 255);
  DrawGlowPanel(200, 150, 600, 450, 0, 255);
  DrawGradientText(220, 180, "タイトルを入力してください", pink, 255);
  kit::DrawTextInput(300, 240, replayTitleInput);
  kit::DrawTextScaledWithFont(304, 310, 1.0, 0.8, "半角英数のみ使えます", pink, fontLarge);
  kit::DrawTextScaledWithFont(326, 330, 1.0, 0.8, "Enterで入力完了", pink, fontLarge);
  // State 1 from the kit ends the entry. replaySaveDone is set first so the confirmed input is not
  // handled again on later frames.
  if (replaySaveDone == 0 && kit::GetTextInputState(replayTitleInput) == 1) {
    replaySaveDone = 1;
    char typed[kTitleChars * 4 + 1] = {};
    kit::GetTextInputString(typed, replayTitleInput);
    // The title is zero-filled, then written with snprintf, which cuts it to replayTitle.size() -
    // 1 bytes and keeps it terminated.
    replayTitle.fill('\0');
    std::snprintf(replayTitle.data(), replayTitle.size(), "%s", typed);
    kit::DeleteTextInput(replayTitleInput);
    replayTitleInput = -1;
    replaySaveFailed = 0;
    // replaySlot counts from 0 as the slot list stores it, while SaveReplay takes the slot number
    // from 1; a return of 0 means the file was not written.
    if (SaveReplay(replaySlot + 1) == 0) {
      // A slot file that could not be written is told in the menu, which stays open with the
      // run's recording: another slot or another try, or a right click back to the question.
      replaySaveFailed = 1;
      replaySaveDone = 0;
      replayTitleEntryOpen = 0;
      kit::PlaySoundHandle(seCancel, 1, 1);
      return;
    }
    kit::PlaySoundHandle(seOk, 1, 1);
    LeaveToTitleMenu();
    BeginReplayRecording();
  } else if (actionKeys.rightClick == 1 && replaySaveDone == 0) {
    kit::DeleteTextInput(replayTitleInput);
    replayTitleInput = -1;
    replayTitleEntryOpen = 0;
    kit::PlaySoundHandle(seCancel, 1, 1);
  }
}

int DrawReplaySlotList(int clickable) {
  KitColor red = Rgb(255, 155, 155);
  for (int x : {50, 430}) {
    DrawGradientText(x, 60, "No", red, 255);
    DrawGradientText(x + 56, 60, "Name", red, 255);
    DrawGradientText(x + 250, 60, "記録日", red, 255);
  }
  int hovered = HoveredReplaySlot();
  if (clickable && hovered >= 0) {
    kit::SetBlendMode(2, 200);
    DrawHighlightBar(hovered < 10 ? 56 : 436, 97 + 24 * (hovered % 10), 294, 24);
    kit::SetBlendMode(0, 0);
  }
  for (int k = 0; k < kReplaySlotCount; ++k) {
    const ReplayListEntry& e = replayList[static_cast<size_t>(k)];
    int x = ReplaySlotColumnX(k);
    int y = ReplaySlotRowY(k);
    char text[64];
    std::snprintf(text, sizeof text, "%02d", k + 1);
    DrawGradientText(x, y, text, red, 255);
    if (e.used) {
      std::snprintf(text, sizeof text, "%s", e.title.data());
      DrawGradientText(x + 60, y, text, red, 255);
      std::snprintf(text, sizeof text, "%02d/%02d", e.month, e.day);
      DrawGradientText(x + 252, y, text, red, 255);
    } else {
      DrawGradientText(x + 60, y, "------------", red, 255);
      DrawGradientText(x + 252, y, "-----", red, 255);
    }
  }
  if (!clickable) return -1;
  DrawReplayEntryDetails(hovered);
  // Setting savePromptCounter back to 0 puts RunReplaySavePrompt back on its question.
  if (actionKeys.rightClick == 1) {
    kit::PlaySoundHandle(seCancel, 1, 1);
    replaySlot = 0;
    savePromptCounter = 0;
  } else if (actionKeys.leftClick == 1) {
    // The hovered slot is stored and returned, which is -1 when the click fell outside the slots.
    replaySlot = static_cast<int8_t>(hovered);
    return hovered;
  }
  return -1;
}

void DrawReplayEntryDetails(int index) {
  if (index < 0 || index >= kReplayListSize) return;
  const ReplayListEntry& e = replayList[static_cast<size_t>(index)];
  if (e.character == 0) {
    DrawGradientText(100, 410, "Vovizer", Rgb(159, 159, 255), 255);
  } else if (e.character == 1) {
    DrawGradientText(100, 410, "Duva", Rgb(255, 159, 195), 255);
  } else {
    DrawGradientText(100, 410, "-------", Rgb(199, 199, 199), 255);
  }
  kit::DrawTextScaledWithFont(264, 416, 0.75, 0.6, "難易度:", Rgb(215, 255, 215), fontLarge);
  const char* level = "-------";
  KitColor levelColour = Rgb(199, 199, 199);
  // These are the same three difficulty codes as in BonusMultiplier. Any other code shows dashes
  // in grey, and that grey also tints the stage and score.
  if (e.difficulty == 17) {
    level = "HARD";
    levelColour = Rgb(255, 99, 99);
  } else if (e.difficulty == 62) {
    level = "EASY";
    levelColour = Rgb(99, 99, 255);
  } else if (e.difficulty == 111) {
    level = "NORMAL";
    levelColour = Rgb(99, 255, 99);
  }
  DrawGradientText(340, 410, level, levelColour, 255);
  if (e.lastStage >= 1 && e.lastStage <= 9) {
    char stage[16];
    std::snprintf(stage, sizeof stage, "STAGE%d", e.lastStage);
    DrawGradientText(460, 410, stage, levelColour, 255);
    kit::DrawTextScaledWithFont(560, 416, 0.75, 0.6, e.story ? "(StoryMode)" : "(StageSelect)",
                                Rgb(215, 215, 215), fontLarge);
  }
  kit::DrawTextScaledWithFont(394, 456, 0.75, 0.6, "スコア:", Rgb(215, 255, 215), fontLarge);
  char score[24];
  if (e.used) {
    // The literal trailing 0 shows the stored score times ten, as the result screen does: 1234
    // appears as 00012340.
    std::snprintf(score, sizeof score, "%07d0", e.stageScores[0]);
  } else {
    std::snprintf(score, sizeof score, "--------");
  }
  DrawGradientText(470, 450, score, levelColour, 255);
  // A pilot byte outside the two pilots has no equipment to show.
  if (e.used && e.character <= 1) {
    int c = e.character;
    // Each pilot has three loadout bytes starting at 3*c, and only the low bit of each picks
    // between two cards. The card is 5*c + choice, plus 0, 10 or 20 for the three slots, so pilot
    // 1 with choice 1 in the second slot draws card 16.
    auto choice = [&e, c](int k) { return e.loadoutChoices[static_cast<size_t>(3 * c + k)] & 1; };
    DrawWeaponCard(fontMedium, 100, 500, 5 * c + choice(0), 255, 0);
    DrawWeaponCard(fontMedium, 260, 500, 10 + 5 * c + choice(1), 255, 0);
    DrawWeaponCard(fontMedium, 420, 500, 20 + 5 * c + choice(2), 255, 0);
  }
}

// Every global of this file back to its program-start value.
void ResetReplaySaveGlobals() {
  savePromptCounter = 0;
  savePromptLeaving = 0;
  replayTitleEntryOpen = 0;
  replaySaveDone = 0;
  replayTitleInput = -1;
  replaySaveFailed = 0;
}

}  // namespace game

/*
 * Runs the two-half yes/no choice. UpdateYesNoChoice reads the cursor and keys and counts how long
 * each half has been hovered; DrawYesNoDialog then draws both halves by that choice. The update
 * must come first each frame, because the select sound plays when a hover count is exactly 1.
 */
#include "frame/title_yes_no.h"

#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/ui_draw.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"

namespace game {

int32_t yesHoverFrames = 0;
int32_t noHoverFrames = 0;

namespace {

constexpr int kYesX = 350;
constexpr int kNoX = 450;
constexpr int kHalfY = 328;

bool Fresh(uint8_t counter) { return counter == 1; }

}  // namespace

int UpdateYesNoChoice() {
  bool toggle = false;
  // With nothing hovered, the keys only move the system cursor onto a half: dash or rollLeft goes
  // to yes, aim or rollRight to no. With a half hovered, any of the four keys flips to the other
  // half.
  if (yesHoverFrames == 0 && noHoverFrames == 0) {
    if (Fresh(actionKeys.dash) || Fresh(actionKeys.rollLeft)) {
      kit::SetMousePosition(kYesX, kHalfY);
    } else if (Fresh(actionKeys.aim) || Fresh(actionKeys.rollRight)) {
      kit::SetMousePosition(kNoX, kHalfY);
    }
  } else if (Fresh(actionKeys.dash) || Fresh(actionKeys.rollLeft) || Fresh(actionKeys.aim) ||
             Fresh(actionKeys.rollRight)) {
    toggle = true;
  }

  int choice = 0;
  // Each half is 78 by 28 around its centre: yes spans 311..389, no spans 411..489, and both span
  // rows 316..344 around kHalfY 328.
  if (mouseY >= 316 && mouseY <= 344) {
    if (mouseX >= 311 && mouseX <= 389) choice = 1;
    if (mouseX >= 411 && mouseX <= 489) choice = 2;
  }

  // A flip needs a half under the cursor this frame. It moves the cursor and reports the other
  // half in the same frame.
  if (toggle && choice != 0) {
    if (choice == 1) {
      kit::SetMousePosition(kNoX, kHalfY);
      choice = 2;
    } else {
      kit::SetMousePosition(kYesX, kHalfY);
      choice = 1;
    }
  }

  if (choice == 1) {
    yesHoverFrames += 1;
    noHoverFrames = 0;
  } else if (choice == 2) {
    noHoverFrames += 1;
    yesHoverFrames = 0;
  } else {
    yesHoverFrames = 0;
    noHoverFrames = 0;
  }
  return choice;
}

void DrawYesNoDialog(int choice, int withPanel) {
  if (yesHoverFrames == 1 || noHoverFrames == 1) kit::PlaySoundHandle(seSelect, 1, 1);
  if (withPanel) DrawGlowPanel(250, 200, 550, 400, kit::MakeColor(0, 0, 0), 255);
  // fadeLevel 0 gives f = 1 and 50 gives 0. The chosen half is drawn at 255 * f, the other at 125
  // * f.
  double f = 1.0 - fadeLevel * 5.1 / 255.0;
  int bright = TruncToInt(f * 255);
  int dim = TruncToInt(f * 125);
  int yes = choice == 1 ? bright : dim;
  int no = choice == 2 ? bright : dim;
  kit::SetDrawBrightness(yes, yes, yes);
  kit::DrawImageRotated(325, 330, 1.0, 0.0, askImages[0], 1, 0);
  kit::SetDrawBrightness(no, no, no);
  kit::DrawImageRotated(475, 330, 1.0, 0.0, askImages[1], 1, 0);
  // Brightness is left at (100 - fadeLevel)% of 255, for example 204 at fadeLevel 20.
  int back = fadeLevel != 0 ? TruncToInt((100 - fadeLevel) * 0.01 * 255) : 255;
  kit::SetDrawBrightness(back, back, back);
}

// Every global of this file back to its program-start value.
void ResetTitleYesNoGlobals() {
  yesHoverFrames = 0;
  noHoverFrames = 0;
}

}  // namespace game

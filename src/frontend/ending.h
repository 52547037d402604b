// The ending (scene 10): a picture between two dark side panels and the pilot's closing dialogue,
// one line per click in vertical text, alternating between a right and a left column, with the
// picture changing at fixed lines; a click after the last line whites the screen out into the
// staff roll, whose pages cross-fade every 300 frames before the screen and the music fade out
// and the save-replay question follows.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

inline constexpr int kEndingPictureCount = 7;
// The ending counts its frames up to here and then stays.
inline constexpr int32_t kEndingTimerLimit = 300;
// The frame of the ending at which its music starts and the one that shows the first line.
inline constexpr int32_t kEndingMusicFrame = 40;
inline constexpr int32_t kEndingFirstLineFrame = 180;
// The white-out hands over to the staff roll once it is above this.
inline constexpr int32_t kEndingWhiteOutLength = 120;
// Frames of a staff-roll page, and of its start in which a click does not skip it.
inline constexpr int32_t kStaffRollPageFrames = 300;
inline constexpr int32_t kStaffRollPageLockFrames = 20;
// The staff roll's intro counts endingTimer down to here.
inline constexpr int32_t kStaffRollIntroEnd = -180;
// The page from which the final fade runs, and the fade count that leaves the staff roll.
inline constexpr int8_t kStaffRollLastPage = 7;
inline constexpr uint8_t kStaffRollFinalFadeEnd = 120;

extern std::array<ImageHandle, kEndingPictureCount> endingPictures;
extern int32_t endingPicture;
// Frames since the ending began (0..300); in the staff roll the intro counts it from 0 to -180.
extern int32_t endingTimer;
// 1 once the first line appeared; clicks advance lines only then.
extern int32_t endingLinesStarted;
// 0, or the frame count of the white-out.
extern int32_t endingWhiteOut;
// Dialogue lines shown so far.
extern int8_t endingLineCount;
// Column 0 (right) and column 1 (left): the line shown and its slide-in counter (16 down to 0).
extern std::array<int32_t, 2> endingColumnLine;
extern std::array<int32_t, 2> endingColumnSlide;

extern int8_t staffRollPage;
extern int32_t staffRollFrame;
// Cross-fade counters of the two page columns: 1..50 fading in, 50 shown, 51..99 fading out,
// 0 off.
extern std::array<int32_t, 2> staffRollFade;
extern uint8_t staffRollFinalFade;

extern std::array<ImageHandle, 4> staffCells;
extern ImageHandle staffTitleImage;
extern ImageHandle kanshaImage;
extern ImageHandle lastLogoImage;

// The picture pilot `pilot` sees first, and the picture line `line` switches to (-1 for none).
int EndingFirstPicture(int pilot);
int EndingPictureSwitch(int pilot, int line);

// Called by the result screen after the last stage of a story run.
void StartEnding();
// One frame of scene 10 (the staff roll once the white-out is complete).
void RunEndingScene();
// Shows the next line, and switches the picture when that line has a switch.
void AdvanceEndingPicture();
// Draws a line in its column: the line number when the pilot's dialogue has it, -1 otherwise.
int DrawEndingDialogueLine(int line);
// One frame of the staff roll.
void RunStaffRoll();

// Every global of ending.cpp back to its program-start value (see ResetGameState).
void ResetEndingGlobals();

}  // namespace game

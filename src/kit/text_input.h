// Line entry fields (the replay title entry): characters typed on the keyboard go to the one
// active field; Backspace removes the last character and Enter confirms. Characters typed while
// no field is active wait in a buffer (at most 256 bytes) until FlushTextInputBuffer drops them
// or a field is activated.
#pragma once

#include <string>

namespace kit {

// Drops every character typed so far and not yet taken by a field.
int FlushTextInputBuffer();
// A field of at most maxChars characters (maxChars < 1: -1). cancelAllowed: Esc ends the entry
// with state 2 (ours); otherwise Esc does nothing. halfWidthOnly: printable ASCII 0x20..0x7E
// only. numbersOnly: the digits 0..9 only. Not active until ActivateTextInput.
int CreateTextInput(int maxChars, int cancelAllowed, int halfWidthOnly, int numbersOnly);
// Gives the field the keyboard: typed characters go to it from the next ProcessWindowMessages.
int ActivateTextInput(int input);
// 0 typing, 1 Enter was pressed, 2 cancelled with Esc (only when allowed); -1 bad handle.
int GetTextInputState(int input);
// Copies the text (UTF-8) and a NUL: at most maxChars characters, so a field of 12 half-width
// characters needs 13 bytes.
int GetTextInputString(char* buffer, int input);
int DeleteTextInput(int input);

// Draws the field's text with a caret in the default font, white, its top-left at (x, y).
int DrawTextInput(int x, int y, int input);

// What a field shows: its text and the caret position in characters (0 = before the first).
// False for a bad handle. For drawing the field.
bool GetTextInputContent(int input, std::string* text, int* caret);

// The kit's own feed (the SDL event pump and the headless script).
namespace text_input_feed {
// Characters typed (UTF-8).
void Characters(const char* utf8);
// A key press by DirectInput code: Backspace, Enter (main or keypad) and Esc reach the field.
void KeyPressed(int code);
// Hands the waiting characters to the active field; called at the end of every pump.
void Deliver();
// Forgets every field and waiting character.
void Reset();
}  // namespace text_input_feed

}  // namespace kit

// Keyboard and mouse as of the last ProcessWindowMessages. Keys are DirectInput scan codes
// (kit/keymap.h); positions are game coordinates (800x600), through the window's scale and
// letterbox.
#pragma once

#include <cstdint>

namespace kit {

// Overwrites all 256 bytes: 1 down, 0 up. Entries 240..255 are always 0.
int GetAllKeys(uint8_t* buffer);
// 1 while the key with that code is down, else 0.
int IsKeyDown(int code);

constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;
// Bit mask of the buttons held: 1 left, 2 right, 4 middle.
int GetMouseButtons();
// The pointer in game coordinates; may lie outside the screen. While the pointer is outside the
// window: the last known position.
int GetMousePosition(int* x, int* y);
// Moves the pointer to a game point; the next GetMousePosition reports exactly (x, y).
int SetMousePosition(int x, int y);

// The kit's own feed of the input state (the SDL event pump and the headless script).
namespace input_feed {
// Called first by every pump: releases that waited for it take effect. A key or button pressed
// and released before it was read reads as down once: its release waits for the first pump
// after a read of it (GetAllKeys, IsKeyDown, GetMouseButtons), however many pumps come between.
void BeginPump();
// A key went down (repeat: auto-repeat of a held key, which only text entry sees) or up.
void KeyDown(int code, bool repeat = false);
void KeyUp(int code);
void ReleaseAllKeys();
void ButtonDown(int mask);
void ButtonUp(int mask);
void ReleaseAllButtons();
// The pointer moved to a game point.
void PointerAt(int x, int y);
// Forgets every key, button and the pointer (position 0, 0).
void Reset();
}  // namespace input_feed

}  // namespace kit

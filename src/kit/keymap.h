// Keyboard codes: the kit reports keys by DirectInput scan code (PC set 1, E0-prefixed keys + 128),
// the codes the settings file stores. They come from SDL scancodes (physical positions, US names)
// through our own table; a key whose unshifted layout symbol is '@', ':' or '^' reports 145, 146
// or 144 instead, so that the keys of a Japanese keyboard can be told apart and bound.
#pragma once

namespace kit {

// The code of an SDL scancode whose layout symbol (SDL keycode of the current layout) is
// layoutKey; 0 for keys the game has no code for.
int KeyCodeForScancode(int sdlScancode, int layoutKey);

// The SDL scancode of a code by the table alone (the layout rule aside); 0 (unknown) when the
// table has none.
int ScancodeForKeyCode(int code);

// The codes the Japanese-layout rule gives.
constexpr int kKeyCodeCircumflex = 144;
constexpr int kKeyCodeAt = 145;
constexpr int kKeyCodeColon = 146;

}  // namespace kit

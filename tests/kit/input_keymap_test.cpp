// The key table: every key the configuration screen can name reports its DirectInput code, and
// the Japanese-layout keys report theirs.
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "kit/keymap.h"

namespace {

// Each entry binds a game key code to a physical SDL position and to the symbol that position
// gives on a US layout, so one table can check the lookup in both directions.
struct NamedKey {
  // The code the kit reports for the key; the same numbers are scripted as key codes in the
  // headless tests, for example 30 for A and 203 for cursor left.
  int code;
  SDL_Scancode scancode;
  // Passed as the second argument of KeyCodeForScancode, so each named key is checked with the
  // symbol a US board would send alongside its scancode.
  SDL_Keycode usSymbol;  // the key's unshifted symbol on a US layout
};

// Every keyboard key of the configuration screen's name table (the mouse codes 240..244 and the
// layout codes 145, 146 are checked apart).
const NamedKey kNamedKeys[] = {
    {1, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {2, SDL_SCANCODE_1, '1'},
    {3, SDL_SCANCODE_2, '2'},
    {4, SDL_SCANCODE_3, '3'},
    {5, SDL_SCANCODE_4, '4'},
    {6, SDL_SCANCODE_5, '5'},
    {7, SDL_SCANCODE_6, '6'},
    {8, SDL_SCANCODE_7, '7'},
    {9, SDL_SCANCODE_8, '8'},
    {10, SDL_SCANCODE_9, '9'},
    {11, SDL_SCANCODE_0, '0'},
    {12, SDL_SCANCODE_MINUS, '-'},
    {14, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
    {15, SDL_SCANCODE_TAB, SDLK_TAB},
    {16, SDL_SCANCODE_Q, 'q'},
    {17, SDL_SCANCODE_W, 'w'},
    {18, SDL_SCANCODE_E, 'e'},
    {19, SDL_SCANCODE_R, 'r'},
    {20, SDL_SCANCODE_T, 't'},
    {21, SDL_SCANCODE_Y, 'y'},
    {22, SDL_SCANCODE_U, 'u'},
    {23, SDL_SCANCODE_I, 'i'},
    {24, SDL_SCANCODE_O, 'o'},
    {25, SDL_SCANCODE_P, 'p'},
    {26, SDL_SCANCODE_LEFTBRACKET, '['},
    {27, SDL_SCANCODE_RIGHTBRACKET, ']'},
    {28, SDL_SCANCODE_RETURN, SDLK_RETURN},
    {29, SDL_SCANCODE_LCTRL, SDLK_LCTRL},
    {30, SDL_SCANCODE_A, 'a'},
    {31, SDL_SCANCODE_S, 's'},
    {32, SDL_SCANCODE_D, 'd'},
    {33, SDL_SCANCODE_F, 'f'},
    {34, SDL_SCANCODE_G, 'g'},
    {35, SDL_SCANCODE_H, 'h'},
    {36, SDL_SCANCODE_J, 'j'},
    {37, SDL_SCANCODE_K, 'k'},
    {38, SDL_SCANCODE_L, 'l'},
    {39, SDL_SCANCODE_SEMICOLON, ';'},
    {42, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
    {43, SDL_SCANCODE_BACKSLASH, '\\'},
    {44, SDL_SCANCODE_Z, 'z'},
    {45, SDL_SCANCODE_X, 'x'},
    {46, SDL_SCANCODE_C, 'c'},
    {47, SDL_SCANCODE_V, 'v'},
    {48, SDL_SCANCODE_B, 'b'},
    {49, SDL_SCANCODE_N, 'n'},
    {50, SDL_SCANCODE_M, 'm'},
    {51, SDL_SCANCODE_COMMA, ','},
    {52, SDL_SCANCODE_PERIOD, '.'},
    {53, SDL_SCANCODE_SLASH, '/'},
    {54, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT},
    {55, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY},
    {57, SDL_SCANCODE_SPACE, ' '},
    {59, SDL_SCANCODE_F1, SDLK_F1},
    {60, SDL_SCANCODE_F2, SDLK_F2},
    {61, SDL_SCANCODE_F3, SDLK_F3},
    {62, SDL_SCANCODE_F4, SDLK_F4},
    {63, SDL_SCANCODE_F5, SDLK_F5},
    {64, SDL_SCANCODE_F6, SDLK_F6},
    {65, SDL_SCANCODE_F7, SDLK_F7},
    {66, SDL_SCANCODE_F8, SDLK_F8},
    {67, SDL_SCANCODE_F9, SDLK_F9},
    {68, SDL_SCANCODE_F10, SDLK_F10},
    {70, SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK},
    {71, SDL_SCANCODE_KP_7, SDLK_KP_7},
    {72, SDL_SCANCODE_KP_8, SDLK_KP_8},
    {73, SDL_SCANCODE_KP_9, SDLK_KP_9},
    {74, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS},
    {75, SDL_SCANCODE_KP_4, SDLK_KP_4},
    {76, SDL_SCANCODE_KP_5, SDLK_KP_5},
    {77, SDL_SCANCODE_KP_6, SDLK_KP_6},
    {78, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS},
    {79, SDL_SCANCODE_KP_1, SDLK_KP_1},
    {80, SDL_SCANCODE_KP_2, SDLK_KP_2},
    {81, SDL_SCANCODE_KP_3, SDLK_KP_3},
    {82, SDL_SCANCODE_KP_0, SDLK_KP_0},
    {83, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
    {125, SDL_SCANCODE_INTERNATIONAL3, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL3)},
    {157, SDL_SCANCODE_RCTRL, SDLK_RCTRL},
    {181, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE},
    {197, SDL_SCANCODE_PAUSE, SDLK_PAUSE},
    {199, SDL_SCANCODE_HOME, SDLK_HOME},
    {200, SDL_SCANCODE_UP, SDLK_UP},
    {201, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
    {203, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {205, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {207, SDL_SCANCODE_END, SDLK_END},
    {208, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {209, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
    {210, SDL_SCANCODE_INSERT, SDLK_INSERT},
    {211, SDL_SCANCODE_DELETE, SDLK_DELETE},
};

TEST(KeyTable, EveryNamedKeyReportsItsCode) {
  // 98 named codes: these 91 keys, the two layout codes and the five mouse codes.
  EXPECT_EQ(std::size(kNamedKeys) + 2 + 5, 98u);
  // Only the named keys are checked both ways: scancode plus symbol must give the code, and the
  // code must lead back to the same scancode.
  for (const NamedKey& k : kNamedKeys) {
    // The trace names the scancode, so a failing entry can be told apart among the loop's
    // iterations.
    SCOPED_TRACE(SDL_GetScancodeName(k.scancode));
    EXPECT_EQ(kit::KeyCodeForScancode(k.scancode, k.usSymbol), k.code);
    EXPECT_EQ(kit::ScancodeForKeyCode(k.code), k.scancode);
  }
}

TEST(KeyTable, KeysThePartsTestAndTheOtherKeysOfTheBoard) {
  const NamedKey keys[] = {
      {13, SDL_SCANCODE_EQUALS, '='},
      {40, SDL_SCANCODE_APOSTROPHE, '\''},
      {41, SDL_SCANCODE_GRAVE, '`'},
      {56, SDL_SCANCODE_LALT, SDLK_LALT},
      {58, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK},
      {69, SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR},
      {86, SDL_SCANCODE_NONUSBACKSLASH, '<'},
      {87, SDL_SCANCODE_F11, SDLK_F11},
      {88, SDL_SCANCODE_F12, SDLK_F12},
      {112, SDL_SCANCODE_INTERNATIONAL2, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL2)},
      {115, SDL_SCANCODE_INTERNATIONAL1, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL1)},
      {121, SDL_SCANCODE_INTERNATIONAL4, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL4)},
      {123, SDL_SCANCODE_INTERNATIONAL5, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL5)},
      {156, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
      {183, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN},
      {184, SDL_SCANCODE_RALT, SDLK_RALT},
      {219, SDL_SCANCODE_LGUI, SDLK_LGUI},
      {220, SDL_SCANCODE_RGUI, SDLK_RGUI},
      {221, SDL_SCANCODE_APPLICATION, SDLK_APPLICATION},
  };
  // Only the forward direction is checked here: these keys must report their codes, but
  // ScancodeForKeyCode is not required to lead back to them.
  for (const NamedKey& k : keys) {
    SCOPED_TRACE(SDL_GetScancodeName(k.scancode));
    EXPECT_EQ(kit::KeyCodeForScancode(k.scancode, k.usSymbol), k.code);
  }
  // Keys the game has no code for.
  EXPECT_EQ(kit::KeyCodeForScancode(SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE), 0);
  // Zero is the answer for "no code", both for a known key the game ignores and for the unknown
  // scancode with an empty symbol.
  EXPECT_EQ(kit::KeyCodeForScancode(SDL_SCANCODE_UNKNOWN, 0), 0);
}

// The symbol can outrank the position. The equals key sends '=' and gives 13 in the previous test,
// but with '^' it gives kKeyCodeCircumflex, and the 2 key with '@' gives kKeyCodeAt instead of 3.
TEST(KeyTable, JapaneseLayoutSymbolsReportTheirOwnCodes) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    int code;
  };
  // A Japanese board: '^' right of '-', '@' and '[' right of P, ':' right of ';', ']' left of
  // Enter; on other layouts the same symbols may sit elsewhere and still report these codes.
  const Case cases[] = {
      {SDL_SCANCODE_EQUALS, '^', kit::kKeyCodeCircumflex},
      {SDL_SCANCODE_LEFTBRACKET, '@', kit::kKeyCodeAt},
      {SDL_SCANCODE_APOSTROPHE, ':', kit::kKeyCodeColon},
      {SDL_SCANCODE_RIGHTBRACKET, '[', 27},
      {SDL_SCANCODE_BACKSLASH, ']', 43},
      {SDL_SCANCODE_SEMICOLON, ';', 39},
      {SDL_SCANCODE_INTERNATIONAL3, '\\', 125},
      {SDL_SCANCODE_2, '@', kit::kKeyCodeAt},
  };
  // Only '^', '@' and ':' carry a key to a code of their own. In these cases '[', ']', ';' and
  // '\\' keep the code of the scancode they arrive on: 27, 43, 39 and 125, not the code their
  // symbol has on a US board.
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    EXPECT_EQ(kit::KeyCodeForScancode(c.scancode, c.symbol), c.code);
  }
  // The constants are compared with plain numbers, so a change to their values fails here and not
  // only where they are used.
  EXPECT_EQ(kit::kKeyCodeCircumflex, 144);
  EXPECT_EQ(kit::kKeyCodeAt, 145);
  EXPECT_EQ(kit::kKeyCodeColon, 146);
}

// Every scancode is swept with symbol 0, so position alone decides the code. No keyboard code may
// reach 240, where the mouse codes 240..244 begin.
TEST(KeyTable, NoTwoKeysShareACodeAndNoneReportsAMouseCode) {
  std::map<int, std::set<int>> scancodesOf;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    int code = kit::KeyCodeForScancode(sc, 0);
    EXPECT_LT(code, 240) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    // Scancodes are gathered under each nonzero code they produce, so a code reached from two
    // positions shows up as a set of two.
    if (code != 0) scancodesOf[code].insert(sc);
  }
  for (const auto& [code, scancodes] : scancodesOf) {
    // Code 43 is the one code allowed two scancodes.
    if (code == 43) {
      // The US backslash and the ISO key beside Enter are one key position.
      EXPECT_EQ(scancodes, (std::set<int>{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH}));
    } else {
      // The message names the code, because the failing set alone does not say which code it
      // belongs to.
      EXPECT_EQ(scancodes.size(), 1u) << "code " << code;
    }
  }
}

// Scancodes outside 0..SDL_NUM_SCANCODES-1 and codes outside the key range give 0 instead of
// indexing a table.
TEST(KeyTableRobust, OutOfRangeInputsGiveNoCode) {
  EXPECT_EQ(kit::KeyCodeForScancode(-1, 'a'), 0);
  EXPECT_EQ(kit::KeyCodeForScancode(SDL_NUM_SCANCODES, 'a'), 0);
  // '@' on scancode 2 gives kKeyCodeAt, yet here it must give 0: an out-of-range scancode is
  // refused before its symbol is looked at.
  EXPECT_EQ(kit::KeyCodeForScancode(1 << 30, '@'), 0);
  EXPECT_EQ(kit::ScancodeForKeyCode(-5), 0);
  EXPECT_EQ(kit::ScancodeForKeyCode(256), 0);
  // Code 0 means no key, and 240 is a mouse code with no scancode behind it; both map to scancode
  // 0.
  EXPECT_EQ(kit::ScancodeForKeyCode(0), 0);
  EXPECT_EQ(kit::ScancodeForKeyCode(240), 0);
}

}  // namespace

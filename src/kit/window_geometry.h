// Where the 800x600 game screen lies in a window of any size, and the mapping of pointer
// positions between window and game coordinates. Pure arithmetic, so it is tested without a
// window.
#pragma once

namespace kit {

// The largest 4:3 rectangle centred in an output of outW x outH (black bars fill the rest).
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
};

Viewport LetterboxViewport(int outW, int outH);

// A window pixel (wx, wy) to the game pixel whose area holds its centre. Points outside the
// viewport map outside 0..799 x 0..599 (negative included).
void WindowToGame(const Viewport& vp, int wx, int wy, int* gx, int* gy);

// A game pixel to the window pixel that holds its centre. For a viewport at least 800x600,
// WindowToGame(GameToWindow(p)) is p.
void GameToWindow(const Viewport& vp, int gx, int gy, int* wx, int* wy);

}  // namespace kit

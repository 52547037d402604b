// Drawing into the 800x600 back buffer: draw state, images, image and shape drawing.
// Every draw obeys the clip rectangle, blend mode and brightness (kit/raster.h gives the
// formulas); a bad image handle draws nothing and returns -1.
#pragma once

#include <cstdint>

namespace kit {

using KitColor = uint32_t;

// 0x00RRGGBB of the low 8 bits of each channel. Valid before InitKit.
KitColor MakeColor(int r, int g, int b);

// Mode 0 none, 1 alpha, 2 additive, 3 subtractive, 10 alpha with inverted source colour,
// 11 multiply mixed by alpha; other modes draw as 0. param is clamped to 0..255.
int SetBlendMode(int mode, int param);
// Multiplies the source colour of later draws by channel/255; each channel clamped to 0..255.
int SetDrawBrightness(int r, int g, int b);
// End-exclusive clip rectangle, intersected with the screen.
int SetClipRect(int x1, int y1, int x2, int y2);
// 1 = bilinear sampling for scaled, rotated and quad draws; 0 = nearest.
int SetTextureFilter(int mode);
// -2 (the back buffer) is the only target: 0; anything else -1.
int SetDrawTarget(int target);
// Fills the whole back buffer with black, ignoring clip, blend and brightness.
int ClearScreen(void* unused = nullptr);

}  // namespace kit

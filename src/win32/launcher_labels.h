// Control labels of our windows (the launcher's radio buttons and OK button). The text drawing
// of the kit paints them through a painter registered here (the kit's fonts unless another is
// registered; with none the controls show without their labels).
#pragma once

#include <cstdint>
#include <vector>

#include "win32/win32.h"

namespace win32 {

// A window's pixels, rows top to bottom, 0x00RRGGBB.
struct LabelCanvas {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// One label: the text (UTF-8) inside the box (x, y, w, h), in the font of the given pixel
// height (0 = the system's default size), vertically centred, left-aligned or centred.
struct LabelRequest {
  int x = 0, y = 0, w = 0, h = 0;
  const char* text = "";
  int fontHeight = 0;
  uint32_t colour = 0;
  bool centred = false;
};

using LabelPainter = void (*)(const LabelCanvas& canvas, const LabelRequest& label);

// The painter in place at start: the kit's fonts.
void PaintLabelWithKitFont(const LabelCanvas& canvas, const LabelRequest& label);
// Registers the painter (null: labels are not drawn).
void SetLabelPainter(LabelPainter painter);
// Draws one label through the registered painter.
void DrawLauncherLabel(const LabelCanvas& canvas, const LabelRequest& label);

// A copy of a top-level window's client pixels as last painted (for tests); false for a window
// that is not a live top-level window.
bool GetWindowPixels(HWND window, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace win32

// The shared fonts and colours, and the grey of the stage-6 rain.
#pragma once

#include <cstdint>

namespace game {

using KitColor = uint32_t;
using FontHandle = int;

extern KitColor colorDullRed;
extern KitColor colorBrown;
extern KitColor colorTan;
extern KitColor colorLightGray;
extern KitColor colorGreen;
extern KitColor colorLightGreen;
extern KitColor colorBlue;
extern KitColor colorLightBlue;
extern KitColor colorGreyBlue;
extern KitColor colorSlate;
extern FontHandle fontSmall;
extern FontHandle fontMedium;
extern FontHandle fontLarge;
extern FontHandle fontVertical;

// (144,144,144), made before the library starts.
extern KitColor grayColor;

void CreateFontsAndColours();
void InitRainColour();

// Every global of fonts.cpp back to its program-start value (see ResetGameState).
void ResetFontsGlobals();

}  // namespace game

#include "frame/fonts.h"

#include "kit/graphics.h"
#include "kit/text.h"

namespace game {

KitColor colorDullRed = 0;
KitColor colorBrown = 0;
KitColor colorTan = 0;
KitColor colorLightGray = 0;
KitColor colorGreen = 0;
KitColor colorLightGreen = 0;
KitColor colorBlue = 0;
KitColor colorLightBlue = 0;
KitColor colorGreyBlue = 0;
KitColor colorSlate = 0;
FontHandle fontSmall = 0;
FontHandle fontMedium = 0;
FontHandle fontLarge = 0;
FontHandle fontVertical = 0;
KitColor grayColor = 0;

namespace {

constexpr const char* kMenuFace = "HGPｺﾞｼｯｸE";
// The vertical-writing form of the face: its name with a leading at sign.
constexpr const char* kVerticalFace = "@ＭＳ ゴシック";

FontHandle MakeFont(const char* face, int size, int thickness) {
  return kit::CreateFontHandle(face, size, thickness, 2, -1, -1, 0, -1);
}

// The rain colour is made by a static initialiser, before WinMain runs.
bool rainColourMade = (InitRainColour(), true);

}  // namespace

void InitRainColour() { grayColor = kit::MakeColor(144, 144, 144); }

void CreateFontsAndColours() {
  (void)rainColourMade;
  colorDullRed = kit::MakeColor(175, 90, 90);
  colorBrown = kit::MakeColor(155, 105, 55);
  colorTan = kit::MakeColor(175, 125, 75);
  colorLightGray = kit::MakeColor(205, 205, 205);
  colorGreen = kit::MakeColor(0, 255, 0);
  colorLightGreen = kit::MakeColor(90, 255, 90);
  colorBlue = kit::MakeColor(55, 55, 255);
  colorLightBlue = kit::MakeColor(155, 155, 255);
  colorGreyBlue = kit::MakeColor(125, 125, 175);
  colorSlate = kit::MakeColor(95, 105, 125);
  fontSmall = MakeFont(kMenuFace, 14, 1);
  fontMedium = MakeFont(kMenuFace, 16, 4);
  fontLarge = MakeFont(kMenuFace, 20, 4);
  fontVertical = MakeFont(kVerticalFace, 20, 1);
}

// Every global of this file back to its program-start value.
void ResetFontsGlobals() {
  colorDullRed = 0;
  colorBrown = 0;
  colorTan = 0;
  colorLightGray = 0;
  colorGreen = 0;
  colorLightGreen = 0;
  colorBlue = 0;
  colorLightBlue = 0;
  colorGreyBlue = 0;
  colorSlate = 0;
  fontSmall = 0;
  fontMedium = 0;
  fontLarge = 0;
  fontVertical = 0;
  rainColourMade = (InitRainColour(), true);  // as the static initialiser makes it
}

}  // namespace game

/*
 * Runs the configuration screen as a per-frame pair: UpdateConfigScreen turns mouse and keyboard
 * input into the hover, selection and knob-held globals and edits the settings, and
 * DrawConfigScreen paints from those same globals and settings. LoadConfigImages must run on
 * entry, since it loads the pictures and zeroes the screen state. Leaving through
 * LeaveConfigScreen saves, sets the music volume, returns to the title menu and frees the
 * pictures. Knob-held flags are set at the end of one update and used for dragging in the next, so
 * a drag lasts only while the pointer stays on the knob.
 */
#include "frontend/config_screen.h"

#include <cstring>

#include "frame/fonts.h"
#include "frame/frame_pacing.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/title_cursor.h"
#include "frame/title_menu.h"
#include "frame/ui_draw.h"
#include "frontend/config_help_texts.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "world/stage.h"

namespace game {

// Frames since the screen was entered, capped at 80; below 26 DrawConfigScreen fades the title
// image and menu out over the panels.
uint8_t screenIntroCounter = 0;
// Key row under the pointer (1 to 11) or 0, recomputed on each update.
uint8_t configHoveredRow = 0;
// Row waiting for a new key, or 0; set by a left press on a row and cleared by a press elsewhere,
// by a right click off it or by hovering a button.
uint8_t configSelectedRow = 0;
uint8_t configHoveredButton = 0;
uint8_t configSaveFailed = 0;
// The three held flags are set from knob hover at the end of each update and read by the next
// update's drag step and by the sliders' highlight.
uint8_t bgmKnobHeld = 0;
uint8_t seKnobHeld = 0;
uint8_t densityKnobHeld = 0;
uint8_t frameSkipTextHovered = 0;
int32_t mouseTextHovered = 0;
// Both help timers run 0 to 10, counting up while the pointer is in their column and down
// otherwise; the shade follows them, the text appears only at 10.
int32_t keyHelpTimer = 0;
int32_t optionHelpTimer = 0;
// -1 means no image is loaded.
int volumeBarImage = -1;
int volumeKnobImage = -1;
std::array<int, 12> manualImages{};
int meleeManualImage = -1;

namespace {

// A key row's caption and its x offset inside the 120-pixel label box, larger for shorter
// captions.
struct KeyRow {
  const char* label;
  int labelOffset;
};
constexpr std::array<KeyRow, 11> kKeyRows{{
    {"メインショット", 10},
    {"シールドショット", 4},
    {"シールドバッシュ", 4},
    {"ミサイル", 32},
    {"ダッシュ", 32},
    {"狙い", 48},
    {"ロール(右)", 28},
    {"ロール(左)", 28},
    {"全体マップ", 28},
    {"リロード", 32},
    {"一時停止", 32},
}};

// The manual picture of each key row (none for row 11).
constexpr std::array<const char*, 12> kManualFiles{
    nullptr,
    "UDT\\manual\\Mainshot.png",
    "UDT\\manual\\SLDshot.png",
    "UDT\\manual\\Bush.png",
    "UDT\\manual\\MSSL.png",
    "UDT\\manual\\Dash.png",
    "UDT\\manual\\Aiming.png",
    "UDT\\manual\\Roll.png",
    "UDT\\manual\\Roll.png",
    "UDT\\manual\\Map.png",
    "UDT\\manual\\Reload.png",
    nullptr,
};

// The KeyCodeName text for a key without a name; key capture refuses any key whose name equals it.
constexpr const char* kNoKeyName = "無効なキー";

// Bounds are inclusive and taken as both x bounds first, then both y bounds.
bool MouseIn(int x1, int x2, int y1, int y2) {
  return mouseX >= x1 && mouseX <= x2 && mouseY >= y1 && mouseY <= y2;
}

// This box holds (400,566), where a right click off the selected row puts the pointer.
bool BackButtonHovered() { return MouseIn(340, 464, 556, 580); }
bool ResetVolumesHovered() { return MouseIn(160, 284, 220, 244); }
bool ResetKeysHovered() { return MouseIn(570, 694, 526, 550); }
// DrawVolumeSlider at x 140 draws this knob at 144+bgmVolume, so the box covers its pixels 4 to
// 16; dragging sets the volume to mouseX-154, putting the box at mouseX-6..mouseX+6 until the
// pointer moves over 6 pixels in a frame or passes a clamped end.
bool BgmKnobHovered() { return MouseIn(148 + bgmVolume, 160 + bgmVolume, 100, 130); }
bool SeKnobHovered() { return MouseIn(148 + seVolume, 160 + seVolume, 150, 180); }
// Matches DrawDensitySlider's knob at 170+d/2; the drag sets d to 2*(mouseX-178), so mouseX 228
// gives d 100, the knob at 220 and the box 220..238 around the pointer.
bool DensityKnobHovered() {
  double d = crosshairDensity;
  return MouseIn(TruncToInt(170 + d / 2), TruncToInt(188 + d / 2), 342, 368);
}

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void FreeConfigImages() {
  kit::DeleteImage(volumeBarImage);
  kit::DeleteImage(volumeKnobImage);
  volumeBarImage = -1;
  volumeKnobImage = -1;
  // The manual pictures are freed with the screen, so that each visit loads them once.
  for (int& image : manualImages) {
    kit::DeleteImage(image);
    image = -1;
  }
  kit::DeleteImage(meleeManualImage);
  meleeManualImage = -1;
}

void LeaveConfigScreen() {
  // Settings that could not be stored are told on the screen once, instead of leaving as if
  // saved; the next try leaves whatever its save gives.
  if (!SaveSettings() && configSaveFailed == 0) {
    configSaveFailed = 1;
    kit::PlaySoundHandle(seCancel, 1, 1);
    return;
  }
  // Scales the 0..144 volume to 0..255, so 144 gives 255 and 72 gives 127.
  kit::SetMusicVolume(bgmVolume * 255 / 144);
  GoToTitleMenu();
  FreeConfigImages();
}

// Rebuilds every shown key name from the bindings, as needed after the bulk reset to defaults.
void RefreshKeyNames() {
  for (size_t i = 0; i < keyBindings.size(); ++i) keyBindingNames[i] = KeyCodeName(keyBindings[i]);
}

void PlaySelect() { kit::PlaySoundHandle(seSentak, 1, 1); }

// The option under the cursor for the right help panel, or -1.
int HoveredOption() {
  // These rectangles are the volume and density glow panels; the frame-skip and mouse rows use the
  // flags the update sets.
  if (MouseIn(60, 370, 40, 270)) return kOptionVolume;
  if (MouseIn(60, 370, 316, 370)) return kOptionDensity;
  if (frameSkipTextHovered != 0) return kOptionFrameSkip;
  if (mouseTextHovered != 0) return kOptionMouse;
  return -1;
}

// The heading is drawn, with 24 pixels under it, only when not empty; body lines go 18 pixels
// apart until the first nullptr or all eight.
void DrawHelpBody(const HelpText& text, int x, int y) {
  if (text.heading[0] != '\0') {
    kit::DrawTextWithFont(x, y, text.heading, kit::MakeColor(255, 255, 155), fontSmall);
    y += 24;
  }
  for (const char* line : text.lines) {
    if (line == nullptr) break;
    kit::DrawTextWithFont(x, y, line, colorLightGray, fontSmall);
    y += 18;
  }
}

// Four black rectangles, each 4 pixels larger on every side, with alphas 150, 120, 90 and 60
// scaled by timer/8 capped at 1; timer 4 gives 75, 60, 45 and 30.
void DrawHelpShade(int x1, int y1, int x2, int y2, int timer) {
  double f = (timer < 8 ? timer : 8) * 0.125;
  const int alphas[] = {150, 120, 90, 60};
  for (int i = 0; i < 4; ++i) {
    kit::SetBlendMode(1, TruncToInt(alphas[i] * f));
    kit::DrawRect(x1 - 4 * i, y1 - 4 * i, x2 + 4 * i, y2 + 4 * i, kit::MakeColor(0, 0, 0), 1);
  }
  kit::SetBlendMode(0, 0);
}

// Centres the image on (cx,cy) and draws nothing when GetImageSize returns nonzero.
void DrawCentred(int image, int cx, int cy) {
  int w = 0;
  int h = 0;
  if (kit::GetImageSize(image, &w, &h) != 0) return;
  kit::DrawImage(cx - w / 2, cy - h / 2, image, 1);
}

void DrawHelpPanels() {
  // The band spans the key rows; right of 490 raises the key help, shaded on the left half, and
  // left of 370 raises the option help on the right half, so each panel sits opposite the pointer.
  bool keyBand = mouseY >= 61 && mouseY <= 519;
  if (keyBand && mouseX > 490) {
    if (keyHelpTimer < 10) keyHelpTimer += 1;
  } else if (keyHelpTimer > 0) {
    keyHelpTimer -= 1;
  }
  if (keyBand && mouseX < 370) {
    if (optionHelpTimer < 10) optionHelpTimer += 1;
  } else if (optionHelpTimer > 0) {
    optionHelpTimer -= 1;
  }
  if (keyHelpTimer > 0) {
    DrawHelpShade(20, 30, 460, 570, keyHelpTimer);
    // Falls back to the selected row when no row is hovered.
    int row = configHoveredRow != 0 ? configHoveredRow : configSelectedRow;
    if (keyHelpTimer >= 10 && row >= 1 && row <= 11) {
      DrawCentred(manualImages[static_cast<size_t>(row)], 200, 200);
      // Row 1 also shows the melee picture below its own.
      if (row == 1) DrawCentred(meleeManualImage, 100, 300);
      DrawHelpBody(keyHelpTexts[static_cast<size_t>(row - 1)], 50, 100);
    }
  }
  if (optionHelpTimer > 0) {
    DrawHelpShade(420, 30, 780, 570, optionHelpTimer);
    int option = HoveredOption();
    if (optionHelpTimer >= 10 && option >= 0)
      DrawHelpBody(optionHelpTexts[static_cast<size_t>(option)], 500, 100);
  }
}

}  // namespace

// Rows 0 and 11 get -1 from their nullptr file entries; the state reset here also clears
// configSaveFailed, so each visit starts without the save message.
void LoadConfigImages() {
  volumeBarImage = kit::LoadImageHandle("RES\\sys\\sound_bar.png");
  volumeKnobImage = kit::LoadImageHandle("RES\\sys\\sound_bar.bmp");
  for (size_t r = 0; r < manualImages.size(); ++r) {
    manualImages[r] = kManualFiles[r] != nullptr ? kit::LoadImageHandle(kManualFiles[r]) : -1;
  }
  meleeManualImage = kit::LoadImageHandle("UDT\\manual\\Melee.png");
  screenIntroCounter = 0;
  configHoveredRow = 0;
  configSelectedRow = 0;
  configHoveredButton = 0;
  configSaveFailed = 0;
  bgmKnobHeld = 0;
  seKnobHeld = 0;
  densityKnobHeld = 0;
  frameSkipTextHovered = 0;
  mouseTextHovered = 0;
  keyHelpTimer = 0;
  optionHelpTimer = 0;
}

// Order matters: right click, then the drag while held, then press actions, then key capture, and
// last the knob and button hover used by the next update.
void UpdateConfigScreen() {
  if (screenIntroCounter < 80) screenIntroCounter = static_cast<uint8_t>(screenIntroCounter + 1);

  configHoveredRow = 0;
  if (mouseX >= 501 && mouseX <= 757 && mouseY >= 81 && mouseY <= 519) {
    // Rows are 40 pixels tall from y 80: mouseY 130 gives 50/40+1 = 2, and the band's end at 519
    // keeps the row at most 11.
    int row = (mouseY - 80) / 40 + 1;
    if (row < 12) configHoveredRow = static_cast<uint8_t>(row);
  }

  // A right click off the selected row, or with none selected, cancels the selection and moves the
  // pointer into the back button, so a second right click leaves; the eased cursor starts from the
  // old position with a 30-frame timer. Right-clicking the selected row keeps it.
  if (actionKeys.rightClick == 1) {
    if (BackButtonHovered()) {
      LeaveConfigScreen();
      return;
    }
    if (configHoveredRow == 0 || configHoveredRow != configSelectedRow) {
      configSelectedRow = 0;
      kit::PlaySoundHandle(seCancel, 1, 1);
      easedCursorX = mouseX;
      easedCursorY = mouseY;
      cursorEaseTimer = 30;
      kit::SetMousePosition(400, 566);
    }
  }

  frameSkipTextHovered = static_cast<uint8_t>(MouseIn(91, 349, 416, 434) ? 1 : 0);
  mouseTextHovered = MouseIn(81, 369, 475, 499) ? 1 : 0;

  // Runs every frame the left button is down, using the held flags from the previous update.
  if (actionKeys.leftClick != 0) {
    if (bgmKnobHeld != 0) {
      bgmVolume = static_cast<uint8_t>(ClampInt(mouseX - 154, 0, 144));
      // Here 74 maps to 188 (74*255/100), the value the volume reset sets.
      kit::SetSoundVolume(bgmVolume * 255 / 100, bgmHandle);
    }
    // SE volume is only stored here; ApplySoundEffectVolume below pushes it on each left press.
    if (seKnobHeld != 0) seVolume = static_cast<uint8_t>(ClampInt(mouseX - 154, 0, 144));
    // Gives 0 to 200 in steps of 2.
    if (densityKnobHeld != 0)
      crosshairDensity = static_cast<uint8_t>(2 * ClampInt(mouseX - 178, 0, 100));
  }

  if (actionKeys.leftClick == 1) {
    if (BackButtonHovered()) {
      LeaveConfigScreen();
      return;
    }
    if (ResetVolumesHovered()) {
      // The select sound plays only when a volume actually changes.
      if (bgmVolume != 74 || seVolume != 74) PlaySelect();
      bgmVolume = 74;
      seVolume = 74;
      kit::SetSoundVolume(188, bgmHandle);
      ApplySoundEffectVolume(74);
    }
    if (ResetKeysHovered()) {
      PlaySelect();
      keyBindings = kDefaultKeyBindings;
      RefreshKeyNames();
    }
    // Setting leftClick to 2 stops the key capture below, which needs leftClick under 2, from
    // running on the press that selects a row.
    if (configHoveredRow != 0 && configHoveredRow != configSelectedRow) {
      actionKeys.leftClick = 2;
      PlaySelect();
    }
    // A press off every row deselects; a press on the selected row keeps it.
    configSelectedRow = configHoveredRow;
    ApplySoundEffectVolume(seVolume);
    if (frameSkipTextHovered != 0) {
      PlaySelect();
      // A stored mode past the last one (a damaged settings file) starts the cycle again.
      frameSkipMode = static_cast<uint8_t>(frameSkipMode >= 3 ? 0 : frameSkipMode + 1);
    }
    if (mouseTextHovered != 0) {
      PlaySelect();
      mouseConfine = static_cast<uint8_t>(mouseConfine >= 1 ? 0 : 1);
    }
  }

  // The row stays selected after a rebind, so each later key rebinds it again; a key equal to its
  // current binding is ignored, and other rows' bindings are not consulted.
  if (configSelectedRow != 0 && actionKeys.leftClick < 2) {
    int code = FirstPressedKey();
    size_t b = static_cast<size_t>(configSelectedRow - 1);
    if (code >= 0 && std::strcmp(KeyCodeName(code), kNoKeyName) != 0 && code != keyBindings[b]) {
      keyBindings[b] = static_cast<uint8_t>(code);
      keyBindingNames[b] = KeyCodeName(code);
      PlaySelect();
    }
  }

  // With the button up these only light the sliders on hover, since dragging also needs leftClick.
  bgmKnobHeld = static_cast<uint8_t>(BgmKnobHovered() ? 1 : 0);
  seKnobHeld = static_cast<uint8_t>(SeKnobHovered() ? 1 : 0);
  densityKnobHeld = static_cast<uint8_t>(DensityKnobHovered() ? 1 : 0);
  configHoveredButton = 0;
  if (BackButtonHovered()) {
    configHoveredButton = 1;
  } else if (ResetVolumesHovered()) {
    configHoveredButton = 2;
  } else if (ResetKeysHovered()) {
    configHoveredButton = 3;
  }
  // Hovering any button drops the key selection.
  if (configHoveredButton != 0) configSelectedRow = 0;
}

void DrawKeyConfigRow(int row, int x, int y, const char* label, const char* keyName,
                      int labelOffset, int hoveredRow) {
  // Hovering swaps the two box fills; the key name is centred in the 110-pixel key box, so width
  // 50 draws it at x+140+30.
  bool hovered = row == hoveredRow;
  KitColor labelFill = hovered ? colorSlate : colorGreyBlue;
  KitColor keyFill = hovered ? colorGreyBlue : colorSlate;
  kit::DrawRect(x, y, x + 120, y + 24, labelFill, 1);
  kit::DrawRect(x, y, x + 120, y + 24, colorLightBlue, 0);
  kit::DrawRect(x + 140, y, x + 250, y + 24, keyFill, 1);
  kit::DrawRect(x + 140, y, x + 250, y + 24, colorLightBlue, 0);
  kit::DrawTextWithFont(x + labelOffset, y + 5, label, colorLightGray, fontSmall);
  int w = kit::GetTextWidthWithFont(keyName, static_cast<int>(std::strlen(keyName)), fontSmall);
  kit::DrawTextWithFont(x + 140 + (110 - w) / 2, y + 5, keyName, colorLightGray, fontSmall);
}

void DrawVolumeSlider(int x, int y, int value, int slider, int highlight) {
  (void)slider;
  DrawDoubleFrame(x, y, 270, 38,
                  highlight != 0 ? kit::MakeColor(0, 255, 0) : kit::MakeColor(0, 155, 0));
  kit::DrawImage(x + 10, y + 14, volumeBarImage, 1);
  if (highlight == 0) kit::SetDrawBrightness(155, 155, 155);
  // The knob sits at x+4+value over 0..144 and is dimmed unless highlighted; brightness is
  // restored before the number at x+190.
  kit::DrawImage(x + 4 + value, y + 4, volumeKnobImage, 1);
  kit::SetDrawBrightness(255, 255, 255);
  DrawLargeNumber(value, x + 190, y + 10);
}

void DrawDensitySlider(int x, int value) {
  bool held = densityKnobHeld != 0;
  DrawDoubleFrame(x, 336, 270, 38, held ? kit::MakeColor(0, 255, 0) : kit::MakeColor(0, 155, 0));
  kit::DrawImage(x + 10, 350, volumeBarImage, 1);
  if (!held) kit::SetDrawBrightness(155, 155, 155);
  // The knob ignores x and uses 170+value/2, the same formula as DensityKnobHovered; value 200
  // puts it at 270.
  kit::DrawImage(TruncToInt(170 + value / 2.0), 340, volumeKnobImage, 1);
  kit::SetDrawBrightness(255, 255, 255);
}

void DrawConfigScreen() {
  KitColor black = kit::MakeColor(0, 0, 0);
  kit::DrawImage(0, 0, titleImage, 0);
  DrawGlowPanel(60, 40, 370, 270, black, 255);
  DrawGlowPanel(480, 40, 768, 560, black, 255);
  DrawGlowPanel(60, 316, 370, 370, black, 255);
  DrawGlowPanel(60, 474, 370, 500, black, 255);

  if (configHoveredButton == 1) {
    kit::SetBlendMode(2, 100);
    kit::DrawRect(333, 549, 467, 587, colorLightGray, 1);
    kit::SetBlendMode(0, 0);
  }
  if (configSelectedRow != 0) {
    int r = configSelectedRow;
    kit::SetBlendMode(2, 100);
    // Row r's boxes span y 40r+40..40r+64, so this highlight reaches 7 pixels past each side.
    kit::DrawRect(493, 40 * r + 33, 757, 40 * r + 71, colorLightGray, 1);
    kit::SetBlendMode(0, 0);
  }
  DrawGradientText(530, 46, "キーコンフィグ", kit::MakeColor(255, 90, 90), 255);
  for (int r = 1; r <= 11; ++r) {
    const KeyRow& row = kKeyRows[static_cast<size_t>(r - 1)];
    const char* name = keyBindingNames[static_cast<size_t>(r - 1)];
    DrawKeyConfigRow(r, 500, 80 + 40 * (r - 1), row.label, name != nullptr ? name : "",
                     row.labelOffset, configHoveredRow);
  }

  KitColor pink = kit::MakeColor(255, 155, 155);
  // Each entry is x, y and button id; both reset buttons share the text, and one that is not
  // hovered is drawn at alpha 105.
  const int buttons[2][3] = {{160, 220, 2}, {570, 526, 3}};
  for (const auto& b : buttons) {
    if (configHoveredButton != b[2]) kit::SetBlendMode(1, 105);
    DrawDoubleFrame(b[0], b[1], 120, 24, pink);
    kit::DrawTextWithFont(b[0] + 18, b[1] + 5, "初期設定に戻す", pink, fontSmall);
    kit::SetBlendMode(0, 0);
  }
  kit::SetBlendMode(1, 155);
  kit::DrawRect(340, 556, 460, 580,
                configHoveredButton == 1 ? kit::MakeColor(255, 0, 0) : kit::MakeColor(55, 0, 0), 1);
  kit::SetBlendMode(0, 0);
  DrawDoubleFrame(340, 556, 120, 24, pink);
  kit::DrawTextWithFont(358, 561, "タイトルへ戻る", colorLightGray, fontSmall);

  DrawGradientText(80, 50, "音量", kit::MakeColor(255, 90, 90), 255);
  kit::DrawTextWithFont(90, 110, "ＢＧＭ", colorLightGray, fontSmall);
  DrawVolumeSlider(140, 96, bgmVolume, 0, bgmKnobHeld);
  kit::DrawTextWithFont(90, 160, "ＳＥ", colorLightGray, fontSmall);
  DrawVolumeSlider(140, 146, seVolume, 1, seKnobHeld);
  kit::DrawTextWithFont(80, 320, "マウスカーソル補助線濃度", colorLightGray, fontSmall);
  DrawDensitySlider(90, crosshairDensity);

  DrawGlowPanel(80, 410, 360, 440, black, 255);
  kit::DrawRect(80, 410, 360, 440, kit::MakeColor(155, 30, 30), 0);
  if (frameSkipTextHovered != 0) {
    kit::SetBlendMode(1, 42);
    kit::DrawRect(91, 416, 349, 434, colorLightGray, 1);
    kit::SetBlendMode(0, 0);
  }
  struct SkipText {
    const char* text;
    int r, g, b;
  };
  static constexpr SkipText kSkipTexts[] = {
      {"フレームスキップを使用しない", 155, 155, 155},
      {"フレームスキップを使用する(弱)", 205, 150, 90},
      {"フレームスキップを使用する(中)", 255, 120, 10},
      {"フレームスキップを使用する(強)", 255, 10, 10},
  };
  // A stored mode past the last one shows as the first.
  int mode = frameSkipMode <= 3 ? frameSkipMode : 0;
  const SkipText& skip = kSkipTexts[mode];
  kit::DrawTextWithFont(134, 418, skip.text, kit::MakeColor(skip.r, skip.g, skip.b), fontSmall);
  // One filled square per frame-skip level, 8 pixels apart, left of the text.
  for (int i = 0; i < mode; ++i)
    kit::DrawRect(93 + 8 * i, 418, 100 + 8 * i, 432, colorLightGray, 1);

  if (mouseTextHovered != 0) {
    kit::SetBlendMode(1, 42);
    kit::DrawRect(81, 475, 369, 499, colorLightGray, 1);
    kit::SetBlendMode(0, 0);
  }
  if (mouseConfine != 0) {
    kit::DrawRect(90, 481, 102, 493, kit::MakeColor(255, 195, 205), 1);
    kit::DrawTextWithFont(110, 480, "マウスを常にウインドウ内に置く", kit::MakeColor(255, 195, 205),
                          fontSmall);
  } else {
    kit::DrawRect(90, 481, 102, 493, kit::MakeColor(155, 155, 155), 0);
    kit::DrawTextWithFont(110, 480, "マウスの位置を制限しない", kit::MakeColor(155, 155, 155),
                          fontSmall);
  }

  // At n 0 the title image covers everything at alpha 255, dropping 10 per frame to 5 at n 25,
  // while the title menu dims from 122 by 5 per frame.
  int n = screenIntroCounter;
  if (n < 26) {
    kit::SetBlendMode(1, 255 - 10 * n);
    kit::DrawImage(0, 0, titleImage, 0);
    kit::SetBlendMode(0, 0);
    DrawTitleMenuDimmed(122 - 5 * n);
  }
  // The help panels come after everything else so they cover it.
  DrawHelpPanels();
  if (configSaveFailed != 0) {
    KitColor red = kit::MakeColor(255, 110, 110);
    kit::DrawTextWithFont(70, 522, "設定を保存できませんでした", red, fontSmall);
    kit::DrawTextWithFont(70, 540, "もう一度戻ると保存せずに戻ります", red, fontSmall);
  }
}

// Every global of this file back to its program-start value.
void ResetConfigScreenGlobals() {
  screenIntroCounter = 0;
  configHoveredRow = 0;
  configSelectedRow = 0;
  configHoveredButton = 0;
  bgmKnobHeld = 0;
  seKnobHeld = 0;
  densityKnobHeld = 0;
  frameSkipTextHovered = 0;
  mouseTextHovered = 0;
  keyHelpTimer = 0;
  optionHelpTimer = 0;
  volumeBarImage = -1;
  volumeKnobImage = -1;
  ResetToDefault(manualImages);
  meleeManualImage = -1;
  configSaveFailed = 0;
}

}  // namespace game

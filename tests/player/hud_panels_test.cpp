/*
 * Checks the weapon and missile HUD panels and weapon menu cards by reading pixels back from the
 * headless back buffer. Every image is a solid block of a distinct colour, so the colour at a
 * probe point tells which image was drawn there and whether a digit was pressed into it. The
 * HudPanels fixture sets the HUD globals to known values and clears the screen, then restores the
 * pilot and weapon choices afterwards. HudGauges adds one colour per weapon gauge. The tests also
 * cover the random numbers the dark missile panel consumes and the table-driven card layout.
 */
#include "player/hud_panels.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/ui_draw.h"
#include "frontend/pilot_select.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "player/guns.h"
#include "player/missiles.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {
namespace {

using testutil::SolidImage;

// The buffer is 800 pixels wide; the top byte is dropped so only RGB is compared.
uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }
uint32_t Rgb(int r, int g, int b) { return kit::MakeColor(r, g, b); }
// The red channel alone tells the 11 digit images apart: digit 7 is (170, 11, 13).
uint32_t DigitColour(int d) { return Rgb(30 + 20 * d, 11, 13); }
// Subtractive blend of a small digit over a background colour.
uint32_t Pressed(uint32_t background, int digit) {
  uint32_t d = DigitColour(digit);
  auto ch = [&](int shift) {
    int v = static_cast<int>((background >> shift) & 0xFF) - static_cast<int>((d >> shift) & 0xFF);
    return static_cast<uint32_t>(std::max(v, 0)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kBar = Rgb(40, 200, 40);
const uint32_t kNoTarget = Rgb(200, 40, 40);
// Missile kinds 0 to 3 differ only in blue, from 200 to 230.
uint32_t IconColour(int k) { return Rgb(250, 250, 200 + 10 * k); }

constexpr int kPanelX = 130;
constexpr int kPanelY = 510;

class HudPanels : public testutil::HeadlessFrame {
 protected:
  // Blank 1 x 1 images fill panel slots 0 and 2. Slot 3 is the white empty panel and slot 4 the
  // red no-target box, both the size of the 60 x 30 icons.
  void SetUp() override {
    HeadlessFrame::SetUp();
    for (int d = 0; d < 11; ++d)
      digitImagesSmall[static_cast<size_t>(d)] = SolidImage(3, 5, DigitColour(d));
    HudWeaponImages& im = hudWeaponImages;
    im = HudWeaponImages{};
    im.missilePanel[0] = SolidImage(1, 1, Rgb(9, 9, 9));
    im.missilePanel[2] = SolidImage(1, 1, Rgb(9, 9, 9));
    im.missilePanel[3] = SolidImage(60, 30, kWhite);
    im.missilePanel[4] = SolidImage(60, 30, kNoTarget);
    for (int k = 0; k < 4; ++k)
      im.missileIcons[static_cast<size_t>(k)] = SolidImage(60, 30, IconColour(k));
    im.missileBar = SolidImage(1, 28, kBar);
    saved = {character, mainShotChoice, shieldShotChoice};
    character = 0;
    missileStock = 3;
    missileReloadTimer = 0;
    missileKind = 0;
    noTargetWarning = 0;
    darkness = 0;
    gunRounds = {0, 0};
    gunReloading = {0, 0};
    gunTimer = {0, 0};
    hmgBarrelFlash = {0, 0};
    muzzlePhase = 0;
    cursorFar = 1;
    cursorSteadyFrames = 10;
    shieldBreakTimer = 0;
    cardHighlight = 0;
    // A black screen lets untouched pixels read as 0.
    kit::ClearScreen(nullptr);
  }
  // Resets image handles and the globals SetUp changed so later tests start clean.
  void TearDown() override {
    digitImagesSmall.fill(0);
    hudWeaponImages = HudWeaponImages{};
    cardBarImages.fill(-1);
    cardLabelImages.fill(-1);
    cardSelectFrameImage = -1;
    character = saved.character;
    mainShotChoice = saved.main;
    shieldShotChoice = saved.shield;
    darkness = 0;
    HeadlessFrame::TearDown();
  }
  // Counts the panel's 60 columns on row kPanelY + 10 that show the bar's green.
  int BarColumns() {
    int n = 0;
    for (int x = kPanelX; x < kPanelX + 60; ++x) n += Pixel(x, kPanelY + 10) == kBar ? 1 : 0;
    return n;
  }
  struct Saved {
    uint8_t character;
    std::array<uint8_t, 2> main;
    std::array<uint8_t, 2> shield;
  } saved{};
};

// With the stock at 0 the reload timer is ignored: no bar, the white empty panel, and digit 0
// pressed into it at +55.
TEST_F(HudPanels, MissilePanelEmptyShowsZeroWhateverTheReload) {
  missileStock = 0;
  missileReloadTimer = 30;
  DrawMissileHud(kPanelX, kPanelY);
  EXPECT_EQ(BarColumns(), 0);
  EXPECT_EQ(Pixel(kPanelX + 30, kPanelY + 20), kWhite);
  EXPECT_EQ(Pixel(kPanelX + 55, kPanelY + 1), Pressed(kWhite, 0));
}

TEST_F(HudPanels, MissileReloadBarGrowsToFiftyTwoColumns) {
  struct Case {
    int timer;
    int columns;
  };
  // 52 - timer x 52 / 60 in whole numbers: 59 gives 52 - 51, 31 gives 52 - 26, 1 gives 52 - 0.
  for (Case c : {Case{60, 0}, Case{59, 1}, Case{45, 13}, Case{31, 26}, Case{30, 26}, Case{1, 52}}) {
    kit::ClearScreen(nullptr);
    missileReloadTimer = static_cast<uint8_t>(c.timer);
    DrawMissileHud(kPanelX, kPanelY);
    EXPECT_EQ(BarColumns(), c.columns) << "timer " << c.timer;
    if (c.columns > 0) {
      // The bar starts one pixel inside the panel, never at its left edge.
      EXPECT_EQ(Pixel(kPanelX + 1, kPanelY + 10), kBar);
      EXPECT_NE(Pixel(kPanelX, kPanelY + 10), kBar);
    }
  }
}

// With a warning count running, the red box shows at 30 and 27 but not at 29 or 28, shows at 2,
// and does not show at 1 or below. Without a warning, the icon of the current kind shows.
TEST_F(HudPanels, ReadyPanelShowsTheKindAndBlinksAfterARefusal) {
  struct Case {
    int kind;
    int warning;
    bool box;
  };
  for (Case c : {Case{0, 0, false}, Case{3, 0, false}, Case{1, 30, true}, Case{1, 29, false},
                 Case{1, 28, false}, Case{1, 27, true}, Case{2, 2, true}, Case{2, 1, false},
                 Case{2, -2, false}}) {
    kit::ClearScreen(nullptr);
    missileKind = static_cast<uint8_t>(c.kind);
    noTargetWarning = static_cast<int8_t>(c.warning);
    DrawMissileHud(kPanelX, kPanelY);
    uint32_t expected = c.box ? kNoTarget : IconColour(c.kind);
    EXPECT_EQ(Pixel(kPanelX + 20, kPanelY + 20), expected)
        << "kind " << c.kind << " warning " << c.warning;
  }
}

// A single digit sits at +55; with two digits the tens move to +51 and the ones stay at +55.
TEST_F(HudPanels, SalvoCountOneOrTwoDigits) {
  missileStock = 7;
  DrawMissileHud(kPanelX, kPanelY);
  EXPECT_EQ(Pixel(kPanelX + 55, kPanelY + 1), Pressed(IconColour(0), 7));
  kit::ClearScreen(nullptr);
  missileStock = 12;
  DrawMissileHud(kPanelX, kPanelY);
  EXPECT_EQ(Pixel(kPanelX + 51, kPanelY + 1), Pressed(IconColour(0), 1));
  EXPECT_EQ(Pixel(kPanelX + 55, kPanelY + 1), Pressed(IconColour(0), 2));
}

// The noise over a darkened panel takes two random numbers per frame, and none when the stock
// is empty: replays depend on it.
TEST_F(HudPanels, DarkPanelTakesTwoRandomNumbersOnlyWithSalvosLeft) {
  struct Case {
    int darkness;
    int stock;
    int timer;
    int draws;
  };
  // Seeding twice gives the same three numbers, so the next number drawn after the panel shows how
  // many it used: reference[2] means two. Negative darkness counts as dark, while an empty stock
  // uses none even at darkness 60.
  for (Case c : {Case{0, 3, 0, 0}, Case{5, 3, 0, 2}, Case{5, 3, 30, 2}, Case{60, 0, 0, 0},
                 Case{-3, 1, 0, 2}}) {
    std::vector<uint32_t> reference;
    kit::SeedRandom(77);
    for (int i = 0; i < 3; ++i) reference.push_back(kit::NextRandom32());
    kit::SeedRandom(77);
    darkness = static_cast<int8_t>(c.darkness);
    missileStock = static_cast<uint8_t>(c.stock);
    missileReloadTimer = static_cast<uint8_t>(c.timer);
    DrawMissileHud(kPanelX, kPanelY);
    EXPECT_EQ(kit::NextRandom32(), reference[static_cast<size_t>(c.draws)])
        << "darkness " << c.darkness << " stock " << c.stock;
  }
}

// Distinct pictures for every gauge, to tell which one is drawn where.
class HudGauges : public HudPanels {
 protected:
  void SetUp() override {
    HudPanels::SetUp();
    HudWeaponImages& im = hudWeaponImages;
    im.hmgFrame = {SolidImage(8, 8, kHmg), SolidImage(8, 8, kHmgReload)};
    im.cannonFrame = {SolidImage(8, 8, kCannon), SolidImage(8, 8, kCannonReload)};
    im.shotFrame = {SolidImage(8, 8, kShot), SolidImage(8, 8, kShotReload)};
    im.lmgMarker = {SolidImage(3, 6, kMarker), SolidImage(3, 6, kMarker)};
    im.rifle = {SolidImage(1, 1, kRound), SolidImage(8, 8, kRifle)};
    im.grenadeFrame = SolidImage(8, 8, kGrenade);
    im.smgFrame = {SolidImage(8, 8, kSmg), SolidImage(8, 8, kSmgReload)};
    im.smgRound = SolidImage(1, 1, kRound);
    im.burstRound = SolidImage(1, 1, kBurst);
    im.bladeIcons = {SolidImage(8, 8, kBlade0), SolidImage(8, 8, kBlade1),
                     SolidImage(8, 8, kBlade2)};
  }
  // Only the blue channel differs between these colours, so any probe tells which gauge image
  // landed there.
  static inline const uint32_t kHmg = Rgb(10, 20, 200);
  static inline const uint32_t kHmgReload = Rgb(10, 20, 201);
  static inline const uint32_t kCannon = Rgb(10, 20, 202);
  static inline const uint32_t kCannonReload = Rgb(10, 20, 203);
  static inline const uint32_t kShot = Rgb(10, 20, 204);
  static inline const uint32_t kShotReload = Rgb(10, 20, 205);
  static inline const uint32_t kMarker = Rgb(10, 20, 206);
  static inline const uint32_t kRifle = Rgb(10, 20, 207);
  static inline const uint32_t kGrenade = Rgb(10, 20, 208);
  static inline const uint32_t kSmg = Rgb(10, 20, 209);
  static inline const uint32_t kSmgReload = Rgb(10, 20, 210);
  static inline const uint32_t kRound = Rgb(10, 20, 211);
  static inline const uint32_t kBurst = Rgb(10, 20, 212);
  static inline const uint32_t kBlade0 = Rgb(10, 20, 213);
  static inline const uint32_t kBlade1 = Rgb(10, 20, 214);
  static inline const uint32_t kBlade2 = Rgb(10, 20, 215);
};

// Pilot 0's shield gauge is probed at (632, 463) and the main one at (614, 514). Pilot 1 moves the
// shotgun frame to (632, 462), the light machine gun marker to (661, 461), and the main rounds to
// (610, 511) or (630, 512). A near cursor swaps the main gauge for a blade icon chosen per pilot
// and weapon.
TEST_F(HudGauges, GaugeChoiceByPilotChoiceAndCursor) {
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    int pilot, mainChoice, shieldChoice, far;
    Probe shield, main;
  };
  const Case cases[] = {
      {0, 0, 0, 1, {632, 463, kHmg}, {614, 514, kRifle}},
      {0, 1, 1, 1, {632, 463, kCannon}, {614, 514, kGrenade}},
      {0, 1, 1, 0, {632, 463, kCannon}, {614, 514, kBlade0}},
      {1, 0, 0, 1, {632, 462, kShot}, {610, 511, kRound}},
      {1, 1, 1, 1, {661, 461, kMarker}, {630, 512, kBurst}},
      {1, 0, 1, 0, {632, 462, kShot}, {614, 514, kBlade2}},
  };
  for (const Case& c : cases) {
    kit::ClearScreen(nullptr);
    character = static_cast<uint8_t>(c.pilot);
    mainShotChoice[static_cast<size_t>(c.pilot)] = static_cast<uint8_t>(c.mainChoice);
    shieldShotChoice[static_cast<size_t>(c.pilot)] = static_cast<uint8_t>(c.shieldChoice);
    cursorFar = static_cast<uint8_t>(c.far);
    gunRounds = {3, 1};
    // The return value is 0 here because nothing is reloading.
    EXPECT_EQ(DrawWeaponHud(0, 0), 0);
    EXPECT_EQ(Pixel(c.shield.x, c.shield.y), c.shield.colour)
        << "pilot " << c.pilot << " shield " << c.shieldChoice;
    EXPECT_EQ(Pixel(c.main.x, c.main.y), c.main.colour)
        << "pilot " << c.pilot << " main " << c.mainChoice << " far " << c.far;
  }
}

// DrawWeaponHud returns the number of slots reloading, 0 to 2. Only the shield slot's reload flag
// swaps the shield frame for its reload image.
TEST_F(HudGauges, ReturnsTheSlotsReloadingAndShowsTheirReloadFrames) {
  struct Case {
    int shield, main, result;
    uint32_t shieldColour;
  };
  for (Case c : {Case{0, 0, 0, kHmg}, Case{1, 0, 1, kHmgReload}, Case{0, 1, 1, kHmg},
                 Case{1, 1, 2, kHmgReload}}) {
    kit::ClearScreen(nullptr);
    gunReloading = {static_cast<uint8_t>(c.shield), static_cast<uint8_t>(c.main)};
    EXPECT_EQ(DrawWeaponHud(0, 0), c.result);
    EXPECT_EQ(Pixel(632, 463), c.shieldColour);
  }
}

// With a shake of (5, 7) the shield frame's corner moves both ways, so the pixel just up and left
// of it stays black. The main frame moves 5 px right only, so it stays on row 510.
TEST_F(HudGauges, ShakeMovesThePanelsButTheMainGaugeOnlySideways) {
  character = 1;
  mainShotChoice[1] = 0;
  shieldShotChoice[1] = 0;
  gunReloading = {1, 1};
  DrawWeaponHud(5, 7);
  EXPECT_EQ(Pixel(635, 467), kShotReload);
  EXPECT_EQ(Pixel(634, 466), 0u);
  EXPECT_EQ(Pixel(615, 510), kSmgReload);
  EXPECT_EQ(Pixel(614, 510), 0u);
}

// The break timer tints only the shield gauge pure red; white images make that visible, and the
// main gauge keeps its colour.
TEST_F(HudGauges, BrokenShieldTurnsOnlyTheShieldGaugeRed) {
  hudWeaponImages.hmgFrame[0] = SolidImage(8, 8, kWhite);
  hudWeaponImages.rifle[1] = SolidImage(8, 8, kWhite);
  shieldBreakTimer = 200;
  DrawWeaponHud(0, 0);
  EXPECT_EQ(Pixel(632, 463), Rgb(255, 0, 0));
  EXPECT_EQ(Pixel(614, 514), kWhite);
  kit::ClearScreen(nullptr);
  shieldBreakTimer = 0;
  DrawWeaponHud(0, 0);
  EXPECT_EQ(Pixel(632, 463), kWhite);
}

TEST_F(HudGauges, SwordRangeHighlightPlaysForTenFrames) {
  cursorFar = 0;
  for (int n : {0, 1, 5, 9, 10, 11, 200}) {
    kit::ClearScreen(nullptr);
    cursorSteadyFrames = static_cast<uint8_t>(n);
    DrawWeaponHud(0, 0);
    int green = 0;
    // Any green in this strip of row 514 means the highlight is drawn.
    for (int x = 598; x < 610; ++x) green += (Pixel(x, 514) & 0x00FF00) != 0 ? 1 : 0;
    EXPECT_EQ(green > 0, n < 10) << "steady frames " << n;
  }
}

// Each draw lowers a non-zero flash counter by one. A reloading cannon zeroes both counters and
// muzzlePhase, while a loaded cannon only counts the flashes down.
TEST_F(HudGauges, BarrelFlashCountersAndCannonReload) {
  // The heavy machine gun counts both flashes down; a cooled barrel stays at 0.
  hmgBarrelFlash = {5, 0};
  gunRounds = {20, 1};
  DrawWeaponHud(0, 0);
  EXPECT_EQ(hmgBarrelFlash[0], 4);
  EXPECT_EQ(hmgBarrelFlash[1], 0);
  // A reloading cannon clears the flashes and the barrel order.
  shieldShotChoice[0] = 1;
  hmgBarrelFlash = {9, 12};
  muzzlePhase = 1;
  gunReloading = {1, 0};
  DrawWeaponHud(0, 0);
  EXPECT_EQ(hmgBarrelFlash[0], 0);
  EXPECT_EQ(hmgBarrelFlash[1], 0);
  EXPECT_EQ(muzzlePhase, 0);
  // A loaded cannon leaves the barrel order alone.
  gunReloading = {0, 0};
  muzzlePhase = 1;
  hmgBarrelFlash = {3, 0};
  DrawWeaponHud(0, 0);
  EXPECT_EQ(muzzlePhase, 1);
  EXPECT_EQ(hmgBarrelFlash[0], 2);
  EXPECT_EQ(hmgBarrelFlash[1], 0);
}

// The counter is read before this draw lowers it. The shell is 14 px down at 41 and 25 px down by
// 12; below that it moves right, 4 px at 4 and 7 px at 0.
TEST_F(HudGauges, CannonShellsSlideDownAfterAShot) {
  hudWeaponImages.cannonFrame[0] = SolidImage(1, 1, Rgb(1, 1, 1));
  hudWeaponImages.cannonShell = SolidImage(1, 1, kWhite);
  shieldShotChoice[0] = 1;
  gunRounds = {1, 0};  // one shell in the left column
  struct Case {
    int counter;  // before the frame's count-down
    int dx, dy;
  };
  for (Case c :
       {Case{41, 0, 14}, Case{30, 0, 17}, Case{12, 0, 25}, Case{4, 4, 25}, Case{0, 7, 25}}) {
    kit::ClearScreen(nullptr);
    hmgBarrelFlash = {static_cast<uint8_t>(c.counter), 0};
    DrawWeaponHud(0, 0);
    EXPECT_EQ(Pixel(632 + c.dx, 460 + c.dy), kWhite) << "counter " << c.counter;
  }
}

// Known kinds give a layout and, apart from 80 and 81, a count. Kinds between the listed ones,
// outside the range, or negative get no layout and a count of -1.
TEST(WeaponCards, LayoutOfEveryMenuKind) {
  struct Case {
    int kind, bar, barX, label, count;
  };
  const Case cases[] = {
      {0, 0, 45, 0, 1},   {1, 0, 45, 9, 1},   {5, 0, 55, 4, 30}, {6, 0, 55, 8, 20},
      {10, 1, 65, 1, 45}, {11, 1, 65, 10, 6}, {15, 1, 50, 5, 4}, {16, 1, 50, 11, 68},
      {20, 3, 65, 2, 4},  {21, 3, 65, 13, 3}, {25, 3, 65, 6, 6}, {26, 3, 65, 12, 24},
      {80, 2, 52, 3, -1}, {81, 2, 52, 7, -1},
  };
  for (const Case& c : cases) {
    const CardLayout* card = FindCardLayout(c.kind);
    ASSERT_NE(card, nullptr) << c.kind;
    EXPECT_EQ(card->barCell, c.bar) << c.kind;
    EXPECT_EQ(card->barX, c.barX) << c.kind;
    EXPECT_EQ(card->labelCell, c.label) << c.kind;
    EXPECT_EQ(CardCount(c.kind), c.count) << c.kind;
  }
  for (int kind : {-1, 2, 4, 7, 12, 22, 30, 79, 82, 255}) {
    EXPECT_EQ(FindCardLayout(kind), nullptr) << kind;
    EXPECT_EQ(CardCount(kind), -1) << kind;
  }
}

TEST_F(HudPanels, CardPlacesBarLabelFrameAndCount) {
  for (size_t i = 0; i < cardBarImages.size(); ++i)
    cardBarImages[i] = SolidImage(4, 4, Rgb(60, 60 + 10 * static_cast<int>(i), 60));
  for (size_t i = 0; i < cardLabelImages.size(); ++i)
    cardLabelImages[i] = SolidImage(4, 4, Rgb(90, 90, 90 + 10 * static_cast<int>(i)));
  cardSelectFrameImage = SolidImage(2, 2, kWhite);
  hudWeaponImages.shotFrame[0] = SolidImage(60, 40, kWhite);
  // Kind 16 uses bar cell 1 at barX 50, so its colour (60, 70, 60) appears at x 151. Label 11 has
  // blue 90 + 110 = 200. The count 68 is pressed into the white frame as digits at +32 and +36.
  DrawWeaponCard(fontMedium, 100, 100, 16, 255, 0);
  EXPECT_EQ(Pixel(151, 101), Rgb(60, 70, 60));     // shield-shot bar at +50
  EXPECT_EQ(Pixel(155, 111), Rgb(90, 90, 200));    // light machine gun label 11
  EXPECT_EQ(Pixel(96, 96), Rgb(55, 55, 55));       // the frame without text: alpha 55
  EXPECT_EQ(Pixel(132, 101), Pressed(kWhite, 6));  // 68 with the digits at +32 and +36
  EXPECT_EQ(Pixel(136, 101), Pressed(kWhite, 8));
  // Unknown kinds draw nothing.
  kit::ClearScreen(nullptr);
  // Kinds 2, 30 and 82 have no layout, so the whole area must stay black.
  for (int kind : {2, 30, 82}) DrawWeaponCard(fontMedium, 100, 100, kind, 255, 1);
  for (int y = 90; y < 150; ++y) {
    for (int x = 90; x < 200; ++x) ASSERT_EQ(Pixel(x, y), 0u) << x << "," << y;
  }
}

// While highlighted, the frame level follows the counter: 255 at 0, 204 at 1, 0 at 5, and 255
// again at 6. Not highlighted it is 55, and a factor of 0.5 gives 27. The level is read from the
// blue channel at (46, 46).
TEST_F(HudPanels, SelectFrameBlinksWhileTheHighlightRuns) {
  cardSelectFrameImage = SolidImage(2, 2, kWhite);
  struct Case {
    int highlighted;
    double factor;
    int counter;
    int level;
  };
  for (Case c : {Case{1, 1.0, 0, 255}, Case{1, 1.0, 1, 204}, Case{1, 1.0, 5, 0},
                 Case{1, 1.0, 6, 255}, Case{0, 1.0, 1, 55}, Case{1, 0.5, 1, 27}}) {
    kit::ClearScreen(nullptr);
    cardHighlight = static_cast<uint8_t>(c.counter);
    DrawCardSelectFrame(c.highlighted, 50, 50, c.factor);
    uint32_t v = Pixel(46, 46) & 0xFF;
    EXPECT_NEAR(static_cast<int>(v), c.level, 1)
        << c.highlighted << " " << c.factor << " " << c.counter;
  }
}

}  // namespace
}  // namespace game

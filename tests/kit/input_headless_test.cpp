// Keyboard and mouse on the headless backend: scripted input reaches the game at the pump it is
// due, and reads as the kit's operations report it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/system.h"

namespace {

namespace hl = kit::headless;

class HeadlessInput : public testing::Test {
 protected:
  void SetUp() override {
    kit::SetBackend(kit::Backend::Headless);
    hl::ResetHeadless();
  }
  static std::array<uint8_t, 256> Keys() {
    std::array<uint8_t, 256> keys;
    keys.fill(0xAA);  // every byte must be overwritten
    EXPECT_EQ(kit::GetAllKeys(keys.data()), 0);
    return keys;
  }
  static void Pump() { ASSERT_EQ(kit::ProcessWindowMessages(), 0); }
};

TEST_F(HeadlessInput, KeysArriveAtTheirPumpAndReadInEveryForm) {
  hl::KeyDownAt(2, 30);   // A
  hl::KeyDownAt(2, 203);  // cursor left
  hl::KeyUpAt(4, 30);
  Pump();
  auto keys = Keys();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(kit::IsKeyDown(30), 0);
  Pump();
  keys = Keys();
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(keys[static_cast<size_t>(i)], (i == 30 || i == 203) ? 1 : 0) << i;
  EXPECT_EQ(kit::IsKeyDown(30), 1);
  EXPECT_EQ(kit::IsKeyDown(203), 1);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(30), 1);  // held across pumps
  Pump();
  EXPECT_EQ(kit::IsKeyDown(30), 0);
  EXPECT_EQ(kit::IsKeyDown(203), 1);
  EXPECT_EQ(hl::PumpCount(), 4);
  EXPECT_EQ(hl::PendingEvents(), 0u);
}

TEST_F(HeadlessInput, TapsLastOnePumpAndLateEventsApplyAtTheNextPump) {
  Pump();
  Pump();
  hl::TapKeyAt(1, 87);  // F11, queued for a pump already past
  EXPECT_EQ(hl::NextPump(), 3);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(87), 1);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(87), 0);
  // Down and up within one pump: the press reads for that pump, the release at the next.
  hl::KeyDownAt(hl::NextPump(), 57);
  hl::KeyUpAt(hl::NextPump(), 57);
  hl::ButtonDownAt(hl::NextPump(), kit::kMouseLeft);
  hl::ButtonUpAt(hl::NextPump(), kit::kMouseLeft);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(57), 1);
  EXPECT_EQ(kit::GetMouseButtons(), kit::kMouseLeft);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(57), 0);
  EXPECT_EQ(kit::GetMouseButtons(), 0);
  // Down, up and down again: the last word is down.
  int at = hl::NextPump();
  hl::KeyDownAt(at, 57);
  hl::KeyUpAt(at, 57);
  hl::KeyDownAt(at, 57);
  hl::ButtonDownAt(at, kit::kMouseRight);
  hl::ButtonUpAt(at, kit::kMouseRight);
  hl::ButtonDownAt(at, kit::kMouseRight);
  Pump();
  Pump();
  EXPECT_EQ(kit::IsKeyDown(57), 1);
  EXPECT_EQ(kit::GetMouseButtons(), kit::kMouseRight);
  // A release in a later pump than the press is immediate.
  hl::KeyUpAt(hl::NextPump(), 57);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(57), 0);
}

// A frame pumps twice (the loop's check and the end of the frame): a tap whose press and release
// arrive in one pump must still read as down once, at the first read after it, however many
// pumps come between; only a read lets its release through.
TEST_F(HeadlessInput, ATapWaitsForItsFirstReadAcrossPumps) {
  for (int pumpsBeforeRead : {1, 2, 3}) {
    SCOPED_TRACE(pumpsBeforeRead);
    hl::ResetHeadless();
    int at = hl::NextPump();
    hl::KeyDownAt(at, 57);
    hl::KeyUpAt(at, 57);
    hl::KeyDownAt(at, 30);
    hl::KeyUpAt(at, 30);
    hl::ButtonDownAt(at, kit::kMouseLeft);
    hl::ButtonUpAt(at, kit::kMouseLeft);
    for (int i = 0; i < pumpsBeforeRead; ++i) Pump();
    EXPECT_EQ(kit::GetMouseButtons(), kit::kMouseLeft);
    EXPECT_EQ(kit::IsKeyDown(57), 1);
    Pump();
    EXPECT_EQ(kit::GetMouseButtons(), 0) << "read once, released at the next pump";
    EXPECT_EQ(kit::IsKeyDown(57), 0);
    // Key 30 was not read yet: its tap is still there for the whole-keyboard read.
    Pump();
    auto keys = Keys();
    EXPECT_EQ(keys[30], 1);
    EXPECT_EQ(keys[57], 0);
    Pump();
    EXPECT_EQ(Keys()[30], 0);
  }
  // A key held across reads is released at the pump its release comes, read or not.
  hl::ResetHeadless();
  hl::KeyDownAt(hl::NextPump(), 57);
  Pump();
  EXPECT_EQ(kit::IsKeyDown(57), 1);
  Pump();
  hl::KeyUpAt(hl::NextPump(), 57);
  Pump();
  Pump();
  EXPECT_EQ(kit::IsKeyDown(57), 0);
}

TEST_F(HeadlessInput, MouseCodesAndOutOfRangeCodesNeverShowAsKeys) {
  for (int code : {0, 240, 241, 242, 255, 256, -1, 1000}) hl::KeyDownAt(1, code);
  Pump();
  auto keys = Keys();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(kit::IsKeyDown(240), 0);
  EXPECT_EQ(kit::IsKeyDown(-1), 0);
  EXPECT_EQ(kit::IsKeyDown(999), 0);
}

TEST_F(HeadlessInput, ButtonsReadAsAMask) {
  hl::ButtonDownAt(1, kit::kMouseLeft | kit::kMouseMiddle);
  hl::ClickAt(2, kit::kMouseRight);
  hl::ButtonUpAt(3, kit::kMouseMiddle);
  Pump();
  EXPECT_EQ(kit::GetMouseButtons(), 5);
  Pump();
  EXPECT_EQ(kit::GetMouseButtons(), 7);
  Pump();
  EXPECT_EQ(kit::GetMouseButtons(), 1);
}

TEST_F(HeadlessInput, PointerMovesAndWarpsInGameCoordinates) {
  int x = -1, y = -1;
  kit::GetMousePosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  hl::MouseMoveAt(1, 123, 456);
  hl::MouseMoveAt(2, -40, 700);  // outside the screen: reported as is
  Pump();
  kit::GetMousePosition(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
  Pump();
  kit::GetMousePosition(&x, &y);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, 700);
  // A warp is what the next read reports, also after a pump without movement.
  EXPECT_EQ(kit::SetMousePosition(400, 300), 0);
  Pump();
  kit::GetMousePosition(&x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
}

TEST_F(HeadlessInput, ResetForgetsEverything) {
  hl::KeyDownAt(1, 1);
  hl::ButtonDownAt(1, 1);
  hl::MouseMoveAt(1, 5, 6);
  hl::KeyDownAt(9, 2);
  Pump();
  hl::ResetHeadless();
  EXPECT_EQ(kit::IsKeyDown(1), 0);
  EXPECT_EQ(kit::GetMouseButtons(), 0);
  EXPECT_EQ(hl::PumpCount(), 0);
  EXPECT_EQ(hl::PendingEvents(), 0u);
  int x = -1, y = -1;
  kit::GetMousePosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace

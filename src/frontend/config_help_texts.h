// The help texts of the configuration screen: one entry per key row and per option, a heading
// and its body lines.
#pragma once

#include <array>

namespace game {

inline constexpr int kHelpLines = 8;

struct HelpText {
  const char* heading;
  std::array<const char*, kHelpLines> lines;  // nullptr ends the body
};

// Key rows 1..11 (index row - 1).
extern const std::array<HelpText, 11> keyHelpTexts;

enum ConfigOption { kOptionVolume = 0, kOptionDensity = 1, kOptionFrameSkip = 2, kOptionMouse = 3 };
extern const std::array<HelpText, 4> optionHelpTexts;

}  // namespace game

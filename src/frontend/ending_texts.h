// The closing dialogues of the two pilots, shown by the ending line by line. A line has three
// rows of vertical text, drawn from right to left; an empty row draws nothing. A spoken line's
// first row begins with the speaker and "「", its other rows with full-width spaces; line 0 is
// one narration row in the middle position.
#pragma once

#include <array>
#include <span>

namespace game {

struct EndingLine {
  std::array<const char*, 3> rows;
};

inline constexpr int kVovizerEndingLines = 42;
inline constexpr int kDuvaEndingLines = 32;

extern const std::array<EndingLine, kVovizerEndingLines> vovizerEndingDialogue;
extern const std::array<EndingLine, kDuvaEndingLines> duvaEndingDialogue;

// Pilot 0's or pilot 1's lines; none for any other pilot value.
std::span<const EndingLine> EndingDialogue(int pilot);

}  // namespace game

// The bonus text: copied from the plain folder into the working folder when the game is won.
#pragma once

namespace game {

inline constexpr const char* kBonusTextName = "おまけ.txt";

// 1 when "おまけ.txt" was written; 0 when it already existed or could not be made.
int CopyBonusText();

}  // namespace game

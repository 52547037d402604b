// The kit's file access. Everything the kit loads by name (images, sounds, music, models) is read
// whole through LoadFileBytes.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Reads a whole file by the game's name for it ("RES\gra\x.png"); false when it cannot be read.
bool LoadFileBytes(const char* path, std::vector<uint8_t>& out);

}  // namespace kit

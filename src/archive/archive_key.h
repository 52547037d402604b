// The archive key and the positional scrambling of archive bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_format.h"

namespace game {

struct ArchiveKey {
  uint8_t bytes[kArchiveKeySize] = {};
};

// Makes the key from a key string (null or empty: no key string).
void MakeArchiveKey(const char* keyString, ArchiveKey* key);
// The fallback key: every byte the fallback value, without the transform.
void MakeFallbackArchiveKey(ArchiveKey* key);

// Scrambles or unscrambles (the same operation) size bytes that lie at absolute file offset
// position.
void ScrambleArchiveBytes(size_t size, uint8_t* buffer, uint64_t position, const ArchiveKey& key);

}  // namespace game

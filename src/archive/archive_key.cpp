/*
 * Builds the 12-byte archive key and XORs archive bytes with it by absolute file offset. A key
 * string is repeated to 12 bytes and each position gets its own fixed transform, while the
 * fallback key is one repeated byte left untransformed. XOR makes scrambling its own inverse, so
 * one call both reads and writes.
 */
#include "archive/archive_key.h"

#include <cstring>

namespace game {

namespace {

uint8_t SwapHalves(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }
uint8_t RotateRight3(uint8_t b) { return static_cast<uint8_t>((b >> 3) | (b << 5)); }
uint8_t RotateLeft3(uint8_t b) { return static_cast<uint8_t>((b << 3) | (b >> 5)); }

}  // namespace

void MakeArchiveKey(const char* keyString, ArchiveKey* key) {
  uint8_t* k = key->bytes;
  size_t length = keyString == nullptr ? 0 : std::strlen(keyString);
  // An empty key string cannot be repeated to 12 bytes: it counts as no key string.
  if (length == 0) {
    std::memset(k, kArchiveKeyFill, kArchiveKeySize);
  } else {
    // Repeats the string cyclically: "abcde" fills abcdeabcdeab, and a longer string contributes
    // only its first 12 bytes.
    for (size_t i = 0; i < kArchiveKeySize; ++i) k[i] = static_cast<uint8_t>(keyString[i % length]);
  }
  k[0] = static_cast<uint8_t>(~k[0]);
  k[1] = SwapHalves(k[1]);
  k[2] = static_cast<uint8_t>(k[2] ^ kArchiveKeyK1);
  k[3] = static_cast<uint8_t>(~SwapHalves(k[3]));
  k[4] = static_cast<uint8_t>(~k[4]);
  k[5] = static_cast<uint8_t>(k[5] ^ kArchiveKeyK2);
  k[6] = static_cast<uint8_t>(~k[6]);
  k[7] = static_cast<uint8_t>(~RotateRight3(k[7]));
  k[8] = RotateLeft3(k[8]);
  k[9] = static_cast<uint8_t>(k[9] ^ kArchiveKeyK3);
  k[10] = static_cast<uint8_t>(SwapHalves(k[10]) ^ kArchiveKeyK4);
  k[11] = static_cast<uint8_t>(k[11] ^ kArchiveKeyK5);
}

void MakeFallbackArchiveKey(ArchiveKey* key) {
  std::memset(key->bytes, kArchiveKeyFallback, kArchiveKeySize);
}

void ScrambleArchiveBytes(size_t size, uint8_t* buffer, uint64_t position, const ArchiveKey& key) {
  // Starting from position modulo 12 lets a read begin anywhere: offset 25 starts at key byte 1,
  // the byte a pass from offset 0 would use there.
  size_t k = static_cast<size_t>(position % kArchiveKeySize);
  for (size_t i = 0; i < size; ++i) {
    buffer[i] ^= key.bytes[k];
    if (++k == kArchiveKeySize) k = 0;
  }
}

}  // namespace game

// The simulation digest: one 64-bit hash over every piece of state that play depends on, written
// field by field in a fixed little-endian byte order, so that the same run gives the same number
// on every compiler and optimisation level. Replays are checked against it frame by frame.
//
// Each area of the game contributes one function that feeds its state to the writer; the list
// of those functions (kDigestAreas in sim_digest.cpp) is the one place that names them. An area
// that is added to the game adds its function there.
#pragma once

#include <cstdint>

namespace game {

// FNV-1a over the bytes fed to it; every value goes in as its little-endian bytes.
class DigestWriter {
 public:
  void Byte(uint8_t v);
  void U16(uint16_t v);
  void U32(uint32_t v);
  void U64(uint64_t v);
  void I8(int8_t v) { Byte(static_cast<uint8_t>(v)); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // The double's 64 bits as they are (so -0.0 and 0.0 differ, like every other bit).
  void F64(double v);
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

// One area's contribution.
using DigestArea = void (*)(DigestWriter&);
struct DigestAreaEntry {
  const char* name;
  DigestArea feed;
};
// The areas in the order they are fed; count through DigestAreaCount.
const DigestAreaEntry* DigestAreas();
int DigestAreaCount();

// The digest of the whole simulation state now.
uint64_t SimulationDigest();

}  // namespace game

/*
 * Packs and unpacks the archive's LZ blocks. EncodeArchiveLz picks the rarest byte as escape,
 * finds back-references through hash chains and writes literals or escape tokens. DecodeArchiveLz
 * checks the header, then replays those tokens into the caller's buffer. Token layout must agree
 * on both sides: after the escape comes a code byte holding length bits 0-4, an extra-length flag
 * (4) and a distance field size (0-2 for 1-3 bytes, 3 to reuse the last distance).
 */
#include "archive/archive_lz.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "archive/archive_format.h"

namespace game {

namespace {

uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int64_t DecodeArchiveLz(const uint8_t* block, size_t blockSize, uint8_t* out, size_t outSize) {
  if (block == nullptr || blockSize < kArchiveLzHeaderSize) return -1;
  uint32_t decodedSize = LoadU32(block);
  uint32_t encodedSize = LoadU32(block + 4);
  // With no output buffer the call only reports the decoded size, before any size check.
  if (out == nullptr) return decodedSize;
  // The block must hold its own tokens and the output its whole decoded size.
  if (encodedSize < kArchiveLzHeaderSize || encodedSize > blockSize || decodedSize > outSize)
    return -1;
  const uint8_t escape = block[8];
  const uint8_t* in = block + kArchiveLzHeaderSize;
  const uint8_t* end = block + encodedSize;
  size_t written = 0;
  uint64_t lastDistance = 0;
  while (in < end) {
    uint8_t b = *in++;
    if (b != escape) {
      if (written >= decodedSize) return -1;
      out[written++] = b;
      continue;
    }
    if (in >= end) return -1;
    uint8_t c = *in++;
    if (c == escape) {
      if (written >= decodedSize) return -1;
      out[written++] = escape;
      continue;
    }
    // Code bytes skip the escape value, which would mean a doubled literal. With escape 100, byte
    // 101 is code 100.
    uint32_t code = c > escape ? c - 1u : c;
    uint32_t length = code >> 3;
    if (code & 4) {
      if (in >= end) return -1;
      // The extra byte supplies length bits 5 and up: code 69 gives 8, then an extra byte of 1
      // makes 40.
      length |= static_cast<uint32_t>(*in++) << 5;
    }
    length += kArchiveLzMinLength;
    uint64_t distance;
    uint32_t fieldSize = code & 3;
    if (fieldSize == 3) {
      // Repeats the previous back-reference's distance; there must be one.
      if (lastDistance == 0) return -1;
      distance = lastDistance;
    } else {
      if (static_cast<size_t>(end - in) < fieldSize + 1) return -1;
      uint32_t field = 0;
      for (uint32_t i = 0; i <= fieldSize; ++i) field |= static_cast<uint32_t>(*in++) << (8 * i);
      // Distances are stored less one, so a 1-byte field reaches 256.
      distance = static_cast<uint64_t>(field) + 1;
    }
    lastDistance = distance;
    // A reference may not reach before the output start or write past the declared size.
    if (distance > written || length > decodedSize - written) return -1;
    uint8_t* dst = out + written;
    const uint8_t* src = dst - distance;
    // Forward byte by byte: a distance shorter than the length repeats the last bytes.
    for (uint32_t i = 0; i < length; ++i) dst[i] = src[i];
    written += length;
  }
  // A stream that stops short of the declared size is refused, not returned partly filled.
  if (written != decodedSize) return -1;
  return decodedSize;
}

std::vector<uint8_t> EncodeArchiveLz(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(kArchiveLzHeaderSize);
  // The escape byte is the rarest byte, so literals seldom need doubling.
  std::array<size_t, 256> counts{};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint8_t escape =
      static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
  out[8] = escape;
  out.reserve(size / 2 + 64);

  // About two buckets per input byte keeps the chains short (up to a 4 MiB table).
  int hashBits = 10;
  while (hashBits < 20 && (size_t{1} << hashBits) < size * 2) ++hashBits;
  constexpr int kChainDepth = 48;
  constexpr size_t kGoodEnough = 1024;  // a match this long is not worth searching past
  std::vector<int32_t> head(size_t{1} << hashBits, -1);
  // For each position, the previous position that had the same hash, or -1.
  std::vector<int32_t> prev(size, -1);
  auto hashAt = [&](size_t i) {
    uint32_t v = LoadU32(data + i);
    // Multiplicative hashing of the 4 bytes at i, keeping the top hashBits bits.
    return static_cast<size_t>((v * 2654435761u) >> (32 - hashBits));
  };
  auto insert = [&](size_t i) {
    // Fewer than 4 bytes remain, so there is nothing to hash.
    if (i + 4 > size) return;
    size_t h = hashAt(i);
    prev[i] = head[h];
    head[h] = static_cast<int32_t>(i);
  };
  auto literal = [&](uint8_t b) {
    out.push_back(b);
    if (b == escape) out.push_back(escape);
  };

  size_t i = 0;
  while (i < size) {
    size_t bestLength = 0, bestDistance = 0;
    if (i + kArchiveLzMinLength <= size) {
      size_t maxLength = std::min<size_t>(kArchiveLzMaxLength, size - i);
      int32_t candidate = head[hashAt(i)];
      for (int depth = 0; candidate >= 0 && depth < kChainDepth;
           ++depth, candidate = prev[static_cast<size_t>(candidate)]) {
        size_t distance = i - static_cast<size_t>(candidate);
        // Chains run from newer to older positions, so every later candidate is farther still.
        if (distance > kArchiveLzMaxDistance) break;
        const uint8_t* a = data + candidate;
        const uint8_t* b = data + i;
        // Only a candidate that also matches one byte further can be longer.
        if (bestLength > 0 && (bestLength >= maxLength || a[bestLength] != b[bestLength])) continue;
        size_t length = 0;
        while (length < maxLength && a[length] == b[length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length >= kGoodEnough) break;
        }
      }
    }
    // With no match bestDistance is 0 and this wraps, but bestLength 0 sends the byte to the
    // literal branch.
    size_t fieldSize = bestDistance - 1 < 0x100 ? 1 : bestDistance - 1 < 0x10000 ? 2 : 3;
    size_t lengthField = bestLength - kArchiveLzMinLength;
    // Escape, code byte, an optional extra length byte and the distance bytes.
    size_t cost = 2 + (lengthField >= 32 ? 1 : 0) + fieldSize;
    size_t literalCost = 0;
    for (size_t k = 0; k < bestLength; ++k) literalCost += data[i + k] == escape ? 2 : 1;
    // A match is used only when its token is shorter than writing the same bytes as literals.
    if (bestLength >= kArchiveLzMinLength && cost < literalCost) {
      uint32_t code = static_cast<uint32_t>(((lengthField & 31) << 3) |
                                            (lengthField >= 32 ? 4 : 0) | (fieldSize - 1));
      out.push_back(escape);
      // Codes at or above the escape move up one, which the decoder undoes.
      out.push_back(static_cast<uint8_t>(code < escape ? code : code + 1));
      if (lengthField >= 32) out.push_back(static_cast<uint8_t>(lengthField >> 5));
      size_t field = bestDistance - 1;
      for (size_t k = 0; k < fieldSize; ++k) out.push_back(static_cast<uint8_t>(field >> (8 * k)));
      // Every covered position joins the chains, so later matches can start inside this one.
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      literal(data[i]);
      insert(i);
      ++i;
    }
  }
  // The header is filled last; the encoded size counts the header and is only known now.
  PutU32(out, 0, static_cast<uint32_t>(size));
  PutU32(out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace game

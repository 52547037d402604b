// The archive's LZ blocks: a 9-byte header (decoded size, encoded size, escape byte) and a byte
// stream of literals and back-references introduced by the escape byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// Decodes one LZ block of blockSize bytes. With no output buffer, returns the decoded size of
// the header. Otherwise decodes into out (outSize bytes) and returns the decoded size, or -1 for
// a damaged block: a header that does not fit, an encoded size beyond the block, a token cut
// short, a back-reference before the start of the output or past the decoded size, a repeat of
// the previous distance before any back-reference, or output that does not come out at exactly
// the decoded size.
int64_t DecodeArchiveLz(const uint8_t* block, size_t blockSize, uint8_t* out, size_t outSize);

// Encodes bytes as one LZ block (the packer's side).
std::vector<uint8_t> EncodeArchiveLz(const uint8_t* data, size_t size);

}  // namespace game

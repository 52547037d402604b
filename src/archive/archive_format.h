// The resource archive's file format: the constants shared by the reader and the packer.
// Little-endian throughout; every byte of the file is scrambled by its position with a 12-byte key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

inline constexpr uint16_t kArchiveMagic = 0x5844;  // the bytes 0x44 0x58
inline constexpr uint16_t kArchiveMaxVersion = 4;
inline constexpr uint32_t kArchiveHeaderSize = 24;       // versions 0 to 3
inline constexpr uint32_t kArchiveHeaderSizeV4 = 28;     // version 4 adds the code page
inline constexpr uint32_t kArchiveFileEntrySizeV0 = 40;  // versions 0 and 1
inline constexpr uint32_t kArchiveFileEntrySize = 44;    // versions 2 to 4 add the stored size
inline constexpr uint32_t kArchiveDirRecordSize = 16;
inline constexpr uint32_t kArchiveDirectoryBit = 0x10;
inline constexpr uint32_t kArchiveFileAttribute = 0x20;
inline constexpr uint32_t kArchiveNotCompressed = 0xFFFFFFFF;
inline constexpr uint32_t kArchiveNoParent = 0xFFFFFFFF;

// What the reader takes from a header and an entry before it has read the bytes behind them. The
// data set's largest member decodes to under 3 MiB and its table block is under 32 KiB: a member
// declaring more than 64 MiB (decoded, or stored plain) or a table block declaring more than
// 16 MiB is damage, refused before anything of that size is allocated or read. The packer
// refuses to write either.
inline constexpr uint32_t kArchiveMemberSizeLimit = 64u << 20;
inline constexpr uint32_t kArchiveTableSizeLimit = 16u << 20;

// Packed names: up to 1024 bytes, so a path component holds at most 1023 bytes.
inline constexpr size_t kArchivePackedNameMax = 1024;

// The LZ block: decoded size, encoded size (header included), escape byte, tokens.
inline constexpr uint32_t kArchiveLzHeaderSize = 9;
inline constexpr uint32_t kArchiveLzMinLength = 4;
inline constexpr uint32_t kArchiveLzMaxLength = 8195;
inline constexpr uint32_t kArchiveLzMaxDistance = 1u << 24;

// The key: 12 bytes made from the key string by a per-position transform.
inline constexpr size_t kArchiveKeySize = 12;
inline constexpr uint8_t kArchiveKeyFill = 0x3C;  // every byte when no key string is set
inline constexpr uint8_t kArchiveKeyFallback =
    0xA5;  // every byte of the fallback key, untransformed
inline constexpr uint8_t kArchiveKeyK1 = 0x5B;
inline constexpr uint8_t kArchiveKeyK2 = 0xC7;
inline constexpr uint8_t kArchiveKeyK3 = 0x2E;
inline constexpr uint8_t kArchiveKeyK4 = 0x91;
inline constexpr uint8_t kArchiveKeyK5 = 0x6D;

// The key string the game's archive is scrambled with (a build setting).
#ifdef ZUVO_ARCHIVE_KEY
inline constexpr const char* kGameArchiveKeyString = ZUVO_ARCHIVE_KEY;
#else
inline constexpr const char* kGameArchiveKeyString = "pk7rdzmyaus52.ve.";
#endif

// The code page of the names and the character set it selects (0 default, 1 Shift-JIS,
// 2 Korean, 3 Big5, 4 GB2312); archives below version 4 carry no code page.
inline int ArchiveCharSetOf(uint16_t version, uint32_t codePage) {
  if (version < 4) return 0;
  switch (codePage) {
    case 932: return 1;
    case 949: return 2;
    case 950: return 3;
    case 936: return 4;
    default: return 0;
  }
}

}  // namespace game

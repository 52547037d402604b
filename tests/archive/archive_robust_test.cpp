/*
 * Checks that the archive reader refuses damaged archives or confines each failure to the member
 * it hits. The fixture packs two members, 200 random bytes and 3000 repetitive bytes, and keeps
 * the unscrambled image in plain_. Each test damages a copy of plain_, scrambles it again through
 * Save, and opens it from disk or from memory. The cases cover an intact read-back, every
 * truncation, single header, table and block fields, byte flips over the whole image, and a file
 * shortened after its stream opened.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive_test_util.h"

namespace {

using archive_test::Bytes;
using archive_test::GetU32;
using archive_test::Member;
using archive_test::SetU32;

// The same key string scrambles plain_ in SetUp, scrambles each saved copy, and opens the file; a
// mismatch anywhere would make every open fail.
const char* const kKey = game::kGameArchiveKeyString;

// Reads a member whole; false when it does not open. Never more bytes than the entry's size.
bool TryRead(game::ArchiveReader* reader, const char* path, std::vector<uint8_t>* out) {
  game::ArchiveStream stream;
  if (game::OpenArchiveStream(&stream, reader, path, 0) != 0) return false;
  out->clear();
  uint8_t chunk[512];
  size_t got;
  // The loop ends when a read gives 0 bytes, or at the first chunk that pushes the total past the
  // entry's size, so a stream that over-reports cannot loop without limit.
  while ((got = game::ReadArchiveStream(&stream, chunk, sizeof chunk)) > 0) {
    out->insert(out->end(), chunk, chunk + got);
    EXPECT_LE(out->size(), stream.entry.size);
    if (out->size() > stream.entry.size) break;
  }
  game::CloseArchiveStream(&stream);
  return true;
}

class ArchiveReaderRobust : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ArchiveWriteOptions options;
    files_ = {Member("STORED.BIN", archive_test::RandomBytes(200, 5)),
              Member("DIR\\PACKED.TXT", archive_test::RepetitiveBytes(3000))};
    plain_ = archive_test::Pack(files_, options);
    archive_test::Scramble(plain_, kKey);  // the archive's bytes as they mean
    path_ = dir_ / "RES.tvl";
  }
  void TearDown() override { game::CloseArchive(&reader_); }

  // Writes the plain bytes, scrambled again.
  void Save(std::vector<uint8_t> bytes) {
    archive_test::Scramble(bytes, kKey);
    archive_test::WriteFile(path_, bytes);
  }
  // Gives 0 when the archive opens and -1 when it is refused, as the tests below expect.
  int Open() { return game::OpenArchiveOnDisk(&reader_, path_.c_str(), kKey); }

  // Offsets of the tables in the plain archive (version 4).
  uint32_t TableOffset() const { return GetU32(plain_, 12); }
  // The header field at 12 is the table block's absolute offset, and the fields at 16 and 20 are
  // relative to it.
  uint32_t FileTable() const { return TableOffset() + GetU32(plain_, 16); }
  uint32_t DirTable() const { return TableOffset() + GetU32(plain_, 20); }
  // The file entry of a member, found by its data size.
  size_t EntryOf(uint32_t size) const {
    // File entries are 44 bytes each and run from the file table up to the directory table; the
    // word at 36 is the data size. Sizes 200 and 3000 are unique, so each member matches exactly
    // one entry.
    for (size_t at = FileTable(); at + 44 <= DirTable(); at += 44) {
      if (GetU32(plain_, at + 36) == size) return at;
    }
    ADD_FAILURE() << "no entry of size " << size;
    return 0;
  }

  archive_test::TempDir dir_;
  std::vector<game::ArchiveInputFile> files_;
  std::vector<uint8_t> plain_;
  std::string path_;
  game::ArchiveReader reader_;
};

TEST_F(ArchiveReaderRobust, IntactArchiveReadsBack) {
  Save(plain_);
  ASSERT_EQ(Open(), 0);
  std::vector<uint8_t> out;
  ASSERT_TRUE(TryRead(&reader_, "STORED.BIN", &out));
  EXPECT_EQ(out, files_[0].data);
  ASSERT_TRUE(TryRead(&reader_, "DIR\\PACKED.TXT", &out));
  EXPECT_EQ(out, files_[1].data);
}

TEST_F(ArchiveReaderRobust, TruncatedArchivesDoNotOpen) {
  // The tables lie at the end, so every cut loses part of them.
  for (size_t length = 0; length < plain_.size(); ++length) {
    // Lengths run from 0 to one byte short of the whole image, so no cut keeps the complete
    // tables.
    Save(std::vector<uint8_t>(plain_.begin(), plain_.begin() + static_cast<long>(length)));
    EXPECT_EQ(Open(), -1) << length;
    EXPECT_FALSE(reader_.inUse);
  }
}

TEST_F(ArchiveReaderRobust, DamagedHeadersAndTablesFail) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int open;          // expected result of the open
    bool storedReads;  // STORED.BIN still reads when the archive opens
    bool packedReads;  // DIR\PACKED.TXT still reads
  };
  const uint32_t tableOffset = TableOffset();
  const size_t stored = EntryOf(200), packed = EntryOf(3000);
  // Word 40 of an entry is its size as stored.
  const uint32_t packedStored = GetU32(plain_, packed + 40);
  // The data's absolute start is the header's data offset (at 8) plus the entry's offset (at 32).
  // The block header found there holds the decoded size, then the encoded size at +4.
  const uint32_t packedData = GetU32(plain_, 8) + GetU32(plain_, packed + 32);
  // Header damage expects -1. Entry and block damage expects the archive to open, with only the
  // member hit failing to read. A huge root entry count still opens and reads both members.
  const Case cases[] = {
      {"version 5", [](auto& b) { b[2] = 5; }, -1, false, false},
      {"table block past the end", [&](auto& b) { SetU32(b, 12, tableOffset + 1); }, -1, false,
       false},
      {"table block size past the end", [](auto& b) { SetU32(b, 4, 0xFFFFFFF0u); }, -1, false,
       false},
      {"file table offset outside the block", [](auto& b) { SetU32(b, 16, 0x7FFFFFFF); }, -1, false,
       false},
      {"root record outside the block", [&](auto& b) { SetU32(b, 20, GetU32(b, 4) - 8); }, -1,
       false, false},
      {"data start past the end", [](auto& b) { SetU32(b, 8, 0xFFFFFF00u); }, -1, false, false},
      {"root entry count huge", [&](auto& b) { SetU32(b, DirTable() + 8, 0xFFFFFFFFu); }, 0, true,
       true},
      {"root first entry outside", [&](auto& b) { SetU32(b, DirTable() + 12, 0xFFFFFF00u); }, 0,
       false, false},
      {"name offset outside", [&](auto& b) { SetU32(b, stored, 0xFFFFFFF0u); }, 0, false, true},
      {"name word count huge", [&](auto& b) { SetU32(b, tableOffset + GetU32(b, stored), 0xFFFF); },
       0, false, true},
      {"member data past the end", [&](auto& b) { SetU32(b, stored + 32, 0xFFFFFF00u); }, 0, false,
       true},
      {"member size past the end", [&](auto& b) { SetU32(b, stored + 36, 0x7FFFFFFF); }, 0, false,
       true},
      {"folder record outside",
       [&](auto& b) {
         for (size_t at = FileTable(); at + 44 <= DirTable(); at += 44) {
           if (GetU32(b, at + 4) & 0x10) SetU32(b, at + 32, 0xFFFFFFF0u);
         }
       },
       0, true, false},
      {"stored size larger than the block says",
       [&](auto& b) { SetU32(b, packed + 40, packedStored + 1); }, 0, true, false},
      {"stored size smaller than the block says",
       [&](auto& b) { SetU32(b, packed + 40, packedStored - 1); }, 0, true, false},
      {"decoded size differs from the entry", [&](auto& b) { SetU32(b, packed + 36, 2999); }, 0,
       true, false},
      {"block decoded size differs", [&](auto& b) { SetU32(b, packedData, 3001); }, 0, true, false},
      {"block encoded size differs", [&](auto& b) { SetU32(b, packedData + 4, packedStored - 1); },
       0, true, false},
      {"bad token in the block",
       [&](auto& b) {
         b[packedData + 9] = b[packedData + 8];  // escape byte: its code now follows
         b[packedData + 10] = static_cast<uint8_t>(b[packedData + 8] == 0xFF ? 0xFE : 0xFF);
       },
       0, true, false},
      {"stored size below a block header", [&](auto& b) { SetU32(b, packed + 40, 4); }, 0, true,
       false},
      {"decoded size beyond what the block can hold",
       [&](auto& b) { SetU32(b, packed + 36, 0xFFFFFFF0u); }, 0, true, false},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no damage carries over into the next case.
    std::vector<uint8_t> bytes = plain_;
    c.damage(bytes);
    Save(bytes);
    ASSERT_EQ(Open(), c.open) << c.what;
    if (c.open != 0) continue;
    std::vector<uint8_t> out;
    bool storedOk = TryRead(&reader_, "STORED.BIN", &out) && out == files_[0].data;
    bool packedOk = TryRead(&reader_, "DIR\\PACKED.TXT", &out) && out == files_[1].data;
    EXPECT_EQ(storedOk, c.storedReads) << c.what;
    EXPECT_EQ(packedOk, c.packedReads) << c.what;
    // Closing here lets the next case's Open reuse reader_.
    game::CloseArchive(&reader_);
  }
}

// Nothing is expected of the results. The test fails only by crashing, or through TryRead's check
// that no read runs past an entry's size. Each byte gets three flips: the low bit, the high bit
// and all bits.
TEST_F(ArchiveReaderRobust, EveryDamagedByteStaysInsideTheBuffers) {
  for (size_t at = 0; at < plain_.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> bytes = plain_;
      bytes[at] ^= flip;
      Save(bytes);
      if (Open() != 0) continue;
      std::vector<uint8_t> out;
      TryRead(&reader_, "STORED.BIN", &out);
      TryRead(&reader_, "DIR\\PACKED.TXT", &out);
      kit::FileFindData item;
      if (auto state = game::FirstArchiveDirEntry(&reader_, "DIR\\*", &item)) {
        while (game::NextArchiveDirEntry(state.get(), &item) == 0) {
        }
      }
      game::CloseArchive(&reader_);
    }
  }
  // The same damage in an image held in memory.
  for (size_t at = 0; at < plain_.size(); at += 3) {
    std::vector<uint8_t> bytes = plain_;
    bytes[at] ^= 0x5A;
    archive_test::Scramble(bytes, kKey);
    if (game::OpenArchiveFromMemory(&reader_, bytes.data(), bytes.size(), kKey) != 0) continue;
    std::vector<uint8_t> out;
    TryRead(&reader_, "STORED.BIN", &out);
    TryRead(&reader_, "DIR\\PACKED.TXT", &out);
    game::CloseArchive(&reader_);
  }
}

TEST_F(ArchiveReaderRobust, ArchiveCutShortAfterOpeningGivesOnlyWhatIsThere) {
  Save(plain_);
  ASSERT_EQ(Open(), 0);
  game::ArchiveStream stream;
  ASSERT_EQ(game::OpenArchiveStream(&stream, &reader_, "STORED.BIN", 0), 0);
  // This is the absolute offset of STORED.BIN's data. Cutting the file 50 bytes past it leaves 150
  // of its 200 bytes missing.
  uint32_t start = GetU32(plain_, 8) + GetU32(plain_, EntryOf(200) + 32);
  std::filesystem::resize_file(path_, start + 50);
  // The 0xEE fill shows whether the read wrote past the 50 bytes it returned.
  std::vector<uint8_t> buffer(200, 0xEE);
  EXPECT_EQ(game::ReadArchiveStream(&stream, buffer.data(), buffer.size()), 50u);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 50, files_[0].data.begin()));
  EXPECT_EQ(buffer[50], 0xEE) << "nothing written past the bytes read";
  // The position reports only the 50 bytes actually read, not the 200 requested.
  EXPECT_EQ(game::TellArchiveStream(&stream), 50);
  game::CloseArchiveStream(&stream);
}

}  // namespace

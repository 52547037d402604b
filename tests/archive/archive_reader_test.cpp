/*
 * Tests the archive reader on archives built by archive_test::Pack. Members round-trip in versions
 * 0 to 4, lookups ignore letter case except inside double-byte characters, folders are no members,
 * and streams stop at the end and clamp seeks. Keys, listings, folder changes and in-memory images
 * are tested as well. ReadMember drives the stream calls in their order: open, read in chunks
 * (completing each asynchronous read before its bytes are used), check the end flag, close. The
 * fixture's one reader is closed by TearDown, so loops that reopen it close it at each turn. The
 * name packing, wildcard and path splitting tests need no archive.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive_test_util.h"
#include "kit/stream_services.h"

namespace {

using archive_test::Bytes;
using archive_test::Member;
using archive_test::TempDir;

// CP932 spellings: "ヂ" 83 61 (trail byte "a"), "ア" 83 41 (trail byte "A"), "ソ" 83 5C and
// "表" 95 5C (trail byte "\").
const std::string kDi = "\x83\x61";
const std::string kA = "\x83\x41";
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";

// Reads a whole member through a stream in 7000-byte chunks, which divide neither 300000 nor
// 400000, so large members end on a short read. An open failure is recorded and gives an empty
// result, so the caller's data comparison fails too.
std::vector<uint8_t> ReadMember(game::ArchiveReader* reader, const std::string& path,
                                int async = 0) {
  game::ArchiveStream stream;
  if (game::OpenArchiveStream(&stream, reader, path.c_str(), async) != 0) {
    ADD_FAILURE() << "no member " << path;
    return {};
  }
  std::vector<uint8_t> out;
  uint8_t chunk[7000];
  size_t got;
  while ((got = game::ReadArchiveStream(&stream, chunk, sizeof chunk)) > 0) {
    if (async) {
      // In asynchronous mode, a read's bytes count only after CompleteArchiveStreamRead returns 1.
      EXPECT_EQ(game::CompleteArchiveStreamRead(&stream), 1);
    }
    out.insert(out.end(), chunk, chunk + got);
  }
  // The loop ends on a read that returned 0, and only such a read sets the end flag.
  EXPECT_EQ(game::ArchiveStreamAtEnd(&stream), -1);
  game::CloseArchiveStream(&stream);
  return out;
}

// Covers empty and one-byte members, 300000 random and 400000 repetitive bytes, and a path ten
// folders deep. It also has names of exactly 4 bytes, which pack to two words with their zero
// word, and CP932 names whose trail bytes equal an ASCII letter or a backslash. Index 2 and 3 are
// used by other tests.
std::vector<game::ArchiveInputFile> RoundTripMembers() {
  return {
      Member("empty.bin", {}),
      Member("one.bin", {0x7F}),
      Member("GRA\\random.bin", archive_test::RandomBytes(300000, 7)),
      Member("GRA\\logo\\TITLE.bmp", archive_test::RepetitiveBytes(400000)),
      Member("a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\deep.txt", Bytes("deep")),
      Member("ABCD", Bytes("four")),  // exactly 4 bytes: 2 words
      Member("se\\wxyz", Bytes("four too")),
      Member(kDi + ".txt", Bytes("di")),  // trail byte "a" must not become "A"
      Member(kA + ".txt", Bytes("a")),
      Member(kSo + "\\" + kHyo + ".txt", Bytes("so hyo")),  // trail bytes "\" are not separators
      Member(kHyo + "x\\" + kSo + "y.dat", Bytes("hyo so")),
  };
}

class ArchiveReaderTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes, const char* name = "RES.tvl") {
    std::string path = dir_ / name;
    archive_test::WriteFile(path, bytes);
    return path;
  }
  TempDir dir_;
  game::ArchiveReader reader_;
  // Closing here also covers the paths where an ASSERT returns early with the reader open.
  void TearDown() override { game::CloseArchive(&reader_); }
};

TEST_F(ArchiveReaderTest, MembersRoundTripInEveryVersion) {
  const auto members = RoundTripMembers();
  for (uint16_t version = 0; version <= 4; ++version) {
    for (auto compression : {game::ArchiveCompression::Auto, game::ArchiveCompression::Always}) {
      game::ArchiveWriteOptions options;
      options.version = version;
      options.compression = compression;
      std::string path = Write(archive_test::Pack(members, options));
      ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0)
          << version;
      EXPECT_EQ(reader_.version, version);
      // Only version 4 archives carry the Shift JIS character set; earlier versions read as the
      // default set.
      EXPECT_EQ(reader_.charSet, version == 4 ? kit::kCharSetShiftJis : kit::kCharSetDefault);
      for (const auto& m : members) {
        EXPECT_EQ(ReadMember(&reader_, m.path), m.data) << "version " << version << " " << m.path;
      }
      // The random member is read again asynchronously, in the same 7000-byte chunks.
      EXPECT_EQ(ReadMember(&reader_, "GRA\\random.bin", 1), members[2].data) << "asynchronous read";
      game::CloseArchive(&reader_);
    }
  }
}

// Under the default packing, the random bytes and the empty member are stored plain, marked by
// kArchiveNotCompressed in storedSize. The repetitive member must shrink below a tenth of its
// size.
TEST_F(ArchiveReaderTest, CompressionIsUsedWhereItHelps) {
  std::string path = Write(archive_test::Pack(RoundTripMembers()));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
  game::ArchiveFileEntry random, repetitive, empty;
  ASSERT_TRUE(game::FindArchiveFileEntry("GRA\\random.bin", &reader_, &random));
  ASSERT_TRUE(game::FindArchiveFileEntry("GRA\\logo\\TITLE.bmp", &reader_, &repetitive));
  ASSERT_TRUE(game::FindArchiveFileEntry("empty.bin", &reader_, &empty));
  EXPECT_EQ(random.storedSize, game::kArchiveNotCompressed);
  EXPECT_EQ(empty.storedSize, game::kArchiveNotCompressed);
  EXPECT_LT(repetitive.storedSize, repetitive.size / 10);
}

TEST_F(ArchiveReaderTest, LookupsAreCaseInsensitiveExceptInsideDoubleByteCharacters) {
  std::string path = Write(archive_test::Pack(RoundTripMembers()));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
  EXPECT_EQ(ReadMember(&reader_, "gra\\LOGO\\title.BMP").size(), 400000u);
  // Forward slashes separate folders as backslashes do.
  EXPECT_EQ(ReadMember(&reader_, "Gra/Logo/Title.Bmp").size(), 400000u);
  EXPECT_EQ(ReadMember(&reader_, "abcd"), Bytes("four"));
  EXPECT_EQ(ReadMember(&reader_, "SE\\WXYZ"), Bytes("four too"));
  // kDi and kA differ only in a trail byte, 'a' against 'A'. Each is found as written even with
  // the extension in another case, so trail bytes are compared unchanged.
  EXPECT_EQ(ReadMember(&reader_, kDi + ".TXT"), Bytes("di"));
  EXPECT_EQ(ReadMember(&reader_, kA + ".txt"), Bytes("a"));
  EXPECT_EQ(ReadMember(&reader_, kSo + "/" + kHyo + ".TXT"), Bytes("so hyo"));
  // kHyo and kSo end in a backslash byte, and that byte is not taken as a folder separator.
  EXPECT_EQ(ReadMember(&reader_, kHyo + "X\\" + kSo + "Y.DAT"), Bytes("hyo so"));
}

TEST_F(ArchiveReaderTest, PathsNamingFoldersOrMissingFoldersFindNothing) {
  std::string path = Write(
      archive_test::Pack({Member("GRA\\X.PNG", Bytes("x")), Member("GRA\\MISSING", Bytes("file")),
                          Member("TOP", Bytes("top")), Member("SUB\\TOP", Bytes("sub"))}));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
  struct Case {
    const char* path;
    bool found;
  };
  // A folder name, a path through a file, a trailing separator, a name outside its folder and the
  // empty path all find nothing. A leading backslash starts from the root.
  const Case cases[] = {
      {"GRA\\X.PNG", true},    {"GRA", false},
      {"GRA\\", false},        {"GRA\\MISSING\\X.PNG", false},
      {"GRA\\MISSING", true},  {"NOPE\\X.PNG", false},
      {"TOP", true},           {"\\GRA\\X.PNG", true},
      {"GRA\\X.PNG\\", false}, {"X.PNG", false},
      {"SUB\\TOP", true},      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::FindArchiveFileEntry(c.path, &reader_, nullptr), c.found) << c.path;
    // A lookup may walk folders but must leave currentDir at the root it started from.
    EXPECT_EQ(reader_.currentDir, 0u) << "lookups restore the current folder";
  }
  game::ArchiveStream stream;
  EXPECT_EQ(game::OpenArchiveStream(&stream, &reader_, "GRA", 0), -1);
}

TEST_F(ArchiveReaderTest, ReadsStopAtTheEndAndSeeksClamp) {
  std::vector<uint8_t> data = archive_test::RandomBytes(100, 3);
  for (auto compression : {game::ArchiveCompression::Never, game::ArchiveCompression::Always}) {
    game::ArchiveWriteOptions options;
    options.compression = compression;
    std::string path = Write(archive_test::Pack({Member("M.BIN", data)}, options));
    ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
    game::ArchiveStream s;
    ASSERT_EQ(game::OpenArchiveStream(&s, &reader_, "m.bin", 0), 0);
    uint8_t buffer[16] = {};
    // Whence 2 counts from the end: -4 from 100 gives 96, and a 10-byte read there returns only
    // the 4 bytes left.
    EXPECT_EQ(game::SeekArchiveStream(&s, -4, 2), 0);
    EXPECT_EQ(game::TellArchiveStream(&s), 96);
    EXPECT_EQ(game::ReadArchiveStream(&s, buffer, 10), 4u);
    EXPECT_EQ(std::memcmp(buffer, data.data() + 96, 4), 0);
    EXPECT_EQ(game::ArchiveStreamAtEnd(&s), 0) << "the flag is set only by a read at the end";
    EXPECT_EQ(game::ReadArchiveStream(&s, buffer, 10), 0u);
    EXPECT_EQ(game::ArchiveStreamAtEnd(&s), -1);
    EXPECT_EQ(game::ReadArchiveStream(&s, buffer, 10), 0u);
    // Whence 0 counts from the start, and -5 clamps to 0. The seek also clears the end flag.
    EXPECT_EQ(game::SeekArchiveStream(&s, -5, 0), 0);
    EXPECT_EQ(game::ArchiveStreamAtEnd(&s), 0);
    EXPECT_EQ(game::TellArchiveStream(&s), 0);
    // Whence 1 counts from the current position, and 1000 from 0 clamps to the size, 100.
    EXPECT_EQ(game::SeekArchiveStream(&s, 1000, 1), 0);
    EXPECT_EQ(game::TellArchiveStream(&s), 100);
    EXPECT_EQ(game::SeekArchiveStream(&s, 10, 0), 0);
    // Position 10 plus 5 is 15, so the read returns bytes 15 to 17.
    EXPECT_EQ(game::SeekArchiveStream(&s, 5, 1), 0);
    EXPECT_EQ(game::ReadArchiveStream(&s, buffer, 3), 3u);
    EXPECT_EQ(std::memcmp(buffer, data.data() + 15, 3), 0);
    game::CloseArchiveStream(&s);
    game::CloseArchive(&reader_);
  }
}

TEST_F(ArchiveReaderTest, KeysFallbackAndWrongKeys) {
  const std::vector<game::ArchiveInputFile> members = {Member("A.TXT", Bytes("alpha"))};
  game::ArchiveWriteOptions fallback;
  fallback.fallbackKey = true;
  std::string path = Write(archive_test::Pack(members, fallback));
  // Scrambled with the fallback key: opens through the second magic test, with any key string.
  for (const char* key : {static_cast<const char*>(nullptr), "pk7rdzmyaus52.ve.", "other"}) {
    ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), key), 0);
    EXPECT_EQ(ReadMember(&reader_, "A.TXT"), Bytes("alpha"));
    game::CloseArchive(&reader_);
  }
  game::ArchiveWriteOptions other;
  other.keyString = "another key!";
  path = Write(archive_test::Pack(members, other));
  // The wrong key fails, and the reader is left not in use, so it can open again.
  EXPECT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), -1);
  EXPECT_FALSE(reader_.inUse);
  // The first 12 characters, "another key!", match the key the archive was packed with, and the
  // rest is ignored.
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), "another key!XYZ"), 0)
      << "only 12 characters count";
  EXPECT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), "another key"), -1)
      << "a reader in use cannot open";
  game::CloseArchive(&reader_);
  game::ArchiveWriteOptions none;
  none.keyString = nullptr;
  path = Write(archive_test::Pack(members, none));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), ""), 0)
      << "an empty key string is no key string";
  EXPECT_EQ(ReadMember(&reader_, "a.txt"), Bytes("alpha"));
}

// Character set 1 is the double-byte set here. Packing upper-cases single bytes and stops at a
// separator, and `used` counts the bytes consumed. Words come to length / 4 + 1, so the zero fill
// is always at least one byte. The check is the sum of the upper-cased bytes.
TEST(ArchiveNames, Packing) {
  game::PackedArchiveName packed;
  size_t used = 0;
  ASSERT_EQ(game::PackArchiveNameInCharSet(&packed, 1, "abcd\\rest", &used), 0);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(packed.words, 2);  // 4 bytes of name and 4 zeros
  EXPECT_EQ(packed.check, 'A' + 'B' + 'C' + 'D');
  EXPECT_EQ(std::memcmp(packed.name, "ABCD\0\0\0\0", 8), 0);
  ASSERT_EQ(game::PackArchiveNameInCharSet(&packed, 1, "abc", &used), 0);
  EXPECT_EQ(packed.words, 1);
  // The trail byte of a double-byte character is kept, even "a" or "\".
  std::string mixed = "x" + kDi + kSo + "y/z";
  ASSERT_EQ(game::PackArchiveNameInCharSet(&packed, 1, mixed.c_str(), &used), 0);
  // Six bytes are used: x, two double-byte characters and y. The '/' stops the component.
  EXPECT_EQ(used, 6u);
  EXPECT_EQ(std::memcmp(packed.name, "X\x83\x61\x83\x5CY\0\0", 8), 0);
  // The same bytes outside a double-byte set are upper-cased and split.
  ASSERT_EQ(game::PackArchiveNameInCharSet(&packed, 2, "\x83\x61", &used), 0);
  EXPECT_EQ(std::memcmp(packed.name, "\x83\x61", 2), 0);
  // A lead byte at the end does not take the terminator with it.
  const char dangling[] = {'A', '\x83', '\0', 'Z', '\0'};
  ASSERT_EQ(game::PackArchiveNameInCharSet(&packed, 1, dangling, &used), 0);
  // 'A' and the lone lead byte are consumed, and packing stops at the zero after them.
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(packed.words, 1);
  // Components too long for 1024 bytes are refused.
  std::string longest(1023, 'n'), tooLong(1024, 'n');
  EXPECT_EQ(game::PackArchiveNameInCharSet(&packed, 1, longest.c_str(), &used), 0);
  EXPECT_EQ(packed.words, 256);
  EXPECT_EQ(game::PackArchiveNameInCharSet(&packed, 1, tooLong.c_str(), &used), -1);
}

TEST(ArchiveNames, WildcardsAndSplitting) {
  game::ArchiveReader sjis;
  sjis.charSet = 1;
  struct Case {
    std::string name, pattern;
    bool match;
  };
  // "**E" matches TITLE because stars may match nothing. A `?` needs exactly one character, so
  // "A?C" cannot match "AB".
  const Case cases[] = {
      {"TITLE.BMP", "*", true},
      {"TITLE.BMP", "*.BMP", true},
      {"TITLE.BMP", "*.PNG", false},
      {"TITLE.BMP", "T?TLE.*", true},
      {"TITLE.BMP", "TITLE.BM", false},
      {"TITLE", "TITLE*", true},
      {"TITLE", "**E", true},
      {"AB", "A?C", false},
      {kSo + ".TXT", kSo + ".*", true},
      {kA + ".TXT", kSo + ".*", false},
      {".", "*", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    // MatchWildcard returns 0 on a match.
    EXPECT_EQ(game::MatchWildcard(c.name.c_str(), c.pattern.c_str(), &sjis) == 0, c.match)
        << c.name << " " << c.pattern;
  }
  std::string name, dir;
  game::SplitDirAndName(("GRA\\" + kSo + "\\*.BMP").c_str(), &sjis, &name, &dir);
  // The folder part keeps its final separator, and kSo's trailing backslash byte stays inside it.
  EXPECT_EQ(dir, "GRA\\" + kSo + "\\");
  EXPECT_EQ(name, "*.BMP");
  // kHyo's second byte is a backslash, yet the whole string stays a name with no folder.
  game::SplitDirAndName((kHyo + "X").c_str(), &sjis, &name, &dir);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(name, kHyo + "X");
}

TEST_F(ArchiveReaderTest, ListingsGiveNamesAsWrittenSizesAndDates) {
  game::ArchiveInputFile dated = Member("gra\\Logo.png", Bytes("12345"));
  // Creation and write times are both set, so the listing's write date and creation date can each
  // be checked against the same local date.
  dated.writeTime = kit::UnixTimeToFileTime(1700000000);
  dated.creationTime = dated.writeTime;
  game::ArchiveInputFile folder;
  folder.path = "gra\\sub";
  folder.isDirectory = true;
  std::string path = Write(
      archive_test::Pack({dated, Member("gra\\b.bmp", Bytes("b")), folder, Member("top.txt", {})}));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
  kit::FileFindData item;
  auto state = game::FirstArchiveDirEntry(&reader_, "GRA\\*", &item);
  ASSERT_TRUE(state);
  std::vector<std::string> names{item.name};
  while (game::NextArchiveDirEntry(state.get(), &item) == 0) {
    names.push_back(item.name);
    if (names.back() == "Logo.png") {
      EXPECT_EQ(item.size, 5);
      EXPECT_EQ(item.isDirectory, 0);
      kit::FileDate expected = kit::FileTimeToLocalDate(dated.writeTime);
      EXPECT_EQ(item.lastWrite.year, expected.year);
      EXPECT_EQ(item.lastWrite.minute, expected.minute);
      EXPECT_EQ(item.creation.second, expected.second);
    }
    if (names.back() == "sub") {
      EXPECT_EQ(item.isDirectory, 1);
    }
  }
  // Names come back as written, in this order after "." and "..". Folders are listed with
  // isDirectory set.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "b.bmp", "Logo.png", "sub"}));
  // The root has no "..", patterns are upper-cased and matched against the packed names.
  state = game::FirstArchiveDirEntry(&reader_, "*.txt", &item);
  ASSERT_TRUE(state);
  EXPECT_STREQ(item.name, "top.txt");
  EXPECT_EQ(game::NextArchiveDirEntry(state.get(), &item), -1);
  // A missing folder and a pattern that matches nothing both return no state.
  EXPECT_FALSE(game::FirstArchiveDirEntry(&reader_, "NOPE\\*", &item));
  EXPECT_FALSE(game::FirstArchiveDirEntry(&reader_, "*.wav", &item));
  // Listing a subfolder must leave the reader's current folder at the root.
  EXPECT_EQ(reader_.currentDir, 0u);
}

// A pattern's letters are upper-cased as the packed names are, never a double-byte character's
// second byte: "テ" (83 65) is not "ウ" (83 45).
TEST_F(ArchiveReaderTest, APatternKeepsTheSecondByteOfItsCharacters) {
  std::string path = Write(archive_test::Pack(
      {Member("\x83\x65.bmp", Bytes("te")), Member("\x83\x45.bmp", Bytes("u"))}));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
  // Each pattern must list only its own file. If the second byte were upper-cased, 65 would become
  // 45 and the patterns would swap files.
  for (const auto& [pattern, listed] :
       {std::pair<std::string, std::string>{"\x83\x65*", "\x83\x65.bmp"},
        {"\x83\x45*", "\x83\x45.bmp"}}) {
    SCOPED_TRACE(pattern);
    kit::FileFindData item;
    auto state = game::FirstArchiveDirEntry(&reader_, pattern.c_str(), &item);
    ASSERT_TRUE(state);
    EXPECT_EQ(std::string(item.name), listed);
    EXPECT_EQ(game::NextArchiveDirEntry(state.get(), &item), -1) << item.name;
  }
}

TEST_F(ArchiveReaderTest, DirectoryChanges) {
  std::string path = Write(archive_test::Pack({Member("A\\B\\C.TXT", Bytes("c"))}));
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
  // The root has no parent, so ".." fails there.
  EXPECT_EQ(game::ChangeArchiveDirectory(&reader_, "..", 1, nullptr), -1)
      << "no parent at the root";
  ASSERT_EQ(game::ChangeArchiveDirectory(&reader_, "a\\b", 1, nullptr), 0);
  uint32_t b = reader_.currentDir;
  EXPECT_EQ(game::ChangeArchiveDirectory(&reader_, ".", 1, nullptr), 0);
  EXPECT_EQ(reader_.currentDir, b);
  game::PackedArchiveName stop;
  // X does not exist under A. `stop` receives the packed name of the component the walk failed on,
  // zero-filled to a word.
  EXPECT_EQ(game::ChangeArchiveDirectory(&reader_, "\\A\\X\\Y", 1, &stop), -1);
  EXPECT_EQ(reader_.currentDir, b) << "a failed walk restores the folder it started from";
  EXPECT_EQ(std::memcmp(stop.name, "X\0\0\0", 4), 0);
  EXPECT_EQ(game::ChangeArchiveDirectory(&reader_, "..", 1, nullptr), 0);
  // After ".." from B the current folder is A, so the relative "B" leads back to the same folder.
  EXPECT_EQ(game::ChangeArchiveDirectory(&reader_, "B", 1, nullptr), 0);
  EXPECT_EQ(reader_.currentDir, b);
  // A lone separator returns to the root, folder 0.
  EXPECT_EQ(game::ChangeArchiveDirectory(&reader_, "/", 1, nullptr), 0);
  EXPECT_EQ(reader_.currentDir, 0u);
}

TEST_F(ArchiveReaderTest, ImageMode) {
  const auto members = RoundTripMembers();
  std::vector<uint8_t> image = archive_test::Pack(members);
  const std::vector<uint8_t> original = image;
  // Opening from memory works on the caller's buffer in place, so the image must outlive the
  // reader.
  ASSERT_EQ(game::OpenArchiveFromMemory(&reader_, image.data(), image.size(),
                                        game::kGameArchiveKeyString),
            0);
  EXPECT_EQ(game::GetArchiveImage(&reader_), image.data());
  for (const auto& m : members) EXPECT_EQ(ReadMember(&reader_, m.path), m.data) << m.path;
  uint64_t offset = 0;
  uint32_t size = 0;
  // The offset is into the caller's image, and the size is the member's 4 bytes.
  ASSERT_EQ(game::GetArchiveFileRange(&reader_, "ABCD", &offset, &size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::memcmp(image.data() + offset, "four", 4), 0) << "the image is held unscrambled";
  EXPECT_EQ(game::GetArchiveFileRange(&reader_, "NOPE", &offset, &size), -1);
  // The image must be byte for byte the packed file again after closing.
  game::CloseArchiveAndClear(&reader_);
  EXPECT_EQ(image, original) << "closing scrambles the caller's image back";
  // A wrong key must fail without leaving the buffer changed.
  EXPECT_EQ(game::OpenArchiveFromMemory(&reader_, image.data(), image.size(), "wrong key"), -1);
  EXPECT_EQ(image, original);

  std::string path = Write(original);
  // LoadArchiveImage reads the file into an image, synchronously with 0 and asynchronously with 1.
  // FinishArchiveImageLoad is polled until it stops returning 0, before any member is read.
  for (int async : {0, 1}) {
    ASSERT_EQ(game::LoadArchiveImage(&reader_, path.c_str(), game::kGameArchiveKeyString, async),
              0);
    while (game::FinishArchiveImageLoad(&reader_) == 0) {
    }
    EXPECT_EQ(ReadMember(&reader_, "GRA\\logo\\TITLE.bmp"), members[3].data);
    EXPECT_EQ(ReadMember(&reader_, "GRA\\random.bin"), members[2].data);
    game::CloseArchive(&reader_);
  }
}

}  // namespace

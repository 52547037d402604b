// Member lookups by characters: a name that misses by its bytes finds the first member, in table
// order, whose name is the same characters (CP932 spells some characters twice or three times),
// through an index of the folder's names that belongs to the open archive; and no packed name is
// read past the 1,024 bytes a packed name may hold, however many words its count declares.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive_test_util.h"
#include "kit/cp932.h"
#include "kit/stream_services.h"
#include "support/raw_archive.h"

namespace {

using archive_test::Bytes;
using archive_test::Member;

using testutil::RawArchive;
using testutil::RawEntry;

class ArchiveLookup : public ::testing::Test {
 protected:
  void Open(const std::vector<uint8_t>& archive) {
    game::CloseArchive(&reader_);
    const std::string path = dir_ / "lookup.tvl";
    archive_test::WriteFile(path, archive);
    ASSERT_EQ(game::OpenArchiveOnDisk(&reader_, path.c_str(), game::kGameArchiveKeyString), 0);
    std::string why;
    ASSERT_TRUE(game::CheckArchiveMembers(&reader_, &why)) << why;
  }
  // The written name of the member a path finds, "" when it finds none.
  std::string Found(const std::string& path) {
    game::ArchiveFileEntry e;
    return game::FindArchiveFileEntry(path.c_str(), &reader_, &e)
               ? game::ArchiveEntryName(reader_, e)
               : "";
  }
  void TearDown() override { game::CloseArchive(&reader_); }
  archive_test::TempDir dir_;
  game::ArchiveReader reader_;
};

// The characters of a packed name as the converter reads them; none when it reads none.
std::optional<std::string> Characters(std::string_view packed) {
  std::string utf8;
  if (!kit::Cp932ToUtf8(packed, utf8)) return std::nullopt;
  return utf8;
}

// What a lookup of a file's name in one folder finds, by a scan of every entry in table order:
// one with the same packed bytes, else the first with the same characters.
std::string ScanFor(const game::ArchiveReader& reader, uint32_t folder, const std::string& name) {
  game::PackedArchiveName packed;
  EXPECT_EQ(game::PackArchiveNameInCharSet(&packed, kit::kCharSetShiftJis, name.c_str(), nullptr),
            0);
  const std::string bytes(reinterpret_cast<const char*>(packed.name));
  game::ArchiveDirectoryRecord rec;
  EXPECT_TRUE(game::ReadArchiveDirectoryRecord(reader, folder, &rec));
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 0; i < rec.count; ++i) {
      game::ArchiveFileEntry e;
      EXPECT_TRUE(game::ReadArchiveFileEntry(reader, rec.firstEntry + i * 44ull, &e));
      const std::optional<std::string_view> stored = game::ArchivePackedName(reader, e);
      if (e.IsDirectory() || !stored) continue;
      const bool same = pass == 0 ? *stored == bytes
                                  : Characters(*stored) && Characters(*stored) == Characters(bytes);
      if (same) return game::ArchiveEntryName(reader, e);
    }
  }
  return "";
}

TEST_F(ArchiveLookup, AMissByBytesFindsTheFirstMemberOfTheSameCharactersInTableOrder) {
  // The folder's entries are not in byte order: "∵" is stored in its IBM spelling (FA 5B) before
  // its NEC one (87 9A); "偆" is a folder in its NEC spelling (ED 5C) and a file in its IBM one
  // (FA 78); names by the hundred fill the index.
  std::vector<RawEntry> root = {
      {"\xFA\x5B.BMP"}, {"\x87\x9A.BMP"}, {"\xED\x5C", 2},          {"\xFA\x78.BMP"},
      {"\x95\x5C.BMP"}, {"A.BMP"},        {"\x87\x54\x81\x60.BMP"},  // "Ⅰ～"
  };
  for (int i = 0; i < 300; ++i) root.push_back({"\x96\xCA" + std::to_string(i) + ".BMP"});
  Open(RawArchive({root, {}, {{"X"}}}));

  const struct {
    std::string path, found;
  } cases[] = {
      {"\x81\xE6.BMP", "\xFA\x5B.BMP"},  // "∵" in JIS row 2: the first of its two spellings
      {"\x87\x9A.BMP", "\x87\x9A.BMP"},  // found by its bytes first
      {"\xED\x5C.BMP", "\xFA\x78.BMP"},  // "偆.BMP", stored in the other spelling
      {"\xED\x5C\\X", "X"},              // the folder, through its own spelling
      {"\xFA\x78\\X", "X"},              // and through the other
      {"\xED\x5C", ""},                  // a folder is no member
      {"\xFA\x54\x81\x60.BMP", ""},      // "￢～": no such characters
      {"\xFA\x4A\x81\x60.bmp", "\x87\x54\x81\x60.BMP"},  // "Ⅰ～" (IBM), letters in any case
      {"\x85\x5C.BMP", ""},                              // an unassigned pair reads as no character
      {"\x96\xCA"
       "299.BMP",
       "\x96\xCA"
       "299.BMP"},
      {"\x96\xCA"
       "300.BMP",
       ""},
      {"\x95\x5C.BMP", "\x95\x5C.BMP"},
      {"a.bmp", "A.BMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Found(c.path), c.found);
    // A file lookup in the root finds what a scan of every name finds.
    if (c.path.find('\\') == std::string::npos && c.found != "") {
      EXPECT_EQ(ScanFor(reader_, 0, c.path), c.found);
    }
  }
  // Again, now that the root's index is made.
  for (const auto& c : cases) EXPECT_EQ(Found(c.path), c.found) << c.path;
}

// The index goes with the archive it was made for: a reader closed and opened on another archive,
// whose folder holds the same characters in another place, finds them there.
TEST_F(ArchiveLookup, TheIndexIsMadeAgainForEachArchiveAReaderOpens) {
  Open(RawArchive({{{"\xED\x5C.BMP"}}}));
  EXPECT_EQ(Found("\xFA\x78.BMP"), "\xED\x5C.BMP");
  Open(RawArchive({{{"A.BMP"}, {"B.BMP"}, {"\xED\x5C.bmp"}}}));
  EXPECT_EQ(Found("\xFA\x78.BMP"), "\xED\x5C.bmp");
  Open(RawArchive({{{"A.BMP"}}}));
  EXPECT_EQ(Found("\xFA\x78.BMP"), "");

  // The same in memory.
  std::vector<uint8_t> first = archive_test::Pack({Member("\xED\x5C.bmp", Bytes("1"))});
  std::vector<uint8_t> second =
      archive_test::Pack({Member("A.bmp", Bytes("2")), Member("B.bmp", Bytes("3")),
                          Member("\xED\x5C.bmp", Bytes("4"))});
  game::CloseArchive(&reader_);
  ASSERT_EQ(game::OpenArchiveFromMemory(&reader_, first.data(), first.size(),
                                        game::kGameArchiveKeyString),
            0);
  game::ArchiveFileEntry e;
  EXPECT_TRUE(game::FindArchiveFileEntry("\xFA\x78.bmp", &reader_, &e));
  EXPECT_EQ(e.size, 1u);
  game::CloseArchive(&reader_);
  ASSERT_EQ(game::OpenArchiveFromMemory(&reader_, second.data(), second.size(),
                                        game::kGameArchiveKeyString),
            0);
  EXPECT_TRUE(game::FindArchiveFileEntry("\xFA\x78.bmp", &reader_, &e));
  EXPECT_EQ(game::ArchiveEntryName(reader_, e), "\xED\x5C.bmp");
  // Closed while its image is still there: closing scrambles the image back.
  game::CloseArchive(&reader_);
}

// A packed name is read up to its zero fill and never past 1,024 bytes, whatever its word count
// declares: 65,535 words is 262,140 bytes, which every entry of a crafted archive may point at.
TEST_F(ArchiveLookup, APackedNameIsNeverReadPastTheBoundOfAPackedName) {
  const std::string eights = [] {
    std::string s;
    for (int i = 0; i < 0xFFFF * 2; ++i) s += "\x82\x57";  // "８"
    return s;
  }();
  const struct {
    const char* why;
    uint16_t words;
    std::string bytes;
    size_t read;
  } cases[] = {
      {"65,535 words and no zero", 0xFFFF, eights, game::kArchivePackedNameMax},
      {"300 words, a zero at 1,100", 300, eights.substr(0, 1100) + std::string(100, '\0'),
       game::kArchivePackedNameMax},
      {"300 words, a zero at 1,000", 300, eights.substr(0, 1000) + std::string(200, '\0'), 1000},
      {"256 words, the longest name", 256, eights.substr(0, 1022) + "A" + std::string(1, '\0'),
       1023},
      {"2 words", 2,
       std::string("\x82\x57"
                   "AB\0\0\0\0",
                   8),
       4},
  };
  std::vector<RawEntry> root;
  for (const auto& c : cases) root.push_back({"", -1, c.words, c.bytes});
  // Many entries share the longest name, and one name is "偆" in its NEC spelling.
  for (int i = 0; i < 4000; ++i) root.push_back({"", -1, std::nullopt, {}, 0});
  root.push_back({"\xED\x5C.BMP"});
  Open(RawArchive({root}));

  game::ArchiveDirectoryRecord rec;
  ASSERT_TRUE(game::ReadArchiveDirectoryRecord(reader_, 0, &rec));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].why);
    game::ArchiveFileEntry e;
    ASSERT_TRUE(game::ReadArchiveFileEntry(reader_, rec.firstEntry + i * 44, &e));
    const std::optional<std::string_view> name = game::ArchivePackedName(reader_, e);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->size(), cases[i].read);
    EXPECT_EQ(*name, std::string_view(cases[i].bytes).substr(0, cases[i].read));
  }
  // Lookups that miss by bytes, by names past ASCII, find only what is there.
  EXPECT_EQ(Found("\x83\x65.dat"), "");  // "テ.dat"
  EXPECT_EQ(Found(eights.substr(0, 1022)), "");
  EXPECT_EQ(Found("\xFA\x78.BMP"), "\xED\x5C.BMP");
  // A word count past the table is no name at all.
  const std::vector<RawEntry> past = {{"", -1, 0xFFFF, "\x82\x57"}};
  Open(RawArchive({past}));
  game::ArchiveFileEntry e;
  ASSERT_TRUE(game::ReadArchiveFileEntry(reader_, 0, &e));
  EXPECT_FALSE(game::ArchivePackedName(reader_, e).has_value());
  EXPECT_EQ(Found("\x82\x57"), "");
}

}  // namespace

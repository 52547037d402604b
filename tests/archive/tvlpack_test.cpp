#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "archive_test_util.h"
#include "kit/files.h"
#include "support/archive_folders.h"

namespace {

using archive_test::Bytes;
using archive_test::GetU32;
using archive_test::Member;
using archive_test::Quote;
using archive_test::RunTvlpack;
using archive_test::RunTvlpackForErrors;
using archive_test::SetU32;

const std::string kTool = archive_test::TvlpackPath();

std::vector<uint8_t> ReadDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines `tvlpack list` prints for an archive, sorted; none when it fails.
std::vector<std::string> SortedListing(const std::string& archive) {
  std::string listing;
  if (RunTvlpack("list " + Quote(archive), &listing) != 0) return {};
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(Tvlpack, PacksListsAndExtractsThroughTheGamesReader) {
  ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool;
  archive_test::TempDir dir;
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"RES/gra/logo/TITLE.bmp", archive_test::RepetitiveBytes(120000)},
      {"RES/se/ブブー.wav", archive_test::RandomBytes(30000, 9)},
      {"RES/ソ/表示.txt", Bytes("trail bytes")},
      {"RES/ヂ/abcd", {}},
      {"RES/one", {1}},
  };
  for (const auto& [name, data] : files) archive_test::WriteFile(dir / name, data);
  std::filesystem::create_directories(dir.path() / "RES/empty");
  const std::string archive = dir / "RES.tvl";
  ASSERT_EQ(RunTvlpack("pack " + Quote(dir / "RES") + " " + Quote(archive)), 0);
  EXPECT_LT(std::filesystem::file_size(archive), 120000u + 30000u)
      << "repetitive members are compressed";

  EXPECT_EQ(SortedListing(archive),
            (std::vector<std::string>{"gra/logo/TITLE.bmp 120000", "one 1", "se/ブブー.wav 30000",
                                      "ソ/表示.txt 11", "ヂ/abcd 0"}));

  for (const auto& [name, data] : files) {
    std::string member = name.substr(4);
    const std::string out = dir / "out.bin";
    ASSERT_EQ(RunTvlpack("extract " + Quote(archive) + " " + Quote(member) + " " + Quote(out)), 0)
        << member;
    EXPECT_EQ(ReadDisk(out), data) << member;
  }
  EXPECT_EQ(RunTvlpack("extract " + Quote(archive) + " 'GRA\\LOGO\\title.BMP' " + Quote(dir / "x")),
            0);
  EXPECT_EQ(ReadDisk(dir / "x"), files[0].second);
  EXPECT_NE(RunTvlpack("extract " + Quote(archive) + " gra/missing.bmp " + Quote(dir / "x")), 0);
  EXPECT_NE(RunTvlpack("extract " + Quote(archive) + " gra " + Quote(dir / "x")), 0)
      << "a folder is no member";
  EXPECT_NE(RunTvlpack("list " + Quote(dir / "RES/one")), 0);
  EXPECT_NE(RunTvlpack("pack " + Quote(dir / "nothing") + " " + Quote(dir / "y.tvl")), 0);
  EXPECT_NE(RunTvlpack("frobnicate"), 0);

  // The game reads the packed archive by its resource paths.
  archive_test::WorkingFolder here(dir.path());
  std::filesystem::remove_all(dir.path() / "RES");
  kit::SetStreamTable(game::ArchiveStreamTable());
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(kit::LoadFileBytes("RES\\se\\ブブー.wav", bytes));
  EXPECT_EQ(bytes, files[1].second);
  EXPECT_TRUE(kit::LoadFileBytes("RES\\\x83\x5C\\\x95\x5C\x8E\xA6.TXT", bytes));
  EXPECT_EQ(bytes, Bytes("trail bytes"));
  kit::SetStreamTable(kit::PlainStreamTable());
  game::ReleaseUnusedArchives();
}

// Names as modders write them: characters CP932 holds under another code point ("〜" and "～"
// are both 81 60) pack, list as CP932 reads them back, and open by either spelling. Characters
// with no CP932 form, or one that is an ASCII byte of another character ("¥" would be the
// backslash, "‾" the tilde), are refused with the file's name.
TEST(Tvlpack, PacksTheCharactersCp932HoldsUnderAnotherCodePoint) {
  archive_test::TempDir dir;
  const std::vector<std::pair<std::string, std::string>> files = {
      // on disk, as listed
      {"se/a〜b.wav", "se/a～b.wav"}, {"se/—.wav", "se/―.wav"},
      {"−/‖.txt", "－/∥.txt"},        {"¢£¬.txt", "￠￡￢.txt"},
  };
  for (const auto& [name, listed] : files) archive_test::WriteText(dir / ("RES/" + name), name);
  const std::string archive = dir / "RES.tvl";
  ASSERT_EQ(RunTvlpack("pack " + Quote(dir / "RES") + " " + Quote(archive)), 0);
  std::vector<std::string> expected;
  for (const auto& [name, listed] : files)
    expected.push_back(listed + " " + std::to_string(name.size()));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedListing(archive), expected);

  archive_test::WorkingFolder here(dir.path());
  std::filesystem::remove_all(dir.path() / "RES");
  kit::SetStreamTable(game::ArchiveStreamTable());
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  for (const auto& [name, listed] : files) {
    for (const std::string& spelling : {name, listed}) {
      std::vector<uint8_t> bytes;
      EXPECT_TRUE(kit::LoadFileBytes(("RES/" + spelling).c_str(), bytes)) << spelling;
      EXPECT_EQ(bytes, Bytes(name)) << spelling;
    }
  }
  kit::SetStreamTable(kit::PlainStreamTable());
  game::ReleaseUnusedArchives();

  for (const std::string name : {"se/a¥b.wav", "‾.txt"}) {
    archive_test::TempDir refused;
    archive_test::WriteText(refused / ("RES/" + name), "x");
    std::string errors;
    EXPECT_EQ(RunTvlpackForErrors("pack " + Quote(refused / "RES") + " " + Quote(refused / "o.tvl"),
                                  &errors),
              1);
    EXPECT_EQ(errors,
              "tvlpack: " + (refused / ("RES/" + name)) + ": the name has no Shift-JIS form\n");
  }
}

// A listing shows folders with "/" where the names have a separator, and nowhere else: a name
// that is no CP932 (an unassigned pair 85 5C) is shown as its bytes, its second byte 0x5C kept.
TEST(Tvlpack, AListingChangesOnlyTheSeparatorsOfANameThatIsNoCp932) {
  archive_test::TempDir dir;
  const std::string archive = dir / "odd.tvl";
  archive_test::WriteFile(archive,
                          archive_test::Pack({Member("\x85\x5C\\a.bin", Bytes("x")),
                                              Member("\x95\x5C\\\x83\x5C.bin", Bytes("yz"))}));
  EXPECT_EQ(SortedListing(archive),
            (std::vector<std::string>{"\x85\x5C/a.bin 1", "表/ソ.bin 2"}));
}

// An archive the game refuses as a whole is refused by extract too, whichever member is asked
// for: demo.rpl is intact in every case below, the damage lies in another member or folder.
// Extract gives list's reason on stderr, fails, and writes nothing: no output file is made, and
// one already there keeps its bytes.
TEST(Tvlpack, ExtractRefusesAnArchiveTheGameRefuses) {
  archive_test::TempDir dir;
  const std::vector<uint8_t> demo = archive_test::RepetitiveBytes(3000);
  // demo.rpl and LOGO.BMP compress; TITLE.BMP (random bytes) is stored plain.
  const std::vector<uint8_t> file = archive_test::Pack(
      {Member("demo.rpl", demo), Member("gra\\LOGO.BMP", archive_test::RepetitiveBytes(5000)),
       Member("gra\\TITLE.BMP", archive_test::RandomBytes(300, 3))});
  const testutil::PlainArchive shape(file);
  const size_t logo = shape.EntryNamed("LOGO.BMP"), title = shape.EntryNamed("TITLE.BMP");
  const size_t gra = shape.EntryNamed("gra");
  ASSERT_NE(logo, 0u);
  ASSERT_NE(title, 0u);
  ASSERT_NE(gra, 0u);
  std::vector<uint8_t> plain = file;
  archive_test::Scramble(plain, game::kGameArchiveKeyString);
  ASSERT_NE(GetU32(plain, logo + 40), game::kArchiveNotCompressed) << "LOGO.BMP compresses";
  ASSERT_EQ(GetU32(plain, title + 40), game::kArchiveNotCompressed) << "TITLE.BMP is plain";
  const uint32_t dataStart = GetU32(plain, 8);
  const size_t logoBlock = dataStart + GetU32(plain, logo + 32);
  const uint32_t logoStored = GetU32(plain, logo + 40);
  const size_t graRecord = GetU32(plain, 12) + GetU32(plain, 20) + shape.Address(gra);
  const uint32_t fileSize = static_cast<uint32_t>(plain.size());

  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string reason;  // what list says of it, and what extract must say
  } cases[] = {
      {"a member declaring 4 GiB", [&](auto& b) { SetU32(b, title + 36, 0xFFFFFFFFu); },
       "member gra\\TITLE.BMP is damaged: it declares 4294967295 bytes, more than a member may "
       "hold (67108864)"},
      {"a stored size past the file", [&](auto& b) { SetU32(b, logo + 40, fileSize); },
       "it is cut short: member gra\\LOGO.BMP ends at byte "},
      {"a member one byte past the end",
       [&](auto& b) { SetU32(b, title + 32, fileSize - dataStart - 300 + 1); },
       "it is cut short: member gra\\TITLE.BMP ends at byte " + std::to_string(fileSize + 1) +
           " of a file of " + std::to_string(fileSize) + " bytes"},
      // Its entries are read 4 bytes off: LOGO.BMP's size (5000) is read as where the first one's
      // bytes lie, past the end.
      {"a folder's first entry misaligned by 4 bytes",
       [&](auto& b) { SetU32(b, graRecord + 12, GetU32(b, graRecord + 12) + 4); },
       "it is cut short: member gra\\ ends at byte "},
      {"the block's decoded size one more than the entry's",
       [&](auto& b) { SetU32(b, logoBlock, 5001); },
       "member gra\\LOGO.BMP is damaged: its block holds 5001 bytes encoded in "},
      {"the block's encoded size one less than the entry's",
       [&](auto& b) { SetU32(b, logoBlock + 4, logoStored - 1); },
       "member gra\\LOGO.BMP is damaged: its block holds 5000 bytes encoded in " +
           std::to_string(logoStored - 1)},
      {"the entry's decoded size one less than the block's",
       [&](auto& b) { SetU32(b, logo + 36, 4999); },
       "member gra\\LOGO.BMP is damaged: its block holds 5000 bytes encoded in " +
           std::to_string(logoStored) + ", its entry says 4999"},
      {"the entry's stored size one more than the block's",
       [&](auto& b) { SetU32(b, logo + 40, logoStored + 1); },
       "member gra\\LOGO.BMP is damaged: its block holds 5000 bytes encoded in " +
           std::to_string(logoStored) + ", its entry says 5000 in " +
           std::to_string(logoStored + 1)},
  };

  // The fixture itself: undamaged, demo.rpl extracts.
  const std::string archive = dir / "RES.tvl";
  const std::string out = dir / "out.bin";
  archive_test::WriteFile(archive, file);
  ASSERT_EQ(RunTvlpack("extract " + Quote(archive) + " demo.rpl " + Quote(out)), 0);
  ASSERT_EQ(ReadDisk(out), demo);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = plain;
    c.damage(bytes);
    archive_test::Scramble(bytes, game::kGameArchiveKeyString);
    archive_test::WriteFile(archive, bytes);

    std::string listed;
    ASSERT_EQ(RunTvlpackForErrors("list " + Quote(archive), &listed), 1);
    const std::string said = "tvlpack: " + archive + ": " + c.reason;
    EXPECT_EQ(listed.substr(0, said.size()), said) << listed;

    std::filesystem::remove(out);
    std::string errors;
    EXPECT_EQ(RunTvlpackForErrors("extract " + Quote(archive) + " demo.rpl " + Quote(out), &errors),
              1);
    EXPECT_EQ(errors, listed);
    EXPECT_FALSE(std::filesystem::exists(out)) << "no output file is made";

    archive_test::WriteText(out, "kept");
    EXPECT_EQ(RunTvlpackForErrors("extract " + Quote(archive) + " demo.rpl " + Quote(out), &errors),
              1);
    EXPECT_EQ(errors, listed);
    EXPECT_EQ(ReadDisk(out), Bytes("kept")) << "an output file already there is left as it was";
  }
}

// A header whose directory table offset is 4 bytes off has the root's record read from the wrong
// bytes: its entry count is then the first entry's offset, 0 here, and the archive would list as
// empty and find no member. Its first record names a parent: list and extract refuse it as damage.
// What the packer writes always passes, an empty folder and a folder of only folders too.
TEST(Tvlpack, ARootRecordReadFromTheWrongBytesIsDamage) {
  archive_test::TempDir dir;
  archive_test::WriteText(dir / "RES/demo.rpl", "demo");
  archive_test::WriteText(dir / "RES/gra/TITLE.BMP", "title");
  std::filesystem::create_directories(dir.path() / "empty");
  std::filesystem::create_directories(dir.path() / "folders/a/b");
  std::filesystem::create_directories(dir.path() / "folders/c");
  for (const char* folder : {"RES", "empty", "folders"}) {
    SCOPED_TRACE(folder);
    const std::string packed = dir / (std::string(folder) + ".tvl");
    ASSERT_EQ(RunTvlpack("pack " + Quote(dir / folder) + " " + Quote(packed)), 0);
    std::string listing;
    EXPECT_EQ(RunTvlpack("list " + Quote(packed), &listing, true), 0) << listing;
  }

  const std::string archive = dir / "RES.tvl";
  std::vector<uint8_t> plain = ReadDisk(archive);
  archive_test::Scramble(plain, game::kGameArchiveKeyString);
  SetU32(plain, 20, GetU32(plain, 20) + 4);
  archive_test::Scramble(plain, game::kGameArchiveKeyString);
  archive_test::WriteFile(archive, plain);
  const std::string said = "tvlpack: " + archive +
                           ": its directory table is damaged: its first record is not the root's "
                           "(it names a parent folder)\n";

  std::string listing, errors;
  EXPECT_EQ(RunTvlpack("list " + Quote(archive), &listing), 1);
  EXPECT_EQ(listing, "") << "nothing is listed";
  EXPECT_EQ(RunTvlpackForErrors("list " + Quote(archive), &errors), 1);
  EXPECT_EQ(errors, said);
  const std::string out = dir / "out.bin";
  EXPECT_EQ(RunTvlpackForErrors("extract " + Quote(archive) + " demo.rpl " + Quote(out), &errors),
            1);
  EXPECT_EQ(errors, said);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

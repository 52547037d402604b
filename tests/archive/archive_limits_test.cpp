// Archives whose header or entries declare more than their bytes hold: a member declaring gigabytes,
// a block header that disagrees with its entry, a valid block that decodes past the member limit, a
// table block past its limit or past the file. Each is refused with its reason before anything of
// the declared size is allocated or decoded, by every reader of archives: the reader, the start
// check, the file layer (for any archive it opens through a folder of a path) and the packer's
// list and extract.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive_test_util.h"
#include "kit/files.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"
#include "support/archive_folders.h"

namespace {

using archive_test::Bytes;
using archive_test::GetU32;
using archive_test::Member;
using archive_test::Quote;
using archive_test::RunTvlpack;
using archive_test::SetU32;

const char* const kKey = game::kGameArchiveKeyString;

// A valid LZ block of `decoded` zero bytes.
std::vector<uint8_t> ZeroRunBlock(uint32_t decoded) { return testutil::RunOnBlock({0}, decoded); }

class ArchiveLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_test::UseTheGamesArchiveSettings();
    game::InitArchiveLayer();
    game::InstallStreamTable(nullptr);
    kit::SetKitLogEcho(false);
    kit::TakeKitLog();
    // demo.rpl compresses; TITLE.BMP (random bytes) is stored plain.
    files_ = {Member("demo.rpl", archive_test::RepetitiveBytes(3000)),
              Member("gra\\TITLE.BMP", archive_test::RandomBytes(300, 3))};
    const std::vector<uint8_t> file = archive_test::Pack(files_);
    const testutil::PlainArchive shape(file);
    demo_ = shape.EntryNamed("demo.rpl");
    title_ = shape.EntryNamed("TITLE.BMP");
    ASSERT_NE(demo_, 0u);
    ASSERT_NE(title_, 0u);
    plain_ = file;
    archive_test::Scramble(plain_, kKey);  // the archive's bytes as they mean
    ASSERT_NE(GetU32(plain_, demo_ + 40), game::kArchiveNotCompressed) << "demo.rpl compresses";
    ASSERT_EQ(GetU32(plain_, title_ + 40), game::kArchiveNotCompressed) << "TITLE.BMP is plain";
  }
  void TearDown() override {
    game::ReleaseUnusedArchives();
    game::TerminateArchiveLayer();
    kit::SetStreamTable(kit::PlainStreamTable());
    kit::SetKitLogEcho(true);
  }

  // Plain bytes scrambled into an archive file.
  static void Save(const std::string& path, std::vector<uint8_t> plain) {
    archive_test::Scramble(plain, kKey);
    archive_test::WriteFile(path, plain);
  }
  // Puts a block at the end of the archive and points demo.rpl's entry at it, sizes and all.
  void PointDemoAt(std::vector<uint8_t>& b, const std::vector<uint8_t>& block) const {
    SetU32(b, demo_ + 32, static_cast<uint32_t>(b.size()) - GetU32(b, 8));
    SetU32(b, demo_ + 36, GetU32(block, 0));
    SetU32(b, demo_ + 40, static_cast<uint32_t>(block.size()));
    b.insert(b.end(), block.begin(), block.end());
  }
  // The offset of demo.rpl's stored bytes (its block).
  size_t DemoData(const std::vector<uint8_t>& b) const {
    return GetU32(b, 8) + GetU32(b, demo_ + 32);
  }

  archive_test::TempDir dir_;
  std::vector<game::ArchiveInputFile> files_;
  std::vector<uint8_t> plain_;
  size_t demo_ = 0, title_ = 0;
};

TEST_F(ArchiveLimits, TheZeroRunBlockIsAValidBlock) {
  // The same builder that makes the blocks past the limit below, at a size the reader takes.
  std::vector<uint8_t> b = plain_;
  PointDemoAt(b, ZeroRunBlock(1u << 20));
  Save(dir_ / "RES.tvl", b);
  game::ArchiveReader reader;
  ASSERT_EQ(game::OpenArchiveOnDisk(&reader, (dir_ / "RES.tvl").c_str(), kKey), 0);
  game::ArchiveStream stream;
  ASSERT_EQ(game::OpenArchiveStream(&stream, &reader, "demo.rpl", 0), 0);
  std::vector<uint8_t> out(1u << 20, 0xEE);
  EXPECT_EQ(game::ReadArchiveStream(&stream, out.data(), out.size()), out.size());
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t v) { return v == 0; }));
  game::CloseArchiveStream(&stream);
  game::CloseArchive(&reader);
  EXPECT_EQ(RunTvlpack("list " + Quote(dir_ / "RES.tvl")), 0);
}

TEST_F(ArchiveLimits, MembersDeclaringMoreThanTheyHoldAreRefusedBeforeTheyAreRead) {
  const uint32_t limit = game::kArchiveMemberSizeLimit;
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* member;  // the member refused
    std::string reason;  // what every reader says of it
  } cases[] = {
      {"demo.rpl's entry declares 4 GiB decoded, its block unchanged",
       [&](auto& b) { SetU32(b, demo_ + 36, 0xFFFFFFFFu); }, "demo.rpl",
       "member demo.rpl is damaged: it declares 4294967295 bytes, more than a member may hold "
       "(67108864)"},
      {"demo.rpl's entry declares 4 GiB decoded from 2 MiB stored",
       [&](auto& b) {
         b.resize(b.size() + (2u << 20));
         SetU32(b, demo_ + 36, 0xFFFFFFF0u);
         SetU32(b, demo_ + 40, 2u << 20);
       },
       "demo.rpl", "member demo.rpl is damaged: it declares 4294967280 bytes"},
      {"a valid block decoding one byte past the limit",
       [&](auto& b) { PointDemoAt(b, ZeroRunBlock(limit + 1)); }, "demo.rpl",
       "member demo.rpl is damaged: it declares 67108865 bytes, more than a member may hold"},
      {"a valid block decoding to 2 GiB behind an entry that says 3000 bytes",
       [&](auto& b) {
         const uint32_t stored = GetU32(b, demo_ + 40);
         std::vector<uint8_t> block = ZeroRunBlock(0x7FFF0000u);
         PointDemoAt(b, block);
         SetU32(b, demo_ + 36, 3000);
         SetU32(b, demo_ + 40, stored);
       },
       "demo.rpl", "member demo.rpl is damaged: its block holds 2147418112 bytes encoded in "},
      {"the block header's decoded size disagrees with the entry",
       [&](auto& b) { SetU32(b, DemoData(b), 3001); }, "demo.rpl",
       "member demo.rpl is damaged: its block holds 3001 bytes encoded in "},
      {"the block header's encoded size disagrees with the entry",
       [&](auto& b) { SetU32(b, DemoData(b) + 4, GetU32(b, demo_ + 40) - 1); }, "demo.rpl",
       "member demo.rpl is damaged: its block holds 3000 bytes encoded in "},
      {"the stored size past the limit",
       [&](auto& b) { SetU32(b, demo_ + 40, limit + 1); }, "demo.rpl",
       "member demo.rpl is damaged: it declares 67108865 bytes stored, more than a member may "
       "hold"},
      {"a plain member declaring one byte past the limit",
       [&](auto& b) { SetU32(b, title_ + 36, limit + 1); }, "gra\\TITLE.BMP",
       "member gra\\TITLE.BMP is damaged: it declares 67108865 bytes, more than a member may hold"},
      {"a member lying past the end of the file",
       [&](auto& b) { SetU32(b, demo_ + 32, GetU32(b, demo_ + 32) + (1u << 30)); }, "demo.rpl",
       "it is cut short: member demo.rpl ends at byte "},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = dir_.path() / ("case" + std::to_string(n++));
    std::vector<uint8_t> bytes = plain_;
    c.damage(bytes);
    Save((folder / "RES.tvl").string(), bytes);
    Save((folder / "game/DATA.tvl").string(), bytes);
    archive_test::WorkingFolder here(folder);

    // The reader opens the archive (its table is whole) but not the member.
    game::ArchiveReader reader;
    ASSERT_EQ(game::OpenArchiveOnDisk(&reader, "RES.tvl", kKey), 0);
    game::ArchiveFileEntry entry;
    ASSERT_TRUE(game::FindArchiveFileEntry(c.member, &reader, &entry));
    EXPECT_EQ(game::CheckArchiveMember(&reader, entry, c.member).substr(0, c.reason.size()),
              c.reason);
    game::ArchiveStream stream;
    EXPECT_EQ(game::OpenArchiveStream(&stream, &reader, c.member, 0), -1);
    std::string why;
    EXPECT_FALSE(game::CheckArchiveMembers(&reader, &why));
    EXPECT_EQ(why.substr(0, c.reason.size()), c.reason);
    game::CloseArchive(&reader);

    // The start check names it.
    const std::string start = game::CheckFolderArchive("RES");
    EXPECT_EQ(start.substr(0, 9 + c.reason.size()), "RES.tvl: " + c.reason) << start;

    // The file layer uses neither archive: not RES.tvl, nor DATA.tvl found through a folder of the
    // path. Their intact members are not served either, and each refusal is logged.
    kit::TakeKitLog();
    std::vector<uint8_t> out;
    EXPECT_FALSE(kit::LoadFileBytes("RES\\demo.rpl", out));
    EXPECT_FALSE(kit::LoadFileBytes("RES\\gra\\TITLE.BMP", out));
    EXPECT_FALSE(kit::LoadFileBytes("game\\DATA\\demo.rpl", out));
    EXPECT_FALSE(kit::LoadFileBytes("game\\DATA\\gra\\TITLE.BMP", out));
    const std::string log = kit::TakeKitLog();
    EXPECT_NE(log.find("RES.tvl: " + c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("DATA.tvl: " + c.reason), std::string::npos) << log;
    game::ReleaseUnusedArchives();

    // The packer's list and extract refuse it with the same reason, and write nothing.
    std::string said;
    EXPECT_EQ(RunTvlpack("list RES.tvl", &said, true), 1);
    EXPECT_NE(said.find("RES.tvl: " + c.reason), std::string::npos) << said;
    EXPECT_EQ(RunTvlpack("extract RES.tvl " + Quote(c.member) + " out.bin", &said, true), 1);
    EXPECT_NE(said.find("RES.tvl: " + c.reason), std::string::npos) << said;
    EXPECT_EQ(said.find("has no member"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
  }
}

TEST_F(ArchiveLimits, AnIntactArchiveFoundThroughAFolderIsServedWhole) {
  // The counterpart of the cases above: the same archives undamaged are read through the layer.
  Save(dir_ / "RES.tvl", plain_);
  Save(dir_ / "game/DATA.tvl", plain_);
  archive_test::WorkingFolder here(dir_.path());
  EXPECT_EQ(game::CheckFolderArchive("RES"), "");
  std::vector<uint8_t> out;
  for (const char* path : {"RES\\demo.rpl", "game\\DATA\\demo.rpl"}) {
    EXPECT_TRUE(kit::LoadFileBytes(path, out)) << path;
    EXPECT_EQ(out, files_[0].data) << path;
  }
  for (const char* path : {"RES\\gra\\TITLE.BMP", "game\\DATA\\gra\\TITLE.BMP"}) {
    EXPECT_TRUE(kit::LoadFileBytes(path, out)) << path;
    EXPECT_EQ(out, files_[1].data) << path;
  }
  EXPECT_EQ(kit::TakeKitLog(), "");
}

TEST_F(ArchiveLimits, TableBlocksPastTheLimitOrTheFileAreRefusedBeforeTheyAreRead) {
  const uint32_t limit = game::kArchiveTableSizeLimit;
  const struct {
    const char* what;
    uint32_t tableSize;
    uint64_t fileSize;  // a sparse file: only its header is written
    std::string reason;
  } cases[] = {
      {"a 4 GiB file asking for a 4 GiB table", 0xFFFFFFFFu, 28 + uint64_t{0xFFFFFFFFu},
       "its header is damaged: it declares a table block of 4294967295 bytes, more than a table "
       "may hold (16777216)"},
      {"a table one byte past the limit", limit + 1, 28 + uint64_t{limit} + 1,
       "its header is damaged: it declares a table block of 16777217 bytes"},
      {"a table past the end of the file", 4096, 1024, "not an archive of this game, or damaged"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = dir_.path() / ("case" + std::to_string(n++));
    std::vector<uint8_t> header(28);
    SetU32(header, 0, game::kArchiveMagic | (4u << 16));
    SetU32(header, 4, c.tableSize);
    SetU32(header, 8, 28);   // data start
    SetU32(header, 12, 28);  // the table block
    SetU32(header, 24, 932);
    Save((folder / "RES.tvl").string(), header);
    std::filesystem::resize_file(folder / "RES.tvl", c.fileSize);
    archive_test::WorkingFolder here(folder);

    game::ArchiveReader reader;
    std::string why;
    EXPECT_EQ(game::OpenArchiveOnDisk(&reader, "RES.tvl", kKey, &why), -1);
    EXPECT_EQ(why.substr(0, c.reason.size()), c.reason);
    const std::string start = game::CheckFolderArchive("RES");
    EXPECT_EQ(start.substr(0, 9 + c.reason.size()), "RES.tvl: " + c.reason) << start;
    std::vector<uint8_t> out;
    EXPECT_FALSE(kit::LoadFileBytes("RES\\demo.rpl", out));
    std::string said;
    EXPECT_EQ(RunTvlpack("list RES.tvl", &said, true), 1);
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_EQ(RunTvlpack("extract RES.tvl demo.rpl out.bin", &said, true), 1);
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
  }
}

TEST_F(ArchiveLimits, ThePackerWritesNoMemberPastTheLimit) {
  // A sparse file one byte past the limit: refused by its size, before it is read.
  archive_test::WriteText(dir_ / "RES/small.txt", "small");
  archive_test::WriteText(dir_ / "RES/big.bin", "");
  std::filesystem::resize_file(dir_ / "RES/big.bin", uint64_t{game::kArchiveMemberSizeLimit} + 1);
  std::string said;
  EXPECT_EQ(RunTvlpack("pack " + Quote(dir_ / "RES") + " " + Quote(dir_ / "RES.tvl"), &said, true),
            1);
  EXPECT_NE(said.find("big.bin holds 67108865 bytes, more than a member may hold (67108864)"),
            std::string::npos)
      << said;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "RES.tvl"));
}

}  // namespace

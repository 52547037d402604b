#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive_test_util.h"
#include "kit/files.h"

namespace {

using archive_test::Bytes;

using archive_test::Quote;
using archive_test::RunTvlpack;

const std::string kTool = archive_test::TvlpackPath();

std::vector<uint8_t> ReadDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

  std::string listing;
  ASSERT_EQ(RunTvlpack("list " + Quote(archive), &listing), 0);
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines,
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

}  // namespace

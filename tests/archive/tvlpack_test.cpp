#include <sys/wait.h>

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

const std::string kTool = std::string(ZUVO_BINARY_DIR) + "/bin/tvlpack";

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the packer; its exit code and what it wrote to stdout.
int RunTool(const std::string& args, std::string* output = nullptr) {
  FILE* pipe = ::popen((Quote(kTool) + " " + args + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
  int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
  ASSERT_EQ(RunTool("pack " + Quote(dir / "RES") + " " + Quote(archive)), 0);
  EXPECT_LT(std::filesystem::file_size(archive), 120000u + 30000u)
      << "repetitive members are compressed";

  std::string listing;
  ASSERT_EQ(RunTool("list " + Quote(archive), &listing), 0);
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
    ASSERT_EQ(RunTool("extract " + Quote(archive) + " " + Quote(member) + " " + Quote(out)), 0)
        << member;
    EXPECT_EQ(ReadDisk(out), data) << member;
  }
  EXPECT_EQ(RunTool("extract " + Quote(archive) + " 'GRA\\LOGO\\title.BMP' " + Quote(dir / "x")),
            0);
  EXPECT_EQ(ReadDisk(dir / "x"), files[0].second);
  EXPECT_NE(RunTool("extract " + Quote(archive) + " gra/missing.bmp " + Quote(dir / "x")), 0);
  EXPECT_NE(RunTool("extract " + Quote(archive) + " gra " + Quote(dir / "x")), 0)
      << "a folder is no member";
  EXPECT_NE(RunTool("list " + Quote(dir / "RES/one")), 0);
  EXPECT_NE(RunTool("pack " + Quote(dir / "nothing") + " " + Quote(dir / "y.tvl")), 0);
  EXPECT_NE(RunTool("frobnicate"), 0);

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

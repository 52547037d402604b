// The replay tool on a game folder whose RES.tvl is missing, empty, cut short, random or has
// two folders in one, or whose data the game fails to load: it says what is wrong and ends with a
// failure status instead of playing on without its data. And the replay it saves over an old one
// replaces it whole or not at all.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "frame/temp_dir.h"
#include "support/archive_folders.h"

namespace {

namespace fs = std::filesystem;

fs::path Tool() { return fs::path(ZUVO_BINARY_DIR) / "bin" / "replaytool"; }
fs::path GameFolder() { return fs::path(ZUVO_BINARY_DIR) / "game"; }

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error together
};

ToolRun RunTool(const std::string& arguments) {
  ToolRun run;
  FILE* pipe = popen((Tool().string() + " " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  run.status = pclose(pipe);
  return run;
}

TEST(ReplayToolData, ADamagedArchiveIsNamedAndTheRunFails) {
  ASSERT_TRUE(fs::is_regular_file(GameFolder() / "RES.tvl"))
      << "the build lays out the game folder";
  const auto size = fs::file_size(GameFolder() / "RES.tvl");
  testutil::TempWorkDir dir;
  const struct {
    const char* what;
    const char* reason;
  } cases[] = {
      {"empty", "RES.tvl: the file is empty"},
      {"cut", "RES.tvl: not an archive of this game, or damaged"},
      {"random", "RES.tvl: not an archive of this game, or damaged"},
      {"shared", "RES.tvl: its directory table is damaged: folder "},
      {"missing", "no RES.tvl or RES folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = fs::current_path() / c.what;
    fs::create_directories(data);
    fs::create_directory_symlink(GameFolder() / "UDT", data / "UDT");
    const std::string kind = c.what;
    if (kind == "cut" || kind == "empty") {
      fs::copy_file(GameFolder() / "RES.tvl", data / "RES.tvl");
      fs::resize_file(data / "RES.tvl", kind == "empty" ? 0 : size / 2);
    } else if (kind == "random") {
      std::vector<char> bytes(static_cast<size_t>(size));
      uint32_t x = 7;
      for (char& b : bytes) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
      std::ofstream(data / "RES.tvl", std::ios::binary).write(bytes.data(), bytes.size());
    } else if (kind == "shared") {
      testutil::WriteBytes(
          (data / "RES.tvl").string(),
          testutil::ShareRootFolders(testutil::ReadBytes((GameFolder() / "RES.tvl").string())));
    }
    for (const std::string& command :
         {std::string("play --demo"),
          "record --stage 1 --frames 5 " + (data / "out.rpl").string()}) {
      SCOPED_TRACE(command);
      ToolRun run = RunTool(command + " --data " + data.string());
      EXPECT_NE(run.status, 0);
      EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
  }
}

// The archive file with the stored bytes of the member named `name` (its compressed block) all
// zero; empty when there is no such member.
std::vector<uint8_t> WithMemberZeroed(std::vector<uint8_t> file, const std::string& name) {
  const size_t entry = testutil::PlainArchive(file).EntryNamed(name);
  if (entry == 0) return {};
  game::ArchiveKey key;
  game::MakeArchiveKey(game::kGameArchiveKeyString, &key);
  game::ScrambleArchiveBytes(file.size(), file.data(), 0, key);
  auto u32 = [&file](size_t at) {
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
           (static_cast<uint32_t>(file[at + 3]) << 24);
  };
  const size_t start = static_cast<size_t>(u32(8)) + u32(entry + 32);
  const uint32_t stored = u32(entry + 40);
  const size_t length = stored == game::kArchiveNotCompressed ? u32(entry + 36) : stored;
  if (start + length > file.size()) return {};
  std::fill_n(file.begin() + static_cast<long>(start), length, uint8_t{0});
  game::ScrambleArchiveBytes(file.size(), file.data(), 0, key);
  return file;
}

// Whether the output holds a digest line (sixteen hex digits alone): the run played.
bool PrintedADigest(const std::string& output) {
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    if (line.size() == 16 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
      return true;
    at = end + 1;
  }
  return false;
}

// Data the game fails to load at its start (the title picture's block zeroed in RES.tvl, the UDT
// folder missing) ends the game with a failure: the tool says so too, plays nothing and saves
// nothing.
TEST(ReplayToolData, ADataLoadFailureFailsTheRun) {
  ASSERT_TRUE(fs::is_regular_file(GameFolder() / "RES.tvl"))
      << "the build lays out the game folder";
  testutil::TempWorkDir dir;
  const struct {
    const char* what;
    const char* said;
  } cases[] = {
      {"title_zeroed", "RES.tvl"},
      {"no_udt", "データロード失敗"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = fs::current_path() / c.what;
    fs::create_directories(data);
    if (std::string(c.what) == "no_udt") {
      fs::create_symlink(GameFolder() / "RES.tvl", data / "RES.tvl");
    } else {
      fs::create_directory_symlink(GameFolder() / "UDT", data / "UDT");
      std::vector<uint8_t> damaged =
          WithMemberZeroed(testutil::ReadBytes((GameFolder() / "RES.tvl").string()), "TITLE.bmp");
      ASSERT_FALSE(damaged.empty()) << "the archive holds the title picture";
      testutil::WriteBytes((data / "RES.tvl").string(), damaged);
    }
    const fs::path out = data / "out.rpl";
    for (const std::string& command :
         {std::string("play --demo"), "record --stage 1 --frames 5 " + out.string()}) {
      SCOPED_TRACE(command);
      ToolRun run = RunTool(command + " --data '" + data.string() + "'");
      EXPECT_NE(run.status, 0);
      EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
      EXPECT_FALSE(PrintedADigest(run.output)) << run.output;
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

// The digest a run printed last; empty when it printed none.
std::string LastDigest(const std::string& output) {
  std::string last;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    if (line.size() == 16 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
      last = line;
    at = end + 1;
  }
  return last;
}

std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A recording saved over an existing replay replaces it whole or not at all: with the disk full
// part-way the old replay stays byte for byte and the run fails; with room the new one is in place
// and plays as recorded. A digest file that cannot be written fails the run as well.
TEST(ReplayToolOutput, AReplaySavedOverAnotherReplacesItWholeOrNotAtAll) {
  ASSERT_TRUE(fs::is_regular_file(GameFolder() / "RES.tvl"))
      << "the build lays out the game folder";
  testutil::TempWorkDir dir;
  const std::string data = " --data '" + GameFolder().string() + "'";
  ToolRun first = RunTool("record --stage 1 --frames 20 --seed 3 out.rpl" + data);
  ASSERT_EQ(first.status, 0) << first.output;
  const std::vector<unsigned char> old = testutil::ReadBytes("out.rpl");
  ASSERT_EQ(old.size(), 200u + 8u * 21);

  const std::string record = "record --stage 1 --frames 60 --seed 4 out.rpl";
  const struct {
    const char* what;
    const char* room;  // REPLAYTOOL_OUTPUT_ROOM; nullptr: not set
    const char* digestFile;
    bool replaced;
    bool succeeds;
  } cases[] = {
      // The new replay is 688 bytes: 60 frames and their marker behind the 200-byte header.
      {"full part-way", "300", nullptr, false, false},
      {"digest file in a missing folder", nullptr, "no_folder/digest", true, false},
      {"room", "1000000", "digest", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WriteBytes("out.rpl", old);
    if (c.room != nullptr) ::setenv("REPLAYTOOL_OUTPUT_ROOM", c.room, 1);
    const std::string digestOption =
        c.digestFile != nullptr ? std::string(" --digest-file ") + c.digestFile : "";
    ToolRun run = RunTool(record + digestOption + data);
    ::unsetenv("REPLAYTOOL_OUTPUT_ROOM");
    EXPECT_EQ(run.status == 0, c.succeeds) << run.output;
    EXPECT_EQ(run.output.find("cannot write") != std::string::npos, !c.succeeds) << run.output;
    const std::vector<unsigned char> now = testutil::ReadBytes("out.rpl");
    if (c.replaced) {
      EXPECT_EQ(now.size(), 200u + 8u * 61);
    } else {
      EXPECT_EQ(now, old);
    }
    std::vector<std::string> names{"out.rpl"};
    if (c.succeeds) names.insert(names.begin(), "digest");
    EXPECT_EQ(FolderNames(), names) << "no temporary file left";
    if (c.succeeds) {
      const std::string digest = LastDigest(run.output);
      const std::vector<unsigned char> written = testutil::ReadBytes("digest");
      EXPECT_EQ(std::string(written.begin(), written.end()), digest + "\n");
      ToolRun played = RunTool("play out.rpl" + data);
      EXPECT_EQ(played.status, 0) << played.output;
      EXPECT_EQ(LastDigest(played.output), digest);
    }
  }
}

}  // namespace

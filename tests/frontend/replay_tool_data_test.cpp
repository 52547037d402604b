// The replay tool on a game folder whose RES.tvl is missing, empty, cut short, random or has
// two folders in one: it says which file is wrong and ends with a failure status instead of
// playing on without its data.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  ASSERT_TRUE(fs::is_regular_file(GameFolder() / "RES.tvl")) << "the build lays out the game folder";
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
         {std::string("play --demo"), "record --stage 1 --frames 5 " + (data / "out.rpl").string()}) {
      SCOPED_TRACE(command);
      ToolRun run = RunTool(command + " --data " + data.string());
      EXPECT_NE(run.status, 0);
      EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
  }
}

}  // namespace

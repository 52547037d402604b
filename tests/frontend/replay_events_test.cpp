// Replays of runs in which events were entered and their conversations cut short by clicks and
// Ctrl (which the frames do not record): played back with other clicks and Ctrl pressed during
// the events, every updated frame's simulation digest must come out the same.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Both paths come from the build folder given by ZUVO_BINARY_DIR at compile time.
fs::path Tool() { return fs::path(ZUVO_BINARY_DIR) / "bin" / "replaytool"; }
fs::path GameFolder() { return fs::path(ZUVO_BINARY_DIR) / "game"; }

// Runs the tool through popen with stderr merged into stdout, so error messages reach the
// assertion text. Each line is kept with its trailing CR and LF removed, and status holds the
// pclose result, or -1 if the pipe never opened. A line longer than 255 characters arrives as
// several entries.
std::vector<std::string> RunTool(const std::string& arguments, int& status) {
  std::vector<std::string> lines;
  std::string command =
      Tool().string() + " " + arguments + " --data " + GameFolder().string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  status = -1;
  if (pipe == nullptr) return lines;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  status = pclose(pipe);
  return lines;
}

TEST(ReplayEvents, EventsCutShortPlayBackToTheSameDigests) {
  ASSERT_TRUE(fs::exists(Tool())) << "the build makes the replay tool";
  ASSERT_TRUE(fs::exists(GameFolder() / "RES.tvl")) << "the build lays out the game folder";
  testutil::TempWorkDir dir;
  struct Case {
    const char* run;
    const char* events;
  };
  const Case cases[] = {
      {"--stage 1 --pilot 0 --equipment 0 --difficulty 1 --seed 31", "--event-at 120:1"},
      {"--stage 2 --pilot 1 --equipment 9 --difficulty 2 --seed 32",
       "--event-at 100:2 --event-at 260:21"},
      {"--stage 5 --pilot 0 --equipment 21 --difficulty 1 --seed 33",
       "--event-at 90:5 --event-at 250:51"},
      {"--stage 6 --pilot 1 --equipment 7 --difficulty 0 --seed 34", "--event-at 150:6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    std::string file = (dir.path() / "events.rpl").string();
    // Recording and playback get the same event options, so differing lines must come from what
    // the replay file holds.
    std::string events = std::string(c.events) + " --event-input";
    int status = 0;
    std::vector<std::string> recorded = RunTool(
        std::string("record ") + c.run + " --frames 400 " + events + " --every-frame " + file,
        status);
    ASSERT_EQ(status, 0) << (recorded.empty() ? "" : recorded.back());
    std::vector<std::string> played =
        RunTool("play " + file + " " + events + " --every-frame", status);
    ASSERT_EQ(status, 0) << (played.empty() ? "" : played.back());
    // Requiring 100 lines shows that the per-frame digests were actually printed; the counts must
    // match before the lines are compared one by one.
    ASSERT_GE(recorded.size(), 100u);
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
      // ASSERT stops at the first differing line, which is the one worth reading.
      ASSERT_EQ(played[i], recorded[i]) << "first difference at line " << i;
    }
  }
}

}  // namespace

// Replays recorded by the replay tool with the real game code and played back the way the game
// plays them: the simulation digest of every updated frame must come out the same.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/temp_dir.h"
#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;

fs::path Tool() { return fs::path(ZUVO_BINARY_DIR) / "bin" / "replaytool"; }
fs::path GameFolder() { return fs::path(ZUVO_BINARY_DIR) / "game"; }

struct ToolRun {
  int status = -1;
  std::vector<std::string> lines;
};

ToolRun RunTool(const std::string& arguments) {
  ToolRun run;
  std::string command =
      Tool().string() + " " + arguments + " --data " + GameFolder().string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    run.lines.push_back(text);
  }
  run.status = pclose(pipe);
  return run;
}

class ReplayRoundTrip : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(fs::exists(Tool())) << "the build makes the replay tool";
    ASSERT_TRUE(fs::exists(GameFolder() / "RES.tvl")) << "the build lays out the game folder";
  }
  // Records, plays back, and checks that both give one digest per frame and the same ones.
  void RoundTrip(const std::string& recordArgs, const std::string& playArgs, size_t minimumFrames) {
    std::string file = (dir_.path() / "run.rpl").string();
    ToolRun recorded = RunTool("record " + recordArgs + " --every-frame " + file);
    ASSERT_EQ(recorded.status, 0) << (recorded.lines.empty() ? "" : recorded.lines.back());
    ToolRun played = RunTool("play " + file + " " + playArgs + " --every-frame");
    ASSERT_EQ(played.status, 0) << (played.lines.empty() ? "" : played.lines.back());
    ASSERT_GE(recorded.lines.size(), minimumFrames + 1);
    ASSERT_EQ(played.lines.size(), recorded.lines.size());
    for (size_t i = 0; i < recorded.lines.size(); ++i) {
      ASSERT_EQ(played.lines[i], recorded.lines[i]) << "first difference at line " << i;
    }
    // The digests do change from frame to frame: the run really plays.
    EXPECT_NE(recorded.lines[0], recorded.lines[recorded.lines.size() - 2]);
  }

  testutil::TempWorkDir dir_;
};

TEST_F(ReplayRoundTrip, EveryBuiltStageBothPilotsSeveralSeeds) {
  struct Case {
    int stage, pilot, equipment, difficulty, seed;
  };
  const Case cases[] = {
      {1, 0, 0, 1, 11}, {1, 1, 63, 2, 12}, {2, 0, 5, 0, 13}, {2, 1, 42, 1, 14}, {3, 0, 63, 2, 15},
      {4, 1, 0, 1, 16}, {5, 0, 21, 0, 17}, {6, 1, 7, 1, 18}, {7, 0, 56, 2, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " seed " + std::to_string(c.seed));
    char args[160];
    std::snprintf(args, sizeof args,
                  "--stage %d --pilot %d --equipment %d --difficulty %d --seed %d --frames 300",
                  c.stage, c.pilot, c.equipment, c.difficulty, c.seed);
    RoundTrip(args, "", 290);
  }
}

TEST_F(ReplayRoundTrip, LaterStagesPlayedLongEnoughForTheirScripts) {
  // Stage 5 through its zig-zag opening into the watch over the cocoon, stage 6 past its first
  // replacement gunner (tick 480) with whatever corner waves the kills send, stage 7 with the
  // rival waiting above the climb.
  struct Case {
    int stage, pilot, equipment, difficulty, seed, frames;
  };
  const Case cases[] = {
      {5, 1, 42, 2, 51, 900},
      {6, 0, 63, 1, 61, 2900},
      {7, 1, 21, 0, 71, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    char args[160];
    std::snprintf(args, sizeof args,
                  "--stage %d --pilot %d --equipment %d --difficulty %d --seed %d --frames %d",
                  c.stage, c.pilot, c.equipment, c.difficulty, c.seed, c.frames);
    RoundTrip(args, "", 600);
  }
}

TEST_F(ReplayRoundTrip, StoryReplayStartedFromStageThree) {
  // Stages 1 and 2 are recorded and left; playback starts at stage 3 from its marker, with the
  // stored score, life, chips and missiles of the stage's start.
  RoundTrip("--story --stage 3 --pilot 1 --equipment 9 --difficulty 1 --seed 21 --frames 300",
            "--stage 3", 290);
}

TEST_F(ReplayRoundTrip, StoryReplayPlayedFromEachLaterStage) {
  // One story run through all seven stages, each flown long enough for its script to send its
  // waves and events; playing the replay from any later stage gives the digests the run had there,
  // from that stage's first frame on, whatever the stages before it left behind.
  std::string file = (dir_.path() / "story.rpl").string();
  ToolRun recorded = RunTool(
      "record --story --stage 7 --pilot 1 --equipment 21 --difficulty 0 --seed 72 --frames 1500 "
      "--event-input --every-frame --all-stages " +
      file);
  ASSERT_EQ(recorded.status, 0) << (recorded.lines.empty() ? "" : recorded.lines.back());
  std::map<int, std::vector<std::string>> stages;
  int stage = 0;
  for (const std::string& line : recorded.lines) {
    if (line.rfind("stage ", 0) == 0) {
      stage = std::stoi(line.substr(6));
    } else if (stage != 0 && line.find(' ') != std::string::npos) {
      stages[stage].push_back(line);
    }
  }
  // The six playbacks run side by side.
  std::map<int, std::future<ToolRun>> plays;
  for (int s = 2; s <= 7; ++s) {
    plays[s] = std::async(std::launch::async, [&file, s] {
      return RunTool("play " + file + " --stage " + std::to_string(s) +
                     " --event-input --every-frame");
    });
  }
  for (int s = 2; s <= 7; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    const std::vector<std::string>& want = stages[s];
    ToolRun played = plays[s].get();
    ASSERT_GE(want.size(), 1000u) << "the run reaches the stage and flies it";
    ASSERT_EQ(played.status, 0) << (played.lines.empty() ? "" : played.lines.back());
    ASSERT_EQ(played.lines.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(played.lines[i], want[i]) << "first difference at frame " << i + 1;
    }
  }
}

TEST_F(ReplayRoundTrip, DifferentSeedsPlayDifferently) {
  std::string a = (dir_.path() / "a.rpl").string();
  std::string b = (dir_.path() / "b.rpl").string();
  ToolRun first =
      RunTool("record --stage 1 --pilot 0 --equipment 0 --difficulty 1 --seed 1 --frames 300 " + a);
  ToolRun second =
      RunTool("record --stage 1 --pilot 0 --equipment 0 --difficulty 1 --seed 2 --frames 300 " + b);
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  EXPECT_NE(first.lines.back(), second.lines.back());
}

TEST_F(ReplayRoundTrip, BuiltInDemoPlaysToItsRecordedEndState) {
  std::ifstream in(fs::path(ZUVO_BINARY_DIR) / "gamedata" / "demo.digest");
  std::string recorded;
  ASSERT_TRUE(std::getline(in, recorded)) << "the build records the demo";
  ToolRun played = RunTool("play --demo");
  ASSERT_EQ(played.status, 0);
  ASSERT_FALSE(played.lines.empty());
  EXPECT_EQ(played.lines.back(), recorded);
}

TEST(ReplayToolRobust, BadArgumentsAndFilesFail) {
  testutil::TempWorkDir dir;
  testutil::WriteBytes("junk.rpl", std::vector<unsigned char>(50, 0xAB));
  for (const char* args : {"", "fly", "record --stage 9 x.rpl", "record --frames 0 x.rpl",
                           "play missing.rpl", "play junk.rpl"}) {
    SCOPED_TRACE(args);
    std::string command =
        Tool().string() + " " + args + " --data " + GameFolder().string() + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
  }
}

}  // namespace

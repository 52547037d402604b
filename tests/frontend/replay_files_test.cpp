#include "frontend/replay_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_files.h"
#include "archive/archive_writer.h"
#include "enemies/fighters.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/temp_dir.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/headless.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"
#include "kit/system.h"
#include "player/missiles.h"
#include "support/archive_folders.h"
#include "support/game_test.h"
#include "world/hud.h"
#include "world/vitals.h"

namespace game {
namespace {

using testutil::FileExists;
using testutil::ReadBytes;
using testutil::WriteBytes;
using Bytes = std::vector<unsigned char>;

int16_t I16(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }
int32_t I32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                              (static_cast<uint32_t>(b[at + 3]) << 24));
}

void SetTitle(const char* utf8) {
  replayTitle.fill('\0');
  std::strncpy(replayTitle.data(), utf8, replayTitle.size() - 1);
}

class ReplaySaveTest : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directory("Replay");
    kit::headless::ResetHeadless();
    kit::DateRecord date;
    date.year = 2005;
    date.month = 11;
    date.day = 23;
    kit::headless::SetLocalDateTime(date);
    scene = 0;
    storyMode = 1;
    difficultyCode = 111;
    character = 1;
    loadoutBits = 0x2A;
    stageScores.fill(-1);
    stageScores[0] = 0;
    SetTitle("テスト");
    BeginReplayRecording();
  }
  void PlayStage(int stage, int frames) {
    stageNumber = stage;
    for (int f = 0; f < frames; ++f) {
      stageFrame = f;
      mouseX = static_cast<int16_t>(100 + stage);
      mouseY = static_cast<int16_t>(f % 500 + 10);
      actionKeys = {};
      actionKeys.dash = static_cast<uint8_t>(stage % 3);
      RecordReplayFrame();
    }
  }
  // The body's records: x of every 8-byte record after the header.
  static std::vector<int32_t> Xs(const Bytes& file) {
    std::vector<int32_t> xs;
    for (size_t at = kReplayHeaderSize; at + 8 <= file.size(); at += 8) xs.push_back(I16(file, at));
    return xs;
  }
  testutil::TempWorkDir dir_;
};

// Stages 1 and 2 cleared, a game over in stage 3: the header and the marked body.
TEST_F(ReplaySaveTest, StoryRunFileBytes) {
  PlayStage(1, 40);
  stageScores[0] = 1500;
  RecordStageResult(40, 1, 0);
  life = 700;
  chips = 0x12345;  // files keep the low 16 bits
  missileStock = 8;
  FlushReplayFrames(2);
  PlayStage(2, 25);
  stageScores[0] = 2600;
  RecordStageResult(25, 1, 0);
  life = 650;
  chips = 300;
  missileStock = 3;
  FlushReplayFrames(3);
  PlayStage(3, 70);
  stageScores[0] = 2900;
  RecordStageResult(70 - 60, 1, 0);
  life = 0;
  chips = 310;
  missileStock = 1;
  SaveReplay(7);

  Bytes f = ReadBytes("Replay/Tre07.rpl");
  ASSERT_EQ(f.size(), 200u + 8u * (40 + 1 + 25 + 1 + 70 + 1));
  EXPECT_EQ(f[0], 0xD0);
  EXPECT_EQ(f[1], 0x0D);
  EXPECT_EQ(f[2], 104);
  const Bytes title = {0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(f.begin() + 3, f.begin() + 19), title);
  EXPECT_EQ(f[19], 111);
  EXPECT_EQ(f[20], 3);
  EXPECT_EQ(f[21], 1);
  const int32_t scores[10] = {2900, 1500, 2600, 2900, -1, -1, -1, -1, -1, -1};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(I32(f, 22 + 4 * i), scores[i]) << i;
  EXPECT_EQ(f[62], 11);
  EXPECT_EQ(f[63], 23);
  EXPECT_EQ(f[64], 1);
  EXPECT_EQ(f[65], 0x2A);
  const int32_t frames[10] = {0, 40, 25, 10, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(I32(f, 66 + 4 * i), frames[i]) << i;
  struct Start {
    size_t stage;
    int16_t life;
    uint8_t missiles;
    int16_t chips;
  };
  for (const Start& s :
       {Start{1, 0, 0, 0}, Start{2, 700, 8, 0x2345}, Start{3, 650, 3, 300}, Start{4, 0, 0, 0}}) {
    size_t at = 106 + 5 * s.stage;
    EXPECT_EQ(I16(f, at), s.life) << s.stage;
    EXPECT_EQ(f[at + 2], s.missiles) << s.stage;
    EXPECT_EQ(I16(f, at + 3), s.chips) << s.stage;
  }
  // The header is written before the save's own flush, so stage 4's start values reach only memory.
  EXPECT_EQ(replayStageMissiles[4], 1);
  EXPECT_EQ(replayStageChips[4], 310);
  for (size_t at = 156; at < 200; ++at) ASSERT_EQ(f[at], 0) << at;

  std::vector<int32_t> xs = Xs(f);
  size_t i = 0;
  for (int stage = 1; stage <= 3; ++stage) {
    int count = stage == 1 ? 40 : stage == 2 ? 25 : 70;
    for (int k = 0; k < count; ++k, ++i) ASSERT_EQ(xs[i], 100 + stage) << stage << ":" << k;
    size_t at = kReplayHeaderSize + 8 * i;
    EXPECT_EQ(I16(f, at), -(stage + 1));
    EXPECT_EQ(I16(f, at + 2), -(stage + 1));
    EXPECT_EQ(I32(f, at + 4), -(stage + 1));
    ++i;
  }
  // A body frame carries its packed actions: stage 2 dash 2 = 162.
  EXPECT_EQ(I32(f, kReplayHeaderSize + 8 * 41 + 4), 162);
  // The temporary file holds exactly the body.
  EXPECT_EQ(ReadBytes(kReplayTempFileName), Bytes(f.begin() + 200, f.end()));
}

TEST_F(ReplaySaveTest, StageSelectRunOfStageFour) {
  storyMode = 0;
  PlayStage(4, 33);
  RecordStageResult(33, 0, 0);
  SaveReplay(12);
  Bytes f = ReadBytes("Replay/Tre12.rpl");
  ASSERT_EQ(f.size(), 200u + 8u * 34);
  EXPECT_EQ(f[20], 4);
  EXPECT_EQ(f[21], 0);
  EXPECT_EQ(I32(f, 66 + 16), 33);
  EXPECT_EQ(I16(f, 200 + 8 * 33), -5);
  EXPECT_EQ(I32(f, 200 + 8 * 33 + 4), -5);
}

TEST_F(ReplaySaveTest, SavesIntoSlotFilesOnly) {
  struct Case {
    int slot;
    const char* name;
  };
  for (const Case& c :
       {Case{1, "Replay/Tre01.rpl"}, Case{9, "Replay/Tre09.rpl"}, Case{20, "Replay/Tre20.rpl"}}) {
    // A longer older file in the slot is replaced whole.
    WriteBytes(c.name, Bytes(5000, 0xEE));
    BeginReplayRecording();
    PlayStage(1, 3);
    RecordStageResult(3, 1, 0);
    SaveReplay(c.slot);
    Bytes f = ReadBytes(c.name);
    EXPECT_EQ(f.size(), 200u + 8u * 4) << c.name;
  }
  for (int bad : {0, 21, -3}) {
    SaveReplay(bad);
  }
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator("Replay")) {
    std::string n = e.path().filename().string();
    if (n != "Ttemp") ++files;
  }
  EXPECT_EQ(files, 3u);
}

TEST_F(ReplaySaveTest, LongTitlesAreCutToFitTheField) {
  struct Case {
    const char* title;
    size_t bytes;  // CP932 bytes stored
  };
  const Case cases[] = {{"ABCDEFGHIJKLMNOPQRST", 15}, {"あいうえおかきく", 14}, {"", 0}};
  for (const Case& c : cases) {
    SetTitle(c.title);
    BeginReplayRecording();
    SaveReplay(2);
    Bytes f = ReadBytes("Replay/Tre02.rpl");
    ASSERT_GE(f.size(), 200u);
    size_t len = 0;
    while (len < 16 && f[3 + len] != 0) ++len;
    EXPECT_EQ(len, c.bytes) << c.title;
  }
}

// Writes a replay file with the given header fields and a few body records.
void WriteReplay(const std::string& path, uint16_t magic, uint8_t version, const char* cp932Title,
                 uint8_t lastStage, uint8_t loadout) {
  ReplayHeader h;
  h.magic = magic;
  h.version = version;
  std::memcpy(h.title.data(), cp932Title, strnlen(cp932Title, 16));
  h.difficulty = 17;
  h.lastStage = lastStage;
  h.story = 1;
  for (size_t i = 0; i < 10; ++i) h.scores[i] = static_cast<int32_t>(i * 100);
  h.month = 4;
  h.day = 2;
  h.character = 0;
  h.loadoutBits = loadout;
  for (size_t i = 0; i < 10; ++i) {
    h.frames[i] = static_cast<int32_t>(1000 + i);
    h.life[i] = static_cast<int16_t>(-5 + static_cast<int>(i));
    h.missiles[i] = static_cast<uint8_t>(i);
    h.chips[i] = static_cast<int16_t>(20 * i);
  }
  auto header = EncodeReplayHeader(h);
  Bytes bytes(header.begin(), header.end());
  for (int i = 0; i < 3; ++i) bytes.insert(bytes.end(), {10, 0, 20, 0, 0, 0, 0, 0});
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteBytes(path, bytes);
}

TEST(ReplayHeaderLayout, EncodeDecodeRoundTrip) {
  ReplayHeader h;
  h.version = 77;
  std::strcpy(h.title.data(), "abc");
  h.scores[3] = -1;
  h.scores[9] = 123456789;
  h.frames[2] = 39000;
  h.life[5] = -2;
  h.chips[9] = 32767;
  h.missiles[0] = 250;
  auto b = EncodeReplayHeader(h);
  EXPECT_EQ(b[0], 0xD0);
  EXPECT_EQ(b[1], 0x0D);
  EXPECT_EQ(b[106 + 25], 0xFE);
  EXPECT_EQ(b[106 + 26], 0xFF);
  EXPECT_EQ(b[109 + 45], 0xFF);
  EXPECT_EQ(b[109 + 46], 0x7F);
  ReplayHeader back = DecodeReplayHeader(b);
  EXPECT_EQ(EncodeReplayHeader(back), b);
  EXPECT_EQ(back.scores[9], 123456789);
  EXPECT_EQ(back.life[5], -2);
}

class ReplayScanTest : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directory("Replay");
    demoPlaying = 1;
    // Left-over values a rescan must clear.
    for (ReplayListEntry& e : replayList) {
      e.used = 1;
      e.character = 0;
      e.stageScores.fill(55);
      e.title[0] = 'x';
    }
  }
  testutil::TempWorkDir dir_;
};

TEST_F(ReplayScanTest, ListsMatchingFilesAndTheDemo) {
  const char kanjiTitle[] = {'\x83', '\x65', 'A', 0};  // "テA" in CP932
  WriteReplay("Replay/Tre01.rpl", 0x0DD0, 104, kanjiTitle, 5, 0x15);
  WriteReplay("Replay/Tre02.rpl", 0x0DD0, 103, "old", 2, 0);  // another version
  WriteReplay("Replay/Tre03.rpl", 0x0DD1, 104, "bad", 2, 0);  // another magic
  WriteReplay("Replay/Tre20.rpl", 0x0DD0, 104, "last", 7, 0);
  WriteReplay("Replay/Tre21.rpl", 0x0DD0, 104, "none", 7, 0);  // not a slot
  WriteReplay("RES/demo.rpl", 0x0DD0, 3, "demo", 2, 0);        // the demo: any version
  ScanReplayFiles();

  EXPECT_EQ(demoPlaying, 0);
  const ReplayListEntry& e = replayList[0];
  EXPECT_EQ(e.used, 1);
  EXPECT_STREQ(e.title.data(), "テA");
  EXPECT_EQ(e.difficulty, 17);
  EXPECT_EQ(e.lastStage, 5);
  EXPECT_EQ(e.story, 1);
  EXPECT_EQ(e.month, 4);
  EXPECT_EQ(e.day, 2);
  EXPECT_EQ(e.character, 0);
  EXPECT_EQ(e.loadoutBits, 0x15);
  const std::array<uint8_t, 6> decoded = {1, 0, 1, 0, 1, 0};
  EXPECT_EQ(e.loadoutChoices, decoded);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(e.stageScores[i], static_cast<int32_t>(i * 100));
    EXPECT_EQ(e.stageFrames[i], static_cast<int32_t>(1000 + i));
    // A life below 0 is none a run stores: it is listed as 0.
    EXPECT_EQ(e.stageLife[i], std::max(-5 + static_cast<int>(i), 0));
    EXPECT_EQ(e.stageMissiles[i], i);
    EXPECT_EQ(e.stageChips[i], static_cast<int16_t>(20 * i));
  }
  for (int k : {1, 2}) {
    const ReplayListEntry& r = replayList[static_cast<size_t>(k)];
    EXPECT_EQ(r.used, 0) << k;
    EXPECT_EQ(r.character, 0xFF) << k;
    EXPECT_EQ(r.stageScores[0], 55) << k;  // element 0 keeps its old value
    EXPECT_EQ(r.stageScores[1], -1) << k;
    EXPECT_EQ(r.title[0], '\0') << k;
    EXPECT_EQ(r.loadoutChoices[0], 0xFF) << k;
  }
  for (size_t k = 3; k < 19; ++k) EXPECT_EQ(replayList[k].used, 0) << k;
  EXPECT_EQ(replayList[19].used, 1);
  EXPECT_EQ(replayList[19].lastStage, 7);
  EXPECT_EQ(replayList[20].used, 1);
  EXPECT_STREQ(replayList[20].title.data(), "demo");
  EXPECT_FALSE(FileExists(kDemoCopyName));
}

TEST(ReplayScanRobust, DamagedAndTruncatedFilesAreNotListed) {
  testutil::TempWorkDir dir;
  WriteReplay("Replay/Tre05.rpl", 0x0DD0, 104, "full", 3, 0);
  Bytes good = ReadBytes("Replay/Tre05.rpl");
  struct Case {
    int slot;
    size_t keep;
    bool listed;
  };
  // Empty, magic only, magic and version, one byte short of the header, the header alone.
  const Case cases[] = {
      {1, 0, false}, {2, 2, false}, {3, 3, false}, {4, 199, false}, {6, 200, true}};
  for (const Case& c : cases) {
    char name[32];
    std::snprintf(name, sizeof name, "Replay/Tre%02d.rpl", c.slot);
    WriteBytes(name, Bytes(good.begin(), good.begin() + static_cast<long>(c.keep)));
  }
  // A title field with no NUL at all.
  Bytes noNul = good;
  for (size_t i = 3; i < 19; ++i) noNul[i] = 'Z';
  WriteBytes("Replay/Tre07.rpl", noNul);
  // A title that ends on a lone lead byte.
  Bytes lead = good;
  lead[3] = 'Q';
  lead[4] = '\x82';
  lead[5] = 0;
  WriteBytes("Replay/Tre08.rpl", lead);
  // A folder where a replay file is expected.
  std::filesystem::create_directory("Replay/Tre09.rpl");
  // A stale demo copy and no built-in demo.
  WriteBytes(kDemoCopyName, good);

  ScanReplayFiles();
  for (const Case& c : cases)
    EXPECT_EQ(replayList[static_cast<size_t>(c.slot - 1)].used, c.listed ? 1 : 0) << c.slot;
  EXPECT_EQ(replayList[4].used, 1);
  EXPECT_EQ(replayList[6].used, 1);
  EXPECT_EQ(std::string(replayList[6].title.data()), std::string(15, 'Z'));
  EXPECT_EQ(replayList[7].used, 1);
  EXPECT_EQ(replayList[7].title[0], 'Q');
  EXPECT_EQ(replayList[8].used, 0);
  EXPECT_EQ(replayList[20].used, 0);
  EXPECT_FALSE(FileExists(kDemoCopyName));
}

// The built-in demo served from RES.tvl, as the game reads it. Its member is a valid block that
// decodes to a whole demo followed by a run of its last byte: one decoding to past the member
// limit is refused by the archive layer before it is decoded, so no copy of it is made (the copy is
// never larger than its member) and the demo is not listed; one within the limit is.
TEST(ReplayScanArchive, ADemoMemberPastTheLimitIsNeitherCopiedNorListed) {
  testutil::TempWorkDir dir;
  std::filesystem::create_directory("Replay");
  WriteReplay("RES/demo.rpl", 0x0DD0, 3, "demo", 2, 0);
  const Bytes replay = ReadBytes("RES/demo.rpl");
  std::filesystem::remove_all("RES");  // the archive alone holds the demo

  game::UseArchive(1);
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  game::InitArchiveLayer();
  game::InstallStreamTable(nullptr);
  kit::SetKitLogEcho(false);
  const struct {
    const char* what;
    uint32_t decoded;
    bool listed;
  } cases[] = {
      {"the demo alone", static_cast<uint32_t>(replay.size()), true},
      {"the demo and a run up to 1 MiB", 1u << 20, true},
      {"the demo and a run one byte past the limit", game::kArchiveMemberSizeLimit + 1, false},
      {"the demo and a run up to 2 GiB", 0x7FFF0000u, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The block stored as it is, then its entry made to say it is compressed.
    game::ArchiveInputFile demo;
    demo.path = "demo.rpl";
    demo.data = testutil::RunOnBlock(replay, c.decoded);
    game::ArchiveWriteOptions options;
    options.compression = game::ArchiveCompression::Never;
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(game::WriteArchive({demo}, options, &archive, &error)) << error;
    testutil::PlainArchive plain(archive);
    plain.SetSizes(plain.EntryNamed("demo.rpl"), c.decoded,
                   static_cast<uint32_t>(demo.data.size()));
    WriteBytes("RES.tvl", plain.File());
    game::ReleaseUnusedArchives();
    ClearReplayListEntry(20);
    ScanReplayFiles();
    EXPECT_EQ(replayList[20].used, c.listed ? 1 : 0);
    if (c.listed) {
      EXPECT_STREQ(replayList[20].title.data(), "demo");
    }
    EXPECT_FALSE(FileExists(kDemoCopyName));
  }
  game::ReleaseUnusedArchives();
  game::TerminateArchiveLayer();
  kit::SetStreamTable(kit::PlainStreamTable());
  kit::SetKitLogEcho(true);
}

TEST(ReplaySaveRobust, MissingFolderOrTemporaryFileSavesSafely) {
  testutil::TempWorkDir dir;
  // No "Replay" folder: nothing is created and the recording stays.
  BeginReplayRecording();
  replayFrames[0] = {12, 34, 5};
  SaveReplay(4);
  EXPECT_FALSE(FileExists("Replay/Tre04.rpl"));
  EXPECT_EQ(replayFrames[0].x, 12);

  // A folder where the temporary file belongs: the frames cannot be written, so nothing is saved
  // (no replay of its header alone) and the recording stays.
  std::filesystem::create_directory("Replay");
  std::filesystem::create_directory(kReplayTempFileName);
  EXPECT_EQ(SaveReplay(4), 0);
  EXPECT_FALSE(FileExists("Replay/Tre04.rpl"));
  EXPECT_EQ(replayFrames[0].x, 12);
}

}  // namespace
}  // namespace game

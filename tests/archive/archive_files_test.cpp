#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_key.h"
#include "archive_test_util.h"
#include "kit/files.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"
#include "kit/stream_table.h"

namespace {

using archive_test::Bytes;
using archive_test::Member;

const std::string kSo = "\x83\x5C";   // "ソ" in CP932
const std::string kHyo = "\x95\x5C";  // "表"

// The game's setup: the archive-aware set installed, extension "tvl", the game's key string.
class ArchiveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTheLayer();
    kit::SetKitLogEcho(false);
    kit::TakeKitLog();
  }
  // The game's settings (which forget any cached path), the layer started, its set installed.
  void StartTheLayer() {
    archive_test::UseTheGamesArchiveSettings();
    game::InitArchiveLayer();
    game::InstallStreamTable(nullptr);
  }
  void TearDown() override {
    game::TerminateArchiveLayer();
    kit::SetStreamTable(kit::PlainStreamTable());
    kit::SetKitLogEcho(true);
  }

  std::vector<game::ArchiveInputFile> ResMembers() {
    return {Member("gra\\logo\\TITLE.bmp", archive_test::RepetitiveBytes(50000)),
            Member("se\\sentak.wav", Bytes("wave")), Member("sys\\center_messe.png", Bytes("png")),
            Member(kSo + "\\" + kHyo + ".txt", Bytes("so hyo")),
            Member("packed.bin", Bytes("squeeze me please"))};
  }
  void MakeRes(const std::string& folder, const game::ArchiveWriteOptions& options = {}) {
    archive_test::WriteFile(folder + "/RES.tvl", archive_test::Pack(ResMembers(), options));
  }

  std::vector<uint8_t> Load(const std::string& path) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(kit::LoadFileBytes(path.c_str(), out)) << path;
    return out;
  }
  std::string Cwd() const { return std::filesystem::current_path().string(); }
  static std::string Upper(std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return s;
  }
  // The slot of the archive a path resolves to (without keeping a reference).
  int SlotOf(const char* path) {
    int slot = -1;
    std::string inArchive;
    if (game::ResolveArchivePath(path, &slot, nullptr, &inArchive) != 0) return -1;
    game::LowerArchiveReference(slot);
    return slot;
  }
  // The temporary folder's own parts, from the root.
  std::vector<std::string> RootParts() const {
    std::vector<std::string> parts;
    for (const auto& part : dir_.path().relative_path()) parts.push_back(part.string());
    return parts;
  }
  std::string FullUpper(const std::string& path) {
    char out[256];
    if (game::MakeFullUpperPath(out, path.c_str()) != 0) return "(failed)";
    return out;
  }

  archive_test::TempDir dir_;
};

TEST_F(ArchiveFiles, PathNormalisation) {
  archive_test::WorkingFolder here(dir_.path());
  const std::string cwd = Upper(Cwd());
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"a\\.\\b\\..\\c", cwd + "/A/C"},
      {"RES\\gra\\logo\\TITLE.bmp", cwd + "/RES/GRA/LOGO/TITLE.BMP"},
      {"/usr//lib/./x.so", "/USR/LIB/X.SO"},
      {"\\foo\\bar\\..", "/FOO"},
      {"/..", "/"},
      {"/../../a", "/A"},
      {std::string(40, '.') == "" ? "" : "../../../../../../../../../../../../..", "/"},
      {"x\\.", cwd + "/X"},
      {"x/..", cwd},
      // Trail bytes "\" stay inside their characters and keep their case.
      {"res\\" + kSo + "\\" + kHyo + "a.txt", cwd + "/RES/" + kSo + "/" + kHyo + "A.TXT"},
      // UTF-8 text is read as the CP932 names it stands for.
      {"res/ソ/表a.txt", cwd + "/RES/" + kSo + "/" + kHyo + "A.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(FullUpper(c.path), c.expected) << c.path;
  EXPECT_EQ(FullUpper("/" + std::string(254, 'a')), "/" + std::string(254, 'A'));
  EXPECT_EQ(FullUpper("/" + std::string(255, 'a')), "(failed)")
      << "256 characters or more are refused";
}

TEST_F(ArchiveFiles, ResourcesComeFromTheArchiveNamedAfterTheirFolder) {
  MakeRes(dir_.path().string());
  archive_test::WriteText(dir_ / "RES/se/sentak.wav",
                          "loose");  // never read: the archive lacks nothing here
  archive_test::WriteText(dir_ / "RES/se/missing.wav",
                          "loose");  // a member missing from the archive
  archive_test::WriteText(dir_ / "setting.ini", "settings");
  archive_test::WriteText(dir_ / "UDT/ending01.png", "udt");
  archive_test::WorkingFolder here(dir_.path());
  const auto members = ResMembers();
  EXPECT_EQ(Load("RES\\gra\\logo\\TITLE.bmp"), members[0].data);
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("wave"));
  EXPECT_EQ(Load("res\\SYS\\center_messe.PNG"), Bytes("png")) << "archive found by its real name";
  EXPECT_EQ(Load("RES\\" + kSo + "\\" + kHyo + ".TXT"), Bytes("so hyo"));
  EXPECT_EQ(Load("RES/ソ/表.txt"), Bytes("so hyo"));
  EXPECT_EQ(Load(dir_ / "RES/packed.bin"), Bytes("squeeze me please")) << "absolute path";
  EXPECT_EQ(Load("setting.ini"), Bytes("settings"));
  EXPECT_EQ(Load("UDT\\ending01.png"), Bytes("udt"));
  std::vector<uint8_t> out;
  EXPECT_FALSE(kit::LoadFileBytes("RES\\se\\missing.wav", out)) << "not looked for as a loose file";
  EXPECT_EQ(kit::TakeKitLog(), "アーカイブファイルの中に指定のファイルは見つかりませんでした\n");
  EXPECT_EQ(kit::GetFileSizeByPath("RES\\se\\sentak.wav"), 4);
  EXPECT_EQ(kit::GetFileSizeByPath("RES\\nothing"), -1);
  EXPECT_EQ(kit::OpenFileHandle("RES\\nothing", 0), 0);

  std::string inArchive, archivePath;
  int slot = -1;
  ASSERT_EQ(game::ResolveArchivePath("RES\\gra\\logo\\TITLE.bmp", &slot, &archivePath, &inArchive),
            0);
  EXPECT_EQ(inArchive, "gra/logo/TITLE.bmp");
  EXPECT_EQ(archivePath, Upper(Cwd()) + "/RES.tvl");
  game::LowerArchiveReference(slot);
}

TEST_F(ArchiveFiles, AGameFolderDeepInTheFileSystemStillFindsItsArchive) {
  // 80 Japanese characters (240 bytes) and more in folder names: the full paths run past 256 bytes.
  std::string name;
  for (int i = 0; i < 40; ++i) name += "ゲーム";
  const std::filesystem::path deep = dir_.path() / name.substr(0, 120) / name.substr(120);
  std::filesystem::create_directories(deep);
  MakeRes(deep.string());
  archive_test::WorkingFolder here(deep);
  ASSERT_GT(Cwd().size() + std::strlen("/RES/gra/logo/TITLE.bmp"), 256u);
  EXPECT_EQ(Load("RES\\gra\\logo\\TITLE.bmp"), ResMembers()[0].data);
  EXPECT_EQ(Load("RES/ソ/表.txt"), Bytes("so hyo"));
  EXPECT_EQ(game::CheckFolderArchive("RES"), "");
}

// The folders a path runs through to the game are names on disk, read as the name given is. "é"
// (C3 A9), "ü" (C3 BC) and "ñ" (C3 B1) have no CP932 form and their bytes are CP932 too (two
// half-width katakana each), yet a path through them reaches the archive and its members; only a
// member's own path is read as the CP932 it also is, where as UTF-8 it names no member
// ("荳０.BMP", "荳十A.BMP").
TEST_F(ArchiveFiles, APathThroughAFolderAboveTheGameReachesTheArchiveAndItsMembers) {
  const std::string kanji0 = "\xE4\xB8\x82\x4F.BMP";         // "荳０.BMP"; UTF-8 reads "丂O.BMP"
  const std::string kanji10 = "\xE4\xB8\x8F\x5C" "A.BMP";  // "荳十A.BMP"; UTF-8 reads "丏\A.BMP"
  const std::vector<game::ArchiveInputFile> members = {
      Member("se\\a.wav", Bytes("wave")), Member(kanji0, Bytes("kanji 0")),
      Member(kanji10, Bytes("kanji 10 A"))};
  const std::vector<std::string> folders = {"josé", "jürgen", "niño", "jose"};
  for (const std::string& folder : folders)
    archive_test::WriteFile(dir_ / (folder + "/game/RES.tvl"), archive_test::Pack(members));
  std::filesystem::create_directories(dir_.path() / "beside");
  const std::vector<std::string> root = RootParts();
  struct Case {
    std::string workingFolder;  // under the temporary folder
    std::string path;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const std::string& folder : folders) {
    for (const auto& [member, bytes] : {std::pair<std::vector<std::string>, std::string>{
                                            {"se", "a.wav"}, "wave"},
                                        {{kanji0}, "kanji 0"},
                                        {{kanji10}, "kanji 10 A"}}) {
      std::vector<std::string> game = {folder, "game", "RES"};
      game.insert(game.end(), member.begin(), member.end());
      std::vector<std::string> absolute = root;
      absolute.insert(absolute.end(), game.begin(), game.end());
      cases.push_back({"beside", "/" + archive_test::Joined(absolute, "/"), bytes});
      cases.push_back({"beside", "\\" + archive_test::Joined(absolute, "\\"), bytes});
      cases.push_back({"beside", "../" + archive_test::Joined(game, "/"), bytes});
      cases.push_back({"beside", "..\\" + archive_test::Joined(game, "\\"), bytes});
    }
  }
  // The control: the member's own path read as CP932, by a relative path from the game's folder.
  cases.push_back({"josé/game", "RES\\" + kanji0, "kanji 0"});
  cases.push_back({"josé/game", "RES/荳０.BMP", "kanji 0"});
  cases.push_back({"josé/game", "RES\\" + kanji10, "kanji 10 A"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workingFolder + ": " + c.path);
    // Each is opened first in a freshly started layer, with no cached path to reach it by.
    game::TerminateArchiveLayer();
    StartTheLayer();
    archive_test::WorkingFolder here(dir_.path() / c.workingFolder);
    const int probes = game::GetArchiveLayerCounts().probes;
    std::vector<uint8_t> read;
    EXPECT_TRUE(kit::LoadFileBytes(c.path.c_str(), read));
    EXPECT_EQ(read, Bytes(c.bytes));
    EXPECT_GT(game::GetArchiveLayerCounts().probes, probes) << "found through no cached path";
  }
  EXPECT_EQ(kit::TakeKitLog(), "");
}

// A name relative to the working folder is read as its absolute name is: the working folder's
// parts are converted for the archive as a name's parts are, so both names of a member share one
// archive and one identity, and a working folder inside an archive's folder names its members.
TEST_F(ArchiveFiles, ARelativeNameIsReadAsItsAbsoluteNameIs) {
  archive_test::WriteFile(dir_ / "ゲーム/RES.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("wave")),
                                              Member("\x83\x5A\x81\x5B\x83\x75\\s.bmp",  // セーブ
                                                     Bytes("save"))}));
  std::filesystem::create_directories(dir_.path() / "ゲーム/RES/セーブ");
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  const std::string game = dir_ / "ゲーム";
  std::string relative, absolute;
  {
    archive_test::WorkingFolder here(game);
    relative = kit::FileIdentity("RES\\se\\a.wav");
  }
  absolute = kit::FileIdentity((game + "/RES/se/a.wav").c_str());
  EXPECT_NE(relative, "");
  EXPECT_EQ(relative, absolute);
  EXPECT_EQ(kit::FileIdentity(("\\" + std::string(dir_.path().relative_path()) +
                               "\\\x83\x51\x81\x5B\x83\x80\\RES\\se\\a.wav")  // ゲーム in CP932
                                  .c_str()),
            absolute);
  archive_test::WorkingFolder inside(game + "/RES/セーブ");
  EXPECT_EQ(Load("s.bmp"), Bytes("save"));
  EXPECT_EQ(Load("../se/a.wav"), Bytes("wave"));
  EXPECT_EQ(kit::FileIdentity("../se/a.wav"), absolute);
}

// Two folders whose names upper-case alike are two folders on this disk: "Game" beside "GAME",
// and "荳０" (UTF-8 E8 8D B3 EF BC 90, whose CP932 form is E4 B8 82 4F) beside a folder named by
// those CP932 bytes (which UTF-8 reads as "丂O"). Each holds a game of its own, and neither is
// ever served from the other's archive, whichever is opened first and however it is named.
TEST_F(ArchiveFiles, TwoGameFoldersNeverServeEachOthersMembers) {
  const std::vector<std::pair<std::string, std::string>> pairs = {{"Game", "GAME"},
                                                                  {"荳０", "\xE4\xB8\x82\x4F"}};
  // Each game's archive holds its own wave, and a member the other lacks.
  const auto label = [](const std::string& folder) {
    return folder == "Game" || folder == "荳０" ? std::string("one") : std::string("other");
  };
  for (const auto& [one, other] : pairs) {
    for (const std::string& folder : {one, other}) {
      archive_test::WriteFile(
          dir_ / (folder + "/RES.tvl"),
          archive_test::Pack({Member("se\\a.wav", Bytes("wave of " + label(folder))),
                              Member("only\\" + label(folder) + ".txt", Bytes("x"))}));
    }
  }
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  for (const auto& [one, other] : pairs) {
    for (const auto& [first, second] : {std::pair{one, other}, std::pair{other, one}}) {
      SCOPED_TRACE(first + " first, then " + second);
      game::TerminateArchiveLayer();
      StartTheLayer();
      const std::string firstAbsolute = dir_ / (first + "/RES/se/a.wav");
      const std::string secondAbsolute = dir_ / (second + "/RES/se/a.wav");
      std::string firstIdentity, secondIdentity;
      {
        archive_test::WorkingFolder here(dir_.path() / first);
        EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("wave of " + label(first))) << "relative";
        firstIdentity = kit::FileIdentity("RES\\se\\a.wav");
      }
      EXPECT_EQ(Load(secondAbsolute), Bytes("wave of " + label(second)))
          << "absolute, after the other";
      secondIdentity = kit::FileIdentity(secondAbsolute.c_str());
      EXPECT_EQ(Load(firstAbsolute), Bytes("wave of " + label(first))) << "absolute, back again";
      EXPECT_EQ(kit::FileIdentity(firstAbsolute.c_str()), firstIdentity);
      {
        archive_test::WorkingFolder here(dir_.path() / second);
        EXPECT_EQ(Load("RES/se/a.wav"), Bytes("wave of " + label(second)))
            << "relative, in the other";
        EXPECT_EQ(kit::FileIdentity("RES/se/a.wav"), secondIdentity);
        std::vector<uint8_t> read;
        EXPECT_FALSE(kit::LoadFileBytes(("RES\\only\\" + label(first) + ".txt").c_str(), read))
            << "the other archive's own member";
        EXPECT_TRUE(kit::LoadFileBytes(("RES\\only\\" + label(second) + ".txt").c_str(), read));
      }
      EXPECT_NE(firstIdentity, "");
      EXPECT_NE(secondIdentity, "");
      EXPECT_NE(firstIdentity, secondIdentity);
      EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 2);
    }
  }
  kit::TakeKitLog();
}

// One archive file is one archive, reached by any name that opens it: relative or absolute, its
// folders in CP932 or UTF-8, in a letter case the disk does not hold, through "..".
TEST_F(ArchiveFiles, OneArchiveKeepsOneSlotAndOneIdentityByEveryNameThatOpensIt) {
  archive_test::WriteFile(dir_ / "ゲーム/Game/RES.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("wave"))}));
  std::filesystem::create_directories(dir_.path() / "ゲーム/Game/tools");
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  const std::string root = "\\" + archive_test::Joined(RootParts(), "\\");
  const struct {
    std::string workingFolder;  // under the temporary folder
    std::string name;
  } cases[] = {
      {"ゲーム/Game", "RES\\se\\a.wav"},
      {"ゲーム/Game", "res/SE/A.WAV"},
      {"ゲーム/Game/tools", "..\\RES\\se\\a.wav"},
      {"ゲーム", "Game/RES/se/a.wav"},
      {"ゲーム", "GAME\\RES\\se\\a.wav"},
      {".", dir_ / "ゲーム/Game/RES/se/a.wav"},
      {".", dir_ / "ゲーム/game/tools/../Res/se/a.wav"},
      {".", root + "\\\x83\x51\x81\x5B\x83\x80\\Game\\RES\\se\\a.wav"},  // ゲーム in CP932
      {".", root + "\\\x83\x51\x81\x5B\x83\x80\\GAME\\RES\\SE\\A.WAV"},
  };
  std::string identity;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workingFolder + ": " + c.name);
    archive_test::WorkingFolder here(dir_.path() / c.workingFolder);
    EXPECT_EQ(Load(c.name), Bytes("wave"));
    const std::string named = kit::FileIdentity(c.name.c_str());
    EXPECT_NE(named, "");
    if (identity.empty()) identity = named;
    EXPECT_EQ(named, identity);
    EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 1);
  }
}

// The cached archive serves a name only while its file on disk is the one its slot reads: an
// archive replaced by another file (as an update writes one and renames it into place) is opened
// anew, as a fresh resolution of the name would open it.
TEST_F(ArchiveFiles, ACachedArchiveServesOnlyTheFileTheNameOpensNow) {
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("first wave"))}));
  archive_test::WorkingFolder here(dir_.path());
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  const int32_t held = game::ArchiveFileOpen("RES\\se\\a.wav", 0, 0, 0);  // keeps its archive
  ASSERT_NE(held, 0);
  const std::string before = kit::FileIdentity("RES\\se\\a.wav");
  int probes = game::GetArchiveLayerCounts().probes;
  EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("first wave"));
  EXPECT_EQ(game::GetArchiveLayerCounts().probes, probes) << "served through the cache";
  archive_test::WriteFile(dir_ / "new.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("second wave"))}));
  std::filesystem::rename(dir_ / "new.tvl", dir_ / "RES.tvl");
  EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("second wave"));
  EXPECT_GT(game::GetArchiveLayerCounts().probes, probes) << "resolved afresh";
  EXPECT_NE(kit::FileIdentity("RES\\se\\a.wav"), before);
  EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 2) << "the first still in use";
  char buffer[16] = {};
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, sizeof buffer, held), 10);
  EXPECT_STREQ(buffer, "first wave") << "an open member reads its own archive to the end";
  EXPECT_EQ(game::ArchiveFileClose(held), 0);
  // Written over in place, the same inode holds another archive, its member elsewhere in it.
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member("a.bin", archive_test::RandomBytes(999, 7)),
                                              Member("se\\a.wav", Bytes("third wave"))}));
  EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("third wave"));
  EXPECT_EQ(Load("RES\\a.bin"), archive_test::RandomBytes(999, 7));
}

// A working folder inside an archive's folder (a folder on disk beside the archive) names members
// by its components below the archive's folder, as an absolute name through it does, and a
// component there named by CP932 bytes is read as the CP932 it is. "荳０" is E4 B8 82 4F in CP932,
// which UTF-8 reads as "丂O".
TEST_F(ArchiveFiles, AWorkingFolderInsideAnArchivesFolderNamesItsMembers) {
  const std::string kanji0 = "\xE4\xB8\x82\x4F";
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member(kanji0 + ".bmp", Bytes("root")),
                                              Member("gra\\" + kanji0 + ".bmp", Bytes("in gra")),
                                              Member(kanji0 + "\\x.bmp", Bytes("in kanji 0"))}));
  std::filesystem::create_directories(dir_.path() / "RES" / kanji0);
  std::filesystem::create_directories(dir_.path() / "RES/gra");
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  const struct {
    std::string workingFolder;  // under the temporary folder
    std::string name;
    std::string bytes;
  } cases[] = {
      {"RES/" + kanji0, "x.bmp", "in kanji 0"},
      {"RES/" + kanji0, "./x.bmp", "in kanji 0"},
      {"RES/" + kanji0, ".\\x.bmp", "in kanji 0"},
      {"RES/" + kanji0, "../" + kanji0 + "/x.bmp", "in kanji 0"},
      {"RES/" + kanji0, "../" + kanji0 + ".bmp", "root"},
      {"RES/" + kanji0, dir_ / ("RES/" + kanji0 + "/x.bmp"), "in kanji 0"},
      {"RES", kanji0 + "\\x.bmp", "in kanji 0"},
      {"RES", "荳０/x.bmp", "in kanji 0"},
      {"RES/gra", kanji0 + ".bmp", "in gra"},
      {"RES/gra", "./" + kanji0 + ".bmp", "in gra"},
      {"RES/gra", "..\\" + kanji0 + ".bmp", "root"},
      {"RES/gra", dir_ / ("RES/gra/" + kanji0 + ".bmp"), "in gra"},
      {"RES", kanji0 + ".bmp", "root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workingFolder + ": " + c.name);
    game::TerminateArchiveLayer();
    StartTheLayer();
    archive_test::WorkingFolder here(dir_.path() / c.workingFolder);
    EXPECT_EQ(Load(c.name), Bytes(c.bytes));
  }
  // The relative and the absolute name of a member are one file.
  archive_test::WorkingFolder here(dir_.path() / "RES" / kanji0);
  EXPECT_EQ(kit::FileIdentity("x.bmp"),
            kit::FileIdentity((dir_ / ("RES/" + kanji0 + "/x.bmp")).c_str()));
  EXPECT_NE(kit::FileIdentity("x.bmp"), "");
  EXPECT_EQ(kit::TakeKitLog(), "");
}

// The descriptors this process holds open.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// The game folder renamed while the program runs (a player tidying their games folder): the
// archive is still the file the layer holds, reached by the relative names and by the new absolute
// ones, and a member held open across the rename reads on to its end.
TEST_F(ArchiveFiles, AGameFolderRenamedWhileTheProgramRunsStillReadsItsArchive) {
  const std::vector<uint8_t> picture = archive_test::RepetitiveBytes(50000);  // stored packed
  archive_test::WriteFile(dir_ / "games/zuvo/RES.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("wave of zuvo")),
                                              Member("gra\\big.bmp", picture)}));
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  archive_test::WorkingFolder here(dir_.path() / "games/zuvo");
  EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("wave of zuvo"));
  const std::string identity = kit::FileIdentity("RES\\se\\a.wav");
  ASSERT_NE(identity, "");
  const int32_t held = game::ArchiveFileOpen("RES\\se\\a.wav", 0, 0, 0);
  ASSERT_NE(held, 0);
  char buffer[16] = {};
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, 5, held), 5);

  std::filesystem::rename(dir_.path() / "games/zuvo", dir_.path() / "games/zuvo-old");
  ASSERT_EQ(Cwd(), dir_ / "games/zuvo-old");
  const std::string moved = dir_ / "games/zuvo-old/RES/se/a.wav";
  for (const std::string& name :
       {std::string("RES\\se\\a.wav"), std::string("RES/SE/A.WAV"), moved,
        "\\" + archive_test::Joined(RootParts(), "\\") + "\\games\\zuvo-old\\RES\\se\\a.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Load(name), Bytes("wave of zuvo"));
    EXPECT_EQ(kit::FileIdentity(name.c_str()), identity);
  }
  EXPECT_EQ(Load("RES\\gra\\big.bmp"), picture);
  EXPECT_EQ(game::ArchiveFileRead(buffer + 5, 1, sizeof buffer - 5, held), 7);
  EXPECT_STREQ(buffer, "wave of zuvo") << "the held member reads on";
  EXPECT_EQ(game::ArchiveFileClose(held), 0);
  EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 1);
  EXPECT_EQ(kit::TakeKitLog(), "") << "no member open failed";
}

// Names on disk changed under the program: two game folders swapped by rename, a symlinked game
// folder pointed elsewhere, a new archive put where a held one was. Each name reads the archive
// that stands under it now, a member's identity names the file its bytes come from, and a held
// member reads its own archive.
TEST_F(ArchiveFiles, FoldersSwappedOrASymlinkRepointedServeTheArchiveThatStandsThereNow) {
  for (const std::string folder : {"A", "B"}) {
    archive_test::WriteFile(dir_ / (folder + "/RES.tvl"),
                            archive_test::Pack({Member("se\\a.wav", Bytes("wave of " + folder)),
                                                Member("only\\" + folder + ".txt", Bytes("x"))}));
  }
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  const auto wave = [&](const std::string& folder) { return dir_ / (folder + "/RES/se/a.wav"); };
  const auto has = [](const std::string& name) {
    std::vector<uint8_t> bytes;
    return kit::LoadFileBytes(name.c_str(), bytes);
  };
  EXPECT_EQ(Load(wave("A")), Bytes("wave of A"));
  EXPECT_EQ(Load(wave("B")), Bytes("wave of B"));
  const std::string ofA = kit::FileIdentity(wave("A").c_str());
  const std::string ofB = kit::FileIdentity(wave("B").c_str());
  ASSERT_NE(ofA, ofB);
  const int32_t held = game::ArchiveFileOpen(wave("A").c_str(), 0, 0, 0);
  ASSERT_NE(held, 0);

  // mv A C; mv B A
  std::filesystem::rename(dir_.path() / "A", dir_.path() / "C");
  std::filesystem::rename(dir_.path() / "B", dir_.path() / "A");
  EXPECT_EQ(Load(wave("A")), Bytes("wave of B"));
  EXPECT_EQ(kit::FileIdentity(wave("A").c_str()), ofB);
  EXPECT_EQ(Load(wave("C")), Bytes("wave of A"));
  EXPECT_EQ(kit::FileIdentity(wave("C").c_str()), ofA);
  EXPECT_TRUE(has(dir_ / "A/RES/only/B.txt"));
  EXPECT_EQ(kit::TakeKitLog(), "") << "no member open failed";
  EXPECT_FALSE(has(dir_ / "A/RES/only/A.txt")) << "the other archive's member";
  kit::TakeKitLog();
  {
    archive_test::WorkingFolder here(dir_.path() / "A");
    EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("wave of B"));
  }

  // A symlinked game folder, pointed at the one and then (ln -sfn) at the other.
  std::filesystem::create_directory_symlink(dir_.path() / "C", dir_.path() / "link");
  EXPECT_EQ(Load(wave("link")), Bytes("wave of A"));
  EXPECT_EQ(kit::FileIdentity(wave("link").c_str()), ofA);
  std::filesystem::create_directory_symlink(dir_.path() / "A", dir_.path() / "link.new");
  std::filesystem::rename(dir_.path() / "link.new", dir_.path() / "link");
  EXPECT_EQ(Load(wave("link")), Bytes("wave of B"));
  EXPECT_EQ(kit::FileIdentity(wave("link").c_str()), ofB);

  // The held member's folder moved on, and a new archive put where it was.
  std::filesystem::rename(dir_.path() / "C", dir_.path() / "D");
  archive_test::WriteFile(dir_ / "C/RES.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("wave of new"))}));
  EXPECT_EQ(Load(wave("C")), Bytes("wave of new"));
  EXPECT_EQ(Load(wave("D")), Bytes("wave of A"));
  EXPECT_EQ(kit::FileIdentity(wave("D").c_str()), ofA);
  char buffer[16] = {};
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, sizeof buffer, held), 9);
  EXPECT_STREQ(buffer, "wave of A");
  EXPECT_EQ(game::ArchiveFileClose(held), 0);
  EXPECT_EQ(kit::TakeKitLog(), "") << "no member open failed";
}

// A name whose folder the disk held only in another letter case, or only by its bytes, reaches that
// one; once the folder as the name reads is there again, the name reaches it, as it would in a
// fresh process.
TEST_F(ArchiveFiles, ANameFoundByAFallbackFindsTheFolderAsItReadsOnceThatIsBack) {
  const struct {
    std::string asItReads, fallback, spelled;
  } rows[] = {
      {"Game", "GAME", "Game"},
      {"テ", "\x83\x65", "\x83\x65"},  // the name given is the CP932 bytes of "テ"
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(archive_test::Quote(row.spelled));
    game::TerminateArchiveLayer();
    StartTheLayer();
    for (const std::string& folder : {row.asItReads, row.fallback}) {
      archive_test::WriteFile(
          dir_ / ("r/" + folder + "/RES.tvl"),
          archive_test::Pack({Member("se\\a.wav", Bytes("wave of " + folder))}));
    }
    const std::string name = dir_ / ("r/" + row.spelled + "/RES/se/a.wav");
    EXPECT_EQ(Load(name), Bytes("wave of " + row.asItReads));
    std::filesystem::rename(dir_.path() / "r" / row.asItReads, dir_.path() / "r/away");
    EXPECT_EQ(Load(name), Bytes("wave of " + row.fallback));
    EXPECT_EQ(Load(name), Bytes("wave of " + row.fallback)) << "again";
    std::filesystem::rename(dir_.path() / "r/away", dir_.path() / "r" / row.asItReads);
    EXPECT_EQ(Load(name), Bytes("wave of " + row.asItReads));
    std::filesystem::remove_all(dir_.path() / "r");
  }
}

// An archive file changed in place time after time (its mode, a byte more written to it): each
// change makes another archive of it, and the ones before, which no name opens any more, are
// closed as soon as nothing holds them. The open archives and descriptors stay few.
TEST_F(ArchiveFiles, ArchivesNoNameOpensAnyMoreAreClosedOnceNothingHoldsThem) {
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member("se\\a.wav", Bytes("wave"))}));
  archive_test::WorkingFolder here(dir_.path());
  EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes("wave"));
  const int descriptors = OpenDescriptors();
  const int32_t held = game::ArchiveFileOpen("RES\\se\\a.wav", 0, 0, 0);
  ASSERT_NE(held, 0);
  int mostOpen = 0;
  for (int i = 0; i < 300; ++i) {
    if (i % 2 == 0) {
      using std::filesystem::perms;
      std::filesystem::permissions(
          dir_.path() / "RES.tvl",
          perms::owner_read | perms::owner_write | (i % 4 == 0 ? perms::group_read : perms::none));
    }
    std::ofstream(dir_ / "RES.tvl", std::ios::binary | std::ios::app) << 'x';  // another size
    ASSERT_EQ(Load("RES\\se\\a.wav"), Bytes("wave")) << "change " << i;
    mostOpen = std::max(mostOpen, game::GetArchiveLayerCounts().openArchives);
  }
  EXPECT_LE(mostOpen, 2) << "the held one and the one the name opens";
  EXPECT_LE(OpenDescriptors(), descriptors + 2);
  char buffer[8] = {};
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, sizeof buffer, held), 4);
  EXPECT_STREQ(buffer, "wave");
  EXPECT_EQ(game::ArchiveFileClose(held), 0);
  EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 1) << "the held one, let go";
  EXPECT_LE(OpenDescriptors(), descriptors);
  // An archive whose file is gone once nothing holds it is closed with its last member.
  const int32_t last = game::ArchiveFileOpen("RES\\se\\a.wav", 0, 0, 0);
  ASSERT_NE(last, 0);
  std::filesystem::remove(dir_.path() / "RES.tvl");
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, sizeof buffer, last), 4);
  EXPECT_EQ(game::ArchiveFileClose(last), 0);
  EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 0);
  EXPECT_LE(OpenDescriptors(), descriptors - 1);
}

// Members read from several threads at once, synchronously and asynchronously, stored and packed:
// each stream keeps its own position on the archive's one open file.
TEST_F(ArchiveFiles, MembersReadFromSeveralThreadsAtOnceEachFromItsOwnPosition) {
  const std::vector<uint8_t> stored = archive_test::RandomBytes(70000, 3);
  const std::vector<uint8_t> packed = archive_test::RepetitiveBytes(60000);
  archive_test::WriteFile(dir_ / "RES.tvl", archive_test::Pack({Member("stored.bin", stored),
                                                                Member("packed.bin", packed)}));
  archive_test::WorkingFolder here(dir_.path());
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const bool isPacked = (t + round) % 2 == 1;
        const std::vector<uint8_t>& want = isPacked ? packed : stored;
        const int32_t h =
            game::ArchiveFileOpen(isPacked ? "RES\\packed.bin" : "RES\\stored.bin", 0, 0, t % 2);
        std::vector<uint8_t> got(want.size() + 1);
        size_t at = 0;
        for (int64_t n = 1; h != 0 && n > 0; at += static_cast<size_t>(n)) {
          n = game::ArchiveFileRead(got.data() + at, 1, std::min<size_t>(997, got.size() - at), h);
          while (game::ArchiveFileIdleCheck(h) == 0) std::this_thread::yield();
          if (n < 0) break;
        }
        got.resize(at);
        if (h == 0 || got != want) ++wrong;
        if (h != 0) game::ArchiveFileClose(h);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(game::GetArchiveLayerCounts().openFiles, 0);
}

// A game folder inside a folder whose name on disk is not UTF-8: the CP932 bytes of "ゲーム", as an
// archive made on a Japanese system unpacks without conversion, and Latin-1 "cafés". The working
// folder's names are used as the disk spells them, and a name given that reads as CP932 falls back
// to a part's bytes where the disk holds no such form of it: the start check passes, and relative
// and absolute names open the members and a loose file, one identity each.
TEST_F(ArchiveFiles, AGameFolderUnderAFolderNamedInBytesThatAreNotUtf8) {
  const std::string rows[] = {"\x83\x51\x81\x5B\x83\x80", "caf\xE9s"};
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  for (const std::string& folder : rows) {
    SCOPED_TRACE(archive_test::Quote(folder));
    game::TerminateArchiveLayer();
    StartTheLayer();
    const std::filesystem::path game = dir_.path() / folder / "game";
    archive_test::WriteFile((game / "RES.tvl").string(),
                            archive_test::Pack({Member("se\\a.wav", Bytes("wave"))}));
    archive_test::WriteText((game / "loose.txt").string(), "loose");
    std::filesystem::create_directories(game / "UDT");
    archive_test::WorkingFolder here(game);
    EXPECT_EQ(game::CheckFolderArchive("RES"), "");
    char reported[256] = {};
    ASSERT_EQ(kit::CurrentStreamTable().getDir(reported), 0);
    const std::string absolute = reported;
    ASSERT_EQ(absolute, game.string());
    const struct {
      std::string name;
      std::string bytes;
    } cases[] = {
        {"RES\\se\\a.wav", "wave"},
        {"RES/se/a.wav", "wave"},
        {"UDT\\..\\RES\\se\\a.wav", "wave"},
        {absolute + "/RES/se/a.wav", "wave"},
        {absolute + "\\RES\\SE\\A.WAV", "wave"},
        {"loose.txt", "loose"},
        {absolute + "/loose.txt", "loose"},
        {absolute + "\\LOOSE.TXT", "loose"},
    };
    std::string member, loose;
    for (const auto& c : cases) {
      SCOPED_TRACE(archive_test::Quote(c.name));
      EXPECT_EQ(Load(c.name), Bytes(c.bytes));
      const std::string identity = kit::FileIdentity(c.name.c_str());
      EXPECT_NE(identity, "");
      std::string& same = c.bytes == "wave" ? member : loose;
      if (same.empty()) same = identity;
      EXPECT_EQ(identity, same);
    }
    EXPECT_EQ(game::GetArchiveLayerCounts().openArchives, 1);
    EXPECT_EQ(kit::TakeKitLog(), "");
  }
}

// Twin folders: "テ" in UTF-8 and a folder named by its CP932 bytes 83 65, each holding a game.
// From inside each, relative names read its own game. A name given is read as it always was: the
// absolute name through the bytes 83 65 reads as CP932, so it reaches "テ" while that is there.
TEST_F(ArchiveFiles, TwinFoldersThatReadAlikeEachServeTheirOwnGame) {
  const std::string utf8 = "テ", bytes = "\x83\x65";
  for (const std::string& folder : {utf8, bytes}) {
    archive_test::WriteFile(
        dir_ / (folder + "/RES.tvl"),
        archive_test::Pack({Member("se\\a.wav", Bytes(folder == utf8 ? "utf-8" : "bytes"))}));
  }
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  std::string identities[2];
  for (int order = 0; order < 2; ++order) {
    for (const std::string& folder : {utf8, bytes}) {
      SCOPED_TRACE(archive_test::Quote(folder) + (order == 0 ? "" : ", again"));
      archive_test::WorkingFolder here(dir_.path() / folder);
      EXPECT_EQ(Load("RES\\se\\a.wav"), Bytes(folder == utf8 ? "utf-8" : "bytes"));
      std::string& identity = identities[folder == utf8 ? 0 : 1];
      if (identity.empty()) identity = kit::FileIdentity("RES\\se\\a.wav");
      EXPECT_EQ(kit::FileIdentity("RES\\se\\a.wav"), identity);
    }
  }
  EXPECT_NE(identities[0], identities[1]);
  EXPECT_EQ(Load(dir_ / (bytes + "/RES/se/a.wav")), Bytes("utf-8"));
  std::filesystem::rename(dir_.path() / utf8, dir_.path() / "gone");
  EXPECT_EQ(Load(dir_ / (bytes + "/RES/se/a.wav")), Bytes("bytes")) << "then by its bytes";
}

TEST_F(ArchiveFiles, FileIdentityIsEqualForTwoNamesExactlyWhenTheyOpenOneFile) {
  // Members in CP932 ("￢" is 0x81CA, "ヂ" 0x8361, "ア" 0x8341); loose files in UTF-8, with two
  // files whose names differ only in letter case.
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member("TD\\\x81\xCAt.bmp", Bytes("not")),
                                              Member("TD\\\x83\x61.bmp", Bytes("di")),
                                              Member("TD\\\x83\x41.bmp", Bytes("a"))}));
  archive_test::WriteText(dir_ / "UDT/\xEF\xBF\xA2t.bmp", "loose not");
  archive_test::WriteText(dir_ / "UDT/a.bmp", "small a");
  archive_test::WriteText(dir_ / "UDT/A.bmp", "capital A");
  archive_test::WorkingFolder here(dir_.path());
  // As RegisterArchiveLayerWithKit hands it to the kit.
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  struct Case {
    std::string name;
    int file;  // names of one file share a number; -1 opens none
  };
  const Case cases[] = {
      // The archive compares CP932 bytes with ASCII letters upper-cased (UTF-8 is converted),
      // then, missing, characters: the NEC and IBM spellings of "￢" find the member too.
      {"RES\\TD\\\x81\xCAt.bmp", 0},
      {"res/td/\x81\xCAT.BMP", 0},
      {"RES/TD/\xEF\xBF\xA2t.bmp", 0},
      {"RES\\TD\\\xEE\xF9t.bmp", 0},
      {"RES\\TD\\\xFA\x54T.BMP", 0},
      {"RES\\TD\\\x83\x61.bmp", 1},
      {"RES/TD/ヂ.BMP", 1},
      {"RES\\TD\\\x83\x41.bmp", 2},
      {"RES\\TD\\none.bmp", -1},
      // Loose files: CP932 converted, then matched without case when the name is not on disk.
      {"UDT\\\x81\xCAt.bmp", 3},
      {"UDT\\\xEE\xF9T.bmp", 3},
      {"udt/\xFA\x54t.BMP", 3},
      {"UDT/\xEF\xBF\xA2t.bmp", 3},
      {"UDT/a.bmp", 4},
      {"UDT/A.bmp", 5},
      {"UDT/a.BMP", 5},  // not on disk as spelled: the first of the matches, "A.bmp"
      {"UDT/none.bmp", -1},
  };
  for (bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "the archive-aware set" : "the plain set");
    kit::SetStreamTable(archive ? game::ArchiveStreamTable() : kit::PlainStreamTable());
    std::vector<std::pair<std::string, int>> seen;  // identity and file of each name
    for (const Case& c : cases) {
      // Without the archive, its members are no files.
      const int file =
          !archive && c.name.rfind("UDT", 0) != 0 && c.name.rfind("udt", 0) != 0 ? -1 : c.file;
      const std::string identity = kit::FileIdentity(c.name.c_str());
      std::vector<uint8_t> bytes;
      EXPECT_EQ(identity.empty(), file < 0) << c.name << ": " << identity;
      EXPECT_EQ(kit::LoadFileBytes(c.name.c_str(), bytes), file >= 0) << c.name;
      for (const auto& [other, otherFile] : seen) {
        if (file >= 0 && otherFile >= 0) {
          EXPECT_EQ(identity == other, file == otherFile)
              << c.name << " against file " << otherFile;
        }
      }
      seen.emplace_back(identity, file);
      // A loose file open in the plain set is the file its name opens.
      if (!archive && file >= 0) {
        const int32_t handle = kit::PlainFileOpen(c.name.c_str(), 0, 0, 0);
        EXPECT_NE(kit::PlainStreamVersion(handle), "") << c.name;
        EXPECT_EQ(kit::PlainStreamVersion(handle), kit::PlainFileVersion(c.name.c_str())) << c.name;
        kit::PlainFileClose(handle);
        EXPECT_EQ(kit::PlainStreamVersion(handle), "") << "closed";
      }
    }
    kit::TakeKitLog();
  }
}

// The archive with every member's data address moved 1 GiB on: the tables are whole, the members'
// bytes lie past the end of the file (as in a file whose data area was cut out).
std::vector<uint8_t> MembersMovedPastTheEnd(std::vector<uint8_t> file) {
  game::ArchiveKey key;
  game::MakeArchiveKey(game::kGameArchiveKeyString, &key);
  game::ScrambleArchiveBytes(file.size(), file.data(), 0, key);
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
                                 (static_cast<uint32_t>(file[at + 3]) << 24));
  };
  const size_t table = u32(12);
  const size_t files = table + u32(16);
  const size_t dirs = table + u32(20);
  for (size_t e = files; e + game::kArchiveFileEntrySize <= dirs; e += game::kArchiveFileEntrySize) {
    if (u32(e + 4) & game::kArchiveDirectoryBit) continue;
    file[e + 35] = static_cast<uint8_t>(file[e + 35] + 0x40);
  }
  game::ScrambleArchiveBytes(file.size(), file.data(), 0, key);
  return file;
}

TEST_F(ArchiveFiles, TheStartCheckNamesAnArchiveThatIsEmptyCutOrNotAnArchive) {
  archive_test::WorkingFolder here(dir_.path());
  EXPECT_EQ(game::CheckFolderArchive("RES"), "") << "no archive: the loose folder is read";
  MakeRes(dir_.path().string());
  EXPECT_EQ(game::CheckFolderArchive("RES"), "");
  const std::vector<uint8_t> whole = archive_test::Pack(ResMembers(), {});
  std::vector<uint8_t> random(whole.size());
  uint32_t x = 12345;
  for (uint8_t& b : random) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "RES.tvl: the file is empty"},
      {"random bytes", random, "RES.tvl: not an archive of this game, or damaged"},
      {"cut to its first half", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2),
       "RES.tvl: not an archive of this game, or damaged"},
      {"members placed past its end", MembersMovedPastTheEnd(whole),
       "RES.tvl: it is cut short: member "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archive_test::WriteFile(dir_.path().string() + "/RES.tvl", c.bytes);
    std::string why = game::CheckFolderArchive("RES");
    EXPECT_EQ(why.substr(0, std::strlen(c.reason)), c.reason) << why;
  }
}

TEST_F(ArchiveFiles, WithoutAnArchiveResourcesAreLooseFiles) {
  archive_test::WriteText(dir_ / "RES/se/sentak.wav", "loose");
  archive_test::WorkingFolder here(dir_.path());
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("loose"));
  EXPECT_EQ(Load("res\\SE\\Sentak.WAV"), Bytes("loose"));
}

TEST_F(ArchiveFiles, ArchivesAreSearchedFromTheFirstRealFolderDown) {
  // An archive named only by its extension in the working folder is never a candidate.
  archive_test::WriteFile(dir_ / ".tvl",
                          archive_test::Pack({Member("SETTING.INI", Bytes("archived"))}));
  archive_test::WriteText(dir_ / "setting.ini", "loose");
  // An archive for a folder further up the path.
  archive_test::WriteFile(dir_ / "game/DATA.tvl",
                          archive_test::Pack({Member("X\\Y.TXT", Bytes("deep"))}));
  std::filesystem::create_directories(dir_ / "game/work");
  archive_test::WorkingFolder here(dir_.path());
  EXPECT_EQ(Load("setting.ini"), Bytes("loose"));
  EXPECT_EQ(Load("game\\DATA\\x\\y.txt"), Bytes("deep"));
  EXPECT_EQ(Load("game/work/../DATA/X/Y.TXT"), Bytes("deep"));
  archive_test::WorkingFolder deeper(dir_.path() / "game/work");
  EXPECT_EQ(Load("..\\DATA\\X\\Y.TXT"), Bytes("deep"));
}

TEST_F(ArchiveFiles, SecondOpenUsesTheCachedArchive) {
  MakeRes(dir_.path().string());
  archive_test::WorkingFolder here(dir_.path());
  int32_t first = game::ArchiveFileOpen("RES\\se\\sentak.wav", 0, 0, 0);
  ASSERT_NE(first, 0);
  int probes = game::GetArchiveLayerCounts().probes;
  int slot = SlotOf("RES\\se");
  int32_t second = game::ArchiveFileOpen("RES\\sys\\center_messe.png", 0, 0, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(game::GetArchiveLayerCounts().probes, probes) << "no candidate probing";
  ASSERT_GE(slot, 0);
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), 2);
  EXPECT_EQ(game::GetArchiveLayerCounts().openFiles, 2);
  EXPECT_EQ(game::ArchiveFileClose(first), 0);
  EXPECT_EQ(game::ArchiveFileClose(second), 0);
  EXPECT_EQ(game::ArchiveFileClose(second), -1);
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), 0);
  EXPECT_GE(game::GetArchiveLayerCounts().openArchives, 1) << "kept open until released";
  EXPECT_EQ(game::GetArchiveLayerCounts().openFiles, 0);
  // A failed member open gives its reference back.
  EXPECT_EQ(game::ArchiveFileOpen("RES\\nothing", 0, 0, 0), 0);
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), 0);
  game::ReleaseUnusedArchives();
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), -1) << "released";
}

TEST_F(ArchiveFiles, ReadsGiveWholeElements) {
  MakeRes(dir_.path().string());
  archive_test::WorkingFolder here(dir_.path());
  int32_t h = game::ArchiveFileOpen("RES\\packed.bin", 0, 0, 0);  // 17 bytes
  ASSERT_NE(h, 0);
  char buffer[32] = {};
  EXPECT_EQ(game::ArchiveFileRead(buffer, 0, 5, h), 0) << "element size 0";
  EXPECT_EQ(game::ArchiveFileTell(h), 0);
  EXPECT_EQ(game::ArchiveFileRead(buffer, 4, 3, h), 3);
  EXPECT_EQ(std::string(buffer, 12), "squeeze me p");
  EXPECT_EQ(game::ArchiveFileRead(buffer, 4, 3, h), 1) << "5 bytes left make one whole element";
  EXPECT_EQ(game::ArchiveFileEof(h), 0);
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, 1, h), 0);
  EXPECT_EQ(game::ArchiveFileEof(h), -1);
  EXPECT_EQ(game::ArchiveFileSeek(h, -6, 2), 0);
  EXPECT_EQ(game::ArchiveFileRead(buffer, 1, 6, h), 6);
  EXPECT_EQ(std::string(buffer, 6), "please");
  EXPECT_EQ(game::ArchiveFileIdleCheck(h), 1);
  EXPECT_EQ(game::ArchiveFileClose(h), 0);
}

TEST_F(ArchiveFiles, TheOpenAfterTheLimitFails) {
  game::ArchiveWriteOptions options;
  options.compression =
      game::ArchiveCompression::Always;  // decoded at open: no file kept open per member
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member("A.BIN", Bytes("aaaaaaaaaaaa"))}, options));
  archive_test::WorkingFolder here(dir_.path());
  std::vector<int32_t> handles;
  for (int i = 0; i < game::kMaxOpenFiles; ++i) {
    int32_t h = game::ArchiveFileOpen("RES\\A.BIN", 0, 0, 0);
    if (h == 0) break;
    handles.push_back(h);
  }
  ASSERT_EQ(handles.size(), static_cast<size_t>(game::kMaxOpenFiles));
  EXPECT_EQ(game::ArchiveFileOpen("RES\\A.BIN", 0, 0, 0), 0);
  EXPECT_EQ(kit::TakeKitLog(), "同時に開けるファイルの数が限界を超えました\n");
  EXPECT_EQ(game::ArchiveFileClose(handles[100]), 0);
  int32_t again = game::ArchiveFileOpen("RES\\A.BIN", 0, 0, 0);
  EXPECT_EQ(again, handles[100]) << "the first empty slot is taken";
  for (int32_t h : handles) EXPECT_EQ(game::ArchiveFileClose(h), 0);
  EXPECT_EQ(game::GetArchiveLayerCounts().openFiles, 0);
}

TEST_F(ArchiveFiles, ExtensionAndKeySettings) {
  game::ArchiveWriteOptions cut;
  cut.keyString = "abcdefghijkl";
  archive_test::WriteFile(dir_ / "RES.ARC",
                          archive_test::Pack({Member("X.TXT", Bytes("arc"))}, cut));
  archive_test::WriteFile(dir_ / "RES.tvl", archive_test::Pack(ResMembers()));
  archive_test::WriteFile(dir_ / ("RES." + std::string(63, 'e')),
                          archive_test::Pack({Member("X.TXT", Bytes("63"))}));
  archive_test::WorkingFolder here(dir_.path());
  std::vector<uint8_t> out;
  game::SetArchiveKeyString("abcdefghijklmnop");            // only the first 12 characters count
  game::SetArchiveExtension(std::string(64, 'e').c_str());  // too long: back to "ARC"
  EXPECT_EQ(Load("RES\\x.txt"), Bytes("arc"));
  game::ReleaseUnusedArchives();
  game::SetArchiveExtension("");
  EXPECT_EQ(Load("RES\\x.txt"), Bytes("arc"));
  game::ReleaseUnusedArchives();
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  game::SetArchiveExtension(std::string(63, 'e').c_str());
  EXPECT_EQ(Load("RES\\x.txt"), Bytes("63"));
  game::ReleaseUnusedArchives();
  // A wrong key makes the archive count as absent: the path is tried as a loose file.
  archive_test::WriteText(dir_ / "RES/se/sentak.wav", "loose");
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString("not the key");
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("loose"));
  game::SetArchiveKeyString(nullptr);
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("loose"));
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("wave"));
}

TEST_F(ArchiveFiles, EmptyKeyStringOpensArchivesMadeWithoutOne) {
  game::ArchiveWriteOptions none;
  none.keyString = nullptr;
  archive_test::WriteFile(dir_ / "RES.tvl",
                          archive_test::Pack({Member("X.TXT", Bytes("plain key"))}, none));
  archive_test::WorkingFolder here(dir_.path());
  game::SetArchiveKeyString("");
  EXPECT_EQ(Load("RES\\X.TXT"), Bytes("plain key"));
}

TEST_F(ArchiveFiles, UseArchiveAndTheInstalledTable) {
  MakeRes(dir_.path().string());
  archive_test::WriteText(dir_ / "RES/se/sentak.wav", "loose");
  archive_test::WorkingFolder here(dir_.path());
  EXPECT_EQ(game::IsDefaultStreamTable(), 1);
  EXPECT_TRUE(kit::SameStreamTable(kit::CurrentStreamTable(), game::ArchiveStreamTable()));
  game::UseArchive(0);
  EXPECT_TRUE(kit::SameStreamTable(kit::CurrentStreamTable(), kit::PlainStreamTable()));
  EXPECT_EQ(game::IsDefaultStreamTable(), 1);
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("loose"));
  game::UseArchive(1);
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("wave"));
  // A caller's table stays when the choice changes.
  kit::StreamFunctionTable custom = kit::PlainStreamTable();
  custom.idleCheck = [](int32_t) { return 1; };
  game::InstallStreamTable(&custom);
  EXPECT_EQ(game::IsDefaultStreamTable(), 0);
  game::UseArchive(0);
  EXPECT_TRUE(kit::SameStreamTable(kit::CurrentStreamTable(), custom));
  game::UseArchive(1);
  game::InstallStreamTable(nullptr);
  EXPECT_EQ(game::IsDefaultStreamTable(), 1);
}

TEST_F(ArchiveFiles, LayerStartAndEnd) {
  EXPECT_EQ(game::InitArchiveLayer(), -1) << "already started";
  EXPECT_EQ(game::TerminateArchiveLayer(), 0);
  EXPECT_EQ(game::TerminateArchiveLayer(), -1);
  MakeRes(dir_.path().string());
  archive_test::WorkingFolder here(dir_.path());
  // The first open starts the layer itself.
  int32_t h = game::ArchiveFileOpen("RES\\se\\sentak.wav", 0, 0, 0);
  EXPECT_NE(h, 0);
  EXPECT_EQ(game::InitArchiveLayer(), -1);
  game::ArchiveFileClose(h);
}

TEST_F(ArchiveFiles, TheKitRunsTheRegisteredLayer) {
  MakeRes(dir_.path().string());
  archive_test::WorkingFolder here(dir_.path());
  game::TerminateArchiveLayer();
  kit::SetStreamTable(kit::PlainStreamTable());
  game::RegisterArchiveLayerWithKit();
  ASSERT_EQ(kit::StartFileLayer(), 0);
  EXPECT_EQ(game::InitArchiveLayer(), -1) << "started by the kit";
  EXPECT_EQ(Load("RES\\se\\sentak.wav"), Bytes("wave"));
  int handle = kit::OpenFileHandle("RES\\sys\\center_messe.png", 0);
  ASSERT_GT(handle, 0);
  char text[8] = {};
  EXPECT_EQ(kit::ReadTextLine(text, sizeof text, handle), 0);
  EXPECT_STREQ(text, "png");
  EXPECT_EQ(kit::CloseFileHandle(handle), 0);
  kit::StopFileLayer();
  EXPECT_EQ(game::TerminateArchiveLayer(), -1) << "ended by the kit";
  kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
  game::InitArchiveLayer();
}

TEST_F(ArchiveFiles, ListingsThroughTheTable) {
  MakeRes(dir_.path().string());
  archive_test::WriteText(dir_ / "UDT/a.png", "a");
  archive_test::WriteText(dir_ / "UDT/b.txt", "b");
  archive_test::WorkingFolder here(dir_.path());
  kit::FileFindData item;
  int find = game::ArchiveFileFindFirst("RES\\gra\\*", &item);
  ASSERT_GT(find, 0);
  std::vector<std::string> names{item.name};
  while (game::ArchiveFileFindNext(find, &item) == 0) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "logo"}));
  int slot = SlotOf("RES\\gra");
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), 1);
  EXPECT_EQ(game::ArchiveFileFindClose(find), 0);
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), 0);
  EXPECT_EQ(game::ArchiveFileFindClose(find), -1);
  EXPECT_EQ(game::ArchiveFileFindFirst("RES\\*.nothing", &item), -1);
  EXPECT_EQ(game::ArchiveSlotReferenceCount(slot), 0)
      << "a listing that never opened keeps no reference";
  find = game::ArchiveFileFindFirst("UDT\\*.PNG", &item);
  ASSERT_GT(find, 0);
  EXPECT_STREQ(item.name, "a.png");
  EXPECT_EQ(game::ArchiveFileFindNext(find, &item), -1);
  EXPECT_EQ(game::ArchiveFileFindClose(find), 0);
  char cwd[256];
  EXPECT_EQ(game::ArchiveFileGetDir(cwd), 0);
  EXPECT_EQ(std::string(cwd), Cwd());
}

// Stale, foreign and made-up handles.
using ArchiveFilesRobust = ArchiveFiles;

TEST_F(ArchiveFilesRobust, HandlesOfThisLayerOnly) {
  MakeRes(dir_.path().string());
  archive_test::WorkingFolder here(dir_.path());
  int32_t h = game::ArchiveFileOpen("RES\\se\\sentak.wav", 0, 0, 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(static_cast<uint32_t>(h) & game::kArchiveFileHandleTag, game::kArchiveFileHandleTag);
  EXPECT_EQ(game::ArchiveFileClose(h), 0);
  char buffer[4];
  kit::FileFindData item;
  const int32_t bad[] = {0,
                         -1,
                         h,
                         static_cast<int32_t>(h & ~game::kArchiveFileHandleTag),
                         static_cast<int32_t>(game::kArchiveFileHandleTag | 0x7FFF),
                         static_cast<int32_t>(game::kArchiveFileHandleTag | 0x8000),
                         5};
  for (int32_t handle : bad) {
    EXPECT_EQ(game::ArchiveFileRead(buffer, 1, 4, handle), -1) << handle;
    EXPECT_EQ(game::ArchiveFileTell(handle), -1) << handle;
    EXPECT_EQ(game::ArchiveFileSeek(handle, 0, 0), -1) << handle;
    EXPECT_EQ(game::ArchiveFileEof(handle), -1) << handle;
    EXPECT_EQ(game::ArchiveFileIdleCheck(handle), -1) << handle;
    EXPECT_EQ(game::ArchiveFileClose(handle), -1) << handle;
    EXPECT_EQ(game::ArchiveFileFindNext(handle, &item), -1) << handle;
    EXPECT_EQ(game::ArchiveFileFindClose(handle), -1) << handle;
  }
  EXPECT_EQ(game::ArchiveFileOpen(nullptr, 0, 0, 0), 0);
}

}  // namespace

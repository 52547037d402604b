// The manifest check of the placeholder data set: every row of the generator's table exists in
// the generated tree, decodes, has its size and cuts into its cells; plus the properties the game
// relies on (black key of BMPs, tiling floors, HUD pieces matching the whole frame, audio format,
// music lengths, the game folder layout).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "asset_table.h"
#include "data/file_checks.h"
#include "generate.h"

namespace {

namespace fs = std::filesystem;
using gamedata::Asset;
using gamedata::Kind;

const std::string kDataDir = std::string(ZUVO_BINARY_DIR) + "/gamedata";
const std::string kGameDir = std::string(ZUVO_BINARY_DIR) + "/game";

std::string OnDisk(const std::string& gamePath) { return kDataDir + "/" + gamedata::DiskPath(gamePath); }

uint32_t Alpha(uint32_t p) { return p >> 24; }
bool PureBlack(uint32_t p) { return (p & 0xffffff) == 0; }

// A cell shows something: some pixel is visible (opaque enough, or not black in a BMP).
bool CellHasContent(const datatest::Picture& pic, const gamedata::Cells& c, int index, bool bmp) {
  int x0 = (index % c.perRow) * c.w, y0 = (index / c.perRow) * c.h;
  for (int y = y0; y < y0 + c.h; ++y)
    for (int x = x0; x < x0 + c.w; ++x) {
      uint32_t p = pic.At(x, y);
      if (bmp ? !PureBlack(p) : Alpha(p) >= 16) return true;
    }
  return false;
}

TEST(DataSet, EveryRowExistsDecodesHasItsSizeAndCutsIntoItsCells) {
  ASSERT_TRUE(fs::is_directory(kDataDir + "/RES")) << "the data set is not generated: build the game_folder target";
  for (const Asset& a : gamedata::AssetTable()) {
    SCOPED_TRACE(a.path);
    const std::string file = OnDisk(a.path);
    ASSERT_TRUE(fs::is_regular_file(file)) << "missing " << file;
    if (gamedata::IsImage(a.kind)) {
      datatest::Picture pic = datatest::ReadPicture(file);
      ASSERT_TRUE(pic.ok) << pic.error;
      EXPECT_EQ(pic.w, a.w);
      EXPECT_EQ(pic.h, a.h);
      if (a.kind == Kind::Png && !pic.hasAlpha) {
        // cairo stores a fully opaque picture as RGB; anything with transparency must be RGBA.
        EXPECT_TRUE(std::all_of(pic.argb.begin(), pic.argb.end(), [](uint32_t p) { return Alpha(p) == 255; }));
      }
      for (size_t cut = 0; cut < a.cuts.size(); ++cut) {
        const gamedata::Cells& c = a.cuts[cut];
        int rows = (c.count + c.perRow - 1) / c.perRow;
        // The kit's tile loader fails a cut whose cells reach outside the sheet.
        EXPECT_LE(c.w * std::min(c.count, c.perRow), pic.w) << "cut " << cut;
        EXPECT_LE(c.h * rows, pic.h) << "cut " << cut;
      }
      // Every used cell of the first cut (or the whole picture) shows something.
      gamedata::Cells main = a.cuts.empty() ? gamedata::Cells{a.w, a.h, 1, 1} : a.cuts[0];
      for (int i = 0; i < main.count; ++i) {
        if (a.blankCells >> i & 1) continue;
        EXPECT_TRUE(CellHasContent(pic, main, i, gamedata::IsBmp(a.kind))) << "cell " << i << " is empty";
      }
    } else if (a.kind == Kind::Wav || a.kind == Kind::Ogg) {
      datatest::Sound s = datatest::ReadSound(file);
      ASSERT_TRUE(s.ok) << s.error;
      EXPECT_EQ(s.channels, 1);
      EXPECT_EQ(s.rate, 22050);
      if (a.kind == Kind::Wav) {
        EXPECT_EQ(s.bits, 16);
        EXPECT_GT(s.seconds, 0.04);
        EXPECT_LT(s.seconds, 3.0) << "sound effects stay short";
      }
    } else {
      EXPECT_GT(fs::file_size(file), 0u);
    }
  }
}

TEST(DataSet, TableCoversTheManifest) {
  // 308 files in the manifest; the meshes, the model and the demo replay come from other work.
  const auto& table = gamedata::AssetTable();
  EXPECT_EQ(table.size() + gamedata::SkippedFiles().size(), 308u);
  std::map<std::string, int> perFolder;
  std::set<std::string> folded;
  for (const Asset& a : table) {
    perFolder[a.path.substr(0, a.path.find_last_of('\\'))]++;
    // Archive member names compare case-insensitively: two rows must not fold together.
    std::string f = a.path;
    for (auto& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(folded.insert(f).second) << "duplicate path " << a.path;
  }
  const std::map<std::string, int> expected = {
      {"RES\\sys", 77}, {"RES\\gra", 33}, {"RES\\gra\\bg", 14}, {"RES\\gra\\obj", 19},
      {"RES\\gra\\player", 27}, {"RES\\gra\\face", 18}, {"RES\\gra\\logo", 8},
      {"RES\\gra\\Laser", 9}, {"RES\\gra\\ships", 3}, {"RES\\gra\\frigate", 5},
      {"RES\\gra\\dragon", 18}, {"RES\\se", 42}, {"RES\\BGM", 8}, {"RES\\TD", 4},
      {"UDT", 8}, {"UDT\\manual", 10}, {"UDT\\BGM", 1}};
  EXPECT_EQ(perFolder, expected);
}

TEST(DataSet, StartUpFilesAndJapaneseNamesAreOnDisk) {
  // The game stops at start-up without these two.
  EXPECT_TRUE(datatest::ReadPicture(OnDisk("RES\\gra\\logo\\TITLE.bmp")).ok);
  EXPECT_TRUE(datatest::ReadPicture(OnDisk("UDT\\ending01.png")).ok);
  // Japanese names are UTF-8 on disk.
  EXPECT_TRUE(fs::is_regular_file(kDataDir + "/RES/se/\xe3\x83\x96\xe3\x83\x96\xe3\x83\xbc.wav"));
  EXPECT_TRUE(fs::is_regular_file(kDataDir + "/UDT/\xe3\x81\x8a\xe3\x81\xbe\xe3\x81\x91.txt"));
}

TEST(DataSet, KeyedBitmapsKeepShapesOffTheTransparentBlack) {
  for (const Asset& a : gamedata::AssetTable()) {
    if (a.kind != Kind::BmpKeyed && a.kind != Kind::BmpOpaque) continue;
    SCOPED_TRACE(a.path);
    datatest::Picture pic = datatest::ReadPicture(OnDisk(a.path));
    ASSERT_TRUE(pic.ok);
    int nearBlack = 0, black = 0;
    for (uint32_t p : pic.argb) {
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (PureBlack(p)) black++;
      else if (r < 8 || g < 8 || b < 8) nearBlack++;
    }
    EXPECT_EQ(nearBlack, 0) << "shape pixels must be at least (8,8,8)";
    if (a.kind == Kind::BmpOpaque) {
      EXPECT_EQ(black, 0) << "an opaque picture has no key colour";
    }
  }
}

// Mean absolute difference between two pixel columns (or rows) of a picture.
double LineDifference(const datatest::Picture& p, bool columns, int a, int b) {
  double sum = 0;
  int n = columns ? p.h : p.w;
  for (int i = 0; i < n; ++i) {
    uint32_t u = columns ? p.At(a, i) : p.At(i, a), v = columns ? p.At(b, i) : p.At(i, b);
    for (int shift : {0, 8, 16}) sum += std::abs(int((u >> shift) & 255) - int((v >> shift) & 255));
  }
  return sum / (3.0 * n);
}

TEST(DataSet, ScrollingBackgroundsWrapSeamlessly) {
  struct Case { const char* path; bool vertical; };
  const Case cases[] = {{"RES\\gra\\bg\\cave04.bmp", true}, {"RES\\gra\\bg\\cave03.bmp", true},
                        {"RES\\gra\\bg\\rainy.png", true}, {"RES\\gra\\bg\\yougan_pre.png", false},
                        {"RES\\gra\\bg\\sky.bmp", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    datatest::Picture p = datatest::ReadPicture(OnDisk(c.path));
    ASSERT_TRUE(p.ok);
    // The seam (last line next to the first) may differ no more than neighbouring lines inside.
    double inside = 0;
    for (int x = 100; x < 110; ++x) inside += LineDifference(p, true, x, x + 1) / 10;
    EXPECT_LE(LineDifference(p, true, p.w - 1, 0), inside * 2.5 + 2) << "left/right seam";
    if (c.vertical) {
      double insideRows = 0;
      for (int y = 100; y < 110; ++y) insideRows += LineDifference(p, false, y, y + 1) / 10;
      EXPECT_LE(LineDifference(p, false, p.h - 1, 0), insideRows * 2.5 + 2) << "top/bottom seam";
    }
  }
}

TEST(DataSet, HudFramePiecesMatchTheWholeFrame) {
  datatest::Picture whole = datatest::ReadPicture(OnDisk("RES\\gra\\bg\\wak.png"));
  ASSERT_TRUE(whole.ok);
  struct Piece { const char* path; int x, y; };
  for (const Piece& piece : {Piece{"RES\\gra\\bg\\wak01.png", 0, 0}, Piece{"RES\\gra\\bg\\wak02.png", 0, 580},
                             Piece{"RES\\gra\\bg\\wak03.png", 0, 20}, Piece{"RES\\gra\\bg\\wak04.png", 700, 20}}) {
    SCOPED_TRACE(piece.path);
    datatest::Picture p = datatest::ReadPicture(OnDisk(piece.path));
    ASSERT_TRUE(p.ok);
    int differing = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        EXPECT_EQ(Alpha(p.At(x, y)), 255u);
        if (p.At(x, y) != whole.At(piece.x + x, piece.y + y)) differing++;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST(DataSet, MusicLoopsAreShortAndTheStageSevenLoopPointFits) {
  for (const Asset& a : gamedata::AssetTable()) {
    if (a.kind != Kind::Ogg) continue;
    SCOPED_TRACE(a.path);
    datatest::Sound s = datatest::ReadSound(OnDisk(a.path));
    ASSERT_TRUE(s.ok) << s.error;
    if (a.path == "RES\\BGM\\gareki.ogg") {
      EXPECT_GE(s.seconds, 40.0) << "the game loops it from 26.1 s";
    } else {
      EXPECT_GE(s.seconds, 15.0);
      EXPECT_LE(s.seconds, 31.0);
    }
  }
}

TEST(DataSet, GenerationIsDeterministicAndTheTreeIsCurrent) {
  // Rebuilds rewrite only changed files, so the same recipe must give the same bytes.
  const auto& table = gamedata::AssetTable();
  for (size_t i = 0; i < table.size(); i += 13) {
    const Asset& a = table[i];
    if (a.kind == Kind::Ogg) continue;  // slow to encode; covered by its decode check
    SCOPED_TRACE(a.path);
    std::string once = gamedata::FileBytes(a);
    EXPECT_EQ(once, gamedata::FileBytes(a));
    EXPECT_EQ(once, datatest::ReadBytes(OnDisk(a.path)));
  }
}

TEST(GameFolder, HasTheFoldersTheGameNeeds) {
  ASSERT_TRUE(fs::is_directory(kGameDir)) << "build the game_folder target";
  for (const char* dir : {"Replay", "TD", "TD/porigon", "UDT", "UDT/manual", "UDT/BGM"})
    EXPECT_TRUE(fs::is_directory(kGameDir + "/" + dir)) << dir;
  EXPECT_TRUE(fs::is_regular_file(kGameDir + "/UDT/ending01.png"));
  // The resources come packed (RES.tvl) or, without the packer, as the loose tree.
  EXPECT_TRUE(fs::is_regular_file(kGameDir + "/RES.tvl") ||
              fs::is_regular_file(kGameDir + "/RES/gra/logo/TITLE.bmp"));
}

// Drawing in the tests fills cairo's and fontconfig's caches; free them at the end.
class LibraryCaches : public ::testing::Environment {
 public:
  void TearDown() override { gamedata::ReleaseLibraryCaches(); }
};
const auto* const kCaches = ::testing::AddGlobalTestEnvironment(new LibraryCaches);

}  // namespace

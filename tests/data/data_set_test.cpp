// The manifest check of the placeholder data set, through the game's own path: every row of the
// generator's table is read from build/game/ (RES\... from RES.tvl through the archive layer,
// UDT\... as plain files), decodes through the kit, has its size and cuts into its cells; plus
// the properties the game relies on (stored formats, black key of BMPs, tiling floors, HUD pieces
// matching the whole frame, audio format, music lengths) and that the folder is current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_files.h"
#include "asset_table.h"
#include "data/game_session.h"
#include "data/stored_formats.h"
#include "frame/globals.h"
#include "generate.h"
#include "kit/graphics.h"
#include "kit/plain_files.h"
#include "kit/raster.h"
#include "kit/sound.h"
#include "player/shield_renderer.h"
#include "player/shield_units.h"
#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;
using datatest::Picture;
using gamedata::Asset;
using gamedata::Kind;

const fs::path kGameDir = fs::path(ZUVO_BINARY_DIR) / "game";

uint32_t Alpha(uint32_t p) { return p >> 24; }

// Visible when drawn with the transparency flag: the kit's alpha (real, or the black key).
bool HasContent(const Picture& p) {
  return std::any_of(p.argb.begin(), p.argb.end(), [](uint32_t v) { return Alpha(v) >= 16; });
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// The game also cuts these sheets mirrored (each cell flipped in place, same numbering) for the
// rival's spin; the table lists their plain cut, which the mirrored one shares.
const std::set<std::string> kMirroredSheets = {"RES\\gra\\player\\mask_spin.png",
                                               "RES\\gra\\player\\Aka_spinning.png"};

class DataSet : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(fs::is_regular_file(kGameDir / "RES.tvl")) << "build the game_folder target";
    session_.emplace(kGameDir);
  }
  void TearDown() override { session_.reset(); }

  static const Asset& Row(const std::string& path) {
    for (const Asset& a : gamedata::AssetTable())
      if (a.path == path) return a;
    throw std::runtime_error("no row " + path);
  }

  std::optional<datatest::GameSession> session_;
};

// Where the game's reader finds a row: the member path inside RES.tvl, or "" when no archive
// lies on its path (then it is a plain file).
std::string ArchiveMember(const std::string& path, std::string* archive) {
  int slot = -1;
  std::string member;
  if (game::ResolveArchivePath(path.c_str(), &slot, archive, &member) != 0) return "";
  game::LowerArchiveReference(slot);
  return member;
}

// Cuts a sheet as the game does; the tile handles (all -1 when the call fails).
std::vector<int> Cut(const Asset& a, const gamedata::Cells& c, int mirrored) {
  std::vector<int> tiles(static_cast<size_t>(c.count), 0);
  int rows = (c.count + c.perRow - 1) / c.perRow;
  EXPECT_EQ(kit::LoadImageTiles(a.path.c_str(), c.count, c.perRow, rows, c.w, c.h, tiles.data(),
                                mirrored),
            0);
  for (int t : tiles) {
    int w = 0, h = 0;
    EXPECT_EQ(kit::GetImageSize(t, &w, &h), 0);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  return tiles;
}

void DeleteAll(const std::vector<int>& images) {
  for (int image : images) kit::DeleteImage(image);
}

void CheckPicture(const Asset& a) {
  int image = kit::LoadImageHandle(a.path.c_str());
  ASSERT_GT(image, 0) << "the kit does not load it";
  int w = 0, h = 0;
  EXPECT_EQ(kit::GetImageSize(image, &w, &h), 0);
  EXPECT_EQ(w, a.w);
  EXPECT_EQ(h, a.h);
  Picture whole = datatest::PixelsOf(image);
  kit::DeleteImage(image);

  datatest::StoredFormat format =
      datatest::CheckStoredFormat(a.kind, datatest::GameFileBytes(a.path));
  EXPECT_EQ(format.problem, "");
  if (a.kind == Kind::Png && !format.pngHasAlpha) {
    // Stored without alpha, the kit keys out pure black: an opaque picture must not contain it.
    EXPECT_TRUE(std::all_of(whole.argb.begin(), whole.argb.end(), [](uint32_t p) {
      return Alpha(p) == 255;
    })) << "an RGB PNG with pure black pixels loses them to the key";
  }

  for (size_t i = 0; i < a.cuts.size(); ++i) {
    SCOPED_TRACE("cut " + std::to_string(i));
    std::vector<int> tiles = Cut(a, a.cuts[i], 0);
    // Every used cell of the first cut shows something.
    for (int k = 0; i == 0 && k < a.cuts[0].count; ++k) {
      if (a.blankCells >> k & 1) continue;
      EXPECT_TRUE(HasContent(datatest::PixelsOf(tiles[k]))) << "cell " << k << " is empty";
    }
    if (i == 0 && kMirroredSheets.count(a.path)) {
      std::vector<int> mirrored = Cut(a, a.cuts[0], 1);
      for (size_t k = 0; k < tiles.size(); ++k) {
        Picture plain = datatest::PixelsOf(tiles[k]), flipped = datatest::PixelsOf(mirrored[k]);
        ASSERT_TRUE(plain.ok && flipped.ok);
        int differing = 0;
        for (int y = 0; y < plain.h; ++y)
          for (int x = 0; x < plain.w; ++x)
            differing += plain.At(x, y) != flipped.At(plain.w - 1 - x, y);
        EXPECT_EQ(differing, 0) << "mirrored cell " << k << " is not its plain cell flipped";
      }
      DeleteAll(mirrored);
    }
    DeleteAll(tiles);
  }
  if (a.cuts.empty() && !(a.blankCells & 1)) {
    EXPECT_TRUE(HasContent(whole)) << "the picture is empty";
  }
}

void CheckSound(const Asset& a) {
  int sound = kit::LoadSound(a.path.c_str(), 1, 0);
  EXPECT_GT(sound, 0) << "the kit does not load it";
  kit::DeleteSound(sound);
  EXPECT_EQ(datatest::CheckStoredFormat(a.kind, datatest::GameFileBytes(a.path)).problem, "");
  if (a.kind == Kind::Ogg) return;  // decoded whole, with its length, by the music check
  kit::PcmSound pcm;
  ASSERT_TRUE(datatest::DecodeGameSound(a.path, pcm));
  EXPECT_EQ(pcm.channels, 1);
  EXPECT_EQ(pcm.rate, 22050);
  double seconds = static_cast<double>(pcm.Frames()) / pcm.rate;
  EXPECT_GT(seconds, 0.04);
  EXPECT_LT(seconds, 3.0) << "sound effects stay short";
}

TEST_F(DataSet, EveryRowIsInTheGameFolderDecodesThroughTheKitAndCutsIntoItsCells) {
  for (const Asset& a : gamedata::AssetTable()) {
    SCOPED_TRACE(a.path);
    std::string archive;
    std::string member = ArchiveMember(a.path, &archive);
    if (StartsWith(a.path, "RES\\")) {
      ASSERT_NE(member, "") << "RES.tvl does not answer for it";
      // The layer keeps the archive's path upper-cased, from the working folder's physical
      // path; the build names the game folder as it was reached (perhaps through a link).
      std::error_code ec;
      EXPECT_TRUE(fs::equivalent(kit::ResolveDiskPath(archive), kGameDir / "RES.tvl", ec))
          << archive << " is not the game folder's RES.tvl";
    } else {
      ASSERT_TRUE(StartsWith(a.path, "UDT\\"));
      EXPECT_EQ(member, "") << "UDT is read as plain files";
      EXPECT_TRUE(fs::is_regular_file(kGameDir / gamedata::DiskPath(a.path)));
    }
    if (gamedata::IsImage(a.kind)) {
      CheckPicture(a);
    } else if (a.kind == Kind::Wav || a.kind == Kind::Ogg) {
      CheckSound(a);
    } else {
      std::vector<uint8_t> bytes = datatest::GameFileBytes(a.path);
      EXPECT_FALSE(bytes.empty());
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), gamedata::FileBytes(a));
    }
  }
}

TEST(DataSetTable, CoversTheManifest) {
  // 308 files in the manifest; the meshes, the model and the demo replay come from other work.
  const auto& table = gamedata::AssetTable();
  EXPECT_EQ(table.size() + gamedata::SkippedFiles().size(), 308u);
  std::map<std::string, int> perFolder;
  std::set<std::string> folded;
  for (const Asset& a : table) {
    perFolder[a.path.substr(0, a.path.find_last_of('\\'))]++;
    // Archive member names compare case-insensitively: two rows must not fold together.
    EXPECT_TRUE(folded.insert(Upper(a.path)).second) << "duplicate path " << a.path;
  }
  const std::map<std::string, int> expected = {
      {"RES\\sys", 77},         {"RES\\gra", 33},         {"RES\\gra\\bg", 14},
      {"RES\\gra\\obj", 19},    {"RES\\gra\\player", 27}, {"RES\\gra\\face", 18},
      {"RES\\gra\\logo", 8},    {"RES\\gra\\Laser", 9},   {"RES\\gra\\ships", 3},
      {"RES\\gra\\frigate", 5}, {"RES\\gra\\dragon", 18}, {"RES\\se", 42},
      {"RES\\BGM", 8},          {"RES\\TD", 7},           {"UDT", 8},
      {"UDT\\manual", 10},      {"UDT\\BGM", 1}};
  EXPECT_EQ(perFolder, expected);
  for (const std::string& sheet : kMirroredSheets) {
    auto row =
        std::find_if(table.begin(), table.end(), [&](const Asset& a) { return a.path == sheet; });
    ASSERT_NE(row, table.end()) << sheet;
    EXPECT_FALSE(row->cuts.empty()) << sheet;
  }
}

TEST_F(DataSet, KeyedBitmapsKeepShapesOffTheTransparentBlack) {
  for (const Asset& a : gamedata::AssetTable()) {
    if (a.kind != Kind::BmpKeyed && a.kind != Kind::BmpOpaque) continue;
    SCOPED_TRACE(a.path);
    Picture pic = datatest::LoadPicture(a.path);
    ASSERT_TRUE(pic.ok);
    int nearBlack = 0, keyed = 0;
    for (uint32_t p : pic.argb) {
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (Alpha(p) == 0)
        keyed++;
      else if (r < 8 || g < 8 || b < 8)
        nearBlack++;
    }
    EXPECT_EQ(nearBlack, 0) << "shape pixels must be at least (8,8,8)";
    if (a.kind == Kind::BmpOpaque) {
      EXPECT_EQ(keyed, 0) << "an opaque picture has no key colour";
    }
  }
}

// Mean absolute difference between two pixel columns (or rows) of a picture.
double LineDifference(const Picture& p, bool columns, int a, int b) {
  double sum = 0;
  int n = columns ? p.h : p.w;
  for (int i = 0; i < n; ++i) {
    uint32_t u = columns ? p.At(a, i) : p.At(i, a), v = columns ? p.At(b, i) : p.At(i, b);
    for (int shift : {0, 8, 16}) sum += std::abs(int((u >> shift) & 255) - int((v >> shift) & 255));
  }
  return sum / (3.0 * n);
}

TEST_F(DataSet, ScrollingBackgroundsWrapSeamlessly) {
  struct Case {
    const char* path;
    bool vertical;
  };
  const Case cases[] = {{"RES\\gra\\bg\\cave04.bmp", true},
                        {"RES\\gra\\bg\\cave03.bmp", true},
                        {"RES\\gra\\bg\\rainy.png", true},
                        {"RES\\gra\\bg\\yougan_pre.png", false},
                        {"RES\\gra\\bg\\sky.bmp", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Picture p = datatest::LoadPicture(c.path);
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

TEST_F(DataSet, HudFramePiecesMatchTheWholeFrame) {
  Picture whole = datatest::LoadPicture("RES\\gra\\bg\\wak.png");
  ASSERT_TRUE(whole.ok);
  struct Piece {
    const char* path;
    int x, y;
  };
  for (const Piece& piece :
       {Piece{"RES\\gra\\bg\\wak01.png", 0, 0}, Piece{"RES\\gra\\bg\\wak02.png", 0, 580},
        Piece{"RES\\gra\\bg\\wak03.png", 0, 20}, Piece{"RES\\gra\\bg\\wak04.png", 700, 20}}) {
    SCOPED_TRACE(piece.path);
    Picture p = datatest::LoadPicture(piece.path);
    ASSERT_TRUE(p.ok);
    int differing = 0, seeThrough = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        seeThrough += Alpha(p.At(x, y)) != 255;
        differing += p.At(x, y) != whole.At(piece.x + x, piece.y + y);
      }
    EXPECT_EQ(seeThrough, 0);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(DataSet, MusicDecodesWholeLoopsAreShortAndTheStageSevenLoopPointFits) {
  for (const Asset& a : gamedata::AssetTable()) {
    if (a.kind != Kind::Ogg) continue;
    SCOPED_TRACE(a.path);
    kit::PcmSound pcm;
    ASSERT_TRUE(datatest::DecodeGameSound(a.path, pcm))
        << "a damaged stream fails only here, not at load";
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.rate, 22050);
    double seconds = static_cast<double>(pcm.Frames()) / pcm.rate;
    if (a.path == "RES\\BGM\\gareki.ogg") {
      EXPECT_GE(seconds, 40.0) << "the game loops it from 26.1 s";
    } else {
      EXPECT_GE(seconds, 15.0);
      EXPECT_LE(seconds, 31.0);
    }
  }
}

TEST_F(DataSet, GenerationIsDeterministicAndTheGameFolderIsCurrent) {
  // Rebuilds rewrite only changed files, so the same recipe must give the same bytes; and what
  // the game reads (RES.tvl, UDT) must be what the recipe makes now.
  const auto& table = gamedata::AssetTable();
  for (size_t i = 0; i < table.size(); i += 13) {
    const Asset& a = table[i];
    if (a.kind == Kind::Ogg) continue;  // slow to encode; covered by its decode check
    SCOPED_TRACE(a.path);
    std::string once = gamedata::FileBytes(a);
    EXPECT_EQ(once, gamedata::FileBytes(a));
    std::vector<uint8_t> stored = datatest::GameFileBytes(a.path);
    EXPECT_EQ(once, std::string(stored.begin(), stored.end()));
  }
}

// Drawing in the tests fills cairo's and fontconfig's caches; free them at the end.
class LibraryCaches : public ::testing::Environment {
 public:
  void TearDown() override { gamedata::ReleaseLibraryCaches(); }
};
const auto* const kCaches = ::testing::AddGlobalTestEnvironment(new LibraryCaches);

}  // namespace

TEST_F(DataSet, ShieldMeshesAndTheRivalModelLoadAnimateAndDrawWithoutTemporaryFiles) {
  for (int pilot : {0, 1}) {
    SCOPED_TRACE(pilot);
    game::InitShieldModels(pilot);
    ASSERT_NE(game::shieldRenderer, nullptr);
    ASSERT_NE(game::shieldRenderer->mesh->frameRoot, nullptr);
    ASSERT_NE(game::shieldRenderer->mesh->animController, nullptr);
    // Two pictures 100 animation frames apart differ (the clip layout moves the unit).
    ASSERT_EQ(game::RenderShieldMeshImage(30, 0.0, 0.0, 0.0), 0);
    const Picture first = datatest::PixelsOf(game::shieldImages[0]);
    ASSERT_EQ(game::RenderShieldMeshImage(100, 0.0, 0.0, 0.0), 0);
    const Picture second = datatest::PixelsOf(game::shieldImages[0]);
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_TRUE(HasContent(first));
    EXPECT_NE(first.argb, second.argb);

    // The rival's model: animation 1 attached, every material additive, drawn at the centre.
    ASSERT_GT(game::rivalModel, 0);
    ASSERT_GE(game::rivalAnimAttach, 0);
    game::viewZoom = 1.0;
    game::SetRivalModelPose(0.0, 0.0, 0.0, 20);
    kit::ClearScreen();
    kit::DrawRect(0, 0, 800, 600, kit::MakeColor(40, 40, 40), 1);
    game::DrawRivalModel(400, 300, 20);
    const uint32_t* bb = kit::BackBuffer();
    int drawn = 0, darker = 0;
    double sx = 0, sy = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        uint32_t p = bb[y * 800 + x];
        if (p == 0x282828u) continue;
        ++drawn;
        sx += x;
        sy += y;
        if (((p >> 16) & 0xff) < 40 || ((p >> 8) & 0xff) < 40 || (p & 0xff) < 40) ++darker;
      }
    EXPECT_GT(drawn, 1000) << "the unit is some 100 px across";
    EXPECT_EQ(darker, 0) << "additive materials only add";
    if (drawn > 0) {
      EXPECT_NEAR(sx / drawn, 400, 20);
      EXPECT_NEAR(sy / drawn, 300, 20);
    }
    game::FreeShieldModels();
  }
  // Loading reads from the archive only: the temporary folders stay empty.
  EXPECT_FALSE(fs::exists(kGameDir / "TD" / "tempF"));
  EXPECT_TRUE(fs::is_empty(kGameDir / "TD" / "porigon"));
}

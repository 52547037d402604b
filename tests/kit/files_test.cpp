#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "kit/files.h"
#include "kit/plain_files.h"

namespace {

namespace fs = std::filesystem;

// The whole-file API on the plain set: what the program and the kit's loaders see before (and
// without) the archive layer.
class KitFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuvo_files_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    kit::SetStreamTable(kit::PlainStreamTable());
  }
  void TearDown() override {
    kit::SetStreamTable(kit::PlainStreamTable());  // a test may install a broken set
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  fs::path dir_, previous_;
};

TEST_F(KitFiles, WholeFileReads) {
  Write("RES/demo.rpl", "0123456789");
  EXPECT_EQ(kit::GetFileSizeByPath("RES\\demo.rpl"), 10);
  EXPECT_EQ(kit::GetFileSizeByPath("RES\\none.rpl"), -1);
  EXPECT_EQ(kit::OpenFileHandle("RES\\none.rpl", 0), 0);
  int h = kit::OpenFileHandle("res\\DEMO.rpl", 0);
  ASSERT_GT(h, 0);
  char buffer[16] = {};
  EXPECT_EQ(kit::ReadFileHandle(buffer, 4, h), 0);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(kit::ReadFileHandle(buffer, 0, h), 0);
  EXPECT_EQ(kit::ReadFileHandle(buffer, -1, h), -1);
  std::fill(buffer, buffer + 16, 'x');
  EXPECT_EQ(kit::ReadFileHandle(buffer, 10, h), -1) << "short read";
  EXPECT_EQ(std::string(buffer, 7), "456789x") << "the bytes read are still stored";
  EXPECT_EQ(kit::CloseFileHandle(h), 0);
  EXPECT_EQ(kit::CloseFileHandle(h), -1);
  for (int bad : {0, -1, h, 99999}) EXPECT_EQ(kit::ReadFileHandle(buffer, 1, bad), -1) << bad;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(kit::LoadFileBytes("RES\\demo.rpl", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
  Write("empty", "");
  EXPECT_TRUE(kit::LoadFileBytes("empty", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(kit::LoadFileBytes("missing", bytes));
  EXPECT_FALSE(kit::LoadFileBytes(nullptr, bytes));
}

TEST_F(KitFiles, TextLines) {
  Write("demoplay.txt", "first\r\nsecond\n\nlonger than the buffer\nlast");
  int h = kit::OpenFileHandle("demoplay.txt", 0);
  ASSERT_GT(h, 0);
  char line[8];
  std::vector<std::string> lines;
  while (kit::ReadTextLine(line, sizeof line, h) == 0) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "longer ", "last"}));
  EXPECT_EQ(kit::ReadTextLine(line, sizeof line, h), -1);
  EXPECT_EQ(line[0], '\0');
  EXPECT_EQ(kit::ReadTextLine(line, sizeof line, 0), -1);
  kit::CloseFileHandle(h);
  Write("long.txt", std::string(1000, 'z') + "\nnext\n");
  h = kit::OpenFileHandle("long.txt", 0);
  char big[256];
  EXPECT_EQ(kit::ReadTextLine(big, sizeof big, h), 0);
  EXPECT_EQ(std::string(big), std::string(255, 'z'));
  EXPECT_EQ(kit::ReadTextLine(big, sizeof big, h), 0);
  EXPECT_EQ(std::string(big), "next");
  EXPECT_EQ(kit::ReadTextLine(big, sizeof big, h), -1);
  kit::CloseFileHandle(h);
}

TEST_F(KitFiles, StartWithoutALayerInstallsThePlainSet) {
  kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
  kit::StreamFunctionTable other = kit::PlainStreamTable();
  other.idleCheck = [](int32_t) { return 0; };
  kit::SetStreamTable(other);
  EXPECT_EQ(kit::StartFileLayer(), 0);
  EXPECT_TRUE(kit::SameStreamTable(kit::CurrentStreamTable(), kit::PlainStreamTable()));
  kit::StopFileLayer();
}

TEST_F(KitFiles, OpenFilesKeepTheSetTheyWereOpenedWith) {
  Write("a.txt", "abc");
  int h = kit::OpenFileHandle("a.txt", 0);
  ASSERT_GT(h, 0);
  kit::StreamFunctionTable broken = kit::PlainStreamTable();
  broken.read = [](void*, size_t, size_t, int32_t) -> int64_t { return -1; };
  kit::SetStreamTable(broken);
  char buffer[3];
  EXPECT_EQ(kit::ReadFileHandle(buffer, 3, h), 0);
  EXPECT_EQ(kit::CloseFileHandle(h), 0);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(kit::LoadFileBytes("a.txt", bytes)) << "new opens use the installed set";
}

TEST(FileNameKey, SpellingsOfOneFileShareAKeyAndOthersDoNot) {
  struct Case {
    std::string name;
    std::string key;
  } cases[] = {
      {"tex.png", "TEX.PNG"},
      {"Tex.Png", "TEX.PNG"},
      {"TEX.PNG", "TEX.PNG"},
      {"a_z-09.bmp", "A_Z-09.BMP"},
      {"", ""},
      // UTF-8: only ASCII letters change.
      {"\xe3\x83\x84" "a.png", "\xe3\x83\x84" "A.PNG"},
      // CP932: the second byte of a double-byte character stays as it is ("\x83\x61" and
      // "\x83\x41" are two different letters); a single byte after it is upper-cased.
      {"\x83\x61" "a.png", "\x83\x61" "A.PNG"},
      {"\x83\x41" "a.png", "\x83\x41" "A.PNG"},
      {"\x83", "\x83"},  // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::FileNameKey(c.name), c.key);
  }
  EXPECT_NE(kit::FileNameKey("\x83\x61.png"), kit::FileNameKey("\x83\x41.png"));
}

// A model's folder and a texture's file name, one UTF-8 and one CP932, join into one name that
// reads as each did: the CP932 part is written in UTF-8 where it can be, else the UTF-8 part in
// CP932. Cut again, the name gives back the folder and the file name.
TEST(GameNames, AFolderAndAFileNameInTwoEncodingsJoinIntoOneName) {
  const struct {
    std::string folder, name, joined, file;
  } cases[] = {
      {"RES\\TD\\", "A.BMP", "RES\\TD\\A.BMP", "A.BMP"},
      {"RES\\TD\\", "\x95\x5C.BMP", "RES\\TD\\\x95\x5C.BMP", "\x95\x5C.BMP"},
      {"", "表.BMP", "表.BMP", "表.BMP"},
      {"\x95\x5C\\", "\x83\x5C.BMP", "\x95\x5C\\\x83\x5C.BMP", "\x83\x5C.BMP"},
      {"RES\\\x95\x5C\\", "금속.BMP", "RES\\表\\금속.BMP", "금속.BMP"},
      {"josé/セーブ/", "\x95\x5C.BMP", "josé/セーブ/表.BMP", "表.BMP"},
      {"RES\\\x85\x5C\\", "表.BMP", "RES\\\x85\x5C\\\x95\x5C.BMP", "\x95\x5C.BMP"},
      {"表/", "\x85\x5C.BMP", "\x95\x5C/\x85\x5C.BMP", "\x85\x5C.BMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + c.name);
    const std::string joined = kit::JoinGameNames(c.folder, c.name);
    EXPECT_EQ(joined, c.joined);
    EXPECT_EQ(kit::FileNameOfPath(joined), c.file);
  }
}

}  // namespace

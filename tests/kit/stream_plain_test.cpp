#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/cp932.h"
#include "kit/plain_files.h"
#include "kit/stream_table.h"

namespace {

namespace fs = std::filesystem;

class PlainFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuvo_plain_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Reads a file whole through the plain set; "(none)" when it does not open.
  std::string Read(const std::string& path) {
    const auto& t = kit::PlainStreamTable();
    int32_t h = t.open(path.c_str(), 0, 1, 0);
    if (h == 0) return "(none)";
    std::string out;
    char chunk[3];
    int64_t got;
    while ((got = t.read(chunk, 1, sizeof chunk, h)) > 0)
      out.append(chunk, static_cast<size_t>(got));
    EXPECT_EQ(t.close(h), 0);
    return out;
  }
  fs::path dir_, previous_;
};

TEST_F(PlainFiles, GameNamesMapToFilesOnDisk) {
  Write("UDT/manual/Mainshot.png", "main");
  Write("UDT/おまけ.txt", "bonus");
  Write("RES/se/ブブー.wav", "buzz");
  Write("ソ/表.txt", "trail");
  Write("表/b\x81", "lone lead byte");
  Write("Exact.txt", "upper");
  Write("exact.txt", "lower");
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"UDT\\manual\\Mainshot.png", "main"},
      {"udt\\MANUAL\\mainshot.PNG", "main"},           // each component case-insensitively
      {"UDT\\おまけ.txt", "bonus"},                    // UTF-8 names as they are
      {"UDT\\\x82\xA8\x82\xDC\x82\xAF.txt", "bonus"},  // CP932 names converted
      {"res\\SE\\\x83\x75\x83\x75\x81\x5B.WAV", "buzz"},
      {"\x83\x5C\\\x95\x5C.txt", "trail"},  // trail bytes "\" are not separators
      // No CP932 as a whole (its last byte leads nothing): still cut at the real "\" alone,
      // each part read as CP932 where it can be.
      {"\x95\x5C\\b\x81", "lone lead byte"},
      {"Exact.txt", "upper"},               // an exact name wins
      {"exact.txt", "lower"},
      {(dir_ / "udt/Manual/MAINSHOT.png").string(), "main"},  // absolute paths
      {"UDT/./manual/../manual/Mainshot.png", "main"},
      {"UDT\\nothing.png", "(none)"},
      {"UDT", "(none)"},  // folders do not open
      {"", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.path), c.expected) << c.path;
}

// Folders the disk names in bytes that are not UTF-8: the CP932 bytes of "ゲーム" (as an archive
// made on a Japanese system unpacks without conversion) and Latin-1 "cafés". A name through them
// reads as CP932 as a whole; where the disk holds no such form of a part but holds its bytes, the
// part opens by its bytes (then, as ever, without regard to case). Where it does hold the form the
// name reads as ("テ" beside the bytes 83 65), that form wins.
TEST_F(PlainFiles, APartTheDiskHoldsOnlyByItsBytesOpensByThem) {
  const std::string kana = "\x83\x51\x81\x5B\x83\x80", latin = "caf\xE9s";
  Write(kana + "/a.txt", "kana bytes");
  Write(latin + "/Sub/b.txt", "latin-1");
  Write("テ/t.txt", "utf-8 te");
  Write("\x83\x65/t.txt", "te bytes");
  Write("\x83\x65/only.txt", "only in the bytes");
  const std::string root = dir_.string();
  const struct {
    std::string path, expected;
  } cases[] = {
      {kana + "\\a.txt", "kana bytes"},
      {root + "/" + kana + "/a.txt", "kana bytes"},
      {root + "\\" + kana + "\\A.TXT", "kana bytes"},
      {latin + "/sub/b.txt", "latin-1"},
      {root + "/" + latin + "/Sub/b.txt", "latin-1"},
      {root + "/CAF\xE9S/SUB/B.TXT", "latin-1"},  // the bytes, without case
      {"\x83\x65\\t.txt", "utf-8 te"},            // the form it reads as wins
      {"テ\\t.txt", "utf-8 te"},
      {"\x83\x65\\only.txt", "(none)"},  // the folder is "テ": only.txt is not in it
      {"ゲーム/a.txt", "(none)"},        // a UTF-8 name is never its CP932 bytes
      {"\x83\x51\x81\x5B\x83\x80/none.txt", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.path), c.expected) << c.path;
  EXPECT_EQ(kit::PlainFileIdentity((root + "/" + kana + "/a.txt").c_str()),
            kit::PlainFileIdentity((kana + "/a.txt").c_str()));
  EXPECT_EQ(kit::ResolveGameName(root + "\\" + kana + "\\A.TXT"), root + "/" + kana + "/a.txt");
  // Listings and the working folder go through such folders as opens do.
  const auto& t = kit::PlainStreamTable();
  kit::FileFindData item;
  const int find = t.findFirst((root + "\\" + latin + "\\sub\\*.txt").c_str(), &item);
  ASSERT_GT(find, 0);
  EXPECT_STREQ(item.name, "b.txt");
  t.findClose(find);
  ASSERT_EQ(t.chDir((root + "\\" + kana).c_str()), 0);
  EXPECT_EQ(fs::current_path(), dir_ / kana);
  char here[256] = {};
  ASSERT_EQ(t.getDir(here), 0);
  EXPECT_EQ(here, root + "/" + kana) << "the working folder as the disk names it";
  EXPECT_EQ(Read("a.txt"), "kana bytes");
}

// A second handle on an open file reads that file, from a position of its own, whatever becomes
// of the name it was opened by; the file's descriptor closes with the last handle on it.
TEST_F(PlainFiles, AHandleSharedFromAnOpenFileReadsThatFile) {
  Write("a.bin", "first file");
  const auto& t = kit::PlainStreamTable();
  const int32_t first = kit::PlainFileOpenOnDisk((dir_ / "a.bin").c_str());
  ASSERT_NE(first, 0);
  EXPECT_EQ(kit::PlainFileOpenOnDisk("A.BIN"), 0) << "a name on disk is taken as spelled";
  char buffer[16] = {};
  EXPECT_EQ(t.read(buffer, 1, 6, first), 6);
  fs::rename(dir_ / "a.bin", dir_ / "moved.bin");
  Write("a.bin", "other file");
  const int32_t second = kit::PlainFileShare(first);
  ASSERT_NE(second, 0);
  EXPECT_EQ(t.tell(second), 0);
  char again[16] = {};
  EXPECT_EQ(t.read(again, 1, sizeof again, second), 10);
  EXPECT_STREQ(again, "first file");
  EXPECT_EQ(t.close(first), 0);
  EXPECT_EQ(t.read(buffer + 6, 1, 4, second), 0) << "at its own end";
  EXPECT_EQ(t.seek(second, 0, 0), 0);
  EXPECT_EQ(t.read(again, 1, 5, second), 5) << "the first handle's close left it open";
  EXPECT_EQ(kit::PlainStreamVersion(second), kit::PlainFileVersion("moved.bin"));
  EXPECT_EQ(t.close(second), 0);
  EXPECT_EQ(kit::PlainFileShare(second), 0) << "no such handle";
}

TEST_F(PlainFiles, TextConversion) {
  std::string out;
  ASSERT_TRUE(kit::Utf8ToCp932("表示ソa\\", out));
  EXPECT_EQ(out,
            "\x95\x5C\x8E\xA6\x83\x5C"
            "a\\");
  std::string back;
  ASSERT_TRUE(kit::Cp932ToUtf8(out, back));
  EXPECT_EQ(back, "表示ソa\\");
  EXPECT_FALSE(kit::Cp932ToUtf8("\x83", out)) << "a lead byte alone";
  EXPECT_FALSE(kit::Utf8ToCp932("\xF0\x9F\x98\x80", out)) << "no CP932 form";
  EXPECT_TRUE(kit::IsValidUtf8("ascii ソ"));
  EXPECT_FALSE(kit::IsValidUtf8("\x83\x5C"));
  EXPECT_FALSE(kit::IsValidUtf8("\xE3\x82"));
  EXPECT_FALSE(kit::IsValidUtf8("\xC0\xAF")) << "overlong";
  EXPECT_EQ(kit::ToDiskName("A\\\x83\x5C\\b"), "A/ソ/b");
}

TEST_F(PlainFiles, StreamOperations) {
  Write("data.bin", "0123456789");
  const auto& t = kit::PlainStreamTable();
  int32_t h = t.open("data.bin", 0, 1, 0);
  ASSERT_GT(h, 0);
  char buffer[16] = {};
  EXPECT_EQ(t.read(buffer, 0, 4, h), 0);
  EXPECT_EQ(t.read(buffer, 3, 2, h), 2);
  EXPECT_EQ(std::string(buffer, 6), "012345");
  EXPECT_EQ(t.tell(h), 6);
  EXPECT_EQ(t.read(buffer, 3, 2, h), 1) << "4 bytes left: one whole element";
  EXPECT_EQ(t.tell(h), 10);
  EXPECT_EQ(t.eof(h), 0);
  EXPECT_EQ(t.read(buffer, 1, 1, h), 0);
  EXPECT_EQ(t.eof(h), -1);
  EXPECT_EQ(t.seek(h, -3, 2), 0);
  EXPECT_EQ(t.eof(h), 0);
  EXPECT_EQ(t.read(buffer, 1, 3, h), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(t.seek(h, -100, 1), 0);
  EXPECT_EQ(t.tell(h), 0);
  EXPECT_EQ(t.seek(h, 100, 0), 0);
  EXPECT_EQ(t.tell(h), 10);
  EXPECT_EQ(t.idleCheck(h), 1);
  EXPECT_EQ(t.close(h), 0);
  for (int32_t bad : {h, 0, -1, 123456}) {
    EXPECT_EQ(t.close(bad), -1);
    EXPECT_EQ(t.tell(bad), -1);
    EXPECT_EQ(t.seek(bad, 0, 0), -1);
    EXPECT_EQ(t.read(buffer, 1, 1, bad), -1);
    EXPECT_EQ(t.eof(bad), -1);
    EXPECT_EQ(t.idleCheck(bad), -1);
  }
}

TEST_F(PlainFiles, Listings) {
  Write("UDT/a.png", "aa");
  Write("UDT/B.PNG", "b");
  Write("UDT/c.txt", "c");
  fs::create_directories(dir_ / "UDT/sub");
  const auto& t = kit::PlainStreamTable();
  kit::FileFindData item;
  int find = t.findFirst("udt\\*.png", &item);
  ASSERT_GT(find, 0);
  std::vector<std::string> names{item.name};
  EXPECT_EQ(item.size, 1);  // "B.PNG" sorts first
  while (t.findNext(find, &item) == 0) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B.PNG", "a.png"}));
  EXPECT_EQ(t.findClose(find), 0);
  EXPECT_EQ(t.findClose(find), -1);
  find = t.findFirst("UDT\\s?b", &item);
  ASSERT_GT(find, 0);
  EXPECT_EQ(item.isDirectory, 1);
  EXPECT_GT(item.lastWrite.year, 2000);
  t.findClose(find);
  EXPECT_EQ(t.findFirst("UDT\\*.wav", &item), -1);
  EXPECT_EQ(t.findFirst("NOPE\\*", &item), -1);
  EXPECT_TRUE(kit::MatchFileWildcard("Title.BMP", "t*.bmp"));
  EXPECT_TRUE(kit::MatchFileWildcard("abcabd", "*abd"));
  EXPECT_FALSE(kit::MatchFileWildcard("abc", "a?"));
}

}  // namespace

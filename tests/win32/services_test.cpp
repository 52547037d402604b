// File attribute tests, Sleep, heaps, critical sections and message boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/headless.h"
#include "win32/win32.h"

namespace {

namespace fs = std::filesystem;

class FileAttributes : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zuvo_attr_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "UDT" / "Manual");
    std::ofstream(dir_ / "UDT" / "Manual" / "Mainshot.png") << "x";
    std::ofstream(dir_ / "setting.ini") << "x";
    std::ofstream(dir_ / "おまけ.txt") << "x";
    fs::create_directories(dir_ / "ソ");
    std::ofstream(dir_ / "ソ" / "表.txt") << "x";
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(FileAttributes, FilesFoldersAndMissingNames) {
  struct Case {
    const char* path;
    DWORD attributes;
  };
  const Case cases[] = {
      {"setting.ini", FILE_ATTRIBUTE_NORMAL},
      {"おまけ.txt", FILE_ATTRIBUTE_NORMAL},
      // CP932, read as the file layer reads it: "ソ" (83 5C) and "表" (95 5C) hold no separator.
      {"\x83\x5C\\\x95\x5C.txt", FILE_ATTRIBUTE_NORMAL},
      {"\x83\x5C", FILE_ATTRIBUTE_DIRECTORY},
      {"UDT", FILE_ATTRIBUTE_DIRECTORY},
      {"UDT\\Manual\\Mainshot.png", FILE_ATTRIBUTE_NORMAL},
      {"udt\\manual\\MAINSHOT.PNG", FILE_ATTRIBUTE_NORMAL},  // resolved without regard to case
      {"udt/MANUAL", FILE_ATTRIBUTE_DIRECTORY},
      {"TVscore.dat", INVALID_FILE_ATTRIBUTES},
      {"UDT\\nothing\\Mainshot.png", INVALID_FILE_ATTRIBUTES},
      {"", INVALID_FILE_ATTRIBUTES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetFileAttributesA(c.path), c.attributes);
    EXPECT_EQ(PathFileExistsA(c.path), c.attributes != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE);
  }
  EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
  std::string absolute = (dir_ / "UDT" / "MANUAL" / "mainshot.png").string();
  EXPECT_EQ(GetFileAttributesA(absolute.c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileAttributes, WorkingFolderChangesAndReads) {
  ASSERT_TRUE(SetCurrentDirectoryA("udt\\manual"));
  char buffer[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
  EXPECT_EQ(n, std::strlen(buffer));
  EXPECT_EQ(fs::path(buffer), fs::canonical(dir_ / "UDT" / "Manual"));
  char tiny[2];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), n + 1);  // too small: the size needed
  EXPECT_FALSE(SetCurrentDirectoryA("no such folder"));
}

TEST(Win32Sleep, HeadlessSleepAdvancesTheVirtualClock) {
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::SetClockMs(1000);
  Sleep(16);
  EXPECT_EQ(kit::NowMs(), 1016);
  Sleep(0);
  EXPECT_EQ(kit::NowMs(), 1016);
}

TEST(Win32Heap, ZeroedBlocksAndDestroy) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  auto* block = static_cast<uint8_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 230454));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < 230454; ++i) ASSERT_EQ(block[i], 0) << i;
  block[230453] = 7;
  void* second = HeapAlloc(heap, 0, 16);
  EXPECT_TRUE(HeapFree(heap, 0, block));
  EXPECT_FALSE(HeapFree(heap, 0, block));  // already freed
  EXPECT_TRUE(HeapDestroy(heap));          // takes `second` with it
  (void)second;
  EXPECT_FALSE(HeapDestroy(heap));
}

TEST(Win32HeapRobust, HeapsNeverMadeAndForeignBlocksAreRefused) {
  int local = 0;
  EXPECT_FALSE(HeapFree(nullptr, 0, &local));
  EXPECT_FALSE(HeapDestroy(nullptr));
  EXPECT_EQ(HeapAlloc(nullptr, HEAP_ZERO_MEMORY, 16), nullptr);
  HANDLE heap = HeapCreate(0, 0, 0);
  HANDLE other = HeapCreate(0, 0, 0);
  void* block = HeapAlloc(other, 0, 8);
  EXPECT_FALSE(HeapFree(heap, 0, &local));  // not a heap block at all
  EXPECT_FALSE(HeapFree(heap, 0, block));   // another heap's block
  EXPECT_TRUE(HeapFree(other, 0, block));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_TRUE(HeapDestroy(other));
}

TEST(Win32CriticalSection, RecursiveAndExclusive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the same thread again
  std::atomic<bool> entered{false};
  std::thread other([&] {
    EnterCriticalSection(&section);
    entered = true;
    LeaveCriticalSection(&section);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  LeaveCriticalSection(&section);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());  // still held once
  LeaveCriticalSection(&section);
  other.join();
  EXPECT_TRUE(entered.load());
  DeleteCriticalSection(&section);
  EXPECT_EQ(section.lock, nullptr);
}

TEST(Win32MessageBox, HeadlessRecordsAndAnswersOk) {
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  EXPECT_EQ(MessageBoxA(nullptr, "ゲームの初期化に失敗しました。", "initialize failed", MB_OK),
            IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "リプレイファイルが破損しています", "", MB_OK), IDOK);
  const auto& boxes = kit::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "ゲームの初期化に失敗しました。");
  EXPECT_EQ(boxes[0].caption, "initialize failed");
  EXPECT_EQ(boxes[1].caption, "");
}

TEST(Win32Words, LowAndHighWords) {
  EXPECT_EQ(LOWORD(MAKEWPARAM(2, BN_CLICKED)), 2);
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
}

}  // namespace

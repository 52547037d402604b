/*
 * Tests CopyBonusText, which copies the bonus text from the UDT folder into the working directory.
 * It returns 1 after a copy, including an empty one. It returns 0 when the target already exists,
 * the source is missing or a folder, or the write fails; a failed write leaves no partial file.
 */
#include "frame/bonus_text.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "frame/headless_fixture.h"

namespace game {
namespace {

using testutil::FileExists;
using testutil::ReadBytes;
using testutil::WriteBytes;

// The bytes cycle a..z, so a truncated or stale copy differs from the source.
std::vector<unsigned char> Text(size_t size) {
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>('a' + i % 26);
  return bytes;
}

class BonusText : public testutil::HeadlessFrame {};
class BonusTextRobust : public BonusText {};

TEST_F(BonusText, CopiedOnceFromThePlainFolder) {
  std::filesystem::create_directory("UDT");
  auto text = Text(3000);
  WriteBytes("UDT/おまけ.txt", text);
  EXPECT_EQ(CopyBonusText(), 1);
  EXPECT_EQ(ReadBytes("おまけ.txt"), text);
  // A different, shorter source proves the second call does not overwrite.
  WriteBytes("UDT/おまけ.txt", Text(10));
  EXPECT_EQ(CopyBonusText(), 0);  // already there: left alone
  EXPECT_EQ(ReadBytes("おまけ.txt"), text);
}

TEST_F(BonusText, EmptySourceGivesAnEmptyFile) {
  std::filesystem::create_directory("UDT");
  WriteBytes("UDT/おまけ.txt", {});
  EXPECT_EQ(CopyBonusText(), 1);
  EXPECT_TRUE(FileExists("おまけ.txt"));
  EXPECT_EQ(ReadBytes("おまけ.txt").size(), 0u);
}

TEST_F(BonusTextRobust, MissingSourceWritesNothing) {
  EXPECT_EQ(CopyBonusText(), 0);
  EXPECT_FALSE(FileExists("おまけ.txt"));
  std::filesystem::create_directories("UDT/おまけ.txt");  // a folder in its place cannot be read
  EXPECT_EQ(CopyBonusText(), 0);
  EXPECT_FALSE(FileExists("おまけ.txt"));
}

TEST_F(BonusTextRobust, FailedWriteLeavesNoPartialFile) {
  std::filesystem::create_directory("UDT");
  WriteBytes("UDT/おまけ.txt", Text(200000));
  // Files may grow to 1000 bytes only: the copy's write fails part way.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = CopyBonusText();
  // The limit and signal handler are restored before the checks so later file writes in the run
  // are not capped.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(FileExists("おまけ.txt"));
}

}  // namespace
}  // namespace game

// Replacing a stored file whole: the new contents appear only once complete; a failed write (a
// full disk, here a file-size limit) leaves the old file byte for byte and nothing beside it.
#include "kit/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/file_size_limit.h"
#include "frame/temp_dir.h"
#include "kit/graphics.h"

namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;
using Bytes = std::vector<unsigned char>;

// Walks the current folder recursively and sorts the paths, each starting with "./", so a test can
// compare the whole tree and see any temporary file left beside the stored one.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator("."))
    names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Byte i is base + i, wrapping modulo 256: in Pattern(300, 1), byte 254 is 255, byte 255 is 0 and
// byte 256 is 1.
Bytes Pattern(size_t size, unsigned char base) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(base + i);
  return b;
}

TEST(FileReplacementRobust, ReplacesWholeOrNotAtAll) {
  testutil::TempWorkDir dir;
  const Bytes old = Pattern(300, 1);
  const Bytes fresh = Pattern(500, 7);
  // A limit of 0 installs no FileSizeLimit. A limit of 1 fails the write at its first byte; a
  // limit of 200 fails it after part of the 500 bytes is written.
  const struct {
    const char* name;
    bool oldFile;
    size_t limit;  // 0: no limit
    size_t size;
    bool replaced;
  } cases[] = {
      {"replaces a longer file by a shorter one", true, 0, 100, true},
      {"replaces by a longer one", true, 0, 500, true},
      {"creates a missing file", false, 0, 500, true},
      {"empty contents", true, 0, 0, true},
      {"full disk part-way", true, 200, 500, false},
      {"full disk at the first byte", true, 1, 500, false},
      {"full disk, no old file", false, 200, 500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a known state, so no case sees the file an earlier case wrote.
    std::filesystem::remove("stored.dat");
    if (c.oldFile) WriteBytes("stored.dat", old);
    // Taken after the old file is written, so on failure the tree must match it exactly.
    const auto before = Names();
    bool ok;
    {
      // The limit lives only inside this block, so the checks below read and list files without
      // it.
      std::optional<testutil::FileSizeLimit> full;
      if (c.limit != 0) full.emplace(c.limit);
      ok = kit::ReplaceFileContents("stored.dat", fresh.data(), c.size);
    }
    EXPECT_EQ(ok, c.replaced);
    if (c.replaced) {
      EXPECT_EQ(ReadBytes("stored.dat"),
                Bytes(fresh.begin(), fresh.begin() + static_cast<long>(c.size)));
      EXPECT_EQ(Names(), (std::vector<std::string>{"./stored.dat"}));
    } else {
      // With no old file, a failed replacement must also not create stored.dat.
      EXPECT_EQ(Names(), before) << "no temporary file left";
      if (c.oldFile) {
        EXPECT_EQ(ReadBytes("stored.dat"), old);
      }
    }
  }
}

TEST(FileReplacementRobust, UnwritablePlacesFailAndKeepPermissions) {
  testutil::TempWorkDir dir;
  const Bytes data = Pattern(10, 0);
  // A missing parent folder, an empty name and a null path all fail, and none of them creates
  // anything.
  EXPECT_FALSE(kit::ReplaceFileContents("no_folder/x.dat", data));
  EXPECT_FALSE(kit::ReplaceFileContents("", data));
  EXPECT_FALSE(kit::ReplaceFileContents(nullptr, data));
  std::filesystem::create_directory("folder");
  // A folder cannot be replaced by a file; it must still be a folder afterwards.
  EXPECT_FALSE(kit::ReplaceFileContents("folder", data));
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"./folder"}));

  // A replaced file keeps its mode.
  WriteBytes("private.dat", Pattern(3, 9));
  // Mode 0600 is set explicitly, so the check below shows the mode came from the old file.
  ASSERT_EQ(::chmod("private.dat", 0600), 0);
  ASSERT_TRUE(kit::ReplaceFileContents("private.dat", data));
  struct stat st {};
  ASSERT_EQ(::stat("private.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A replacement dropped before its commit changes nothing.
  {
    // Open and Write succeed, but without a commit the end of this scope must discard the 50 bytes
    // and their temporary file.
    kit::FileReplacement r;
    ASSERT_TRUE(r.Open("private.dat"));
    EXPECT_TRUE(r.Write(Pattern(50, 3).data(), 50));
  }
  EXPECT_EQ(ReadBytes("private.dat"), data);
  EXPECT_EQ(Names(), (std::vector<std::string>{"./folder", "./private.dat"}));
}

TEST(FileReplacementRobust, RecordsReadOverTheirDefaults) {
  testutil::TempWorkDir dir;
  const Bytes defaults = Pattern(30, 100);
  const Bytes stored = Pattern(40, 0);
  // -1 means no file. The other sizes fall below, at and above the 30-byte record.
  for (long size : {-1L, 0L, 1L, 29L, 30L, 40L}) {
    SCOPED_TRACE(size);
    std::filesystem::remove("record.ini");
    if (size >= 0) WriteBytes("record.ini", Bytes(stored.begin(), stored.begin() + size));
    // Filled with 0xEE, so every byte must be overwritten, either from the file or from the
    // defaults.
    Bytes record(30, 0xEE);
    size_t got =
        kit::ReadRecordOverDefaults("record.ini", record.data(), defaults.data(), record.size());
    // The number of bytes taken from the file: size 40 gives 30, size 29 gives 29, and -1 gives 0.
    const size_t held = size < 0 ? 0 : std::min<size_t>(static_cast<size_t>(size), 30);
    EXPECT_EQ(got, held);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(record[i], i < held ? stored[i] : defaults[i]) << i;
    EXPECT_EQ(kit::StoredFileSize("record.ini"), size);
  }
}

TEST(FileReplacementRobust, AScreenshotThatCannotBeWrittenLeavesNoFile) {
  testutil::TempWorkDir dir;
  {
    // 4096 bytes is far below the bitmap, which is a 54-byte header plus 800 × 600 × 3 = 1,440,054
    // bytes in all.
    testutil::FileSizeLimit full(4096);
    EXPECT_EQ(kit::SaveDrawScreen(0, 0, 800, 600, "ScreenShot000.bmp", 0, 80, 1, -1), -1);
  }
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(kit::SaveDrawScreen(0, 0, 800, 600, "ScreenShot000.bmp", 0, 80, 1, -1), 0);
  EXPECT_EQ(ReadBytes("ScreenShot000.bmp").size(), 54u + 800u * 600u * 3u);
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  // The child exits at once, and waitpid reaps it, so the returned pid belongs to no running
  // process.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Filled by NoteSync, which is passed as a plain function and so has nowhere else to keep what it
// sees.
std::vector<ino_t> syncedFolders;

void NoteSync(int fd) {
  struct stat st {};
  // Only directories are recorded, so syncs of the file itself are not counted.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) syncedFolders.push_back(st.st_ino);
}

// After the rename the folder is synced, so that the new name survives a power cut.
TEST(FileReplacementRobust, TheFolderIsSyncedAfterTheRename) {
  testutil::TempWorkDir dir;
  std::filesystem::create_directory("Replay");
  for (const char* path : {"stored.dat", "Replay/Tre01.rpl"}) {
    SCOPED_TRACE(path);
    struct stat folder {};
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // "stored.dat" has an empty parent path, so its folder is ".".
    ASSERT_EQ(::stat(parent.empty() ? "." : parent.c_str(), &folder), 0);
    syncedFolders.clear();
    kit::SetSyncObserverForTests(NoteSync);
    const bool ok = kit::ReplaceFileContents(path, Pattern(20, 1));
    // Cleared before the checks, so no later test calls NoteSync.
    kit::SetSyncObserverForTests(nullptr);
    EXPECT_TRUE(ok);
    // Exactly one folder sync, of the folder that holds the file.
    EXPECT_EQ(syncedFolders, std::vector<ino_t>{folder.st_ino});
  }
}

// A save cut short by kill -9 leaves its temporary file beside the stored one; the next start
// removes it, and only it: not the files of a process still running, not other names, not the
// stored file.
TEST(FileReplacementRobust, TemporaryFilesOfKilledSavesAreRemovedAtTheNextStart) {
  testutil::TempWorkDir dir;
  WriteBytes("setting.ini", Pattern(30, 1));
  pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  // The child writes without committing and then dies by SIGKILL, so no destructor runs. _exit is
  // reached only if raise returns.
  if (killed == 0) {
    kit::FileReplacement r;
    if (r.Open("setting.ini")) r.Write(Pattern(30, 9).data(), 30);
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> afterKill = Names();
  ASSERT_EQ(afterKill.size(), 2u);
  EXPECT_EQ(afterKill[0], "./setting.ini");
  // rfind(..., 0) == 0 checks that the temporary name starts with "setting.ini.tmp<pid>_".
  EXPECT_EQ(afterKill[1].rfind("./setting.ini.tmp" + std::to_string(killed) + "_", 0), 0u)
      << afterKill[1];

  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getpid());
  WriteBytes("TVscore.dat.tmp" + ended + "_3", Pattern(5, 0));
  WriteBytes("TVscore.dat.tmp" + running + "_4", Pattern(5, 0));  // a save in progress
  WriteBytes("notes.txt.tmp" + ended + "_0", Pattern(5, 0));      // not a stored file
  WriteBytes("setting.ini.tmp" + ended, Pattern(5, 0));           // not our pattern
  WriteBytes("setting.ini.tmpx_1", Pattern(5, 0));
  std::filesystem::create_directory("setting.ini.tmp" + ended + "_7");
  // Decides which base names count as stored files whose leftovers may be removed.
  auto stored = [](std::string_view name) { return name == "setting.ini" || name == "TVscore.dat"; };
  // Two are removed: the killed save's file and TVscore.dat.tmp<ended>_3. The others stay: the one
  // with a live pid, notes.txt (not stored), the one without "_N", the one with a non-numeric pid,
  // and the folder.
  EXPECT_EQ(kit::RemoveStaleReplacements(".", stored), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{
                         "./TVscore.dat.tmp" + running + "_4", "./notes.txt.tmp" + ended + "_0",
                         "./setting.ini", "./setting.ini.tmp" + ended,
                         "./setting.ini.tmp" + ended + "_7", "./setting.ini.tmpx_1"}));
  EXPECT_EQ(ReadBytes("setting.ini"), Pattern(30, 1));
  // A folder that does not exist removes nothing and reports 0.
  EXPECT_EQ(kit::RemoveStaleReplacements("no_such_folder", stored), 0);
}

}  // namespace

// Archives whose folder entries lead back up the tree or share one folder (damaged, or made so on
// purpose): every walk over the folders ends and walks each folder once. The start check names
// the damage, a lookup or listing through the bad entry fails, and the packer's list and extract
// say what is wrong and fail. Each walk runs in a child process that an alarm ends, so a walk that
// never ends fails its case instead of holding the tests up.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_reader.h"
#include "archive_test_util.h"
#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/stream_services.h"
#include "support/archive_folders.h"

namespace {

using archive_test::Bytes;
using archive_test::Member;
using archive_test::Quote;
using archive_test::RunTvlpack;

// Runs `walk` in a child process and gives back the text it returns, or "(did not end)" when the
// child did not end by itself (the alarm ends it after a minute).
std::string InChild(const std::function<std::string()>& walk) {
  int fds[2];
  if (::pipe(fds) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child < 0) return "(no child)";
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(60);
    const std::string text = walk();
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "(did not end)";
}

// root: A\ B\ F.TXT; A: C\ X.TXT; C: D\ Y.TXT; D: E\ Z.TXT; E: V.TXT; B: G\ W.TXT; G: U.TXT.
std::vector<game::ArchiveInputFile> Tree() {
  return {Member("F.TXT", Bytes("f")),
          Member("A\\X.TXT", Bytes("x")),
          Member("A\\C\\Y.TXT", Bytes("y")),
          Member("A\\C\\D\\Z.TXT", Bytes("z")),
          Member("A\\C\\D\\E\\V.TXT", Bytes("v")),
          Member("B\\W.TXT", Bytes("w")),
          Member("B\\G\\U.TXT", Bytes("u"))};
}

// A ladder: 60 folders L\L\...\L\K.TXT, with an empty folder M beside each L.
constexpr int kRungs = 60;
std::string Rungs(int n) {
  std::string path;
  for (int i = 0; i < n; ++i) path += "L\\";
  return path;
}
std::vector<game::ArchiveInputFile> Ladder() {
  std::vector<game::ArchiveInputFile> files;
  for (int rung = 0; rung < kRungs; ++rung) {
    game::ArchiveInputFile empty;
    empty.path = Rungs(rung) + "M";
    empty.isDirectory = true;
    files.push_back(empty);
  }
  files.push_back(Member(Rungs(kRungs) + "K.TXT", Bytes("end")));
  return files;
}

// The folders as a walk over the game's find listing sees them, folder by folder by name: the
// packer's listing as it has always been ("gra/logo/TITLE.bmp 120000" a line, names in UTF-8).
void ListByName(game::ArchiveReader* reader, const std::string& folder, std::string* out) {
  kit::FileFindData item;
  auto state = game::FirstArchiveDirEntry(reader, (folder + "*").c_str(), &item);
  if (!state) return;
  do {
    const std::string name = item.name;
    if (name == "." || name == "..") continue;
    if (item.isDirectory) {
      ListByName(reader, folder + name + "\\", out);
    } else {
      std::string shown;
      if (!kit::Cp932ToUtf8(folder + name, shown)) shown = folder + name;
      std::replace(shown.begin(), shown.end(), '\\', '/');
      *out += shown + " " + std::to_string(item.size) + "\n";
    }
  } while (game::NextArchiveDirEntry(state.get(), &item) == 0);
}

class ArchiveTree : public ::testing::Test {
 protected:
  // The start check of the archive at `path` (copied in as RES.tvl of a folder of its own), with
  // the game's archive settings. Run in a child process, which keeps what it changes.
  std::string StartCheck(const std::string& path) {
    archive_test::UseTheGamesArchiveSettings();
    const std::filesystem::path folder = dir_.path() / "game";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(path, folder / "RES.tvl",
                               std::filesystem::copy_options::overwrite_existing);
    archive_test::WorkingFolder here(folder);
    return game::CheckFolderArchive("RES");
  }

  archive_test::TempDir dir_;
};

TEST_F(ArchiveTree, EveryWalkEndsOnFoldersThatLoopOrShareAFolder) {
  using testutil::PlainArchive;
  const struct {
    const char* shape;
    std::vector<game::ArchiveInputFile> files;
    std::function<void(PlainArchive&)> craft;
    std::string walkedTwice;  // the folder the start check names
    std::string through;      // a folder reached through the bad entry
    std::string member;       // a member looked up through it
    std::string intact;       // a member whose path does not pass the bad entry
    // Lookups through the bad entry and beside it, the listing through it, the root's listing.
    const char* walks;
  } cases[] = {
      {"a folder of the root is the root", Tree(),
       [](PlainArchive& a) { a.SetAddress(a.EntryNamed("A"), 0); }, "A\\", "A\\", "F.TXT",
       "B\\G\\U.TXT", "missing, found, no listing, root 4 items"},
      {"a folder is its own grandparent", Tree(),
       [](PlainArchive& a) { a.SetAddress(a.EntryNamed("E"), a.Address(a.EntryNamed("A"))); },
       "A\\C\\D\\E\\", "A\\C\\D\\E\\", "X.TXT", "A\\C\\D\\Z.TXT",
       "missing, found, no listing, root 4 items"},
      {"two folders of the root are the root", Tree(),
       [](PlainArchive& a) {
         a.SetAddress(a.EntryNamed("A"), 0);
         a.SetAddress(a.EntryNamed("B"), 0);
       },
       "A\\", "B\\", "F.TXT", "F.TXT", "missing, found, no listing, root 4 items"},
      // Two entries sharing one folder make no loop, but the packer never writes it: the start
      // check refuses it. One lookup passes the shared folder once and finds its member.
      {"two siblings share one child", Tree(),
       [](PlainArchive& a) { a.SetAddress(a.EntryNamed("G"), a.Address(a.EntryNamed("C"))); },
       "B\\G\\", "B\\G\\", "Y.TXT", "A\\C\\Y.TXT", "found, found, 4 items, root 4 items"},
      // Each M shares the next rung with its L: 2^60 paths down, none of them failing on the way.
      {"every rung's two folders share the next rung", Ladder(),
       [](PlainArchive& a) {
         for (uint32_t record = 0, next = 0;; record = next) {
           size_t m = 0;
           next = 0;
           for (size_t entry : a.EntriesOf(record)) {
             if (a.Name(entry) == "L") next = a.Address(entry);
             if (a.Name(entry) == "M") m = entry;
           }
           if (m == 0) break;
           a.SetAddress(m, next);
         }
       },
       Rungs(kRungs - 1) + "M\\", "M\\", Rungs(kRungs - 1) + "K.TXT", Rungs(kRungs) + "K.TXT",
       "found, found, 4 items, root 3 items"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    PlainArchive plain(archive_test::Pack(c.files));
    c.craft(plain);
    const std::string path = dir_ / "crafted.tvl";
    archive_test::WriteFile(path, plain.File());

    // The whole-archive check the game and replaytool make at start.
    EXPECT_EQ(InChild([&] { return StartCheck(path); }),
              "RES.tvl: its directory table is damaged: folder " + c.walkedTwice +
                  " leads to a folder already walked");

    // Lookups and listings, through the bad entry and beside it.
    const std::string& through = c.through;
    std::string walks = InChild([&] {
      game::ArchiveReader reader;
      if (game::OpenArchiveOnDisk(&reader, path.c_str(), game::kGameArchiveKeyString) != 0)
        return std::string("(does not open)");
      auto found = [&](const std::string& member) {
        return game::FindArchiveFileEntry(member.c_str(), &reader, nullptr) ? "found" : "missing";
      };
      auto listed = [&](const std::string& pattern) {
        kit::FileFindData item;
        auto state = game::FirstArchiveDirEntry(&reader, pattern.c_str(), &item);
        if (!state) return std::string("no listing");
        int items = 1;
        while (game::NextArchiveDirEntry(state.get(), &item) == 0) ++items;
        return std::to_string(items) + " items";
      };
      std::string text = std::string(found(through + c.member)) + ", " + found(c.intact) + ", " +
                         listed(through + "*") + ", root " + listed("*");
      game::CloseArchive(&reader);
      return text;
    });
    EXPECT_EQ(walks, c.walks);

    // The packer names the damage and refuses the archive.
    std::string output;
    EXPECT_EQ(RunTvlpack("list " + Quote(path), &output, true), 1);
    EXPECT_NE(output.find("its directory table is damaged"), std::string::npos)
        << output.substr(0, 300);
    for (const std::string& member : {through + c.member, c.intact}) {
      EXPECT_EQ(
          RunTvlpack("extract " + Quote(path) + " " + Quote(member) + " " + Quote(dir_ / "out.bin"),
                     &output, true),
          1)
          << member;
      EXPECT_NE(output.find("its directory table is damaged"), std::string::npos)
          << output.substr(0, 300);
    }
  }
}

// The ladder with every M renamed L: two folders of one name on every rung. No damage, every
// folder is reached once, but a listing that entered folders by name would enter the first one
// of the name twice on every rung, 2^60 times at the bottom.
TEST_F(ArchiveTree, FoldersOfOneNameAreEachListedOnce) {
  testutil::PlainArchive plain(archive_test::Pack(Ladder()));
  for (size_t entry; (entry = plain.EntryNamed("M")) != 0;) plain.Rename(entry, "L");
  const std::string path = dir_ / "names.tvl";
  archive_test::WriteFile(path, plain.File());

  EXPECT_EQ(InChild([&] { return StartCheck(path); }), "");
  std::string listing;
  EXPECT_EQ(RunTvlpack("list " + Quote(path), &listing, true), 0);
  std::string shown = Rungs(kRungs) + "K.TXT 3\n";
  std::replace(shown.begin(), shown.end(), '\\', '/');
  EXPECT_EQ(listing.substr(0, 2 * shown.size()), shown) << listing.size() << " bytes listed";
  EXPECT_EQ(RunTvlpack("extract " + Quote(path) + " " + Quote(Rungs(kRungs) + "k.txt") + " " +
                       Quote(dir_ / "out.bin")),
            0);
}

// A folder that lists more entries than the whole file table holds is refused before its
// entries are read: no walk reads more entries than the table has.
TEST_F(ArchiveTree, AFolderListingMoreEntriesThanTheTableHoldsIsDamage) {
  testutil::PlainArchive plain(archive_test::Pack(Tree()));
  plain.SetEntryCount(plain.Address(plain.EntryNamed("B")), 1000);
  const std::string path = dir_ / "counted.tvl";
  archive_test::WriteFile(path, plain.File());
  EXPECT_EQ(InChild([&] { return StartCheck(path); }),
            "RES.tvl: its file table is damaged: its folders list more entries than it holds");
}

// A header whose directory table offset is off by a few bytes has the root's record read from the
// wrong bytes (4 or 8 off: the root's own fields shifted; 16: the next folder's record, A's). The
// whole-archive check refuses it: the reader's, the start check's and the file layer's, which
// serves none of its members and logs why. Archives the packer writes with no member, or with
// folders only, still pass.
TEST_F(ArchiveTree, ARootRecordReadFromTheWrongBytesIsDamage) {
  const std::string reason =
      "its directory table is damaged: its first record is not the root's (it names a parent "
      "folder)";
  for (uint32_t shift : {4u, 8u, 12u, 16u}) {
    SCOPED_TRACE("directory table offset " + std::to_string(shift) + " bytes on");
    std::vector<uint8_t> plain = archive_test::Pack(Tree());
    archive_test::Scramble(plain, game::kGameArchiveKeyString);
    archive_test::SetU32(plain, 20, archive_test::GetU32(plain, 20) + shift);
    archive_test::Scramble(plain, game::kGameArchiveKeyString);
    const std::string path = dir_ / "shifted.tvl";
    archive_test::WriteFile(path, plain);

    EXPECT_EQ(
        InChild([&] {
          game::ArchiveReader reader;
          if (game::OpenArchiveOnDisk(&reader, path.c_str(), game::kGameArchiveKeyString) != 0)
            return std::string("(does not open)");
          std::string why;
          const bool whole = game::CheckArchiveMembers(&reader, &why);
          game::CloseArchive(&reader);
          return whole ? std::string("(passes)") : why;
        }),
        reason);
    EXPECT_EQ(InChild([&] { return StartCheck(path); }), "RES.tvl: " + reason);
    EXPECT_EQ(InChild([&] {
                StartCheck(path);  // lays out the game folder and the settings, in this child
                archive_test::WorkingFolder here(dir_.path() / "game");
                game::InitArchiveLayer();
                game::InstallStreamTable(nullptr);
                kit::SetKitLogEcho(false);
                kit::TakeKitLog();
                std::vector<uint8_t> bytes;
                const bool served = kit::LoadFileBytes("RES\\A\\X.TXT", bytes) ||
                                    kit::LoadFileBytes("RES\\F.TXT", bytes);
                const std::string log = kit::TakeKitLog();
                if (served) return std::string("(served)");
                return log.find("RES.tvl: " + reason) != std::string::npos ? std::string("refused")
                                                                           : log;
              }),
              "refused");
  }

  std::vector<game::ArchiveInputFile> folders(2);
  folders[0].path = "A\\B";
  folders[1].path = "C";
  for (auto& folder : folders) folder.isDirectory = true;
  for (const auto& files : {std::vector<game::ArchiveInputFile>{}, folders}) {
    SCOPED_TRACE(files.size());
    const std::string path = dir_ / "packed.tvl";
    archive_test::WriteFile(path, archive_test::Pack(files));
    EXPECT_EQ(InChild([&] { return StartCheck(path); }), "");
  }
  // What a record's first field holds is the packer's own choice: a root whose first field is 0
  // (or anything) is still the root.
  for (uint32_t first : {0u, 0x12345678u}) {
    SCOPED_TRACE(first);
    testutil::PlainArchive other(archive_test::Pack(Tree()));
    other.SetRecordFirstField(0, first);
    const std::string path = dir_ / "other.tvl";
    archive_test::WriteFile(path, other.File());
    EXPECT_EQ(InChild([&] { return StartCheck(path); }), "");
  }
}

// A packed archive and the data set's RES.tvl pass the start check, and the packer lists them as
// the folder-by-folder walk over the game's find listing does.
TEST_F(ArchiveTree, WholeArchivesPassAndListAsBefore) {
  const std::string packed = dir_ / "packed.tvl";
  archive_test::WriteFile(packed, archive_test::Pack(Tree()));
  const std::string dataSet = std::string(ZUVO_BINARY_DIR) + "/game/RES.tvl";
  ASSERT_TRUE(std::filesystem::is_regular_file(dataSet)) << "the build lays out the game folder";
  for (const std::string& path : {packed, dataSet}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(InChild([&] { return StartCheck(path); }), "");
    std::string listing;
    ASSERT_EQ(RunTvlpack("list " + Quote(path), &listing, true), 0) << listing;
    game::ArchiveReader reader;
    ASSERT_EQ(game::OpenArchiveOnDisk(&reader, path.c_str(), game::kGameArchiveKeyString), 0);
    std::string byName;
    ListByName(&reader, "", &byName);
    game::CloseArchive(&reader);
    EXPECT_EQ(listing, byName);
    EXPECT_GE(std::count(listing.begin(), listing.end(), '\n'), 7);
  }
}

}  // namespace

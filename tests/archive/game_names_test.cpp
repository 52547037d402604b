// Every part of the program that cuts a game name for a file into folders cuts it in the same
// places: the kit (the file name, the folder a model's textures are looked for in, the rewrite of
// a mesh file's texture names), the plain layer (the name on disk), the archive layer (its folder
// split and the member it looks up) and tvlpack (the name it lists and extracts a member by).
// One table of names, each cut written out by hand, runs through all of them.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "archive_test_util.h"
#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/plain_files.h"
#include "kit/stream_services.h"

namespace {

using archive_test::Bytes;
using archive_test::Member;
using archive_test::Quote;
using archive_test::RunTvlpack;

struct NameRow {
  const char* why;
  std::string name;
  std::vector<std::string> parts;  // the name cut at its separators
  std::string disk;                // the name on disk the plain layer opens
  // The archive layer's upper-case path of the name as a member's path, "/" between parts.
  std::string archive;
  bool member;  // whether an archive can hold a member by that name (all of it CP932)
  // What tvlpack lists the member as, where not `disk`: the characters CP932 reads the stored
  // name as ("〜" is stored as 81 60, which reads as "～").
  std::string listed = {};
  // The archive layer's upper-case path of the name from the root, where not `archive`: a name
  // read as CP932 only as a member's path is read as it is named on the way to an archive.
  std::string fromRoot = {};
};

std::vector<uint8_t> ReadDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The table. Names are upper-case, so that the archive layer's upper-case path is the name's own
// spelling (a second byte that is a letter's code, "ヂ" 83 61, must stay as it is).
std::vector<NameRow> Rows() {
  std::vector<NameRow> rows = {
      // CP932 names: a second byte 0x5C is part of its character.
      {"表.BMP", "\x95\x5C.BMP", {"\x95\x5C.BMP"}, "表.BMP", "\x95\x5C.BMP", true},
      {"ソX.BMP", "\x83\x5CX.BMP", {"\x83\x5CX.BMP"}, "ソX.BMP", "\x83\x5CX.BMP", true},
      {"TD\\表.BMP",
       "TD\\\x95\x5C.BMP",
       {"TD", "\x95\x5C.BMP"},
       "TD/表.BMP",
       "TD/\x95\x5C.BMP",
       true},
      {"能\\A.BMP: the last 0x5C separates",
       "\x94\x5C\\A.BMP",
       {"\x94\x5C", "A.BMP"},
       "能/A.BMP",
       "\x94\x5C/A.BMP",
       true},
      {"RES\\TD\\ソード.X",
       "RES\\TD\\\x83\x5C\x81\x5B\x83\x68.X",
       {"RES", "TD", "\x83\x5C\x81\x5B\x83\x68.X"},
       "RES/TD/ソード.X",
       "RES/TD/\x83\x5C\x81\x5B\x83\x68.X",
       true},
      {"血.BMP, no 0x5C at all", "\x8C\x8C.BMP", {"\x8C\x8C.BMP"}, "血.BMP", "\x8C\x8C.BMP", true},
      {"TD\\表\\ソ",
       "TD\\\x95\x5C\\\x83\x5C",
       {"TD", "\x95\x5C", "\x83\x5C"},
       "TD/表/ソ",
       "TD/\x95\x5C/\x83\x5C",
       true},
      {"ヂ\\A.BMP: a second byte that is a letter's code",
       "\x83\x61\\A.BMP",
       {"\x83\x61", "A.BMP"},
       "ヂ/A.BMP",
       "\x83\x61/A.BMP",
       true},
      {"a lone lead byte at the end stands alone",
       "TD\\B\x81",
       {"TD", "B\x81"},
       "TD/B\x81",
       "TD/B\x81",
       true},
      {"a lead byte before a \"/\" stands alone: \"/\" is never a second byte",
       "RES\x95/A.BMP",
       {"RES\x95", "A.BMP"},
       "RES\x95/A.BMP",
       "RES\x95/A.BMP",
       true},
      {"an unassigned pair is still a pair, kept as its bytes on disk",
       "\x85\x5C.BMP",
       {"\x85\x5C.BMP"},
       "\x85\x5C.BMP",
       "\x85\x5C.BMP",
       true},
      {"表\\ and an unassigned pair: each part read as CP932 where it can be",
       "\x95\x5C\\\x85\x5C",
       {"\x95\x5C", "\x85\x5C"},
       "表/\x85\x5C",
       "\x95\x5C/\x85\x5C",
       true},
      {"ﾂ表.BMP reads as UTF-8 holding U+0095, a C1 control: it is CP932",
       "\xC2\x95\x5C.BMP",
       {"\xC2\x95\x5C.BMP"},
       "ﾂ表.BMP",
       "\xC2\x95\x5C.BMP",
       true},
      {"縺表.BMP (E3 81 95 5C) is also valid UTF-8, \"さ\\.BMP\": such a name is UTF-8",
       "\xE3\x81\x95\x5C.BMP",
       {"\xE3\x81\x95", ".BMP"},
       "さ/.BMP",
       "\x82\xB3/.BMP",
       true},
      {"偆.BMP, NEC-selected spelling",
       "\xED\x5C.BMP",
       {"\xED\x5C.BMP"},
       "偆.BMP",
       "\xED\x5C.BMP",
       true},
      {"偆.BMP, IBM spelling", "\xFA\x78.BMP", {"\xFA\x78.BMP"}, "偆.BMP", "\xFA\x78.BMP", true},
      {"表\\ alone: a folder", "\x95\x5C\\", {"\x95\x5C", ""}, "表/", "\x95\x5C", false},
      // UTF-8 names: cut at every "/" and "\", and converted to CP932 for the archive part by
      // part, where the conversion reads back as the same text.
      {"TD/表.BMP", "TD/表.BMP", {"TD", "表.BMP"}, "TD/表.BMP", "TD/\x95\x5C.BMP", true},
      {"能\\A.BMP", "能\\A.BMP", {"能", "A.BMP"}, "能/A.BMP", "\x94\x5C/A.BMP", true},
      {"RES\\TD\\ソード.X",
       "RES\\TD\\ソード.X",
       {"RES", "TD", "ソード.X"},
       "RES/TD/ソード.X",
       "RES/TD/\x83\x5C\x81\x5B\x83\x68.X",
       true},
      {"偆.BMP: the converter writes the IBM spelling",
       "偆.BMP",
       {"偆.BMP"},
       "偆.BMP",
       "\xFA\x78.BMP",
       true},
      {"\"¥\" is a character, which CP932 cannot hold (its 0x5C is the backslash)",
       "A¥B.BMP",
       {"A¥B.BMP"},
       "A¥B.BMP",
       "A¥B.BMP",
       false},
      {"価格¥100.BMP", "価格¥100.BMP", {"価格¥100.BMP"}, "価格¥100.BMP", "価格¥100.BMP", false},
      {"Hangul has no CP932 form",
       "텍스처\\금속.BMP",
       {"텍스처", "금속.BMP"},
       "텍스처/금속.BMP",
       "텍스처/금속.BMP",
       false},
      {"Hangul, \"/\"",
       "텍스처/금속.BMP",
       {"텍스처", "금속.BMP"},
       "텍스처/금속.BMP",
       "텍스처/금속.BMP",
       false},
      {"纹 has no CP932 form, 金属 has",
       "纹理/金属.BMP",
       {"纹理", "金属.BMP"},
       "纹理/金属.BMP",
       "纹理/\x8B\xE0\x91\xAE.BMP",
       false},
      {"é has no CP932 form", "éあ\\A.BMP", {"éあ", "A.BMP"}, "éあ/A.BMP", "éあ/A.BMP", false},
      {"a model's folder",
       "josé/セーブ/MODEL.X",
       {"josé", "セーブ", "MODEL.X"},
       "josé/セーブ/MODEL.X",
       "JOSé/\x83\x5A\x81\x5B\x83\x75/MODEL.X",
       false},
      {"a tag character, which the conversion would drop",
       "\U000E0001AB\\C.BMP",
       {"\U000E0001AB", "C.BMP"},
       "\U000E0001AB/C.BMP",
       "\U000E0001AB/C.BMP",
       false},
      {"表\\ alone: a folder", "表\\", {"表", ""}, "表/", "\x95\x5C", false},
      {"\"‾\" is a character, which CP932 would write as \"~\"",
       "A‾B.BMP",
       {"A‾B.BMP"},
       "A‾B.BMP",
       "A‾B.BMP",
       false},
      // Valid UTF-8 that names no member, but is valid CP932 too: the archive layer reads it as
      // that CP932 (loose files, as UTF-8).
      {"荳０.BMP (E4 B8 82 4F) is \"丂O.BMP\" in UTF-8, and CP932 lacks 丂",
       "\xE4\xB8\x82\x4F.BMP",
       {"\xE4\xB8\x82\x4F.BMP"},
       "丂O.BMP",
       "\xE4\xB8\x82\x4F.BMP",
       true,
       "荳０.BMP"},
      {"荳Ｂ.BMP (E4 B8 82 61) is \"丂a.BMP\": the archive layer keeps its second byte 61",
       "\xE4\xB8\x82\x61.BMP",
       {"\xE4\xB8\x82\x61.BMP"},
       "丂a.BMP",
       "\xE4\xB8\x82\x61.BMP",
       true,
       "荳Ｂ.BMP",
       "\xE4\xB8\x82\x41.BMP"},
      {"荳十A.BMP (E4 B8 8F 5C 41) is \"丏\\A.BMP\": the archive layer cuts it as CP932, nowhere",
       "\xE4\xB8\x8F\x5C" "A.BMP",
       {"\xE4\xB8\x8F", "A.BMP"},
       "\xE4\xB8\x8F/A.BMP",
       "\xE4\xB8\x8F\x5C" "A.BMP",
       true,
       "荳十A.BMP",
       "\xE4\xB8\x8F/A.BMP"},
      // ASCII.
      {"TD\\PORIGON\\A.PNG",
       "TD\\PORIGON\\A.PNG",
       {"TD", "PORIGON", "A.PNG"},
       "TD/PORIGON/A.PNG",
       "TD/PORIGON/A.PNG",
       true},
      {"TD/PORIGON/A.PNG",
       "TD/PORIGON/A.PNG",
       {"TD", "PORIGON", "A.PNG"},
       "TD/PORIGON/A.PNG",
       "TD/PORIGON/A.PNG",
       true},
      {"A.PNG", "A.PNG", {"A.PNG"}, "A.PNG", "A.PNG", true},
      {"TD\\ alone: a folder", "TD\\", {"TD", ""}, "TD/", "TD", false},
      {"no name", "", {""}, "", "", false},
  };
  // Characters CP932 holds under another code point: a UTF-8 name may spell them either way, and
  // both spellings name the member stored in CP932. The stored name reads back as the second.
  const struct {
    const char* character;
    const char* twin;
    std::string cp932;
  } twins[] = {
      {"〜", "～", "\x81\x60"}, {"—", "―", "\x81\x5C"}, {"−", "－", "\x81\x7C"},
      {"‖", "∥", "\x81\x61"}, {"¢", "￠", "\x81\x91"}, {"£", "￡", "\x81\x92"},
      {"¬", "￢", "\x81\xCA"},
  };
  for (const auto& t : twins) {
    for (const std::string c : {t.character, t.twin}) {
      rows.push_back({"a character CP932 holds under another code point, as a folder and a file",
                      c + "\\" + c + ".BMP",
                      {c, c + ".BMP"},
                      c + "/" + c + ".BMP",
                      t.cp932 + "/" + t.cp932 + ".BMP",
                      true,
                      std::string(t.twin) + "/" + t.twin + ".BMP"});
    }
  }
  // Every CP932 character whose second byte is 0x5C (there are 52), as a folder and in a file
  // name.
  const size_t before = rows.size();
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;  // single-byte characters
    const std::string c{static_cast<char>(lead), '\x5C'};
    std::string utf8;
    if (!kit::Cp932ToUtf8(c, utf8)) continue;
    rows.push_back({"a character ending in 0x5C",
                    c + "\\" + c + ".BMP",
                    {c, c + ".BMP"},
                    utf8 + "/" + utf8 + ".BMP",
                    c + "/" + c + ".BMP",
                    true});
  }
  EXPECT_EQ(rows.size() - before, 52u);
  return rows;
}

TEST(GameNameCuts, EveryCutterCutsEveryNameInTheSamePlaces) {
  const std::vector<NameRow> rows = Rows();
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string& last = row.parts.back();
    const std::string folder = row.name.substr(0, row.name.size() - last.size());
    // The kit: the file name, where it starts, the folder (a model's textures are looked for
    // there) and the name with "/" for each separator (as the mesh rewrite writes it).
    EXPECT_EQ(kit::FileNameOfPath(row.name), last);
    EXPECT_EQ(kit::FileNameOffset(row.name), folder.size());
    EXPECT_EQ(kit::FolderOfPath(row.name), folder);
    EXPECT_EQ(kit::WithSlashSeparators(row.name), archive_test::Joined(row.parts, "/"));
    // The plain layer.
    EXPECT_EQ(kit::ToDiskName(row.name), row.disk);
    // The archive layer's folder split, from the root.
    char upper[512];
    ASSERT_EQ(game::MakeFullUpperPath(upper, ("\\" + row.name).c_str()), 0);
    EXPECT_EQ(std::string(upper), "/" + (row.fromRoot.empty() ? row.archive : row.fromRoot));
  }
}

// The same names as members of RES.tvl: the archive layer opens each row's member by the row's
// name, tvlpack lists every member by the name on disk the plain layer gives the row, and takes
// that name back to extract it.
TEST(GameNameCuts, TheArchiveOpensListsAndExtractsEveryMemberByTheSameCuts) {
  archive_test::TempDir dir;
  std::map<std::string, std::string> members;  // stored path ("/" between parts) -> its bytes
  std::vector<std::pair<const NameRow*, std::string>> stored;
  const std::vector<NameRow> rows = Rows();
  for (const NameRow& row : rows) {
    if (!row.member) continue;
    // The IBM spelling of 偆 is stored as the NEC one, as another packer may write it: the
    // archive finds it by its characters.
    const std::string path = row.archive == "\xFA\x78.BMP" ? "\xED\x5C.BMP" : row.archive;
    members.emplace(path, "member " + std::to_string(members.size()));
    stored.emplace_back(&row, path);
  }
  // Beside them, the member each name with no CP932 form would name were its characters written
  // as the converter writes them ("A¥B.BMP" as "A\\B.BMP", a tag character dropped): that name
  // must not open it.
  std::vector<std::pair<const NameRow*, std::string>> decoys;
  for (const NameRow& row : rows) {
    std::string written;
    if (row.member || row.parts.back().empty() || !kit::Utf8ToCp932(row.name, written)) continue;
    members.emplace(written, "decoy " + std::to_string(members.size()));
    decoys.emplace_back(&row, written);
  }
  EXPECT_EQ(decoys.size(), 4u) << "¥ twice, ‾ and the tag character";
  std::vector<game::ArchiveInputFile> files;
  for (const auto& [path, bytes] : members) files.push_back(Member(path, Bytes(bytes)));
  const std::string archive = dir / "RES.tvl";
  archive_test::WriteFile(archive, archive_test::Pack(files));

  std::string listing;
  ASSERT_EQ(RunTvlpack("list " + Quote(archive), &listing), 0);
  std::istringstream lines(listing);
  std::map<std::string, std::string> listed;  // listed name -> size
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.rfind(' ');
    listed.emplace(line.substr(0, space), line.substr(space + 1));
  }
  EXPECT_EQ(listed.size(), members.size()) << listing;

  archive_test::WorkingFolder here(dir.path());
  archive_test::UseTheGamesArchiveSettings();
  game::InitArchiveLayer();
  kit::SetStreamTable(game::ArchiveStreamTable());
  // As RegisterArchiveLayerWithKit hands it to the kit.
  kit::RegisterFileIdentity(game::ArchiveStreamTable(), game::ArchiveFileIdentity);
  kit::SetKitLogEcho(false);
  for (const auto& [row, path] : stored) {
    SCOPED_TRACE(row->why);
    const std::string& bytes = members.at(path);
    std::vector<uint8_t> read;
    EXPECT_TRUE(kit::LoadFileBytes(("RES\\" + row->name).c_str(), read));
    EXPECT_EQ(read, Bytes(bytes));
    // The member's path, as the layer cuts the name under RES.
    int slot = -1;
    std::string inArchive;
    if (game::ResolveArchivePath(("RES\\" + row->name).c_str(), &slot, nullptr, &inArchive) == 0) {
      game::LowerArchiveReference(slot);
      EXPECT_EQ(inArchive, row->archive);
    } else {
      ADD_FAILURE() << "RES.tvl is not found";
    }
    // The NEC spelling is listed by its characters, as the IBM one is.
    const std::string& shown = row->listed.empty() ? row->disk : row->listed;
    auto line = listed.find(shown);
    if (line == listed.end()) {
      ADD_FAILURE() << shown << " is not listed";
    } else {
      EXPECT_EQ(line->second, std::to_string(bytes.size()));
    }
    // Extracted by the listed name, and by the row's own.
    for (const std::string& name : {shown, row->name}) {
      const std::string out = dir / "out.bin";
      std::filesystem::remove(out);
      EXPECT_EQ(RunTvlpack("extract " + Quote(archive) + " " + Quote(name) + " " + Quote(out)), 0)
          << name;
      EXPECT_EQ(ReadDisk(out), Bytes(bytes)) << name;
    }
  }
  // Names the archive can hold no member by open nothing in it, nor the decoys.
  for (const NameRow& row : rows) {
    if (row.member || row.parts.back().empty()) continue;
    SCOPED_TRACE(row.why);
    std::vector<uint8_t> read;
    EXPECT_FALSE(kit::LoadFileBytes(("RES\\" + row.name).c_str(), read));
    EXPECT_EQ(kit::FileIdentity(("RES\\" + row.name).c_str()), "");
  }
  for (const auto& [row, written] : decoys) {
    SCOPED_TRACE(row->why);
    std::vector<uint8_t> read;
    EXPECT_TRUE(kit::LoadFileBytes(("RES\\" + written).c_str(), read)) << "the decoy is there";
    const std::string out = dir / "out.bin";
    EXPECT_NE(RunTvlpack("extract " + Quote(archive) + " " + Quote(row->name) + " " + Quote(out)),
              0);
  }
  kit::TakeKitLog();
  kit::SetKitLogEcho(true);
  kit::SetStreamTable(kit::PlainStreamTable());
  game::TerminateArchiveLayer();
  game::ReleaseUnusedArchives();
}

}  // namespace

// What a member lookup that misses costs in the archive layer, a name past ASCII beside an ASCII
// one, in two archives:
//  - a crafted one (438 KB): 4,000 root entries, every one pointing at the same packed name of
//    65,535 words (262,140 bytes of "８", no NUL), which the whole-tree check accepts;
//  - a well-formed folder of 60,000 members named in CP932 ("面00000.bmp" ...).
// A miss by a CP932 name is looked for by its bytes, then by its characters (CP932 spells some
// characters twice), so it costs more than an ASCII miss only by what that second look takes.
// The Open benchmarks open each archive, check it whole and miss once, by either name: what a
// first lookup by characters adds to opening the archive.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "kit/stream_services.h"
#include "support/raw_archive.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCraftedEntries = 4000;
constexpr uint32_t kFolderMembers = 60000;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The crafted archive: one name of 65,535 words and no NUL, and kCraftedEntries empty members
// in the root that all point at it.
std::vector<uint8_t> CraftedArchive() {
  std::string eights;
  for (uint32_t i = 0; i < 0xFFFFu * 2; ++i) eights += "\x82\x57";  // "８"
  std::vector<testutil::RawEntry> root = {{"", -1, 0xFFFF, eights}};
  root.resize(kCraftedEntries, {"", -1, std::nullopt, {}, 0});
  return testutil::RawArchive({root});
}

// The root folder of BIG.tvl: kFolderMembers one-byte members named "面00000.bmp" on, in CP932, and
// "偆.bmp".
std::vector<uint8_t> FolderArchive() {
  std::vector<game::ArchiveInputFile> files(kFolderMembers + 1);
  files[kFolderMembers].path = "\xED\x5C.bmp";  // "偆", NEC spelling
  files[kFolderMembers].data = {1};
  for (uint32_t i = 0; i < kFolderMembers; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "\x96\xCA%05u.bmp", i);
    files[i].path = name;
    files[i].data = {static_cast<uint8_t>(i)};
  }
  game::ArchiveWriteOptions options;
  options.compression = game::ArchiveCompression::Never;
  std::vector<uint8_t> out;
  std::string error;
  if (!game::WriteArchive(files, options, &out, &error)) {
    std::fprintf(stderr, "cannot pack the folder: %s\n", error.c_str());
    std::abort();
  }
  return out;
}

// The archives in a folder of their own, which is the working folder while the benchmarks run.
struct Archives {
  fs::path folder;
  Archives() {
    std::string pattern = (fs::temp_directory_path() / "zuvo_bench_lookup_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    WriteFile((folder / "RES.tvl").string(), CraftedArchive());
    WriteFile((folder / "BIG.tvl").string(), FolderArchive());
    fs::current_path(folder);
    game::UseArchive(1);
    game::SetArchiveExtension("tvl");
    game::SetArchiveKeyString(game::kGameArchiveKeyString);
    game::InitArchiveLayer();
    kit::SetKitLogEcho(false);
  }
  ~Archives() {
    game::TerminateArchiveLayer();
    game::ReleaseUnusedArchives();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Archives& TheArchives() {
  static Archives archives;
  return archives;
}

// Opens a name that names no member through the archive layer, again and again. The archive
// stays open between lookups, as in the game; the first lookup is made before timing.
void MissThroughTheLayer(benchmark::State& state, const char* path) {
  TheArchives();
  if (game::ArchiveFileOpen(path, 0, 0, 0) != 0) state.SkipWithError("the name opened a member");
  for (auto _ : state) {
    const int32_t handle = game::ArchiveFileOpen(path, 0, 0, 0);
    benchmark::DoNotOptimize(handle);
    if (handle != 0) state.SkipWithError("the name opened a member");
  }
  kit::TakeKitLog();
}

void BM_CraftedMiss_Ascii(benchmark::State& state) { MissThroughTheLayer(state, "RES\\te.dat"); }
void BM_CraftedMiss_Cp932(benchmark::State& state) {
  MissThroughTheLayer(state, "RES\\\x83\x65.dat");  // "テ.dat"
}
void BM_FolderMiss_Ascii(benchmark::State& state) { MissThroughTheLayer(state, "BIG\\none.bmp"); }
void BM_FolderMiss_Cp932(benchmark::State& state) {
  MissThroughTheLayer(state,
                      "BIG\\\x96\xCA"
                      "99999.bmp");  // "面99999.bmp"
}
void BM_FolderMiss_Utf8(benchmark::State& state) { MissThroughTheLayer(state, "BIG\\面99999.bmp"); }

// A member found by its characters: "偆" is stored in its NEC spelling (ED 5C) and looked up by
// its IBM one (FA 78), so the lookup misses by bytes first.
void BM_FolderHitByCharacters(benchmark::State& state) {
  TheArchives();
  const char* path = "BIG\\\xFA\x78.bmp";
  for (auto _ : state) {
    const int32_t handle = game::ArchiveFileOpen(path, 0, 0, 0);
    if (handle == 0) state.SkipWithError("the member did not open");
    game::ArchiveFileClose(handle);
  }
}

// A member opened through the cached archive, read and closed, as the game loads each picture and
// sound: the lookup by bytes, the member's own stream on the archive file, and the check at close
// that a name still opens its archive.
void BM_MemberOpenReadAndClose(benchmark::State& state) {
  TheArchives();
  const char* path =
      "BIG\\\x96\xCA"
      "00042.bmp";  // "面00042.bmp"
  for (auto _ : state) {
    const int32_t handle = game::ArchiveFileOpen(path, 0, 0, 0);
    uint8_t byte = 0;
    if (handle == 0 || game::ArchiveFileRead(&byte, 1, 1, handle) != 1 || byte != 42)
      state.SkipWithError("the member did not read");
    game::ArchiveFileClose(handle);
  }
}

// Opens the archive, checks it whole and looks one name up: the cost of a first lookup by
// characters beside the archive's own opening.
void OpenCheckAndMiss(benchmark::State& state, const char* archive, const char* member) {
  const std::string path = (TheArchives().folder / archive).string();
  for (auto _ : state) {
    game::ArchiveReader reader;
    if (game::OpenArchiveOnDisk(&reader, path.c_str(), game::kGameArchiveKeyString) != 0 ||
        !game::CheckArchiveMembers(&reader, nullptr)) {
      state.SkipWithError("the archive did not open");
      break;
    }
    game::ArchiveFileEntry entry;
    if (game::FindArchiveFileEntry(member, &reader, &entry)) state.SkipWithError("found");
    game::CloseArchive(&reader);
  }
}

void BM_CraftedOpen_AsciiMiss(benchmark::State& state) {
  OpenCheckAndMiss(state, "RES.tvl", "te.dat");
}
void BM_CraftedOpen_Cp932Miss(benchmark::State& state) {
  OpenCheckAndMiss(state, "RES.tvl", "\x83\x65.dat");
}
void BM_FolderOpen_AsciiMiss(benchmark::State& state) {
  OpenCheckAndMiss(state, "BIG.tvl", "none.bmp");
}
void BM_FolderOpen_Cp932Miss(benchmark::State& state) {
  OpenCheckAndMiss(state, "BIG.tvl",
                   "\x96\xCA"
                   "99999.bmp");
}

}  // namespace

BENCHMARK(BM_CraftedMiss_Ascii)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CraftedMiss_Cp932)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderMiss_Ascii)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderMiss_Cp932)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderMiss_Utf8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderHitByCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemberOpenReadAndClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CraftedOpen_AsciiMiss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CraftedOpen_Cp932Miss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpen_AsciiMiss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOpen_Cp932Miss)->Unit(benchmark::kMillisecond);

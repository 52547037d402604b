// Helpers for the archive tests: a temporary folder, files in it, archives built by the packer's
// writer, and the plain form of an archive's bytes for damaging them on purpose.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_key.h"
#include "archive/archive_writer.h"

namespace archive_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo_archive_XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs a test inside a folder and returns to the previous one afterwards.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A name's parts joined by one separator.
inline std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? separator : "") + parts[i];
  return out;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline std::vector<uint8_t> RepetitiveBytes(size_t size) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i)
    out[i] = static_cast<uint8_t>("resource archive "[i % 17] + (i / 4096) % 3);
  return out;
}

// The game's archive settings: the archive layer in use, extension "tvl", the game's key string.
inline void UseTheGamesArchiveSettings() {
  game::UseArchive(1);
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
}

inline game::ArchiveInputFile Member(const std::string& path, std::vector<uint8_t> data) {
  game::ArchiveInputFile file;
  file.path = path;
  file.data = std::move(data);
  return file;
}

inline std::vector<uint8_t> Pack(const std::vector<game::ArchiveInputFile>& files,
                                 const game::ArchiveWriteOptions& options = {}) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(game::WriteArchive(files, options, &out, &error)) << error;
  return out;
}

// Unscrambles (or scrambles again) a whole archive with the key of a key string.
inline void Scramble(std::vector<uint8_t>& bytes, const char* keyString) {
  game::ArchiveKey key;
  game::MakeArchiveKey(keyString, &key);
  game::ScrambleArchiveBytes(bytes.size(), bytes.data(), 0, key);
}

inline uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The packer, built beside the tests.
inline std::string TvlpackPath() { return std::string(ZUVO_BINARY_DIR) + "/bin/tvlpack"; }

// Runs a shell command under the packer's time limit: its exit code and what it wrote to the pipe.
// A run still going after a minute is killed (exit code 137), so a packer that never ends fails
// the test instead of holding it up.
inline int RunWithTimeLimit(const std::string& command, std::string* output) {
  FILE* pipe = ::popen(("timeout -s KILL 60 " + command).c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    if (text.size() < (16u << 20)) text.append(chunk, n);  // a runaway listing is cut
  }
  int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the packer: its exit code and what it wrote to stdout (and to stderr too with
// `withErrors`).
inline int RunTvlpack(const std::string& args, std::string* output = nullptr,
                      bool withErrors = false) {
  return RunWithTimeLimit(
      Quote(TvlpackPath()) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null"), output);
}

// Runs the packer: its exit code and what it wrote to stderr alone (its stdout is dropped).
inline int RunTvlpackForErrors(const std::string& args, std::string* errors) {
  return RunWithTimeLimit(Quote(TvlpackPath()) + " " + args + " 2>&1 >/dev/null", errors);
}

}  // namespace archive_test

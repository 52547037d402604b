// A temporary working folder for one test: created under the system's temp folder, made the
// current directory, and removed (with the previous directory restored) at the end.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testutil {

// Only one test should own each folder at a time: the object creates the folder, moves the working
// directory into it, and the destructor undoes both.
class TempWorkDir {
 public:
  TempWorkDir() {
    // The previous directory is saved before the working directory changes, so the destructor can
    // go back to it.
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo_test_XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer
    // rather than the string's own storage.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    // If the folder cannot be created, the test has nowhere to work, so the process stops.
    if (made == nullptr) std::abort();
    path_ = made;
    std::filesystem::current_path(path_);
  }
  ~TempWorkDir() {
    // The working directory leaves the folder before the folder is removed. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted, since two copies would each remove the same folder.
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// If the file cannot be opened, the stream yields no bytes and the result is an empty vector.
inline std::vector<unsigned char> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
  // trunc discards any earlier contents, so the file holds exactly the given bytes.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& name) { return std::filesystem::exists(name); }

}  // namespace testutil

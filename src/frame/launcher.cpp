#include "frame/launcher.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "frame/bonus_text.h"
#include "frontend/settings.h"
#include "kit/file_replace.h"
#include "kit/files.h"
#include "win32/win32.h"

namespace game {

uint8_t screenModeChoice = 0;
uint8_t launchConfirmed = 0;
int32_t launcherWindowMode = 0;
int32_t demoIdleSeconds = 180;
int8_t demoRotation = -1;

namespace {

bool FileAttributesFound(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ReportShortFile(const char* name, size_t held, size_t size) {
  std::fprintf(stderr, "%s: only %zu of its %zu bytes were found; the missing ones take their defaults\n",
               name, held, size);
}

}  // namespace

std::array<uint8_t, kScoreFileSize> DefaultScoreFileBytes() {
  std::array<uint32_t, kScoreFileSize / 4> words{};
  const uint32_t scores[5] = {5000, 4000, 3000, 2000, 1000};
  const uint32_t packed[5] = {1, 0, 1, 0, 1};
  const uint32_t missiles[3] = {100100, 80020, 20010};
  for (int block = 0; block < 3; ++block) {
    size_t base = 1 + static_cast<size_t>(block) * 30;
    for (int i = 0; i < 5; ++i) words[base + i] = scores[i];
    for (int i = 0; i < 5; ++i) words[base + 10 + i] = packed[i];
    for (int i = 0; i < 3; ++i) words[base + 20 + i] = missiles[i];
  }
  std::array<uint8_t, kScoreFileSize> bytes{};
  for (size_t w = 0; w < words.size(); ++w) {
    for (int b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  }
  return bytes;
}

int ParseDemoIdleSeconds(const char* line, size_t bufferSize) {
  size_t length = 0;
  while (length < bufferSize && line[length] != '\0') ++length;
  // A long run of digits saturates instead of overflowing; the clamp below applies as usual.
  constexpr int64_t kSaturated = 2147483647;
  int64_t value = 0;
  int64_t place = 1;
  for (size_t i = length; i-- > 0;) {
    char c = line[i];
    if (c < '0' || c > '9') continue;
    int digit = c - '0';
    if (place > kSaturated) {
      if (digit != 0) value = kSaturated;
    } else {
      value += digit * place;
      if (value > kSaturated) value = kSaturated;
      place *= 10;
    }
  }
  if (value < 10) return 10;
  if (value > 300) return 300;
  return static_cast<int>(value);
}

void RemoveStaleSaveFiles() {
  kit::RemoveStaleReplacements(".", [](std::string_view name) {
    if (name == kSettingsFileName || name == kScoreFileName || name == kBonusTextName) return true;
    // "ScreenShot%03d.bmp"
    return name.size() == 17 && name.substr(0, 10) == "ScreenShot" && IsDigit(name[10]) &&
           IsDigit(name[11]) && IsDigit(name[12]) && name.substr(13) == ".bmp";
  });
  kit::RemoveStaleReplacements("Replay", [](std::string_view name) {
    // "Tre%02d.rpl" and the demo's copy.
    return name == "demo" || (name.size() == 9 && name.substr(0, 3) == "Tre" && IsDigit(name[3]) &&
                              IsDigit(name[4]) && name.substr(5) == ".rpl");
  });
}

void PrepareSettingsFile() {
  const long long size = kit::StoredFileSize(kSettingsFileName);
  if (!FileAttributesFound(kSettingsFileName) || size < kSettingsFileSize) {
    // A settings file cut short keeps every byte it holds; only the bytes it lacks take their
    // defaults, and it is written whole again. A missing or empty one is all defaults.
    std::array<uint8_t, kSettingsFileSize> record{};
    const auto defaults = DefaultSettingsBytes();
    const size_t held = kit::ReadRecordOverDefaults(kSettingsFileName, record.data(),
                                                    defaults.data(), record.size());
    if (held > 0) {
      launcherWindowMode = record[0];
      ReportShortFile(kSettingsFileName, held, kSettingsFileSize);
    }
    // Cannot be made: the game goes on with what could be read.
    kit::ReplaceFileContents(kSettingsFileName, record.data(), record.size());
    return;
  }
  FILE* file = std::fopen(kSettingsFileName, "rb");
  if (file == nullptr) return;  // cannot be read: the game goes on with the defaults
  uint8_t mode = 0;
  if (std::fread(&mode, 1, 1, file) == 1) launcherWindowMode = mode;
  std::fclose(file);
}

std::array<uint8_t, kScoreFileSize> SalvageScoreFile(const uint8_t* stored, size_t held) {
  std::array<uint8_t, kScoreFileSize> bytes = DefaultScoreFileBytes();
  if (held > bytes.size()) held = bytes.size();
  // Whole 32-bit words only: a word cut short is no score, and takes its default.
  const size_t kept = held / 4 * 4;
  std::memcpy(bytes.data(), stored, kept);
  if (kept == 0 && held > 0) {
    // Only the progress byte of the first word: the word is made again as the writers make it.
    bytes[0] = stored[0];
    bytes[1] = 0;
    bytes[2] = stored[0];
    bytes[3] = 0;
  }
  return bytes;
}

void PrepareScoreFile() {
  const long long size = kit::StoredFileSize(kScoreFileName);
  if (FileAttributesFound(kScoreFileName) && size >= kScoreFileSize) return;
  // A score file cut short keeps the progress and every whole word it holds; only the missing tail
  // takes the defaults, and it is written whole again. A missing or empty one is all defaults.
  std::array<uint8_t, kScoreFileSize> stored{};
  const auto defaults = DefaultScoreFileBytes();
  const size_t held =
      kit::ReadRecordOverDefaults(kScoreFileName, stored.data(), defaults.data(), stored.size());
  if (held > 0) ReportShortFile(kScoreFileName, held, kScoreFileSize);
  auto bytes = SalvageScoreFile(stored.data(), held);
  // Cannot be made: the game goes on without it.
  kit::ReplaceFileContents(kScoreFileName, bytes.data(), bytes.size());
}

void ReadDemoTiming() {
  if (!FileAttributesFound("demoplay.txt")) return;
  int handle = kit::OpenFileHandle("demoplay.txt", 0);
  if (handle == 0) return;  // present but unreadable: the defaults stay
  char line[256] = {};
  kit::ReadTextLine(line, static_cast<int>(sizeof line), handle);
  demoIdleSeconds = ParseDemoIdleSeconds(line, sizeof line);
  demoRotation = 0;
  kit::CloseFileHandle(handle);
}

void StoreScreenModeChoice() {
  // With no radio button chosen the game runs full screen, so that is what OK stores.
  uint8_t mode = screenModeChoice == 'z' ? 0 : 1;
  std::array<uint8_t, kSettingsFileSize> record{};
  const auto defaults = DefaultSettingsBytes();
  kit::ReadRecordOverDefaults(kSettingsFileName, record.data(), defaults.data(), record.size());
  record[0] = mode;
  kit::ReplaceFileContents(kSettingsFileName, record.data(), record.size());
}

// Every global of this file back to its program-start value.
void ResetLauncherGlobals() {
  screenModeChoice = 0;
  launchConfirmed = 0;
  launcherWindowMode = 0;
  demoIdleSeconds = 180;
  demoRotation = -1;
}

}  // namespace game

// Fuzz target for the settings file "setting.ini": any file loads with the stored values in their
// allowed ranges, and the writers store the file whole: 30 bytes, the file's own bytes (the
// defaults past a short file's end) with only their fields changed.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/launcher.h"
#include "frontend/settings.h"
#include "fuzz_support.h"

namespace {

std::vector<uint8_t> ReadSettingsFile() {
  std::vector<uint8_t> bytes(64);
  FILE* file = std::fopen(game::kSettingsFileName, "rb");
  if (file == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterPrivateFolder();
  fuzzsupport::WriteFile(game::kSettingsFileName, data, size);

  game::LoadSettings();
  if (game::character > 1 || game::frameSkipMode >= 128) std::abort();
  for (const char* name : game::keyBindingNames) {
    if (name == nullptr) std::abort();
  }
  game::LoadLoadoutSettings();
  if (game::character > 1) std::abort();

  // What the file held, over the defaults: the record the writers start from.
  std::array<uint8_t, game::kSettingsFileSize> expected = game::DefaultSettingsBytes();
  std::memcpy(expected.data(), data, size < expected.size() ? size : expected.size());

  game::SaveLoadoutSettings();
  expected[3] = game::character;
  expected[4] = game::loadoutBits;
  std::vector<uint8_t> stored = ReadSettingsFile();
  if (stored != std::vector<uint8_t>(expected.begin(), expected.end())) std::abort();

  // The stored mode is the one held before saving (saving may switch an unknown mode off).
  const uint8_t frameSkip = game::frameSkipMode;
  game::SaveSettings();
  expected[1] = game::bgmVolume;
  expected[2] = game::seVolume;
  for (size_t i = 0; i < game::keyBindings.size(); ++i) expected[5 + i] = game::keyBindings[i];
  expected[23] = game::crosshairDensity;
  expected[24] = frameSkip;
  expected[25] = game::mouseConfine;
  stored = ReadSettingsFile();
  if (stored != std::vector<uint8_t>(expected.begin(), expected.end())) std::abort();

  // The launcher on the same file: a short one is made again from the defaults.
  fuzzsupport::WriteFile(game::kSettingsFileName, data, size);
  game::PrepareSettingsFile();
  stored = ReadSettingsFile();
  if (stored.size() < game::kSettingsFileSize) std::abort();
  return 0;
}

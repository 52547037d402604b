// Reading the game folder the way the game does: the archive layer registered with the kit,
// archives on with extension "tvl" and the game's key string, the kit started (headless), the
// working folder moved into the game folder. Pictures and sounds then come through the kit's own
// decoders: RES\... from RES.tvl, UDT\... as plain files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/audio_pcm.h"

namespace datatest {

// One started kit inside one folder; the destructor stops the kit, unregisters the archive
// layer and returns to the previous working folder.
class GameSession {
 public:
  explicit GameSession(const std::filesystem::path& folder);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

 private:
  std::filesystem::path previous_;
};

// The pixels of a kit image handle: 0xAARRGGBB as the kit keeps them (real alpha for PNGs with
// an alpha channel, the black key for the others). ok is false for a bad handle.
struct Picture {
  bool ok = false;
  int w = 0, h = 0;
  std::vector<uint32_t> argb;  // row-major
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * w + x]; }
};
Picture PixelsOf(int image);
// LoadImageHandle + PixelsOf + DeleteImage.
Picture LoadPicture(const std::string& gamePath);

// The file's bytes through the kit's file layer (empty when it cannot be read).
std::vector<uint8_t> GameFileBytes(const std::string& gamePath);
// The whole sound decoded by the kit's WAV or Ogg decoder from those bytes; false when it fails.
bool DecodeGameSound(const std::string& gamePath, kit::PcmSound& out);

// A fresh temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace datatest

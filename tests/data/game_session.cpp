/*
 * Puts the test process into the game's file setup for as long as a GameSession lives, and reads
 * pictures, file bytes and sounds through the kit meanwhile. The constructor registers the archive
 * layer and its settings before it starts the kit. It moves into the folder only after that, so
 * game paths then resolve inside that folder. The destructor returns to the previous folder,
 * deletes all images, stops the kit and resets the archive layer and stream table. TempFolder
 * creates a scratch directory and removes it with all its contents.
 */
#include "data/game_session.h"

#include <stdlib.h>

#include <cstring>
#include <stdexcept>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/ogg_decoder.h"
#include "kit/stream_table.h"
#include "kit/system.h"
#include "kit/wav_decoder.h"

namespace datatest {

namespace fs = std::filesystem;

GameSession::GameSession(const fs::path& folder) : previous_(fs::current_path()) {
  game::RegisterArchiveLayerWithKit();
  game::UseArchive(1);
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  // A failed start throws before the working folder changes; the destructor does not run, so the
  // folder stays as it was.
  if (kit::InitKit() != 0) throw std::runtime_error("the headless kit did not start");
  fs::current_path(folder);
}

GameSession::~GameSession() {
  fs::current_path(previous_);
  kit::DeleteAllImages();
  kit::ShutdownKit();
  kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
  kit::SetStreamTable(kit::PlainStreamTable());
}

Picture PixelsOf(int image) {
  Picture p;
  const kit::ImageView* view = kit::FindImage(image);
  if (view == nullptr) return p;
  p.w = view->width;
  p.h = view->height;
  p.argb.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.argb[static_cast<size_t>(y) * p.w], view->Row(y), p.w * 4u);
  p.ok = true;
  return p;
}

Picture LoadPicture(const std::string& gamePath) {
  int image = kit::LoadImageHandle(gamePath.c_str());
  Picture p = PixelsOf(image);
  kit::DeleteImage(image);
  return p;
}

std::vector<uint8_t> GameFileBytes(const std::string& gamePath) {
  std::vector<uint8_t> bytes;
  // A failed read returns an empty vector.
  if (!kit::LoadFileBytes(gamePath.c_str(), bytes)) bytes.clear();
  return bytes;
}

bool DecodeGameSound(const std::string& gamePath, kit::PcmSound& out) {
  std::vector<uint8_t> bytes = GameFileBytes(gamePath);
  // Any bytes not recognised as Ogg, empty bytes included, go to the WAV decoder.
  if (kit::LooksLikeOgg(bytes.data(), bytes.size()))
    return kit::DecodeOgg(bytes.data(), bytes.size(), out);
  return kit::DecodeWav(bytes.data(), bytes.size(), out);
}

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "zuvo-data-XXXXXX").string();
  // mkdtemp rewrites the six X's in place, which is why it is given the string's writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Uses the error_code overload so the destructor does not throw.
  fs::remove_all(path_, ignored);
}

}  // namespace datatest

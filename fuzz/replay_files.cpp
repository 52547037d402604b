// Fuzz target for the replay files: the 200-byte header decodes and encodes back to the same
// bytes (156..199 are always written as zero), the scan lists a file exactly when it is whole,
// carries the magic number and this version, and every 8-byte frame record of the body decodes.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/input.h"
#include "frontend/replay_files.h"
#include "frontend/replay_record.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterPrivateFolder();
  ::mkdir("Replay", 0755);
  ::mkdir("RES", 0755);

  std::array<uint8_t, game::kReplayHeaderSize> header{};
  std::memcpy(header.data(), data, size < header.size() ? size : header.size());
  const game::ReplayHeader decoded = game::DecodeReplayHeader(header);
  std::array<uint8_t, game::kReplayHeaderSize> again = game::EncodeReplayHeader(decoded);
  std::array<uint8_t, game::kReplayHeaderSize> expected = header;
  std::memset(expected.data() + 156, 0, expected.size() - 156);
  if (again != expected) std::abort();

  // Slot 1 and the built-in demo both hold the bytes.
  fuzzsupport::WriteFile("Replay/Tre01.rpl", data, size);
  fuzzsupport::WriteFile("RES/demo.rpl", data, size);
  game::ScanReplayFiles();
  const bool whole = size >= game::kReplayHeaderSize && decoded.magic == game::kReplayMagic;
  const bool listed = whole && decoded.version == game::gameVersion;
  if ((game::replayList[0].used != 0) != listed) std::abort();
  if (game::replayList[0].used != 0 && game::replayList[0].title.back() != '\0') std::abort();
  for (int i = 1; i < game::kReplaySlotCount; ++i) {
    if (game::replayList[static_cast<size_t>(i)].used != 0) std::abort();
  }

  // The body's frame records.
  for (size_t at = game::kReplayHeaderSize; at + 8 <= size; at += 8) {
    int32_t packed = 0;
    std::memcpy(&packed, data + at + 4, 4);
    game::ActionKeyState keys{};
    game::UnpackReplayActions(packed, keys);
    if (packed >= 0 && (keys.mainShot > 2 || keys.aim > 2 || keys.reload > 2)) std::abort();
  }
  return 0;
}

// The program: runs the game on the real window, sound and input.
#include "archive/archive_files.h"
#include "frame/entry.h"
#include "kit/backend.h"
#include "kit/system.h"

int main() {
  kit::SetBackend(kit::Backend::Sdl);
  // Without a display the launcher could never be seen nor answered: end at once.
  if (kit::CheckDisplay() != 0) return 1;
  game::RegisterArchiveLayerWithKit();
  char commandLine[] = "";
  return game::WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
}

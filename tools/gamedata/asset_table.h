// The placeholder data set: one row per file the game opens, with its exact size, its cells and
// the recipe that draws or synthesizes it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamedata {

enum class Kind {
  Png,        // 32-bit RGBA, real alpha
  BmpKeyed,   // 24-bit, drawn with black (0,0,0) as the transparent colour: hard edges, shapes >=
              // (8,8,8)
  BmpGlow,    // 24-bit, drawn additively or subtractively: soft shapes composited on black
  BmpOpaque,  // 24-bit, drawn without transparency: never pure black
  Wav,        // PCM 16-bit mono 22050 Hz
  Ogg,        // Vorbis, mono 22050 Hz
  Text,       // plain bytes
};

bool IsImage(Kind kind);
bool IsBmp(Kind kind);

// A cell layout: count cells of w x h, perRow to a row, numbered left to right, top to bottom.
struct Cells {
  int w = 0, h = 0, count = 0, perRow = 0;
};

using DrawFn = std::function<void(cairo_t*)>;
using SoundFn = std::function<std::vector<float>()>;  // mono samples at kSampleRate, -1..1
using TextFn = std::function<std::string()>;

struct Asset {
  std::string path;  // as the game spells it: backslashes, exact case, UTF-8
  Kind kind = Kind::Png;
  int w = 0, h = 0;         // images only
  std::vector<Cells> cuts;  // every way the game cuts the picture (empty: one image)
  uint64_t blankCells = 0;  // bit i: cell i of the first cut is unused and may stay empty
  DrawFn draw;
  SoundFn sound;
  TextFn text;
};

constexpr int kSampleRate = 22050;

// The whole set, in a fixed order (folders as the manifest lists them).
const std::vector<Asset>& AssetTable();

// Files of the manifest the generator does not make, with the reason.
struct Skipped {
  const char* path;
  const char* reason;
};
const std::vector<Skipped>& SkippedFiles();

// "RES\gra\x.png" -> "RES/gra/x.png".
std::string DiskPath(const std::string& gamePath);

}  // namespace gamedata

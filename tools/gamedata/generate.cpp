/*
 * Turns asset rows into file bytes and writes them out. Pictures are drawn on a fresh ARGB32
 * surface and encoded by kind, sounds are encoded as WAV or Ogg, and text rows return their string
 * as is. WriteTree spreads the rows over worker threads that claim indices from one atomic
 * counter. A file is replaced through a temporary file only when its bytes differ. Files under RES
 * and UDT that no row names are then deleted. WriteContactSheet lays every matching picture out in
 * a grid, with BMPs decoded back from their encoded bytes.
 */
#include "generate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "encoders.h"
#include "paint.h"

namespace gamedata {

namespace fs = std::filesystem;

// The status is read before cairo_destroy, since it is kept on the context; a recipe that leaves
// the context in error makes the row fail.
cairo_surface_t* DrawPicture(const Asset& a) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.w, a.h);
  cairo_t* cr = cairo_create(s);
  if (a.draw) a.draw(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(a.path + ": drawing failed: " + cairo_status_to_string(status));
  return s;
}

std::string FileBytes(const Asset& a) {
  if (IsImage(a.kind)) {
    cairo_surface_t* s = DrawPicture(a);
    // BMP kinds go through EncodeBmp, which needs the kind to choose how alpha is turned into
    // colour.
    std::string bytes = a.kind == Kind::Png ? EncodePng(s) : EncodeBmp(s, a.kind);
    cairo_surface_destroy(s);
    return bytes;
  }
  if (a.kind == Kind::Wav) return EncodeWav(a.sound(), kSampleRate);
  if (a.kind == Kind::Ogg) return EncodeOgg(a.sound(), kSampleRate, -0.05f);
  return a.text();
}

static bool SameBytes(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) != bytes.size()) return false;
  std::ifstream in(p, std::ios::binary);
  std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return old == bytes;
}

// Each loop turn takes the next unclaimed index, so every row is handled by exactly one thread.
// The calling thread also works, so threads=3 starts two more threads, and threads<=1 runs
// everything on the caller. Failures are collected, and after the join the first one is rethrown;
// in that case the stale-file pass does not run.
WriteStats WriteTree(const std::string& outDir, int threads) {
  const auto& table = AssetTable();
  WriteStats stats;
  std::mutex lock;
  std::atomic<size_t> next{0};
  std::vector<std::string> errors;
  auto work = [&] {
    for (size_t i = next++; i < table.size(); i = next++) {
      const Asset& a = table[i];
      try {
        std::string bytes = FileBytes(a);
        fs::path p = fs::path(outDir) / DiskPath(a.path);
        bool same = SameBytes(p, bytes);
        if (!same) {
          fs::create_directories(p.parent_path());
          // The bytes go to a .tmp file and are then renamed over the target, so the target is
          // only replaced once a complete copy has been written.
          fs::path tmp = p;
          tmp += ".tmp";
          {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + tmp.string());
          }
          fs::rename(tmp, p);
        }
        // The counters are shared by all workers, so they are only changed under the lock.
        std::lock_guard<std::mutex> g(lock);
        stats.files++;
        stats.bytes += bytes.size();
        if (!same) stats.written++;
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(lock);
        errors.push_back(a.path + ": " + e.what());
      }
    }
  };
  std::vector<std::thread> pool;
  for (int k = 1; k < std::max(1, threads); ++k) pool.emplace_back(work);
  work();
  for (auto& th : pool) th.join();
  if (!errors.empty()) throw std::runtime_error(errors.front());

  // Files no row names any more (a renamed or dropped recipe) must not linger in the tree.
  std::set<fs::path> wanted;
  // Paths are normalised on both sides so the set lookup compares like with like.
  for (const Asset& a : table)
    wanted.insert((fs::path(outDir) / DiskPath(a.path)).lexically_normal());
  for (const char* top : {"RES", "UDT"}) {
    fs::path root = fs::path(outDir) / top;
    if (!fs::exists(root)) continue;
    std::vector<fs::path> stale;
    // Stale files are collected first and removed after the walk, so the directory iteration never
    // sees its own deletions.
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && !wanted.count(e.path().lexically_normal()))
        stale.push_back(e.path());
    for (const auto& p : stale) {
      fs::remove(p);
      stats.removed++;
    }
  }
  return stats;
}

void ReleaseLibraryCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

void WriteContactSheet(const std::string& outPng, const std::string& filter, int tile) {
  std::vector<const Asset*> pics;
  for (const Asset& a : AssetTable())
    if (IsImage(a.kind) && a.path.find(filter) != std::string::npos) pics.push_back(&a);
  if (pics.empty()) throw std::runtime_error("no picture matches '" + filter + "'");
  const int label = 14, pad = 4;
  // Columns fit a width of about 2400 px, with at least one column and no more than there are
  // pictures. With tile=160 that gives 2400/164=14 columns, and 30 pictures take 3 rows, so the
  // sheet is 2300 x 538.
  const int cols = std::max(1, std::min(static_cast<int>(pics.size()), 2400 / (tile + pad)));
  const int rows = (static_cast<int>(pics.size()) + cols - 1) / cols;
  const int W = cols * (tile + pad) + pad, H = rows * (tile + label + pad) + pad;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(sheet);
  SetColor(cr, Hex(0x202028));
  cairo_paint(cr);
  for (size_t i = 0; i < pics.size(); ++i) {
    const Asset& a = *pics[i];
    double x = pad + (i % cols) * (tile + pad), y = pad + (i / cols) * (tile + label + pad);
    // Checkered backdrop so transparency shows; BMPs drawn additively read on black.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, tile, tile);
    cairo_clip(cr);
    bool dark = a.kind == Kind::BmpGlow;
    for (int cy = 0; cy < tile; cy += 8)
      for (int cx = 0; cx < tile; cx += 8) {
        cairo_rectangle(cr, x + cx, y + cy, 8, 8);
        SetColor(cr, dark ? Hex(0x000000) : (((cx + cy) / 8) % 2 ? Hex(0x3a3a44) : Hex(0x50505c)));
        cairo_fill(cr);
      }
    cairo_surface_t* pic = DrawPicture(a);
    if (IsBmp(a.kind)) {  // show what the game sees: the encoded pixels
      std::string bytes = EncodeBmp(pic, a.kind);
      cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.w, a.h);
      unsigned char* d = cairo_image_surface_get_data(shown);
      int stride = cairo_image_surface_get_stride(shown);
      int rowBytes = (a.w * 3 + 3) & ~3;
      bool keyed = a.kind == Kind::BmpKeyed;
      for (int py = 0; py < a.h; ++py)
        for (int px = 0; px < a.w; ++px) {
          // Reads the encoded pixel back: the pixels start at offset 54, row py is stored at
          // h-1-py, and the bytes are in B,G,R order.
          const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data()) + 54 +
                                   (a.h - 1 - py) * rowBytes + px * 3;
          // Only keyed BMPs treat pure black as transparent; the other kinds show black as opaque.
          bool key = keyed && s[0] == 0 && s[1] == 0 && s[2] == 0;
          reinterpret_cast<uint32_t*>(d + py * stride)[px] =
              key ? 0u : (0xff000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0]);
        }
      cairo_surface_mark_dirty(shown);
      cairo_surface_destroy(pic);
      pic = shown;
    }
    // Large pictures shrink to the tile; small ones grow by a whole factor (at most 4).
    double k = std::min(double(tile) / a.w, double(tile) / a.h);
    // With tile=160, a 32x32 picture gets k=5, which is capped at 4 (128 px), while a 320x200
    // picture gets k=0.5 and is smoothed with the GOOD filter.
    if (k > 1) k = std::min(4.0, std::floor(k));
    cairo_translate(cr, x + (tile - a.w * k) / 2, y + (tile - a.h * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, pic, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             k < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(pic);
    // When the path has no backslash, npos+1 wraps to 0 and the whole path is used as the label.
    std::string name = a.path.substr(a.path.find_last_of('\\') + 1);
    cairo_save(cr);
    cairo_rectangle(cr, x, y + tile, tile, label);
    cairo_clip(cr);
    PlainText(cr, x + 1, y + tile + 11, 10, name, Hex(0xe0e0e0), 1.0, false);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet, outPng.c_str());
  cairo_surface_destroy(sheet);
}

}  // namespace gamedata

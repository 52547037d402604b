#include "kit/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "kit/draw_queue.h"
#include "kit/system.h"

namespace kit {

namespace {

constexpr double kEmPerSize = 5.0 / 6.0;        // em square / font size
constexpr double kEmTopPerSize = 1.0 / 8;       // top of the em square below the line top / size
constexpr double kBoldPerThickness = 1.0 / 40;  // stroke growth per thickness step, in ems
constexpr double kLargestSize = 1024;           // largest scaled size (pixels) the cache renders
constexpr size_t kMaxStrikes = 32;

constexpr const char* kDefaultFamily = "IPAPGothic";

// The faces the game names, and the installed faces that stand in for them. The proportional
// stand-in's Latin letters and digits are wider than those of the faces the screens were laid out
// for, so where a screen's box is tight for them (the radar's "AREA OVER", the difficulty caption
// beside the frame-rate meter, the launcher's labels against the window's edge) the stand-in's
// half-width characters are drawn narrower by `halfWidth`; other characters keep their width.
struct FaceName {
  const char* name;
  const char* family;
  double halfWidth = 1.0;
};
constexpr FaceName kFaceTable[] = {
    {"HGPｺﾞｼｯｸE", "IPAPGothic", 0.8},
    {"HGｺﾞｼｯｸE", "IPAGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic", 0.85},
};

struct FaceSlot {
  std::string family;
  double halfWidth = 1.0;  // width of the half-width characters, as a share of their own
  FT_Face face = nullptr;
  bool tried = false;  // loading was attempted (face may still be null)
  // The shaper's view of the face, made on the first vertical text, and the vertical form each
  // character takes in it (0: the character has none).
  struct ShaperDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
  };
  std::unique_ptr<hb_font_t, ShaperDeleter> shaper;
  std::unordered_map<char32_t, uint32_t> verticalGlyphs;
};

FT_Library library = nullptr;
bool libraryTried = false;
FcConfig* fcConfig = nullptr;
std::vector<FaceSlot> faces;
int defaultFace = -1;  // index in faces once looked up
bool noFontShown = false;  // the missing font was told in a box

struct StrikeKey {
  int face, size, thickness;
  uint64_t sx, sy;  // bit patterns of the scales
  bool operator==(const StrikeKey&) const = default;
};

struct StrikeKeyHash {
  size_t operator()(const StrikeKey& k) const {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(k.face)) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(k.size)) + 0x632BE59BD9B4E019ull + (h << 6) +
         (h >> 2);
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(k.thickness)) + (h << 6) + (h >> 2);
    h ^= k.sx + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= k.sy + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
  }
};

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace

struct Strike {
  FontSpec spec;
  double scaleX = 1, scaleY = 1;
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  int lineHeight = 1, columnWidth = 1;
  int baseline = 0;             // row of the baseline below the line top
  double emCentreY = 0;         // centre of the em square below the line top
  double halfWidth = 1.0;       // of the face (FaceSlot::halfWidth)
  FT_Pos boldX = 0, boldY = 0;  // emboldening, 26.6 pixels
  uint64_t lastUse = 0;
  std::unordered_map<uint32_t, Glyph> glyphs;

  ~Strike() {
    if (size != nullptr) FT_Done_Size(size);
  }
};

namespace {

std::unordered_map<StrikeKey, std::unique_ptr<Strike>, StrikeKeyHash> strikes;
uint64_t useCounter = 0;

bool CoversJapanese(FcPattern* font) {
  FcCharSet* cs = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || cs == nullptr) return false;
  return FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x30A2) &&
         FcCharSetHasChar(cs, 0x6F22);
}

std::string FileOf(FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return {};
  return reinterpret_cast<const char*>(file);
}

FT_Face OpenFace(const std::string& file) {
  if (file.empty() || library == nullptr) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

int SlotIndex(const char* family, double halfWidth) {
  for (size_t i = 0; i < faces.size(); ++i) {
    if (faces[i].family == family && faces[i].halfWidth == halfWidth) return static_cast<int>(i);
  }
  FaceSlot slot;
  slot.family = family;
  slot.halfWidth = halfWidth;
  faces.push_back(std::move(slot));
  return static_cast<int>(faces.size() - 1);
}

FT_Face LoadFace(FaceSlot& slot) {
  if (slot.tried) return slot.face;
  slot.tried = true;
  if (!libraryTried) {
    libraryTried = true;
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  slot.face = OpenFace(FindFontFile(slot.family.c_str()));
  if (slot.face == nullptr) {
    // Said once per face: without it every text of that font stays invisible.
    std::fprintf(
        stderr,
        "kit: no font found for the face \"%s\" (nor any face covering Japanese): texts in it are "
        "not "
        "drawn; install a Japanese font such as fonts-ipafont-gothic (scripts/setup.sh does)\n",
        slot.family.c_str());
    // A player started from a desktop never sees stderr: the first face missing is told in a
    // box, which SDL draws with no font of ours (on X11 with the X server's core fonts). The game
    // goes on (its texts stay blank).
    if (!noFontShown) {
      noFontShown = true;
      ShowMessageBox(
          "No Japanese font was found, so the game's texts cannot be shown.\n"
          "Install a Japanese font, for example the package fonts-ipafont-gothic:\n"
          "    sudo apt-get install fonts-ipafont-gothic\n"
          "then start the game again.",
          "Font not found", 1);
    }
  }
  return slot.face;
}

// Turns a glyph 90 degrees clockwise about the centre of its em square (cx, cy) in line
// coordinates, into a cell colWidth wide whose own centre is at (colWidth/2, cellAdvance/2);
// cellAdvance in 1/64 pixels.
Glyph TurnGlyph(const Glyph& h, double cx, double cy, int colWidth, int cellAdvance) {
  Glyph t;
  t.width = h.height;
  t.height = h.width;
  t.advance = cellAdvance;
  const int kx = static_cast<int>(std::lround(colWidth / 2.0 + cy));
  const int ky = static_cast<int>(std::lround(cellAdvance / 128.0 - cx));
  t.left = kx - h.top - h.height;
  t.top = ky + h.left;
  t.coverage.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
  for (int j2 = 0; j2 < t.height; ++j2) {
    for (int i2 = 0; i2 < t.width; ++i2) {
      const int i = j2, j = h.height - 1 - i2;
      t.coverage[static_cast<size_t>(j2) * static_cast<size_t>(t.width) + static_cast<size_t>(i2)] =
          h.coverage[static_cast<size_t>(j) * static_cast<size_t>(h.width) +
                     static_cast<size_t>(i)];
    }
  }
  return t;
}

// The glyph with the given index in the face, upright on the line, its outline and advance
// narrowed to `width` of their own (1: as the face has them).
Glyph RenderGlyph(Strike& s, FT_UInt index, double width) {
  Glyph g;
  if (FT_Activate_Size(s.size) != 0) return g;
  const bool narrowed = width != 1.0;
  if (narrowed) {
    FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(width * 65536)), 0, 0, 0x10000};
    FT_Set_Transform(s.face, &matrix, nullptr);
  }
  const FT_Error loaded = FT_Load_Glyph(s.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
  if (narrowed) FT_Set_Transform(s.face, nullptr, nullptr);
  if (loaded != 0) return g;
  FT_GlyphSlot slot = s.face->glyph;
  // Unhinted advances keep the width of a text proportional to its scale.
  g.advance = static_cast<int>(
      std::lround(static_cast<double>(slot->linearHoriAdvance) * width / 1024.0) + s.boldX);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (s.boldX > 0 || s.boldY > 0) {
      // Grows right and up; move down by half so the strokes thicken about their middle.
      FT_Outline_EmboldenXY(&slot->outline, s.boldX, s.boldY);
      FT_Outline_Translate(&slot->outline, 0, -s.boldY / 2);
    }
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = s.baseline - slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
    for (int x = 0; x < g.width; ++x) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        out[x] = static_cast<uint8_t>(
            bm.num_grays == 256 || bm.num_grays == 0 ? row[x] : row[x] * 255 / (bm.num_grays - 1));
      }
    }
  }
  return g;
}

// The glyph index of a character's vertical form in a face: what the font's own vertical
// substitutions (the OpenType features vert and vrt2) make of it when set top to bottom; 0 when
// it keeps its upright glyph.
uint32_t VerticalGlyph(FaceSlot& slot, char32_t cp) {
  const auto known = slot.verticalGlyphs.find(cp);
  if (known != slot.verticalGlyphs.end()) return known->second;
  uint32_t result = 0;
  if (slot.shaper == nullptr && slot.face != nullptr)
    slot.shaper.reset(hb_ft_font_create_referenced(slot.face));
  if (slot.shaper != nullptr) {
    hb_codepoint_t nominal = 0;
    if (hb_font_get_nominal_glyph(slot.shaper.get(), cp, &nominal) != 0) {
      static const hb_feature_t kFeatures[] = {
          {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
          {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      };
      hb_buffer_t* buffer = hb_buffer_create();
      const uint32_t one = static_cast<uint32_t>(cp);
      hb_buffer_add_utf32(buffer, &one, 1, 0, 1);
      hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
      hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
      hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
      hb_shape(slot.shaper.get(), buffer, kFeatures, 2);
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
      if (count == 1 && info[0].codepoint != nominal && info[0].codepoint != 0)
        result = info[0].codepoint;
      hb_buffer_destroy(buffer);
    }
  }
  slot.verticalGlyphs.emplace(cp, result);
  return result;
}

}  // namespace

std::string FindFontFile(const char* family) {
  if (fcConfig == nullptr) {
    fcConfig = FcInitLoadConfigAndFonts();
    if (fcConfig == nullptr) return {};
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(fcConfig, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  std::string file;
  FcResult result;
  if (FcPattern* match = FcFontMatch(fcConfig, pattern, &result)) {
    if (CoversJapanese(match)) file = FileOf(match);
    if (file.empty()) {
      // Not a Japanese face: take the best one that covers Japanese, else keep the match.
      if (FcFontSet* sorted = FcFontSort(fcConfig, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont && file.empty(); ++i) {
          if (CoversJapanese(sorted->fonts[i])) file = FileOf(sorted->fonts[i]);
        }
        FcFontSetDestroy(sorted);
      }
      if (file.empty()) file = FileOf(match);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

int ResolveFace(std::string_view name) {
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  const char* family = kDefaultFamily;
  double halfWidth = 1.0;
  for (const FaceName& entry : kFaceTable) {
    if (name == entry.name) {
      family = entry.family;
      halfWidth = entry.halfWidth;
    }
  }
  return SlotIndex(family, halfWidth);
}

int DefaultFace() {
  if (defaultFace < 0) defaultFace = ResolveFace("");
  return defaultFace;
}

Strike* GetStrike(const FontSpec& spec, double scaleX, double scaleY) {
  if (spec.face < 0 || static_cast<size_t>(spec.face) >= faces.size()) return nullptr;
  if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX <= 0 || scaleY <= 0)
    return nullptr;
  const double pxX = spec.size * scaleX, pxY = spec.size * scaleY;
  const double emX = pxX * kEmPerSize, emY = pxY * kEmPerSize;
  if (emX < 1 || emY < 1 || pxX > kLargestSize || pxY > kLargestSize) return nullptr;

  const StrikeKey key{spec.face, spec.size, spec.thickness, Bits(scaleX), Bits(scaleY)};
  auto it = strikes.find(key);
  if (it != strikes.end()) {
    it->second->lastUse = ++useCounter;
    return it->second.get();
  }

  FT_Face face = LoadFace(faces[static_cast<size_t>(spec.face)]);
  if (face == nullptr) return nullptr;
  auto strike = std::make_unique<Strike>();
  strike->spec = spec;
  strike->scaleX = scaleX;
  strike->scaleY = scaleY;
  strike->face = face;
  strike->halfWidth = faces[static_cast<size_t>(spec.face)].halfWidth;
  if (FT_New_Size(face, &strike->size) != 0) {
    strike->size = nullptr;
    return nullptr;
  }
  if (FT_Activate_Size(strike->size) != 0 ||
      FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                       static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72) != 0) {
    return nullptr;
  }
  strike->lineHeight = std::max(1, static_cast<int>(std::lround(pxY)));
  strike->columnWidth = std::max(1, static_cast<int>(std::lround(pxX)));
  // The em square runs from the ascender down to the descender (the ideographic em box).
  const double span = static_cast<double>(face->ascender - face->descender);
  const double ascent = span > 0 ? face->ascender / span : 0.88;
  const double emTop = pxY * kEmTopPerSize;
  strike->baseline = static_cast<int>(std::lround(emTop + emY * ascent));
  strike->emCentreY = emTop + emY / 2;
  const int steps = std::max(0, spec.thickness - 1);
  strike->boldX = static_cast<FT_Pos>(std::lround(steps * kBoldPerThickness * emX * 64));
  strike->boldY = static_cast<FT_Pos>(std::lround(steps * kBoldPerThickness * emY * 64));
  strike->lastUse = ++useCounter;
  Strike* result = strike.get();
  strikes.emplace(key, std::move(strike));
  return result;
}

void TrimStrikes() {
  while (strikes.size() > kMaxStrikes) {
    auto oldest = strikes.begin();
    for (auto it = strikes.begin(); it != strikes.end(); ++it) {
      if (it->second->lastUse < oldest->second->lastUse) oldest = it;
    }
    FlushDraws();  // recorded text draws read the strike's glyphs
    strikes.erase(oldest);
  }
}

Glyph& GetGlyph(Strike& strike, char32_t cp, GlyphForm form) {
  const uint32_t key = static_cast<uint32_t>(cp & 0x1FFFFF) | (static_cast<uint32_t>(form) << 21);
  auto it = strike.glyphs.find(key);
  if (it != strike.glyphs.end()) return it->second;

  Glyph glyph;
  switch (form) {
    case GlyphForm::Horizontal:
      glyph = RenderGlyph(strike, FT_Get_Char_Index(strike.face, cp),
                          IsHalfWidth(cp) ? strike.halfWidth : 1.0);
      break;
    case GlyphForm::Vertical: {
      // Drawn upright like any other character: the font places its vertical forms in the em
      // square itself.
      const uint32_t index = VerticalGlyph(faces[static_cast<size_t>(strike.spec.face)], cp);
      glyph = RenderGlyph(strike, index != 0 ? index : FT_Get_Char_Index(strike.face, cp), 1.0);
      break;
    }
    case GlyphForm::Turned: {
      // Rendered with the scales swapped, so that after turning it is stretched as the column is.
      Strike* sideways = GetStrike(strike.spec, strike.scaleY, strike.scaleX);
      if (sideways == nullptr) break;
      const Glyph& h = GetGlyph(*sideways, cp, GlyphForm::Horizontal);
      const int cellAdvance = IsHalfWidth(cp) ? h.advance : strike.lineHeight * 64;
      glyph = TurnGlyph(h, h.advance / 128.0, sideways->emCentreY, strike.columnWidth, cellAdvance);
      break;
    }
  }
  return strike.glyphs.emplace(key, std::move(glyph)).first->second;
}

const std::vector<uint8_t>& GlyphEdge(Glyph& g) {
  if (g.edgeReady) return g.edge;
  const int w = g.width + 2, h = g.height + 2;
  g.edge.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int best = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        const int sy = y - 1 + dy;
        if (sy < 0 || sy >= g.height) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          const int sx = x - 1 + dx;
          if (sx < 0 || sx >= g.width) continue;
          best = std::max<int>(best,
                               g.coverage[static_cast<size_t>(sy) * static_cast<size_t>(g.width) +
                                          static_cast<size_t>(sx)]);
        }
      }
      g.edge[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(best);
    }
  }
  g.edgeReady = true;
  return g.edge;
}

int StrikeLineHeight(const Strike& strike) { return strike.lineHeight; }
int StrikeColumnWidth(const Strike& strike) { return strike.columnWidth; }

bool IsHalfWidth(char32_t cp) { return cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F); }

GlyphForm VerticalForm(const Strike& strike, char32_t cp) {
  if (VerticalGlyph(faces[static_cast<size_t>(strike.spec.face)], cp) != 0)
    return GlyphForm::Vertical;
  return IsHalfWidth(cp) ? GlyphForm::Turned : GlyphForm::Horizontal;
}

void ShutdownFonts() {
  FlushDraws();  // recorded text draws read the glyphs
  strikes.clear();
  for (FaceSlot& slot : faces) {
    slot.shaper.reset();
    if (slot.face != nullptr) FT_Done_Face(slot.face);
  }
  faces.clear();
  defaultFace = -1;
  noFontShown = false;
  if (library != nullptr) FT_Done_FreeType(library);
  library = nullptr;
  libraryTried = false;
  if (fcConfig != nullptr) FcConfigDestroy(fcConfig);
  fcConfig = nullptr;
}

}  // namespace kit

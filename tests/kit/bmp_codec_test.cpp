// BMP decoding against ImageMagick: palette depths, 16/24/32-bit, bit fields, RLE8/RLE4, OS/2
// headers, bottom-up and top-down; both our decoder and the SDL2 route; damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "kit/bmp_codec.h"
#include "kit/graphics.h"
#include "kit/image.h"

namespace {

using imagetest::TempDir;

// ImageMagick command parts that make the three source PNGs the cases convert. Files() puts them
// ahead of every case's own part, so bw.png, rich.png and alpha.png exist before any BMP is
// written from them. alpha.png gets an alpha ramp across the width through i/w.
const char* const kSources[] = {
    "-size 9x6 xc:black -fill white -draw 'rectangle 0,0 3,5' -draw 'point 7,2' -write bw.png",
    "-size 21x13 gradient:red-blue -fill black -draw 'rectangle 2,2 5,4' -fill '#00ff80' -draw "
    "'line 0,12 20,0' "
    "-write rich.png",
    "rich.png -alpha set -channel A -fx 'i/w' +channel -write alpha.png",
};

// One file to decode, and the header values the test expects in it: headerSize at offset 14, bpp
// at 28 (at 24 for 12-byte headers), and compression at 30.
struct BmpCase {
  const char* file;
  const char* make;  // ImageMagick input and operations; empty for files the test derives
  int bpp, compression, headerSize;
};

// The order is binding. Files() lists the paths in this order and fills the ImageMagick references
// to match, so index i of kBmpCases, made.files and made.refs name the same file.
const BmpCase kBmpCases[] = {
    {"b1.bmp", "bw.png -type bilevel -compress none -write BMP3:b1.bmp", 1, 0, 40},
    {"b4.bmp", "rich.png -colors 8 -type palette -compress none -write BMP3:b4.bmp", 4, 0, 40},
    {"b8.bmp", "rich.png -type palette -compress none -write BMP3:b8.bmp", 8, 0, 40},
    {"b8rle.bmp", "rich.png -type palette -compress RLE -write BMP3:b8rle.bmp", 8, 1, 40},
    {"b565.bmp", "rich.png -type truecolor -define bmp:subtype=RGB565 -write BMP:b565.bmp", 16, 3,
     124},
    {"b555.bmp", "rich.png -type truecolor -define bmp:subtype=RGB555 -write BMP:b555.bmp", 16, 3,
     124},
    {"b24.bmp", "rich.png -type truecolor -write BMP3:b24.bmp", 24, 0, 40},
    {"b32.bmp", "alpha.png -type truecoloralpha -write BMP:b32.bmp", 32, 3,
     124},  // alpha mask: ignored
    {"os2_1.bmp", "bw.png -type bilevel -write BMP2:os2_1.bmp", 1, 0, 12},
    {"os2_8.bmp", "rich.png -type palette -write BMP2:os2_8.bmp", 8, 0, 12},
    {"os2_24.bmp", "rich.png -type truecolor -write BMP2:os2_24.bmp", 24, 0, 12},
    {"b16plain.bmp", "", 16, 0, 124},  // b555 relabelled BI_RGB (5-5-5 by default)
    {"topdown24.bmp", "", 24, 0, 40},  // b24 stored top row first
    {"topdown8.bmp", "", 8, 0, 40},
    {"b32rgb.bmp", "", 32, 0, 40},  // BI_RGB with a junk 4th byte
    {"rle4.bmp", "", 4, 2, 40},     // written by hand below
};

// Reads four bytes in host order. These equal the file's little-endian field only on a
// little-endian host. The caller keeps at + 4 within b.
uint32_t Rd32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void Wr32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A bottom-up uncompressed file stored top row first.
std::vector<uint8_t> TopDown(std::vector<uint8_t> b) {
  // Offsets of a 40-byte info header: width at 18, height at 22, bpp at 28. It is only used on b24
  // and b8, which have such headers.
  int w = static_cast<int>(Rd32(b, 18)), h = static_cast<int>(Rd32(b, 22)), bpp = b[28];
  // Rows are padded to whole 4-byte words. For example, w = 21 at 24 bits is 504 bits, and (504 +
  // 31) / 32 * 4 = 64 bytes, against 63 bytes of pixels.
  size_t off = Rd32(b, 10), stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // A copy of the pixel rows, so the in-place reversal below reads rows not yet overwritten.
  std::vector<uint8_t> rows(b.begin() + static_cast<std::ptrdiff_t>(off),
                            b.begin() + static_cast<std::ptrdiff_t>(off + stride * h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&b[off + stride * y], &rows[stride * (h - 1 - y)], stride);
  // A negative height marks the rows as stored top row first.
  Wr32(b, 22, static_cast<uint32_t>(-h));
  return b;
}

// 24-bit to 32-bit BI_RGB with the 4th byte of every pixel set to junk.
std::vector<uint8_t> To32(const std::vector<uint8_t>& b) {
  // Meant for a 24-bit input with a 40-byte header. The first 54 bytes are the file header and
  // info header, and a 24-bit file has no palette after them.
  int w = static_cast<int>(Rd32(b, 18)), h = static_cast<int>(Rd32(b, 22));
  size_t off = Rd32(b, 10), stride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
  std::vector<uint8_t> out(b.begin(), b.begin() + 54);
  // At four bytes per pixel every row is already a whole number of words, so the new rows carry no
  // padding.
  out.resize(54 + static_cast<size_t>(w) * h * 4);
  Wr32(out, 2, static_cast<uint32_t>(out.size()));
  Wr32(out, 10, 54);
  // Only the low byte of the bpp field is set. Its high byte is already 0 from the value 24.
  out[28] = 32;
  Wr32(out, 34, static_cast<uint32_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The B, G, R bytes are copied unchanged. Rows stay in the source's bottom-up order because
      // y walks both files alike.
      std::memcpy(&out[54 + (static_cast<size_t>(y) * w + x) * 4], &b[off + stride * y + 3 * x], 3);
      // The junk byte changes with position. For x = 1 and y = 2 it is 37 + 22 + 1 = 60.
      out[54 + (static_cast<size_t>(y) * w + x) * 4 + 3] =
          static_cast<uint8_t>(37 * x + 11 * y + 1);
    }
  return out;
}

// An 8-bit-palette-style header for RLE files of w x h with the given palette and data.
std::vector<uint8_t> RleFile(int w, int h, int bpp, int compression,
                             const std::vector<uint32_t>& palette,
                             const std::vector<uint8_t>& data) {
  // A 14-byte file header plus a 40-byte info header, then 4 bytes per palette entry, all zeroed
  // first.
  std::vector<uint8_t> b(54 + palette.size() * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  // The pixel data starts right after the palette.
  Wr32(b, 10, static_cast<uint32_t>(b.size()));
  Wr32(b, 14, 40);
  Wr32(b, 18, static_cast<uint32_t>(w));
  Wr32(b, 22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bpp);
  Wr32(b, 30, static_cast<uint32_t>(compression));
  Wr32(b, 34, static_cast<uint32_t>(data.size()));
  // The colours-used count at 46 tells the decoder how many palette entries follow.
  Wr32(b, 46, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) Wr32(b, 54 + 4 * i, palette[i]);
  b.insert(b.end(), data.begin(), data.end());
  // The file size is written last, once the data is appended.
  Wr32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

std::vector<uint32_t> Palette16() {
  std::vector<uint32_t> p;
  // Entries are 0x00RRGGBB. Wr32 stores them as B, G, R, 0, the order of a BMP palette entry.
  // Every index gets a distinct colour; index 1 is 0x10EF0B.
  for (uint32_t i = 0; i < 16; ++i) p.push_back((i * 16) << 16 | (255 - i * 16) << 8 | (i * 8 + 3));
  return p;
}

// Bottom row 1 2 1 3 4 5 (a run, then an absolute run of three); middle 10 11 10 11 10 11;
// top 12 12 13 14 13 14.
const std::vector<uint8_t> kRle4Data = {0x03, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00, 0x06, 0xab,
                                        0x00, 0x00, 0x02, 0xcc, 0x04, 0xde, 0x00, 0x00, 0x00, 0x01};

// files and refs run parallel to kBmpCases. ok stays false when ImageMagick fails to make or to
// decode the set.
struct BmpFiles {
  TempDir dir;
  std::vector<std::string> files;
  std::vector<imagetest::Reference> refs;
  bool ok = false;
};

// Builds the whole set once, through the static lambda; every later call returns the same files.
// The lambda's result only forces that single run.
const BmpFiles& Files() {
  static BmpFiles f;
  static const bool once = [] {
    std::vector<std::string> parts(std::begin(kSources), std::end(kSources));
    for (const BmpCase& c : kBmpCases) {
      // Cases with an empty part are derived below from files ImageMagick has already made.
      if (*c.make != '\0') parts.push_back(c.make);
      f.files.push_back(f.dir / c.file);
    }
    // On failure f.ok stays false, and the tests that use the set stop at their ASSERT_TRUE.
    if (!imagetest::MagickBatch(f.dir, parts)) return true;
    std::vector<uint8_t> b555 = imagetest::ReadBytes(f.dir / "b555.bmp");
    // b16plain keeps b555's 124-byte header but sets compression to BI_RGB, so its 16 bits must be
    // read as the default 5-5-5 layout.
    Wr32(b555, 30, 0);
    imagetest::WriteBytes(f.dir / "b16plain.bmp", b555);
    std::vector<uint8_t> b24 = imagetest::ReadBytes(f.dir / "b24.bmp");
    imagetest::WriteBytes(f.dir / "topdown24.bmp", TopDown(b24));
    imagetest::WriteBytes(f.dir / "topdown8.bmp", TopDown(imagetest::ReadBytes(f.dir / "b8.bmp")));
    imagetest::WriteBytes(f.dir / "b32rgb.bmp", To32(b24));
    // 6 x 3 pixels, 4 bits, compression 2 (RLE4).
    imagetest::WriteBytes(f.dir / "rle4.bmp", RleFile(6, 3, 4, 2, Palette16(), kRle4Data));
    // The references come from ImageMagick decoding every file, the hand-made ones included.
    f.ok = imagetest::MagickDecodeAll(f.dir, f.files, f.refs);
    return true;
  }();
  (void)once;
  return f;
}

TEST(BmpDecoder, EveryVariantMatchesImageMagickThroughBothRoutes) {
  const BmpFiles& made = Files();
  ASSERT_TRUE(made.ok);
  for (size_t i = 0; i < made.files.size(); ++i) {
    const BmpCase& c = kBmpCases[i];
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = imagetest::ReadBytes(made.files[i]);
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(Rd32(bytes, 14), static_cast<uint32_t>(c.headerSize));
    // A 12-byte OS/2 header has 16-bit width and height fields, so bpp sits at 24. It has no
    // compression field, hence the skip below.
    EXPECT_EQ(c.headerSize == 12 ? bytes[24] : bytes[28], c.bpp);
    if (c.headerSize != 12) {
      EXPECT_EQ(Rd32(bytes, 30), static_cast<uint32_t>(c.compression));
    }
    const imagetest::Reference& ref = made.refs[i];

    // Compression 1 is RLE8 and 2 is RLE4.
    bool rle = c.compression == 1 || c.compression == 2;
    struct Route {
      const char* name;
      bool (*decode)(const uint8_t*, size_t, std::vector<uint32_t>&, int&, int&);
    };
    // Each file goes through the own decoder, the SDL2 decoder and DecodeBmp. DecodeBmp must match
    // the references even where SDL2 refuses.
    for (const Route& route : {Route{"own", kit::DecodeBmpOwn}, Route{"sdl", kit::DecodeBmpSdl},
                               Route{"auto", kit::DecodeBmp}}) {
      SCOPED_TRACE(route.name);
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      bool ok = route.decode(bytes.data(), bytes.size(), px, w, h);
      if ((rle || c.bpp == 16) && route.decode == kit::DecodeBmpSdl) {
        EXPECT_FALSE(ok);  // RLE and 16-bit are ours alone
        continue;
      }
      ASSERT_TRUE(ok);
      ASSERT_EQ(w, ref.width);
      ASSERT_EQ(h, ref.height);
      int mismatches = 0;
      // Reporting stops after five bad pixels so one broken case does not flood the log.
      for (int p = 0; p < w * h && mismatches < 5; ++p) {
        const uint8_t* r = &ref.rgba[static_cast<size_t>(p) * 4];
        uint32_t rgb = imagetest::Rgb(r[0], r[1], r[2]);
        // Black decodes to 0, fully transparent; any other colour gets alpha 0xff. The reference's
        // own alpha is ignored, which is why b32's alpha mask has no effect.
        uint32_t expected =
            (rgb != 0 ? 0xff000000u : 0u) | rgb;  // no alpha channel: black is the key
        if (px[p] != expected) {
          ++mismatches;
          ADD_FAILURE() << "pixel " << p % w << "," << p / w << ": got " << std::hex << px[p]
                        << " expected " << expected;
        }
      }
    }
  }
  // The hand-made RLE4 file, by hand as well.
  std::vector<uint8_t> rle4 = imagetest::ReadBytes(made.dir / "rle4.bmp");
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // Output rows run top first. px[0..5] is the file's last-stored row, and px[12..17] the
  // first-stored (bottom) row.
  ASSERT_TRUE(kit::DecodeBmpOwn(rle4.data(), rle4.size(), px, w, h));
  const int top[6] = {12, 12, 13, 14, 13, 14}, bottom[6] = {1, 2, 1, 3, 4, 5};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(px[x] & 0xffffff, Palette16()[top[x]]);
    EXPECT_EQ(px[12 + x] & 0xffffff, Palette16()[bottom[x]]);
  }
}

TEST(BmpDecoder, RleSkippedPixelsStayBlack) {
  // 4 x 2 RLE8: bottom row skips two pixels with a delta then runs 7 7; the top row is an
  // absolute run 1 2 3 (padded) and the bitmap ends before its last pixel.
  std::vector<uint32_t> pal = {0x000000, 0x110000, 0x002200, 0x000033, 0x1, 0x2, 0x3, 0x777777};
  // Traced: 00 02 02 00 moves two pixels right; 02 07 writes 7 twice; 00 00 ends the row. Then 00
  // 03 is an absolute run of 1, 2, 3 padded by one 00, and 00 01 ends the bitmap. The top row's
  // fourth pixel is never written, so it stays 0.
  std::vector<uint8_t> data = {0x00, 0x02, 0x02, 0x00, 0x02, 0x07, 0x00, 0x00,
                               0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01};
  std::vector<uint8_t> file = RleFile(4, 2, 8, 1, pal, data);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(kit::DecodeBmp(file.data(), file.size(), px, w, h));
  EXPECT_EQ(px, (std::vector<uint32_t>{0xff110000, 0xff002200, 0xff000033, 0, 0, 0, 0xff777777,
                                       0xff777777}));
}

// An uncompressed 24- or 32-bit file of w x h whose pixel bytes come from `seed`, about a third
// of them black or black but for the unused 4th byte; `masks` writes BI_BITFIELDS with the plain
// masks. The buffer ends exactly where the last row does.
std::vector<uint8_t> RandomTrueColour(int w, int h, int bpp, bool topDown, bool masks,
                                      uint32_t seed) {
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // BI_BITFIELDS puts three 4-byte masks right after the 40-byte header, which moves the pixel
  // data from 54 to 66.
  const size_t off = masks ? 66 : 54;
  std::vector<uint8_t> b(off + stride * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  Wr32(b, 2, static_cast<uint32_t>(b.size()));
  Wr32(b, 10, static_cast<uint32_t>(off));
  Wr32(b, 14, 40);
  Wr32(b, 18, static_cast<uint32_t>(w));
  Wr32(b, 22, static_cast<uint32_t>(topDown ? -h : h));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bpp);
  Wr32(b, 30, masks ? 3 : 0);
  if (masks) {
    Wr32(b, 54, 0xff0000);
    Wr32(b, 58, 0x00ff00);
    Wr32(b, 62, 0x0000ff);
  }
  // The LCG fills every pixel byte, padding included, so the decoder must skip the padding.
  for (size_t i = off; i < b.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    b[i] = static_cast<uint8_t>(seed >> 24);
  }
  const int bytes = bpp / 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t* p = &b[off + stride * y + static_cast<size_t>(x) * bytes];
      // seed >> 28 is 0 to 15, so 5 in 16 pixels become black. Only B, G and R are cleared; a
      // 32-bit pixel keeps a random fourth byte that must not stop it from keying.
      if ((seed >> 28) < 5) std::memset(p, 0, 3);  // the key, whatever the 4th byte holds
    }
  return b;
}

TEST(BmpDecoder, TrueColourRowsOfEveryWidthKeyEachPixel) {
  // Widths around the four pixels the row loops take at a time, both row orders, both ways of
  // naming the plain 32-bit layout.
  struct Case {
    int bpp;
    bool topDown, masks;
  } cases[] = {{24, false, false}, {24, true, false}, {32, false, false},
               {32, true, false},  {32, false, true}, {32, true, true}};
  for (const Case& c : cases)
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 33, 240}) {
      SCOPED_TRACE(testing::Message() << c.bpp << "-bit, top-down " << c.topDown << ", masks "
                                      << c.masks << ", width " << w);
      const int h = 3;
      std::vector<uint8_t> file =
          RandomTrueColour(w, h, c.bpp, c.topDown, c.masks, static_cast<uint32_t>(w * 131 + c.bpp));
      std::vector<uint32_t> px;
      int gotW = 0, gotH = 0;
      ASSERT_TRUE(kit::DecodeBmpOwn(file.data(), file.size(), px, gotW, gotH));
      ASSERT_EQ(gotW, w);
      ASSERT_EQ(gotH, h);
      const size_t stride = ((static_cast<size_t>(w) * c.bpp + 31) / 32) * 4;
      const size_t off = Rd32(file, 10);
      int mismatches = 0;
      for (int y = 0; y < h && mismatches < 5; ++y)
        for (int x = 0; x < w && mismatches < 5; ++x) {
          // A bottom-up file stores image row y at file row h - 1 - y.
          const int fileRow = c.topDown ? y : h - 1 - y;
          const uint8_t* p = &file[off + stride * fileRow + static_cast<size_t>(x) * (c.bpp / 8)];
          // Pixels are stored B, G, R; any fourth byte is left out of the expected value.
          const uint32_t rgb = imagetest::Rgb(p[2], p[1], p[0]);
          const uint32_t want = rgb | (rgb != 0 ? 0xff000000u : 0u);
          if (px[static_cast<size_t>(y) * w + x] != want) {
            ++mismatches;
            ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex
                          << px[static_cast<size_t>(y) * w + x] << " expected " << want;
          }
        }
      // The image made from the same bytes holds the same pixels.
      int image =
          kit::CreateImageFromMemory(file.data(), static_cast<int>(file.size()), nullptr, 0, 1, 0);
      ASSERT_GT(image, 0);
      const kit::ImageView* view = kit::FindImage(image);
      ASSERT_NE(view, nullptr);
      // The handle's store must hold exactly the pixels DecodeBmpOwn produced.
      ASSERT_EQ(view->store->pixels.size(), px.size());
      EXPECT_TRUE(std::equal(px.begin(), px.end(), view->store->pixels.begin()));
      kit::DeleteImage(image);
    }
}

TEST(BmpDecoderRobust, TruncatedDamagedAndHostileFilesFailWithoutHarm) {
  const BmpFiles& made = Files();
  ASSERT_TRUE(made.ok);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  for (size_t i = 0; i < made.files.size(); ++i) {
    const BmpCase& c = kBmpCases[i];
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = imagetest::ReadBytes(made.files[i]);
    bool rle = c.compression == 1 || c.compression == 2;
    // Every prefix length, from an empty buffer up to one byte short.
    for (size_t len = 0; len < bytes.size(); ++len) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
      bool own = kit::DecodeBmpOwn(cut.data(), cut.size(), px, w, h);
      bool any = kit::DecodeBmp(cut.data(), cut.size(), px, w, h);
      // Uncompressed files need every row; RLE files may lose only their end marks.
      if (!rle || len + 4 < bytes.size()) {
        ASSERT_FALSE(own) << "cut at " << len;
        ASSERT_FALSE(any) << "cut at " << len;
      }
    }
    uint32_t seed = 7 + static_cast<uint32_t>(i);
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> bad = bytes;
      // Each round changes one to three bytes.
      for (int k = 0; k < 1 + round % 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        // Mostly the headers and palette, where damage matters.
        size_t at = round % 2 == 0 ? (seed >> 8) % std::min<size_t>(bad.size(), 140)
                                   : (seed >> 8) % bad.size();
        bad[at] = static_cast<uint8_t>(seed >> 20);
      }
      // Damage may still decode. When it does, the pixel count must agree with the reported size.
      if (kit::DecodeBmpOwn(bad.data(), bad.size(), px, w, h)) {
        ASSERT_EQ(px.size(), static_cast<size_t>(w) * h);
      }
      if (kit::DecodeBmp(bad.data(), bad.size(), px, w, h)) {
        ASSERT_EQ(px.size(), static_cast<size_t>(w) * h);
      }
      // The image path must survive the same damage. Its result is not checked.
      int image =
          kit::CreateImageFromMemory(bad.data(), static_cast<int>(bad.size()), nullptr, 0, 1, 0);
      kit::DeleteImage(image);
    }
  }

  // Hostile headers on a valid 24-bit file: each must fail.
  std::vector<uint8_t> b24 = imagetest::ReadBytes(made.dir / "b24.bmp");
  struct Patch {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Patch patches[] = {
      {"huge width", 18, 100000},
      {"width 0", 18, 0},
      {"negative width", 18, 0xfffffff0u},
      {"height INT_MIN", 22, 0x80000000u},
      {"height 0", 22, 0},
      {"huge height", 22, 0x7fffffffu},
      {"pixel data past the end", 10, 1u << 30},
      {"header size past the end", 14, 0xffffff00u},
      {"header size 20", 14, 20},
      {"bpp 7", 28, 7},
      {"bpp 0", 28, 0},
      {"JPEG inside", 30, 4},
      {"RLE8 on 24-bit", 30, 1},
      {"bit fields on 24-bit", 30, 3},
  };
  for (const Patch& patch : patches) {
    std::vector<uint8_t> bad = b24;
    // bpp is a 16-bit field; writing only its low byte keeps the high byte at 0.
    if (patch.at == 28) {
      bad[28] = static_cast<uint8_t>(patch.value);
    } else {
      Wr32(bad, patch.at, patch.value);
    }
    EXPECT_FALSE(kit::DecodeBmpOwn(bad.data(), bad.size(), px, w, h)) << patch.what;
    EXPECT_FALSE(kit::DecodeBmp(bad.data(), bad.size(), px, w, h)) << patch.what;
    // Failure through the image path is the handle -1.
    EXPECT_EQ(
        kit::CreateImageFromMemory(bad.data(), static_cast<int>(bad.size()), nullptr, 0, 1, 0), -1)
        << patch.what;
  }
  // RLE streams that run past rows and rows past the image, with deltas far away, and a palette
  // count far beyond 256: no harm, pixels inside the image only.
  std::vector<uint32_t> pal = Palette16();
  // ff 11 asks for a 255-pixel run in a 3-pixel row. 00 ff then starts an absolute run of 255
  // pixels. In RLE4 the 128 bytes of 0x23 are exactly its 255 nibbles, padded; in RLE8 it asks for
  // more bytes than the file holds. The tail adds a delta of 255 across and 255 up.
  std::vector<uint8_t> wild = {0xff, 0x11, 0x00, 0xff};
  for (int i = 0; i < 128; ++i) wild.push_back(0x23);
  std::vector<uint8_t> tail = {0x00, 0x02, 0xff, 0xff, 0x05, 0x01, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  wild.insert(wild.end(), tail.begin(), tail.end());
  for (int compression : {1, 2}) {
    std::vector<uint8_t> file = RleFile(3, 2, compression == 1 ? 8 : 4, compression, pal, wild);
    // Whatever is decoded must be the 3 x 2 image's six pixels.
    if (kit::DecodeBmpOwn(file.data(), file.size(), px, w, h)) {
      ASSERT_EQ(px.size(), 6u);
    }
    // A colours-used count far past 256 and past the palette actually present.
    Wr32(file, 46, 0xffffffffu);
    if (kit::DecodeBmp(file.data(), file.size(), px, w, h)) {
      ASSERT_EQ(px.size(), 6u);
    }
  }
  TempDir dir;
  // The first half of a valid file, loaded from disk, must give -1.
  std::vector<uint8_t> half(b24.begin(), b24.begin() + static_cast<std::ptrdiff_t>(b24.size() / 2));
  imagetest::WriteBytes(dir / "half.bmp", half);
  EXPECT_EQ(kit::LoadImageHandle((dir / "half.bmp").c_str(), 0), -1);
  // Bytes that form no image, under a PNG name, must also give -1.
  imagetest::WriteBytes(dir / "junk.png", std::vector<uint8_t>(100, 0x42));
  EXPECT_EQ(kit::LoadImageHandle((dir / "junk.png").c_str(), 0), -1);
}

}  // namespace

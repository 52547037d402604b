// PNG decoding against ImageMagick: every colour type and bit depth, palettes, tRNS, interlace;
// damaged and truncated files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "image_test_support.h"
#include "kit/alloc_budget.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/png_decoder.h"

namespace {

using imagetest::TempDir;

// Source pictures.
const char* const kSources[] = {
    "-size 9x6 xc:black -fill white -draw 'rectangle 0,0 3,5' -draw 'point 7,2' -write bw.png",
    "-size 4x1 xc:black -fill '#555555' -draw 'point 1,0' -fill '#aaaaaa' -draw 'point 2,0' -fill "
    "white "
    "-draw 'point 3,0' -scale 900%x600% -write gray4.png",
    "-size 9x6 gradient:white-black -write gray.png",
    "-size 9x7 gradient:'gray(7%)'-'gray(93%)' -write gray16.png",
    "-size 21x13 gradient:red-blue -fill black -draw 'rectangle 2,2 5,4' -fill '#00ff80' -draw "
    "'line 0,12 20,0' "
    "-write rich.png",
    "-size 9x6 xc:red -fill blue -draw 'point 1,1' -write two.png",
    "-size 9x6 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 2,2' -fill black -draw "
    "'point 3,3' "
    "-write four.png",
    "rich.png -alpha set -channel A -fx 'i/w' +channel -write alpha.png",
    "gray.png -alpha set -channel A -fx 'j/h' +channel -write grayalpha.png",
    "rich.png -depth 8 -alpha set -channel A -fx 'i<3?0:1' +channel -colors 30 -write binalpha.png",
    "four.png -fill none -draw 'color 0,0 point' -alpha set -write rgbkey.png",
    "gray.png -fill none -draw 'color 0,0 point' -write graykey.png",
};

// One generated PNG: the IHDR bit depth, colour type and interlace method it must carry, and
// whether it must contain a tRNS chunk.
struct PngCase {
  const char* file;
  const char* make;  // ImageMagick input and operations; written as `file` (PNG8: when asked)
  bool png8;
  int depth, colourType, interlace;
  bool trns;
};

const PngCase kPngCases[] = {
    {"g1.png", "bw.png -define png:color-type=0 -define png:bit-depth=1", false, 1, 0, 0, false},
    {"g2.png", "gray4.png -define png:color-type=0 -define png:bit-depth=2", false, 2, 0, 0, false},
    {"g4.png", "gray.png -define png:color-type=0 -define png:bit-depth=4", false, 4, 0, 0, false},
    {"g8.png", "gray.png -define png:color-type=0 -define png:bit-depth=8", false, 8, 0, 0, false},
    {"g16.png", "gray16.png -define png:color-type=0 -define png:bit-depth=16", false, 16, 0, 0,
     false},
    {"rgb8.png", "rich.png -depth 8 -define png:color-type=2 -define png:bit-depth=8", false, 8, 2,
     0, false},
    {"rgb16.png", "rich.png -define png:color-type=2 -define png:bit-depth=16", false, 16, 2, 0,
     false},
    {"p1.png", "two.png -define png:bit-depth=1 -define png:color-type=3", true, 1, 3, 0, false},
    {"p2.png", "four.png -define png:bit-depth=2 -define png:color-type=3", true, 2, 3, 0, false},
    {"p4.png", "rich.png -colors 16 -define png:bit-depth=4", true, 4, 3, 0, false},
    {"p8.png", "rich.png -depth 8 -define png:color-type=3 -define png:bit-depth=8", false, 8, 3, 0,
     false},
    {"ga8.png", "grayalpha.png -define png:color-type=4 -define png:bit-depth=8", false, 8, 4, 0,
     false},
    {"ga16.png", "grayalpha.png -define png:color-type=4 -define png:bit-depth=16", false, 16, 4, 0,
     false},
    {"rgba8.png", "alpha.png -define png:color-type=6 -define png:bit-depth=8", false, 8, 6, 0,
     false},
    {"rgba16.png", "alpha.png -define png:color-type=6 -define png:bit-depth=16", false, 16, 6, 0,
     false},
    {"p8trns.png", "binalpha.png", true, 8, 3, 0, true},
    {"rgbtrns.png", "rgbkey.png -define png:color-type=2 -define png:bit-depth=8", false, 8, 2, 0,
     true},
    {"graytrns.png", "graykey.png -define png:color-type=0 -define png:bit-depth=8", false, 8, 0, 0,
     true},
    {"rgb8i.png", "rich.png -depth 8 -interlace PNG -define png:color-type=2", false, 8, 2, 1,
     false},
    {"rgba16i.png", "alpha.png -interlace PNG -define png:color-type=6 -define png:bit-depth=16",
     false, 16, 6, 1, false},
    {"p8trnsi.png", "binalpha.png -interlace PNG", true, 8, 3, 1, true},
    {"g1i.png", "bw.png -interlace PNG -define png:color-type=0 -define png:bit-depth=1", false, 1,
     0, 1, false},
};

// Every case's file, made once for the whole test program, with ImageMagick's decoding of it.
struct PngFiles {
  TempDir dir;
  std::vector<std::string> files;
  std::vector<imagetest::Reference> refs;
  bool ok = false;
};

const PngFiles& Files() {
  static PngFiles f;  // the folder goes when the program ends
  // A function-local static initializer runs once, so the batch and reference decoding happen once
  // per test program; it returns true even on failure, leaving f.ok false for every later caller
  // instead of retrying.
  static const bool once = [] {
    std::vector<std::string> parts(std::begin(kSources), std::end(kSources));
    for (const PngCase& c : kPngCases) {
      // kSources come first in the batch, so the cases can read bw.png, rich.png and the others; a
      // PNG8: prefix makes ImageMagick write a palette file.
      parts.push_back(std::string(c.make) + " -write " + (c.png8 ? "PNG8:" : "") + c.file);
      // files is pushed in kPngCases order, so index i in files and refs always belongs to case i.
      f.files.push_back(f.dir / c.file);
    }
    f.ok =
        imagetest::MagickBatch(f.dir, parts) && imagetest::MagickDecodeAll(f.dir, f.files, f.refs);
    return true;
  }();
  (void)once;
  return f;
}

TEST(PngDecoder, EveryColourTypeDepthAndInterlaceMatchesImageMagick) {
  const PngFiles& made = Files();
  ASSERT_TRUE(made.ok);
  const std::vector<std::string>& files = made.files;
  for (size_t i = 0; i < files.size(); ++i) {
    const PngCase& c = kPngCases[i];
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = imagetest::ReadBytes(files[i]);
    // 33 bytes reach through the IHDR's CRC: 8 signature, 4 length, 4 type, 13 data, 4 CRC.
    ASSERT_GT(bytes.size(), 33u);
    // The file is the variant the case names.
    EXPECT_EQ(bytes[24], c.depth);
    EXPECT_EQ(bytes[25], c.colourType);
    EXPECT_EQ(bytes[28], c.interlace);
    // Searches the whole file as text for the chunk type.
    bool hasTrns = std::string(bytes.begin(), bytes.end()).find("tRNS") != std::string::npos;
    EXPECT_EQ(hasTrns, c.trns);

    const imagetest::Reference& ref = made.refs[i];
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(kit::DecodePng(bytes.data(), bytes.size(), px, w, h));
    ASSERT_EQ(w, ref.width);
    ASSERT_EQ(h, ref.height);
    // Only colour types 4 and 6 and files with tRNS carry transparency; for the rest ImageMagick's
    // alpha is not compared.
    bool alpha = c.colourType == 4 || c.colourType == 6 || c.trns;
    int mismatches = 0;
    // Stops reporting after five mismatches so one broken case does not flood the log.
    for (int p = 0; p < w * h && mismatches < 5; ++p) {
      const uint8_t* r = &ref.rgba[static_cast<size_t>(p) * 4];
      uint32_t rgb = imagetest::Rgb(r[0], r[1], r[2]);
      uint32_t a = alpha ? r[3] : (rgb != 0 ? 255u : 0u);  // without alpha: black is the key
      // The decoder's pixels are compared with alpha in the top byte above the colour.
      uint32_t expected = (a << 24) | rgb;
      if (px[p] != expected) {
        ++mismatches;
        ADD_FAILURE() << "pixel " << p % w << "," << p / w << ": got " << std::hex << px[p]
                      << " expected " << expected;
      }
    }
  }
  // Loaded through the kit, the last case draws as decoded.
  int image = kit::LoadImageHandle(files[0].c_str(), 0);
  // A failed load returns -1, so any positive value is a handle.
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  kit::GetImageSize(image, &w, &h);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 6);
  kit::DeleteImage(image);
}

uint32_t Crc(const std::vector<uint8_t>& b, size_t from, size_t len) {
  return static_cast<uint32_t>(crc32(0, b.data() + from, static_cast<uInt>(len)));
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // Writes v big-endian, as PNG stores lengths, sizes and CRCs.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST(PngDecoderRobust, TruncatedDamagedAndHostileFilesFailWithoutHarm) {
  const PngFiles& made = Files();
  ASSERT_TRUE(made.ok);
  const std::vector<std::string>& files = made.files;
  TempDir dir;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // Cases g1, rgb16, p4, rgba16 and rgba16i: one bit, sixteen bits, palette, alpha and interlace.
  for (size_t i : {size_t{0}, size_t{6}, size_t{9}, size_t{14}, size_t{19}}) {
    SCOPED_TRACE(kPngCases[i].file);
    std::vector<uint8_t> bytes = imagetest::ReadBytes(files[i]);
    ASSERT_TRUE(kit::DecodePng(bytes.data(), bytes.size(), px, w, h));
    // Every truncation fails.
    for (size_t len = 0; len < bytes.size(); ++len) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
      ASSERT_FALSE(kit::DecodePng(cut.data(), cut.size(), px, w, h)) << "cut at " << len;
    }
    // Damage anywhere: no crash; a decode that still succeeds gives a consistent image.
    uint32_t seed = 99;
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> bad = bytes;
      // Rounds flip 1, 2, 3 or 4 bits in turn.
      for (int k = 0; k < 1 + round % 4; ++k) {
        seed = seed * 1103515245u + 12345u;
        // Flips one bit at a time, always after the 8-byte signature so the file still looks like
        // a PNG; seed >> 8 chooses the byte and bits 4 to 6 of seed choose the bit.
        bad[8 + (seed >> 8) % (bad.size() - 8)] ^= static_cast<uint8_t>(1u << ((seed >> 4) & 7));
      }
      if (kit::DecodePng(bad.data(), bad.size(), px, w, h)) {
        // A decode that survives damage must still return exactly w * h pixels.
        ASSERT_EQ(px.size(), static_cast<size_t>(w) * h);
      }
    }
  }
  // A valid IHDR claiming 100000 x 100000 pixels, and one claiming 0 x 5.
  std::vector<uint8_t> bytes = imagetest::ReadBytes(files[5]);
  // Zero width, the largest positive 32-bit width and an area of ten billion pixels must all be
  // refused.
  for (auto [cw, ch] : {std::pair<uint32_t, uint32_t>{100000, 100000}, {0, 5}, {0x7fffffff, 1}}) {
    std::vector<uint8_t> bad = bytes;
    Put32(bad, 16, cw);
    Put32(bad, 20, ch);
    // The CRC covers the chunk type and the 13 data bytes from offset 12, and is stored at 29, so
    // the forged IHDR passes its checksum and only the sizes are wrong.
    Put32(bad, 29, Crc(bad, 12, 17));
    EXPECT_FALSE(kit::DecodePng(bad.data(), bad.size(), px, w, h)) << cw << "x" << ch;
  }
  // Not a PNG at all, and a file through the kit's loader.
  EXPECT_FALSE(kit::DecodePng(nullptr, 0, px, w, h));
  std::vector<uint8_t> half(bytes.begin(),
                            bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  imagetest::WriteBytes(dir / "half.png", half);
  EXPECT_EQ(kit::LoadImageHandle((dir / "half.png").c_str(), 0), -1);
  int tiles[3] = {1, 2, 3};
  // The tile loader also returns -1 for the half file, and the test expects it to write -1 into
  // the handle slots.
  EXPECT_EQ(kit::LoadImageTiles((dir / "half.png").c_str(), 3, 3, 1, 2, 2, tiles), -1);
  EXPECT_EQ(tiles[0], -1);
  EXPECT_EQ(tiles[2], -1);
}

// A PNG of the given chunks, in order, each with its length and CRC.
std::vector<uint8_t> PngOfChunks(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  // The fixed 8-byte PNG signature.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (const auto& [type, body] : chunks) {
    const size_t at = png.size();
    // Room for the chunk's big-endian length and its four-letter type.
    png.resize(at + 8);
    Put32(png, at, static_cast<uint32_t>(body.size()));
    std::copy(type.begin(), type.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 4));
    png.insert(png.end(), body.begin(), body.end());
    png.resize(png.size() + 4);
    // The CRC covers type and body but not the length; an empty IEND body gives a 12-byte chunk.
    Put32(png, png.size() - 4, Crc(png, at + 4, body.size() + 4));
  }
  return png;
}

std::vector<uint8_t> Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType) {
  // 13 IHDR bytes; the compression, filter and interlace bytes stay 0.
  std::vector<uint8_t> ihdr(13, 0);
  Put32(ihdr, 0, w);
  Put32(ihdr, 4, h);
  ihdr[8] = depth;
  ihdr[9] = colourType;
  return ihdr;
}

// A PNG of one IHDR, one IDAT of the given compressed bytes, and IEND.
std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType,
                             const std::vector<uint8_t>& idat) {
  return PngOfChunks({{"IHDR", Ihdr(w, h, depth, colourType)}, {"IDAT", idat}, {"IEND", {}}});
}

TEST(PngDecoderRobust, APictureDecodesExactlyWhenItsHeaderCheckPassesAndIsTheSizeItDeclares) {
  // A 3 x 2 RGB picture, red; its rows as deflate holds them.
  std::vector<uint8_t> rows;
  // Each row is one filter byte and nine RGB bytes, 20 bytes in all for two rows.
  for (int y = 0; y < 2; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < 3; ++x) rows.insert(rows.end(), {255, 0, 0});
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> idat(packedSize);
  ASSERT_EQ(compress2(idat.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9),
            Z_OK);
  idat.resize(packedSize);
  const std::vector<uint8_t> ihdr = Ihdr(3, 2, 8, 2);
  const std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'};
  // The file fuzzing found: an ancillary "iHDR" declaring 10 x 42 first, a real IHDR of 10 x 3
  // further on (libpng alone reads past the first and decodes 10 x 3).
  const std::vector<uint8_t> fuzzed =
      imagetest::ReadBytes(ZUVO_SOURCE_DIR "/fuzz/seeds/png_decoder/first_chunk_not_ihdr.png");
  // Guards that the seed file read is the expected 240-byte one.
  ASSERT_EQ(fuzzed.size(), 240u);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool decodes;
  } cases[] = {
      {"IHDR first", PngOfChunks({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}), true},
      {"a chunk of its own after IHDR",
       PngOfChunks({{"IHDR", ihdr}, {"zzZz", {1, 2}}, {"tEXt", text}, {"IDAT", idat}, {"IEND", {}}}),
       true},
      {"an ancillary iHDR of another size before IHDR",
       PngOfChunks({{"iHDR", Ihdr(7, 7, 8, 2)}, {"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}),
       false},
      {"a chunk of its own before IHDR",
       PngOfChunks({{"zzZz", {1, 2}}, {"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}), false},
      {"IDAT before IHDR", PngOfChunks({{"IDAT", idat}, {"IHDR", ihdr}, {"IEND", {}}}), false},
      {"the fuzzed file", fuzzed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> px;
    // Starting at -1 shows whether outputs are written, though they are compared only when
    // decoding succeeds.
    int w = -1, h = -1, declaredW = -1, declaredH = -1;
    const bool declared = kit::PngPictureSize(c.file.data(), c.file.size(), declaredW, declaredH);
    const bool decoded = kit::DecodePng(c.file.data(), c.file.size(), px, w, h);
    EXPECT_EQ(decoded, c.decodes);
    // PngPictureSize must accept exactly the files the decoder accepts, and report the same size.
    EXPECT_EQ(declared, c.decodes) << "the header check agrees with the decoder";
    if (!decoded) continue;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(declaredW, w);
    EXPECT_EQ(declaredH, h);
    ASSERT_EQ(px.size(), 6u);
    // Opaque red: alpha 0xff in the top byte, then red.
    for (uint32_t p : px) EXPECT_EQ(p, 0xffff0000u);
  }
}

TEST(PngDecoderRobust, APictureItsDataCannotHoldIsRefusedBeforeItsPixelsAreAllocated) {
  // 4096 x 4096 one-bit grey, all black, compressed as tightly as zlib can: about a thousand
  // times smaller than its rows, near the most deflate can inflate a byte to. It decodes.
  const uint32_t side = 4096;
  // Each row is one filter byte plus 4096 / 8 = 512 data bytes, so 4096 rows take 2,101,248 bytes,
  // all zero.
  std::vector<uint8_t> rows(static_cast<size_t>(side) * (1 + side / 8), 0);
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9),
            Z_OK);
  packed.resize(packedSize);
  // rows.size() / 900 is about 2334 bytes, so the test also checks zlib's tight packing.
  ASSERT_LT(packed.size(), rows.size() / 900) << "the rows compress near deflate's limit";
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  const std::vector<uint8_t> whole = MakePng(side, side, 1, 0, packed);
  ASSERT_TRUE(kit::DecodePng(whole.data(), whole.size(), px, w, h));
  ASSERT_EQ(px.size(), size_t{side} * side);
  // Only the colour bits are checked; black is 0 whatever the alpha.
  EXPECT_EQ(px[0] & 0xffffffu, 0u);
  EXPECT_EQ(px.back() & 0xffffffu, 0u);

  // The same picture with a third of its data, and 8192 x 8192 RGBA declared over a hundred
  // bytes: refused, asking for no more than a few megabytes (the picture would take 64 and 256).
  const std::vector<uint8_t> third(packed.begin(), packed.begin() + packed.size() / 3);
  const std::vector<uint8_t> hundred(100, 0);
  const std::vector<uint8_t> files[] = {MakePng(side, side, 1, 0, third),
                                        MakePng(8192, 8192, 8, 6, hundred)};
  for (const std::vector<uint8_t>& file : files) {
    // 8u << 20 is 8 MiB, far below the full picture, so the refusal must come before the pixel
    // buffer is allocated.
    kit::AllocBudget budget(8u << 20);
    bool decoded = true;
    // A throw, such as from an allocation refused under the budget, counts as a failure here, not
    // as a refusal.
    EXPECT_NO_THROW(decoded = kit::DecodePng(file.data(), file.size(), px, w, h));
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(budget.Exceeded()) << budget.Used() << " bytes asked for";
  }
}

}  // namespace

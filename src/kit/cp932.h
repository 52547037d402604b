// Text encodings: the program holds its texts as UTF-8, while the game's byte counts (field
// sizes, "the first 12 bytes") and its stored texts (replay titles, archive member names) are in
// CP932, the Japanese Windows code page. Conversion goes through iconv's "CP932".
//
// Conversion rules: a character CP932 cannot hold becomes "?" (one byte); a damaged UTF-8
// sequence counts as one such character per bad byte. A damaged CP932 unit (a lone lead byte, an
// unassigned byte or pair) becomes U+FFFD. Byte counts of a UTF-8 text always agree with the
// length of Utf8ToCp932 of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// The code point that starts at text[pos], advancing pos past it. A damaged sequence yields
// U+FFFD and advances one byte. pos must be < text.size().
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// Appends the UTF-8 form of a code point (U+FFFD for values outside Unicode or surrogates).
void AppendUtf8(std::string& out, char32_t cp);

// 0x81..0x9F and 0xE0..0xFC: the first byte of a double-byte CP932 character.
inline bool IsCp932LeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes one code point takes in CP932: 1 or 2 ("?" for one it cannot hold counts 1).
int Cp932CharLength(char32_t cp);

std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);

// Length in bytes of the CP932 form of a UTF-8 text.
size_t Cp932Length(std::string_view utf8);

// The longest start of a UTF-8 text whose CP932 form fits in maxBytes bytes, never splitting a
// character: CutAtCp932Bytes("リプレイ", 3) is "リ".
std::string_view CutAtCp932Bytes(std::string_view utf8, size_t maxBytes);

// Strict conversion between CP932 (Shift-JIS) and UTF-8. False (out unchanged) when the text is
// not valid in the source encoding or has no form in the target one.
bool Cp932ToUtf8(std::string_view in, std::string& out);
bool Utf8ToCp932(std::string_view in, std::string& out);
bool IsValidUtf8(std::string_view text);

// The form in which CP932 texts compare by character: every character written in one of the
// spellings CP932 has for it. CP932 spells some 400 characters twice or three times (NEC row 13,
// the NEC-selected rows ED and EE, the IBM rows FA to FC: "偆" is ED 5C and FA 78, "∵" is 81 E6,
// 87 9A and FA 5B), and packers differ on which they write. Two texts have equal keys exactly
// when Cp932ToUtf8 above reads them as the same characters; false (out unchanged) where it
// fails (an unassigned byte or pair, a lone lead byte). No conversion is made per call: the
// spellings are read off the converter once, when first needed.
bool Cp932CharacterKey(std::string_view cp932, std::string& out);

// Closes the calling thread's converters (opened again on next use; each thread has its own, and
// a thread's are closed when it ends). Called when the kit shuts down.
void CloseCp932Converters();

}  // namespace kit

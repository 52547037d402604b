// Small services the file layers need from the kit: the kit log, the lead-byte test of a
// character set, and the conversion of a Windows file time to a local date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/stream_table.h"

namespace kit {

// Character-set codes: 0 default, 1 Shift-JIS, 2 Korean, 3 Big5, 4 GB2312; and, for the helpers
// below, text with no double-byte characters (UTF-8 holds no ASCII byte inside a character).
enum CharSetCode {
  kCharSetNone = -1,
  kCharSetDefault = 0,
  kCharSetShiftJis = 1,
  kCharSetKorean = 2,
  kCharSetBig5 = 3,
  kCharSetGb2312 = 4
};

// True when b opens a double-byte character in the given character set: Shift-JIS (and the
// default set) 0x81-0x9F and 0xE0-0xFC; Korean, Big5 and GB2312 every byte from 0x80; none in
// kCharSetNone.
bool IsLeadByte(uint8_t b, int charSet);

// True when b can follow a lead byte as the second byte of a double-byte character: Shift-JIS
// (and the default set) 0x40-0x7E and 0x80-0xFC; Korean, Big5 and GB2312 0x40-0x7E and
// 0x80-0xFE. Never "/" (0x2F) nor NUL: a lead byte before either stands alone. "\" (0x5C) is one.
bool IsSecondByte(uint8_t b, int charSet);

// The bytes of the character at text[at] (at < text.size()): 2 for a lead byte followed by a byte
// that can be its second, else 1.
size_t CharacterSize(std::string_view text, size_t at, int charSet);

// The character set of the system: the game's names are Shift-JIS.
inline int SystemCharSet() { return kCharSetShiftJis; }

// The first "/" or "\" at or after `from` that separates folders in a name held in a double-byte
// character set: never the second byte of a double-byte character, though 52 Shift-JIS
// characters end in 0x5C, the byte of "\" ("表" 95 5C, "ソ" 83 5C). `from` starts a character; a
// lead byte pairs only with a byte that can be its second (CharacterSize), so one at the very end
// or before a "/" stands alone. npos when there is none.
size_t FindNameSeparator(std::string_view name, size_t from, int charSet);

// An ASCII letter upper-cased; any other byte as it is.
inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A text with its ASCII letters upper-cased, never a byte of a double-byte character of the
// character set: a second byte may be a letter's code ("ヂ" is 83 61). The form in which the file
// layers compare names letter-blind.
std::string UpperAsciiLetters(std::string_view text, int charSet);

// True when every byte of the text is ASCII (below 0x80).
bool IsAsciiText(std::string_view text);

// Appends one text to the kit log (also written to stderr unless silenced).
void WriteKitLog(std::string_view text);
// Everything logged since the last call, and forgets it (for tests).
std::string TakeKitLog();
void SetKitLogEcho(bool toStderr);

// A FILETIME (100-ns ticks since 1601-01-01 UTC) as a local date.
FileDate FileTimeToLocalDate(uint64_t fileTime);
// Seconds since 1970-01-01 UTC as a FILETIME.
uint64_t UnixTimeToFileTime(int64_t seconds);

}  // namespace kit

/*
 * Implements the double-byte text helpers, the kit log and the FILETIME conversions. The text
 * helpers step through a name one character at a time with CharacterSize, so a second byte equal
 * to "\" or to a letter is never tested on its own. The log is one growing string behind a mutex,
 * echoed to stderr unless SetKitLogEcho turned that off. Dates go through whole Unix seconds and
 * localtime_r.
 */
#include "kit/stream_services.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace kit {

namespace {
std::mutex logMutex;
std::string logText;
bool logEcho = true;

// FILETIME ticks between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
}  // namespace

bool IsLeadByte(uint8_t b, int charSet) {
  switch (charSet) {
    case kCharSetNone: return false;
    case kCharSetKorean:
    case kCharSetBig5:
    case kCharSetGb2312: return b >= 0x80;
    // Covers kCharSetDefault, kCharSetShiftJis and any unknown code alike: 0x82 and 0xE0 open a
    // character, 0xA0 and 0xFD do not.
    default: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  }
}

bool IsSecondByte(uint8_t b, int charSet) {
  switch (charSet) {
    case kCharSetKorean:
    case kCharSetBig5:
    case kCharSetGb2312: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
    default: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
  }
}

size_t CharacterSize(std::string_view text, size_t at, int charSet) {
  // The bound check keeps a lead byte at the last position as one byte, so callers stepping by
  // this size never pass the end: "95 5C" gives 2, while "95 2F" gives 1.
  return IsLeadByte(static_cast<uint8_t>(text[at]), charSet) && at + 1 < text.size() &&
                 IsSecondByte(static_cast<uint8_t>(text[at + 1]), charSet)
             ? 2
             : 1;
}

size_t FindNameSeparator(std::string_view name, size_t from, int charSet) {
  // Stepping by character skips a second byte whole: in "95 5C 2F" the 0x5C is passed over and
  // index 2 is returned.
  for (size_t i = from; i < name.size(); i += CharacterSize(name, i, charSet)) {
    const auto c = static_cast<uint8_t>(name[i]);
    if (c == '/' || c == '\\') return i;
  }
  return std::string_view::npos;
}

std::string UpperAsciiLetters(std::string_view text, int charSet) {
  std::string out(text);
  // Only the first byte of each character is touched; a lead byte is 0x80 or above, which
  // AsciiUpper leaves as it is.
  for (size_t i = 0; i < out.size(); i += CharacterSize(out, i, charSet))
    out[i] = AsciiUpper(out[i]);
  return out;
}

bool IsAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

void WriteKitLog(std::string_view text) {
  std::lock_guard<std::mutex> lock(logMutex);
  logText.append(text);
  if (logEcho) {
    // Written while the lock is held, so texts from different threads reach stderr in the same
    // order as the log.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

std::string TakeKitLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  std::string out;
  // Swapping leaves the log empty for the next take without copying it.
  out.swap(logText);
  return out;
}

void SetKitLogEcho(bool toStderr) {
  std::lock_guard<std::mutex> lock(logMutex);
  logEcho = toStderr;
}

FileDate FileTimeToLocalDate(uint64_t fileTime) {
  FileDate date;
  // Before 1970 the division rounds toward earlier time: one tick before the epoch gives -1 second
  // rather than 0.
  int64_t seconds =
      fileTime >= kFileTimeUnixEpoch
          ? static_cast<int64_t>((fileTime - kFileTimeUnixEpoch) / 10000000ULL)
          : -static_cast<int64_t>((kFileTimeUnixEpoch - fileTime + 9999999ULL) / 10000000ULL);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // When the conversion fails the date is returned with every field 0.
  if (localtime_r(&t, &tm) == nullptr) return date;
  date.year = tm.tm_year + 1900;
  date.month = tm.tm_mon + 1;
  date.day = tm.tm_mday;
  date.hour = tm.tm_hour;
  date.minute = tm.tm_min;
  date.second = tm.tm_sec;
  return date;
}

uint64_t UnixTimeToFileTime(int64_t seconds) {
  // Seconds before 1601 have no FILETIME and give 0.
  if (seconds < -static_cast<int64_t>(kFileTimeUnixEpoch / 10000000ULL)) return 0;
  // Each second is 10,000,000 ticks: 0 gives the epoch constant itself, 1 gives that plus
  // 10,000,000.
  return static_cast<uint64_t>(static_cast<int64_t>(kFileTimeUnixEpoch) + seconds * 10000000LL);
}

}  // namespace kit

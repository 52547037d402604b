/*
 * Decodes Ogg Vorbis held in memory through vorbisfile's callback interface. A MemoryReader over
 * shared bytes stands in for a file, and ReadBytes, SeekBytes and TellBytes give vorbisfile
 * fread-, fseek- and ftell-like access to it. OggStream::Open checks the capture pattern and that
 * the data ends in a complete end-of-stream page before handing the reader to vorbisfile. Read and
 * SeekFrame then work on the opened file. DecodeOgg runs one stream to its end in 4096-frame
 * chunks into a PcmSound.
 */
#include "kit/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace kit {

namespace {

// ReadBytes advances pos at most to the end and SeekBytes refuses any target outside 0..size, so
// pos never passes the end.
struct MemoryReader {
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  size_t pos = 0;
};

// Copies whole elements only, as fread counts them: with size 4 and 10 bytes left, n is 2, 8 bytes
// are copied and 2 stay unread. A return of 0 tells vorbisfile the data is exhausted.
size_t ReadBytes(void* ptr, size_t size, size_t count, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  if (size == 0 || count == 0) return 0;
  size_t left = r->bytes->size() - r->pos;
  size_t n = count;
  if (n > left / size) n = left / size;
  std::memcpy(ptr, r->bytes->data() + r->pos, n * size);
  r->pos += n * size;
  return n;
}

// SEEK_SET keeps base 0. A target outside the data returns -1 and leaves the position unchanged.
int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(r->pos);
  if (whence == SEEK_END) base = static_cast<int64_t>(r->bytes->size());
  int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(r->bytes->size())) return -1;
  r->pos = static_cast<size_t>(to);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

// A complete file ends with the last page of its last stream, flagged end-of-stream. A file cut
// short anywhere (mid-page or between pages) is refused rather than played short.
bool EndsWithLastPage(const std::vector<uint8_t>& b) {
  // Scans back from the last offset where a 27-byte header fits, for the first "OggS" whose
  // segment table lies inside the data. It looks no further back than one largest page (27 + 255 +
  // 255 x 255 bytes) plus a header.
  const size_t kHeader = 27;
  if (b.size() < kHeader) return false;
  size_t lowest = b.size() > 65307 + kHeader ? b.size() - 65307 - kHeader : 0;
  for (size_t at = b.size() - kHeader + 1; at-- > lowest;) {
    if (std::memcmp(&b[at], "OggS", 4) != 0) continue;
    // Byte 26 of a page header is its segment count and byte 5 its header-type flags, 0x04 marking
    // end of stream.
    size_t segments = b[at + 26];
    if (at + kHeader + segments > b.size()) continue;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += b[at + kHeader + i];
    // Example: a page at 1000 with lacing 255, 255, 10 has a 520-byte body and ends at 1000 + 27 +
    // 3 + 520 = 1550, so the data must be exactly 1550 bytes.
    return (b[at + 5] & 0x04) != 0 && at + kHeader + segments + body == b.size();
  }
  return false;
}

// ov_read's endianness argument, so samples come out in the machine's own order, as int16_t reads
// them.
constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;

}  // namespace

// Heap-held so the reader's address, which vorbisfile keeps as its source, stays put. ov_clear
// runs only after ov_open_callbacks succeeded.
struct OggStream::Impl {
  MemoryReader reader;
  OggVorbis_File file;
  bool open = false;
  ~Impl() {
    if (open) ov_clear(&file);
  }
};

OggStream::OggStream() = default;
OggStream::~OggStream() = default;

bool OggStream::Open(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  // Cleared first, so a failed Open leaves the stream closed: Read returns -1 and the format reads
  // 0.
  impl_.reset();
  channels_ = rate_ = 0;
  totalFrames_ = 0;
  if (!bytes || !LooksLikeOgg(bytes->data(), bytes->size()) || !EndsWithLastPage(*bytes))
    return false;
  auto impl = std::make_unique<Impl>();
  impl->reader.bytes = std::move(bytes);
  ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  // No close callback, since the bytes belong to the shared vector. On failure impl is dropped
  // with open false.
  if (ov_open_callbacks(&impl->reader, &impl->file, nullptr, 0, callbacks) != 0) return false;
  impl->open = true;
  vorbis_info* info = ov_info(&impl->file, -1);
  ogg_int64_t total = ov_pcm_total(&impl->file, -1);
  // From here each early return lets ~Impl call ov_clear. A total of 0 or less (empty or unknown
  // length) is refused.
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
      total <= 0) {
    return false;
  }
  // Every link of a chained file must match the first: the stream has one format.
  for (int link = 1; link < ov_streams(&impl->file); ++link) {
    vorbis_info* other = ov_info(&impl->file, link);
    if (other == nullptr || other->channels != info->channels || other->rate != info->rate) {
      return false;
    }
  }
  channels_ = info->channels;
  rate_ = static_cast<int>(info->rate);
  totalFrames_ = total;
  impl_ = std::move(impl);
  return true;
}

long OggStream::Read(int16_t* out, long frames) {
  if (!impl_ || frames <= 0) return impl_ ? 0 : -1;
  // 4096 stereo frames ask for 16384 bytes. ov_read returns at most what it has decoded, so it is
  // called until the request is filled or the data ends.
  long wanted = frames * channels_ * 2;
  long got = 0;
  char* dst = reinterpret_cast<char*>(out);
  while (got < wanted) {
    int section = 0;
    long n = ov_read(&impl_->file, dst + got, static_cast<int>(wanted - got), kBigEndian, 2, 1,
                     &section);
    if (n == 0) break;
    // A decoding error returns -1 even after bytes of this call were written.
    if (n < 0) return -1;
    got += n;
  }
  // Only whole frames are counted.
  return got / (channels_ * 2);
}

bool OggStream::SeekFrame(int64_t frame) {
  // totalFrames_ itself is allowed and places the stream at its end.
  if (!impl_ || frame < 0 || frame > totalFrames_) return false;
  return ov_pcm_seek(&impl_->file, frame) == 0;
}

bool LooksLikeOgg(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

bool DecodeOgg(const uint8_t* data, size_t size, PcmSound& out) {
  out = PcmSound{};
  if (!LooksLikeOgg(data, size)) return false;
  OggStream stream;
  if (!stream.Open(std::make_shared<const std::vector<uint8_t>>(data, data + size))) return false;
  out.channels = stream.Channels();
  out.rate = stream.Rate();
  // The stated length comes from the file: trust it only as far as the data could reach.
  size_t stated = static_cast<size_t>(stream.TotalFrames()) * static_cast<size_t>(out.channels);
  // Caps the reservation at 64 samples per input byte: a 10,000-byte file claiming 10^9 frames
  // reserves at most 640,000 samples.
  out.samples.reserve(std::min(stated, size * 64));
  std::vector<int16_t> chunk(4096 * static_cast<size_t>(out.channels));
  for (;;) {
    long n = stream.Read(chunk.data(), 4096);
    if (n < 0) {
      out = PcmSound{};
      return false;
    }
    if (n == 0) break;
    out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + n * out.channels);
  }
  // Reached when decoding yields nothing, although Open saw a positive length.
  if (out.Frames() == 0) {
    out = PcmSound{};
    return false;
  }
  return true;
}

}  // namespace kit

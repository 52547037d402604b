#include "kit/x_mesh_check.h"

#include <assimp/fast_atof.h>
#include <assimp/mesh.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/files.h"
#include "kit/x_mesh_limits.h"

// The canonical file is what the mesh library's binary reader (assimp 5.2.5, XFileParser) takes
// token for token:
//   header   "xof 0303bin 0032" (32-bit floats)
//   object   name token (0x01, dword length, bytes) of its type, its instance name as another name
//            token unless it has none, 0x0A, its data, its nested objects, 0x0B
//   numbers  in the order the library reads them, each run of whole numbers as one integer list
//            (0x06, dword count, dwords) and each run of floats as one float list (0x07, dword
//            count, 32-bit floats). The library's ReadInt/ReadFloat read a list's word and count
//            only when no number of the last list is left, so a list whose count is the number of
//            reads of its run leaves the count at 0 exactly where the run ends, where the next
//            token or list begins
//   string   0x02, dword length, bytes, then 0x14 (the library steps over the two bytes after a
//            string whatever they are)
//   reference  0x0A, its name token, 0x0B
// Only the objects the library uses are written, in its shapes; templates, headers, GUIDs and
// every object it passes over are left out. Names are written byte for byte; an object without
// one gets no name token (the library then finds the brace where the name would be), and names
// the library would misread ("{", which it takes for the brace) or cannot hold (past 1023 bytes,
// texture file names too) are refused. The file is written as it is read and handed out only when
// all of it was read, but for what is written so that the library builds what the file says: a
// material list's references are written as the materials they name (and a top-level material one
// names only there), the meshes outside frames at the end, and empty frames where the library
// would otherwise merge or adopt frames. A file whose canonical form would take more than the
// kXMeshMaxBytes a file may is refused when the next piece would pass them, before it is written:
// materials written in every list that names them make the canonical file larger than the file.

namespace kit {
namespace {

// Objects nest no deeper than this (the library reads frames recursively).
constexpr int kMaxDepth = 128;
// Output of one compressed block at most, as the library reserves it per block.
constexpr size_t kCompressedBlock = 32786;
// Bytes of one name, string or number at most.
constexpr size_t kMaxWord = 65535;
// Bytes of the name of an object or reference written out at most: the library copies a frame's
// name into its fixed 1024-byte names (with their ending zero) without looking at the length.
constexpr size_t kMaxName = 1023;

std::string Str(uint64_t v) { return std::to_string(v); }

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A word of the file as a reason shows it.
std::string Shown(std::string_view s) {
  return "\"" + std::string(s.substr(0, 32)) + (s.size() > 32 ? "...\"" : "\"");
}

// ---- The compressed forms ----

// Blocks after the 16-byte header and a 4-byte total size: u16 inflated size, u16 stored size
// (counting the "CK" mark), "CK", deflate data; each block inflates with the previous block's
// output as its dictionary.
std::string Inflate(const uint8_t* p, size_t n, std::string& out) {
  if (n < 20) return "a compressed file without its size";
  size_t i = 20;
  size_t blocks = 0;
  std::string previous;
  while (i < n) {
    if (n - i < 4) return "the file ends inside a compressed block's header";
    uint16_t inflated = Word(p + i);
    uint16_t stored = Word(p + i + 2);
    i += 4;
    if (stored < 2 || n - i < stored) return "a compressed block runs past the end of the file";
    if (p[i] != 'C' || p[i + 1] != 'K') return "a compressed block lacks its mark";
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "the decompressor could not start";
    std::string block(inflated, '\0');
    int rc = Z_OK;
    if (!previous.empty())
      rc = inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(previous.data()),
                                static_cast<uInt>(previous.size()));
    if (rc == Z_OK) {
      z.next_in = const_cast<Bytef*>(p + i + 2);
      z.avail_in = stored - 2u;
      z.next_out = reinterpret_cast<Bytef*>(block.data());
      z.avail_out = inflated;
      rc = inflate(&z, Z_FINISH);
    }
    size_t made = inflated - z.avail_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || made != inflated) return "a compressed block is damaged";
    out += block;
    previous = std::move(block);
    i += stored;
    ++blocks;
    if (out.size() > kXMeshMaxBytes)
      return "the file inflates to more than the " + Str(kXMeshMaxBytes) + " bytes allowed";
  }
  // Many blocks that inflate to little are refused (the library, reading such a file itself,
  // reserves a whole block of output for every block it finds).
  if (blocks * kCompressedBlock > 2 * out.size() + 2 * kCompressedBlock)
    return "a compressed file of " + Str(blocks) + " blocks that inflate to only " +
           Str(out.size()) + " bytes";
  return {};
}

// ---- Tokens of both forms ----

enum class Tok : uint8_t { End, Bad, Open, Close, Name, Number, String, Guid, Other };
// A number of the text form is its text; those of the binary form carry their type.
enum class NumType : uint8_t { Text, Int, Float };

struct Token {
  Tok kind = Tok::End;
  NumType type = NumType::Text;
  uint32_t bits = 0;      // a binary number: the whole number, or the float's bits
  std::string_view text;  // a name, a string, a number of the text form
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0';
}
bool Ends(char c) {
  return IsSpace(c) || c == ';' || c == ',' || c == '{' || c == '}' || c == '"';
}
bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// Reads the tokens of the text form (after the header line) or of the binary form (after the
// header). Copies look ahead.
class Lexer {
 public:
  Lexer(std::string_view s, bool text, bool doubles) : s_(s), text_(text), doubles_(doubles) {}

  Token Next() { return text_ ? NextText() : NextBinary(); }
  // Why the last Bad token is bad.
  const std::string& Error() const { return error_; }

  // How many numbers follow before anything else, counting no further than `limit`. False (with
  // the reason in `why`) when a damaged token comes first.
  bool NumbersAhead(uint64_t limit, uint64_t& n, std::string& why) const {
    Lexer l = *this;
    n = 0;
    while (n < limit) {
      if (l.left_ > 0) {  // the rest of a binary list at once
        uint64_t take = std::min<uint64_t>(l.left_, limit - n);
        l.left_ -= static_cast<uint32_t>(take);
        l.i_ += take * l.element_;
        n += take;
        continue;
      }
      Token t = l.Next();
      if (t.kind == Tok::Bad) {
        why = l.error_;
        return false;
      }
      if (t.kind != Tok::Number) break;
      ++n;
    }
    return true;
  }

 private:
  Token Bad(std::string why) {
    error_ = std::move(why);
    i_ = s_.size();
    return {Tok::Bad, NumType::Text, 0, {}};
  }

  Token NextText() {
    const size_t n = s_.size();
    while (i_ < n) {
      char c = s_[i_];
      if (IsSpace(c) || c == ';' || c == ',') {
        ++i_;
      } else if (c == '#' || (c == '/' && i_ + 1 < n && s_[i_ + 1] == '/')) {
        // A comment runs to the end of its line, which a CR ends as well as an LF.
        while (i_ < n && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
      } else {
        break;
      }
    }
    if (i_ >= n) return {};
    const char c = s_[i_];
    if (c == '{' || c == '}') {
      ++i_;
      return {c == '{' ? Tok::Open : Tok::Close, NumType::Text, 0, {}};
    }
    if (c == '"' || c == '<') {
      const char close = c == '"' ? '"' : '>';
      size_t end = s_.find(close, i_ + 1);
      if (end == std::string_view::npos)
        return Bad(c == '"' ? "a text string is not closed" : "a GUID is not closed");
      Token t{c == '"' ? Tok::String : Tok::Guid, NumType::Text, 0,
              s_.substr(i_ + 1, end - i_ - 1)};
      i_ = end + 1;
      if (t.text.size() > kMaxWord) return Bad("a string of " + Str(t.text.size()) + " bytes");
      return t;
    }
    size_t start = i_;
    while (i_ < n && !Ends(s_[i_])) ++i_;
    if (i_ - start > kMaxWord) return Bad("a word of " + Str(i_ - start) + " bytes");
    return {StartsNumber(c) ? Tok::Number : Tok::Name, NumType::Text, 0,
            s_.substr(start, i_ - start)};
  }

  Token NextBinary() {
    const auto* p = reinterpret_cast<const uint8_t*>(s_.data());
    const size_t n = s_.size();
    if (left_ > 0) {
      --left_;
      Token t{Tok::Number, listInts_ ? NumType::Int : NumType::Float, Dword(p + i_), {}};
      if (element_ == 8) {  // a 64-bit float, narrowed as the library narrows it
        double d = 0;
        std::memcpy(&d, p + i_, 8);
        float f = static_cast<float>(d);
        std::memcpy(&t.bits, &f, 4);
      }
      i_ += element_;
      return t;
    }
    while (true) {
      if (i_ >= n) return {};
      if (n - i_ < 2) return Bad("the file ends inside a token");
      const uint16_t token = Word(p + i_);
      i_ += 2;
      switch (token) {
        case 1:    // name
        case 2: {  // string
          if (n - i_ < 4) return Bad("the file ends inside a token");
          uint32_t len = Dword(p + i_);
          i_ += 4;
          if (len > n - i_)
            return Bad("a name or string of " + Str(len) + " bytes runs past the end");
          if (len > kMaxWord) return Bad("a name or string of " + Str(len) + " bytes");
          Token t{token == 1 ? Tok::Name : Tok::String, NumType::Text, 0, s_.substr(i_, len)};
          i_ += len;
          if (token == 2) {  // a string ends with its separator token
            if (n - i_ < 2 || (Word(p + i_) != 0x13 && Word(p + i_) != 0x14))
              return Bad("a string lacks the separator after it");
            i_ += 2;
          }
          return t;
        }
        case 3:  // one integer
          if (n - i_ < 4) return Bad("the file ends inside a token");
          i_ += 4;
          return {Tok::Number, NumType::Int, Dword(p + i_ - 4), {}};
        case 5:  // GUID
          if (n - i_ < 16) return Bad("the file ends inside a token");
          i_ += 16;
          return {Tok::Guid, NumType::Text, 0, {}};
        case 6:    // integer list
        case 7: {  // float list
          if (n - i_ < 4) return Bad("the file ends inside a token");
          const uint32_t count = Dword(p + i_);
          i_ += 4;
          const size_t element = token == 6 ? 4 : doubles_ ? 8 : 4;
          if (count > (n - i_) / element)
            return Bad("a list declares " + Str(count) + " numbers, but only " +
                       Str((n - i_) / element) + " fit in the rest of the file");
          if (count == 0) continue;
          left_ = count;
          listInts_ = token == 6;
          element_ = element;
          return NextBinary();
        }
        case 0x0a: return {Tok::Open, NumType::Text, 0, {}};
        case 0x0b: return {Tok::Close, NumType::Text, 0, {}};
        case 0x13:  // "," and ";" only separate
        case 0x14: continue;
        case 0x1f: return {Tok::Name, NumType::Text, 0, "template"};
        default:
          // Other punctuation and the type keywords of templates.
          if ((token >= 0x0c && token <= 0x12) || (token >= 0x28 && token <= 0x34))
            return {Tok::Other, NumType::Text, 0, {}};
          return Bad("unknown binary token " + Str(token));
      }
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  bool text_;
  bool doubles_;
  // Numbers left of the binary list being read, their type and size.
  uint32_t left_ = 0;
  bool listInts_ = false;
  size_t element_ = 4;
  std::string error_;
};

// What the library's number reader throws at a word that does not start as a number (its own
// error type is not exported from the library).
struct NotANumber {
  template <class... T>
  explicit NotANumber(T&&...) {}
};

// A float written as text, read with the mesh library's own reader and its special cases, so it
// comes out as the library made it from the text. False when the word is not all a number.
bool TextFloat(std::string_view word, uint32_t& bits) {
  float f = 0.0f;
  if (word != "1.#IND00" && word != "-1.#IND00" && word != "1.#QNAN0") {
    const std::string z(word);  // the reader wants the text to end with a zero
    try {
      if (Assimp::fast_atoreal_move<float, NotANumber>(z.c_str(), f) != z.c_str() + z.size())
        return false;
    } catch (const NotANumber&) {
      return false;
    }
  }
  std::memcpy(&bits, &f, 4);
  return true;
}

// A whole number written as text, as the library reads it: an optional minus, digits, 32 bits
// wrapping.
bool TextWhole(std::string_view word, uint32_t& v) {
  const bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  if (word.empty()) return false;
  v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10u + static_cast<uint32_t>(c - '0');
  }
  if (negative) v = 0u - v;
  return true;
}

// ---- The canonical file ----

// Thrown by the Writer instead of writing a piece that would take the canonical file past
// kXMeshMaxBytes.
struct TooLarge {};

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) { out_ = "xof 0303bin 0032"; }

  void Name(std::string_view s) {
    Room(6 + s.size());
    EndRun();
    Word(1);
    Dword(static_cast<uint32_t>(s.size()));
    out_ += s;
  }
  void String(std::string_view s) {
    Room(8 + s.size());
    EndRun();
    Word(2);
    Dword(static_cast<uint32_t>(s.size()));
    out_ += s;
    Word(0x14);
  }
  void Open() {
    Room(2);
    EndRun();
    Word(0x0a);
  }
  void Close() {
    Room(2);
    EndRun();
    Word(0x0b);
  }
  // Type, instance name unless it has none, "{".
  void Head(std::string_view type, std::string_view name) {
    Name(type);
    if (!name.empty()) Name(name);
    Open();
  }
  // Where the number went, for Patch.
  size_t Int(uint32_t v) { return Number(6, v); }
  void Float(uint32_t bits) { Number(7, bits); }
  void Patch(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  }
  // Where the next object will start.
  size_t Mark() {
    EndRun();
    return out_.size();
  }
  // What was written since `mark`, taken out.
  std::string Cut(size_t mark) {
    EndRun();
    std::string cut = out_.substr(mark);
    out_.resize(mark);
    return cut;
  }
  // Objects taken out before (by Cut), written again.
  void Objects(std::string_view bytes) {
    Room(bytes.size());
    EndRun();
    out_ += bytes;
  }
  // Bytes taken out (by Cut) to be written at the end: they count towards the file's size.
  void SetAside(size_t bytes) { aside_ = bytes; }

 private:
  // Throws TooLarge when `bytes` more would take the file past kXMeshMaxBytes.
  void Room(size_t bytes) const {
    if (bytes > kXMeshMaxBytes - std::min(kXMeshMaxBytes, out_.size() + aside_)) throw TooLarge{};
  }
  void Word(uint16_t v) {
    out_ += static_cast<char>(v & 0xFF);
    out_ += static_cast<char>(v >> 8);
  }
  void Dword(uint32_t v) {
    Word(static_cast<uint16_t>(v & 0xFFFF));
    Word(static_cast<uint16_t>(v >> 16));
  }
  size_t Number(uint16_t list, uint32_t v) {
    Room(run_ != list ? 10 : 4);  // a new list's token and count, and the number
    if (run_ != list) {
      EndRun();
      Word(list);
      runCountAt_ = out_.size();
      Dword(0);
      run_ = list;
    }
    ++runCount_;
    const size_t at = out_.size();
    Dword(v);
    return at;
  }
  void EndRun() {
    if (run_ == 0) return;
    Patch(runCountAt_, runCount_);
    run_ = 0;
    runCount_ = 0;
  }

  std::string& out_;
  size_t aside_ = 0;
  uint16_t run_ = 0;  // 6 or 7 while a list is open
  size_t runCountAt_ = 0;
  uint32_t runCount_ = 0;
};

// ---- The objects ----

struct Head {
  std::string_view type;
  std::string_view name;
};

struct MeshFacts {
  uint32_t vertices = 0;
  std::vector<uint32_t> faceSizes;
  unsigned textureSets = 0;
  unsigned colourSets = 0;
  uint32_t bones = 0;
  bool materialList = false;
};

enum class Took : uint8_t { Yes, No, Failed };
Took Taken(bool ok) { return ok ? Took::Yes : Took::Failed; }

// Reads the file's objects, checks each as it goes and writes the ones the library uses. Each
// known object reads its data in the library's order and shape; what follows its data may only
// be nested objects and references.
class Reader {
 public:
  Reader(const Lexer& lexer, std::string& out) : lex_(lexer), w_(out) {}

  std::string Run() {
    while (error_.empty()) {
      Token t = lex_.Next();
      if (t.kind == Tok::End) break;
      if (t.kind == Tok::Bad) {
        Fail(lex_.Error());
      } else if (t.kind == Tok::Close) {
        // a stray brace at the top closes nothing: passed over, as the library does
      } else if (t.kind == Tok::Name && t.text == "template") {
        SkipTemplate();
      } else if (t.kind == Tok::Name) {
        Head h;
        if (!ReadHead(t, h)) {
          Fail("data outside of any object");
          break;
        }
        Took took = TopObject(h);
        if (took == Took::No) Skip(h.type, 1);
      } else {
        Fail("data outside of any object");
      }
    }
    // The top-level materials that no list refers to (those that one does are written in the
    // lists instead): the library gathers them from anywhere in the file and makes them the
    // scene's first materials.
    if (error_.empty()) {
      for (size_t id : topMaterials_)
        if (!referenced_[id]) w_.Objects(materials_[id]);
    }
    if (error_.empty() && !looseMeshes_.empty()) {
      // The library puts the meshes outside frames in the root frame, in place of its own when
      // the file has one top-level frame: then they get a top-level frame of their own.
      w_.SetAside(0);
      if (topFrames_ == 1) {
        w_.Head("Frame", "");
        w_.Objects(looseMeshes_);
        w_.Close();
      } else {
        w_.Objects(looseMeshes_);
      }
    }
    return error_;
  }

 private:
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }
  static std::string S(std::string_view s) { return std::string(s); }

  // ---- Structure ----

  // A type name, an optional instance name and GUID, then "{": true, and read through the "{",
  // when one starts at `first`.
  bool ReadHead(const Token& first, Head& h) {
    Lexer l = lex_;
    Token t = l.Next();
    std::string_view name;
    if (t.kind == Tok::Name || (t.kind == Tok::Number && t.type == NumType::Text)) {
      name = t.text;
      t = l.Next();
    }
    if (t.kind == Tok::Guid) t = l.Next();
    if (t.kind == Tok::Bad) return Fail(l.Error());
    if (t.kind != Tok::Open) return false;
    lex_ = l;
    h = {first.text, name};
    return true;
  }

  bool NameFits(std::string_view name) {
    if (name.size() > kMaxName)
      return Fail("a name of " + Str(name.size()) + " bytes, past the " + Str(kMaxName) +
                  " the mesh library holds");
    return true;
  }

  // Writes the head of a known object.
  bool Begin(std::string_view type, const Head& h) {
    // The library would take a name "{" for the brace itself.
    if (h.name == "{") return Fail("an object named {");
    if (!NameFits(h.name)) return false;
    w_.Head(type, h.name);
    return true;
  }

  // Passes over an object the library does not use (its "{" read), keeping count of the depth.
  bool Skip(std::string_view type, int depth) {
    int open = 0;  // braces opened inside it
    while (true) {
      Token t = lex_.Next();
      if (t.kind == Tok::Bad) return Fail(lex_.Error());
      if (t.kind == Tok::End) return Fail("object " + S(type) + " is not closed");
      if (t.kind == Tok::Open && depth + ++open > kMaxDepth)
        return Fail("objects nested deeper than " + Str(kMaxDepth));
      if (t.kind == Tok::Close && open-- == 0) return true;
    }
  }

  bool SkipTemplate() {
    while (true) {
      Token t = lex_.Next();
      if (t.kind == Tok::Bad) return Fail(lex_.Error());
      if (t.kind == Tok::End) return Fail("a template without its body");
      if (t.kind == Tok::Open) return Skip("template", 1);
    }
  }

  // "{ name }" after its "{": the name, empty when it has none.
  bool Reference(std::string_view type, std::string_view& name) {
    Token t = lex_.Next();
    if (t.kind == Tok::Name || (t.kind == Tok::Number && t.type == NumType::Text)) {
      name = t.text;
      t = lex_.Next();
    }
    if (t.kind == Tok::Guid) t = lex_.Next();
    if (t.kind == Tok::Bad) return Fail(lex_.Error());
    if (t.kind != Tok::Close) return Fail("a reference in " + S(type) + " is not closed");
    return true;
  }

  // A reference the library uses: written, with its name.
  bool KeptReference(std::string_view type, std::string_view name) {
    if (name.empty()) return Fail("a reference without a name in " + S(type));
    if (!NameFits(name)) return false;
    w_.Open();
    w_.Name(name);
    w_.Close();
    return true;
  }

  // The rest of a known object after its data, through its closing brace: nested objects go to
  // `child` (which tells whether it took one; the rest are passed over) and references to
  // `reference` (which may pass them over).
  template <class Child, class Ref>
  bool Rest(std::string_view type, int depth, Child&& child, Ref&& reference) {
    bool nested = false;
    while (true) {
      Token t = lex_.Next();
      switch (t.kind) {
        case Tok::Close: w_.Close(); return true;
        case Tok::End: return Fail("object " + S(type) + " is not closed");
        case Tok::Bad: return Fail(lex_.Error());
        case Tok::Open: {
          std::string_view name;
          if (!Reference(type, name) || !reference(name)) return false;
          nested = true;
          break;
        }
        case Tok::Name: {
          Head h;
          if (!ReadHead(t, h))
            return Fail("unexpected word " + Shown(t.text) + " in " + S(type));
          if (depth + 1 > kMaxDepth) return Fail("objects nested deeper than " + Str(kMaxDepth));
          Took took = child(h, depth + 1);
          if (took == Took::Failed || (took == Took::No && !Skip(h.type, depth + 1))) return false;
          nested = true;
          break;
        }
        case Tok::Number: {
          if (nested) return Fail("data after the objects nested in " + S(type));
          uint64_t more = 0;
          std::string why;
          if (!lex_.NumbersAhead(UINT64_MAX, more, why)) return Fail(why);
          return Fail(S(type) + " holds " + Str(more + 1) + " numbers too many");
        }
        case Tok::String:
          if (nested) return Fail("data after the objects nested in " + S(type));
          return Fail(S(type) + " holds a text string where none belongs");
        default: return Fail("unexpected token in " + S(type));
      }
    }
  }
  // Rest for an object that holds nothing the library reads after its data.
  bool Close(std::string_view type, int depth) {
    return Rest(
        type, depth, [](const Head&, int) { return Took::No; },
        [](std::string_view) { return true; });
  }
  static bool PassOver(std::string_view) { return true; }

  // ---- Data ----

  // The next number as a whole number, written out; `at` gets where it went.
  bool Int(std::string_view type, const char* what, uint32_t& v, size_t* at = nullptr) {
    Token t = lex_.Next();
    if (t.kind == Tok::Bad) return Fail(lex_.Error());
    if (t.kind != Tok::Number) return Fail(S(type) + " ends before its " + what);
    if (t.type == NumType::Float || (t.type == NumType::Text && !TextWhole(t.text, v)))
      return Fail(S(type) + ": " + what + " is not a whole number");
    if (t.type == NumType::Int) v = t.bits;
    size_t where = w_.Int(v);
    if (at != nullptr) *at = where;
    return true;
  }
  // A count of things of at least `per` numbers each, which must fit in the numbers that follow,
  // and be no more than `most`.
  bool Count(std::string_view type, const char* what, uint32_t per, uint32_t& n,
             uint32_t most = UINT32_MAX) {
    if (!Int(type, what, n)) return false;
    const uint64_t need = uint64_t{n} * per;
    uint64_t have = 0;
    std::string why;
    if (!lex_.NumbersAhead(need, have, why)) return Fail(why);
    if (have < need)
      return Fail(S(type) + " declares " + Str(n) + " " + what + ", but holds data for at most " +
                  Str(have / per));
    if (n > most)
      return Fail(S(type) + " declares " + Str(n) + " " + what + ", past the " + Str(most) +
                  " allowed");
    return true;
  }
  bool Index(std::string_view type, const char* what, uint32_t limit) {
    uint32_t v = 0;
    if (!Int(type, what, v)) return false;
    if (v >= limit)
      return Fail(S(type) + ": " + what + " " + Str(v) + " is past the " + Str(limit) +
                  " there are");
    return true;
  }
  bool Floats(std::string_view type, const char* what, uint64_t n) {
    for (uint64_t k = 0; k < n; ++k) {
      Token t = lex_.Next();
      if (t.kind == Tok::Bad) return Fail(lex_.Error());
      if (t.kind != Tok::Number) return Fail(S(type) + " ends before its " + what);
      uint32_t bits = t.bits;
      if (t.type == NumType::Int)
        return Fail(S(type) + ": a whole number where a float belongs (" + what + ")");
      if (t.type == NumType::Text && !TextFloat(t.text, bits))
        return Fail(S(type) + ": " + Shown(t.text) + " is not a number");
      w_.Float(bits);
    }
    return true;
  }
  bool String(std::string_view type, const char* missing, std::string_view* text = nullptr) {
    Token t = lex_.Next();
    if (t.kind == Tok::Bad) return Fail(lex_.Error());
    if (t.kind != Tok::String) return Fail(S(type) + " without its " + missing);
    w_.String(t.text);
    if (text != nullptr) *text = t.text;
    return true;
  }

  // ---- The objects the library uses ----

  Took TopObject(const Head& h) {
    if (h.type == "Frame") {
      // The library takes a first top-level frame named $dummy_root for the root it makes to
      // hold several, and puts the later top-level frames in it: an empty frame before it has
      // the library make a root of its own.
      if (topFrames_ == 0 && h.name == "$dummy_root") EmptyFrame();
      ++topFrames_;
      FrameFacts facts;
      return Taken(Frame(h, 1, facts));
    }
    if (h.type == "Mesh") {
      // Meshes outside frames are written at the end (the library gathers them and builds them
      // after the frames' wherever they are).
      const size_t mark = w_.Mark();
      if (!Mesh(h, 1)) return Took::Failed;
      looseMeshes_ += w_.Cut(mark);
      w_.SetAside(looseMeshes_.size());
      return Took::Yes;
    }
    if (h.type == "Material") {
      if (!CountMaterials(1)) return Took::Failed;
      size_t id = 0;
      if (!KeptMaterial(h, 1, true, id)) return Took::Failed;
      topMaterials_.push_back(id);
      return Took::Yes;
    }
    if (h.type == "AnimTicksPerSecond") return Taken(Fixed(h, 1, "AnimTicksPerSecond", 1, 0));
    if (h.type == "AnimationSet") return Taken(AnimationSet(h, 1));
    return Took::No;
  }

  // An object of `ints` whole numbers, then `floats` floats.
  bool Fixed(const Head& h, int depth, std::string_view type, int ints, int floats) {
    if (!Begin(type, h)) return false;
    uint32_t v = 0;
    for (int k = 0; k < ints; ++k)
      if (!Int(type, "numbers", v)) return false;
    return Floats(type, "numbers", floats) && Close(type, depth);
  }

  struct FrameFacts {
    bool meshes = false;
    bool frames = false;
  };

  bool Frame(const Head& h, int depth, FrameFacts& facts) {
    if (++frames_ > kXMeshMaxFrames)
      return Fail("more than " + Str(kXMeshMaxFrames) + " frames in the file");
    if (!Begin("Frame", h)) return false;
    return Rest(
        "Frame", depth,
        [&](const Head& c, int d) {
          if (c.type == "Frame") {
            FrameFacts child;
            if (!Frame(c, d, child)) return Took::Failed;
            facts.frames = true;
            // The library merges an unnamed frame that holds meshes into a parent that holds no
            // meshes and no other frame, and drops the frames it holds: an empty frame beside it
            // keeps it a frame of its own.
            if (c.name.empty() && child.meshes && child.frames) EmptyFrame();
            return Took::Yes;
          }
          if (c.type == "FrameTransformMatrix")
            return Taken(Fixed(c, d, "FrameTransformMatrix", 0, 16));
          if (c.type == "Mesh") {
            facts.meshes = true;
            return Taken(Mesh(c, d));
          }
          return Took::No;
        },
        PassOver);
  }

  void EmptyFrame() {
    w_.Head("Frame", "");
    w_.Close();
  }

  bool Mesh(const Head& h, int depth) {
    if (++meshes_ > kXMeshMaxMeshes)
      return Fail("more than " + Str(kXMeshMaxMeshes) + " meshes in the file");
    if (!Begin("Mesh", h)) return false;
    MeshFacts m;
    uint32_t faces = 0;
    if (!Count("Mesh", "vertices", 3, m.vertices)) return false;
    vertices_ += m.vertices;
    if (vertices_ > kXMeshMaxVertices)
      return Fail("more than " + Str(kXMeshMaxVertices) + " vertices in the file");
    if (!Floats("Mesh", "vertices", uint64_t{3} * m.vertices) || !Count("Mesh", "faces", 4, faces))
      return false;
    faces_ += faces;
    if (faces_ > kXMeshMaxFaces)
      return Fail("more than " + Str(kXMeshMaxFaces) + " faces in the file");
    m.faceSizes.reserve(faces);  // as many as the numbers that follow can hold
    for (uint32_t f = 0; f < faces; ++f) {
      uint32_t n = 0;
      if (!Count("Mesh", "face indices", 1, n, kXMeshMaxCornersPerFace)) return false;
      if (n < 3) return Fail("Mesh: a face with " + Str(n) + " corners");
      corners_ += n;
      if (corners_ > kXMeshMaxFaceCorners)
        return Fail("more than " + Str(kXMeshMaxFaceCorners) + " face corners in the file");
      for (uint32_t c = 0; c < n; ++c)
        if (!Index("Mesh", "vertex index", m.vertices)) return false;
      m.faceSizes.push_back(n);
    }
    return Rest(
        "Mesh", depth,
        [&](const Head& c, int d) {
          if (c.type == "MeshNormals") return Taken(Normals(c, d, m));
          if (c.type == "MeshTextureCoords") return Taken(TextureCoords(c, d, m));
          if (c.type == "MeshVertexColors") return Taken(VertexColours(c, d, m));
          if (c.type == "MeshMaterialList") return Taken(MaterialList(c, d, m));
          if (c.type == "SkinWeights") return Taken(SkinWeights(c, d, m));
          if (c.type == "XSkinMeshHeader") return Taken(Fixed(c, d, "XSkinMeshHeader", 3, 0));
          return Took::No;
        },
        PassOver);
  }

  bool Normals(const Head& h, int depth, const MeshFacts& m) {
    constexpr std::string_view kType = "MeshNormals";
    if (!Begin(kType, h)) return false;
    uint32_t normals = 0;
    uint32_t faces = 0;
    if (!Count(kType, "normals", 3, normals) || !Floats(kType, "normals", uint64_t{3} * normals) ||
        !Count(kType, "faces", 4, faces))
      return false;
    if (faces != m.faceSizes.size())
      return Fail("MeshNormals: " + Str(faces) + " faces for a mesh of " +
                  Str(m.faceSizes.size()));
    for (size_t f = 0; f < faces; ++f) {
      uint32_t size = 0;
      if (!Int(kType, "face size", size)) return false;
      if (size != m.faceSizes[f])
        return Fail("MeshNormals: face " + Str(f) + " has " + Str(size) + " corners, not " +
                    Str(m.faceSizes[f]));
      for (uint32_t c = 0; c < size; ++c)
        if (!Index(kType, "normal index", normals)) return false;
    }
    return Close(kType, depth);
  }

  bool TextureCoords(const Head& h, int depth, MeshFacts& m) {
    constexpr std::string_view kType = "MeshTextureCoords";
    if (m.textureSets == AI_MAX_NUMBER_OF_TEXTURECOORDS)
      return Fail("Mesh holds more than " + Str(AI_MAX_NUMBER_OF_TEXTURECOORDS) +
                  " sets of texture coordinates");
    ++m.textureSets;
    uint32_t n = 0;
    if (!Begin(kType, h) || !Count(kType, "texture coordinates", 2, n)) return false;
    if (n != m.vertices)
      return Fail("MeshTextureCoords: " + Str(n) + " for " + Str(m.vertices) + " vertices");
    return Floats(kType, "texture coordinates", uint64_t{2} * n) && Close(kType, depth);
  }

  bool VertexColours(const Head& h, int depth, MeshFacts& m) {
    constexpr std::string_view kType = "MeshVertexColors";
    if (m.colourSets == AI_MAX_NUMBER_OF_COLOR_SETS)
      return Fail("Mesh holds more than " + Str(AI_MAX_NUMBER_OF_COLOR_SETS) + " colour sets");
    ++m.colourSets;
    uint32_t n = 0;
    if (!Begin(kType, h) || !Count(kType, "colours", 5, n)) return false;
    if (n != m.vertices)
      return Fail("MeshVertexColors: " + Str(n) + " for " + Str(m.vertices) + " vertices");
    for (uint32_t c = 0; c < n; ++c)
      if (!Index(kType, "vertex index", m.vertices) || !Floats(kType, "colours", 4)) return false;
    return Close(kType, depth);
  }

  // The list is written with its references resolved: each material a reference names is written
  // in the list in its place, once however many entries name it, and the face materials are
  // renumbered to match. (The library would give a referenced material the index of its place in
  // the list rather than of the material it names, and looks each name up among all materials.)
  bool MaterialList(const Head& h, int depth, MeshFacts& m) {
    constexpr std::string_view kType = "MeshMaterialList";
    // The library adds a second list's face materials to the first's, past the faces there are.
    if (m.materialList) return Fail("Mesh holds a second MeshMaterialList");
    m.materialList = true;
    if (!Begin(kType, h)) return false;
    uint32_t declared = 0;
    size_t countAt = 0;
    uint32_t n = 0;
    if (!Int(kType, "material count", declared, &countAt) ||
        !Count(kType, "face materials", 1, n))
      return false;
    // One face material stands for all faces; the library reads it as the first face's, so
    // there must be one.
    if (n != m.faceSizes.size() && (n != 1 || m.faceSizes.empty()))
      return Fail("MeshMaterialList: " + Str(n) + " face materials for " +
                  Str(m.faceSizes.size()) + " faces");
    std::vector<uint32_t> indices(n);
    std::vector<size_t> at(n);
    for (uint32_t k = 0; k < n; ++k)
      if (!Int(kType, "material index", indices[k], &at[k])) return false;
    // The list's entries, its own materials and those its references name, each as the material
    // read (materials_'s index).
    std::vector<size_t> entries;
    auto room = [&] {
      if (entries.size() < kXMeshMaxMaterialsPerMesh) return true;
      return Fail("MeshMaterialList holds more than " + Str(kXMeshMaxMaterialsPerMesh) +
                  " materials");
    };
    const size_t start = w_.Mark();
    bool ok = Rest(
        kType, depth,
        [&](const Head& c, int d) {
          if (c.type != "Material") return Took::No;
          if (!room()) return Took::Failed;
          size_t id = 0;
          if (!KeptMaterial(c, d, false, id)) return Took::Failed;
          entries.push_back(id);
          return Took::Yes;
        },
        [&](std::string_view name) {
          if (!room()) return false;
          if (name.empty()) return Fail("a reference without a name in MeshMaterialList");
          auto found = materialNamed_.find(name);
          if (found == materialNamed_.end())
            return Fail("MeshMaterialList refers to a material " + Shown(name) +
                        " that no material before it is named");
          entries.push_back(found->second.id);
          referenced_[found->second.id] = true;
          return true;
        });
    if (!ok) return false;
    for (uint32_t index : indices)
      if (index >= entries.size())
        return Fail("MeshMaterialList: material index " + Str(index) + " is past the " +
                    Str(entries.size()) + " there are");
    // What Rest wrote (the list's own materials and its closing brace) gives way to the list as
    // the library is to read it.
    w_.Cut(start);
    std::vector<uint32_t> place(entries.size());
    std::unordered_map<size_t, uint32_t> written;
    for (size_t e = 0; e < entries.size(); ++e) {
      auto [it, first] = written.emplace(entries[e], static_cast<uint32_t>(written.size()));
      place[e] = it->second;
      if (first) w_.Objects(materials_[entries[e]]);
    }
    w_.Close();
    if (!CountMaterials(static_cast<uint32_t>(written.size()))) return false;
    w_.Patch(countAt, static_cast<uint32_t>(written.size()));
    for (uint32_t k = 0; k < n; ++k) w_.Patch(at[k], place[indices[k]]);
    return true;
  }

  // `more` materials written, within the file's limit.
  bool CountMaterials(uint32_t more) {
    materialCount_ += more;
    if (materialCount_ > kXMeshMaxMaterials)
      return Fail("more than " + Str(kXMeshMaxMaterials) + " materials in the file");
    return true;
  }

  // A material, read and kept (as `id`) to be written where it is used. A name refers to the
  // first material of that name, a top-level one before any other, as the library looks them up.
  bool KeptMaterial(const Head& h, int depth, bool topLevel, size_t& id) {
    const size_t mark = w_.Mark();
    if (!Material(h, depth)) return false;
    id = materials_.size();
    materials_.emplace_back(w_.Cut(mark));
    referenced_.push_back(false);
    if (!h.name.empty()) {
      auto [it, first] = materialNamed_.emplace(h.name, Named{id, topLevel});
      if (!first && topLevel && !it->second.topLevel) it->second = {id, true};
    }
    return true;
  }

  bool Material(const Head& h, int depth) {
    if (!Begin("Material", h)) return false;
    // Diffuse RGBA, specular exponent, specular RGB, emissive RGB.
    if (!Floats("Material", "colours", 11)) return false;
    return Rest(
        "Material", depth,
        [&](const Head& c, int d) {
          if (c.type == "TextureFilename" || c.type == "TextureFileName")
            return Taken(FileName(c, d, "TextureFilename"));
          if (c.type == "NormalmapFilename" || c.type == "NormalmapFileName")
            return Taken(FileName(c, d, "NormalmapFilename"));
          return Took::No;
        },
        PassOver);
  }

  bool FileName(const Head& h, int depth, std::string_view type) {
    if (!Begin(type, h)) return false;
    const Token t = lex_.Next();
    if (t.kind == Tok::Bad) return Fail(lex_.Error());
    if (t.kind != Tok::String) return Fail(S(type) + " without its file name");
    // The library reads a doubled "\" in a file name as one, which would join the second byte
    // 0x5C of a double-byte character to the separator after it ("能\a.bmp", 94 5C 5C 61, would
    // open "能a.bmp"): the name goes to it with every separator written "/", which the file
    // layers read as "\", so that no "\" is left but such second bytes.
    w_.String(WithSlashSeparators(t.text));
    const std::string_view name = t.text;
    // The library keeps a file name in the same 1024 bytes as a bone's (a longer one cut short),
    // and the loaders open the file it names.
    if (name.size() > kMaxName)
      return Fail(S(type) + ": a file name of " + Str(name.size()) + " bytes, past the " +
                  Str(kMaxName) + " the mesh library holds");
    return Close(type, depth);
  }

  bool SkinWeights(const Head& h, int depth, MeshFacts& m) {
    constexpr std::string_view kType = "SkinWeights";
    if (++m.bones > kXMeshMaxBonesPerMesh)
      return Fail("Mesh has more than " + Str(kXMeshMaxBonesPerMesh) + " bones");
    uint32_t n = 0;
    std::string_view bone;
    if (!Begin(kType, h) || !String(kType, "bone name", &bone)) return false;
    // The library keeps a bone's name in the same 1024 bytes as a frame's (a longer one as empty).
    if (!NameFits(bone) || !Count(kType, "weights", 2, n)) return false;
    weights_ += n;
    if (weights_ > kXMeshMaxSkinWeights)
      return Fail("more than " + Str(kXMeshMaxSkinWeights) + " skin weights in the file");
    for (uint32_t k = 0; k < n; ++k)
      if (!Index(kType, "weight's vertex index", m.vertices)) return false;
    return Floats(kType, "weights", n) && Floats(kType, "offset matrix", 16) &&
           Close(kType, depth);
  }

  bool AnimationSet(const Head& h, int depth) {
    if (!Begin("AnimationSet", h)) return false;
    uint32_t animations = 0;
    if (!Rest(
            "AnimationSet", depth,
            [&](const Head& c, int d) {
              if (c.type != "Animation") return Took::No;
              ++animations;
              return Taken(Animation(c, d));
            },
            PassOver))
      return false;
    // The library drops an AnimationSet without animations, and the sets after it would take
    // its place.
    if (animations == 0) {
      emptySet_ = true;
    } else if (emptySet_) {
      return Fail("an AnimationSet without animations comes before another");
    }
    return true;
  }

  bool Animation(const Head& h, int depth) {
    if (!Begin("Animation", h)) return false;
    return Rest(
        "Animation", depth,
        [&](const Head& c, int d) {
          return c.type == "AnimationKey" ? Taken(AnimationKey(c, d)) : Took::No;
        },
        [&](std::string_view name) { return KeptReference("Animation", name); });
  }

  bool AnimationKey(const Head& h, int depth) {
    constexpr std::string_view kType = "AnimationKey";
    uint32_t keyType = 0;
    uint32_t keys = 0;
    if (!Begin(kType, h) || !Int(kType, "key type", keyType)) return false;
    if (keyType > 4) return Fail("AnimationKey: unknown key type " + Str(keyType));
    // Rotation quaternion, scale, position, matrix (3 and 4).
    const uint32_t size = keyType == 0 ? 4 : keyType <= 2 ? 3 : 16;
    if (!Count(kType, "keys", 2 + size, keys)) return false;
    for (uint32_t k = 0; k < keys; ++k) {
      uint32_t time = 0;
      uint32_t got = 0;
      if (!Int(kType, "key time", time) || !Int(kType, "key size", got)) return false;
      if (got != size)
        return Fail("AnimationKey: a key of " + Str(got) + " values where " + Str(size) +
                    " belong");
      if (!Floats(kType, "key values", size)) return false;
    }
    return Close(kType, depth);
  }

  Lexer lex_;
  Writer w_;
  std::string error_;
  // What the file holds so far, against its limits.
  uint32_t frames_ = 0;
  uint32_t topFrames_ = 0;
  uint32_t meshes_ = 0;
  bool emptySet_ = false;
  // The meshes outside frames, as written.
  std::string looseMeshes_;
  uint32_t materialCount_ = 0;
  uint64_t vertices_ = 0;
  uint64_t faces_ = 0;
  uint64_t corners_ = 0;
  uint64_t weights_ = 0;
  // The materials kept for references, as written, and the one each name refers to.
  struct Named {
    size_t id;
    bool topLevel;
  };
  std::vector<std::string> materials_;
  std::vector<bool> referenced_;
  std::unordered_map<std::string_view, Named> materialNamed_;
  // The top-level materials, in order.
  std::vector<size_t> topMaterials_;
};

}  // namespace

std::string CanonicalXMesh(const void* data, size_t size, std::string& out) {
  out.clear();
  const auto* p = static_cast<const uint8_t*>(data);
  if (p == nullptr || size < 16 || std::memcmp(p, "xof ", 4) != 0) return "not an X file";
  std::string_view format(reinterpret_cast<const char*>(p) + 8, 4);
  std::string_view floats(reinterpret_cast<const char*>(p) + 12, 4);
  if (floats != "0032" && floats != "0064") return "unknown float size";
  const bool doubles = floats == "0064";
  std::string inflated;
  if (size > kXMeshMaxBytes)
    return "a file of " + Str(size) + " bytes, past the " + Str(kXMeshMaxBytes) + " allowed";
  std::string_view body(reinterpret_cast<const char*>(p) + 16, size - 16);
  bool text = false;
  if (format == "txt ") {
    text = true;
    // The header's line ends at its first CR or LF.
    size_t eol = body.find_first_of("\r\n");
    body.remove_prefix(eol == std::string_view::npos ? body.size() : eol + 1);
  } else if (format == "bin ") {
    text = false;
  } else if (format == "tzip" || format == "bzip") {
    text = format == "tzip";
    if (std::string why = Inflate(p, size, inflated); !why.empty()) return why;
    body = inflated;
  } else {
    return "unknown X file format";
  }
  std::string why;
  try {
    why = Reader(Lexer(body, text, doubles), out).Run();
  } catch (const TooLarge&) {
    why = "the file rewritten for the mesh library takes more than the " + Str(kXMeshMaxBytes) +
          " bytes allowed";
  }
  if (!why.empty()) std::string().swap(out);
  return why;
}

}  // namespace kit

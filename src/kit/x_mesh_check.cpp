#include "kit/x_mesh_check.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "kit/stream_services.h"

namespace kit {
namespace {

// Objects nest no deeper than this (the library reads frames recursively).
constexpr int kMaxDepth = 128;
// A compressed file inflates to no more than this.
constexpr size_t kMaxInflated = size_t{64} << 20;
// Output of one compressed block at most, as the library reserves it per block.
constexpr size_t kCompressedBlock = 32786;

enum class Kind : uint8_t { Name, String, Number, Open, Close, Other };

struct Token {
  Kind kind = Kind::Other;
  bool whole = false;  // a number the library can read as a count or an index
  uint32_t value = 0;  // as the library reads a whole number
  std::string_view text;
};

std::string Str(uint64_t v) { return std::to_string(v); }

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// ---- Tokens of the text form ----

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool Ends(char c) {
  return IsSpace(c) || c == ';' || c == ',' || c == '{' || c == '}' || c == '"' || c == '\0';
}

std::string TextTokens(std::string_view s, std::vector<Token>& out) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (IsSpace(c) || c == ';' || c == ',' || c == '\0') {
      ++i;
    } else if (c == '#' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '{' || c == '}') {
      out.push_back({c == '{' ? Kind::Open : Kind::Close, false, 0, s.substr(i, 1)});
      ++i;
    } else if (c == '"') {
      size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) return "a text string is not closed";
      out.push_back({Kind::String, false, 0, s.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else if (c == '<') {
      size_t end = s.find('>', i + 1);
      if (end == std::string_view::npos) return "a GUID is not closed";
      out.push_back({Kind::Other, false, 0, s.substr(i, end + 1 - i)});
      i = end + 1;
    } else if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
      // A whole number is read as the library reads it: 32 bits, wrapping, a minus negating.
      size_t start = i;
      bool negative = c == '-';
      if (c == '-' || c == '+') ++i;
      uint32_t v = 0;
      bool digits = false;
      while (i < s.size() && IsDigit(s[i])) {
        v = v * 10u + static_cast<uint32_t>(s[i] - '0');
        digits = true;
        ++i;
      }
      bool whole = digits;
      while (i < s.size() && !Ends(s[i])) {  // fraction, exponent, "1.#IND00"
        whole = false;
        ++i;
      }
      if (!digits && i == start + 1 && c != '.') return "a sign without a number";
      out.push_back({Kind::Number, whole, negative ? 0u - v : v, s.substr(start, i - start)});
    } else {
      size_t start = i;
      while (i < s.size() && !Ends(s[i])) ++i;
      out.push_back({Kind::Name, false, 0, s.substr(start, i - start)});
    }
  }
  return {};
}

// ---- Tokens of the binary form ----

std::string BinaryTokens(std::string_view s, bool doubles, std::vector<Token>& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const size_t n = s.size();
  const size_t floatSize = doubles ? 8 : 4;
  size_t i = 0;
  auto need = [&](size_t bytes) { return n - i >= bytes; };
  while (i < n) {
    if (!need(2)) return "the file ends inside a token";
    uint16_t token = Word(p + i);
    i += 2;
    switch (token) {
      case 1:    // name
      case 2: {  // string
        if (!need(4)) return "the file ends inside a token";
        uint32_t len = Dword(p + i);
        i += 4;
        if (!need(len)) return "a name or string of " + Str(len) + " bytes runs past the end";
        out.push_back({token == 1 ? Kind::Name : Kind::String, false, 0, s.substr(i, len)});
        i += len;
        // A string ends with its separator token.
        if (token == 2 && need(2) && (Word(p + i) == 0x13 || Word(p + i) == 0x14)) i += 2;
        break;
      }
      case 3:  // one integer
        if (!need(4)) return "the file ends inside a token";
        out.push_back({Kind::Number, true, Dword(p + i), {}});
        i += 4;
        break;
      case 5:  // GUID
        if (!need(16)) return "the file ends inside a token";
        out.push_back({Kind::Other, false, 0, {}});
        i += 16;
        break;
      case 6:    // integer list
      case 7: {  // float list
        if (!need(4)) return "the file ends inside a token";
        uint32_t count = Dword(p + i);
        i += 4;
        size_t element = token == 6 ? 4 : floatSize;
        if (count > (n - i) / element)
          return "a list declares " + Str(count) + " numbers, but only " + Str((n - i) / element) +
                 " fit in the rest of the file";
        for (uint32_t k = 0; k < count; ++k) {
          out.push_back({Kind::Number, token == 6, Dword(p + i), {}});
          i += element;
        }
        break;
      }
      case 0x0a: out.push_back({Kind::Open, false, 0, {}}); break;
      case 0x0b: out.push_back({Kind::Close, false, 0, {}}); break;
      case 0x1f: out.push_back({Kind::Name, false, 0, "template"}); break;
      default:
        // Punctuation and the type keywords of templates.
        if ((token >= 0x0c && token <= 0x14) || (token >= 0x28 && token <= 0x34)) {
          out.push_back({Kind::Other, false, 0, {}});
          break;
        }
        return "unknown binary token " + Str(token);
    }
  }
  return {};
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
    if (out.size() > kMaxInflated) return "the file inflates to more than 64 MiB";
  }
  // The library reserves a whole block of output for every block it finds.
  if (blocks * kCompressedBlock > 2 * out.size() + 2 * kCompressedBlock)
    return "a compressed file of " + Str(blocks) + " blocks that inflate to only " +
           Str(out.size()) + " bytes";
  return {};
}

// ---- The objects ----

struct MeshFacts {
  uint32_t vertices = 0;
  std::vector<uint32_t> faceSizes;
};

class Walker {
 public:
  explicit Walker(const std::vector<Token>& tokens) : t_(tokens) {}

  std::string Run() {
    while (i_ < t_.size() && error_.empty()) {
      const Token& k = t_[i_];
      if (k.kind == Kind::Close) {
        ++i_;  // the library passes over a stray brace at the top
      } else if (k.kind == Kind::Name && k.text == "template") {
        SkipTemplate();
      } else if (k.kind == Kind::Name) {
        Object(1, nullptr);
      } else {
        Fail("data outside of any object");
      }
    }
    return error_;
  }

 private:
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  void SkipTemplate() {
    ++i_;
    while (i_ < t_.size() && t_[i_].kind != Kind::Open) ++i_;
    if (i_ >= t_.size()) {
      Fail("a template without its body");
      return;
    }
    int depth = 0;
    for (; i_ < t_.size(); ++i_) {
      if (t_[i_].kind == Kind::Open) ++depth;
      if (t_[i_].kind == Kind::Close && --depth == 0) {
        ++i_;
        return;
      }
    }
    Fail("a template is not closed");
  }

  // Type name, optional instance name and GUID, "{", data, nested objects and references, "}".
  bool Object(int depth, const MeshFacts* mesh) {
    if (depth > kMaxDepth) return Fail("objects nested deeper than " + Str(kMaxDepth));
    std::string type(t_[i_].text);
    ++i_;
    // An instance name may look like a number ("Frame 1stBone {").
    if (i_ + 1 < t_.size() && (t_[i_].kind == Kind::Name || t_[i_].kind == Kind::Number) &&
        (t_[i_ + 1].kind == Kind::Open || t_[i_ + 1].kind == Kind::Other))
      ++i_;
    if (i_ < t_.size() && t_[i_].kind == Kind::Other) ++i_;
    if (i_ >= t_.size() || t_[i_].kind != Kind::Open)
      return Fail("object " + type + " lacks its opening brace");
    ++i_;
    std::vector<const Token*> data;
    std::vector<std::string_view> strings;
    bool checked = false;
    bool dataAfterObjects = false;
    MeshFacts facts;
    while (true) {
      if (i_ >= t_.size()) return Fail("object " + type + " is not closed");
      const Token& k = t_[i_];
      if (k.kind == Kind::Close) {
        ++i_;
        break;
      }
      if (k.kind == Kind::Number || k.kind == Kind::String) {
        if (checked) dataAfterObjects = true;
        if (k.kind == Kind::Number) data.push_back(&k);
        if (k.kind == Kind::String) strings.push_back(k.text);
        ++i_;
      } else if (k.kind == Kind::Open) {
        // A reference: "{ name }" or "{ }".
        ++i_;
        if (i_ < t_.size() && t_[i_].kind == Kind::Name) ++i_;
        if (i_ < t_.size() && t_[i_].kind == Kind::Other) ++i_;
        if (i_ >= t_.size() || t_[i_].kind != Kind::Close)
          return Fail("a reference in " + type + " is not closed");
        ++i_;
      } else if (k.kind == Kind::Name && !Known(type) && !StartsObject(i_)) {
        ++i_;  // a word among the data of an object the library passes over
      } else if (k.kind == Kind::Name) {
        if (!checked && !Check(type, data, strings, mesh, facts)) return false;
        checked = true;
        if (!Object(depth + 1, type == "Mesh" ? &facts : nullptr)) return false;
      } else {
        if (Known(type)) return Fail("unexpected token in " + type);
        ++i_;
      }
    }
    if (!checked && !Check(type, data, strings, mesh, facts)) return false;
    if (dataAfterObjects && Known(type)) return Fail("data after the objects nested in " + type);
    return true;
  }

  // A type name, an optional instance name and GUID, then "{".
  bool StartsObject(size_t at) const {
    ++at;
    if (at + 1 < t_.size() && (t_[at].kind == Kind::Name || t_[at].kind == Kind::Number) &&
        (t_[at + 1].kind == Kind::Open || t_[at + 1].kind == Kind::Other))
      ++at;
    if (at < t_.size() && t_[at].kind == Kind::Other) ++at;
    return at < t_.size() && t_[at].kind == Kind::Open;
  }

  static bool Known(const std::string& type) {
    for (const char* k : {"Mesh", "MeshNormals", "MeshTextureCoords", "MeshVertexColors",
                          "MeshMaterialList", "SkinWeights", "XSkinMeshHeader",
                          "FrameTransformMatrix", "AnimTicksPerSecond", "Material", "AnimationKey"})
      if (type == k) return true;
    return false;
  }

  // Reads the object's numbers in order, as the library does.
  class Numbers {
   public:
    Numbers(Walker& w, const std::string& type, const std::vector<const Token*>& data)
        : w_(w), type_(type), data_(data) {}
    size_t Left() const { return data_.size() - at_; }
    // A count of things of `per` numbers each, which must fit in the numbers left.
    bool Count(const char* what, size_t per, uint32_t& n) {
      if (!Whole(what, n)) return false;
      if (n > Left() / per)
        return w_.Fail(type_ + " declares " + Str(n) + " " + what + ", but holds data for at most " +
                       Str(Left() / per));
      return true;
    }
    bool Whole(const char* what, uint32_t& v) {
      if (at_ >= data_.size()) return w_.Fail(type_ + " ends before its " + what);
      const Token* k = data_[at_++];
      if (!k->whole) return w_.Fail(type_ + ": " + what + " is not a whole number");
      v = k->value;
      return true;
    }
    bool Index(const char* what, uint32_t limit) {
      uint32_t v = 0;
      if (!Whole(what, v)) return false;
      if (v >= limit)
        return w_.Fail(type_ + ": " + what + " " + Str(v) + " is past the " + Str(limit) +
                       " there are");
      return true;
    }
    bool Skip(size_t n) {
      if (n > Left()) return w_.Fail(type_ + " ends before its data");
      at_ += n;
      return true;
    }
    bool Done() {
      if (Left() != 0) return w_.Fail(type_ + " holds " + Str(Left()) + " numbers too many");
      return true;
    }

   private:
    Walker& w_;
    const std::string& type_;
    const std::vector<const Token*>& data_;
    size_t at_ = 0;
  };

  bool Check(const std::string& type, const std::vector<const Token*>& data,
             const std::vector<std::string_view>& strings, const MeshFacts* mesh,
             MeshFacts& facts) {
    Numbers r(*this, type, data);
    uint32_t n = 0;
    if (type == "Mesh") {
      if (!r.Count("vertices", 3, facts.vertices) || !r.Skip(size_t{3} * facts.vertices))
        return false;
      uint32_t faces = 0;
      if (!r.Count("faces", 4, faces)) return false;
      facts.faceSizes.reserve(faces);
      for (uint32_t f = 0; f < faces; ++f) {
        if (!r.Count("face indices", 1, n)) return false;
        if (n < 3) return Fail("Mesh: a face with " + Str(n) + " corners");
        for (uint32_t c = 0; c < n; ++c)
          if (!r.Index("vertex index", facts.vertices)) return false;
        facts.faceSizes.push_back(n);
      }
      return r.Done();
    }
    if (type == "FrameTransformMatrix") return r.Skip(16) && r.Done();
    if (type == "AnimTicksPerSecond") return r.Skip(1) && r.Done();
    if (type == "Material") return r.Skip(11) && r.Done();
    if (type == "AnimationKey") {
      uint32_t keyType = 0;
      uint32_t keys = 0;
      if (!r.Whole("key type", keyType)) return false;
      if (keyType > 4) return Fail("AnimationKey: unknown key type " + Str(keyType));
      const uint32_t size = keyType == 0 ? 4 : keyType <= 2 ? 3 : 16;
      if (!r.Count("keys", 2 + size, keys)) return false;
      for (uint32_t k = 0; k < keys; ++k) {
        uint32_t got = 0;
        if (!r.Skip(1) || !r.Whole("key size", got)) return false;
        if (got != size)
          return Fail("AnimationKey: a key of " + Str(got) + " values where " + Str(size) +
                      " belong");
        if (!r.Skip(size)) return false;
      }
      return r.Done();
    }
    if (mesh == nullptr) return true;  // the rest only count inside a mesh
    const size_t faces = mesh->faceSizes.size();
    if (type == "MeshNormals") {
      uint32_t normals = 0;
      if (!r.Count("normals", 3, normals) || !r.Skip(size_t{3} * normals)) return false;
      if (!r.Count("faces", 4, n)) return false;
      if (n != faces)
        return Fail("MeshNormals: " + Str(n) + " faces for a mesh of " + Str(faces));
      for (size_t f = 0; f < faces; ++f) {
        uint32_t size = 0;
        if (!r.Whole("face size", size)) return false;
        if (size != mesh->faceSizes[f])
          return Fail("MeshNormals: face " + Str(f) + " has " + Str(size) + " corners, not " +
                      Str(mesh->faceSizes[f]));
        for (uint32_t c = 0; c < size; ++c)
          if (!r.Index("normal index", normals)) return false;
      }
      return r.Done();
    }
    if (type == "MeshTextureCoords") {
      if (!r.Count("texture coordinates", 2, n)) return false;
      if (n != mesh->vertices)
        return Fail("MeshTextureCoords: " + Str(n) + " for " + Str(mesh->vertices) + " vertices");
      return r.Skip(size_t{2} * n) && r.Done();
    }
    if (type == "MeshVertexColors") {
      if (!r.Count("colours", 5, n)) return false;
      for (uint32_t c = 0; c < n; ++c)
        if (!r.Index("vertex index", mesh->vertices) || !r.Skip(4)) return false;
      return r.Done();
    }
    if (type == "MeshMaterialList") {
      uint32_t materials = 0;
      if (!r.Whole("material count", materials)) return false;
      // Materials are objects, not numbers: the count is bounded by the file's tokens instead.
      if (materials > t_.size())
        return Fail("MeshMaterialList declares " + Str(materials) +
                    " materials, more than the file could hold");
      if (!r.Count("face materials", 1, n)) return false;
      if (n != faces && n != 1)
        return Fail("MeshMaterialList: " + Str(n) + " face materials for " + Str(faces) +
                    " faces");
      for (uint32_t f = 0; f < n; ++f)
        if (!r.Index("material index", materials > 0 ? materials : 1)) return false;
      return r.Done();
    }
    if (type == "SkinWeights") {
      if (strings.size() != 1) return Fail("SkinWeights without its bone name");
      if (!r.Count("weights", 2, n)) return false;
      for (uint32_t w = 0; w < n; ++w)
        if (!r.Index("weight's vertex index", mesh->vertices)) return false;
      return r.Skip(n) && r.Skip(16) && r.Done();
    }
    if (type == "XSkinMeshHeader") return r.Skip(3) && r.Done();
    return true;
  }

  const std::vector<Token>& t_;
  size_t i_ = 0;
  std::string error_;
};

}  // namespace

std::string CheckXMesh(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (p == nullptr || size < 16 || std::memcmp(p, "xof ", 4) != 0) return "not an X file";
  std::string_view format(reinterpret_cast<const char*>(p) + 8, 4);
  std::string_view floats(reinterpret_cast<const char*>(p) + 12, 4);
  if (floats != "0032" && floats != "0064") return "unknown float size";
  const bool doubles = floats == "0064";
  std::string inflated;
  std::string_view body(reinterpret_cast<const char*>(p) + 16, size - 16);
  bool text = false;
  if (format == "txt " || format == "bin ") {
    text = format == "txt ";
  } else if (format == "tzip" || format == "bzip") {
    text = format == "tzip";
    if (std::string why = Inflate(p, size, inflated); !why.empty()) return why;
    body = inflated;
  } else {
    return "unknown X file format";
  }
  std::vector<Token> tokens;
  std::string why = text ? TextTokens(body, tokens) : BinaryTokens(body, doubles, tokens);
  if (!why.empty()) return why;
  return Walker(tokens).Run();
}

bool XMeshPassesCheck(const void* data, size_t size, const char* what) {
  std::string why = CheckXMesh(data, size);
  if (why.empty()) return true;
  WriteKitLog(std::string(what != nullptr ? what : "X file") + ": " + why + "\n");
  return false;
}

// Stand-in until the canonical writer lands: the check's verdict, and the file as it came.
std::string CanonicalXMesh(const void* data, size_t size, std::string& out) {
  out.clear();
  std::string why = CheckXMesh(data, size);
  if (why.empty()) out.assign(static_cast<const char*>(data), size);
  return why;
}

}  // namespace kit

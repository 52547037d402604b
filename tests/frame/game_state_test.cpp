// ResetGameState against the game's own list of globals: the build writes every data symbol the
// game library defines (nm over it), the test finds each in this program's symbol table, fills
// them all with a pattern, resets, and every byte must be back at the value the program started
// with. A global added without its reset fails here by name.
#include <cxxabi.h>
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame/game_state.h"
#include "frame/globals.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUVO_GAME_STATE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZUVO_GAME_STATE_ASAN 1
#endif
#ifdef ZUVO_GAME_STATE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct GameGlobal {
  std::string name;
  uint8_t* address = nullptr;
  size_t size = 0;
};

// (source file name, mangled name) of every writable global of the game library; locals of an
// anonymous namespace carry their file's name, since two files may use the same one.
std::set<std::pair<std::string, std::string>> GameLibrarySymbols() {
  std::set<std::pair<std::string, std::string>> symbols;
  std::ifstream in(ZUVO_GAME_GLOBALS);
  std::string line;
  // "path/libgame.a:effects.cpp.o:0000000000000000 B _ZN4game7effectsE"
  while (std::getline(in, line)) {
    size_t objectEnd = line.find(".cpp.o:");
    if (objectEnd == std::string::npos) continue;
    size_t objectStart = line.rfind(':', objectEnd);
    std::istringstream rest(line.substr(objectEnd + 7));
    std::string value;
    std::string type;
    std::string name;
    rest >> value >> type >> name;
    if (type.size() != 1 || std::string("BbDd").find(type[0]) == std::string::npos) continue;
    // Game code's own: namespace-scope globals of namespace game. A function's own static
    // (_ZZ...) is a table built once from constants, not state.
    if (name.rfind("_ZN4game", 0) != 0) continue;
    symbols.insert({line.substr(objectStart + 1, objectEnd + 4 - objectStart - 1), name});
  }
  return symbols;
}

// This program's .data and .bss objects that the game library defines, with their addresses.
std::vector<GameGlobal> GameGlobals() {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<GameGlobal> globals;
  if (image.size() < sizeof(Elf64_Ehdr)) return globals;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  auto section = [&](size_t i) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
    return s;
  };
  Elf64_Shdr names = section(header.e_shstrndx);
  auto sectionName = [&](const Elf64_Shdr& s) {
    return std::string(image.data() + names.sh_offset + s.sh_name);
  };
  std::set<std::pair<std::string, std::string>> library = GameLibrarySymbols();
  std::set<std::string> globalNames;
  for (const auto& symbol : library) globalNames.insert(symbol.second);
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr table = section(i);
    if (table.sh_type != SHT_SYMTAB) continue;
    Elf64_Shdr strings = section(table.sh_link);
    const char* text = image.data() + strings.sh_offset;
    std::vector<std::pair<Elf64_Sym, std::string>> objects;  // with the file of a local
    uint64_t sceneValue = 0;
    std::string file;
    for (size_t k = 0; k < table.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + table.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
      std::string name = text + sym.st_name;
      if (ELF64_ST_TYPE(sym.st_info) == STT_FILE) file = name;
      if (ELF64_ST_TYPE(sym.st_info) != STT_OBJECT || sym.st_size == 0) continue;
      if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= header.e_shnum) continue;
      std::string where = sectionName(section(sym.st_shndx));
      if (where != ".data" && where != ".bss") continue;
      if (name == "_ZN4game5sceneE") sceneValue = sym.st_value;
      if (ELF64_ST_BIND(sym.st_info) == STB_LOCAL) {
        if (!library.count({file, name})) continue;
      } else if (!globalNames.count(name)) {
        continue;
      }
      objects.push_back({sym, name});
    }
    // Position-independent: the load address follows from one known global.
    uintptr_t bias = reinterpret_cast<uintptr_t>(&game::scene) - sceneValue;
    for (const auto& [sym, name] : objects) {
      auto* address = reinterpret_cast<uint8_t*>(bias + sym.st_value);
      size_t size = sym.st_size;
#ifdef ZUVO_GAME_STATE_ASAN
      // A symbol's size may take in the red zone the sanitizer puts after the global.
      if (void* poisoned = __asan_region_is_poisoned(address, size)) {
        size = static_cast<size_t>(static_cast<uint8_t*>(poisoned) - address);
      }
#endif
      globals.push_back({name, address, size});
    }
  }
  return globals;
}

// Every game global's bytes as the program started, before any test ran.
std::map<std::string, std::vector<uint8_t>>& StartBytes() {
  static std::map<std::string, std::vector<uint8_t>> bytes;
  return bytes;
}

class StartSnapshot : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!StartBytes().empty()) return;  // taken once, not again on a repeat
    for (const GameGlobal& g : GameGlobals()) {
      StartBytes()[g.name].assign(g.address, g.address + g.size);
    }
  }
};

[[maybe_unused]] ::testing::Environment* const startSnapshot =
    ::testing::AddGlobalTestEnvironment(new StartSnapshot);

TEST(GameState, ResetPutsEveryGlobalBackToItsStartValue) {
  std::vector<GameGlobal> globals = GameGlobals();
  // Hundreds of globals in every area; far fewer means the symbols were not read.
  ASSERT_GT(globals.size(), 500u);
  ASSERT_EQ(StartBytes().size(), globals.size());
  // The locals of an anonymous namespace are found by their file too.
  EXPECT_TRUE(std::any_of(globals.begin(), globals.end(), [](const GameGlobal& g) {
    return g.name == "_ZN4game12_GLOBAL__N_17cutNextE";
  }));
  game::ResetGameState();  // frees what the game holds of its own before the pattern
  for (const GameGlobal& g : globals) {
    // A pointer that owns memory is freed by its reset: it must hold null or a real object.
    if (g.name != "_ZN4game14shieldRendererE") std::memset(g.address, 0xA5, g.size);
  }
  game::ResetGameState();
  std::vector<std::string> differing;
  for (const GameGlobal& g : globals) {
    const std::vector<uint8_t>& start = StartBytes()[g.name];
    if (std::memcmp(g.address, start.data(), g.size) != 0) {
      int status = 0;
      char* readable = abi::__cxa_demangle(g.name.c_str(), nullptr, nullptr, &status);
      differing.push_back(status == 0 ? readable : g.name);
      std::free(readable);
      std::memcpy(g.address, start.data(), g.size);
    }
  }
  EXPECT_THAT(differing, ::testing::IsEmpty()) << "globals ResetGameState leaves as they were";
}

}  // namespace

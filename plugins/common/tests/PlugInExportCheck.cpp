// plugin_export_check FILE [--release-items]: reads the dynamic symbol table of an import plug-in and exits
// with 0 only when the symbols it defines for other modules are exactly the five functions of the plug-in
// interface, and ReleaseItems with --release-items (a plug-in that takes its items back while the editor
// copies them must keep doing so). Anything else it exports could clash with the editor's or another
// plug-in's symbols.
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "foundation/ElfSection.h"

namespace {

constexpr std::size_t MaxTableSize = 64u << 20;

}  // namespace

int main(int argc, char** argv) {
  const bool releaseItems = argc == 3 && std::strcmp(argv[2], "--release-items") == 0;
  if (argc != 2 && !releaseItems) {
    std::fprintf(stderr, "usage: plugin_export_check FILE [--release-items]\n");
    return 2;
  }
  const std::string path = argv[1];
  const auto symbols = strovex::ReadElfSection(path, ".dynsym", MaxTableSize);
  const auto names = strovex::ReadElfSection(path, ".dynstr", MaxTableSize);
  if (!symbols || !names || symbols->size() % sizeof(Elf64_Sym) != 0) {
    std::fprintf(stderr, "%s: no 64-bit dynamic symbol table\n", path.c_str());
    return 2;
  }
  std::set<std::string> exported;
  for (std::size_t offset = 0; offset < symbols->size(); offset += sizeof(Elf64_Sym)) {
    Elf64_Sym symbol;
    std::memcpy(&symbol, symbols->data() + offset, sizeof symbol);
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    const bool visible = ELF64_ST_VISIBILITY(symbol.st_other) == STV_DEFAULT ||
                         ELF64_ST_VISIBILITY(symbol.st_other) == STV_PROTECTED;
    const bool global = binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
    if (symbol.st_shndx == SHN_UNDEF || !global || !visible) continue;
    if (symbol.st_name >= names->size()) {
      std::fprintf(stderr, "%s: symbol name outside the string table\n", path.c_str());
      return 2;
    }
    exported.insert(std::string(names->c_str() + symbol.st_name));
  }
  std::set<std::string> expected = {"FreeMemory", "GetFileTypes", "GetPolylines", "LoadFile", "SetTools"};
  if (releaseItems) expected.insert("ReleaseItems");
  int rc = 0;
  for (const std::string& name : exported)
    if (!expected.contains(name)) {
      std::printf("%s: unexpected export %s\n", path.c_str(), name.c_str());
      rc = 1;
    }
  for (const std::string& name : expected)
    if (!exported.contains(name)) {
      std::printf("%s: missing export %s\n", path.c_str(), name.c_str());
      rc = 1;
    }
  if (rc == 0)
    std::printf("%s: exports exactly the five plug-in functions%s\n", path.c_str(), releaseItems ? " and ReleaseItems" : "");
  return rc;
}

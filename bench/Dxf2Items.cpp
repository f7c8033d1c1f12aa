// Imports a DXF drawing through the DXF plug-in's own functions, every colour on tool 1 and one drawing
// unit a millimetre, and with --dump writes the items as the editor receives them: a "# tool N" line
// before each item, then one "x y" line per point in millimetres (Y growing downward), so that results
// and times can be compared with other programs on the same files. It also tells how many bytes the
// loaded document holds (the resident memory the reading added: the heap and the block pool), and the
// longest turn: the longest time the import kept control between two hand-overs to the event loop, with
// the editor's pacer (reading, counting and converting, the tool dialog answered at once).
//   dxf2items --input FILE [--dump OUT]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <span>
#include <string>

#include "bench/PlugInItemDump.h"
#include "plugins/dxf/DxfImport.h"

using namespace strovex;

namespace {

// The time between hand-overs to the event loop: each hand-over, and the tool dialog (whose modal loop
// handles events), ends a turn.
class TTurns {
 public:
  using TClock = std::chrono::steady_clock;
  void End() {
    const TClock::time_point now = TClock::now();
    Longest = std::max(Longest, now - FLast);
    FLast = now;
  }
  TClock::duration Longest{};

 private:
  TClock::time_point FLast = TClock::now();
};

// The tool-assignment step answered without a window.
class TEveryColourOnToolOne : public IDxfImportUi {
 public:
  explicit TEveryColourOnToolOne(TTurns& turns) : FTurns(turns) {}
  TUnitChoice AssignTools(TToolAssignmentMap& tools, std::span<const ToolRecord>, TUnitChoice) override {
    FTurns.End();
    for (auto& [colour, tool] : tools) tool = 1;
    return {};
  }
  void ShowError(const std::string& message) override { Error = message; }
  std::string Error;

 private:
  TTurns& FTurns;
};

// The process's resident memory in bytes.
std::size_t ResidentBytes() {
  std::size_t size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, dump;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--input") == 0)
      input = argv[i + 1];
    else if (std::strcmp(argv[i], "--dump") == 0)
      dump = argv[i + 1];
  }
  if (input.empty()) {
    std::fprintf(stderr, "usage: %s --input FILE [--dump OUT]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  TTurns turns;
  TEveryColourOnToolOne ui(turns);
  TDxfImport import(ui);
  import.Pacer = TEventPacer([&turns] { turns.End(); });
  const std::size_t residentBefore = ResidentBytes();
  if (import.LoadFile(input.c_str(), 100) == 0) {
    std::fprintf(stderr, "%s\n", ui.Error.empty() ? "File not found!" : ui.Error.c_str());
    return 1;
  }
  const auto loaded = std::chrono::steady_clock::now();
  const std::size_t document = ResidentBytes() - residentBefore;
  const std::size_t entities = import.Document.Entities->Items.size();
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  import.GetPolylines(&items, &count);
  turns.End();
  if (!ui.Error.empty()) {
    std::fprintf(stderr, "%s\n", ui.Error.c_str());
    return 1;
  }
  const auto converted = std::chrono::steady_clock::now();

  uint64_t points = 0;
  for (uint32_t i = 0; i < count; ++i) points += items[i].PointCount;
  try {
    if (!dump.empty()) bench::DumpPlugInItems(dump, std::span(items, count));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    TDxfImport::FreeMemory(&items, count);
    return 1;
  }
  TDxfImport::FreeMemory(&items, count);

  const auto seconds = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count(); };
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu entities, %u items, %llu points; read %.3f s, converted %.3f s, total %.3f s; peak %ld KiB; "
              "document %zu bytes (%.1f per entity); longest turn %.0f ms\n",
              entities, count, static_cast<unsigned long long>(points), seconds(start, loaded), seconds(loaded, converted),
              seconds(start, std::chrono::steady_clock::now()), usage.ru_maxrss, document,
              entities == 0 ? 0.0 : static_cast<double>(document) / static_cast<double>(entities),
              std::chrono::duration<double, std::milli>(turns.Longest).count());
}

// Reads a G-code program with the G-code plug-in's own reader and hands out its runs as the plug-in's
// GetPolylines does, without the preview and the "Tools" dialog (the unit is the program's own, every
// program tool keeps the editor's tool 0). --dump writes the items; --make LINES first writes a mixed
// program of that many lines to the input file, --circles N a program of N full circles in one run.
//   gcode2items --input FILE [--dump OUT] [--make LINES | --circles N]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <span>
#include <string>

#include "bench/GCodeSample.h"
#include "bench/PlugInItemDump.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/gcode/GCodeImport.h"

using namespace strovex;

int main(int argc, char** argv) {
  std::string input, dump;
  long make = 0, circles = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--input") == 0)
      input = argv[i + 1];
    else if (std::strcmp(argv[i], "--dump") == 0)
      dump = argv[i + 1];
    else if (std::strcmp(argv[i], "--make") == 0)
      make = std::atol(argv[i + 1]);
    else if (std::strcmp(argv[i], "--circles") == 0)
      circles = std::atol(argv[i + 1]);
  }
  if (input.empty()) {
    std::fprintf(stderr, "usage: %s --input FILE [--dump OUT] [--make LINES | --circles N]\n", argv[0]);
    return 2;
  }
  try {
    if (make > 0) std::ofstream(input, std::ios::binary) << bench::MixedGCodeProgram(static_cast<std::size_t>(make));
    if (circles > 0) std::ofstream(input, std::ios::binary) << bench::CirclesGCodeProgram(static_cast<std::size_t>(circles));
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    TGCodeImport import;
    if (!import.Load(input, 100)) {
      std::fprintf(stderr, "File could not be opened.\n");
      return 1;
    }
    const auto loaded = Clock::now();
    PlugInItem* items = nullptr;
    uint32_t count = 0;
    import.GetPolylines(&items, &count, import.UnitPreset().Factor);
    const auto built = Clock::now();

    std::size_t points = 0, lines = 0;
    for (const PlugInItem& item : std::span(items, count)) points += item.PointCount;
    for (const TGCodeStatement& statement : import.Reader.StatementList) lines = statement.Line;
    if (!dump.empty()) bench::DumpPlugInItems(dump, std::span(items, count));
    FreePlugInItems(&items, count);

    const auto seconds = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count(); };
    const double total = seconds(start, built);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "%zu lines (last statement's), %zu statements, %d skipped, %d arcs from an unknown start (%d not drawn), "
        "%u items, "
        "%zu points; read and first pass %.3f s, second pass %.3f s, %.0f lines/s; peak %ld KiB\n",
        lines, import.Reader.StatementList.Count(), import.Reader.SkippedLines,
        import.Reader.UnknownStartArcs + import.Reader.UndrawnArcs, import.Reader.UndrawnArcs, count,
        points, seconds(start, loaded),
        seconds(loaded, built), static_cast<double>(lines) / total, usage.ru_maxrss);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

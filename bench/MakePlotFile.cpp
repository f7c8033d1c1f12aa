// Writes the synthetic plotter files of the editor benchmarks, so that plot2kf and other programs can
// be compared on the same files:
//   make_plot_file --vertices N --statements long|point|lines|walk|dense|spiral [--seed S] --output FILE
// long: one PD statement with every point; point: one PD statement per point; lines: polylines of two
// points, each a pen-up move and a PD statement; walk: one polyline of a random walk of unit steps, the
// same for the same seed (default 1); dense: one polyline of rows going up and down a square of 1000 x
// 1002 units three times; spiral: one polyline of an Archimedean spiral whose turns are 8 units apart.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "PlotFileText.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv) {
  long vertices = 0;
  unsigned long seed = 1;
  std::string statements, output;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--vertices") == 0)
      vertices = std::strtol(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--statements") == 0)
      statements = argv[i + 1];
    else if (std::strcmp(argv[i], "--seed") == 0)
      seed = std::strtoul(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--output") == 0)
      output = argv[i + 1];
  }
  if (vertices < 2 || output.empty() ||
      (statements != "long" && statements != "point" && statements != "lines" && statements != "walk" &&
       statements != "dense" && statements != "spiral")) {
    std::fprintf(stderr, "usage: %s --vertices N --statements long|point|lines|walk|dense|spiral [--seed S] --output FILE\n", argv[0]);
    return 2;
  }
  try {
    const std::string text = statements == "lines"  ? strovex::bench::PlotFileTextInLines(vertices, 2)
                             : statements == "walk" ? strovex::bench::PlotFileTextOfWalk(vertices, static_cast<uint32_t>(seed))
                             : statements == "dense" ? strovex::bench::PlotFileTextOfDenseRows(vertices)
                             : statements == "spiral" ? strovex::bench::PlotFileTextOfSpiral(vertices)
                                                    : strovex::bench::PlotFileText(vertices, statements == "point");
    strovex::WriteFileAtomically(output, text, output + ".tmp");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

// Reads a plotter file with the editor's reader and writes the job file the editor would save, so
// that the result and the time can be compared with other programs on the same files.
//   plot2kf --input FILE [--tools FILE] [--dump OUT]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"

using namespace strovex;

int main(int argc, char** argv) {
  std::string input, tools, dump;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--input") == 0)
      input = argv[i + 1];
    else if (std::strcmp(argv[i], "--tools") == 0)
      tools = argv[i + 1];
    else if (std::strcmp(argv[i], "--dump") == 0)
      dump = argv[i + 1];
  }
  if (input.empty()) {
    std::fprintf(stderr, "usage: %s --input FILE [--tools FILE] [--dump OUT]\n", argv[0]);
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    TEditorSettings settings;
    TToolTable table;
    if (!tools.empty()) {
      table.SetToolFile(tools);
      table.LoadToolTable();
    }
    THGPLReader reader(settings, table);
    reader.LoadPlotFile(input);
    reader.ParseStatements();
    reader.BuildDrawing();
    std::size_t bytes = 0;
    if (dump.empty()) {
      bytes = reader.JobFileText().size();
    } else {
      reader.SaveDrawing(dump, nullptr);
      bytes = std::filesystem::file_size(dump);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long vertices = 0;
    for (int i = 0; i < reader.Document->Count(); ++i)
      if (auto* line = dynamic_cast<TGrPolyLine*>(reader.Document->Objects(i))) vertices += line->VertexCount();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d objects, %ld vertices, %zu bytes of job file, %.3f s, peak %ld KiB\n", reader.Document->Count(), vertices,
                bytes, seconds, usage.ru_maxrss);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

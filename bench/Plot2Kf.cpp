// Reads a plotter file with the editor's reader and writes the job file the editor would save, so
// that the result and the time can be compared with other programs on the same files.
//   plot2kf --input FILE [--tools FILE] [--dump OUT]
// With --plain BYTES it converts nothing: it reads FILE whole and writes the bytes of the file BYTES
// (loaded beforehand) to OUT the way the editor saves, which is the limit the conversion can reach.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "platform/AtomicFile.h"

using namespace strovex;

namespace {

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Processor time of the process, user and system: on a shared machine it varies less than the clock.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int PlainReadAndWrite(const std::string& input, const std::string& bytesFile, const std::string& output) {
  const std::optional<std::string> bytes = ReadWholeFile(bytesFile, std::size_t{1} << 34);
  if (!bytes) throw std::runtime_error("Cannot open " + bytesFile);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  // Read as the editor's reader reads a plotter file: once, into a buffer that is not cleared first.
  const std::optional<TFileContent> text = ReadFileContent(input, std::size_t{1} << 34);
  if (!text) throw std::runtime_error("Cannot open " + input);
  WriteFileAtomically(output, *bytes, output + ".tmp");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("plain: %zu bytes read, %zu bytes written, %.3f s, cpu %.3f s, peak %ld KiB\n", text->Size, bytes->size(), seconds,
              CpuSeconds() - cpuStart, PeakKiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, tools, dump, plain;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--input") == 0)
      input = argv[i + 1];
    else if (std::strcmp(argv[i], "--tools") == 0)
      tools = argv[i + 1];
    else if (std::strcmp(argv[i], "--dump") == 0)
      dump = argv[i + 1];
    else if (std::strcmp(argv[i], "--plain") == 0)
      plain = argv[i + 1];
  }
  if (input.empty() || (!plain.empty() && dump.empty())) {
    std::fprintf(stderr, "usage: %s --input FILE [--tools FILE] [--dump OUT] [--plain BYTES --dump OUT]\n", argv[0]);
    return 2;
  }
  try {
    if (!plain.empty()) return PlainReadAndWrite(input, plain, dump);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    TEditorSettings settings;
    TToolTable table;
    if (!tools.empty()) {
      table.SetToolFile(tools);
      table.LoadToolTable();
    }
    // The time of each step since the one before: read, parse, build, write.
    double steps[4] = {};
    auto last = start;
    auto step = [&](int index) {
      const auto now = std::chrono::steady_clock::now();
      steps[index] = std::chrono::duration<double>(now - last).count();
      last = now;
    };
    THGPLReader reader(settings, table);
    reader.LoadPlotFile(input);
    step(0);
    reader.ParseStatements();
    step(1);
    reader.BuildDrawing();
    step(2);
    std::size_t bytes = 0;
    if (dump.empty()) {
      bytes = reader.JobFileText().size();
    } else {
      reader.SaveDrawing(dump, nullptr);
      bytes = std::filesystem::file_size(dump);
    }
    step(3);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;

    long vertices = 0;
    for (int i = 0; i < reader.Document->Count(); ++i)
      if (auto* line = dynamic_cast<TGrPolyLine*>(reader.Document->Objects(i))) vertices += line->VertexCount();
    std::printf("%d objects, %ld vertices, %zu bytes of job file, %.3f s (read %.3f, parse %.3f, build %.3f, write %.3f), cpu %.3f s, "
                "peak %ld KiB\n",
                reader.Document->Count(), vertices, bytes, seconds, steps[0], steps[1], steps[2], steps[3], cpu, PeakKiB());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

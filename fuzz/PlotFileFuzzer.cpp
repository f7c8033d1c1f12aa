// The editor's plotter-file reader on any file content: the statements are read, parsed and built
// into a drawing as when the operator opens a plotter file, and the drawing is then written as a job
// file and as HPGL, as saving it does. Every step either succeeds or raises its error for the operator.
#include "editor/io/HGPLReader.h"
#include "fuzz/EditorFuzzTools.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strovex;
  static const TEditorSettings settings;
  THGPLReader reader(settings, fuzzing::EditorTools());
  try {
    reader.LoadPlotFile(fuzzing::InputFile(data, size));
    reader.ParseStatements();
    reader.BuildDrawing();
    reader.JobFileText();
    reader.PlotFileText();
  } catch (const std::bad_alloc&) {
    throw;  // an allocation the input could make unbounded is a fault, never an expected error
  } catch (const std::exception& error) {
    // The reader's own errors: the file is refused with a message. The reader says so when memory ran
    // out, which is a fault as above.
    if (std::string_view(error.what()).starts_with("Not enough memory")) std::abort();
  }
  return 0;
}

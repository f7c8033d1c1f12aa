// The editor's job-file loading on any file content: the shared job-file reader's list replayed into
// a document as when the operator opens a job file, and the document then written back as a job file,
// as saving it does. Every step either succeeds or raises its error for the operator.
#include "editor/io/HGPLReader.h"
#include "fuzz/EditorFuzzTools.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdint>
#include <new>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strovex;
  static const TEditorSettings settings;
  THGPLReader reader(settings, fuzzing::EditorTools());
  try {
    reader.LoadJobFile(fuzzing::InputFile(data, size));
    reader.JobFileText();
  } catch (const std::bad_alloc&) {
    throw;  // an allocation the input could make unbounded is a fault, never an expected error
  } catch (const std::exception&) {
    // The reader's own errors: the file is refused with a message.
  }
  return 0;
}

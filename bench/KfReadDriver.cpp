// Reads one job file with the job-file reader; with --dump, writes the commands it read back as
// job-file text, so that the result can be compared with other programs on the same files.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "jobs/JobCommandTable.h"
#include "jobs/TKFFileReader.h"

using namespace strovex;

int main(int argc, char** argv) {
  std::string input, dump;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--input") == 0) input = argv[i + 1];
    else if (std::strcmp(argv[i], "--dump") == 0) dump = argv[i + 1];
  }
  if (input.empty()) {
    std::fprintf(stderr, "usage: %s --input FILE [--dump FILE]\n", argv[0]);
    return 2;
  }
  try {
    TKFFileReader reader(-1);
    reader.LoadFromFile(input);
    if (!dump.empty()) {
      std::ofstream out(dump, std::ios::binary);
      for (int i = 0; i < reader.Commands.Count(); ++i) {
        const TDrvCommandRec* record = reader.Commands.GetCommand(i);
        out << GetCommandById(record->Id).Name;
        if (!record->Params.empty()) out << ' ' << ParamsToText(record->Params.span());
        out << "\r\n";
      }
      if (!out) throw std::runtime_error("Cannot write \"" + dump + "\"");
    }
    std::printf("%d commands\n", reader.Commands.Count());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

#include "plugins/common/ExportGuard.h"

#include <dlfcn.h>

#include <cstdio>

namespace strovex {

void ReportExportFailure(const char* exportName, const char* message) noexcept {
  // The library this function was linked into is the plug-in whose export failed.
  Dl_info info{};
  const char* library = dladdr(reinterpret_cast<void*>(&ReportExportFailure), &info) && info.dli_fname
                            ? info.dli_fname
                            : "import plug-in";
  std::fprintf(stderr, "%s: %s: %s\n", library, exportName, message ? message : "");
}

}  // namespace strovex

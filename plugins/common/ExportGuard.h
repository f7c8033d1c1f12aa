#pragma once
// The fence around every export of an import plug-in: no exception crosses the C interface. An error
// inside an export becomes the export's failure value, and its message goes to the standard error
// stream with the library's file name, since the interface has no way to carry it to the editor.

#include <exception>
#include <type_traits>

namespace strovex {

// Writes "<library file>: <exportName>: <message>" to stderr; never fails.
void ReportExportFailure(const char* exportName, const char* message) noexcept;

// Runs work; when it raises, reports the error and returns failure instead.
template <class Work, class Result = std::invoke_result_t<Work&>>
  requires(!std::is_void_v<Result>)
Result GuardExport(const char* exportName, Result failure, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::exception& e) {
    ReportExportFailure(exportName, e.what());
  } catch (...) {
    ReportExportFailure(exportName, "unknown error");
  }
  return failure;
}

// The same for an export without a result: its outputs stay as work left them before the error.
template <class Work>
  requires std::is_void_v<std::invoke_result_t<Work&>>
void GuardExport(const char* exportName, Work&& work) noexcept {
  try {
    work();
  } catch (const std::exception& e) {
    ReportExportFailure(exportName, e.what());
  } catch (...) {
    ReportExportFailure(exportName, "unknown error");
  }
}

}  // namespace strovex

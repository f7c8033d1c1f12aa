/*
 * Opens the port I/O library at run time and binds its functions by name. A failed open or a
 * missing function raises a runtime_error naming the path, and exporting SimGetAxis marks the port
 * as simulated.
 */
#include "controller/IoLibraryPort.h"

#include <stdexcept>

namespace strovex {
namespace {

template <class Function>
Function* Bind(TDynamicLibrary& library, const char* name, const std::string& path) {
  // A null result means the library does not export that name; it is raised rather than stored as
  // a null pointer.
  Function* function = library.Get<Function>(name);
  if (!function) throw std::runtime_error("Error loading function \"" + std::string(name) + "\" from DLL \"" + path + "\"");
  return function;
}

}  // namespace

TIoLibraryPort::TIoLibraryPort(const std::string& path) {
  if (!FLibrary.Open(path)) throw std::runtime_error("Error loading DLL \"" + path + "\"");
  FPortDWordOut = Bind<TPortDWordOut>(FLibrary, "PortDWordOut", path);
  FPortDWordIn = Bind<TPortDWordIn>(FLibrary, "PortDWordIn", path);
  FIsDriverInstalled = Bind<TIsDriverInstalled>(FLibrary, "IsDriverInstalled", path);
  // SimGetAxis is only looked up, never bound, so a library without it still loads.
  FSimulated = FLibrary.Symbol("SimGetAxis") != nullptr;
}

}  // namespace strovex

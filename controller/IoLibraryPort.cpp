#include "controller/IoLibraryPort.h"

#include <dlfcn.h>

#include <stdexcept>

namespace strovex {
namespace {

template <class Function>
Function* Bind(void* handle, const char* name, const std::string& path) {
  void* symbol = dlsym(handle, name);
  if (!symbol) throw std::runtime_error("Error loading function \"" + std::string(name) + "\" from DLL \"" + path + "\"");
  return reinterpret_cast<Function*>(symbol);
}

}  // namespace

TIoLibraryPort::TIoLibraryPort(const std::string& path) : FHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!FHandle) throw std::runtime_error("Error loading DLL \"" + path + "\"");
  try {
    FPortDWordOut = Bind<TPortDWordOut>(FHandle, "PortDWordOut", path);
    FPortDWordIn = Bind<TPortDWordIn>(FHandle, "PortDWordIn", path);
    FIsDriverInstalled = Bind<TIsDriverInstalled>(FHandle, "IsDriverInstalled", path);
  } catch (...) {
    dlclose(FHandle);
    throw;
  }
}

TIoLibraryPort::~TIoLibraryPort() { dlclose(FHandle); }

}  // namespace strovex

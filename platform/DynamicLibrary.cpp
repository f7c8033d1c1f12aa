/*
 * Wraps dlopen, dlsym and dlclose around one handle and keeps the last failure's text in error_;
 * Open and move assignment close any library held before.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace strovex {

namespace {

std::string LoaderError(const std::string& fallback) {
  const char* text = dlerror();
  // dlerror may have nothing to report, so the caller's fallback names the failure.
  return text ? text : fallback;
}

}  // namespace

TDynamicLibrary::TDynamicLibrary(TDynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

TDynamicLibrary& TDynamicLibrary::operator=(TDynamicLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool TDynamicLibrary::Open(const std::string& path, bool keepLoaded) {
  Close();
  error_.clear();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keepLoaded ? RTLD_NODELETE : 0));
  if (!handle_) error_ = LoaderError("cannot load " + path);
  return handle_ != nullptr;
}

void TDynamicLibrary::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* TDynamicLibrary::Symbol(const char* name) {
  if (!handle_) {
    error_ = "no library loaded";
    return nullptr;
  }
  // Clears any older loader error so that the text read after a failed dlsym belongs to this
  // look-up.
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address) error_ = LoaderError(std::string("undefined symbol: ") + name);
  return address;
}

}  // namespace strovex

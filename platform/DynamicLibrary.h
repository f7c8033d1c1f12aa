#pragma once
#include <string>

namespace strovex {

// A shared library loaded at run time (dlopen with RTLD_NOW | RTLD_LOCAL: every reference is bound at
// load, and the library's symbols stay out of the global namespace). Unloaded on destruction, unless it
// was opened to stay loaded. Loading and look-up report failure by their result; Error() then holds the
// loader's text.
class TDynamicLibrary {
 public:
  TDynamicLibrary() = default;
  explicit TDynamicLibrary(const std::string& path, bool keepLoaded = false) { Open(path, keepLoaded); }
  ~TDynamicLibrary() { Close(); }
  TDynamicLibrary(TDynamicLibrary&& other) noexcept;
  TDynamicLibrary& operator=(TDynamicLibrary&& other) noexcept;
  TDynamicLibrary(const TDynamicLibrary&) = delete;
  TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

  // Unloads any library held before. keepLoaded: the library stays in the process until it ends, also
  // after Close (RTLD_NODELETE), for libraries whose objects may outlive the handle.
  bool Open(const std::string& path, bool keepLoaded = false);
  void Close();
  bool Loaded() const { return handle_ != nullptr; }

  // The address of an exported symbol, or nullptr.
  void* Symbol(const char* name);
  template <class Function>
  Function* Get(const char* name) {
    return reinterpret_cast<Function*>(Symbol(name));
  }

  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace strovex

#pragma once
// The registry store: the one file in regedit-4 text that holds every registry key of the suite.
// Both programs read and write it. Reading needs read access only; every change is one locked
// read-modify-write that keeps the values of the other program and replaces the file atomically.

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/RegistryData.h"

namespace strovex {

// The store cannot be read or written. Code() is the system error number, 0 for a damaged text.
class ERegistryStore : public std::runtime_error {
 public:
  ERegistryStore(const std::string& message, int error) : std::runtime_error(message), FErrno(error) {}
  int Code() const { return FErrno; }

 private:
  int FErrno;
};

class TRegistryStore {
 public:
  // The store file: $STROVEX_REGISTRY when set, else ${XDG_CONFIG_HOME:-~/.config}/strovex/registry.reg.
  static std::string DefaultFileName();

  explicit TRegistryStore(std::string fileName = DefaultFileName());
  virtual ~TRegistryStore() = default;
  const std::string& FileName() const { return FFileName; }

  // The registry as the file holds it now; a missing file is an empty registry.
  TRegistryData Load() const;

  // Takes the store's lock, re-reads the file, lets change edit it and writes the result back in one
  // atomic replacement. When change raises, nothing is written and the error passes on.
  void Update(const std::function<void(TRegistryData&)>& change);

 protected:
  // Runs when the new text is complete in its temporary file, right before it replaces the store.
  virtual void BeforeReplace(const std::string& tempName);

 private:
  std::string FFileName;
};

}  // namespace strovex

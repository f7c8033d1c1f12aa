#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/AtomicFile.h"

namespace strovex {

namespace {

// Far above any real settings file; keeps a stray huge file from being read into memory.
constexpr size_t kMaxStoreSize = 64u << 20;

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* pw = getpwuid(getuid());
  return (pw && pw->pw_dir) ? pw->pw_dir : ".";
}

// The store's lock: an flock on a file beside the store (the store itself is replaced by each write,
// so a lock on it would not hold across a replacement).
class TStoreLock {
 public:
  explicit TStoreLock(const std::string& lockName) {
    FFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (FFd < 0) {
      int error = errno;
      throw ERegistryStore("Cannot lock the registry store \"" + lockName + "\": " + std::strerror(error), error);
    }
    while (::flock(FFd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(FFd);
      throw ERegistryStore("Cannot lock the registry store \"" + lockName + "\": " + std::strerror(error), error);
    }
  }
  ~TStoreLock() { ::close(FFd); }
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

 private:
  int FFd = -1;
};

TRegistryData ReadStore(const std::string& fileName) {
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(fileName, kMaxStoreSize);
  } catch (const EFileError& e) {
    throw ERegistryStore(std::string("The registry store cannot be read: ") + e.what(), e.Code());
  }
  if (!text) return {};
  try {
    return TRegistryData::Parse(*text);
  } catch (const ERegistryFormat& e) {
    throw ERegistryStore("The registry store \"" + fileName + "\" is damaged: " + e.what(), 0);
  }
}

}  // namespace

std::string TRegistryStore::DefaultFileName() {
  const char* explicitName = std::getenv("STROVEX_REGISTRY");
  if (explicitName && *explicitName) return explicitName;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  std::string folder = (config && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
  return folder + "/strovex/registry.reg";
}

TRegistryStore::TRegistryStore(std::string fileName) : FFileName(std::move(fileName)) {}

TRegistryData TRegistryStore::Load() const { return ReadStore(FFileName); }

void TRegistryStore::BeforeReplace(const std::string&) {}

void TRegistryStore::Update(const std::function<void(TRegistryData&)>& change) {
  std::string folder = std::filesystem::path(FFileName).parent_path().string();
  if (!folder.empty()) {
    try {
      CreateFolders(folder);
    } catch (const EFileError& e) {
      throw ERegistryStore(e.what(), e.Code());
    }
  }
  TStoreLock lock(FFileName + ".lock");
  TRegistryData data = ReadStore(FFileName);
  std::string before = data.ToText();
  change(data);
  std::string after = data.ToText();
  if (after == before && std::filesystem::exists(FFileName)) return;
  try {
    WriteFileAtomically(FFileName, after, FFileName + ".tmp",
                        [this](const std::string& tempName) { BeforeReplace(tempName); });
  } catch (const EFileError& e) {
    throw ERegistryStore(std::string("The registry store cannot be written: ") + e.what(), e.Code());
  }
}

}  // namespace strovex

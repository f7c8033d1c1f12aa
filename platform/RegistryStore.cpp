/*
 * Locates, reads and rewrites the registry store file. Load parses a snapshot of the file without
 * any lock. Update creates the store's folder, takes a lock file beside the store and re-reads the
 * file under that lock. It then applies the caller's change and writes the new text through a
 * temporary file, calling BeforeReplace once that file is complete. Read failures and parse
 * failures both leave as ERegistryStore, carrying the system error number, or 0 for damaged text.
 */
#include "platform/RegistryStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/AtomicFile.h"

namespace strovex {

namespace {

// Far above any real settings file; keeps a stray huge file from being read into memory.
constexpr size_t kMaxStoreSize = 64u << 20;

// HOME wins even where it differs from the password database. An empty HOME falls through to that
// database, and "." is the last resort when neither gives a folder.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* pw = getpwuid(getuid());
  return (pw && pw->pw_dir) ? pw->pw_dir : ".";
}

TRegistryData ReadStore(const std::string& fileName) {
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(fileName, kMaxStoreSize);
  } catch (const EFileError& e) {
    throw ERegistryStore(std::string("The registry store cannot be read: ") + e.what(), e.Code());
  }
  // No text at all is an empty registry, not an error.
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
  std::optional<TFileLock> lock;
  try {
    lock.emplace(FFileName + ".lock");
  } catch (const EFileError& e) {
    throw ERegistryStore(std::string("The registry store cannot be written: ") + e.what(), e.Code());
  }
  // The file is read again under the lock, so changes another program wrote after any earlier Load
  // are kept and not overwritten.
  TRegistryData data = ReadStore(FFileName);
  std::string before = data.ToText();
  change(data);
  std::string after = data.ToText();
  // Unchanged text skips the write only when the file already exists, so a first Update whose
  // change does nothing still creates the store file.
  if (after == before && std::filesystem::exists(FFileName)) return;
  try {
    WriteFileAtomically(FFileName, after, FFileName + ".tmp",
                        [this](const std::string& tempName) { BeforeReplace(tempName); });
  } catch (const EFileError& e) {
    throw ERegistryStore(std::string("The registry store cannot be written: ") + e.what(), e.Code());
  }
}

}  // namespace strovex

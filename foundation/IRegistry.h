#pragma once
// The registry wrapper that settings objects use: keys opened below a root, typed reads that tell a
// missing or too large value ("Failed to get data for '%s'") from a value of the wrong type ("Invalid
// data type for '%s'"), and the value forms for variants, fonts and string lists.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Font.h"

namespace strovex {

class TRegistryData;
struct TRegValue;
class TRegistryStore;
class TStringList;
class TVariant;

// Registry roots, as the settings classes name them.
enum class TRootKey : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
  HKEY_USERS = 0x80000003u,
};

// A registry read or write failed; the message names the value.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest variant value: the encoded bytes must fit in this many.
constexpr size_t kVariantBufferSize = 65536;

class TIRegistry {
 public:
  // Works on the registry store itself: reads see the store as it was when this object was made;
  // each change is one locked update of the store that leaves every other value as it is.
  explicit TIRegistry(TRootKey rootKey = TRootKey::HKEY_CURRENT_USER);
  // Works on registry data that the caller has loaded and, for writable data, writes back itself.
  TIRegistry(TRegistryData& data, TRootKey rootKey);
  TIRegistry(const TRegistryData& data, TRootKey rootKey);  // read only
  ~TIRegistry();
  TIRegistry(const TIRegistry&) = delete;
  TIRegistry& operator=(const TIRegistry&) = delete;

  TRootKey RootKey() const { return FRootKey; }
  void SetRootKey(TRootKey rootKey);

  // A key path with a leading backslash starts at the root, any other at the open key (or the root).
  // OpenKey creates a missing key when canCreate is set and the registry is writable.
  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  bool HasCurrentKey() const { return !FCurrentKey.empty(); }
  // The open key's path below the root, without a leading backslash.
  std::string CurrentPath() const;

  bool KeyExists(const std::string& key) const;
  bool DeleteKey(const std::string& key);
  std::vector<std::string> GetKeyNames() const;

  // Values of the open key.
  bool ValueExists(const std::string& name) const;
  bool DeleteValue(const std::string& name);
  // Type (the Windows number) and byte size of a value; false when it does not exist.
  bool GetDataInfo(const std::string& name, uint32_t& type, size_t& size) const;
  std::vector<std::string> GetValueNames() const;

  int32_t ReadInteger(const std::string& name) const;  // a 4-byte DWORD
  void WriteInteger(const std::string& name, int32_t value);
  double ReadFloat(const std::string& name) const;  // a binary value of exactly 8 bytes
  void WriteFloat(const std::string& name, double value);
  std::string ReadString(const std::string& name) const;  // a string or expandable string
  void WriteString(const std::string& name, const std::string& value);
  // A binary value (or one of no known type) of at most size bytes; returns its size.
  size_t ReadBinaryData(const std::string& name, void* buffer, size_t size) const;
  void WriteBinaryData(const std::string& name, const void* buffer, size_t size);

  // One variant in a binary value of at most kVariantBufferSize bytes; bytes after it are ignored.
  void ReadVariant(const std::string& name, TVariant& value) const;
  void WriteVariant(const std::string& name, const TVariant& value);
  // The font text in a string value; read over a default font.
  TFont ReadFont(const std::string& name) const;
  void WriteFont(const std::string& name, const TFont& font);
  // A subkey named name with a DWORD "Count" and the strings "Item0", "Item1", ...
  // Reading appends to the list; writing replaces the whole subkey. The open key stays open.
  void ReadStringList(const std::string& name, TStringList& list);
  void WriteStringList(const std::string& name, const TStringList& list);

 private:
  std::string FullPath(const std::string& key) const;
  const TRegistryData& Data() const;
  void Modify(const std::function<void(TRegistryData&)>& change);
  const TRegValue* FindValue(const std::string& name) const;
  const TRegValue& GetData(const std::string& name, size_t capacity) const;
  void PutValue(const std::string& name, uint32_t type, std::vector<uint8_t> data);
  void Reopen(const std::string& path, bool readOnly);

  TRootKey FRootKey;
  std::unique_ptr<TRegistryStore> FStore;     // set when working on the store itself
  std::unique_ptr<TRegistryData> FSnapshot;   // the store's data, when working on the store
  TRegistryData* FData = nullptr;             // writable data given by the caller
  const TRegistryData* FConstData = nullptr;  // the data that reads see
  std::string FCurrentKey;                    // full canonical path of the open key; "" when none
  bool FReadOnlyKey = false;
};

}  // namespace strovex

/*
 * Wraps a TRegistryData tree as a registry with one open key at a time. The three constructors
 * choose the backing: an owned store with a snapshot for reads, a caller's writable data, or a
 * caller's read-only data. The open key is held as a full canonical path that begins with the root
 * name, and every value call resolves against it. Writes go through PutValue and Modify to the
 * backing. Typed reads check the stored type and size, and string lists live in a subkey with
 * "Count" and item values, with the open key saved and restored around them.
 */
#include "foundation/IRegistry.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/IVariants.h"
#include "foundation/StoredList.h"
#include "foundation/StringList.h"
#include "platform/LittleEndian.h"
#include "platform/RegistryData.h"
#include "platform/RegistryStore.h"

namespace strovex {

namespace {

std::string InvalidDataType(const std::string& name) { return "Invalid data type for '" + name + "'"; }
std::string FailedToGet(const std::string& name) { return "Failed to get data for '" + name + "'"; }
std::string FailedToSet(const std::string& name) { return "Failed to set data for '" + name + "'"; }

// Full key paths begin with one of these names, and CurrentPath strips it off again.
const char* RootName(TRootKey root) {
  switch (root) {
    case TRootKey::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case TRootKey::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case TRootKey::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case TRootKey::HKEY_USERS: return "HKEY_USERS";
  }
  // Reached only for a TRootKey value outside the four named ones.
  throw ERegistryException("Unknown registry root key");
}

std::vector<uint8_t> LittleEndianBytes(uint64_t v, size_t size) {
  std::vector<uint8_t> bytes;
  AppendLittleEndian(bytes, v, size);
  return bytes;
}

}  // namespace

// Owning mode: the store is loaded once into a snapshot that every read uses; writes go to the
// store and then replace the snapshot.
TIRegistry::TIRegistry(TRootKey rootKey)
    : FRootKey(rootKey),
      FStore(std::make_unique<TRegistryStore>()),
      FSnapshot(std::make_unique<TRegistryData>(FStore->Load())),
      FConstData(FSnapshot.get()) {}

// Borrowed writable data: reads and writes act directly on the caller's TRegistryData, with no
// store involved.
TIRegistry::TIRegistry(TRegistryData& data, TRootKey rootKey)
    : FRootKey(rootKey), FData(&data), FConstData(&data) {}

// Borrowed read-only data: FStore and FData stay null, so every write path refuses.
TIRegistry::TIRegistry(const TRegistryData& data, TRootKey rootKey) : FRootKey(rootKey), FConstData(&data) {}

TIRegistry::~TIRegistry() = default;

// Closing first keeps a path under the old root from staying open under the new one.
void TIRegistry::SetRootKey(TRootKey rootKey) {
  CloseKey();
  FRootKey = rootKey;
}

const TRegistryData& TIRegistry::Data() const { return *FConstData; }

void TIRegistry::Modify(const std::function<void(TRegistryData&)>& change) {
  if (FStore) {
    // Reads see the change only once the store holds it: a write that fails leaves them as they were.
    std::optional<TRegistryData> written;
    FStore->Update([&](TRegistryData& data) {
      change(data);
      written = data;
    });
    // If Update throws, this line is not reached, so the snapshot keeps its old state.
    if (written) *FSnapshot = std::move(*written);
  } else if (FData) {
    change(*FData);
  } else {
    throw ERegistryException("The registry is open for reading only");
  }
}

std::string TIRegistry::FullPath(const std::string& key) const {
  std::string path;
  // A key starting with a backslash is taken from the root: "\Software\App" under
  // HKEY_CURRENT_USER gives "HKEY_CURRENT_USER\Software\App".
  if (!key.empty() && key.front() == '\\') {
    path = RootName(FRootKey) + key;
  } else {
    // A relative key extends the open key, or the root when none is open: "App" under
    // "HKEY_CURRENT_USER\Software" gives "HKEY_CURRENT_USER\Software\App".
    path = (FCurrentKey.empty() ? std::string(RootName(FRootKey)) : FCurrentKey) + "\\" + key;
  }
  // CanonicalPath may throw ERegistryFormat, which the callers below turn into a false result.
  return TRegistryData::CanonicalPath(path);
}

bool TIRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string path;
  try {
    path = FullPath(key);
  } catch (const ERegistryFormat&) {
    return false;
  }
  const bool writable = FStore || FData;
  if (!Data().FindKey(path)) {
    // Only a missing key needs a write; an existing key opens even on a wrapper that cannot write,
    // but then as a read-only key.
    if (!canCreate || !writable) return false;
    try {
      Modify([&](TRegistryData& data) { data.CreateKey(path); });
    } catch (const std::runtime_error&) {
      return false;
    }
  }
  FCurrentKey = path;
  // The key is read-only exactly when the wrapper has nothing to write to.
  FReadOnlyKey = !writable;
  return true;
}

// Opens only an existing key and marks it read-only even on a writable wrapper, so PutValue and
// DeleteValue refuse under it.
bool TIRegistry::OpenKeyReadOnly(const std::string& key) {
  std::string path;
  try {
    path = FullPath(key);
  } catch (const ERegistryFormat&) {
    return false;
  }
  if (!Data().FindKey(path)) return false;
  FCurrentKey = path;
  FReadOnlyKey = true;
  return true;
}

void TIRegistry::CloseKey() {
  FCurrentKey.clear();
  FReadOnlyKey = false;
}

// Returns to a key saved before a string-list transfer; if that key no longer exists, no key stays
// open.
void TIRegistry::Reopen(const std::string& path, bool readOnly) {
  if (!path.empty() && Data().FindKey(path)) {
    FCurrentKey = path;
    FReadOnlyKey = readOnly;
  } else {
    CloseKey();
  }
}

std::string TIRegistry::CurrentPath() const {
  // "HKEY_CURRENT_USER\Software\App" gives "Software\App", and a bare root name gives "".
  size_t separator = FCurrentKey.find('\\');
  return separator == std::string::npos ? std::string() : FCurrentKey.substr(separator + 1);
}

bool TIRegistry::KeyExists(const std::string& key) const {
  try {
    return Data().FindKey(FullPath(key)) != nullptr;
  } catch (const ERegistryFormat&) {
    return false;
  }
}

bool TIRegistry::DeleteKey(const std::string& key) {
  std::string path;
  try {
    path = FullPath(key);
  } catch (const ERegistryFormat&) {
    return false;
  }
  // Deleting needs both an existing key and a writable backing; otherwise the result is false.
  if (!Data().FindKey(path) || (!FStore && !FData)) return false;
  try {
    Modify([&](TRegistryData& data) { data.DeleteKey(path); });
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

std::vector<std::string> TIRegistry::GetKeyNames() const {
  return Data().SubKeyNames(FCurrentKey.empty() ? std::string(RootName(FRootKey)) : FCurrentKey);
}

const TRegValue* TIRegistry::FindValue(const std::string& name) const {
  // With no key open, every value lookup finds nothing.
  if (FCurrentKey.empty()) return nullptr;
  const TRegKey* key = Data().FindKey(FCurrentKey);
  return key ? key->FindValue(name) : nullptr;
}

bool TIRegistry::ValueExists(const std::string& name) const { return FindValue(name) != nullptr; }

bool TIRegistry::DeleteValue(const std::string& name) {
  // A read-only key refuses the delete even when the backing could write.
  if (!FindValue(name) || FReadOnlyKey) return false;
  const std::string path = FCurrentKey;
  try {
    Modify([&](TRegistryData& data) {
      // The key is looked up again in the data Modify hands over; if it is gone there, nothing is
      // deleted.
      if (TRegKey* key = data.FindKey(path)) key->DeleteValue(name);
    });
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

bool TIRegistry::GetDataInfo(const std::string& name, uint32_t& type, size_t& size) const {
  const TRegValue* v = FindValue(name);
  if (!v) return false;
  type = v->type;
  size = v->data.size();
  return true;
}

std::vector<std::string> TIRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (const TRegKey* key = FCurrentKey.empty() ? nullptr : Data().FindKey(FCurrentKey)) {
    for (const auto& v : key->Values()) names.push_back(v.name);
  }
  return names;
}

// The value as a read into a buffer of capacity bytes gets it: a missing value, or one larger than the
// buffer, cannot be read at all.
const TRegValue& TIRegistry::GetData(const std::string& name, size_t capacity) const {
  const TRegValue* v = FindValue(name);
  // A value larger than capacity fails like a missing one, with "Failed to get" rather than a type
  // error.
  if (!v || v->data.size() > capacity) throw ERegistryException(FailedToGet(name));
  return *v;
}

void TIRegistry::PutValue(const std::string& name, uint32_t type, std::vector<uint8_t> data) {
  // Writes need an open key that is not read-only.
  if (FCurrentKey.empty() || FReadOnlyKey) throw ERegistryException(FailedToSet(name));
  const std::string path = FCurrentKey;
  try {
    Modify([&](TRegistryData& registry) { registry.CreateKey(path).SetValue(name, type, data); });
  } catch (const std::runtime_error&) {
    // Any runtime_error from the write, including one from the store, becomes "Failed to set" with
    // the value's name.
    throw ERegistryException(FailedToSet(name));
  }
}

int32_t TIRegistry::ReadInteger(const std::string& name) const {
  const TRegValue& v = GetData(name, 4);
  // The bytes FF FF FF FF read as -1; a value of another type, or a DWORD shorter than 4 bytes, is
  // an invalid data type.
  if (v.type != TRegType::DWord || v.data.size() != 4) throw ERegistryException(InvalidDataType(name));
  return static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian(v.data.data(), v.data.size())));
}

void TIRegistry::WriteInteger(const std::string& name, int32_t value) {
  // Stored as 4 little-endian bytes, so 1 becomes 01 00 00 00.
  PutValue(name, TRegType::DWord, LittleEndianBytes(static_cast<uint32_t>(value), 4));
}

double TIRegistry::ReadFloat(const std::string& name) const {
  const TRegValue& v = GetData(name, 8);
  if (v.type != TRegType::Binary || v.data.size() != 8) throw ERegistryException(InvalidDataType(name));
  uint64_t bits = ReadLittleEndian(v.data.data(), v.data.size());
  double value;
  // The 8 bytes are the double's bit pattern, copied as they are rather than converted.
  std::memcpy(&value, &bits, 8);
  return value;
}

void TIRegistry::WriteFloat(const std::string& name, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  PutValue(name, TRegType::Binary, LittleEndianBytes(bits, 8));
}

std::string TIRegistry::ReadString(const std::string& name) const {
  const TRegValue* v = FindValue(name);
  if (!v) throw ERegistryException(FailedToGet(name));
  // ExpandString values are returned as stored, with no expansion.
  if (v->type != TRegType::String && v->type != TRegType::ExpandString) {
    throw ERegistryException(InvalidDataType(name));
  }
  // The text stops at the first zero byte, or runs to the end of the data when there is none.
  auto end = std::find(v->data.begin(), v->data.end(), 0);
  return std::string(v->data.begin(), end);
}

void TIRegistry::WriteString(const std::string& name, const std::string& value) {
  std::vector<uint8_t> bytes(value.begin(), value.end());
  // "ab" is stored as three bytes, the last one a zero terminator.
  bytes.push_back(0);
  PutValue(name, TRegType::String, std::move(bytes));
}

size_t TIRegistry::ReadBinaryData(const std::string& name, void* buffer, size_t size) const {
  const TRegValue* v = FindValue(name);
  if (!v) throw ERegistryException(FailedToGet(name));
  // Binary values and values of no type the wrapper knows are read as bytes.
  const bool knownOther =
      v->type == TRegType::String || v->type == TRegType::ExpandString || v->type == TRegType::DWord;
  // A value too large for the caller's buffer is reported here as an invalid data type, unlike in
  // GetData.
  if (knownOther || v->data.size() > size) throw ERegistryException(InvalidDataType(name));
  std::copy(v->data.begin(), v->data.end(), static_cast<uint8_t*>(buffer));
  return v->data.size();
}

void TIRegistry::WriteBinaryData(const std::string& name, const void* buffer, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  PutValue(name, TRegType::Binary, std::vector<uint8_t>(bytes, bytes + size));
}

void TIRegistry::ReadVariant(const std::string& name, TVariant& value) const {
  // A stored variant larger than kVariantBufferSize bytes fails in ReadBinaryData.
  std::vector<uint8_t> buffer(kVariantBufferSize);
  size_t size = ReadBinaryData(name, buffer.data(), buffer.size());
  BufferToVariant(buffer.data(), size, value);
}

void TIRegistry::WriteVariant(const std::string& name, const TVariant& value) {
  std::vector<uint8_t> buffer(kVariantBufferSize);
  // VariantToBuffer reports how many bytes it used, and only those are written.
  size_t size = VariantToBuffer(buffer.data(), buffer.size(), value);
  WriteBinaryData(name, buffer.data(), size);
}

TFont TIRegistry::ReadFont(const std::string& name) const {
  TFont font;
  // ReadString throws for a missing value, which is why TransferProperty checks ValueExists first.
  TextToFont(ReadString(name), font);
  return font;
}

void TIRegistry::WriteFont(const std::string& name, const TFont& font) { WriteString(name, FontToText(font)); }

void TIRegistry::WriteStringList(const std::string& name, const TStringList& list) {
  // The list is a subkey of the open key and is replaced whole, so items past the new count do not
  // survive.
  if (FCurrentKey.empty() || FReadOnlyKey) throw ERegistryException(FailedToSet(name));
  const std::string saved = FCurrentKey;
  try {
    // The result is ignored, since a list never written before has no subkey to delete; OpenKey
    // then creates it.
    DeleteKey(name);
    if (!OpenKey(name, true)) throw ERegistryException(FailedToSet(name));
    WriteInteger("Count", list.Count());
    for (int i = 0; i < list.Count(); ++i) WriteString(StoredItemName(i), list[i]);
  } catch (...) {
    // The open key is restored before the error leaves, so the caller goes on writing to the same
    // key.
    Reopen(saved, false);
    throw;
  }
  // Restored as writable, which it must have been to pass the check at the top.
  Reopen(saved, false);
}

void TIRegistry::ReadStringList(const std::string& name, TStringList& list) {
  const std::string saved = FCurrentKey;
  const bool savedReadOnly = FReadOnlyKey;
  try {
    // A missing subkey leaves the list as it is.
    if (OpenKeyReadOnly(name)) {
      // A subkey without "Count" makes ReadInteger throw; the saved key is restored before that
      // exception leaves.
      const int32_t count = ReadInteger("Count");
      // Items that are missing read as empty texts, but only up to the last item present: a damaged
      // "Count" cannot make the list longer than what the subkey holds.
      int64_t present = 0;
      for (const auto& valueName : GetValueNames()) present = std::max(present, StoredItemIndex(valueName) + 1);
      const int64_t n = std::min<int64_t>(count, present);
      for (int64_t i = 0; i < n; ++i) {
        const std::string item = StoredItemName(i);
        // Items are appended to whatever the list already holds.
        list.Add(ValueExists(item) ? ReadString(item) : std::string());
      }
    }
  } catch (...) {
    Reopen(saved, savedReadOnly);
    throw;
  }
  // Restores both the key and its read-only flag, since this can run on a read-only wrapper.
  Reopen(saved, savedReadOnly);
}

}  // namespace strovex

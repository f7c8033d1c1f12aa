/*
 * Moves the published properties of a TIConfiguration between the object and either the registry
 * or an INI file. Each publish overload wraps a reference to a descendant's field in getter and
 * setter closures inside a TPropertyInfo, and publishProperty refuses a second property of the
 * same name. Load and Save use the INI file when UseIniFile is nonzero, with the key path as the
 * section name, and the registry otherwise. Both transfers visit properties in case-insensitive
 * name order, skip any whose stored predicate says false, and dispatch on kind to the matching
 * typed read or write.
 */
#include "foundation/IConfiguration.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#include "foundation/IIniFile.h"
#include "platform/AsciiText.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryData.h"
#include "platform/RegistryStore.h"

namespace strovex {

namespace {

// Names compared character by character without regard to letter case; a name that is the beginning
// of another sorts first.
bool NameLess(const std::string& a, const std::string& b) {
  // "Ab" sorts before "abc", and "abc" before "ABD", since UpperAscii maps both sides before each
  // character comparison.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return UpperAscii(x) < UpperAscii(y); });
}

// The properties in the order every transfer visits them.
std::vector<const TPropertyInfo*> VisitOrder(const TIConfiguration& object) {
  std::vector<const TPropertyInfo*> order;
  for (const auto& p : object.Properties()) order.push_back(&p);
  // A stable sort keeps the published order among names that NameLess ranks equal, so the same
  // properties are always visited in the same order.
  std::stable_sort(order.begin(), order.end(),
                   [](const TPropertyInfo* a, const TPropertyInfo* b) { return NameLess(a->name, b->name); });
  return order;
}

// An empty predicate means stored; otherwise the descendant's callback decides anew on each Load
// and Save.
bool IsStored(const TPropertyInfo& p) { return !p.stored || p.stored(); }
bool IsFont(const TPropertyInfo& p) { return SameName(p.typeName, "TFont"); }
bool IsStringList(const TPropertyInfo& p) { return p.typeName == "TStringList"; }

// On load, a property whose value is absent from the open key keeps its current value; the typed
// Read calls throw when the value has another type, and that exception ends the whole load.
void TransferProperty(bool saving, TIRegistry& registry, const TPropertyInfo& p) {
  const std::string& name = p.name;
  switch (p.kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Enumeration:
    case TPropertyKind::Set:
      if (saving) {
        // An int8 of -1 has the ordinal image 4294967295, which this cast writes as the DWORD -1.
        registry.WriteInteger(name, static_cast<int32_t>(p.getOrdinal()));
      } else if (registry.ValueExists(name)) {
        p.setOrdinal(static_cast<uint32_t>(registry.ReadInteger(name)));
      }
      break;
    case TPropertyKind::Float:
      if (saving) {
        registry.WriteFloat(name, p.getFloat());
      } else if (registry.ValueExists(name)) {
        p.setFloat(registry.ReadFloat(name));
      }
      break;
    case TPropertyKind::String:
      if (saving) {
        registry.WriteString(name, p.getString());
      } else if (registry.ValueExists(name)) {
        p.setString(registry.ReadString(name));
      }
      break;
    case TPropertyKind::Variant:
      if (saving) {
        registry.WriteVariant(name, p.getVariant());
      } else if (registry.ValueExists(name)) {
        TVariant value;
        registry.ReadVariant(name, value);
        p.setVariant(value);
      }
      break;
    case TPropertyKind::Class:
      if (IsFont(p)) {
        if (saving) {
          if (const TFont* font = p.getFont()) registry.WriteFont(name, *font);
        } else if (registry.ValueExists(name)) {
          p.setFont(registry.ReadFont(name));
        }
      } else if (IsStringList(p)) {
        // A string list is filled in place and has no setter; a null list pointer skips the
        // property both ways, and no ValueExists check is made because ReadStringList looks for a
        // subkey and leaves the list untouched when it is missing.
        if (TStringList* list = p.getStringList()) {
          if (saving) {
            registry.WriteStringList(name, *list);
          } else {
            registry.ReadStringList(name, *list);
          }
        }
      }
      break;
    case TPropertyKind::Unsupported: break;
  }
}

// Mirrors the registry version with section-qualified calls; since ValueExists is checked first,
// the defaults passed to the reads matter only when a key exists but its text does not parse.
void TransferProperty(bool saving, TIIniFile& ini, const std::string& section, const TPropertyInfo& p) {
  const std::string& name = p.name;
  switch (p.kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Enumeration:
    case TPropertyKind::Set:
      if (saving) {
        ini.WriteInteger(section, name, static_cast<int32_t>(p.getOrdinal()));
      } else if (ini.ValueExists(section, name)) {
        // A key whose text is not a number yields -1, which becomes 4294967295 here; for a
        // published bool that loads as true.
        p.setOrdinal(static_cast<uint32_t>(ini.ReadInteger(section, name, -1)));
      }
      break;
    case TPropertyKind::Float:
      if (saving) {
        ini.WriteFloat(section, name, p.getFloat());
      } else if (ini.ValueExists(section, name)) {
        p.setFloat(ini.ReadFloat(section, name, -1.0));
      }
      break;
    case TPropertyKind::String:
      if (saving) {
        ini.WriteString(section, name, p.getString());
      } else if (ini.ValueExists(section, name)) {
        // ValueExists and ReadString each read the file, so "ERROR" comes back only if the key
        // disappears between the two reads.
        p.setString(ini.ReadString(section, name, "ERROR"));
      }
      break;
    case TPropertyKind::Class:
      if (IsFont(p)) {
        if (saving) {
          if (const TFont* font = p.getFont()) ini.WriteFont(section, name, *font);
        } else if (ini.ValueExists(section, name)) {
          p.setFont(ini.ReadFont(section, name));
        }
      } else if (IsStringList(p)) {
        if (TStringList* list = p.getStringList()) {
          if (saving) {
            ini.WriteStringList(section, name, *list);
          } else {
            ini.ReadStringList(section, name, *list);
          }
        }
      }
      break;
    case TPropertyKind::Variant:  // variants have no INI form
    case TPropertyKind::Unsupported: break;
  }
}

// Builds an Integer property for any integer width; the closures capture the field by reference,
// so it must outlive every Load and Save of this object.
template <class T>
TPropertyInfo OrdinalProperty(const std::string& name, T& value, TIConfiguration::Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::Integer;
  p.stored = std::move(stored);
  // Signed values keep their 32-bit two's-complement image; reading narrows back to the property's width.
  p.getOrdinal = [&value] { return static_cast<uint32_t>(value); };
  // Reading 4294967295 into a uint8 keeps the low byte, 255; into an int8 it gives -1.
  p.setOrdinal = [&value](uint32_t v) { value = static_cast<T>(v); };
  return p;
}

template <class T>
TPropertyInfo FloatProperty(const std::string& name, T& value, TIConfiguration::Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::Float;
  p.stored = std::move(stored);
  // A float field is widened to double for storage and narrowed again on load.
  p.getFloat = [&value] { return static_cast<double>(value); };
  p.setFloat = [&value](double v) { value = static_cast<T>(v); };
  return p;
}

}  // namespace

TIConfiguration::TIConfiguration(TRootKey rootKey, std::string keyPath)
    : FRootKey(rootKey), FKeyPath(std::move(keyPath)) {}

TIConfiguration::~TIConfiguration() = default;

// In INI mode only the key path matters, naming the section; the root key is used by the registry
// transfer alone.
void TIConfiguration::Load() {
  if (UseIniFile != 0) {
    TransferIniFile(false, *this, FKeyPath);
  } else {
    TransferRegistry(false, *this, FRootKey, FKeyPath);
  }
}

void TIConfiguration::Save() {
  if (UseIniFile != 0) {
    TransferIniFile(true, *this, FKeyPath);
  } else {
    TransferRegistry(true, *this, FRootKey, FKeyPath);
  }
}

std::string TIConfiguration::IniFileName() { return ProgramFolder() + "setting.ini"; }

void TIConfiguration::TransferRegistry(bool saving, TIConfiguration& object, TRootKey rootKey,
                                       const std::string& keyPath) {
  const auto order = VisitOrder(object);
  if (!saving) {
    TRegistryData data;
    try {
      // The whole store is loaded once, and every property then reads from this copy.
      data = TRegistryStore().Load();
    } catch (const ERegistryStore& e) {
      if (e.Code() == EACCES) return;  // a key that cannot be opened leaves every default
      throw;
    }
    // Binding the const reference picks the read-only wrapper constructor, so nothing in this load
    // can write.
    const TRegistryData& readOnly = data;
    TIRegistry registry(readOnly, rootKey);
    // A key path that does not exist leaves every property at its current value.
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    for (const TPropertyInfo* p : order) {
      if (IsStored(*p)) TransferProperty(false, registry, *p);
    }
    return;
  }

  // One locked update of the store: every property of this save lands in one atomic write. A property
  // that raises ends the transfer, but what was transferred before it is still written.
  const std::string failedToSet = "Failed to set data for '" + keyPath + "'";
  // The properties are transferred inside the store's callback, so failures are caught there and
  // rethrown only after Update returns.
  std::exception_ptr failure;
  try {
    TRegistryStore().Update([&](TRegistryData& data) {
      TIRegistry registry(data, rootKey);
      // A key that cannot be opened or created stops the save before any property is transferred.
      if (!registry.OpenKey(keyPath, true)) {
        failure = std::make_exception_ptr(ERegistryException(failedToSet));
        return;
      }
      try {
        for (const TPropertyInfo* p : order) {
          if (IsStored(*p)) TransferProperty(true, registry, *p);
        }
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const ERegistryStore&) {
    // Any store-level failure surfaces as the same message naming the key path.
    throw ERegistryException(failedToSet);
  }
  // Rethrowing only after Update has finished is what lets the properties transferred before the
  // failure reach the store.
  if (failure) std::rethrow_exception(failure);
}

void TIConfiguration::TransferIniFile(bool saving, TIConfiguration& object, const std::string& section) {
  // TIIniFile reads or rewrites the file on each call, so saving n properties rewrites the file n
  // times.
  TIIniFile ini(IniFileName());
  for (const TPropertyInfo* p : VisitOrder(object)) {
    if (!IsStored(*p)) continue;
    try {
      TransferProperty(saving, ini, section, *p);
    } catch (const ERegistryException&) {
      // A registry error of one property is dropped; the next property follows.
    }
  }
}

// Stored as an Enumeration of ordinal 0 or 1; any nonzero ordinal loads as true.
void TIConfiguration::publish(const std::string& name, bool& value, Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::Enumeration;
  p.stored = std::move(stored);
  p.getOrdinal = [&value] { return value ? 1u : 0u; };
  p.setOrdinal = [&value](uint32_t v) { value = v != 0; };
  publishProperty(std::move(p));
}

void TIConfiguration::publish(const std::string& name, uint8_t& value, Stored stored) {
  publishProperty(OrdinalProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, int8_t& value, Stored stored) {
  publishProperty(OrdinalProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, uint16_t& value, Stored stored) {
  publishProperty(OrdinalProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, int16_t& value, Stored stored) {
  publishProperty(OrdinalProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, uint32_t& value, Stored stored) {
  publishProperty(OrdinalProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, int32_t& value, Stored stored) {
  publishProperty(OrdinalProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, double& value, Stored stored) {
  publishProperty(FloatProperty(name, value, std::move(stored)));
}
void TIConfiguration::publish(const std::string& name, float& value, Stored stored) {
  publishProperty(FloatProperty(name, value, std::move(stored)));
}

void TIConfiguration::publish(const std::string& name, std::string& value, Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::String;
  p.stored = std::move(stored);
  p.getString = [&value] { return value; };
  p.setString = [&value](const std::string& v) { value = v; };
  publishProperty(std::move(p));
}

// getFont hands out the field's address, and setFont assigns a whole font read from the store over
// it.
void TIConfiguration::publish(const std::string& name, TFont& value, Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::Class;
  p.typeName = "TFont";
  p.stored = std::move(stored);
  p.getFont = [&value] { return &value; };
  p.setFont = [&value](const TFont& font) { value = font; };
  publishProperty(std::move(p));
}

// No setter: both transfers reach the list through the pointer from getStringList.
void TIConfiguration::publish(const std::string& name, TStringList& value, Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::Class;
  p.typeName = "TStringList";
  p.stored = std::move(stored);
  p.getStringList = [&value] { return &value; };
  publishProperty(std::move(p));
}

void TIConfiguration::publish(const std::string& name, TVariant& value, Stored stored) {
  TPropertyInfo p;
  p.name = name;
  p.kind = TPropertyKind::Variant;
  p.stored = std::move(stored);
  p.getVariant = [&value] { return value; };
  p.setVariant = [&value](const TVariant& v) { value = v; };
  publishProperty(std::move(p));
}

// Built like a 32-bit integer property and then relabelled Set; both transfers handle Set exactly
// like Integer.
void TIConfiguration::publishSet(const std::string& name, uint32_t& bits, Stored stored) {
  TPropertyInfo p = OrdinalProperty(name, bits, std::move(stored));
  p.kind = TPropertyKind::Set;
  publishProperty(std::move(p));
}

// Names compare with SameName, so a duplicate throws std::logic_error at publish time, before any
// load or save.
void TIConfiguration::publishProperty(TPropertyInfo info) {
  for (const auto& p : FProperties) {
    if (SameName(p.name, info.name)) throw std::logic_error("Property '" + info.name + "' is published twice");
  }
  // Properties() returns them in this push order; only the transfers reorder them, through
  // VisitOrder.
  FProperties.push_back(std::move(info));
}

}  // namespace strovex

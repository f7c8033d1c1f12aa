#pragma once
// Settings objects: a descendant publishes its settings as named properties in its constructor;
// Load and Save move every published property, by name, between the object and one registry key
// (or one section of an INI file).

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Font.h"
#include "foundation/IRegistry.h"
#include "foundation/IVariants.h"
#include "foundation/StringList.h"

namespace strovex {

enum class TPropertyKind { Integer, Enumeration, Set, Float, String, Variant, Class, Unsupported };

// What the transfer needs of one published property.
struct TPropertyInfo {
  std::string name;
  TPropertyKind kind = TPropertyKind::Unsupported;
  std::string typeName;          // declared type of a Class property: "TFont", "TStringList", ...
  std::function<bool()> stored;  // empty: always stored

  // Integer, Enumeration, Set: the 32-bit ordinal image; the setter narrows it to the property's width.
  std::function<uint32_t()> getOrdinal;
  std::function<void(uint32_t)> setOrdinal;
  std::function<double()> getFloat;
  std::function<void(double)> setFloat;
  std::function<std::string()> getString;
  std::function<void(const std::string&)> setString;
  std::function<TVariant()> getVariant;
  std::function<void(const TVariant&)> setVariant;
  // Class properties: the object the property holds; setFont takes a font read from the store.
  std::function<TFont*()> getFont;
  std::function<void(const TFont&)> setFont;
  std::function<TStringList*()> getStringList;
};

class TIConfiguration {
 public:
  using Stored = std::function<bool()>;

  TIConfiguration(TRootKey rootKey, std::string keyPath);
  virtual ~TIConfiguration();
  TIConfiguration(const TIConfiguration&) = delete;  // published accessors are bound to this object
  TIConfiguration& operator=(const TIConfiguration&) = delete;

  virtual void Load();
  virtual void Save();

  TRootKey RootKey() const { return FRootKey; }
  const std::string& KeyPath() const { return FKeyPath; }
  uint32_t UseIniFile = 0;

  // Every published property, in the order the descendants published them.
  const std::vector<TPropertyInfo>& Properties() const { return FProperties; }

  static void TransferRegistry(bool saving, TIConfiguration& object, TRootKey rootKey, const std::string& keyPath);
  static void TransferIniFile(bool saving, TIConfiguration& object, const std::string& section);
  // The INI file of the second storage mode: "setting.ini" in the program's folder.
  static std::string IniFileName();

 protected:
  void publish(const std::string& name, bool& value, Stored stored = {});
  void publish(const std::string& name, uint8_t& value, Stored stored = {});
  void publish(const std::string& name, int8_t& value, Stored stored = {});
  void publish(const std::string& name, uint16_t& value, Stored stored = {});
  void publish(const std::string& name, int16_t& value, Stored stored = {});
  void publish(const std::string& name, uint32_t& value, Stored stored = {});
  void publish(const std::string& name, int32_t& value, Stored stored = {});
  void publish(const std::string& name, double& value, Stored stored = {});
  void publish(const std::string& name, float& value, Stored stored = {});
  void publish(const std::string& name, std::string& value, Stored stored = {});
  void publish(const std::string& name, TFont& value, Stored stored = {});
  void publish(const std::string& name, TStringList& value, Stored stored = {});
  void publish(const std::string& name, TVariant& value, Stored stored = {});

  // An enumeration (Boolean-like ordinal).
  template <class E>
    requires std::is_enum_v<E>
  void publish(const std::string& name, E& value, Stored stored = {}) {
    TPropertyInfo p;
    p.name = name;
    p.kind = TPropertyKind::Enumeration;
    p.stored = std::move(stored);
    p.getOrdinal = [&value] { return static_cast<uint32_t>(value); };
    p.setOrdinal = [&value](uint32_t v) { value = static_cast<E>(v); };
    publishProperty(std::move(p));
  }

  // A set of at most 32 members held as its bit image (bit n = member n).
  void publishSet(const std::string& name, uint32_t& bits, Stored stored = {});

  // Any other property: a hand-made entry (custom accessors, unsupported kinds).
  void publishProperty(TPropertyInfo info);

 private:
  TRootKey FRootKey;
  std::string FKeyPath;
  std::vector<TPropertyInfo> FProperties;
};

}  // namespace strovex

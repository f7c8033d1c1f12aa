/*
 * Exercises TIRegistry over the file-backed store that RegistryFixture points at a fresh file for
 * each test. The tests cover how each value form is stored and read back, and which errors reads
 * and writes raise with which message. They also cover how keys open relative to the current one
 * with names matched regardless of case, how string lists are laid out as a subkey, and that a
 * TIRegistry built over TRegistryData changes only that data.
 */
#include <gtest/gtest.h>

#include "foundation/IRegistry.h"
#include "foundation/IVariants.h"
#include "foundation/StringList.h"
#include "platform/RegistryStore.h"
#include "RegistryFixture.h"

namespace strovex {
namespace {



using RegistryTest = RegistryFixture;

TEST_F(RegistryTest, EveryValueFormRoundTripsThroughTheStore) {
  TStringList list;
  list.Add("first");
  list.Add("");
  list.Add("with \"quotes\" and \\ and\r\nline break");
  TFont font;
  font.Name = "Arial";
  font.Size = 11;
  // A one-dimensional array of two items from index 1, mixing a single-byte string and a double.
  TVariant variant = TVariant::VariantArray({{2, 1}}, {TVariant::String("x"), TVariant::Double(0.1)});
  {
    TIRegistry writer(TRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(writer.OpenKey(kSettingsKey, true));
    writer.WriteInteger("Int", -5);
    writer.WriteFloat("Real", 0.1);
    writer.WriteString("Text", "caf\xC3\xA9 \"q\" \\");
    writer.WriteVariant("Var", variant);
    writer.WriteFont("Font", font);
    writer.WriteStringList("List", list);
    EXPECT_EQ(writer.CurrentPath(), "Software\\KestrelForge\\Tamblewick\\1.00");
  }
  TIRegistry reader(TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.OpenKeyReadOnly(kSettingsKey));
  // Value names are matched regardless of case, as "int" and "REAL" show.
  EXPECT_EQ(reader.ReadInteger("int"), -5);
  EXPECT_EQ(reader.ReadFloat("REAL"), 0.1);
  EXPECT_EQ(reader.ReadString("Text"), "caf\xC3\xA9 \"q\" \\");
  TVariant v;
  reader.ReadVariant("Var", v);
  // A single-byte string written inside a variant reads back as a wide OleStr.
  EXPECT_EQ(v, TVariant::VariantArray({{2, 1}}, {TVariant::OleStr("x"), TVariant::Double(0.1)}));
  EXPECT_EQ(reader.ReadFont("Font"), font);
  TStringList back;
  reader.ReadStringList("List", back);
  EXPECT_EQ(back, list);
  EXPECT_EQ(reader.CurrentPath(), "Software\\KestrelForge\\Tamblewick\\1.00");

  uint32_t type = 0;
  size_t size = 0;
  ASSERT_TRUE(reader.GetDataInfo("Real", type, size));
  // A real is stored as 8 bytes of binary data, an integer as a DWord.
  EXPECT_EQ(type, TRegType::Binary);
  EXPECT_EQ(size, 8u);
  ASSERT_TRUE(reader.GetDataInfo("Int", type, size));
  EXPECT_EQ(type, TRegType::DWord);
}

// Wrong type and too large are told apart, as the messages name them.
TEST_F(RegistryTest, ReadsTellWrongTypeFromMissingOrTooLarge) {
  // The values are stored raw, so each read meets a type or size that its own writer would not
  // produce.
  Put("Str5", TRegType::String, {'5', 0});
  Put("LongStr", TRegType::String, {'1', '2', '3', '4', '5', 0});
  Put("ShortDWord", TRegType::DWord, {1, 0});
  Put("DWord", TRegType::DWord, {1, 0, 0, 0});
  Put("Bin7", TRegType::Binary, std::vector<uint8_t>(7));
  Put("Bin9", TRegType::Binary, std::vector<uint8_t>(9));
  Put("Multi", TRegType::MultiString, {'a', 0, 0});
  Put("Huge", TRegType::Binary, std::vector<uint8_t>(65537));
  Put("Max", TRegType::Binary, [] {
    std::vector<uint8_t> v(65536);
    v[0] = 0x11;  // one byte, then ignored bytes
    return v;
  }());

  TIRegistry r(TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKeyReadOnly(kSettingsKey));
  TVariant v;
  struct Case {
    const char* what;
    std::function<void()> read;
    std::string message;
  };
  // A two-byte string under ReadInteger is a wrong type, while the six-byte "12345" string is too
  // large for the 4-byte integer and reports that its data could not be got. A 7-byte binary is a
  // wrong type for the 8-byte real, but 9 bytes is too large. Huge, at 65537 bytes, is one past
  // the 65536 that Max shows is accepted.
  const std::vector<Case> cases = {
      {"string under an integer", [&] { r.ReadInteger("Str5"); }, "Invalid data type for 'Str5'"},
      {"string too large for an integer", [&] { r.ReadInteger("LongStr"); }, "Failed to get data for 'LongStr'"},
      {"short dword", [&] { r.ReadInteger("ShortDWord"); }, "Invalid data type for 'ShortDWord'"},
      {"missing integer", [&] { r.ReadInteger("Nothing"); }, "Failed to get data for 'Nothing'"},
      {"dword under a real", [&] { r.ReadFloat("DWord"); }, "Invalid data type for 'DWord'"},
      {"7 bytes under a real", [&] { r.ReadFloat("Bin7"); }, "Invalid data type for 'Bin7'"},
      {"9 bytes under a real", [&] { r.ReadFloat("Bin9"); }, "Failed to get data for 'Bin9'"},
      {"dword under a string", [&] { r.ReadString("DWord"); }, "Invalid data type for 'DWord'"},
      {"binary under a string", [&] { r.ReadString("Bin7"); }, "Invalid data type for 'Bin7'"},
      {"missing string", [&] { r.ReadString("Nothing"); }, "Failed to get data for 'Nothing'"},
      {"string under a variant", [&] { r.ReadVariant("Str5", v); }, "Invalid data type for 'Str5'"},
      {"dword under a variant", [&] { r.ReadVariant("DWord", v); }, "Invalid data type for 'DWord'"},
      {"variant too large", [&] { r.ReadVariant("Huge", v); }, "Invalid data type for 'Huge'"},
      {"dword under a font", [&] { r.ReadFont("DWord"); }, "Invalid data type for 'DWord'"},
      {"write into a read-only key", [&] { r.WriteInteger("X", 1); }, "Failed to set data for 'X'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.read), c.message) << c.what;

  // A value of no known type is read as binary; a value of exactly the buffer's size is accepted.
  EXPECT_EQ(ErrorOf([&] { r.ReadVariant("Multi", v); }), "Unsupported type of variant variable");
  // Max begins 0x11 0x00 followed by a zero, which reads as a single byte variant; the rest of its
  // 65536 bytes is ignored.
  r.ReadVariant("Max", v);
  EXPECT_EQ(v.VarType(), varByte);
  EXPECT_EQ(r.ReadInteger("DWord"), 1);
}

TEST_F(RegistryTest, WritesNeedAnOpenWritableKey) {
  TIRegistry r(TRootKey::HKEY_LOCAL_MACHINE);
  // No key is open yet, so the write fails.
  EXPECT_EQ(ErrorOf([&] { r.WriteString("A", "x"); }), "Failed to set data for 'A'");
  EXPECT_FALSE(r.OpenKeyReadOnly(kSettingsKey));
  EXPECT_FALSE(r.OpenKey(kSettingsKey, false));
  // Opening without creating, in either mode, does not bring the store file into being.
  EXPECT_FALSE(std::filesystem::exists(storeName));
  ASSERT_TRUE(r.OpenKey(kSettingsKey, true));
  // A name containing a line break is refused.
  EXPECT_EQ(ErrorOf([&] { r.WriteString("bad\nname", "x"); }), "Failed to set data for 'bad\nname'");
  EXPECT_EQ(ErrorOf([&] { r.WriteVariant("V", TVariant::Other(varDispatch)); }),
            "Unsupported type of variant variable");
  // A 65531-byte array encodes to 2 tag bytes, 4 count bytes and 65531 elements, 65537 bytes in
  // all, one more than the 65536-byte buffer; 65530 elements fill it exactly, as the size read
  // back shows.
  EXPECT_EQ(ErrorOf([&] { r.WriteVariant("V", TVariant::ByteArray({{65531, 0}}, std::vector<uint8_t>(65531))); }),
            "Недостаточный размер буфера для записи Variant");
  r.WriteVariant("V", TVariant::ByteArray({{65530, 0}}, std::vector<uint8_t>(65530)));
  uint32_t type = 0;
  size_t size = 0;
  ASSERT_TRUE(r.GetDataInfo("V", type, size));
  EXPECT_EQ(size, 65536u);
}

TEST_F(RegistryTest, AWriteThatFailsLeavesTheValueAsItWas) {
  TIRegistry r(TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKey(kSettingsKey, true));
  r.WriteInteger("A", 1);
  // The store's temporary file cannot be created: the replacement fails.
  std::filesystem::create_directory(storeName + ".tmp");
  EXPECT_EQ(ErrorOf([&] { r.WriteInteger("A", 2); }), "Failed to set data for 'A'");
  EXPECT_EQ(ErrorOf([&] { r.WriteString("B", "x"); }), "Failed to set data for 'B'");
  // After the failures the open TIRegistry still reads the old value and no B, and a fresh reader
  // sees the same in the store file.
  EXPECT_EQ(r.ReadInteger("A"), 1);
  EXPECT_FALSE(r.ValueExists("B"));
  TIRegistry reader(TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.OpenKeyReadOnly(kSettingsKey));
  EXPECT_EQ(reader.ReadInteger("A"), 1);
}

TEST_F(RegistryTest, KeysOpenRelativeToTheOpenKeyAndIgnoreCase) {
  TIRegistry r(TRootKey::HKEY_CURRENT_USER);
  // A name without a leading backslash opens relative to the current key, so B lands under
  // Software\A.
  ASSERT_TRUE(r.OpenKey("Software\\A", true));
  ASSERT_TRUE(r.OpenKey("B", true));
  EXPECT_EQ(r.CurrentPath(), "Software\\A\\B");
  r.WriteInteger("X", 1);
  // A leading backslash starts from the root, and the path's case is ignored.
  ASSERT_TRUE(r.OpenKeyReadOnly("\\SOFTWARE\\a\\b"));
  EXPECT_EQ(r.ReadInteger("x"), 1);
  EXPECT_TRUE(r.KeyExists("\\software\\a"));
  ASSERT_TRUE(r.OpenKey("\\Software", false));
  EXPECT_EQ(r.GetKeyNames(), std::vector<std::string>{"A"});
  // Deleting A removes its subkey B along with it.
  EXPECT_TRUE(r.DeleteKey("a"));
  EXPECT_FALSE(r.KeyExists("\\Software\\A\\B"));
  // Changing the root closes the current key; keys written under HKEY_CURRENT_USER are not visible
  // under HKEY_LOCAL_MACHINE.
  r.SetRootKey(TRootKey::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(r.HasCurrentKey());
  EXPECT_FALSE(r.KeyExists("\\Software"));
}

TEST_F(RegistryTest, StringListReplacesTheSubkeyAndAppendsOnReading) {
  TIRegistry r(TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKey(kSettingsKey, true));
  TStringList five;
  for (const char* s : {"a", "b", "c", "d", "e"}) five.Add(s);
  r.WriteStringList("Recent", five);
  TStringList two;
  two.Add("x");
  two.Add("y");
  // The second write replaces the five-item subkey rather than overwriting only its first two
  // items.
  r.WriteStringList("Recent", two);
  // The current key is the same after writing a list as before it.
  EXPECT_EQ(r.CurrentPath(), "Software\\KestrelForge\\Tamblewick\\1.00");

  TRegistryData data = TRegistryStore().Load();
  const TRegKey* sub = data.FindKey(std::string(kSettingsFullKey) + "\\Recent");
  ASSERT_NE(sub, nullptr);
  std::vector<std::string> names;
  for (const auto& v : sub->Values()) names.push_back(v.name);
  // Only Count and the two new items remain; Item2 to Item4 of the first list are gone.
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Item0", "Item1"}));

  TStringList list;
  list.Add("kept");
  // Reading appends to what the list already holds, and a missing subkey leaves the list as it
  // was.
  r.ReadStringList("Recent", list);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"kept", "x", "y"}));
  r.ReadStringList("Missing", list);
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(RegistryTest, StringListCountIsBoundedByTheItemsPresent) {
  const std::string sub = std::string(kSettingsFullKey) + "\\List";
  // Count is 0x7FFFFFFF while only Item0 and ITEM2 exist; Item02 is not taken as Item2.
  TRegistryStore().Update([&](TRegistryData& d) {
    TRegKey& key = d.CreateKey(sub);
    key.SetValue("Count", TRegType::DWord, {0xFF, 0xFF, 0xFF, 0x7F});
    key.SetValue("Item0", TRegType::String, {'a', 0});
    key.SetValue("ITEM2", TRegType::String, {'c', 0});
    key.SetValue("Item02", TRegType::String, {'z', 0});
    d.CreateKey(std::string(kSettingsFullKey) + "\\NoCount").SetValue("Item0", TRegType::String, {'a', 0});
    d.CreateKey(std::string(kSettingsFullKey) + "\\Negative").SetValue("Count", TRegType::DWord, {0xFF, 0xFF, 0xFF, 0xFF});
    d.CreateKey(std::string(kSettingsFullKey) + "\\Short").SetValue("Count", TRegType::DWord, {1, 0, 0, 0});
    d.FindKey(std::string(kSettingsFullKey) + "\\Short")->SetValue("Item0", TRegType::String, {'a', 0});
    d.FindKey(std::string(kSettingsFullKey) + "\\Short")->SetValue("Item1", TRegType::String, {'b', 0});
  });
  TIRegistry r(TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKeyReadOnly(kSettingsKey));
  TStringList list;
  r.ReadStringList("List", list);
  // Item names match regardless of case, the missing Item1 reads as an empty string, and reading
  // stops after the last item present instead of running to Count.
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "", "c"}));
  list.Clear();
  // A Count of 0xFFFFFFFF is -1 as a signed value and reads no items.
  r.ReadStringList("Negative", list);
  EXPECT_EQ(list.Count(), 0);
  // A Count of 1 reads only Item0 even though Item1 is present.
  r.ReadStringList("Short", list);
  EXPECT_EQ(list.Items(), std::vector<std::string>{"a"});
  // Without Count the read fails and the message names that value.
  EXPECT_EQ(ErrorOf([&] { r.ReadStringList("NoCount", list); }), "Failed to get data for 'Count'");
  // The key that was open before stays open after an error.
  EXPECT_EQ(r.CurrentPath(), "Software\\KestrelForge\\Tamblewick\\1.00");
}

TEST_F(RegistryTest, WorkingOnLoadedDataChangesOnlyThatData) {
  TRegistryData data;
  // Over in-memory data, writes change only data and never create the store file.
  TIRegistry r(data, TRootKey::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKey(kSettingsKey, true));
  r.WriteInteger("A", 7);
  EXPECT_FALSE(std::filesystem::exists(storeName));
  EXPECT_NE(data.FindKey(kSettingsFullKey)->FindValue("A"), nullptr);

  const TRegistryData& readOnly = data;
  TIRegistry reader(readOnly, TRootKey::HKEY_LOCAL_MACHINE);
  // Over const data a key cannot be created and writes fail, but existing keys still open and
  // read.
  EXPECT_FALSE(reader.OpenKey("\\Software\\Other", true));
  ASSERT_TRUE(reader.OpenKey(kSettingsKey, false));
  EXPECT_EQ(ErrorOf([&] { reader.WriteInteger("A", 8); }), "Failed to set data for 'A'");
  EXPECT_EQ(reader.ReadInteger("A"), 7);
}

}  // namespace
}  // namespace strovex

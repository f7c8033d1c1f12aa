/*
 * Tests TIConfiguration by saving and loading a sample class that publishes one property of each
 * kind, first in the registry-style store and, at the end, in the INI file. The tests check
 * round-tripped values, the exact stored byte forms, the error messages, and where loading and
 * saving stop on an error. They also check that a failed flush or a damaged store leaves the
 * stored file as it was. Two tests fork a second process to show that concurrent saves keep both
 * processes' values.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "foundation/IConfiguration.h"
#include "foundation/IIniFile.h"
#include "platform/RegistryStore.h"
#include "platform/testing/FsyncFault.h"
#include "RegistryFixture.h"

namespace strovex {
namespace {


// The default Third and the changed Second let the wrong-type test tell a loaded value from the
// default.
enum class TMode : uint8_t { First, Second, Third };

// A settings class with one property of every kind, at its defaults.
class TSampleConfig : public TIConfiguration {
 public:
  // Published under HKEY_LOCAL_MACHINE and kSettingsKey; the tests show that loading and saving
  // visit the names in case-insensitive alphabetical order, not in this order.
  TSampleConfig() : TIConfiguration(TRootKey::HKEY_LOCAL_MACHINE, kSettingsKey) {
    publish("Flag", Flag);
    publish("Byte", Byte);
    publish("Short", Short);
    publish("Word", Word);
    publish("SmallInt", SmallInt);
    publish("Int", Int);
    publish("Big", Big);
    publish("Mode", Mode);
    publishSet("Pins", Pins);
    publish("Real", Real);
    publish("Single", Single);
    publish("Folder", Folder);
    publish("Font", Font);
    publish("Recent", Recent);
    publish("Value", Value);
    // The condition is always false, and the tests show that Hidden is neither saved nor loaded
    // and that a stored value of it survives a save.
    publish("Hidden", Hidden, [] { return false; });
    // Letter is published with only a name and the Unsupported kind, with no field behind it;
    // saving writes nothing for it and keeps a stored value.
    TPropertyInfo letter;
    letter.name = "Letter";
    letter.kind = TPropertyKind::Unsupported;
    publishProperty(letter);
  }

  bool Flag = true;
  uint8_t Byte = 200;
  int8_t Short = -3;
  uint16_t Word = 60000;
  int16_t SmallInt = -30000;
  int32_t Int = -123456;
  uint32_t Big = 0x80000001u;
  TMode Mode = TMode::Third;
  uint32_t Pins = 0x00020A04u;
  double Real = 0.1;
  float Single = 1.5f;
  std::string Folder = "/home/op/spool";
  TFont Font;
  TStringList Recent;
  TVariant Value = TVariant::Integer(1);
  int32_t Hidden = 5;
};


class ConfigurationTest : public RegistryFixture {
 protected:
  // A fresh load of the store as it is now on disk, used to check the stored forms.
  TRegistryData Store() { return TRegistryStore().Load(); }
};

// Moves every field away from its default, several to the ends of their ranges (-128, 32767,
// INT32_MIN, 0xFFFFFFFE), so that any value lost on the way shows.
void ChangeEverything(TSampleConfig& c) {
  c.Flag = false;
  c.Byte = 7;
  c.Short = -128;
  c.Word = 1;
  c.SmallInt = 32767;
  c.Int = INT32_MIN;
  c.Big = 0xFFFFFFFEu;
  c.Mode = TMode::Second;
  c.Pins = 0x80000000u;
  c.Real = -1.0 / 3.0;
  c.Single = 0.25f;
  // The backslash, blank and quotes must come back unchanged.
  c.Folder = "C:\\spool \"x\"";
  c.Font.Name = "Arial";
  c.Font.Size = 10;
  c.Font.Style = {TFontStyle::fsBold, TFontStyle::fsItalic};
  c.Font.Charset = 204;
  c.Font.Color = 0x0000FF;
  c.Recent.Add("a.kf");
  c.Recent.Add("b.kf");
  c.Value = TVariant::IntegerArray({{2, 0}}, {3, 4});
  // Changed here, yet the loaded copy stays 5 because Hidden is never saved.
  c.Hidden = 99;
}

TEST_F(ConfigurationTest, LoadingFromAMissingKeyKeepsDefaultsAndCreatesNothing) {
  TSampleConfig c;
  c.Load();
  TSampleConfig defaults;
  EXPECT_EQ(c.Real, defaults.Real);
  EXPECT_EQ(c.Folder, defaults.Folder);
  EXPECT_FALSE(std::filesystem::exists(storeName));

  // A store without the key: still nothing.
  Put("Other", TRegType::DWord, {1, 0, 0, 0});
  // Put also creates the settings key; deleting it again leaves a store without that key.
  TRegistryStore().Update([](TRegistryData& d) { d.DeleteKey(kSettingsFullKey); });
  // The store text must match before and after Load, which shows that Load writes nothing.
  const std::string before = TRegistryStore().Load().ToText();
  c.Load();
  EXPECT_EQ(TRegistryStore().Load().ToText(), before);
}

TEST_F(ConfigurationTest, EveryKindRoundTripsInItsStoredForm) {
  TSampleConfig saved;
  ChangeEverything(saved);
  saved.Save();

  TSampleConfig loaded;
  loaded.Load();
  EXPECT_EQ(loaded.Flag, false);
  EXPECT_EQ(loaded.Byte, 7);
  EXPECT_EQ(loaded.Short, -128);
  EXPECT_EQ(loaded.Word, 1);
  EXPECT_EQ(loaded.SmallInt, 32767);
  EXPECT_EQ(loaded.Int, INT32_MIN);
  EXPECT_EQ(loaded.Big, 0xFFFFFFFEu);
  EXPECT_EQ(loaded.Mode, TMode::Second);
  EXPECT_EQ(loaded.Pins, 0x80000000u);
  EXPECT_EQ(loaded.Real, -1.0 / 3.0);
  EXPECT_EQ(loaded.Single, 0.25f);
  EXPECT_EQ(loaded.Folder, "C:\\spool \"x\"");
  EXPECT_EQ(loaded.Font, saved.Font);
  EXPECT_EQ(loaded.Recent, saved.Recent);
  EXPECT_EQ(loaded.Value, saved.Value);
  EXPECT_EQ(loaded.Hidden, 5);

  TRegistryData data = Store();
  const TRegKey* key = data.FindKey(kSettingsFullKey);
  ASSERT_NE(key, nullptr);
  auto form = [&](const char* name) {
    const TRegValue* v = key->FindValue(name);
    // The type and size of a stored value, or 0xFFFF with size 0 when the value is missing.
    return v ? std::make_pair(v->type, v->data.size()) : std::make_pair(0xFFFFu, size_t{0});
  };
  EXPECT_EQ(form("Flag"), std::make_pair(TRegType::DWord, size_t{4}));
  EXPECT_EQ(key->FindValue("Flag")->data, (std::vector<uint8_t>{0, 0, 0, 0}));
  // Short -128 becomes a four-byte DWord, little-endian and sign-extended.
  EXPECT_EQ(key->FindValue("Short")->data, (std::vector<uint8_t>{0x80, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(key->FindValue("Big")->data, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(form("Real"), std::make_pair(TRegType::Binary, size_t{8}));
  // The float is stored as an eight-byte binary, the same size as Real.
  EXPECT_EQ(form("Single"), std::make_pair(TRegType::Binary, size_t{8}));
  EXPECT_EQ(form("Folder").first, TRegType::String);
  EXPECT_EQ(form("Value"), std::make_pair(TRegType::Binary, size_t{14}));
  std::vector<uint8_t> fontText(key->FindValue("Font")->data);
  // The last byte, the string's terminating zero, is cut off; fsBold and fsItalic read as BI, and
  // colour 0x0000FF is written by its name clRed.
  EXPECT_EQ(std::string(fontText.begin(), fontText.end() - 1), "Arial,10,BI,0,204,clRed");
  // A list is stored as a subkey of its own, not as a value.
  EXPECT_EQ(key->FindValue("Recent"), nullptr);
  EXPECT_NE(data.FindKey(std::string(kSettingsFullKey) + "\\Recent"), nullptr);
  EXPECT_EQ(key->FindValue("Hidden"), nullptr);
  EXPECT_EQ(key->FindValue("Letter"), nullptr);
}

TEST_F(ConfigurationTest, BooleanTrueIsStoredAsOne) {
  TSampleConfig c;
  c.Save();
  TRegistryData data = Store();
  EXPECT_EQ(data.FindKey(kSettingsFullKey)->FindValue("Flag")->data, (std::vector<uint8_t>{1, 0, 0, 0}));
}

// Int is replaced by a string; properties before it in the order are loaded, and those after it
// keep their defaults.
TEST_F(ConfigurationTest, WrongTypeEndsLoadingAtThatPropertyInCaseInsensitiveOrder) {
  // Visiting order: Big, Byte, Flag, Folder, Font, Int, Mode, Pins, Real, Recent, Short, ...
  TSampleConfig saved;
  ChangeEverything(saved);
  saved.Save();
  Put("Int", TRegType::String, {'5', 0});

  TSampleConfig c;
  EXPECT_EQ(ErrorOf([&] { c.Load(); }), "Invalid data type for 'Int'");
  EXPECT_EQ(c.Big, 0xFFFFFFFEu);
  EXPECT_EQ(c.Byte, 7);
  EXPECT_EQ(c.Flag, false);
  EXPECT_EQ(c.Folder, saved.Folder);
  EXPECT_EQ(c.Font, saved.Font);
  EXPECT_EQ(c.Mode, TMode::Third);
  EXPECT_EQ(c.Real, 0.1);
  EXPECT_EQ(c.Short, -3);
}

TEST_F(ConfigurationTest, FailureMessagesOfTheStoredForms) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
    std::string message;
  };
  // Each case stores one malformed value and expects Load's exact message: a DWord or four-byte
  // binary for the real, a binary for a string, a variant blob that is too large or has a header
  // the loader rejects, and a DWord for the font.
  const std::vector<Case> cases = {
      {"Int", TRegType::String, {'1', '2', '3', '4', '5', 0}, "Failed to get data for 'Int'"},
      {"Real", TRegType::DWord, {1, 0, 0, 0}, "Invalid data type for 'Real'"},
      {"Real", TRegType::Binary, std::vector<uint8_t>(4), "Invalid data type for 'Real'"},
      {"Folder", TRegType::Binary, {1}, "Invalid data type for 'Folder'"},
      {"Value", TRegType::Binary, std::vector<uint8_t>(65537), "Invalid data type for 'Value'"},
      {"Value", TRegType::Binary, {9, 0}, "Unsupported type of variant variable"},
      {"Font", TRegType::DWord, {1, 0, 0, 0}, "Invalid data type for 'Font'"},
  };
  for (const auto& c : cases) {
    // Each case starts from a store that holds just its one value.
    std::filesystem::remove(storeName);
    Put(c.name, c.type, c.data);
    TSampleConfig config;
    EXPECT_EQ(ErrorOf([&] { config.Load(); }), c.message) << c.name;
  }
  std::filesystem::remove(storeName);
  // A Recent subkey with an item but no Count fails on Count.
  TRegistryStore().Update([](TRegistryData& d) {
    d.CreateKey(std::string(kSettingsFullKey) + "\\Recent").SetValue("Item0", TRegType::String, {'a', 0});
  });
  TSampleConfig config;
  EXPECT_EQ(ErrorOf([&] { config.Load(); }), "Failed to get data for 'Count'");
}

TEST_F(ConfigurationTest, StoredConditionAndForeignValuesAreRespected) {
  // A stored Hidden is ignored on load and left alone on save, as are the unsupported Letter and a
  // value that no property names.
  Put("Hidden", TRegType::DWord, {42, 0, 0, 0});
  Put("Letter", TRegType::DWord, {1, 0, 0, 0});
  Put("NotAProperty", TRegType::String, {'k', 0});
  TSampleConfig c;
  c.Load();
  EXPECT_EQ(c.Hidden, 5);
  c.Save();
  TRegistryData data = Store();
  const TRegKey* key = data.FindKey(kSettingsFullKey);
  EXPECT_EQ(key->FindValue("Hidden")->data[0], 42);
  EXPECT_EQ(key->FindValue("NotAProperty")->data, (std::vector<uint8_t>{'k', 0}));
  EXPECT_EQ(key->FindValue("Letter")->data[0], 1);
}

// The second, shorter save leaves no Item2 to Item4 behind; loading appends to what the list
// already holds, so the default item stays first.
TEST_F(ConfigurationTest, ListsOfEarlierSavesDoNotSurvive) {
  TSampleConfig c;
  for (const char* s : {"1", "2", "3", "4", "5"}) c.Recent.Add(s);
  c.Save();
  c.Recent.Clear();
  c.Recent.Add("x");
  c.Recent.Add("y");
  c.Save();
  TSampleConfig loaded;
  loaded.Recent.Add("default");
  loaded.Load();
  EXPECT_EQ(loaded.Recent.Items(), (std::vector<std::string>{"default", "x", "y"}));
}

TEST_F(ConfigurationTest, ErrorWhileSavingKeepsWhatWasWrittenBeforeIt) {
  TSampleConfig c;
  ChangeEverything(c);
  // Saving runs in the same sorted order, so SmallInt is written before Value fails, and Word,
  // which comes after it, never is.
  c.Value = TVariant::Other(varDispatch);  // "Value" sorts last but one: Value, Word
  EXPECT_EQ(ErrorOf([&] { c.Save(); }), "Unsupported type of variant variable");
  TRegistryData data = Store();
  const TRegKey* key = data.FindKey(kSettingsFullKey);
  ASSERT_NE(key, nullptr);
  EXPECT_NE(key->FindValue("SmallInt"), nullptr);
  EXPECT_EQ(key->FindValue("Value"), nullptr);
  EXPECT_EQ(key->FindValue("Word"), nullptr);
}

TEST_F(ConfigurationTest, SaveThatCannotWriteTheStoreRaises) {
  // A plain file sits where the store's folder should be, so the store cannot be created;
  // STROVEX_REGISTRY points the store at a path below that file.
  const std::string blocker = (folder / "not-a-folder").string();
  std::ofstream(blocker) << "x";
  setenv("STROVEX_REGISTRY", (blocker + "/registry.reg").c_str(), 1);
  TSampleConfig c;
  EXPECT_EQ(ErrorOf([&] { c.Save(); }), "Failed to set data for '\\Software\\KestrelForge\\Tamblewick\\1.00'");
  // Load does not raise even though the store cannot exist.
  EXPECT_NO_THROW(c.Load());
}

// A store whose new content never reached the disk must not replace the old one: the settings that
// were saved before stay whole, and the save says that it failed.
TEST_F(ConfigurationTest, ASaveWhoseFlushFailsRaisesAndKeepsTheOldStore) {
  TSampleConfig saved;
  saved.Save();
  const std::string before = test_support::ReadFile(storeName);
  TSampleConfig changed;
  ChangeEverything(changed);
  {
    // While the fault is in scope fsync fails with EIO; a Refused count above zero shows that the
    // save reached the flush.
    test_support::TFsyncFault fault(EIO);
    EXPECT_EQ(ErrorOf([&] { changed.Save(); }), "Failed to set data for '\\Software\\KestrelForge\\Tamblewick\\1.00'");
    EXPECT_GT(fault.Refused(), 0);
  }
  // The old file is byte for byte unchanged, and no temporary file is left behind.
  EXPECT_EQ(test_support::ReadFile(storeName), before);
  EXPECT_FALSE(std::filesystem::exists(storeName + ".tmp"));
  TSampleConfig loaded;
  loaded.Load();
  EXPECT_EQ(loaded.Int, saved.Int);
}

TEST_F(ConfigurationTest, LoadingReadsAStoreThatCannotBeWritten) {
  TSampleConfig saved;
  ChangeEverything(saved);
  saved.Save();
  // Nothing can lock the store for writing any more (this holds for root as well as for a user).
  std::filesystem::remove(storeName + ".lock");
  std::filesystem::create_directory(storeName + ".lock");
  TSampleConfig loaded;
  EXPECT_EQ(ErrorOf([&] { loaded.Load(); }), "no error");
  EXPECT_EQ(loaded.Int, saved.Int);
  EXPECT_EQ(loaded.Recent, saved.Recent);
  EXPECT_EQ(ErrorOf([&] { loaded.Save(); }), "Failed to set data for '\\Software\\KestrelForge\\Tamblewick\\1.00'");
}

TEST_F(ConfigurationTest, DamagedStoreIsReportedOnLoadAndNeverOverwritten) {
  // A valid header, a key line, and a third line that is not a value.
  std::ofstream(storeName, std::ios::binary) << "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\nbroken\r\n";
  TSampleConfig c;
  EXPECT_NE(ErrorOf([&] { c.Load(); }).find("is damaged: line 3"), std::string::npos);
  // Save refuses the damaged store rather than replace it.
  EXPECT_EQ(ErrorOf([&] { c.Save(); }), "Failed to set data for '\\Software\\KestrelForge\\Tamblewick\\1.00'");
}

// The editor and the controller keep their values under the same key; each save keeps the other's.
class TOtherProgramConfig : public TIConfiguration {
 public:
  TOtherProgramConfig() : TIConfiguration(TRootKey::HKEY_LOCAL_MACHINE, kSettingsKey) { publish("BasePort", BasePort); }
  uint32_t BasePort = 0x378;
};

TEST_F(ConfigurationTest, TwoProgramsSavingAtOnceKeepEachOthersValues) {
  // Child and parent save different properties under the same key thirty times at once; both last
  // values must be in the store afterwards.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TOtherProgramConfig other;
    for (int i = 0; i < 30; ++i) {
      other.BasePort = 0x300u + static_cast<uint32_t>(i);
      other.Save();
    }
    // _exit skips the atexit handlers and static destructors that the forked child shares with the
    // test process.
    _exit(0);
  }
  TSampleConfig mine;
  for (int i = 0; i < 30; ++i) {
    mine.Int = i;
    mine.Save();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TOtherProgramConfig other;
  other.Load();
  TSampleConfig loaded;
  loaded.Load();
  EXPECT_EQ(other.BasePort, 0x300u + 29);
  EXPECT_EQ(loaded.Int, 29);
}

TEST_F(ConfigurationTest, TwoProgramsWritingOneIniFileAtOnceKeepEachOthersKeys) {
  const std::string iniName = (folder / "setting.ini").string();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Child and parent write forty keys each to different sections of one INI file; all eighty
    // keys must survive.
    TIIniFile other(iniName);
    for (int i = 0; i < 40; ++i) other.WriteInteger("Other", "Key" + std::to_string(i), i);
    _exit(0);
  }
  TIIniFile mine(iniName);
  for (int i = 0; i < 40; ++i) mine.WriteInteger("Mine", "Key" + std::to_string(i), i);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(mine.ReadInteger("Mine", "Key" + std::to_string(i), -1), i) << i;
    EXPECT_EQ(mine.ReadInteger("Other", "Key" + std::to_string(i), -1), i) << i;
  }
}

TEST_F(ConfigurationTest, IniModeUsesTheSectionOfTheKeyPathAndSkipsVariants) {
  const std::string iniName = TIConfiguration::IniFileName();
  std::filesystem::remove(iniName);
  TSampleConfig saved;
  // UseIniFile set to 1 sends Save and Load to the INI file instead of the store.
  saved.UseIniFile = 1;
  ChangeEverything(saved);
  saved.Save();
  EXPECT_FALSE(std::filesystem::exists(storeName));

  TIIniFile ini(iniName);
  EXPECT_EQ(ini.ReadString(kSettingsKey, "Font", ""), "Arial,10,BI,0,204,clRed");
  // Big 0xFFFFFFFE is written as the signed 32-bit -2, and Real as text with '.' as the decimal
  // separator.
  EXPECT_EQ(ini.ReadString(kSettingsKey, "Big", ""), "-2");
  EXPECT_EQ(ini.ReadString(kSettingsKey, "Real", ""), "-0.3333333333333333");
  // Variants and the never-saved Hidden are left out; the list goes to its own section, the key
  // path plus \Recent, with Count 2.
  EXPECT_FALSE(ini.ValueExists(kSettingsKey, "Value"));
  EXPECT_FALSE(ini.ValueExists(kSettingsKey, "Hidden"));
  EXPECT_EQ(ini.ReadInteger(std::string(kSettingsKey) + "\\Recent", "Count", -1), 2);

  TSampleConfig loaded;
  loaded.UseIniFile = 1;
  loaded.Load();
  EXPECT_EQ(loaded.Big, saved.Big);
  EXPECT_EQ(loaded.Short, saved.Short);
  EXPECT_EQ(loaded.Real, saved.Real);
  EXPECT_EQ(loaded.Folder, saved.Folder);
  EXPECT_EQ(loaded.Font, saved.Font);
  EXPECT_EQ(loaded.Recent, saved.Recent);
  EXPECT_EQ(loaded.Value, TVariant::Integer(1));

  // A damaged "Count" reads no more items than the section holds.
  ini.WriteString(std::string(kSettingsKey) + "\\Recent", "Count", "2000000000");
  TSampleConfig bounded;
  bounded.UseIniFile = 1;
  bounded.Load();
  // Count says 2000000000, yet only the two stored items come back.
  EXPECT_EQ(bounded.Recent, saved.Recent);

  // A number that is not one reads as the default -1.
  ini.WriteString(kSettingsKey, "Int", "twelve");
  // A comma is not a decimal separator, so "1,5" fails as well.
  ini.WriteString(kSettingsKey, "Real", "1,5");
  loaded.Load();
  EXPECT_EQ(loaded.Int, -1);
  EXPECT_EQ(loaded.Real, -1.0);
  std::filesystem::remove(iniName);
}

}  // namespace
}  // namespace strovex

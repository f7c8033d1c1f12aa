/*
 * Tests for the in-memory registry model: keys are created or found by backslash path, hold typed
 * byte values, and are written as REGEDIT4 text and parsed back. The round-trip test sets one
 * value of each form, checks the exact line written for each, and checks that parsing restores the
 * same type and bytes. Other tests cover section order, case rules, deletion, lenient reading of
 * hand-written text, refusal of damaged text with its line number, and a random mutation run in
 * which every accepted text must write and re-read the same.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/RegistryData.h"

namespace strovex {
namespace {

// Copies every char of the view, embedded NULs included, so a view built with an explicit length
// keeps its terminator: ("x\0", 2) gives {0x78, 0}.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

const char* const kKey = "HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00";

// The cases fix when the quoted and dword forms are used. A String whose data ends in one NUL and
// holds no line break is quoted with the NUL dropped and backslash and quote escaped. Without the
// terminator, or with CR LF inside, it falls back to hex(1) with every byte shown. A DWord needs
// exactly four bytes and is written little-endian, so {0x01,0,0,0x80} becomes 80000001; two bytes
// fall back to hex(4). Binary uses plain hex:, other types use hex(type) in lower-case hex, and
// the empty name is written as @.
TEST(RegistryDataTest, EveryValueFormRoundTripsThroughTheText) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"Plain", TRegType::String, Bytes(std::string_view("text\0", 5)), "\"Plain\"=\"text\""},
      {"Quotes \"and\" \\", TRegType::String, Bytes(std::string_view("a\\b\"c\0", 6)),
       "\"Quotes \\\"and\\\" \\\\\"=\"a\\\\b\\\"c\""},
      {"Empty", TRegType::String, {0}, "\"Empty\"=\"\""},
      {"Unterminated", TRegType::String, Bytes("ab"), "\"Unterminated\"=hex(1):61,62"},
      {"LineBreak", TRegType::String, Bytes(std::string_view("a\r\nb\0", 5)), "\"LineBreak\"=hex(1):61,0d,0a,62,00"},
      {"Speed", TRegType::DWord, {0x0a, 0, 0, 0}, "\"Speed\"=dword:0000000a"},
      {"High", TRegType::DWord, {0x01, 0x00, 0x00, 0x80}, "\"High\"=dword:80000001"},
      {"ShortDWord", TRegType::DWord, {1, 2}, "\"ShortDWord\"=hex(4):01,02"},
      {"Real", TRegType::Binary, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, "\"Real\"=hex:00,00,00,00,00,00,f0,3f"},
      {"NoBytes", TRegType::Binary, {}, "\"NoBytes\"=hex:"},
      {"Expand", TRegType::ExpandString, Bytes(std::string_view("x\0", 2)), "\"Expand\"=hex(2):78,00"},
      {"Multi", TRegType::MultiString, {0x61, 0, 0}, "\"Multi\"=hex(7):61,00,00"},
      {"Big", TRegType::QWord, {1, 0, 0, 0, 0, 0, 0, 0}, "\"Big\"=hex(b):01,00,00,00,00,00,00,00"},
      {"Odd", 0x1234, {0xff}, "\"Odd\"=hex(1234):ff"},
      {"", TRegType::String, Bytes(std::string_view("default\0", 8)), "@=\"default\""},
  };
  TRegistryData data;
  TRegKey& key = data.CreateKey(kKey);
  for (const auto& c : cases) key.SetValue(c.name, c.type, c.data);

  std::string text = data.ToText();
  // Each expected line must be followed by CR LF, so a match cannot be a prefix of a longer line.
  for (const auto& c : cases) EXPECT_NE(text.find(std::string(c.line) + "\r\n"), std::string::npos) << c.line;

  TRegistryData back = TRegistryData::Parse(text);
  const TRegKey* read = back.FindKey(kKey);
  ASSERT_NE(read, nullptr);
  for (const auto& c : cases) {
    const TRegValue* v = read->FindValue(c.name);
    ASSERT_NE(v, nullptr) << c.line;
    EXPECT_EQ(v->type, c.type) << c.line;
    EXPECT_EQ(v->data, c.data) << c.line;
  }
  // Writing the parsed data again must give identical text, so nothing the writer emits is lost or
  // reordered by the parser.
  EXPECT_EQ(back.ToText(), text);
}

// A section is written for every ancestor of each created key, sorted, so HKEY_CURRENT_USER comes
// before HKEY_LOCAL_MACHINE and A comes before B. A leading backslash, a doubled separator and a
// trailing backslash are all dropped from paths, and the lower-case root in the second call
// matches the existing one. Each section is preceded by an empty line, and the text ends with one.
TEST(RegistryDataTest, WritesRegedit4WithParentsBeforeChildrenAndCrlf) {
  TRegistryData data;
  data.CreateKey("\\HKEY_LOCAL_MACHINE\\Software\\B").SetValue("X", TRegType::DWord, {1, 0, 0, 0});
  data.CreateKey("hkey_local_machine\\\\Software\\A\\Sub\\");
  data.CreateKey("HKEY_CURRENT_USER\\Z");
  EXPECT_EQ(data.ToText(),
            "REGEDIT4\r\n"
            "\r\n[HKEY_CURRENT_USER]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Z]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\Software\\A\\Sub]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\Software\\B]\r\n"
            "\"X\"=dword:00000001\r\n"
            "\r\n");
}

// Lookups ignore case but keep the spelling first used, so setting BASEPORT replaces the data of
// BasePort instead of adding a second value.
TEST(RegistryDataTest, KeyAndValueNamesCompareWithoutCase) {
  TRegistryData data;
  data.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Kestrel").SetValue("BasePort", TRegType::DWord, {1, 0, 0, 0});
  TRegKey* key = data.FindKey("\\hkey_local_machine\\SOFTWARE\\kestrel");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Path(), "HKEY_LOCAL_MACHINE\\Software\\Kestrel");
  key->SetValue("BASEPORT", TRegType::DWord, {2, 0, 0, 0});
  ASSERT_EQ(key->Values().size(), 1u);
  EXPECT_EQ(key->Values()[0].name, "BasePort");  // the first spelling stays
  EXPECT_EQ(key->FindValue("baseport")->data[0], 2);
  EXPECT_TRUE(key->DeleteValue("basePORT"));
  EXPECT_EQ(key->FindValue("BasePort"), nullptr);
}

// SubKeyNames lists only direct children, sorted: "B!" falls between "B" and "BC" because '!'
// sorts below 'C'. Deleting B must take B\C but leave BC and B!, whose names only share the
// prefix; the second delete finds nothing and returns false.
TEST(RegistryDataTest, DeletingAKeyTakesItsSubkeysButNotItsSiblings) {
  TRegistryData data;
  data.CreateKey("HKEY_USERS\\A\\B\\C");
  data.CreateKey("HKEY_USERS\\A\\BC");
  data.CreateKey("HKEY_USERS\\A\\B!");
  EXPECT_EQ(data.SubKeyNames("HKEY_USERS\\a"), (std::vector<std::string>{"B", "B!", "BC"}));
  EXPECT_TRUE(data.DeleteKey("HKEY_USERS\\a\\b"));
  EXPECT_EQ(data.FindKey("HKEY_USERS\\A\\B"), nullptr);
  EXPECT_EQ(data.FindKey("HKEY_USERS\\A\\B\\C"), nullptr);
  EXPECT_NE(data.FindKey("HKEY_USERS\\A\\BC"), nullptr);
  EXPECT_NE(data.FindKey("HKEY_USERS\\A\\B!"), nullptr);
  EXPECT_FALSE(data.DeleteKey("HKEY_USERS\\A\\B"));
}

// The parser accepts LF line ends, bytes before the header, ';' comment lines, a hex list
// continued by a trailing backslash onto an indented line, spaces around names and '=' and at line
// ends, and upper-case hex digits. dword:0000FFFF is stored little-endian as {ff,ff,0,0}. A
// repeated name in another case replaces the earlier value, and the parent Software key exists
// because reading a section creates its ancestors.
TEST(RegistryDataTest, ReadsHandWrittenTextWithLfCommentsAndContinuedHex) {
  TRegistryData data = TRegistryData::Parse(
      "\xEF\xBB\xBFREGEDIT4\n"
      "; a comment\n"
      "[HKEY_LOCAL_MACHINE\\Software\\K]\n"
      "\"List\"=hex:01,02,\\\n"
      "  03,04\n"
      "  \"Spaced\" = dword:0000FFFF  \n"
      "\"Name\"=\"old\"\n"
      "\"NAME\"=\"new\"\n");
  const TRegKey* key = data.FindKey("HKEY_LOCAL_MACHINE\\Software\\K");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->FindValue("List")->data, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(key->FindValue("Spaced")->data, (std::vector<uint8_t>{0xff, 0xff, 0, 0}));
  EXPECT_EQ(key->FindValue("name")->data, Bytes(std::string_view("new\0", 4)));
  EXPECT_NE(data.FindKey("HKEY_LOCAL_MACHINE\\Software"), nullptr);
}

// Text that is empty or only blank needs no header and yields a registry that writes just the
// header and one empty line.
TEST(RegistryDataTest, EmptyTextIsAnEmptyRegistry) {
  EXPECT_EQ(TRegistryData::Parse("").ToText(), "REGEDIT4\r\n\r\n");
  EXPECT_EQ(TRegistryData::Parse(" \r\n\n").ToText(), "REGEDIT4\r\n\r\n");
}

TEST(RegistryDataTest, DamagedTextIsRefusedWithItsLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Windows Registry Editor Version 5.00\r\n", "line 1"},
      {"REGEDIT4\r\n\"A\"=dword:00000001\r\n", "line 2: a value before the first key"},
      {"REGEDIT4\r\n[HKEY_NOWHERE\\X]\r\n", "line 2: unknown root key"},
      {"REGEDIT4\r\n[-HKEY_USERS\\X]\r\n", "line 2: key deletions"},
      {"REGEDIT4\r\n[HKEY_USERS\\X\r\n", "line 2"},
      {"REGEDIT4\r\n[]\r\n", "line 2: empty key path"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=dword:1\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=dword:0000000g\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=dword:000000001\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=hex:1,2\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=hex:01,\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=hex(123456789):01\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=hex(4:01\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=hex:01,\\\r\n", "line 3: the text ends inside a hex value"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A=\"x\"\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=\"x\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=\"x\\n\"\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=\"x\" trailing\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"=-\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\"\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\X]\r\n\"A\tB\"=\"x\"\r\n", "line 3"},
  };
  // Accepting a text fails the test, and an exception of another type escapes the loop and fails
  // it as well.
  for (const auto& [text, fault] : cases) {
    try {
      TRegistryData::Parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ERegistryFormat& e) {
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
    }
  }
}

// Control characters in key or value names are refused when the key or value is created, so a name
// holding CR LF and a bracketed path can never be written out as a section of its own. A path
// without a known root is refused too.
TEST(RegistryDataTest, NamesWithControlCharactersAreRefused) {
  TRegistryData data;
  EXPECT_THROW(data.CreateKey("HKEY_USERS\\a\nb"), ERegistryFormat);
  EXPECT_THROW(data.CreateKey("HKEY_USERS\\x").SetValue("a\r\n[HKEY_USERS\\evil]", TRegType::DWord, {}),
               ERegistryFormat);
  EXPECT_THROW(data.CreateKey("Software\\x"), ERegistryFormat);
}

// Random mutations of a valid text either parse into something that writes and re-reads the same, or
// are refused; nothing else may happen.
TEST(RegistryDataTest, MutatedTextNeverMisbehaves) {
  // The base text holds an escaped quote and backslash, a DWord, Binary data and a type 7 value,
  // so mutations hit each value form.
  TRegistryData data;
  TRegKey& key = data.CreateKey(kKey);
  key.SetValue("A", TRegType::String, Bytes(std::string_view("q\"\\\0", 4)));
  key.SetValue("B", TRegType::DWord, {1, 2, 3, 4});
  key.SetValue("C", TRegType::Binary, {9, 8, 7});
  key.SetValue("D", 7, {0});
  const std::string text = data.ToText();
  // The fixed seed makes every run apply the same mutations.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string mutated = text;
    // Each round makes one to four edits: overwrite a byte, erase one to eight chars (erase stops
    // at the end of the string), or insert one of the nine chars of the format's syntax.
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = random() % mutated.size();
      switch (random() % 3) {
        case 0: mutated[at] = static_cast<char>(random()); break;
        case 1: mutated.erase(at, 1 + random() % 8); break;
        default: mutated.insert(at, 1, "\\\"[]=:,\r\n"[random() % 9]); break;
      }
      // An erase can empty the text, and the next random() % mutated.size() would then divide by
      // zero.
      if (mutated.empty()) mutated = "R";
    }
    try {
      TRegistryData parsed = TRegistryData::Parse(mutated);
      // An accepted text must be a fixed point after one write: writing, parsing and writing again
      // gives the same text.
      std::string written = parsed.ToText();
      EXPECT_EQ(TRegistryData::Parse(written).ToText(), written);
    } catch (const ERegistryFormat&) {
    }
  }
}

}  // namespace
}  // namespace strovex

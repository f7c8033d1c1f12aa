/*
 * Tests for reading DXF symbol tables. Each test writes code and value pairs as DXF text and wraps
 * it in TTextGroups, so the tokenizer reads text the test owns. It calls the table's Read on that
 * tokenizer and checks the entries, the warning count and, through ReadTable, the group the caller
 * would see next. The last test reads a whole document, so the TABLES section picks which tables
 * are read.
 */
#include <gtest/gtest.h>

#include "DxfTestSupport.h"
#include "plugins/dxf/DxfTables.h"

namespace strovex {
namespace {

using dxf_test::DxfText;
using dxf_test::Join;
using dxf_test::Section;
using dxf_test::TGroups;
using dxf_test::TTextGroups;

// Reads a table from the groups after its name group; returns the group the reader above sees next.
template <class TTable>
std::string ReadTable(TTable& table, TTextGroups& text) {
  // Read consumes the groups up to and including ENDTAB. Taking the next group afterwards shows
  // whether Read stopped there or swallowed the group that follows.
  table.Read(text.Groups);
  // An empty result means the input ended inside the table or right after it.
  return text.Groups.Next() ? std::to_string(text.Groups.Code) + " " + text.Groups.Value : "";
}

TEST(DxfTable, ALayerTableKeepsItsEntriesInFileOrder) {
  TTextGroups text(DxfText({{5, "2"}, {100, "AcDbSymbolTable"}, {70, "2"},
                            {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                            {0, "LAYER"}, {2, "Cut"}, {70, "4"}, {62, "-1"}, {6, "DASHED"},
                            {0, "ENDTAB"}, {0, "TABLE"}}));
  CDxfLayerTable table;
  // "0 TABLE" shows that ENDTAB was consumed but the start of the following table was left for the
  // caller.
  EXPECT_EQ(ReadTable(table, text), "0 TABLE");
  ASSERT_EQ(table.Entries.size(), 2u);
  EXPECT_EQ(table.Entries[1].Name, "Cut");
  EXPECT_EQ(table.Entries[1].Flags, 4);
  // The colour is kept signed: -1 comes back as -1.
  EXPECT_EQ(table.Entries[1].Color, -1);
  EXPECT_EQ(table.Entries[1].LineType, "DASHED");
  EXPECT_EQ(text.Groups.Warnings.Count, 0u);
}

TEST(DxfTable, EntryGroupsWithoutAFieldAreWarnedAboutAndCodeNineDoesNotEndAnEntry) {
  // Group 370 has no field in a layer entry and group 9 is unknown, so each gives one warning (two
  // in all). The 62 after the 9 still sets the colour, so code 9 does not end the entry.
  TTextGroups text(DxfText({{0, "LAYER"}, {2, "A"}, {370, "-3"}, {9, "x"}, {62, "3"}, {0, "ENDTAB"}}));
  CDxfLayerTable table;
  ReadTable(table, text);
  ASSERT_EQ(table.Entries.size(), 1u);
  EXPECT_EQ(table.Entries[0].Color, 3);
  EXPECT_EQ(text.Groups.Warnings.Count, 2u);
}

TEST(DxfTable, LineTypesCollectTheirDashLengthsAndPassOverTheCount) {
  // Group 73 gives the number of dashes; it is passed over without a warning. The two 49 groups
  // are appended in file order.
  TTextGroups text(DxfText({{0, "LTYPE"}, {2, "DASHED"}, {3, "__ __"}, {72, "65"}, {73, "2"}, {40, "0.75"},
                            {49, "0.5"}, {49, "-0.25"}, {0, "ENDTAB"}}));
  CDxfLtypeTable table;
  ReadTable(table, text);
  ASSERT_EQ(table.Entries.size(), 1u);
  EXPECT_EQ(table.Entries[0].PatternLength, 0.75);
  EXPECT_EQ(table.Entries[0].DashLengths, (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(table.Entries[0].Alignment, 65);
  EXPECT_EQ(text.Groups.Warnings.Count, 0u);
}

TEST(DxfTable, StylesUcsAndViewports) {
  TTextGroups styles(DxfText({{0, "STYLE"}, {2, "S"}, {3, "txt"}, {40, "2"}, {0, "ENDTAB"}}));
  CDxfStyleTable styleTable;
  ReadTable(styleTable, styles);
  ASSERT_EQ(styleTable.Entries.size(), 1u);
  // With no group 41 the width factor keeps 0; it is not given a default.
  EXPECT_EQ(styleTable.Entries[0].WidthFactor, 0) << "no group 41";
  EXPECT_EQ(styleTable.Entries[0].FontFile, "txt");

  TTextGroups ucs(DxfText({{0, "UCS"}, {2, "U"}, {11, "1"}, {21, "2"}, {31, "3"}, {0, "ENDTAB"}}));
  CDxfUcsTable ucsTable;
  ReadTable(ucsTable, ucs);
  ASSERT_EQ(ucsTable.Entries.size(), 1u);
  // Groups 11, 21 and 31 fill X, Y and Z of the axis.
  EXPECT_EQ(ucsTable.Entries[0].XAxis, (CPoint3D{1, 2, 3}));

  TTextGroups vports(DxfText({{0, "VPORT"}, {2, "*ACTIVE"}, {10, "1"}, {20, "2"}, {30, "3"}, {36, "1"}, {78, "2"},
                              {0, "ENDTAB"}}));
  CDxfVportTable vportTable;
  ReadTable(vportTable, vports);
  ASSERT_EQ(vportTable.Entries.size(), 1u);
  EXPECT_EQ(vportTable.Entries[0].LowerLeft, (CPoint3D{1, 2, 0}));
  EXPECT_EQ(vportTable.Entries[0].ViewDirection.Z, 1);
  EXPECT_EQ(vportTable.Entries[0].SnapIsoPair, 2);
  EXPECT_EQ(vports.Groups.Warnings.Count, 1u) << "the 30 of a 2-D point";
}

TEST(DxfTable, TheViewTableIsPassedOverToItsEndTab) {
  // The VIEW table is passed over entry by entry up to ENDTAB. Even group 40 raises no warning.
  TTextGroups text(DxfText({{70, "3"}, {0, "VIEW"}, {2, "A"}, {40, "1"}, {0, "VIEW"}, {2, "B"}, {0, "VIEW"}, {2, "C"},
                            {0, "ENDTAB"}, {0, "TABLE"}}));
  CDxfViewTable table;
  EXPECT_EQ(ReadTable(table, text), "0 TABLE");
  EXPECT_EQ(text.Groups.Warnings.Count, 0u);
}

TEST(DxfTable, ATableEndingWithTheInputKeepsItsEntries) {
  TTextGroups text(DxfText({{0, "LAYER"}, {2, "A"}, {0, "LAYER"}, {2, "B"}}));
  CDxfLayerTable table;
  // Without ENDTAB the table ends with the input. ReadTable returns "" and both entries are kept.
  EXPECT_EQ(ReadTable(table, text), "");
  EXPECT_EQ(table.Entries.size(), 2u);
}

TEST(DxfTablesSection, ReadsTheKnownTablesAndWarnsAboutEveryGroupOfOthers) {
  CDxfDocument document;
  // APPID is not a table the section reads, so each of its groups is warned about. The LAYER table
  // after it is still read.
  dxf_test::ReadText(document, DxfText(Join({Section("TABLES", {{0, "TABLE"}, {2, "APPID"}, {70, "1"}, {0, "APPID"},
                                                                {2, "LAYER"}, {70, "0"}, {0, "ENDTAB"},
                                                                {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"},
                                                                {0, "ENDTAB"}}),
                                             {{0, "EOF"}}})));
  // APPID: its name, 70, its entry's three groups and ENDTAB; its entry named LAYER is no table.
  EXPECT_EQ(document.Warnings.Count, 6u);
  // Reading the LAYER table proves that skipping APPID stopped at its ENDTAB, and not at the entry
  // named LAYER.
  ASSERT_EQ(document.Tables->LayerTable.Entries.size(), 1u);
  EXPECT_EQ(document.Tables->LayerTable.Entries[0].Name, "0");
}

}  // namespace
}  // namespace strovex

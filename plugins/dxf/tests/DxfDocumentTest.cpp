/*
 * Tests reading whole drawings with CDxfDocument: the DXF text is put together with the dxf_test
 * helpers and either passed to ReadText or written to a temporary file and given to Load with a
 * TEventPacer. The checks cover four things: what each section leaves in Header, Tables, Blocks
 * and Entities; how many warnings accumulate in Warnings; which errors a non-drawing, a bad group
 * code or a non-finite number raise; and what a document still holds after a load that fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <string>
#include <variant>

#include "DxfTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "plugins/dxf/DxfErrors.h"
#include "plugins/dxf/DxfPolyEntities.h"

namespace strovex {
namespace {

using dxf_test::DrawingText;
using dxf_test::DxfText;
using dxf_test::Join;
using dxf_test::ReadText;
using dxf_test::RecordAt;
using dxf_test::Section;
using dxf_test::TGroups;
using test_support::ErrorOf;

// Some values here are malformed on purpose. $EXTMAX carries a group 40 among its point groups,
// which is the single warning the drawing costs, so its Y stays 0. "2.5mm" reads as 2.5, "abc"
// reads as 0 and "  4" with leading spaces reads as 4.
const TGroups HeaderGroups = {{9, "$ACADVER"}, {1, "AC1009"}, {9, "$INSUNITS"}, {70, "4"}, {9, "$EXTMIN"}, {10, "1"},
                              {20, "2"}, {9, "$EXTMAX"}, {10, "3"}, {40, "9"}, {9, "$LTSCALE"}, {40, "2.5mm"},
                              {9, "$TEXTSIZE"}, {40, "abc"}, {9, "$LUNITS"}, {70, "  4"}};

// The four sections come before EOF, and a LINE group follows the EOF so that a test can check
// reading stops there.
std::string FullDrawing() {
  return DxfText(Join({Section("HEADER", HeaderGroups),
                       Section("TABLES", {{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "0"}, {62, "7"},
                                          {0, "ENDTAB"}}),
                       Section("BLOCKS", {{0, "BLOCK"}, {2, "B"}, {70, "0"}, {10, "1"}, {20, "2"}, {30, "0"},
                                          {0, "LINE"}, {10, "0"}, {11, "1"}, {0, "ENDBLK"}}),
                       Section("ENTITIES", {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "5"}}),
                       {{0, "EOF"}, {0, "LINE"}}}));
}

// The one expected warning is the group 40 inside $EXTMAX. The other odd header values are
// converted without a warning.
TEST(DxfDocument, ReadsTheFourSectionsWithoutWarnings) {
  CDxfDocument document;
  ReadText(document, FullDrawing());
  EXPECT_EQ(document.Warnings.Count, 1u) << "only the group 40 inside the point $EXTMAX";
  EXPECT_EQ(document.Tables->LayerTable.Entries.size(), 1u);
  ASSERT_EQ(document.Blocks->Items.size(), 1u);
  EXPECT_EQ(document.Blocks->Items[0]->Name, "B");
  // The base point comes from the groups 10, 20 and 30 that follow the block's name and flags.
  EXPECT_EQ(document.Blocks->Items[0]->BasePoint, (CPoint3D{1, 2, 0}));
  EXPECT_EQ(document.Blocks->Items[0]->Entities.size(), 1u);
  EXPECT_EQ(document.Entities->Items.size(), 1u) << "nothing after EOF is read";
}

// Find also answers for a known variable the file never names, such as $CELOCOR, and for every
// entry of CDxfHeaderSection::Variables. $INSUNITS gives nullptr from Find, because its value
// lives in InsUnits.
TEST(DxfDocument, KeepsTheHeaderVariablesItKnows) {
  CDxfDocument document;
  ReadText(document, FullDrawing());
  const CDxfHeaderSection& header = *document.Header;
  EXPECT_EQ(std::get<std::string>(*header.Find("$ACADVER")), "AC1009");
  EXPECT_EQ(std::get<CPoint3D>(*header.Find("$EXTMIN")), (CPoint3D{1, 2, 0}));
  // The 40 after X = 3 is not taken as Y, so the point is {3, 0, 0}.
  EXPECT_EQ(std::get<CPoint3D>(*header.Find("$EXTMAX")), (CPoint3D{3, 0, 0}));
  EXPECT_EQ(std::get<double>(*header.Find("$LTSCALE")), 2.5);
  EXPECT_EQ(std::get<double>(*header.Find("$TEXTSIZE")), 0);
  EXPECT_EQ(std::get<int32_t>(*header.Find("$LUNITS")), 4);
  EXPECT_EQ(header.Find("$INSUNITS"), nullptr);
  EXPECT_EQ(header.InsUnits, 4) << "the drawing's unit, kept apart";
  EXPECT_TRUE(std::holds_alternative<int32_t>(*header.Find("$CELOCOR")));
  for (const TDxfHeaderVariable& variable : CDxfHeaderSection::Variables)
    EXPECT_NE(header.Find(variable.Name), nullptr) << variable.Name;
}

// A $ACADVER with no value group keeps an empty string. The section's end is still found, so the
// ENTITIES section after it yields its LINE.
TEST(DxfDocument, AHeaderVariableWithoutItsValueLeavesTheSectionEnd) {
  CDxfDocument document;
  ReadText(document, DxfText(Section("HEADER", {{9, "$ACADVER"}})) + DrawingText({{0, "LINE"}}));
  EXPECT_EQ(std::get<std::string>(*document.Header->Find("$ACADVER")), "");
  EXPECT_EQ(document.Entities->Items.size(), 1u);
}

// With neither ENDSEC nor EOF, the entities read before the input runs out are kept, and that
// costs no warning.
TEST(DxfDocument, AFileWithoutEndsLoadsWhatItHolds) {
  CDxfDocument document;
  ReadText(document, DxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "3"}}));
  EXPECT_EQ(document.Warnings.Count, 0u);
  EXPECT_EQ(document.Entities->Items.size(), 1u);
}

TEST(DxfDocument, AFileWithoutASectionIsNoDrawing) {
  const std::string inputs[] = {"", "0\nEOF\n", "999\nA DXF comment only\n", "Hello,\nworld\n",
                                std::string("\x7f" "ELF\x02\x01\x01\x00\n\x00\x00\x00", 13)};
  for (const std::string& input : inputs) {
    CDxfDocument document;
    EXPECT_EQ(ErrorOf<EDxfNotADrawing>([&] { ReadText(document, input); }), "The file is not a DXF drawing.") << input;
  }
  const std::string program = test_support::TempPath("program.dxf");
  test_support::WriteFile(program, std::string("\x7f" "ELF\x02\x01\x01\x00\n\x00\x00\x00", 13));
  CDxfDocument document;
  TEventPacer pacer;
  // The message names only the file's base name, not the full temporary path.
  EXPECT_EQ(ErrorOf<EDxfError>([&] { document.Load(program, pacer); }), "\"program.dxf\" is not a DXF drawing.");

  // After a section, a code line that is no integer is a damaged drawing, named by its line.
  EXPECT_EQ(ErrorOf<EDxfError>([&] { ReadText(document, DxfText(Section("ENTITIES", {{0, "LINE"}})) + "1O\n0\n"); }),
            "Invalid group code at line 9: [1O]");
}

// The CLASSES section costs five warnings in all, and the ENTITIES section after it is read
// normally.
TEST(DxfDocument, ASectionWithAnotherNameCostsAWarningForEachOfItsGroups) {
  CDxfDocument document;
  ReadText(document, DxfText(Join({Section("CLASSES", {{0, "CLASS"}, {1, "X"}, {2, "Y"}}),
                                   Section("ENTITIES", {{0, "CIRCLE"}}), {{0, "EOF"}}})));
  EXPECT_EQ(document.Warnings.Count, 5u);
  EXPECT_EQ(document.Entities->Items.size(), 1u);
}

// A group 1 "SECTION" or "EOF" is an ordinary group, not structure. ELLIPSE and HATCH are not
// kept, and "2 LINE" and "1 CIRCLE" are values, not entities. A second ENTITIES section adds its
// POINT to the same Items, so the LINE's start X is 7, from its own group 10.
TEST(DxfDocument, OnlyGroupsWithCodeZeroStartSectionsAndEntities) {
  CDxfDocument document;
  ReadText(document, DxfText(Join({{{1, "SECTION"}, {2, "ENTITIES"}},
                                   Section("ENTITIES", {{0, "ELLIPSE"}, {10, "1"}, {0, "HATCH"}, {2, "LINE"},
                                                        {1, "CIRCLE"}, {0, "LINE"}, {10, "7"}}),
                                   {{1, "EOF"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {0, "ENDSEC"}}})));
  ASSERT_EQ(document.Entities->Items.size(), 2u) << "the LINE and the POINT only";
  EXPECT_EQ(RecordAt(document.Entities->Items, 0).As<TDxfLineRecord>().StartPoint.X, 7);
  EXPECT_EQ(RecordAt(document.Entities->Items, 1).TypeCode, DxfTypeCode::Point);
}

// A layer named ENDTAB and a block named ENDBLK are read as names, so two layers and two blocks
// result. The stray "2 BLOCK" after the first ENDBLK starts nothing.
TEST(DxfDocument, StructuralWordsInGroupsOfOtherCodesAreOnlyNames) {
  CDxfDocument document;
  ReadText(document, DxfText(Join({Section("TABLES", {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "ENDTAB"},
                                                      {0, "LAYER"}, {2, "TABLE"}, {0, "ENDTAB"}}),
                                   Section("BLOCKS", {{0, "BLOCK"}, {2, "ENDBLK"}, {0, "LINE"}, {0, "ENDBLK"},
                                                      {2, "BLOCK"}, {0, "BLOCK"}, {2, "B"}, {0, "ENDBLK"}}),
                                   {{0, "EOF"}}})));
  ASSERT_EQ(document.Tables->LayerTable.Entries.size(), 2u);
  EXPECT_EQ(document.Tables->LayerTable.Entries[0].Name, "ENDTAB");
  ASSERT_EQ(document.Blocks->Items.size(), 2u);
  EXPECT_EQ(document.Blocks->Items[0]->Name, "ENDBLK");
  EXPECT_EQ(document.Blocks->Items[0]->Entities.size(), 1u);
  EXPECT_EQ(document.Blocks->Items[1]->Name, "B");
}

// Both blocks named Frame are kept. Flags stays 0 because the group 70 belongs to the SPLINE.
// SPLINE and HATCH are dropped together with their groups, and so are the groups after SEQEND and
// after ENDBLK, so only the block's own groups 8, 3 and 1 are warned about.
TEST(DxfDocument, ABlockPassesOverTheGroupsOfEntitiesItDoesNotKeep) {
  CDxfDocument document;
  ReadText(document,
           DrawingText({}, {{0, "BLOCK"}, {8, "0"}, {2, "Frame"}, {10, "5"}, {20, "6"}, {3, "Frame"}, {1, ""},
                            {0, "SPLINE"}, {2, "Spline"}, {10, "1"}, {20, "1"}, {70, "8"}, {0, "HATCH"}, {2, "SOLID"},
                            {10, "9"}, {0, "POLYLINE"}, {0, "VERTEX"}, {10, "1"}, {0, "SEQEND"}, {8, "0"}, {2, "X"},
                            {0, "CIRCLE"}, {0, "ENDBLK"}, {5, "1F"}, {8, "0"}, {0, "BLOCK"}, {2, "Frame"}, {0, "ENDBLK"}}));
  ASSERT_EQ(document.Blocks->Items.size(), 2u) << "blocks of one name are both kept";
  const CDxfBlock& block = *document.Blocks->Items[0];
  EXPECT_EQ(block.Name, "Frame");
  EXPECT_EQ(block.BasePoint, (CPoint3D{5, 6, 0}));
  EXPECT_EQ(block.Flags, 0);
  ASSERT_EQ(block.Entities.size(), 2u) << "no SPLINE in a block";
  EXPECT_EQ(RecordAt(block.Entities, 0).TypeCode, DxfTypeCode::Polyline);
  EXPECT_EQ(RecordAt(block.Entities, 1).TypeCode, DxfTypeCode::Circle);
  EXPECT_EQ(document.Warnings.Count, 3u) << "the block's groups 8, 3 and 1";
}

// The reading stops with an EDxfError naming the line of "-inf". The LINE read before it is not
// kept either.
TEST(DxfDocument, ANumberThatIsNotFiniteEndsTheReadingAndEmptiesTheDocument) {
  CDxfDocument document;
  const std::string text = DrawingText({{0, "LINE"}, {10, "1"}, {0, "CIRCLE"}, {40, "-inf"}});
  EXPECT_EQ(ErrorOf<EDxfError>([&] { ReadText(document, text); }), "Invalid number at line 12: code [40], value [-inf]");
  EXPECT_TRUE(document.Entities->Items.empty());
}

// The first file warns once, for the group 5 on its second LINE. The second Load replaces both the
// entities and the warning count, which drops back to 0.
TEST(DxfDocument, LoadingAFileReplacesTheDrawing) {
  const std::string first = test_support::TempPath("first.dxf"), second = test_support::TempPath("second.dxf");
  test_support::WriteFile(first, DrawingText({{0, "LINE"}, {0, "LINE"}, {5, "x"}}));
  test_support::WriteFile(second, DrawingText({{0, "CIRCLE"}}));
  CDxfDocument document;
  TEventPacer pacer;
  document.Load(first, pacer);
  EXPECT_EQ(document.Entities->Items.size(), 2u);
  EXPECT_EQ(document.Warnings.Count, 1u);
  document.Load(second, pacer);
  ASSERT_EQ(document.Entities->Items.size(), 1u);
  EXPECT_EQ(RecordAt(document.Entities->Items, 0).TypeCode, DxfTypeCode::Circle);
  EXPECT_EQ(document.Warnings.Count, 0u);
}

// A missing path, a directory and a FIFO with no writer all raise FileNotFoundError. Each load
// runs on another thread so that a blocking open on the FIFO cannot hang the test. Afterwards the
// entities are empty, but the warning from the earlier successful load of drawing.dxf remains.
TEST(DxfDocument, AFileThatCannotBeOpenedIsNotFoundAndLeavesAnEmptyDocument) {
  const std::string drawing = test_support::TempPath("drawing.dxf");
  test_support::WriteFile(drawing, DrawingText({{0, "LINE"}, {5, "x"}}));
  const std::filesystem::path folder = test_support::MakeTempDir();
  const std::string fifo = (folder / "fifo.dxf").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  for (const std::string& name : {(folder / "missing.dxf").string(), folder.string(), fifo}) {
    CDxfDocument document;
    TEventPacer pacer;
    // A successful load first fills the document, so the test can see what the failing load clears
    // and what it keeps.
    document.Load(drawing, pacer);
    auto loading =
        std::async(std::launch::async, [&] { return ErrorOf<FileNotFoundError>([&] { document.Load(name, pacer); }); });
    // An ASSERT is used here so that the loop stops before get is called on a future that may
    // never finish.
    ASSERT_TRUE(test_support::FinishedWithoutAWriter(loading, fifo)) << name;
    EXPECT_EQ(loading.get(), "File not found!") << name;
    EXPECT_TRUE(document.Entities->Items.empty());
    EXPECT_EQ(document.Warnings.Count, 1u) << "the warnings of the last completed reading stay";
  }
}

}  // namespace
}  // namespace strovex

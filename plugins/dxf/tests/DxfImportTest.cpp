/*
 * Tests drive TDxfImport as the editor does: SetTools with packed tool records, then LoadFile with
 * a path and a percent scale, then GetPolylines. GetPolylines asks the IDxfImportUi to assign
 * tools to colours and choose a unit, and hands back an item array that must go back through
 * FreeMemory. TTestUi scripts the operator's answers and records what the dialog was shown and
 * which errors were reported. TPolylines wraps one GetPolylines call so each test releases what it
 * got. Drawings are written to temporary files, and each case checks the items, the scale, the
 * errors and the state the import keeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DxfTestSupport.h"
#include "platform/testing/AllocationFault.h"
#include "platform/testing/TestSupport.h"
#include "plugins/dxf/DxfImport.h"

namespace strovex {
namespace {

using dxf_test::DrawingText;
using dxf_test::DxfText;
using dxf_test::Join;
using dxf_test::Section;
using dxf_test::TGroups;

// Answers the tool-assignment step as the test says and records what the import showed.
class TTestUi : public IDxfImportUi {
 public:
  // Counts the call and keeps the preset and the colours the import put in the map, both before
  // the scripted Choices overwrite entries, so KeysShown reflects the import and not the test.
  // Returns the scripted Unit as the operator's answer.
  TUnitChoice AssignTools(TToolAssignmentMap& tools, std::span<const ToolRecord> toolTable,
                          TUnitChoice preset) override {
    ++AssignCalls;
    Preset = preset;
    KeysShown.clear();
    for (const auto& [colour, tool] : tools) KeysShown.push_back(colour);
    ToolsShown.assign(toolTable.begin(), toolTable.end());
    for (const auto& [colour, tool] : Choices) tools[colour] = tool;
    // The fault is armed only as the dialog returns, so reading and counting allocate normally and
    // only the conversion after Continue meets refused requests; it stays armed until a test
    // resets it.
    if (RefuseFrom > 0) Fault.emplace(RefuseFrom);
    return Unit;
  }
  void ShowError(const std::string& message) override { Errors.push_back(message); }

  // Colour to tool number pairs written into the map by the dialog.
  std::vector<std::pair<int32_t, int32_t>> Choices;
  TUnitChoice Unit;
  // Starts at {-1, 0}, which no case expects, so a preset the import never passed shows up as a
  // mismatch.
  TUnitChoice Preset{-1, 0};
  // Cumulative over every import made with this object, which lets a test reusing one ui check the
  // count after each import.
  int AssignCalls = 0;
  std::vector<int32_t> KeysShown;
  std::vector<ToolRecord> ToolsShown;
  std::vector<std::string> Errors;
  // From the operator's Continue on, memory requests of at least this size are refused (0: none are).
  std::size_t RefuseFrom = 0;
  std::optional<test_support::TAllocationFault> Fault;
};

// Returns the temporary path so that LoadFile reads exactly the text given.
std::string WriteDrawing(const std::string& name, const std::string& text) {
  const std::string path = test_support::TempPath(name);
  test_support::WriteFile(path, text);
  return path;
}

// The items of one GetPolylines, released through FreeMemory.
struct TPolylines {
  // Items starts at Untouched and Count at 12345, so a test can tell whether GetPolylines wrote
  // either output at all.
  explicit TPolylines(TDxfImport& import) { import.GetPolylines(&Items, &Count); }
  ~TPolylines() {
    // Only an array GetPolylines handed out is released; the address of the pointer and the count
    // go back together, as FreeMemory takes them.
    if (Items != &Untouched) TDxfImport::FreeMemory(&Items, Count);
  }
  // GetPolylines marked the import as ended: the plug-in has told the operator why.
  bool MarkedEnded() const { return Items != &Untouched && PlugInImportEnded(Items, Count); }
  PlugInItem Untouched{};
  PlugInItem* Items = &Untouched;
  uint32_t Count = 12345;
};

// EXPECT_EQ on two const char* compares pointers, so the second check holds only if each call
// returns the same stored text rather than a new copy.
TEST(DxfImport, TellsItsFileTypesWithOneLastingText) {
  EXPECT_STREQ(TDxfImport::FileTypes(), "AutoCAD DXF files (*.dxf)|*.dxf");
  EXPECT_EQ(TDxfImport::FileTypes(), TDxfImport::FileTypes());
}

TEST(DxfImport, LoadFileTakesThePercentAsScaleAndFailsQuietlyOnlyForAFileThatCannotBeOpened) {
  TTestUi ui;
  TDxfImport import(ui);
  // A missing file returns 0 without a message, and percent 100 gives ScaleFactor 1.0.
  EXPECT_EQ(import.LoadFile(test_support::TempPath("missing.dxf").c_str(), 100), 0);
  EXPECT_EQ(import.ScaleFactor, 1.0);
  EXPECT_EQ(import.LoadFile(nullptr, -1), 0);
  // -1 converted to unsigned is 4294967295, so the scale becomes 42949672.95 instead of a negative
  // value.
  EXPECT_DOUBLE_EQ(import.ScaleFactor, 4294967295 * 0.01) << "the percent is taken as unsigned";
  EXPECT_TRUE(ui.Errors.empty());

  const std::string broken = WriteDrawing("broken.dxf", DrawingText({{0, "CIRCLE"}, {10, "1e999"}}));
  EXPECT_EQ(import.LoadFile(broken.c_str(), 100), 0);
  // The vector holds exactly one message, which proves the missing file and the null path added
  // none; the number is refused while the file is being read, so LoadFile returns 0.
  EXPECT_EQ(ui.Errors, std::vector<std::string>{"Invalid number at line 8: code [10], value [1e999]"});

  EXPECT_EQ(import.LoadFile(WriteDrawing("empty.dxf", "").c_str(), 100), 0);
  // The message names the file without its directory.
  EXPECT_EQ(ui.Errors.back(), "\"empty.dxf\" is not a DXF drawing.");
}

// Files that are no drawing: refused when loaded with the reason, never an empty drawing.
TEST(DxfImport, AFileThatIsNoDrawingIsRefusedWithItsName) {
  TTestUi ui;
  TDxfImport import(ui);
  // The first text is built with an explicit length of 13 so its embedded zero bytes stay in the
  // string; the last is well-formed groups, a 999 comment and EOF, but has no section.
  const std::pair<std::string, std::string> files[] = {
      {"program.dxf", std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\n", 13)},
      {"notes.dxf", "Cut the plate from 3 mm steel.\n"},
      {"comment.dxf", "999\nno sections here\n0\nEOF\n"}};
  for (const auto& [name, text] : files) {
    EXPECT_EQ(import.LoadFile(WriteDrawing(name, text).c_str(), 100), 0) << name;
    EXPECT_EQ(ui.Errors.back(), "\"" + name + "\" is not a DXF drawing.");
  }
  // One message per file, none repeated or dropped.
  EXPECT_EQ(ui.Errors.size(), 3u);
}

// A plotter-to-DXF converter writes a blank after every group code: the drawing is all there.
TEST(DxfImport, GroupCodesWithBlanksAroundThemReadAsTheirNumbers) {
  TTestUi ui;
  TDxfImport import(ui);
  // Codes carry leading blanks and one a trailing tab, yet read as 0, 2, 10, 20, 11 and 21; the
  // LINE from (1, 2) to (3, 4) becomes points with X 1 and end Y -4.
  const std::string text = "  0 \nSECTION\n  2 \nENTITIES\n  0 \nLINE\n 10 \n1\n 20 \n2\n 11\t\n3\n 21 \n4\n  0 \nENDSEC\n  0 \nEOF\n";
  ASSERT_EQ(import.LoadFile(WriteDrawing("blanks.dxf", text).c_str(), 100), 1);
  TPolylines polylines(import);
  ASSERT_EQ(polylines.Count, 1u);
  ASSERT_EQ(polylines.Items[0].PointCount, 2u);
  EXPECT_EQ(polylines.Items[0].Points[0].X, 1);
  EXPECT_EQ(polylines.Items[0].Points[1].Y, -4);

  EXPECT_EQ(import.LoadFile(WriteDrawing("damaged.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n1O\n5\n").c_str(), 100), 0);
  EXPECT_EQ(ui.Errors, std::vector<std::string>{"Invalid group code at line 7: [1O]"});
}

// The drawing's header tells its unit: inches start the dialog on imperial, anything else on metric.
TEST(DxfImport, TheToolsDialogStartsOnTheUnitTheHeaderNames) {
  // Only $INSUNITS 1 gives imperial with factor 25.4; 4, 6 and a missing entry all give metric
  // with factor 1.
  const struct {
    const char* insUnits;
    TUnitChoice preset;
  } cases[] = {{"1", {UnitImperial, 25.4}}, {"4", {UnitMetric, 1}}, {"6", {UnitMetric, 1}}, {nullptr, {UnitMetric, 1}}};
  for (const auto& c : cases) {
    TTestUi ui;
    TDxfImport import(ui);
    TGroups header = {{9, "$ACADVER"}, {1, "AC1015"}};
    // Null means the header carries $ACADVER alone, without the units entry.
    if (c.insUnits) header.insert(header.end(), {{9, "$INSUNITS"}, {70, c.insUnits}});
    // A POINT gives the import an item, so the dialog runs and receives the preset.
    const std::string text = DxfText(Join({Section("HEADER", header), Section("ENTITIES", {{0, "POINT"}}), {{0, "EOF"}}}));
    ASSERT_EQ(import.LoadFile(WriteDrawing("units.dxf", text).c_str(), 100), 1);
    TPolylines polylines(import);
    EXPECT_EQ(ui.Preset.UnitIndex, c.preset.UnitIndex) << (c.insUnits ? c.insUnits : "none");
    EXPECT_EQ(ui.Preset.Factor, c.preset.Factor);
  }
}

// A point beyond what a drawing holds ends the import with the plug-in's own message; nothing is handed
// out, and the items are marked so that the editor adds no message of its own.
TEST(DxfImport, APointBeyondTheDrawingsRangeEndsTheImportWithoutItems) {
  TTestUi ui;
  TDxfImport import(ui);
  // LoadFile still succeeds with coordinates of 1e308; the range check happens during
  // GetPolylines.
  ASSERT_EQ(import.LoadFile(WriteDrawing("far.dxf", DrawingText({{0, "POINT"}, {0, "CIRCLE"}, {10, "1e308"}, {40, "1e308"}})).c_str(), 100), 1);
  TPolylines polylines(import);
  // The POINT without coordinates is valid, yet no item comes out for it either: one bad entity
  // ends the whole import.
  EXPECT_EQ(polylines.Count, 0u);
  EXPECT_TRUE(polylines.MarkedEnded());
  EXPECT_EQ(ui.Errors, std::vector<std::string>{"The drawing cannot be imported: the entity at line 8 gives a point that "
                                                "is not a number or lies beyond 2147483647 mm."});
}

// Memory that runs out after the "Tools" dialog, once the item array exists: the plug-in says so itself,
// frees what it made, and hands out nothing but the mark that the import has ended, with a count of 0.
TEST(DxfImport, MemoryRunningOutAfterTheDialogEndsTheImportWithoutItems) {
  TTestUi ui;
  TDxfImport import(ui);
  ASSERT_EQ(import.LoadFile(WriteDrawing("memory.dxf", DrawingText({{0, "LINE"}, {0, "CIRCLE"}, {40, "100"}})).c_str(), 100), 1);
  // The fault begins at the dialog's return, so only the conversion's allocations at or above 64
  // bytes fail.
  ui.RefuseFrom = 64;  // more than the message takes, less than the circle's points
  TPolylines polylines(import);
  // Disarms the fault before the checks below, whose own allocations must succeed.
  ui.Fault.reset();
  EXPECT_EQ(polylines.Count, 0u);
  EXPECT_TRUE(polylines.MarkedEnded());
  EXPECT_EQ(ui.Errors, std::vector<std::string>{"Not enough memory to import the drawing."});
  // The parsed entities are freed even though the conversion failed part way.
  EXPECT_TRUE(import.Document.Entities->Items.empty());
}

TEST(DxfImport, ADrawingWithoutItemsShowsNoDialogAndLeavesTheItemsAlone) {
  TTestUi ui;
  TDxfImport import(ui);
  // TEXT and SPLINE give no item, so no array is made and the dialog is skipped.
  ASSERT_EQ(import.LoadFile(WriteDrawing("text.dxf", DrawingText({{0, "TEXT"}, {62, "3"}, {0, "SPLINE"}})).c_str(), 100), 1);
  TPolylines polylines(import);
  EXPECT_EQ(polylines.Count, 0u);
  EXPECT_EQ(polylines.Items, &polylines.Untouched);
  EXPECT_EQ(ui.AssignCalls, 0);
  // The colour map is still filled: 3 from the TEXT's group 62, and 256 for the SPLINE, which has
  // no colour group.
  EXPECT_EQ(import.ToolAssignmentMap, (TToolAssignmentMap{{3, 0}, {256, 0}})) << "every entity's colour";
}

// The drawing serves one import: GetPolylines gives its memory back however it ends (items made, none to
// make, or refused), and keeps the header, which still tells the unit.
TEST(DxfImport, GetPolylinesGivesTheDrawingBackHoweverTheImportEnds) {
  // The inches header checks that UnitPreset still answers after the entities and blocks are
  // freed.
  const TGroups inches = {{9, "$INSUNITS"}, {70, "1"}};
  const TGroups block = {{0, "BLOCK"}, {2, "B"}, {0, "LINE"}, {0, "ENDBLK"}};
  // Case one gives two items, the LINE and the block's LINE through the INSERT; case two, TEXT and
  // an INSERT of an unknown block, gives none and no message; case three is refused with one
  // message for a point of 1e300.
  const struct {
    TGroups entities;
    uint32_t items;
    std::size_t errors;
  } cases[] = {
      {{{0, "LINE"}, {0, "INSERT"}, {2, "B"}}, 2, 0},
      {{{0, "TEXT"}, {0, "INSERT"}, {2, "Missing"}}, 0, 0},
      {{{0, "LINE"}, {0, "POINT"}, {10, "1e300"}}, 0, 1},
  };
  for (const auto& c : cases) {
    TTestUi ui;
    TDxfImport import(ui);
    const std::string text =
        DxfText(Join({Section("HEADER", inches), Section("BLOCKS", block), Section("ENTITIES", c.entities), {{0, "EOF"}}}));
    ASSERT_EQ(import.LoadFile(WriteDrawing("once.dxf", text).c_str(), 100), 1);
    // Each case reads two entities and one block, so the emptiness checks below prove that
    // GetPolylines freed them.
    ASSERT_EQ(import.Document.Entities->Items.size(), 2u);
    ASSERT_EQ(import.Document.Blocks->Items.size(), 1u);
    TPolylines polylines(import);
    EXPECT_EQ(polylines.Count, c.items);
    EXPECT_EQ(ui.Errors.size(), c.errors);
    EXPECT_TRUE(import.Document.Entities->Items.empty());
    EXPECT_TRUE(import.Document.Blocks->Items.empty());
    EXPECT_EQ(import.UnitPreset().UnitIndex, UnitImperial);
  }
}

// Packs the records one after another, ToolRecordSize bytes each, in the layout SetTools reads;
// two records make 2 * ToolRecordSize bytes.
std::vector<uint8_t> ToolBlock(const std::vector<ToolRecord>& tools) {
  std::vector<uint8_t> block(tools.size() * ToolRecordSize);
  for (std::size_t i = 0; i < tools.size(); ++i)
    EncodeToolRecord(tools[i], std::span<uint8_t, ToolRecordSize>(block.data() + i * ToolRecordSize, ToolRecordSize));
  return block;
}

TEST(DxfImport, AssignsTheChosenToolsAndGivesMillimetresWithYDownward) {
  TTestUi ui;
  TDxfImport import(ui);
  ToolRecord mill;
  mill.ToolNumber = 5;
  mill.PenNumber = 2;
  mill.SetName("Mill");
  mill.ToolDiameter = 3;
  // The second, default record shows that the dialog receives every record given, not only named
  // ones.
  const std::vector<uint8_t> block = ToolBlock({mill, ToolRecord{}});
  import.SetTools(block.data(), 2);

  const std::string drawing = WriteDrawing("inch.dxf", DrawingText({{0, "LINE"}, {62, "1"}, {10, "1"}, {20, "2"},
                                                                    {11, "3"}, {21, "-4"}, {0, "POINT"}, {62, "2"}}));
  ASSERT_EQ(import.LoadFile(drawing.c_str(), 100), 1);
  // Colour 1 gets tool 5 and colour 2 keeps 0; unit index 1 with factor 0 is answered with
  // imperial, so the scale comes from the unit and not from the factor given.
  ui.Choices = {{1, 5}};
  ui.Unit = {1, 0};
  TPolylines polylines(import);
  ASSERT_EQ(polylines.Count, 2u);
  ASSERT_EQ(ui.ToolsShown.size(), 2u);
  EXPECT_EQ(ui.ToolsShown[0].Name(), "Mill");
  EXPECT_EQ(ui.ToolsShown[0].ToolDiameter, 3);
  // Exactly the colours of the two entities, 1 and 2.
  EXPECT_EQ(ui.KeysShown, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(import.ScaleFactor, 25.4);

  const PlugInItem& line = polylines.Items[0];
  EXPECT_EQ(line.ToolNumber, 5);
  ASSERT_EQ(line.PointCount, 2u);
  // X is scaled (1 * 25.4) and Y is scaled and negated (2 * 25.4 = 50.8, giving -50.8); the end Y
  // of -4 becomes 101.6.
  EXPECT_DOUBLE_EQ(line.Points[0].X, 25.4);
  EXPECT_DOUBLE_EQ(line.Points[0].Y, -50.8);
  EXPECT_DOUBLE_EQ(line.Points[1].Y, 101.6);
  EXPECT_EQ(line.Points[1].Z, 0);
  EXPECT_EQ(polylines.Items[1].ToolNumber, 0) << "a colour left without a tool";
  EXPECT_EQ(polylines.Items[1].PointCount, 1u);
}

TEST(DxfImport, TwoImportsInARowStartAfreshAndACustomUnitScales) {
  TTestUi ui;
  TDxfImport import(ui);
  import.SetTools(nullptr, 0);
  EXPECT_TRUE(import.ToolArray.empty());
  ASSERT_EQ(import.LoadFile(WriteDrawing("a.dxf", DrawingText({{0, "POINT"}, {62, "1"}, {10, "1"}})).c_str(), 100), 1);
  // Unit index 2 takes its factor as given, so the first import scales by 10.
  ui.Unit = {2, 10};
  { TPolylines first(import); }
  EXPECT_EQ(import.ScaleFactor, 10);

  ASSERT_EQ(import.LoadFile(WriteDrawing("b.dxf", DrawingText({{0, "POINT"}, {62, "7"}, {10, "1"}})).c_str(), 50), 1);
  // Percent 50 gives 0.5; metric ignores the factor 99, so the X of 1 becomes 0.5.
  ui.Unit = {0, 99};
  TPolylines second(import);
  // Only colour 7 is shown; colour 1 from the first drawing did not carry over into the second
  // map.
  EXPECT_EQ(ui.KeysShown, std::vector<int32_t>{7});
  EXPECT_EQ(import.ScaleFactor, 0.5) << "metric leaves the percent's scale";
  ASSERT_EQ(second.Count, 1u);
  EXPECT_EQ(second.Items[0].Points[0].X, 0.5);
}

TEST(DxfImport, ItemsWithoutPointsAreReleasedLikeTheOthers) {
  TTestUi ui;
  TDxfImport import(ui);
  // A closed POLYLINE with no vertices still makes an item, followed by the POINT's.
  ASSERT_EQ(import.LoadFile(WriteDrawing("empty-polyline.dxf",
                                         DrawingText({{0, "POLYLINE"}, {70, "1"}, {0, "SEQEND"}, {0, "POINT"}}))
                                .c_str(),
                            100),
            1);
  TPolylines polylines(import);
  ASSERT_EQ(polylines.Count, 2u);
  EXPECT_EQ(polylines.Items[0].PointCount, 0u);
  // An item without points has a null array, and FreeMemory must accept that, just as it accepts a
  // null array with count 0 below.
  EXPECT_EQ(polylines.Items[0].Points, nullptr);
  PlugInItem* none = nullptr;
  TDxfImport::FreeMemory(&none, 0);
}

TEST(DxfImport, ADrawingBeyondTheLimitsIsReportedAndGivesNoItems) {
  TTestUi ui;
  TDxfImport import(ui);
  import.Limits.MaxPoints = 10;
  ASSERT_EQ(import.LoadFile(WriteDrawing("large.dxf", DrawingText({{0, "CIRCLE"}, {40, "1"}})).c_str(), 100), 1);
  TPolylines polylines(import);
  EXPECT_EQ(polylines.Count, 0u);
  EXPECT_TRUE(polylines.MarkedEnded());
  EXPECT_EQ(ui.Errors, std::vector<std::string>{"The drawing is too large to import: more than 10 points."});
  EXPECT_EQ(ui.AssignCalls, 0) << "refused before the operator is asked";

  // Beyond the limit only at the unit chosen: refused after the dialog, before any point is made.
  import.Limits.MaxPoints = 100;
  ui.Unit = {UnitImperial, MillimetresPerInch};
  ASSERT_EQ(import.LoadFile(WriteDrawing("inches.dxf", DrawingText({{0, "CIRCLE"}, {40, "100"}})).c_str(), 100), 1);
  TPolylines inches(import);
  EXPECT_EQ(inches.Count, 0u);
  EXPECT_TRUE(inches.MarkedEnded());
  // The dialog count covers both imports on this ui: none for the first, one for the second.
  EXPECT_EQ(ui.AssignCalls, 1);
  EXPECT_EQ(ui.Errors.back(), "The drawing is too large to import: more than 100 points.");
}

// Reading, the count before the "Tools" dialog and the conversion after it hand control to the event
// loop as they go, also within one long polyline and within the block of one INSERT.
TEST(DxfImport, ReadingCountingAndConvertingHandControlToTheEventLoopAsTheyGo) {
  // 20000 entities or vertices give each stage enough work to hand control over several times.
  constexpr uint32_t Count = 20000;
  TGroups lines, polyline = {{0, "LWPOLYLINE"}};
  for (uint32_t i = 0; i < Count; ++i) {
    const std::string x = std::to_string(i);
    // Each line runs from (x, 0) to (x, 1), two points an entity.
    lines.insert(lines.end(), {{0, "LINE"}, {10, x}, {11, x}, {21, "1"}});
    polyline.insert(polyline.end(), {{10, x}, {20, "1"}});
  }
  const struct {
    const char* name;
    std::string text;
    uint32_t items;
    uint64_t points;
  } cases[] = {
      {"many entities", DrawingText(lines), Count, 2 * Count},
      {"one long polyline", DrawingText(polyline), 1, Count},
      {"one INSERT of a block of many entities",
       DrawingText({{0, "INSERT"}, {2, "B"}}, Join({{{0, "BLOCK"}, {2, "B"}}, lines, {{0, "ENDBLK"}}})), Count, 2 * Count},
  };
  for (const auto& c : cases) {
    TTestUi ui;
    TDxfImport import(ui);
    bool loading = true;
    int reading = 0, counting = 0, converting = 0;
    import.Pacer = TEventPacer([&] { ++(loading ? reading : ui.AssignCalls == 0 ? counting : converting); },
                               std::chrono::nanoseconds(0));
    ASSERT_EQ(import.LoadFile(WriteDrawing("paced.dxf", c.text).c_str(), 100), 1);
    loading = false;
    TPolylines polylines(import);
    ASSERT_EQ(polylines.Count, c.items) << c.name;
    uint64_t points = 0;
    for (uint32_t i = 0; i < polylines.Count; ++i) points += polylines.Items[i].PointCount;
    EXPECT_EQ(points, c.points) << c.name;
    // The last point made has X 19999: the end point of the last line, or the last vertex of the
    // polyline.
    EXPECT_EQ(polylines.Items[polylines.Count - 1].Points[c.items == 1 ? Count - 1 : 1].X, Count - 1) << c.name;
    EXPECT_GT(reading, 1) << c.name;
    EXPECT_GT(counting, 1) << c.name;
    EXPECT_GT(converting, 1) << c.name;
  }
}

// One drawing as an R12 writer puts it: LF line ends, no handles, POLYLINE with group 66, ATTRIB records.
std::string R12Drawing() {
  // Block Part, based at (1, 1), holds a LINE of colour 3, a CIRCLE with no colour and an ATTDEF,
  // which gives no item.
  const TGroups blocks = {{0, "BLOCK"}, {8, "0"}, {2, "Part"}, {70, "2"}, {10, "1"}, {20, "1"}, {30, "0"}, {3, "Part"},
                          {0, "LINE"}, {8, "0"}, {62, "3"}, {10, "1"}, {20, "1"}, {30, "0"}, {11, "5"}, {21, "1"}, {31, "0"},
                          {0, "CIRCLE"}, {8, "0"}, {10, "3"}, {20, "3"}, {30, "0"}, {40, "1.5"},
                          {0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, ""}, {3, "Tag?"}, {2, "TAG"}, {70, "0"},
                          {0, "ENDBLK"}, {8, "0"}};
  // Two POLYLINEs: one closed, with bulges 0.5 and -1, and one open, with bulge 0.3; an INSERT of
  // Part scaled 2 and turned 30 degrees that carries an ATTRIB; an ARC with extrusion (0, 0, -1);
  // and a TEXT, which gives no item.
  const TGroups entities = {
      {0, "LINE"}, {8, "Cut"}, {62, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "100"}, {21, "0"}, {31, "0"},
      {0, "CIRCLE"}, {8, "Cut"}, {62, "2"}, {10, "50"}, {20, "50"}, {30, "0"}, {40, "25"},
      {0, "ARC"}, {8, "Cut"}, {62, "1"}, {10, "0"}, {20, "50"}, {30, "0"}, {40, "10"}, {50, "30"}, {51, "200"},
      {0, "POLYLINE"}, {8, "Cut"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "1"},
      {0, "VERTEX"}, {8, "Cut"}, {10, "0"}, {20, "0"}, {30, "0"}, {42, "0.5"},
      {0, "VERTEX"}, {8, "Cut"}, {10, "20"}, {20, "0"}, {30, "0"},
      {0, "VERTEX"}, {8, "Cut"}, {10, "20"}, {20, "20"}, {30, "0"}, {42, "-1"},
      {0, "VERTEX"}, {8, "Cut"}, {10, "0"}, {20, "20"}, {30, "0"},
      {0, "SEQEND"}, {8, "Cut"},
      {0, "POLYLINE"}, {8, "Cut"}, {62, "5"}, {66, "1"}, {70, "0"},
      {0, "VERTEX"}, {8, "Cut"}, {10, "-5"}, {20, "-5"}, {0, "VERTEX"}, {8, "Cut"}, {10, "-9"}, {20, "-1"}, {42, "0.3"},
      {0, "VERTEX"}, {8, "Cut"}, {10, "-12"}, {20, "-8"}, {0, "SEQEND"}, {8, "Cut"},
      {0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "Part"}, {10, "200"}, {20, "100"}, {30, "0"}, {41, "2"}, {42, "2"}, {50, "30"},
      {0, "ATTRIB"}, {8, "0"}, {10, "200"}, {20, "100"}, {40, "1"}, {1, "A-1"}, {2, "TAG"}, {70, "0"},
      {0, "SEQEND"}, {8, "0"},
      {0, "POINT"}, {8, "0"}, {62, "4"}, {10, "7"}, {20, "8"}, {30, "0"},
      {0, "TRACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "4"}, {23, "1"},
      {0, "ARC"}, {8, "Cut"}, {62, "1"}, {10, "30"}, {20, "0"}, {30, "0"}, {40, "5"}, {50, "0"}, {51, "90"},
      {210, "0"}, {220, "0"}, {230, "-1"},
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "R12"}};
  // Header, layer table, blocks and entities in that order, ended by EOF.
  return DxfText(Join({Section("HEADER", {{9, "$ACADVER"}, {1, "AC1009"}, {9, "$INSBASE"}, {10, "0"}, {20, "0"}, {30, "0"}}),
                       Section("TABLES", {{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "0"}, {70, "0"},
                                          {62, "7"}, {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "Cut"}, {70, "0"}, {62, "1"},
                                          {6, "CONTINUOUS"}, {0, "ENDTAB"}}),
                       Section("BLOCKS", blocks), Section("ENTITIES", entities), {{0, "EOF"}}}));
}

// The same drawing as a writer of 2000 and later puts it: a byte-order mark, CR LF line ends, handles,
// owners and subclass markers, POLYLINE without group 66, an LWPOLYLINE for the open polyline, the model
// space block, a HATCH whose pattern is named LINE, CLASSES and OBJECTS sections.
std::string R2000Drawing() {
  // Owner handle and entity subclass marker, which every entity here carries after its handle.
  const TGroups entity = {{330, "1F"}, {100, "AcDbEntity"}};
  // The empty model-space block comes first and contributes no item; Part repeats the R12 block's
  // geometry with subclass markers between the groups.
  const TGroups blocks = Join({
      {{0, "BLOCK"}, {5, "20"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"}, {2, "*Model_Space"},
       {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "*Model_Space"}, {1, ""},
       {0, "ENDBLK"}, {5, "21"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}},
      {{0, "BLOCK"}, {5, "30"}, {330, "2F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"}, {2, "Part"},
       {70, "2"}, {10, "1"}, {20, "1"}, {30, "0"}, {3, "Part"}, {1, ""}},
      {{0, "LINE"}, {5, "31"}}, entity, {{8, "0"}, {62, "3"}, {100, "AcDbLine"}, {10, "1"}, {20, "1"}, {30, "0"},
                                         {11, "5"}, {21, "1"}, {31, "0"}},
      {{0, "CIRCLE"}, {5, "32"}}, entity, {{8, "0"}, {100, "AcDbCircle"}, {10, "3"}, {20, "3"}, {30, "0"}, {40, "1.5"}},
      {{0, "ATTDEF"}, {5, "33"}}, entity, {{8, "0"}, {100, "AcDbText"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, ""},
                                           {100, "AcDbAttributeDefinition"}, {3, "Tag?"}, {2, "TAG"}, {70, "0"}},
      {{0, "ENDBLK"}, {5, "34"}, {330, "2F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}}});
  // The HATCH's pattern name LINE must not be read as a LINE entity, and MTEXT, like TEXT, adds no
  // item, so both drawings still give 10 items.
  const TGroups entities = Join({
      {{0, "LINE"}, {5, "40"}}, entity, {{8, "Cut"}, {62, "1"}, {100, "AcDbLine"}, {10, "0"}, {20, "0"}, {30, "0"},
                                         {11, "100"}, {21, "0"}, {31, "0"}},
      {{0, "HATCH"}, {5, "41"}}, entity, {{8, "Cut"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "LINE"},
                                          {70, "0"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "1"}, {10, "9"}, {20, "9"}},
      {{0, "CIRCLE"}, {5, "42"}}, entity, {{8, "Cut"}, {62, "2"}, {100, "AcDbCircle"}, {10, "50"}, {20, "50"}, {30, "0"},
                                           {40, "25"}},
      {{0, "ARC"}, {5, "43"}}, entity, {{8, "Cut"}, {62, "1"}, {100, "AcDbCircle"}, {10, "0"}, {20, "50"}, {30, "0"},
                                        {40, "10"}, {100, "AcDbArc"}, {50, "30"}, {51, "200"}},
      {{0, "POLYLINE"}, {5, "44"}}, entity, {{8, "Cut"}, {100, "AcDb2dPolyline"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "1"}},
      {{0, "VERTEX"}, {5, "45"}}, entity, {{8, "Cut"}, {100, "AcDbVertex"}, {100, "AcDb2dVertex"}, {10, "0"}, {20, "0"},
                                           {30, "0"}, {42, "0.5"}},
      {{0, "VERTEX"}, {5, "46"}}, entity, {{8, "Cut"}, {100, "AcDbVertex"}, {100, "AcDb2dVertex"}, {10, "20"}, {20, "0"}, {30, "0"}},
      {{0, "VERTEX"}, {5, "47"}}, entity, {{8, "Cut"}, {100, "AcDbVertex"}, {100, "AcDb2dVertex"}, {10, "20"}, {20, "20"},
                                           {30, "0"}, {42, "-1"}},
      {{0, "VERTEX"}, {5, "48"}}, entity, {{8, "Cut"}, {100, "AcDbVertex"}, {100, "AcDb2dVertex"}, {10, "0"}, {20, "20"}, {30, "0"}},
      {{0, "SEQEND"}, {5, "49"}}, entity, {{8, "Cut"}},
      {{0, "LWPOLYLINE"}, {5, "4A"}}, entity, {{8, "Cut"}, {62, "5"}, {100, "AcDbPolyline"}, {90, "3"}, {70, "0"}, {43, "0"},
                                               {10, "-5"}, {20, "-5"}, {10, "-9"}, {20, "-1"}, {42, "0.3"}, {10, "-12"}, {20, "-8"}},
      {{0, "INSERT"}, {5, "4B"}}, entity, {{8, "0"}, {100, "AcDbBlockReference"}, {66, "1"}, {2, "Part"}, {10, "200"},
                                           {20, "100"}, {30, "0"}, {41, "2"}, {42, "2"}, {50, "30"}},
      {{0, "ATTRIB"}, {5, "4C"}}, entity, {{8, "0"}, {100, "AcDbText"}, {10, "200"}, {20, "100"}, {40, "1"}, {1, "A-1"},
                                           {100, "AcDbAttribute"}, {2, "TAG"}, {70, "0"}},
      {{0, "SEQEND"}, {5, "4D"}}, entity, {{8, "0"}},
      {{0, "POINT"}, {5, "4E"}}, entity, {{8, "0"}, {62, "4"}, {100, "AcDbPoint"}, {10, "7"}, {20, "8"}, {30, "0"}},
      {{0, "TRACE"}, {5, "4F"}}, entity, {{8, "0"}, {100, "AcDbTrace"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "4"}, {21, "0"},
                                          {31, "0"}, {12, "0"}, {22, "1"}, {32, "0"}, {13, "4"}, {23, "1"}, {33, "0"}},
      {{0, "ARC"}, {5, "50"}}, entity, {{8, "Cut"}, {62, "1"}, {100, "AcDbCircle"}, {10, "30"}, {20, "0"}, {30, "0"},
                                        {40, "5"}, {210, "0"}, {220, "0"}, {230, "-1"}, {100, "AcDbArc"}, {50, "0"}, {51, "90"}},
      {{0, "MTEXT"}, {5, "51"}}, entity, {{8, "0"}, {100, "AcDbMText"}, {10, "0"}, {20, "0"}, {1, "R2000"}},
      {{0, "TEXT"}, {5, "52"}}, entity, {{8, "0"}, {100, "AcDbText"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "R12"},
                                         {100, "AcDbText"}}});
  const TGroups tables = {
      {0, "TABLE"}, {2, "VPORT"}, {5, "8"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "1"},
      {0, "VPORT"}, {5, "2E"}, {330, "8"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbViewportTableRecord"}, {2, "*ACTIVE"},
      {70, "0"}, {10, "0"}, {20, "0"}, {0, "ENDTAB"},
      {0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "2"},
      {0, "LAYER"}, {5, "10"}, {330, "2"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}, {2, "0"},
      {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}, {370, "-3"}, {390, "F"},
      {0, "LAYER"}, {5, "11"}, {330, "2"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}, {2, "Cut"},
      {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}, {0, "ENDTAB"},
      {0, "TABLE"}, {2, "BLOCK_RECORD"}, {5, "1"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "2"},
      {0, "BLOCK_RECORD"}, {5, "1F"}, {330, "1"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbBlockTableRecord"},
      {2, "*Model_Space"}, {0, "BLOCK_RECORD"}, {5, "2F"}, {2, "LAYER"}, {0, "ENDTAB"}};
  // DxfText gets CR LF as the line end, and the byte-order mark is put in front of the whole text.
  const std::string text = DxfText(
      Join({Section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "60"}, {9, "$INSUNITS"}, {70, "4"}}),
            Section("CLASSES", {{0, "CLASS"}, {1, "ACDBDICTIONARYWDFLT"}, {2, "AcDbDictionaryWithDefault"}}),
            Section("TABLES", tables), Section("BLOCKS", blocks), Section("ENTITIES", entities),
            Section("OBJECTS", {{0, "DICTIONARY"}, {5, "C"}, {3, "ACAD_GROUP"}, {350, "D"}}), {{0, "EOF"}}}),
      "\r\n");
  return "\xEF\xBB\xBF" + text;
}

// Keeps an item's tool and points after TPolylines has freed the array; equality is exact
// coordinate for coordinate.
struct TItemCopy {
  int32_t tool;
  std::vector<PlugInPoint> points;
  bool operator==(const TItemCopy& other) const {
    return tool == other.tool && points.size() == other.points.size() &&
           std::equal(points.begin(), points.end(), other.points.begin(), [](const PlugInPoint& a, const PlugInPoint& b) {
             return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
           });
  }
};

// EXPECT instead of ASSERT, because gtest's ASSERT macros can only return from a function
// returning void.
std::vector<TItemCopy> Import(const std::string& name, const std::string& text, TTestUi& ui) {
  TDxfImport import(ui);
  EXPECT_EQ(import.LoadFile(WriteDrawing(name, text).c_str(), 100), 1);
  TPolylines polylines(import);
  std::vector<TItemCopy> items;
  for (uint32_t i = 0; i < polylines.Count; ++i)
    items.push_back({polylines.Items[i].ToolNumber,
                     std::vector<PlugInPoint>(polylines.Items[i].Points,
                                              polylines.Items[i].Points + polylines.Items[i].PointCount)});
  return items;
}

TEST(DxfImport, TheSameDrawingWrittenAsR12AndAsR2000GivesTheSameItems) {
  TTestUi r12Ui, r2000Ui;
  // Colours 1 to 5 and 256 map to tools 11 to 16, so any colour read differently between the two
  // writers shows up as a different tool.
  r12Ui.Choices = r2000Ui.Choices = {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {256, 16}};
  const std::vector<TItemCopy> r12 = Import("r12.dxf", R12Drawing(), r12Ui);
  const std::vector<TItemCopy> r2000 = Import("r2000.dxf", R2000Drawing(), r2000Ui);
  // line, circle, arc, closed polyline, open polyline, the block's line and circle, point, trace, mirrored arc
  ASSERT_EQ(r12.size(), 10u);
  EXPECT_TRUE(r12 == r2000);
  EXPECT_EQ(r12Ui.KeysShown, r2000Ui.KeysShown);
  // Item 5 is the block's LINE, colour 3 inside Part, and so gets tool 13.
  EXPECT_EQ(r12[5].tool, 13);
  EXPECT_GT(r12[3].points.size(), 20u) << "the closed polyline has its bulge arcs";
  EXPECT_TRUE(r12Ui.Errors.empty());
  EXPECT_TRUE(r2000Ui.Errors.empty());
}

}  // namespace
}  // namespace strovex

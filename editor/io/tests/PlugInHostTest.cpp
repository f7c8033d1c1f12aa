#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "IoTestSupport.h"
#include "editor/io/FileDialogFilter.h"
#include "editor/io/PlugInList.h"
#include "editor/io/ToolTable.h"
#include "editor/model/PolyLines.h"
#include "platform/testing/QtTestSupport.h"

namespace strovex {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const std::string TestPlugIns = STROVEX_TEST_PLUGIN_DIR;
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

TEST(PlugInScan, LoadsTheGoodLibrariesInNameOrderAndNamesTheOthers) {
  const fs::path folder = test_support::MakeTempDir();
  fs::copy_file(TestPlugIns + "TestImport.so", folder / "b.so");
  fs::copy_file(TestPlugIns + "TestImport.so", folder / "A.so");
  fs::copy_file(TestPlugIns + "TestWithoutFreeMemory.so", folder / "c.so");
  // Only regular files count, as in every folder listing of the programs: a link is passed over.
  fs::create_symlink(TestPlugIns + "TestImport.so", folder / "b2.so");
  test_support::WriteFile((folder / "d.so").string(), "not a library");
  fs::create_directory(folder / "e.so");
  fs::copy_file(TestPlugIns + "TestImport.so", folder / "f.so.txt");

  TPlugInList list;
  list.ScanPlugIns(folder.string() + "/");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entries(0).DllPath, folder.string() + "/A.so");
  EXPECT_EQ(list.Entries(1).DllPath, folder.string() + "/b.so");
  EXPECT_EQ(list.Entries(0).FileTypes, "Test drawings (*.tst)|*.tst");
  EXPECT_EQ(list.ExtendFilter("Plot files (*.plt)|*.plt"),
            "Plot files (*.plt)|*.plt|Test drawings (*.tst)|*.tst|Test drawings (*.tst)|*.tst");

  ASSERT_EQ(list.ScanMessages().size(), 2u);
  EXPECT_EQ(list.ScanMessages()[0],
            "The plug-in \"" + folder.string() + "/c.so\" is skipped: not found function in DLL \"FreeMemory\"");
  EXPECT_EQ(list.ScanMessages()[1].rfind("The plug-in \"" + folder.string() + "/d.so\" is skipped: cannot be loaded: ", 0), 0u)
      << list.ScanMessages()[1];
}

TEST(PlugInScan, AMissingFolderHoldsNoPlugIns) {
  TPlugInList list;
  list.ScanPlugIns(test_support::MakeTempFolder() + "PlugIns/");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.ScanMessages().empty());
  EXPECT_EQ(list.ExtendFilter("All|*.*"), "All|*.*");
}

TEST(PlugInChoice, TheExtensionIsLookedUpInTheFileTypesInUpperCase) {
  const struct {
    const char* fileTypes;
    const char* fileName;
    bool found;
  } cases[] = {
      {"AutoCAD DXF files (*.dxf)|*.dxf", "part.DXF", true},
      {"AutoCAD DXF files (*.dxf)|*.dxf", "/home/op/x.dx", true},  // a prefix of a listed extension
      {"AutoCAD DXF files (*.dxf)|*.dxf", "part", false},
      {"AutoCAD DXF files (*.dxf)|*.dxf", "/home/op/drawings.dxf/part", false},  // the dot of a folder
      {"AutoCAD DXF files (*.dxf)|*.dxf", "a.b.dxf", true},
      {"AutoCAD DXF files (*.dxf)|*.dxf", "a.plt", false},
      {"G-Code files (*.dnc;*.tap)|*.dnc;*.tap", "job.Tap", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FileTypesContainExtension(c.fileTypes, c.fileName), c.found) << c.fileName;
}

TEST(FileDialogFilter, PatternsInBothLetterCasesForQt) {
  const struct {
    const char* filter;
    const char* qt;
  } cases[] = {
      {"AutoCAD DXF files (*.dxf)|*.dxf", "AutoCAD DXF files (*.dxf *.DXF)"},
      {"G-Code files (*.dnc;*.tap)|*.dnc;*.tap", "G-Code files (*.dnc *.DNC *.tap *.TAP)"},
      {"Plot files|*.PLT; *.hpg|All files (*.*)|*.*", "Plot files (*.plt *.PLT *.hpg *.HPG);;All files (*.*)"},
      {"Lonely description", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileDialogFilter(c.filter), c.qt) << c.filter;
}

class PlugInImport : public ::testing::Test {
 protected:
  PlugInImport() {
    for (uint16_t number : {3, 5, 7}) tools.Records.push_back(MakeTool(number, number + 10));
    tools.OnBeep = [this] { ++beeps; };
    setenv("STROVEX_TEST_PLUGIN_LOG", logName.c_str(), 1);
    list.ScanPlugIns(TestPlugIns);
  }
  ~PlugInImport() override { unsetenv("STROVEX_TEST_PLUGIN_LOG"); }

  // Imports a file whose first word chooses what the test plug-in returns.
  bool Import(const std::string& scenario, int32_t percent = 100) {
    const std::string fileName = WriteTemp("drawing.tst", scenario + "\n");
    const TPlugIn* plugIn = list.FindPlugInForFile(fileName);
    if (!plugIn) throw std::logic_error("the test plug-in was not found");
    return ImportWithPlugIn(*plugIn, document, tools, fileName, percent);
  }
  std::string Calls() const { return ReadText(logName); }
  template <class T>
  T* Object(int index) {
    return dynamic_cast<T*>(document.Objects(index));
  }

  const std::string logName = test_support::MakeTempFolder() + "calls.log";
  TEditorSettings settings;
  TToolTable tools;
  TPolyLines document{settings};
  TPlugInList list;
  int beeps = 0;
};

TEST_F(PlugInImport, ItemsBecomePolylinesAndDrillsWithTheirToolsInPoints) {
  ASSERT_TRUE(Import("items"));
  // Each item goes back to the plug-in as soon as it is copied; the one FreeMemory call ends the import.
  EXPECT_EQ(Calls(),
            "LoadFile 100\nSetTools 3 3:Tool 3 5:Tool 5 7:Tool 7\nGetPolylines\nGetPolylines returned 4\n"
            "ReleaseItems item 0\nReleaseItems item 1\nReleaseItems item 2\nReleaseItems item 3\nFreeMemory items 0-3\n");
  ASSERT_EQ(document.Count(), 3);  // the item without points adds nothing

  auto* line = Object<TGrPolyLine>(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ToolNumber, 3);
  EXPECT_EQ(line->PenNumber, 13);
  ASSERT_EQ(line->VertexCount(), 3);
  EXPECT_EQ(line->Vertex(1)->X, 400);  // 10 mm at 40 points per mm
  EXPECT_EQ(line->Vertex(2)->Y, -200);  // the plug-in already turned Y downward

  auto* drill = Object<TGrDrill>(1);
  ASSERT_NE(drill, nullptr);
  EXPECT_EQ(drill->ToolNumber, 7);
  EXPECT_EQ(drill->X, 400);
  EXPECT_EQ(drill->Y, -200);

  // A tool the table lacks keeps its number, takes the first tool's values and beeps once.
  auto* unknown = Object<TGrPolyLine>(2);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->ToolNumber, 99);
  EXPECT_EQ(unknown->Color, static_cast<TColor>(tools.Records[0].ToolColor));
  // A point on the one before it adds no vertex.
  ASSERT_EQ(unknown->VertexCount(), 3);
  EXPECT_EQ(unknown->Vertex(1)->X, 80);
  EXPECT_EQ(unknown->Vertex(2)->X, 120);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(document.UpdateLock, 0);
}

TEST_F(PlugInImport, ALongItemIsSplitAtTenThousandVerticesAndContinuesFromTheJoint) {
  ASSERT_TRUE(Import("long"));
  ASSERT_EQ(document.Count(), 3);
  const int expected[] = {10000, 10000, 5002};
  double lastX = -1;
  for (int i = 0; i < 3; ++i) {
    auto* piece = Object<TGrPolyLine>(i);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->VertexCount(), expected[i]) << i;
    EXPECT_EQ(piece->ToolNumber, 5);
    if (i > 0) {
      EXPECT_EQ(piece->Vertex(0)->X, lastX) << "piece " << i << " starts where the one before ended";
    }
    lastX = piece->Vertex(piece->VertexCount() - 1)->X;
    // Each piece is laid out over its own points: 0.4 points per vertex along X.
    EXPECT_NEAR(piece->Width - 2 * piece->Margin, 0.4 * (expected[i] - 1), 1.0) << i;
  }
  EXPECT_NEAR(lastX, 0.4 * 24999, 1e-6);
  // While the item is split, the points already copied and not needed for the next piece go back.
  EXPECT_TRUE(Calls().ends_with("GetPolylines returned 1\nReleaseItems 9999 points of item 0\n"
                                "ReleaseItems 19998 points of item 0\nReleaseItems item 0\nFreeMemory item 0\n"))
      << Calls();
}

// The editor's windows are served while a large drawing is copied: the check and the conversion hand
// control to the event loop as they go, not only before or after.
TEST_F(PlugInImport, TheConversionHandsControlToTheEventLoopAsItGoes) {
  std::vector<int> objectsSeen;
  const TEventPacer pacer([&] { objectsSeen.push_back(document.Count()); }, std::chrono::nanoseconds(0));
  const std::string fileName = WriteTemp("drawing.tst", "many\n");
  ASSERT_TRUE(ImportWithPlugIn(*list.FindPlugInForFile(fileName), document, tools, fileName, 100, pacer));
  EXPECT_EQ(document.Count(), 1000);
  EXPECT_TRUE(std::any_of(objectsSeen.begin(), objectsSeen.end(), [](int count) { return count > 0 && count < 1000; }))
      << objectsSeen.size() << " hand-overs";
}

TEST_F(PlugInImport, ACancelledLoadEndsTheImportWithoutFurtherCalls) {
  EXPECT_FALSE(Import("cancel"));
  EXPECT_EQ(Calls(), "LoadFile 100\n");
  EXPECT_EQ(document.Count(), 0);
  EXPECT_EQ(document.UpdateLock, 0);
}

// A plug-in that told the operator itself why its import ends: the import ends as after a cancelled load,
// so that the editor says nothing more, and the plug-in still gets its FreeMemory.
TEST_F(PlugInImport, AnImportThePlugInEndedAfterItsOwnMessageEndsWithoutItems) {
  EXPECT_FALSE(Import("refused"));
  EXPECT_EQ(Calls(), "LoadFile 100\nSetTools 3 3:Tool 3 5:Tool 5 7:Tool 7\nGetPolylines\nGetPolylines returned 0\nFreeMemory 0\n");
  EXPECT_EQ(document.Count(), 0);
  EXPECT_EQ(document.UpdateLock, 0);
}

TEST_F(PlugInImport, APlugInThatFailsInsideReturnsNothingAndTheEditorGoesOn) {
  EXPECT_TRUE(Import("throw"));
  EXPECT_EQ(Calls(), "LoadFile 100\nSetTools 3 3:Tool 3 5:Tool 5 7:Tool 7\nGetPolylines\nGetPolylines returned 0\nFreeMemory 0\n");
  EXPECT_EQ(document.Count(), 0);
  // The same library serves the next import.
  std::filesystem::remove(logName);
  EXPECT_TRUE(Import("items"));
  EXPECT_EQ(document.Count(), 3);
}

TEST_F(PlugInImport, UnsoundItemsAreRefusedWithAMessageAndStillFreed) {
  const struct {
    const char* scenario;
    const char* message;
    const char* freed;
  } cases[] = {
      // The first item is copied before the second's points are read: it is taken back out.
      {"nan", "\" returned item 1 with point 1 outside the numbers a drawing can hold.", "ReleaseItems item 0\nFreeMemory items 0-1\n"},
      {"nopoints", "\" returned item 0 with 2 points but no point array.", "FreeMemory item 0\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(logName);
    document.Clear();
    const TGrDrill* before = document.AddDrill();
    const std::string message = test_support::ErrorOf([&] { Import(c.scenario); });
    EXPECT_EQ(message, "The plug-in \"TestImport.so" + std::string(c.message)) << c.scenario;
    EXPECT_TRUE(Calls().ends_with(c.freed)) << Calls();
    // The document is as it was before the import.
    ASSERT_EQ(document.Count(), 1) << c.scenario;
    EXPECT_EQ(document.Objects(0), before) << c.scenario;
    EXPECT_EQ(document.UpdateLock, 0);
  }
}

TEST_F(PlugInImport, AScaleOrResolutionOfZeroIsRefusedBeforeThePlugInIsCalled) {
  EXPECT_EQ(test_support::ErrorOf([&] { Import("items", 0); }), "The scale must be above 0 percent (it is 0).");
  document.PointsPerMm = 0;
  EXPECT_EQ(test_support::ErrorOf([&] { Import("items"); }), "PointsPerMm must be above 0 (it is 0).");
  EXPECT_FALSE(std::filesystem::exists(logName));
}

TEST_F(PlugInImport, TheScaleInPercentReachesThePlugIn) {
  ASSERT_TRUE(Import("items", 50));
  EXPECT_TRUE(Calls().starts_with("LoadFile 50\n"));
  EXPECT_EQ(Object<TGrPolyLine>(0)->Vertex(1)->X, 200);
}

TEST_F(PlugInImport, ThePlugInShowsItsToolsDialogInTheEditorsApplication) {
  // The operator picks the second tool for colour 2 and inches; colour 1 keeps tool 0.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->windowTitle(), "Tools");
    auto* grid = dialog->findChild<QTableWidget*>("grid");
    ASSERT_EQ(grid->rowCount(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
    QWidget* picker = dialog->focusWidget();
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::mouseClick(dialog->findChild<QRadioButton*>("rbImperial"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bContinue"), Qt::LeftButton);
  });
  ASSERT_TRUE(Import("dialog"));
  ASSERT_EQ(document.Count(), 2);
  EXPECT_EQ(Object<TGrPolyLine>(0)->ToolNumber, 0);
  EXPECT_EQ(Object<TGrPolyLine>(1)->ToolNumber, 5);
  EXPECT_DOUBLE_EQ(Object<TGrPolyLine>(1)->Vertex(1)->X, 25.4 * 40);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A plug-in written from the published interface alone, without ReleaseItems, stops the process on any
// call that interface does not allow (StrictPlugIn.cpp): through it, the editor copies every item and
// then ends the import with its one FreeMemory call, also after a cancelled load, without items, and
// when it refuses the items.
TEST_F(PlugInImport, APlugInWithTheFiveExportsAloneGetsItsItemsBackInOneFreeMemoryCall) {
  const struct {
    const char* drawing;
    bool imported;
    std::vector<int> vertices;  // of each polyline made
    std::vector<int> tools;
    const char* error;
  } cases[] = {
      {"cancel", false, {}, {}, "no error"},
      {"squares", true, {5, 5, 5}, {3, 5, 7}, "no error"},
      {"long", true, {10000, 10000, 5002}, {5, 5, 5}, "no error"},
      {"empty", true, {}, {}, "no error"},
      {"far", false, {}, {}, "The plug-in \"StrictImport.so\" returned item 1 with point 2 outside the numbers a drawing can hold."},
      {"squares", true, {5, 5, 5}, {3, 5, 7}, "no error"},
  };
  for (const auto& c : cases) {
    document.Clear();
    const std::string fileName = WriteTemp("drawing.ctd", std::string(c.drawing) + "\n");
    const TPlugIn* plugIn = list.FindPlugInForFile(fileName);
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->ReleaseItems, nullptr);
    bool imported = false;
    EXPECT_EQ(test_support::ErrorOf([&] { imported = ImportWithPlugIn(*plugIn, document, tools, fileName); }), c.error)
        << c.drawing;
    EXPECT_EQ(imported, c.imported) << c.drawing;
    ASSERT_EQ(document.Count(), static_cast<int>(c.vertices.size())) << c.drawing;
    for (int i = 0; i < document.Count(); ++i) {
      auto* line = Object<TGrPolyLine>(i);
      ASSERT_NE(line, nullptr) << c.drawing;
      EXPECT_EQ(line->VertexCount(), c.vertices[i]) << c.drawing << ", polyline " << i;
      EXPECT_EQ(line->ToolNumber, c.tools[i]) << c.drawing << ", polyline " << i;
    }
    EXPECT_EQ(document.UpdateLock, 0);
  }
  // The squares' corners in points (40 a millimetre), Y downward; the last square is the third.
  auto* third = Object<TGrPolyLine>(2);
  EXPECT_EQ(third->Vertex(0)->X, 1600);
  EXPECT_EQ(third->Vertex(2)->X, 2000);
  EXPECT_EQ(third->Vertex(2)->Y, -400);
  EXPECT_EQ(third->Vertex(4)->X, 1600);
}

TEST_F(PlugInImport, AFileNoPlugInReadsIsNotSupported) {
  EXPECT_EQ(test_support::ErrorOf([&] { list.ImportFile(document, tools, WriteTemp("x.dxf", "items")); }),
            "Format not supported!");
  EXPECT_TRUE(list.ImportFile(document, tools, WriteTemp("x.TST", "items")));
  EXPECT_EQ(document.Count(), 3);
}

}  // namespace
}  // namespace strovex

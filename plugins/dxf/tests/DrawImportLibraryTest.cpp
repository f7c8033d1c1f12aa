// The plug-in library as the editor loads it: its exports, and the imports that show no window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <string>

#include "platform/DynamicLibrary.h"
#include "platform/testing/TestSupport.h"
#include "plugins/common/PlugInInterface.h"

namespace strovex {
namespace {

class DrawImportLibrary : public testing::Test {
 protected:
  // Every test needs the library's exports, so a library that does not open stops the test, with
  // the loader's error text shown.
  void SetUp() override { ASSERT_TRUE(Library.Open(DRAW_IMPORT_LIBRARY)) << Library.Error(); }
  TDynamicLibrary Library;
};

TEST_F(DrawImportLibrary, NamesItsFileTypesWithOneLastingText) {
  auto* fileTypes = Library.Get<PlugInGetFileTypesFn>("GetFileTypes");
  ASSERT_NE(fileTypes, nullptr);
  EXPECT_STREQ(fileTypes(), "AutoCAD DXF files (*.dxf)|*.dxf");
  // The two returned pointers are compared, not their texts: every call must give the same lasting
  // string.
  EXPECT_EQ(fileTypes(), fileTypes());
}

// A missing file, a folder and a FIFO with no writer each give 0; each load runs on its own
// thread, so a load that blocks while opening the FIFO shows up as a failed wait and not as a hung
// test.
TEST_F(DrawImportLibrary, AFileThatCannotBeOpenedFailsTheLoadWithoutWaiting) {
  auto* loadFile = Library.Get<PlugInLoadFileFn>("LoadFile");
  ASSERT_NE(loadFile, nullptr);
  const std::filesystem::path folder = test_support::MakeTempDir();
  const std::string fifo = (folder / "fifo.dxf").string();
  // Opening a FIFO for reading blocks until a writer appears, which makes it the case that could
  // stall a load.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {(folder / "missing.dxf").string(), folder.string(), fifo}) {
    auto loading = std::async(std::launch::async, [&] { return loadFile(name.c_str(), 100); });
    ASSERT_TRUE(test_support::FinishedWithoutAWriter(loading, fifo)) << name;
    EXPECT_EQ(loading.get(), 0) << name;
  }
}

TEST_F(DrawImportLibrary, ADrawingThatGivesNoItemsShowsNothingAndAllocatesNothing) {
  auto* loadFile = Library.Get<PlugInLoadFileFn>("LoadFile");
  auto* setTools = Library.Get<PlugInSetToolsFn>("SetTools");
  auto* getPolylines = Library.Get<PlugInGetPolylinesFn>("GetPolylines");
  auto* freeMemory = Library.Get<PlugInFreeMemoryFn>("FreeMemory");
  ASSERT_TRUE(loadFile && setTools && getPolylines && freeMemory);
  const std::string drawing = test_support::TempPath("text-only.dxf");
  test_support::WriteFile(drawing, "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nHello\n0\nENDSEC\n0\nEOF\n");
  ASSERT_EQ(loadFile(drawing.c_str(), 100), 1);
  // No tool assignments are given before the polylines are asked for.
  setTools(nullptr, 0);
  // items and count start at values GetPolylines would overwrite: the pointer still equal to the
  // sentinel shows that no array was allocated, and the count of 0 shows that no items were
  // reported.
  PlugInItem sentinel{};
  PlugInItem* items = &sentinel;
  uint32_t count = 99;
  getPolylines(&items, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(items, &sentinel);
  // FreeMemory is called with the sentinel and a count of 0.
  freeMemory(&items, 0);
}

}  // namespace
}  // namespace strovex

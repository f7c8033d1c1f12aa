#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/MemoryPages.h"
#include "platform/testing/AllocationFault.h"
#include "platform/testing/TestSupport.h"
#include "plugins/common/ExportGuard.h"
#include "plugins/common/PlugInItemArray.h"
#include "plugins/common/PlugInScale.h"
#include "plugins/common/ToolAssignment.h"

namespace strovex {
namespace {

ToolRecord Tool(uint16_t number, const std::string& name) {
  ToolRecord tool;
  tool.ToolNumber = number;
  tool.PenNumber = static_cast<uint16_t>(number + 10);
  tool.SetName(name);
  tool.ToolDiameter = 0.5;
  tool.ToolDepth = 1.25;
  return tool;
}

TEST(ExportGuard, AnErrorBecomesTheFailureValueAndItsMessageGoesToStderr) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GuardExport("LoadFile", 0, []() -> int { throw std::runtime_error("disk on fire"); }), 0);
  GuardExport("GetPolylines", [] { throw 42; });
  const std::string output = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find(": LoadFile: disk on fire\n"), std::string::npos) << output;
  EXPECT_NE(output.find(": GetPolylines: unknown error\n"), std::string::npos) << output;
  EXPECT_EQ(GuardExport("LoadFile", 0, [] { return 1; }), 1);
}

TEST(PlugInItemArray, HandsOverZeroedItemsWithThePointsWrittenAndNothingForNone) {
  PlugInItem sentinel{};
  PlugInItem* items = &sentinel;
  uint32_t count = 7;
  TPlugInItemArray none(0);
  none.HandOver(&items, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(items, &sentinel);  // the host's pointer is left as it was

  TPlugInItemArray array(3);
  PlugInPoint* points = array.AllocatePoints(1, 4);
  for (int i = 0; i < 4; ++i) points[i] = {i + 0.5, -i - 0.5, 0};
  array[2].ToolNumber = 9;
  EXPECT_THROW(array[3], std::out_of_range);
  array.HandOver(&items, &count);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(items[0].Points, nullptr);
  EXPECT_EQ(items[0].PointCount, 0u);
  EXPECT_EQ(items[1].PointCount, 4u);
  EXPECT_EQ(items[1].Points[3].X, 3.5);
  EXPECT_EQ(items[2].ToolNumber, 9);
  FreePlugInItems(&items, count);
  EXPECT_EQ(array.Count(), 0u);  // the array went to the host; its destructor frees nothing twice
}

// Point arrays of many megabytes lie in pages of their own, which can go back while the host copies;
// a sanitizer build takes them from the heap, where it watches every access.
const bool PagesOfTheirOwn = PageBuffersMapped();

constexpr std::size_t HugePage = std::size_t{2} << 20;

// How many pages of the range are in memory; -1 when the range is no longer mapped.
long ResidentPages(const void* bytes, std::size_t size) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
  const std::size_t length = reinterpret_cast<std::uintptr_t>(bytes) + size - first;
  std::vector<unsigned char> pages((length + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(first), length, pages.data()) != 0) return -1;
  return std::count_if(pages.begin(), pages.end(), [](unsigned char state) { return state & 1; });
}

// Item 1 holds LargeCount points, several megabytes; the others a few points or none.
constexpr uint32_t LargeCount = 5 * HugePage / sizeof(PlugInPoint) + 1;

PlugInPoint Pattern(uint32_t item, uint32_t i) { return {item + i * 0.25, -(i * 0.5), 0}; }

void HandOverFourItems(PlugInItem** items, uint32_t* count) {
  TPlugInItemArray array(4);
  const uint32_t counts[] = {3, LargeCount, 0, 1};
  for (uint32_t item = 0; item < 4; ++item) {
    array[item].ToolNumber = static_cast<int32_t>(item);
    PlugInPoint* points = array.AllocatePoints(item, counts[item]);
    for (uint32_t i = 0; i < counts[item]; ++i) points[i] = Pattern(item, i);
  }
  array.HandOver(items, count);
}

bool HoldsPattern(const PlugInItem& item, uint32_t index, uint32_t from = 0) {
  for (uint32_t i = from; i < item.PointCount; ++i)
    if (item.Points[i].X != Pattern(index, i).X || item.Points[i].Y != Pattern(index, i).Y) return false;
  return true;
}

// ReleaseItems takes items back in any order, each once, and the array stays until FreeMemory, which
// frees whatever is left.
TEST(PlugInItemArray, ItemsGivenBackInAnyOrderEachOnceThenTheRestWithTheArray) {
  const struct {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> released;  // first item, count
  } cases[] = {
      {"all at the end", {}},
      {"one by one", {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"backwards, one of them twice", {{3, 1}, {3, 1}, {1, 2}, {1, 1}, {0, 1}}},
      {"a count past the end, then a count of 0", {{2, 9}, {0, 0}}},
  };
  for (const auto& c : cases) {
    PlugInItem* items = nullptr;
    uint32_t count = 0;
    HandOverFourItems(&items, &count);
    ASSERT_EQ(count, 4u);
    const PlugInItem large = items[1];
    std::vector<bool> back(4);
    for (const auto& [first, n] : c.released) {
      PlugInItem* at = items + first;
      ReleasePlugInItems(&at, n);
      for (uint32_t i = first; i < std::min(first + n, 4u); ++i) back[i] = true;
      // What the host holds still reads as it was written; the large item's pages go with it.
      for (uint32_t i = 0; i < 4; ++i)
        if (!back[i]) {
          EXPECT_TRUE(HoldsPattern(items[i], i)) << c.name << ", item " << i;
        }
      if (PagesOfTheirOwn) {
        EXPECT_EQ(ResidentPages(large.Points, large.PointCount * sizeof(PlugInPoint)) < 0, back[1]) << c.name;
      }
    }
    EXPECT_EQ(items[3].ToolNumber, 3) << c.name << ": the array itself stays until FreeMemory";
    FreePlugInItems(&items, count);
    if (PagesOfTheirOwn) {
      EXPECT_LT(ResidentPages(large.Points, large.PointCount * sizeof(PlugInPoint)), 0) << c.name;
    }
  }
}

// FreeMemory frees only an array the plug-in handed out, and only for a count that is not 0.
TEST(PlugInItemArray, FreeMemoryPassesOverWhatItDidNotHandOut) {
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  HandOverFourItems(&items, &count);
  PlugInItem stranger[2] = {};
  PlugInItem* calls[] = {stranger, items + 1, items};
  const uint32_t counts[] = {2, 3, 0};
  for (int i = 0; i < 3; ++i) FreePlugInItems(&calls[i], counts[i]);
  PlugInItem* none = nullptr;
  FreePlugInItems(&none, 4);
  FreePlugInItems(nullptr, 4);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(HoldsPattern(items[i], i)) << i;
  FreePlugInItems(&items, count);
}

// An array the plug-in cannot account for is not handed out: GetPolylines' outputs stay as they were,
// and the array is freed with the object that holds it.
TEST(PlugInItemArray, AHandOverWithoutMemoryLeavesTheOutputsAlone) {
  PlugInItem sentinel{};
  PlugInItem* items = &sentinel;
  uint32_t count = 0;
  TPlugInItemArray array(2);
  array.AllocatePoints(1, 3);
  {
    test_support::TAllocationFault fault(1);
    EXPECT_THROW(array.HandOver(&items, &count), std::bad_alloc);
  }
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(items, &sentinel);
  EXPECT_EQ(array.Count(), 2u);
}

// The bytes the C library's allocator has handed out and not yet been given back.
std::size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// Short point arrays are cut from blocks they share: each keeps its points while the host holds its item,
// whatever order the items come back in, and every block goes back with its last item.
TEST(PlugInItemArray, ShortArraysShareBlocksThatGoBackWithTheirLastItem) {
  constexpr uint32_t Items = 3000;  // 1 to 400 points each: about 14 MB, many blocks
  const std::size_t heapBefore = HeapInUse();
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  {
    TPlugInItemArray array(Items);
    for (uint32_t item = 0; item < Items; ++item) {
      PlugInPoint* points = array.AllocatePoints(item, item % 400 + 1);
      for (uint32_t i = 0; i <= item % 400; ++i) points[i] = Pattern(item, i);
    }
    array.HandOver(&items, &count);
  }
  ASSERT_EQ(count, Items);
  const auto giveBack = [&](uint32_t item) {
    PlugInItem* at = items + item;
    ReleasePlugInItems(&at, 1);
  };
  for (uint32_t item = 1; item < Items; item += 2) giveBack(item);
  uint32_t intact = 0;
  for (uint32_t item = 0; item < Items; item += 2) intact += HoldsPattern(items[item], item) ? 1 : 0;
  EXPECT_EQ(intact, Items / 2) << "the items the host still holds";
  for (uint32_t item = Items; item >= 2; item -= 2) giveBack(item - 2);
  FreePlugInItems(&items, count);
  EXPECT_LT(HeapInUse(), heapBefore + (64 << 10)) << "no block stays";
}

TEST(PlugInItemArray, TheHostsRecordOfLeadingPointsReadReleasesTheirWholePages) {
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  HandOverFourItems(&items, &count);
  const PlugInItem& large = items[1];
  const std::size_t bytes = large.PointCount * sizeof(PlugInPoint);
  const auto release = [](PlugInItem record) {
    PlugInItem* host = &record;
    ReleasePlugInItems(&host, 1);
  };
  // 2.5 huge pages of points read: the first two pages go, the rest of the item stays as it was.
  const auto read = static_cast<uint32_t>(5 * HugePage / 2 / sizeof(PlugInPoint));
  release({1, read, large.Points});
  const auto kept = static_cast<uint32_t>(2 * HugePage / sizeof(PlugInPoint)) + 1;
  EXPECT_TRUE(HoldsPattern(large, 1, kept));
  if (PagesOfTheirOwn) {
    EXPECT_EQ(ResidentPages(large.Points, 2 * HugePage), 0);
    EXPECT_GT(ResidentPages(reinterpret_cast<const char*>(large.Points) + 2 * HugePage, bytes - 2 * HugePage), 0);
  }
  // Fewer points than before, points no item holds, and an item's own small array change nothing.
  const PlugInPoint stranger[2] = {};
  release({1, 10, large.Points});
  release({0, 2, const_cast<PlugInPoint*>(stranger)});
  release({0, 3, items[0].Points});
  EXPECT_TRUE(HoldsPattern(items[0], 0));
  EXPECT_TRUE(HoldsPattern(large, 1, kept));
  // Every point read: only the tail short of a whole page stays until the item is given back.
  release({1, large.PointCount, large.Points});
  if (PagesOfTheirOwn) {
    EXPECT_EQ(ResidentPages(large.Points, 5 * HugePage), 0);
  }
  FreePlugInItems(&items, count);
}

TEST(ToolBlock, DecodesTheRecordsSetToolsReceives) {
  std::vector<uint8_t> block(2 * ToolRecordSize);
  EncodeToolRecord(Tool(3, "Mill"), std::span<uint8_t, ToolRecordSize>(block.data(), ToolRecordSize));
  EncodeToolRecord(Tool(8, "Drill"), std::span<uint8_t, ToolRecordSize>(block.data() + ToolRecordSize, ToolRecordSize));
  const std::vector<ToolRecord> tools = DecodeToolBlock(block.data(), 2);
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[1].ToolNumber, 8);
  EXPECT_EQ(tools[1].Name(), "Drill");
  EXPECT_TRUE(DecodeToolBlock(nullptr, 0).empty());
  EXPECT_TRUE(DecodeToolBlock(block.data(), -1).empty());
  EXPECT_EQ(test_support::ErrorOf([] { DecodeToolBlock(nullptr, 2); }), "No tool block for 2 tool records.");
}

TEST(PlugInScale, PercentBecomesAFactorAndZeroIsRefused) {
  EXPECT_EQ(ScaleFromPercent(100), 1.0);
  EXPECT_EQ(ScaleFromPercent(250), 2.5);
  EXPECT_EQ(ScaleFromPercent(-1), 4294967295 * 0.01);  // taken as an unsigned number
  EXPECT_EQ(test_support::ErrorOf([] { ScaleFromPercent(0); }), "The scale must be above 0 percent (it is 0).");
}

class ToolAssignment : public ::testing::Test {
 protected:
  TToolAssignmentMap map{{7, 0}, {1, 0}, {256, 0}};
  std::vector<ToolRecord> tools{Tool(3, "Mill 3"), Tool(5, "Mill"), Tool(12, "Engraver")};
};

TEST_F(ToolAssignment, RowsInAscendingKeyOrderAndChosenToolsWrittenAtContinue) {
  TToolAssignment assignment(map, tools);
  ASSERT_EQ(assignment.RowCount(), 3);
  EXPECT_EQ(assignment.Key(0), 1);
  EXPECT_EQ(assignment.Key(1), 7);
  EXPECT_EQ(assignment.Key(2), 256);
  assignment.Choose(0, 1);  // by row: "Mill", although "Mill 3" comes first and begins with the same name
  assignment.Choose(2, 2);
  EXPECT_EQ(map.at(1), 0);  // nothing is written before Continue
  EXPECT_EQ(assignment.Continue("1"), std::nullopt);
  EXPECT_EQ(map, (TToolAssignmentMap{{1, 5}, {7, 0}, {256, 12}}));
  EXPECT_THROW(assignment.Choose(0, 3), std::out_of_range);
}

TEST_F(ToolAssignment, ARowWithoutChoiceKeepsItsValue) {
  map[7] = 4;
  TToolAssignment assignment(map, {});
  EXPECT_EQ(assignment.Continue(""), std::nullopt);
  EXPECT_EQ(map, (TToolAssignmentMap{{1, 0}, {7, 4}, {256, 0}}));
}

// With one tool there is nothing to choose: Continue without a choice must not leave a colour on no tool.
TEST_F(ToolAssignment, WithASingleToolEveryRowStartsOnIt) {
  tools.resize(1);
  TToolAssignment assignment(map, tools);
  for (int row = 0; row < assignment.RowCount(); ++row) EXPECT_EQ(assignment.ChosenTool(row), 0);
  assignment.Choose(1, -1);  // the operator may still take a row off it
  EXPECT_EQ(assignment.Continue(""), std::nullopt);
  EXPECT_EQ(map, (TToolAssignmentMap{{1, 3}, {7, 0}, {256, 3}}));

  tools.resize(2, Tool(4, "Drill"));
  TToolAssignment two(map, tools);
  EXPECT_EQ(two.ChosenTool(0), -1) << "with two tools the operator chooses";
}

TEST_F(ToolAssignment, UnitChoices) {
  TToolAssignment assignment(map, tools);
  EXPECT_EQ(assignment.FactorText(), "1");
  assignment.SetImperial();
  EXPECT_EQ(assignment.FactorText(), "25.4");
  EXPECT_EQ(assignment.Continue("whatever the disabled edit holds"), std::nullopt);
  EXPECT_EQ(assignment.Unit().UnitIndex, UnitImperial);
  EXPECT_EQ(assignment.Unit().Factor, 25.4);

  assignment.SetCustom();
  EXPECT_EQ(assignment.Continue(" 10 "), std::nullopt);
  EXPECT_EQ(assignment.Unit().UnitIndex, UnitCustom);
  EXPECT_EQ(assignment.Unit().Factor, 10.0);

  assignment.SetMetric();
  EXPECT_EQ(assignment.Continue("10"), std::nullopt);
  EXPECT_EQ(assignment.Unit().Factor, 1.0);
}

TEST_F(ToolAssignment, ACustomFactorMustBeANumberAbove0) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {{"abc", "Please enter a number."}, {"", "Please enter a number."}, {"1,5", "Please enter a number."},
               {"nan", "Please enter a number."}, {"0", "Please enter a factor above 0."}, {"-2", "Please enter a factor above 0."}};
  for (const auto& c : cases) {
    TToolAssignment assignment(map, tools, {UnitCustom, 3.0});
    assignment.Choose(0, 0);
    EXPECT_EQ(assignment.Continue(c.text), c.message) << c.text;
    EXPECT_EQ(assignment.Unit().Factor, 3.0);
    EXPECT_EQ(map.at(1), 0) << "a refused Continue writes nothing";
  }
}

TEST(ToolListTexts, NameNumberPenDiameterAndDepth) {
  EXPECT_EQ(ToolListTexts(Tool(3, "Mill")), (std::vector<std::string>{"Mill", "3", "13", "0.500000", "1.250000"}));
}

}  // namespace
}  // namespace strovex

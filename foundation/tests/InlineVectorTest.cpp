/*
 * Checks that TInlineVector, which keeps a few items in place before going to the heap, behaves
 * like std::vector through building, copying, moving, resizing, assigning and comparing. Each
 * check compares against a std::vector holding the same items, so any difference in order or count
 * fails.
 */
#include "foundation/InlineVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using namespace strovex;

namespace {

using TValues = TInlineVector<double, 3>;

// Every size on both sides of the items held in place behaves as a std::vector with the same items.
TEST(TInlineVector, ActsAsAVectorInPlaceAndOnTheHeap) {
  // With three items held in place, 0 is empty, 1 fits, 3 fills the space exactly, 4 is the first
  // size that must spill and 9 is well past it.
  for (int count : {0, 1, 3, 4, 9}) {
    TValues values;
    std::vector<double> expected;
    for (int i = 0; i < count; ++i) {
      values.push_back(i * 1.5);
      expected.push_back(i * 1.5);
    }
    EXPECT_EQ(values, expected) << count;
    EXPECT_EQ(values.size(), expected.size());
    EXPECT_EQ(values.empty(), expected.empty());
    EXPECT_EQ(static_cast<std::vector<double>>(values), expected);

    TValues copy = values;
    if (count > 0) {
      copy[0] = -1;
      EXPECT_EQ(values[0], 0) << "a copy has items of its own";
    }
    TValues moved = std::move(values);
    EXPECT_EQ(moved, expected);
    EXPECT_TRUE(values.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
    values = moved;
    EXPECT_EQ(values, expected) << "a moved-from list takes new items";
    moved = std::move(copy);
    EXPECT_EQ(moved.size(), expected.size());

    // Growing pads with 7, then shrinking to 1 keeps only the first item; for a count of 0 that
    // item is one of the 7s.
    values.resize(count + 2, 7);
    expected.resize(static_cast<std::size_t>(count) + 2, 7);
    EXPECT_EQ(values, expected);
    values.resize(1);
    expected.resize(1);
    EXPECT_EQ(values, expected);
  }
}

TEST(TInlineVector, AssignReserveAndCompare) {
  // Five items with room for two in place, so the list starts on the heap; assigning one item and
  // then a hundred moves it across that boundary both ways.
  TInlineVector<int32_t, 2> params{1, 2, 3, 4, 5};
  EXPECT_EQ(params, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  params.assign({8});
  EXPECT_EQ(params, std::vector<int32_t>{8});
  const std::vector<int32_t> many(100, 4);
  params.assign(many.begin(), many.end());
  EXPECT_EQ(params, many);
  params.clear();
  params.reserve(50);
  EXPECT_TRUE(params.empty());
  EXPECT_FALSE(params == many);
  EXPECT_EQ((TInlineVector<int32_t, 2>{1, 2}), (TInlineVector<int32_t, 2>{1, 2}));
  EXPECT_FALSE((TInlineVector<int32_t, 2>{1, 2}) == (TInlineVector<int32_t, 2>{1, 2, 3}));
}

}  // namespace

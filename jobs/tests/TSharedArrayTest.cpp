/*
 * Checks TSharedArray, a fixed-size array handle whose copies share one block, and
 * TSharedArrayPool, which hands out short arrays as slices of shared chunks. New arrays start
 * zero-filled. Assigning a fresh array rebinds only the handle it is assigned to, and a slice
 * keeps its items readable after the pool is destroyed or reset. Renew reuses the current block
 * only when no other handle shares it and it holds enough items.
 */
#include "jobs/TSharedArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace strovex;

namespace {

TEST(TSharedArray, NewArraysAreZeroFilledAndCopiesShareTheirItems) {
  TSharedArray<double> empty;
  EXPECT_TRUE(empty.empty());
  // A default handle has no block at all.
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_TRUE(TSharedArray<double>(0).empty());

  TSharedArray<double> array(3);
  ASSERT_EQ(array.size(), 3u);
  EXPECT_EQ(std::vector<double>(array.begin(), array.end()), (std::vector<double>{0, 0, 0}));
  TSharedArray<double> copy = array;
  copy[1] = 7;
  EXPECT_EQ(array[1], 7);
  // shares reports whether two handles use the same block.
  EXPECT_TRUE(copy.shares(array));
  copy = TSharedArray<double>(2);  // a new array binds only the copy
  EXPECT_FALSE(copy.shares(array));
  EXPECT_EQ(array.size(), 3u);
  EXPECT_EQ(array[1], 7);
}

// Short arrays of a pool are slices of one chunk: each still behaves as an array of its own, and a copy
// keeps its items alive after the pool and every other array of the chunk are gone.
TEST(TSharedArrayPool, SlicesAreSeparateArraysThatOutliveThePool) {
  TSharedArray<double> kept;
  {
    auto pool = std::make_unique<TSharedArrayPool<double>>();
    std::vector<TSharedArray<double>> arrays;
    // Arrays of 1 to 7 items all come from the pool.
    for (std::size_t count = 1; count <= 7; ++count) arrays.push_back(pool->Allocate(count));
    for (std::size_t i = 0; i < arrays.size(); ++i) {
      ASSERT_EQ(arrays[i].size(), i + 1);
      for (double& item : arrays[i]) {
        EXPECT_EQ(item, 0);
        item = static_cast<double>(i);
      }
    }
    for (std::size_t i = 0; i < arrays.size(); ++i)
      for (double item : arrays[i]) EXPECT_EQ(item, static_cast<double>(i)) << "slices overlap";
    kept = arrays[2];
    kept[0] = 42;
    EXPECT_EQ(arrays[2][0], 42);
    EXPECT_TRUE(pool->Allocate(0).empty());
    EXPECT_EQ(pool->Allocate(8).size(), 8u) << "longer arrays get blocks of their own";
    // The pool is destroyed while the arrays and kept are still held.
    pool.reset();
  }
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], 42);
  // kept[1] still holds the 2 written through arrays[2]; only item 0 was overwritten.
  EXPECT_EQ(kept[1], 2);
}

// Enough slices to fill several chunks: none is handed out twice.
TEST(TSharedArrayPool, ManySlicesSpanChunks) {
  TSharedArrayPool<uint32_t> pool;
  std::vector<TSharedArray<uint32_t>> arrays;
  for (uint32_t i = 0; i < 30000; ++i) {
    // 30000 arrays of 1 to 3 items each, about 60000 items in all, are filled with their own index
    // so that any overlap would show.
    arrays.push_back(pool.Allocate(1 + i % 3));
    for (uint32_t& item : arrays.back()) item = i;
  }
  for (uint32_t i = 0; i < arrays.size(); ++i) {
    ASSERT_EQ(arrays[i].size(), 1 + i % 3u);
    for (uint32_t item : arrays[i]) ASSERT_EQ(item, i);
  }
  // The pool is reset and the first 20000 handles are dropped, yet the later arrays still hold
  // their items.
  pool.Reset();
  arrays.erase(arrays.begin(), arrays.begin() + 20000);
  EXPECT_EQ(arrays.back()[0], 29999u);
}

TEST(TSharedArray, RenewReusesOnlyAnUnsharedBlockThatIsLargeEnough) {
  TSharedArray<uint32_t> pulses(100);
  pulses[5] = 9;
  const uint32_t* storage = pulses.data();
  // The sole owner of a 100-item block keeps that block when renewed to 40 items, and the items
  // are zeroed.
  pulses.Renew(40);
  EXPECT_EQ(pulses.data(), storage);
  ASSERT_EQ(pulses.size(), 40u);
  EXPECT_EQ(pulses[5], 0u) << "a renewed array starts zero-filled";

  TSharedArray<uint32_t> cached = pulses;
  cached[1] = 3;
  // A block shared with cached is never reused, so cached keeps its 40 items and its 3.
  pulses.Renew(40);
  EXPECT_NE(pulses.data(), storage) << "a shared block is never reused";
  EXPECT_EQ(cached.size(), 40u);
  EXPECT_EQ(cached[1], 3u);

  const uint32_t* small = pulses.data();
  // A 40-item block is too small for 41 items, so a new block is taken.
  pulses.Renew(41);
  EXPECT_NE(pulses.data(), small);
  EXPECT_EQ(pulses.size(), 41u);
  pulses.Renew(0);
  EXPECT_TRUE(pulses.empty());
}

}  // namespace

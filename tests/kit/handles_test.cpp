/*
 * Checks that handle tables hand out positive, rising handles from one sequence across tables,
 * refuse handles from another table, and never reuse a handle after Remove or Clear.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/handles.h"

namespace {

TEST(Handles, AreNeverZeroNegativeOrReusedAndForeignHandlesAreRefused) {
  kit::HandleTable<int> images;
  kit::HandleTable<int> sounds;
  int a = images.Add(std::make_unique<int>(1));
  int b = sounds.Add(std::make_unique<int>(2));
  EXPECT_GT(a, 0);
  // b comes from the sound table yet exceeds a, so numbering continues across tables.
  EXPECT_GT(b, a);
  EXPECT_EQ(sounds.Get(a), nullptr);  // an image handle is foreign to the sound table
  EXPECT_EQ(images.Get(b), nullptr);
  EXPECT_EQ(images.Get(0), nullptr);
  EXPECT_EQ(images.Get(-1), nullptr);

  EXPECT_TRUE(images.Remove(a));
  EXPECT_FALSE(images.Remove(a));  // a second delete does nothing
  EXPECT_EQ(images.Get(a), nullptr);
  int c = images.Add(std::make_unique<int>(3));
  EXPECT_NE(c, a);  // not reused
  EXPECT_GT(c, b);
  images.Clear();
  EXPECT_EQ(images.Get(c), nullptr);
  EXPECT_EQ(images.Count(), 0u);
  // Clearing one table leaves another table's entries alive.
  ASSERT_NE(sounds.Get(b), nullptr);
  EXPECT_EQ(*sounds.Get(b), 2);
}

}  // namespace

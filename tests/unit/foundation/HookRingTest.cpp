// The hook's ring: a full ring whose consumer takes nothing is found stalled once,
// and is then not waited on again until the consumer takes an entry.
#include "foundation/HookRing.h"

#include <gtest/gtest.h>

namespace {

using Ring = HookRing<int, 4>;

void fill(Ring& ring) {
  while (int* slot = ring.slotToFill()) {
    *slot = 1;
    ring.publish();
  }
}

TEST(HookRingTest, AFullRingWithAStuckConsumerIsStalledUntilItTakesAnEntry) {
  Ring ring;
  fill(ring);
  EXPECT_FALSE(ring.stalled()) << "full, but nobody waited yet";
  EXPECT_EQ(ring.waitForSlot(5), nullptr);
  EXPECT_TRUE(ring.stalled());
  EXPECT_EQ(ring.waitForSlot(5), nullptr) << "still full";
  EXPECT_TRUE(ring.stalled());

  ring.pop();
  EXPECT_FALSE(ring.stalled()) << "the consumer took an entry";
  EXPECT_NE(ring.waitForSlot(5), nullptr);
  ring.publish();
  EXPECT_EQ(ring.waitForSlot(5), nullptr) << "full again, and the consumer took nothing since";
  EXPECT_TRUE(ring.stalled());
}

TEST(HookRingTest, ARoomyRingIsNeverStalled) {
  Ring ring;
  ASSERT_NE(ring.waitForSlot(5), nullptr);
  ring.publish();
  EXPECT_FALSE(ring.stalled());
  EXPECT_NE(ring.front(), nullptr);
}

}  // namespace

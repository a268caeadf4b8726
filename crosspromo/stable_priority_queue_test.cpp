/*
 * Checks the queue's ordering and its misuse errors, comparing the Items snapshot with what
 * repeated Dequeue calls return.
 */
#include "crosspromo/stable_priority_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Mirvalen::CrossPromo {
namespace {

TEST(StablePriorityQueueTest, SmallestFirstTiesInInsertionOrderAndAPriorityChangeKeepsItsPlaceAmongEquals)
{
    StablePriorityQueue<std::string> queue;
    queue.Enqueue("late", 5.0f);
    queue.Enqueue("a", 2.0f);
    queue.Enqueue("b", 2.0f);
    queue.Enqueue("c", 1.0f);
    queue.UpdatePriority("late", 1.0f);  // ties with "c", which was enqueued after it
    EXPECT_EQ(queue.GetPriority("late"), 1.0f);
    // Keys are now late (1, 0), c (1, 3), a (2, 1) and b (2, 2): the sequence number from Enqueue
    // survives UpdatePriority, so "late" precedes "c".
    EXPECT_EQ(queue.Items(), (std::vector<std::string>{"late", "c", "a", "b"}));

    std::vector<std::string> order;
    while (queue.Count() > 0) order.push_back(queue.Dequeue());
    EXPECT_EQ(order, (std::vector<std::string>{"late", "c", "a", "b"}));
    EXPECT_FALSE(queue.Contains("a"));
}

TEST(StablePriorityQueueTest, MisuseIsALogicErrorAndClearEmptiesIt)
{
    StablePriorityQueue<int> queue;
    EXPECT_THROW(queue.Dequeue(), std::logic_error);
    EXPECT_THROW(queue.UpdatePriority(1, 0.0f), std::logic_error);
    queue.Enqueue(1, 1.0f);
    // A different priority does not make the item new; uniqueness goes by the item alone.
    EXPECT_THROW(queue.Enqueue(1, 2.0f), std::logic_error);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    // This would throw if Clear emptied the order but left the item's entry in the lookup map.
    queue.Enqueue(1, 3.0f);
    EXPECT_TRUE(queue.Contains(1));
}

} // namespace
} // namespace Mirvalen::CrossPromo

// The open heap's own tie rules: they decide which of several equal cells the search takes next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/astar.h"

namespace {

using AStarPathfinding::Cell;
using AStarPathfinding::FastPriorityQueue;
using AStarPathfinding::Vector2Int;

// Cells named 'a', 'b', ... by their X.
struct Heap {
  explicit Heap(int n) : cells(static_cast<size_t>(n)), queue(n, cells) {
    for (int i = 0; i < n; ++i) cells[static_cast<size_t>(i)].Location = Vector2Int{'a' + i, 0};
  }
  Cell& operator[](char name) { return cells[static_cast<size_t>(name - 'a')]; }
  void Push(const std::string& names, double priority) {
    for (char c : names) queue.Enqueue((*this)[c], priority);
  }
  std::string Slots() const {
    std::string s;
    for (int i = 1; i <= queue.Count(); ++i) s += static_cast<char>('a' + queue.SlotForTest(i));
    return s;
  }
  std::string Drain() {
    std::string s;
    while (queue.Count() > 0) s += static_cast<char>(queue.Dequeue().Location.X);
    return s;
  }
  std::vector<Cell> cells;
  FastPriorityQueue queue;
};

// All equal: the last cell moves to the root and never sinks, so after the first the cells come
// out from the back: a, e, d, c, b (a first-in-first-out queue would give a, b, c, d, e).
TEST(FastPriorityQueue, EqualPrioritiesComeOutFromTheBack) {
  Heap heap(5);
  heap.Push("abcde", 1.0);
  EXPECT_EQ(heap.Slots(), "abcde");
  EXPECT_EQ(heap.Drain(), "aedcb");
}

// Sifting down past two equal children, the right one moves up.
TEST(FastPriorityQueue, RightChildWinsATieOnTheWayDown) {
  Heap heap(4);
  heap.Push("a", 0.0);
  heap.Push("bc", 2.0);
  heap.Push("d", 3.0);
  EXPECT_EQ(heap.queue.Dequeue().Location.X, 'a');
  EXPECT_EQ(heap.Slots(), "cbd");
  EXPECT_EQ(heap.Drain(), "cbd");
}

// A node never passes a parent of equal priority on the way up, only a greater one.
TEST(FastPriorityQueue, SiftUpStopsAtAnEqualParent) {
  Heap heap(6);
  heap.Push("a", 1.0);
  heap.Push("b", 3.0);
  heap.Push("c", 2.0);
  heap.Push("d", 3.0);  // slot 4, parent b (3): stays
  EXPECT_EQ(heap.Slots(), "abcd");
  heap.Push("e", 1.0);  // slot 5, parent b (3) moves down; then parent a (1): stops
  EXPECT_EQ(heap.Slots(), "aecdb");
  EXPECT_EQ(heap['e'].QueueIndex, 2);
  EXPECT_EQ(heap['b'].QueueIndex, 5);
  heap.Push("f", 0.5);  // slot 6, passes c (2) and a (1)
  EXPECT_EQ(heap.Slots(), "feadbc");
}

// With a left child equal to the sinking node, a right child that beats it still moves up.
TEST(FastPriorityQueue, RightChildAloneCanMoveUp) {
  Heap heap(4);
  heap.Push("a", 0.0);
  heap.Push("b", 2.0);
  heap.Push("c", 1.0);
  heap.Push("d", 2.0);  // slot 4 under b, equal: stays
  EXPECT_EQ(heap.Slots(), "abcd");
  // Dequeue a: d (2) goes to the root; left b (2) does not beat it, right c (1) does and moves
  // up, and d settles in slot 3.
  EXPECT_EQ(heap.queue.Dequeue().Location.X, 'a');
  EXPECT_EQ(heap.Slots(), "cbd");
  EXPECT_EQ(heap['d'].QueueIndex, 3);
}

TEST(FastPriorityQueue, ContainsRemoveUpdateAndClear) {
  Heap heap(6);
  heap.Push("abcdef", 0.0);
  for (int i = 0; i < 6; ++i) heap.cells[static_cast<size_t>(i)].F = static_cast<double>(i);
  // Reorder by real priorities through updates: each update sifts as its rule says.
  for (char c : std::string("fedcba")) heap.queue.UpdatePriority(heap[c], heap[c].F);
  EXPECT_TRUE(heap.queue.Contains(heap['c']));
  heap.queue.Remove(heap['c']);
  EXPECT_FALSE(heap.queue.Contains(heap['c']));
  EXPECT_EQ(heap.queue.Count(), 5);
  heap.queue.UpdatePriority(heap['f'], -1.0);
  EXPECT_EQ(heap.queue.First().Location.X, 'f');
  EXPECT_EQ(heap.Drain(), "fabde");
  EXPECT_FALSE(heap.queue.Contains(heap['a']));

  heap.Push("abc", 1.0);
  heap.queue.Clear();
  EXPECT_EQ(heap.queue.Count(), 0);
  for (char c : std::string("abc")) EXPECT_FALSE(heap.queue.Contains(heap[c]));
  EXPECT_EQ(heap.queue.MaxSize(), 6);
}

// Removing the cell in the last slot just shortens the heap.
TEST(FastPriorityQueue, RemoveLastSlot) {
  Heap heap(3);
  heap.Push("a", 1.0);
  heap.Push("b", 2.0);
  heap.Push("c", 3.0);
  heap.queue.Remove(heap['c']);
  EXPECT_EQ(heap.Slots(), "ab");
  heap.queue.Remove(heap['a']);  // b moves into slot 1
  EXPECT_EQ(heap.Slots(), "b");
  EXPECT_EQ(heap['b'].QueueIndex, 1);
}

}  // namespace

// Grid A* path finder used by the battle.
//
// Start here: a square grid of search cells (`Grid`, behind `IGridProvider`), a search object that
// owns the open heap (`AStarSearch`) and a few value types. The server and the replay viewer must
// find exactly the same chain of cells, so the direction order, the unit step cost, the estimate
// (measured to the cell the step came from, not to the goal), the diagonal rule and the heap's
// tie rules are all fixed; none of them may be "improved".
//
// Ownership: the grid owns its cells in one flat array that never reallocates; the search keeps a
// reference to its grid, which must outlive it. Threads: a grid and its search belong to one
// thread (the battle's). Error policy: our own misuse is asserted; a start or goal outside the
// grid gives an empty answer instead of an out-of-range index.
//
// Speed: one search allocates nothing but its answer, and runs on flat arrays of its own (a copy
// of the blocked flags, a mark, the step count and the parent of each cell, and a heap of packed
// slots) rather than on the grid's cells. The heap keeps the rules below; only its key is an
// integer, 2 x steps + 1 for a diagonal last step, which orders and ties exactly as F does, since
// F is always a whole number of steps plus 1 or 1.4142135623730951 (0 for the start).
//
// The grid's cells still read as the last search left them: the grid numbers its resets with a
// generation (a cell whose `Stamp` differs counts as reset: no parent, not closed, F = G = H = 0),
// and the search writes its state into the cells the first time anyone reads a cell after it ran.
// `Blocked`, `Location` and `QueueIndex` survive resets as always.
//
// A search is a pure function of the blocked flags, the start and the goal; it reads only the
// flags of the neighbours of the cells it expands, and the goal decides only where it stops (the
// estimate looks at the cell a step came from, not at the goal). So the search object keeps the
// searches of recent starts where they stopped: a later trip from the same start takes its answer
// from the cells already taken, or goes on taking cells until its goal comes out, exactly as a
// fresh search would. A kept search is dropped when a flag it read changes. The grid counts every
// mutable access from outside (`operator[]`, `operator()`, `Cells()`) as a possible change; the
// search then compares its copy of the flags with the cells. An answer from a kept search leaves
// the grid's search fields as the last fresh search left them.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace AStarPathfinding {

struct Vector2Int {
  int32_t X = 0;
  int32_t Y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int32_t x, int32_t y) : X(x), Y(y) {}

  friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.X == b.X && a.Y == b.Y; }
  friend constexpr bool operator!=(Vector2Int a, Vector2Int b) { return !(a == b); }

  // "[x,y]"
  std::string ToString() const;
};

struct StepDirection {
  int32_t X = 0;
  int32_t Y = 0;
};

struct PathingConstants {
  // The order in which a cell's neighbours are examined: 0-3 orthogonal, 4-7 diagonal.
  static constexpr std::array<StepDirection, 8> Directions{
      {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
};

// One search node. Copies of cells make up a search's answer; they keep the state the cell had when
// that search ended. In the grid itself the search fields are current only while `Stamp` equals the
// grid's generation (`Grid::operator[]` brings a stale cell up to date before handing it out).
struct Cell {
  static constexpr int32_t kNone = -1;

  bool Blocked = false;
  bool Closed = false;
  double F = 0.0;  // priority in the open heap: G + H
  double G = 0.0;  // steps from the start
  double H = 0.0;  // estimate stored when the cell was first reached
  Vector2Int Location;
  int32_t Parent = kNone;  // flat index in the grid of the cell it was reached from, kNone for none
  int32_t QueueIndex = 0;  // slot in the open heap
  uint32_t Stamp = 0;      // generation of the search that last touched the cell

  Cell() = default;
  explicit Cell(Vector2Int location) : Location(location) {}

  // "[x,y]" of the location
  std::string ToString() const;
};

class IGridProvider {
 public:
  virtual ~IGridProvider() = default;
  virtual Vector2Int Size() const = 0;
  virtual Cell& operator[](Vector2Int location) = 0;
  virtual void Reset() = 0;

  // What the search needs to run on flat arrays: every cell, x-major (index x * height + y), and
  // the generation that marks cells touched since the last reset.
  virtual std::span<Cell> Cells() = 0;
  virtual uint32_t Generation() const = 0;
  // Changes whenever a cell may have been changed from outside; 0 means "unknown", and then no
  // answer is kept.
  virtual uint64_t Version() const { return 0; }

 protected:
  // Before the cells are read from outside: the last search writes its state into them.
  void ShowLastSearch() const;
  // After a reset the last search's state is gone for good.
  void ForgetLastSearch() const { pending_ = nullptr; }

 private:
  friend class AStarSearch;
  mutable class AStarSearch* pending_ = nullptr;
};

class Grid final : public IGridProvider {
 public:
  Grid(int32_t width, int32_t height);
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  Vector2Int Size() const override { return {width_, height_}; }
  Cell& operator[](Vector2Int location) override { return At(location.X, location.Y); }
  Cell& operator()(int32_t x, int32_t y) { return At(x, y); }
  // The cell as it is, without counting a change (for readers).
  const Cell& Peek(int32_t x, int32_t y) const;
  // Its Blocked flag (which no search changes), read without bringing the search fields up to date.
  bool IsBlocked(int32_t x, int32_t y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)].Blocked;
  }
  // Logically gives every cell no parent, not closed and F = G = H = 0, keeping Blocked,
  // Location and QueueIndex.
  void Reset() override;

  std::span<Cell> Cells() override {
    ShowLastSearch();
    ++version_;
    return cells_;
  }
  uint32_t Generation() const override { return generation_; }
  uint64_t Version() const override { return version_; }

  bool Contains(Vector2Int location) const {
    return location.X >= 0 && location.Y >= 0 && location.X < width_ && location.Y < height_;
  }
  // Flat index of a cell; the same numbering as Cells().
  int32_t GetNodeId(Vector2Int location) const { return location.Y + location.X * height_; }

  // Lets tests reach the wrap-around of the generation counter quickly.
  void SetGenerationForTest(uint32_t generation) { generation_ = generation; }

 private:
  Cell& At(int32_t x, int32_t y);

  int32_t width_;
  int32_t height_;
  uint32_t generation_ = 0;
  uint64_t version_ = 1;
  std::vector<Cell> cells_;
};

// Min-heap of cells on F, kept from slot 1 (children of slot i: 2i and 2i + 1). Its sift rules
// decide which of several equal cells comes out first, and with that the paths; keep them as they
// are. A slot holds a flat cell index into the span given at construction and a copy of that cell's
// F, so that sifting compares without chasing the cell; a cell's F changes only through the heap
// while it is in it. The search runs the same rules on a packed heap of its own (see AStarSearch);
// the model tests hold the two to the same answers.
class FastPriorityQueue {
 public:
  static constexpr int32_t kEmpty = -1;

  FastPriorityQueue(int32_t maxNodes, std::span<Cell> cells);

  int32_t Count() const { return count_; }
  int32_t MaxSize() const { return static_cast<int32_t>(nodes_.size()) - 1; }
  void Clear();
  bool Contains(const Cell& node) const {
    assert(node.QueueIndex >= 0 && node.QueueIndex < static_cast<int32_t>(nodes_.size()));
    return nodes_[static_cast<size_t>(node.QueueIndex)].cell == IndexOf(node);
  }
  void Enqueue(Cell& node, double priority);
  Cell& Dequeue();
  Cell& First() const;
  void UpdatePriority(Cell& node, double priority);
  // Lowers F of a cell in the heap and leaves its slot alone, as the search's improvement rule asks.
  void SetPriorityInPlace(Cell& node, double priority) {
    node.F = priority;
    nodes_[static_cast<size_t>(node.QueueIndex)].F = priority;
  }
  void Remove(Cell& node);
  void OnNodeUpdated(Cell& node);
  void CascadeUp(Cell& node);
  void CascadeDown(Cell& node);
  static bool HasHigherPriority(const Cell& higher, const Cell& lower) { return higher.F < lower.F; }
  static bool HasHigherOrEqualPriority(const Cell& higher, const Cell& lower) { return higher.F <= lower.F; }

  // The cell index in a slot, kEmpty for a free slot (slot 0 is never used).
  int32_t SlotForTest(int32_t slot) const { return nodes_[static_cast<size_t>(slot)].cell; }

 private:
  struct Slot {
    double F;
    int32_t cell;
  };

  int32_t IndexOf(const Cell& node) const {
    assert(&node >= cells_.data() && &node < cells_.data() + cells_.size());
    return static_cast<int32_t>(&node - cells_.data());
  }
  Cell& CellAt(int32_t index) const { return cells_[static_cast<size_t>(index)]; }
  void Put(int32_t slot, Slot entry) {
    nodes_[static_cast<size_t>(slot)] = entry;
    cells_[static_cast<size_t>(entry.cell)].QueueIndex = slot;
  }

  std::span<Cell> cells_;
  std::vector<Slot> nodes_;
  int32_t count_ = 0;
};

class AStarSearch {
 public:
  explicit AStarSearch(IGridProvider& grid);
  ~AStarSearch();
  AStarSearch(const AStarSearch&) = delete;
  AStarSearch& operator=(const AStarSearch&) = delete;

  // The chain of cells from start to goal, both included, in walking order. When the goal cannot
  // be reached: the chain from start to the last cell taken from the heap. Empty when start or goal
  // lies outside the grid.
  std::vector<Cell> Find(Vector2Int start, Vector2Int goal);
  // The same into a caller's vector (cleared first), so that repeated searches reuse its storage.
  void Find(Vector2Int start, Vector2Int goal, std::vector<Cell>& answer);
  // The same chain as locations only (all a walked path needs).
  void FindLocations(Vector2Int start, Vector2Int goal, std::vector<Vector2Int>& answer);

  void Reset();

  // Steps + the length of the last step when measured against the neighbour it came from:
  // 1 orthogonal, 1.4142135623730951 diagonal.
  static double Heuristic(const Cell& cell, const Cell& goal);

  // Cells left in the open heap by the last fresh search.
  int32_t OpenCount() const { return scratch_.count; }
  // Number of Find calls so far, and how many of them were answered from memory (benchmarks and
  // profiles read them).
  uint64_t Searches() const { return searches_; }
  uint64_t MemoryHits() const { return memoryHits_; }
  // How many searches are kept to go on from (0 turns keeping off); when full, the one used
  // longest ago makes room.
  void SetMemorySize(size_t entries);
  static constexpr size_t kDefaultMemorySize = 64;

 private:
  friend class IGridProvider;

  // One search's state: the mark, steps and parent of each cell, the cells it expanded and its
  // heap (from slot 1, key in the high half, cell index in the low half, slots past the end above
  // every key). A fresh search uses the scratch state; a kept one goes on from where it stopped,
  // since the order in which a search takes its cells does not depend on its goal.
  struct State {
    uint32_t open = 2;  // mark of a cell in the heap; one more once closed
    std::vector<uint32_t> mark;
    std::vector<uint32_t> key;  // 2 x steps + 1 when the last step was diagonal
    std::vector<int32_t> parent;
    std::vector<uint64_t> expanded;
    std::vector<uint64_t> heap;
    int32_t count = 0;
    int32_t last = Cell::kNone;        // the last cell taken from the heap
    int32_t unexpanded = Cell::kNone;  // the goal it stopped at: taken, not yet expanded
    int32_t start = Cell::kNone;
    uint64_t used = 0;
    bool valid = false;
  };

  void Prepare(State& state) const;
  void Begin(State& state, int32_t start);
  // Takes cells until the goal is taken or the heap is empty; the last cell taken.
  int32_t Grow(State& state, int32_t goal);
  void Chain(const State& state, int32_t from, std::vector<Vector2Int>& answer) const;
  State* Kept(int32_t start);
  void SyncBlocked();
  void Forget(const std::vector<int32_t>& changed);
  void WriteBack();
  Vector2Int LocationOf(int32_t index) const { return {index / height_, index % height_}; }

  IGridProvider& grid_;
  Cell* cells_;
  int32_t width_;
  int32_t height_;
  int32_t size_;
  uint32_t words_;  // 64-bit words of one set of cells

  std::vector<uint8_t> blocked_;  // the search's copy of the flags
  std::vector<uint8_t> border_;   // 1 on the grid's edge, where some neighbours lie off the grid
  int32_t blockedCount_ = 0;
  uint64_t blockedVersion_ = 0;
  bool blockedKnown_ = false;
  std::vector<int32_t> changed_;
  uint32_t generation_ = 1;
  State scratch_;                 // marks 2 x generation_ and one more, so a reset touches no cell
  const State* shown_ = nullptr;  // the last fresh search, which the grid's cells show

  size_t memorySize_ = 0;
  std::vector<State> kept_;
  uint64_t useClock_ = 0;
  uint64_t searches_ = 0;
  uint64_t memoryHits_ = 0;
};

// Map helpers that complete the module; the battle does not use them.
struct DictionaryExtensions {
  template <class Map, class Key, class Value>
  static void AddUpdate(Map& dictionary, const Key& key, Value&& value) {
    dictionary.insert_or_assign(key, std::forward<Value>(value));
  }
  template <class Map, class Key>
  static void TryRemove(Map& dictionary, const Key& key) {
    dictionary.erase(key);
  }
};

}  // namespace AStarPathfinding

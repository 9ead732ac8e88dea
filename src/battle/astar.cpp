#include "battle/astar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

namespace AStarPathfinding {

namespace {

// √2 - 2: turns dx + dy into the octile length.
constexpr double kOctileFactor = -0.5857864376269049;

// The estimate of a neighbour measured against the cell it came from, written as the general
// formula evaluates it, so the shortcut below gives the same bits.
constexpr double kOrthogonalEstimate = static_cast<double>(1 + 0) + static_cast<double>(0) * kOctileFactor;
constexpr double kDiagonalEstimate = static_cast<double>(1 + 1) + static_cast<double>(1) * kOctileFactor;

void Refresh(Cell& cell, uint32_t generation) {
  cell.Closed = false;
  cell.F = 0.0;
  cell.G = 0.0;
  cell.H = 0.0;
  cell.Parent = Cell::kNone;
  cell.Stamp = generation;
}

}  // namespace

std::string Vector2Int::ToString() const {
  std::string text(1, '[');
  text += std::to_string(X);
  text += ',';
  text += std::to_string(Y);
  text += ']';
  return text;
}

std::string Cell::ToString() const { return Location.ToString(); }

// ---------------------------------------------------------------------------------------------
// Grid

Grid::Grid(int32_t width, int32_t height) : width_(width), height_(height) {
  assert(width > 0 && height > 0);
  cells_.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) cells_.emplace_back(Vector2Int{x, y});
  }
  Reset();
}

void Grid::Reset() {
  ForgetLastSearch();
  if (generation_ == std::numeric_limits<uint32_t>::max()) {
    // Wrapped: make every stamp stale for certain before counting again.
    for (Cell& cell : cells_) cell.Stamp = 0;
    generation_ = 1;
    return;
  }
  ++generation_;
}

const Cell& Grid::Peek(int32_t x, int32_t y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  ShowLastSearch();
  return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
}

Cell& Grid::At(int32_t x, int32_t y) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  ShowLastSearch();
  ++version_;
  Cell& cell = cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
  if (cell.Stamp != generation_) Refresh(cell, generation_);
  return cell;
}

// ---------------------------------------------------------------------------------------------
// FastPriorityQueue

FastPriorityQueue::FastPriorityQueue(int32_t maxNodes, std::span<Cell> cells)
    : cells_(cells), nodes_(static_cast<size_t>(maxNodes) + 1, Slot{0.0, kEmpty}) {
  assert(maxNodes >= 0);
}

void FastPriorityQueue::Clear() {
  std::fill(nodes_.begin() + 1, nodes_.begin() + 1 + count_, Slot{0.0, kEmpty});
  count_ = 0;
}

void FastPriorityQueue::Enqueue(Cell& node, double priority) {
  assert(count_ < MaxSize());
  node.F = priority;
  ++count_;
  Put(count_, Slot{priority, IndexOf(node)});
  CascadeUp(node);
}

Cell& FastPriorityQueue::Dequeue() {
  assert(count_ > 0);
  const int32_t first = nodes_[1].cell;
  if (count_ == 1) {
    nodes_[1] = Slot{0.0, kEmpty};
    count_ = 0;
    return CellAt(first);
  }
  const Slot last = nodes_[static_cast<size_t>(count_)];
  Put(1, last);
  nodes_[static_cast<size_t>(count_)] = Slot{0.0, kEmpty};
  --count_;
  CascadeDown(CellAt(last.cell));
  return CellAt(first);
}

Cell& FastPriorityQueue::First() const {
  assert(count_ > 0);
  return CellAt(nodes_[1].cell);
}

void FastPriorityQueue::UpdatePriority(Cell& node, double priority) {
  assert(Contains(node));
  SetPriorityInPlace(node, priority);
  OnNodeUpdated(node);
}

void FastPriorityQueue::Remove(Cell& node) {
  assert(Contains(node));
  if (node.QueueIndex == count_) {
    nodes_[static_cast<size_t>(count_)] = Slot{0.0, kEmpty};
    --count_;
    return;
  }
  const Slot moved = nodes_[static_cast<size_t>(count_)];
  Put(node.QueueIndex, moved);
  nodes_[static_cast<size_t>(count_)] = Slot{0.0, kEmpty};
  --count_;
  OnNodeUpdated(CellAt(moved.cell));
}

void FastPriorityQueue::OnNodeUpdated(Cell& node) {
  const int32_t parentSlot = node.QueueIndex / 2;
  if (parentSlot > 0 && node.F < nodes_[static_cast<size_t>(parentSlot)].F) {
    CascadeUp(node);
  } else {
    CascadeDown(node);
  }
}

// A node never passes a parent of equal priority (the HasHigherOrEqualPriority test).
void FastPriorityQueue::CascadeUp(Cell& node) {
  const Slot self{node.F, IndexOf(node)};
  int32_t slot = node.QueueIndex;
  while (slot > 1) {
    const int32_t parentSlot = slot / 2;
    const Slot parent = nodes_[static_cast<size_t>(parentSlot)];
    if (parent.F <= self.F) break;
    Put(slot, parent);
    slot = parentSlot;
  }
  Put(slot, self);
}

// HasHigherPriority throughout: of two children that both beat the node, the left one moves up
// only when strictly better than the right; a right child moves up alone only when strictly better
// than the node.
void FastPriorityQueue::CascadeDown(Cell& node) {
  const Slot self{node.F, IndexOf(node)};
  int32_t slot = node.QueueIndex;
  for (;;) {
    const int32_t leftSlot = slot * 2;
    if (leftSlot > count_) break;
    const int32_t rightSlot = leftSlot + 1;
    const Slot left = nodes_[static_cast<size_t>(leftSlot)];
    if (left.F < self.F) {
      if (rightSlot > count_) {
        Put(slot, left);
        slot = leftSlot;
        break;
      }
      const Slot right = nodes_[static_cast<size_t>(rightSlot)];
      if (left.F < right.F) {
        Put(slot, left);
        slot = leftSlot;
      } else {
        Put(slot, right);
        slot = rightSlot;
      }
      continue;
    }
    if (rightSlot > count_) break;
    const Slot right = nodes_[static_cast<size_t>(rightSlot)];
    if (!(right.F < self.F)) break;
    Put(slot, right);
    slot = rightSlot;
  }
  Put(slot, self);
}

// ---------------------------------------------------------------------------------------------
// AStarSearch

void IGridProvider::ShowLastSearch() const {
  if (pending_ == nullptr) return;
  AStarSearch* search = pending_;
  pending_ = nullptr;
  search->WriteBack();
}

namespace {

// Keys stay far below this.
constexpr uint64_t kPastTheEnd = ~uint64_t{0};

// G and H of a cell from its key; the start (key 0) has both 0.
double StepsOf(uint32_t key) { return static_cast<double>(key >> 1); }
double EstimateOf(uint32_t key) {
  if (key == 0) return 0.0;
  return (key & 1u) != 0 ? kDiagonalEstimate : kOrthogonalEstimate;
}

}  // namespace

AStarSearch::AStarSearch(IGridProvider& grid)
    : grid_(grid),
      cells_(grid.Cells().data()),
      width_(grid.Size().X),
      height_(grid.Size().Y),
      size_(grid.Size().X * grid.Size().Y),
      words_(static_cast<uint32_t>((static_cast<size_t>(size_) + 63) / 64)) {
  assert(grid.Cells().size() == static_cast<size_t>(size_));
  blocked_.assign(static_cast<size_t>(size_), 0);
  border_.assign(static_cast<size_t>(size_), 0);
  for (int32_t x = 0; x < width_; ++x) {
    for (int32_t y = 0; y < height_; ++y) {
      if (x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1) border_[static_cast<size_t>(x * height_ + y)] = 1;
    }
  }
  Prepare(scratch_);
  scratch_.open = generation_ * 2;
  SetMemorySize(kDefaultMemorySize);
}

AStarSearch::~AStarSearch() {
  if (grid_.pending_ == this) grid_.ShowLastSearch();
}

void AStarSearch::Prepare(State& state) const {
  state.mark.assign(static_cast<size_t>(size_), 0);
  state.key.assign(static_cast<size_t>(size_), 0);
  state.parent.assign(static_cast<size_t>(size_), Cell::kNone);
  state.expanded.assign(words_, 0);
  state.heap.assign(4, kPastTheEnd);
  state.count = 0;
  state.last = Cell::kNone;
  state.unexpanded = Cell::kNone;
}

void AStarSearch::SetMemorySize(size_t entries) {
  if (grid_.pending_ == this && shown_ != &scratch_) grid_.ShowLastSearch();
  memorySize_ = entries;
  kept_.clear();
  kept_.shrink_to_fit();
  kept_.reserve(entries);
}

void AStarSearch::Reset() {
  grid_.Reset();
  std::fill(scratch_.heap.begin() + 1, scratch_.heap.begin() + 1 + scratch_.count, kPastTheEnd);
  scratch_.count = 0;
  scratch_.last = Cell::kNone;
  scratch_.unexpanded = Cell::kNone;
  if (generation_ >= 0x7ffffffeu) {
    // Kept searches carry marks of old generations; after the wrap they could read as current.
    kept_.clear();
    std::fill(scratch_.mark.begin(), scratch_.mark.end(), 0u);
    generation_ = 0;
  }
  ++generation_;
  scratch_.open = generation_ * 2;
}

double AStarSearch::Heuristic(const Cell& cell, const Cell& goal) {
  const int32_t dx = std::abs(cell.Location.X - goal.Location.X);
  const int32_t dy = std::abs(cell.Location.Y - goal.Location.Y);
  return static_cast<double>(dx + dy) + static_cast<double>(dx < dy ? dx : dy) * kOctileFactor;
}

std::vector<Cell> AStarSearch::Find(Vector2Int start, Vector2Int goal) {
  std::vector<Cell> answer;
  Find(start, goal, answer);
  return answer;
}

// Every cell of a chain was closed, left the heap from slot 1, and is one step further than the
// one before it; its estimate says whether that step was diagonal.
void AStarSearch::Find(Vector2Int start, Vector2Int goal, std::vector<Cell>& answer) {
  std::vector<Vector2Int> locations;
  FindLocations(start, goal, locations);
  answer.clear();
  answer.reserve(locations.size());
  const uint32_t generation = grid_.Generation();
  for (size_t i = 0; i < locations.size(); ++i) {
    Cell cell(locations[i]);
    cell.Blocked = blocked_[static_cast<size_t>(locations[i].X * height_ + locations[i].Y)] != 0;
    cell.Closed = true;
    cell.G = static_cast<double>(i);
    if (i > 0) {
      const bool diagonal = locations[i].X != locations[i - 1].X && locations[i].Y != locations[i - 1].Y;
      cell.H = diagonal ? kDiagonalEstimate : kOrthogonalEstimate;
      cell.Parent = locations[i - 1].X * height_ + locations[i - 1].Y;
    }
    cell.F = cell.G + cell.H;
    cell.QueueIndex = 1;
    cell.Stamp = generation;
    answer.push_back(cell);
  }
}

void AStarSearch::FindLocations(Vector2Int start, Vector2Int goal, std::vector<Vector2Int>& answer) {
  ++searches_;
  SyncBlocked();
  const bool inside = start.X >= 0 && start.Y >= 0 && start.X < width_ && start.Y < height_ && goal.X >= 0 &&
                      goal.Y >= 0 && goal.X < width_ && goal.Y < height_;
  if (!inside) {
    Reset();
    answer.clear();
    return;
  }
  const int32_t from = start.X * height_ + start.Y;
  const int32_t to = goal.X * height_ + goal.Y;
  const bool keep = memorySize_ > 0 && grid_.Version() != 0;
  if (keep) {
    if (State* kept = Kept(from)) {
      ++memoryHits_;
      kept->used = ++useClock_;
      const uint32_t closed = kept->open + 1;
      if (kept->mark[static_cast<size_t>(to)] == closed) {
        Chain(*kept, to, answer);
      } else if (kept->count == 0 && kept->unexpanded == Cell::kNone) {
        Chain(*kept, kept->last, answer);  // it took every cell it could reach: not the goal
      } else {
        // The grid shows the fresh search this one began as; it must not see it go on.
        if (grid_.pending_ == this && shown_ == kept) grid_.ShowLastSearch();
        Chain(*kept, Grow(*kept, to), answer);
      }
      return;
    }
  }
  Reset();
  Begin(scratch_, from);
  Chain(scratch_, Grow(scratch_, to), answer);
  shown_ = &scratch_;
  grid_.pending_ = this;
  if (!keep) return;

  // Keep it in the slot used longest ago (the slots never move: room for all was reserved).
  State* slot = nullptr;
  if (kept_.size() < memorySize_) {
    slot = &kept_.emplace_back();
    Prepare(*slot);
  } else {
    for (State& state : kept_) {
      if (slot == nullptr || !state.valid || (slot->valid && state.used < slot->used)) slot = &state;
    }
  }
  std::swap(*slot, scratch_);
  slot->start = from;
  slot->used = ++useClock_;
  slot->valid = true;
  shown_ = slot;
  scratch_.valid = false;
}

AStarSearch::State* AStarSearch::Kept(int32_t start) {
  for (State& state : kept_) {
    if (state.valid && state.start == start) return &state;
  }
  return nullptr;
}

void AStarSearch::SyncBlocked() {
  const uint64_t version = grid_.Version();
  if (blockedKnown_ && version != 0 && version == blockedVersion_) return;
  changed_.clear();
  for (int32_t i = 0; i < size_; ++i) {
    const uint8_t blocked = cells_[i].Blocked ? 1 : 0;
    if (blocked != blocked_[static_cast<size_t>(i)]) {
      blocked_[static_cast<size_t>(i)] = blocked;
      blockedCount_ += blocked != 0 ? 1 : -1;
      changed_.push_back(i);
    }
  }
  blockedVersion_ = version;
  if (!blockedKnown_) {
    blockedKnown_ = true;
    return;  // nothing kept yet
  }
  if (!changed_.empty()) Forget(changed_);
}

// A kept search stays true while no cell next to a cell it expanded changed.
void AStarSearch::Forget(const std::vector<int32_t>& changed) {
  for (State& kept : kept_) {
    if (!kept.valid) continue;
    const uint64_t* reach = kept.expanded.data();
    for (const int32_t c : changed) {
      const int32_t cx = c / height_;
      const int32_t cy = c % height_;
      bool touched = false;
      for (int32_t x = cx - 1; x <= cx + 1 && !touched; ++x) {
        if (x < 0 || x >= width_) continue;
        for (int32_t y = cy - 1; y <= cy + 1; ++y) {
          if (y < 0 || y >= height_ || (x == cx && y == cy)) continue;
          const int32_t n = x * height_ + y;
          if ((reach[n >> 6] >> (n & 63)) & 1u) {
            touched = true;
            break;
          }
        }
      }
      if (touched) {
        kept.valid = false;
        break;
      }
    }
  }
}

void AStarSearch::Begin(State& state, int32_t start) {
  std::fill(state.expanded.begin(), state.expanded.end(), 0);
  state.mark[static_cast<size_t>(start)] = state.open;
  state.key[static_cast<size_t>(start)] = 0;
  state.parent[static_cast<size_t>(start)] = Cell::kNone;
  state.heap[1] = static_cast<uint32_t>(start);  // key 0
  state.count = 1;
  state.last = Cell::kNone;
  state.unexpanded = Cell::kNone;
}

int32_t AStarSearch::Grow(State& state, int32_t goal) {
  const int32_t height = height_;
  const int32_t width = width_;
  const uint32_t open = state.open;
  const uint32_t closed = open + 1;
  uint32_t* const mark = state.mark.data();
  uint32_t* const keys = state.key.data();
  int32_t* const parent = state.parent.data();
  const uint8_t* const blocked = blocked_.data();
  const uint8_t* const border = border_.data();
  uint64_t* const expanded = state.expanded.data();
  std::vector<uint64_t>& heapSlots = state.heap;
  uint64_t* heap = heapSlots.data();

  int32_t count = state.count;
  const auto push = [&](int32_t cell, uint32_t key) {
    int32_t slot = ++count;
    // Room for the children of every slot in use, past-the-end slots included.
    if (heapSlots.size() < static_cast<size_t>(slot) * 2 + 2) {
      heapSlots.resize(static_cast<size_t>(slot) * 4 + 4, kPastTheEnd);
      heap = heapSlots.data();
    }
    while (slot > 1) {
      const int32_t up = slot >> 1;
      const uint64_t above = heap[up];
      if (static_cast<uint32_t>(above >> 32) <= key) break;  // never passes an equal parent
      heap[slot] = above;
      slot = up;
    }
    heap[slot] = (static_cast<uint64_t>(key) << 32) | static_cast<uint32_t>(cell);
  };
  // Slots past the end hold a key above every real one, so a missing child never moves up and
  // needs no test of its own. The child is chosen by arithmetic, not by a branch: ties are common
  // and would be guessed wrong half the time.
  const auto keyOf = [](uint64_t slot) { return static_cast<uint32_t>(slot >> 32); };
  const auto pop = [&]() -> int32_t {
    const uint64_t top = heap[1];
    const uint64_t last = heap[count];
    heap[count] = kPastTheEnd;
    --count;
    if (count > 0) {
      const uint32_t key = keyOf(last);
      int32_t slot = 1;
      for (;;) {
        const int32_t left = slot * 2;
        const int32_t child = left + static_cast<int32_t>(keyOf(heap[left + 1]) <= keyOf(heap[left]));
        const uint64_t up = heap[child];
        if (!(keyOf(up) < key)) break;
        heap[slot] = up;
        slot = child;
      }
      heap[slot] = last;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(top));
  };

  int32_t current = Cell::kNone;
  uint32_t steps = 0;
  bool orthogonalBlocked = false;
  // One neighbour, direction I of the table, in the rule's order: blocked (which raises the flag
  // for orthogonal steps), the diagonal rule, closed, in the heap, new.
  constexpr auto& dirs = PathingConstants::Directions;
  const auto visit = [&]<size_t I>(std::integral_constant<size_t, I>, bool checkBounds, int32_t cx, int32_t cy) {
    constexpr int32_t dx = dirs[I].X;
    constexpr int32_t dy = dirs[I].Y;
    if (checkBounds) {
      const int32_t nx = cx + dx;
      const int32_t ny = cy + dy;
      if (ny >= height || nx >= width || nx < 0 || ny < 0) return;
    }
    const int32_t next = current + dx * height + dy;
    if (blocked[next] != 0) {
      if constexpr (I < 4) orthogonalBlocked = true;
      return;
    }
    if constexpr (I >= 4) {
      if (orthogonalBlocked) return;
    }
    const uint32_t m = mark[next];
    if (m == closed) return;
    if (m == open) {
      // The rule's improvement of a cell in the heap (F > g + H with the same H, so more steps
      // than g): never true, since cells leave the heap in step order; kept as the rule says,
      // without a sift.
      if ((keys[next] >> 1) > steps) {
        const uint32_t key = steps * 2 + (keys[next] & 1u);
        for (int32_t s = 1; s <= count; ++s) {
          if (static_cast<int32_t>(static_cast<uint32_t>(heap[s])) == next) {
            heap[s] = (static_cast<uint64_t>(key) << 32) | static_cast<uint32_t>(next);
            break;
          }
        }
        keys[next] = key;
        parent[next] = current;
      }
      return;
    }
    const uint32_t key = steps * 2 + (I >= 4 ? 1u : 0u);
    mark[next] = open;
    keys[next] = key;
    parent[next] = current;
    push(next, key);
  };
  const auto expand = [&]<size_t... I>(std::index_sequence<I...>, bool checkBounds, int32_t cx, int32_t cy) {
    (visit(std::integral_constant<size_t, I>{}, checkBounds, cx, cy), ...);
  };
  const auto expandCurrent = [&]() {
    expanded[current >> 6] |= uint64_t{1} << (current & 63);
    steps = (keys[current] >> 1) + 1;  // g
    orthogonalBlocked = false;
    // Cells off the grid are skipped without raising the flag; away from the border none are.
    if (border[current] != 0) {
      const int32_t cx = current / height;
      expand(std::make_index_sequence<8>{}, true, cx, current - cx * height);
    } else {
      expand(std::make_index_sequence<8>{}, false, 0, 0);
    }
  };

  // A search that stopped at its goal goes on by expanding that goal first, as a search with a
  // farther goal would have done.
  if (state.unexpanded != Cell::kNone) {
    current = state.unexpanded;
    state.unexpanded = Cell::kNone;
    expandCurrent();
  }
  current = state.last;
  while (count > 0) {
    current = pop();
    mark[current] = closed;
    if (current == goal) {
      state.unexpanded = current;
      break;
    }
    expandCurrent();
  }
  state.count = count;
  state.last = current;
  return current;
}

void AStarSearch::Chain(const State& state, int32_t from, std::vector<Vector2Int>& answer) const {
  answer.clear();
  for (int32_t at = from; at != Cell::kNone; at = state.parent[static_cast<size_t>(at)])
    answer.push_back(LocationOf(at));
  std::reverse(answer.begin(), answer.end());
}

// The cells as the literal search would have left them: every cell it reached with its steps,
// estimate, parent and closed flag, and each cell still in the heap with its slot.
void AStarSearch::WriteBack() {
  if (shown_ == nullptr) return;
  const State& shown = *shown_;
  const uint32_t open = shown.open;
  const uint32_t closed = open + 1;
  const uint32_t generation = grid_.Generation();
  for (int32_t i = 0; i < size_; ++i) {
    const uint32_t m = shown.mark[static_cast<size_t>(i)];
    if (m != open && m != closed) continue;
    Cell& cell = cells_[i];
    const uint32_t key = shown.key[static_cast<size_t>(i)];
    cell.Closed = m == closed;
    cell.G = StepsOf(key);
    cell.H = EstimateOf(key);
    cell.F = cell.G + cell.H;
    cell.Parent = shown.parent[static_cast<size_t>(i)];
    cell.Stamp = generation;
    if (cell.Closed) cell.QueueIndex = 1;
  }
  for (int32_t s = 1; s <= shown.count; ++s) {
    cells_[static_cast<uint32_t>(shown.heap[static_cast<size_t>(s)])].QueueIndex = s;
  }
}

}  // namespace AStarPathfinding

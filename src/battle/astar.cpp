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
  return cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
}

Cell& Grid::At(int32_t x, int32_t y) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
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

AStarSearch::AStarSearch(IGridProvider& grid)
    : grid_(grid), cells_(grid.Cells().data()), open_(grid.Size().X * grid.Size().Y, grid.Cells()) {
  assert(grid.Cells().size() == static_cast<size_t>(grid.Size().X) * static_cast<size_t>(grid.Size().Y));
  SetMemorySize(256);
}

void AStarSearch::SetMemorySize(size_t entries) {
  size_t size = entries == 0 ? 0 : std::bit_ceil(entries);
  kept_.clear();
  kept_.resize(size);
}

void AStarSearch::Reset() {
  grid_.Reset();
  open_.Clear();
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

void AStarSearch::Find(Vector2Int start, Vector2Int goal, std::vector<Cell>& answer) {
  ++searches_;
  const uint64_t version = grid_.Version();
  if (kept_.empty() || version == 0) {
    Search(start, goal, answer);
    return;
  }
  const uint32_t key = (static_cast<uint32_t>(start.X) * 73856093u) ^ (static_cast<uint32_t>(start.Y) * 19349663u) ^
                       (static_cast<uint32_t>(goal.X) * 83492791u) ^ (static_cast<uint32_t>(goal.Y) * 2654435761u);
  Kept& kept = kept_[(key ^ (key >> 15)) & (kept_.size() - 1)];
  if (kept.version == version && kept.start == start && kept.goal == goal) {
    ++memoryHits_;
    answer = kept.answer;
    return;
  }
  Search(start, goal, answer);
  kept.version = version;
  kept.start = start;
  kept.goal = goal;
  kept.answer = answer;
}

void AStarSearch::Search(Vector2Int start, Vector2Int goal, std::vector<Cell>& answer) {
  answer.clear();
  Reset();

  const Vector2Int size = grid_.Size();
  const int32_t width = size.X;
  const int32_t height = size.Y;
  const auto inside = [&](Vector2Int v) { return v.X >= 0 && v.Y >= 0 && v.X < width && v.Y < height; };
  if (!inside(start) || !inside(goal)) return;

  Cell* const cells = cells_;
  const uint32_t generation = grid_.Generation();

  Cell& startCell = cells[start.X * height + start.Y];
  Refresh(startCell, generation);
  open_.Enqueue(startCell, 0.0);

  int32_t current = Cell::kNone;
  double g = 0.0;
  bool orthogonalBlocked = false;

  // One neighbour, direction I of the table. The checks keep the rule's order: blocked (which
  // raises the flag for orthogonal steps), the diagonal rule, closed, in the heap, new.
  const auto visit = [&]<size_t I>(std::integral_constant<size_t, I>, Cell& next) {
    if (next.Blocked) {
      if constexpr (I < 4) orthogonalBlocked = true;
      return;
    }
    if constexpr (I >= 4) {
      if (orthogonalBlocked) return;
    }
    if (next.Stamp == generation) {
      if (next.Closed) return;
      if (open_.Contains(next)) {
        // Never true in practice (cells leave the heap in step order); kept as the rule says,
        // without a sift.
        if (next.F > g + next.H) {
          next.Parent = current;
          open_.SetPriorityInPlace(next, g + next.H);
          next.G = g;
        }
        return;
      }
    } else {
      Refresh(next, generation);
    }
    next.G = g;
    next.H = I < 4 ? kOrthogonalEstimate : kDiagonalEstimate;
    next.Parent = current;
    next.F = next.G + next.H;
    open_.Enqueue(next, next.F);
  };
  constexpr auto& dirs = PathingConstants::Directions;
  const auto step = [&]<size_t I>(std::integral_constant<size_t, I> i, bool checkBounds, int32_t cx, int32_t cy) {
    constexpr int32_t dx = dirs[I].X;
    constexpr int32_t dy = dirs[I].Y;
    if (checkBounds) {
      const int32_t nx = cx + dx;
      const int32_t ny = cy + dy;
      if (ny >= height || nx >= width || nx < 0 || ny < 0) return;
    }
    visit(i, cells[current + dx * height + dy]);
  };
  const auto expand = [&]<size_t... I>(std::index_sequence<I...>, bool checkBounds, int32_t cx, int32_t cy) {
    (step(std::integral_constant<size_t, I>{}, checkBounds, cx, cy), ...);
  };

  while (open_.Count() > 0) {
    Cell& cur = open_.Dequeue();
    cur.Closed = true;
    current = static_cast<int32_t>(&cur - cells);
    if (cur.Location == goal) break;

    g = cur.G + 1.0;
    orthogonalBlocked = false;
    const int32_t cx = cur.Location.X;
    const int32_t cy = cur.Location.Y;
    // Cells off the grid are skipped without raising the flag; away from the border none are.
    const bool border = cx == 0 || cy == 0 || cx == width - 1 || cy == height - 1;
    expand(std::make_index_sequence<8>{}, border, cx, cy);
  }

  size_t length = 0;
  for (int32_t at = current; at != Cell::kNone; at = cells[at].Parent) ++length;
  answer.resize(length);
  size_t slot = length;
  for (int32_t at = current; at != Cell::kNone; at = cells[at].Parent) answer[--slot] = cells[at];
}

}  // namespace AStarPathfinding

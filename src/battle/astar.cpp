#include "battle/astar.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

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
  return "[" + std::to_string(X) + "," + std::to_string(Y) + "]";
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

Cell& Grid::At(int32_t x, int32_t y) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  Cell& cell = cells_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
  if (cell.Stamp != generation_) Refresh(cell, generation_);
  return cell;
}

// ---------------------------------------------------------------------------------------------
// FastPriorityQueue

FastPriorityQueue::FastPriorityQueue(int32_t maxNodes, std::span<Cell> cells)
    : cells_(cells), nodes_(static_cast<size_t>(maxNodes) + 1, kEmpty) {
  assert(maxNodes >= 0);
}

void FastPriorityQueue::Clear() {
  std::fill(nodes_.begin() + 1, nodes_.begin() + 1 + count_, kEmpty);
  count_ = 0;
}

bool FastPriorityQueue::Contains(const Cell& node) const {
  if (node.QueueIndex < 0 || node.QueueIndex >= static_cast<int32_t>(nodes_.size())) return false;
  return nodes_[static_cast<size_t>(node.QueueIndex)] == IndexOf(node);
}

void FastPriorityQueue::Enqueue(Cell& node, double priority) {
  assert(count_ < MaxSize());
  node.F = priority;
  ++count_;
  nodes_[static_cast<size_t>(count_)] = IndexOf(node);
  node.QueueIndex = count_;
  CascadeUp(node);
}

Cell& FastPriorityQueue::Dequeue() {
  assert(count_ > 0);
  const int32_t first = nodes_[1];
  if (count_ == 1) {
    nodes_[1] = kEmpty;
    count_ = 0;
    return CellAt(first);
  }
  const int32_t last = nodes_[static_cast<size_t>(count_)];
  nodes_[1] = last;
  CellAt(last).QueueIndex = 1;
  nodes_[static_cast<size_t>(count_)] = kEmpty;
  --count_;
  CascadeDown(CellAt(last));
  return CellAt(first);
}

Cell& FastPriorityQueue::First() const {
  assert(count_ > 0);
  return CellAt(nodes_[1]);
}

void FastPriorityQueue::UpdatePriority(Cell& node, double priority) {
  assert(Contains(node));
  node.F = priority;
  OnNodeUpdated(node);
}

void FastPriorityQueue::Remove(Cell& node) {
  assert(Contains(node));
  if (node.QueueIndex == count_) {
    nodes_[static_cast<size_t>(count_)] = kEmpty;
    --count_;
    return;
  }
  const int32_t moved = nodes_[static_cast<size_t>(count_)];
  nodes_[static_cast<size_t>(node.QueueIndex)] = moved;
  CellAt(moved).QueueIndex = node.QueueIndex;
  nodes_[static_cast<size_t>(count_)] = kEmpty;
  --count_;
  OnNodeUpdated(CellAt(moved));
}

void FastPriorityQueue::OnNodeUpdated(Cell& node) {
  const int32_t parentSlot = node.QueueIndex / 2;
  if (parentSlot > 0 && HasHigherPriority(node, CellAt(nodes_[static_cast<size_t>(parentSlot)]))) {
    CascadeUp(node);
  } else {
    CascadeDown(node);
  }
}

// A node never passes a parent of equal priority.
void FastPriorityQueue::CascadeUp(Cell& node) {
  const int32_t index = IndexOf(node);
  int32_t slot = node.QueueIndex;
  while (slot > 1) {
    const int32_t parentSlot = slot / 2;
    const int32_t parent = nodes_[static_cast<size_t>(parentSlot)];
    Cell& parentCell = CellAt(parent);
    if (HasHigherOrEqualPriority(parentCell, node)) break;
    nodes_[static_cast<size_t>(slot)] = parent;
    parentCell.QueueIndex = slot;
    slot = parentSlot;
  }
  nodes_[static_cast<size_t>(slot)] = index;
  node.QueueIndex = slot;
}

// Of two children that both beat the node, the left one moves up only when strictly better; a
// right child moves up alone only when strictly better than the node.
void FastPriorityQueue::CascadeDown(Cell& node) {
  const int32_t index = IndexOf(node);
  int32_t slot = node.QueueIndex;
  for (;;) {
    const int32_t leftSlot = slot * 2;
    if (leftSlot > count_) break;
    const int32_t rightSlot = leftSlot + 1;
    const int32_t left = nodes_[static_cast<size_t>(leftSlot)];
    Cell& leftCell = CellAt(left);
    if (HasHigherPriority(leftCell, node)) {
      if (rightSlot > count_) {
        nodes_[static_cast<size_t>(slot)] = left;
        leftCell.QueueIndex = slot;
        slot = leftSlot;
        break;
      }
      const int32_t right = nodes_[static_cast<size_t>(rightSlot)];
      Cell& rightCell = CellAt(right);
      if (HasHigherPriority(leftCell, rightCell)) {
        nodes_[static_cast<size_t>(slot)] = left;
        leftCell.QueueIndex = slot;
        slot = leftSlot;
      } else {
        nodes_[static_cast<size_t>(slot)] = right;
        rightCell.QueueIndex = slot;
        slot = rightSlot;
      }
      continue;
    }
    if (rightSlot > count_) break;
    const int32_t right = nodes_[static_cast<size_t>(rightSlot)];
    Cell& rightCell = CellAt(right);
    if (!HasHigherPriority(rightCell, node)) break;
    nodes_[static_cast<size_t>(slot)] = right;
    rightCell.QueueIndex = slot;
    slot = rightSlot;
  }
  nodes_[static_cast<size_t>(slot)] = index;
  node.QueueIndex = slot;
}

// ---------------------------------------------------------------------------------------------
// AStarSearch

AStarSearch::AStarSearch(IGridProvider& grid)
    : grid_(grid), open_(grid.Size().X * grid.Size().Y, grid.Cells()) {
  assert(grid.Cells().size() == static_cast<size_t>(grid.Size().X) * static_cast<size_t>(grid.Size().Y));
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
  answer.clear();
  Reset();

  const Vector2Int size = grid_.Size();
  const int32_t width = size.X;
  const int32_t height = size.Y;
  const auto inside = [&](Vector2Int v) { return v.X >= 0 && v.Y >= 0 && v.X < width && v.Y < height; };
  if (!inside(start) || !inside(goal)) return;

  Cell* const cells = grid_.Cells().data();
  const uint32_t generation = grid_.Generation();

  // Flat offsets of the eight steps, in the order the neighbours are examined.
  int32_t offsets[8];
  for (size_t i = 0; i < 8; ++i) {
    offsets[i] = PathingConstants::Directions[i].X * height + PathingConstants::Directions[i].Y;
  }

  Cell& startCell = cells[start.X * height + start.Y];
  Refresh(startCell, generation);
  open_.Enqueue(startCell, 0.0);

  int32_t current = Cell::kNone;
  while (open_.Count() > 0) {
    Cell& cur = open_.Dequeue();
    cur.Closed = true;
    current = static_cast<int32_t>(&cur - cells);
    if (cur.Location == goal) break;

    const double g = cur.G + 1.0;
    bool orthogonalBlocked = false;
    const int32_t cx = cur.Location.X;
    const int32_t cy = cur.Location.Y;
    for (size_t i = 0; i < 8; ++i) {
      const int32_t nx = cx + PathingConstants::Directions[i].X;
      const int32_t ny = cy + PathingConstants::Directions[i].Y;
      if (ny >= height || nx >= width || nx < 0 || ny < 0) continue;
      Cell& next = cells[current + offsets[i]];
      if (next.Blocked) {
        if (i < 4) orthogonalBlocked = true;
        continue;
      }
      if (i >= 4 && orthogonalBlocked) continue;
      if (next.Stamp == generation) {
        if (next.Closed) continue;
        if (open_.Contains(next)) {
          // Never true in practice (cells leave the heap in step order); kept as the rule says,
          // without a sift.
          if (next.F > g + next.H) {
            next.Parent = current;
            next.F = g + next.H;
            next.G = g;
          }
          continue;
        }
      } else {
        Refresh(next, generation);
      }
      next.G = g;
      next.H = i < 4 ? kOrthogonalEstimate : kDiagonalEstimate;
      next.Parent = current;
      next.F = next.G + next.H;
      open_.Enqueue(next, next.F);
    }
  }

  size_t length = 0;
  for (int32_t at = current; at != Cell::kNone; at = cells[at].Parent) ++length;
  answer.resize(length);
  size_t slot = length;
  for (int32_t at = current; at != Cell::kNone; at = cells[at].Parent) answer[--slot] = cells[at];
}

}  // namespace AStarPathfinding

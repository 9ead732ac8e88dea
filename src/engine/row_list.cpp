/*
 * Keeps rows through handles that empty by themselves, so a row destroyed elsewhere lingers as a
 * dead entry until Clear, and size and at count past it.
 */
#include "engine/row_list.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

Widget& RowList::Add() {
  Widget* c = container_.get();
  if (!c || !factory_) throw std::logic_error("RowList: no container or factory (was the list's screen destroyed?)");
  Widget& row = factory_(*c);
  if (row.parent() != c) row.SetParent(*c);
  rows_.emplace_back(&row);
  return row;
}

void RowList::Clear() {
  for (auto& h : rows_)
    if (Widget* w = h.get()) w->Destroy();
  rows_.clear();
}

std::size_t RowList::size() const {
  return static_cast<std::size_t>(
      std::count_if(rows_.begin(), rows_.end(), [](const auto& h) { return h && !h->destroyed(); }));
}

Widget* RowList::at(std::size_t index) const {
  // Only live rows use up the index: with A, a destroyed row and C, at(1) skips the dead one and
  // returns C.
  for (const auto& h : rows_) {
    if (!h || h->destroyed()) continue;
    if (index == 0) return h.get();
    --index;
  }
  return nullptr;
}

}  // namespace Engine

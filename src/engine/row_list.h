#pragma once
// RowList: the rows of a list, made from a template (a factory that builds
// one row under the container) and destroyed all together when the list is
// rebuilt from a new answer. Destroyed rows leave the layout at once.

#include <functional>
#include <vector>

#include "engine/handle.h"
#include "engine/widget.h"

namespace Engine {

class RowList {
 public:
  // Builds one row as a child of `container` and returns it.
  using Factory = std::function<Widget&(Widget& container)>;

  RowList() = default;
  RowList(Widget& container, Factory factory) : container_(container), factory_(std::move(factory)) {}

  Widget& Add();
  template <class T>
  T& Add() {
    Widget& w = Add();
    T* t = dynamic_cast<T*>(&w);
    if (!t) throw std::logic_error("RowList: the factory made a row of another type");
    return *t;
  }
  // Destroys every row made so far.
  void Clear();
  std::size_t size() const;
  Widget* at(std::size_t index) const;

 private:
  Handle<Widget> container_;
  Factory factory_;
  std::vector<Handle<Widget>> rows_;
};

}  // namespace Engine

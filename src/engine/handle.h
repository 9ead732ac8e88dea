#pragma once
// Weak handles. Anything that derives from Tracked can be referred to by a
// Handle<T>, which turns empty once the object is gone (destroyed at the end
// of a frame, or its owner freed it). Main thread only.

#include <memory>

namespace Engine {

class Tracked {
 public:
  Tracked() : life_(std::make_shared<char>(0)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() = default;

 private:
  template <class T>
  friend class Handle;
  std::shared_ptr<char> life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* object) : ptr_(object) {  // NOLINT: implicit on purpose
    if (object) life_ = static_cast<const Tracked*>(object)->life_;
  }
  Handle(T& object) : Handle(&object) {}
  template <class U>
  Handle(const Handle<U>& other) : ptr_(other.get()), life_(other.life_) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return get() == nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

 private:
  template <class U>
  friend class Handle;
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace Engine

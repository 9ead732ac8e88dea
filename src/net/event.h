#pragma once
// Sarnelle::Event: an ordered list of subscribers that any thread may change.
//
// Subscribe and Unsubscribe swap in a new list under a short lock; Raise takes
// the current list and calls it outside the lock, so a subscriber may
// subscribe or unsubscribe (itself included) while it runs; the change shows
// from the next Raise. A subscriber that throws is logged and the others still
// run.

#include <spdlog/spdlog.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Sarnelle {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  // Names one subscription; subscribing the same callback twice gives two.
  using Id = std::uint64_t;

  constexpr Event() noexcept = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Id Subscribe(Callback callback) {
    std::lock_guard lock(mutex_);
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    const Id id = ++lastId_;
    next->push_back(Entry{id, std::move(callback)});
    list_ = std::move(next);
    return id;
  }

  // False when the id is not subscribed (already removed, or never was).
  bool Unsubscribe(Id id) {
    std::lock_guard lock(mutex_);
    if (!list_) return false;
    auto next = std::make_shared<List>();
    next->reserve(list_->size());
    bool found = false;
    for (const Entry& e : *list_) {
      if (!found && e.id == id) {
        found = true;
        continue;
      }
      next->push_back(e);
    }
    if (found) list_ = std::move(next);
    return found;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    list_.reset();
  }

  [[nodiscard]] bool HasSubscribers() const { return Count() != 0; }
  [[nodiscard]] std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return list_ ? list_->size() : 0;
  }

  void Raise(Args... args) const {
    RaiseEach([] {}, args...);
  }

  // As Raise, running before() ahead of each subscriber (the packet event
  // puts the read position back for each one).
  template <class Before>
  void RaiseEach(Before&& before, Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = list_;
    }
    if (!snapshot) return;
    for (const Entry& e : *snapshot) {
      try {
        before();
        e.callback(args...);
      } catch (const std::exception& ex) {
        spdlog::error("An event subscriber failed: {}", ex.what());
      } catch (...) {
        spdlog::error("An event subscriber failed with an unknown exception");
      }
    }
  }

 private:
  struct Entry {
    Id id;
    Callback callback;
  };
  using List = std::vector<Entry>;

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;
  Id lastId_ = 0;
};

}  // namespace Sarnelle

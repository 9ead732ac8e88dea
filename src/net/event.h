#pragma once
// Sarnelle::Event: an ordered list of subscribers that any thread may change.
//
// Subscribe and Unsubscribe swap in a new list under a short lock; Raise takes
// the current list and calls it outside the lock, so a subscriber may
// subscribe or unsubscribe (itself included) while it runs; the change shows
// from the next Raise. A subscriber that throws is logged and the others still
// run. A Raiser raises one event many times over on one thread (a batch of
// frames) and takes the lock again only after the list has changed.

#include <spdlog/spdlog.h>

#include <atomic>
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
    Changed();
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
    if (found) {
      list_ = std::move(next);
      Changed();
    }
    return found;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    list_.reset();
    Changed();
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
    if (snapshot) Call(*snapshot, before, args...);
  }

 private:
  struct Entry {
    Id id;
    Callback callback;
  };
  using List = std::vector<Entry>;

 public:
  // Raises as RaiseEach does, keeping the list it took for the next raise while
  // the event's list stays the same: a change (from a subscriber too) still shows
  // from the next raise. One thread, and no raise from inside its own raise.
  class Raiser {
   public:
    explicit Raiser(const Event& event) : event_(event) {}

    template <class Before>
    void RaiseEach(Before&& before, Args... args) {
      const std::uint64_t version = event_.version_.load(std::memory_order_acquire);
      if (!taken_ || version != version_) {
        std::lock_guard lock(event_.mutex_);
        list_ = event_.list_;
        version_ = event_.version_.load(std::memory_order_relaxed);
        taken_ = true;
      }
      if (list_) Call(*list_, before, args...);
    }

   private:
    const Event& event_;
    std::shared_ptr<const List> list_;
    std::uint64_t version_ = 0;
    bool taken_ = false;
  };

 private:
  template <class Before>
  static void Call(const List& list, Before& before, Args... args) {
    for (const Entry& e : list) {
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
  // Under the lock.
  void Changed() { version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;
  std::atomic<std::uint64_t> version_{0};
  Id lastId_ = 0;
};

}  // namespace Sarnelle

#pragma once
// Scene: what belongs to the running scene as a whole rather than to one
// object. Today that is its screen registry: one slot per role (an
// interface or a class), each holding a weak handle to the object that
// plays it. A screen puts itself in its slot when it wakes and takes itself
// out when it goes; everyone else asks the registry at call time and never
// keeps the pointer. App owns one Scene and empties it whenever the scene
// changes, so nothing of an earlier scene (or test) is reached.
//
// An empty slot is the same everywhere: Get returns null and logs, once per
// role and scene, that the call was skipped. Has and Peek ask without
// logging.
// Main thread only.

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/handle.h"

namespace Engine {

class ScreenRegistry {
 public:
  ScreenRegistry() = default;
  ScreenRegistry(const ScreenRegistry&) = delete;
  ScreenRegistry& operator=(const ScreenRegistry&) = delete;

  // Puts `screen` in the slot of Role, in place of what was there.
  template <class Role, class T>
  void Put(T& screen) {
    static_assert(std::is_base_of_v<Tracked, T>, "a screen in the registry must be Tracked, so its slot empties");
    static_assert(std::is_base_of_v<Role, T> || std::is_same_v<Role, T>, "the screen must play the role");
    Role* role = &screen;
    slots_[std::type_index(typeid(Role))] = Slot{Handle<Tracked>(static_cast<Tracked*>(&screen)), role};
    reported_.erase(std::type_index(typeid(Role)));
  }

  // Empties the slot of Role if `screen` holds it (a newer screen keeps it).
  template <class Role, class T>
  void Remove(const T& screen) {
    auto it = slots_.find(std::type_index(typeid(Role)));
    if (it != slots_.end() && it->second.role == static_cast<const void*>(static_cast<const Role*>(&screen)))
      slots_.erase(it);
  }

  // The screen playing Role, or null (logged once per role and scene).
  template <class Role>
  Role* Get() {
    if (void* role = Find(std::type_index(typeid(Role)))) return static_cast<Role*>(role);
    ReportEmpty(std::type_index(typeid(Role)));
    return nullptr;
  }

  // The screen playing Role, or null; never logs. For asking whether a
  // screen is there, not for calling it.
  template <class Role>
  Role* Peek() const {
    return static_cast<Role*>(Find(std::type_index(typeid(Role))));
  }

  // Whether a live screen plays Role; never logs.
  template <class Role>
  bool Has() const {
    return Find(std::type_index(typeid(Role))) != nullptr;
  }

  // Empties every slot and forgets what was reported.
  void Clear();
  std::size_t size() const;

 private:
  struct Slot {
    Handle<Tracked> owner;
    void* role = nullptr;
  };
  void* Find(std::type_index key) const;
  void ReportEmpty(std::type_index key);

  std::unordered_map<std::type_index, Slot> slots_;
  std::unordered_set<std::type_index> reported_;
};

struct Scene {
  ScreenRegistry screens;
};

}  // namespace Engine

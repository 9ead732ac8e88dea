/*
 * Does the untyped half of the registry's work: the header's templates turn a role into a
 * type_index, which these methods look up or report.
 */
#include "engine/scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/log.h"

namespace Engine {

namespace {

std::string Readable(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

void* ScreenRegistry::Find(std::type_index key) const {
  auto it = slots_.find(key);
  // The owner handle is checked because role is a bare pointer that would dangle once the screen
  // is gone.
  if (it == slots_.end() || !it->second.owner) return nullptr;
  return it->second.role;
}

void ScreenRegistry::ReportEmpty(std::type_index key) {
  // Put erases the key, so a role filled and then lost is logged again.
  if (!reported_.insert(key).second) return;
  Log::Info("no {} in this scene: calls to it are skipped", Readable(key.name()));
}

void ScreenRegistry::Clear() {
  slots_.clear();
  reported_.clear();
}

std::size_t ScreenRegistry::size() const {
  std::size_t live = 0;
  for (const auto& [key, slot] : slots_)
    if (slot.owner) ++live;
  return live;
}

}  // namespace Engine

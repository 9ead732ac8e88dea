#pragma once
// The codec's operations as tasks on a thread pool. Each returns a future that
// completes with the result or with the operation's failure (get() rethrows it);
// nothing fails on the caller's thread. The value is copied into the task, so the
// caller may change its own afterwards; it hands the result back to the main
// thread itself (for example by polling the future each frame).

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/codec.h"

namespace Data {

namespace detail {
template <class Fn>
auto Run(asio::thread_pool& pool, Fn fn) -> std::future<decltype(fn())> {
  auto task = std::make_shared<std::packaged_task<decltype(fn())()>>(std::move(fn));
  auto future = task->get_future();
  asio::post(pool, [task] { (*task)(); });
  return future;
}
}  // namespace detail

template <class T>
std::future<std::string> SerializeAsync(asio::thread_pool& pool, T target) {
  return detail::Run(pool, [t = std::move(target)] { return Serialize<T>(t); });
}

template <class T>
std::future<std::optional<T>> DesrializeAsync(asio::thread_pool& pool, std::string target) {
  return detail::Run(pool, [t = std::move(target)] { return Desrialize<T>(t); });
}

inline std::future<std::vector<std::uint8_t>> CompressAsync(asio::thread_pool& pool, std::string target) {
  return detail::Run(pool, [t = std::move(target)] { return Compress(t); });
}

inline std::future<std::string> DecompressAsync(asio::thread_pool& pool, std::vector<std::uint8_t> bytes) {
  return detail::Run(pool, [b = std::move(bytes)] { return Decompress(b); });
}

// A small pool for the game's background codec work, started on first use and
// joined at exit.
asio::thread_pool& CodecPool();

}  // namespace Data

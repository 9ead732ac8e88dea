#pragma once
// Logging. Everything logs through spdlog's default logger at three levels:
// Log::Info (plain), Log::Warn, Log::Error. LogCapture attaches a memory sink
// to that logger so a test can read what was written. Secrets are never
// passed to the log; a test checks it with LogCapture::Contains.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

namespace Engine {

namespace Log {
template <class... A>
void Info(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::info(f, std::forward<A>(a)...);
}
template <class... A>
void Warn(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::warn(f, std::forward<A>(a)...);
}
template <class... A>
void Error(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::error(f, std::forward<A>(a)...);
}
}  // namespace Log

// While alive, keeps the last `capacity` lines written to the default logger
// (message text with its level, e.g. "warning: low disk").
class LogCapture {
 public:
  explicit LogCapture(std::size_t capacity = 4096);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;
  void Clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace Engine

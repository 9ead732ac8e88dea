/*
 * Keeps log lines in memory for reading back, through one shared fan-out sink on spdlog's default
 * logger. Each LogCapture hangs its own bounded sink there for its lifetime. Log calls append to
 * that sink's deque, and the readers copy or search it under the same mutex.
 */
#include "engine/log.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

namespace Engine {

namespace {
// The default logger iterates its sink list without a lock, so captures never
// touch that list: they join this one sink, attached once before main (and so
// before any thread logs), whose own list is locked.
std::shared_ptr<spdlog::sinks::dist_sink_mt> Taps() {
  static const std::shared_ptr<spdlog::sinks::dist_sink_mt> taps = [] {
    auto t = std::make_shared<spdlog::sinks::dist_sink_mt>();
    spdlog::default_logger_raw()->sinks().push_back(t);
    return t;
  }();
  return taps;
}
[[maybe_unused]] const bool kTapsAttached = (Taps(), true);
}  // namespace

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  explicit Sink(std::size_t cap) : capacity(cap) {}
  std::size_t capacity;
  std::deque<std::string> lines;
  // base_sink holds its own mutex around sink_it_, but LogCapture's methods don't take that one,
  // so both sides lock this.
  mutable std::mutex linesMutex;

  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::string line(spdlog::level::to_string_view(msg.level).data(), spdlog::level::to_string_view(msg.level).size());
    line += ": ";
    line.append(msg.payload.data(), msg.payload.size());
    std::lock_guard lock(linesMutex);
    // Trimming after the push keeps the newest lines: with capacity 2, a, b, then c leaves b, c;
    // capacity 0 keeps none.
    lines.push_back(std::move(line));
    while (lines.size() > capacity) lines.pop_front();
  }
  void flush_() override {}
};

LogCapture::LogCapture(std::size_t capacity) : sink_(std::make_shared<Sink>(capacity)) {
  Taps()->add_sink(sink_);
  auto logger = spdlog::default_logger();
  // Only ever makes the logger more verbose: warn becomes info, while debug stays debug.
  if (logger->level() > spdlog::level::info) logger->set_level(spdlog::level::info);
}

LogCapture::~LogCapture() { Taps()->remove_sink(sink_); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(sink_->linesMutex);
  return {sink_->lines.begin(), sink_->lines.end()};
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

std::size_t LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(sink_->linesMutex);
  // Counts lines, not occurrences: a line holding the fragment twice adds one.
  return static_cast<std::size_t>(std::count_if(sink_->lines.begin(), sink_->lines.end(), [&](const std::string& l) {
    return l.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(sink_->linesMutex);
  sink_->lines.clear();
}

}  // namespace Engine

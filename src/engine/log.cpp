#include "engine/log.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

namespace Engine {

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  explicit Sink(std::size_t cap) : capacity(cap) {}
  std::size_t capacity;
  std::deque<std::string> lines;
  mutable std::mutex linesMutex;

  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::string line(spdlog::level::to_string_view(msg.level).data(), spdlog::level::to_string_view(msg.level).size());
    line += ": ";
    line.append(msg.payload.data(), msg.payload.size());
    std::lock_guard lock(linesMutex);
    lines.push_back(std::move(line));
    while (lines.size() > capacity) lines.pop_front();
  }
  void flush_() override {}
};

LogCapture::LogCapture(std::size_t capacity) : sink_(std::make_shared<Sink>(capacity)) {
  auto logger = spdlog::default_logger();
  logger->sinks().push_back(sink_);
  if (logger->level() > spdlog::level::info) logger->set_level(spdlog::level::info);
}

LogCapture::~LogCapture() {
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(sink_->linesMutex);
  return {sink_->lines.begin(), sink_->lines.end()};
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

std::size_t LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(sink_->linesMutex);
  return static_cast<std::size_t>(std::count_if(sink_->lines.begin(), sink_->lines.end(), [&](const std::string& l) {
    return l.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(sink_->linesMutex);
  sink_->lines.clear();
}

}  // namespace Engine

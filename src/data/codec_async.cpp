#include "data/codec_async.h"

#include <spdlog/spdlog.h>

namespace Data {

asio::thread_pool& CodecPool() {
  static asio::thread_pool pool = [] {
    // The pool's threads log; the logging registry exists before they start.
    (void)spdlog::default_logger_raw();
    return asio::thread_pool(2);
  }();
  return pool;
}

}  // namespace Data

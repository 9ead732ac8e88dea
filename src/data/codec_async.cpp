#include "data/codec_async.h"

namespace Data {

asio::thread_pool& CodecPool() {
  static asio::thread_pool pool(2);
  return pool;
}

}  // namespace Data

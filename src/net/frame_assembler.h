#pragma once
// Cuts the server's TCP byte stream into frames (int32 length, then that many
// bytes of type and body), and takes the one frame out of a datagram. Pure: no
// sockets, no threads, so every case can be tested as a table.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace Sarnelle {

class FrameAssembler {
 public:
  // A longer length is corrupt or hostile; it would make us buffer without bound.
  static constexpr std::int32_t kMaxFrameLength = 16 * 1024 * 1024;

  enum class Result {
    Ok,
    FrameTooLong,  // the connection must end; nothing is kept
  };

  // Appends a chunk and calls sink(std::span<const uint8_t>) for each whole
  // frame (type and body, without the length), in stream order. Bytes of an
  // incomplete frame are kept for the next chunk; consumed bytes are dropped,
  // so the work stays linear in the bytes received.
  //
  // Quirks the server's peers rely on: a length of 0 or less drops every
  // unread byte (reading goes on with the next chunk), and so does a length
  // of 1 whose byte has not arrived yet.
  template <class Sink>
  Result Feed(std::span<const std::uint8_t> chunk, Sink&& sink) {
    std::span<const std::uint8_t> rest = chunk;
    if (!buffer_.empty()) {
      // Finish the kept frame with as few bytes of the chunk as it needs;
      // the rest is cut in place below.
      if (buffer_.size() < 4) {
        const std::size_t take = std::min<std::size_t>(4 - buffer_.size(), rest.size());
        buffer_.insert(buffer_.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take));
        rest = rest.subspan(take);
        if (buffer_.size() < 4) return Result::Ok;
      }
      const std::int32_t length = LoadLength(buffer_.data());
      const std::size_t available = buffer_.size() - 4 + rest.size();
      if (length <= 0 || (length == 1 && available < 1)) {
        buffer_.clear();
        return Result::Ok;
      }
      if (length > kMaxFrameLength) {
        buffer_.clear();
        rejectedLength_ = length;
        return Result::FrameTooLong;
      }
      if (static_cast<std::size_t>(length) > available) {
        buffer_.insert(buffer_.end(), rest.begin(), rest.end());
        return Result::Ok;
      }
      const std::size_t need = 4 + static_cast<std::size_t>(length) - buffer_.size();
      buffer_.insert(buffer_.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(need));
      rest = rest.subspan(need);
      sink(std::span<const std::uint8_t>(buffer_.data() + 4, static_cast<std::size_t>(length)));
      buffer_.clear();
      if (buffer_.capacity() > kKeepCapacity) buffer_ = std::vector<std::uint8_t>();  // after a huge frame
    }
    const Scan scan = ScanFrames(rest.data(), rest.size(), sink);
    if (scan.result != Result::Ok || scan.drop) {
      rejectedLength_ = scan.rejectedLength;
      return scan.result;
    }
    buffer_.assign(rest.begin() + static_cast<std::ptrdiff_t>(scan.consumed), rest.end());
    return Result::Ok;
  }

  // Bytes kept for the next chunk.
  [[nodiscard]] std::size_t BufferedBytes() const { return buffer_.size(); }
  // The length that made Feed return FrameTooLong.
  [[nodiscard]] std::int32_t RejectedLength() const { return rejectedLength_; }
  void Clear() { buffer_.clear(); }

 private:
  struct Scan {
    std::size_t consumed = 0;
    bool drop = false;
    Result result = Result::Ok;
    std::int32_t rejectedLength = 0;
  };

  static std::int32_t LoadLength(const std::uint8_t* p) {
    // Little-endian on the wire, whatever the host.
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
  }

  template <class Sink>
  static Scan ScanFrames(const std::uint8_t* data, std::size_t size, Sink& sink) {
    std::size_t pos = 0;
    for (;;) {
      const std::size_t unread = size - pos;
      if (unread < 4) return Scan{pos};
      const std::int32_t length = LoadLength(data + pos);
      if (length <= 0) return Scan{pos, true};
      if (length > kMaxFrameLength) return Scan{pos, true, Result::FrameTooLong, length};
      if (static_cast<std::size_t>(length) > unread - 4) {
        if (length == 1) return Scan{pos, true};
        return Scan{pos};
      }
      sink(std::span<const std::uint8_t>(data + pos + 4, static_cast<std::size_t>(length)));
      pos += 4 + static_cast<std::size_t>(length);
    }
  }

  static constexpr std::size_t kKeepCapacity = 1 << 20;

  std::vector<std::uint8_t> buffer_;
  std::int32_t rejectedLength_ = 0;
};

// The frame of one datagram from the server: int32 length, then the frame;
// bytes after it are ignored.
struct DatagramFrame {
  enum class Status {
    Frame,
    TooShort,   // under 4 bytes: ends the connection
    BadLength,  // negative, past the end, or nothing after a length of 0: ends the connection
  };
  Status status = Status::TooShort;
  std::span<const std::uint8_t> frame;
  std::int32_t length = 0;
};

[[nodiscard]] DatagramFrame ParseDatagram(std::span<const std::uint8_t> datagram);

}  // namespace Sarnelle

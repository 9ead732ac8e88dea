// gzip around the XML text, and compressed records inside packets.

#include "data/codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "data/text.h"
#include "net/packet.h"

namespace Data {
namespace {

// A deflate stream with a gzip wrapper at the default level, ended however the
// compression ends.
class GzipCompressor {
 public:
  GzipCompressor() {
    if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw CodecError("gzip compressor could not start");
  }
  ~GzipCompressor() { deflateEnd(&z_); }
  GzipCompressor(const GzipCompressor&) = delete;
  GzipCompressor& operator=(const GzipCompressor&) = delete;

  // One call into a buffer of the most deflate can make of the text: no chunks
  // to copy, and the same bytes as feeding it in pieces.
  std::vector<std::uint8_t> All(std::string_view text) {
    std::vector<std::uint8_t> out(deflateBound(&z_, static_cast<uLong>(text.size())));
    const auto* in = reinterpret_cast<const Bytef*>(text.data());
    std::size_t left = text.size();
    z_.next_out = out.data();
    z_.avail_out = static_cast<uInt>(out.size());
    int rc;
    do {
      // avail_in is 32 bits wide: a longer text goes in slices.
      const std::size_t n = std::min<std::size_t>(left, std::size_t{1} << 30);
      z_.next_in = const_cast<Bytef*>(in);
      z_.avail_in = static_cast<uInt>(n);
      in += n;
      left -= n;
      rc = deflate(&z_, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    } while (rc == Z_OK && left > 0);
    if (rc != Z_STREAM_END) throw CodecError("gzip compression failed");
    out.resize(z_.total_out);
    return out;
  }

 private:
  z_stream z_{};
};

// A gzip reader over a byte span. Fails on anything but complete, intact gzip
// members; never returns bytes of a stream whose trailer did not check out
// before the caller has seen the error (the caller discards partial output).
class GzipDecompressor {
 public:
  explicit GzipDecompressor(std::span<const std::uint8_t> in) : in_(in) {
    if (inflateInit2(&z_, 15 + 16) != Z_OK) throw CodecError("gzip decompressor could not start");
    z_.next_in = const_cast<Bytef*>(in_.data());
    z_.avail_in = static_cast<uInt>(in_.size());
    // A throwing constructor never reaches the destructor, so the inflate state has to be released
    // by hand before the throw.
    if (in_.size() < 2 || in_[0] != 0x1F || in_[1] != 0x8B) {
      inflateEnd(&z_);
      throw CodecError("the bytes are not gzip data");
    }
  }
  ~GzipDecompressor() { inflateEnd(&z_); }
  GzipDecompressor(const GzipDecompressor&) = delete;
  GzipDecompressor& operator=(const GzipDecompressor&) = delete;

  // Fills `buf` completely unless the data ends first, so 0 for a non-empty buffer means the end.
  // When the output ends exactly at a full buffer, the trailer may be checked only by the next
  // call; callers must therefore read until 0.
  std::size_t Read(std::span<std::uint8_t> buf) {
    if (done_ || buf.empty()) return 0;
    z_.next_out = buf.data();
    z_.avail_out = static_cast<uInt>(buf.size());
    while (z_.avail_out > 0) {
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_OK) continue;
      if (rc == Z_STREAM_END) {
        if (z_.avail_in == 0) {
          done_ = true;
          break;
        }
        // Another member may follow; anything else is junk.
        if (z_.avail_in < 2 || z_.next_in[0] != 0x1F || z_.next_in[1] != 0x8B)
          throw CodecError("unexpected bytes after the gzip data");
        // The reset keeps the input and output positions, so the next member's text continues in
        // the same buffer.
        if (inflateReset(&z_) != Z_OK) throw CodecError("gzip decompression failed");
        continue;
      }
      // Output space is still free inside this loop, so no progress with no input left means the
      // stream stopped early.
      if (rc == Z_BUF_ERROR && z_.avail_in == 0) throw CodecError("the gzip data is truncated");
      // Z_DATA_ERROR covers a bad header, bad blocks and a CRC or length mismatch.
      throw CodecError(std::string("the gzip data is corrupt") + (z_.msg ? std::string(": ") + z_.msg : ""));
    }
    return buf.size() - z_.avail_out;
  }

 private:
  std::span<const std::uint8_t> in_;
  z_stream z_{};
  bool done_ = false;
};

}  // namespace

// The target sees a view of a buffer that the next round overwrites, so it must copy what it wants
// to keep.
void CopyTo(const ByteSource& source, const ByteSink& target) {
  std::array<std::uint8_t, kCopyChunk> buf;
  for (;;) {
    const std::size_t n = source(buf);
    if (n == 0) return;
    target(std::span<const std::uint8_t>(buf.data(), n));
  }
}

std::vector<std::uint8_t> Compress(std::string_view target) { return GzipCompressor().All(target); }

std::string Decompress(std::span<const std::uint8_t> bytes) {
  GzipDecompressor gz(bytes);
  std::string out;
  // The trailer's length (mod 2^32) is a hint only: trust it no further than the
  // cap and the most that deflate can expand these bytes to.
  if (bytes.size() >= 18) {
    const std::size_t n = bytes.size();
    const std::size_t isize = static_cast<std::size_t>(bytes[n - 4]) | static_cast<std::size_t>(bytes[n - 3]) << 8 |
                              static_cast<std::size_t>(bytes[n - 2]) << 16 |
                              static_cast<std::size_t>(bytes[n - 1]) << 24;
    out.reserve(std::min({isize, kMaxDecompressedBytes, n * 1032}));
  }
  CopyTo([&gz](std::span<std::uint8_t> buf) { return gz.Read(buf); },
         [&out](std::span<const std::uint8_t> chunk) {
           if (chunk.size() > kMaxDecompressedBytes - out.size())
             throw CodecError("the decompressed payload is larger than 64 MiB");
           out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
         });
  if (!IsValidUtf8(out)) return ToValidUtf8(out);
  return out;
}

void WriteCompressedBytes(Sarnelle::Packet& packet, std::span<const std::uint8_t> gzip) {
  packet.Write(static_cast<std::int32_t>(gzip.size()));
  packet.Write(gzip);
}

std::vector<std::uint8_t> ReadCompressedBytes(Sarnelle::Packet& packet) {
  const int start = packet.ReadPosition();
  if (packet.UnreadLength() < 4) throw CodecError("a compressed record has no byte count");
  const std::int32_t count = packet.ReadInt();
  // The count's own four bytes are already consumed here: with 10 bytes unread at the start, the
  // largest accepted count is 6.
  if (count < 0 || count > packet.UnreadLength()) {
    packet.SetReadPosition(start);
    throw CodecError("a compressed record's byte count (" + std::to_string(count) + ") is negative or past the end");
  }
  // No bytes at the packet's very end: the packet's reader would refuse a read with nothing left.
  if (count == 0) return {};
  return packet.ReadBytes(count);
}

template <class T>
std::optional<T> ReadCompressed(Sarnelle::Packet& packet) {
  const int start = packet.ReadPosition();
  try {
    const std::vector<std::uint8_t> bytes = ReadCompressedBytes(packet);
    return Desrialize<T>(Decompress(bytes));
  } catch (...) {
    packet.SetReadPosition(start);
    throw;
  }
}

#define DATA_CODEC_PACKET(R)                                      \
  template std::optional<R> ReadCompressed<R>(Sarnelle::Packet&); \
  template std::optional<std::vector<R>> ReadCompressed<std::vector<R>>(Sarnelle::Packet&);
DATA_FOR_EACH_RECORD(DATA_CODEC_PACKET)
#undef DATA_CODEC_PACKET

#define DATA_CODEC_PACKET_LIST(T) \
  template std::optional<std::vector<T>> ReadCompressed<std::vector<T>>(Sarnelle::Packet&);
DATA_CODEC_PACKET_LIST(std::int64_t)
DATA_CODEC_PACKET_LIST(std::int32_t)
DATA_CODEC_PACKET_LIST(std::string)
DATA_CODEC_PACKET_LIST(std::optional<std::string>)
#undef DATA_CODEC_PACKET_LIST

}  // namespace Data

#pragma once
// The payload codec: records as XML text, gzip around it, and compressed records
// inside packets.
//
//   std::string xml = Data::Serialize(player);                  // throws CodecError
//   std::optional<Data::Player> p = Data::Desrialize<Data::Player>(xml);  // nullopt: a nil root
//   std::vector<std::uint8_t> gz = Data::Compress(xml);
//   std::string back = Data::Decompress(gz);                    // throws CodecError
//   Data::WriteCompressed(packet, player);                      // int32 count, then the gzip bytes
//   auto q = Data::ReadCompressed<Data::Player>(packet);        // throws CodecError
//
// T is any record of records.h (except BattleData) or a list of one
// (std::vector<R>, root "ArrayOfR"), std::vector<std::int64_t> ("ArrayOfLong"),
// std::vector<std::int32_t> ("ArrayOfInt"), std::vector<std::string> or
// std::vector<std::optional<std::string>> ("ArrayOfString"; the latter keeps nil
// items).
//
// Writing is exact: the same bytes as the server's serializer. Reading is lenient
// (any element order, unknown elements skipped, absent elements keep the record's
// defaults) but strict about values: a malformed document, another root, a number,
// date-time or enumeration name that does not parse, or a control character in a
// text is a CodecError. Inputs are never read past their end.
//
// Error policy: every failure on outside input is a CodecError (a
// std::runtime_error); callers log it and drop the payload. Writing a record that
// holds an enumeration value without a member, or a text that is not valid UTF-8,
// is a CodecError too.
//
// Threads: every function here is pure and may run on any thread. The
// asynchronous forms are in codec_async.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_fields.h"
#include "data/records.h"

namespace Sarnelle {
class Packet;
}

namespace Data {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decompress refuses to produce more than this.
inline constexpr std::size_t kMaxDecompressedBytes = 64u * 1024u * 1024u;
// CopyTo moves at most this many bytes at a time.
inline constexpr std::size_t kCopyChunk = 4096;

template <class T>
std::string Serialize(const T& target);
template <class T>
std::string SerializeNull();
// A null value is written as a nil root.
template <class T>
std::string Serialize(const std::optional<T>& target) {
  return target ? Serialize<T>(*target) : SerializeNull<T>();
}

template <class T>
std::optional<T> Desrialize(std::string_view target);

// A deep copy through the XML form; shares nothing with its source.
template <class T>
T CloneClass(const T& target) {
  std::optional<T> copy = Desrialize<T>(Serialize<T>(target));
  if (!copy) throw CodecError("deep copy read back as null");
  return std::move(*copy);
}

// A source fills the span and returns how many bytes it gave (0 at the end).
using ByteSource = std::function<std::size_t(std::span<std::uint8_t>)>;
using ByteSink = std::function<void(std::span<const std::uint8_t>)>;
// Pumps source into target, kCopyChunk bytes at a time, until the source is exhausted.
void CopyTo(const ByteSource& source, const ByteSink& target);

// gzip (RFC 1952), default level, of the UTF-8 bytes of the text.
std::vector<std::uint8_t> Compress(std::string_view target);
// The text in a gzip stream (several members are read one after another).
// Invalid UTF-8 becomes U+FFFD. Throws CodecError for bytes that are not gzip, a
// truncated stream, a bad CRC or length, bytes after the stream, or more than
// kMaxDecompressedBytes of output.
std::string Decompress(std::span<const std::uint8_t> bytes);

// A compressed record inside a packet: int32 count n, then n gzip bytes.
void WriteCompressedBytes(Sarnelle::Packet& packet, std::span<const std::uint8_t> gzip);
// Throws CodecError for a negative count or one past the end of the packet
// (checked before anything is allocated); the read position is then unchanged.
std::vector<std::uint8_t> ReadCompressedBytes(Sarnelle::Packet& packet);

template <class T>
void WriteCompressed(Sarnelle::Packet& packet, const T& record) {
  const std::vector<std::uint8_t> bytes = Compress(Serialize<T>(record));
  WriteCompressedBytes(packet, bytes);
}

// On any failure the read position is left where it was.
template <class T>
std::optional<T> ReadCompressed(Sarnelle::Packet& packet);

// ---- the types the codec is built for ----

#define DATA_CODEC_EXTERN(R)                                                                  \
  extern template std::string Serialize<R>(const R&);                                         \
  extern template std::string SerializeNull<R>();                                             \
  extern template std::optional<R> Desrialize<R>(std::string_view);                           \
  extern template std::optional<R> ReadCompressed<R>(Sarnelle::Packet&);                      \
  extern template std::string Serialize<std::vector<R>>(const std::vector<R>&);               \
  extern template std::string SerializeNull<std::vector<R>>();                                \
  extern template std::optional<std::vector<R>> Desrialize<std::vector<R>>(std::string_view); \
  extern template std::optional<std::vector<R>> ReadCompressed<std::vector<R>>(Sarnelle::Packet&);
DATA_FOR_EACH_RECORD(DATA_CODEC_EXTERN)
#undef DATA_CODEC_EXTERN

#define DATA_CODEC_EXTERN_LIST(T)                                                             \
  extern template std::string Serialize<std::vector<T>>(const std::vector<T>&);               \
  extern template std::string SerializeNull<std::vector<T>>();                                \
  extern template std::optional<std::vector<T>> Desrialize<std::vector<T>>(std::string_view); \
  extern template std::optional<std::vector<T>> ReadCompressed<std::vector<T>>(Sarnelle::Packet&);
DATA_CODEC_EXTERN_LIST(std::int64_t)
DATA_CODEC_EXTERN_LIST(std::int32_t)
DATA_CODEC_EXTERN_LIST(std::string)
DATA_CODEC_EXTERN_LIST(std::optional<std::string>)
#undef DATA_CODEC_EXTERN_LIST

}  // namespace Data

#pragma once
// Wire bytes written apart from the code under test, so a test compares the
// client's requests with what the server expects, not with the client's own
// writer: little-endian values, counted strings, and the requests that
// several screens send alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace WireBytes {

using Bytes = std::vector<std::uint8_t>;

inline void PutInt(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
inline void PutLong(Bytes& b, std::int64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
}
inline void PutBool(Bytes& b, bool v) { b.push_back(v ? 1 : 0); }
// int32 length, then the bytes.
inline void PutString(Bytes& b, const std::string& s) {
  PutInt(b, static_cast<std::int32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// The int32 at `at`; throws std::out_of_range past the end.
inline std::int32_t ReadInt(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b.at(at + static_cast<std::size_t>(i))) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The requests of `sent` whose first int32, the request id, is `id`.
inline std::vector<Bytes> WithRequestId(const std::vector<Bytes>& sent, std::int32_t id) {
  std::vector<Bytes> out;
  for (const Bytes& b : sent)
    if (b.size() >= 4 && ReadInt(b, 0) == id) out.push_back(b);
  return out;
}

// A request whose one field is an int64, mostly a building's databaseID.
inline Bytes OneLong(std::int32_t request, std::int64_t value) {
  Bytes b;
  PutInt(b, request);
  PutLong(b, value);
  return b;
}

// BUILD (3): device id, kind name, x, y, layout, placing id.
inline Bytes BuildRequest(const std::string& device, const std::string& kind, int x, int y, int layout,
                          std::int64_t placing) {
  Bytes b;
  PutInt(b, 3);
  PutString(b, device);
  PutString(b, kind);
  PutInt(b, x);
  PutInt(b, y);
  PutInt(b, layout);
  PutLong(b, placing);
  return b;
}

// REPLACE (4): databaseID, x, y, layout.
inline Bytes ReplaceRequest(std::int64_t id, int x, int y, int layout) {
  Bytes b;
  PutInt(b, 4);
  PutLong(b, id);
  PutInt(b, x);
  PutInt(b, y);
  PutInt(b, layout);
  return b;
}

}  // namespace WireBytes

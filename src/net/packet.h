#pragma once
// Sarnelle::Packet: the byte container of every frame to and from the server.
//
// Writers append little-endian values at the end; SetID, WriteLength and
// InsertInt put an int32 in front of everything written so far; readers take
// values from the read position on. A reader that finds no unread byte throws
// Sarnelle::PacketError with the wire type in its text ("Could not read value
// of type 'int'!"); one that finds fewer bytes than its width throws
// std::out_of_range. No reader ever returns bytes from beyond the data, and a
// failed read leaves the read position where it was.
//
// One thread at a time; no lock.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Sarnelle {

// A read that found nothing left to read.
class PacketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
  friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// Any other vector type (the engine's) with float-convertible x, y, z, and
// quaternions with w as well; both write the same bytes as ours.
template <class V>
concept Vector3Like = requires(const V& v) {
  { v.x } -> std::convertible_to<float>;
  { v.y } -> std::convertible_to<float>;
  { v.z } -> std::convertible_to<float>;
}
&&!requires(const V& v) { v.w; };

template <class Q>
concept QuaternionLike = requires(const Q& q) {
  { q.x } -> std::convertible_to<float>;
  { q.y } -> std::convertible_to<float>;
  { q.z } -> std::convertible_to<float>;
  { q.w } -> std::convertible_to<float>;
};

class Packet {
 public:
  // Frame types, int32 on the wire right after the frame length.
  enum ID : std::int32_t {
    INITIALIZATION = 1,
    NULL_ = 2,  // NULL is a macro in C++; the value is what matters on the wire
    CUSTOM = 3,
    STRING = 4,
    BOOLEAN = 5,
    FLOAT = 6,
    LONG = 7,
    SHORT = 8,
    VECTOR3 = 9,
    QUATERNION = 10,
    BYTE = 11,
    BYTES = 12,
    INTEGER = 13,
  };

  Packet() = default;
  // Starts a frame with its type.
  explicit Packet(std::int32_t _id);
  // Wraps received bytes for reading.
  explicit Packet(std::span<const std::uint8_t> _data);
  explicit Packet(const std::vector<std::uint8_t>& _data) : Packet(std::span<const std::uint8_t>(_data)) {}
  // A copy owns its bytes, whether or not the packet it copies was a view.
  Packet(const Packet& other);
  Packet(Packet&& other);
  Packet& operator=(const Packet& other);
  Packet& operator=(Packet&& other);
  ~Packet() = default;

  // --- writers -----------------------------------------------------------
  void Write(std::uint8_t _value);
  void Write(std::span<const std::uint8_t> _value);  // raw, no count
  void Write(const std::vector<std::uint8_t>& _value) { Write(std::span<const std::uint8_t>(_value)); }
  void Write(std::int16_t _value);
  void Write(std::int32_t _value);
  void Write(std::int64_t _value);
  void Write(float _value);
  void Write(double _value);
  void Write(bool _value);
  // int32 count, then one ASCII byte per character of the UTF-8 text; each
  // character outside ASCII (and each byte that is not valid UTF-8) is '?'.
  void Write(std::string_view _value);
  void Write(const std::string& _value) { Write(std::string_view(_value)); }
  void Write(const char* _value) { Write(std::string_view(_value ? _value : "")); }
  void Write(const Vector3& _value);
  void Write(const Quaternion& _value);
  template <Vector3Like V>
  void Write(const V& _value) {
    Write(Vector3{static_cast<float>(_value.x), static_cast<float>(_value.y), static_cast<float>(_value.z)});
  }
  template <QuaternionLike Q>
  void Write(const Q& _value) {
    Write(Quaternion{static_cast<float>(_value.x), static_cast<float>(_value.y), static_cast<float>(_value.z),
                     static_cast<float>(_value.w)});
  }

  // --- front insertions -------------------------------------------------
  void SetID(std::int32_t id);          // the frame type
  void WriteLength();                   // byte count of what follows the length
  void InsertInt(std::int32_t _value);  // e.g. the client id of a datagram

  // --- buffer ------------------------------------------------------------
  void SetBytes(std::span<const std::uint8_t> _data);  // appends
  [[nodiscard]] std::vector<std::uint8_t> ToArray() const {
    const std::span<const std::uint8_t> bytes = Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const {
    return viewing_ ? view_ : std::span<const std::uint8_t>(buffer_);
  }
  [[nodiscard]] int Length() const { return static_cast<int>(Bytes().size()); }
  [[nodiscard]] int UnreadLength() const { return Length() - readPos_; }
  // true: empties the packet; false: un-reads the int32 just read.
  void Reset(bool _shouldReset);
  [[nodiscard]] int ReadPosition() const { return readPos_; }
  // Clamped to [0, Length()].
  void SetReadPosition(int position);

  // Wraps other received bytes for reading, as a new packet of them would be,
  // reusing this one's memory (one packet can carry a whole batch of frames).
  void Rewrap(std::span<const std::uint8_t> _data);
  // The same without a copy: reads the bytes where they lie, which must stay as
  // they are while the packet reads them. The first write (or a copy of the
  // packet) takes a copy of them first.
  void View(std::span<const std::uint8_t> _data);
  // Drops the bytes; the packet is not used afterwards.
  void Dispose();
  [[nodiscard]] bool Disposed() const { return disposed_; }

  // --- readers (peek with _moveReadPos = false) ---------------------------
  [[nodiscard]] std::uint8_t ReadByte(bool _moveReadPos = true);
  [[nodiscard]] std::vector<std::uint8_t> ReadBytes(int _length, bool _moveReadPos = true);
  [[nodiscard]] std::int16_t ReadShort(bool _moveReadPos = true);
  [[nodiscard]] std::int32_t ReadInt(bool _moveReadPos = true);
  [[nodiscard]] std::int64_t ReadLong(bool _moveReadPos = true);
  [[nodiscard]] float ReadFloat(bool _moveReadPos = true);
  [[nodiscard]] double ReadDouble(bool _moveReadPos = true);
  [[nodiscard]] bool ReadBool(bool _moveReadPos = true);
  [[nodiscard]] std::string ReadString(bool _moveReadPos = true);
  [[nodiscard]] Vector3 ReadVector3(bool _moveReadPos = true);
  [[nodiscard]] Quaternion ReadQuaternion(bool _moveReadPos = true);

 private:
  // Throws PacketError(type) when nothing is left, out_of_range when fewer
  // than width bytes are left; returns the first byte to read.
  const std::uint8_t* Require(std::size_t width, const char* type) const;
  void InsertFront(std::int32_t value);
  // Before a write: a view becomes bytes of the packet's own.
  void Own();

  std::vector<std::uint8_t> buffer_;
  std::span<const std::uint8_t> view_;
  bool viewing_ = false;
  int readPos_ = 0;
  bool disposed_ = false;
};

}  // namespace Sarnelle

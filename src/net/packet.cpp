#include "net/packet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Sarnelle {
namespace {

// The two helpers below either keep or fully reverse the bytes, which is right for these two
// orders only.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian machines are not supported");

template <class T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, bytes, sizeof(T));
}

template <class T>
T LoadLittleEndian(const std::uint8_t* data) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, data, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a
// valid one (so that each bad byte becomes its own question mark).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 0;
  }
  return length;
}

}  // namespace

Packet::Packet(std::int32_t _id) { Write(_id); }

Packet::Packet(std::span<const std::uint8_t> _data) { SetBytes(_data); }

Packet::Packet(const Packet& other)
    : buffer_(other.Bytes().begin(), other.Bytes().end()), readPos_(other.readPos_), disposed_(other.disposed_) {}

Packet::Packet(Packet&& other) : readPos_(other.readPos_), disposed_(other.disposed_) {
  if (other.viewing_) buffer_.assign(other.view_.begin(), other.view_.end());
  else buffer_ = std::move(other.buffer_);
}

Packet& Packet::operator=(const Packet& other) {
  if (this != &other) {
    const std::span<const std::uint8_t> bytes = other.Bytes();
    buffer_.assign(bytes.begin(), bytes.end());
    viewing_ = false;
    view_ = {};
    readPos_ = other.readPos_;
    disposed_ = other.disposed_;
  }
  return *this;
}

Packet& Packet::operator=(Packet&& other) {
  if (this == &other) return *this;
  if (other.viewing_) buffer_.assign(other.view_.begin(), other.view_.end());
  else buffer_ = std::move(other.buffer_);
  viewing_ = false;
  view_ = {};
  readPos_ = other.readPos_;
  disposed_ = other.disposed_;
  return *this;
}

void Packet::Own() {
  if (!viewing_) return;
  buffer_.assign(view_.begin(), view_.end());
  viewing_ = false;
  view_ = {};
}

void Packet::Write(std::uint8_t _value) {
  Own();
  buffer_.push_back(_value);
}

void Packet::Write(std::span<const std::uint8_t> _value) {
  Own();
  buffer_.insert(buffer_.end(), _value.begin(), _value.end());
}

void Packet::Write(std::int16_t _value) {
  Own();
  AppendLittleEndian(buffer_, _value);
}
void Packet::Write(std::int32_t _value) {
  Own();
  AppendLittleEndian(buffer_, _value);
}
void Packet::Write(std::int64_t _value) {
  Own();
  AppendLittleEndian(buffer_, _value);
}
void Packet::Write(float _value) {
  Own();
  AppendLittleEndian(buffer_, _value);
}
void Packet::Write(double _value) {
  Own();
  AppendLittleEndian(buffer_, _value);
}
void Packet::Write(bool _value) {
  Own();
  buffer_.push_back(_value ? 1 : 0);
}

void Packet::Write(std::string_view _value) {
  Own();
  std::string ascii;
  ascii.reserve(_value.size());
  for (std::size_t i = 0; i < _value.size();) {
    const auto c = static_cast<unsigned char>(_value[i]);
    if (c < 0x80) {
      ascii.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(_value, i);
    ascii.push_back('?');
    i += length == 0 ? 1 : length;
  }
  if (ascii.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("text too long for a packet string");
  Write(static_cast<std::int32_t>(ascii.size()));
  buffer_.insert(buffer_.end(), ascii.begin(), ascii.end());
}

void Packet::Write(const Vector3& _value) {
  Write(_value.x);
  Write(_value.y);
  Write(_value.z);
}

void Packet::Write(const Quaternion& _value) {
  Write(_value.x);
  Write(_value.y);
  Write(_value.z);
  Write(_value.w);
}

void Packet::InsertFront(std::int32_t value) {
  Own();
  std::vector<std::uint8_t> front;
  front.reserve(4 + buffer_.size());
  AppendLittleEndian(front, value);
  front.insert(front.end(), buffer_.begin(), buffer_.end());
  buffer_.swap(front);
}

void Packet::SetID(std::int32_t id) { InsertFront(id); }

void Packet::WriteLength() {
  Own();
  if (buffer_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("packet too long for an int32 length");
  InsertFront(static_cast<std::int32_t>(buffer_.size()));
}

void Packet::InsertInt(std::int32_t _value) { InsertFront(_value); }

void Packet::SetBytes(std::span<const std::uint8_t> _data) {
  Own();
  buffer_.insert(buffer_.end(), _data.begin(), _data.end());
}

void Packet::Reset(bool _shouldReset) {
  if (_shouldReset) {
    buffer_.clear();
    viewing_ = false;
    view_ = {};
    readPos_ = 0;
  } else {
    readPos_ = std::max(0, readPos_ - 4);
  }
}

void Packet::SetReadPosition(int position) { readPos_ = std::clamp(position, 0, Length()); }

void Packet::Rewrap(std::span<const std::uint8_t> _data) {
  buffer_.assign(_data.begin(), _data.end());
  viewing_ = false;
  view_ = {};
  readPos_ = 0;
  disposed_ = false;
}

void Packet::View(std::span<const std::uint8_t> _data) {
  buffer_.clear();
  viewing_ = true;
  view_ = _data;
  readPos_ = 0;
  disposed_ = false;
}

void Packet::Dispose() {
  if (disposed_) return;
  buffer_.clear();
  buffer_.shrink_to_fit();
  viewing_ = false;
  view_ = {};
  readPos_ = 0;
  disposed_ = true;
}

const std::uint8_t* Packet::Require(std::size_t width, const char* type) const {
  const auto pos = static_cast<std::size_t>(readPos_);
  const std::span<const std::uint8_t> bytes = Bytes();
  if (pos >= bytes.size()) throw PacketError(std::string("Could not read value of type '") + type + "'!");
  if (bytes.size() - pos < width)
    throw std::out_of_range(std::string("not enough bytes left for a value of type '") + type + "'");
  return bytes.data() + pos;
}

std::uint8_t Packet::ReadByte(bool _moveReadPos) {
  const std::uint8_t value = *Require(1, "byte");
  if (_moveReadPos) readPos_ += 1;
  return value;
}

std::vector<std::uint8_t> Packet::ReadBytes(int _length, bool _moveReadPos) {
  // Zero bytes at the very end still fail: a reader needs one unread byte.
  if (_length < 0) {
    Require(1, "byte[]");
    throw std::out_of_range("negative byte count");
  }
  const std::uint8_t* data = Require(static_cast<std::size_t>(_length), "byte[]");
  std::vector<std::uint8_t> value(data, data + _length);
  if (_moveReadPos) readPos_ += _length;
  return value;
}

std::int16_t Packet::ReadShort(bool _moveReadPos) {
  const auto value = LoadLittleEndian<std::int16_t>(Require(2, "short"));
  if (_moveReadPos) readPos_ += 2;
  return value;
}

std::int32_t Packet::ReadInt(bool _moveReadPos) {
  const auto value = LoadLittleEndian<std::int32_t>(Require(4, "int"));
  if (_moveReadPos) readPos_ += 4;
  return value;
}

std::int64_t Packet::ReadLong(bool _moveReadPos) {
  const auto value = LoadLittleEndian<std::int64_t>(Require(8, "long"));
  if (_moveReadPos) readPos_ += 8;
  return value;
}

float Packet::ReadFloat(bool _moveReadPos) {
  const auto value = LoadLittleEndian<float>(Require(4, "float"));
  if (_moveReadPos) readPos_ += 4;
  return value;
}

double Packet::ReadDouble(bool _moveReadPos) {
  const auto value = LoadLittleEndian<double>(Require(8, "double"));
  if (_moveReadPos) readPos_ += 8;
  return value;
}

bool Packet::ReadBool(bool _moveReadPos) {
  const bool value = *Require(1, "bool") != 0;
  if (_moveReadPos) readPos_ += 1;
  return value;
}

std::string Packet::ReadString(bool _moveReadPos) {
  static constexpr const char* kError = "Could not read value of type 'string'!";
  const auto pos = static_cast<std::size_t>(readPos_);
  const std::span<const std::uint8_t> bytes = Bytes();
  if (bytes.size() - std::min(pos, bytes.size()) < 4) throw PacketError(kError);
  const auto count = LoadLittleEndian<std::int32_t>(bytes.data() + pos);
  if (count < 0 || bytes.size() - pos - 4 < static_cast<std::size_t>(count)) throw PacketError(kError);
  std::string value(reinterpret_cast<const char*>(bytes.data() + pos + 4), static_cast<std::size_t>(count));
  for (char& c : value)
    if (static_cast<unsigned char>(c) > 127) c = '?';
  if (_moveReadPos) readPos_ += 4 + count;
  return value;
}

Vector3 Packet::ReadVector3(bool _moveReadPos) {
  const std::uint8_t* data = Require(12, "float");
  Vector3 value{LoadLittleEndian<float>(data), LoadLittleEndian<float>(data + 4), LoadLittleEndian<float>(data + 8)};
  if (_moveReadPos) readPos_ += 12;
  return value;
}

Quaternion Packet::ReadQuaternion(bool _moveReadPos) {
  const std::uint8_t* data = Require(16, "float");
  Quaternion value{LoadLittleEndian<float>(data), LoadLittleEndian<float>(data + 4), LoadLittleEndian<float>(data + 8),
                   LoadLittleEndian<float>(data + 12)};
  if (_moveReadPos) readPos_ += 16;
  return value;
}

}  // namespace Sarnelle

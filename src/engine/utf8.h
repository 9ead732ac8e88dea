#pragma once
// Minimal UTF-8 helpers for text editing: code points are the unit of the
// cursor. Malformed bytes count as one code point each.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

std::size_t Length(std::string_view s);
// Byte offset of code point `index` (the size for index >= Length).
std::size_t Offset(std::string_view s, std::size_t index);
// Keeps the first `count` code points.
std::string Prefix(std::string_view s, std::size_t count);
// Drops control characters (below U+0020 and DEL).
std::string StripControl(std::string_view s);

}  // namespace Engine::Utf8

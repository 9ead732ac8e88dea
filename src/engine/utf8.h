#pragma once
// Minimal UTF-8 helpers for text editing: code points are the unit of the
// cursor. Malformed bytes count as one code point each (U+FFFD).

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

// The code point at byte `i`, moving `i` past it. Precondition: i < size.
char32_t NextCodePoint(std::string_view s, std::size_t& i);

// The direction a letter gives its text. Arabic-script digits count as right
// to left here; a caller that lays digits out left to right checks them first.
enum class Strong { None, Left, Right };
Strong StrongDirection(char32_t c);

std::size_t Length(std::string_view s);
// Byte offset of code point `index` (the size for index >= Length).
std::size_t Offset(std::string_view s, std::size_t index);
// Keeps the first `count` code points.
std::string Prefix(std::string_view s, std::size_t count);
// Drops control characters (below U+0020 and DEL).
std::string StripControl(std::string_view s);

}  // namespace Engine::Utf8

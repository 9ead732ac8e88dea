#pragma once
// Compile-time facts about the types the XML writer and reader handle: list and
// optional detection, item element names and root names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/record_fields.h"

namespace Data::Xml {

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Element name of one item of a list of T.
template <class T>
constexpr std::string_view ItemName() {
  if constexpr (Record<T>) return RecordTraits<T>::name;
  else if constexpr (std::is_same_v<T, std::int64_t>) return "long";
  else if constexpr (std::is_same_v<T, std::int32_t>) return "int";
  else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) return "string";
  else static_assert(!sizeof(T), "no list item form for this type");
}

template <class T>
std::string RootName() {
  if constexpr (Record<T>) {
    return std::string(RecordTraits<T>::name);
  } else {
    static_assert(IsVector<T>::value, "a root is a record or a list");
    std::string name(ItemName<typename T::value_type>());
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return "ArrayOf" + name;
  }
}

}  // namespace Data::Xml

#pragma once
// Every type the codec reads, as a table: its root element's name and a round trip
// (read the text, write it, read that, write again). Shared by the codec fuzz target
// and the seed writer, so that a seed's first byte picks the type its XML is of.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/codec.h"
#include "data/records.h"
#include "data/xml_types.h"

namespace Fuzz {

struct CodecType {
  std::string root;
  // Desrialize, then Serialize; nullopt when the text reads as nil. Throws CodecError.
  std::optional<std::string> (*roundTrip)(std::string_view);
  std::string (*sample)();  // a default value's text ("" when it cannot be written)
};

template <class T>
std::optional<std::string> RoundTrip(std::string_view text) {
  const std::optional<T> value = Data::Desrialize<T>(text);
  if (!value) return std::nullopt;
  return Data::Serialize<T>(*value);
}

template <class T>
std::string Sample() {
  try {
    return Data::Serialize<T>(T{});
  } catch (const Data::CodecError&) {
    return {};  // some defaults are not writable (a Research of no type)
  }
}

template <class T>
CodecType TypeOf() {
  return {Data::Xml::RootName<T>(), &RoundTrip<T>, &Sample<T>};
}

inline const std::vector<CodecType>& CodecTypes() {
  static const std::vector<CodecType> types = [] {
    std::vector<CodecType> t;
#define FUZZ_CODEC_TYPE(R)        \
  t.push_back(TypeOf<Data::R>()); \
  t.push_back(TypeOf<std::vector<Data::R>>());
    DATA_FOR_EACH_RECORD(FUZZ_CODEC_TYPE)
#undef FUZZ_CODEC_TYPE
    t.push_back(TypeOf<std::vector<std::int64_t>>());
    t.push_back(TypeOf<std::vector<std::int32_t>>());
    t.push_back(TypeOf<std::vector<std::string>>());
    t.push_back(TypeOf<std::vector<std::optional<std::string>>>());
    return t;
  }();
  return types;
}

}  // namespace Fuzz

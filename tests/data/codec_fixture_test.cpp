// Every case of the reference XML texts: the written bytes, the read-back
// rewrite, and the hand-written reader inputs.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "codec_test_env.h"
#include "data/codec.h"
#include "value_notation.h"

namespace {

using codec_test::Exists;
using codec_test::FixtureDir;
using codec_test::ReadFile;

struct Codec {
  // Builds the value from its notation and writes it; sets *madeEmpty when the
  // notation held a null list our model keeps as an empty one.
  std::function<std::string(std::string_view, bool*)> write;
  // Reads the text and writes what it gives.
  std::function<std::string(std::string_view)> reread;
};

template <class T>
Codec Make() {
  return {[](std::string_view n, bool* madeEmpty) {
            return Data::Serialize(notation::Build<std::optional<T>>(n, madeEmpty));
          },
          [](std::string_view xml) { return Data::Serialize(Data::Desrialize<T>(xml)); }};
}

const std::map<std::string, Codec>& Codecs() {
  static const std::map<std::string, Codec> codecs = [] {
    std::map<std::string, Codec> m;
#define DATA_TEST_CODEC(R)         \
  m["Data." #R] = Make<Data::R>(); \
  m["List<Data." #R ">"] = Make<std::vector<Data::R>>();
    DATA_FOR_EACH_RECORD(DATA_TEST_CODEC)
#undef DATA_TEST_CODEC
    m["List<long>"] = Make<std::vector<std::int64_t>>();
    m["List<int>"] = Make<std::vector<std::int32_t>>();
    m["List<string>"] = Make<std::vector<std::optional<std::string>>>();
    return m;
  }();
  return codecs;
}

struct Case {
  std::string file;
  std::string type;
  std::string description;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.file; }

std::vector<Case> LoadIndex() {
  std::vector<Case> cases;
  std::istringstream in(ReadFile(FixtureDir() + "INDEX.tsv"));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto t1 = line.find('\t');
    const auto t2 = line.find('\t', t1 + 1);
    cases.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
  }
  return cases;
}

std::string Stem(const std::string& file) {
  for (const char* suffix : {".error.txt", ".input.xml", ".xml"}) {
    const std::string s = suffix;
    if (file.size() > s.size() && file.compare(file.size() - s.size(), s.size(), s) == 0)
      return file.substr(0, file.size() - s.size());
  }
  return file;
}

std::string TestName(const testing::TestParamInfo<Case>& info) {
  std::string n = Stem(info.param.file);
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// The platform's reader makes a list whose constructor default is null into an
// empty list when its element is absent; ours keeps it null, as the data model
// says. For these cases the read-back text is the written text itself.
const std::set<std::string> kNullListKept = {"default_OpponentData", "default_ClanWarSearch", "opponent_lists_null"};

class WrittenCase : public testing::TestWithParam<Case> {};

TEST_P(WrittenCase, WritesTheReferenceBytes) {
  const Case& c = GetParam();
  const Codec& codec = Codecs().at(c.type);
  const std::string value = c.description.substr(c.description.find(" :: ") + 4);
  const std::string stem = Stem(c.file);
  bool madeEmpty = false;
  if (c.file.ends_with(".error.txt")) {
    EXPECT_THROW(codec.write(value, &madeEmpty), Data::CodecError);
    return;
  }
  const std::string written = codec.write(value, &madeEmpty);
  // A null list that our model holds as an empty one writes what reading gives.
  const std::string expectedFile = FixtureDir() + stem + (madeEmpty ? ".reread.xml" : ".xml");
  EXPECT_EQ(written, ReadFile(expectedFile)) << expectedFile;
}

TEST_P(WrittenCase, ReadsBackAndWritesAgain) {
  const Case& c = GetParam();
  if (c.file.ends_with(".error.txt")) return;  // nothing was written
  const Codec& codec = Codecs().at(c.type);
  const std::string stem = Stem(c.file);
  const std::string text = ReadFile(FixtureDir() + c.file);
  if (Exists(FixtureDir() + stem + ".reread.error.txt")) {
    EXPECT_THROW(codec.reread(text), Data::CodecError);
    return;
  }
  const bool platformRereadDiffers = Exists(FixtureDir() + stem + ".reread.xml") && !kNullListKept.contains(stem);
  const std::string expected = ReadFile(FixtureDir() + stem + (platformRereadDiffers ? ".reread.xml" : ".xml"));
  EXPECT_EQ(codec.reread(text), expected);
}

class ReadCase : public testing::TestWithParam<Case> {};

TEST_P(ReadCase, ReadsAsTheExpectedFileShows) {
  const Case& c = GetParam();
  const Codec& codec = Codecs().at(c.type);
  const std::string stem = Stem(c.file);
  const std::string input = ReadFile(FixtureDir() + c.file);
  if (Exists(FixtureDir() + stem + ".error.txt")) {
    EXPECT_THROW(codec.reread(input), Data::CodecError);
    return;
  }
  std::string expected = ReadFile(FixtureDir() + stem + ".expected.xml");
  if (stem == "read_absent_lists") {
    // OpponentData.buildings defaults to null and stays null when absent (the
    // platform's reader gives an empty list here).
    const std::string emptyList = "\n  <buildings />";
    const auto at = expected.rfind(emptyList);
    ASSERT_NE(at, std::string::npos);
    expected.erase(at, emptyList.size());
  }
  EXPECT_EQ(codec.reread(input), expected);
}

std::vector<Case> Written() {
  std::vector<Case> out;
  for (auto& c : LoadIndex())
    if (!c.file.starts_with("read_")) out.push_back(c);
  return out;
}

std::vector<Case> Reads() {
  std::vector<Case> out;
  for (auto& c : LoadIndex())
    if (c.file.starts_with("read_")) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenCase, testing::ValuesIn(Written()), TestName);
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadCase, testing::ValuesIn(Reads()), TestName);

TEST(FixtureIndex, CoversEveryFixtureFile) {
  // Guards against a case silently dropping out of the index parsing.
  EXPECT_EQ(Written().size() + Reads().size(), 120u);
  for (const auto& c : LoadIndex()) EXPECT_TRUE(Codecs().contains(c.type)) << c.type;
}

}  // namespace

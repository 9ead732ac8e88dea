#pragma once
// Shared by the codec tests: fixture paths and the fixed local zone the fixtures
// were written under (+05:30 for every date).

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace codec_test {

inline const bool kLocalZoneSet = [] {
  setenv("TZ", "IST-5:30", 1);
  tzset();
  return true;
}();

inline std::string FixtureDir() { return std::string(BASEFRONT_TEST_DATA) + "/fixtures/xml/"; }

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace codec_test

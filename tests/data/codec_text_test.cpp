// Base64 of players' texts, e-mail validity, MD5 and random codes.

#include <gtest/gtest.h>

#include "data/text.h"

namespace {

// Inputs of one to six bytes go twice through the three possible remainders, which decide the
// padding. "f" is 01100110: the first six bits are 25, "Z", the remaining 10 is filled up to
// 100000, or 32, "g", and two "=" complete the group of four.
TEST(Base64, EncodesTheRfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Data::EncodeString(plain), encoded);
    EXPECT_EQ(Data::DecodeString(encoded), plain);
  }
}

// Text is encoded by its UTF-8 bytes and not by its characters: the four letters of the last line
// take 8 bytes and so give 12 output characters, one of them padding.
TEST(Base64, RoundTripsPersianChineseAndEmoji) {
  for (const char* text : {"سلام دنیا", "你好，世界", "Sara~>", "😀 <b>&</b>", "a\tb\nc"}) {
    const std::string encoded = Data::EncodeString(text);
    // Only the standard alphabet with "+" and "/" may appear. "Sara~>" reaches its end: it encodes
    // to "U2FyYX4+".
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(Data::DecodeString(encoded), text);
  }
  EXPECT_EQ(Data::EncodeString("سلام"), "2LPZhNin2YU=");
}

TEST(Base64, DecodeFallsBackToTheInputWhenItIsNotBase64) {
  // The default names: "Player" is not Base64 (6 letters); "Clan" is, and gives
  // the bytes 0A 56 A7, of which the last is not UTF-8.
  EXPECT_EQ(Data::DecodeString("Player"), "Player");
  EXPECT_EQ(Data::DecodeString("Clan"), "\nV\xEF\xBF\xBD");
  // Each of these breaks a different rule: length, characters after or amid the padding, too few
  // letters before it, or a character outside the alphabet. "Zm 9" fails because white space is
  // dropped first, leaving three letters. The input then comes back whole, without a partly
  // decoded result.
  for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zm9v!", "Zm 9", "====", "Zm9v=Zg="})
    EXPECT_EQ(Data::DecodeString(bad), bad) << bad;
  EXPECT_EQ(Data::DecodeString(" Zm9v\r\nYmFy "), "foobar");  // white space is ignored
}

// The invalid byte cannot be recovered after a round trip; the replacement character takes its
// place and the valid "a" is kept.
TEST(Base64, EncodesInvalidUtf8AsReplacementCharacters) {
  EXPECT_EQ(Data::DecodeString(Data::EncodeString("a\xFF")), "a\xEF\xBF\xBD");
}

// The whole text must be one address, apart from white space around it, so a display name or angle
// brackets are refused. A domain needs no dot, as "a@b" shows. Dots in an unquoted local part may
// not lead, end or double, and a space there is accepted only within quotes.
TEST(IsEmailValid, AcceptsBareAddressesOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"player@example.com", true},
      {"  player@example.com \t", true},
      {"first.last+tag@sub.example.org", true},
      {"a@b", true},
      {"\"quoted name\"@example.com", true},
      {"user@[192.168.0.1]", true},
      {"کاربر@example.com", true},
      {"player@example.com.", false},
      {"Player <player@example.com>", false},
      {"<player@example.com>", false},
      {"player", false},
      {"@example.com", false},
      {"player@", false},
      {"a..b@example.com", false},
      {".a@example.com", false},
      {"a.@example.com", false},
      {"a@b@c.com", false},
      {"a b@example.com", false},
      {"player@exa mple.com", false},
      {"player@example..com", false},
      {"", false},
      {"   ", false},
  };
  for (const auto& [email, valid] : cases) EXPECT_EQ(Data::IsEmailValid(email), valid) << email;
}

// No text is refused for being empty, for its script or for holding markup.
TEST(IsMessageGoodToSend, AcceptsEveryText) {
  for (const char* m : {"", "hello", "سلام", "<script>"}) EXPECT_TRUE(Data::IsMessageGoodToSend(m));
}

// Digests are 32 lower-case hex digits. The lengths matter as well: 62 bytes leave no room for the
// padding and length field in the first 64-byte block, and 80 bytes fill more than one block with
// data.
TEST(EncrypteToMD5, MatchesTheRfc1321Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [data, digest] : cases) EXPECT_EQ(Data::EncrypteToMD5(data), digest) << data;
}

// Zero and negative lengths give an empty code and no error. The code is text, so a leading zero
// counts towards the length.
TEST(RandomCode, GivesDigitsOfTheAskedLength) {
  EXPECT_EQ(Data::RandomCode(0), "");
  EXPECT_EQ(Data::RandomCode(-3), "");
  const std::string code = Data::RandomCode(6);
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  // Every digit turns up in a long code (fails by chance with probability ~1e-40).
  const std::string longCode = Data::RandomCode(1000);
  for (char d = '0'; d <= '9'; ++d) EXPECT_NE(longCode.find(d), std::string::npos) << d;
}

// The number of replacements depends on where a sequence stops being possible. E4 BD is the start
// of a valid three-byte character and gives one; C0 can start none, so C0 and AF are replaced
// separately. A stray 80 costs only itself, and its neighbours stay.
TEST(Utf8, RepairReplacesEachMaximalInvalidPart) {
  EXPECT_TRUE(Data::IsValidUtf8("plain سلام 😀"));
  EXPECT_FALSE(Data::IsValidUtf8("\xC0\xAF"));
  EXPECT_FALSE(Data::IsValidUtf8("\xED\xA0\x80"));           // a surrogate
  EXPECT_FALSE(Data::IsValidUtf8("\xF4\x90\x80\x80"));       // past U+10FFFF
  EXPECT_EQ(Data::ToValidUtf8("\xE4\xBD"), "\xEF\xBF\xBD");  // a truncated sequence is one replacement
  EXPECT_EQ(Data::ToValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Data::ToValidUtf8("a\x80z"), "a\xEF\xBF\xBDz");
}

}  // namespace

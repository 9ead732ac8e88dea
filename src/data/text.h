#pragma once
// Small text functions shared with the server: the Base64 form of players' free
// texts, e-mail validity, random codes, MD5, and UTF-8 repair.
//
// EncodeString and DecodeString never fail: on bad input they return it unchanged.
// Pure functions (RandomCode draws from the system's cryptographic source); safe
// from any thread.

#include <string>
#include <string_view>

namespace Data {

// Standard Base64 with padding, no line breaks, of the text's UTF-8 bytes.
std::string EncodeString(std::string_view input);
// The text whose UTF-8 bytes `input` holds as Base64 (invalid UTF-8 becomes
// U+FFFD); `input` itself when it is not valid Base64.
std::string DecodeString(std::string_view input);

// A bare address (no display name, no angle brackets), after trimming white space;
// never one that ends with a point.
bool IsEmailValid(std::string_view email);
// Every text may be sent.
bool IsMessageGoodToSend(std::string_view message);
// `length` decimal digits from a cryptographic source; "" for length <= 0.
std::string RandomCode(int length);
// MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
std::string EncrypteToMD5(std::string_view data);

bool IsValidUtf8(std::string_view bytes);
// Replaces each maximal invalid subsequence with U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace Data

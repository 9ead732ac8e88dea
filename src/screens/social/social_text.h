#pragma once
// Text helpers of the social screens: trimming what a player typed, counting
// its characters, the time shown on a chat row, and a few decisions on
// which language a message is shown in. Pure functions except Current*,
// which read the scene's language.

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/language.h"

class SocialText {
 public:
  SocialText() = delete;

  // White space removed at both ends: ASCII spaces and controls 9-13 and
  // the Unicode space separators (no-break, ideographic, ...).
  static std::string Trim(std::string_view utf8);
  // Characters (code points) of a UTF-8 text; a broken byte counts as one.
  static std::size_t CodePoints(std::string_view utf8);
  // Every "'" doubled, as the server's chat store expects.
  static std::string DoubleApostrophes(std::string_view text);
  // The send time of a chat message, "yyyy-MM-dd HH:mm:ss"; a text that
  // does not read as a date and time shows the earliest date.
  static std::string ChatTime(std::string_view text);
};

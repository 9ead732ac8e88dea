#pragma once
// Fonts for the SDL renderer: one family per script, found through
// fontconfig (or given as a file), opened with SDL2_ttf per pixel size and
// kept in a small cache. A family whose font cannot be found or opened is a
// logged error (once) and falls back to the Latin font; when even that is
// missing, Get returns null and text measures by an estimate and draws
// nothing. Main thread only.

#include <array>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/sdl/text_runs.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct FontSource {
  std::string family;  // asked of fontconfig, with `lang`
  std::string lang;
  std::string file;  // when set, used as is instead of fontconfig
  int index = 0;     // face within a collection file
};

struct FontChoices {
  std::array<FontSource, kFontScriptCount> sources{{
      {"DejaVu Sans", "en", "", 0},
      {"Noto Sans Arabic", "fa", "", 0},
      {"WenQuanYi Micro Hei", "zh-cn", "", 0},
      {"Symbola", "", "", 0},
  }};
  FontSource& operator[](FontScript s) { return sources[static_cast<std::size_t>(s)]; }
};

class FontLibrary {
 public:
  explicit FontLibrary(FontChoices choices = {}, std::size_t capacity = 48);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font drawing `script` at `size` pixels per em, after fallback; null
  // when no font can be opened. Valid until the next Get.
  TTF_Font* Get(FontScript script, int size);
  bool HasGlyph(FontScript script, int size, char32_t c);
  // The file a script resolved to ("" when none); resolves on first use.
  const std::string& FileOf(FontScript script);
  std::size_t cachedFonts() const { return lru_.size(); }

 private:
  struct Resolved {
    bool done = false;
    bool usable = false;  // false: fall back to Latin
    std::string file;
    int index = 0;
  };
  struct Entry {
    std::string file;
    int index;
    int size;
    TTF_Font* font;
  };
  const Resolved& Resolve(FontScript script);
  TTF_Font* Open(const std::string& file, int index, int size);

  FontChoices choices_;
  std::size_t capacity_;
  std::array<Resolved, kFontScriptCount> resolved_{};
  std::array<bool, kFontScriptCount> fellBack_{};
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
  std::unordered_map<std::string, bool> failedFiles_;
  bool ttfReady_ = false;
};

}  // namespace Engine

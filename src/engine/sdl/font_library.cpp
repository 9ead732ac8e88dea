/*
 * Turns a script and a pixel size into an open SDL_ttf font in two steps: Resolve settles which
 * file and face serve the script, and Open finds or loads that face at the size. Get joins the two
 * and tries the Latin font when either step fails. Open fonts sit in a list ordered by last use,
 * with a map from key to list position, and the two must change together. Eviction closes the
 * font, so a pointer handed out lasts no longer than its entry.
 */
#include "engine/sdl/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/log.h"

namespace Engine {

namespace {

const char* ScriptName(FontScript s) {
  switch (s) {
    case FontScript::Latin: return "Latin";
    case FontScript::Arabic: return "Arabic";
    case FontScript::Han: return "Chinese";
    case FontScript::Symbol: return "emoji and symbol";
  }
  return "?";
}

// A character every font of the script must have.
char32_t ProbeOf(FontScript s) {
  switch (s) {
    case FontScript::Latin: return U'A';
    case FontScript::Arabic: return 0x0633;   // seen
    case FontScript::Han: return 0x4F60;      // you
    case FontScript::Symbol: return 0x1F600;  // grinning face
  }
  return U'A';
}

// The newlines keep the parts apart: index 1 at size 12 and index 11 at size 2 would otherwise
// both end in "112". Eviction in Open rebuilds the key from the entry, so both uses must format it
// alike.
std::string KeyOf(const std::string& file, int index, int size) {
  return file + '\n' + std::to_string(index) + '\n' + std::to_string(size);
}

}  // namespace

// With a floor of 4, even a capacity of 0 leaves room for the font Open has just put in front, so
// eviction never closes the one it is about to return.
FontLibrary::FontLibrary(FontChoices choices, std::size_t capacity)
    : choices_(std::move(choices)), capacity_(std::max<std::size_t>(capacity, 4)) {
  if (TTF_Init() != 0) {
    Log::Error("font: SDL_ttf did not start: {}", TTF_GetError());
  } else {
    ttfReady_ = true;
  }
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed while SDL_ttf still runs, hence before TTF_Quit.
  for (auto& e : lru_) TTF_CloseFont(e.font);
  lru_.clear();
  byKey_.clear();
  if (ttfReady_) TTF_Quit();
}

const FontLibrary::Resolved& FontLibrary::Resolve(FontScript script) {
  Resolved& r = resolved_[static_cast<std::size_t>(script)];
  if (r.done) return r;
  // Set before the search, so a failed search is remembered too and its error is logged once.
  r.done = true;
  const FontSource& src = choices_[script];
  if (!src.file.empty()) {
    r.file = src.file;
    r.index = src.index;
    // A file given by the caller is not checked here; if it cannot be opened, Open reports it.
    r.usable = true;
    return r;
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    Log::Error("font: fontconfig could not make a pattern for {} text", ScriptName(script));
    return r;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(src.family.c_str()));
  if (!src.lang.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(src.lang.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // fontconfig answers with its nearest font even when the family is not installed, so a match
  // alone is not enough; the probe character below decides whether the font covers the script.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    Log::Error("font: no font found for {} text (wanted {}); using the Latin font", ScriptName(script), src.family);
    return r;
  }
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  FcCharSet* charset = nullptr;
  int index = 0;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetString(match, FC_FAMILY, 0, &family);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch && charset &&
                FcCharSetHasChar(charset, ProbeOf(script));
  // The file, family and charset pointers belong to match, so whatever is kept is copied before
  // match is destroyed.
  std::string familyName = family ? reinterpret_cast<const char*>(family) : "";
  if (!file || !covers) {
    Log::Error("font: no installed font draws {} text (wanted {}); using the Latin font", ScriptName(script),
               src.family);
  } else {
    r.file = reinterpret_cast<const char*>(file);
    r.index = index;
    r.usable = true;
    if (familyName != src.family) {
      Log::Warn("font: {} is not installed; {} text uses {}", src.family, ScriptName(script), familyName);
    }
  }
  FcPatternDestroy(match);
  return r;
}

const std::string& FontLibrary::FileOf(FontScript script) { return Resolve(script).file; }

TTF_Font* FontLibrary::Open(const std::string& file, int index, int size) {
  std::string key = KeyOf(file, index, size);
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    // splice moves the node without copying it, so the iterator held in byKey_ stays valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->font;
  }
  // Failures are kept by file alone: after one, no new size or face of that file is tried, though
  // fonts already open are still found above.
  if (failedFiles_.count(file)) return nullptr;
  TTF_Font* font = TTF_OpenFontIndex(file.c_str(), size, index);
  if (!font) {
    Log::Error("font: cannot open {}: {}", file, TTF_GetError());
    failedFiles_[file] = true;
    return nullptr;
  }
  lru_.push_front(Entry{file, index, size, font});
  byKey_[key] = lru_.begin();
  while (lru_.size() > capacity_) {
    Entry& last = lru_.back();
    byKey_.erase(KeyOf(last.file, last.index, last.size));
    TTF_CloseFont(last.font);
    lru_.pop_back();
  }
  return font;
}

TTF_Font* FontLibrary::Get(FontScript script, int size) {
  if (!ttfReady_) return nullptr;
  size = std::clamp(size, 1, 1000);
  const Resolved& r = Resolve(script);
  if (r.usable) {
    if (TTF_Font* f = Open(r.file, r.index, size)) return f;
    auto& said = fellBack_[static_cast<std::size_t>(script)];
    if (!said) {
      said = true;
      Log::Error("font: {} text falls back to the Latin font", ScriptName(script));
    }
  }
  if (script == FontScript::Latin) return nullptr;
  const Resolved& latin = Resolve(FontScript::Latin);
  if (!latin.usable) return nullptr;
  return Open(latin.file, latin.index, size);
}

bool FontLibrary::HasGlyph(FontScript script, int size, char32_t c) {
  TTF_Font* f = Get(script, size);
  return f && TTF_GlyphIsProvided32(f, c) != 0;
}

}  // namespace Engine

/*
 * Fits a text into a rectangle by its overflow rule and draws the result. Fit measures with the
 * renderer, shrinks the size or cuts the text, and keeps the outcome with a key of what it was
 * made for; Draw paints that outcome inside a clip. Setters need not clear the cache, since the
 * next Fit compares the key. The style's wrap flag mirrors the rule, so the two must change
 * together.
 */
#include "engine/text.h"

#include <algorithm>
#include <cmath>

#include "engine/utf8.h"

namespace Engine {

namespace {

constexpr const char* kEllipsis = "\u2026";
// Widths are measured in whole pixels by the SDL renderer.
constexpr float kSlack = 0.5f;

bool IsSpaceAt(std::string_view s, std::size_t i) { return s[i] == ' '; }

}  // namespace

Text::Text(std::string text) : text_(std::move(text)) { style_.color = {20, 20, 20, 255}; }

void Text::SetStyle(const TextStyle& s) {
  // Compared before the style is overwritten. When wrap stays the same, a rule chosen earlier,
  // such as Ellipsis, survives the new style.
  const bool wrapChanged = s.wrap != style_.wrap;
  style_ = s;
  if (wrapChanged) SetWrap(s.wrap);
}

void Text::SetWrap(bool wrap) {
  if (wrap) {
    overflow_ = Overflow::Wrap;
  } else if (overflow_ == Overflow::Wrap) {
    overflow_ = Overflow::ShrinkThenEllipsis;
  }
  style_.wrap = wrap;
}

void Text::SetOverflow(Overflow rule) {
  overflow_ = rule;
  style_.wrap = rule == Overflow::Wrap;
}

float Text::minFontSize() const {
  if (minSize_ > 0.0f) return std::min(minSize_, style_.size);
  // Size 30 goes down to 18; size 12 stops at 10, not 7; size 8 stays 8, as the minimum never
  // exceeds the size itself.
  return std::min(style_.size, std::max(10.0f, std::floor(style_.size * 0.6f)));
}

bool Text::cutAllowed() const {
  return overflow_ == Overflow::Ellipsis || overflow_ == Overflow::ShrinkThenEllipsis || overflow_ == Overflow::Clip;
}

const TextFit& Text::Fit(Renderer& r, const Rect& rect) {
  FitKey& k = fitKey_;
  // Colour and alignment are left out because they do not change the fit. The text is compared
  // last, after the cheap fields.
  if (k.size == style_.size && k.w == rect.w && k.h == rect.h && k.minSize == minSize_ && k.rule == overflow_ &&
      k.rtl == style_.rightToLeft && k.renderer == &r && k.text == text_)
    return fit_;
  fitKey_ = FitKey{text_, style_.size, rect.w, rect.h, minSize_, overflow_, style_.rightToLeft, &r};
  TextFit f;
  f.shown = text_;
  f.size = style_.size;
  const float w = rect.w, h = rect.h, lo = minFontSize();
  if (text_.empty()) {
    fit_ = std::move(f);
    return fit_;
  }

  if (overflow_ == Overflow::Wrap) {
    // The last line's room under the letters does not need to fit.
    auto needed = [&](float size) {
      const Vec2 m = r.MeasureWrapped(text_, size, w, style_.rightToLeft);
      // A line of size 20 that measures 26 high has 6 to spare, so two lines of 52 need only 46.
      const float single = r.MeasureText(text_, size).y;
      return Vec2{m.x, m.y - std::max(0.0f, single - size)};
    };
    Vec2 m = needed(f.size);
    for (int i = 0; i < 40 && m.y > h + kSlack && f.size > lo; ++i) {
      // Drops about 8%, at least one pixel: 30 becomes 28, 20 becomes 19. The pass limit bounds
      // the measuring.
      f.size = std::max(lo, f.size - std::max(1.0f, std::floor(f.size * 0.08f)));
      m = needed(f.size);
    }
    f.extent = r.MeasureWrapped(text_, f.size, w, style_.rightToLeft);
    f.overflows = m.y > h + kSlack || m.x > w + kSlack;
    fit_ = std::move(f);
    return fit_;
  }

  auto width = [&](std::string_view s, float size) { return r.MeasureText(s, size).x; };
  float full = width(text_, f.size);
  const bool shrink = overflow_ == Overflow::Shrink || overflow_ == Overflow::ShrinkThenEllipsis;
  if (shrink && (full > w + kSlack || f.size > h + kSlack)) {
    float s = f.size;
    // A first guess by proportion: 200 wide at size 20 in a box of 150 gives 15. Widths need not
    // scale evenly, so the loop below measures and steps down further.
    if (full > w + kSlack && full > 0.0f) s = std::floor(s * w / full);
    s = std::clamp(std::min(s, std::floor(h + kSlack)), lo, f.size);
    while (s > lo && width(text_, s) > w + kSlack) s = std::max(lo, s - 1.0f);
    f.size = s;
    full = width(text_, s);
  }
  const bool ellipsis = overflow_ == Overflow::Ellipsis || overflow_ == Overflow::ShrinkThenEllipsis;
  if (ellipsis && full > w + kSlack) {
    // The longest logical prefix that fits with the ellipsis after it.
    const std::size_t n = Utf8::Length(text_);
    std::size_t good = 0, a = 0, b = n;
    while (a < b) {
      // Rounds up, so that a = mid always moves on; rounding down would loop forever once b is a +
      // 1. If no prefix fits, only the ellipsis is left.
      const std::size_t mid = a + (b - a + 1) / 2;
      std::string s = Utf8::Prefix(text_, mid);
      if (width(s + kEllipsis, f.size) <= w + kSlack) {
        good = mid;
        a = mid;
      } else {
        b = mid - 1;
      }
    }
    // Spaces before the cut are dropped, so "Hello " becomes "Hello…".
    std::string s = Utf8::Prefix(text_, good);
    while (!s.empty() && IsSpaceAt(s, s.size() - 1)) s.pop_back();
    f.shown = s + kEllipsis;
    f.ellipsis = true;
  }
  f.extent = r.MeasureText(f.shown, f.size);
  f.overflows = f.extent.x > w + kSlack || f.size > h + kSlack;
  fit_ = std::move(f);
  return fit_;
}

void Text::Draw(DrawContext& ctx, const Rect& rect) {
  if (text_.empty() || style_.color.a == 0) return;
  const TextFit& f = Fit(ctx.renderer(), rect);
  // A copy, because writing the fitted size into the style would make the next Fit start from the
  // shrunken size.
  TextStyle st = style_;
  st.size = f.size;
  st.wrap = overflow_ == Overflow::Wrap;
  // Letters of a line may reach a little above and below its box; the
  // sides are where texts run into their neighbours.
  const float reach = f.size * 0.3f;
  ctx.PushClip({rect.x, rect.y - reach, rect.w, rect.h + 2.0f * reach});
  ctx.renderer().DrawText(rect, f.shown, st);
  ctx.PopClip();
}

}  // namespace Engine

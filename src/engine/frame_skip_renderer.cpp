/*
 * Records each drawing call as bytes in frame_ and compares the whole recording with the last
 * drawn one at EndFrame. If they match, the inner renderer gets no drawing calls for that frame;
 * otherwise Replay decodes the bytes and issues the calls in their original order. Calls must sit
 * between BeginFrame, which empties the recording, and EndFrame.
 */
#include "engine/frame_skip_renderer.h"

#include <cstring>
#include <type_traits>

namespace Engine {

namespace {

// Reads values back from a recording. It does no bounds checks, so types and order must match the
// Put calls exactly; a field added to one side must be added to the other.
struct Reader {
  const char* p;
  const char* end;
  template <class T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
  }
  Rect GetRect() {
    Rect r;
    r.x = Get<float>(), r.y = Get<float>(), r.w = Get<float>(), r.h = Get<float>();
    return r;
  }
  // Braced initialisers are evaluated left to right, so the channels are read in the order they
  // were written.
  Color GetColor() { return {Get<std::uint8_t>(), Get<std::uint8_t>(), Get<std::uint8_t>(), Get<std::uint8_t>()}; }
};

}  // namespace

template <class T>
void FrameSkipRenderer::Put(const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  frame_.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Fields go one by one: struct padding would make equal frames differ.
void FrameSkipRenderer::BeginFrame(Color clear) {
  frame_.clear();
  // The clear colour has no Op in front of it; Replay reads it before entering its loop.
  Put(clear.r), Put(clear.g), Put(clear.b), Put(clear.a);
}

void FrameSkipRenderer::FillRect(const Rect& rect, Color color) {
  Put(Op::Fill);
  Put(rect.x), Put(rect.y), Put(rect.w), Put(rect.h);
  Put(color.r), Put(color.g), Put(color.b), Put(color.a);
}

void FrameSkipRenderer::Triangles(std::span<const Vertex> vertices) {
  Put(Op::Triangles);
  // The count tells Replay where the vertices end, as records carry no other length.
  Put(static_cast<std::uint64_t>(vertices.size()));
  for (const Vertex& v : vertices) {
    Put(v.position.x), Put(v.position.y);
    Put(v.color.r), Put(v.color.g), Put(v.color.b), Put(v.color.a);
  }
}

void FrameSkipRenderer::DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) {
  Put(Op::Text);
  Put(box.x), Put(box.y), Put(box.w), Put(box.h);
  Put(style.size);
  Put(style.color.r), Put(style.color.g), Put(style.color.b), Put(style.color.a);
  Put(style.halign), Put(style.valign), Put(style.rightToLeft), Put(style.wrap);
  Put(static_cast<std::uint64_t>(utf8.size()));
  // Copies the characters, so the caller's text need not outlive this call.
  frame_.append(utf8);
}

void FrameSkipRenderer::SetClip(std::optional<Rect> clip) {
  if (!clip) {
    Put(Op::NoClip);
    return;
  }
  Put(Op::Clip);
  Put(clip->x), Put(clip->y), Put(clip->w), Put(clip->h);
}

void FrameSkipRenderer::EndFrame() {
  if (valid_ && frame_ == last_) {
    drew_ = false;
    ++skipped_;
    return;
  }
  Replay();
  // The drawn frame becomes the reference, and the old buffer is reused for the next recording
  // without a new allocation.
  last_.swap(frame_);
  valid_ = true;
  drew_ = true;
  ++drawn_;
}

void FrameSkipRenderer::Replay() {
  Reader in{frame_.data(), frame_.data() + frame_.size()};
  inner_.BeginFrame(in.GetColor());
  // Declared outside the loop so that its storage is reused by later triangle records.
  std::vector<Vertex> vertices;
  while (in.p < in.end) {
    switch (in.Get<Op>()) {
      case Op::Fill: {
        const Rect r = in.GetRect();
        inner_.FillRect(r, in.GetColor());
        break;
      }
      case Op::Triangles: {
        vertices.resize(static_cast<std::size_t>(in.Get<std::uint64_t>()));
        for (Vertex& v : vertices) {
          v.position.x = in.Get<float>(), v.position.y = in.Get<float>();
          v.color = in.GetColor();
        }
        inner_.Triangles(vertices);
        break;
      }
      case Op::Text: {
        const Rect box = in.GetRect();
        TextStyle s;
        s.size = in.Get<float>();
        s.color = in.GetColor();
        s.halign = in.Get<HAlign>(), s.valign = in.Get<VAlign>();
        s.rightToLeft = in.Get<bool>(), s.wrap = in.Get<bool>();
        const auto n = static_cast<std::size_t>(in.Get<std::uint64_t>());
        // The view points straight into frame_, so the recording must not change until the inner
        // call returns.
        inner_.DrawText(box, std::string_view(in.p, n), s);
        in.p += n;
        break;
      }
      case Op::Clip: inner_.SetClip(in.GetRect()); break;
      case Op::NoClip: inner_.SetClip(std::nullopt); break;
    }
  }
  inner_.EndFrame();
}

}  // namespace Engine

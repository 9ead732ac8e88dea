#pragma once
// What the MessageBox shows, read for assertions: a layout's first text,
// its button labels and the widget paths a TestDriver taps.

#include <cstddef>
#include <string>

#include "shell/message_box.h"

namespace BoxReader {

// The first text of `layout` while that layout is open, else empty.
inline std::string Text(int layout) {
  MessageBox* box = MessageBox::instance();
  if (!box || layout < 0 || box->layout() != layout) return {};
  const auto& texts = box->layouts()[static_cast<std::size_t>(layout)].texts;
  return texts.empty() || !texts[0] ? std::string() : texts[0]->text();
}

// The label of button `button` of `layout` while that layout is open, else empty.
inline std::string ButtonLabel(int layout, int button) {
  MessageBox* box = MessageBox::instance();
  if (!box || layout < 0 || box->layout() != layout) return {};
  const auto& b = box->layouts()[static_cast<std::size_t>(layout)].buttons;
  if (button < 0 || static_cast<std::size_t>(button) >= b.size() || !b[static_cast<std::size_t>(button)]) return {};
  Engine::Text* label = b[static_cast<std::size_t>(button)]->label();
  return label ? label->text() : std::string();
}

// The path of button `button` of `layout`; the box and the button must exist.
inline std::string ButtonPath(int layout, int button) {
  MessageBox* box = MessageBox::instance();
  const auto& l = box->layouts()[static_cast<std::size_t>(layout)];
  return "MessageBox/" + l.name + "/" + l.buttons[static_cast<std::size_t>(button)]->name();
}

// The path of input field `input` of `layout`; the box and the field must exist.
inline std::string InputPath(int layout, int input) {
  MessageBox* box = MessageBox::instance();
  const auto& l = box->layouts()[static_cast<std::size_t>(layout)];
  return l.inputs[static_cast<std::size_t>(input)]->Path();
}

}  // namespace BoxReader

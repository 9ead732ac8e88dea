#pragma once
// The one modal box of a scene. A caller fills one of its layouts with
// texts, button labels, images and input placeholders and gives a callback;
// every button only calls that callback with (layout, button), and the
// caller decides what happens, closing the box included. A click on the
// dimmed background closes the box when the caller allowed it and reports
// (-1, -1). A new box replaces the one shown, and only the new callback is
// called from then on.
//
// The layouts the game builds (the parent-widget constructor) are the
// MessageLayout values below; callers open them by name. The callback and
// activeLayout speak in indices, which ToInt gives.
//
// Ownership: the scene owns the MessageBox; its widgets live in the scene's
// widget tree and go with the box. The last box made is the instance the
// static calls use. Main thread only. Callbacks may open, replace or close
// the box from inside their own call.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/widget.h"

// The game's layouts, by their index in the box.
enum class MessageLayout : int {
  error = 0,      // one text, one button
  message = 1,    // one text, one button
  codeInput = 2,  // text, input, Confirm (0) and Cancel (1)
  yesNo = 3,      // text, yes (0) and no (1)
  textInput = 4,  // text, input, Confirm (0) and Cancel (1)
};
constexpr int ToInt(MessageLayout layout) { return static_cast<int>(layout); }

class MessageBox : public Engine::Object {
 public:
  using MessageButtonCallback = std::function<void(int layoutIndex, int buttonIndex)>;
  using Strings = std::optional<std::vector<std::string>>;
  using Images = std::optional<std::vector<Engine::SpritePtr>>;

  // One layout of the box; any element may be missing (an empty handle).
  struct Layout {
    std::string name;
    Engine::Handle<Engine::Widget> panel;
    std::vector<Engine::Handle<Engine::Text>> texts;
    std::vector<Engine::Handle<Engine::InputField>> inputs;
    std::vector<Engine::Handle<Engine::Image>> images;
    std::vector<Engine::Handle<Engine::Button>> buttons;
  };

  // Takes widgets already made in the scene. The box becomes the instance,
  // its root is hidden and every button gets its listener.
  MessageBox(Engine::Handle<Engine::Widget> elements, Engine::Handle<Engine::Image> backgroundImage,
             Engine::Handle<Engine::Button> backgroundButton, std::vector<Layout> layouts);
  // Builds the game's five layouts as a full-screen child "MessageBox" of
  // `parent` (the scene's canvas): app.Create<MessageBox>("MessageBox", app.ui().root()).
  explicit MessageBox(Engine::Widget& parent);
  ~MessageBox() override;
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // The box of the running scene, or null.
  // The one in this scene's screen registry, or null.
  static MessageBox* instance();

  // OpenLayout on the instance; nothing without one. A missing array
  // (nullopt) leaves that kind of element as it was.
  static void Open(int index, float backgroundAlpha, bool cabBeClosedByBackgroundClick, MessageButtonCallback callback,
                   Strings texts = std::nullopt, Strings buttons = std::nullopt, Images images = std::nullopt,
                   Strings inputs = std::nullopt);
  static void Open(MessageLayout layout, float backgroundAlpha, bool cabBeClosedByBackgroundClick,
                   MessageButtonCallback callback, Strings texts = std::nullopt, Strings buttons = std::nullopt,
                   Images images = std::nullopt, Strings inputs = std::nullopt) {
    Open(ToInt(layout), backgroundAlpha, cabBeClosedByBackgroundClick, std::move(callback), std::move(texts),
         std::move(buttons), std::move(images), std::move(inputs));
  }
  void OpenLayout(int index, float backgroundAlpha, bool cabBeClosedByBackgroundClick, MessageButtonCallback callback,
                  Strings texts = std::nullopt, Strings buttons = std::nullopt, Images images = std::nullopt,
                  Strings inputs = std::nullopt);

  // If a layout is shown: the callback hears (-1, -1), is forgotten, and the
  // box hides. Nothing when closed.
  static void Close();
  void CloseLayout();

  // The text typed into input `inputIndex` of layout `layoutIndex`; "" when
  // either does not exist.
  static std::string GetInputValue(int layoutIndex, int inputIndex);
  static std::string GetInputValue(MessageLayout layout, int inputIndex) {
    return GetInputValue(ToInt(layout), inputIndex);
  }
  std::string InputValue(int layoutIndex, int inputIndex) const;

  // What a click on button j of layout i does: calls the callback, if any.
  void ButtonClicked(int layoutIndex, int buttonIndex);
  // What a click on the background does.
  void BackgroundClicked();

  static bool isActive() { return activeLayout() >= 0; }
  static int activeLayout() {
    const MessageBox* box = instance();
    return box ? box->layout_ : -1;
  }
  int layout() const { return layout_; }
  bool closableByBackground() const { return cabBeClosedByBackgroundClick_; }

  Engine::Widget* elements() const { return elements_.get(); }
  const std::vector<Layout>& layouts() const { return layouts_; }

 private:
  void Hide();
  void Bind();

  Engine::Handle<Engine::Widget> elements_;
  Engine::Handle<Engine::Image> backgroundImage_;
  Engine::Handle<Engine::Button> backgroundButton_;
  std::vector<Layout> layouts_;
  MessageButtonCallback buttonCallback_;
  bool cabBeClosedByBackgroundClick_ = true;
  int layout_ = -1;
  // Counts opens, so a close that called back into an open does not hide
  // the box it just opened.
  std::uint64_t opens_ = 0;
  // Tells listeners that outlive this object (copied by a button mid-click)
  // that it is gone.
  std::shared_ptr<MessageBox*> self_;
};

#pragma once
// Retained widgets. A Widget is a named rectangle in a tree; children are
// drawn after (above) their parent and in sibling order, so the last sibling
// is on top, and hit testing follows the same order reversed. A widget is
// owned by its parent; the root belongs to a Ui (ui.h). Refer to widgets
// that may go away through Handle<T> (handle.h).
//
// Geometry is in screen pixels, origin top left, y down. Anchors and pivot
// are fractions of the parent's rectangle: (0, 0) its top-left corner,
// (1, 1) its bottom-right. With both anchors at one point, `position` is the
// offset of the pivot from that point and `size` the size; with anchors
// apart the rectangle stretches and `size` is added to the anchored span
// (so size (0, 0) fills the span exactly).
//
// Rules of the tree: while the Ui draws, lays out or hit-tests it, adding,
// moving or reordering widgets throws std::logic_error with a message that
// says where to do it instead. Destroy() is always allowed: the widget leaves
// layout, drawing, hit tests and Find at once and is freed at the end of the
// frame (Ui::EndFrame), so handles turn empty then.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/platform.h"
#include "engine/render.h"

namespace Engine {

class Ui;

// What a widget's Draw gets: the renderer and the clip in force.
class DrawContext {
 public:
  explicit DrawContext(Renderer& renderer) : renderer_(renderer) {}
  Renderer& renderer() { return renderer_; }
  // Narrows the clip to its overlap with `rect` until the matching PopClip.
  void PushClip(const Rect& rect);
  void PopClip();
  std::optional<Rect> clip() const { return clips_.empty() ? std::nullopt : std::optional<Rect>(clips_.back()); }

 private:
  Renderer& renderer_;
  std::vector<Rect> clips_;
};

class Widget : public Tracked {
 public:
  explicit Widget(std::string name = {});
  ~Widget() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- tree
  Widget* parent() const { return parent_; }
  // The Ui this widget is attached to (through its root), or null.
  Ui* ui() const;
  // Live children (destroyed ones are skipped), in sibling order.
  std::size_t childCount() const;
  Widget* child(std::size_t index) const;
  std::vector<Widget*> children() const;

  // Creates a child of type T (a Widget) as the last sibling: on top.
  // `args` go to T's constructor; the name is set afterwards.
  template <class T = Widget, class... Args>
  T& Add(std::string name, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->SetName(std::move(name));
    T& ref = *owned;
    Adopt(std::move(owned));
    return ref;
  }
  // Takes ownership of a detached widget as the last sibling.
  Widget& Adopt(std::unique_ptr<Widget> child);
  // Moves this widget under another parent, as its last sibling.
  void SetParent(Widget& newParent);

  // Finds a descendant by a path of names separated by '/' ("Panel/Ok").
  // Skips destroyed widgets; the first match in sibling order wins.
  Widget* Find(std::string_view path) const;
  template <class T>
  T* Find(std::string_view path) const {
    return dynamic_cast<T*>(Find(path));
  }
  // The first descendant of type T, depth first in sibling order.
  template <class T>
  T* FindInChildren() const {
    for (Widget* c : children()) {
      if (auto* t = dynamic_cast<T*>(c)) return t;
      if (auto* t = c->FindInChildren<T>()) return t;
    }
    return nullptr;
  }
  // Names from the root's child down to this widget, joined by '/'.
  std::string Path() const;

  // Sibling order: 0 is drawn first (bottom).
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void BringToFront();  // last sibling: drawn on top, hit first
  void SendToBack();    // first sibling

  // Deferred destruction (see the rules above). Idempotent.
  void Destroy();
  // Destroys every child (rows of a list being rebuilt).
  void DestroyChildren();
  // True once Destroy was called on this widget or an ancestor.
  bool destroyed() const;

  // ---- visibility
  void SetActive(bool active) { active_ = active; }
  void Show() { active_ = true; }
  void Hide() { active_ = false; }
  bool activeSelf() const { return active_; }
  // Shown: this and every ancestor active, and nothing destroyed.
  bool activeInHierarchy() const;

  // ---- geometry
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 position() const { return position_; }
  Vec2 size() const { return size_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetAnchor(Vec2 both) { anchorMin_ = anchorMax_ = both; }
  void SetPivot(Vec2 pivot) { pivot_ = pivot; }
  void SetPosition(Vec2 position) { position_ = position; }
  void SetSize(Vec2 size) { size_ = size; }
  // Anchor and pivot at `point` of the parent, pivot offset `position`, `size`.
  void Place(Vec2 point, Vec2 position, Vec2 size);
  // Fills the parent, less the given insets in pixels.
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
  // The rectangle on screen, from the parent chain's current values.
  Rect ScreenRect() const;

  // ---- hit testing
  // Whether this widget catches the pointer (images and buttons do; plain
  // containers and texts do not).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Optional extra test: false lets the pointer pass at that point (a mask
  // with a hole). Screen pixels.
  void SetRaycastFilter(std::function<bool(Vec2)> filter) { raycastFilter_ = std::move(filter); }
  bool HitAt(Vec2 screenPoint) const;
  // Children drawn and hit only inside this widget's rectangle.
  bool clipChildren() const { return clipChildren_; }
  void SetClipChildren(bool on) { clipChildren_ = on; }

  // ---- behaviour, for subclasses
  // Called once per frame while shown, with the unscaled frame time.
  virtual void Update(float dt) { (void)dt; }
  // Draws this widget (children follow); rect is ScreenRect().
  virtual void Draw(DrawContext& ctx, const Rect& rect) {
    (void)ctx;
    (void)rect;
  }
  // Draws over the children (a text cursor).
  virtual void DrawOver(DrawContext& ctx, const Rect& rect) {
    (void)ctx;
    (void)rect;
  }
  // Layout groups size themselves from their children (bottom up), then
  // place their children (top down).
  virtual void MeasureContent() {}
  virtual void LayoutChildren() {}

  // Pointer: the Ui sends presses and clicks to the nearest ancestor of the
  // hit widget (itself included) whose WantsClick is true, and drags to the
  // nearest whose WantsDrag is true.
  virtual bool WantsClick() const { return false; }
  virtual bool WantsDrag() const { return false; }
  // Whether a person could use it now (a disabled button is not).
  virtual bool interactable() const { return true; }
  virtual void OnPointerDown(Vec2 p) { (void)p; }
  virtual void OnPointerUp(Vec2 p) { (void)p; }
  virtual void OnClick(Vec2 p) { (void)p; }
  virtual void OnDrag(Vec2 delta) { (void)delta; }
  virtual void OnEndDrag() {}
  // Returns true when the wheel was used (scroll views).
  virtual bool OnWheel(float amount) {
    (void)amount;
    return false;
  }
  // Keyboard focus (input fields).
  virtual void OnFocus(bool focused) { (void)focused; }
  virtual void OnTextInput(std::string_view utf8) { (void)utf8; }
  virtual void OnKey(InputEvent::Key key) { (void)key; }

  // Top-level widgets marked so survive a scene change (App::LoadScene).
  bool keepAcrossScenes() const { return keepAcrossScenes_; }
  void SetKeepAcrossScenes(bool keep) { keepAcrossScenes_ = keep; }

  // Internal: the tree's storage, for Ui walks.
  const std::vector<std::unique_ptr<Widget>>& rawChildren() const { return children_; }

 protected:
  // Throws std::logic_error when the Ui is walking the tree.
  void CheckMutable(const char* what) const;

 private:
  friend class Ui;
  void RemoveChild(Widget* child);  // frees it

  std::string name_;
  Widget* parent_ = nullptr;
  Ui* ownerUi_ = nullptr;  // set on the root only
  std::vector<std::unique_ptr<Widget>> children_;
  bool active_ = true;
  bool destroyed_ = false;
  bool raycastTarget_ = false;
  bool clipChildren_ = false;
  bool keepAcrossScenes_ = false;
  std::function<bool(Vec2)> raycastFilter_;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 position_{}, size_{100.0f, 100.0f};
};

}  // namespace Engine

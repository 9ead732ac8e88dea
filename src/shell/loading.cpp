/*
 * Draws and runs the scene's busy indicator. The constructor builds a dimmed full-screen image
 * with a spinner in its middle, prepares one sprite per animation step and leaves the overlay
 * hidden. Awake enters the object in the scene's screen registry, which is where the static Open
 * and Close look it up before passing the call on. While the overlay is open, Update swaps the
 * spinner's sprite as frame time adds up.
 */
#include "shell/loading.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "shell/panel_style.h"
#include "shell/shell.h"

Loading* Loading::instance() { return Shell::scene().screens.Get<Loading>(); }

namespace {

constexpr int kFrames = 12;

// Frame `step` of the spinner: twelve dots round a circle, the dot at
// `step` brightest and the ones behind it fading.
Engine::SpritePtr SpinnerFrame(int step) {
  return Engine::MakeSprite(
      "spinner:" + std::to_string(step), [step](Engine::Renderer& r, const Engine::SpriteDraw& how) {
        const Engine::Vec2 c{how.rect.x + how.rect.w * 0.5f, how.rect.y + how.rect.h * 0.5f};
        const float radius = std::min(how.rect.w, how.rect.h) * 0.5f;
        for (int i = 0; i < kFrames; ++i) {
          // How many steps ago dot i was the brightest. Adding kFrames keeps the left side of %
          // from going negative: at step 2, dot 1 gives 1 and dot 3 gives 11, the faintest.
          const int behind = (step - i + kFrames) % kFrames;
          const float a =
              static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / kFrames - std::numbers::pi_v<float> / 2;
          const Engine::Vec2 p{c.x + std::cos(a) * radius * 0.78f, c.y + std::sin(a) * radius * 0.78f};
          const float share = 1.0f - static_cast<float>(behind) / kFrames;
          // Squaring the share makes the tail fade fast at first: behind 0 gives 255, behind 6
          // gives 93 and behind 11 gives 41, so no dot vanishes.
          const auto alpha = static_cast<std::uint8_t>(40.0f + 215.0f * share * share);
          Engine::Color color = PanelStyle::kAccent;
          color.a = alpha;
          Engine::Art::Disc(r, p, radius * (0.09f + 0.05f * share), Engine::Art::Tint(color, how.tint), 16);
        }
      });
}

}  // namespace

Loading::Loading(Engine::Widget& parent) {
  const Engine::Ui* ui = parent.ui();
  const float s = PanelStyle::ScaleFor(ui ? ui->screenSize() : Engine::Vec2{1280.0f, 720.0f});
  auto& root = parent.Add<Engine::Image>("Loading");
  root.Stretch();
  root.SetColor({0, 0, 0, 150});
  root.SetRaycastTarget(true);  // a busy screen takes no clicks
  auto& spinner = root.Add<Engine::Image>("Spinner");
  spinner.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f * s, 120.0f * s});
  for (int i = 0; i < kFrames; ++i) _sprites.push_back(SpinnerFrame(i));
  spinner.SetSprite(_sprites.front());
  root.Hide();
  _elements = &root;
  _image = &spinner;
}

Loading::~Loading() {
  Shell::scene().screens.Remove<Loading>(*this);
  if (_elements) _elements->Destroy();
}

void Loading::Awake() { Shell::scene().screens.Put<Loading>(*this); }

void Loading::OnDestroy() { Shell::scene().screens.Remove<Loading>(*this); }

void Loading::Open() {
  if (Loading* loading = instance()) loading->OpenOverlay();
}

void Loading::Close() {
  if (Loading* loading = instance()) loading->CloseOverlay();
}

void Loading::OpenOverlay() {
  _index = 0;
  active = true;
  if (_elements) {
    _elements->BringToFront();
    _elements->Show();
  }
}

void Loading::CloseOverlay() {
  active = false;
  if (_elements) _elements->Hide();
}

void Loading::Update() {
  if (!active || !_image || _sprites.empty()) return;
  // An update either swaps the sprite or adds its time, so the ring moves at most one dot per
  // call, however long the frame was.
  if (_timer >= _speed) {
    _timer = 0.0f;
    _index = (_index + 1) % static_cast<int>(_sprites.size());
    _image->SetSprite(_sprites[static_cast<std::size_t>(_index)]);
  } else {
    _timer += app().time().deltaTime;
  }
}

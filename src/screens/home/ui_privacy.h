#pragma once
// UI_PrivacyPolicy: the privacy panel opened from the settings: what this
// client keeps on the device and what it sends, in a scrolling text, and a
// close button. Persian when the language is Persian, else English.
//
// Lifetime: one per game scene, made with
// app.Create<UI_PrivacyPolicy>("UI_PrivacyPolicy", layer); it builds its
// widgets under `layer` when it wakes, hidden, and is the instance from
// then on. Main thread only.

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/widget.h"

class UI_PrivacyPolicy : public Engine::Object {
 public:
  explicit UI_PrivacyPolicy(Engine::Widget& layer);
  ~UI_PrivacyPolicy() override;
  UI_PrivacyPolicy(const UI_PrivacyPolicy&) = delete;
  UI_PrivacyPolicy& operator=(const UI_PrivacyPolicy&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_PrivacyPolicy* instanse();
  bool isActive() const { return _active; }

  // In front of its siblings, shown.
  void Open();
  void Close();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  Engine::Widget* elements() const { return _elements.get(); }

 private:
  void Build();

  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  bool _active = false;
};

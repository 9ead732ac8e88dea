#pragma once
// The language panel of the settings: one item per language; choosing one
// asks for confirmation in a yes/no box, stores the choice under "language"
// and restarts the game, so the start scene loads in the new language.
//
// Ownership: the scene owns the switch (app.Create<LanguageSwitch>(...));
// its widgets live under the given parent and go with it. The last switch
// made is the instance. Main thread only.

#include <array>
#include <memory>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/preferences.h"
#include "engine/widget.h"
#include "shell/language.h"

class LanguageSwitch;

// One language's button on the panel: usable only when it is not the
// current language; a click asks the panel to switch.
class LanguageItem {
 public:
  LanguageItem(Language::LanguageID id, Engine::Button& button);
  Language::LanguageID id() const { return id_; }
  void SetId(Language::LanguageID id) { id_ = id; }
  void Clicked();
  Engine::Button* button() const { return button_.get(); }

 private:
  Language::LanguageID id_;
  Engine::Handle<Engine::Button> button_;
};

class LanguageSwitch : public Engine::Object {
 public:
  LanguageSwitch(Engine::Widget& parent, Engine::Preferences& preferences);
  ~LanguageSwitch() override;
  LanguageSwitch(const LanguageSwitch&) = delete;
  LanguageSwitch& operator=(const LanguageSwitch&) = delete;

  // The one in this scene's screen registry, or null.
  static LanguageSwitch* instanse();
  bool isActive() const { return active_; }

  void Open();
  void Close();
  // Remembers the choice and asks for confirmation (layout 3).
  void Switch(Language::LanguageID id);
  // The confirmation's callback: yes stores the choice and restarts
  // (Player::RestartGame).
  void MessageResponded(int layoutIndex, int buttonIndex);

  Language::LanguageID language = Language::defaultLanguage;  // waiting for confirmation
  Engine::Widget* elements() const { return elements_.get(); }
  const std::vector<std::unique_ptr<LanguageItem>>& items() const { return items_; }

 private:
  Engine::Handle<Engine::Widget> elements_;
  Engine::Handle<Engine::Button> closeButton_;
  std::vector<std::unique_ptr<LanguageItem>> items_;
  Engine::Preferences& preferences_;
  bool active_ = false;
};
